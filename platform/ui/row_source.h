// RowSource: the rows a grid shows and the current row it points at.
//
// Grids never own their rows. A data-aware grid implements this over a
// data source (the current row is the dataset's record, moving it scrolls
// the dataset; a change writes a field and Post posts); MemoryRowSource
// holds rows in memory for lookups and tests.
//
// Rows count from 0 in the source's own order. Fields are named, compared
// without regard to ASCII case; an unknown field throws rtl::Exception.
// Listeners run after every change of rows, values or the current row.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/variant.h"

namespace ui {

class RowSource {
 public:
  virtual ~RowSource();
  // False once the source is gone (a grid may outlive it).
  const std::shared_ptr<bool>& AliveToken() const { return alive_; }

  virtual int RowCount() const = 0;
  virtual std::vector<std::string> FieldNames() const = 0;
  virtual rtl::Variant Value(int row, std::string_view field) const = 0;
  // The field's text as a grid shows it; by default the value's text.
  virtual std::string DisplayText(int row, std::string_view field) const;

  virtual int CurrentRow() const = 0;  // -1 when there are no rows
  virtual void SetCurrentRow(int row) = 0;

  virtual bool CanModify(std::string_view field) const { return false; }
  // Writes a value into a row (which becomes current); throws
  // rtl::Exception when the source or field is read-only.
  virtual void SetValue(int row, std::string_view field, const rtl::Variant& value);
  // Finishes the change of the current row.
  virtual void Post() {}

  // A grid paints `row` (-1: painting is over). A data-aware source shows
  // that row's values to code that reads its fields meanwhile.
  virtual void SetDrawingRow(int row) {}

  // A token that finds the same row again after rows move; "" when none.
  virtual std::string Bookmark(int row) const;
  virtual int RowOfBookmark(std::string_view bookmark) const;  // -1 when gone

  using Listener = std::function<void()>;
  int AddListener(Listener fn);
  void RemoveListener(int id);

 protected:
  void NotifyChanged();

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int next_id_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class MemoryRowSource : public RowSource {
 public:
  explicit MemoryRowSource(std::vector<std::string> fields);

  // Throws rtl::Exception when the row's length differs from the fields'.
  void AddRow(std::vector<rtl::Variant> row);
  void DeleteRow(int row);
  void Clear();
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  int PostCount() const { return posts_; }

  int RowCount() const override { return static_cast<int>(rows_.size()); }
  std::vector<std::string> FieldNames() const override { return fields_; }
  rtl::Variant Value(int row, std::string_view field) const override;
  int CurrentRow() const override { return current_; }
  void SetCurrentRow(int row) override;
  bool CanModify(std::string_view field) const override;
  void SetValue(int row, std::string_view field, const rtl::Variant& value) override;
  void Post() override;
  std::string Bookmark(int row) const override;
  int RowOfBookmark(std::string_view bookmark) const override;

 private:
  size_t FieldIndex(std::string_view field) const;
  void CheckRow(int row) const;

  std::vector<std::string> fields_;
  std::vector<std::vector<rtl::Variant>> rows_;
  std::vector<int> ids_;
  int next_row_id_ = 1;
  int current_ = -1;
  bool read_only_ = false;
  int posts_ = 0;
};

}  // namespace ui
