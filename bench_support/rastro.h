// The statements a session sent, read back from its libpq protocol trace
// (PQtrace with timestamps suppressed), and the one floor of every benchmark
// that compares an operation on the database with its statements: the same
// statements without the session's statement savepoints, each prepared once,
// sent in the operation's round trips on the same connection.
#pragma once

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_support/medida.h"

// One statement as the trace shows it: a prepared one's bind, or a simple
// query; `viagem` numbers the round trip it went in (a sync or a simple
// query ends one).
struct Envio {
  std::string sql;
  std::vector<Oid> tipos;
  std::vector<std::string> valores;
  std::vector<bool> nulos;
  std::vector<int> formatos;  // of the values: none (all text), one for all, or one each
  bool preparada = false;     // a bind (else a simple query)
  std::string nome;           // a bind's statement
  bool analisada_aqui = false;  // a bind whose statement was parsed in the same trace
  int viagem = 0;
};

// The frontend's messages of a PQtrace text (timestamps suppressed): the
// Parse texts by statement name, then each Bind and Query in order.
class Rastro {
 public:
  std::vector<Envio> Le(const std::string& texto) {
    std::vector<Envio> envios;
    std::map<std::string, bool> analisadas;  // the statements parsed in this text
    size_t i = 0;
    while ((i = texto.find("F\t", i)) != std::string::npos) {
      if (i > 0 && texto[i - 1] != '\n') {
        i += 2;
        continue;
      }
      const size_t tab = texto.find('\t', i + 2);
      // The type ends at a tab, or at the line's end for a message without
      // fields (Sync).
      const size_t fim_tipo = tab == std::string::npos ? tab : texto.find_first_of("\t\n", tab + 1);
      if (tab == std::string::npos || fim_tipo == std::string::npos) break;
      const std::string tipo = texto.substr(tab + 1, fim_tipo - tab - 1);
      size_t c = fim_tipo + 1;
      if (tipo == "Parse") {
        const std::string nome = Cadeia(texto, c);
        const std::string sql = CadeiaAteUltimaAspa(texto, c);
        const int n = Inteiro(texto, c);
        std::vector<Oid> tipos;
        for (int k = 0; k < n; ++k) tipos.push_back(static_cast<Oid>(Inteiro(texto, c)));
        Envio e;
        e.sql = sql;
        e.tipos = tipos;
        preparadas_[nome] = std::move(e);
        analisadas[nome] = true;
      } else if (tipo == "Bind") {
        Cadeia(texto, c);  // portal
        const std::string nome = Cadeia(texto, c);
        const int formatos = Inteiro(texto, c);
        Envio e = preparadas_[nome];
        e.nome = nome;
        for (int k = 0; k < formatos; ++k) e.formatos.push_back(Inteiro(texto, c));
        const int n = Inteiro(texto, c);
        for (int k = 0; k < n; ++k) {
          const int tamanho = Inteiro(texto, c);
          if (tamanho < 0) {
            e.valores.emplace_back();
            e.nulos.push_back(true);
          } else {
            e.valores.push_back(Bytes(texto, c, tamanho));
            e.nulos.push_back(false);
          }
        }
        e.viagem = viagem_;
        e.preparada = true;
        e.analisada_aqui = analisadas.count(nome) > 0;
        envios.push_back(std::move(e));
      } else if (tipo == "Query") {
        Envio e;
        e.sql = CadeiaAteUltimaAspa(texto, c);
        e.viagem = viagem_++;
        envios.push_back(std::move(e));
      } else if (tipo == "Sync") {
        ++viagem_;
      }
      i = c;
    }
    return envios;
  }

 private:
  static void Brancos(const std::string& t, size_t& c) {
    while (c < t.size() && t[c] == ' ') ++c;
  }
  static std::string Cadeia(const std::string& t, size_t& c) {
    Brancos(t, c);
    const size_t fim = t.find('"', c + 1);
    std::string s = t.substr(c + 1, fim - c - 1);
    c = fim + 1;
    return s;
  }
  // A query text may hold quotes and line breaks: it ends at the message's last quote.
  static std::string CadeiaAteUltimaAspa(const std::string& t, size_t& c) {
    Brancos(t, c);
    size_t proximo = t.find("\nF\t", c);
    size_t proximoB = t.find("\nB\t", c);
    if (proximoB < proximo) proximo = proximoB;
    if (proximo == std::string::npos) proximo = t.size();
    const size_t fim = t.rfind('"', proximo);
    std::string s = t.substr(c + 1, fim - c - 1);
    c = fim + 1;
    return s;
  }
  static int Inteiro(const std::string& t, size_t& c) {
    Brancos(t, c);
    size_t usados = 0;
    const int v = std::stoi(t.substr(c, 12), &usados);
    c += usados;
    return v;
  }
  // `n` bytes as the trace writes them: printable ones as they are, others as \xNN.
  static std::string Bytes(const std::string& t, size_t& c, int n) {
    Brancos(t, c);
    ++c;  // '
    std::string s;
    while (static_cast<int>(s.size()) < n && c < t.size()) {
      if (t[c] == '\\' && c + 3 < t.size() && t[c + 1] == 'x') {
        s += static_cast<char>(std::stoi(t.substr(c + 2, 2), nullptr, 16));
        c += 4;
      } else {
        s += t[c++];
      }
    }
    ++c;  // '
    return s;
  }
  std::map<std::string, Envio> preparadas_;
  int viagem_ = 0;
};

// A statement the session prepared while the trace was off (on a path the
// traced runs had not taken yet, or again after its cache let it go): its
// text and types as the server keeps them.
inline void DoServidor(PGconn* conn, Envio& e) {
  const char* nome[] = {e.nome.c_str()};
  PGresult* r = PQexecParams(conn,
                             "SELECT statement, array_to_string(parameter_types::oid[], ',') "
                             "FROM pg_catalog.pg_prepared_statements WHERE name = $1",
                             1, nullptr, nome, nullptr, nullptr, 0);
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
    e.sql = PQgetvalue(r, 0, 0);
    e.tipos.clear();
    const std::string tipos = PQgetvalue(r, 0, 1);
    for (size_t i = 0; i < tipos.size();) {
      size_t fim = tipos.find(',', i);
      if (fim == std::string::npos) fim = tipos.size();
      e.tipos.push_back(static_cast<Oid>(std::stoul(tipos.substr(i, fim - i))));
      i = fim + 1;
    }
  }
  PQclear(r);
}

// The statements of `envios` whose text the trace did not hold, from the server.
inline void CompletaDoServidor(PGconn* conn, std::vector<Envio>& envios) {
  for (Envio& e : envios)
    if (e.preparada && e.sql.empty()) DoServidor(conn, e);
}

// A session's protocol trace kept in memory for the whole run (opened before
// the session prepares anything, so that every statement's prepared text is
// in it), and the statements of one operation read back from it.
class RastroSessao {
 public:
  RastroSessao() = default;
  RastroSessao(const RastroSessao&) = delete;
  RastroSessao& operator=(const RastroSessao&) = delete;

  // Opens the trace and starts tracing `conn`.
  void Abre(PGconn* conn) {
    arquivo_ = open_memstream(&buffer_, &tamanho_);
    Liga(conn);
  }
  void Liga(PGconn* conn) {
    PQtrace(conn, arquivo_);
    PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
  }
  void Fecha() {
    if (arquivo_) std::fclose(arquivo_);
    std::free(buffer_);
    arquivo_ = nullptr;
    buffer_ = nullptr;
    tamanho_ = 0;
  }
  // Where the trace stands, and all it holds so far.
  long Posicao() {
    std::fflush(arquivo_);
    return std::ftell(arquivo_);
  }
  std::string Texto() {
    std::fflush(arquivo_);
    return std::string(buffer_, tamanho_);
  }

  // The statements `operacao` sends on `conn`, traced for it alone; what was
  // traced before it only teaches the reader the prepared texts.
  template <class Operacao>
  std::vector<Envio> Captura(PGconn* conn, Operacao&& operacao) {
    const long de = Posicao();
    Liga(conn);
    operacao();
    PQuntrace(conn);
    const std::string texto = Texto();
    leitor_.Le(texto.substr(lido_, static_cast<size_t>(de) - lido_));
    std::vector<Envio> envios = leitor_.Le(texto.substr(static_cast<size_t>(de)));
    lido_ = texto.size();
    CompletaDoServidor(conn, envios);
    return envios;
  }

 private:
  FILE* arquivo_ = nullptr;
  char* buffer_ = nullptr;
  size_t tamanho_ = 0;
  Rastro leitor_;
  size_t lido_ = 0;  // how much of the trace the reader has seen
};


namespace bench {

// The savepoint and its release that the session wraps each statement in
// inside a transaction, for the statement's own atomicity: not the
// operation's work, so its floor leaves them out.
inline bool SavepointDeInstrucao(const Envio& e) {
  return e.sql == "SAVEPOINT morvo_stmt" || e.sql == "RELEASE SAVEPOINT morvo_stmt";
}

inline std::vector<Envio> SemSavepoints(const std::vector<Envio>& envios) {
  std::vector<Envio> r;
  for (const Envio& e : envios)
    if (!SavepointDeInstrucao(e)) r.push_back(e);
  return r;
}

// The floor of an operation, from the statements its trace holds: each
// statement prepared once on the connection (untimed, kept for the whole
// run), then sent in the operation's own round trips: one round trip per
// statement it sent alone, one pipeline for those it sent together. Simple
// queries (transaction control) go as they went.
class Piso {
 public:
  // Prepares what `envios` needs and was not prepared yet.
  void Prepara(PGconn* conn, const std::vector<Envio>& envios) {
    for (const Envio& e : envios) {
      if (!Preparada(e) || nomes_.count(Chave(e)) || Analisa(e)) continue;
      if (e.sql.empty()) {
        // Neither in the trace nor on the server: its text is unknown.
        std::fprintf(stderr, "floor: a statement whose text is unknown\n");
        PisoErrado() = true;
      }
      static int preparadas = 0;  // names are the connection's, for every floor of the run
      const std::string nome = "bench_piso_" + std::to_string(++preparadas);
      PGresult* r = PQprepare(conn, nome.c_str(), e.sql.c_str(), static_cast<int>(e.tipos.size()), e.tipos.data());
      if (PQresultStatus(r) != PGRES_COMMAND_OK) std::fprintf(stderr, "floor: %s%s\n", PQresultErrorMessage(r), e.sql.c_str());
      PQclear(r);
      nomes_[Chave(e)] = nome;
    }
  }

  // The operation's statements (its statement savepoints left out) sent and
  // `tambem` run (what else the operation does outside the database), all
  // timed; the time in microseconds.
  template <class Tambem>
  double Envia(PGconn* conn, const std::vector<Envio>& operacao, Tambem&& tambem) {
    const std::vector<Envio> envios = Proprias(operacao);
    Prepara(conn, envios);
    const auto t0 = Relogio::now();
    for (size_t i = 0; i < envios.size();) {
      size_t fim = i + 1;
      while (fim < envios.size() && envios[fim].viagem == envios[i].viagem && Preparada(envios[fim])) ++fim;
      if (fim - i == 1) Um(conn, envios[i]);
      else Junto(conn, envios, i, fim);
      i = fim;
    }
    tambem();
    const double us = Us(Relogio::now() - t0);
    enviados += envios.size();
    ++vezes;
    return us;
  }
  double Envia(PGconn* conn, const std::vector<Envio>& operacao) {
    return Envia(conn, operacao, [] {});
  }

  // The floor sent once with `rastro` on (before any Envia, so that every
  // statement it prepares is prepared in the trace): it must send the operation's
  // statements (savepoints left out), the same texts and values in the same
  // order; otherwise the run is marked failed. Untimed.
  template <class Tambem>
  bool Confere(RastroSessao& rastro, PGconn* conn, const std::vector<Envio>& operacao, Tambem&& tambem) {
    const int antes = recusados;
    // Prepared within the trace, so that its reader knows the floor's texts.
    const std::vector<Envio> piso = rastro.Captura(conn, [&] {
      Prepara(conn, Proprias(operacao));
      Envia(conn, operacao, tambem);
      --vezes;
    });
    enviados -= Proprias(operacao).size();
    recusados = antes;
    const std::vector<Envio> esperado = Proprias(operacao);
    instrucoes_operacao += esperado.size();
    instrucoes_piso += piso.size();
    bool iguais = esperado.size() == piso.size();
    for (size_t k = 0; iguais && k < piso.size(); ++k)
      iguais = piso[k].sql == esperado[k].sql && piso[k].valores == esperado[k].valores;
    if (!iguais) {
      std::fprintf(stderr, "floor: %zu statements in the operation's trace, %zu in its floor's; they differ\n",
                   esperado.size(), piso.size());
      PisoErrado() = true;
    }
    return iguais;
  }
  bool Confere(RastroSessao& rastro, PGconn* conn, const std::vector<Envio>& operacao) {
    return Confere(rastro, conn, operacao, [] {});
  }

  // The counters of the operation against this floor: the two traces'
  // statement counts (over every check), the statements the server refused in the floor,
  // the p95 of each and their ratio.
  void Razao(benchmark::State& state, const char* nome, double p_operacao, double p_piso) const {
    state.counters["statements"] = static_cast<double>(instrucoes_operacao);
    state.counters["floor_statements"] = static_cast<double>(instrucoes_piso);
    state.counters["floor_refused"] = recusados;
    bench::Razao(state, nome, p_operacao, p_piso);
    if (instrucoes_piso == 0 && instrucoes_operacao == 0) {
      std::fprintf(stderr, "floor: never checked against its operation's trace\n");
      PisoErrado() = true;
    }
    if (recusados > 0) PisoErrado() = true;
  }

  // For an operation whose statement text is new at every run (so it parses
  // and plans it every time, and the server's plan cache never helps it):
  // each statement the operation's trace parsed is sent the same way, parsed,
  // planned and run in its one round trip, inside the floor's time. The floor
  // must then be fed each run's own trace.
  bool analisa_novas = false;

  int recusados = 0;
  size_t enviados = 0, vezes = 0;
  size_t instrucoes_operacao = 0, instrucoes_piso = 0;

 private:
  static bool Preparada(const Envio& e) { return e.preparada; }
  bool Analisa(const Envio& e) const { return analisa_novas && e.analisada_aqui; }
  // The operation's statements the floor sends: without statement savepoints;
  // with new texts at every run, also without the session's DEALLOCATE of the
  // oldest statement of its full cache (the floor's statements parsed at each
  // run are unnamed and leave nothing to free).
  std::vector<Envio> Proprias(const std::vector<Envio>& operacao) const {
    std::vector<Envio> r = SemSavepoints(operacao);
    if (analisa_novas)
      std::erase_if(r, [](const Envio& e) { return !e.preparada && e.sql.rfind("DEALLOCATE ", 0) == 0; });
    return r;
  }
  static std::string Chave(const Envio& e) {
    std::string k = e.sql;
    for (Oid t : e.tipos) k += '\x1f' + std::to_string(t);
    return k;
  }
  struct Valores {
    std::vector<const char*> v;
    std::vector<int> tamanhos, formatos;
    std::vector<Oid> tipos;  // one a value (0: the server's choice), as the parse named them
    explicit Valores(const Envio& e) : tipos(e.tipos) {
      tipos.resize(e.valores.size(), 0);
      for (size_t k = 0; k < e.valores.size(); ++k) {
        v.push_back(e.nulos[k] ? nullptr : e.valores[k].data());
        tamanhos.push_back(static_cast<int>(e.valores[k].size()));
        formatos.push_back(e.formatos.empty() ? 0 : e.formatos[e.formatos.size() == 1 ? 0 : k]);
      }
    }
  };
  void Resultado(PGresult* r, const Envio& e) {
    if (PQresultStatus(r) == PGRES_FATAL_ERROR) {
      ++recusados;
      std::fprintf(stderr, "floor: %s%s\n", PQresultErrorMessage(r), e.sql.c_str());
    }
    PQclear(r);
  }
  void Um(PGconn* conn, const Envio& e) {
    if (!Preparada(e)) return Resultado(PQexec(conn, e.sql.c_str()), e);
    Valores v(e);
    if (Analisa(e))
      return Resultado(PQexecParams(conn, e.sql.c_str(), static_cast<int>(v.v.size()), v.tipos.data(), v.v.data(),
                                    v.tamanhos.data(), v.formatos.data(), 0),
                       e);
    Resultado(PQexecPrepared(conn, nomes_[Chave(e)].c_str(), static_cast<int>(v.v.size()), v.v.data(),
                             v.tamanhos.data(), v.formatos.data(), 0),
              e);
  }
  void Junto(PGconn* conn, const std::vector<Envio>& envios, size_t de, size_t ate) {
    PQenterPipelineMode(conn);
    for (size_t k = de; k < ate; ++k) {
      Valores v(envios[k]);
      if (Analisa(envios[k])) {
        PQsendQueryParams(conn, envios[k].sql.c_str(), static_cast<int>(v.v.size()), v.tipos.data(),
                          v.v.data(), v.tamanhos.data(), v.formatos.data(), 0);
        continue;
      }
      PQsendQueryPrepared(conn, nomes_[Chave(envios[k])].c_str(), static_cast<int>(v.v.size()), v.v.data(),
                          v.tamanhos.data(), v.formatos.data(), 0);
    }
    PQpipelineSync(conn);
    for (size_t k = de; k < ate; ++k) {
      PGresult* primeiro = PQgetResult(conn);
      while (PGresult* mais = PQgetResult(conn)) PQclear(mais);
      if (primeiro) Resultado(primeiro, envios[k]);
    }
    while (PGresult* r = PQgetResult(conn)) {
      const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
      PQclear(r);
      if (sync) break;
    }
    PQexitPipelineMode(conn);
  }

  std::map<std::string, std::string> nomes_;
};

// The timings of an operation that writes, on fresh subjects, against the
// floor of its statements: `novo` makes a subject (a box), `opera` runs the
// operation on it and returns its time, `desfaz` takes what it wrote away
// (after the traced run and after the floor). Each iteration traces the
// operation on one subject, replays its statements as the floor once that is
// taken away, and times the operation untraced on another; the first traced
// run is the floor's check. Prints the counters of Piso::Razao under `nome`.
template <class Novo, class Opera, class Desfaz>
void ContraPiso(benchmark::State& state, RastroSessao& rastro, PGconn* conn, const char* nome, Novo&& novo,
                Opera&& opera, Desfaz&& desfaz) {
  std::vector<double> operacao, piso;
  Piso p;
  const auto tracada = [&] {
    const auto sujeito = novo();
    std::vector<Envio> envios = rastro.Captura(conn, [&] { opera(sujeito); });
    desfaz(sujeito);
    return std::pair{sujeito, std::move(envios)};
  };
  {
    const auto [sujeito, envios] = tracada();
    p.Confere(rastro, conn, envios);
    desfaz(sujeito);
  }
  for (auto _ : state) {
    const auto [sujeito, envios] = tracada();
    piso.push_back(p.Envia(conn, envios));
    desfaz(sujeito);
    operacao.push_back(opera(novo()));
  }
  p.Razao(state, nome, P95(operacao), P95(piso));
}

}  // namespace bench
