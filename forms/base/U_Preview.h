// TF_Preview: the modal preview window of band reports. Execute attaches a
// report to the viewer ppViewer1 and shows the window; the report runs into
// the viewer the first time the page field NumEdit1 receives the focus,
// which it does when the window opens. From here the operator pages, zooms
// and prints.
//
// Keys in the page field: Page Up and Page Down scroll ten steps, going on
// to the bottom of the page before or the top of the next at the ends;
// Home and End scroll to the top and bottom, with Ctrl they go to the first
// and last page; the arrows scroll one step. Leaving the field, or Enter in
// it, goes to the page it holds. Esc closes.
//
// Callers create the window, call Execute and release it.
#pragma once

#include <string_view>

#include "forms/base/ReportViewer.h"
#include "platform/report/report.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"

class TF_Preview : public ui::Form {
 public:
  explicit TF_Preview(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Preview"; }

  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_Sair;
  ui::SpeedButton* B_Imprime;
  ui::GroupBox* GB_Paginacao;
  ui::SpeedButton* B_PrimeiraPagina;
  ui::SpeedButton* B_PaginaAnterior;
  ui::SpeedButton* B_ProximaPagina;
  ui::SpeedButton* B_UltimaPagina;
  ui::NumEdit* NumEdit1;
  ui::GroupBox* GB_Zoom;
  ui::ComboBox* AdrockComboBox1;
  ReportViewer* ppViewer1;
  ui::Panel* Panel_Status;
  ui::Label* L_Status;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Imprime1;
  ui::MenuItem* IrParaPagina1;
  ui::MenuItem* Zoom1;
  ui::MenuItem* Sair1;

  // The zoom entry chosen when the window shows (0: "Largura da Página");
  // the page reports' preview opens on the whole page.
  int ZoomInicial = 0;

  // Previews `report` modally; the report must outlive the call.
  void Execute(report::Report& report);
  bool Executed() const { return Executed_; }

  virtual void FormShow(ui::Component* sender);
  virtual void NumEdit1Enter(ui::Component* sender);
  virtual void NumEdit1Exit(ui::Component* sender);
  virtual void NumEdit1KeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  virtual void NumEdit1KeyPress(ui::Component* sender, char32_t& key);
  virtual void AdrockComboBox1Change(ui::Component* sender);
  virtual void ppViewer1PageChange(ui::Component* sender);
  virtual void ppViewer1StatusChange(ui::Component* sender);
  virtual void B_ImprimeClick(ui::Component* sender);
  virtual void B_SairClick(ui::Component* sender);

 private:
  void AplicaZoom();
  void VaiParaPagina();

  bool Executed_ = false;
};

// The preview window of the current run, owned by its caller.
extern ui::Ref<TF_Preview> F_Preview;
