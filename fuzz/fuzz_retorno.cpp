// Bank return files. The bytes after the first are the file as the bank
// wrote it: read whole by the collection (its header picks the layout and
// the bank), and, as its lines, by the reader of the bank the first byte
// picks (341, 653, 104: CNAB 400, and 240 for 104), whatever the header says.
#include <unistd.h>

#include <exception>
#include <fstream>
#include <string>

#include "billing/gbCobranca.h"
#include "billing/gbRegistroBancos.h"
#include "fuzz/fuzz_input.h"
#include "platform/data/string_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kBancos[] = {"341", "653", "104"};
  static const bool registrados = (RegistrarBancos(), true);
  // One file per process, gone when the process ends.
  static const struct Arquivo {
    std::string nome = "/tmp/fuzz_retorno." + std::to_string(getpid()) + ".ret";
    ~Arquivo() { unlink(nome.c_str()); }
  } temporario;
  const std::string& arquivo = temporario.nome;
  (void)registrados;
  fuzz::Input in(data, size);
  const char* banco = kBancos[in.Byte() % 3];
  const std::string_view bytes = in.Rest();
  std::ofstream(arquivo, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  TgbCobranca cobranca;
  cobranca.NomeArquivo = arquivo;
  try {
    cobranca.LerRetorno();
  } catch (const std::exception&) {
    // A file that is no return file is refused with a message.
  }
  data::StringList linhas;
  linhas.LoadFromFile(arquivo);
  TgbCobranca outra;
  outra.NomeArquivo = arquivo;
  try {
    LerRetornoDe(banco, outra, linhas);
  } catch (const std::exception&) {
  }
  return 0;
}
