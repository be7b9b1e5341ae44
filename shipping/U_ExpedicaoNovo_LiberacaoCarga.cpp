// Release of a load above the vehicle's capacity: the command, the checks
// the station asks and the notification e-mail it queues.
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/Auxiliares.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoJustificativaLiberacaoCarga.h"
#include "shipping/U_Verifica_Senha.h"

namespace {

// Bound to ID_PROCESSO when the sender is looked up. The INSERT in LigaLiberacaoCarga writes the
// same process as a literal 5, so the two must change together.
constexpr int kProcessoNotificacao = 5;

using shipping::auxiliar::TextoDoNumero;

using shipping::auxiliar::Solta;

}  // namespace

// Add appends, so this wiring is meant for a single run per form: a second run would put the same
// statements into the lists again.
void TF_ExpedicaoNovo::LigaLiberacaoCarga() {
  auto& q = Q_JustificativaLiberacaoCarga;
  q.SQL().Add("SELECT /*PRG #7842*/ L.ID_LOG_PERMISSAO_CARGA_EXP, L.ID_PESAGEM, L.SEQUENCIAL_ROMANEIO, L.USUARIO,");
  q.SQL().Add("       L.DATA_LIBERACAO, L.MOTIVO_LIBERACAO,");
  // DESCRICAO_ROMANEIO is built by the join and appears in none of the update statements, so
  // liberacaoCargaMaxima fills it by hand for a new row.
  q.SQL().Add("       R.SEQUENCIAL_ROMANEIO || ' - Data Saída: ' || R.DATA_SAIDA DESCRICAO_ROMANEIO");
  q.SQL().Add("  FROM MORVO_VEN.LOG_PERMISSAO_CARGA_EXP L");
  q.SQL().Add("  LEFT OUTER JOIN MORVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = L.SEQUENCIAL_ROMANEIO");
  q.SQL().Add(" WHERE L.SEQUENCIAL_ROMANEIO = :sequencial_romaneio");
  // With cached updates a Post stays in memory; the statements below reach the server at
  // ApplyUpdates, inside the transaction that liberacaoCargaMaxima chooses.
  q.SetCachedUpdates(true);
  auto& u = UPD__JustificativaLiberacaoCarga;
  u.InsertSQL().Add("INSERT INTO MORVO_VEN.LOG_PERMISSAO_CARGA_EXP");
  u.InsertSQL().Add("  (ID_LOG_PERMISSAO_CARGA_EXP, ID_PESAGEM, SEQUENCIAL_ROMANEIO, USUARIO, DATA_LIBERACAO,");
  u.InsertSQL().Add("   MOTIVO_LIBERACAO)");
  u.InsertSQL().Add(
      "VALUES (:ID_LOG_PERMISSAO_CARGA_EXP, :ID_PESAGEM, :SEQUENCIAL_ROMANEIO, :USUARIO, :DATA_LIBERACAO,");
  u.InsertSQL().Add("   :MOTIVO_LIBERACAO)");
  u.ModifySQL().Add("UPDATE MORVO_VEN.LOG_PERMISSAO_CARGA_EXP SET");
  u.ModifySQL().Add("  ID_LOG_PERMISSAO_CARGA_EXP = :ID_LOG_PERMISSAO_CARGA_EXP, ID_PESAGEM = :ID_PESAGEM,");
  u.ModifySQL().Add("  SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, USUARIO = :USUARIO,");
  u.ModifySQL().Add("  DATA_LIBERACAO = :DATA_LIBERACAO, MOTIVO_LIBERACAO = :MOTIVO_LIBERACAO");
  // OLD_ carries the key as it was read, so the row is still found when the key itself was edited.
  u.ModifySQL().Add(" WHERE ID_LOG_PERMISSAO_CARGA_EXP = :OLD_ID_LOG_PERMISSAO_CARGA_EXP");
  u.DeleteSQL().Add("DELETE FROM MORVO_VEN.LOG_PERMISSAO_CARGA_EXP");
  u.DeleteSQL().Add(" WHERE ID_LOG_PERMISSAO_CARGA_EXP = :OLD_ID_LOG_PERMISSAO_CARGA_EXP");
  q.SetUpdateObject(&u);
  DS_JustificativaLiberacaoCarga.SetDataSet(&q);

  // The process's default sender first, then the user's own addresses.
  auto& r = qryRemetente.SQL();
  // Both branches leave out null addresses, so an empty result means that no sender exists. The
  // caller reads just the first row, which is why ORDEM must stay in the sort.
  r.Add("SELECT /*PRG #7842*/ REMETENTE_DEFAULT FROM (");
  r.Add("SELECT 1 ORDEM, PN.REMETENTE_DEFAULT");
  r.Add("  FROM MORVO.PROCESSO_NOTIFICACAO PN");
  r.Add(" WHERE PN.ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO AND PN.REMETENTE_DEFAULT IS NOT NULL");
  r.Add("UNION ALL");
  r.Add("SELECT 2 ORDEM, EE.EMAIL REMETENTE_DEFAULT");
  r.Add("  FROM MORVO_RH.FUNCIONARIO F");
  r.Add("  JOIN MORVO_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = F.ID_ENTIDADE");
  r.Add(" WHERE TRIM(F.USERNAME) = TRIM(:USUARIO) AND EE.EMAIL IS NOT NULL");
  r.Add(") X ORDER BY ORDEM");

  auto& n = Q_InserirNotificacao.SQL();
  // The block ends with its own COMMIT, so queuing needs no transaction from the caller.
  n.Add("BEGIN");
  n.Add("  INSERT INTO MORVO.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO,");
  n.Add("    TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)");
  n.Add("  VALUES (MORVO.SQ_NOTIFICACAO.NEXTVAL, 5, TRUNC(SYSDATE), TRIM(USER), 'E', :REMETENTE, :DESTINATARIO,");
  n.Add("    :ASSUNTO, :MENSAGEM, 0, NULL, :CHAVE, :CODIGO_EMPRESA);");
  n.Add("  COMMIT;");
  n.Add("END;");

  B_LiberarCarga->OnClick = [this](ui::Component* s) { B_LiberarCargaClick(s); };
  LiberarCarga1->OnClick = [this](ui::Component* s) { B_LiberarCargaClick(s); };
}

// A load list with a master answers with the master's number and weighing, one without answers
// with its own. The own weighing comes from the open row, the master's from the table on the
// server.
TF_ExpedicaoNovo::Mestre TF_ExpedicaoNovo::MestreAtual() {
  Mestre m;
  const rtl::Variant mestre = Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO_MESTRE").Value();
  if (mestre.IsNull()) {
    m.sequencial_romaneio = Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    m.id_pesagem = Q_Romaneio.FieldByName("ID_PESAGEM").Value();
    return m;
  }
  m.sequencial_romaneio = mestre.AsDouble();
  m.id_pesagem = BuscaValor("MORVO_VEN.ROMANEIO", "ID_PESAGEM", "SEQUENCIAL_ROMANEIO", "", mestre);
  return m;
}

// A release counts for one pair of master and weighing. If a list released with weighing 501 is
// bound to 604, the count for the new pair is 0 and a new release is needed.
bool TF_ExpedicaoNovo::possuiLiberacaoCargaMaxima() {
  const Mestre m = MestreAtual();
  if (m.id_pesagem.IsNull()) return false;
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add("SELECT /*PRG #7842*/ COUNT(*) QTDE FROM MORVO_VEN.LOG_PERMISSAO_CARGA_EXP");
  q.SQL().Add(" WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND ID_PESAGEM = :ID_PESAGEM");
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(m.sequencial_romaneio);
  q.ParamByName("ID_PESAGEM").SetAsFloat(m.id_pesagem.AsDouble());
  q.Open();
  return q.FieldByName("QTDE").AsInteger() > 0;
}

// Asks for the group's weighing, so a child list without one of its own still answers true when
// its master has it.
bool TF_ExpedicaoNovo::possuiPesagemCadastrada() { return !MestreAtual().id_pesagem.IsNull(); }

// Returns true when a release already exists or a new one has been stored; a failed login, a
// missing right or a cancelled reason gives false. Database errors are passed on to the caller.
bool TF_ExpedicaoNovo::liberacaoCargaMaxima() {
  if (possuiLiberacaoCargaMaxima()) return true;

  // Releases both windows on each way out, exceptions included. It also runs when the reason
  // window was not created, so Solta has to cope with that.
  struct Libera {
    ~Libera() {
      Solta(F_ExpedicaoNovoJustificativaLiberacaoCarga);
      Solta(F_Verifica_Senha);
    }
  } libera;
  F_Verifica_Senha = ui::Create<TF_Verifica_Senha>(&core::App());
  F_Verifica_Senha->ShowModal();
  if (!F_Verifica_Senha->Conectou) return false;
  // The right is checked and the release logged for whoever signs in here, who need not be the
  // user running the program.
  const std::string usuario = F_Verifica_Senha->Usuario->Text();
  const rtl::Variant direito =
      BuscaValor("MORVO_RH.FUNCIONARIO", "PERMITE_LIBERAR_CARGA_EXP", "USERNAME", "", rtl::Variant(usuario));
  // An unknown user and an unset right both come back null and are refused like any value other
  // than 1.
  if (direito.IsNull() || direito.AsInteger() != 1) {
    ui::MessageDlg("ATENÇÃO! O Usuário " + usuario +
                       " não possui permissão para Liberação de Carga Máxima na Expedição. Por favor verifique.",
                   ui::MsgDlgType::Error, ui::mbOK);
    return false;
  }

  F_ExpedicaoNovoJustificativaLiberacaoCarga = ui::Create<TF_ExpedicaoNovoJustificativaLiberacaoCarga>(nullptr);
  auto& q = Q_JustificativaLiberacaoCarga;
  q.Close();
  q.ParamByName("sequencial_romaneio").SetAsFloat(Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
  q.Open();
  q.Insert();
  // The number is drawn before the reason is asked, so a cancelled window leaves it unused.
  q.FieldByName("ID_LOG_PERMISSAO_CARGA_EXP").SetAsFloat(ProximoValorSequencia("MORVO_VEN.SQ_LOG_PERMISSAO_CARGA_EXP"));
  q.FieldByName("DESCRICAO_ROMANEIO")
      .SetAsString(Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsString() +
                   " - Data Saída: " + Q_Romaneio.FieldByName("DATA_SAIDA").AsString());
  q.FieldByName("USUARIO").SetAsString(usuario);
  q.FieldByName("DATA_LIBERACAO").SetAsDateTime(DataHoraServidor());

  if (F_ExpedicaoNovoJustificativaLiberacaoCarga->ShowModal() != ui::mrOk) {
    // Drops the inserted row, so the query is not left in insert with a half-filled release.
    q.Cancel();
    return false;
  }

  // The group's master and its weighing, as possuiLiberacaoCargaMaxima
  // reads them: a plate that matches no vehicle still releases the group.
  const Mestre m = MestreAtual();
  // For a child list this replaces the number the query was opened with: the window describes the
  // child, the stored row names the master.
  q.FieldByName("SEQUENCIAL_ROMANEIO").SetAsFloat(m.sequencial_romaneio);
  q.FieldByName("ID_PESAGEM").SetValue(m.id_pesagem);
  q.FieldByName("MOTIVO_LIBERACAO").SetAsString(F_ExpedicaoNovoJustificativaLiberacaoCarga->mmMotivo->Text());
  // A field can be written only in edit or insert, so a row that is merely being browsed is left
  // alone.
  if (Q_Romaneio.State() == data::DataSetState::Edit || Q_Romaneio.State() == data::DataSetState::Insert)
    Q_Romaneio.FieldByName("POSSUI_LIBERACAO_CARGA").SetAsInteger(1);
  q.Post();
  data::Database* db = q.GetDatabase();
  // Joins a transaction that is already open and leaves its commit or rollback to whoever started
  // it.
  const bool propria = db && !db->InTransaction();
  try {
    if (propria) db->StartTransaction();
    q.ApplyUpdates();
    if (propria) db->Commit();
  } catch (...) {
    if (propria && db->InTransaction()) db->Rollback();
    throw;
  }
  // Clears the cache only after the apply succeeded; otherwise the next ApplyUpdates would send
  // the same insert again.
  q.CommitUpdates();

  // The query belongs to the reason window, so its figures must be read before the guard above
  // releases that window on return.
  data::Query& v = F_ExpedicaoNovoJustificativaLiberacaoCarga->Q_DadosVeiculo;
  GravaNotificacaoLiberacaoCarga(F_ExpedicaoNovoJustificativaLiberacaoCarga->mmMotivo->Text(),
                                 v.FieldByName("NUMERO_PLACA").AsString(), v.FieldByName("RESTANTE_CARGA").AsFloat(),
                                 v.FieldByName("TARA_KG").AsFloat(), v.FieldByName("CARREGADO_CARGA").AsFloat(),
                                 v.FieldByName("CAPACIDADE_CARGA").AsFloat());
  return true;
}

void TF_ExpedicaoNovo::GravaNotificacaoLiberacaoCarga(std::string_view motivo, std::string_view placa, double restante,
                                                      double tara, double carregado, double capacidade) {
  const rtl::Variant modelo = Q_Parametros.FieldByName("ID_AUTO_TEXTO_EXPED_LOGISTICA").Value();
  // No template configured, or template 0, means no mail: the release stands and nothing is shown.
  if (modelo.IsNull() || modelo.AsDouble() == 0) return;

  qryRemetente.Close();
  qryRemetente.ParamByName("ID_PROCESSO").SetAsInteger(kProcessoNotificacao);
  qryRemetente.ParamByName("USUARIO").SetAsString(rtl::Trim(UsuarioAtual()));
  qryRemetente.Open();
  if (qryRemetente.IsEmpty()) {
    ui::MessageDlg(
        "Email do Remetente não configurado para envio das Divergências de Carga, verifique as configurações no "
        "\"Notify\"!",
        ui::MsgDlgType::Warning, ui::mbOK);
    // Leaves by EAbort without queuing anything; the release row has already been applied by then.
    rtl::Abort();
  }

  std::string corpo = Q_Parametros.FieldByName("MENSAGEM").AsString();
  // The marks are replaced one after the other, so text put in early is searched again for the
  // later marks. The typed reason comes last: a "<PLACA_VEICULO>" written in it stays as typed.
  const std::pair<const char*, std::string> trocas[] = {
      {"<DIFERENCA_PESO_ROMANEIO>", TextoDoNumero(restante)}, {"<CAPACIDADE_CARGA_VEICULO>", TextoDoNumero(capacidade)},
      {"<PESO_ROMANEIO>", TextoDoNumero(carregado)},          {"<TARA_VEICULO>", TextoDoNumero(tara)},
      {"<PLACA_VEICULO>", std::string(placa)},         {"<MOTIVO_LIBERACAO>", std::string(motivo)},
  };
  for (const auto& [marca, valor] : trocas)
    corpo = rtl::StringReplace(corpo, marca, valor, rtl::rfReplaceAll | rtl::rfIgnoreCase);

  // A failure to queue the mail ends in a warning and does not reach the caller, since the release
  // is already applied.
  try {
    Q_InserirNotificacao.ParamByName("REMETENTE").SetAsString(qryRemetente.FieldByName("REMETENTE_DEFAULT").AsString());
    Q_InserirNotificacao.ParamByName("DESTINATARIO")
        .SetAsString(Q_Parametros.FieldByName("EMAIL_DEST_EXPED_LOGISTICA").AsString());
    Q_InserirNotificacao.ParamByName("ASSUNTO").SetAsString(Q_Parametros.FieldByName("ASSUNTO").AsString());
    Q_InserirNotificacao.ParamByName("MENSAGEM").SetAsString(corpo);
    Q_InserirNotificacao.ParamByName("CHAVE").SetAsString(Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsString());
    Q_InserirNotificacao.ParamByName("CODIGO_EMPRESA")
        .SetAsInteger(Q_Romaneio.FieldByName("CODIGO_EMPRESA").AsInteger());
    Q_InserirNotificacao.ExecSQL();
  } catch (const std::exception&) {
    ui::MessageDlg("Erro no Envio de Email!", ui::MsgDlgType::Warning, ui::mbOK);
  }
}

// The rows are read again whether or not the release was given; an exception skips the reopening.
void TF_ExpedicaoNovo::B_LiberarCargaClick(ui::Component*) {
  liberacaoCargaMaxima();
  Q_Romaneio.Close();
  Q_Romaneio.Open();
}
