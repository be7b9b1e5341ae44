// DataSource and data links: how data-aware controls follow a dataset.
//
// A DataSource links one dataset to any number of DataLinks (the controls of
// one or several forms). It passes on what the dataset tells it: records
// that changed, scrolls, state changes, and the moment before a post when
// controls must write what they hold (UpdateData). With AutoEdit on, a
// control that starts changing a field puts a browsing dataset into edit.
//
// Lifetimes: each side unlinks itself when destroyed, so a source, its
// dataset and its links may go in any order.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/dataset.h"

namespace data {

class DataLink;

class DataSource {
 public:
  DataSource() = default;
  explicit DataSource(DataSet* dataset) { SetDataSet(dataset); }
  ~DataSource();
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  DataSet* GetDataSet() const { return dataset_; }
  void SetDataSet(DataSet* dataset);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool AutoEdit = true;
  // Inactive when disabled or without dataset.
  DataSetState State() const;
  // Puts the dataset in edit when AutoEdit is on and it is browsing.
  void Edit();
  int LinkCount() const { return static_cast<int>(links_.size()); }

  std::function<void(DataSource&)> OnStateChange;
  std::function<void(DataSource&, Field*)> OnDataChange;  // nullptr: the whole record
  std::function<void(DataSource&)> OnUpdateData;

 private:
  friend class DataSet;
  friend class DataLink;
  void DataEvent(data::DataEvent e, Field* field, int info);
  void NotifyLinks(data::DataEvent e, Field* field, int info);
  void StateChanged();

  std::string name_;
  DataSet* dataset_ = nullptr;
  bool enabled_ = true;
  DataSetState last_state_ = DataSetState::Inactive;
  std::vector<DataLink*> links_;
};

// What a data-aware control implements. The hooks run on the dataset's
// thread, inside the dataset operation that caused them.
class DataLink {
 public:
  DataLink() = default;
  virtual ~DataLink();
  DataLink(const DataLink&) = delete;
  DataLink& operator=(const DataLink&) = delete;

  DataSource* Source() const { return source_; }
  void SetSource(DataSource* source);
  DataSet* GetDataSet() const;
  bool Active() const { return active_; }      // linked to an open dataset
  bool Editing() const { return editing_; }    // that dataset is in edit or insert
  bool ReadOnly = false;
  // Starts editing through the source (AutoEdit); true when editing after.
  bool Edit();
  // Runs UpdateData now (a control leaving its field).
  void UpdateRecord();

 protected:
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int distance) { DataSetChanged(); }
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(Field* field) {}
  virtual void UpdateData() {}
  virtual void CheckBrowseMode() {}
  virtual void FocusControl(Field* field) {}

 private:
  friend class DataSource;
  void Event(DataEvent e, Field* field, int info);
  void Refresh();

  DataSource* source_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
  bool updating_ = false;
};

// The link of a control that shows one field: finds the field by name at
// every opening, reports its changes, and writes the control's text back
// when the dataset asks (only when the control marked itself modified).
class FieldDataLink : public DataLink {
 public:
  const std::string& FieldName() const { return field_name_; }
  void SetFieldName(std::string name);
  Field* GetField() const { return field_; }
  bool CanModify() const;
  // Edit through the source, only when the field can be changed.
  bool Edit();
  bool Modified() const { return modified_; }
  void SetModified() { modified_ = true; }
  // Drops what the control holds and shows the field again.
  void Reset();

  std::function<void()> OnDataChange;
  std::function<void()> OnEditingChange;
  std::function<void()> OnUpdateData;
  std::function<void()> OnActiveChange;
  std::function<bool()> OnFocusControl;  // true when the control took the focus

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(Field* field) override;
  void UpdateData() override;
  void FocusControl(Field* field) override;

 private:
  void UpdateField();

  std::string field_name_;
  Field* field_ = nullptr;
  bool modified_ = false;
};

}  // namespace data
