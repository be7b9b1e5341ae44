// What the load contract's tests share: the namespaces they register it
// under and the reading of the registries' journal.
#pragma once

#include <memory>
#include <string>

#include "platform/net/soap_contract.h"
#include "platform/net/soap_types.h"

namespace services::freight::ensaio {

inline const std::string kServico = "http://servico.teste.invalid/";
inline const net::SoapSettings kSettings{{"contract-base", "http://contratos.teste.invalid"},
                                         {"arrays-base", "http://arranjos.teste.invalid"},
                                         {"rest-customer", "ClienteT"},
                                         {"service-ns", kServico}};
inline const std::string kArrays = "http://arranjos.teste.invalid/2003/10/Serialization/Arrays";
inline std::string Ns(const std::string& dotted) { return "http://contratos.teste.invalid/2004/07/" + dotted; }

inline std::unique_ptr<net::Decimal> Dec(const char* text) { return std::make_unique<net::Decimal>(text); }
inline std::unique_ptr<net::XsDateTime> Date() {
  return std::make_unique<net::XsDateTime>(net::XsDateTime::Parse("2026-03-04T05:06:07"));
}

// A journal line's call: "RegisterXSClass(Pedido7, ..." gives "RegisterXSClass".
inline std::string Call(const std::string& line) { return line.substr(0, line.find('(')); }
// Its n-th argument (from 0) as written there: 0 gives "Pedido7".
inline std::string Argument(const std::string& line, size_t n) {
  size_t at = line.find('(') + 1;
  for (size_t i = 0; i < n; ++i) at = line.find(", ", at) + 2;
  return line.substr(at, line.find_first_of(",)", at) - at);
}
inline std::string Subject(const std::string& line) { return Argument(line, 0); }

}  // namespace services::freight::ensaio
