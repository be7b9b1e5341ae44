/*
 * Shows a report on screen with paging, zoom and printing. Execute hands the report to ppViewer1
 * and opens the window; FormShow sets the starting zoom, and the first entry into the page field
 * NumEdit1 runs the report. Buttons, menu items and keys then only give orders to the viewer,
 * which reports back through its page and status events, and these update NumEdit1 and L_Status.
 */
#include "forms/base/U_Preview.h"

#include <string>

#include "forms/base/Bases5.h"
#include "forms/base/Figuras.h"

ui::Ref<TF_Preview> F_Preview;

namespace {

// Buttons with an empty `titulo`, such as the paging ones, keep the default layout and rely on
// `dica` to say what they do.
ui::SpeedButton* Botao(ui::Form* form, std::string_view nome, ui::WinControl* pai, std::string_view titulo,
                       std::string_view dica, std::string figura) {
  auto* b = ui::New<ui::SpeedButton>(form, nome, pai);
  b->Flat = true;
  b->Caption = std::string(titulo);
  b->Hint = std::string(dica);
  b->ShowHint = true;
  b->Glyph = std::move(figura);
  // On the tool bar, which shows captions, the picture stands above its caption.
  if (!titulo.empty()) b->Layout = ui::ButtonLayout::GlyphTop;
  return b;
}

}  // namespace

TF_Preview::TF_Preview(ui::Component* owner) : ui::Form(owner) {
  SetName("F_Preview");
  Caption = "Visualização";
  WindowState = ui::WindowState::Maximized;
  Position = ui::FormPosition::ScreenCenter;

  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1", this);
  ToolBar1->Align = ui::Align::Top;
  ToolBar1->ShowCaptions = true;
  B_Sair = Botao(this, "B_Sair", ToolBar1, "&Sair", "Fechar a janela", FiguraSair());
  B_Imprime = Botao(this, "B_Imprime", ToolBar1, "&Imprime", "Imprimir o relatório", FiguraImprime());

  GB_Paginacao = ui::New<ui::GroupBox>(this, "GB_Paginacao", ToolBar1);
  GB_Paginacao->Caption = "Paginação";
  B_PrimeiraPagina = Botao(this, "B_PrimeiraPagina", GB_Paginacao, "", "Primeira página", FiguraPrimeiraPagina());
  B_PaginaAnterior = Botao(this, "B_PaginaAnterior", GB_Paginacao, "", "Página anterior", FiguraPaginaAnterior());
  NumEdit1 = ui::New<ui::NumEdit>(this, "NumEdit1", GB_Paginacao);
  NumEdit1->Decimals = 0;
  NumEdit1->AllowNegative = false;
  NumEdit1->Alignment = ui::Alignment::Center;
  NumEdit1->Hint = "Ir para a página ...";
  NumEdit1->ShowHint = true;
  NumEdit1->Text = "1";
  B_ProximaPagina = Botao(this, "B_ProximaPagina", GB_Paginacao, "", "Próxima página", FiguraProximaPagina());
  B_UltimaPagina = Botao(this, "B_UltimaPagina", GB_Paginacao, "", "Última página", FiguraUltimaPagina());

  GB_Zoom = ui::New<ui::GroupBox>(this, "GB_Zoom", ToolBar1);
  GB_Zoom->Caption = "Zoom";
  AdrockComboBox1 = ui::New<ui::ComboBox>(this, "AdrockComboBox1", GB_Zoom);
  AdrockComboBox1->Style = ui::ComboStyle::DropDownList;
  // AplicaZoom picks the zoom by position in this list, so a change of order or number here must
  // be repeated in kPercentuais and its index checks, and checked against ZoomInicial.
  for (const char* zoom : {"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%", "75%",
                           "100%", "150%"})
    AdrockComboBox1->Items().Add(zoom);

  ppViewer1 = ui::New<ReportViewer>(this, "ppViewer1", this);
  ppViewer1->Align = ui::Align::Client;

  Panel_Status = ui::New<ui::Panel>(this, "Panel_Status", this);
  Panel_Status->Align = ui::Align::Bottom;
  L_Status = ui::New<ui::Label>(this, "L_Status", Panel_Status);
  L_Status->Caption = "...";

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Imprime1 = CriaItem(this, PopupMenu1, "Imprime1", "Imprime", ui::scCtrl | 'P');
  IrParaPagina1 = CriaItem(this, PopupMenu1, "IrParaPagina1", "Ir para página ...", ui::scCtrl | 'G');
  Zoom1 = CriaItem(this, PopupMenu1, "Zoom1", "Zoom", ui::scCtrl | 'Z');
  Sair1 = CriaItem(this, PopupMenu1, "Sair1", "Sair", ui::VK_ESCAPE);
  SetPopupMenu(PopupMenu1);

  // The page field takes the focus first: its first entry runs the report.
  SetActiveControl(NumEdit1);

  OnShow = [this](ui::Component* s) { FormShow(s); };
  NumEdit1->OnEnter = [this](ui::Component* s) { NumEdit1Enter(s); };
  NumEdit1->OnExit = [this](ui::Component* s) { NumEdit1Exit(s); };
  NumEdit1->OnKeyDown = [this](ui::Component* s, uint16_t& key, ui::ShiftState shift) {
    NumEdit1KeyDown(s, key, shift);
  };
  NumEdit1->OnKeyPress = [this](ui::Component* s, char32_t& key) { NumEdit1KeyPress(s, key); };
  AdrockComboBox1->OnChange = [this](ui::Component* s) { AdrockComboBox1Change(s); };
  ppViewer1->OnPageChange = [this](ui::Component* s) { ppViewer1PageChange(s); };
  ppViewer1->OnStatusChange = [this](ui::Component* s) { ppViewer1StatusChange(s); };
  B_PrimeiraPagina->OnClick = [this](ui::Component*) { ppViewer1->FirstPage(); };
  B_PaginaAnterior->OnClick = [this](ui::Component*) { ppViewer1->PriorPage(); };
  B_ProximaPagina->OnClick = [this](ui::Component*) { ppViewer1->NextPage(); };
  B_UltimaPagina->OnClick = [this](ui::Component*) { ppViewer1->LastPage(); };
  B_Imprime->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };
  Imprime1->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };
  // Only moves to the field with the number selected; the jump itself happens on Enter or when the
  // field is left.
  IrParaPagina1->OnClick = [this](ui::Component*) {
    NumEdit1->SetFocus();
    NumEdit1->SelectAll();
  };
  Zoom1->OnClick = [this](ui::Component*) { AdrockComboBox1->SetFocus(); };
  B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
  Sair1->OnClick = [this](ui::Component* s) { B_SairClick(s); };
}

// The viewer gets a pointer, not a copy, so the report must stay alive for the whole modal run.
void TF_Preview::Execute(report::Report& report) {
  ppViewer1->SetReport(&report);
  ShowModal();
}

void TF_Preview::FormShow(ui::Component*) {
  // Reset at each showing, so that a window used again runs its new report once.
  Executed_ = false;
  AdrockComboBox1->ItemIndex = ZoomInicial;
  // Called directly and not through AdrockComboBox1Change, which would also move the focus to
  // NumEdit1.
  AplicaZoom();
}

void TF_Preview::NumEdit1Enter(ui::Component*) {
  if (Executed_) return;
  // Set before the run, so that entering the field again while the report is being produced does
  // not start a second run. Later entries, such as after a zoom change, do nothing either.
  Executed_ = true;
  ppViewer1->PrintToScreen();
}

// Leaving the field counts as confirming its number, just like Enter.
void TF_Preview::NumEdit1Exit(ui::Component*) { VaiParaPagina(); }

// Lets the user move through the report while the focus stays in the page field. Keys handled here
// are set to 0 so the edit does not act on them as well, which means that Left, Right, Home and
// End scroll the page and do not move the caret. Other keys, digits among them, return early and
// reach the edit untouched.
void TF_Preview::NumEdit1KeyDown(ui::Component*, uint16_t& key, ui::ShiftState shift) {
  ReportViewer& v = *ppViewer1;
  const bool ctrl = shift & ui::ssCtrl;
  switch (key) {
    // Scrolls up within the page first; from its top it goes to the bottom of the previous page,
    // so reading backwards continues without a gap. At the top of page 1 nothing moves, but the
    // key is still consumed.
    case ui::VK_PRIOR:
      if (!v.AtTop()) {
        v.ScrollVert(-10);
      } else if (v.AbsolutePageNo() > 1) {
        v.PriorPage();
        v.ScrollToBottom();
      }
      break;
    // The counterpart downwards: the page is turned only from its bottom, and not beyond
    // PageCount().
    case ui::VK_NEXT:
      if (!v.AtBottom())
        v.ScrollVert(10);
      else if (v.AbsolutePageNo() < v.PageCount())
        v.NextPage();
      break;
    // Ctrl makes Home and End work on the whole report; without it they stay within the current
    // page.
    case ui::VK_HOME: ctrl ? v.FirstPage() : v.ScrollToTop(); break;
    case ui::VK_END: ctrl ? v.LastPage() : v.ScrollToBottom(); break;
    case ui::VK_UP: v.ScrollVert(-1); break;
    case ui::VK_DOWN: v.ScrollVert(1); break;
    case ui::VK_LEFT: v.ScrollHorz(-1); break;
    case ui::VK_RIGHT: v.ScrollHorz(1); break;
    default: return;
  }
  key = 0;
}

void TF_Preview::NumEdit1KeyPress(ui::Component*, char32_t& key) {
  // Enter is consumed here and the focus stays in the field, so another number can follow at once.
  if (key != '\r') return;
  key = 0;
  VaiParaPagina();
}

void TF_Preview::AdrockComboBox1Change(ui::Component*) {
  AplicaZoom();
  // Gives the focus back to the page field, because the scrolling keys are handled there and would
  // otherwise change the zoom list.
  NumEdit1->SetFocus();
}

// Keeps the field in step with the viewer however the page was changed, by button, key or typed
// number.
void TF_Preview::ppViewer1PageChange(ui::Component*) { NumEdit1->Text = std::to_string(ppViewer1->AbsolutePageNo()); }

void TF_Preview::ppViewer1StatusChange(ui::Component*) { L_Status->Caption = ppViewer1->Status(); }

void TF_Preview::B_ImprimeClick(ui::Component*) { ppViewer1->Print(); }

void TF_Preview::B_SairClick(ui::Component*) { Close(); }

void TF_Preview::AplicaZoom() {
  // Indexed by the list position: item 5, "50%", gives 50, and item 2, "Tamanho Normal", gives
  // 100. The first two entries are fillers, since items 0 and 1 use the viewer's fitting modes.
  // With nothing chosen the index is -1 and the zoom stays as it is.
  static const int kPercentuais[] = {0, 0, 100, 10, 25, 50, 75, 100, 150};
  const int i = AdrockComboBox1->ItemIndex;
  if (i == 0)
    ppViewer1->SetZoomSetting(ZoomType::PageWidth);
  else if (i == 1)
    ppViewer1->SetZoomSetting(ZoomType::WholePage);
  else if (i >= 2 && i <= 8)
    ppViewer1->SetZoomPercentage(kPercentuais[i]);
}

void TF_Preview::VaiParaPagina() {
  // Before the report has produced pages there is nowhere to go, and the typed number is left
  // alone.
  if (ppViewer1->PageCount() == 0) return;
  ppViewer1->GotoPage(static_cast<int>(NumEdit1->Value()));
  // A number outside the pages shows the page it led to.
  NumEdit1->Text = std::to_string(ppViewer1->AbsolutePageNo());
}
