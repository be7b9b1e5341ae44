/*
 * Maps class names to factories and runs one bank operation per dispatch call. A dispatch function
 * builds the lookup code, Regras finds the factory, makes an object and checks its Oferece bit,
 * and the operation then runs on that temporary object. A missing class or operation becomes an
 * rtl::Exception, except in FormatarBoletoDe, which does its own lookup and returns false. All
 * lookups share one map without a lock, so registration has to finish before threads start
 * calling.
 */
#include "billing/gbRegistroBancos.h"

#include <map>
#include <stdexcept>

#include "billing/gbRotinas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace {

// Indexed by the TgbOperacaoBanco value, so the order here must follow the enum. A new operation
// needs its name here, and it also moves the upper bound in NomeOperacao and kTodas.
constexpr std::string_view kNomesOperacoes[] = {
    "GetNomeBanco", "CalcularDigitoNossoNumero", "GetCampoLivreCodigoBarra", "FormatarBoleto", "GerarRemessa",
    "LerRetorno",
};

// Being noreturn is what lets the non-void base bodies below consist of this call alone, with no
// return value.
[[noreturn]] void NaoEscrita(TgbOperacaoBanco op) {
  throw std::logic_error("bank rules offer " + std::string(NomeOperacao(op)) + " without writing it");
}

// The map is built on first use, so a registration run from another file's static initialiser
// still finds it ready. std::less<> lets find take a string_view without building a string.
std::map<std::string, TgbFabricaRegras, std::less<>>& Registro() {
  static std::map<std::string, TgbFabricaRegras, std::less<>> registro;
  return registro;
}

// Both texts must hold a %s, the place where Falha puts the code.
struct Mensagens {
  std::string_view banco_ausente;
  std::string_view operacao_ausente;
};

[[noreturn]] void Falha(std::string_view mensagem, std::string_view codigo) {
  throw rtl::Exception(rtl::StringReplace(mensagem, "%s", codigo, 0));
}

// Pads with zeros and drops surrounding blanks: "9" becomes "009", " 991 " becomes "991" and an
// empty code "000".
std::string TresDigitos(std::string_view codigo) { return NormalizarTexto(codigo, 3, false, '0'); }

// A fresh rules object of the code's class that offers `op`; it goes when
// the caller's unique_ptr does, on every path.
// The messages name `nas_mensagens` when given, else `codigo`.
std::unique_ptr<TgbRegrasBanco> Regras(std::string_view codigo, TgbOperacaoBanco op, const Mensagens& m,
                                       std::string_view nas_mensagens = {}) {
  // Without a separate code the messages show the lookup key, which is already padded except when
  // LerRetornoDe is the caller.
  if (nas_mensagens.empty()) nas_mensagens = codigo;
  TgbFabricaRegras fabrica = ProcurarClasseBanco(NomeClasseBanco(codigo));
  if (!fabrica) Falha(m.banco_ausente, nas_mensagens);
  std::unique_ptr<TgbRegrasBanco> regras = fabrica();
  // The object already exists here; unwinding destroys it before the caller sees the error.
  if (!regras->Oferece(op)) Falha(m.operacao_ausente, nas_mensagens);
  return regras;
}

constexpr std::string_view kBoletosAusentes = "Os boletos para o banco %s não estão disponíveis";
constexpr std::string_view kArquivosAusentes =
    "Processamento de arquivos remessa / retorno para o banco %s não está disponível";

}  // namespace

std::string_view NomeOperacao(TgbOperacaoBanco op) {
  // A cast can put any number in the enum, so both ends are checked before indexing; outside them
  // the result is an empty view.
  return op >= obGetNomeBanco && op <= obLerRetorno ? kNomesOperacoes[op] : std::string_view();
}

std::string TgbRegrasBanco::GetNomeBanco() { NaoEscrita(obGetNomeBanco); }
std::string TgbRegrasBanco::CalcularDigitoNossoNumero(TgbTitulo&) { NaoEscrita(obCalcularDigitoNossoNumero); }
std::string TgbRegrasBanco::GetCampoLivreCodigoBarra(TgbTitulo&) { NaoEscrita(obGetCampoLivreCodigoBarra); }
void TgbRegrasBanco::FormatarBoleto(TgbTitulo&, std::string&, std::string&, std::string&, std::string&, std::string&) {
  NaoEscrita(obFormatarBoleto);
}
bool TgbRegrasBanco::GerarRemessa(TgbCobranca&, data::StringList&) { NaoEscrita(obGerarRemessa); }
bool TgbRegrasBanco::LerRetorno(TgbCobranca&, const data::StringList&) { NaoEscrita(obLerRetorno); }

std::string NomeClasseBanco(std::string_view codigo) { return "TgbBanco" + std::string(codigo); }

void RegistrarClasseBanco(std::string_view nome_classe, TgbFabricaRegras fabrica) {
  // Null is how ProcurarClasseBanco reports an unknown name, so it can't be stored as a factory.
  if (!fabrica) throw std::invalid_argument("a bank rules class needs a factory");
  Registro().try_emplace(std::string(nome_classe), fabrica);
}

TgbFabricaRegras ProcurarClasseBanco(std::string_view nome_classe) {
  const auto& registro = Registro();
  auto it = registro.find(nome_classe);
  return it == registro.end() ? nullptr : it->second;
}

std::string NomeBancoDe(std::string_view codigo) {
  const std::string k = TresDigitos(codigo);
  // The temporary unique_ptr lives until the end of the full expression, so the object outlasts
  // the operation and goes once the result is built.
  return Regras(k, obGetNomeBanco, {"O banco %s não está disponível", "O nome do banco %s não está disponível"})
      ->GetNomeBanco();
}

std::string CalcularDigitoNossoNumeroDe(std::string_view codigo, TgbTitulo& ATitulo,
                                        std::string_view codigo_das_mensagens) {
  const std::string k = TresDigitos(codigo);
  return Regras(k, obCalcularDigitoNossoNumero,
                {kBoletosAusentes, "O cálculo do dígito do nosso número para o banco %s não está disponível"},
                codigo_das_mensagens)
      ->CalcularDigitoNossoNumero(ATitulo);
}

std::string CampoLivreCodigoBarraDe(std::string_view codigo, TgbTitulo& ATitulo,
                                    std::string_view codigo_das_mensagens) {
  const std::string k = TresDigitos(codigo);
  return Regras(k, obGetCampoLivreCodigoBarra,
                {kBoletosAusentes, "A geração de código de barras para títulos do banco %s não está disponível"},
                codigo_das_mensagens)
      ->GetCampoLivreCodigoBarra(ATitulo);
}

bool FormatarBoletoDe(std::string_view codigo, TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente,
                      std::string& ANossoNumero, std::string& ACarteira, std::string& AEspecieDocumento,
                      std::string& AUsoBanco) {
  // Regras would throw, so the lookup is repeated here; both false returns come before the output
  // texts are touched.
  TgbFabricaRegras fabrica = ProcurarClasseBanco(NomeClasseBanco(TresDigitos(codigo)));
  if (!fabrica) return false;
  std::unique_ptr<TgbRegrasBanco> regras = fabrica();
  if (!regras->Oferece(obFormatarBoleto)) return false;
  regras->FormatarBoleto(ATitulo, AAgenciaCodigoCedente, ANossoNumero, ACarteira, AEspecieDocumento, AUsoBanco);
  return true;
}

bool GerarRemessaDe(std::string_view codigo, TgbCobranca& ACobranca, data::StringList& Remessa) {
  const std::string k = TresDigitos(codigo);
  return Regras(k, obGerarRemessa,
                {kArquivosAusentes, "A geração de arquivo remessa para o banco %s não está disponível"})
      ->GerarRemessa(ACobranca, Remessa);
}

bool LerRetornoDe(std::string_view codigo_do_arquivo, TgbCobranca& ACobranca, const data::StringList& Retorno) {
  // The code is not padded: " 91" looks for "TgbBanco 91", not "TgbBanco091".
  return Regras(codigo_do_arquivo, obLerRetorno,
                {kArquivosAusentes, "O processamento de arquivo retorno do banco %s não está disponível"})
      ->LerRetorno(ACobranca, Retorno);
}
