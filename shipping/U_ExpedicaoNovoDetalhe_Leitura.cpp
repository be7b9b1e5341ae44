// The station's reading roads: a label typed or sent by a keyboard reader
// into the barcode field, a line of the serial reader and a label handed over
// by the manual shipping window. Each decides whether the read is a pallet, a
// hook, a box booked at once, a box relabelled or a label that waits for the
// weighing, and runs the checks that come before the box-label validation.
#include <string>

#include "core/U_Morvo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/EtiquetaRegistroAbate.h"
#include "shipping/LeituraEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"

using namespace etapas;
using leitura::LocalizaLayout;
using leitura::MensagemSemLayout;
using leitura::Primeiro;

namespace {

using F = TF_ExpedicaoNovoDetalhe;

// Both tests come first because giving the focus to a control that cannot take it may raise an
// error in the middle of a read.
void FocaCodBarra(F& f) {
  if (f.EditCodBarra->Enabled && f.EditCodBarra->CanFocus()) f.EditCodBarra->SetFocus();
}

// Without the shipping window, version 1 is assumed, which books through validaEtiquetaCaixa and
// refuses composed third-party boxes outside the weighing.
int VersaoEstoque() { return F_ExpedicaoNovo ? F_ExpedicaoNovo->versao_controle_estoque : 1; }

// A query without a row or without the column counts as switched off, so an absent parameter never
// raises an error here.
bool Parametro(data::Query& q, const char* campo) {
  return Tem(q) && q.FindField(campo) && q.FieldByName(campo).AsInteger() == 1;
}

// The pallet switch set without its handler's side effects on the label.
void MarcaPallet(F& f, bool marcado) {
  if (f.cbLeituraDePallets->Checked == marcado) return;
  const std::string guardado = f.CodBarra;
  f.cbLeituraDePallets->Checked = marcado;
  f.CodBarra = guardado;
}

// The label cut to its box number; empty when its length has no layout.
void CortaNumeroCaixa(F& f) {
  // The layout is chosen by the length of the whole label, so callers trim it first. Were a
  // 20-character label's layout to give POSICAO 5 and QTD_DIGITOS 10, ten characters starting at
  // the fifth would remain.
  f.LocalizaParametros("NUMERO_CAIXA", static_cast<double>(rtl::Length(f.CodBarra)));
  f.CodBarra = Tem(f.Q_ParametoCodigoBarras)
                   ? rtl::Copy(f.CodBarra, f.Q_ParametoCodigoBarras.FieldByName("POSICAO").AsInteger(),
                               f.Q_ParametoCodigoBarras.FieldByName("QTD_DIGITOS").AsInteger())
                   : std::string();
}

void AbreLoteEntrada(F& f) {
  // The query is closed before its parameters change so that Open really runs for this box. When
  // no lot comes back, origemOp is emptied, or the previous box's origin would steer this read.
  f.Q_LoteEntrada.Close();
  f.Q_LoteEntrada.ParamByName("numero_caixa").SetAsString(rtl::Trim(f.CodBarra));
  f.Q_LoteEntrada.ParamByName("codigo_empresa").SetValue(EmpresaRomaneio());
  f.Q_LoteEntrada.Open();
  f.origemOp = Tem(f.Q_LoteEntrada) ? Texto(f.Q_LoteEntrada, "ORIGEM_OP") : std::string();
}

// The parameter UTILIZA_ETIQUETA_RAST is required in both cases. Beyond it, either the scale
// option is chosen, or weight confirmation is on and the product in Q_DetalhesProduto is
// classified "CCO"; that second case fails while the product query has no row.
bool ModoPesagem(F& f) {
  if (!Parametro(f.Q_Parametro_Venda, "UTILIZA_ETIQUETA_RAST")) return false;
  return f.rbEmbarqueBalanca->Checked || (f.v_confirma_peso_expedicao == 1 && Tem(f.Q_DetalhesProduto) &&
                                          Texto(f.Q_DetalhesProduto, "TIPO_CLASSIFICACAO") == "CCO");
}

void MostraProduto(F& f, const std::string& codigo) {
  if (f.GB_Composicao->Visible || f.vComposicaoCapote) {
    f.Q_Composicao.Locate("CODIGO_PRODUTO", rtl::Variant(codigo));
    f.MostraProdutoComposicao();
  } else {
    f.MostraProdutoItem();
  }
}

// Version 2, a lot of origin "T" whose weight must be confirmed: the read only
// fills the weighing panel with the item's product. `anterior` is the product
// the panel holds.
void PreparaPesagem(F& f, double anterior) {
  const std::string produto = f.Q_Itens.FieldByName("CODIGO_PRODUTO").AsString();
  // Codes are compared as numbers, so "0123" equals 123 and a non-numeric code counts as 0. For an
  // unchanged product the tare, limits and label setup stay as they are, and just the focus
  // returns to the field.
  if (rtl::StrToFloatDef(produto, 0) != anterior) {
    f.NumEdit3->Text = produto;
    f.Q_DetalhesProduto.Close();
    f.Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString(produto);
    f.Q_DetalhesProduto.Open();
    f.Label18->Caption = Tem(f.Q_DetalhesProduto) ? Texto(f.Q_DetalhesProduto, "DESCRICAO") : std::string();
    if (f.metodo == "METODO_E" || f.metodo == "METODO_J") {
      // These two methods get a range wide enough that the product's gross weight plays no part.
      f.peso_maximo = 99999999999.0;
      f.peso_minimo = 1;
    } else {
      // The accepted weight runs from 40% to 160% of the expected gross. With PESO_BRUTO 20 and
      // xquantidade 2 the limits are 16 and 64; without a product row both become 0.
      const double bruto = Tem(f.Q_DetalhesProduto) ? Numero(f.Q_DetalhesProduto, "PESO_BRUTO") : 0;
      f.peso_maximo = bruto * f.xquantidade * 1.6;
      f.peso_minimo = bruto * f.xquantidade * 0.4;
    }
    // A tare that was fixed survives a change of product; otherwise it is worked out again for the
    // new product and the quantity in NumEdit4.
    if (f.TaraNaoFixada()) {
      f.NumEdit2->SetValue(f.CalculaTaraProduto(produto, static_cast<int>(f.NumEdit4->Value())));
      f.CalculaValorTara();
    }
    f.ConfiguraImpressaoEtiqueta(produto);
    MostraProduto(f, produto);
  }
  FocaCodBarra(f);
}

int LinhasDaCaixa(const std::string& caixa) {
  ConsultaEstacao q("Q_LinhasCaixa");
  q.SQL().SetText("SELECT COUNT(*) QTDE FROM MORVO_VEN.ITEM_PEDIDO_LOTE WHERE NUMERO_CAIXA = :NUMERO_CAIXA");
  q.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
  q.Open();
  // COUNT without grouping returns one row even for an unknown box, so the field can be read
  // without testing for an empty result.
  return q.Fields(0).AsInteger();
}

// Version 2's booking: a box without stock lot that books nothing is "not
// found"; one booked by the validation anyway says nothing more.
void ValidaVersao2(F& f, bool serial) {
  // The reversal switch, the missing lot and the box number are copied before the validation,
  // because the final test compares the state before it with the state after it, and CodBarra is
  // cleared in between.
  const bool estorno_antes = f.Estorno;
  const bool sem_lote = !Tem(f.Q_LoteEntrada);
  const std::string caixa = rtl::Trim(f.CodBarra);
  // The count is needed only for a box without a lot; for the others the final test stops before
  // reaching it.
  const int antes = sem_lote ? LinhasDaCaixa(caixa) : 0;
  if (serial) f.DescartaNulosLeitor();
  f.validaEtiquetaCaixa();
  if (serial) f.LimpaBufferLeitor();
  f.CodBarra.clear();
  f.EditCodBarra->Text = "";
  if (!serial) FocaCodBarra(f);
  // If the box had 2 order rows before and still has 2, nothing was booked and the message is
  // shown; with 3 the validation did book it. A reversal before or after the call, or an error
  // already flagged in vErro, also keeps the message away.
  if (sem_lote && !estorno_antes && !f.Estorno && !f.vErro && LinhasDaCaixa(caixa) == antes) {
    Diz(f, "Etiqueta não localizada ou já Expedida!", 20);
    f.CodBarra.clear();
    f.EditCodBarra->Text = "";
    f.Edit_Carcaca->Text = "";
    f.vErro = false;
  }
}

bool MultiplasEtiquetas(F& f) {
  const bool r = Primeiro(f.CodBarra) == 'R';
  // For an R label the switch comes from the product on the panel, for other labels from the lot
  // just opened, so the matching query must be open before this is called. A quantity of 1 or a
  // reversal gives a single read.
  data::Query& q = r ? static_cast<data::Query&>(f.Q_DetalhesProduto) : f.Q_LoteEntrada;
  return Parametro(q, "MULTIPLAS_ETQ_EXPEDICAO") && !f.Estorno && f.NumEdit4->Value() > 1;
}

// The label handed to the multi-label dialog, which is shown without waiting.
void EntregaDialogo(F& f) {
  TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = F_ExpedicaoNovoDetalheLeituraEtiqueta.get();
  if (!d) return;
  // Labels of an earlier read are removed, and quantity and product are filled in, before the exit
  // handler runs, since that handler already works on the first label.
  d->Q_Etq.EmptyDataSet();
  d->qtd_registros = f.NumEdit4->Value();
  d->edtQuantidadePecas->SetValue(f.NumEdit4->Value());
  d->CodigoProduto = f.NumEdit3->Text.Get();
  d->edtCodBarManual->Text = rtl::Trim(f.CodBarra);
  // The dialog checks and lists the first label itself.
  d->edtCodBarManualExit(d->edtCodBarManual);
  // Show returns at once, so Edit_Carcaca is cleared while the dialog is still open. RoadPesagem
  // and the serial handler write the label there again afterwards.
  d->Show();
  f.Edit_Carcaca->Text = "";
}

bool HaEtiquetasAguardando(F& f) {
  // The window's existence and its open dataset are tested before IsEmpty, as the dialog may not
  // have been created or filled yet.
  const bool dialogo = f.LendoMultiplasEtiquetas && F_ExpedicaoNovoDetalheLeituraEtiqueta &&
                       F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq.Active() &&
                       !F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq.IsEmpty();
  const bool pallet = f.vLendoPalletTendal && f.cdsPalletTendal.Active() && !f.cdsPalletTendal.IsEmpty();
  return dialogo || pallet;
}

// The weighing road of a typed or keyboard read.
void RoadPesagem(F& f) {
  // A reversal is settled first and never reaches the product query, the question about waiting
  // labels or the dialog.
  if (f.Estorno) {
    f.DescartaNulosLeitor();
    if (Primeiro(f.CodBarra) == 'G') {
      f.lerEtiquetaGancheira(f.CodBarra, 0);
      return;
    }
    if (f.GB_Composicao->Visible || f.vComposicaoCapote) {
      // The composition is placed on this box's product before the validation runs, starting from
      // its first row.
      f.Q_Composicao.First();
      f.LocalizaComposicaoCaixa(rtl::Trim(f.CodBarra));
    }
    f.validaEtiquetaCaixa();
    f.LimpaBufferLeitor();
    f.CodBarra.clear();
    f.EditCodBarra->Text = "";
    FocaCodBarra(f);
    return;
  }
  // This has to precede MultiplasEtiquetas, which reads the product query for an R label. An open
  // query is kept, as it already holds the panel's product.
  if (!f.Q_DetalhesProduto.Active()) {
    f.Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString(f.NumEdit3->Text.Get());
    f.Q_DetalhesProduto.Open();
  }
  f.multiplas_etiquetas = MultiplasEtiquetas(f);
  if (HaEtiquetasAguardando(f)) {
    // Any answer but yes ends the read and leaves the waiting labels untouched.
    if (ui::MessageDlg("Existem Etiquetas Aguardando a Pesagem, Deseja Cancelar as mesmas e ler esta nova Etiqueta?",
                       ui::MsgDlgType::Confirmation, ui::mbYesNo) != ui::mrYes)
      return;
    if (F_ExpedicaoNovoDetalheLeituraEtiqueta) F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq.EmptyDataSet();
  }
  const char c = Primeiro(f.CodBarra);
  // A plain box needs no further weighing steps from this read: its label is printed at once and
  // the read ends. One exception is enough to make it wait instead: an R or G label, a composed
  // product, utiliza_quebra_frio at 1, or a multiple read.
  if (c != 'R' && c != 'G' && !f.LeuProdutoCompostoBalanca && f.utiliza_quebra_frio != 1 && !f.multiplas_etiquetas) {
    f.DescartaNulosLeitor();
    f.ImprimeEtiquetaCaixaLida();
    f.LimpaBufferLeitor();
    f.CodBarra.clear();
    f.EditCodBarra->Text = "";
    FocaCodBarra(f);
    return;
  }
  const std::string lido = rtl::Trim(f.CodBarra);
  // The panel is moved to the lot's product for the label that now waits. A G label, or an R label
  // with neither switch on, skips this and is just written to Edit_Carcaca below.
  if ((f.utiliza_quebra_frio == 1 || f.multiplas_etiquetas) && !lido.empty() && c != 'G') {
    if (f.multiplas_etiquetas && !f.Estorno)
      EntregaDialogo(f);
    else
      FocaCodBarra(f);
    f.origemOp = Tem(f.Q_LoteEntrada) ? Texto(f.Q_LoteEntrada, "ORIGEM_OP") : std::string();
    const std::string produto = Tem(f.Q_LoteEntrada) ? Texto(f.Q_LoteEntrada, "CODIGO_PRODUTO") : std::string();
    if (f.GB_Composicao->Visible || f.vComposicaoCapote) {
      // The lot's product is tried first. When the composition lacks it, or there was no lot to
      // name one, the line is sought by the box number.
      if (f.Q_Composicao.Locate("CODIGO_PRODUTO", rtl::Variant(produto)))
        f.MostraProdutoComposicao();
      else
        f.LocalizaComposicaoCaixa(lido);
    } else {
      f.MostraProdutoItem();
    }
  }
  // This comes last because EntregaDialogo empties the field; the copy in lido keeps the label as
  // it was read.
  f.Edit_Carcaca->Text = rtl::UpperCase(lido);
}

// A box of a composed product received from a third party: the lot, when
// there is one (only live lots when `vivo`).
bool LoteCompostoTerceiro(F& f, bool vivo, data::Query& q) {
  // The query stays open on return so that the caller can read the lot's fields from it, and it
  // must therefore belong to the caller.
  q.ParamByName("NUMERO_CAIXA").SetAsString(rtl::Trim(f.CodBarra));
  q.ParamByName("SOMENTE_VIVO").SetAsInteger(vivo ? 1 : 0);
  q.Open();
  return !q.IsEmpty();
}

// A live composed box received from a third party: its stock values kept for
// the weighing that breaks it down.
void CarregaCompostoTerceiro(F& f) {
  ConsultaEstacao composto("Q_LoteCompostoTerceiro");
  // The flag is rewritten on each call, so an ordinary box switches it off. The stock fields below
  // are then left from an earlier box and have meaning only while the flag is true.
  f.LeuProdutoCompostoBalanca = LoteCompostoTerceiro(f, true, composto);
  if (!f.LeuProdutoCompostoBalanca) return;
  f.codigo_almox = composto.FieldByName("CODIGO_ALMOXARIFADO").AsInteger();
  f.V_CODIGO_ALMOXARIFADO_COMPOSICAO = composto.FieldByName("CODIGO_ALMOXARIFADO").AsFloat();
  f.id_endereco_almox = composto.FieldByName("ID_ENDERECO_ALMOXARIFADO").AsInteger();
  f.V_ID_LOTE_ENTRADA_COMPOSTO = composto.FieldByName("ID_LOTE_ENTRADA").AsFloat();
  f.V_PESO_COMPOSICAO = composto.FieldByName("PESO").AsFloat();
  f.V_TIPO_MOVIMENTO_COMPOSTO = composto.FieldByName("TIPO_MOVIMENTO").AsString();
  f.V_NUMERO_CAIXA_COMPOSICAO = composto.FieldByName("NUMERO_CAIXA").AsString();
  f.V_ID_PARAMETRO_LOTE_COMPOSICAO = composto.FieldByName("ID_PARAMETRO_LOTE").AsFloat();
  f.V_QUANTIDADE_COMPOSICAO = composto.FieldByName("QUANTIDADE").AsFloat();
  f.V_ESPECIE_MOVIMENRO_COMPOSICAO = composto.FieldByName("ESPECIE_MOVIMENTO").AsString();
  // With no parameter row or a null value, tipo_movimento_entrada keeps what it held.
  if (Tem(f.Q_Parametros) && !f.Q_Parametros.FieldByName("TIPO_MOV_QUARTEIO_ENTRADA").IsNull())
    f.tipo_movimento_entrada = Numero(f.Q_Parametros, "TIPO_MOV_QUARTEIO_ENTRADA");
}

void Dispatch(F& f, const std::string& texto) {
  // Pallet or box.
  if (!texto.empty() && texto[0] == 'P') {
    // A pallet label is kept whole: it is neither cut to a box number nor checked for a sale
    // block.
    f.CodBarra = rtl::Trim(texto);
    MarcaPallet(f, true);
  } else {
    f.vLendoPalletTendal = false;
    f.CodBarra = rtl::Trim(texto);
    MarcaPallet(f, false);
    // From here on CodBarra is the cut number, and the layout search and the first-character tests
    // below work on that, not on the text that was typed. Without a layout it is empty.
    CortaNumeroCaixa(f);
    // The sale block of the box.
    switch (f.ValidaBloqueioProducao(rtl::Trim(f.CodBarra))) {
      // Both blocks end the read before an item or a lot is opened. The answer 0, given when the
      // block query finds nothing, lets it go on.
      case 1:
        Diz(f,
            "Esta etiqueta não pode ser expedida, pois está endereçada em uma câmara marcada como \"Não disponível "
            "para venda\". Verifique Cadastro de Camara!",
            18, true);
        return;
      case 2:
        Diz(f,
            "Esta etiqueta não pode ser expedida, pois não atingiu o tempo de liberação para venda (Bloqueio "
            "Produção). Verifique o cadastro de produtos, aba Informações Complementares/Produção!",
            18, true);
        return;
      default: break;
    }
  }
  // The result is kept for later because pallets and the weighing road go on without a layout; its
  // absence stops only the direct booking.
  const bool layout = LocalizaLayout(f);
  f.SetaItemPedido(f.CodBarra);
  const char c = Primeiro(f.CodBarra);
  if (c != 'R' && c != 'G' && VersaoEstoque() == 1) {
    ConsultaEstacao composto("Q_LoteCompostoTerceiro");
    // Passing false asks for lots of any state, not just live ones, so a box already used up is
    // refused too.
    if (LoteCompostoTerceiro(f, false, composto)) {
      Diz(f,
          "Esta etiqueta não é permitida para o Modo de Embarque leitor , é necessário informar Leitor/Balança , pois "
          "foi feita uma recepção de terceiro com produto composto.",
          19, true);
      return;
    }
  }
  if (f.cbLeituraDePallets->Checked) {
    if (c != 'P') {
      Diz(f, "Código de barra inválido !", 28);
    } else {
      // A hook pallet is tried first. If it is one, CodBarra and the field keep the label for the
      // weighing; if not, it is read as an ordinary pallet and both are cleared.
      f.vLendoPalletTendal = f.CarregaPalletTendal();
      if (!f.vLendoPalletTendal) {
        f.LeEtiquetaPallet();
        f.CodBarra.clear();
        f.EditCodBarra->Text = "";
      }
    }
    FocaCodBarra(f);
    return;
  }
  if (c == 'P') {
    Diz(f, "É necessário habilitar a opção \"Leitura de Pallets\" !", 20);
    return;
  }
  // The lot must be open before the roads part, since RoadPesagem takes the product, the origin
  // and the multiple-label switch from it.
  AbreLoteEntrada(f);
  if (ModoPesagem(f)) {
    RoadPesagem(f);
    return;
  }
  if (c == 'G') {
    Diz(f, "Para ler Etiqueta de Gancheira é Necessário informar a Opção Balança!", 19, true);
    etapas::Desliga(f);
    return;
  }
  if (!layout) {
    MensagemSemLayout(f);
    return;
  }
  // Every version but 2 books the box right here, without the weight confirmation or the
  // quartering step.
  if (VersaoEstoque() != 2) {
    f.validaEtiquetaCaixa();
    f.CodBarra.clear();
    f.EditCodBarra->Text = "";
    FocaCodBarra(f);
    return;
  }
  AbreLoteEntrada(f);
  if (f.origemOp == "T" && f.v_confirma_peso_expedicao == 1) {
    // Nothing is booked yet: the label stays in CodBarra while the panel waits for the weight. A
    // typed read compares with old_produto, a serial one with the product shown in NumEdit3.
    PreparaPesagem(f, f.old_produto);
    return;
  }
  if (Parametro(f.Q_Parametros, "UTILIZA_QUARTEIO_EXPEDICAO") && c == 'R') {
    double produto = 0;
    f.ValidaQuarteioExpedicao(f.CodBarra, "0", produto);
    return;
  }
  ValidaVersao2(f, false);
}

}  // namespace

void TF_ExpedicaoNovoDetalhe::LigaLeitura() {
  EditCodBarra->OnExit = [this](ui::Component* s) { EditCodBarraExit(s); };
  ComDataPacket1->OnPacket = [this](ui::Component* s, const std::string& t) { ComDataPacket1Packet(s, t); };
}

void TF_ExpedicaoNovoDetalhe::EditCodBarraExit(ui::Component*) {
  // The read moves the focus about (the pallet switch, the item grid): the
  // field's own exit meanwhile is not a second read of the same label.
  static bool lendo = false;
  if (lendo) return;
  // Cleared after the re-entry test, so a nested exit cannot wipe an error flagged by the read
  // still under way.
  vErro = false;
  const std::string texto = EditCodBarra->Text.Get();
  if (texto.empty()) return;
  lendo = true;
  // The destructor lowers the flag on normal return and on an exception alike. Without it one
  // failed read would leave the flag up and every later label would be ignored.
  struct Fim {
    ~Fim() { lendo = false; }
  } fim;
  // The log is written before Dispatch, so it holds the text as it was read and also covers labels
  // that are refused afterwards.
  if (Parametro(Q_Parametro_Venda, "ATIVA_CONTROLE_LOG_ETIQUETA"))
    GravaLogLeituraEtiqueta(Q_Pedidos.Active() ? Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsString() : "", texto,
                            nomeTerminal, EXPEDICAO);
  try {
    Dispatch(*this, texto);
  } catch (...) {
    // The field gets the focus back for the next label, and the error still travels on to the
    // caller.
    FocaCodBarra(*this);
    throw;
  }
}

void TF_ExpedicaoNovoDetalhe::ExecutaLeituraManual(std::string_view etiqueta) {
  // Zeroed so that a weight left by an earlier reading is not carried over to this label.
  peso_liquido_estabilizado = 0;
  CodBarra = rtl::Trim(etiqueta);
  // This road does not cut the label to its box number: the layout is sought by the full trimmed
  // length, and the validation receives the whole text.
  const bool layout = LocalizaLayout(*this);
  MarcaPallet(*this, Primeiro(CodBarra) == 'P');
  CodBarra = rtl::Trim(etiqueta);
  if (Primeiro(CodBarra) == 'P') {
    vLendoPalletTendal = CarregaPalletTendal();
    if (!vLendoPalletTendal) LeEtiquetaPallet();
  } else {
    vLendoPalletTendal = false;
    if (layout) {
      validaEtiquetaCaixa();
    } else if (!EstornaLoteSemCodigoBarras(CodBarra)) {
      // A label without a layout may still be a lot to reverse; the message comes only when that
      // fails. The search is run again first because the message takes its key and column from
      // that query's parameters.
      LocalizaParametros("", static_cast<double>(rtl::Length(rtl::Trim(etiqueta))));
      MensagemSemLayout(*this);
    }
  }
  CodBarra.clear();
}

void TF_ExpedicaoNovoDetalhe::ComDataPacket1Packet(ui::Component*, const std::string& str) {
  vErro = false;
  // The whole label is put in capitals, so a lower-case "p" or "r" counts here, whereas a typed
  // label is taken as it stands.
  CodBarra = rtl::UpperCase(rtl::Trim(str));
  if (Primeiro(CodBarra) != 'P') {
    MarcaPallet(*this, false);
    vLendoPalletTendal = false;
    CortaNumeroCaixa(*this);
  } else {
    MarcaPallet(*this, true);
  }
  // A serial read ends a multiple-label or hook-pallet read without asking.
  origemOp.clear();
  LendoMultiplasEtiquetas = false;
  vLendoPalletTendal = false;
  try {
    SetaItemPedido(CodBarra);
  } catch (...) {
    // vErro was cleared at the start, so it tells whether this very call flagged an error.
    // Otherwise a failure to place the order item is dropped and the read goes on.
    if (vErro) throw;
  }
  const char c = Primeiro(CodBarra);
  if (c != 'R' && !Estorno) CarregaCompostoTerceiro(*this);
  // A slaughter-record label becomes the box number of its live quartering.
  if (c == 'R' && !ProcessoEtiqueta) {
    // A label that does not parse as a slaughter record stays unchanged and goes on as an R label.
    if (const auto r = shipping::LeEtiquetaRegistroAbate(CodBarra)) {
      id_registro_abate = static_cast<double>(r->id_registro_abate);
      banda = r->banda;
      tipo_peca = r->tipo_peca;
      Q_RegistroQuarteio.Close();
      Q_RegistroQuarteio.ParamByName("ID_REGISTRO_ABATE").SetAsLargeInt(r->id_registro_abate);
      Q_RegistroQuarteio.ParamByName("TIPO_PECA").SetAsInteger(r->tipo_peca);
      Q_RegistroQuarteio.ParamByName("BANDA").SetAsInteger(r->banda);
      Q_RegistroQuarteio.Open();
      // Without a live quartering the R label is kept. Because the text may change here, the tests
      // further down read the first character again instead of using c.
      if (!Q_RegistroQuarteio.IsEmpty()) CodBarra = Texto(Q_RegistroQuarteio, "NUMERO_CAIXA");
    }
  }
  // Searched after the replacement, so that the length is that of the box number when one was
  // found.
  const bool layout = LocalizaLayout(*this);
  if (cbLeituraDePallets->Checked) {
    if (Primeiro(CodBarra) != 'P') {
      Diz(*this, "Código de barra inválido !", 28);
      return;
    }
    DescartaNulosLeitor();
    LimpaBufferLeitor();
    vLendoPalletTendal = CarregaPalletTendal();
    if (!vLendoPalletTendal) {
      LeEtiquetaPallet();
      CodBarra.clear();
    }
    return;
  }
  if (Primeiro(CodBarra) == 'P') {
    Diz(*this, "É necessário habilitar a opção \"Leitura de Pallets\" !", 20);
    return;
  }
  AbreLoteEntrada(*this);
  if (!ModoPesagem(*this)) {
    if (!layout) {
      MensagemSemLayout(*this);
      return;
    }
    if (VersaoEstoque() != 2) {
      DescartaNulosLeitor();
      validaEtiquetaCaixa();
      LimpaBufferLeitor();
      CodBarra.clear();
      return;
    }
    AbreLoteEntrada(*this);
    if (origemOp == "T" && v_confirma_peso_expedicao == 1) {
      PreparaPesagem(*this, NumEdit3->Value());
      return;
    }
    ValidaVersao2(*this, true);
    return;
  }
  // The traceability road.
  if (!Estorno && !Tem(Q_LoteEntrada)) {
    // On the serial weighing road a box must have a lot unless it is being reversed, because
    // product and origin are read from it.
    Diz(*this, "Etiqueta não localizada ou já Expedida!", 20);
    CodBarra.clear();
    EditCodBarra->Text = "";
    Edit_Carcaca->Text = "";
    return;
  }
  if (Estorno) {
    DescartaNulosLeitor();
    if (Primeiro(CodBarra) == 'G')
      lerEtiquetaGancheira(CodBarra, 0);
    else
      validaEtiquetaCaixa();
    LimpaBufferLeitor();
    CodBarra.clear();
    return;
  }
  // Opened for the same reason as on the typed road: the multiple-label test may read this query.
  if (!Q_DetalhesProduto.Active()) {
    Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString(NumEdit3->Text.Get());
    Q_DetalhesProduto.Open();
  }
  multiplas_etiquetas = MultiplasEtiquetas(*this);
  const char p = Primeiro(CodBarra);
  if (p != 'R' && p != 'G' && !LeuProdutoCompostoBalanca && utiliza_quebra_frio != 1 && !multiplas_etiquetas) {
    DescartaNulosLeitor();
    ImprimeEtiquetaCaixaLida();
    LimpaBufferLeitor();
    CodBarra.clear();
    return;
  }
  const std::string lido = rtl::Trim(CodBarra);
  // The waiting label is handled as in RoadPesagem, except that the panel is always set from the
  // order item and not from a composition.
  if ((utiliza_quebra_frio == 1 || multiplas_etiquetas) && !lido.empty() && p != 'G') {
    if (multiplas_etiquetas) EntregaDialogo(*this);
    origemOp = Tem(Q_LoteEntrada) ? Texto(Q_LoteEntrada, "ORIGEM_OP") : std::string();
    MostraProdutoItem();
  }
  Edit_Carcaca->Text = rtl::UpperCase(lido);
}

int TF_ExpedicaoNovoDetalhe::ValidaBloqueioProducao(std::string_view numero_caixa) {
  ConsultaEstacao q("Q_BloqueioProducao");
  q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaRomaneio());
  q.ParamByName("NUMERO_CAIXA").SetAsString(std::string(numero_caixa));
  q.Open();
  // Without a row the box is not blocked and the answer is 0; Dispatch acts on 1 and 2.
  return q.IsEmpty() ? 0 : q.FieldByName("BLOQUEIO").AsInteger();
}

namespace leitura {

// The helpers above live in an unnamed namespace and cannot be seen from other source files; these
// forwards open them to the rest of the station's code.
void AbreLoteEntradaLida(F& f) { AbreLoteEntrada(f); }
bool LeituraMultiplas(F& f) { return MultiplasEtiquetas(f); }
void EntregaDialogoMultiplas(F& f) { EntregaDialogo(f); }
bool EtiquetasAguardando(F& f) { return HaEtiquetasAguardando(f); }
void CompostoTerceiro(F& f) { CarregaCompostoTerceiro(f); }

bool LocalizaLayout(F& f) {
  // The query is left open with this search's parameters, which MensagemSemLayout reads when no
  // row was found.
  f.LocalizaParametros("", static_cast<double>(rtl::Length(f.CodBarra)));
  return Tem(f.Q_ParametoCodigoBarras);
}

// This must follow a layout search, since the key and column it shows are that search's last
// parameters.
void MensagemSemLayout(F& f) {
  data::Query& q = f.Q_ParametoCodigoBarras;
  Diz(f,
      "É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !\rChave: " +
          q.ParamByName("campo_chave").AsString() + "\rCampo: " + q.ParamByName("coluna_relacionada").AsString(),
      19, true);
  etapas::Desliga(f);
}

}  // namespace leitura
