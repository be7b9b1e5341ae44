// The header validation that every post of a reception header passes.
#include <cmath>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "reception/Auxiliares.h"
#include "reception/Consulta.h"
#include "reception/U_Mensagem_Expedicao.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {

using reception::auxiliar::Recusa;
// Completes and checks a reception header just before it is posted. MainTableBeforePost fills in
// derived fields and runs its numbered rules in order; a rule that fails shows its message and
// raises an abort, so the post stops at the first failure and later rules can rely on the earlier
// ones. validarNotaEntrada and consistencia hold the checks that compare the header with entry
// invoices and with transfer rows. Small helpers turn null fields into zero or empty text, so that
// one test covers both cases.
[[noreturn]] void Aviso(std::string_view texto) { Recusa(texto, ui::MsgDlgType::Warning); }
[[noreturn]] void Erro(std::string_view texto) { Recusa(texto, ui::MsgDlgType::Error); }
// MessageBox returns once the user has answered, so the abort must follow here; callers rely on
// never getting control back.
[[noreturn]] void Caixa(std::string_view texto) {
  ui::MessageBox(texto, ".:: Advertência ::.", ui::MB_ICONWARNING);
  rtl::Abort();
}

// Looks the code up by exact match and gives null for an unknown one, which makes the caller leave
// the description alone. For example "M" gives "Entrada Material".
const char* DescricaoAntesDeGravar(const std::string& tipo) {
  static constexpr const char* kTipos[][2] = {
      {"E", "Transferência Produto"}, {"D", "Devolução"},
      {"M", "Entrada Material"},      {"X", "Exportação"},
      {"C", "Compra de Produtos"},    {"N", "Retorno Estoque (NFe Cancelada)"},
      {"R", "Produto Rastreado"},     {"A", "Retorno de Armazenagem"},
  };
  for (const auto& [codigo, texto] : kTipos)
    if (tipo == codigo) return texto;
  return nullptr;
}

double NumeroOuZero(const data::Field& f) { return f.IsNull() ? 0 : f.AsFloat(); }

// A number as Oracle writes it: no trailing ".0".
std::string TextoOuVazio(const data::Field& f) { return f.IsNull() ? "" : f.AsString(); }

void Focaliza(ui::WinControl* c) {
  try {
    c->SetFocus();
  } catch (const std::exception&) {
    // A field that cannot take the focus is no reason to keep the message back.
  }
}

// A null id, as when the lookup found no row, counts as inactive, so an unknown code is refused
// with the same message as an inactive one.
bool Ativa(const rtl::Variant& id_entidade) {
  return !id_entidade.IsNullOrEmpty() && EntidadeAtiva(id_entidade.AsDouble()) != 0;
}

}  // namespace

// Field changes are made in the record being posted and stay there when a later rule refuses. Rule
// 6 rebuilds Ordem Compra from its two parts each time: 2024 and 15 give "2024-15", and two nulls
// give "-".
void TF_Recepcao_Produto::MainTableBeforePost(data::DataSet&) {
  data::Query& h = MainTable;
  TF_Recepcao_Produto_Detalhe& d = *detalhe_;
  const bool inserindo = h.State() == data::DataSetState::Insert;
  // Rule 7 needs this state and both the old and the current Data Encerramento. Closing passes
  // because the old value is empty, reopening passes because the new one is null; a change that
  // leaves the date set on both sides is refused.
  const bool editando = h.State() == data::DataSetState::Edit;
  auto campo = [&h](std::string_view nome) -> data::Field& { return h.FieldByName(nome); };

  // 1. category id from its code
  if (!campo("CODIGO_CATEGORIA").IsNull()) {
    const rtl::Variant id = BuscaValor("MORVO_VEN.CATEGORIA_RECEPCAO_PRODUTO", "id_categoria_recepcao_produto",
                                       "codigo_categoria", "", campo("CODIGO_CATEGORIA").Value());
    if (!id.IsNullOrEmpty()) campo("ID_CATEGORIA_RECEPCAO_PRODUTO").SetValue(id);
  }
  const std::string T = campo("Tipo Recepção").AsString();
  const std::string D = campo("TIPO_DOCUMENTO").AsString();
  // 2, 3. descriptions
  if (const char* descricao = DescricaoAntesDeGravar(T)) campo("Descrição Tipo Recepção").SetAsString(descricao);
  const std::string forma = campo("Forma Entrada").AsString();
  if (forma == "B") campo("Descrição Forma Entrada").SetAsString("Balança");
  if (forma == "L") campo("Descrição Forma Entrada").SetAsString("Leitor");
  if (forma == "M") campo("Descrição Forma Entrada").SetAsString("Manual");
  // 4, 5
  if (T == "D" && vDevolucaoSaidaBoletim)
    Aviso("Não é possível efetuar a Devolução por este programa. Utilize o Boletim de Ocorrência de Devoluções!");
  if (T == "R" && inserindo)
    Aviso("Não é possível informar uma Recepção de Rastreados! Utilize o Cadastro de Recepção Produto.");
  // 6
  campo("Ordem Compra").SetAsString(TextoOuVazio(campo("Ano Ordem Compra")) + "-" + TextoOuVazio(campo("Número Ordem Compra")));
  // 7. a closed reception changed without reopening it
  if (editando && !campo("Data Encerramento").OldValue().IsNullOrEmpty() && !campo("Data Encerramento").IsNull())
    Erro("Não é permitido alterar uma recepção já encerrada!");
  // 8-10
  if (campo("Código Entidade").IsNull()) Erro("O campo entidade é obrigatório. Verifique!");
  // Refuses only when year and number are both null. Types "D" and "N" are exempt, and so is every
  // type while vObrigatorioOC is not 1.
  if (d.vObrigatorioOC == 1 && T != "D" && T != "N" && campo("Ano Ordem Compra").IsNull() &&
      campo("Número Ordem Compra").IsNull())
    Erro("A ordem de compra é campo obrigatório. Verifique!");
  if (campo("Data Recepção").IsNull()) Erro("O campo Data Recepção é obrigatório. Verifique!");
  // 11. items need a warehouse. The detail window's grid tells only when it
  // shows this very reception (a close from the list posts another one).
  if (T != "M" && campo("Código Almoxarifado").IsNull()) {
    bool tem_itens;
    data::Query& grade = d.Q_Item_Recepcao_Produto;
    // The grid's parameter tells which reception it was opened for. Only when that id equals the
    // header's can the grid stand for this header's items; otherwise it would answer for another
    // reception.
    const rtl::Variant aberta = grade.ParamByName("ID_RECEPCAO_PRODUTO").Value();
    if (d.Visible() && grade.Active() && !aberta.IsNullOrEmpty() &&
        aberta.AsDouble() == NumeroOuZero(campo("ID_RECEPCAO_PRODUTO"))) {
      tem_itens = !grade.IsEmpty();
    } else {
      // COUNT gives one row even with no items, so Fields(0) is read without an IsEmpty test. A
      // null id matches nothing and counts 0.
      reception::Consulta q(
          "SELECT /*PRG #314*/ COUNT(1) FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I "
          "WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
      q.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(campo("ID_RECEPCAO_PRODUTO").Value());
      q.Open();
      tem_itens = q.Fields(0).AsFloat() > 0;
    }
    if (tem_itens) Erro("O campo Almoxarifado é obrigatório. Verifique!");
  }
  // 12, 13. documents
  bool documentos = true;
  // An export with a document type other than "N" is checked against its local order instead of a
  // document. Clearing documentos skips both branches below, so type "X" with document "R" and no
  // NUMERO_ROMANEIO passes here, while "X" with "N" still goes through the invoice checks.
  if (T == "X" && D != "N") {
    const rtl::Variant pedido = BuscaValor("MORVO_VEN.PEDIDO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PEDIDO", "",
                                           campo("SEQUENCIAL_PEDIDO_EXPORT_LOCAL").Value());
    if (pedido.IsNullOrEmpty()) {
      ui::MessageBox("Pedido Exportação Local informado não encontrado!", ".:: Advertência ::.", ui::MB_ICONWARNING);
      Focaliza(d.dbPedLocal);
      rtl::Abort();
    }
    documentos = false;
  }
  if (documentos && D == "N") {
    if (TextoOuVazio(campo("Número Nota Entrada")).empty()) Erro("É necessário informar o número do documento! ");
    validarNotaEntrada();
  } else if (documentos && D == "R") {
    if (TextoOuVazio(campo("NUMERO_ROMANEIO")).empty()) Erro("É necessário informar o número do documento! ");
    if (!d.ExisteRomaneio(campo("NUMERO_ROMANEIO").AsFloat()))
      Caixa("O documento(Romaneio " + TextoOuVazio(campo("NUMERO_ROMANEIO")) + ") informado não existe! " + "\r" +
            "É obrigatório informar o documento!");
  }
  // 14. boxes of the returned invoice that are not released
  if (T == "N") {
    // The inner joins lead from the invoice, through its order, to the boxes with LIBERADO = 0.
    // The two left joins only add the entry invoice's number, so a box without a reception item is
    // still found.
    reception::Consulta q(
        "SELECT /*PRG #314*/ L.ID_TABELA_PCP, RP.NUMERO_NOTA_ENTRADA "
        "FROM MORVO_PCP.LOTE_ENTRADA L "
        "JOIN MORVO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA "
        "JOIN MORVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO "
        "JOIN MORVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO "
        "JOIN MORVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO "
        "JOIN MORVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
        "JOIN MORVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE "
        "LEFT JOIN MORVO_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO "
        "LEFT JOIN MORVO_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO "
        "WHERE NS.NOTA_SAIDA = :NOTA AND NS.SERIE = :SERIE AND E.CODIGO_ENTIDADE = :ENTIDADE AND L.LIBERADO = 0");
    q.ParamByName("NOTA").SetValue(campo("Número Nota Entrada").Value());
    q.ParamByName("SERIE").SetValue(campo("Série").Value());
    q.ParamByName("ENTIDADE").SetValue(campo("Código Entidade").Value());
    q.Open();
    if (!q.IsEmpty()) {
      // Only the first row is reported. A box without ID_TABELA_PCP is traced to its entry
      // invoice, any other to its OP. Caixa does not return, so no else is needed.
      if (q.Fields(0).IsNull())
        Caixa("Operação não permitida! É necessário primeiro encerrar a Nota de Entrada " + TextoOuVazio(q.Fields(1)) +
              " Por favor, verifique!");
      Caixa("Operação não permitida! É necessário primeiro encerrar a OP " + TextoOuVazio(q.Fields(0)) +
            " Por favor, verifique!");
    }
  }
  // A switch is on only when it is exactly 1. A closed or empty Q_Parametros, a column that is not
  // there and a null all mean off, so the rules that depend on them are skipped.
  auto parametro = [this](std::string_view nome) {
    data::Field* f = Q_Parametros.Active() && !Q_Parametros.IsEmpty() ? Q_Parametros.FindField(nome) : nullptr;
    return f && !f->IsNull() && f->AsFloat() == 1;
  };
  // 15. truck-scale ticket. Its three-day window is checked when the ticket
  // is given or changed; a saved reception keeps the ticket it was made with.
  if (parametro("SOLICITA_PLACA_RECEPCAO") && T != "R" && T != "N") {
    if (NumeroOuZero(campo("ID_PESAGEM")) <= 0) {
      ui::MessageDlg(std::string("ATENÇÃO! É necessário informar a Pesagem Balanção, pois o Parâmetro ") +
                         "\"Solicita Placa do Caminhão\"" + " está marcado. Por favor verifique.",
                     ui::MsgDlgType::Warning, ui::mbOK);
      // With this switch on, the plate comes from the ticket, so one typed by hand is cleared. It
      // has to happen before the abort and remains in the record after the refusal.
      campo("PLACA_VEICULO").Clear();
      rtl::Abort();
    }
    const rtl::Variant antiga = campo("ID_PESAGEM").OldValue();
    // Ids are compared as numbers. Going from none to 32 or from 31 to 32 makes the ticket new;
    // keeping 31 on an edit does not.
    const bool pesagem_nova = inserindo || antiga.IsNullOrEmpty() || antiga.AsDouble() != NumeroOuZero(campo("ID_PESAGEM"));
    // BETWEEN includes both ends: on the 10th it accepts the 7th to the 10th and refuses the 6th.
    // The upper end is midnight at the start of today, so it counts on DATA_CRIACAO holding a day
    // without a time.
    reception::Consulta q(std::string("SELECT /*PRG #314*/ P.PLACA, P.ID_PESAGEM FROM MORVO_PEC.PESAGEM P "
                                      "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.ID_PESAGEM = :ID_PESAGEM") +
                          (pesagem_nova ? " AND P.DATA_CRIACAO BETWEEN TRUNC(SYSDATE) - 3 AND TRUNC(SYSDATE)" : ""));
    q.ParamByName("CODIGO_EMPRESA").SetValue(campo("Código Empresa").Value());
    q.ParamByName("ID_PESAGEM").SetValue(campo("ID_PESAGEM").Value());
    q.Open();
    if (q.IsEmpty()) Erro("ATENÇÃO! Pesagem Balanção não localizada. Por favor verifique.");
    campo("PLACA_VEICULO").SetValue(q.Fields(0).Value());
  }
  // 16. carrier
  if (parametro("OBRIG_INF_TRANSP_RECEPCAO") && T != "R" && T != "N") {
    if (NumeroOuZero(campo("SEQUENCIAL_TRANSPORTADORA")) <= 0)
      Aviso("ATENÇÃO. É Obrigatório informar a Transportadora. Por favor verifique.");
    // The lookup asks for the name, so a carrier that exists but has no Razao_Social is refused
    // too.
    if (BuscaValor("MORVO_VEN.TRANSPORTADORA", "Razao_Social", "SEQUENCIAL_TRANSPORTADORA", "",
                   campo("SEQUENCIAL_TRANSPORTADORA").Value())
            .IsNullOrEmpty())
      Aviso("ATENÇÃO! Transportadora inválida. Por favor verifique.");
  }
  // 17. transfer documents
  if (T == "E" && parametro("VALIDA_DOC_REC_TRANSF_PRODUTO"))
    consistencia(TextoOuVazio(campo("Série")), D, NumeroOuZero(campo("Código Entidade")), NumeroOuZero(campo("Código Empresa")),
                 NumeroOuZero(campo("Número Nota Entrada")), NumeroOuZero(campo("NUMERO_ROMANEIO")));
  // 18-20. active entity, carrier and livestock supplier
  if (NumeroOuZero(campo("Código Entidade")) != 0 &&
      !Ativa(BuscaValor("MORVO_VEN.ENTIDADE", "ID_ENTIDADE", "CODIGO_ENTIDADE", "", campo("Código Entidade").Value())))
    Erro("Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
  // Runs with or without the carrier parameter. The carrier is judged through the entity it points
  // to; a null or zero code skips the rule.
  if (NumeroOuZero(campo("SEQUENCIAL_TRANSPORTADORA")) != 0 &&
      !Ativa(BuscaValor("MORVO_VEN.TRANSPORTADORA", "id_entidade", "SEQUENCIAL_TRANSPORTADORA", "",
                        campo("SEQUENCIAL_TRANSPORTADORA").Value())))
    Erro("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
  if (NumeroOuZero(campo("CODIGO_PECUARISTA")) != 0 &&
      !Ativa(
          BuscaValor("MORVO_VEN.ENTIDADE", "id_entidade", "CODIGO_ENTIDADE", "", campo("CODIGO_PECUARISTA").Value())))
    Erro("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
  // 21. warehouse, in the large message
  if (d.dbAlmoxarifado->CanFocus() && TextoOuVazio(campo("Código Almoxarifado")).empty()) {
    // Unlike rule 11, this asks for a warehouse for type "M" and without items too, but only while
    // the field can take the focus. A post made with the detail window hidden is not stopped here.
    MensagemExpedicao("Atenção! Informe o Almoxarifado!", 22);
    Focaliza(d.dbAlmoxarifado);
    rtl::Abort();
  }
  // 22. a transfer invoice in stock-control version 2
  if (T == "E" && NumeroOuZero(campo("Código Entidade")) > 0 && NumeroOuZero(campo("Número Nota Entrada")) > 0 &&
      rtl::UpperCase(forma) != "B" && VERSAO_CONTROLE_ESTOQUE == 2) {
    auto mudou = [&](std::string_view nome) {
      const rtl::Variant antigo = campo(nome).OldValue();
      return antigo.IsNullOrEmpty() != campo(nome).IsNull() ||
             (!antigo.IsNullOrEmpty() && antigo.AsString() != campo(nome).AsString());
    };
    // An edit that touches none of the three fields is let through. Without this, a saved header
    // could be refused once its consistency rows are tied to items, because the query leaves such
    // rows out.
    if (inserindo || (editando && (mudou("Código Entidade") || mudou("Número Nota Entrada") || mudou("Série")))) {
      // One match in either source is enough. Consistency rows must also belong to the entity and
      // have no reception item yet; imported items are matched by number and series alone.
      reception::Consulta q(
          "SELECT /*PRG #314*/ 1 FROM MORVO_VEN.CONSISTENCIA_ITEM_RECEPCAO IR "
          "LEFT JOIN MORVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = IR.CODIGO_EMPRESA_ORIGEM "
          "LEFT JOIN MORVO_FIN.CLIENTE C ON C.CGC = E.CGC "
          "WHERE IR.NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO AND IR.SERIE = :SERIE AND C.CODIGO_CLIENTE = :ENTIDADE "
          "AND IR.ID_ITEM_RECEPCAO_PRODUTO IS NULL "
          "UNION "
          "SELECT 1 FROM MORVO_VEN.IMPORTACAO_PRODUTO_ITEM I "
          "WHERE I.NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO AND I.SERIE = :SERIE");
      q.ParamByName("NUMERO_DOCUMENTO").SetValue(TextoOuVazio(campo("Número Nota Entrada")));
      q.ParamByName("SERIE").SetValue(campo("Série").Value());
      q.ParamByName("ENTIDADE").SetValue(campo("Código Entidade").Value());
      q.Open();
      if (q.IsEmpty())
        Aviso(
            "Documento Inválido! Nota de Entrada não localizada na Consistência de Entrada para a Entidade "
            "Informada. Por favor verifique.");
    }
  }
}

void TF_Recepcao_Produto::validarNotaEntrada() {
  data::Query& h = MainTable;
  // In type "N" the number is that of an outgoing invoice, which rule 14 looks up in NOTA_SAIDA.
  if (h.FieldByName("Tipo Recepção").AsString() == "N") return;
  // The inner joins narrow the check to companies whose RECEPCAO_FISICA is 'O' and to categories
  // with POSSUI_RECEPCAO_FISICA = 1. An invoice outside them gives no row and passes, just like an
  // unknown number. NVL takes the supplier and falls back on the customer.
  reception::Consulta q(
      "SELECT /*PRG #314*/ N.SITUACAO, N.DATA_ENTRADA FROM MORVO_MAT.NOTA_ENTRADA N "
      "JOIN MORVO_MAT.NOTA_ENTRADA_PARAMETROS T ON T.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND T.RECEPCAO_FISICA = 'O' "
      "JOIN MORVO_MAT.CATEGORIA_NOTA_ENTRADA CN ON CN.CODIGO_CATEGORIA_NOTA_ENTRADA = N.CODIGO_CATEGORIA_NOTA_ENTRADA "
      "AND CN.POSSUI_RECEPCAO_FISICA = 1 "
      "WHERE N.NOTA_ENTRADA = :NOTA AND N.SERIE = :SERIE AND NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = :ENTIDADE");
  q.ParamByName("NOTA").SetValue(h.FieldByName("Número Nota Entrada").Value());
  q.ParamByName("SERIE").SetValue(h.FieldByName("Série").Value());
  q.ParamByName("ENTIDADE").SetValue(h.FieldByName("Código Entidade").Value());
  q.Open();
  if (q.IsEmpty()) return;
  if (q.Fields(0).AsString() == "F") Aviso("Documento Inválido! Nota Entrada informada já está Fechada! Verifique!");
  const data::Field& entrada = q.Fields(1);
  const data::Field& recepcao = h.FieldByName("Data Recepção");
  // Two nulls count as equal and one null as different; otherwise the full values are compared.
  // AsDateTime is reached only when both are set.
  if (entrada.IsNull() != recepcao.IsNull() ||
      (!entrada.IsNull() && entrada.AsDateTime().value != recepcao.AsDateTime().value))
    Erro(
        "Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! Nota Entrada "
        "no. " +
        TextoOuVazio(h.FieldByName("Número Nota Entrada")) + " com data de entrada: " + entrada.AsString() +
        "! A data de entrada da nota e a data da recepção física precisam ser as mesmas!");
}

// TIPO_DOCUMENTO switches off one half of the UNION: "N" searches by invoice, series and
// companies, another type such as "R" by load list. All parameters are bound either way, since
// both halves are part of the statement.
void TF_Recepcao_Produto::consistencia(const std::string& p_serie, const std::string& p_tipo_documento,
                                       double p_entidade, double p_codigo_empresa, double p_numero_nota_saida,
                                       double p_sequencial_romaneio) {
  // MIN keeps the subquery to one value when several companies share the entity's CPF_CNPJ; with
  // none it gives null, which matches nothing.
  reception::Consulta q(
      "SELECT /*PRG #314*/ C.ID_CONSISTENCIA_ITEM_RECEPCAO FROM MORVO_VEN.CONSISTENCIA_ITEM_RECEPCAO C "
      "WHERE C.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND C.ID_ITEM_RECEPCAO_PRODUTO IS NULL "
      "AND :TIPO_DOCUMENTO <> 'N' "
      "UNION "
      "SELECT C.ID_CONSISTENCIA_ITEM_RECEPCAO FROM MORVO_VEN.CONSISTENCIA_ITEM_RECEPCAO C "
      "WHERE C.NUMERO_NOTA_SAIDA = :NUMERO_NOTA_SAIDA AND C.SERIE = :SERIE "
      "AND C.CODIGO_EMPRESA_DESTINO = :CODIGO_EMPRESA "
      "AND C.CODIGO_EMPRESA_ORIGEM = (SELECT MIN(E.CODIGO_EMPRESA) FROM MORVO_FIS.EMPRESA E "
      "JOIN MORVO_VEN.ENTIDADE EN ON EN.CPF_CNPJ = E.CGC WHERE EN.CODIGO_ENTIDADE = :ENTIDADE) "
      "AND :TIPO_DOCUMENTO = 'N'");
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(p_sequencial_romaneio);
  q.ParamByName("TIPO_DOCUMENTO").SetValue(p_tipo_documento);
  q.ParamByName("NUMERO_NOTA_SAIDA").SetValue(p_numero_nota_saida);
  q.ParamByName("SERIE").SetValue(p_serie);
  q.ParamByName("CODIGO_EMPRESA").SetValue(p_codigo_empresa);
  q.ParamByName("ENTIDADE").SetValue(p_entidade);
  q.Open();
  if (q.IsEmpty())
    Aviso(
        "ATENÇÃO! Não foi encontrado Consistência Entrada na Trasnferência de Produtos para o Documento informado. "
        "Por favor Verifique.");
}
