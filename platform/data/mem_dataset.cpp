/*
 * Supplies the columns and rows an in-memory dataset opens with: a copy parked in pending_ if
 * there is one, else empty columns built from the persistent data fields.
 */
#include "platform/data/mem_dataset.h"

namespace data {

// Called here because virtual calls made from the base destructor would no longer reach this
// class's overrides.
MemDataSet::~MemDataSet() { Destroying(); }

void MemDataSet::CreateDataSet() {
  Close();
  pending_ = Cursor();
  has_pending_ = false;
  Open();
}

void MemDataSet::CopyFrom(DataSet& source) {
  // Filled before Close, so a failed export leaves this dataset open with its rows.
  Cursor copy;
  source.CheckBrowseMode();
  source.ExportRows(copy);
  Close();
  pending_ = std::move(copy);
  has_pending_ = true;
  try {
    Open();
  } catch (...) {
    // Drops the copy so that a later Open does not pick it up.
    pending_ = Cursor();
    has_pending_ = false;
    throw;
  }
}

void MemDataSet::OpenCursor(Cursor& cursor) {
  if (has_pending_) {
    cursor = std::move(pending_);
    pending_ = Cursor();
    has_pending_ = false;
    return;
  }
  for (const auto& f : PersistentFields())
    if (f->Kind() == FieldKind::Data)
      cursor.columns.push_back(ColumnDesc{f->FieldName(), f->DataType(), f->Size(), f->Precision()});
}

}  // namespace data
