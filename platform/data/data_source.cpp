/*
 * Carries dataset events to the links on a source, and a link's wish to edit back to the dataset.
 * State updates run through StateChanged, where each link compares the source's state with its own
 * flags in Refresh; other events pass NotifyLinks and are sorted into hooks by DataLink::Event. A
 * FieldDataLink also caches a field pointer, looked up again when it turns active or inactive and
 * when the layout changes. Loops walk a copy of links_, because a hook may attach or detach links
 * meanwhile.
 */
#include "platform/data/data_source.h"

#include <algorithm>

namespace data {

DataSource::~DataSource() {
  if (dataset_) dataset_->RemoveSource(this);
  dataset_ = nullptr;
  // Each SetSource(nullptr) erases its link from links_, so the loop needs the copy. The links
  // then turn inactive, and a FieldDataLink drops its field.
  for (DataLink* l : std::vector<DataLink*>(links_)) l->SetSource(nullptr);
}

void DataSource::SetDataSet(DataSet* dataset) {
  if (dataset == dataset_) return;
  if (dataset_) {
    // Links let go of the old dataset's fields before they see the new one.
    dataset_->RemoveSource(this);
    // With no dataset, State() is Inactive, so every active link turns inactive here. Going
    // straight from one open dataset to another would leave active_ true, ActiveChanged would not
    // run, and field links would keep the old dataset's fields.
    dataset_ = nullptr;
    StateChanged();
  }
  dataset_ = dataset;
  if (dataset_) dataset_->AddSource(this);
  StateChanged();
  NotifyLinks(DataEvent::DataSetChange, nullptr, 0);
}

void DataSource::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  StateChanged();
  // Matters only when enabling: after disabling, NotifyLinks returns at once and the links have
  // already turned inactive through StateChanged.
  NotifyLinks(DataEvent::DataSetChange, nullptr, 0);
}

DataSetState DataSource::State() const {
  if (!enabled_ || !dataset_) return DataSetState::Inactive;
  return dataset_->State();
}

void DataSource::Edit() {
  if (AutoEdit && dataset_ && dataset_->State() == DataSetState::Browse) dataset_->Edit();
}

void DataSource::StateChanged() {
  DataSetState now = State();
  bool changed = now != last_state_;
  // Stored before any link runs, so a nested call compares against the new state. Links are
  // refreshed even when the state is the same, since they check their own flags: going from Edit
  // to Insert fires OnStateChange but no link hook.
  last_state_ = now;
  for (DataLink* l : std::vector<DataLink*>(links_)) l->Refresh();
  if (changed && OnStateChange) OnStateChange(*this);
}

void DataSource::NotifyLinks(data::DataEvent e, Field* field, int info) {
  if (!enabled_) return;
  for (DataLink* l : std::vector<DataLink*>(links_)) l->Event(e, field, info);
}

void DataSource::DataEvent(data::DataEvent e, Field* field, int info) {
  if (e == DataEvent::UpdateState) {
    StateChanged();
    return;
  }
  if (!enabled_) return;
  // Links come before the source's own handler, so at UpdateRecord the controls have written their
  // text by the time OnUpdateData runs.
  NotifyLinks(e, field, info);
  switch (e) {
    case DataEvent::FieldChange: case DataEvent::RecordChange:
      if (OnDataChange) OnDataChange(*this, field);
      break;
    case DataEvent::DataSetChange: case DataEvent::DataSetScroll: case DataEvent::LayoutChange:
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case DataEvent::UpdateRecord:
      if (OnUpdateData) OnUpdateData(*this);
      break;
    default:
      break;
  }
}

// ---- links --------------------------------------------------------------------

DataLink::~DataLink() {
  // Only unlinks, without Refresh: the derived part is already destroyed, so its hooks could not
  // be reached.
  if (source_) std::erase(source_->links_, this);
}

void DataLink::SetSource(DataSource* source) {
  if (source == source_) return;
  if (source_) std::erase(source_->links_, this);
  source_ = source;
  if (source_) source_->links_.push_back(this);
  Refresh();
}

DataSet* DataLink::GetDataSet() const { return source_ ? source_->GetDataSet() : nullptr; }

// Follows the source's state, telling the control what changed.
void DataLink::Refresh() {
  DataSetState s = source_ ? source_->State() : DataSetState::Inactive;
  bool active = s != DataSetState::Inactive;
  bool editing = s == DataSetState::Edit || s == DataSetState::Insert;
  if (active != active_) {
    // The flag is set before its hook runs because the hook reads it: FieldDataLink::UpdateField
    // looks for a field only if Active() is already true.
    active_ = active;
    ActiveChanged();
  }
  if (editing != editing_) {
    editing_ = editing;
    EditingChanged();
  }
}

bool DataLink::Edit() {
  // editing_ changes only in Refresh, so the result is true only if the dataset's new state has
  // come back through the source by the time this call returns.
  if (!ReadOnly && source_ && !editing_) source_->Edit();
  return editing_;
}

void DataLink::UpdateRecord() {
  // While set, Event drops field and record changes for this link. Otherwise the control's own
  // write would come back as RecordChanged, clear modified_ and reload the control halfway. Other
  // links still hear the change. It must be cleared on a throw too, or the link would stay deaf to
  // later changes.
  updating_ = true;
  try {
    UpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

void DataLink::Event(DataEvent e, Field* field, int info) {
  if (!active_) return;
  switch (e) {
    case DataEvent::FieldChange: case DataEvent::RecordChange:
      if (!updating_) RecordChanged(field);
      break;
    case DataEvent::DataSetChange: DataSetChanged(); break;
    case DataEvent::DataSetScroll: DataSetScrolled(info); break;
    case DataEvent::LayoutChange: LayoutChanged(); break;
    case DataEvent::UpdateRecord: UpdateRecord(); break;
    case DataEvent::CheckBrowseMode: CheckBrowseMode(); break;
    case DataEvent::FocusControl: FocusControl(field); break;
    default: break;
  }
}

// ---- field links --------------------------------------------------------------

void FieldDataLink::SetFieldName(std::string name) {
  if (name == field_name_) return;
  field_name_ = std::move(name);
  UpdateField();
}

void FieldDataLink::UpdateField() {
  Field* f = nullptr;
  // An active link has a source with a dataset, so GetDataSet() is not null here.
  if (Active() && !field_name_.empty()) f = GetDataSet()->FindField(field_name_);
  if (f != field_) {
    field_ = f;
    modified_ = false;
    if (OnDataChange) OnDataChange();
  }
}

bool FieldDataLink::CanModify() const { return !ReadOnly && field_ && field_->CanModify(); }

bool FieldDataLink::Edit() {
  if (CanModify()) DataLink::Edit();
  return Editing();
}

void FieldDataLink::Reset() { RecordChanged(nullptr); }

void FieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange();
}

void FieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange();
}

void FieldDataLink::LayoutChanged() {
  UpdateField();
  DataLink::LayoutChanged();
}

void FieldDataLink::RecordChanged(Field* field) {
  if (field == nullptr || field == field_) {
    // Cleared before the control reloads, as its typed text is being replaced. A change to some
    // other field is ignored and leaves pending text alone.
    modified_ = false;
    if (OnDataChange) OnDataChange();
  }
}

void FieldDataLink::UpdateData() {
  if (modified_) {
    if (field_ && OnUpdateData) OnUpdateData();
    // Reached only if the handler did not throw; after a throw the text still counts as modified
    // and the next UpdateRecord tries again.
    modified_ = false;
  }
}

void FieldDataLink::FocusControl(Field* field) {
  // The null test keeps a null field from matching a link that has no field.
  if (field && field == field_ && OnFocusControl) OnFocusControl();
}

}  // namespace data
