// Webhooks.API.Conn: the connection through which reception and shipping
// post their webhook documents to the management system, and the
// integration log every attempt leaves in morvo_mat.integracao_log.
//
// A sender makes one TConexao per document, asks RecursoHabilitado, takes the
// operation's word (RetornaOperacao) and the service path
// (RetornaNomeServico), builds the document, calls RequestJson and frees the
// object. The resource lookups and the sequence run on the shared session
// (Database1 of the data module, or the database given), comparing names as
// text (INSTR: '%' and '_' are letters); the API's address
// and the log (its resource and its id included) run on a session of the
// connection's own, so a log row is written even when the shared session is
// lost, and stays written whatever that session's transaction does afterwards.
//
// The API's password goes only into the Authorization header of the request:
// no log row, result or error text carries it. TLS certificates are always
// verified; a private CA is trusted through OpcoesConexao::arquivo_ca, else
// the CA_BUNDLE of [webhooks] in the settings file (core/settings.h), else
// the system's store.
//
// Single-threaded: the user-interface thread; RequestJson blocks until the
// answer comes or the HTTP client's time-outs pass. The own session is never
// shared.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/net/http_client.h"

struct OpcoesConexao {
  // PEM file of the CAs that vouch for the webhook service; empty: the
  // settings file's CA_BUNDLE of [webhooks], else the system's store.
  std::string arquivo_ca;
  // Largest answer body read, in bytes; 0: the settings file's
  // MAX_ANSWER_BYTES of [webhooks], else 1 MiB.
  size_t limite_resposta = 0;
};

class TConexao {
 public:
  // On the library's Database1 (core/U_DataModule_Library.h).
  explicit TConexao(OpcoesConexao opcoes = {});
  // On `compartilhada` as the shared session; it must outlive the object.
  explicit TConexao(data::Database& compartilhada, OpcoesConexao opcoes = {});
  ~TConexao();  // closes the own session
  TConexao(const TConexao&) = delete;
  TConexao& operator=(const TConexao&) = delete;

 private:
  data::DatabaseRegistry registry_;  // the own session's alone; made before it
  data::Database* compartilhada_;
  OpcoesConexao opcoes_;

 public:
  // The own session: connected at creation from the shared database's
  // "SERVER NAME", "USER NAME" and "PASSWORD"; ConexaoAfterConnect enables
  // the role. Opened again when a statement finds the connection lost.
  data::Database Conexao;
  net::HttpClient idHTTP;
  data::UpdateSql updIntegracaoRecurso;
  data::UpdateSql updIntegracaoLog;
  data::Query TDadosAPI;
  data::Query TIntegracaoRecurso;  // cached updates, applied after every post
  data::Query TIntegracaoLog;      // cached updates, applied after every post

  // Copies the parameters and connects. A failure goes to the application's
  // exception handler (the error window); the object stays usable, and what
  // needs the own session then fails with the database's error.
  void DataModuleCreate();
  // "SET ROLE MORVO_USER IDENTIFIED BY" the role password setting; throws the
  // database's error (or the settings file's), which fails the connection.
  void ConexaoAfterConnect(data::Database& sender);

  // True when a resource named ANomeRecurso (ignoring case) belongs to an
  // API whose name contains ANomeApi (ignoring case) and has a URL.
  bool RecursoHabilitado(std::string_view ANomeApi, std::string_view ANomeRecurso);
  // By the first letter: "D" "delete", "I" "insert", anything else "update".
  static std::string RetornaOperacao(std::string_view AOperacao);
  // The service path (stored_procedure) of the first resource found as by
  // RecursoHabilitado; ANomeRecurso itself when there is none.
  std::string RetornaNomeServico(std::string_view ANomeApi, std::string_view ANomeRecurso);
  // The name of the first resource whose service path is AServico (ignoring
  // case) under such an API; AServico itself when there is none.
  std::string RetornaNomeRecurso(std::string_view ANomeApi, std::string_view AServico);
  // By the first letter: "I" "POST", "U" "PUT", "D" "DELETE"; "" otherwise.
  static std::string RetornaMetodoHttp(std::string_view AOperacao);
  // The next value of the sequence, on the shared session. Any failure (a
  // name that is not a sequence's included) raises "Sequence <name> não
  // existe!".
  int64_t ProximoSequencial(std::string_view ANomeSequencia);

  // Sends AJson with the method of AOperacao to the API's URL + "/" +
  // AServico, logs the attempt under the operation AMetodoLog and the key
  // Aid_integracao, and returns:
  //   - no API row or no URL: the error object "URL API não informado."
  //     (nothing sent or logged);
  //   - an answer with "status" and "message": with AJsonRetorno "N" "OK"
  //     when its status is "OK" (else raises its "message"), otherwise the
  //     answer's text;
  //   - an error status: its body, or the error object "403 : Permissão
  //     negada" for a 403 without one; nothing raised.
  // A URL whose scheme is not https sends nothing: it is logged as a failed
  // attempt and raises an error naming the API and the resource.
  // An answer without "status" and "message" raises "Atenção Json fora do
  // padrão ..."; transport errors raise their message ("Socket Error #
  // 10061..." for a refused connection). AStatusCode receives the answer's
  // status code; it is left as it was when no answer came.
  // A document the service took (status "OK") whose row cannot be written is
  // never logged as pending: a warning tells the operator it was delivered
  // and only the log failed, and the result is the answer's as ever.
  std::string RequestJson(std::string_view ANomeApi, std::string_view AOperacao, std::string_view AServico,
                          std::string_view Aid_integracao, const nlohmann::ordered_json& AJson, int& AStatusCode,
                          std::string_view AMetodoLog, std::string_view AJsonRetorno);

  // Writes one attempt on the own session, classified by ACodigo (HTTP
  // status or socket error number). AMetodo is "POST", "PUT" or "DELETE";
  // AMensagem, when not empty, replaces the body as the row's message. A
  // successful attempt resolves the earlier pending ones of its resource,
  // identifier and key; the resource's pointer and last status move only
  // when there were none. Nothing is written when no resource row matches.
  void GravaLogIntegracao(std::string_view AServico, std::string_view AMetodo, std::string_view AMensagem,
                          std::string_view ANomeApi, std::string_view AIdentificador, std::string_view AJsonRetorno,
                          std::string_view AJsonEnvio, std::string_view AChave, int ACodigo);

  // {"errorCode":"404","status":"Erro","message":<AMensagem>} as text.
  static std::string RetornaJsonErro(std::string_view AMensagem);
  // Reads an answer that carries "status" and "message" (AJsonRetorno "N"):
  // "OK" for the status "OK", the answer itself without a status, nothing
  // when it is no JSON object; any other status raises its "message".
  static std::optional<std::string> LerResposta(const std::string& AResposta);

 private:
  void Prepara();
  void Abre(data::Query& q);
  void Grava(data::Query& q);
  std::string ArquivoCa() const;
  size_t LimiteResposta() const;
  // RetornaNomeRecurso and ProximoSequencial on `db`: the shared session, or
  // the own one for the log.
  std::string NomeRecurso(data::Database& db, std::string_view ANomeApi, std::string_view AServico);
  int64_t Sequencial(data::Database& db, std::string_view ANomeSequencia);
};

// The connection of the send in progress: senders make it here and free it.
extern TConexao* Conexao;
