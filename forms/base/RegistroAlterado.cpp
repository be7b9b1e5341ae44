/*
 * Looks through the current record's fields for the first unposted change, with the dataset's
 * state deciding what counts as one.
 */
#include "forms/base/RegistroAlterado.h"

bool RegistroAlterado(const data::DataSet* query) {
  if (!query || !query->Active() || query->IsEmpty()) return false;
  const data::DataSetState state = query->State();
  for (int i = 0; i < query->FieldCount(); ++i) {
    const data::Field& f = query->Fields(i);
    // Blobs go by their modified flag in every state, so their contents are not compared here.
    // Outside edit and insert only a blob can show a change.
    if (f.IsBlob()) {
      if (f.Modified()) return true;
    } else if (state == data::DataSetState::Edit) {
      if (f.NewValue().AsString() != f.OldValue().AsString()) return true;
    } else if (state == data::DataSetState::Insert) {
      if (!f.IsNull()) return true;
    }
  }
  return false;
}
