// Recording a returned box: the code cut by its layout, the box found in the
// plant's history and checked, its values resolved, then one row per label
// (a hook: one hook record and a row per piece) in one transaction.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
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

namespace {

// The whole statement goes in as one entry, so `SQL().Count() == 0` means "not set up yet".
// Callers test that first, which keeps name, database and text from being set again for each box.
// Changing a query's text at run time would need a different test.
void TrocaSql(data::Query& q, std::string_view nome, std::string_view sql) {
  q.SetName(std::string(nome));
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Clear();
  q.SQL().Add(std::string(sql));
}

using reception::Data;
using reception::Numero;
using reception::Texto;

// A refusal: its large message, optionally the code dropped.
struct Recusa {};

// Divisor for label figures without a decimal point: 3 decimals give 1000, so 12345 becomes
// 12.345.
double Potencia10(int decimais) { return std::pow(10.0, decimais); }

}  // namespace

// Returns the bare sequence value. The company code is appended and the zeros are padded by the
// caller in GravaCaixaRetorno.
double Janela::ProximoNumeroCaixa() { return ProximoValorSequencia("MORVO_PCP.SQ_NUMERO_CAIXA"); }

// Works mainly through fields: it leaves the per-box packaging tare, the box tare and the per-box
// total in vTaraEmbalagem, vTaraCaixa and vTaraTotalUnd, and the two hook weights in
// vPesoCarretilha and vPesoGancheira. The return value is a different figure, for the full count
// of boxes with both hook weights added. GravaCaixaRetorno ignores it and reads the fields.
double Janela::CalculaTaraProduto(const std::string& codigoProduto) {
  // Cleared before anything else, because the branches below set them for one classification only;
  // a previous product's weights would otherwise be added to this one's return value.
  vPesoCarretilha = vPesoGancheira = 0;
  if (Q_Tara.SQL().Count() == 0)
    TrocaSql(Q_Tara, "Q_Tara",
        "SELECT /*PRG #316*/ P.TIPO_CLASSIFICACAO, P.UTILIZA_GANCHEIRA, P.TARA_GANCHEIRA, P.TARA_CARRETILHA, "
        "NVL(E.PESO, 0) PESO_EMBALAGEM, "
        "MORVO_VEN.PESO_BRUTO_PRODUTO(P.SEQUENCIAL_PRODUTO, 0, :P_QTD_PC, :P_QTD_CX) TARA_TOTAL, "
        "MORVO_VEN.PESO_BRUTO_PRODUTO(P.SEQUENCIAL_PRODUTO, 0, :P_QTD_PC, :P_QTD_CX) - NVL(E.PESO, 0) TARA_EMBALAGEM "
        "FROM MORVO_VEN.PRODUTO P LEFT JOIN MORVO_VEN.EMBALAGEM E ON E.ID_EMBALAGEM = P.ID_EMBALAGEM "
        "WHERE TRIM(P.CODIGO_PRODUTO) = :CODIGO_PRODUTO");
  // Serves both as a parameter of the tare function and as the divisor that brings its result back
  // to one box. Outside hook mode it is 1, so the division changes nothing.
  const double caixas = ckbGancheira->Checked() ? spnGancheira->Value() : 1;
  Q_Tara.Close();
  Q_Tara.ParamByName("CODIGO_PRODUTO").SetAsString(rtl::Trim(codigoProduto));
  Q_Tara.ParamByName("P_QTD_PC").SetAsFloat(1);
  Q_Tara.ParamByName("P_QTD_CX").SetAsFloat(caixas);
  Q_Tara.Open();
  // An unknown product gives zero tares, not those left in the fields by the product before it.
  if (Q_Tara.IsEmpty()) {
    vTaraEmbalagem = vTaraCaixa = vTaraTotalUnd = 0;
    return 0;
  }
  const double total = Q_Tara.FieldByName("TARA_TOTAL").AsFloat();
  // Total and packaging tares are divided by the count, the box weight is not. With a total of 6,
  // a box weight of 2 and 4 boxes, vTaraEmbalagem is (6 - 2) / 4 = 1, vTaraCaixa stays 2 and
  // vTaraTotalUnd is 1.5.
  vTaraEmbalagem = Q_Tara.FieldByName("TARA_EMBALAGEM").AsFloat() / caixas;
  vTaraCaixa = Q_Tara.FieldByName("PESO_EMBALAGEM").AsFloat();
  vTaraTotalUnd = total / caixas;
  if (rtl::Trim(Q_Tara.FieldByName("TIPO_CLASSIFICACAO").AsString()) == "CCO") {
    // The production parameters may be closed or empty, in which case the default weight is 0. A
    // weight above zero in the product's own record replaces the default; zero there means "use
    // the default".
    const bool linha = Q_ParametrosProducao.Active() && !Q_ParametrosProducao.IsEmpty();
    vPesoCarretilha = linha ? Q_ParametrosProducao.FieldByName("TARA_CARRETILHA").AsFloat() : 0;
    if (Q_Tara.FieldByName("TARA_CARRETILHA").AsFloat() > 0)
      vPesoCarretilha = Q_Tara.FieldByName("TARA_CARRETILHA").AsFloat();
    // Unlike the weight above, this one counts just for products flagged as using a hook, even if
    // the parameters hold a value.
    if (Q_Tara.FieldByName("UTILIZA_GANCHEIRA").AsInteger() == 1) {
      vPesoGancheira = linha ? Q_ParametrosProducao.FieldByName("TARA_GANCHEIRA").AsFloat() : 0;
      if (Q_Tara.FieldByName("TARA_GANCHEIRA").AsFloat() > 0)
        vPesoGancheira = Q_Tara.FieldByName("TARA_GANCHEIRA").AsFloat();
    }
  }
  return total + vPesoCarretilha + vPesoGancheira;
}

// Reopens for the product given, whatever was open before. The line comes by an outer join, so a
// product without a line still gives a row, with its line columns null.
void Janela::AbreLinhaProduto(double sequencial_produto) {
  if (Q_LinhaProduto.SQL().Count() == 0)
    TrocaSql(Q_LinhaProduto, "Q_LinhaProduto",
        "SELECT /*PRG #316*/ L.SEQUENCIAL_LINHA, L.ORIGEM, L.VALIDA_PALLETIZACAO_EXPEDICAO "
        "FROM MORVO_VEN.PRODUTO P LEFT JOIN MORVO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA "
        "WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");
  Q_LinhaProduto.Close();
  Q_LinhaProduto.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(sequencial_produto);
  Q_LinhaProduto.Open();
}

// Reuses the open query when its parameter already holds this product, which is the case in
// GravaCaixaRetorno, where the line is opened just before. `Active()` is tested first, so the
// parameter isn't asked for before the SQL has been set.
bool Janela::PaletizaAutomatico(double sequencial_produto) {
  if (!Q_LinhaProduto.Active() || Q_LinhaProduto.ParamByName("SEQUENCIAL_PRODUTO").AsFloat() != sequencial_produto)
    AbreLinhaProduto(sequencial_produto);
  return reception::PaletizaNaLinha(ParametroLista("PALLETIZA_AUTOMATICO_RECEPCAO") == 1, lista_->Q_Parametros,
                                    Q_LinhaProduto);
}

// Inserts one hook record and returns its id, which the rows of its pieces then carry. It runs
// inside the transaction opened by GravaCaixaRetorno. The production line is taken from
// vIdLinhaProducao if the box's history gave one, otherwise looked up here.
double Janela::CriaGancheira(double sequencial_produto) {
  if (vIdLinhaProducao == 0) {
    reception::Consulta linha(
        "SELECT /*PRG #316*/ MIN(L.ID_LINHA_PRODUCAO) FROM MORVO_PCP.LINHA_PRODUCAO L "
        "WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA AND L.TIPO_PROCESSO = 'T'");
    linha.ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa());
    linha.Open();
    // MIN without grouping returns a row even when nothing matches, so "no line" shows as a null
    // value and not as an empty result. It is kept as 0.
    vIdLinhaProducao = linha.Fields(0).IsNull() ? 0 : linha.Fields(0).AsFloat();
  }
  if (Q_InserirGancheira.SQL().Count() == 0) {
    // The condition is never true: the dataset opens with no rows and serves only for appending.
    // It stays open between hooks.
    TrocaSql(Q_InserirGancheira, "Q_InserirGancheira", "SELECT * FROM MORVO_PCP.GANCHEIRA WHERE 1 = 2");
    reception::PreparaGancheira(Q_InserirGancheira, Upd_InserirGancheira);
  }
  if (!Q_InserirGancheira.Active()) Q_InserirGancheira.Open();
  const double id = ProximoValorSequencia("MORVO_PCP.SQ_GANCHEIRA");
  const rtl::Variant endereco =
      BuscaValor("MORVO_VEN.DESTINO_RECEPCAO_PRODUTO", "ID_ENDERECO_ALMOXARIFADO", "ID_DESTINO_RECEPCAO_PRODUTO", "",
                 lista_->MainTable.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").Value());
  // Refused before Append, so no half-filled record stays behind in the dataset. Abort leaves by
  // exception; the caller gets no id back.
  if (endereco.IsNullOrEmpty() || rtl::Trim(endereco.AsString()).empty()) {
    ui::MessageDlg("Endereço Almoxarifado não localizado para o Destino Informado!", ui::MsgDlgType::Error, ui::mbOK);
    rtl::Abort();
  }
  data::Query& g = Q_InserirGancheira;
  g.Append();
  g.FieldByName("ID_GANCHEIRA").SetValue(id);
  g.FieldByName("SEQUENCIAL_PRODUTO").SetValue(sequencial_produto);
  g.FieldByName("ID_ENDERECO_ALMOXARIFADO").SetValue(endereco);
  // 0 is the internal mark for "no line" and must reach the table as null, not as a line numbered
  // 0.
  g.FieldByName("ID_LINHA_PRODUCAO")
      .SetValue(vIdLinhaProducao == 0 ? rtl::Variant::Null() : rtl::Variant(vIdLinhaProducao));
  // A DateTime counts days with the time as its fraction, so the floor keeps the date and drops
  // the hour.
  g.FieldByName("DATA_CRIACAO").SetValue(rtl::DateTime{std::floor(DataHoraServidor().value)});
  g.FieldByName("USUARIO_CRIACAO").SetValue(UsuarioAtual());
  reception::GravaGancheira(g);
  // Forgotten after use, so the next hook takes the line from its own box's history or looks it up
  // again, and doesn't inherit this one.
  vIdLinhaProducao = 0;
  return id;
}

// Takes the code from vDadosEntrada, which ProcessaCodigoBarras and ComDataPacketLeitorPacket fill
// before calling. Returns true when the rows were written or there was no code to record, false on
// a refusal or a failed write; by then the operator has already been told why. Everything up to
// the transaction only checks and resolves values, so a refusal there leaves no item row.
bool Janela::GravaCaixaRetorno() {
  data::Query& t = lista_->MainTable;
  // The date is demanded only when its field is on screen and the parameter is 1; a hidden field
  // never blocks the recording. The lot number below follows the same rule.
  if (edtDataValidade->Visible() && edtDataValidade->IsEmpty() &&
      ParametroLista("OBRIGA_DATA_VALIDADE_RECEPCAO") == 1) {
    MensagemExpedicao("Atenção! Informe a Data de Validade!", 22);
    if (edtDataValidade->CanFocus()) edtDataValidade->SetFocus();
    return false;
  }
  if (edtNumeroLote->Visible() && rtl::Trim(edtNumeroLote->Text()).empty() &&
      ParametroLista("OBRIGA_NUMERO_LOTE_RECEPCAO") == 1) {
    MensagemExpedicao("Atenção! Informe o Número do Lote!", 22);
    if (edtNumeroLote->CanFocus()) edtNumeroLote->SetFocus();
    return false;
  }
  if (!t.FieldByName("Data Encerramento").IsNull()) {
    MensagemExpedicao("Recepção encerrada!\rImpossível adicionar algum item.", 20);
    return false;
  }
  // The header is saved before any item row, because those rows carry its ID_RECEPCAO_PRODUTO. It
  // is then put back into edit, the state it was found in.
  if (Editando()) {
    Grava();
    t.Edit();
  }
  // With no code the call amounts to the checks and the header save above, and counts as success.
  if (vDadosEntrada.empty()) return true;
  DefinirDadosMensagemExpedicao(vDadosEntrada, "0", 0, 0, 0, 0);

  const std::string codigo = rtl::Trim(vDadosEntrada);
  const size_t comprimento = rtl::Length(codigo);
  const std::string tamanho = std::to_string(comprimento);
  // Shows the message and returns the token for the caller to throw, so `throw recusa(...)`
  // reaches the handler at the end, which returns false without a second message. Passing false
  // keeps the code in vDadosEntrada.
  auto recusa = [this](const std::string& texto, int fonte, bool limpa = true) {
    MensagemExpedicao(texto, fonte);
    if (limpa) vDadosEntrada.clear();
    return Recusa{};
  };
  const bool balanca = rgFormaEntrada->ItemIndex() == 1;

  try {
    // Box number.
    const codigo_barras::Layout layout = LayoutCodigoBarras(static_cast<double>(comprimento));
    // When the plant has a company code, the box number on the label includes it, which changes
    // both how many digits are expected and how they are cut.
    const bool prefixo = !PrefixoEmpresaCaixa.empty();
    int n = 0;
    std::string caixa;
    try {
      n = codigo_barras::DigitosNumeroCaixa(layout, prefixo);
      caixa = codigo_barras::NumeroCaixa(layout, codigo, prefixo);
    } catch (const rtl::EAbort&) {
      // An abort goes on to the caller; other failures while cutting the number become a refusal
      // naming the code's length.
      throw;
    } catch (const std::exception&) {
      throw recusa("Problemas ao pegar o número da caixa do Código de barras de " + tamanho + " posições!", 22);
    }
    // Catches a code cut short: the layout says how many digits the box number takes, and a number
    // of another width would search for a different box.
    if (static_cast<int>(rtl::Length(caixa)) != n)
      throw recusa("Número da caixa (" + caixa + ") inválido!" + "\r" + "Código de Barras de " + tamanho +
                       " posições exige caixa com " + std::to_string(n) + " dígitos.",
                   20, false);

    // History.
    if (Q_LocalizaCaixa.SQL().Count() == 0)
      TrocaSql(Q_LocalizaCaixa, "Q_LocalizaCaixa",
          "SELECT /*PRG #316*/ P.CODIGO_PRODUTO, L.SEQUENCIAL_PRODUTO, L.ID_LINHA_PRODUCAO, L.DATA_PRODUCAO, "
          "L.DATA_ABATE, L.TARA_EMBALAGEM, L.TARA_CAIXA, L.TARA_TOTAL, L.QUANTIDADE, NVL(L.PESO_EXPEDIDO, L.PESO) "
          "PESO, "
          "NVL(L.CANCELADO, 0) CANCELADO, "
          "(SELECT COUNT(1) FROM MORVO_PCP.LOTE_ENTRADA X WHERE X.NUMERO_CAIXA = L.NUMERO_CAIXA "
          "AND (X.EXPEDIDO = 1 OR X.ID_ITEM_PEDIDO_LOTE IS NOT NULL)) EXPEDIDO, "
          "(SELECT COUNT(1) FROM MORVO_VEN.ITEM_PEDIDO_LOTE IPL WHERE IPL.NUMERO_CAIXA = L.NUMERO_CAIXA AND EXISTS "
          "(SELECT 1 FROM MORVO_PCP.LOTE_ENTRADA X WHERE X.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE)) "
          "TEM_ITEM_LOTE, "
          "(SELECT COUNT(1) FROM MORVO_PCP.LOTE_ENTRADA X JOIN MORVO_VEN.ITEM_RECEPCAO_PRODUTO XI "
          "ON XI.ID_ITEM_RECEPCAO_PRODUTO = X.ID_ITEM_RECEPCAO_PRODUTO JOIN MORVO_VEN.RECEPCAO_PRODUTO XR "
          "ON XR.ID_RECEPCAO_PRODUTO = XI.ID_RECEPCAO_PRODUTO WHERE X.NUMERO_CAIXA = L.NUMERO_CAIXA "
          "AND XR.TIPO_RECEPCAO = 'N' AND NVL(X.EXPEDIDO, 0) = 0 AND X.ID_ITEM_PEDIDO_LOTE IS NULL) DEVOLVIDO, "
          "(SELECT COUNT(1) FROM MORVO_PCP.LOTE_ENTRADA X JOIN MORVO_VEN.ITEM_RECEPCAO_PRODUTO XI "
          "ON XI.ID_ITEM_RECEPCAO_PRODUTO = X.ID_ITEM_RECEPCAO_PRODUTO WHERE X.NUMERO_CAIXA = L.NUMERO_CAIXA) "
          "TEM_RECEPCAO, P.TIPO_PECA TIPO, L.DATA_VALIDADE, L.DATA_IMPRESSA, 0 FATURADO, P.DIAS_VALIDADE "
          "FROM MORVO_PCP.LOTE_ENTRADA L JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
          "LEFT JOIN MORVO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO "
          "LEFT JOIN MORVO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO "
          "WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA AND (R.CODIGO_EMPRESA = :CODIGO_EMPRESA OR R.ID_RECEPCAO_PRODUTO IS "
          "NULL) "
          "ORDER BY L.ID_LOTE_ENTRADA DESC");
    // Rows come newest entry first and the code below reads just the first, so the latest entry of
    // the box decides its product, weight and dates. Entries without a reception count as well as
    // those of this company's receptions.
    Q_LocalizaCaixa.Close();
    Q_LocalizaCaixa.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
    Q_LocalizaCaixa.ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa());
    Q_LocalizaCaixa.Open();
    // validaCaixa shows its own message, hence the plain return. With the scale it also refills
    // edtPecas and edtProduto, so the piece count further down has to be read after this call.
    if (!validaCaixa(static_cast<int16_t>(rgFormaEntrada->ItemIndex()), caixa)) return false;
    const data::Query& h = Q_LocalizaCaixa;
    const bool historico = !h.IsEmpty();

    // Product.
    std::string codigoProduto;
    double sequencial = 0;
    // A box can pass validaCaixa and still have no history here: that check doesn't filter by
    // company, this search does. The product then has to come from the EAN in the code.
    if (!historico) {
      const std::string ean = rtl::Trim(codigo_barras::Trecho(layout, codigo, "EAN13"));
      bool achou = false;
      // Digits only: "%" and "_" of a label are no wildcards.
      if (!ean.empty() && ean.find_first_not_of("0123456789") == std::string::npos) {
        if (Q_LocalizaProduto.SQL().Count() == 0)
          TrocaSql(Q_LocalizaProduto, "Q_LocalizaProduto",
              "SELECT /*PRG #316*/ P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO FROM MORVO_VEN.PRODUTO P "
              "JOIN MORVO_VEN.PRODUTO_EAN E ON E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
              "WHERE E.CODIGO_EAN LIKE :CODIGO_BARRA ORDER BY P.SEQUENCIAL_PRODUTO");
        // Tries the label's digits as the end of a registered EAN, then as its beginning, since
        // the layout may carry only part of it. For 7891234 the patterns are %7891234 and
        // 7891234%. The first hit wins, lowest product sequence first, and the query stays open on
        // that row for the reads below.
        for (const std::string& padrao : {"%" + ean, ean + "%"}) {
          Q_LocalizaProduto.Close();
          Q_LocalizaProduto.ParamByName("CODIGO_BARRA").SetAsString(padrao);
          Q_LocalizaProduto.Open();
          if (!Q_LocalizaProduto.IsEmpty()) {
            achou = true;
            break;
          }
        }
      }
      // Also reached when the label has no EAN or holds something other than digits there, since
      // no search is made then.
      if (!achou)
        throw recusa(
            "Código EAN do produto não cadastrado ou parametrizado com quantidade de dígitos diferente no cadastro "
            "de \"Parâmetros de Código de Barras\"!",
            19);
      codigoProduto = rtl::Trim(Q_LocalizaProduto.FieldByName("CODIGO_PRODUTO").AsString());
      sequencial = Q_LocalizaProduto.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
    } else {
      codigoProduto = rtl::Trim(h.FieldByName("CODIGO_PRODUTO").AsString());
      sequencial = h.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
      const double expedido = h.FieldByName("EXPEDIDO").AsFloat();
      const double devolvido = h.FieldByName("DEVOLVIDO").AsFloat();
      const double itemLote = h.FieldByName("TEM_ITEM_LOTE").AsFloat();
      const double recepcao = h.FieldByName("TEM_RECEPCAO").AsFloat();
      if (h.FieldByName("CANCELADO").AsInteger() == 1)
        throw recusa("Esta caixa está cancelada. Não será possível recepcioná-la!", 18);
      // The counts come from the box's entries: shipped ones against those received back by a type
      // N reception and not shipped again. Shipped 1 and returned 1 is refused; shipped 2 and
      // returned 1 is accepted, as one shipment is still out. The first test lets a box with 0 and
      // 0 pass.
      if (devolvido != 0 && devolvido >= expedido) throw recusa("Este produto já Retornou ao Estoque!", 28);
      // Order items linked to the box without a shipped entry, or fewer of them than its reception
      // entries, mean it didn't leave as claimed. For example, 1 order item, 1 shipped and 2
      // receptions is refused, while 2 order items and 1 reception pass.
      if (vInformouCaixa &&
          ((itemLote != 0 && expedido == 0) || (itemLote != 0 && expedido != 0 && itemLote < recepcao)))
        throw recusa("Tipo Recepção inválido! Este produto não foi expedido!", 18);
    }

    // Warehouse.
    const std::string condicaoEmpresa = "CODIGO_EMPRESA = " + rtl::FormatFloat("0", Empresa());
    rtl::Variant almox;
    try {
      almox = BuscaValor("MORVO_MAT.V_ALMOXARIFADO", "CODIGO_ALMOXARIFADO", "CODIGO_ALMOXARIFADO", condicaoEmpresa,
                         t.FieldByName("Código Almoxarifado").Value());
      // The header's warehouse must exist for this company. If it doesn't, the product's own
      // warehouse is tried under the same condition and, if found, becomes the header's, so later
      // boxes of this reception start from it.
      if (almox.IsNullOrEmpty()) {
        const rtl::Variant proprio =
            BuscaValor("MORVO_VEN.PRODUTO", "CODIGO_ALMOXARIFADO", "TRIM(CODIGO_PRODUTO)", "", codigoProduto);
        if (!proprio.IsNullOrEmpty())
          almox = BuscaValor("MORVO_MAT.V_ALMOXARIFADO", "CODIGO_ALMOXARIFADO", "CODIGO_ALMOXARIFADO", condicaoEmpresa,
                             proprio);
        if (!almox.IsNullOrEmpty()) {
          if (!Editando()) t.Edit();
          t.FieldByName("Código Almoxarifado").SetValue(almox);
          // The value was set by code, so the field's exit handler is called by hand.
          edtAlmoxarifadoExit(edtAlmoxarifado);
        }
      }
    } catch (const Recusa&) {
      throw;
    } catch (const std::exception&) {
      // A failed lookup is treated like an unknown warehouse and ends in the refusal just below.
      almox = rtl::Variant::Null();
    }
    if (almox.IsNullOrEmpty()) throw recusa("Almoxarifado não encontrado ou inativo!", 28);

    // Decimals: 2 when the layout does not say.
    int decimais = 2;
    {
      const codigo_barras::Campo* c = layout.Busca("NUMERO_DECIMAIS");
      // Three outcomes: no such field, or one at position 0, keeps the 2; a readable number is
      // used as it is; an unreadable one gives 0, so figures are taken as whole numbers.
      if (c && c->posicao != 0) {
        int64_t v = 0;
        decimais = rtl::TryStrToInt(rtl::Trim(codigo_barras::Trecho(layout, codigo, "NUMERO_DECIMAIS")), v)
                       ? static_cast<int>(v)
                       : 0;
      }
    }
    // Reads one numeric field of the code and scales it: "0012345" with 3 decimals is 12.345.
    // Blank or non-numeric text throws, and the callers below turn that into their own refusal.
    auto valor = [&](std::string_view coluna) {
      return rtl::StrToFloat(rtl::Trim(codigo_barras::Trecho(layout, codigo, coluna))) / Potencia10(decimais);
    };

    // Weight.
    double peso = 0;
    try {
      // The recorded weight of a known box wins over the one on the label; the label counts only
      // without history.
      peso = historico ? h.FieldByName("PESO").AsFloat() : valor("PESO_LIQUIDO");
    } catch (const std::exception&) {
      throw recusa("Peso do produto(" + rtl::FormatFloat("0.000", peso) + ") inválido !", 28);
    }
    if (peso == 0) throw recusa("Peso do produto deve ser maior que zero!", 26);
    // The scale's figure for this weighing: none for a net outside (1, 300).
    if (balanca && !ckbGancheira->Checked() && vPesoGravar <= 0)
      throw recusa("Peso do produto deve ser maior que zero!", 26);

    // Quantity and labels.
    double quantidade = 1;
    // An unreadable quantity is no reason to refuse the box: the value stays at 1, as it does for
    // zero or negative figures below.
    try {
      if (historico)
        quantidade = h.FieldByName("QUANTIDADE").AsFloat();
      else if (layout.Presente("QUANTIDADE"))
        quantidade = codigo_barras::Quantidade(layout, codigo);
    } catch (const std::exception&) {
    }
    if (quantidade <= 0) quantidade = 1;
    int etiquetas = 1;
    // A hook is split into one row per piece, so the count moves to the number of labels and each
    // row holds 1. The count is copied here, so later changes to the spinner don't alter the
    // number of passes through the loop.
    if (ckbGancheira->Checked()) {
      etiquetas = spnGancheira->Value();
      quantidade = 1;
    }
    // Comes last on purpose of order: with the scale, the count in the visible field replaces
    // whatever the history, the code or the hook gave.
    if (edtPecas->Visible() && balanca) {
      double pecas = 0;
      try {
        pecas = edtPecas->Value();
      } catch (const std::exception&) {
        throw recusa("Problemas com o valor informado no campo \"Peças\" !", 26);
      }
      if (pecas <= 0) throw recusa("O valor informado no campo Peças deve ser maior que zero!", 26);
      quantidade = pecas;
    }

    // Tares.
    CalculaTaraProduto(codigoProduto);
    // Precedence for the total tare: the box's history, then the label, then the figure just
    // calculated. vTaraEmbalagem and vTaraCaixa come from the calculation in all three cases.
    double taraTotal = vTaraTotalUnd;
    if (historico) {
      taraTotal = h.FieldByName("TARA_TOTAL").AsFloat();
      // Handed to CriaGancheira through the field; 0 makes it look up a line for the company.
      vIdLinhaProducao = h.FieldByName("ID_LINHA_PRODUCAO").AsFloat();
    } else if (layout.Presente("TARA_TOTAL")) {
      try {
        taraTotal = valor("TARA_TOTAL");
      } catch (const std::exception&) {
        throw recusa("Problemas ao obter a \"Tara Total\" !", 26);
      }
    }

    // Production and slaughter dates.
    rtl::DateTime producao{};
    try {
      if (historico) {
        producao = h.FieldByName("DATA_PRODUCAO").AsDateTime();
      } else {
        const std::optional<rtl::DateTime> d = codigo_barras::DataProducao(layout, codigo);
        // A code without a production date takes the server's clock, not the workstation's.
        producao = d ? *d : DataHoraServidor();
      }
    } catch (const std::exception&) {
      throw recusa("Data inválida!", 28);
    }
    vDataAbate = historico ? h.FieldByName("DATA_ABATE").AsDateTime()
                           : (edtDataAbate->IsEmpty() ? rtl::DateTime{} : edtDataAbate->Date());

    // Destination.
    const rtl::Variant destino =
        BuscaValor("MORVO_VEN.DESTINO_RECEPCAO_PRODUTO", "ID_DESTINO_RECEPCAO_PRODUTO", "CODIGO_DESTINO",
                   vPermiteEnderecarCamara ? "ID_CAMARA IS NOT NULL" : "ID_CAMARA IS NULL",
                   t.FieldByName("CODIGO_DESTINO").Value());
    if (destino.IsNullOrEmpty()) throw recusa("Destino da Recepção inválido!", 18);

    // Line, automatic pallet, label and its language.
    AbreLinhaProduto(sequencial);
    const bool automatico = PaletizaAutomatico(sequencial);
    const bool etiqueta = DefineLayoutEtiqueta(sequencial);
    rtl::Variant idioma = rtl::Variant::Null();
    if (etiqueta) {
      // Unlike recusa, this leaves the code in place and moves the focus to the language field,
      // where the operator has to act.
      auto semIdioma = [this](const char* texto) {
        MensagemExpedicao(texto, 23);
        if (edtIdioma->Visible() && edtIdioma->Enabled() && edtIdioma->CanFocus()) edtIdioma->SetFocus();
        return Recusa{};
      };
      try {
        idioma =
            BuscaValor("MORVO_PCP.IDIOMA", "ID_IDIOMA", "ID_IDIOMA", "", rtl::StrToFloat(rtl::Trim(edtIdioma->Text())));
      } catch (const std::exception&) {
        throw semIdioma("Problemas ao localizar o Idioma da Etiqueta a ser Impressa!");
      }
      if (idioma.IsNullOrEmpty()) throw semIdioma("Idioma da Etiqueta a ser Impressa não localizado!");
    }

    // The per-piece weight of a hook, from the code composed at the weighing.
    double pesoPeca = peso;
    // The history's weight is that of the whole box, so a hook takes its piece weight from the
    // code that ExecutaPesagem composed, where the weighing was already divided.
    if (verificaGancheira()) {
      try {
        pesoPeca = valor("PESO_LIQUIDO");
      } catch (const std::exception&) {
        throw recusa("Peso do produto(" + rtl::FormatFloat("0.000", peso) + ") inválido !", 28);
      }
    }

    // Rows.
    data::Database* db = t.GetDatabase();
    // Joins a transaction that is already open instead of starting a second one; the commit or
    // rollback below then ends that one.
    if (db && !db->InTransaction()) db->StartTransaction();
    vPesoGancheiraLancado = 0;
    double gancheira = 0;
    double idItem = 0;
    bool falhou = false;
    const double idRecepcao = t.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat();
    // New numbers of a hook as wide as the first box reads back (company code included).
    const int largura = std::max(layout.Busca("NUMERO_CAIXA") ? layout.Busca("NUMERO_CAIXA")->qtdDigitos : 0,
                                 static_cast<int>(caixa.size()));
    try {
      if (Q_AddItemRecepcao.SQL().Count() == 0)
        TrocaSql(Q_AddItemRecepcao, "Q_AddItemRecepcao",
            "INSERT INTO MORVO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
            "SEQUENCIAL_PRODUTO, NUMERO_CAIXA, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, FORMA_ENTRADA, USUARIO, "
            "DATA_PRODUCAO, ID_DESTINO_RECEPCAO_PRODUTO, TARA_EMBALAGEM, TARA_CAIXA, TARA_TOTAL, ID_IDIOMA, "
            "SEQUENCIA_RASTREABILIDADE, BANDA, ID_RECEPCAO_ITEM_RASTREADO, SEQUENCIAL_PRODUTO_ORIGEM, DATA_ABATE, "
            "DATA_VALIDADE, NUMERO_LOTE, ID_GANCHEIRA, QUANTIDADE_GANCHEIRA, SIF, ETIQUETA_FORNECEDOR, ID_PALLET) "
            "VALUES (:ID_ITEM_RECEPCAO_PRODUTO, :ID_RECEPCAO_PRODUTO, :SEQUENCIAL_PRODUTO, :NUMERO_CAIXA, "
            ":CODIGO_ALMOXARIFADO, :QUANTIDADE, :PESO, :FORMA_ENTRADA, :USUARIO, :DATA_PRODUCAO, "
            ":ID_DESTINO_RECEPCAO_PRODUTO, :TARA_EMBALAGEM, :TARA_CAIXA, :TARA_TOTAL, :ID_IDIOMA, NULL, NULL, NULL, "
            ":SEQUENCIAL_PRODUTO_ORIGEM, :DATA_ABATE, :DATA_VALIDADE, :NUMERO_LOTE, :ID_GANCHEIRA, "
            ":QUANTIDADE_GANCHEIRA, :SIF, NULL, :ID_PALLET)");
      data::Query& q = Q_AddItemRecepcao;
      for (int i = 1; i <= etiquetas; ++i) {
        std::string numero = caixa;
        if (i > 1) {
          // The company code follows the sequence; at least the field's width, never cut.
          const std::string novo = rtl::FormatFloat("0", ProximoNumeroCaixa()) + PrefixoEmpresaCaixa;
          // Example: sequence 4567 with company code 012 and a width of 11 gives 4567012, padded
          // to 00004567012. A number already at or over the width is kept whole, and the
          // subtraction is evaluated only when it can't go below zero.
          numero = novo.size() < static_cast<size_t>(largura) ? std::string(largura - novo.size(), '0') + novo : novo;
          if (rtl::Trim(novo).empty()) {
            ui::MessageBox("Problemas ao gerar um numero de caixa novo.\r\nProcesso não concluído na totalidade!",
                           ".:: Advertência ::.", ui::MB_ICONERROR);
            rtl::Abort();
          }
        } else if (verificaGancheira()) {
          // Reached on the first pass only, so the pieces share one hook. Being inside the
          // transaction, it is undone together with their rows.
          gancheira = CriaGancheira(sequencial);
        }
        double pesoLinha = peso;
        if (gancheira != 0) {
          // Each piece of a hook weighs what the composed code says; the rows add up to the weighing.
          pesoLinha = pesoPeca;
          // The last piece takes the remainder. 10 kg in 3 pieces is 3.333, 3.333 and 3.334. With
          // rounding to one decimal switched on there is no correction: three rows of 3.3 stay as
          // they are.
          if (vArredondaPesoGancheira != 1 && etiquetas > 1 && i == etiquetas)
            pesoLinha = static_cast<double>(vPesoItem) - vPesoGancheiraLancado;
        } else if (balanca) {
          // A single weighed box is recorded with the scale's net weight, not with the one found
          // in its history.
          pesoLinha = static_cast<double>(vPesoGravar);
        }
        idItem = ProximoValorSequencia("MORVO_VEN.SQ_ITEM_RECEPCAO_PRODUTO");
        double idPallet = 0;
        if (cbPaletizar->Checked() && pnlPaletizar->Visible())
          idPallet = F_FramePaletizar1->RetornaPallet(sequencial, almox.AsDouble(), idRecepcao, 0);
        const double sif = edtSif->Value();
        const std::string lote = rtl::Trim(edtNumeroLote->Text());
        Numero(q, "ID_ITEM_RECEPCAO_PRODUTO", idItem);
        Numero(q, "ID_RECEPCAO_PRODUTO", idRecepcao);
        Numero(q, "SEQUENCIAL_PRODUTO", sequencial);
        Texto(q, "NUMERO_CAIXA", numero);
        Numero(q, "CODIGO_ALMOXARIFADO", t.FieldByName("Código Almoxarifado").AsFloat());
        Numero(q, "QUANTIDADE", quantidade);
        Numero(q, "PESO", pesoLinha);
        Texto(q, "FORMA_ENTRADA", balanca ? "B" : "L");
        Texto(q, "USUARIO", UsuarioAtual());
        Data(q, "DATA_PRODUCAO", rtl::DateTime{std::floor(producao.value)});
        Numero(q, "ID_DESTINO_RECEPCAO_PRODUTO", destino.AsDouble());
        Numero(q, "TARA_EMBALAGEM", vTaraEmbalagem);
        Numero(q, "TARA_CAIXA", vTaraCaixa);
        Numero(q, "TARA_TOTAL", taraTotal);
        // Here and in the rows below, the last argument flags a value that isn't there; 0 or an
        // empty text stands for "none" on this side.
        Numero(q, "ID_IDIOMA", idioma.IsNullOrEmpty() ? 0 : idioma.AsDouble(), idioma.IsNullOrEmpty());
        Numero(q, "SEQUENCIAL_PRODUTO_ORIGEM", vSequencialProdutoComposto, vSequencialProdutoComposto == 0);
        Data(q, "DATA_ABATE", vDataAbate, vDataAbate.value <= 0);
        Data(q, "DATA_VALIDADE", edtDataValidade->IsEmpty() ? rtl::DateTime{} : edtDataValidade->Date(),
             edtDataValidade->IsEmpty());
        Texto(q, "NUMERO_LOTE", lote, lote.empty());
        Numero(q, "ID_GANCHEIRA", gancheira, gancheira == 0);
        Numero(q, "QUANTIDADE_GANCHEIRA", spnGancheira->Value(), gancheira == 0);
        Numero(q, "SIF", sif, sif == 0);
        Numero(q, "ID_PALLET", idPallet, idPallet == 0);
        // The statement is prepared once and reused; only the parameter values change from row to
        // row.
        if (!q.Prepared()) q.Prepare();
        q.ExecSQL();
        // Summed after the row's weight is settled, as the last piece of the hook is calculated
        // from this total.
        vPesoGancheiraLancado += pesoLinha;
        if (etiqueta && gancheira == 0) ImprimeEtiquetaCaixa(0, idItem);
        if (automatico) PreparaNovaLeitura(idItem);
        if (pnlPaletizar->Visible()) FechaPalletCompleto(sequencial, idPallet);
        TocaSomOk();
      }
    } catch (const std::exception& e) {
      // After a failure the method still runs to its end, to refresh the list, and reports through
      // this flag. An error in the rollback itself is dropped so that it doesn't replace the one
      // already shown.
      falhou = true;
      ui::MessageDlg(std::string("Problemas ao Gravar o Item da Recepção!\r") + e.what(), ui::MsgDlgType::Error,
                     ui::mbOK);
      try {
        if (db && db->InTransaction()) db->Rollback();
      } catch (const std::exception&) {
      }
    }
    // A rolled-back hook has no label.
    if (gancheira != 0 && !falhou) ImprimeEtiquetaCaixa(gancheira, idItem);
    // After a rollback there is no open transaction, so this does nothing.
    if (db && db->InTransaction()) db->Commit();
    AbreItensRecepcao();
    Q_ItemRecepcaoProduto.Locate("SEQUENCIAL_PRODUTO", sequencial);
    return !falhou;
  } catch (const Recusa&) {
    return false;
  }
}
