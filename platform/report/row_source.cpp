/*
 * Walks rows held in a vector with an index and a separate end flag, so reaching the end never
 * moves the index off the last row. AddRow leaves the flag alone, so Eof() stays true after
 * filling until First() is called.
 */
#include "platform/report/row_source.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace report {

RowSource::~RowSource() = default;

std::string RowSource::Text(std::string_view field) const { return Value(field).AsString(); }

MemoryRowSource::MemoryRowSource(std::vector<std::string> fields) : fields_(std::move(fields)) {}

void MemoryRowSource::AddRow(std::vector<rtl::Variant> row) {
  if (row.size() != fields_.size())
    throw rtl::Exception("Row has " + std::to_string(row.size()) + " values for " +
                         std::to_string(fields_.size()) + " fields");
  rows_.push_back(std::move(row));
}

void MemoryRowSource::First() {
  current_ = 0;
  eof_ = rows_.empty();
}

void MemoryRowSource::Next() {
  // Adding to the index instead of subtracting from size() avoids unsigned wrap when there are no
  // rows.
  if (current_ + 1 < rows_.size())
    ++current_;
  else
    eof_ = true;
}

void MemoryRowSource::Prior() {
  if (rows_.empty()) return;
  if (current_ > 0) --current_;
  eof_ = false;
}

bool MemoryRowSource::Eof() const { return eof_; }

size_t MemoryRowSource::FieldIndex(std::string_view field) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (rtl::SameText(fields_[i], field)) return i;
  throw rtl::Exception("Field '" + std::string(field) + "' not found");
}

rtl::Variant MemoryRowSource::Value(std::string_view field) const {
  // The name is looked up before the empty check, so an unknown field throws even without rows.
  size_t index = FieldIndex(field);
  if (rows_.empty()) return rtl::Variant::Null();
  return rows_[current_][index];
}

}  // namespace report
