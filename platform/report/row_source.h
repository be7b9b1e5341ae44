// The rows a report prints. A report reads its data only through this
// cursor; datasets reach it through an adapter above this layer, and
// MemoryRowSource serves tests and rows built in code.
//
// Cursor contract (the dataset navigation the reports were written for):
// - First() moves to the first row; on an empty source Eof() is then true.
// - Next() on the last row sets Eof() and stays on that row, so its values
//   can still be read (group footers and the summary print after the last
//   row with it current).
// - Prior() moves one row back from the current row (also when Eof() is
//   set) and clears Eof(); on the first row it stays.
// - Value() reads a field of the current row by name, case-insensitively,
//   and throws rtl::Exception (or a subclass) when there is no such field.
//   On an empty source it returns Null.
// - Text() is the field's display text; by default the value's text.
// A source is used from one thread and must outlive the report run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/variant.h"

namespace report {

class RowSource {
 public:
  virtual ~RowSource();
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual void Prior() = 0;
  virtual bool Eof() const = 0;
  virtual rtl::Variant Value(std::string_view field) const = 0;
  virtual std::string Text(std::string_view field) const;
};

// Rows held in memory, in the order added.
class MemoryRowSource : public RowSource {
 public:
  explicit MemoryRowSource(std::vector<std::string> fields);

  // Throws rtl::Exception when the row's length differs from the fields'.
  void AddRow(std::vector<rtl::Variant> row);
  size_t RowCount() const { return rows_.size(); }
  const std::vector<std::string>& Fields() const { return fields_; }

  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() const override;
  rtl::Variant Value(std::string_view field) const override;

 private:
  size_t FieldIndex(std::string_view field) const;

  std::vector<std::string> fields_;
  std::vector<std::vector<rtl::Variant>> rows_;
  size_t current_ = 0;
  bool eof_ = true;
};

}  // namespace report
