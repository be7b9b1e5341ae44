// DataSetReportSource: a dataset as the rows of a report (report::RowSource).
//
// The report moves the dataset itself, as the report packs did: after a run
// the dataset stands where the report left it (on its last record). A
// closed dataset reads as a source without rows; an open one without the
// field asked for throws rtl::EDatabaseError "Field 'X' not found". Text()
// is the field's display text (OnGetText and the display format apply).
//
// The dataset is not owned and must outlive the report runs, or be unset.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/dataset.h"
#include "platform/report/row_source.h"

class DataSetReportSource : public report::RowSource {
 public:
  explicit DataSetReportSource(data::DataSet* dataset = nullptr) : dataset_(dataset) {}

  data::DataSet* DataSet() const { return dataset_; }
  void SetDataSet(data::DataSet* dataset) { dataset_ = dataset; }

  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() const override;
  rtl::Variant Value(std::string_view field) const override;
  std::string Text(std::string_view field) const override;

 private:
  bool Active() const { return dataset_ && dataset_->Active(); }

  data::DataSet* dataset_;
};
