/*
 * Sets a new column's field, caption, band, width and read-only state before SetView attaches it,
 * so the view first hears of a finished column.
 */
#include "platform/ui/table_column.h"

#include "platform/ui/component.h"

namespace ui {

TableViewColumn* AddReadOnlyColumn(Component* owner, TableView* view, const std::string& name, const std::string& field,
                                   const std::string& caption, int width, int band) {
  auto* c = New<TableViewColumn>(owner, name);
  c->FieldName = field;
  c->Caption = caption;
  c->BandIndex = band;
  c->Width = width;
  c->Editing = false;
  c->SetView(view);
  return c;
}

}  // namespace ui
