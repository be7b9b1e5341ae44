// Confirming a product weighing: the weight-range product, the Prix weight
// request, then one own label per weighed box or component, recorded through
// the own-label road. A transferred box held for its weight is recorded here.
#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/Rotinas.h"
#include "devices/U_MensagemPadrao.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"
#include "reception/Auxiliares.h"
#include "reception/CodigoBarras.h"
#include "reception/Consulta.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Quantidade_Etiqueta.h"
#include "reception/U_Recepcao_Produto_Sequencia.h"

namespace {

using reception::auxiliar::kAdvertencia;

// The weighed product's components when its composition is not reported by
// load list (kind "V").
constexpr const char* kComposicaoPai =
    "SELECT /*PRG #315*/ 'V' TIPO, 1 PRODUTO_COMPOSTO, P.ROMANEIO_COMPOSICAO, CP.CODIGO_ALMOXARIFADO, "
    "CP.QUANTIDADE, CP.BAIXA_ESTOQUE, CP.PERCENTUAL_PESO, CP.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, "
    "COUNT(1) OVER () QTDE_COMPOSICAO "
    "FROM MORVO_VEN.PRODUTO PR JOIN MORVO_VEN.COMPOSICAO CP ON CP.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO "
    "JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = CP.SEQUENCIAL_PRODUTO_COMPOSICAO "
    "WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO AND NVL(PR.ROMANEIO_COMPOSICAO, 0) = 0 "
    "ORDER BY P.CODIGO_PRODUTO";

// Kind "C": the components in a transfer, otherwise the product itself.
constexpr const char* kComposicaoFilho =
    "SELECT /*PRG #315*/ X.* FROM ("
    "SELECT 'C' TIPO, P.CODIGO_PRODUTO, 1 PRODUTO_COMPOSTO, CP.PERCENTUAL_PESO, COUNT(1) OVER () QTDE_COMPOSICAO, "
    "CP.SEQUENCIAL_PRODUTO FROM MORVO_VEN.PRODUTO PR "
    "JOIN MORVO_VEN.COMPOSICAO CP ON CP.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO "
    "JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = CP.SEQUENCIAL_PRODUTO_COMPOSICAO "
    "WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO AND :TIPO_RECEPCAO = 'E' "
    "UNION ALL "
    "SELECT 'C', PR.CODIGO_PRODUTO, 0, 0, 1, PR.SEQUENCIAL_PRODUTO FROM MORVO_VEN.PRODUTO PR "
    "WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO AND NOT (:TIPO_RECEPCAO = 'E' AND EXISTS (SELECT 1 "
    "FROM MORVO_VEN.COMPOSICAO CP WHERE CP.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO))) X "
    "ORDER BY X.PRODUTO_COMPOSTO, X.CODIGO_PRODUTO";

using reception::auxiliar::Codigo;

using reception::auxiliar::Foca;

using reception::auxiliar::Sql;

}  // namespace

// Lets the label quantity dialog, which is handed this generator, run the detail button's handler
// as if it had been clicked. A button without a handler is passed over.
void TF_Recepcao_Produto_Detalhe::GeradorPesagem::Detalhes() {
  if (janela_.b_Detalhe->OnClick) janela_.b_Detalhe->OnClick(janela_.b_Detalhe);
}

// Has to run before a weighing is confirmed, since the methods below only set parameters and open
// these queries. The first two are yes or no questions: a row means that the product's line has
// the mark.
void TF_Recepcao_Produto_Detalhe::LigaConfirmaPesagem() {
  B_Pesagem->OnClick = [this](ui::Component* s) { B_PesagemClick(s); };
  Sql(Q_ProdutoTerceiro,
      "SELECT /*PRG #315*/ 1 FROM MORVO_VEN.PRODUTO P "
      "JOIN MORVO_VEN.LINHA_PRODUTO L ON L.ID_LINHA_PRODUTO = P.ID_LINHA_PRODUTO "
      "WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND L.PRODUTO_TERCEIRO = 1");
  Sql(Q_Produto_C_Osso,
      "SELECT /*PRG #315*/ 1 FROM MORVO_VEN.PRODUTO P "
      "JOIN MORVO_VEN.LINHA_PRODUTO L ON L.ID_LINHA_PRODUTO = P.ID_LINHA_PRODUTO "
      "WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND L.CARNE_COM_OSSO = 1");
  // A range stores only its upper limit. Sorting upwards makes the first row the tightest fit:
  // with limits 10 and 20, a weight of 12 finds 20. A weight above the highest limit finds
  // nothing.
  Sql(Q_LocalizaProdutoPeso,
      "SELECT /*PRG #315*/ P.CODIGO_PRODUTO, F.PESO_ATE FROM MORVO_VEN.CATEGORIA_RECEPCAO_FAIXA_PESO F "
      "JOIN MORVO_VEN.CATEGORIA_RECEPCAO_PRODUTO C ON C.ID_CATEGORIA_RECEPCAO_PRODUTO = "
      "F.ID_CATEGORIA_RECEPCAO_PRODUTO "
      "JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = F.SEQUENCIAL_PRODUTO "
      "WHERE C.CODIGO_CATEGORIA = :CODIGO_CATEGORIA AND F.PESO_ATE >= :PESO_BALANCA ORDER BY F.PESO_ATE");
  // A shipped box of exactly that weight whose number has no box row still
  // in stock.
  Sql(Q_EtqExpProdutoPeso,
      "SELECT /*PRG #315*/ L.NUMERO_CAIXA FROM MORVO_PCP.LOTE_ENTRADA L "
      "JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
      "WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND NVL(L.EXPEDIDO, 0) = 1 AND NVL(L.CANCELADO, 0) = 0 "
      "AND L.PESO = :PESO AND NOT EXISTS (SELECT 1 FROM MORVO_PCP.LOTE_ENTRADA O "
      "WHERE O.NUMERO_CAIXA = L.NUMERO_CAIXA AND NVL(O.EXPEDIDO, 0) = 0 AND NVL(O.CANCELADO, 0) = 0) "
      "ORDER BY L.ID_LOTE_ENTRADA DESC");
}

// Builds the fixed-width text that is then read like a scanned label: box number, product code,
// grams, "3", date, "01" and "A". Box 1234 without a prefix, code 0000000000123, 12.345 kg on 1
// February 2024 gives 00001234, 0000000000123, 0012345, 3, 240201, 01, A, or 38 characters. With a
// company prefix the number takes 11 digits and the text has 41.
std::string TF_Recepcao_Produto_Detalhe::TextoEtiquetaPesagem(const std::string& numero_caixa, bool prefixo,
                                                              const std::string& ean, double peso_kg,
                                                              rtl::DateTime data_recepcao) {
  const double numero = rtl::StrToFloat(rtl::Trim(numero_caixa));
  return rtl::FormatFloat(prefixo ? "00000000000" : "00000000", numero) + AlinharDireita(ean, 13) +
         rtl::FormatFloat("0000000", peso_kg * 1000) + "3" + rtl::FormatDateTime("yymmdd", data_recepcao) + "01" + "A";
}

// The weight that goes on one label. With gancheira the total is divided by the pieces, and zero
// or fewer pieces count as one: 50 kg over 3 pieces becomes 16.667 when rounded to the gram. A
// bone-in product is rounded but not divided, and any other weight passes unchanged.
double TF_Recepcao_Produto_Detalhe::PesoCaixaPesagem(long double peso, bool gancheira, int pecas, bool com_osso,
                                                     bool arredonda) {
  auto arredondado = [arredonda](double v) {
    return arredonda ? codigo_barras::Redonda(v) : static_cast<double>(rtl::Round(v * 1000)) / 1000;
  };
  if (gancheira) return arredondado(static_cast<double>(peso / (pecas > 0 ? pecas : 1)));
  if (com_osso) return arredondado(static_cast<double>(peso));
  return static_cast<double>(peso);
}

// Leaves the query open on the rows that ExecutaPesagemProduto walks through. Kind "V" is tried
// first; only when it has no rows is the SQL replaced by kind "C", which gives the components for
// type "E" and otherwise the product itself, marked with PRODUTO_COMPOSTO 0.
void TF_Recepcao_Produto_Detalhe::AbreProdutoComposto(const std::string& codigo) {
  data::Query& q = Q_VerificaProdutoComposto;
  q.Close();
  Sql(q, kComposicaoPai);
  q.ParamByName("CODIGO_PRODUTO").SetValue(codigo);
  q.Open();
  if (!q.IsEmpty()) return;
  q.Close();
  Sql(q, kComposicaoFilho);
  q.ParamByName("CODIGO_PRODUTO").SetValue(codigo);
  q.ParamByName("TIPO_RECEPCAO").SetValue(Cabecalho("Tipo Recepção"));
  q.Open();
}

// Chooses the box number in a fixed order: one typed by the operator, then, for type "D" with the
// reader, a shipped box of the same product and weight, then a new one. vProdutoTerceiro must
// already be set for this product, because it decides whether a new number is allowed.
std::string TF_Recepcao_Produto_Detalhe::NumeroCaixaPesagem(const std::string& codigo) {
  const std::string digitada = rtl::Trim(edtNumeroCaixa->Text());
  if (!digitada.empty()) {
    informouCaixa = true;
    return digitada;
  }
  informouCaixa = false;
  auto nova = [this](const char* erro) {
    // A sequence value of 0 means that no number could be had, and the weighing is aborted.
    // Otherwise 1234 with prefix "101" becomes "00001234101".
    const double n = BuscaProximaSequenceCaixa();
    if (n == 0) {
      ui::MessageBox(erro, kAdvertencia, ui::MB_ICONERROR);
      rtl::Abort();
    }
    return rtl::FormatFloat("00000000", n) + PrefixoEmpresaCaixa;
  };
  if (Cabecalho("Tipo Recepção") != "D")
    return nova("Problemas ao gerar um número de caixa novo.\r\nProcesso abortado!");
  data::Query& q = Q_EtqExpProdutoPeso;
  q.Close();
  q.ParamByName("CODIGO_PRODUTO").SetValue(codigo);
  q.ParamByName("PESO").SetValue(edPeso->Value());
  q.Open();
  const bool leitor = rgFormaEntrada->ItemIndex() == 0;
  // Only a third-party product with the reader skips this block. The others fall back to a new
  // number when no shipped box matches; that one must match or is refused below.
  if (!(vProdutoTerceiro == 1 && leitor)) {
    if (!q.IsEmpty() && leitor) return q.FieldByName("NUMERO_CAIXA").AsString();
    return nova("Problemas ao gerar um número de etiqueta novo.\r\nProcesso abortado!");
  }
  if (q.IsEmpty()) {
    const rtl::Variant descricao = BuscaValor("MORVO_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "", codigo);
    ui::MessageBox("Não foram encontradas etiquetas expedidas do produto " + descricao.AsString() + ". " + "\r" + "\n" +
                       "Verifique o peso ou use o tipo de recepção \"Entrada\".",
                   kAdvertencia, ui::MB_ICONWARNING);
    rtl::Abort();
  }
  return q.FieldByName("NUMERO_CAIXA").AsString();
}

// With the Prix protocol a weighing passes here twice. The click only asks the scale for a weight
// and returns; the second call, with ComDataPacketBalanca as sender, does the recording. With
// another protocol one call does it all.
void TF_Recepcao_Produto_Detalhe::B_PesagemClick(ui::Component* sender) {
  // Whatever happened, an automatic weighing on the scale waits for the next one.
  auto final = [this] {
    if (cbPesoAutomatico->Checked() && rgFormaEntrada->ItemIndex() == 1) {
      B_Pesagem->Enabled = false;
      NovaPesagem = false;
    }
  };
  // C++ has no finally block, so final() is called before each return, after the normal end and in
  // the outer catch. A new way out needs the call too.
  try {
    const std::string categoria = Cabecalho("CODIGO_CATEGORIA");
    const double codigo_categoria = rtl::StrToFloatDef(categoria, 0);
    // A missing or non-numeric category counts as 0 and skips the range search, so the product
    // stays the one the operator entered.
    if (codigo_categoria > 0 && CategoriaPorFaixaPeso(codigo_categoria)) {
      data::Query& q = Q_LocalizaProdutoPeso;
      q.Close();
      q.ParamByName("CODIGO_CATEGORIA").SetValue(codigo_categoria);
      q.ParamByName("PESO_BALANCA").SetValue(edPeso->Value());
      q.Open();
      if (q.IsEmpty()) {
        MensagemPadrao("Atenção! Faixa de Peso não localizada na Categoria de Recepção de Produtos " + categoria +
                           "para o peso " + edPeso->Text(),
                       22, false);
        final();
        return;
      }
      const std::string produto = q.FieldByName("CODIGO_PRODUTO").AsString();
      // The order matters: the product is set and its exit handler run, then its own tare is
      // worked out, and only then is the net weight taken from the scale. A gross 12.5 with a tare
      // of 0.5 leaves 12.0.
      edProduto->SetValue(rtl::StrToFloatDef(produto, 0));
      edProdutoExit(edProduto);
      edtTara->SetValue(static_cast<double>(CalculaTaraProduto(produto)));
      edPeso->SetValue(objBalanca->Peso() - edtTara->Value());
    }
    VerificaAlmoxarifadoNota();
    const bool prix = parametroPeriferico.protocoloBalancaPrix == 1;
    if (prix && sender != ComDataPacketBalanca) {
      // A weight request: the scale's answer confirms.
      NovaPesagem = true;
      if (ComPortBalanca->Connected()) ComPortBalanca->WriteChar(parametroPeriferico.ComandoLeituraPrix);
      final();
      return;
    }
    try {
      ValidaNumeroNotaTransferencia();
      // In form "P" with printing on, the dialog drives the weighings through the generator;
      // otherwise a single one runs directly.
      if (Cabecalho("Forma Entrada") == "P" && cbImprimeEtq->Checked()) {
        auto* dialogo =
            ui::Create<TF_Recepcao_Produto_Quantidade_Etiqueta>(this, &geradorPesagem, lista_->EmpresaEscolhida());
        // The dialog is a plain pointer, so it is freed by hand on both paths, and the exception
        // goes on to the outer handlers.
        try {
          dialogo->ShowModal();
        } catch (...) {
          dialogo->Free();
          throw;
        }
        dialogo->Free();
      } else {
        ExecutaPesagemProduto();
        // Holds the window for four seconds before asking for the next weighing. The button is
        // switched on again because ExecutaPesagemProduto turned it off, though final() can still
        // disable it for automatic weighing.
        if (prix && edProduto->Value() > 0) {
          rtl::DefaultClock().Sleep(4000);
          lblPeso->Caption = "Aguardando Pesagem...";
          B_Pesagem->Enabled = true;
        }
      }
    } catch (...) {
      // The counter returns to zero after a failure as well, so the next confirmation does not
      // start from a half-finished count.
      contadorPesagens = 0;
      throw;
    }
    contadorPesagens = 0;
  } catch (...) {
    final();
    throw;
  }
  final();
}

// Returns the result of the last label processed, or false when the loop stopped before the first.
// Each row of the composition gets its own box number, weight and label text, which goes through
// ProcessaCodigoBarras.
bool TF_Recepcao_Produto_Detalhe::ExecutaPesagemProduto() {
  bool resultado = false;
  const std::string tipo = Cabecalho("Tipo Recepção");
  const bool padrao = Cabecalho("Forma Entrada") == "P";

  if (tipo == "E" && rgFormaEntrada->ItemIndex() == 0 && ParametroLista("CONFIRMAR_PESO_TRANSFERENCIA") == 1) {
    // The box's data waits in the fields ending in T and only the weight is taken from the screen.
    // The flag lets it be recorded once; a second confirmation does nothing. Either way the answer
    // is false, since no label text is processed here.
    if (!vconfirmou_peso_transferencia) {
      GravaItemRecepcao(v_qtdEtiquetasT, v_tmh_NumeroCaixaT, v_numero_caixaT, edPeso->Value(), v_sequencial_produtoT,
                        v_quantidadeT, v_tara_totalT, v_tara_embalagemT, v_tara_caixaT, v_data_producaoT,
                        v_DestinoRecepcaoT, v_Id_IdiomaT, v_ImprimirEtiquetaT, v_PalletizarAutomaticoT);
      vconfirmou_peso_transferencia = true;
      FocaLeitorTeclado();
      edtNumeroCaixa->Text = "";
      for (ui::NumEdit* e : {edProduto, edtTara, edPecas}) e->Text = "";
      edPeso->SetValue(0);
      B_Pesagem->Enabled = false;
    }
    return false;
  }

  if (cxDataValidade->Visible() && !cxDataValidade->IsEmpty()) {
    // An empty slaughter date counts as today on the server. Equal dates pass; a validity of 9
    // February against a slaughter on the 10th is refused.
    const rtl::DateTime abate = cxDataAbate->IsEmpty() ? rtl::DateOf(DataHoraServidor()) : cxDataAbate->Date();
    if (cxDataValidade->Date() < abate) {
      ui::MessageDlg("Operação Não Permitida! A Data Validade deve ser maior ou igual a Data Abate.",
                     ui::MsgDlgType::Error, ui::mbOK);
      Foca(cxDataValidade);
      return false;
    }
  }

  // Opened before the loop, because the steps inside it may clear the product field that is read
  // here.
  AbreProdutoComposto(Codigo(edProduto->Value()));
  data::Query& c = Q_VerificaProdutoComposto;
  const rtl::Variant empresa = lista_->Q_Empresa.FieldByName("CODIGO_EMPRESA").Value();
  int linha = 0;
  for (c.First(); !c.Eof(); c.Next()) {
    ++linha;
    const std::string produto = c.FieldByName("CODIGO_PRODUTO").AsString();
    if (AlmoxarifadoInativoProduto()) break;
    if (!padrao) {
      // Outside form "P" the button goes off at once, so one weighing is confirmed once. In form
      // "P" it is left alone, as several labels can follow from the same weight.
      NovaPesagem = false;
      LedProduto->Color = ui::colors::Gray;
      B_Pesagem->Enabled = false;
      vProdutoTerceiro = 0;
    }
    if (edPeso->Value() <= 0) break;
    // For type "R" the piece has to be identified before a box number is taken; a refusal ends the
    // loop.
    if (tipo == "R" && !PecaRastreadaPesagem()) break;
    if (cbGancheira->Checked()) peso_item = edPeso->Value();

    Q_ProdutoTerceiro.Close();
    Q_ProdutoTerceiro.ParamByName("CODIGO_PRODUTO").SetValue(produto);
    Q_ProdutoTerceiro.Open();
    vProdutoTerceiro = Q_ProdutoTerceiro.IsEmpty() ? 0 : 1;

    // A code registered for the company comes before one without a company, because empty
    // companies sort last and only the first row is read. It is padded with zeros to 13 digits,
    // the width the label text needs.
    reception::Consulta ean(
        "SELECT /*PRG #315*/ LPAD(TRIM(E.CODIGO_EAN), 13, '0') FROM MORVO_VEN.PRODUTO_EAN E "
        "JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO "
        "WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND (E.CODIGO_EMPRESA = :CODIGO_EMPRESA OR E.CODIGO_EMPRESA IS NULL) "
        "ORDER BY E.CODIGO_EMPRESA NULLS LAST");
    ean.ParamByName("CODIGO_PRODUTO").SetValue(produto);
    ean.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
    ean.Open();
    if (ean.IsEmpty() || ean.Fields(0).IsNull()) {
      MensagemPadrao("Código EAN do produto " + produto + " não cadastrado para a empresa " + empresa.AsString() + "!" +
                         "\r" + "Acesse o cadastro de Produtos e cadastre para continuar!",
                     19, false);
      // Ends the whole confirmation, including the components still to come.
      rtl::Abort();
    }
    const std::string codigo_ean = ean.Fields(0).AsString();
    const std::string numero_caixa = NumeroCaixaPesagem(produto);

    double peso = edPeso->Value();
    // The product itself keeps the full weight and has no parent. A component takes its share and
    // remembers the product it belongs to: 20 kg at 35 percent gives 7 kg.
    if (c.FieldByName("PRODUTO_COMPOSTO").AsInteger() == 0 && c.FieldByName("TIPO").AsString() == "C") {
      peso_item = peso;
      vSequencial_produto_composto = 0;
    } else {
      peso = peso * c.FieldByName("PERCENTUAL_PESO").AsFloat() / 100;
      peso_item = peso;
      vSequencial_produto_composto = c.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
    }
    bool com_osso = false;
    // The bone-in mark is looked up only without gancheira, since PesoCaixaPesagem decides on
    // gancheira first and would ignore it.
    if (!cbGancheira->Checked()) {
      Q_Produto_C_Osso.Close();
      Q_Produto_C_Osso.ParamByName("CODIGO_PRODUTO").SetValue(produto);
      Q_Produto_C_Osso.Open();
      com_osso = !Q_Produto_C_Osso.IsEmpty();
    }
    // peso_item keeps the weight before dividing and rounding, while peso becomes the one printed
    // on the label. A share of 7 kg over 3 pieces stays 7 in the first and is 2.333 in the second
    // when rounded to the gram.
    peso = PesoCaixaPesagem(peso_item, cbGancheira->Checked(), SpinGancheira->Value(), com_osso,
                            vArredondaPesoGancheira == 1);

    const rtl::DateTime data_recepcao = lista_->MainTable.FieldByName("Data Recepção").AsDateTime();
    const std::string texto =
        TextoEtiquetaPesagem(numero_caixa, !PrefixoEmpresaCaixa.empty(), codigo_ean, peso, data_recepcao);
    // Every row carries the total number of rows, so with three components the weight is cleared
    // at the third. Clearing it earlier would leave nothing for the others to take their share
    // from. In form "P" it stays for the next label.
    if (linha == c.FieldByName("QTDE_COMPOSICAO").AsInteger() && !padrao) edPeso->SetValue(0);
    resultado = ProcessaCodigoBarras(texto);
    // The mark for a typed number holds for one label only and is dropped once that label is
    // processed.
    informouCaixa = false;

    // With product entry open a new weighing starts; otherwise the work goes by box number, so the
    // fields are emptied and the focus returns there.
    if (edProduto->Enabled()) {
      IniciaPesagem();
    } else {
      edtNumeroCaixa->Text = "";
      for (ui::NumEdit* e : {edProduto, edPecas}) e->Text = "";
      for (ui::Label* l : {L_Produto, lblDescricaoFamilia, lblDescricaoGrupo}) l->Caption = "";
      Foca(edtNumeroCaixa);
    }
  }
  return resultado;
}

// True only when the piece is on this reception's tracking map and has not been received yet.
// Cancelling the dialog returns to the product field without a message.
bool TF_Recepcao_Produto_Detalhe::PecaRastreadaPesagem() {
  TF_Recepcao_Produto_Sequencia& r = *F_Recepcao_Produto_Sequencia;
  if (r.ShowModal() != ui::mrOk) {
    Foca(edProduto);
    return false;
  }
  // Always returns false, so a refusal can show its text, restart the weighing and leave the
  // method in one statement.
  auto recusa = [this](const std::string& texto) {
    MensagemPadrao(texto, 14, false);
    Foca(edPeso);
    IniciaPesagem();
    return false;
  };
  const std::string sequencia = rtl::Trim(r.Edit_Sequencia->Text());
  const std::string banda = rtl::Trim(r.Edit_Banda->Text());
  const rtl::DateTime abate = rtl::DateOf(r.cxDataAbate->Date());
  const std::string data_texto = rtl::FormatDateTime("dd/mm/yyyy", abate);
  const rtl::Variant id = lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value();
  const rtl::Variant produto =
      BuscaValor("MORVO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", Codigo(edProduto->Value()));
  // Must come before the query below, because a piece found here also sets RastrSequencia, which
  // that query uses.
  if (!LocalizaPecaRastreada(static_cast<double>(produto.IsNull() ? 0 : produto.AsDouble()), sequencia, banda, abate))
    return recusa("Sequencia " + sequencia + " - " + banda + " - " + data_texto +
                  " da peça não foi encontrada no mapa de rastreabilidade!");
  // The piece already received, on the dialog's slaughter day first.
  reception::Consulta lidas(
      "SELECT /*PRG #315*/ TRUNC(R.DATA_ABATE) DATA_ABATE, COUNT(1) QUANTIDADE FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I "
      "LEFT JOIN MORVO_PCP.RECEPCAO_ITEM_RASTREADO R ON R.ID_RECEPCAO_ITEM_RASTREADO = I.ID_RECEPCAO_ITEM_RASTREADO "
      "WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO "
      "AND I.SEQUENCIA_RASTREABILIDADE = :SEQUENCIA AND I.BANDA = :BANDA GROUP BY TRUNC(R.DATA_ABATE) "
      "ORDER BY CASE WHEN TRUNC(R.DATA_ABATE) = :DATA_ABATE THEN 0 ELSE 1 END");
  lidas.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(id);
  lidas.ParamByName("SEQUENCIAL_PRODUTO").SetValue(produto);
  lidas.ParamByName("SEQUENCIA").SetValue(static_cast<double>(RastrSequencia));
  lidas.ParamByName("BANDA").SetValue(banda);
  lidas.ParamByName("DATA_ABATE").SetValue(abate);
  lidas.Open();
  // No group means that the piece was not received before, and the weighing may go on.
  if (lidas.IsEmpty() || lidas.FieldByName("QUANTIDADE").AsFloat() <= 0) return true;
  const data::Field& achada = lidas.FieldByName("DATA_ABATE");
  // The dialog's own day sorts first, so another date here means that the piece was received only
  // under other days: received on the 10th and asked for on the 11th, it gets this text. A missing
  // date falls through to the message below.
  if (!achada.IsNull() && rtl::DateOf(achada.AsDateTime()) != abate)
    return recusa("A peça com a sequencia " + sequencia + "-" + banda + " não encontrada na data de abate " +
                  data_texto + "!");
  return recusa("A peça sequencia " + sequencia + "-" + banda + "-" + data_texto + " já foi recepcionada! !");
}

bool TF_Recepcao_Produto_Detalhe::LocalizaPecaRastreada(double sequencial, const std::string& sequencia,
                                                        const std::string& banda, rtl::DateTime abate) {
  reception::Consulta q(
      "SELECT /*PRG #315*/ R.ID_RECEPCAO_ITEM_RASTREADO FROM MORVO_PCP.RECEPCAO_ITEM_RASTREADO R "
      "WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND R.SEQUENCIA_ABATE = :SEQUENCIA AND R.BANDA = :BANDA "
      "AND R.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND TRUNC(R.DATA_ABATE) = :DATA_ABATE");
  q.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat());
  // Text that is not a number becomes -1 in the search, while the fields set after a match use 0
  // as their default.
  q.ParamByName("SEQUENCIA").SetValue(rtl::StrToFloatDef(sequencia, -1));
  q.ParamByName("BANDA").SetValue(rtl::StrToFloatDef(banda, -1));
  q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(sequencial);
  // Both sides are cut to the day, so a time stored with the slaughter date does not prevent a
  // match.
  q.ParamByName("DATA_ABATE").SetValue(rtl::DateOf(abate));
  q.Open();
  if (q.IsEmpty()) return false;
  // The tracking fields and data_abate change only when a piece is found; after a failed search
  // they keep their earlier values.
  RastrSequencia = static_cast<int>(rtl::StrToFloatDef(sequencia, 0));
  RastrBanda = static_cast<int>(rtl::StrToFloatDef(banda, 0));
  RastrID = q.Fields(0).AsFloat();
  data_abate = abate;
  return true;
}
