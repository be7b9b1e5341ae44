/*
 * Keeps rows in memory for grids and supplies the defaults that other row sources inherit:
 * read-only fields, row numbers as bookmarks and a list of listeners. MemoryRowSource holds rows_
 * and ids_ in step, one id for each row, so adding, deleting and clearing change both. Changes to
 * rows, values or the current row finish before NotifyChanged runs, so a listener reads the new
 * state. Unknown fields and bad row numbers throw before anything is written.
 */
#include "platform/ui/row_source.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace ui {

// The flag is shared, so a holder of AliveToken can still read it, now false, after the source is
// destroyed.
RowSource::~RowSource() { *alive_ = false; }

std::string RowSource::DisplayText(int row, std::string_view field) const { return Value(row, field).AsString(); }

void RowSource::SetValue(int, std::string_view field, const rtl::Variant&) {
  throw rtl::Exception("Field '" + std::string(field) + "' cannot be modified");
}

// The token here is the row number itself, so it holds only while rows keep their places;
// MemoryRowSource uses row ids instead.
std::string RowSource::Bookmark(int row) const { return row >= 0 && row < RowCount() ? std::to_string(row) : ""; }

int RowSource::RowOfBookmark(std::string_view bookmark) const {
  int64_t row = -1;
  // The range is checked on the 64-bit value, before it is narrowed to int.
  if (!rtl::TryStrToInt(bookmark, row) || row < 0 || row >= RowCount()) return -1;
  return static_cast<int>(row);
}

int RowSource::AddListener(Listener fn) {
  int id = next_id_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void RowSource::RemoveListener(int id) {
  listeners_.erase(
      std::remove_if(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == id; }),
      listeners_.end());
}

void RowSource::NotifyChanged() {
  // Runs over a copy, so a listener may add or remove listeners without upsetting the loop. One
  // removed during the round is still called in that round.
  auto copy = listeners_;
  for (auto& [id, fn] : copy) fn();
}

MemoryRowSource::MemoryRowSource(std::vector<std::string> fields) : fields_(std::move(fields)) {}

size_t MemoryRowSource::FieldIndex(std::string_view field) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (rtl::SameText(fields_[i], field)) return i;
  throw rtl::Exception("Field '" + std::string(field) + "' not found");
}

void MemoryRowSource::CheckRow(int row) const {
  if (row < 0 || row >= RowCount()) throw rtl::Exception("Row " + std::to_string(row) + " out of range");
}

void MemoryRowSource::AddRow(std::vector<rtl::Variant> row) {
  if (row.size() != fields_.size()) throw rtl::Exception("Row has " + std::to_string(row.size()) + " values, not " +
                                                         std::to_string(fields_.size()));
  rows_.push_back(std::move(row));
  // Ids are not handed out again, even after Clear, so the bookmark of a deleted row cannot find a
  // newer one.
  ids_.push_back(next_row_id_++);
  if (current_ < 0) current_ = 0;
  NotifyChanged();
}

void MemoryRowSource::DeleteRow(int row) {
  CheckRow(row);
  rows_.erase(rows_.begin() + row);
  ids_.erase(ids_.begin() + row);
  // With three rows and the last one current, deleting row 2 moves current_ to 1. Deleting the
  // only row gives -1, the mark for no rows.
  if (current_ >= RowCount()) current_ = RowCount() - 1;
  NotifyChanged();
}

void MemoryRowSource::Clear() {
  rows_.clear();
  ids_.clear();
  current_ = -1;
  NotifyChanged();
}

rtl::Variant MemoryRowSource::Value(int row, std::string_view field) const {
  const size_t f = FieldIndex(field);
  // With no rows, each row number reads as Null, the current row -1 included. The field is looked
  // up first, so an unknown name throws even then.
  if (rows_.empty()) return rtl::Variant::Null();
  CheckRow(row);
  return rows_[static_cast<size_t>(row)][f];
}

void MemoryRowSource::SetCurrentRow(int row) {
  if (rows_.empty()) return;
  // Out-of-range rows go to the nearest end: of three rows, 7 becomes 2 and -4 becomes 0. Landing
  // on the current row notifies nobody, so a listener that sets the same row again does not loop.
  row = std::clamp(row, 0, RowCount() - 1);
  if (row == current_) return;
  current_ = row;
  NotifyChanged();
}

bool MemoryRowSource::CanModify(std::string_view field) const {
  if (read_only_) return false;
  for (const std::string& f : fields_)
    if (rtl::SameText(f, field)) return true;
  return false;
}

void MemoryRowSource::SetValue(int row, std::string_view field, const rtl::Variant& value) {
  // The inherited version does the throwing, with its "cannot be modified" message.
  if (read_only_) return RowSource::SetValue(row, field, value);
  const size_t f = FieldIndex(field);
  CheckRow(row);
  // Set only after the field and row checks have passed, so a refused write leaves the current row
  // alone.
  current_ = row;
  rows_[static_cast<size_t>(row)][f] = value;
  NotifyChanged();
}

void MemoryRowSource::Post() { ++posts_; }

std::string MemoryRowSource::Bookmark(int row) const {
  if (row < 0 || row >= RowCount()) return "";
  return std::to_string(ids_[static_cast<size_t>(row)]);
}

// Finds where the row stands now: with ids 1, 2 and 3, deleting row 0 makes bookmark "3" give row
// 1 and bookmark "1" give -1.
int MemoryRowSource::RowOfBookmark(std::string_view bookmark) const {
  int64_t id = 0;
  if (!rtl::TryStrToInt(bookmark, id)) return -1;
  auto it = std::find(ids_.begin(), ids_.end(), static_cast<int>(id));
  return it == ids_.end() ? -1 : static_cast<int>(it - ids_.begin());
}

}  // namespace ui
