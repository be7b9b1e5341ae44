/*
 * Takes a warehouse's box file from disk to checked fields. LimiteArquivoArmazem gives the limit
 * that LeArquivoArmazem loads the text under, LinhasArmazem splits that text, and LeLinhaArmazem
 * cuts one line. The split lines are views, so the text must outlive them. A misplaced separator
 * gives nullopt; bad digits and files that cannot be read throw.
 */
#include "shipping/ArquivoArmazem.h"

#include <fmt/format.h>

#include <charconv>
#include <filesystem>
#include <fstream>

#include "core/settings.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace shipping {

namespace {

bool SoDigitos(std::string_view s, size_t maximo) {
  if (s.empty() || s.size() > maximo) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The text may hold bytes that are no characters, so it goes through ValidUtf8 before entering the
// message.
[[noreturn]] void Conversao(const std::string& texto) {
  throw rtl::EConvertError("'" + rtl::ValidUtf8(texto) + "' is not a valid integer value");
}

}  // namespace

std::vector<std::string_view> LinhasArmazem(std::string_view texto) {
  std::vector<std::string_view> linhas;
  size_t inicio = 0;
  while (inicio < texto.size()) {
    const size_t fim = texto.find('\n', inicio);
    if (fim == std::string_view::npos) {
      // The last line without a break keeps all it holds, a CR included.
      linhas.push_back(texto.substr(inicio));
      break;
    }
    size_t corte = fim;
    // The bound keeps an empty line from looking back past its own start.
    if (corte > inicio && texto[corte - 1] == '\r') --corte;
    linhas.push_back(texto.substr(inicio, corte - inicio));
    inicio = fim + 1;
  }
  return linhas;
}

std::optional<LinhaArmazem> LeLinhaArmazem(std::string_view linha, int posicao, int digitos) {
  if (rtl::Pos(";", linha) != 41) return std::nullopt;
  LinhaArmazem l;
  l.codigo_barras = rtl::Trim(rtl::Copy(linha, 1, 40));
  if (!SoDigitos(l.codigo_barras, 40)) Conversao(l.codigo_barras);
  // The length in bytes is never less than that in characters, so the copy reaches the end.
  const std::string chave = rtl::Trim(rtl::Copy(linha, 42, static_cast<long>(linha.size())));
  if (!SoDigitos(chave, 15)) Conversao(chave);
  // Fifteen digits stay below 2^53 (about 9.007e15), so the double holds the key exactly.
  l.sequencial_pedido = std::stod(chave);
  if (posicao > 0 && digitos > 0) l.numero_caixa = rtl::Copy(l.codigo_barras, posicao, digitos);
  return l;
}

size_t LimiteArquivoArmazem() {
  const std::string texto = core::ReadSettingOr("shipping", "MAX_WAREHOUSE_FILE_BYTES", "");
  if (texto.empty()) return kLimiteArquivoArmazemPadrao;
  size_t limite = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), limite);
  // from_chars stops at the first character that does not fit: "4k" reads 4 but ends early.
  if (erro != std::errc() || fim != texto.data() + texto.size() || limite == 0)
    throw rtl::Exception("MAX_WAREHOUSE_FILE_BYTES de [shipping] nas configurações não é um número de bytes: " +
                         texto);
  return limite;
}

std::string LeArquivoArmazem(const std::string& caminho, const std::string& nome, size_t limite) {
  std::error_code e;
  if (!std::filesystem::is_regular_file(caminho, e))
    throw rtl::Exception("O arquivo \"" + nome + "\" não existe ou não pode ser lido.");
  std::ifstream in(caminho, std::ios::binary);
  if (!in.is_open()) throw rtl::Exception("O arquivo \"" + nome + "\" não pode ser lido.");
  // Read on only while within the limit, whatever the file grew to meanwhile.
  std::string texto;
  char bloco[1 << 16];
  // The last, short read fails yet still delivers bytes: 70000 come as 65536, then 4464.
  while (in.read(bloco, sizeof bloco) || in.gcount() > 0) {
    texto.append(bloco, static_cast<size_t>(in.gcount()));
    if (texto.size() > limite)
      throw rtl::Exception(fmt::format(
          "O arquivo \"{}\" passa de {} bytes, o limite de um arquivo de armazém (MAX_WAREHOUSE_FILE_BYTES de "
          "[shipping] nas configurações): nada foi importado.",
          nome, limite));
  }
  if (in.bad()) throw rtl::Exception("O arquivo \"" + nome + "\" não pode ser lido.");
  return texto;
}

}  // namespace shipping
