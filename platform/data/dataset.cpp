/*
 * Holds a dataset's rows in memory with one current row and carries out navigation, editing,
 * calculated fields and the log of cached changes. Open binds cursor columns to fields and builds
 * the rows. Field reads pick their buffer in ActiveBuffer: the one being calculated, the record
 * being applied, the edit copy or the current row. Edits collect in edit_ and reach the row on
 * Post, while Cancel drops them. Most moves first call CheckBrowseMode, which posts or cancels a
 * pending edit. With cached updates, changed records stay in log_ until CommitUpdates accepts them
 * or a revert undoes them.
 */
#include "platform/data/dataset.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <fmt/format.h>

#include "platform/data/data_source.h"
#include "platform/rtl/text.h"

namespace data {
namespace {

// ValueIn and GetFieldValue return references to this, so it must outlive every call and cannot be
// a local.
const rtl::Variant kNull = rtl::Variant::Null();

// Gap between the order keys of rows read from the server, so that rows
// inserted between them rarely force a renumbering.
constexpr int64_t kOrderGap = int64_t{1} << 20;

std::string Key(std::string_view name) { return rtl::AnsiUpperCase(name); }

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

unsigned char AsciiUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// Names are the same field when their AnsiUpperCase forms are. That maps
// ASCII to ASCII and nothing else to ASCII, so plain ASCII names (nearly all)
// are compared without making the forms.
bool SameName(std::string_view a, std::string_view b) {
  if (a == b) return true;  // the usual case: the name as it was written
  if (a.size() == b.size()) {
    for (size_t i = 0; i < a.size(); ++i) {
      const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      // The top bit of x | y is set when either byte is outside ASCII. Case cannot be decided byte
      // by byte there, so the folded forms of the whole names are compared.
      if ((x | y) >= 0x80) return Key(a) == Key(b);
      if (AsciiUpper(x) != AsciiUpper(y)) return false;
    }
    return true;
  }
  // Upper-casing ASCII keeps the length, so two ASCII names of different lengths cannot match. For
  // other names no such rule is assumed and the folded forms decide.
  if (IsAscii(a) && IsAscii(b)) return false;
  return Key(a) == Key(b);
}

uint64_t MixWord(uint64_t h, uint64_t w) {
  // Multiplying carries differences only towards the high bits. The shift brings the high half
  // back down, since the tables pick a slot from the low bits of the hash.
  h = (h ^ w) * 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 32);
}

// ASCII letters upper-cased in a word of ASCII bytes.
uint64_t UpperWord(uint64_t w) {
  // Adding 0x1F sets a byte's top bit from 'a' (0x61) on, adding 0x05 sets it only past 'z' (from
  // 0x7B). Where only the first sum has it, 0x80 >> 2 = 0x20 is subtracted, so 0x61 becomes 0x41.
  // Bytes must be below 0x80: then no sum carries into the next byte.
  const uint64_t from_a = w + 0x1F1F1F1F1F1F1F1Full, past_z = w + 0x0505050505050505ull;
  return w - (((from_a & ~past_z) & 0x8080808080808080ull) >> 2);
}

// Eight bytes at a time, upper-cased on the way while they are ASCII; a name
// with other bytes is hashed as its AnsiUpperCase form.
size_t NameHash(std::string_view name) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  // The length goes into the seed because the last word is padded with zeros: a short name and the
  // same name followed by zero bytes would otherwise mix equal words.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
  size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, name.data() + i, 8);
    // Leaving here keeps i + 8 within the name, so the tail step below is skipped and the whole
    // name is hashed in its folded form instead.
    if (w & kHigh) break;
    h = MixWord(h, UpperWord(w));
  }
  // The remaining 0 to 7 bytes form one last word. A 10-byte name gives one full word, then its
  // last two bytes at bits 0 and 8.
  if (i + 8 > name.size()) {
    uint64_t w = 0;
    for (size_t k = i; k < name.size(); ++k) w |= uint64_t{static_cast<unsigned char>(name[k])} << (8 * (k - i));
    if (!(w & kHigh)) {
      h = MixWord(h, UpperWord(w));
      h *= 0xC4CEB9FE1A85EC53ull;
      return static_cast<size_t>(h ^ (h >> 29));
    }
  }
  // Restarts from the folded form, so spellings that differ only in case hash alike. The result
  // need not agree with the ASCII path, as long as AnsiUpperCase never turns a name with other
  // bytes into plain ASCII.
  const std::string folded = Key(name);
  h = 0x9E3779B97F4A7C15ull ^ folded.size() ^ 0x5555;
  for (char c : folded) h = MixWord(h, static_cast<unsigned char>(c));
  return static_cast<size_t>(h);
}

// The slots of a table of `count` names, all free.
void ResetNames(std::vector<int>& table, size_t count) {
  // The size is a power of two so that a mask can replace a division, and at least twice the count
  // so that probing always meets a free slot. Five names need 10 slots and get 16.
  size_t n = 8;
  while (n < 2 * count) n <<= 1;
  // Zero marks a free slot, which is why entries are stored as index + 1.
  table.assign(n, 0);
}

// The index a name of that hash was put in the table with, or -1.
template <class NameOf>
int FindHashed(const std::vector<int>& table, size_t hash, std::string_view name, NameOf name_of) {
  // An empty table has no slots, and its size minus one would wrap round to a huge mask.
  if (table.empty()) return -1;
  const size_t mask = table.size() - 1;
  // Linear probing with wrap-around. Entries are not removed one by one, so the first free slot
  // proves that the name is not in the table.
  for (size_t i = hash & mask; table[i] != 0; i = (i + 1) & mask)
    if (SameName(name_of(table[i] - 1), name)) return table[i] - 1;
  return -1;
}

template <class NameOf>
int FindName(const std::vector<int>& table, std::string_view name, NameOf name_of) {
  // Checking for an empty table first saves hashing the name for nothing.
  return table.empty() ? -1 : FindHashed(table, NameHash(name), name, name_of);
}

// Puts a name of that hash in the table unless the same name is there already.
template <class NameOf>
void AddHashed(std::vector<int>& table, size_t hash, std::string_view name, int index, NameOf name_of) {
  // The table does not grow here: ResetNames must have sized it for all names that will be added.
  // When a name comes twice, the first index stays.
  const size_t mask = table.size() - 1;
  size_t i = hash & mask;
  for (; table[i] != 0; i = (i + 1) & mask)
    if (SameName(name_of(table[i] - 1), name)) return;
  table[i] = index + 1;
}

template <class NameOf>
void AddName(std::vector<int>& table, std::string_view name, int index, NameOf name_of) {
  AddHashed(table, NameHash(name), name, index, name_of);
}

std::vector<std::string> SplitNames(std::string_view names) {
  std::vector<std::string> out;
  size_t start = 0;
  // With <= a trailing ';' gives one more, empty piece, which is dropped. "ID; NAME;" yields "ID"
  // and "NAME", and a blank string yields no names.
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string_view::npos) end = names.size();
    std::string n = rtl::Trim(names.substr(start, end - start));
    if (!n.empty()) out.push_back(std::move(n));
    start = end + 1;
  }
  return out;
}

}  // namespace

DataSet::FieldBlock::~FieldBlock() {
  // The fields are destroyed first, because deallocate only returns raw memory and runs no
  // destructors.
  clear();
  std::allocator<Field>().deallocate(fields_, capacity_);
}

void DataSet::FieldBlock::reserve(size_t n) {
  if (n <= capacity_) return;
  // Growing would move the fields while fields_ and callers hold pointers to them, so a block in
  // use refuses. BindFields clears it and reserves once for all columns.
  if (size_ > 0) throw std::logic_error("field block in use");
  std::allocator<Field> a;
  // The new storage is obtained before the old one is given back, so a failed allocation leaves
  // the block as it was.
  Field* more = a.allocate(n);
  a.deallocate(fields_, capacity_);
  fields_ = more;
  capacity_ = n;
}

Field& DataSet::FieldBlock::emplace_back(DataSet& owner, std::string name, FieldType type, int size) {
  if (size_ == capacity_) throw std::logic_error("field block full");
  // size_ is raised only after the constructor succeeds, so clear never destroys a field that was
  // not built. Storage never moves here, so the returned reference holds until clear.
  Field* f = std::construct_at(fields_ + size_, owner, std::move(name), type, size, FieldKind::Data);
  ++size_;
  return *f;
}

void DataSet::FieldBlock::clear() {
  for (size_t i = 0; i < size_; ++i) std::destroy_at(fields_ + i);
  // The storage is kept, so reopening with no more columns than before needs no new allocation.
  size_ = 0;
}

DataSet::DataSet() = default;

DataSet::~DataSet() {
  Destroying();
  // Copies of both lists are walked, since the calls may come back through RemoveSource or
  // RemoveLookupUser and change the lists themselves.
  for (DataSource* s : std::vector<DataSource*>(sources_)) s->SetDataSet(nullptr);
  for (Field* f : std::vector<Field*>(lookup_users_)) f->SetLookupDataSet(nullptr);
}

void DataSet::Destroying() {
  // Release leaves the dataset inactive, so a second call does nothing. BeforeClose and AfterClose
  // do not run on this path.
  if (Active()) Release(false);
}

rtl::EDatabaseError NamedError(std::string_view name, std::string_view message) {
  if (name.empty()) return rtl::EDatabaseError(std::string(message));
  return rtl::EDatabaseError(fmt::format("{}: {}", name, message));
}

void DataSet::Error(std::string_view message) const { throw NamedError(name_, message); }

// ---- fields ---------------------------------------------------------------

Field& DataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) throw rtl::Exception(fmt::format("List index out of bounds ({})", index));
  return *fields_[index];
}

Field* DataSet::FindField(std::string_view name) const {
  if (field_index_.empty() && fields_.empty()) {
    // Persistent fields of a closed dataset are still found.
    for (const auto& f : persistent_fields_)
      if (SameName(f->FieldName(), name)) return f.get();
    return nullptr;
  }
  const int i = FindName(field_index_, name, [this](int i) -> std::string_view { return fields_[i]->FieldName(); });
  return i < 0 ? nullptr : fields_[i];
}

Field& DataSet::FieldByName(std::string_view name) const {
  // Unlike FindField this never yields a null: an unknown name throws, and KeyFieldList and Lookup
  // depend on that.
  if (Field* f = FindField(name)) return *f;
  Error(fmt::format("Field '{}' not found", name));
}

Field& DataSet::MakePersistent(std::string name, FieldType type, int size, FieldKind kind) {
  // Slots are given out while opening, so a field added to an open dataset would have no place in
  // the rows. The name is moved only after the duplicate check, whose message still needs it.
  CheckInactive();
  for (const auto& f : persistent_fields_)
    if (SameName(f->FieldName(), name)) Error(fmt::format("Duplicate field name '{}'", name));
  persistent_fields_.push_back(std::make_unique<Field>(*this, std::move(name), type, size, kind));
  return *persistent_fields_.back();
}

Field& DataSet::AddField(std::string name, FieldType type, int size) {
  return MakePersistent(std::move(name), type, size, FieldKind::Data);
}

Field& DataSet::AddCalculatedField(std::string name, FieldType type, int size) {
  return MakePersistent(std::move(name), type, size, FieldKind::Calculated);
}

Field& DataSet::AddLookupField(std::string name, FieldType type, int size, std::string key_fields,
                               DataSet* lookup_dataset, std::string lookup_key_fields,
                               std::string lookup_result_field) {
  Field& f = MakePersistent(std::move(name), type, size, FieldKind::Lookup);
  // These settings are only stored here and are read by CalculateFields for each row. While the
  // lookup dataset is null or closed, the field stays Null unless OnCalcFields gives it a value.
  f.SetKeyFields(std::move(key_fields));
  f.SetLookupDataSet(lookup_dataset);
  f.SetLookupKeyFields(std::move(lookup_key_fields));
  f.SetLookupResultField(std::move(lookup_result_field));
  return f;
}

void DataSet::ClearFields() {
  // While open, fields_ holds plain pointers to these fields, so they may be destroyed only when
  // the dataset is closed.
  CheckInactive();
  persistent_fields_.clear();
}

bool DataSet::HasPersistentDataFields() const {
  // Calculated and lookup fields do not count. A dataset that has only those still gets one field
  // for each column, with the persistent ones after them.
  for (const auto& f : persistent_fields_)
    if (f->Kind() == FieldKind::Data) return true;
  return false;
}

void DataSet::IndexFields() {
  ResetNames(field_index_, fields_.size());
  auto name_of = [this](int i) -> std::string_view { return fields_[i]->FieldName(); };
  for (size_t i = 0; i < fields_.size(); ++i) {
    fields_[i]->index_ = static_cast<int>(i);
    // AddName keeps the first entry, so when two fields share a name both get an index_ but only
    // the earlier one is found by name.
    AddName(field_index_, fields_[i]->FieldName(), static_cast<int>(i), name_of);
  }
}

// Columns become fields: the persistent data fields when there are any, else
// one field per column, a repeated name getting "_1", "_2"... as the original.
void DataSet::BindFields(std::vector<ColumnDesc>& columns, std::vector<int>& column_of_slot) {
  fields_.clear();
  dynamic_fields_.clear();
  field_index_.clear();
  column_of_slot.clear();
  fields_.reserve(columns.size() + persistent_fields_.size());
  column_of_slot.reserve(columns.size());
  std::vector<std::string> names;
  names.reserve(columns.size());
  std::vector<int> taken;
  if (persistent_fields_.empty()) taken.swap(field_index_);  // becomes the field index below
  ResetNames(taken, columns.size());
  auto name_of = [&names](int i) -> std::string_view { return names[i]; };
  for (auto& c : columns) {
    size_t hash = NameHash(c.name);
    std::string name;
    // names and taken grow together: names holds the final name of each column and taken finds it
    // again by hash, without regard to case.
    if (FindHashed(taken, hash, c.name, name_of) < 0) {
      name = std::move(c.name);
    } else {
      // Candidates are checked against the names given so far, so suffixes do not clash with them.
      // Columns "ID", "id", "ID" become "ID", "id_1", "ID_2": for the third, "ID_1" already
      // matches "id_1".
      for (int i = 1;; ++i) {
        std::string candidate = c.name + "_" + std::to_string(i);
        hash = NameHash(candidate);
        if (FindHashed(taken, hash, candidate, name_of) < 0) {
          name = std::move(candidate);
          break;
        }
      }
    }
    names.push_back(std::move(name));
    AddHashed(taken, hash, names.back(), static_cast<int>(names.size()) - 1, name_of);
  }
  int slot = 0;
  if (HasPersistentDataFields()) {
    for (const auto& f : persistent_fields_) {
      if (f->Kind() != FieldKind::Data) continue;
      // The search uses the names after suffixes were added, so a persistent field "ID_1" can bind
      // to the second "ID" column.
      const int column = FindName(taken, f->FieldName(), name_of);
      if (column < 0) Error(fmt::format("Field '{}' not found", f->FieldName()));
      // Slots follow the order of the fields, and column_of_slot leads back to the cursor. Fields
      // NAME and ID over columns ID and NAME give {1, 0}.
      f->slot_ = slot++;
      column_of_slot.push_back(column);
      fields_.push_back(f.get());
    }
  } else {
    dynamic_fields_.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
      Field& f = dynamic_fields_.emplace_back(*this, std::move(names[i]), columns[i].type, columns[i].size);
      f.SetPrecision(columns[i].precision);
      f.slot_ = slot++;
      column_of_slot.push_back(static_cast<int>(i));
      fields_.push_back(&f);
    }
  }
  data_count_ = slot;
  int calc = 0;
  for (const auto& f : persistent_fields_) {
    if (f->Kind() == FieldKind::Data) continue;
    // Calculated and lookup fields count their slots from 0 again because their values live in a
    // buffer's calc list, not among its data values. In fields_ they follow all data fields.
    f->slot_ = calc++;
    fields_.push_back(f.get());
  }
  calc_count_ = calc;
  // With persistent fields the list can differ from the columns in order and number, so positions
  // stored in taken would point at the wrong fields and the index is built anew.
  if (!persistent_fields_.empty()) return IndexFields();
  // One field per column under the column's name: the column table is the
  // field index.
  field_index_ = std::move(taken);
  for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->index_ = static_cast<int>(i);
}

void DataSet::ExportRows(Cursor& out) {
  CheckActive();
  // A pending edit is posted or cancelled first, because the export reads the rows and not edit_.
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) CheckBrowseMode();
  out.columns.clear();
  out.rows.clear();
  for (Field* f : fields_) out.columns.push_back(ColumnDesc{f->FieldName(), f->DataType(), f->Size(), f->Precision()});
  out.rows.reserve(rows_.size());
  for (auto& r : rows_) {
    // Rows are otherwise calculated only when they become current or are searched by such a field,
    // so each one is worked out just before it is copied.
    if (calc_count_ > 0) CalculateFields(r->buf);
    std::vector<rtl::Variant> row;
    row.reserve(fields_.size());
    for (Field* f : fields_) row.push_back(ValueIn(r->buf, *f));
    out.rows.push_back(std::move(row));
  }
  Resync();
}

void DataSet::RemoveAllRows() {
  CheckActive();
  // Only the rows in memory go, together with the log and the deleted rows, so no deletes are
  // recorded. The dataset stays open with its fields bound.
  Cancel();
  FreeRows();
  Notify(DataEvent::DataSetChange);
}

// ---- open and close -------------------------------------------------------

void DataSet::Open() {
  if (Active()) return;
  if (BeforeOpen) BeforeOpen(*this);
  Cursor cursor;
  std::vector<int> column_of_slot;
  try {
    OpenCursor(cursor);
    BindFields(cursor.columns, column_of_slot);
    // True when slot s takes column s for every column. Whole rows can then be taken over without
    // moving value by value.
    bool direct = data_count_ == static_cast<int>(cursor.columns.size());
    for (int s = 0; direct && s < data_count_; ++s) direct = column_of_slot[s] == s;
    // Holds the target type for each slot whose field type differs from its column's; Unknown
    // means the value stays as it came.
    std::vector<FieldType> retype(data_count_, FieldType::Unknown);
    bool any_retype = false;
    for (Field* f : fields_) {
      if (f->Kind() != FieldKind::Data) continue;
      const ColumnDesc& c = cursor.columns[column_of_slot[f->slot_]];
      if (c.type != f->DataType()) {
        retype[f->slot_] = f->DataType();
        any_retype = true;
      }
    }
    const size_t width = cursor.columns.size();
    // A cursor delivers either separate rows or one array of cells, row after row. With 3 columns,
    // 12 cells make 4 rows. The width test keeps the division below from dividing by zero.
    const bool flat = cursor.rows.empty() && width > 0;
    const size_t count = flat ? cursor.cells.size() / width : cursor.rows.size();
    // All loaded records share one allocation. in_block tells RecordFree not to delete them
    // singly.
    block_records_ = std::make_unique<Record[]>(count);
    // Rows in one block whose columns are the fields keep their values there.
    if (flat && direct) block_cells_ = std::move(cursor.cells);
    rows_.reserve(count);
    // Numbering starts at 1 because bookmark 0 means no row.
    Bookmark id = 1;
    for (size_t i = 0; i < count; ++i) {
      Record* r = &block_records_[i];
      r->in_block = true;
      rows_.push_back(RecordPtr(r));
      rtl::Variant* values = nullptr;
      if (flat && direct) {
        // Row i starts at cell i * width. The buffer only points into block_cells_, so that array
        // must keep its size and place while any loaded row uses it.
        values = &block_cells_[i * width];
        r->buf.cells = values;
      } else {
        rtl::Variant* from = flat ? &cursor.cells[i * width] : cursor.rows[i].data();
        const size_t have = flat ? width : cursor.rows[i].size();
        if (direct && !flat) {
          r->buf.values = std::move(cursor.rows[i]);
          // A row that came short is filled up with empty values, so every slot can be indexed.
          r->buf.values.resize(data_count_);
        } else {
          r->buf.values.resize(data_count_);
          // Moving from the cells works because persistent names are unique, so no two slots take
          // the same column. A slot whose column lies beyond a short row keeps its empty value.
          for (int s = 0; s < data_count_; ++s) {
            size_t c = column_of_slot[s];
            if (c < have) r->buf.values[s] = std::move(from[c]);
          }
        }
        values = r->buf.values.data();
      }
      if (any_retype)
        for (int s = 0; s < data_count_; ++s)
          if (retype[s] != FieldType::Unknown) values[s] = ValueForFieldType(values[s], retype[s]);
      r->id = id;
      // Leaves room between neighbours: the first row gets 1048576 and the second 2097152.
      // OrderBetween uses that gap.
      r->order = static_cast<int64_t>(id) * kOrderGap;
      ++id;
    }
    next_id_ = id;
    blob_modified_.assign(data_count_, false);
    cur_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    state_ = DataSetState::Browse;
    Resync();
  } catch (...) {
    // Whatever failed, from the query to a calculation, the dataset ends closed and empty and the
    // error goes on. fields_ is cleared before the fields it points to.
    FreeRows();
    fields_.clear();
    field_index_.clear();
    dynamic_fields_.clear();
    state_ = DataSetState::Inactive;
    CloseCursor();
    throw;
  }
  // Sent outside the try block: an error thrown by a listener or by AfterOpen goes to the caller
  // but leaves the dataset open.
  Notify(DataEvent::UpdateState);
  Notify(DataEvent::DataSetChange);
  if (AfterOpen) AfterOpen(*this);
  if (!IsEmpty()) DoAfterScroll();
}

void DataSet::Close() {
  if (!Active()) return;
  if (BeforeClose) BeforeClose(*this);
  // A pending edit is discarded here, not posted. Callers who want to keep it must post before
  // closing.
  Release(true);
  if (AfterClose) AfterClose(*this);
}

void DataSet::Release(bool with_events) {
  FreeRows();
  // The state changes before anyone is told, so listeners already find the dataset closed.
  state_ = DataSetState::Inactive;
  pending_insert_ = false;
  modified_ = false;
  fields_.clear();
  field_index_.clear();
  if (with_events) {
    Notify(DataEvent::UpdateState);
  } else {
    // Goes straight to the sources and not through Notify, so not even DisableControls holds it
    // back.
    for (DataSource* s : std::vector<DataSource*>(sources_)) s->DataEvent(DataEvent::UpdateState, nullptr, 0);
  }
  // The fields made for columns live until the sources have heard of the closing, as they may
  // still hold pointers to them.
  dynamic_fields_.clear();
  CloseCursor();
}

void DataSet::RecordFree::operator()(Record* r) const {
  // Loaded records belong to block_records_ and go with it in FreeRows. Rows added by
  // InsertPending were allocated singly and are deleted here.
  if (!r->in_block) delete r;
}

void DataSet::FreeRows() {
  // Rows and deleted records must go before block_records_, because their deleter reads in_block
  // from each record.
  rows_.clear();
  deleted_.clear();
  log_.clear();
  edit_ = RecordBuffer();
  apply_record_ = nullptr;
  calc_buffer_ = nullptr;
  block_records_.reset();
  block_cells_ = {};
  cur_ = 0;
  bof_ = eof_ = true;
}

// ---- record access --------------------------------------------------------

DataSet::Record* DataSet::CurrentRecord() const {
  // While updates are applied, the logged record stands in for the current row. It may be a
  // deleted one that is no longer in rows_.
  if (apply_record_) return apply_record_;
  if (state_ == DataSetState::Inactive || rows_.empty()) return nullptr;
  return rows_[cur_].get();
}

const DataSet::RecordBuffer* DataSet::ActiveBuffer() const {
  // Calculation comes first since it can run on any row, in any state. The edit copy comes before
  // the row, so readers see values that are not yet posted.
  if (calc_buffer_) return calc_buffer_;
  if (apply_record_) return &apply_record_->buf;
  switch (state_) {
    case DataSetState::Inactive: return nullptr;
    case DataSetState::Edit: case DataSetState::Insert: return &edit_;
    default: return rows_.empty() ? nullptr : &rows_[cur_]->buf;
  }
}

const rtl::Variant& DataSet::ValueIn(const RecordBuffer& b, const Field& f) {
  // A loaded row may keep its data in the shared block, but calculated values always come from the
  // calc list.
  if (b.cells && f.Kind() == FieldKind::Data) return f.slot_ >= 0 ? b.cells[f.slot_] : kNull;
  const auto& v = f.Kind() == FieldKind::Data ? b.values : b.calc;
  // A row that was never calculated has an empty calc list, and its calculated fields read as Null
  // instead of running past the end.
  return f.slot_ >= 0 && static_cast<size_t>(f.slot_) < v.size() ? v[f.slot_] : kNull;
}

std::vector<rtl::Variant> DataSet::OwnValues(const RecordBuffer& b) const {
  // Gives a separate copy wherever the values are kept, so that an edit buffer or a saved original
  // does not change with the row.
  if (!b.cells) return b.values;
  return std::vector<rtl::Variant>(b.cells, b.cells + data_count_);
}

const rtl::Variant& DataSet::GetFieldValue(const Field& f) const {
  const RecordBuffer* b = ActiveBuffer();
  return b ? ValueIn(*b, f) : kNull;
}

rtl::Variant DataSet::GetOldValue(const Field& f) const {
  if (f.Kind() != FieldKind::Data) return GetFieldValue(f);
  if (!apply_record_ && state_ == DataSetState::Insert) return kNull;
  Record* r = CurrentRecord();
  if (!r || f.slot_ < 0) return kNull;
  // The original is saved at the first cached change and kept through later ones. With 5 posted as
  // 7 and then edited to 9, the old value is still 5.
  if (r->original) return (*r->original)[f.slot_];
  if (r->status == UpdateStatus::Inserted) return kNull;
  // During an edit the row still holds its values from before the edit, since the changes are in
  // edit_.
  return ValueIn(r->buf, f);
}

rtl::Variant DataSet::GetNewValue(const Field& f) const {
  // A deleted record has no new values, so its last known ones are given.
  if (apply_record_ && apply_record_->status == UpdateStatus::Deleted) return GetOldValue(f);
  return GetFieldValue(f);
}

void DataSet::SetFieldValue(Field& f, rtl::Variant v) {
  if (state_ == DataSetState::CalcFields) {
    // During calculation only calculated and lookup fields may be set. The value goes into the
    // buffer being worked on, without validation, events or a change of modified_.
    if (f.Kind() == FieldKind::Data) Error(fmt::format("Field '{}' cannot be modified", f.DisplayName()));
    if (calc_buffer_->calc.size() < static_cast<size_t>(calc_count_)) calc_buffer_->calc.resize(calc_count_);
    calc_buffer_->calc[f.slot_] = std::move(v);
    return;
  }
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) {
    if (!Active()) Error("Cannot perform this operation on a closed dataset");
    Error("Dataset not in edit or insert mode");
  }
  if (f.ReadOnly()) throw rtl::EDatabaseError(fmt::format("Field '{}' cannot be modified", f.DisplayName()));
  if (f.OnValidate) {
    // Points at the proposed value only while OnValidate runs and is cleared on both ways out,
    // since v is a local. When the handler throws, edit_ is untouched.
    f.validating_ = &v;
    try {
      f.OnValidate(f);
    } catch (...) {
      f.validating_ = nullptr;
      throw;
    }
    f.validating_ = nullptr;
  }
  if (f.Kind() == FieldKind::Data) {
    edit_.values[f.slot_] = std::move(v);
    if (f.IsBlob()) blob_modified_[f.slot_] = true;
    modified_ = true;
    if (AutoCalcFields) CalculateFields(edit_);
  } else {
    if (edit_.calc.size() < static_cast<size_t>(calc_count_)) edit_.calc.resize(calc_count_);
    // modified_ stays as it is, so an edit that sets nothing but calculated fields is cancelled,
    // not posted, by CheckBrowseMode.
    edit_.calc[f.slot_] = std::move(v);
  }
  Notify(DataEvent::FieldChange, &f);
  if (f.OnChange) f.OnChange(f);
}

void DataSet::CalculateFields(RecordBuffer& buffer) {
  if (calc_count_ == 0) return;
  // Every calculation starts from Null, so no value from an earlier run shows through.
  buffer.calc.assign(calc_count_, kNull);
  // State and buffer are saved so that calls can nest, and are put back even when a handler
  // throws. Otherwise the dataset would stay in CalcFields and refuse edits.
  DataSetState saved_state = state_;
  RecordBuffer* saved_buffer = calc_buffer_;
  state_ = DataSetState::CalcFields;
  calc_buffer_ = &buffer;
  try {
    for (Field* f : fields_) {
      // Lookup fields are filled before OnCalcFields runs, so the handler can build on their
      // values.
      if (!f->IsLookup() || !f->LookupDataSet() || !f->LookupDataSet()->Active()) continue;
      std::vector<rtl::Variant> keys;
      for (Field* k : KeyFieldList(f->KeyFields())) keys.push_back(k->Value());
      buffer.calc[f->slot_] =
          ValueForFieldType(f->LookupDataSet()->Lookup(f->LookupKeyFields(), keys, f->LookupResultField()),
                            f->DataType());
    }
    if (OnCalcFields) OnCalcFields(*this);
  } catch (...) {
    state_ = saved_state;
    calc_buffer_ = saved_buffer;
    throw;
  }
  state_ = saved_state;
  calc_buffer_ = saved_buffer;
}

// The current record changed: its calculated fields are worked out again.
void DataSet::Resync() {
  // Outside Browse the visible values are those in edit_, which Edit, InsertPending and
  // SetFieldValue recalculate themselves.
  if (calc_count_ > 0 && !rows_.empty() && state_ == DataSetState::Browse) CalculateFields(rows_[cur_]->buf);
}

// After a row went: the current row is the one that took its place, or the last.
void DataSet::ClampCurrent() {
  // After the last of 5 rows goes, cur_ 4 becomes 3. With no rows left it is 0, and readers must
  // test rows_ before using it.
  if (cur_ >= static_cast<int>(rows_.size())) cur_ = rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1;
}

// ---- checks, state and notifications ---------------------------------------

void DataSet::CheckActive() const {
  if (!Active()) Error("Cannot perform this operation on a closed dataset");
}

void DataSet::CheckInactive() const {
  if (Active()) Error("Cannot perform this operation on an open dataset");
}

bool DataSet::CanModify() const { return Active() && CursorCanModify(); }

void DataSet::CheckCanModify() const {
  if (!CanModify()) Error("Cannot modify a read-only dataset");
}

void DataSet::SetState(DataSetState s) {
  if (state_ == s) return;
  state_ = s;
  // Each change of state starts with nothing modified, so a fresh edit counts as unchanged until a
  // data field is set.
  modified_ = false;
  Notify(DataEvent::UpdateState);
}

void DataSet::NotifySources(DataEvent e, Field* field, int info) {
  if (disable_count_ > 0) {
    switch (e) {
      // Held-back events are not queued, only remembered in two flags, which EnableControls turns
      // into at most one notice of each kind.
      case DataEvent::UpdateState: disabled_state_change_ = true; break;
      case DataEvent::FieldChange: case DataEvent::RecordChange: case DataEvent::DataSetChange:
      case DataEvent::DataSetScroll: case DataEvent::LayoutChange:
        disabled_data_change_ = true;
        break;
      default:
        // Requests such as UpdateRecord and CheckBrowseMode still go through while controls are
        // disabled, because posting depends on what the sources do in answer.
        for (DataSource* s : std::vector<DataSource*>(sources_)) s->DataEvent(e, field, info);
    }
    return;
  }
  for (DataSource* s : std::vector<DataSource*>(sources_)) s->DataEvent(e, field, info);
}

void DataSet::DisableControls() {
  // Calls nest, and only the outermost one records the state that EnableControls compares with
  // later.
  if (disable_count_++ == 0) {
    disabled_state_ = state_;
    disabled_state_change_ = false;
    disabled_data_change_ = false;
  }
}

void DataSet::EnableControls() {
  // A call without a matching DisableControls is ignored, so the count cannot fall below zero.
  if (disable_count_ == 0) return;
  if (--disable_count_ > 0) return;
  // Comparing the states also catches a change for which no UpdateState was sent.
  if (disabled_state_change_ || disabled_state_ != state_) Notify(DataEvent::UpdateState);
  if (Active() && (disabled_data_change_ || disabled_state_change_)) Notify(DataEvent::DataSetChange);
}

void DataSet::AddSource(DataSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void DataSet::RemoveSource(DataSource* s) { std::erase(sources_, s); }

void DataSet::AddLookupUser(Field* f) {
  if (std::find(lookup_users_.begin(), lookup_users_.end(), f) == lookup_users_.end()) lookup_users_.push_back(f);
}

void DataSet::RemoveLookupUser(Field* f) { std::erase(lookup_users_, f); }

void DataSet::DoBeforeScroll() {
  if (BeforeScroll) BeforeScroll(*this);
}

void DataSet::DoAfterScroll() {
  if (AfterScroll) AfterScroll(*this);
}

// ---- navigation -------------------------------------------------------------

bool DataSet::IsEmpty() const { return RecordCount() == 0 && state_ != DataSetState::Insert; }

int DataSet::RecordCount() const {
  if (!Active()) return 0;
  // A row being inserted already stands in rows_ but counts only once posted: three posted rows
  // and a pending one give 3.
  return static_cast<int>(rows_.size()) - (pending_insert_ ? 1 : 0);
}

int DataSet::RecNo() const {
  if (!Active() || rows_.empty()) return 0;
  return cur_ + 1;
}

void DataSet::SetRecNo(int rec_no) {
  CheckBrowseMode();
  if (rows_.empty()) return;
  // Out-of-range numbers go to the nearest end: with 5 rows, 0 selects row 1 and 99 selects row 5.
  // Asking for the row already current sends no events.
  rec_no = std::clamp(rec_no, 1, static_cast<int>(rows_.size()));
  if (rec_no == RecNo()) return;
  DoBeforeScroll();
  cur_ = rec_no - 1;
  bof_ = eof_ = false;
  Resync();
  Notify(DataEvent::DataSetChange);
  DoAfterScroll();
}

void DataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  cur_ = 0;
  bof_ = true;
  // On an empty dataset both ends are true at once, so loops in either direction stop immediately.
  eof_ = rows_.empty();
  Resync();
  Notify(DataEvent::DataSetChange);
  DoAfterScroll();
}

void DataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  cur_ = rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1;
  eof_ = true;
  bof_ = rows_.empty();
  Resync();
  Notify(DataEvent::DataSetChange);
  DoAfterScroll();
}

void DataSet::Next() { MoveBy(1); }
void DataSet::Prior() { MoveBy(-1); }

int DataSet::MoveBy(int distance) {
  CheckBrowseMode();
  DoBeforeScroll();
  int moved = 0;
  // Reaching the last row does not set eof_; only a move past it does. Next on the last row
  // therefore moves 0 rows and sets eof_, and a further Next changes nothing.
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    bof_ = eof_ = false;
    int n = static_cast<int>(rows_.size());
    // The sum is made in 64 bits, so a very large distance cannot overflow before it is cut to the
    // range.
    int64_t target = int64_t{cur_} + distance;
    // With 5 rows, cur_ 3 and distance 4, the target 7 becomes 4, eof_ is set and the result is 1.
    if (target >= n) {
      target = n - 1;
      eof_ = true;
    }
    if (target < 0) {
      target = 0;
      bof_ = true;
    }
    if (n == 0) {
      bof_ = eof_ = true;
      target = 0;
    }
    moved = static_cast<int>(target) - cur_;
    cur_ = static_cast<int>(target);
    if (moved != 0) {
      Resync();
      Notify(DataEvent::DataSetScroll, nullptr, moved);
    }
  }
  // The scroll events run even when nothing moved, so handlers cannot take them as proof of a new
  // row.
  DoAfterScroll();
  return moved;
}

Bookmark DataSet::GetBookmark() const {
  if (!Active() || rows_.empty()) return 0;
  // The id stays with the record, so a bookmark survives inserts and deletes around it, which a
  // position would not.
  return rows_[cur_]->id;
}

bool DataSet::BookmarkValid(Bookmark b) const {
  if (b == 0 || !Active()) return false;
  for (const auto& r : rows_)
    if (r->id == b) return true;
  return false;
}

void DataSet::GotoBookmark(Bookmark b) {
  CheckBrowseMode();
  DoBeforeScroll();
  auto it = std::find_if(rows_.begin(), rows_.end(), [b](const auto& r) { return r->id == b; });
  // BeforeScroll has already run when this throws, but the current row and the end flags are
  // unchanged.
  if (b == 0 || it == rows_.end()) Error("Record not found");
  cur_ = static_cast<int>(it - rows_.begin());
  bof_ = eof_ = false;
  Resync();
  Notify(DataEvent::DataSetChange);
  DoAfterScroll();
}

std::vector<Field*> DataSet::KeyFieldList(std::string_view names) const {
  std::vector<Field*> out;
  // The fields keep the order of the names, which must match the order of the key values. One
  // unknown name fails the whole list.
  for (const auto& n : SplitNames(names)) out.push_back(&FieldByName(n));
  return out;
}

bool DataSet::Matches(const Field& f, const rtl::Variant& have, const rtl::Variant& want,
                      LocateOptions options) const {
  // Null and empty count as the same here: an empty key finds empty values and nothing else.
  if (want.IsNullOrEmpty()) return have.IsNullOrEmpty();
  if (have.IsNullOrEmpty()) return false;
  FieldType t = f.DataType();
  if (IsStringType(t) || t == FieldType::Memo || t == FieldType::FmtMemo || t == FieldType::Unknown) {
    std::string a = have.AsString(), b = want.AsString();
    if (options & loCaseInsensitive) {
      a = rtl::AnsiUpperCase(a);
      b = rtl::AnsiUpperCase(b);
    }
    // Compares only the first b.size() characters, so "Smi" matches "Smith", while a value shorter
    // than the key does not match. The options affect this text branch alone.
    if (options & loPartialKey) return a.compare(0, b.size(), b) == 0;
    return a == b;
  }
  // The key is brought to the field's type first, so that both sides are compared as the same kind
  // of value.
  rtl::Variant w = ValueForFieldType(want, t);
  if (IsDateTimeType(t)) return have.AsDateTime() == w.AsDateTime();
  if (t == FieldType::Boolean) return have.AsBoolean() == w.AsBoolean();
  if (IsIntegerType(t)) return have.AsInt64() == w.AsInt64();
  if (IsExactType(t)) return have.AsCurrency() == w.AsCurrency();
  if (have.IsNumeric()) return have.AsDouble() == w.AsDouble();
  return have.AsString() == w.AsString();
}

int DataSet::FindRecord(const std::vector<Field*>& fields, const std::vector<rtl::Variant>& values,
                        LocateOptions options) {
  if (fields.size() != values.size()) Error("Wrong number of key values");
  bool calc_keys = false;
  // Stored calculated values may be stale or not there at all, so a search by such a field
  // recalculates every row it visits. That makes it much slower than a search by data fields.
  for (Field* f : fields) calc_keys |= f->Kind() != FieldKind::Data;
  // Scans from the first row, wherever the cursor stands, and returns the first match. With no key
  // fields any row matches, so row 0 is found.
  for (size_t i = 0; i < rows_.size(); ++i) {
    Record& r = *rows_[i];
    if (calc_keys) CalculateFields(r.buf);
    bool all = true;
    for (size_t k = 0; all && k < fields.size(); ++k) {
      all = Matches(*fields[k], ValueIn(r.buf, *fields[k]), values[k], options);
    }
    if (all) return static_cast<int>(i);
  }
  return -1;
}

bool DataSet::Locate(std::string_view key_fields, const rtl::Variant& value, LocateOptions options) {
  return Locate(key_fields, std::vector<rtl::Variant>{value}, options);
}

bool DataSet::Locate(std::string_view key_fields, const std::vector<rtl::Variant>& values, LocateOptions options) {
  CheckBrowseMode();
  auto fields = KeyFieldList(key_fields);
  DoBeforeScroll();
  int found = FindRecord(fields, values, options);
  if (found < 0) {
    // The search may have calculated other rows, so the current one is worked out last again.
    // BeforeScroll has run, but AfterScroll does not follow a failed search.
    Resync();
    return false;
  }
  cur_ = found;
  bof_ = eof_ = false;
  Resync();
  Notify(DataEvent::DataSetChange);
  DoAfterScroll();
  return true;
}

rtl::Variant DataSet::Lookup(std::string_view key_fields, const rtl::Variant& value, std::string_view result_field) {
  return Lookup(key_fields, std::vector<rtl::Variant>{value}, result_field);
}

rtl::Variant DataSet::Lookup(std::string_view key_fields, const std::vector<rtl::Variant>& values,
                             std::string_view result_field) {
  // A pending edit here is posted or cancelled first, even when the call comes from a lookup field
  // of another dataset. The cursor does not move and no scroll events run.
  CheckBrowseMode();
  auto fields = KeyFieldList(key_fields);
  Field& result = FieldByName(rtl::Trim(result_field));
  int found = FindRecord(fields, values, 0);
  if (found < 0) {
    Resync();
    return kNull;
  }
  Record& r = *rows_[found];
  if (result.Kind() != FieldKind::Data) {
    CalculateFields(r.buf);
    // Copied before Resync, which may recalculate this very row and overwrite the value.
    rtl::Variant v = ValueIn(r.buf, result);
    Resync();
    return v;
  }
  return ValueIn(r.buf, result);
}

// ---- editing ----------------------------------------------------------------

void DataSet::UpdateRecord() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) {
    CheckActive();
    Error("Dataset not in edit or insert mode");
  }
  Notify(DataEvent::UpdateRecord);
}

void DataSet::CheckBrowseMode() {
  CheckActive();
  Notify(DataEvent::CheckBrowseMode);
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
    // Must come before modified_ is read, since a value a source stores now sets it and turns a
    // cancel into a post.
    UpdateRecord();
    if (modified_)
      Post();
    else
      Cancel();
  }
}

void DataSet::Edit() {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  CheckActive();
  // With no row to edit, Edit starts an insert, so the state afterwards may be Insert.
  if (RecordCount() == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  if (BeforeEdit) BeforeEdit(*this);
  // Taken after BeforeEdit, because the handler may move to another row.
  const RecordBuffer& row = rows_[cur_]->buf;
  // The row itself stays untouched during the edit, so Cancel has only to drop this copy. The null
  // cells pointer makes reads use the copied values instead of the loaded block.
  edit_ = RecordBuffer{OwnValues(row), row.calc, nullptr};
  std::fill(blob_modified_.begin(), blob_modified_.end(), false);
  CalculateFields(edit_);
  SetState(DataSetState::Edit);
  Notify(DataEvent::RecordChange);
  if (AfterEdit) AfterEdit(*this);
}

void DataSet::BeginInsertAppend() {
  // Pending changes are settled and permission is checked before the first event. The scroll begun
  // here is completed by DoAfterScroll in InsertPending.
  CheckBrowseMode();
  CheckCanModify();
  if (BeforeInsert) BeforeInsert(*this);
  DoBeforeScroll();
}

// An order key for a row put at `position` of rows_ (before the row there).
int64_t DataSet::OrderBetween(size_t position) {
  // Takes the middle between the neighbours: between 1048576 and 2097152 the new key is 1572864.
  // rows_ must stay sorted by these keys, as RevertLog searches by them.
  int64_t before = position == 0 ? 0 : rows_[position - 1]->order;
  if (position >= rows_.size()) return before + kOrderGap;
  int64_t after = rows_[position]->order;
  // A key strictly between needs a distance of at least 2. Repeated inserts at one spot halve the
  // gap, so it takes about twenty to use it up; then the rows are spread out again.
  if (after - before >= 2) return before + (after - before) / 2;
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i]->order = static_cast<int64_t>(i + 1) * kOrderGap;
  before = position == 0 ? 0 : rows_[position - 1]->order;
  return before + kOrderGap / 2;
}

void DataSet::InsertPending(size_t position) {
  // This record only holds the place in rows_. Its buffer stays empty until InternalPost moves
  // edit_ into it.
  RecordPtr r(new Record());
  r->id = next_id_++;
  r->order = OrderBetween(position);
  rows_.insert(rows_.begin() + position, std::move(r));
  cur_ = static_cast<int>(position);
  pending_insert_ = true;
  edit_ = RecordBuffer();
  edit_.values.assign(data_count_, kNull);
  std::fill(blob_modified_.begin(), blob_modified_.end(), false);
  bof_ = eof_ = false;
  CalculateFields(edit_);
  SetState(DataSetState::Insert);
  try {
    if (OnNewRecord) OnNewRecord(*this);
  } catch (...) {
    // When OnNewRecord fails, the placeholder goes and the dataset is back in Browse before the
    // error goes on.
    rows_.erase(rows_.begin() + cur_);
    pending_insert_ = false;
    ClampCurrent();
    SetState(DataSetState::Browse);
    Resync();
    Notify(DataEvent::DataSetChange);
    throw;
  }
  // Defaults set by OnNewRecord do not count as changes, so a new row nobody touched is cancelled
  // when the user moves away.
  modified_ = false;
  Notify(DataEvent::DataSetChange);
  if (AfterInsert) AfterInsert(*this);
  DoAfterScroll();
}

void DataSet::Insert() {
  BeginInsertAppend();
  // cur_ is read after BeginInsertAppend, which may post or cancel an edit and so shift it. The
  // new row goes before the current one.
  InsertPending(rows_.empty() ? 0 : static_cast<size_t>(cur_));
}

void DataSet::Append() {
  BeginInsertAppend();
  InsertPending(rows_.size());
}

void DataSet::CheckRequiredFields() {
  for (Field* f : fields_) {
    // Read-only fields are exempt because SetFieldValue would refuse to fill them. The first field
    // without a value ends the check.
    if (f->Kind() == FieldKind::Data && f->Required() && !f->ReadOnly() && f->IsNull()) {
      f->FocusControl();
      throw rtl::EDatabaseError(fmt::format("Field '{}' must have a value", f->DisplayName()));
    }
  }
}

void DataSet::InternalPost() {
  // Comes before anything is changed, so a failure leaves the edit whole and Post can try again.
  CheckRequiredFields();
  Record& r = *rows_[cur_];
  if (cached_updates_) {
    if (state_ == DataSetState::Insert) {
      r.status = UpdateStatus::Inserted;
    } else if (r.status == UpdateStatus::Unmodified) {
      r.original = std::make_unique<std::vector<rtl::Variant>>(OwnValues(r.buf));
      r.status = UpdateStatus::Modified;
    }
    Log(&r);
  }
  // Replaces the whole buffer including its cells pointer, so from here on the row owns its values
  // and no longer reads from the loaded block.
  r.buf = std::move(edit_);
  edit_ = RecordBuffer();
  pending_insert_ = false;
}

void DataSet::Post() {
  UpdateRecord();
  Notify(DataEvent::CheckBrowseMode);
  if (BeforePost) BeforePost(*this);
  for (;;) {
    try {
      InternalPost();
      break;
    } catch (rtl::EDatabaseError& e) {
      DataAction action = DataAction::Fail;
      if (OnPostError) OnPostError(*this, e, action);
      // Rethrowing leaves the dataset in its edit state with the values kept. An action other than
      // Fail or Abort runs InternalPost again, so a handler that asks to retry should change
      // something first.
      if (action == DataAction::Fail) throw;
      if (action == DataAction::Abort) rtl::Abort();
    }
  }
  std::fill(blob_modified_.begin(), blob_modified_.end(), false);
  bof_ = eof_ = false;
  SetState(DataSetState::Browse);
  Resync();
  Notify(DataEvent::DataSetChange);
  if (AfterPost) AfterPost(*this);
}

void DataSet::Cancel() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  Notify(DataEvent::CheckBrowseMode);
  if (BeforeCancel) BeforeCancel(*this);
  // Remembered now because SetState changes it before the closing scroll event needs it.
  bool inserting = state_ == DataSetState::Insert;
  if (inserting) DoBeforeScroll();
  if (inserting && pending_insert_) {
    // The placeholder is the current row and disappears with the cancel. After an edit there is
    // nothing to take out, since the row was never changed.
    rows_.erase(rows_.begin() + cur_);
    pending_insert_ = false;
    ClampCurrent();
    if (rows_.empty()) bof_ = eof_ = true;
  }
  edit_ = RecordBuffer();
  std::fill(blob_modified_.begin(), blob_modified_.end(), false);
  SetState(DataSetState::Browse);
  Resync();
  Notify(DataEvent::DataSetChange);
  if (AfterCancel) AfterCancel(*this);
  if (inserting) DoAfterScroll();
}

void DataSet::Log(Record* r) {
  // A record is logged once, at the place of its first change. Edit A, edit B, then delete A
  // leaves A before B, with A now marked Deleted.
  if (r->logged) return;
  log_.push_back(r);
  r->logged = true;
}

void DataSet::Unlog(Record* r) {
  if (!r->logged) return;
  std::erase(log_, r);
  r->logged = false;
}

void DataSet::Delete() {
  CheckActive();
  if (state_ == DataSetState::Insert) {
    // A row still being inserted was never stored, so dropping it is all a delete means.
    Cancel();
    return;
  }
  if (RecordCount() == 0) Error("Cannot perform this operation on an empty dataset");
  CheckCanModify();
  Notify(DataEvent::CheckBrowseMode);
  if (BeforeDelete) BeforeDelete(*this);
  DoBeforeScroll();
  // Ownership moves to r, so the record outlives its place in rows_. It is freed at the end of
  // this method unless deleted_ takes it.
  RecordPtr r = std::move(rows_[cur_]);
  rows_.erase(rows_.begin() + cur_);
  // A record the server knows is kept with its original values, which applying or reverting will
  // need. One inserted in the same batch simply leaves the log, as there is nothing to delete on
  // the server.
  if (cached_updates_ && r->status != UpdateStatus::Inserted) {
    if (r->status == UpdateStatus::Unmodified)
      r->original = std::make_unique<std::vector<rtl::Variant>>(OwnValues(r->buf));
    r->status = UpdateStatus::Deleted;
    Log(r.get());
    deleted_.push_back(std::move(r));
  } else {
    Unlog(r.get());
  }
  ClampCurrent();
  bof_ = eof_ = rows_.empty();
  edit_ = RecordBuffer();
  SetState(DataSetState::Browse);
  Resync();
  Notify(DataEvent::DataSetChange);
  if (AfterDelete) AfterDelete(*this);
  DoAfterScroll();
}

// ---- cached updates ----------------------------------------------------------

void DataSet::SetCachedUpdates(bool on) {
  if (on == cached_updates_) return;
  if (Active()) {
    CheckBrowseMode();
    // Turning cached updates off while open throws away every change not yet committed, including
    // an edit that CheckBrowseMode has just posted.
    if (!on) RevertLog();
  }
  cached_updates_ = on;
}

UpdateStatus DataSet::RecordUpdateStatus() const {
  // A pending row gets its own status only when posted, so the state answers for it until then.
  if (state_ == DataSetState::Insert) return UpdateStatus::Inserted;
  Record* r = CurrentRecord();
  return r ? r->status : UpdateStatus::Unmodified;
}

void DataSet::ApplyRecord(UpdateKind) { Error("Update failed"); }

bool DataSet::ApplyTogether(const std::vector<UpdateKind>&, const std::function<void(size_t)>&, size_t&,
                            std::exception_ptr&) {
  // Declining makes ApplyUpdates send the changes one by one through ApplyRecord.
  return false;
}

void DataSet::ApplyUpdates() {
  CheckActive();
  if (state_ != DataSetState::Browse) Post();
  // A copy is walked, so changes to log_ made by handlers do not upset the loop. The log itself is
  // kept: CommitUpdates must be called after success, and after a failure the changes can be
  // applied again or cancelled.
  std::vector<Record*> log = log_;
  // Clears apply_record_ on every way out, including a throw; otherwise field reads would stay on
  // the logged record instead of the current row.
  struct Reset {
    Record*& r;
    ~Reset() { r = nullptr; }
  } reset{apply_record_};
  auto kind_of = [](const Record* r) {
    return r->status == UpdateStatus::Inserted  ? UpdateKind::Insert
           : r->status == UpdateStatus::Deleted ? UpdateKind::Delete
                                                : UpdateKind::Modify;
  };
  // Without a handler of its own the changes may go to the server together;
  // a failure among them is offered to OnUpdateError as one of its own would be.
  bool together = !OnUpdateRecord;
  for (size_t i = 0; i < log.size(); ++i) {
    Record* r = log[i];
    UpdateKind kind = kind_of(r);
    if (together && log.size() - i > 1) {
      std::vector<UpdateKind> kinds;
      kinds.reserve(log.size() - i);
      for (size_t j = i; j < log.size(); ++j) kinds.push_back(kind_of(log[j]));
      size_t applied = 0;
      std::exception_ptr error;
      // The callback takes positions counted from i and makes that record the one fields are read
      // from.
      if (ApplyTogether(kinds, [&](size_t j) { apply_record_ = log[i + j]; }, applied, error)) {
        // applied counts the changes that went through before the error. With i 1 and applied 2,
        // entry 3 is the one that failed.
        i += applied;
        if (!error) break;
        r = log[i];
        kind = kind_of(r);
        apply_record_ = r;
        UpdateAction action = UpdateAction::Fail;
        try {
          // Rethrown to get at its type: database errors are offered to OnUpdateError, others
          // leave at once.
          std::rethrow_exception(error);
        } catch (rtl::EDatabaseError& e) {
          if (OnUpdateError) OnUpdateError(*this, e, kind, action);
          if (action == UpdateAction::Fail) throw;
        }
        if (action == UpdateAction::Abort) rtl::Abort();
        // Going on starts a new batch with the next record. Retry falls through instead and
        // applies this record alone below.
        if (action != UpdateAction::Retry) continue;
      } else {
        together = false;
      }
    }
    apply_record_ = r;
    for (;;) {
      UpdateAction action = UpdateAction::Fail;
      try {
        if (OnUpdateRecord) {
          OnUpdateRecord(*this, kind, action);
          // The action starts as Fail, so an OnUpdateRecord handler that does not set it makes the
          // update fail.
          if (action == UpdateAction::Fail) Error("Update failed");
        } else {
          ApplyRecord(kind);
          action = UpdateAction::Applied;
        }
      } catch (rtl::EDatabaseError& e) {
        action = UpdateAction::Fail;
        if (OnUpdateError) OnUpdateError(*this, e, kind, action);
        if (action == UpdateAction::Fail) throw;
      }
      if (action == UpdateAction::Abort) rtl::Abort();
      if (action != UpdateAction::Retry) break;
    }
  }
}

void DataSet::CommitUpdates() {
  CheckActive();
  for (Record* r : log_) {
    r->logged = false;
    r->original.reset();
    // Deleted records keep their status, as they are destroyed with deleted_ below.
    if (r->status != UpdateStatus::Deleted) r->status = UpdateStatus::Unmodified;
  }
  // Emptied before deleted_, because it holds plain pointers to the records there.
  log_.clear();
  deleted_.clear();
  Notify(DataEvent::DataSetChange);
}

void DataSet::RevertLog() {
  // Remembered by id, since removing and restoring rows shifts positions.
  Bookmark current = rows_.empty() ? 0 : rows_[cur_]->id;
  for (Record* r : log_) {
    r->logged = false;
    if (r->status == UpdateStatus::Modified && r->original) {
      r->buf.values = std::move(*r->original);
      // The restored values belong to the record itself, so its buffer must not point into the
      // block. Calculated values are dropped because they came from the changed data.
      r->buf.cells = nullptr;
      r->buf.calc.clear();
    }
    r->original.reset();
  }
  log_.clear();
  // Inserted rows go; deleted ones come back where they were.
  std::erase_if(rows_, [](const auto& r) { return r->status == UpdateStatus::Inserted; });
  for (auto& d : deleted_) {
    if (d->original) {
      d->buf.values = std::move(*d->original);
      d->buf.cells = nullptr;
    }
    d->original.reset();
    d->status = UpdateStatus::Unmodified;
    // Finds the first row with a key not below the deleted one's. Keys 10 and 30 with a returning
    // 20 put it between them.
    auto at = std::lower_bound(rows_.begin(), rows_.end(), d->order,
                               [](const auto& r, int64_t order) { return r->order < order; });
    rows_.insert(at, std::move(d));
  }
  deleted_.clear();
  for (auto& r : rows_) r->status = UpdateStatus::Unmodified;
  // Falls back to the first row when the one that was current had been inserted and is now gone.
  cur_ = 0;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i]->id == current) cur_ = static_cast<int>(i);
  bof_ = eof_ = rows_.empty();
}

void DataSet::CancelUpdates() {
  CheckActive();
  // An open edit must end first: it leaves a pending row or edit_ behind that RevertLog does not
  // handle.
  Cancel();
  RevertLog();
  Resync();
  Notify(DataEvent::DataSetChange);
}

void DataSet::RevertRecord() {
  CheckActive();
  Cancel();
  if (rows_.empty()) return;
  Record* r = rows_[cur_].get();
  // A record without cached changes has nothing to undo. Deleted rows cannot be reached here, as
  // they are no longer in rows_; CancelUpdates restores those.
  if (!r->logged) return;
  Unlog(r);
  if (r->status == UpdateStatus::Inserted) {
    // Undoing an insert removes the row, and its neighbour becomes current. Unlog has run before,
    // so log_ keeps no pointer to the freed record.
    rows_.erase(rows_.begin() + cur_);
    ClampCurrent();
    if (rows_.empty()) bof_ = eof_ = true;
  } else {
    if (r->original) {
      r->buf.values = std::move(*r->original);
      r->buf.cells = nullptr;
      r->buf.calc.clear();
    }
    r->original.reset();
    r->status = UpdateStatus::Unmodified;
  }
  Resync();
  Notify(DataEvent::DataSetChange);
}

}  // namespace data
