// Shared set-up of the data-aware controls' tests: in-memory datasets filled
// from a table, and a window with the plant's Enter convention.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/mem_dataset.h"
#include "platform/rtl/variant.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_test_support.h"

namespace ui::testing {

struct Column {
  const char* name;
  data::FieldType type;
  int size = 0;
};

// Frees every window of the application, for a fixture's TearDown: their
// handlers may point into the finished test body, and the datasets the
// fixture owns go before the application does.
inline void FreeForms(Application& app) {
  for (Form* f : std::vector<Form*>(app.Forms())) f->Free();
}

// Defines the fields, opens the dataset and appends the rows, ending on the first.
inline void Load(data::MemDataSet& ds, const std::vector<Column>& columns,
                 const std::vector<std::vector<rtl::Variant>>& rows) {
  for (const Column& c : columns) ds.AddField(c.name, c.type, c.size);
  ds.CreateDataSet();
  for (const auto& row : rows) {
    ds.Append();
    for (size_t i = 0; i < row.size(); ++i) ds.Fields(static_cast<int>(i)).SetValue(row[i]);
    ds.Post();
  }
  ds.First();
}

// Enter as the system's bases take it on a form with key preview: it hands
// the focus on, except in a memo (a new line) and in a data grid (the next
// column, after the last one the first).
inline void EnterMovesOn(Form& form, char32_t& key) {
  if (key != '\r') return;
  WinControl* active = form.ActiveControl();
  if (!active) return;
  if (auto* grid = dynamic_cast<DataGrid*>(active)) {
    grid->SelectedIndex = grid->SelectedIndex < grid->ColumnCount() - 1 ? grid->SelectedIndex + 1 : 0;
    return;
  }
  if (dynamic_cast<Memo*>(active)) return;
  key = 0;
  form.SelectNext(active, true, true);
}

// Runs `form` modally with the script, which closes it at the end.
inline void RunModal(ScriptedDriver& driver, Form& form, std::function<void(Operator&)> script) {
  driver.OnForm(form.Name(), [script](Operator& op) {
    script(op);
    op.CloseWindow();
  });
  form.ShowModal();
  driver.Finish();
}

// A window as the system's bases make them: key preview on, Enter as above.
class TF_DataForm : public Form {
 public:
  explicit TF_DataForm(Component* owner, std::string_view name = "F_Dados") : Form(owner) {
    SetName(name);
    Caption = "Dados";
    KeyPreview = true;
    OnKeyPress = [this](Component*, char32_t& key) { EnterMovesOn(*this, key); };
  }
  std::string_view ClassName() const override { return "TF_DataForm"; }
};

}  // namespace ui::testing
