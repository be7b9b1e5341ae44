// Bank return files: the first byte picks the bank (341, 653, 104 with CNAB
// 400 or 240 alike, as its reader tells them by the record length), the rest
// is the file, cut into lines as the form reads it.
#include <exception>
#include <string>

#include "billing/gbCobranca.h"
#include "billing/gbRegistroBancos.h"
#include "fuzz/fuzz_input.h"
#include "platform/data/string_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kBancos[] = {"341", "653", "104"};
  static const bool registrados = (RegistrarBancos(), true);
  (void)registrados;
  fuzz::Input in(data, size);
  const char* banco = kBancos[in.Byte() % 3];
  data::StringList linhas;
  linhas.SetText(std::string(in.Rest()));
  TgbCobranca cobranca;
  cobranca.NomeArquivo = "retorno.ret";
  try {
    LerRetornoDe(banco, cobranca, linhas);
  } catch (const std::exception&) {
    // A file that is no return file is refused with a message: that is fine.
  }
  return 0;
}
