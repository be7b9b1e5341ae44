// Start of shipping ("&Detalhes"): the checks that decide, in a fixed
// order, whether the current load list may be shipped now. The first that
// fails shows its message and ends the command silently; nothing of the
// later ones runs, and what an earlier one wrote stays.
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/U_ExpedicaoLogin.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoPlaca.h"

namespace {

// Ends the command by raising rtl::EAbort after the message, so it never returns to its caller.
// The checks below rely on that: none has a return or an else after calling it, and the unwinding
// runs the destructors that free an open dialog.
[[noreturn]] void Para(std::string_view texto, ui::MsgDlgType tipo) {
  ui::MessageDlg(texto, tipo, ui::mbOK);
  rtl::Abort();
}

// Frees a dialog made into its global when the command ends, whichever way.
template <class T>
struct LiberaGlobal {
  // A reference to the global itself, not a copy, so the destructor sees what the global holds at
  // the end of the scope. If it is already null by then, nothing is freed.
  ui::Ref<T>& janela;
  ~LiberaGlobal() {
    if (T* f = janela.get()) ui::Component::Free(f);
    janela = nullptr;
  }
};

// The two halves stand around the parameter's name, which is "Saída" for a null EXPEDICAO and
// "Entrada/Estorno" for a null ESTORNO_EXPEDICAO.
constexpr const char* kParametroExpedicao =
    "Para expedir/estornar o Romaneio selecionado, é necessário cadastrar o parâmetro \"";
constexpr const char* kParametroExpedicaoFim =
    "\" no cadastro de parâmetros produção, aba \"Estoque\" grupo \"Expedição\".";

}  // namespace

// Has to run before the first start, because b_contarClick opens Q_ValidaItem with the text built
// here. The lines are added without clearing the query, so a second call would append the whole
// statement again.
void TF_ExpedicaoNovo::LigaInicioExpedicao() {
  auto& v = Q_ValidaItem.SQL();
  v.Add("SELECT /*PRG #7842*/ PI.ID_PESAGEM_ITEM, PI.PESO_SAIDA, PI.PESO_ENTRADA,");
  v.Add("       SUBSTR(PI.JUSTIFICATIVA, 1, 200) JUSTIFICATIVA, PI.USUARIO_JUSTIFICATIVA, PI.DATA_JUSTIFICATIVA,");
  v.Add("       PI.PESO_SAIDA - NVL(PI.PESO_ENTRADA, 0) DIFERENCA,");
  // With limits of 100 above and 50 below, an entry of 9000 and an exit of 8900 differ by -100,
  // which is under -50, and give 1. An exit of 9050 differs by 50 and gives 0. An item whose entry
  // is null or zero also gives 0 here; that state has its own check in b_contarClick.
  v.Add("       CASE WHEN NVL(PI.PESO_ENTRADA, 0) <> 0");
  v.Add("             AND (PI.PESO_SAIDA - NVL(PI.PESO_ENTRADA, 0) >");
  // The fleet type's limit wins only when it is above zero; null or zero falls back to the
  // company's. The upper and lower limits choose separately, so one may come from the fleet type
  // and the other from the company.
  v.Add("                    CASE WHEN NVL(TF.PESO_MAXIMO_FROTA_BALANCAO, 0) > 0 THEN TF.PESO_MAXIMO_FROTA_BALANCAO");
  v.Add("                         ELSE NVL(VP.PESO_MAXIMO_BALANCAO, 0) END");
  v.Add("                  OR PI.PESO_SAIDA - NVL(PI.PESO_ENTRADA, 0) <");
  // The lower limit is stored as a positive number and negated here, since an exit lighter than
  // the entry makes the difference negative.
  v.Add("                    -CASE WHEN NVL(TF.PESO_MINIMO_FROTA_BALANCAO, 0) > 0 THEN TF.PESO_MINIMO_FROTA_BALANCAO");
  v.Add("                          ELSE NVL(VP.PESO_MINIMO_BALANCAO, 0) END)");
  v.Add("            THEN 1 ELSE 0 END DIVERGENTE");
  v.Add("  FROM MORVO_PEC.PESAGEM_ITEM PI");
  v.Add("  JOIN MORVO_PEC.PESAGEM P ON P.ID_PESAGEM = PI.ID_PESAGEM");
  v.Add("  JOIN MORVO_VEN.PARAMETROS VP ON VP.CODIGO_EMPRESA = P.CODIGO_EMPRESA");
  // Outer joins, so a plate with no registered equipment, or equipment with no fleet type, keeps
  // its items and is judged by the company's limits.
  v.Add("  LEFT OUTER JOIN MORVO_FRO.EQUIPAMENTO E ON E.NUMERO_PLACA = P.PLACA");
  v.Add("  LEFT OUTER JOIN MORVO_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = E.CODIGO_TIPO");
  v.Add(" WHERE PI.ID_PESAGEM = :id_pesagem");
  // The order matters to b_contarClick: its check for a missing entry weight looks at the first
  // row alone, which is the item with the highest id.
  v.Add(" ORDER BY PI.ID_PESAGEM_ITEM DESC");

  b_contar->OnClick = [this](ui::Component* s) { b_contarClick(s); };
  Detalhes1->OnClick = [this](ui::Component* s) { b_contarClick(s); };
  DBGrid1->OnDblClick = [this](ui::Component* s) { b_contarClick(s); };
}

// Either source is enough: the check passes with a weight file name set or with
// BalancaParametrizada true, and refuses only when both are lacking.
void TF_ExpedicaoNovo::PossuiBalancaParametrizada() {
  if (!arquivo_balanca.empty() || BalancaParametrizada) return;
  Para("A balança não está parametrizada para a estação \"" + NomeTerminal() + "\".\rAcesse o programa " +
           "\"Parâmetros de Produção\" e cadastre a balança dessa estação para continuar.",
       ui::MsgDlgType::Warning);
}

// One order of such a category is enough to demand the weighing for the whole load list. The inner
// join leaves out orders without a category, and COUNT yields a row even when nothing matches, so
// the result needs no test for empty.
bool TF_ExpedicaoNovo::ExigeConferenciaPesagem(double sequencial_romaneio) {
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add("SELECT /*PRG #7842*/ COUNT(*) QUANTIDADE FROM MORVO_VEN.PEDIDO P");
  q.SQL().Add("  JOIN MORVO_VEN.CATEGORIA_PEDIDO C ON C.ID_CATEGORIA_PEDIDO = P.ID_CATEGORIA_PEDIDO");
  q.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND C.OBRIGA_CONFERENCIA_PESAGEM = 1");
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(sequencial_romaneio);
  q.Open();
  return q.FieldByName("QUANTIDADE").AsInteger() > 0;
}

void TF_ExpedicaoNovo::b_contarClick(ui::Component*) {
  // With the list closed or empty there is no row to start, and the command ends without a
  // message.
  if (!Q_Romaneio.Active() || Q_Romaneio.IsEmpty()) rtl::Abort();
  const rtl::Variant romaneio = Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").Value();
  const double numero = romaneio.AsDouble();

  // 1. Released for shipping.
  if (Q_Romaneio.FieldByName("EXPEDIDO").AsInteger() == 0)
    Para(
        "Este Romaneio não está liberado para começar a Expedir! Efeturar a liberação para Expedição na tela de "
        "Cadastro Romaneio ou no cadastro de Pedido botão \"Gerar Romaneio\"!",
        ui::MsgDlgType::Information);

  // 2. A scale or a weight file at this station.
  PossuiBalancaParametrizada();

  // 3. The stock movements of shipping.
  const rtl::Variant on_line = LeConfiguracao("ESTOQUE_ON_LINE");
  // A null ESTOQUE_ON_LINE counts as off. Stock version 2 needs the production parameters whatever
  // that setting says, so only off-line stock with another version skips this check.
  if ((!on_line.IsNull() && on_line.AsInteger() == 1) || versao_controle_estoque == 2) {
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().Add("SELECT /*PRG #7842*/ EXPEDICAO, ESTORNO_EXPEDICAO, TP_MOV_EXPEDICAO_AJUSTE_SAIDA,");
    q.SQL().Add("       TP_MOV_EXPEDICAO_AJUSTE_ENTDA");
    q.SQL().Add("  FROM MORVO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.ParamByName("CODIGO_EMPRESA").SetAsInteger(combo_empresas->KeyValue().AsInteger());
    q.Open();
    if (q.IsEmpty())
      Para(
          "Para expedir/estornar o Romaneio selecionado, é necessário cadastrar os parâmetros de produção para "
          "empresa selecionada!",
          ui::MsgDlgType::Warning);
    // Tested before the reversal movement, so when both are null the operator is told of "Saída"
    // first and of the other on the next try.
    if (q.FieldByName("EXPEDICAO").IsNull())
      Para(std::string(kParametroExpedicao) + "Saída" + kParametroExpedicaoFim, ui::MsgDlgType::Warning);
    if (q.FieldByName("ESTORNO_EXPEDICAO").IsNull())
      Para(std::string(kParametroExpedicao) + "Entrada/Estorno" + kParametroExpedicaoFim, ui::MsgDlgType::Warning);
    // One null adjustment movement is enough to refuse, but only while the weight confirmation is
    // on: null and 13 stop the start with the flag at 1 and pass with it at 0.
    if ((q.FieldByName("TP_MOV_EXPEDICAO_AJUSTE_SAIDA").IsNull() ||
         q.FieldByName("TP_MOV_EXPEDICAO_AJUSTE_ENTDA").IsNull()) &&
        Q_Parametros.FieldByName("CONFIRMA_PESO_EXPEDICAO_TENDAL").AsInteger() == 1)
      Para(
          "Não Existe espécie de Movimentação Cadastrada nos Parâmetros da Produção aba Estoque/Tipos de Movimento/"
          "Expedição para o controle de Quebra de Peso!",
          ui::MsgDlgType::Information);
  }

  // 4. The operator's password again.
  const rtl::Variant senha = LeConfiguracao("solicita_senha_expedicao");
  if (!senha.IsNull() && senha.AsInteger() == 1) {
    F_ExpedicaoLogin = ui::Create<TF_ExpedicaoLogin>(&core::App());
    LiberaGlobal<TF_ExpedicaoLogin> libera{F_ExpedicaoLogin};
    F_ExpedicaoLogin->ShowModal();
    // Read while the guard still keeps the dialog alive. A global that has become null during the
    // modal run counts as no login.
    if (!F_ExpedicaoLogin || !F_ExpedicaoLogin->Conectou)
      Para("Para expedir/estornar o Romaneio selecionado, é necessário digitar a senha!", ui::MsgDlgType::Information);
  }

  // 5. The truck weighed, its weighing bound to the load list and within tolerance.
  if (Q_Parametros.FieldByName("SOLICITA_PLACA_EXPEDICAO").AsInteger() == 1 && ExigeConferenciaPesagem(numero)) {
    // Declared outside the block below because the dialog is freed at the block's end, while the
    // weighing's id is still needed for the item checks.
    rtl::Variant pesagem;
    bool ok = false;
    {
      F_ExpedicaoPlaca = ui::Create<TF_ExpedicaoPlaca>(this);
      LiberaGlobal<TF_ExpedicaoPlaca> libera{F_ExpedicaoPlaca};
      F_ExpedicaoPlaca->sequencial_romaneio = romaneio;
      const rtl::Variant atual = Q_Romaneio.FieldByName("ID_PESAGEM").Value();
      if (!atual.IsNull())
        F_ExpedicaoPlaca->MaskEdit1->Text =
            BuscaValor("MORVO_PEC.PESAGEM", "PLACA", "ID_PESAGEM", "", atual).AsString();
      F_ExpedicaoPlaca->ShowModal();
      ok = F_ExpedicaoPlaca && F_ExpedicaoPlaca->pesagem_ok;
      if (ok) {
        pesagem = F_ExpedicaoPlaca->id_pesagem;
        // Written before the weighing's items are examined. A refusal further down, for a missing
        // entry weight or for tolerance, therefore leaves the weighing bound to the load list, and
        // the next start offers its plate.
        data::Query u(core::Databases());
        u.SetDatabaseName(core::kDataBase);
        u.SQL().Add("UPDATE MORVO_VEN.ROMANEIO SET ID_PESAGEM = :ID_PESAGEM");
        u.SQL().Add(" WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
        u.ParamByName("ID_PESAGEM").SetAsFloat(pesagem.AsDouble());
        u.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(numero);
        u.ExecSQL();
      }
    }
    if (!ok)
      Para("Para expedir/estornar o Romaneio selecionado, é necessário pesar o Caminhão!", ui::MsgDlgType::Information);
    Q_ValidaItem.Close();
    Q_ValidaItem.ParamByName("id_pesagem").SetAsFloat(pesagem.AsDouble());
    Q_ValidaItem.Open();
    // A weighing without items passes: there are no weights to compare yet.
    if (!Q_ValidaItem.IsEmpty()) {
      // Looks at the latest item only, and a null entry reads as zero. With item 1 at 9000/9050
      // and item 2 at null/9500, item 2 is on the first row and the start is refused.
      if (Q_ValidaItem.FieldByName("PESO_SAIDA").AsFloat() != 0 &&
          Q_ValidaItem.FieldByName("PESO_ENTRADA").AsFloat() == 0)
        Para("Atenção! Para expedir é necessário pesar a Entrada do Caminhão!", ui::MsgDlgType::Warning);
      // Unlike the entry check, this goes through every item. The text is trimmed first, so a
      // justification of blanks does not release a divergent item.
      for (Q_ValidaItem.First(); !Q_ValidaItem.Eof(); Q_ValidaItem.Next())
        if (Q_ValidaItem.FieldByName("DIVERGENTE").AsInteger() == 1 &&
            rtl::Trim(Q_ValidaItem.FieldByName("JUSTIFICATIVA").AsString()).empty())
          Para(
              "Atenção! O Caminhão encontra-se com diferença de peso fora do limite de tolerância e necessita ser "
              "liberado para prosseguimento da expedição!",
              ui::MsgDlgType::Warning);
    }
  }

  // 6. The customers in the taxpayer registry.
  if (Q_Romaneio.FieldByName("CONSULTA_SEFAZ").AsInteger() > 0) {
    F_ExpedicaoNovoConsultaClienteSefaz = ui::Create<TF_ExpedicaoNovoConsultaClienteSefaz>(this);
    LiberaGlobal<TF_ExpedicaoNovoConsultaClienteSefaz> libera{F_ExpedicaoNovoConsultaClienteSefaz};
    TF_ExpedicaoNovoConsultaClienteSefaz& consulta = *F_ExpedicaoNovoConsultaClienteSefaz;
    // Must come before the reads below: it leaves its outcome in bloqueado, sMsg and
    // qtdeNaoConsultado. A blocked customer is tested first, so such a load list is refused
    // without the question about unanswered orders.
    consulta.gerenciaConsultaClienteSefaz(numero);
    if (consulta.bloqueado)
      Para("OPERAÇÃO NÃO PERMITIDA! O Romaneio (" + romaneio.AsString() + ") possui Cliente(s) Bloqueado(s). \r" +
               consulta.sMsg,
           ui::MsgDlgType::Error);
    if (consulta.qtdeNaoConsultado > 0) {
      if (ui::MessageDlg("Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para "
                         "Expedição?",
                         ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
        rtl::Abort();
      // Answering Yes is not enough alone: the orders must also be validated here, and a false
      // result ends the command with no message from this method.
      if (!consulta.validarPedidosSemConsulta()) rtl::Abort();
    }
  }

  // 7-9. The station, shown modally; released and the list re-read on the
  // same row however it ends.
  struct Reabre {
    TF_ExpedicaoNovo* lista;
    // The guard is declared before the window is created, so a failure in creating it or in
    // writing the log row also passes through here.
    ~Reabre() {
      if (TF_ExpedicaoNovoDetalhe* f = F_ExpedicaoNovoDetalhe.get()) ui::Component::Free(f);
      F_ExpedicaoNovoDetalhe = nullptr;
      // A destructor is noexcept by default, so an exception leaving it would terminate the
      // program.
      try {
        lista->RecarregaRomaneio();
      } catch (const std::exception&) {
        // The error that ended the station is the one to report.
      }
    }
  } reabre{this};
  F_ExpedicaoNovoDetalhe = ui::Create<TF_ExpedicaoNovoDetalhe>(&core::App());
  F_ExpedicaoNovoDetalhe->Caption = "Detalhes da Expedição";
  F_ExpedicaoNovoDetalhe->Estorno = false;
  // The start's log row, once per load list: with the load list's row locked, a second
  // station starting it at the same time waits and then finds the first one's row.
  data::Database& base = core::Databases().Get(core::kDataBase);
  // When the caller already has a transaction open, this code works inside it and leaves both
  // commit and rollback to whoever began it.
  const bool transacao_propria = !base.InTransaction();
  if (transacao_propria) base.StartTransaction();
  try {
    data::Query trava(core::Databases());
    trava.SetDatabaseName(core::kDataBase);
    // The lock is taken on the load list and not on its log, because at the first start there is
    // no log row to lock.
    trava.SQL().Add("SELECT /*PRG #7842*/ R.SEQUENCIAL_ROMANEIO FROM MORVO_VEN.ROMANEIO R");
    trava.SQL().Add(" WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO FOR UPDATE");
    trava.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(numero);
    trava.Open();
    // Reopened only once the lock is held. A read taken earlier could find no row while the other
    // station was still writing its own.
    Q_RomaneioLog.Close();
    Q_RomaneioLog.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(numero);
    Q_RomaneioLog.Open();
    if (Q_RomaneioLog.IsEmpty()) {
      data::Query log(core::Databases());
      log.SetDatabaseName(core::kDataBase);
      log.SQL().Add("INSERT INTO MORVO_VEN.ROMANEIO_LOG (ID_ROMANEIO_LOG, SEQUENCIAL_ROMANEIO, DATA_INICIO, USUARIO_INICIO)");
      log.SQL().Add(" VALUES (MORVO_VEN.SQ_ROMANEIO_LOG.NEXTVAL, :SEQUENCIAL_ROMANEIO, SYSDATE, USER)");
      log.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(numero);
      log.ExecSQL();
    }
    Q_RomaneioLog.Close();
    // An own transaction is committed before the window is shown, so the row lock does not last
    // for as long as the operator works in it.
    if (transacao_propria) base.Commit();
  } catch (...) {
    // Asks again whether a transaction is open, since the failure may have come after it ended.
    // The rethrow keeps the window from being shown.
    if (transacao_propria && base.InTransaction()) base.Rollback();
    throw;
  }
  F_ExpedicaoNovoDetalhe->ShowModal();
}
