// The multi-label dialog's flow: showing it over the station, a label
// entered (checked, appended, the dialog closed with OK at the last piece),
// the pieces field, the counts and the two ways out. The check of one label
// is in _Validacao.cpp.
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

// The reader type of the load-list window's scale-parameter row.
std::string TipoLeitorDialogo() {
  // A missing window, a closed or empty query and a null type all give an empty string, which
  // FormShow treats as a reader other than "L".
  if (!F_ExpedicaoNovo) return "";
  const data::DataSet& p = F_ExpedicaoNovo->Q_ParametroBalanca;
  if (!p.Active() || p.IsEmpty() || p.FieldByName("tipo_leitor").IsNull()) return "";
  return p.FieldByName("tipo_leitor").AsString();
}

// A count as the system writes it in its messages: whole numbers bare.
std::string NumeroDialogo(double v) { return rtl::FormatFloat("0.##", v); }

// Moving the focus is a convenience here: a control that cannot take it, or that throws while
// taking it, must not interrupt the reading of a label.
void FocaDialogo(ui::WinControl* c) {
  try {
    if (c->CanFocus()) c->SetFocus();
  } catch (const std::exception&) {
  }
}

}  // namespace

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::LigaLeitura() {
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnActivate = [this](ui::Component* s) { FormActivate(s); };
  OnCloseQuery = [this](ui::Component* s, bool& c) { FormCloseQuery(s, c); };
  OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { FormKeyDown(s, k, sh); };
  cbCodBarManual->OnClick = [this](ui::Component* s) { cbCodBarManualClick(s); };
  edtCodBarManual->OnExit = [this](ui::Component* s) { edtCodBarManualExit(s); };
  edtQuantidadePecas->OnExit = [this](ui::Component* s) { edtQuantidadePecasExit(s); };
  SpeedButton2->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
  SpeedButton1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
  Q_Etq.AfterPost = [this](data::DataSet& d) { Q_EtqAfterPost(d); };
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::FormCreate(ui::Component*) {
  qtd_registros = 0;
  ModalResult = ui::mrNone;
  Q_Etq.EmptyDataSet();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::FormShow(ui::Component*) {
  // Each showing is a new read: the way out of the last one does not open
  // the close box for this one.
  ModalResult = ui::mrNone;
  TF_ExpedicaoNovoDetalhe* estacao = F_ExpedicaoNovoDetalhe.get();
  // When the station itself is in manual mode, the box is ticked and disabled, so neither a click
  // nor F12 can turn manual entry off.
  if (estacao && estacao->CheckBoxManual->Checked) {
    cbCodBarManual->Checked = true;
    cbCodBarManual->Enabled = false;
    FocaDialogo(edtCodBarManual);
  } else if (TipoLeitorDialogo() == "L") {
    // Reader type "L" also starts in manual entry, but the box stays enabled and the operator may
    // switch it off.
    cbCodBarManual->Checked = true;
    cbCodBarManual->Enabled = true;
    FocaDialogo(edtCodBarManual);
  } else {
    // Only the lock is lifted here; the tick stays as the previous showing left it.
    cbCodBarManual->Enabled = true;
  }
  if (!estacao) return;
  // Taken again on each showing, so the station's product field replaces whatever CodigoProduto
  // held before.
  CodigoProduto = estacao->NumEdit3->Text.Get();
  ConsultaEstacao q("Q_ProdutoImprimeCadaPeca");
  q.SQL().SetText(
      "SELECT NVL(MULTIPLAS_ETQ_EXPEDICAO_IMP, 0) IMPRIME FROM MORVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");
  q.ParamByName("CODIGO_PRODUTO").SetAsString(CodigoProduto);
  q.Open();
  // An unknown product or a null setting leaves the box unticked. The product's setting is applied
  // again at each showing, so a tick changed by hand lasts for one read.
  ckbImprimirEtiquetaParaCadaPeca->Checked = !q.IsEmpty() && q.FieldByName("IMPRIME").AsInteger() == 1;
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::FormActivate(ui::Component*) {
  ui::Application::Current().ProcessMessages();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::FormCloseQuery(ui::Component*, bool& can_close) {
  // Any code that closes this window has to set ModalResult first; otherwise the close is refused
  // with the message below.
  if (ModalResult == ui::mrOk || ModalResult == ui::mrCancel) return;
  can_close = false;
  MostraMensagemExpedicao(
      "Você deve confirmar no botão \"OK\" ou cancelar o processo no botão \"Cancela\" para sair desse tela!", 20);
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_F12) {
    if (cbCodBarManual->Enabled) cbCodBarManual->Checked = !cbCodBarManual->Checked;
  } else if (key == ui::VK_F8) {
    FocaDialogo(edtQuantidadePecas);
  }
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::cbCodBarManualClick(ui::Component*) {
  if (cbCodBarManual->Checked) {
    edtCodBarManual->ReadOnly = false;
    FocaDialogo(edtCodBarManual);
  } else {
    edtCodBarManual->ReadOnly = true;
    // Clearing the text drops a half-typed label, since edtCodBarManualExit ignores an empty
    // field.
    edtCodBarManual->Text = "";
  }
}

// Leaving the field is what submits a label. An accepted one becomes a row of Q_Etq and a refused
// one is only cleared; then the row count decides between closing with OK and waiting for the next
// label.
void TF_ExpedicaoNovoDetalheLeituraEtiqueta::edtCodBarManualExit(ui::Component*) {
  const std::string etiqueta = rtl::Trim(edtCodBarManual->Text.Get());
  if (etiqueta.empty()) return;
  // On success validaEtiqueta leaves its findings in the members copied below, so they have to be
  // copied before another label is checked. The list keeps etiqueta_validada rather than the typed
  // text, because the check may have completed it.
  if (validaEtiqueta(etiqueta)) {
    // Counted before Append so that the new row cannot be included: with 2 rows in the list, this
    // label gets number 3.
    const int ordem = Q_Etq.RecordCount() + 1;
    Q_Etq.Append();
    Q_Etq.FieldByName("ID_ETIQUETA").SetAsInteger(ordem);
    Q_Etq.FieldByName("CODBAR_ETIQUETA").SetAsString(etiqueta_validada);
    Q_Etq.FieldByName("ID_REGISTRO_ABATE").SetAsFloat(id_registro_abate);
    Q_Etq.FieldByName("BANDA").SetAsInteger(banda);
    Q_Etq.FieldByName("TIPO_PECA").SetAsInteger(tipo_peca);
    Q_Etq.FieldByName("ID_CARCACA_PESAGEM").SetAsFloat(id_carcaca_pesagem);
    Q_Etq.FieldByName("ID_ENDERECO_ALMOXARIFADO").SetAsFloat(id_endereco_almox);
    Q_Etq.FieldByName("TIPO_MOVIMENTO_ENTRADA").SetAsFloat(tipo_movimento_entrada);
    Q_Etq.FieldByName("TIPO_MOVIMENTO_SAIDA").SetAsFloat(tipo_movimento_saida);
    Q_Etq.FieldByName("NUMERO_RASTREABILIDADE").SetAsString(numero_rastreabilidade);
    Q_Etq.FieldByName("id_item_recepcao_produto").SetAsInteger(id_item_recepcao_produto);
    // Posting runs Q_EtqAfterPost, which refreshes the counts, so they are not updated separately
    // here.
    Q_Etq.Post();
  } else {
    edtCodBarManual->Text = "";
    if (cbCodBarManual->Checked) FocaDialogo(edtCodBarManual);
  }
  edtCodBarManual->Text = "";
  // With 3 pieces expected, the third accepted label closes the window by itself.
  if (Q_Etq.RecordCount() == qtd_registros) {
    // The focus kept on the field: leaving it must not move on into a
    // window that is closing.
    if (Visible) FocaDialogo(edtCodBarManual);
    ModalResult = ui::mrOk;
    Close();
    return;
  }
  // Returns to the field so the next label can be typed at once; with manual entry off, the focus
  // is left where it went.
  if (cbCodBarManual->Checked && edtCodBarManual->Enabled && Visible) FocaDialogo(edtCodBarManual);
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::edtQuantidadePecasExit(ui::Component*) {
  // With 4 labels read, 3 is refused and 4 is accepted. Reaching the exact count here does not
  // close the window; the OK button does that.
  if (edtQuantidadePecas->Value() < Q_Etq.RecordCount()) {
    MostraMensagemExpedicao("A Quantidade Informada não pode ser Menor que a Lida!", 19);
    // Abort raises an exception, so the assignment below is skipped and the previous expected
    // count stays in force.
    rtl::Abort();  // the focus stays on the field
  }
  qtd_registros = edtQuantidadePecas->Value();
  AtualizaResumoEtiquetas();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::AtualizaResumoEtiquetas() {
  const int lidas = Q_Etq.RecordCount();
  lblLidas->Caption = rtl::FormatFloat("000", lidas);
  // With 5 pieces expected and 2 read, the labels show 002 and 003.
  lblRestantes->Caption = rtl::FormatFloat("000", qtd_registros - lidas);
  // Runs pending messages so the new counts are painted at once. Other handlers may run before
  // this call returns, so callers set qtd_registros or post the row first.
  ui::Application::Current().ProcessMessages();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::SpeedButton2Click(ui::Component*) {
  const int lidas = Q_Etq.RecordCount();
  // OK needs an exact match with the pieces field: 2 labels read for 3 pieces keeps the window
  // open and the rows in place.
  if (lidas != edtQuantidadePecas->Value()) {
    MostraMensagemExpedicao("Foram lidas " + std::to_string(lidas) + " etiquetas. Porém foram informadas " +
                                NumeroDialogo(qtd_registros) +
                                " peças, Cancele a operação ou complete a leitura!",
                            12);
    return;
  }
  ModalResult = ui::mrOk;
  Close();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::SpeedButton1Click(ui::Component*) {
  // The result is set before Close so that FormCloseQuery lets the window go. The rows are emptied
  // afterwards, so a cancelled read leaves no labels in the list.
  ModalResult = ui::mrCancel;
  Close();
  Q_Etq.EmptyDataSet();
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::Q_EtqAfterPost(data::DataSet&) { AtualizaResumoEtiquetas(); }
