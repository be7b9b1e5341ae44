/*
 * Reprints customer labels for the order that is current in F_ExpedicaoNovoDetalhe, which must
 * exist before the window is shown. FormShow copies the order's fields and reopens that form's
 * Q_Layout for its product. SpeedButton2Click then gathers order, product, quantity and, when the
 * number field is visible, the data of the box, and hands them to ImprimirEtiquetaCliente. The
 * visibility of edtNumeroEtiqueta is thus state and not only looks: it decides whether a box
 * number is required. btnCarregarGRFClick collects layout ids from the same form's queries and
 * shows a second window modally.
 */
#include "shipping/U_ExpedicaoNovoImprimeEtiquetaCliente.h"

#include "core/U_Morvo.h"
#include "devices/U_ImpressaoEtiquetaInternaGRF.h"
#include "forms/base/Bases5.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "shipping/Auxiliares.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

ui::Ref<TF_ExpedicaoNovoImprimeEtiquetaCliente> F_ExpedicaoNovoImprimeEtiquetaCliente;

namespace {

using shipping::auxiliar::CampoPreenchido;

// Gives an empty string when CampoPreenchido returns no field, so the callers can fill an edit or
// a parameter without a null test.
std::string TextoDaColuna(const data::DataSet& d, std::string_view nome) {
  const data::Field* f = CampoPreenchido(d, nome);
  return f ? f->AsString() : std::string();
}

}  // namespace

TF_ExpedicaoNovoImprimeEtiquetaCliente::TF_ExpedicaoNovoImprimeEtiquetaCliente(ui::Component* owner) : TFilter5(owner) {
  SetName("F_ExpedicaoNovoImprimeEtiquetaCliente");
  Caption = "Impressão Etiquetas Cliente";
  Width = 420;
  Height = 260;
  btnCarregarGRF = CriaBotao(this, "btnCarregarGRF", ToolBar1, "&Carregar GRF", "Carregar GRF");
  btnCarregarGRF->OnClick = [this](ui::Component* s) { btnCarregarGRFClick(s); };
  int top = 48;
  // Each call places one label and edit at the current top and moves it down by 30, so the order
  // of the calls is the order on screen. The first three rows land at 48, 78 and 108, the spin
  // edit takes 138 by hand and the number field 168.
  auto campo = [this, &top](const char* rotulo, const char* nome, const char* titulo, ui::Label*& l) {
    l = ui::New<ui::Label>(this, rotulo, this);
    l->Caption = titulo;
    l->Left = 12;
    l->Top = top + 4;
    auto* e = ui::New<ui::Edit>(this, nome, this);
    e->Left = 130;
    e->Top = top;
    e->Width = 260;
    top += 30;
    return e;
  };
  edtCodigoCliente = campo("lblCodigoCliente", "edtCodigoCliente", "Código Cliente", lblCodigoCliente);
  edtNomeFantasia = campo("lblNomeFantasia", "edtNomeFantasia", "Nome Fantasia", lblNomeFantasia);
  edtPedido = campo("lblPedido", "edtPedido", "Pedido", lblPedido);
  for (ui::Edit* e : {edtCodigoCliente, edtNomeFantasia, edtPedido}) {
    e->ReadOnly = true;
    e->TabStop = false;
  }
  lblQuantidadeEtiqueta = ui::New<ui::Label>(this, "lblQuantidadeEtiqueta", this);
  lblQuantidadeEtiqueta->Caption = "Qtde Etiqueta";
  lblQuantidadeEtiqueta->Left = 12;
  lblQuantidadeEtiqueta->Top = top + 4;
  snQuantidadeEtiqueta = ui::New<ui::SpinEdit>(this, "snQuantidadeEtiqueta", this);
  snQuantidadeEtiqueta->Left = 130;
  snQuantidadeEtiqueta->Top = top;
  snQuantidadeEtiqueta->MinValue = 1;
  snQuantidadeEtiqueta->MaxValue = 999;
  snQuantidadeEtiqueta->SetValue(1);
  top += 30;
  edtNumeroEtiqueta = campo("lbl_numEtiqueta", "edtNumeroEtiqueta", "Número Etiqueta", lbl_numEtiqueta);
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

void TF_ExpedicaoNovoImprimeEtiquetaCliente::MostraNumeroEtiqueta(bool visivel) {
  lbl_numEtiqueta->Visible = visivel;
  edtNumeroEtiqueta->Visible = visivel;
}

void TF_ExpedicaoNovoImprimeEtiquetaCliente::FormShow(ui::Component*) {
  TF_ExpedicaoNovoDetalhe& f = *F_ExpedicaoNovoDetalhe;
  edtCodigoCliente->Text = TextoDaColuna(f.Q_Pedidos, "CODIGO_CLIENTE");
  edtNomeFantasia->Text = TextoDaColuna(f.Q_Pedidos, "CLIENTE");
  edtPedido->Text = TextoDaColuna(f.Q_Pedidos, "SEQUENCIAL_PEDIDO");
  f.Q_Layout.Close();
  // A layout statement without this parameter is opened as it stands. The product code goes in as
  // plain digits without decimals.
  if (f.ExisteParametro(f.Q_Layout, "CODIGO_PRODUTO"))
    f.Q_Layout.ParamByName("CODIGO_PRODUTO").SetAsString(rtl::FormatFloat("0", f.NumEdit3->Value()));
  f.Q_Layout.Open();
}

void TF_ExpedicaoNovoImprimeEtiquetaCliente::SpeedButton2Click(ui::Component* sender) {
  TFilter5::SpeedButton2Click(sender);
  ModalResult = ui::mrOk;
  TF_ExpedicaoNovoDetalhe& f = *F_ExpedicaoNovoDetalhe;
  try {
    const std::string numero = rtl::Trim(edtNumeroEtiqueta->Text());
    // Starts as the station's order, or 0 when that has no value. A box found below replaces it
    // with the order of the box's own row.
    double pedido =
        CampoPreenchido(f.Q_Pedidos, "SEQUENCIAL_PEDIDO") ? f.Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat() : 0;
    double tara = 0;
    int lote = 0;
    if (edtNumeroEtiqueta->Visible()) {
      if (numero.empty()) throw rtl::Exception("Informe o NÚMERO DA ETIQUETA");
      // The query gets both the box and the order number, and no row means a refusal. The field is
      // cleared before the error is raised, so the next number can be typed at once.
      ConsultaEstacao caixa("Q_EtiquetaClienteCaixa");
      caixa.ParamByName("NUMERO_CAIXA").SetAsString(numero);
      caixa.ParamByName("NUMERO_PEDIDO").SetAsString(TextoDaColuna(f.Q_Pedidos, "NUMERO_PEDIDO"));
      caixa.Open();
      if (caixa.IsEmpty()) {
        edtNumeroEtiqueta->Text = "";
        throw rtl::Exception("Etiqueta não localizada! Não Foi expedida neste pedido. Verifique!");
      }
      pedido = caixa.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
      lote = caixa.FieldByName("ID_LOTE_ENTRADA").IsNull() ? 0 : caixa.FieldByName("ID_LOTE_ENTRADA").AsInteger();
      tara = caixa.FieldByName("TARA").IsNull() ? 0 : caixa.FieldByName("TARA").AsFloat();
    }
    // The visible composition group decides the source: its current row names the product,
    // otherwise the current order item does.
    const std::string produto =
        f.GB_Composicao->Visible() ? TextoDaColuna(f.Q_Composicao, "CODIGO_PRODUTO") : TextoDaColuna(f.Q_Itens, "CODIGO_PRODUTO");
    f.ImprimirEtiquetaCliente(TextoDaColuna(f.Q_Pedidos, "CODIGO_CLIENTE"), TextoDaColuna(f.Q_Pedidos, "CLIENTE"),
                              std::to_string(snQuantidadeEtiqueta->Value()), pedido, f.AdrockDateTimeEdit1->Date(),
                              produto, edtNumeroEtiqueta->Visible() ? numero : std::string(), tara, lote, 0);
  } catch (const rtl::EAbort&) {
    // A silent abort has to pass unchanged. The handler below would turn it into an error with a
    // text.
    throw;
  } catch (const std::exception& e) {
    // The cause stays first and the general line follows it, so a missing box number is still
    // readable in the final message.
    throw rtl::Exception(std::string(e.what()) + "\r" + "Erro na impressão da Etiqueta Cliente.");
  }
}

void TF_ExpedicaoNovoImprimeEtiquetaCliente::btnCarregarGRFClick(ui::Component*) {
  TF_ExpedicaoNovoDetalhe& f = *F_ExpedicaoNovoDetalhe;
  // List 99 is emptied first, otherwise ids of an earlier click would stay in it. It then takes
  // the ids of the layout rows, the order and the sales parameters, and blank ones are skipped.
  LimpaClausulaIn(99);
  for (; f.Q_Layout.Active() && !f.Q_Layout.Eof(); f.Q_Layout.Next())
    if (const data::Field* l = CampoPreenchido(f.Q_Layout, "ID_LAYOUT_EXP")) GravaClausulaIn(99, l->Value());
  for (const data::DataSet* d : std::initializer_list<const data::DataSet*>{&f.Q_Pedidos, &f.Q_Parametro_Venda})
    if (const data::Field* l = CampoPreenchido(*d, "LAYOUT_ETQ_CLIENTE_EXPEDICAO")) GravaClausulaIn(99, l->Value());
  F_ImpressaoEtiquetaInternaGRF = ui::Create<TF_ImpressaoEtiquetaInternaGRF>(this);
  // Declared after the window is created, so its destructor frees the window and resets the global
  // on every way out, an exception from ShowModal included.
  struct Libera {
    ~Libera() {
      if (F_ImpressaoEtiquetaInternaGRF) F_ImpressaoEtiquetaInternaGRF->Free();
      F_ImpressaoEtiquetaInternaGRF = nullptr;
    }
  } libera;
  F_ImpressaoEtiquetaInternaGRF->ShowModal();
}
