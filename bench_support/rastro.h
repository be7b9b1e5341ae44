// The statements a session sent, read back from its libpq protocol trace
// (PQtrace with timestamps suppressed), and each sent alone again: the floor
// of the benchmarks that compare a station operation with its statements.
#pragma once

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_support/medida.h"

// One statement as the trace shows it: a prepared one's bind, or a simple query.
struct Envio {
  std::string sql;
  std::vector<Oid> tipos;
  std::vector<std::string> valores;
  std::vector<bool> nulos;
};

// The frontend's messages of a PQtrace text (timestamps suppressed): the
// Parse texts by statement name, then each Bind and Query in order.
class Rastro {
 public:
  std::vector<Envio> Le(const std::string& texto) {
    std::vector<Envio> envios;
    size_t i = 0;
    while ((i = texto.find("F\t", i)) != std::string::npos) {
      if (i > 0 && texto[i - 1] != '\n') {
        i += 2;
        continue;
      }
      const size_t tab = texto.find('\t', i + 2);
      const size_t fim_tipo = texto.find('\t', tab + 1);
      if (tab == std::string::npos || fim_tipo == std::string::npos) break;
      const std::string tipo = texto.substr(tab + 1, fim_tipo - tab - 1);
      size_t c = fim_tipo + 1;
      if (tipo == "Parse") {
        const std::string nome = Cadeia(texto, c);
        const std::string sql = CadeiaAteUltimaAspa(texto, c);
        const int n = Inteiro(texto, c);
        std::vector<Oid> tipos;
        for (int k = 0; k < n; ++k) tipos.push_back(static_cast<Oid>(Inteiro(texto, c)));
        preparadas_[nome] = {sql, tipos, {}, {}};
      } else if (tipo == "Bind") {
        Cadeia(texto, c);  // portal
        const std::string nome = Cadeia(texto, c);
        const int formatos = Inteiro(texto, c);
        for (int k = 0; k < formatos; ++k) Inteiro(texto, c);
        const int n = Inteiro(texto, c);
        Envio e = preparadas_[nome];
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
        envios.push_back(std::move(e));
      } else if (tipo == "Query") {
        envios.push_back({CadeiaAteUltimaAspa(texto, c), {}, {}, {}});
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
};

// Sends one traced statement alone; false when the server refused it.
inline bool Envia(PGconn* conn, const Envio& e) {
  std::vector<const char*> v;
  for (size_t k = 0; k < e.valores.size(); ++k) v.push_back(e.nulos[k] ? nullptr : e.valores[k].c_str());
  PGresult* r = e.valores.empty() && e.tipos.empty()
                    ? PQexec(conn, e.sql.c_str())
                    : PQexecParams(conn, e.sql.c_str(), static_cast<int>(v.size()),
                                   e.tipos.empty() ? nullptr : e.tipos.data(), v.data(), nullptr, nullptr, 0);
  const bool ok = PQresultStatus(r) != PGRES_FATAL_ERROR;
  if (!ok) std::fprintf(stderr, "floor: %s%s\n", PQresultErrorMessage(r), e.sql.c_str());
  PQclear(r);
  return ok;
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
    return envios;
  }

 private:
  FILE* arquivo_ = nullptr;
  char* buffer_ = nullptr;
  size_t tamanho_ = 0;
  Rastro leitor_;
  size_t lido_ = 0;  // how much of the trace the reader has seen
};

// The floor of an operation that writes, from the statements it sent: each
// prepared beforehand, as the session has it, so that the floor is its round
// trips alone; then sent in order and `tambem` run (what else the operation
// does outside the database), all timed, and rolled back. Returns the time in
// microseconds; `recusados` counts the statements the server refused.
template <class Tambem>
double EnviaPreparados(PGconn* conn, const std::vector<Envio>& envios, int& recusados, Tambem&& tambem) {
  const auto nome = [](size_t k) { return "piso" + std::to_string(k); };
  const auto preparada = [](const Envio& e) { return !e.tipos.empty() || !e.valores.empty(); };
  for (size_t k = 0; k < envios.size(); ++k)
    if (preparada(envios[k]))
      PQclear(PQprepare(conn, nome(k).c_str(), envios[k].sql.c_str(), static_cast<int>(envios[k].tipos.size()),
                        envios[k].tipos.data()));
  const auto t0 = bench::Relogio::now();
  for (size_t k = 0; k < envios.size(); ++k) {
    const Envio& e = envios[k];
    if (!preparada(e)) {
      recusados += Envia(conn, e) ? 0 : 1;
      continue;
    }
    std::vector<const char*> v;
    for (size_t i = 0; i < e.valores.size(); ++i) v.push_back(e.nulos[i] ? nullptr : e.valores[i].c_str());
    PGresult* r = PQexecPrepared(conn, nome(k).c_str(), static_cast<int>(v.size()), v.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) == PGRES_FATAL_ERROR) {
      ++recusados;
      std::fprintf(stderr, "floor: %s%s\n", PQresultErrorMessage(r), e.sql.c_str());
    }
    PQclear(r);
  }
  tambem();
  const double us = bench::Us(bench::Relogio::now() - t0);
  PQclear(PQexec(conn, "ROLLBACK"));
  for (size_t k = 0; k < envios.size(); ++k)
    if (preparada(envios[k])) PQclear(PQexec(conn, ("DEALLOCATE " + nome(k)).c_str()));
  return us;
}

inline double EnviaPreparados(PGconn* conn, const std::vector<Envio>& envios, int& recusados) {
  return EnviaPreparados(conn, envios, recusados, [] {});
}
