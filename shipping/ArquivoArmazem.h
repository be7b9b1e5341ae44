// The file an outside warehouse sends of the boxes it shipped: one box per
// line, the barcode in columns 1-40 (blanks around it allowed), ";" in
// column 41, the order's internal key from column 42. Columns count
// characters, not bytes; a line ends at LF, and a CR before it belongs to the
// line break.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shipping {

struct LinhaArmazem {
  std::string codigo_barras;  // digits only; 40 of them fit no number, so text
  std::string numero_caixa;   // cut from the barcode, at most its digits
  double sequencial_pedido = 0;
};

// The lines of the file's text as a line reader yields them: every line,
// blank ones included; a line break after the last line adds none.
std::vector<std::string_view> LinhasArmazem(std::string_view texto);

// One line: nullopt when its first ";" is not in column 41 (the file is
// invalid from there on). The barcode (columns 1-40) and the key (column 42
// onward) are cut from the line as read and then trimmed, so a barcode with
// leading blanks keeps its own digits. A barcode that is not all digits, or
// a key that is not a whole number of at most 15 digits, raises
// rtl::EConvertError. The box number is the barcode's `digitos` characters
// from `posicao` (from 1; nothing when 0 or less).
std::optional<LinhaArmazem> LeLinhaArmazem(std::string_view linha, int posicao, int digitos);

// MAX_WAREHOUSE_FILE_BYTES of [shipping] in the settings file: the largest
// warehouse file read, 8 MiB when not set. Throws rtl::Exception naming the
// key for a value that is not a whole number of bytes above 0.
inline constexpr size_t kLimiteArquivoArmazemPadrao = 8u << 20;
size_t LimiteArquivoArmazem();

// The whole file at `caminho` (`nome` as the operator chose it, for the
// messages), read only; anything but a plain file is refused (a device would
// never end), and so is a file longer than `limite` bytes, without reading
// past the limit.
std::string LeArquivoArmazem(const std::string& caminho, const std::string& nome, size_t limite);

}  // namespace shipping
