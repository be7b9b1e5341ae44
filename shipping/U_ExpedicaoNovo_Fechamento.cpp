// The end of a load list's shipping and its undoing, the closing of the load
// (approval, header, similar-order links, log, outside integration) and the
// reversal of that closing.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/U_PesquisaGlobal2.h"
#include "platform/data/database.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/Auxiliares.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoRomaneioDetalhe.h"
#include "shipping/U_Login_Aprovacao.h"

namespace {

// The button's caption decides the direction: B_EncerrarRomaneioClick compares it with these two
// texts, the '&' included. A caption set elsewhere must match one of them exactly, or the click
// changes nothing.
constexpr const char* kEncerrar = "Encerrar &Romaneio";
constexpr const char* kDesfazer = "Desfazer Encerramento";

using shipping::auxiliar::Solta;

using shipping::auxiliar::NaBase;

// Runs one statement given as lines of text. The callback binds the parameters once the whole text
// is in place. Nothing is committed here, so EstornaFechamento can use it inside its transaction.
void Executa(const std::vector<std::string>& linhas, const std::function<void(data::Query&)>& parametros) {
  data::Query q(core::Databases());
  NaBase(q);
  for (const std::string& l : linhas) q.SQL().Add(l);
  parametros(q);
  q.ExecSQL();
}

}  // namespace

// The menu entries copy the handler of their button, so the button's handler has to be set first.
// A menu entry can be reached while its button is disabled, so a handler that depends on that
// state must check it itself.
void TF_ExpedicaoNovo::LigaFechamento() {
  B_EncerrarRomaneio->OnClick = [this](ui::Component* s) { B_EncerrarRomaneioClick(s); };
  EncerrarRomaneio1->OnClick = B_EncerrarRomaneio->OnClick;
  b_fechamento->OnClick = [this](ui::Component* s) { b_fechamentoClick(s); };
  Fechamento1->OnClick = b_fechamento->OnClick;
  B_EstornarFechamento->OnClick = [this](ui::Component* s) { B_EstornarFechamentoClick(s); };
  EstornarFechamento1->OnClick = B_EstornarFechamento->OnClick;
}

// Runs a stored routine inside an anonymous block, with the key bound as :CHAVE. The routine's
// name goes into the text as it is, so pass constants from the code, as both callers do. The block
// has no COMMIT: the reversal calls it once per order and must still be able to roll back.
void TF_ExpedicaoNovo::ExecutaRotina(std::string_view rotina, double chave) {
  data::Query q(core::Databases());
  NaBase(q);
  q.SQL().Add("BEGIN");
  q.SQL().Add("  " + std::string(rotina) + "(:CHAVE);");
  q.SQL().Add("END;");
  q.ParamByName("CHAVE").SetAsFloat(chave);
  q.ExecSQL();
}

// Sends the load list first and its reclassification second; a refusal of the first means the
// second is not sent. True needs both accepted. The closing passes operation 0 and the reversal
// passes 2.
bool TF_ExpedicaoNovo::IntegraFechamento(const std::string& romaneio, int operacao) {
  return ExecutaIntegracaoProtheus(riROMANEIOEXPEDICAO, romaneio, operacao, "") &&
         ExecutaIntegracaoProtheus(riRECLASSIFICACAO, romaneio, operacao, "EX");
}

// Ends the shipping of the selected load lists, or undoes it, by running one package routine per
// list. The right is checked before the selection and the selection before the question, so a
// refused operator is asked nothing.
void TF_ExpedicaoNovo::B_EncerrarRomaneioClick(ui::Component*) {
  // EncerrarRomaneio1 shares this handler and does not depend on the button being enabled, hence
  // the check here.
  if (!B_EncerrarRomaneio->Enabled()) return;
  const std::string usuario = UsuarioAtual();
  const rtl::Variant direito = BuscaValor("MORVO_RH.FUNCIONARIO", "PERMITE_ENCERRAR_ROMANEIO_EXP", "TRIM(USERNAME)", "",
                                          rtl::Variant(rtl::Trim(usuario)));
  // A user without a value in the right's column is refused like one with 0. Null is tested first,
  // so the number is read only from a real value.
  if (direito.IsNull() || direito.AsInteger() != 1) {
    ui::MessageDlg("OPERAÇÃO NÃO PERMITIDA! O usuário (" + usuario +
                       ") não possui permissão para esta operação. Por favor verifique.",
                   ui::MsgDlgType::Error, ui::mbOK);
    rtl::Abort();
  }
  // With nothing selected this shows its own message and aborts, before any confirmation appears.
  const std::vector<data::Bookmark> marcadas = Selecionados();
  std::string rotina;
  if (B_EncerrarRomaneio->Caption() == kEncerrar) {
    if (ui::MessageDlg("Confirma Encerramento do(s) Romaneio(s) selecionado(s)?", ui::MsgDlgType::Confirmation,
                       ui::mbOK | ui::mbCancel) != ui::mrOk)
      return;
    rotina = "MORVO_VEN.PKG_ROMANEIO.ENCERRAR_EXPEDICAO_ROMANEIO";
  } else if (B_EncerrarRomaneio->Caption() == kDesfazer) {
    if (ui::MessageDlg("Confirma a ação Desfazer Encerramento do(s) Romaneio(s) selecionado(s)?",
                       ui::MsgDlgType::Confirmation, ui::mbOK | ui::mbCancel) != ui::mrOk)
      return;
    rotina = "MORVO_VEN.PKG_ROMANEIO.DESFAZ_ENCERR_EXPED_ROMANEIO";
  } else {
    return;
  }
  // A failing load list stops the walk; those before it stay done.
  PercorreSelecionados(marcadas,
                       [&] { ExecutaRotina(rotina, Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat()); });
  // Reached only when the walk got through. A failure leaves by its exception, and the list shown
  // is then not read again here.
  RecarregaRomaneio();
}

// Closes a load in a fixed order: unshipped items checked, approval, header window, similar-order
// links, log, and last the outside integration. The seal number (NUMERO_LACRE) saved in the header
// window marks the load as closed, so the steps after the log depend on it.
void TF_ExpedicaoNovo::b_fechamentoClick(ui::Component*) {
  const double romaneio = Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
  {
    data::Query q(core::Databases());
    NaBase(q);
    // Looks for items not shipped and not cancelled. NVL is needed because a null ROTULO compared
    // with 'CANCELADO' gives null, which would drop unlabelled items from the check. Grouping
    // yields one row per order, and the sort makes the message name the lowest number.
    q.SQL().Add("SELECT /*PRG #7842*/ P.SEQUENCIAL_PEDIDO FROM MORVO_VEN.PEDIDO P");
    q.SQL().Add("  JOIN MORVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO");
    q.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND I.EXPEDIDO = 0");
    q.SQL().Add("   AND NVL(I.ROTULO, ' ') <> 'CANCELADO'");
    q.SQL().Add(" GROUP BY P.SEQUENCIAL_PEDIDO ORDER BY P.SEQUENCIAL_PEDIDO");
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
    q.Open();
    if (!q.IsEmpty()) {
      ui::MessageDlg("Atenção! Operação não permitida!\rA Expedição do pedido " +
                         q.FieldByName("SEQUENCIAL_PEDIDO").AsString() + " não foi encerrada!",
                     ui::MsgDlgType::Warning, ui::mbOK);
      rtl::Abort();
    }
  }

  // Releases the approval window on every way out: the early returns, an abort or an exception. It
  // is declared before the window is created so that nothing in between can escape it.
  struct Libera {
    ~Libera() { Solta(F_Login_Aprovacao); }
  } libera;
  F_Login_Aprovacao = ui::Create<TF_Login_Aprovacao>(&core::App());
  F_Login_Aprovacao->ShowModal();
  // Without an approval the handler ends here, before anything has been written.
  if (!F_Login_Aprovacao->Conectou) return;

  {
    // This inner block releases the header window before the database steps below begin, while the
    // approval window lives on to the end of the handler.
    struct LiberaCabecalho {
      ~LiberaCabecalho() { Solta(F_ExpedicaoNovoRomaneioDetalhe); }
    } libera_cabecalho;
    F_ExpedicaoNovoRomaneioDetalhe = ui::Create<TF_ExpedicaoNovoRomaneioDetalhe>(&core::App());
    // The user comes from the approval window, not from the station's login, so that window must
    // still exist at this point.
    F_ExpedicaoNovoRomaneioDetalhe->usuario = rtl::Trim(F_Login_Aprovacao->Usuario->Text());
    F_ExpedicaoNovoRomaneioDetalhe->AlteraRegistro(Q_Romaneio);
  }

  // Also after the header window was closed without saving.
  Q_PEDIDOS_ROMANEIO.Close();
  Q_PEDIDOS_ROMANEIO.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  Q_PEDIDOS_ROMANEIO.Open();
  for (Q_PEDIDOS_ROMANEIO.First(); !Q_PEDIDOS_ROMANEIO.Eof(); Q_PEDIDOS_ROMANEIO.Next()) {
    data::Query q(core::Databases());
    NaBase(q);
    // The COMMIT inside the block makes each order's links final at once. If the third order
    // fails, the first two keep theirs, unlike in the reversal, where the orders share one
    // transaction.
    q.SQL().Add("BEGIN");
    q.SQL().Add("  MORVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_PEDIDO_SIMILAR(:SEQUENCIAL_PEDIDO);");
    q.SQL().Add("  COMMIT;");
    q.SQL().Add("END;");
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Q_PEDIDOS_ROMANEIO.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
    q.ExecSQL();
  }

  Q_RomaneioLog.Close();
  Q_RomaneioLog.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  Q_RomaneioLog.Open();
  // An existing log entry gets its end; none is created here. SYSDATE and USER come from the
  // database, so the name stored is that of the database session, not the one typed in the
  // approval window.
  if (!Q_RomaneioLog.IsEmpty())
    Executa({"UPDATE MORVO_VEN.ROMANEIO_LOG SET DATA_TERMINO = SYSDATE, USUARIO_TERMINO = USER",
             " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"},
            [romaneio](data::Query& q) { q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio); });

  // No seal means the load was not closed, for instance because the header window was left without
  // saving. The links and the log have been written by then, and nothing is sent out.
  if (Q_Romaneio.FieldByName("NUMERO_LACRE").IsNull()) return;
  if (!IntegracaoProtheusAtiva()) {
    // Closed: it leaves the list shown, and nothing more is written.
    Q_Romaneio.Delete();
    // There is no ApplyUpdates before this, so the deletion is dropped from the cached changes and
    // never sent. The row leaves the screen while the load list stays in the database with its
    // seal.
    Q_Romaneio.CommitUpdates();
    return;
  }
  if (IntegraFechamento(Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsString(), 0)) return;
  // The outside system refused: the load list is open again. The header's
  // save told the webhook service it was closed: the service is told it is
  // not, while the seal its document needs is still there. A failed post is
  // logged and shown once the list is open again, as the refusal wants.
  std::exception_ptr falha_webhook;
  try {
    EnviaWebhookExpedicao(Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsString(), "D");
  } catch (const std::exception&) {
    falha_webhook = std::current_exception();
  }
  // The header checks are for the operator's header, not for this.
  auto antes_de_gravar = std::move(Q_Romaneio.BeforePost);
  // A moved-from std::function may still hold something callable, so the handler is cleared
  // explicitly before the Post below.
  Q_Romaneio.BeforePost = nullptr;
  // Puts the BeforePost handler back even when Post or ApplyUpdates throws; otherwise later header
  // saves would run without their checks. It refers to antes_de_gravar, which is declared before
  // it and so outlives it.
  struct Restaura {
    data::Query& q;
    std::function<void(data::DataSet&)>& h;
    ~Restaura() { q.BeforePost = std::move(h); }
  } restaura{Q_Romaneio, antes_de_gravar};
  Q_Romaneio.Edit();
  Q_Romaneio.FieldByName("NUMERO_LACRE").Clear();
  Q_Romaneio.Post();
  // If the database does not take the cleared seal, the cached change is dropped too. Otherwise
  // the row on screen would look open while the database still holds it sealed.
  try {
    Q_Romaneio.ApplyUpdates();
  } catch (...) {
    Q_Romaneio.CancelUpdates();
    throw;
  }
  Q_Romaneio.CommitUpdates();
  if (falha_webhook) std::rethrow_exception(falha_webhook);
}

// Reverses the closing of a load list picked in a lookup, not of the row current in the grid.
// Three conditions come first: the user's right to reverse, an approval, and ALTERAR_NOTA_SAIDA on
// the record of the station's user, not of the approver.
void TF_ExpedicaoNovo::B_EstornarFechamentoClick(ui::Component*) {
  const std::string usuario = rtl::Trim(UsuarioAtual());
  const rtl::Variant direito =
      BuscaValor("MORVO_RH.FUNCIONARIO", "PERMITE_ESTORNO_FECH_EXPEDICAO", "TRIM(USERNAME)", "", rtl::Variant(usuario));
  if (direito.IsNull() || direito.AsInteger() != 1) {
    ui::MessageDlg("Usuário não possui permissão para estornar o fechamento !", ui::MsgDlgType::Information, ui::mbOK);
    rtl::Abort();
  }
  Q_Funcionario.Close();
  Q_Funcionario.ParamByName("USERNAME").SetAsString(usuario);
  Q_Funcionario.Open();

  struct Libera {
    ~Libera() { Solta(F_Login_Aprovacao); }
  } libera;
  F_Login_Aprovacao = ui::Create<TF_Login_Aprovacao>(&core::App());
  F_Login_Aprovacao->ShowModal();
  // The order matters: the field is read only after the approval succeeded and a record was found.
  if (!F_Login_Aprovacao->Conectou || Q_Funcionario.IsEmpty() ||
      Q_Funcionario.FieldByName("ALTERAR_NOTA_SAIDA").AsInteger() != 1) {
    ui::MessageDlg("Usuário sem permissão para esta operação!", ui::MsgDlgType::Information, ui::mbOK);
    return;
  }

  // Sealed load lists of every company, none of whose orders is invoiced.
  const std::string sql =
      "SELECT /*PRG #7842*/ R.SEQUENCIAL_ROMANEIO \"Romaneio\", RV.NOME \"Região de Venda\",\n"
      "       R.PLACA_VEICULO \"Placa\", R.NUMERO_LACRE \"Lacre\", R.DATA_SAIDA \"Data\"\n"
      "  FROM MORVO_VEN.ROMANEIO R\n"
      "  JOIN MORVO_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA\n"
      " WHERE R.NUMERO_LACRE IS NOT NULL\n"
      "   AND NOT EXISTS (SELECT 1 FROM MORVO_VEN.PEDIDO P\n"
      "                    WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND P.DATA_FATURAMENTO IS NOT NULL)";
  const rtl::Variant escolhido = F_PesquisaGlobal2->Open(sql, 1, 1, 4, pgWordSearch);
  // A null choice means the lookup was left without picking, so the question is skipped.
  if (!escolhido.IsNull() && ui::MessageDlg("Deseja estornar o fechamento do Romaneio Selecionado? ",
                                            ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo) == ui::mrYes)
    EstornaFechamento(escolhido.AsDouble());
  // Runs after a reversal, but also after a No or a choice not made. An exception from
  // EstornaFechamento skips it.
  RecarregaRomaneio();
}

// Undoes one closing completely or not at all. Every question to the operator comes before the
// transaction starts, so the lock taken below is not held while a dialog waits for an answer.
void TF_ExpedicaoNovo::EstornaFechamento(double romaneio) {
  {
    data::Query q(core::Databases());
    NaBase(q);
    q.SQL().Add("SELECT /*PRG #7842*/ A.SITUACAO FROM MORVO_PEC.PESAGEM_AUDITORIA A");
    q.SQL().Add(" WHERE A.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ORDER BY A.ID_PESAGEM_AUDITORIA");
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
    q.Open();
    // The audit with the lowest id decides: with audit 1 at 'F' and audit 2 at 'A' the reversal is
    // refused.
    if (!q.IsEmpty() && q.FieldByName("SITUACAO").AsString() == "F") {
      ui::MessageDlg("OPERAÇÃO NÃO PERMITIDA! O Romaneio possui Auditoria Fechada. Por favor verifique.",
                     ui::MsgDlgType::Error, ui::mbOK);
      rtl::Abort();
    }
  }
  // Stays null unless a weighing with a gross weight is found and the operator agrees to lose it.
  // Null later means that no weighing is reset.
  rtl::Variant pesagem = rtl::Variant::Null();
  {
    data::Query q(core::Databases());
    NaBase(q);
    q.SQL().Add("SELECT /*PRG #7842*/ P.ID_PESAGEM, NVL(P.PESO_BRUTO, 0) PESO_BRUTO FROM MORVO_PEC.PESAGEM P");
    q.SQL().Add("  JOIN MORVO_VEN.ROMANEIO R ON R.ID_PESAGEM = P.ID_PESAGEM");
    q.SQL().Add(" WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
    q.Open();
    // NVL turns a missing gross weight into 0, so neither null nor 0 raises the question: there is
    // nothing to weigh again. A weight of 21300 does raise it.
    if (!q.IsEmpty() && q.FieldByName("PESO_BRUTO").AsFloat() > 0) {
      if (ui::MessageDlg("Este Romaneio já possui uma Pesagem Balanção fechada! Ao estornar o fechamento do "
                         "Romaneio será necessário pesar o caminhão novamente antes do Faturamento! Deseja "
                         "continuar?",
                         ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
        return;
      pesagem = q.FieldByName("ID_PESAGEM").Value();
    }
  }

  // One transaction from the weighing's reset to the log: a refused
  // integration or document, or a failing order, leaves all as it was.
  Q_TransacaoWebHooks.Close();
  Q_TransacaoWebHooks.Open();
  data::Database* db = Q_TransacaoWebHooks.GetDatabase();
  // A transaction already open is used as it is, and the commit or rollback below then ends it.
  if (!db->InTransaction()) db->StartTransaction();
  try {
    // The load list's row first: a second station reversing the same closing waits here,
    // and finds the seal gone, so nothing is reversed or posted twice.
    {
      data::Query trava(core::Databases());
      NaBase(trava);
      trava.SQL().Add("SELECT /*PRG #7842*/ R.NUMERO_LACRE FROM MORVO_VEN.ROMANEIO R");
      trava.SQL().Add(" WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO FOR UPDATE");
      trava.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
      trava.Open();
      if (trava.IsEmpty() || trava.FieldByName("NUMERO_LACRE").IsNull()) {
        // Ends the transaction and with it the lock just taken on the row.
        if (db->InTransaction()) db->Rollback();
        return;
      }
    }
    if (!pesagem.IsNull())
      Executa({"UPDATE MORVO_PEC.PESAGEM SET PESO_BRUTO = 0, DATA_PESO_BRUTO = NULL, PESO_LIQUIDO = 0,",
               "       PESO_BRUTO_CONFERENCIA = 0, DATA_CONFERENCIA_BRUTO = NULL, USUARIO_CONFERENCIA_BRUTO = NULL",
               " WHERE ID_PESAGEM = :ID_PESAGEM"},
              [&pesagem](data::Query& q) { q.ParamByName("ID_PESAGEM").SetValue(pesagem); });
    const std::string chave = rtl::FloatToStr(romaneio);
    // A refusal is reported by false, not by an exception, so the rollback has to be done here; it
    // also takes back the weighing's reset above.
    if (IntegracaoProtheusAtiva() && !IntegraFechamento(chave, 2)) {
      if (db->InTransaction()) db->Rollback();
      return;
    }
    // Posted before the seal is cleared, because the document needs the seal. A refusal throws,
    // and the handler below rolls everything back.
    EnviaWebhookExpedicao(chave, "D");
    Executa({"UPDATE MORVO_VEN.ROMANEIO SET NUMERO_LACRE = NULL WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"},
            [romaneio](data::Query& q) { q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio); });
    data::Query pedidos(core::Databases());
    NaBase(pedidos);
    pedidos.SQL().Add("SELECT /*PRG #7842*/ P.SEQUENCIAL_PEDIDO FROM MORVO_VEN.PEDIDO P");
    // Orders with SITUACAO 'C' are left out, so their links are not touched.
    pedidos.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND P.SITUACAO <> 'C'");
    pedidos.SQL().Add(" ORDER BY P.SEQUENCIAL_PEDIDO");
    pedidos.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
    pedidos.Open();
    for (pedidos.First(); !pedidos.Eof(); pedidos.Next())
      ExecutaRotina("MORVO_VEN.PKG_ITEM_PEDIDO_LOTE.DESFAZER_PEDIDO_SIMILAR",
                    pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
    // DATA_TERMINO and USUARIO_TERMINO keep their values; the undoing is recorded beside them in
    // columns of its own.
    Executa({"UPDATE MORVO_VEN.ROMANEIO_LOG SET DATA_DESFAZER_TERMINO = SYSDATE, USUARIO_DESFAZER_TERMINO = USER",
             " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"},
            [romaneio](data::Query& q) { q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio); });
    if (db->InTransaction()) db->Commit();
  } catch (...) {
    // The error goes on to the caller after the rollback, so the operator still sees why the
    // reversal failed.
    if (db->InTransaction()) db->Rollback();
    throw;
  }
}
