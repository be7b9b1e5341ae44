/*
 * Sends JSON documents to HTTP services whose address and credentials sit in
 * MORVO_MAT.INTEGRACAO_API, and records the attempts in INTEGRACAO_LOG. RequestJson drives the
 * work: it looks up the service, sends the document, judges the reply and calls
 * GravaLogIntegracao. The log goes through the object's own session, opened with the shared
 * database's credentials, so its transaction is independent of the shared one. Prepara must
 * configure that session before DataModuleCreate opens it. Queries on the own session are opened
 * through Abre, which can reconnect, and their changes are written through Grava.
 */
#include "core/Webhooks_API_Conn.h"

#include <fmt/format.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

#include "core/U_DataModule_Library.h"
#include "core/settings.h"
#include "platform/db/oracle_translate.h"
#include "platform/db/session.h"
#include "platform/net/errors.h"
#include "platform/net/json.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

// Inside TConexao's methods the plain name Conexao means the member database, which hides this
// pointer.
TConexao* Conexao = nullptr;

namespace {

constexpr const char* kLogNaoGravado = "Não foi possível gravar o log da integração.";
constexpr const char* kEntregueSemLog =
    "O documento {} foi entregue ao serviço {}, mas não foi possível gravar o log da integração: não o envie de "
    "novo.";
constexpr const char* kForaDoPadrao =
    "Atenção Json fora do padrão esperado pelo Quorvine ERP! Campos esperados: status e message, por favor "
    "verifique!";
constexpr const char* kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

data::Database& Database1() {
  if (!DataModule_Library) throw rtl::Exception("The library is not loaded");
  return DataModule_Library->Database1;
}

// How one result code is logged: situacao and resolve go to the new log row, ultima_mensagem to
// the resource. In resolve, 0 means the attempt went through and 1 that it is pending.
struct Classificacao {
  const char* situacao;
  const char* ultima_mensagem;
  int resolve;
};

// Only 200 to 299 gives resolve 0. A code outside the listed ranges, such as 450, reaches the last
// return and stays pending.
Classificacao Classifica(int codigo) {
  if (codigo >= 200 && codigo <= 299) return {"Integração Concluida", "Integração OK", 0};
  if (codigo >= 300 && codigo <= 414) return {"Integração Pendente (Cliente)", "Integração com pendências", 1};
  if (codigo >= 500 && codigo <= 511) return {"Integração Pendente (Servidor)", "Integração com pendências", 1};
  // Not an HTTP status: RequestJson passes this code when a socket error text carries 10061.
  // "Socket Error # " fills 15 characters, so the five from the 16th on are the number.
  if (codigo == net::kSocketConnectionRefused)
    return {"Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1};
  return {"ERRO DESCONHECIDO", "Integração com pendências", 1};
}

std::string TipoOperacao(std::string_view metodo) {
  if (metodo == "POST") return "INCLUSÃO";
  if (metodo == "PUT") return "ALTERAÇÃO";
  if (metodo == "DELETE") return "EXCLUSÃO";
  return "";
}

// A JSON value as the old runtime's Value gave it: a string's own text,
// anything else written out.
std::string TextoDe(const net::Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

TConexao::TConexao(OpcoesConexao opcoes) : TConexao(Database1(), std::move(opcoes)) {}

// The shared database is kept by pointer and must outlive this object. Prepara comes first because
// opening the session needs the driver name and the AfterConnect handler set there.
TConexao::TConexao(data::Database& compartilhada, OpcoesConexao opcoes)
    : compartilhada_(&compartilhada),
      opcoes_(std::move(opcoes)),
      Conexao(registry_),
      TDadosAPI(Conexao),
      TIntegracaoRecurso(Conexao),
      TIntegracaoLog(Conexao) {
  Prepara();
  DataModuleCreate();
}

TConexao::~TConexao() {
  TIntegracaoLog.Close();
  TIntegracaoRecurso.Close();
  TDadosAPI.Close();
  Conexao.Close();
}

void TConexao::Prepara() {
  Conexao.SetName("Conexao");
  Conexao.SetDatabaseName("Conexao");
  Conexao.SetDriverName("Ora");
  Conexao.LoginPrompt = false;
  Conexao.AfterConnect = [this](data::Database& sender) { ConexaoAfterConnect(sender); };

  idHTTP.Options().user_agent = kUserAgent;

  // The name must match in full apart from case. If several rows match, the first one read is the
  // one with the lowest ID.
  TDadosAPI.SetName("TDadosAPI");
  TDadosAPI.SQL().SetText(
      "SELECT ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA\n"
      "  FROM MORVO_MAT.INTEGRACAO_API\n"
      " WHERE UPPER(NOME) = UPPER(:NOME)\n"
      " ORDER BY ID_INTEGRACAO_API");

  // SERVICO may be any part of STORED_PROCEDURE: "pedido" finds "SP_PEDIDO". The resource's name
  // is matched in full, which narrows the result.
  TIntegracaoRecurso.SetName("TIntegracaoRecurso");
  TIntegracaoRecurso.SQL().SetText(
      "SELECT ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE, FREQUENCIA, ID_JOB,\n"
      "       PONTEIRO_INTEGRACAO, ULTIMA_MENSAGEM, RESOLVE_AUTOMATICO\n"
      "  FROM MORVO_MAT.INTEGRACAO_RECURSO\n"
      " WHERE UPPER(NOME_RECURSO) = UPPER(:NOME_RECURSO)\n"
      "   AND INSTR(UPPER(STORED_PROCEDURE), UPPER(:SERVICO)) > 0\n"
      " ORDER BY ID_INTEGRACAO_RECURSO");
  updIntegracaoRecurso.SetName("updIntegracaoRecurso");
  updIntegracaoRecurso.ModifySQL().SetText(
      "UPDATE MORVO_MAT.INTEGRACAO_RECURSO\n"
      "   SET PONTEIRO_INTEGRACAO = :PONTEIRO_INTEGRACAO, ULTIMA_MENSAGEM = :ULTIMA_MENSAGEM\n"
      " WHERE ID_INTEGRACAO_RECURSO = :OLD_ID_INTEGRACAO_RECURSO");
  updIntegracaoRecurso.InsertSQL().SetText("/* resources are not made here */");
  updIntegracaoRecurso.DeleteSQL().SetText("/* resources are not removed here */");
  // With cached updates a Post stays in memory until ApplyUpdates runs the update object's
  // statements, so changes to this query must go through Grava.
  TIntegracaoRecurso.SetCachedUpdates(true);
  TIntegracaoRecurso.SetUpdateObject(&updIntegracaoRecurso);

  // This query serves two purposes: it finds the older pending rows, and GravaLogIntegracao
  // appends the new row to it. Its column list must therefore hold every column that the insert
  // below binds.
  TIntegracaoLog.SetName("TIntegracaoLog");
  // The earlier attempts still pending for a resource, identifier and key.
  TIntegracaoLog.SQL().SetText(
      "SELECT ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO,\n"
      "       JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO\n"
      "  FROM MORVO_MAT.INTEGRACAO_LOG\n"
      " WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO\n"
      "   AND IDENTIFICADOR = :IDENTIFICADOR\n"
      "   AND CHAVE = :CHAVE\n"
      "   AND RESOLVE_INTEGRACAO = 1\n"
      "   AND ID_INTEGRACAO_LOG < :ID_INTEGRACAO_LOG\n"
      " ORDER BY ID_INTEGRACAO_LOG");
  updIntegracaoLog.SetName("updIntegracaoLog");
  updIntegracaoLog.InsertSQL().SetText(
      "INSERT INTO MORVO_MAT.INTEGRACAO_LOG\n"
      "  (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO,\n"
      "   JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO)\n"
      "VALUES\n"
      "  (:ID_INTEGRACAO_LOG, :ID_INTEGRACAO_RECURSO, :TIMESTAMP_LOG, :IDENTIFICADOR, :CHAVE, :SITUACAO,\n"
      "   :JSON_ENVIO, :JSON_RETORNO, :MENSAGEM_RETORNO, :RESOLVE_INTEGRACAO, :ID_RESOLVE_INTEGRACAO)");
  // Just the two resolving columns change, so an older attempt keeps its documents, time and
  // message as first written.
  updIntegracaoLog.ModifySQL().SetText(
      "UPDATE MORVO_MAT.INTEGRACAO_LOG\n"
      "   SET RESOLVE_INTEGRACAO = :RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO = :ID_RESOLVE_INTEGRACAO\n"
      " WHERE ID_INTEGRACAO_LOG = :OLD_ID_INTEGRACAO_LOG");
  updIntegracaoLog.DeleteSQL().SetText("/* the log keeps every attempt */");
  TIntegracaoLog.SetCachedUpdates(true);
  TIntegracaoLog.SetUpdateObject(&updIntegracaoLog);
}

// Copies three parameters and leaves any others of the shared database behind. A failed open does
// not stop construction, so callers can hold an object whose session is closed.
void TConexao::DataModuleCreate() {
  const data::StringList& origem = compartilhada_->Params();
  Conexao.Params().Clear();
  Conexao.Params().Add("SERVER NAME=" + origem.Value("SERVER NAME"));
  Conexao.Params().Add("USER NAME=" + origem.Value("USER NAME"));
  Conexao.Params().Add("PASSWORD=" + origem.Value("PASSWORD"));
  try {
    Conexao.Open();
  } catch (const std::exception& e) {
    // The object lives on; its statements fail with the database's error.
    ui::Application::Current().HandleException(nullptr, e);
  }
}

// Runs after every connect, so a session that Abre reopens gets the role again.
void TConexao::ConexaoAfterConnect(data::Database& sender) { AtivaPapelMorvo(sender); }

// Here ANomeApi may be just part of the API's name: "FROTA" also finds "FROTA_WEB". RequestJson
// needs the whole name, so a true answer does not prove that it will find the same API.
bool TConexao::RecursoHabilitado(std::string_view ANomeApi, std::string_view ANomeRecurso) {
  data::Query q(*compartilhada_);
  q.SQL().SetText(
      "SELECT R.ID_INTEGRACAO_RECURSO\n"
      "  FROM MORVO_MAT.INTEGRACAO_RECURSO R, MORVO_MAT.INTEGRACAO_API A\n"
      " WHERE A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
      "   AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO)\n"
      "   AND INSTR(UPPER(A.NOME), UPPER(:NOME_API)) > 0\n"
      "   AND A.URL IS NOT NULL");
  q.ParamByName("NOME_RECURSO").SetAsString(std::string(ANomeRecurso));
  q.ParamByName("NOME_API").SetAsString(std::string(ANomeApi));
  q.Open();
  return !q.IsEmpty();
}

// Looks at the first letter alone, in upper case. Anything but D or I, including empty text,
// counts as an update, whereas RetornaMetodoHttp answers empty text for an unknown letter.
std::string TConexao::RetornaOperacao(std::string_view AOperacao) {
  const char letra = AOperacao.empty() ? '\0' : AOperacao.front();
  if (letra == 'D') return "delete";
  if (letra == 'I') return "insert";
  return "update";
}

// Falls back to the resource's own name when no row matches. With several matches the lowest
// ID_INTEGRACAO_RECURSO wins.
std::string TConexao::RetornaNomeServico(std::string_view ANomeApi, std::string_view ANomeRecurso) {
  data::Query q(*compartilhada_);
  q.SQL().SetText(
      "SELECT R.STORED_PROCEDURE\n"
      "  FROM MORVO_MAT.INTEGRACAO_RECURSO R, MORVO_MAT.INTEGRACAO_API A\n"
      " WHERE A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
      "   AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO)\n"
      "   AND INSTR(UPPER(A.NOME), UPPER(:NOME_API)) > 0\n"
      "   AND A.URL IS NOT NULL\n"
      " ORDER BY R.ID_INTEGRACAO_RECURSO");
  q.ParamByName("NOME_RECURSO").SetAsString(std::string(ANomeRecurso));
  q.ParamByName("NOME_API").SetAsString(std::string(ANomeApi));
  q.Open();
  if (q.IsEmpty()) return std::string(ANomeRecurso);
  return q.FieldByName("STORED_PROCEDURE").AsString();
}

std::string TConexao::RetornaNomeRecurso(std::string_view ANomeApi, std::string_view AServico) {
  return NomeRecurso(*compartilhada_, ANomeApi, AServico);
}

// The reverse of RetornaNomeServico, but the procedure must match in full; without a row the
// service's name comes back unchanged. On the own session the query goes through Abre and may
// reconnect, while on the shared one an error goes straight to the caller.
std::string TConexao::NomeRecurso(data::Database& db, std::string_view ANomeApi, std::string_view AServico) {
  data::Query q(db);
  q.SQL().SetText(
      "SELECT R.NOME_RECURSO\n"
      "  FROM MORVO_MAT.INTEGRACAO_RECURSO R, MORVO_MAT.INTEGRACAO_API A\n"
      " WHERE A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
      "   AND UPPER(R.STORED_PROCEDURE) = UPPER(:SERVICO)\n"
      "   AND INSTR(UPPER(A.NOME), UPPER(:NOME_API)) > 0\n"
      "   AND A.URL IS NOT NULL\n"
      " ORDER BY R.ID_INTEGRACAO_RECURSO");
  q.ParamByName("SERVICO").SetAsString(std::string(AServico));
  q.ParamByName("NOME_API").SetAsString(std::string(ANomeApi));
  if (&db == &Conexao)
    Abre(q);
  else
    q.Open();
  if (q.IsEmpty()) return std::string(AServico);
  return q.FieldByName("NOME_RECURSO").AsString();
}

// Expects an operation such as "I" or "INSERT", not an HTTP verb: "POST" starts with P and gives
// empty text. RequestJson takes an empty result as "send nothing".
std::string TConexao::RetornaMetodoHttp(std::string_view AOperacao) {
  const char letra = AOperacao.empty() ? '\0' : AOperacao.front();
  if (letra == 'I') return "POST";
  if (letra == 'U') return "PUT";
  if (letra == 'D') return "DELETE";
  return "";
}

int64_t TConexao::ProximoSequencial(std::string_view ANomeSequencia) {
  return Sequencial(*compartilhada_, ANomeSequencia);
}

// Draws the next number on the given session. Oracle does not take a sequence number back on
// rollback, so gaps in the numbers are normal.
int64_t TConexao::Sequencial(data::Database& db, std::string_view ANomeSequencia) {
  const std::string nome = rtl::Trim(ANomeSequencia);
  try {
    // The name goes into the SQL text: nothing but a sequence name may.
    if (!db::IsSafeQualifiedName(nome)) throw rtl::Exception(nome);
    data::Query q(db);
    q.SQL().Add("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
    if (&db == &Conexao)
      Abre(q);
    else
      q.Open();
    return q.FieldByName("SEQUENCIAL").AsLargeInt();
  } catch (const std::exception&) {
    // A rejected name, a lost connection and a missing sequence all end in this one message; the
    // original error text is dropped.
    throw rtl::Exception("Sequence " + nome + " não existe!");
  }
}

// Builds an error in the shape RequestJson expects of a service, with both status and message. The
// errorCode is 404 whatever the cause, and ordered_json keeps the fields in the order they are
// set.
std::string TConexao::RetornaJsonErro(std::string_view AMensagem) {
  nlohmann::ordered_json erro;
  erro["errorCode"] = "404";
  erro["status"] = "Erro";
  erro["message"] = std::string(AMensagem);
  return erro.dump();
}

// Has four outcomes: nothing when the text is not a JSON object, the whole text when there is no
// status, "OK" when the status is exactly that, and otherwise an exception carrying the service's
// message. A numeric status of 200 becomes "200" and so counts as a refusal.
std::optional<std::string> TConexao::LerResposta(const std::string& AResposta) {
  const std::optional<net::Json> objeto = net::TryParseJson(AResposta);
  if (!objeto || !objeto->is_object()) return std::nullopt;
  const auto status = objeto->find("status");
  if (status == objeto->end()) return AResposta;
  if (TextoDe(*status) == "OK") return "OK";
  const auto mensagem = objeto->find("message");
  throw rtl::Exception(mensagem == objeto->end() || mensagem->is_null() ? "" : TextoDe(*mensagem));
}

// The option given at construction wins over the settings file. RequestJson asks again for each
// request, so a changed file takes effect without a new object.
std::string TConexao::ArquivoCa() const {
  if (!opcoes_.arquivo_ca.empty()) return opcoes_.arquivo_ca;
  const char* settings = std::getenv(core::kSettingsVariable);
  if (!settings || !*settings) return "";
  return io::ReadPrivateIni(settings).ReadString("webhooks", "CA_BUNDLE", "");
}

// Zero means that no limit was given, not that the answer is unlimited.
size_t TConexao::LimiteResposta() const {
  return opcoes_.limite_resposta != 0 ? opcoes_.limite_resposta : core::AnswerLimitSetting();
}

// Retries once, and only if the session was connected beforehand; a session that was already
// closed gets a single try. GravaLogIntegracao calls this before StartTransaction and must keep
// doing so, because reconnecting inside a transaction would lose its earlier writes.
void TConexao::Abre(data::Query& q) {
  const bool conectada = Conexao.Connected();
  try {
    q.Open();
  } catch (const db::ConnectionError&) {
    if (!conectada) throw;
    // The connection was lost: a new one (with its role), then once more.
    Conexao.Close();
    q.Open();
  }
}

void TConexao::Grava(data::Query& q) {
  q.Post();
  // Committed at once on the own session, whatever the shared one does.
  q.ApplyUpdates();
  // Clears the cached changes once ApplyUpdates has sent them. Inside GravaLogIntegracao the rows
  // become permanent at Conexao.Commit, not here.
  q.CommitUpdates();
}

// Returns the reply, "OK" or an error JSON. HTTP errors come back as a returned body, while other
// failures are logged if possible and then thrown. AStatusCode is set once the service has
// answered; otherwise it keeps the caller's value. With AJsonRetorno "N" the reply is interpreted
// by LerResposta; any other value returns it as text.
std::string TConexao::RequestJson(std::string_view ANomeApi, std::string_view AOperacao, std::string_view AServico,
                                  std::string_view Aid_integracao, const nlohmann::ordered_json& AJson,
                                  int& AStatusCode, std::string_view AMetodoLog, std::string_view AJsonRetorno) {
  const std::string envio = AJson.dump();

  TDadosAPI.Close();
  TDadosAPI.ParamByName("NOME").SetAsString(std::string(ANomeApi));
  Abre(TDadosAPI);
  // Leaves before anything is sent, without a log row and without an exception: the caller must
  // look at the returned text.
  if (TDadosAPI.IsEmpty() || TDadosAPI.FieldByName("URL").IsNull()) return RetornaJsonErro("URL API não informado.");
  std::string url = TDadosAPI.FieldByName("URL").AsString();
  // Keeps the join below to one slash: "base/api/" and "pedido" give "base/api/pedido".
  if (!url.empty() && url.back() == '/') url.pop_back();

  net::Request pedido;
  const std::string metodo = RetornaMetodoHttp(AOperacao);
  if (metodo == "POST") pedido.method = net::Method::Post;
  if (metodo == "PUT") pedido.method = net::Method::Put;
  if (metodo == "DELETE") pedido.method = net::Method::Delete;
  pedido.url = url + "/" + std::string(AServico);
  pedido.content_type = "application/json";
  pedido.headers = {{"Content-Encoding", "UTF-8"}, {"Accept", kAccept}};
  pedido.body = envio;
  // The fields are read here because the query is closed just below, before the request goes out.
  pedido.basic_auth = net::BasicAuth{rtl::Trim(TDadosAPI.FieldByName("USUARIO").AsString()),
                                     rtl::Trim(TDadosAPI.FieldByName("SENHA").AsString())};
  TDadosAPI.Close();
  idHTTP.Options().ca_bundle = ArquivoCa();
  idHTTP.Options().max_body_bytes = LimiteResposta();

  // The logged operation has its own parameter and may differ from the one sent.
  const std::string metodo_log = RetornaMetodoHttp(AMetodoLog);
  std::string resposta;
  // Tells the last handler what went wrong: when true it logs the reply as received, when false it
  // builds an error JSON from the exception's text.
  bool fora_do_padrao = false;
  try {
    // The credentials and the document never travel in clear.
    if (!rtl::SameText(rtl::Copy(url, 1, 8), "https://"))
      throw rtl::Exception("O endereço da API " + std::string(ANomeApi) + " para o recurso " +
                           RetornaNomeRecurso(ANomeApi, AServico) + " não é HTTPS: nada foi enviado.");
    // An operation other than I, U and D sends nothing: the empty answer
    // is then out of the pattern, as any other would be.
    if (!metodo.empty()) {
      const net::Response r = idHTTP.Send(pedido);
      AStatusCode = r.status;
      // Turns a failing status into an exception, so that the pattern checks below see only
      // successful replies.
      if (!r.Ok()) throw net::HttpError(r.status, r.status_line, r.body);
      resposta = r.body;
    }
    // Text that is not UTF-8 is no answer of the service's.
    if (!rtl::IsValidUtf8(resposta)) {
      resposta = rtl::ValidUtf8(resposta);  // what is kept and logged is text
      fora_do_padrao = true;
      throw rtl::Exception(kForaDoPadrao);
    }
    // The 10 is the length of mensagem with its two quotes. Only the first occurrence is renamed,
    // and this must precede the search for "message" below.
    if (const size_t at = resposta.find("\"mensagem\""); at != std::string::npos)
      resposta.replace(at, 10, "\"message\"");

    // A plain text search, so both words may stand anywhere, even in something that is not JSON.
    // LerResposta does the real parsing later.
    if (resposta.find("status") != std::string::npos && resposta.find("message") != std::string::npos) {
      try {
        GravaLogIntegracao(AServico, metodo_log, "", ANomeApi, "", resposta, envio, Aid_integracao, AStatusCode);
      } catch (const std::exception&) {
        // A document the service took (its status "OK") must never look
        // unsent: no pending row for it, and the operator learns that only
        // the log failed.
        bool aceito = false;
        try {
          // LerResposta throws on a refusal, so the empty handler leaves aceito false. An
          // unreadable reply or one without a status does not count as accepted either.
          aceito = LerResposta(resposta) == std::optional<std::string>("OK");
        } catch (const std::exception&) {
        }
        // Goes to the outer std::exception handler, which tries to log the attempt as failed and
        // reports the error.
        if (!aceito) throw;
        // After the warning the flow continues to the normal return, so the caller sees a
        // delivered document.
        ui::MessageDlg(fmt::format(kEntregueSemLog, Aid_integracao, ANomeApi), ui::MsgDlgType::Warning, ui::mbOK);
      }
      if (AJsonRetorno != "N") return resposta;
      if (std::optional<std::string> lida = LerResposta(resposta)) return *lida;
      // Both words, but no object to read them from.
      fora_do_padrao = true;
      throw rtl::Exception(kForaDoPadrao);
    }
    fora_do_padrao = true;
    throw rtl::Exception(kForaDoPadrao);
  } catch (const net::HttpError& e) {
    AStatusCode = e.Status();
    // A 403 with a blank body would tell the caller nothing, so an error JSON takes its place;
    // other bodies are returned as they came.
    std::string resultado =
        e.Status() == 403 && rtl::Trim(e.Body()).empty() ? RetornaJsonErro("403 : Permissão negada") : e.Body();
    // An exception from this call leaves RequestJson directly: the handler below belongs to the
    // same try and does not cover it.
    GravaLogIntegracao(AServico, metodo_log, "", ANomeApi, "", "", envio, Aid_integracao, AStatusCode);
    return resultado;
  } catch (const std::exception& e) {
    const std::string mensagem = e.what();
    const std::string resultado = fora_do_padrao ? resposta : RetornaJsonErro(mensagem);
    // The socket layer's messages carry the error number from the 16th
    // character on: "Socket Error # 10061".
    const int codigo =
        rtl::Copy(rtl::Trim(mensagem), 16, 5) == "10061" ? net::kSocketConnectionRefused : 404;
    try {
      // A message is passed only for a reply out of the pattern. Otherwise it is empty and
      // GravaLogIntegracao uses the error JSON as the message.
      GravaLogIntegracao(AServico, metodo_log, fora_do_padrao ? mensagem : "", ANomeApi, "", resultado, envio,
                         Aid_integracao, codigo);
    } catch (const std::exception&) {
      // The error the operator must see is the first one.
    }
    // The original exception type is lost here; callers can rely on the text alone.
    throw rtl::Exception(mensagem);
  }
}

// Writes one attempt to the log and, if it succeeded, marks the older pending ones as resolved by
// it. Without a matching resource it returns silently. Errors in the lookups pass through as they
// are, while those inside the transaction become kLogNaoGravado.
void TConexao::GravaLogIntegracao(std::string_view AServico, std::string_view AMetodo, std::string_view AMensagem,
                                  std::string_view ANomeApi, std::string_view AIdentificador,
                                  std::string_view AJsonRetorno, std::string_view AJsonEnvio,
                                  std::string_view AChave, int ACodigo) {
  const std::string tipo = TipoOperacao(AMetodo);
  // With POST, an empty AIdentificador gives "INCLUSÃO" and "X" gives "X INCLUSÃO". Older attempts
  // are matched on this text, so changing its form would leave existing pending rows unmatched.
  const std::string identificador =
      AIdentificador.empty() ? tipo : std::string(AIdentificador) + " " + tipo;
  const Classificacao c = Classifica(ACodigo);
  const std::string mensagem(AMensagem.empty() ? AJsonRetorno : AMensagem);

  // The early return below leaves this query open, so it has to be closed before new parameters
  // are bound.
  TIntegracaoRecurso.Close();
  // Everything the row needs comes from the own session: a shared session
  // lost during the post must not cost the row of what reached the service.
  TIntegracaoRecurso.ParamByName("NOME_RECURSO").SetAsString(NomeRecurso(Conexao, ANomeApi, AServico));
  TIntegracaoRecurso.ParamByName("SERVICO").SetAsString(std::string(AServico));
  Abre(TIntegracaoRecurso);
  if (TIntegracaoRecurso.IsEmpty()) return;  // nothing to log the attempt under
  const rtl::Variant id_recurso = TIntegracaoRecurso.FieldByName("ID_INTEGRACAO_RECURSO").Value();

  // Taken before the pending query opens, since that query uses it as its upper bound and the
  // resolved rows point to it.
  const int64_t id_log = Sequencial(Conexao, "morvo_mat.sq_integracao_log");

  TIntegracaoLog.Close();
  TIntegracaoLog.ParamByName("ID_INTEGRACAO_RECURSO").SetValue(id_recurso);
  TIntegracaoLog.ParamByName("IDENTIFICADOR").SetAsString(identificador);
  TIntegracaoLog.ParamByName("CHAVE").SetAsString(std::string(AChave));
  TIntegracaoLog.ParamByName("ID_INTEGRACAO_LOG").SetAsLargeInt(id_log);
  Abre(TIntegracaoLog);
  // Read now because the Append below would make the dataset look non-empty.
  const bool havia_pendentes = !TIntegracaoLog.IsEmpty();
  // Resolving the earlier attempts, the new row and the resource's pointer
  // are one unit: no row may point to an attempt that was never written.
  Conexao.StartTransaction();
  try {
    // Only an attempt that went through resolves the ones before it: a failed
    // retry leaves them pending.
    if (c.resolve == 0) {
      // If attempts 7 and 9 are pending and this one is 12, both get ID_RESOLVE_INTEGRACAO 12 and
      // RESOLVE_INTEGRACAO 0, so later searches for pending rows skip them.
      for (TIntegracaoLog.First(); !TIntegracaoLog.Eof(); TIntegracaoLog.Next()) {
        TIntegracaoLog.Edit();
        TIntegracaoLog.FieldByName("ID_RESOLVE_INTEGRACAO").SetAsLargeInt(id_log);
        TIntegracaoLog.FieldByName("RESOLVE_INTEGRACAO").SetAsInteger(0);
        Grava(TIntegracaoLog);
      }
    }

    TIntegracaoLog.Append();
    TIntegracaoLog.FieldByName("ID_INTEGRACAO_LOG").SetAsLargeInt(id_log);
    TIntegracaoLog.FieldByName("ID_INTEGRACAO_RECURSO").SetValue(id_recurso);
    TIntegracaoLog.FieldByName("TIMESTAMP_LOG").SetAsString(rtl::DateTimeToStr(rtl::Now()));
    TIntegracaoLog.FieldByName("IDENTIFICADOR").SetAsString(identificador);
    TIntegracaoLog.FieldByName("CHAVE").SetAsString(AChave);
    TIntegracaoLog.FieldByName("SITUACAO").SetAsString(c.situacao);
    TIntegracaoLog.FieldByName("JSON_ENVIO").SetAsString(AJsonEnvio);
    TIntegracaoLog.FieldByName("JSON_RETORNO").SetAsString(AJsonRetorno);
    TIntegracaoLog.FieldByName("MENSAGEM_RETORNO").SetAsString(mensagem);
    TIntegracaoLog.FieldByName("RESOLVE_INTEGRACAO").SetAsInteger(c.resolve);
    Grava(TIntegracaoLog);

    // The resource's pointer and last message change only if no older attempt was pending when
    // this one began, whether or not this one succeeded.
    if (!havia_pendentes) {
      TIntegracaoRecurso.Edit();
      TIntegracaoRecurso.FieldByName("PONTEIRO_INTEGRACAO").SetAsString(rtl::DateTimeToStr(rtl::Now()));
      TIntegracaoRecurso.FieldByName("ULTIMA_MENSAGEM").SetAsString(c.ultima_mensagem);
      Grava(TIntegracaoRecurso);
    }
    // Kept inside the try so that a failing commit is also rolled back and reported.
    Conexao.Commit();
  } catch (const std::exception&) {
    try {
      Conexao.Rollback();
    } catch (const std::exception&) {
      // The session is gone; its transaction went with it.
    }
    TIntegracaoLog.Close();
    TIntegracaoRecurso.Close();
    // Replaces the database's error with one fixed text, thrown after the rollback and after both
    // queries are closed.
    throw rtl::Exception(kLogNaoGravado);
  }
  TIntegracaoLog.Close();
  TIntegracaoRecurso.Close();
}
