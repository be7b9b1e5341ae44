// What destroying a record frees, "Class.Member[slot]" in order, as the
// runtime's release hook reports it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/net/soap_types.h"

namespace services::freight::ensaio {

inline std::vector<std::string>* liberados = nullptr;

inline void NotaLiberacao(const net::Remotable& dono, size_t membro, int slot) {
  if (liberados)
    liberados->push_back(dono.Class().name + "." + dono.Class().Members()[membro].name +
                         (slot >= 0 ? "[" + std::to_string(slot) + "]" : ""));
}

inline std::vector<std::string> Liberacoes(std::unique_ptr<net::Remotable> registro) {
  std::vector<std::string> vistos;
  const net::SoapReleaseHook antes = net::SetSoapReleaseHook(&NotaLiberacao);
  liberados = &vistos;
  registro.reset();
  liberados = nullptr;
  net::SetSoapReleaseHook(antes);
  return vistos;
}

}  // namespace services::freight::ensaio
