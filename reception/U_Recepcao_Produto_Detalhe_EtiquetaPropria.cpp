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

constexpr const char *kCaixaDocumento =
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

} // namespace

bool TF_Recepcao_Produto_Detalhe::ValidaCaixaDocumento(
    int formaEntrada, const std::string &numero_caixa) {
  if (formaEntrada == 1 || formaEntrada == 3)
    return true;
  if (formaEntrada == 2 && edtNumeroCaixa->Text->empty())
    return true;
  const data::Query &t = lista_->MainTable;
  if (lista_->rgTipoRecepcao->ItemIndex() == 5)
    GerarConsistenciaArmazenagem(
        numero_caixa, t.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat());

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
    sql += "AND LTRIM(NVL(C.NUMERO_DOCUMENTO, TO_CHAR(C.NUMERO_NOTA_SAIDA)), "
           "'0') = :DOCUMENTO";
    documento = NumeroDocumento(PesoEtiqueta(Cabecalho("Número Nota Entrada")));
  } else {
    // No statement answers for another document: the box is refused.
    MensagemPadrao(
        "Atenção!\rO tipo de documento \"" + tipo +
            "\" da recepção não permite conferir a etiqueta com o documento!",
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
      if (edProduto->OnExit)
        edProduto->OnExit(edProduto);
      edPeso->SetValue(q.FieldByName("PESO").AsFloat());
      edPecas->SetValue(q.FieldByName("QUANTIDADE").IsNull()
                            ? 0
                            : q.FieldByName("QUANTIDADE").AsFloat());
    }
    for (ui::Control *c : std::initializer_list<ui::Control *>{
             edProduto, edPeso, edPecas, B_Produto})
      c->Enabled = !aceita;
    if (!aceita) {
      if (edProduto->CanFocus())
        edProduto->SetFocus();
      edtNumeroCaixa->Text = "";
    }
  }
  return aceita;
}

bool TF_Recepcao_Produto_Detalhe::VerificaAlmoxarifadoNota() {
  data::Query &q = Q_ValidaAlmoxarifadoNotaEntrada;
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
  const data::Query &t = lista_->MainTable;
  q.Close();
  q.ParamByName("NOTA_ENTRADA")
      .AssignFieldValue(t.FieldByName("Número Nota Entrada"),
                        t.FieldByName("Número Nota Entrada").Value());
  q.ParamByName("SERIE").SetValue(DBEdit4->Text());
  q.ParamByName("ENTIDADE")
      .AssignFieldValue(t.FieldByName("Código Entidade"),
                        t.FieldByName("Código Entidade").Value());
  q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
  q.Open();
  if (q.IsEmpty() || q.FieldByName("CODIGO_MATERIAL").IsNull())
    return false;
  const std::string almoxarifado = Cabecalho("Código Almoxarifado");
  if (!q.FieldByName("CODIGO_ALMOXARIFADO").IsNull() && !almoxarifado.empty() &&
      q.FieldByName("CODIGO_ALMOXARIFADO").AsFloat() ==
          rtl::StrToFloat(almoxarifado))
    return true;
  if (q.FieldByName("CODIGO_MATERIAL").AsFloat() != edProduto->Value())
    return false;
  const data::Query &itens = Q_Item_Recepcao_Produto;
  const data::Field *nome_grade =
      itens.Active() && !itens.IsEmpty()
          ? itens.FindField("DESCRICAO_ALMOXARIFADO")
          : nullptr;
  const std::string data_emissao =
      q.FieldByName("DATA_EMISSAO").IsNull()
          ? std::string()
          : rtl::FormatDateTime("dd/mm/yyyy",
                                q.FieldByName("DATA_EMISSAO").AsDateTime());
  ui::MessageDlg(
      "O Almoxarifado: " + dbAlmoxarifado->Text() + " - " +
          (nome_grade && !nome_grade->IsNull() ? nome_grade->AsString()
                                               : std::string()) +
          " está Divergente do Almoxarifado " +
          q.FieldByName("CODIGO_ALMOXARIFADO").AsString() + " - " +
          q.FieldByName("NOME_ALMOXARIFADO").AsString() +
          " Informado nos Itens da Nota: " +
          q.FieldByName("NOTA_ENTRADA").AsString() + " Série: " +
          q.FieldByName("SERIE").AsString() + " Emitida Dia: " + data_emissao +
          " Por Favor, Verifique o Almoxarifado!",
      ui::MsgDlgType::Error, ui::mbOK);
  if (dbAlmoxarifado->CanFocus())
    dbAlmoxarifado->SetFocus();
  DefineCabecalho("Código Almoxarifado", rtl::Variant::Null());
  rtl::Abort();
}

double TF_Recepcao_Produto_Detalhe::PesoEtiqueta(std::string_view peso) {
  const rtl::Variant &pais = lista_->codigoPaisEmpresa;
  const bool ultimos7 = !pais.IsNull() && pais.AsDouble() == 5860;
  const std::string texto = rtl::Trim(
      ultimos7 ? rtl::Copy(peso, static_cast<long>(rtl::Length(peso)) - 6, 7)
               : std::string(peso));
  double valor = 0;
  return rtl::TryStrToFloat(texto, valor) ? valor : 0;
}
