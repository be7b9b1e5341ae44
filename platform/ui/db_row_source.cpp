/*
 * Turns a dataset's records into numbered rows that can be read without scrolling it. Link passes
 * dataset events to Changed, which marks the copy stale when rows may differ and notifies
 * listeners; the copy is renewed when a non-current row is next read or when the dataset leaves
 * browsing. Reads choose between the live fields and that copy, and writes move the dataset, put
 * it into edit and set the live field.
 */
#include "platform/ui/db_row_source.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace ui {

// A scroll or a change to the current record's fields leaves the copy valid, because the current
// row is read from the dataset itself. The other change events mark it stale.
class DataSetRowSource::Link : public data::DataLink {
 public:
  explicit Link(DataSetRowSource& owner) : owner_(owner) {}

 protected:
  void ActiveChanged() override { owner_.Changed(true); }
  void EditingChanged() override { owner_.Changed(true); }
  void DataSetChanged() override { owner_.Changed(true); }
  void DataSetScrolled(int) override { owner_.Changed(false); }
  void LayoutChanged() override { owner_.Changed(true); }
  void RecordChanged(data::Field*) override { owner_.Changed(false); }
  void UpdateData() override {
    if (owner_.OnUpdateData) owner_.OnUpdateData();
  }
  // Every edit, insert, delete and scroll passes here while the dataset
  // still browses: the last moment the posted rows can be copied.
  void CheckBrowseMode() override { owner_.LeavingBrowse(); }

 private:
  DataSetRowSource& owner_;
};

DataSetRowSource::DataSetRowSource() : link_(std::make_unique<Link>(*this)) {}

// The link goes first: declared before the copy and seen_, it would otherwise be destroyed after
// them, and a late event could reach dead members.
DataSetRowSource::~DataSetRowSource() { link_.reset(); }

data::DataSource* DataSetRowSource::DataSource() const { return link_->Source(); }

void DataSetRowSource::SetDataSource(data::DataSource* source) {
  stale_ = true;
  link_->SetSource(source);
  NotifyChanged();
}

data::DataSet* DataSetRowSource::GetDataSet() const { return link_->GetDataSet(); }

bool DataSetRowSource::Active() const { return link_->Active(); }

void DataSetRowSource::SetReadOnly(bool read_only) { link_->ReadOnly = read_only; }

bool DataSetRowSource::ReadOnly() const { return link_->ReadOnly; }

void DataSetRowSource::Changed(bool rows_changed) {
  if (rows_changed) stale_ = true;
  // Events raised by the copying itself stop here; listeners would otherwise read rows from a
  // half-made copy.
  if (copying_) return;
  if (Active() && CurrentRow() >= 0) seen_[GetDataSet()->GetBookmark()] = CurrentRow();
  NotifyChanged();
}

void DataSetRowSource::LeavingBrowse() {
  if (stale_ && !copying_) RenewCopy();
}

void DataSetRowSource::RenewCopy() const {
  data::DataSet* ds = GetDataSet();
  if (!ds || !Active()) {
    // An inactive source leaves no old rows behind. The copy counts as fresh until a later event,
    // such as ActiveChanged, marks it stale.
    copy_.Close();
    stale_ = false;
    return;
  }
  // Copying posts a pending edit; while editing, the copy taken before the
  // edit began still holds the posted rows.
  if (ds->State() != data::DataSetState::Browse) return;
  copying_ = true;
  try {
    copy_.CopyFrom(*ds);
  } catch (...) {
    // Left set, the flag would silence later notices. stale_ stays true, so the next read tries
    // again.
    copying_ = false;
    throw;
  }
  copying_ = false;
  // Makes other rows display like the current one. An OnGetText handler taken over here should
  // read the field it is passed, since the dataset's own fields show the current record.
  for (int i = 0; i < copy_.FieldCount(); ++i) {
    data::Field& c = copy_.Fields(i);
    if (data::Field* f = ds->FindField(c.FieldName())) {
      c.SetDisplayFormat(f->DisplayFormat());
      c.SetDisplayLabel(f->DisplayLabel());
      c.OnGetText = f->OnGetText;
    }
  }
  stale_ = false;
}

data::Field& DataSetRowSource::FieldNamed(std::string_view name) const { return GetDataSet()->FieldByName(name); }

data::Field* DataSetRowSource::FieldOf(std::string_view name) const {
  data::DataSet* ds = GetDataSet();
  return ds && Active() ? ds->FindField(name) : nullptr;
}

// With three posted rows and an insert at row 1, rows 0, 2 and 3 map to copy rows 0, 1 and 2, and
// row 1 gives -1 because the dataset holds it.
int DataSetRowSource::CopyRow(int row) const {
  const int current = CurrentRow();
  if (row < 0 || row >= RowCount() || row == current) return -1;
  // The record being inserted is not among the posted rows.
  const int posted = GetDataSet()->State() == data::DataSetState::Insert && row > current ? row - 1 : row;
  if (stale_) RenewCopy();
  if (!copy_.Active() || posted >= copy_.RecordCount()) return -1;
  return posted;
}

data::Field* DataSetRowSource::CopyField(int row, std::string_view name) const {
  const int r = CopyRow(row);
  if (r < 0) return nullptr;
  // The copy has one position, so a field obtained for one row reads another after a later call
  // moves it.
  copy_.SetRecNo(r + 1);
  return copy_.FindField(name);
}

data::DataSet* DataSetRowSource::RowView(int row) {
  if (!Active() || row < 0 || row >= RowCount()) return nullptr;
  if (row == CurrentRow()) return GetDataSet();
  const int r = CopyRow(row);
  if (r < 0) return nullptr;
  copy_.SetRecNo(r + 1);
  return &copy_;
}

data::Field* DataSetRowSource::FieldAt(int row, std::string_view name) {
  data::DataSet* view = RowView(row);
  return view ? view->FindField(name) : nullptr;
}

bool DataSetRowSource::Edit() { return link_->Edit(); }

int DataSetRowSource::RowCount() const {
  if (!Active()) return 0;
  data::DataSet* ds = GetDataSet();
  return ds->RecordCount() + (ds->State() == data::DataSetState::Insert ? 1 : 0);
}

std::vector<std::string> DataSetRowSource::FieldNames() const {
  std::vector<std::string> names;
  if (!Active()) return names;
  data::DataSet* ds = GetDataSet();
  for (int i = 0; i < ds->FieldCount(); ++i) names.push_back(ds->Fields(i).FieldName());
  return names;
}

rtl::Variant DataSetRowSource::Value(int row, std::string_view field) const {
  if (!Active()) return rtl::Variant::Null();
  // Looked up before the row is considered, so an unknown name throws even when the row does not
  // exist.
  data::Field& f = FieldNamed(field);
  if (row == CurrentRow()) return f.Value();
  data::Field* c = CopyField(row, field);
  return c ? c->Value() : rtl::Variant::Null();
}

std::string DataSetRowSource::DisplayText(int row, std::string_view field) const {
  if (!Active()) return "";
  data::Field& f = FieldNamed(field);
  if (row == CurrentRow()) return f.DisplayText();
  data::Field* c = CopyField(row, field);
  return c ? c->DisplayText() : "";
}

int DataSetRowSource::CurrentRow() const {
  if (!Active() || RowCount() == 0) return -1;
  return GetDataSet()->RecNo() - 1;
}

void DataSetRowSource::SetCurrentRow(int row) {
  if (!Active() || RowCount() == 0) return;
  row = std::clamp(row, 0, RowCount() - 1);
  const int current = CurrentRow();
  if (row == current) return;
  data::DataSet* ds = GetDataSet();
  const int before = RowCount();
  // Called before SetRecNo so that a dropped insert shows in the count. With an empty insert at
  // row 0 above three records, a pick of row 2 becomes row 1, RecNo 2.
  ds->CheckBrowseMode();
  // A record inserted and never filled in is dropped, and the rows after it move up.
  if (RowCount() < before && row > current) --row;
  ds->SetRecNo(row + 1);
}

bool DataSetRowSource::CanModify(std::string_view field) const {
  if (!Active() || link_->ReadOnly) return false;
  data::Field* f = FieldOf(field);
  if (!f || !f->CanModify()) return false;
  return link_->Editing() || DataSource()->AutoEdit;
}

void DataSetRowSource::SetValue(int row, std::string_view field, const rtl::Variant& value) {
  if (!CanModify(field)) return RowSource::SetValue(row, field, value);
  SetCurrentRow(row);
  // Checked again after the move: with AutoEdit off, CanModify may have passed because another row
  // was in edit, and moving ended that edit.
  if (!Edit()) return RowSource::SetValue(row, field, value);
  FieldNamed(field).SetValue(value);
}

void DataSetRowSource::Post() {
  data::DataSet* ds = GetDataSet();
  if (ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert)) ds->Post();
}

std::string DataSetRowSource::Bookmark(int row) const {
  // The negative test matters because CurrentRow is -1 when there are no rows, and -1 would then
  // match it.
  if (row < 0 || row != CurrentRow()) return "";
  return std::to_string(GetDataSet()->GetBookmark());
}

int DataSetRowSource::RowOfBookmark(std::string_view bookmark) const {
  int64_t b = 0;
  data::DataSet* ds = GetDataSet();
  if (!Active() || !rtl::TryStrToInt(bookmark, b) || b <= 0 || !ds->BookmarkValid(static_cast<data::Bookmark>(b)))
    return -1;
  if (static_cast<data::Bookmark>(b) == ds->GetBookmark()) return CurrentRow();
  auto it = seen_.find(static_cast<data::Bookmark>(b));
  if (it == seen_.end()) return -1;
  // Rows may have gone since the position was noted: a row last seen at 3 gives 1 when two remain.
  return std::min(it->second, RowCount() - 1);
}

}  // namespace ui
