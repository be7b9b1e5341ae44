// The checks of a load-list header before it is posted, and of the truck
// weighing bound to it. Each refusal shows its message and stops the post
// silently, so the header window stays open with the row in edit.
#include <cmath>
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/Auxiliares.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoRomaneioDetalhe.h"

namespace {

// Because it never returns, callers may go on as if the refused condition were false, without an
// else or a return. The focus moves after the message box has closed, and only to a control that
// can take it; a null foco is allowed.
[[noreturn]] void RecusaCabecalho(std::string_view texto, ui::MsgDlgType tipo = ui::MsgDlgType::Error,
                         ui::WinControl* foco = nullptr) {
  ui::MessageDlg(texto, tipo, ui::mbOK);
  if (foco && foco->CanFocus()) foco->SetFocus();
  rtl::Abort();
}

// The header window's controls count as hidden while no header window is open.
TF_ExpedicaoNovoRomaneioDetalhe* Cabecalho() { return F_ExpedicaoNovoRomaneioDetalhe.get(); }
// The pointer is tested first, so a post made without the header window skips the checks tied to
// its edits instead of reading a missing control.
bool PlacaVisivel() { return Cabecalho() && Cabecalho()->dbEdtPlaca->Visible(); }
bool PedidoCTeVisivel() { return Cabecalho() && Cabecalho()->edtPedidoCTe->Visible(); }
// May be null, which RecusaCabecalho and ValidaPedidoCTe accept as having nothing to focus.
ui::WinControl* EdicaoCTe() { return Cabecalho() ? Cabecalho()->edtPedidoCTe : nullptr; }

using shipping::auxiliar::NaBase;

// A code that names someone: set, not 0, and shown with a name.
bool Informado(const data::Field& codigo, const data::Field& nome) {
  return !codigo.IsNull() && codigo.AsFloat() != 0 && !nome.IsNull();
}

}  // namespace

// Must run before the first post of Q_Romaneio, since the header checks hang on this one event.
void TF_ExpedicaoNovo::LigaValidaCabecalho() {
  Q_Romaneio.BeforePost = [this](data::DataSet& d) { Q_RomaneioBeforePost(d); };
}

// A carrier is an outside one when no group company has its CGC, compared through SO_NUMERO so
// that punctuation does not matter: 22.222.222/0001-22 and 22222222000122 are the same. A null or
// unknown carrier matches no row, counts 0 and gives false.
bool TF_ExpedicaoNovo::TransportadoraTerceira(const rtl::Variant& sequencial_transportadora) {
  data::Query q(core::Databases());
  NaBase(q);
  q.SQL().Add("SELECT /*PRG #7842*/ COUNT(*) QTDE FROM MORVO_VEN.TRANSPORTADORA T");
  q.SQL().Add(" WHERE T.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA");
  q.SQL().Add("   AND NOT EXISTS (SELECT 1 FROM MORVO_FIS.EMPRESA E");
  q.SQL().Add("                    WHERE MORVO.SO_NUMERO(E.CGC) = MORVO.SO_NUMERO(T.CGC))");
  q.ParamByName("SEQUENCIAL_TRANSPORTADORA").SetValue(sequencial_transportadora);
  q.Open();
  return q.FieldByName("QTDE").AsInteger() > 0;
}

// The first failing check wins, because each refusal throws; the order therefore decides which
// message the user sees. Checks on the row's own fields come before most of those that query the
// server. The row is also changed on the way: ID_SETOR_ENTREGA may already be set when a later
// check refuses.
void TF_ExpedicaoNovo::Q_RomaneioBeforePost(data::DataSet& d) {
  auto campo = [&d](std::string_view nome) -> data::Field& { return d.FieldByName(nome); };
  // A freight mode not filled in counts as one with a vehicle, so plate and carrier are still
  // asked for.
  const rtl::Variant modalidade = campo("CODIGO_MODALIDADE_FRETE").Value();
  // Modes 2 and 9 carry no vehicle of the plant's.
  const bool com_veiculo = modalidade.IsNull() || (modalidade.AsInteger() != 2 && modalidade.AsInteger() != 9);
  const std::string placa = campo("PLACA_VEICULO").AsString();

  if (com_veiculo && (placa.empty() || placa == "-")) RecusaCabecalho("É necessário digitar a Placa do Veículo !");
  // Not tied to com_veiculo: the seal is required in modes 2 and 9 too.
  if (campo("NUMERO_LACRE").IsNull()) RecusaCabecalho("É necessário digitar o Lacre !");
  if (com_veiculo && campo("SEQUENCIAL_TRANSPORTADORA").IsNull()) RecusaCabecalho("É necessário selecionar a Transportadora !");
  if (com_veiculo && !rtl::Trim(placa).empty() && rtl::Trim(campo("UF_PLACA").AsString()).empty())
    RecusaCabecalho("Atenção: Para Romaneio que possui Placa Veículo é necessário informar a UF! Por favor, verifique!");
  // The brand is asked for only while its window shows the plate edit; posts made elsewhere go
  // through without it.
  if (com_veiculo && PlacaVisivel()) {
    if (campo("UF_PLACA").IsNull()) RecusaCabecalho("É necessário informar a UF da Placa do Veículo!");
    if (campo("MARCA_VEICULO").IsNull()) RecusaCabecalho("É necessário informar a Marca do Veículo!");
  }

  // Derived again from the sector code on each post. A code not found on the server gives null, so
  // an earlier id does not survive a changed code.
  campo("ID_SETOR_ENTREGA")
      .SetValue(BuscaValor("MORVO_VEN.SETOR_ENTREGA", "ID_SETOR_ENTREGA", "CODIGO_SETOR_ENTREGA", "",
                           campo("CODIGO_SETOR_ENTREGA").Value()));

  // Null and 0 hooks skip the whole check, including its query.
  if (!campo("QUANTIDADE_GANCHO").IsNull() && campo("QUANTIDADE_GANCHO").AsFloat() != 0) {
    // The loose items' sum first, then the lots: the first row decides.
    data::Query q(core::Databases());
    NaBase(q);
    auto& s = q.SQL();
    // Each branch yields at most one row, and HAVING drops it when there is nothing to count, so
    // an empty result means no shipped bone-in meat. Items with lots are kept out of the loose
    // sum. With 4 loose pieces and 2 lots the answer is 4; with the lots alone it is 2.
    s.Add("SELECT /*PRG # 4405*/ X.QUANTIDADE FROM (");
    s.Add("SELECT 1 ORDEM, SUM(I.QUANTIDADE_EXPEDIDO) QUANTIDADE");
    s.Add("  FROM MORVO_VEN.PEDIDO P");
    s.Add("  JOIN MORVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO");
    s.Add("  JOIN MORVO_VEN.PRODUTO PR ON PR.CODIGO_PRODUTO = I.CODIGO_PRODUTO");
    s.Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND P.EXPEDIDO = 1 AND I.EXPEDIDO = 1");
    s.Add("   AND PR.TIPO_CLASSIFICACAO = 'CCO'");
    s.Add("   AND NOT EXISTS (SELECT 1 FROM MORVO_VEN.ITEM_PEDIDO_LOTE L");
    s.Add("                    WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)");
    s.Add("HAVING SUM(I.QUANTIDADE_EXPEDIDO) > 0");
    s.Add("UNION ALL");
    s.Add("SELECT 2 ORDEM, COUNT(*) QUANTIDADE");
    s.Add("  FROM MORVO_VEN.PEDIDO P");
    s.Add("  JOIN MORVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO");
    s.Add("  JOIN MORVO_VEN.PRODUTO PR ON PR.CODIGO_PRODUTO = I.CODIGO_PRODUTO");
    s.Add("  JOIN MORVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO");
    s.Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND P.EXPEDIDO = 1 AND I.EXPEDIDO = 1");
    s.Add("   AND PR.TIPO_CLASSIFICACAO = 'CCO'");
    s.Add("HAVING COUNT(*) > 0");
    s.Add(") X ORDER BY X.ORDEM");
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(campo("SEQUENCIAL_ROMANEIO").AsFloat());
    q.Open();
    if (q.IsEmpty())
      RecusaCabecalho(
          "Operação não permitida! Foi informado a quantidade de ganchos, mas o romaneio não possue carregamento "
          "de carne com osso!");
    const double carga = q.FieldByName("QUANTIDADE").AsFloat();
    // The sign of the hooks is ignored: against a load of 4, both 4 and -4 pass while 5 and -5 are
    // refused.
    if (std::fabs(campo("QUANTIDADE_GANCHO").AsFloat()) > carga)
      RecusaCabecalho("Operação não permitida! Quantidade de ganchos maior que o carregamento de carne c/ osso (" +
             rtl::FloatToStr(std::fabs(carga)) + ")!");
  }

  // The order is demanded only for an outside carrier and while its edit is visible, so the user
  // always has a place to type it.
  if (TransportadoraTerceira(campo("SEQUENCIAL_TRANSPORTADORA").Value()) && PedidoCTeVisivel() &&
      campo("ID_CTE_PEDIDO").IsNull())
    RecusaCabecalho(
        "Atenção! A Transportadora informada está parametrizada para gerar Conhecimento de Transporte.\r\n"
        "É necessário informar o Pedido CT-e. ",
        ui::MsgDlgType::Information, EdicaoCTe());

  // An order that was filled in is checked for any carrier, with or without the header window.
  if (!campo("ID_CTE_PEDIDO").IsNull())
    ValidaPedidoCTe(campo("ID_CTE_PEDIDO").Value(), campo("SEQUENCIAL_TRANSPORTADORA").Value(), EdicaoCTe());

  // A closed parameter query skips the question, as its field could not be read. Only the presence
  // of a weighing is tested here; its age, tare and category are the business of
  // ValidaPesagemRomaneio, which this handler does not call.
  if (Q_Parametros.Active() && Q_Parametros.FieldByName("SOLICITA_PLACA_EXPEDICAO").AsInteger() == 1 &&
      campo("ID_PESAGEM").IsNull())
    RecusaCabecalho("É necessário informar uma pesagem para este romaneio.", ui::MsgDlgType::Warning);

  // From here on a code without a name, or a code of 0, is passed over, so an empty driver or
  // deliverer does not cause a refusal.
  if (Informado(campo("SEQUENCIAL_TRANSPORTADORA"), campo("RAZAO_SOCIAL_TRANSPORTADORA")))
    VerificaEntidadeAtiva("MORVO_VEN.TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA",
                          campo("SEQUENCIAL_TRANSPORTADORA").Value(), "Essa Transportadora");
  if (Informado(campo("CODIGO_MOTORISTA"), campo("MOTORISTA_NOME")))
    VerificaEntidadeAtiva("MORVO_RH.FUNCIONARIO", "CODIGO_FUNCIONARIO", campo("CODIGO_MOTORISTA").Value(),
                          "Esse Mototrista");
  if (Informado(campo("CODIGO_ENTREGADOR"), campo("ENTREGADOR_NOME")))
    VerificaEntidadeAtiva("MORVO_RH.FUNCIONARIO", "CODIGO_FUNCIONARIO", campo("CODIGO_ENTREGADOR").Value(),
                          "Esse Entregador 1");
  if (Informado(campo("CODIGO_ENTREGADOR2"), campo("ENTREGADOR_NOME2")))
    VerificaEntidadeAtiva("MORVO_RH.FUNCIONARIO", "CODIGO_FUNCIONARIO", campo("CODIGO_ENTREGADOR2").Value(),
                          "Esse Entregador 2");

  if (!campo("CODIGO_VEICULO").IsNull()) {
    const Veiculo v = LeVeiculo(campo("CODIGO_VEICULO").Value());
    if (!v.encontrado) RecusaCabecalho("Atenção! Veículo não localizado. Verifique!", ui::MsgDlgType::Warning);
    // Any state other than "A" is refused, an empty one included.
    if (v.ativo_inativo != "A")
      RecusaCabecalho("Atenção! Veículo encontra-se Inativo no sistema. Verifique!", ui::MsgDlgType::Warning);
  }
}

// Goes from the code to its ID_ENTIDADE in the given table and asks EntidadeAtiva about that. A
// code not found and a row without an entity look alike here: both are asked about as entity 0.
void TF_ExpedicaoNovo::VerificaEntidadeAtiva(std::string_view tabela, std::string_view chave,
                                             const rtl::Variant& codigo, std::string_view quem) {
  const rtl::Variant entidade = BuscaValor(tabela, "ID_ENTIDADE", chave, "", codigo);
  if (EntidadeAtiva(entidade.IsNull() ? 0 : entidade.AsDouble()) == 0)
    RecusaCabecalho("Atenção! " + std::string(quem) + " encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
}

// When nothing is found the result keeps its initial values, so callers must look at encontrado
// before the other fields.
TF_ExpedicaoNovo::Veiculo TF_ExpedicaoNovo::LeVeiculo(const rtl::Variant& codigo) {
  data::Query q(core::Databases());
  NaBase(q);
  q.SQL().Add("SELECT /*PRG #7918*/ SUBSTR(MORVO_FRO.DESCRICAO_EQUIPAMENTO(E.CODIGO_EQUIPAMENTO), 1, 30) DESCRICAO,");
  q.SQL().Add("       E.NUMERO_PLACA, E.ATIVO_INATIVO");
  q.SQL().Add("  FROM MORVO_FRO.EQUIPAMENTO E WHERE E.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO");
  q.ParamByName("CODIGO_EQUIPAMENTO").SetValue(codigo);
  q.Open();
  Veiculo v;
  if (q.IsEmpty()) return v;
  v.encontrado = true;
  v.descricao = q.FieldByName("DESCRICAO").AsString();
  v.numero_placa = q.FieldByName("NUMERO_PLACA").AsString();
  v.ativo_inativo = q.FieldByName("ATIVO_INATIVO").AsString();
  return v;
}

// Returns normally only for an order that may be used: registered, issued by this carrier, neither
// closed nor cancelled, and with a balance left. The checks run in that order and the first
// failure throws, so a closed order of another carrier is reported as a wrong issuer.
void TF_ExpedicaoNovo::ValidaPedidoCTe(const rtl::Variant& id_cte_pedido, const rtl::Variant& transportadora,
                                       ui::WinControl* foco) {
  data::Query q(core::Databases());
  NaBase(q);
  q.SQL().Add("SELECT /*PRG #7918*/ C.SITUACAO, T.SEQUENCIAL_TRANSPORTADORA,");
  q.SQL().Add("       MORVO_FIS.PKG_CTE_PEDIDO.SALDO_PEDIDO_CTE(C.ID_CTE_PEDIDO) SALDO");
  q.SQL().Add("  FROM MORVO_FIS.CTE_PEDIDO C");
  q.SQL().Add("  LEFT OUTER JOIN MORVO_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = C.ID_EMITENTE");
  q.SQL().Add(" WHERE C.ID_CTE_PEDIDO = :ID_CTE_PEDIDO");
  q.ParamByName("ID_CTE_PEDIDO").SetValue(id_cte_pedido);
  q.Open();
  if (q.IsEmpty()) RecusaCabecalho("Atenção! Pedido CT-e não cadastrado.", ui::MsgDlgType::Information, foco);
  const rtl::Variant emitente = q.FieldByName("SEQUENCIAL_TRANSPORTADORA").Value();
  // The outer join leaves the issuer null when no carrier has that entity. Nulls are tested before
  // the comparison and count as a different carrier.
  if (emitente.IsNull() || transportadora.IsNull() || emitente.AsDouble() != transportadora.AsDouble())
    RecusaCabecalho("Atenção! O emitente do Pedido CT-e é diferente da transportadora informada.", ui::MsgDlgType::Confirmation,
           foco);
  const std::string situacao = q.FieldByName("SITUACAO").AsString();
  if (situacao == "F") RecusaCabecalho("Atenção! O Pedido CT-e informado já está Fechado.", ui::MsgDlgType::Confirmation, foco);
  if (situacao == "C") RecusaCabecalho("Atenção! O Pedido CT-e informado foi Cancelado.", ui::MsgDlgType::Confirmation, foco);
  // A balance of exactly 0 is refused, as with an order of 1000 of which 1000 is used.
  if (q.FieldByName("SALDO").AsFloat() <= 0)
    RecusaCabecalho("Atenção! O Saldo do Pedido CT-e deve ser maior que zero.", ui::MsgDlgType::Information, foco);
}

// Unlike the header checks this one shows nothing and does not abort: it hands back its findings
// in erro, and an empty text means the weighing may be used. Some findings end the check at once,
// while the others add their line and go on.
void TF_ExpedicaoNovo::ValidaPesagemRomaneio(std::string& erro, double sequencial_romaneio, double id_pesagem) {
  erro.clear();
  // Looks up the id by itself first, because the query below also filters by date and could not
  // tell an unknown weighing from an old one.
  if (BuscaValor("MORVO_PEC.PESAGEM", "ID_PESAGEM", "ID_PESAGEM", "", rtl::Variant(id_pesagem)).IsNull()) {
    erro += "A Pesagem informada não está cadastrada!\r\n";
    return;
  }
  data::Query q(core::Databases());
  NaBase(q);
  auto& s = q.SQL();
  s.Add("SELECT /*PRG #7918*/ NVL(P.TARA, 0) TARA, NVL(P.CANCELADO, 0) CANCELADO, C.CONFERE_FATURAMENTO,");
  s.Add("       P.PESO_BRUTO, PA.DESABILITAR_PESAGEM_BALANCAO, PA.PERMITE_PESAGEM_MULT_ROMANEIO");
  s.Add("  FROM MORVO_PEC.PESAGEM P");
  s.Add("  LEFT OUTER JOIN MORVO_PEC.CATEGORIA_PESAGEM C ON C.ID_CATEGORIA_PESAGEM = P.ID_CATEGORIA_PESAGEM");
  s.Add("  LEFT OUTER JOIN MORVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA");
  s.Add(" WHERE P.ID_PESAGEM = :ID_PESAGEM");
  // For plain dates, today and the three days before it pass: on the 10th a weighing of the 7th is
  // accepted and one of the 6th is not.
  s.Add("   AND P.DATA_CRIACAO BETWEEN TRUNC(SYSDATE) - 3 AND TRUNC(SYSDATE)");
  q.ParamByName("ID_PESAGEM").SetAsFloat(id_pesagem);
  q.Open();
  if (q.IsEmpty()) {
    erro += "A Pesagem informada foi criada a mais de 3 dias e não pode ser utilizada! Efetue uma nova pesagem!\r\n";
    return;
  }
  // Does not return, so a cancelled weighing still gets the lines that follow.
  if (q.FieldByName("CANCELADO").AsInteger() == 1) erro += "Esta Pesagem está cancelada!\r\n";
  if (q.FieldByName("PERMITE_PESAGEM_MULT_ROMANEIO").AsInteger() == 0) {
    // A group shares its master's weighing: L's children and L's master do not count.
    data::Query outro(core::Databases());
    NaBase(outro);
    auto& o = outro.SQL();
    // G is not tied to R: a single child or master of L that holds the weighing empties the whole
    // result, not just its own row. When the check does refuse, the sort makes it name the lowest
    // list number.
    o.Add("SELECT /*PRG #7918*/ R.SEQUENCIAL_ROMANEIO FROM MORVO_VEN.ROMANEIO R");
    o.Add(" WHERE R.ID_PESAGEM = :ID_PESAGEM AND R.SEQUENCIAL_ROMANEIO <> :SEQUENCIAL_ROMANEIO");
    o.Add("   AND NOT EXISTS (SELECT 1 FROM MORVO_VEN.ROMANEIO G");
    o.Add("                    WHERE G.ID_PESAGEM = :ID_PESAGEM");
    o.Add("                      AND (G.SEQUENCIAL_ROMANEIO_MESTRE = :SEQUENCIAL_ROMANEIO");
    o.Add("                           OR G.SEQUENCIAL_ROMANEIO = (SELECT M.SEQUENCIAL_ROMANEIO_MESTRE");
    o.Add("                                                         FROM MORVO_VEN.ROMANEIO M");
    o.Add(
        "                                                        WHERE M.SEQUENCIAL_ROMANEIO = "
        ":SEQUENCIAL_ROMANEIO)))");
    o.Add(" ORDER BY R.SEQUENCIAL_ROMANEIO");
    outro.ParamByName("ID_PESAGEM").SetAsFloat(id_pesagem);
    outro.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(sequencial_romaneio);
    outro.Open();
    if (!outro.IsEmpty()) {
      erro += "A Pesagem informada já está relacionada ao Romaneio: " +
              outro.FieldByName("SEQUENCIAL_ROMANEIO").AsString() + ". Verifique!\r\n";
      // Skips the tare and category lines; a cancellation noted before stays in the text.
      return;
    }
  }
  if (q.FieldByName("TARA").AsFloat() == 0) erro += "Esta Pesagem não possui a tara informada!\r\n";
  // The category matters only while the company has not switched the truck scale off.
  if (q.FieldByName("CONFERE_FATURAMENTO").AsInteger() == 0 &&
      q.FieldByName("DESABILITAR_PESAGEM_BALANCAO").AsInteger() == 0)
    erro +=
        "A categoria desta Pesagem não está configurada para estar disponível no Fechamento de Expedição! "
        "Verifique!";
}
