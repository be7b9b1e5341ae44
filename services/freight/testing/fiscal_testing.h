// What the fiscal-document contracts' tests share: the load contract's test
// settings with a message namespace of their own, a unit's calls by kind and
// the peer's answer of a boolean wrapper.
#pragma once

#include <map>
#include <string>

#include "services/freight/testing/freight_peer.h"
#include "services/freight/testing/wscargas_testing.h"

namespace services::freight::ensaio {

inline const std::string kMensagem = "http://mensagens.teste.invalid/Message";
inline const net::SoapSettings kFiscalSettings = [] {
  net::SoapSettings s = kSettings;
  s["message-ns"] = kMensagem;
  return s;
}();

using PorTipo = std::map<std::string, size_t>;

// The journal's calls of `unit` by kind.
inline PorTipo CallsOf(const net::SoapRegistries& r, const std::string& unit) {
  PorTipo calls;
  for (const net::SoapJournalRow& row : r.JournalRows())
    if (row.unit == unit) ++calls[Call(row.call)];
  return calls;
}

// The peer's answer to `operation`: a boolean wrapper holding true.
inline std::string Booleano(const std::string& operation) {
  const std::string ziz = Ns("ZIZ.WebService");
  return "answer " + operation + "\n" + A(0, operation + "Result", kServico) + A(1, "Objeto", ziz, "= true") +
         A(1, "Status", ziz, "= true");
}

}  // namespace services::freight::ensaio
