// Own labels in the detail window: the box against the boxes the reception's
// document announces, the entry invoice's warehouse and the number a label
// text carries.
#include <cmath>

#include "core/U_Morvo.h"
#include "devices/U_MensagemPadrao.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"
#include "reception/CodigoBarras.h"
#include "reception/Consulta.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Sequencia.h"

namespace {

// Takes one own-label code from scanned text to a recorded reception item. ProcessaEtiquetaPropria
// carries the sequence: it checks the header, derives the box number from the layout for the
// code's length, opens Q_LocalizaCaixa, and then takes the values from the box row if there is
// one, otherwise from the label and the product found by its EAN. The helpers hand results back
// through shared queries and form fields, so a lookup has to run before its query is read. A
// failed step returns false before the item is recorded. The path ends in GravaItemRecepcao, or in
// SeguraTransferencia when the weight must first be confirmed.
constexpr const char* kCaixaDocumento =
    "SELECT /*PRG #315*/ C.NUMERO_CAIXA, P.CODIGO_PRODUTO, C.PESO, "
    "C.QUANTIDADE, "
    "DECODE(C.ID_ITEM_RECEPCAO_PRODUTO, NULL, 0, 1) CAIXAJALIDA FROM "
    "MORVO_VEN.CONSISTENCIA_ITEM_RECEPCAO C "
    "JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO "
    "WHERE C.NUMERO_CAIXA = :NUMERO_CAIXA ";

// An invoice number as the document rows keep it: whole, without zeros in
// front.
std::string NumeroDocumento(double n) {
  // The fraction is cut before printing because "%.0f" alone rounds: 1234.7 gives "1234" here,
  // where it would otherwise give "1235". snprintf stays inside the 32 characters whatever the
  // number.
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.0f", std::trunc(n));
  return texto;
}

}  // namespace

// Answers true at once for entry forms 1 and 3, and for form 2 while the box field is empty.
// Otherwise the box must have a row under the reception's own document that is not yet tied to a
// reception item. For entry form 2 it also works on the screen: an accepted box fills and locks
// the product, weight and pieces, a refused one unlocks them and clears the box field.
bool TF_Recepcao_Produto_Detalhe::ValidaCaixaDocumento(int formaEntrada, const std::string& numero_caixa) {
  if (formaEntrada == 1 || formaEntrada == 3) return true;
  if (formaEntrada == 2 && edtNumeroCaixa->Text->empty()) return true;
  const data::Query& t = lista_->MainTable;
  // This has to stay ahead of q.Open() below, which reads the consistency table.
  if (lista_->rgTipoRecepcao->ItemIndex() == 5)
    GerarConsistenciaArmazenagem(numero_caixa, t.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat());

  const std::string tipo = Cabecalho("TIPO_DOCUMENTO");
  // The base statement ends after its WHERE on the box number, so each document type adds one AND
  // with the same :DOCUMENTO parameter. A new type needs its own branch that sets both the text
  // and the value.
  std::string sql = kCaixaDocumento;
  rtl::Variant documento;
  if (tipo == "R") {
    sql += "AND C.SEQUENCIAL_ROMANEIO = :DOCUMENTO";
    documento = t.FieldByName("NUMERO_ROMANEIO").Value();
  } else if (tipo == "P") {
    sql += "AND C.SEQUENCIAL_PEDIDO = :DOCUMENTO";
    documento = t.FieldByName("SEQUENCIAL_PEDIDO_EXPORTACAO").Value();
  } else if (tipo == "N") {
    // Document numbers are text that may carry zeros in front.
    sql +=
        "AND LTRIM(NVL(C.NUMERO_DOCUMENTO, TO_CHAR(C.NUMERO_NOTA_SAIDA)), "
        "'0') = :DOCUMENTO";
    // The header text goes through a number and back so that it loses its zeros as the SQL side
    // does: "000123" becomes 123 and then "123". Text that is not a number becomes "0", which
    // matches no row, since stripping the zeros from a stored number cannot leave a "0".
    documento = NumeroDocumento(PesoEtiqueta(Cabecalho("Número Nota Entrada")));
  } else {
    // No statement answers for another document: the box is refused.
    MensagemPadrao(
        "Atenção!\rO tipo de documento \"" + tipo + "\" da recepção não permite conferir a etiqueta com o documento!",
        28, false);
    return false;
  }
  reception::Consulta q(sql);
  q.ParamByName("NUMERO_CAIXA").SetValue(numero_caixa);
  q.ParamByName("DOCUMENTO").SetValue(documento);
  q.Open();

  bool aceita = false;
  // The empty test comes first because CAIXAJALIDA can be read only from a row. That column is 1
  // once the announced row carries the id of a reception item.
  if (q.IsEmpty())
    MensagemPadrao("Atenção!\rEtiqueta não encontrada!", 28, false);
  else if (q.FieldByName("CAIXAJALIDA").AsInteger() == 1)
    MensagemPadrao("Atenção!\rEsta etiqueta ja foi recepcionada!", 28, false);
  else
    aceita = true;

  if (formaEntrada == 2) {
    if (aceita) {
      edProduto->SetValue(q.FieldByName("CODIGO_PRODUTO").AsFloat());
      // Assigning a value does not move the focus, so the exit handler is called by hand, if one
      // is set, to run what leaving the product field would run.
      if (edProduto->OnExit) edProduto->OnExit(edProduto);
      edPeso->SetValue(q.FieldByName("PESO").AsFloat());
      // A row without a quantity shows 0 pieces.
      edPecas->SetValue(q.FieldByName("QUANTIDADE").IsNull() ? 0 : q.FieldByName("QUANTIDADE").AsFloat());
    }
    // Values that came from the document are locked against typing. After a refusal the same
    // controls open again, and this must happen before the focus is moved below, because a
    // disabled field cannot take it.
    for (ui::Control* c : std::initializer_list<ui::Control*>{edProduto, edPeso, edPecas, B_Produto})
      c->Enabled = !aceita;
    if (!aceita) {
      if (edProduto->CanFocus()) edProduto->SetFocus();
      edtNumeroCaixa->Text = "";
    }
  }
  return aceita;
}

// Has three outcomes. It returns false when the invoice has no item, its material is null, or the
// material differs from the product on screen. It returns true when the item's warehouse equals
// the header's. When the material agrees but the warehouse does not, it shows the divergence,
// empties the header's warehouse and leaves by exception. The comparison uses the first row, which
// is the item with the lowest SEQUENCIAL_ITEM_ENTRADA.
bool TF_Recepcao_Produto_Detalhe::VerificaAlmoxarifadoNota() {
  data::Query& q = Q_ValidaAlmoxarifadoNotaEntrada;
  // The statement is added once and kept for later calls. Add appends lines, so without this test
  // a second call would put the same text behind the first. The other two lookup queries of this
  // window follow the same pattern.
  if (q.SQL().Count() == 0) {
    q.SetDatabaseName(core::kDataBase);
    q.SQL().Add(
        "SELECT /*PRG #315*/ I.CODIGO_MATERIAL, I.CODIGO_ALMOXARIFADO, "
        "A.DESCRICAO NOME_ALMOXARIFADO, "
        "N.NOTA_ENTRADA, N.SERIE, N.DATA_EMISSAO FROM MORVO_MAT.NOTA_ENTRADA N "
        "JOIN MORVO_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = "
        "N.SEQUENCIAL_NOTA_ENTRADA "
        "JOIN MORVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = "
        "N.CODIGO_FORNECEDOR "
        "JOIN MORVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE "
        "LEFT JOIN MORVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = "
        "I.CODIGO_ALMOXARIFADO "
        "WHERE N.NOTA_ENTRADA = :NOTA_ENTRADA AND N.SERIE = :SERIE AND "
        "E.CODIGO_ENTIDADE = :ENTIDADE "
        "AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA ORDER BY "
        "I.SEQUENCIAL_ITEM_ENTRADA");
  }
  const data::Query& t = lista_->MainTable;
  // The query may still be open from the previous call. It is closed so that the new parameter
  // values take effect when it opens again.
  q.Close();
  q.ParamByName("NOTA_ENTRADA")
      .AssignFieldValue(t.FieldByName("Número Nota Entrada"), t.FieldByName("Número Nota Entrada").Value());
  q.ParamByName("SERIE").SetValue(DBEdit4->Text());
  q.ParamByName("ENTIDADE")
      .AssignFieldValue(t.FieldByName("Código Entidade"), t.FieldByName("Código Entidade").Value());
  q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
  q.Open();
  if (q.IsEmpty() || q.FieldByName("CODIGO_MATERIAL").IsNull()) return false;
  const std::string almoxarifado = Cabecalho("Código Almoxarifado");
  // Both sides are tested for a value before they are compared, so an empty header code does not
  // reach StrToFloat. A missing warehouse on either side counts as a difference and goes on to the
  // material test.
  if (!q.FieldByName("CODIGO_ALMOXARIFADO").IsNull() && !almoxarifado.empty() &&
      q.FieldByName("CODIGO_ALMOXARIFADO").AsFloat() == rtl::StrToFloat(almoxarifado))
    return true;
  if (q.FieldByName("CODIGO_MATERIAL").AsFloat() != edProduto->Value()) return false;
  const data::Query& itens = Q_Item_Recepcao_Produto;
  // The warehouse name comes from the item grid, which may be closed, empty or without that
  // column. In those cases the pointer stays null and the message is built with an empty name.
  const data::Field* nome_grade =
      itens.Active() && !itens.IsEmpty() ? itens.FindField("DESCRICAO_ALMOXARIFADO") : nullptr;
  const std::string data_emissao = q.FieldByName("DATA_EMISSAO").IsNull()
                                       ? std::string()
                                       : rtl::FormatDateTime("dd/mm/yyyy", q.FieldByName("DATA_EMISSAO").AsDateTime());
  ui::MessageDlg("O Almoxarifado: " + dbAlmoxarifado->Text() + " - " +
                     (nome_grade && !nome_grade->IsNull() ? nome_grade->AsString() : std::string()) +
                     " está Divergente do Almoxarifado " + q.FieldByName("CODIGO_ALMOXARIFADO").AsString() + " - " +
                     q.FieldByName("NOME_ALMOXARIFADO").AsString() + " Informado nos Itens da Nota: " +
                     q.FieldByName("NOTA_ENTRADA").AsString() + " Série: " + q.FieldByName("SERIE").AsString() +
                     " Emitida Dia: " + data_emissao + " Por Favor, Verifique o Almoxarifado!",
                 ui::MsgDlgType::Error, ui::mbOK);
  if (dbAlmoxarifado->CanFocus()) dbAlmoxarifado->SetFocus();
  DefineCabecalho("Código Almoxarifado", rtl::Variant::Null());
  // Abort raises EAbort, so a divergence gives the caller no result to test. The header has
  // already been cleared by then, which forces the warehouse to be informed again.
  rtl::Abort();
}

// Turns label or header text into a number and gives 0 for empty or unreadable text instead of
// throwing. When codigoPaisEmpresa is 5860 only the last seven characters count: with a text of 12
// characters Copy starts at position 6 and takes 6 to 12. ValidaCaixaDocumento also uses it for
// the invoice number.
double TF_Recepcao_Produto_Detalhe::PesoEtiqueta(std::string_view peso) {
  const rtl::Variant& pais = lista_->codigoPaisEmpresa;
  const bool ultimos7 = !pais.IsNull() && pais.AsDouble() == 5860;
  const std::string texto =
      rtl::Trim(ultimos7 ? rtl::Copy(peso, static_cast<long>(rtl::Length(peso)) - 6, 7) : std::string(peso));
  double valor = 0;
  return rtl::TryStrToFloat(texto, valor) ? valor : 0;
}

// Opens Q_LocalizaCaixa for one box and leaves it open, and the caller reads the first row. The
// ordering therefore decides which source wins: for a transfer the announced rows get priority 1
// and the lot rows 2, otherwise the other way round. The window sums repeat the total of a kind on
// each of its rows, so two band rows with one reception each both show RECEBIDO 2. Announced rows
// carry zeros in the reception, shipping and order counts.
void TF_Recepcao_Produto_Detalhe::AbreLocalizaCaixa(const std::string& numero_caixa) {
  data::Query& q = Q_LocalizaCaixa;
  if (q.SQL().Count() == 0) {
    q.SetDatabaseName(core::kDataBase);
    // Per box row and band: its receptions by type in this company, shipped
    // or ordered, order-lot pairs and invoiced order lots; then the boxes the
    // company's documents announce. Counts are summed per kind.
    q.SQL().Add(
        "SELECT /*PRG #315*/ X.*, P.CODIGO_PRODUTO, P.DIAS_VALIDADE, "
        "P.TIPO_CLASSIFICACAO, P.MOVIMENTACAO_PRODUCAO, "
        "SUM(X.RECEBIDO_LINHA) OVER (PARTITION BY X.TIPO) RECEBIDO, "
        "SUM(X.RECEBIDO_EXPORTACAO_LINHA) OVER (PARTITION BY X.TIPO) "
        "RECEBIDO_EXPORTACAO, "
        "SUM(X.DEVOLVIDO_LINHA) OVER (PARTITION BY X.TIPO) DEVOLVIDO, "
        "SUM(X.EXPEDIDO_LINHA) OVER (PARTITION BY X.TIPO) EXPEDIDO, "
        "COUNT(1) OVER (PARTITION BY X.TIPO) TEM_RECEPCAO FROM ("
        " SELECT 'LOTE_ENTRADA' TIPO, DECODE(:TRANSFERENCIA, 1, 2, 1) "
        "PRIORIDADE, L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA,"
        " L.SEQUENCIAL_PRODUTO, L.PESO, L.QUANTIDADE, L.DATA_PRODUCAO, "
        "L.DATA_ABATE, L.DATA_VALIDADE,"
        " L.TARA_EMBALAGEM, L.TARA_CAIXA, L.TARA_TOTAL, L.ID_LINHA_PRODUCAO, "
        "NVL(L.CANCELADO, 0) CANCELADO,"
        " I.BANDA BANDA_ITEM,"
        " SUM(CASE WHEN R.TIPO_RECEPCAO = 'E' AND NVL(L.EXPEDIDO, 0) = 0 AND "
        "NOT EXISTS (SELECT 1 FROM"
        "   MORVO_VEN.ITEM_PEDIDO_LOTE O WHERE O.ID_LOTE_ENTRADA = "
        "L.ID_LOTE_ENTRADA) THEN 1 ELSE 0 END) RECEBIDO_LINHA,"
        " SUM(CASE WHEN R.TIPO_RECEPCAO = 'X' THEN 1 ELSE 0 END) "
        "RECEBIDO_EXPORTACAO_LINHA,"
        " SUM(CASE WHEN R.TIPO_RECEPCAO = 'D' AND NVL(L.EXPEDIDO, 0) = 0 THEN "
        "1 ELSE 0 END) DEVOLVIDO_LINHA,"
        " CASE WHEN NVL(L.EXPEDIDO, 0) = 1 OR EXISTS (SELECT 1 FROM "
        "MORVO_VEN.ITEM_PEDIDO_LOTE O"
        "   WHERE O.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA) THEN 1 ELSE 0 END "
        "EXPEDIDO_LINHA,"
        " (SELECT COUNT(1) FROM MORVO_VEN.ITEM_PEDIDO_LOTE O JOIN "
        "MORVO_PCP.LOTE_ENTRADA B"
        "   ON B.ID_LOTE_ENTRADA = O.ID_LOTE_ENTRADA WHERE "
        "TO_CHAR(O.NUMERO_CAIXA) = L.NUMERO_CAIXA) TEM_ITEM_LOTE,"
        " (SELECT COUNT(1) FROM MORVO_VEN.ITEM_PEDIDO_LOTE O"
        "   JOIN MORVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = "
        "O.SEQUENCIAL_ITEM_PEDIDO"
        "   JOIN MORVO_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = "
        "IP.SEQUENCIAL_PEDIDO"
        "   WHERE TO_CHAR(O.NUMERO_CAIXA) = L.NUMERO_CAIXA AND (PD.SITUACAO = "
        "'F' OR (PD.SITUACAO = 'C' AND EXISTS"
        "   (SELECT 1 FROM MORVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = "
        "PD.SEQUENCIAL_PEDIDO)))) FATURADO,"
        " CAST(NULL AS NUMBER) SEQUENCIA_ABATE, CAST(NULL AS NUMBER) "
        "ID_ESPECIE, CAST(NULL AS VARCHAR2(1)) SEXO,"
        " CAST(NULL AS NUMBER) ID_IDADE, CAST(NULL AS NUMBER) DIA"
        " FROM MORVO_PCP.LOTE_ENTRADA L"
        " LEFT JOIN MORVO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.NUMERO_CAIXA = "
        "L.NUMERO_CAIXA"
        " LEFT JOIN MORVO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = "
        "I.ID_RECEPCAO_PRODUTO"
        " WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA AND (I.ID_ITEM_RECEPCAO_PRODUTO "
        "IS NULL OR R.CODIGO_EMPRESA = :CODIGO_EMPRESA)"
        " GROUP BY L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA, L.SEQUENCIAL_PRODUTO, "
        "L.PESO, L.QUANTIDADE, L.DATA_PRODUCAO,"
        " L.DATA_ABATE, L.DATA_VALIDADE, L.TARA_EMBALAGEM, L.TARA_CAIXA, "
        "L.TARA_TOTAL, L.ID_LINHA_PRODUCAO,"
        " L.CANCELADO, L.EXPEDIDO, I.BANDA"
        " UNION ALL"
        " SELECT 'CONSISTENCIA', DECODE(:TRANSFERENCIA, 1, 1, 2), CAST(NULL AS "
        "NUMBER), C.NUMERO_CAIXA,"
        " C.SEQUENCIAL_PRODUTO, C.PESO, C.QUANTIDADE, C.DATA_PRODUCAO, "
        "C.DATA_ABATE, CAST(NULL AS DATE),"
        " CAST(NULL AS NUMBER), CAST(NULL AS NUMBER), CAST(NULL AS NUMBER), "
        "CAST(NULL AS NUMBER), 0,"
        " CAST(NULL AS NUMBER), 0, 0, 0, 0, 0, 0, C.SEQUENCIA_ABATE, "
        "C.ID_ESPECIE, C.SEXO, C.ID_IDADE, C.DIA"
        " FROM MORVO_VEN.CONSISTENCIA_ITEM_RECEPCAO C"
        " WHERE C.NUMERO_CAIXA = :NUMERO_CAIXA AND C.CODIGO_EMPRESA_DESTINO = "
        ":CODIGO_EMPRESA) X"
        " JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = "
        "X.SEQUENCIAL_PRODUTO"
        " ORDER BY X.PRIORIDADE, X.ID_LOTE_ENTRADA, X.DATA_PRODUCAO DESC");
  }
  q.Close();
  q.ParamByName("NUMERO_CAIXA").SetValue(numero_caixa);
  q.ParamByName("CODIGO_EMPRESA").SetValue(lista_->EmpresaEscolhida());
  // Type "E" sets the flag that puts the announced rows first in the ORDER BY.
  q.ParamByName("TRANSFERENCIA").SetValue(Cabecalho("Tipo Recepção") == "E" ? 1 : 0);
  q.Open();
}

// Looks for a product by a full or partial EAN and leaves Q_LocalizaProduto on the match for the
// caller to read. Text that is empty or has anything but digits is refused at once, which also
// keeps LIKE wildcards out of the pattern. If several products match, the lowest
// SEQUENCIAL_PRODUTO comes first.
bool TF_Recepcao_Produto_Detalhe::LocalizaProdutoEan(const std::string& ean, double codigo_produto) {
  if (ean.empty() || ean.find_first_not_of("0123456789") != std::string::npos) return false;
  data::Query& q = Q_LocalizaProduto;
  if (q.SQL().Count() == 0) {
    q.SetDatabaseName(core::kDataBase);
    q.SQL().Add(
        "SELECT /*PRG #315*/ P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, "
        "P.TIPO_CLASSIFICACAO, P.MOVIMENTACAO_PRODUCAO "
        "FROM MORVO_VEN.PRODUTO P JOIN MORVO_VEN.PRODUTO_EAN E ON "
        "E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
        "WHERE LPAD(TRIM(E.CODIGO_EAN), 13, '0') LIKE :CODIGO_BARRA "
        "AND (P.CODIGO_PRODUTO = :CODIGO_PRODUTO OR :CODIGO_PRODUTO IS "
        "NULL) ORDER BY P.SEQUENCIAL_PRODUTO");
  }
  // A code of 0 means no restriction. It is passed as null, which makes the "IS NULL" half of the
  // SQL condition true for all products.
  const rtl::Variant produto =
      codigo_produto == 0 ? rtl::Variant::Null() : rtl::Variant(NumeroDocumento(codigo_produto));
  // Codes ending in the digits are tried before codes starting with them. Stored codes are padded
  // to 13 places, so a stored "12345678" is compared as "0000012345678" and is found by
  // "%12345678" in the first round.
  for (const std::string& padrao : {"%" + ean, ean + "%"}) {
    q.Close();
    q.ParamByName("CODIGO_BARRA").SetValue(padrao);
    q.ParamByName("CODIGO_PRODUTO").SetValue(produto);
    q.Open();
    if (!q.IsEmpty()) return true;
  }
  return false;
}

// Handles the code in DadosEntrada. The order matters: header checks, box number, box or product
// lookup, type rules, warehouse, weights and tares, dates, destination, label settings, and
// recording last. Refusals through recusa also drop the code, while the header checks at the top
// leave it in place. The result is true only if retornoFuncaoLDE is set once GravaItemRecepcao has
// run.
bool TF_Recepcao_Produto_Detalhe::ProcessaEtiquetaPropria() {
  // The last line returns this field, so a result left from an earlier box must be cleared before
  // anything else happens.
  retornoFuncaoLDE = false;
  // A refusal: its message, the code dropped, the box not recorded.
  auto recusa = [this](const std::string& texto, int tamanho) {
    MensagemPadrao(texto, tamanho, false);
    DadosEntrada.clear();
    return false;
  };

  // The date is demanded only while its field can take the focus, so a hidden or disabled field
  // does not block the reception. The same test covers the SetFocus call below.
  if (cxDataValidade->CanFocus() && cxDataValidade->IsEmpty() && ParametroLista("OBRIGA_DATA_VALIDADE_RECEPCAO") == 1) {
    MensagemPadrao("Atenção! Informe a Data de Validade!", 22, false);
    cxDataValidade->SetFocus();
    return false;
  }
  if (EdtNumeroLote->Visible() && rtl::Trim(EdtNumeroLote->Text()).empty() &&
      ParametroLista("OBRIGA_NUMERO_LOTE_RECEPCAO") == 1) {
    MensagemPadrao("Atenção! Informe o Número do Lote!", 22, false);
    if (EdtNumeroLote->CanFocus()) EdtNumeroLote->SetFocus();
    return false;
  }
  if (!Cabecalho("Data Encerramento").empty()) {
    MensagemPadrao("Recepção encerrada!\rImpossível adicionar algum item.", 20, false);
    return false;
  }
  const std::string tipo = Cabecalho("Tipo Recepção");
  if (tipo == "X") {
    MensagemPadrao(
        "No tipo de recepção \"Exportação\" não é possível adicionar algum item.\rInforme o Pedido e Grave para "
        "recepcionar as etiquetas do pedido automaticamente.",
        16, false);
    return false;
  }
  // Pending header changes are saved before an item is added. The record is then put back into
  // editing because AlmoxarifadoRecepcao fills in the product's warehouse only while Editando() is
  // true.
  if (Editando()) {
    Grava();
    lista_->MainTable.Edit();
  }
  // Without a code there is no item to add, and a call like this serves to save the header.
  if (DadosEntrada.empty()) return Contado(false);

  // The box number by the layout of the code's length.
  const std::string codigo = rtl::Trim(DadosEntrada);
  const long comprimento = static_cast<long>(rtl::Length(codigo));
  // A company prefix changes both the expected number of digits and the way the box number is
  // built, so the same flag goes to both functions.
  const bool imprimeEmpresa = !PrefixoEmpresaCaixa.empty();
  codigo_barras::Layout layout;
  std::string numeroCaixa;
  int digitos = 0;
  try {
    layout = LayoutCodigoBarras(comprimento);
    digitos = codigo_barras::DigitosNumeroCaixa(layout, imprimeEmpresa);
    numeroCaixa = codigo_barras::NumeroCaixa(layout, codigo, imprimeEmpresa);
  } catch (const rtl::EAbort&) {
    // EAbort is a silent stop and must travel on to whoever started the action. It is caught ahead
    // of std::exception so that it is not turned into an error message here. The later blocks that
    // rethrow it do so for the same reason.
    throw;
  } catch (const std::exception&) {
    return recusa(
        "Problemas ao pegar o número da caixa do Código de barras de " + std::to_string(comprimento) + " posições!",
        22);
  }
  // A number shorter than the layout demands points to an incomplete read. If the layout asks for
  // 10 digits and 8 came out, the box is refused with both figures in the message.
  if (static_cast<int>(rtl::Length(numeroCaixa)) < digitos) {
    MensagemPadrao("Número da caixa (" + numeroCaixa + ") inválido!\rCódigo de Barras de " +
                       std::to_string(comprimento) + " posições exige caixa com " + std::to_string(digitos) +
                       " dígitos.",
                   20, false);
    return false;
  }
  const codigo_barras::Campo* campoCaixa = layout.Busca("NUMERO_CAIXA");
  // A layout without a NUMERO_CAIXA field gives length 0.
  const int tamanhoNumeroCaixa = campoCaixa ? campoCaixa->qtdDigitos : 0;

  AbreLocalizaCaixa(numeroCaixa);
  const data::Query& caixa = Q_LocalizaCaixa;
  const int forma = rgFormaEntrada->ItemIndex();
  if (!ValidaCaixaDocumento(forma, numeroCaixa)) return false;
  // This flag chooses the source of the values from here on: the box row if true, the label's
  // fields and the product query if false.
  const bool encontrada = !caixa.IsEmpty();
  // A null column reads as 0, so the counts below can be compared without a null test.
  auto numero = [&caixa](const char* campo) {
    const data::Field& f = caixa.FieldByName(campo);
    return f.IsNull() ? 0.0 : f.AsFloat();
  };

  double sequencial = 0;
  std::string codigoProduto;
  std::string classificacao;
  const char* kManual =
      "Atenção! Produto informado está parametrizado como movimentação manual, verifique o cadastro do Produto.";
  // An unknown box is identified by the EAN cut from the code. ProdutoDaComposicao narrows the
  // search when a composition is being weighed and returns 0 when any product will do.
  if (!encontrada) {
    const std::string ean = codigo_barras::Trecho(layout, codigo, "EAN13");
    if (!LocalizaProdutoEan(ean, ProdutoDaComposicao()))
      return recusa(
          "Código EAN do produto não cadastrado ou parametrizado com quantidade de dígitos diferente no cadastro de "
          "\"Parâmetros de Código de Barras\"!",
          19);
    if (Q_LocalizaProduto.FieldByName("MOVIMENTACAO_PRODUCAO").AsString() == "M") return recusa(kManual, 19);
    sequencial = Q_LocalizaProduto.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
    codigoProduto = Q_LocalizaProduto.FieldByName("CODIGO_PRODUTO").AsString();
    classificacao = Q_LocalizaProduto.FieldByName("TIPO_CLASSIFICACAO").AsString();
  } else {
    if (!ValidaCaixaDocumento(forma, numeroCaixa)) return false;
    sequencial = numero("SEQUENCIAL_PRODUTO");
    codigoProduto = caixa.FieldByName("CODIGO_PRODUTO").AsString();
    classificacao = caixa.FieldByName("TIPO_CLASSIFICACAO").AsString();
    if (caixa.FieldByName("MOVIMENTACAO_PRODUCAO").AsString() == "M") return recusa(kManual, 19);
    if (numero("CANCELADO") == 1) return recusa("Esta caixa está cancelada. Não será possível recepcioná-la!", 18);
    const double recebido = numero("RECEBIDO"), devolvido = numero("DEVOLVIDO"), expedido = numero("EXPEDIDO");
    const double itemLote = numero("TEM_ITEM_LOTE"), temRecepcao = numero("TEM_RECEPCAO"),
                 faturado = numero("FATURADO");
    if (tipo == "D") {
      // A return is checked against the box's history when vProdutoTerceiro is 0, or when it is 1
      // and a box was informed. Other returns skip these rules.
      if ((informouCaixa && vProdutoTerceiro == 1) || vProdutoTerceiro == 0) {
        // A box may come back as often as it went out. With DEVOLVIDO 1 and EXPEDIDO 2 it goes on,
        // with 1 and 1 it is refused.
        if (devolvido != 0 && devolvido >= expedido) return recusa("Este produto já foi devolvido!", 28);
        if (informouCaixa) {
          // Fewer order rows than reception rows means the latest reception was not followed by a
          // shipment: with TEM_ITEM_LOTE 1 and TEM_RECEPCAO 2 the box is refused.
          if (itemLote != 0 && (expedido == 0 || itemLote < temRecepcao))
            return recusa("Tipo Recepção inválido! Este produto não foi expedido!", 18);
          // The order rows of the box must all be invoiced. Two order rows with one invoiced give
          // 1 < 2 and a refusal, and a box with no invoiced row at all is refused as well.
          if (faturado == 0 || faturado < itemLote)
            return recusa("Esta caixa não foi faturada para poder recepcioná-la como devolução!", 18);
        }
      }
    } else if (tipo == "E" || tipo == "C") {
      // RECEBIDO counts type "E" receptions of a box that is neither shipped nor tied to an order,
      // so a box that has left does not stop here.
      if (recebido != 0) return recusa("Este produto já foi recebido!", 28);
      // For type "C" the two tests below cover opposite cases, so a box with any order row is
      // refused and the counts just pick the message. With one order row, one shipped row and one
      // reception row the second message appears.
      if (tipo != "E") {
        if (itemLote != 0 && (expedido == 0 || itemLote < temRecepcao))
          return recusa("Tipo Recepção inválido! Este produto não foi expedido!", 18);
        if (itemLote != 0 && expedido != 0 && itemLote >= temRecepcao)
          return recusa("Tipo Recepção inválido! Este produto já foi expedido ou já foi recepcionado!", 18);
      }
    }
  }

  // Warehouse: the header's, else the product's among the company's.
  if (!AlmoxarifadoRecepcao(codigoProduto)) return recusa("Almoxarifado não encontrado ou inativo!", 28);

  // The weights below divide by the decimals themselves; a layout that cannot
  // give them is refused here.
  try {
    codigo_barras::NumeroDecimais(layout, codigo);
  } catch (const std::exception&) {
    return recusa("Problema ao Obter os \"Decimais\" dos pesos !", 25);
  }

  double peso = 0;
  try {
    peso = encontrada ? numero("PESO") : codigo_barras::ValorDecimal(layout, codigo, "PESO_LIQUIDO");
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception&) {
    // A weight that cannot be read becomes 0 and is refused by the test below, so both cases share
    // one message.
    peso = 0;
  }
  if (peso == 0) return recusa("Peso do produto deve ser maior que zero!", 26);

  // One piece is the starting value. It stays if the label carries no quantity or reading it
  // fails, and the test after the block brings it back for a null, zero or negative quantity.
  double quantidade = 1;
  try {
    if (encontrada)
      quantidade = numero("QUANTIDADE");
    else if (layout.Presente("QUANTIDADE"))
      quantidade = codigo_barras::Quantidade(layout, codigo);
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception&) {
  }
  if (quantidade <= 0) quantidade = 1;

  int etiquetas = 1;
  // With cbGancheira checked, one reading stands for several labels, and the quantity from the row
  // or the code is replaced by 1. The typed tare is later shared among these labels.
  if (cbGancheira->Checked()) {
    etiquetas = SpinGancheira->Value();
    quantidade = 1;
  }
  // The pieces on screen override all earlier quantities, including the 1 set for the hook. Entry
  // forms 2 and 3 require them, form 1 only while the field is visible.
  if (forma == 2 || forma == 3 || (edPecas->Visible() && forma == 1)) {
    try {
      if (edPecas->Value() <= 0) return recusa("O valor informado no campo Peças deve ser maior que zero!", 26);
      quantidade = edPecas->Value();
    } catch (const rtl::EAbort&) {
      throw;
    } catch (const std::exception&) {
      return recusa("Problemas com o valor informado no campo \"Peças\" !", 26);
    }
  }

  // This has to run before the p_tara values are read as fallbacks below. The value returned by
  // CalculaTaraProduto is not used here.
  if (tipo == "A" || tipo == "C" || tipo == "D" || tipo == "E" || tipo == "X")
    CalculaTaraProduto(codigoProduto);
  else
    TaraCarretilhaParametro();

  // Tares: the box row's, the label's fields, else the product's.
  auto tara = [&](const char* campo, long double padrao, const char* nome, double& valor) {
    try {
      // The sources are ranked, not combined. For a known box the row's tare is used even when it
      // is null and reads as 0, and the fallback is not consulted.
      if (encontrada)
        valor = numero(campo);
      else if (layout.Presente(campo))
        valor = codigo_barras::ValorDecimal(layout, codigo, campo);
      else
        valor = static_cast<double>(padrao);
      return true;
    } catch (const rtl::EAbort&) {
      throw;
    } catch (const std::exception&) {
      MensagemPadrao(std::string("Problemas ao obter a \"") + nome + "\" !", 26, false);
      DadosEntrada.clear();
      return false;
    }
  };
  double taraEmbalagem = 0, taraCaixa = 0, taraTotal = 0;
  if (!tara("TARA_EMBALAGEM", p_tara_embalagem, "Tara Embalagem", taraEmbalagem)) return false;
  if (!tara("TARA_CAIXA", p_tara_caixa, "Tara Caixa", taraCaixa)) return false;
  // This is the fallback for the total tare. A nonzero typed tare replaces the product's and is
  // split over the labels: 12 typed for 4 labels gives 3 for each.
  long double taraPadrao = p_tara_total_und;
  if (tipo != "M" && edtTara->Value() != 0) taraPadrao = edtTara->Value() / etiquetas;
  // A material reception's tare is the material's, less the trolley and the hook.
  if (tipo == "M" && edtTaraMaterial->Value() != 0)
    taraPadrao = (edtTaraMaterial->Value() - p_pesoCarretilha - p_pesoGancheira) / etiquetas;
  if (!tara("TARA_TOTAL", taraPadrao, "Tara Total", taraTotal)) return false;
  if (encontrada) v_id_linha_producao = numero("ID_LINHA_PRODUCAO");

  rtl::DateTime producao{};
  try {
    // Type "R" takes the server's time as production date. An unknown box uses the date in its
    // code, or the server's time if the code has none, and a known box uses its row's date.
    if (tipo == "R") {
      producao = DataHoraServidor();
    } else if (!encontrada) {
      const std::optional<rtl::DateTime> d = codigo_barras::DataProducao(layout, codigo);
      producao = d ? *d : DataHoraServidor();
    } else {
      producao = caixa.FieldByName("DATA_PRODUCAO").AsDateTime();
    }
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception&) {
    return recusa("Data inválida!", 28);
  }
  // For type "R" data_abate is left as it is. For other types a missing slaughter date is stored
  // as an empty DateTime, which replaces the date of the previous box.
  if (tipo != "R") {
    if (!encontrada)
      data_abate = cxDataAbate->IsEmpty() ? rtl::DateTime{} : cxDataAbate->Date();
    else
      data_abate =
          caixa.FieldByName("DATA_ABATE").IsNull() ? rtl::DateTime{} : caixa.FieldByName("DATA_ABATE").AsDateTime();
  }

  const rtl::Variant destino = DestinoRecepcao();
  if (destino.IsNull()) return recusa("Destino da Recepção inválido!", 18);

  // The dialog for the traced piece opens after the destination check, so the operator is not
  // asked for a piece that would then be refused.
  if (tipo == "R" && !PecaRastreada(sequencial)) return false;

  AbreLinhaProduto(sequencial);
  const bool palletizar = PaletizaAutomatico(sequencial);
  // An empty or unreadable destination id is passed as 0 instead of raising an error.
  const bool imprimir =
      DefineLayoutEtiqueta(sequencial, rtl::StrToFloatDef(Cabecalho("ID_DESTINO_RECEPCAO_PRODUTO"), 0));
  rtl::Variant idioma;
  // The language is looked up only when a label will be printed. Otherwise idioma goes on unset.
  if (imprimir && !IdiomaEtiqueta(idioma)) return false;

  // The S.I.F. is demanded for type "C" when both parameters are 1. Empty text, text that is not a
  // number and 0 all count as not informed.
  if (ParametroLista("OBRIGA_SIF_COMPRA_PRODUTOS") == 1 && ParametroLista("SOLICITA_SIF_COMPRA_PRODUTOS") == 1 &&
      tipo == "C" && rtl::StrToFloatDef(rtl::Trim(edtSif->Text()), 0) == 0) {
    ui::MessageDlg("É Necessário Informar o S.I.F", ui::MsgDlgType::Warning, ui::mbOK);
    DadosEntrada.clear();
    if (edtSif->CanFocus()) edtSif->SetFocus();
    return false;
  }

  // A transferred carcass whose weight must be confirmed waits for the scale.
  if (tipo == "E" && forma == 0 && ParametroLista("CONFIRMAR_PESO_TRANSFERENCIA") == 1 && classificacao == "CCO") {
    // The weight read above is not handed over, because it still has to be confirmed. The result
    // is false since no item has been recorded yet, though the box is already counted.
    SeguraTransferencia(etiquetas, tamanhoNumeroCaixa, numeroCaixa, codigoProduto, sequencial, quantidade, taraTotal,
                        taraEmbalagem, taraCaixa, producao, destino, idioma, imprimir, palletizar);
    return Contado(false);
  }
  if (forma == 0) GroupBoxPesagem->Enabled = false;
  GravaItemRecepcao(etiquetas, tamanhoNumeroCaixa, numeroCaixa, peso, sequencial, quantidade, taraTotal, taraEmbalagem,
                    taraCaixa, producao, destino, idioma, imprimir, palletizar);
  return Contado(retornoFuncaoLDE);
}

// Raises the box counter, shows it with at least six digits (42 appears as 000042) and passes the
// result through unchanged, so that it can wrap a return statement.
bool TF_Recepcao_Produto_Detalhe::Contado(bool resultado) {
  ++contador_caixas;
  txtContador->Caption = rtl::FormatFloat("000000", contador_caixas);
  return resultado;
}

// Keeps the header's warehouse if it exists for the selected company, otherwise takes the
// product's warehouse within that company and writes it to the header. Exceptions, EAbort
// included, become false, so the caller has a single refusal to show.
bool TF_Recepcao_Produto_Detalhe::AlmoxarifadoRecepcao(const std::string& codigoProduto) {
  try {
    const rtl::Variant empresa = lista_->Q_Empresa.FieldByName("CODIGO_EMPRESA").Value();
    // The condition is joined to the SQL as text, so the company goes through NumeroDocumento and
    // arrives as plain digits. A null company becomes 0.
    const std::string condicao = "CODIGO_EMPRESA = " + NumeroDocumento(empresa.IsNull() ? 0 : empresa.AsDouble());
    const std::string atual = Cabecalho("Código Almoxarifado");
    if (!atual.empty() &&
        !BuscaValor("MORVO_MAT.V_ALMOXARIFADO", "CODIGO_ALMOXARIFADO", "CODIGO_ALMOXARIFADO", condicao, atual).IsNull())
      return true;
    reception::Consulta q(
        "SELECT /*PRG #315*/ P.CODIGO_ALMOXARIFADO FROM MORVO_VEN.PRODUTO P JOIN MORVO_MAT.V_ALMOXARIFADO A "
        "ON A.CODIGO_ALMOXARIFADO = P.CODIGO_ALMOXARIFADO WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA "
        "AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
    q.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
    q.ParamByName("CODIGO_PRODUTO").SetValue(codigoProduto);
    q.Open();
    // The header can be changed only while the record is being edited, so outside editing the
    // product's warehouse cannot be used and the answer is false.
    if (q.IsEmpty() || q.Fields(0).IsNull() || !Editando()) return false;
    DefineCabecalho("Código Almoxarifado", q.Fields(0).Value());
    // The header was changed by code, so the field's exit handler is called by hand.
    dbAlmoxarifadoExit(dbAlmoxarifado);
    return true;
  } catch (const rtl::EAbort&) {
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

// Finds the destination's id from the code in the header. permite_enderecar_camara decides whether
// only destinations with a chamber or only those without one qualify. Null means that none fits,
// and the caller refuses the box.
rtl::Variant TF_Recepcao_Produto_Detalhe::DestinoRecepcao() {
  return BuscaValor("MORVO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT", "ID_DESTINO_RECEPCAO_PRODUTO", "CODIGO_DESTINO",
                    permite_enderecar_camara == 1 ? "ID_CAMARA IS NOT NULL" : "ID_CAMARA IS NULL",
                    Cabecalho("CODIGO_DESTINO"));
}

// Asks for sequence, band and slaughter date in a modal dialog, then requires that the piece is
// found by LocalizaPecaRastreada and has not been read in this reception. Cancelling the dialog
// returns false without a message.
bool TF_Recepcao_Produto_Detalhe::PecaRastreada(double sequencial) {
  TF_Recepcao_Produto_Sequencia& r = *F_Recepcao_Produto_Sequencia;
  if (r.ShowModal() != ui::mrOk) {
    if (edProduto->CanFocus()) edProduto->SetFocus();
    return false;
  }
  const std::string sequencia = rtl::Trim(r.Edit_Sequencia->Text());
  const std::string banda = rtl::Trim(r.Edit_Banda->Text());
  const rtl::DateTime abate = r.cxDataAbate->Date();
  const std::string dataTexto = rtl::FormatDateTime("dd/mm/yyyy", abate);
  const double id = lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat();
  if (!LocalizaPecaRastreada(sequencial, sequencia, banda, abate)) {
    MensagemPadrao("Sequencia " + sequencia + " - " + banda + " - " + dataTexto +
                       " da peça não foi encontrada no mapa de rastreabilidade!",
                   14, false);
    if (edtCodBar->CanFocus()) edtCodBar->SetFocus();
    return false;
  }
  reception::Consulta lidas(
      "SELECT /*PRG #315*/ COUNT(1) FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I "
      "JOIN MORVO_PCP.RECEPCAO_ITEM_RASTREADO R ON R.ID_RECEPCAO_ITEM_RASTREADO = I.ID_RECEPCAO_ITEM_RASTREADO "
      "WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO "
      "AND I.SEQUENCIA_RASTREABILIDADE = :SEQUENCIA AND I.BANDA = :BANDA AND TRUNC(R.DATA_ABATE) = :DATA_ABATE");
  lidas.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(id);
  lidas.ParamByName("SEQUENCIAL_PRODUTO").SetValue(sequencial);
  // The count uses RastrSequencia and not the typed text, so it has to come after
  // LocalizaPecaRastreada.
  lidas.ParamByName("SEQUENCIA").SetValue(static_cast<double>(RastrSequencia));
  lidas.ParamByName("BANDA").SetValue(banda);
  // The time of day is dropped here as TRUNC drops it in the statement. Otherwise a date with a
  // time would not match and a repeated piece would pass.
  lidas.ParamByName("DATA_ABATE").SetValue(rtl::DateOf(abate));
  lidas.Open();
  // COUNT returns one row even when nothing matches, so the field can be read without testing for
  // an empty result.
  if (lidas.Fields(0).AsFloat() > 0) {
    MensagemPadrao("A peça sequencia " + sequencia + "-" + banda + "-" + dataTexto + " já foi recepcionada! !", 14,
                   false);
    if (edtCodBar->CanFocus()) edtCodBar->SetFocus();
    return false;
  }
  return true;
}

// Sets idioma only on success. An unknown language and a failed search get different texts but
// share the exit below, which shows the message and moves to the language field if it can be used.
bool TF_Recepcao_Produto_Detalhe::IdiomaEtiqueta(rtl::Variant& idioma) {
  const char* texto = nullptr;
  try {
    const rtl::Variant v = BuscaValor("MORVO_PCP.IDIOMA", "ID_IDIOMA", "ID_IDIOMA", "", rtl::Trim(edtIdioma->Text()));
    if (!v.IsNull()) {
      idioma = v;
      return true;
    }
    texto = "Idioma da Etiqueta a ser Impressa não localizado!";
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception&) {
    texto = "Problemas ao localizar o Idioma da Etiqueta a ser Impressa!";
  }
  MensagemPadrao(texto, 23, false);
  if (edtIdioma->Visible() && edtIdioma->Enabled() && edtIdioma->CanFocus()) edtIdioma->SetFocus();
  return false;
}

// Gives LocalizaProdutoEan the product to search within, or 0 for no restriction. Type "V" or a
// PRODUTO_COMPOSTO of 1 takes the code from the query. Type "C" takes the product on screen,
// provided the field can take the focus and holds a value above 0.
double TF_Recepcao_Produto_Detalhe::ProdutoDaComposicao() {
  const data::Query& v = Q_VerificaProdutoComposto;
  if (!v.Active() || v.IsEmpty()) return 0;
  const std::string tipo = v.FieldByName("TIPO").AsString();
  // A component names its own product, whatever the weighing area holds.
  const bool componente = tipo == "V" || v.FieldByName("PRODUTO_COMPOSTO").AsInteger() == 1;
  if (componente) return rtl::StrToFloatDef(v.FieldByName("CODIGO_PRODUTO").AsString(), 0);
  if (tipo == "C" && edProduto->CanFocus() && edProduto->Value() > 0) return edProduto->Value();
  return 0;
}

// Puts a transferred box on hold: shows it in the weighing area, stores all arguments in the
// fields ending in T and moves to the weight. Nothing is recorded here. The stored values describe
// one box, so a second call replaces the first.
void TF_Recepcao_Produto_Detalhe::SeguraTransferencia(int etiquetas, int tamanhoNumeroCaixa,
                                                      const std::string& numeroCaixa, const std::string& codigoProduto,
                                                      double sequencial, double quantidade, double taraTotal,
                                                      double taraEmbalagem, double taraCaixa, rtl::DateTime producao,
                                                      const rtl::Variant& destino, const rtl::Variant& idioma,
                                                      bool imprimir, bool palletizar) {
  // A confirmation given for an earlier box must not count for this one.
  vconfirmou_peso_transferencia = false;
  GroupBoxPesagem->Enabled = true;
  pnlProduto->Enabled = true;
  const std::initializer_list<ui::WinControl*> fixos{edtNumeroCaixa, edProduto, edtTara, edPecas};
  // The fields are enabled while they are filled and the product's exit handler runs, and are
  // locked again afterwards.
  for (ui::WinControl* c : fixos) {
    c->Enabled = true;
    c->Color = ui::colors::Menu;
  }
  edPeso->Enabled = true;
  edPeso->Color = ui::colors::InfoBk;
  edtNumeroCaixa->Text = numeroCaixa;
  edProduto->SetValue(rtl::StrToFloatDef(codigoProduto, 0));
  edtTara->SetValue(static_cast<double>(CalculaTaraProduto(codigoProduto)));
  edPecas->SetValue(quantidade);
  edProdutoExit(edProduto);
  for (ui::WinControl* c : fixos) c->Enabled = false;
  // The weight field stays enabled so that it can hold the focus, but it does not accept typing.
  edPeso->ReadOnly = true;
  v_qtdEtiquetasT = etiquetas;
  v_tmh_NumeroCaixaT = tamanhoNumeroCaixa;
  v_numero_caixaT = numeroCaixa;
  v_sequencial_produtoT = sequencial;
  v_quantidadeT = quantidade;
  v_tara_totalT = taraTotal;
  v_tara_embalagemT = taraEmbalagem;
  v_tara_caixaT = taraCaixa;
  v_data_producaoT = producao;
  v_DestinoRecepcaoT = destino;
  v_Id_IdiomaT = idioma;
  v_ImprimirEtiquetaT = imprimir;
  v_PalletizarAutomaticoT = palletizar;
  if (edPeso->CanFocus()) edPeso->SetFocus();
}
