// The station's side windows and small commands: the bookings of the
// current item, the shipped count, the printer port, the physical stock of
// the product, the load list's pallets and hooks, the box counter and the
// slaughter-date switch.
#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/U_ConsultaEstoqueFisico.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoNovoDetalheImpressora.h"
#include "shipping/U_ExpedicaoNovoDetalheItens.h"
#include "shipping/U_ExpedicaoNovoDetalheQtdePalletGancho.h"
#include "shipping/U_Expedidos.h"

namespace {

// Frees a window made for one showing, however the showing ends.
template <class Janela>
struct LiberaJanela {
  // Must point to a window that nothing else frees while this object lives.
  Janela* janela;
  ~LiberaJanela() { ui::Component::Free(janela); }
};

}  // namespace

// Button and menu entry share one handler, so both ways in behave alike. Call it once: the SQL
// lines are added to what is there, and a second call would append the statement again.
void TF_ExpedicaoNovoDetalhe::LigaJanelasLaterais() {
  b_detalhe->OnClick = [this](ui::Component* s) { b_detalheClick(s); };
  Detalhes1->OnClick = [this](ui::Component* s) { b_detalheClick(s); };
  SpeedButton1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
  Informaes1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
  b_impressora->OnClick = [this](ui::Component* s) { b_impressoraClick(s); };
  Impressora1->OnClick = [this](ui::Component* s) { b_impressoraClick(s); };
  B_EstoqueFisico->OnClick = [this](ui::Component* s) { B_EstoqueFisicoClick(s); };
  EstoqueFsico1->OnClick = [this](ui::Component* s) { B_EstoqueFisicoClick(s); };
  btnPalletsGanchos->OnClick = [this](ui::Component* s) { btnPalletsGanchosClick(s); };
  PalletsGanchos1->OnClick = [this](ui::Component* s) { btnPalletsGanchosClick(s); };
  btnContador->OnClick = [this](ui::Component* s) { btnContadorClick(s); };

  // Cached updates hold the edits back until they are applied, and the statement below then writes
  // them. The OLD_ parameter finds the row by the key it had before the edit.
  Q_QtdePalletGancho.SetCachedUpdates(true);
  auto& m = UPD_QtdePalletGancho.ModifySQL();
  m.Add("UPDATE MORVO_VEN.ROMANEIO SET QUANTIDADE_GANCHO = :QUANTIDADE_GANCHO,");
  m.Add("       QUANTIDADE_PALLET = :QUANTIDADE_PALLET");
  m.Add(" WHERE SEQUENCIAL_ROMANEIO = :OLD_SEQUENCIAL_ROMANEIO");
}

void TF_ExpedicaoNovoDetalhe::b_detalheClick(ui::Component*) {
  // The menu entry leads here too and does not follow the button's state, so the state is tested
  // again.
  if (!b_detalhe->Enabled()) return;
  std::string tipo;
  int feedback = 0;
  LeTipoLeitor(tipo, feedback);
  // A serial reader may go on sending while the window is open. Nulls are dropped for that time,
  // and the buffers are cleared at the end.
  if (tipo == "S") DescartaNulosLeitor();
  auto* itens = ui::Create<TF_ExpedicaoNovoDetalheItens>(this);
  {
    // The inner block frees the window before the reader's buffers are cleared, and does so even
    // if opening the bookings fails.
    LiberaJanela<TF_ExpedicaoNovoDetalheItens> libera{itens};
    itens->Q_Item_Pedido_Lote.Close();
    itens->Q_Item_Pedido_Lote.ParamByName("SEQUENCIAL_ITEM_PEDIDO")
        .SetValue(Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
    itens->Q_Item_Pedido_Lote.Open();
    itens->ShowModal();
  }
  if (ComPortLeitor->Connected() && tipo == "S") LimpaBufferLeitor();
}

void TF_ExpedicaoNovoDetalhe::SpeedButton1Click(ui::Component*) {
  F_Expedidos = ui::Create<TF_Expedidos>(&core::App());
  LiberaJanela<TF_Expedidos> libera{F_Expedidos.get()};
  // Set before the window is shown, so the count is made for the current load list.
  F_Expedidos->vSequencialRomaneio = F_ExpedicaoNovo->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
  F_Expedidos->ShowModal();
}

void TF_ExpedicaoNovoDetalhe::b_impressoraClick(ui::Component*) {
  F_ExpedicaoNovoDetalheImpressora = ui::Create<TF_ExpedicaoNovoDetalheImpressora>(&core::App());
  LiberaJanela<TF_ExpedicaoNovoDetalheImpressora> libera{F_ExpedicaoNovoDetalheImpressora.get()};
  F_ExpedicaoNovoDetalheImpressora->ShowModal();
}

void TF_ExpedicaoNovoDetalhe::B_EstoqueFisicoClick(ui::Component*) {
  // Zero stands for no product chosen. Abort ends the click by an exception, so nothing below
  // runs.
  if (NumEdit3->Value() == 0) {
    ui::MessageDlg("Atenção! É necessário selecionar um produto para efetuar a consulta!", ui::MsgDlgType::Information,
                   ui::mbOK);
    rtl::Abort();
  }
  auto* estoque = ui::Create<TF_ConsultaEstoqueFisico>(this);
  // The guard exists before the look-ups, so a product code that fails to convert still frees the
  // window.
  LiberaJanela<TF_ConsultaEstoqueFisico> libera{estoque};
  estoque->dData_Base = DataHoraServidor();
  // The sales parameters are opened only if nobody has done so yet; without a default store the
  // window gets 0.
  if (!Q_Parametro_Venda.Active()) AbreParametros();
  const data::Field& padrao = Q_Parametro_Venda.FieldByName("ALMOXARIFADO_PADRAO");
  estoque->nAlmoxarifado = padrao.IsNull() ? 0 : padrao.AsFloat();
  // A product code that does not exist has no key: the conversion fails.
  estoque->nProduto = BuscaValor("MORVO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "",
                                 rtl::Variant(rtl::FormatFloat("0", NumEdit3->Value())))
                          .AsDouble();
  estoque->ShowModal();
}

// Both results start at zero, so a user without a row holds no right. Null columns count as zero
// too, and names are compared trimmed because stored ones may carry blanks.
void TF_ExpedicaoNovoDetalhe::PermissoesPalletGancho(int& ganchos, int& pallets) {
  ganchos = pallets = 0;
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add("SELECT /*PRG #7843*/ NVL(F.PERMITE_INF_QTDE_GANCHOS_ROMAN, 0) GANCHOS,");
  q.SQL().Add("       NVL(F.PERMITE_INF_QTDE_PALLET_ROMAN, 0) PALLETS");
  q.SQL().Add("  FROM MORVO_RH.FUNCIONARIO F WHERE TRIM(F.USERNAME) = TRIM(:USUARIO)");
  q.ParamByName("USUARIO").SetAsString(UsuarioAtual());
  q.Open();
  if (q.IsEmpty()) return;
  ganchos = q.FieldByName("GANCHOS").AsInteger();
  pallets = q.FieldByName("PALLETS").AsInteger();
}

void TF_ExpedicaoNovoDetalhe::btnPalletsGanchosClick(ui::Component*) {
  Q_QtdePalletGancho.Close();
  Q_QtdePalletGancho.ParamByName("SEQUENCIAL_ROMANEIO")
      .SetValue(F_ExpedicaoNovo->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").Value());
  Q_QtdePalletGancho.Open();
  int ganchos = 0, pallets = 0;
  PermissoesPalletGancho(ganchos, pallets);
  // The refusal comes before the editor is created. One right is enough to go on, and the panels
  // below then show only the permitted field.
  if (ganchos == 0 && pallets == 0) {
    ui::MessageBox("Usuário não tem permissão para executar essa operação!", ".:: Advertência ::.",
                   ui::MB_ICONWARNING | ui::MB_OK);
    return;
  }
  auto* editor = ui::Create<TF_ExpedicaoNovoDetalheQtdePalletGancho>(this);
  LiberaJanela<TF_ExpedicaoNovoDetalheQtdePalletGancho> libera{editor};
  editor->DS_QtdePalletGancho.SetDataSet(&Q_QtdePalletGancho);
  editor->pnlQtdeGanchos->Visible = ganchos == 1;
  editor->pnlQtdePallet->Visible = pallets == 1;
  // The hooks field would be the first stop, but it is hidden without that right, so the focus
  // starts on the pallets.
  if (ganchos != 1) editor->FirstTabField = editor->edtQtdePallet;
  editor->AlteraRegistro(Q_QtdePalletGancho);
  // The query belongs to the station and outlives the editor, so the link is cut before the guard
  // frees the window.
  editor->DS_QtdePalletGancho.SetDataSet(nullptr);
}

void TF_ExpedicaoNovoDetalhe::btnContadorClick(ui::Component*) {
  contador_caixas = 0;
  // Shows the reset count with six digits, "000000".
  txtContador->Caption = rtl::FormatFloat("000000", contador_caixas);
}

// The slaughter date is recorded only while the scale mode is selected, so this has to run again
// after a change of mode.
void TF_ExpedicaoNovoDetalhe::AtualizaGravarDataAbate() { gravarDataabateLoteEntrada = rbEmbarqueBalanca->Checked(); }
