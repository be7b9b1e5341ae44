// Labels and pallets of a stock return: whether a row gets a label, the
// label jobs of a box or a hook, the printer panel and the palletizing frame.
#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "reception/Consulta.h"
#include "reception/DetalheComum.h"
#include "reception/U_FramePaletizar.h"
#include "reception/U_Mensagem_Expedicao.h"
#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"
#include "reception/U_Recepcao_Produto.h"

using Janela = TF_RecepcaoProdutoDetalheRetornoEstoque;

// Says whether a label is to be printed for this product and, as a side effect, stores the layout
// in vIdLayoutEtiqueta. The layout is stored even when the answer is false, and
// ImprimeEtiquetaCaixa depends on it.
bool Janela::DefineLayoutEtiqueta(double sequencial_produto) {
  // The product line is read again only when the product differs from the one last loaded.
  if (!Q_LinhaProduto.Active() || Q_LinhaProduto.ParamByName("SEQUENCIAL_PRODUTO").AsFloat() != sequencial_produto)
    AbreLinhaProduto(sequencial_produto);
  // Origin "T" selects the tendal layout; any other origin, or a product with no row, uses the
  // testeira one.
  const bool tendal = !Q_LinhaProduto.IsEmpty() && Q_LinhaProduto.FieldByName("ORIGEM").AsString() == "T";
  const data::Query& p = lista_->Q_Parametros;
  const data::Field* layout = nullptr;
  if (p.Active() && !p.IsEmpty())
    layout = &p.FieldByName(tendal ? "ID_LAYOUT_TENDAL_RECEPCAO" : "ID_LAYOUT_TESTEIRA_RECEPCAO");
  const bool definido = layout && !layout->IsNull() && !rtl::Trim(layout->AsString()).empty();
  vIdLayoutEtiqueta = definido ? layout->AsFloat() : 0;
  // Needs the box checked, a printer port filled in and a configured layout.
  return ckbImprimeEtiqueta->Checked() && !rtl::Trim(cmbPortaImpressora->Text()).empty() && definido;
}

// A nonzero idGancheira prints a hook label and idItem is ignored; with 0 the label is for the box
// created from reception item idItem. For a box, DefineLayoutEtiqueta must have run before.
void Janela::ImprimeEtiquetaCaixa(double idGancheira, long double idItem) {
  TEtiqueta etq{};
  if (idGancheira != 0) {
    const bool linha = Q_ParametrosProducao.Active() && !Q_ParametrosProducao.IsEmpty();
    // No parameter row counts as layout 0, which ends in the message below without printing.
    const double layout = linha ? Q_ParametrosProducao.FieldByName("LAYOUT_GANCHEIRA").AsFloat() : 0;
    if (layout == 0) {
      MensagemExpedicao("É necessário configurar o Layout de Gancheira no Cadastro de \"Parâmetros da Produção\"!", 19);
      return;
    }
    etq.idLayoutImpressao = layout;
    etq.idGancheira = rtl::Variant(idGancheira);
  } else {
    // The query is set up on first use only. Adding the text again would append a second SELECT to
    // the first.
    if (Q_CaixaRecepcionada.SQL().Count() == 0) {
      Q_CaixaRecepcionada.SetName("Q_CaixaRecepcionada");
      Q_CaixaRecepcionada.SetDatabaseName(core::kDataBase);
      Q_CaixaRecepcionada.SQL().Add(
          "SELECT /*PRG #316*/ L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA, L.PESO, L.QUANTIDADE, L.DATA_PRODUCAO, "
          "L.SEQUENCIAL_PRODUTO, NVL(L.CANCELADO, 0) CANCELADO, L.ID_ITEM_PEDIDO_LOTE, L.EXPEDIDO, L.ID_ORDEM_VENDA, "
          "L.ID_IDIOMA FROM MORVO_PCP.LOTE_ENTRADA L WHERE L.ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO");
    }
    Q_CaixaRecepcionada.Close();
    Q_CaixaRecepcionada.ParamByName("ID_ITEM_RECEPCAO_PRODUTO").SetAsFloat(static_cast<double>(idItem));
    Q_CaixaRecepcionada.Open();
    // The box is found through its reception item, so that record must exist before this call.
    if (Q_CaixaRecepcionada.IsEmpty()) {
      MensagemExpedicao("Etiqueta recém criada não localizada !!!", 23);
      return;
    }
    if (vIdLayoutEtiqueta == 0) {
      MensagemExpedicao("É necessário configurar o Layout de Etiqueta no Cadastro de \"Parâmetros de Vendas\"!!!", 19);
      return;
    }
    reception::EtiquetaDaCaixa(etq, Q_CaixaRecepcionada, vIdLayoutEtiqueta);
  }
  // Hook and box labels meet here and share the printer settings and the job creation.
  etq.imprimeTesteira = true;
  reception::EtiquetaUnica(etq, lista_->EmpresaEscolhida(), rtl::Trim(cmbPortaImpressora->Text()),
                           parametroPeriferico.UsaSpoolImpressaoEtiqueta);
  vGeraEtiqueta = TGeraEtiquetaTesteira::CriarEtq(etq, false);
}

void Janela::ckbImprimeEtiquetaClick(ui::Component*) {
  // The printer panel serves both labels and pallets, so it stays visible while either box is
  // checked.
  pnlImpressora->Visible = ckbImprimeEtiqueta->Checked() || cbPaletizar->Checked();
}

void Janela::cbPaletizarClick(ui::Component*) {
  if (cbPaletizar->Checked()) {
    // Pallet labels need the first printer port of the workstation's scale row. Without it the
    // choice is undone and the panels are put back.
    const bool semPorta =
        qryBalanca.IsEmpty() || rtl::Trim(qryBalanca.FieldByName("PORTA_IMPRESSORA_1").AsString()).empty();
    if (semPorta) {
      ui::MessageDlg(
          "Atenção! É para realizar Paletização é necessário configurar a Impressora nos Parametros de "
          "Produto/Estação de Trabalho/Impressoras. Por favor, verifique!",
          ui::MsgDlgType::Error, ui::mbOK);
      cbPaletizar->Checked = false;
      pnlPaletizar->Visible = false;
      pnlImpressora->Visible = ckbImprimeEtiqueta->Checked();
      return;
    }
  }
  pnlPaletizar->Visible = cbPaletizar->Checked();
  pnlImpressora->Visible = cbPaletizar->Checked() || ckbImprimeEtiqueta->Checked();
  if (!pnlPaletizar->Visible()) return;
  const std::string porta = qryBalanca.FieldByName("PORTA_IMPRESSORA_1").AsString();
  // IndexOf gives -1 for a port that isn't in the list; the text is then emptied so no earlier
  // port remains selected.
  cmbPortaImpressora->ItemIndex = cmbPortaImpressora->Items().IndexOf(porta);
  if (cmbPortaImpressora->ItemIndex() < 0) cmbPortaImpressora->Text = "";
  PreparaFrame();
}

// Hands the frame the company, current product, reception and port. It runs after the combo is set
// in cbPaletizarClick, because it copies the port text as it is at that moment.
void Janela::PreparaFrame() {
  TF_FramePaletizar& f = *F_FramePaletizar1;
  const double id = lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat();
  f.PrepararFrame(Empresa(), ProdutoAtual(), 1, 0, id, "R");
  f.sequencial_produto = ProdutoAtual();
  f.porta_impressora = cmbPortaImpressora->Text();
}

void Janela::cmbPortaImpressoraChange(ui::Component*) {
  // Keeps the frame's copy of the port in step with the combo between calls to PreparaFrame.
  F_FramePaletizar1->porta_impressora = cmbPortaImpressora->Text();
}

// Closes a pallet once it is full and prints its label. The test reads the row Q_Pallet stands on
// while the update uses idPallet, so both must refer to the same pallet.
void Janela::FechaPalletCompleto(double sequencial_produto, double idPallet) {
  TF_FramePaletizar& f = *F_FramePaletizar1;
  const double id = lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat();
  // Refreshed first so that RESTANTE takes in the latest box. Only 0 remaining on a pallet not yet
  // 'C' goes further, which keeps a closed pallet from being printed again.
  f.AtualizaGridPallet(sequencial_produto, 1, 0, id);
  const data::Query& p = f.Q_Pallet;
  if (!p.Active() || p.IsEmpty() || p.FieldByName("RESTANTE").AsFloat() != 0 ||
      p.FieldByName("SITUACAO").AsString() == "C")
    return;
  reception::Consulta fecha("BEGIN UPDATE MORVO_PCP.PALLET SET SITUACAO = 'C' WHERE ID_PALLET = :ID_PALLET; END;");
  fecha.ParamByName("ID_PALLET").SetAsFloat(idPallet);
  fecha.ExecSQL();
  const std::string empresa = Cabecalho("Código Empresa");
  // Printed after the status is stored; a blank company goes as 0. The last refresh then shows the
  // pallet as closed.
  f.ImprimeEtiquetaPallet(idPallet, empresa.empty() ? 0 : rtl::StrToFloat(empresa), cmbPortaImpressora->Text());
  f.AtualizaGridPallet(sequencial_produto, 1, 0, id);
}
