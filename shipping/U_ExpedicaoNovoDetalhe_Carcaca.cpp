// Carcass labels at the station: the carcass field's read, and the checks of a
// traceability code before a weighing records it (the slaughter record, its
// carcass weighing, deboning, quartering already done, sex, yield family and
// the hind-quarter rule).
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
#include "shipping/U_MensagemExpedicaoNovo.h"

using namespace etapas;
using leitura::Primeiro;

namespace {

using F = TF_ExpedicaoNovoDetalhe;

// Without the list form the station counts as version 1, so codes starting with R keep their
// traceability checks.
int VersaoEstoqueCarcaca() { return F_ExpedicaoNovo ? F_ExpedicaoNovo->versao_controle_estoque : 1; }

// A column missing from the query counts as a switch that is off, instead of raising an error.
bool UmCarcaca(data::Query& q, const char* campo) {
  return Tem(q) && q.FindField(campo) && q.FieldByName(campo).AsInteger() == 1;
}

void FocaCarcaca(F& f) {
  if (f.Edit_Carcaca->Enabled && f.Edit_Carcaca->CanFocus()) f.Edit_Carcaca->SetFocus();
}

// A refused carcass code: the read is not accepted, the scale is switched
// off and the recording rolled back; some refusals also clear the field.
void RecusaCarcaca(F& f, const std::string& texto, int fonte, bool quebra, bool limpa, bool foca) {
  f.etiqueta_lida = false;
  // An empty text refuses without a message; everything below still happens.
  if (!texto.empty()) Diz(f, texto, fonte, quebra);
  Desliga(f);
  f.FinalizaTransacao(false);
  if (limpa) f.Edit_Carcaca->Text = "";
  if (foca) FocaCarcaca(f);
}

bool ExigeTodasEtiquetas(F& f) { return UmCarcaca(f.Q_DetalhesProduto, "EXIGE_EXPEDIR_TODAS_ETIQUETAS"); }

// The quartering movement types of the production parameters and the
// chosen line's warehouse; false when one is missing (refused).
bool MovimentosAlmoxarifado(F& f) {
  data::Query& p = f.Q_Parametros;
  if (!Tem(p) || p.FieldByName("TIPO_MOV_QUARTEIO_ENTRADA").IsNull()) {
    RecusaCarcaca(f,
                  "Informe o Tipo de Movimento de Entrada do Quarteio no Cadastro de Parâmetros de Produção!! !", 12,
                  false, false, false);
    return false;
  }
  if (p.FieldByName("TIPO_MOV_QUARTEIO_SAIDA").IsNull()) {
    RecusaCarcaca(f, "Informe o Tipo de Movimento de Saída do Quarteio no Cadastro de Parâmetros de Produção!!", 12,
                  false, false, false);
    return false;
  }
  // The members are filled as the checks advance, so a later refusal leaves the earlier ones
  // already changed. Only a true result means that both movement types, the address and the
  // warehouse belong together.
  f.tipo_movimento_entrada = Numero(p, "TIPO_MOV_QUARTEIO_ENTRADA");
  f.tipo_movimento_saida = Numero(p, "TIPO_MOV_QUARTEIO_SAIDA");
  data::Query& linha = f.Q_LinhaProducao;
  if (!Tem(linha) || linha.FieldByName("ID_ENDERECO_ALMOXARIFADO").IsNull()) {
    RecusaCarcaca(f, "É necessário informar o Endereço do Almoxarifado na Linha de Produção!!", 12, false, false,
                  false);
    return false;
  }
  f.id_endereco_almox = linha.FieldByName("ID_ENDERECO_ALMOXARIFADO").AsInteger();
  ConsultaEstacao endereco("Q_AlmoxarifadoEndereco");
  endereco.ParamByName("ID_ENDERECO_ALMOXARIFADO").SetAsInteger(f.id_endereco_almox);
  endereco.Open();
  // The address on the production line may no longer have a record of its own; without one there
  // is no warehouse code to take.
  if (endereco.IsEmpty()) {
    RecusaCarcaca(f, "Endereço do Almoxarifado Inválido!!", 20, false, false, false);
    return false;
  }
  f.codigo_almox = endereco.FieldByName("CODIGO_ALMOXARIFADO").AsInteger();
  return true;
}

// Binds the label's key from the form, so the slaughter record, piece type and side must be set
// beforehand. The query is closed first because new parameter values take effect only when it
// opens again.
void AbreComChave(data::Query& q, F& f) {
  q.Close();
  q.ParamByName("ID_REGISTRO_ABATE").SetAsFloat(f.id_registro_abate);
  q.ParamByName("TIPO_PECA").SetAsInteger(f.tipo_peca);
  q.ParamByName("BANDA").SetAsInteger(f.banda);
  q.Open();
}

// The message of a product outside the yield family of its piece; none for
// piece types that have no family.
std::string MensagemFamilia(int tipo_peca) {
  switch (tipo_peca) {
    case 1: return "Produto não pertence a família do Traseiro!. Verifique no Parâmetros de Rendimento!!";
    // Types 2 and 9 are both the P.A. piece, the same pairing that validaQuartoTraseiro uses.
    case 2:
    case 9: return "Produto não pertence a família do PA!. Verifique no Parâmetros de Rendimento!!";
    case 3: return "Produto não pertence a família do Dianteiro!. Verifique no Parâmetros de Rendimento!!";
    default: return {};
  }
}

}  // namespace

void TF_ExpedicaoNovoDetalhe::LigaCarcaca() {
  Edit_Carcaca->OnExit = [this](ui::Component* s) { Edit_CarcacaExit(s); };
}

// Routes a code when the operator leaves the field. A reversal goes to the hook or box check and
// ends there; a plain box label is printed at once; other codes go on to the product display and
// wait for weighing. Leaving the field empty does nothing.
void TF_ExpedicaoNovoDetalhe::Edit_CarcacaExit(ui::Component*) {
  const std::string texto = Edit_Carcaca->Text.Get();
  if (texto.empty()) return;
  try {
    // The log gets the text exactly as typed, before trimming and capitals, and it is written even
    // if the code is refused later. With no open order query the order number is logged empty.
    if (UmCarcaca(Q_Parametro_Venda, "ATIVA_CONTROLE_LOG_ETIQUETA"))
      GravaLogLeituraEtiqueta(Q_Pedidos.Active() ? Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsString() : "",
                              texto, nomeTerminal, EXPEDICAO);
    // The tests below look at the first letter and at fixed positions, so spaces and lower case
    // must go first: " r12" becomes "R12".
    CodBarra = rtl::UpperCase(rtl::Trim(texto));
    LocalizaParametros("", static_cast<double>(rtl::Length(CodBarra)));
    // Cleared on every read, because the plain-box test further down depends on it and a value
    // left by the previous label would misroute this one.
    LeuProdutoCompostoBalanca = false;
    LendoMultiplasEtiquetas = false;
    const char c = Primeiro(CodBarra);
    if (c != 'R' && !Estorno) leitura::CompostoTerceiro(*this);
    leitura::AbreLoteEntradaLida(*this);
    // Under version 2 an R code skips both the shipped-label test and the side test below.
    const bool rastreio = c == 'R' && VersaoEstoqueCarcaca() != 2;
    if (Estorno) {
      if (rastreio) {
        ConsultaEstacao expedida("Q_CarcacaExpedida");
        expedida.ParamByName("NUMERO_CAIXA").SetAsString(CodBarra);
        expedida.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaRomaneio());
        expedida.Open();
        // A reversal needs the label that shipping itself printed; a code not found as shipped for
        // the company of the packing list is refused and the field cleared.
        if (expedida.IsEmpty()) {
          RecusaCarcaca(*this,
                        "Para efetuar o Estorno é necessário informar o codigo de barras da etiqueta impressa na "
                        "expedição !",
                        12, false, true, true);
          return;
        }
      }
      // Both ways end in the return below, so a reversal never reaches the weighing steps.
      if (c == 'G')
        lerEtiquetaGancheira(CodBarra, 0);
      else
        validaEtiquetaCaixa();
      return;
    }
    if (rastreio) {
      // The side is the 15th character, index 14. A code of 14 characters or fewer yields a null
      // character, which is refused like any other value outside A, B, 1 and 2.
      const char lado = CodBarra.size() >= 15 ? CodBarra[14] : '\0';
      if (lado != 'A' && lado != 'B' && lado != '1' && lado != '2') {
        RecusaCarcaca(*this, "Código de barra inválido !", 28, false, true, true);
        return;
      }
    }
    // An already open query is left on its current product; only a closed one is opened for the
    // code in NumEdit3.
    if (!Q_DetalhesProduto.Active()) {
      Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString(NumEdit3->Text.Get());
      Q_DetalhesProduto.Open();
    }
    multiplas_etiquetas = leitura::LeituraMultiplas(*this);
    // A plain box needs no weighing: all these conditions must hold, and then the label is
    // printed, the field emptied for the next read and the handler left. If the weight has to be
    // confirmed, or several labels are being read, the code goes on instead.
    if (c != 'R' && c != 'G' && !LeuProdutoCompostoBalanca && v_confirma_peso_expedicao == 0 &&
        !multiplas_etiquetas) {
      vComposicaoCapote = false;
      B_Confirma->Enabled = true;
      ImprimeEtiquetaCaixaLida();
      if (Edit_Carcaca->Enabled) {
        Edit_Carcaca->Text = "";
        FocaCarcaca(*this);
      }
      return;
    }
    std::string tipo_leitor;
    int feedback = 0;
    LeTipoLeitor(tipo_leitor, feedback);
    // The manual box on the traceability panel, or the panel hidden with a
    // keyboard reader.
    const bool le = panel_rastreabilidade->Visible ? CheckBoxManual->Checked : tipo_leitor == "L";
    // The code stays in CodBarra, but nothing more is done with it here.
    if (!le) return;
    // Labels still waiting for their weight would be mixed with the new one. Answering no keeps
    // them and abandons this read; yes empties their list first.
    if (leitura::EtiquetasAguardando(*this)) {
      if (ui::MessageDlg(
              "Existem Etiquetas Aguardando a Pesagem, Deseja Cancelar as mesmas e ler esta nova Etiqueta?",
              ui::MsgDlgType::Confirmation, ui::mbYesNo) != ui::mrYes)
        return;
      if (F_ExpedicaoNovoDetalheLeituraEtiqueta) F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq.EmptyDataSet();
    }
    vLendoPalletTendal = CarregaPalletTendal();
    if (vLendoPalletTendal) Edit_Carcaca->Text = "";
    // Taken from CodBarra, because the field itself may just have been emptied for a pallet.
    const std::string lido = rtl::Trim(CodBarra);
    if ((utiliza_quebra_frio == 1 || multiplas_etiquetas) && !lido.empty() && c != 'G') {
      if (multiplas_etiquetas && !Estorno) leitura::EntregaDialogoMultiplas(*this);
      origemOp = Tem(Q_LoteEntrada) ? Texto(Q_LoteEntrada, "ORIGEM_OP") : std::string();
      if (GB_Composicao->Visible || vComposicaoCapote) {
        // Moves the composition to the product of the lot just read, so that
        // MostraProdutoComposicao works on that row. Without a lot the current row stays.
        if (Tem(Q_LoteEntrada)) Q_Composicao.Locate("CODIGO_PRODUTO", Q_LoteEntrada.FieldByName("CODIGO_PRODUTO").Value());
        MostraProdutoComposicao();
      } else {
        MostraProdutoItem();
      }
    }
    if (!multiplas_etiquetas) FocaCarcaca(*this);
  } catch (...) {
    // The operator reads the field again; the error itself was already shown.
    SetActiveControl(Edit_Carcaca);
  }
}

// The verdict is left in etiqueta_lida: it starts true, every refusal turns it false, and a plain
// return means accepted. Callers must read that member, as nothing is returned. The step order
// matters, since the key decoded in step 5 feeds the queries of steps 6 to 12.
void TF_ExpedicaoNovoDetalhe::ValidaEtiquetaCarcaca() {
  etiqueta_lida = true;
  std::string codigo = rtl::UpperCase(rtl::Trim(CodBarra));
  CodBarra = codigo;
  Edit_Carcaca->Text = rtl::UpperCase(Edit_Carcaca->Text.Get());
  // 1. A box that came from product reception is shipped as a box.
  if (!codigo.empty()) {
    ConsultaEstacao recepcao("Q_LoteEntradaRecepcao");
    recepcao.ParamByName("NUMERO_CAIXA").SetAsString(codigo);
    recepcao.Open();
    // A reception item id above 0 ends the check as accepted, before any carcass rule applies.
    if (!recepcao.IsEmpty() && recepcao.FieldByName("ID_ITEM_RECEPCAO_PRODUTO").AsFloat() > 0) return;
  }
  const bool exige = ExigeTodasEtiquetas(*this);
  const bool com_produto = !rtl::Trim(NumEdit3->Text.Get()).empty();
  // 2.
  const bool checa = UmCarcaca(Q_Parametro_Venda, "UTILIZA_ETIQUETA_RAST") &&
                     (panel_rastreabilidade->Visible || ExibePainelRastreabilidade()) &&
                     (CheckBox_LerEtiqueta->Checked || exige);
  if (!checa) {
    if (!com_produto) return;
    // No carcass is checked here, so the key is zeroed; otherwise the carcass of an earlier read
    // would stay attached to this weighing.
    id_registro_abate = 0;
    banda = 0;
    tipo_peca = 0;
    id_carcaca_pesagem = 0;
    // The result can be ignored, here and in step 13, because a refusal inside has already set
    // etiqueta_lida to false.
    MovimentosAlmoxarifado(*this);
    return;
  }
  // 3.
  if (codigo.empty() && !exige) {
    RecusaCarcaca(*this, "É necessário informar o Código de Barras da Carcaça!", 18, false, false, true);
    return;
  }
  if (!com_produto) return;
  // 4. A short code typed by hand is completed; the code must then be whole.
  const shipping::OpcoesEtiquetaRegistroAbate opcoes{
      CheckBoxManual->Checked ? shipping::CompletaEtiqueta::ZerosAposPrimeiro : shipping::CompletaEtiqueta::Nunca,
      true, true};
  const auto lida = shipping::LeEtiquetaRegistroAbate(codigo, opcoes);
  codigo = lida.codigo;
  // The completed code replaces the typed one, so whatever reads CodBarra afterwards sees the full
  // form.
  CodBarra = codigo;
  if (!lida) {
    RecusaCarcaca(*this, "Código de barra inválido !", 28, false, true, true);
    return;
  }
  // 5.
  id_registro_abate = static_cast<double>(lida.etiqueta.id_registro_abate);
  // Side and piece type complete the key, with the slaughter record set just above; AbreComChave
  // binds all three in steps 6 and 8.
  banda = lida.etiqueta.banda;
  tipo_peca = lida.etiqueta.tipo_peca;
  // 6.
  AbreComChave(Q_VerificaDesossa, *this);
  // Any row means the piece has already entered deboning and cannot also be shipped. The field
  // keeps its text here.
  if (!Q_VerificaDesossa.IsEmpty()) {
    RecusaCarcaca(*this, "Etiqueta inválida !!!\r" + codigo + "\rEla já foi lida na \"Entrada da Desossa\"", 25, true,
                  false, false);
    return;
  }
  // 7.
  data::Query& registro = Q_RegistroAbate;
  registro.Close();
  registro.ParamByName("ID_REGISTRO_ABATE").SetAsFloat(id_registro_abate);
  registro.Open();
  if (registro.IsEmpty()) {
    // This mark is set only for a label without a slaughter record, and before the refusal is
    // shown.
    historico_estoque = "( X )";
    RecusaCarcaca(*this, "Não foi encontrada a pesagem da carcaça para essa etiqueta lida !", 18, false, true, true);
    return;
  }
  v_dataAbateEtiqueta = registro.FieldByName("DATA_ABATE_DIA").AsDateTime();
  const std::string sexo_etiqueta = Texto(registro, "SEXO");
  {
    ConsultaEstacao produto("Q_SexoProduto");
    produto.ParamByName("CODIGO_PRODUTO").SetAsString(rtl::Trim(NumEdit3->Text.Get()));
    produto.Open();
    // A product without a record counts as "FEMEA". The value is stored even when the comparison
    // below is switched off.
    v_sexo_produto = produto.IsEmpty() ? std::string("FEMEA") : Texto(produto, "SEXO");
  }
  if (UmCarcaca(Q_Parametro_Venda, "VALIDAR_SEXO_PRODUTO_EXPEDICAO") && sexo_etiqueta != v_sexo_produto) {
    RecusaCarcaca(*this,
                  "Operação não permitida!  Esta etiqueta de rastreabilidade esta com o sexo: " + sexo_etiqueta +
                      "\r" + " não confere com o sexo informado no cadastro do produto : " + v_sexo_produto,
                  18, true, false, false);
    return;
  }
  // 8. The first row of the quartering state decides; the quartering this
  // weighing has just written is not an earlier one.
  data::Query& estado = Q_VerificaRastreabilidade;
  AbreComChave(estado, *this);
  // Skips leading rows that belong to the current weighing; an id of 0 means it has written none.
  // With id 70 and rows 70, 70, 55, row 55 decides. If only rows of 70 exist, the end is reached
  // and the piece counts as not quartered before.
  while (!estado.Eof() && id_quarteio_pesagem != 0 && estado.FieldByName("ID_QUARTEIO").AsFloat() == id_quarteio_pesagem)
    estado.Next();
  std::string origem;
  if (!estado.Eof()) {
    origem = rtl::Trim(Texto(estado, "ORIGEM"));
    // Only the exact origins A, H, P and D with EXPEDIDO 0 are free. Origin A with EXPEDIDO 1, or
    // origin E, is refused as already shipped; P with EXPEDIDO 1 is refused as already entered by
    // quartering. An empty origin is refused too.
    const bool livre = (origem == "A" || origem == "H" || origem == "P" || origem == "D") &&
                       estado.FieldByName("EXPEDIDO").AsInteger() == 0;
    if (!livre) {
      const bool expedida = origem == "E" || Primeiro(origem) == 'A' || Primeiro(origem) == 'H';
      RecusaCarcaca(*this,
                    expedida ? "Esta Carcaça já foi expedida!!" : "Esta Carcaça já foi entrada pela Pesagem do Quarteio!!",
                    expedida ? 28 : 20, false, true, true);
      return;
    }
  }
  // 9. A quartering box of its own (or a customer's return) is shipped as it is.
  id_carcaca_pesagem = Numero(registro, "ID_CARCACA_PESAGEM");
  // A non-empty origin here means that a free row was found and the query still stands on it, so
  // its box number and lot can be read. The weight is passed on only when shipping confirms
  // weights.
  if (!origem.empty()) {
    numero_caixa_rastreabilidade = Texto(estado, "NUMERO_CAIXA");
    if (v_confirma_peso_expedicao == 1)
      setarPesoExpedidoLoteEntrada(estado.FieldByName("ID_LOTE_ENTRADA").AsInteger(),
                                   Q_Item_Lote.ParamByName("PESO").AsFloat());
  }
  // 10. The product whose yield family the piece must belong to.
  std::string produto_familia;
  // The composition row being weighed comes first, then the product that the scanned box was
  // composed for, and last the product typed in NumEdit3.
  if (vComposicaoCapote && Tem(Q_Composicao)) {
    produto_familia = Texto(Q_Composicao, "CODIGO_PRODUTO");
  } else {
    data::Query& composta = Q_ComposicaoComposta;
    composta.Close();
    composta.ParamByName("NUMERO_CAIXA").SetAsString(Edit_Carcaca->Text.Get());
    composta.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaRomaneio());
    composta.Open();
    produto_familia = composta.IsEmpty() ? rtl::Trim(NumEdit3->Text.Get()) : Texto(composta, "CODIGO_PRODUTO");
  }
  data::Query& familia = Q_ParametroRendimento;
  familia.Close();
  familia.ParamByName("CODIGO_PRODUTO").SetAsString(produto_familia);
  familia.ParamByName("TIPO_PECA").SetAsInteger(tipo_peca);
  familia.Open();
  // 11.
  if (!exige && familia.IsEmpty() && !Estorno) {
    // Piece types other than 1, 2, 3 and 9 have no text, so they are refused without a message. A
    // reversal, or a product that requires all labels, gets past a missing family.
    RecusaCarcaca(*this, MensagemFamilia(tipo_peca), 12, false, false, false);
    return;
  }
  if (NumEdit3->CanFocus()) NumEdit3->SetFocus();
  // A reversal also runs the box check here but does not stop: the hind-quarter rule and the
  // warehouse data still follow.
  if (Estorno) validaEtiquetaCaixa();
  // 12.
  const double produto = familia.IsEmpty() ? 0 : Numero(familia, "SEQUENCIAL_PRODUTO");
  // The check has shown its own message, so the refusal is written out without RecusaCarcaca,
  // which would also switch the scale off. A missing family passes product 0.
  if (!validaQuartoTraseiro(tipo_peca, banda, id_registro_abate, produto)) {
    etiqueta_lida = false;
    FinalizaTransacao(false);
    return;
  }
  // 13.
  MovimentosAlmoxarifado(*this);
}

// Hind quarter and P.A. of one carcass side exclude each other, so the rule is tested from both
// directions. It shows the message itself and returns false; the caller does the rollback.
bool TF_ExpedicaoNovoDetalhe::validaQuartoTraseiro(int tipo_peca_quarto, int banda_quarto, double registro_abate,
                                                   double produto) {
  // Reversed quartering rows count too: a piece once produced stays produced.
  ConsultaEstacao q("Q_VerificaQuartoTraseiro");
  q.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(produto);
  q.ParamByName("ID_REGISTRO_ABATE").SetAsFloat(registro_abate);
  q.ParamByName("BANDA").SetAsInteger(banda_quarto);
  q.Open();
  if (tipo_peca_quarto == 2 || tipo_peca_quarto == 9) {
    // For a P.A. label, one hind quarter already produced from this side is enough to refuse; with
    // 0 it passes.
    if (q.FieldByName("TRASEIROS").AsInteger() > 0) {
      Diz(*this,
          "Operação não permitida! Etiqueta de P.A. já baixada, foi produzido o quarto traseiro dessa carcaça.", 15,
          true);
      return false;
    }
  } else if (q.FieldByName("PRODUTO_TRASEIRO").AsInteger() == 1 && q.FieldByName("PONTAS").AsInteger() > 0) {
    // Both facts are needed: the product is a hind quarter and at least one P.A. of this side is
    // already taken. A hind-quarter product with PONTAS 0 passes.
    Diz(*this,
        "Operação não permitida! Não é possivel produzir quarto traseiro dessa carcaça pois a etiqueta de P.A já foi "
        "baixada",
        15, true);
    return false;
  }
  return true;
}

// Any row for this record, piece and side counts as a quartering. The form's shared
// Q_RegistroQuarteio is left open on the result, so a caller that was using its previous rows
// loses them.
bool TF_ExpedicaoNovoDetalhe::ExisteQuarteioCarcaca(double registro_abate, double tipo_peca_quarto,
                                                    double banda_quarto) {
  data::Query& q = Q_RegistroQuarteio;
  q.Close();
  q.ParamByName("ID_REGISTRO_ABATE").SetAsFloat(registro_abate);
  q.ParamByName("TIPO_PECA").SetAsFloat(tipo_peca_quarto);
  q.ParamByName("BANDA").SetAsFloat(banda_quarto);
  q.Open();
  return !q.IsEmpty();
}
