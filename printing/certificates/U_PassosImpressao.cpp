/*
 * Turns weights, quantities and free text into the pieces a print layout places in its columns.
 * PecaObservacaoX cuts the front off the caller's string on each call, so a loop over it works
 * through a long observation row by row.
 */
#include "printing/certificates/U_PassosImpressao.h"

#include "devices/Rotinas.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

std::string RemoveQuebraLinha(std::string_view texto) {
  const size_t n = rtl::Length(rtl::Trim(texto));
  std::string out;
  out.reserve(texto.size());
  size_t i = 0;
  for (size_t pos = 1; i < texto.size(); ++pos) {
    size_t len = 0;
    rtl::DecodeChar(texto, i, len);
    const char c = texto[i];
    // pos counts characters and i bytes, because n is a length in characters.
    if (pos <= n && len == 1 && (c == '\r' || c == '\n')) {
      out += ' ';
    } else {
      out.append(texto.substr(i, len));
    }
    i += len;
  }
  return out;
}

std::string FormataPeso(double valor, int largura) { return AlinharDireita(rtl::FormatFloat(",0.000", valor), largura); }

std::string FormataQuantidade(double valor, int largura) {
  return AlinharDireita(rtl::FormatFloat(",0.00", valor), largura);
}

std::string PecaObservacaoX(std::string& observacao, int tamanho) {
  const long n = static_cast<long>(rtl::Length(observacao));
  if (n < tamanho) observacao += ReplicarTexto("X", tamanho - static_cast<int>(n));
  std::string peca = RemoveQuebraLinha(rtl::Trim(rtl::Copy(observacao, 1, tamanho)));
  // size() counts bytes, never fewer than the characters left, so the whole rest is kept.
  observacao = rtl::Copy(observacao, tamanho + 1, static_cast<long>(observacao.size()));
  return peca;
}
