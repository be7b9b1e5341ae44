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
#include "reception/Consulta.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {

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
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.0f", std::trunc(n));
  return texto;
}

}  // namespace

bool TF_Recepcao_Produto_Detalhe::ValidaCaixaDocumento(int formaEntrada, const std::string& numero_caixa) {
  if (formaEntrada == 1 || formaEntrada == 3) return true;
  if (formaEntrada == 2 && edtNumeroCaixa->Text->empty()) return true;
  const data::Query& t = lista_->MainTable;
  if (lista_->rgTipoRecepcao->ItemIndex() == 5)
    GerarConsistenciaArmazenagem(numero_caixa, t.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat());

  const std::string tipo = Cabecalho("TIPO_DOCUMENTO");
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
  if (q.IsEmpty())
    MensagemPadrao("Atenção!\rEtiqueta não encontrada!", 28, false);
  else if (q.FieldByName("CAIXAJALIDA").AsInteger() == 1)
    MensagemPadrao("Atenção!\rEsta etiqueta ja foi recepcionada!", 28, false);
  else
    aceita = true;

  if (formaEntrada == 2) {
    if (aceita) {
      edProduto->SetValue(q.FieldByName("CODIGO_PRODUTO").AsFloat());
      if (edProduto->OnExit) edProduto->OnExit(edProduto);
      edPeso->SetValue(q.FieldByName("PESO").AsFloat());
      edPecas->SetValue(q.FieldByName("QUANTIDADE").IsNull() ? 0 : q.FieldByName("QUANTIDADE").AsFloat());
    }
    for (ui::Control* c : std::initializer_list<ui::Control*>{edProduto, edPeso, edPecas, B_Produto})
      c->Enabled = !aceita;
    if (!aceita) {
      if (edProduto->CanFocus()) edProduto->SetFocus();
      edtNumeroCaixa->Text = "";
    }
  }
  return aceita;
}

bool TF_Recepcao_Produto_Detalhe::VerificaAlmoxarifadoNota() {
  data::Query& q = Q_ValidaAlmoxarifadoNotaEntrada;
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
  if (!q.FieldByName("CODIGO_ALMOXARIFADO").IsNull() && !almoxarifado.empty() &&
      q.FieldByName("CODIGO_ALMOXARIFADO").AsFloat() == rtl::StrToFloat(almoxarifado))
    return true;
  if (q.FieldByName("CODIGO_MATERIAL").AsFloat() != edProduto->Value()) return false;
  const data::Query& itens = Q_Item_Recepcao_Produto;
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
  rtl::Abort();
}

double TF_Recepcao_Produto_Detalhe::PesoEtiqueta(std::string_view peso) {
  const rtl::Variant& pais = lista_->codigoPaisEmpresa;
  const bool ultimos7 = !pais.IsNull() && pais.AsDouble() == 5860;
  const std::string texto =
      rtl::Trim(ultimos7 ? rtl::Copy(peso, static_cast<long>(rtl::Length(peso)) - 6, 7) : std::string(peso));
  double valor = 0;
  return rtl::TryStrToFloat(texto, valor) ? valor : 0;
}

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
  q.ParamByName("TRANSFERENCIA").SetValue(Cabecalho("Tipo Recepção") == "E" ? 1 : 0);
  q.Open();
}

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
  const rtl::Variant produto =
      codigo_produto == 0 ? rtl::Variant::Null() : rtl::Variant(NumeroDocumento(codigo_produto));
  for (const std::string& padrao : {"%" + ean, ean + "%"}) {
    q.Close();
    q.ParamByName("CODIGO_BARRA").SetValue(padrao);
    q.ParamByName("CODIGO_PRODUTO").SetValue(produto);
    q.Open();
    if (!q.IsEmpty()) return true;
  }
  return false;
}
