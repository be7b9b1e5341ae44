// MemDataSet: a dataset over rows held in memory, with the interface of
// every dataset (fields, states, events, Locate and Lookup), for lookups
// and working tables.
//
// Its structure comes from fields defined with AddField before
// CreateDataSet, or from the dataset it copies. Closing it drops its rows.
// Posts and deletes change the rows at once unless CachedUpdates is on.
#pragma once
#include "platform/data/dataset.h"

namespace data {

class MemDataSet : public DataSet {
 public:
  MemDataSet() = default;
  ~MemDataSet() override;

  // Opens with no rows, over the defined fields.
  void CreateDataSet();
  // Closes, then opens with a copy of the source's posted rows: every
  // field of the source (calculated ones as plain values) becomes a field,
  // unless fields are defined here, which then take the source's fields of
  // the same names. The source must be open; it does not move.
  void CopyFrom(DataSet& source);
  // Deletes every row, staying open.
  void EmptyDataSet() { RemoveAllRows(); }
  bool ReadOnly = false;

 protected:
  void OpenCursor(Cursor& cursor) override;
  bool CursorCanModify() const override { return !ReadOnly; }

 private:
  Cursor pending_;
  bool has_pending_ = false;
};

}  // namespace data
