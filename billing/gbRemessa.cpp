// The collection's side of the remittance and return files: the checks,
// the bank whose rules write or read, the recognition of a return file by
// its first line, and the saving and loading of the lines.
#include <sys/stat.h>

#include "billing/gbCobranca.h"
#include "billing/gbRegistroBancos.h"
#include "billing/gbRotinas.h"
#include "platform/data/string_list.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

bool TgbCobranca::GerarRemessa() {
  if (Titulos.Count() == 0)
    throw rtl::Exception("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
  data::StringList remessa;
  if (TipoMovimento != tmRemessa && TipoMovimento != tmRemessaTeste) TipoMovimento = tmRemessa;
  // The first title's bank writes the file for the whole collection.
  const std::string banco = Titulos[0]->Cedente.ContaBancaria.Banco.Codigo();
  if (!GerarRemessaDe(banco, *this, remessa)) return false;
  remessa.SaveToFile(NomeArquivo);
  return true;
}

namespace {

bool ArquivoExiste(const std::string& nome) {
  struct stat st {};
  return !nome.empty() && ::stat(nome.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool TgbCobranca::LerRetorno() {
  data::StringList retorno;
  Titulos.Clear();
  if (!ArquivoExiste(NomeArquivo)) throw rtl::Exception("O arquivo " + NomeArquivo + " não foi localizado");
  retorno.LoadFromFile(NomeArquivo);
  if (retorno.Count() < 3) return false;

  const std::string& cabecalho = retorno[0];
  std::string banco;
  switch (rtl::Length(cabecalho)) {
    case 240:
      LayoutArquivo = laCNAB240;
      if (rtl::Copy(cabecalho, 143, 1) != "2")
        throw rtl::Exception(NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
      banco = rtl::Copy(cabecalho, 1, 3);
      break;
    case 400:
      LayoutArquivo = laCNAB400;
      if (rtl::Copy(cabecalho, 1, 19) != "02RETORNO01COBRANCA")
        throw rtl::Exception(NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
      banco = rtl::Copy(cabecalho, 77, 3);
      break;
    default:
      LayoutArquivo = laOutro;
      throw rtl::Exception(NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400");
  }
  TipoMovimento = tmRetorno;
  // The code exactly as the header carries it: " 41" names no bank.
  LerRetornoDe(banco, *this, retorno);
  return true;
}
