// What the fiscal-document contracts' tests share: the load contract's test
// settings with a message namespace of their own.
#pragma once

#include <string>

#include "services/freight/testing/wscargas_testing.h"

namespace services::freight::ensaio {

inline const std::string kMensagem = "http://mensagens.teste.invalid/Message";
inline const net::SoapSettings kFiscalSettings = [] {
  net::SoapSettings s = kSettings;
  s["message-ns"] = kMensagem;
  return s;
}();

}  // namespace services::freight::ensaio
