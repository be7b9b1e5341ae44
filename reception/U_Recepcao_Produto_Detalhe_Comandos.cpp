// The label layout of a product, the print and palletize switches, the read
// counter and the GRF pictures of the label layouts.
#include <string>

#include "core/U_Morvo.h"
#include "devices/U_ImpressaoEtiquetaInternaGRF.h"
#include "forms/base/Bases5.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "reception/Auxiliares.h"
#include "reception/U_FramePaletizar.h"
#include "reception/U_Mensagem_Expedicao.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {

using reception::auxiliar::kNenhum;

// A layout id of a parameter row for a key list: 0 when missing.
rtl::Variant NumeroLayout(const data::Query& q, const char* coluna) {
  // A closed query, an empty one and a NULL column all give 0 instead of being skipped, so a key
  // list keeps one entry per layout asked for. With layouts 12 and 13, no pallet layout and 8, the
  // list for key 99 reads 12, 13, 0, 8.
  if (!q.Active() || q.IsEmpty()) return rtl::Variant(0.0);
  const data::Field& f = q.FieldByName(coluna);
  return rtl::Variant(f.IsNull() ? 0.0 : f.AsFloat());
}

}  // namespace

// Creates the controls that the other methods here use without testing for null, so it has to run
// before a layout is defined or the counter moves. It also ties the events to their handlers.
void TF_Recepcao_Produto_Detalhe::CriaComandos() {
  pnlLayoutIndustrializado->Caption = "Layout Etiqueta";
  edtLayoutEtiqueta = ui::New<ui::Edit>(this, "edtLayoutEtiqueta", pnlLayoutIndustrializado);
  edtLayoutEtiqueta->OnExit = [this](ui::Component* s) { edtLayoutEtiquetaExit(s); };
  txtEtiqueta = ui::New<ui::Label>(this, "txtEtiqueta", pnlLayoutIndustrializado);
  txtEtiqueta->Caption = kNenhum;
  txtContador = ui::New<ui::Label>(this, "txtContador", pnlContador);
  txtContador->Caption = "000000";
  lblContador = ui::New<ui::Label>(this, "lblContador", pnlContador);
  lblContador->Caption = "Etiquetas Lidas ";
  btnContador = ui::New<ui::Button>(this, "btnContador", pnlContador);
  btnContador->Caption = "&Zerar Contador";
  btnContador->OnClick = [this](ui::Component* s) { btnContadorClick(s); };
  btnCarregarGRF = CriaBotao(this, "btnCarregarGRF", ToolBar1, "&Carregar GRF", "");
  btnCarregarGRF->OnClick = [this](ui::Component* s) { btnCarregarGRFClick(s); };
  // One handler serves both boxes, because the printer port panel and the label layout depend on
  // the two together. It reads the state of both and ignores which one was clicked.
  for (ui::CheckBox* c : {cbImprimeEtq, cbPaletizar}) c->OnClick = [this](ui::Component* s) { cbPaletizarClick(s); };
  cbPortaImpressora->OnChange = [this](ui::Component* s) { cbPortaImpressoraChange(s); };
}

// Answers whether a printed label is due and, as a side effect, sets vIdLayoutEtiqueta, the layout
// field, its description and the panel. The layout is set even when the answer is false: a product
// of origin "P" with the print box unticked gives false and still layout 12. The second argument
// is not used.
bool TF_Recepcao_Produto_Detalhe::DefineLayoutEtiqueta(double sequencial_produto, double) {
  // The line query is reused while it still holds this product. It is reopened when closed, opened
  // for another product, empty or without an origin.
  if (!Q_LinhaProduto.Active() || Q_LinhaProduto.ParamByName("SEQUENCIAL_PRODUTO").AsFloat() != sequencial_produto ||
      Q_LinhaProduto.IsEmpty() || rtl::Trim(Q_LinhaProduto.FieldByName("ORIGEM").AsString()).empty())
    AbreLinhaProduto(sequencial_produto);
  // Printing needs the box ticked, a port and a layout. RFID stops it only when both the station
  // and the product use it; one of the two is not enough.
  const auto imprimivel = [this](const std::string& layout) {
    return cbImprimeEtq->Checked() && !rtl::Trim(cbPortaImpressora->Text()).empty() && !rtl::Trim(layout).empty() &&
           !(terminal_utiliza_rfid && produto_utiliza_rfid);
  };
  // Gives the parameter as whole-number text for the edit field, so 12.0 becomes "12", and "" when
  // there is no row or value.
  const auto parametro = [this](const char* coluna) {
    const data::Query& p = lista_->Q_Parametros;
    if (!p.Active() || p.IsEmpty()) return std::string();
    const data::Field& f = p.FieldByName(coluna);
    return f.IsNull() ? std::string() : rtl::FormatFloat("0", f.AsFloat());
  };
  // Without a product row both texts stay empty, which leads to the last branch and its box-label
  // layout.
  const std::string origem =
      Q_LinhaProduto.IsEmpty() ? std::string() : rtl::Trim(Q_LinhaProduto.FieldByName("ORIGEM").AsString());
  const std::string forma =
      Q_LinhaProduto.IsEmpty() ? std::string() : rtl::Trim(Q_LinhaProduto.FieldByName("FORMA_MOVIMENTACAO").AsString());
  bool resultado = false;
  if (origem == "T") {
    const std::string layout = parametro("ID_LAYOUT_TENDAL_RECEPCAO");
    resultado = imprimivel(layout);
    pnlLayoutIndustrializado->Visible = false;
    // The panel is hidden, but the field is still filled, because the exit handler called next
    // takes the code from it to find the description.
    edtLayoutEtiqueta->Text = layout;
    edtLayoutEtiquetaExit(edtLayoutEtiqueta);
    vIdLayoutEtiqueta = rtl::StrToFloatDef(layout, 0);
  } else if ((origem == "E" || origem == "I") && forma == "L") {
    // The operator chooses the layout of these lines.
    resultado = imprimivel(edtLayoutEtiqueta->Text());
    pnlLayoutIndustrializado->Visible = cbImprimeEtq->Checked();
    // Only an empty field takes the default, so a layout the operator typed survives the next
    // product of the same line. The answer above was judged on the text before this default: an
    // empty field gives false with layout 12 loaded, and the next call gives true.
    if (rtl::Trim(edtLayoutEtiqueta->Text()).empty())
      edtLayoutEtiqueta->Text = parametro("ID_LAYOUT_TESTEIRA_RECEPCAO");
    edtLayoutEtiquetaExit(edtLayoutEtiqueta);
    vIdLayoutEtiqueta = rtl::StrToFloat(rtl::Trim(edtLayoutEtiqueta->Text()));
  } else {
    const std::string layout = parametro("ID_LAYOUT_TESTEIRA_RECEPCAO");
    resultado = imprimivel(layout);
    edtLayoutEtiqueta->Text = layout;
    edtLayoutEtiquetaExit(edtLayoutEtiqueta);
    pnlLayoutIndustrializado->Visible = false;
    vIdLayoutEtiqueta = rtl::StrToFloatDef(layout, 0);
  }
  return resultado;
}

// Called by the layout branches as well as by leaving the field, so text set from code gets its
// description too. Only active layouts of the chosen company are found. Text that is not a number
// is looked up as -1.
void TF_Recepcao_Produto_Detalhe::edtLayoutEtiquetaExit(ui::Component*) {
  const std::string codigo = rtl::Trim(edtLayoutEtiqueta->Text());
  if (codigo.empty()) {
    txtEtiqueta->Caption = kNenhum;
    return;
  }
  const rtl::Variant empresa = lista_->EmpresaEscolhida();
  const rtl::Variant descricao =
      BuscaValor("MORVO_VEN.LAYOUT_EXP", "DESCRICAO", "ID_LAYOUT_EXP",
                 "ATIVO = 1 AND CODIGO_EMPRESA = " + rtl::FormatFloat("0", empresa.IsNull() ? 0 : empresa.AsDouble()),
                 rtl::Variant(rtl::StrToFloatDef(codigo, -1)));
  if (descricao.IsNull() || descricao.AsString().empty()) {
    MensagemExpedicao("Layout Etiqueta informado não encontrado!", 25);
    return;
  }
  txtEtiqueta->Caption = descricao.AsString();
}

void TF_Recepcao_Produto_Detalhe::cbPaletizarClick(ui::Component*) {
  // A closed query, an empty one and a blank port all count as having no printer.
  const bool semImpressora = !qryParametroBalancaLeitor.Active() || qryParametroBalancaLeitor.IsEmpty() ||
                             rtl::Trim(qryParametroBalancaLeitor.FieldByName("PORTA_IMPRESSORA_1").AsString()).empty();
  // Clicking the print box lands here too, so a ticked palletize box is refused again even if it
  // was not the one clicked.
  if (cbPaletizar->Checked() && semImpressora) {
    ui::MessageDlg(
        "Atenção! É para realizar Paletização é necessário configurar a Impressora nos Parametros de "
        "Produto/Estação de Trabalho/Impressoras. Por favor, verifique!",
        ui::MsgDlgType::Error, ui::mbOK);
    // Unticked before the abort, which skips everything below; otherwise the box would stay ticked
    // with its panel hidden.
    cbPaletizar->Checked = false;
    rtl::Abort();
  }
  pnlPaletizar->Visible = cbPaletizar->Checked();
  pnlPortaImpressora->Visible = cbPaletizar->Checked() || cbImprimeEtq->Checked();
  const double produto = edProduto->Value();
  if (produto == 0) {
    pnlLayoutIndustrializado->Visible = false;
  } else {
    // The field holds the product code, while the layout is searched by the product's sequential
    // number, so the code is translated first; an unknown code becomes 0. The returned answer is
    // not needed here, only the layout and panel it sets.
    const rtl::Variant seq =
        BuscaValor("MORVO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", rtl::Variant(produto));
    const data::Field& destino = lista_->MainTable.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO");
    DefineLayoutEtiqueta(seq.IsNull() ? 0 : seq.AsDouble(), destino.IsNull() ? 0 : destino.AsFloat());
  }
  if (pnlPaletizar->Visible()) {
    // The frame is prepared before its fields are filled. The product comes from the current item,
    // or is 0 when there is none.
    PreparaFramePaletizar();
    const data::Query& itens = Q_Item_Recepcao_Produto;
    F_FramePaletizar1->sequencial_produto =
        itens.Active() && !itens.IsEmpty() ? itens.FieldByName("SEQUENCIAL_PRODUTO").AsFloat() : 0;
    F_FramePaletizar1->porta_impressora = cbPortaImpressora->Text();
  }
}

void TF_Recepcao_Produto_Detalhe::cbPortaImpressoraChange(ui::Component*) {
  F_FramePaletizar1->porta_impressora = cbPortaImpressora->Text();
}

void TF_Recepcao_Produto_Detalhe::btnContadorClick(ui::Component*) {
  contador_caixas = 0;
  txtContador->Caption = "000000";
}

// Counts down and stops at zero: 5 shows as "000004", and a call at 0 changes neither the number
// nor the caption.
void TF_Recepcao_Produto_Detalhe::ContadorCaixa() {
  if (contador_caixas <= 0) return;
  --contador_caixas;
  txtContador->Caption = rtl::FormatFloat("000000", contador_caixas);
}

void TF_Recepcao_Produto_Detalhe::btnCarregarGRFClick(ui::Component*) {
  F_ImpressaoEtiquetaInternaGRF = ui::Create<TF_ImpressaoEtiquetaInternaGRF>(nullptr);
  // A local guard, so the window is freed and the global pointer cleared on every way out,
  // including an exception while the list is filled or the window is open.
  struct Libera {
    ~Libera() {
      if (F_ImpressaoEtiquetaInternaGRF) F_ImpressaoEtiquetaInternaGRF->Free();
      F_ImpressaoEtiquetaInternaGRF = nullptr;
    }
  } libera;
  // The list is emptied first, or entries of an earlier click would remain, and is complete before
  // ShowModal, which returns only when the window closes. The order of the four calls is the order
  // the test expects.
  LimpaClausulaIn(99);
  GravaClausulaIn(99, NumeroLayout(lista_->Q_Parametros, "ID_LAYOUT_TESTEIRA_RECEPCAO"));
  GravaClausulaIn(99, NumeroLayout(lista_->Q_Parametros, "ID_LAYOUT_TENDAL_RECEPCAO"));
  GravaClausulaIn(99, NumeroLayout(Q_PalletGRF, "LAYOUT_PALLET_HOMOGENEO"));
  GravaClausulaIn(99, NumeroLayout(Q_Parametros, "LAYOUT_GANCHEIRA"));
  F_ImpressaoEtiquetaInternaGRF->ShowModal();
}

void TF_Recepcao_Produto_Detalhe::AbrePacotesGRF() {
  // The SQL is set on the first call only. Adding it again would append a second statement to the
  // same text.
  if (Q_PalletGRF.SQL().Count() == 0) {
    Q_PalletGRF.SetName("Q_PalletGRF");
    Q_PalletGRF.SetDatabaseName(core::kDataBase);
    Q_PalletGRF.SQL().Add(
        "SELECT /*PRG #315*/ P.LAYOUT_PALLET_HOMOGENEO, L.ATIVO FROM MORVO_PCP.PARAMETROS P "
        "LEFT JOIN MORVO_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = P.LAYOUT_PALLET_HOMOGENEO "
        "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_GRF.SetName("Q_GRF");
    Q_GRF.SetDatabaseName(core::kDataBase);
    Q_GRF.SQL().Add(
        "SELECT /*PRG #315*/ G.ID_PACOTE_GRF FROM MORVO_VEN.LAYOUT_EXP_GRF G "
        "JOIN MORVO_PCP.PACOTE_GRF P ON P.ID_PACOTE_GRF = G.ID_PACOTE_GRF "
        "WHERE G.ID_LAYOUT_EXP IN (SELECT C.NUMERO FROM MORVO.CLAUSULA_IN C WHERE C.CHAVE = 33)");
  }
  // Closed and reopened on each call so that it follows the company now chosen.
  Q_PalletGRF.Close();
  Q_PalletGRF.ParamByName("CODIGO_EMPRESA").SetValue(lista_->EmpresaEscolhida());
  Q_PalletGRF.Open();
  // Order matters: the pallet query must already be open for its layout to be read, and the list
  // for key 33 must be filled before Q_GRF opens, because that query selects its layouts from the
  // list.
  LimpaClausulaIn(33);
  GravaClausulaIn(33, NumeroLayout(lista_->Q_Parametros, "ID_LAYOUT_TESTEIRA_RECEPCAO"));
  GravaClausulaIn(33, NumeroLayout(Q_PalletGRF, "LAYOUT_PALLET_HOMOGENEO"));
  Q_GRF.Close();
  Q_GRF.Open();
}
