// The seam between the engine and the per-bank rules: the contract of six
// operations every rules class offers, the registry that finds a bank's
// rules class by the name "TgbBanco" + its three-digit code, and the
// dispatch that calls one operation and reports a missing bank or a missing
// operation in the words of the caller.
//
// The registry is the library's own (each plug-in links its own copy, so two
// libraries in one process never share it). It is written by the load step
// RegistrarBancos, on the loading thread before any caller exists, and only
// read afterwards; it lives until the process ends (nothing unregisters).
//
// Dispatch makes a fresh rules object for every call and releases it on
// every path; an error raised inside an operation reaches the caller
// unchanged. The messages are rtl::Exception texts whose %s is the code.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace data {
class StringList;
}
class TgbTitulo;
class TgbCobranca;

// The contract's operations, by the names a missing one is reported under.
enum TgbOperacaoBanco {
  obGetNomeBanco,
  obCalcularDigitoNossoNumero,
  obGetCampoLivreCodigoBarra,
  obFormatarBoleto,
  obGerarRemessa,
  obLerRetorno,
};
std::string_view NomeOperacao(TgbOperacaoBanco);  // "GetNomeBanco" ...

// A bank's rules. A class holds no data and keeps no state between calls.
// It names the operations it offers when constructed (all six unless it
// says otherwise) and overrides exactly those; the dispatch never calls an
// operation a class does not offer. The base's own bodies throw
// std::logic_error: reaching one means a class offers what it did not write.
class TgbRegrasBanco {
 public:
  using Operacoes = unsigned;  // one bit per TgbOperacaoBanco
  static constexpr Operacoes kTodas = (1u << (obLerRetorno + 1)) - 1;
  static constexpr Operacoes Bit(TgbOperacaoBanco op) { return 1u << op; }

  explicit TgbRegrasBanco(Operacoes oferecidas = kTodas) : oferecidas_(oferecidas) {}
  virtual ~TgbRegrasBanco() = default;
  TgbRegrasBanco(const TgbRegrasBanco&) = delete;
  TgbRegrasBanco& operator=(const TgbRegrasBanco&) = delete;

  bool Oferece(TgbOperacaoBanco op) const { return (oferecidas_ & Bit(op)) != 0; }

  // The bank's printed name.
  virtual std::string GetNomeBanco();
  // The nosso-numero check digit text.
  virtual std::string CalcularDigitoNossoNumero(TgbTitulo& ATitulo);
  // The 25-digit free field of the bar code.
  virtual std::string GetCampoLivreCodigoBarra(TgbTitulo& ATitulo);
  // Overwrites the texts the slip prints in the agency/beneficiary-code,
  // nosso-numero, wallet, document-kind and bank-use boxes.
  virtual void FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                              std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco);
  // `Remessa` is empty on entry; true when it holds a file to be saved.
  virtual bool GerarRemessa(TgbCobranca& ACobranca, data::StringList& Remessa);
  // `Retorno` holds the return file's lines.
  virtual bool LerRetorno(TgbCobranca& ACobranca, const data::StringList& Retorno);

 private:
  Operacoes oferecidas_;
};

using TgbFabricaRegras = std::unique_ptr<TgbRegrasBanco> (*)();

// "TgbBanco" followed by the code as given ("TgbBanco341").
std::string NomeClasseBanco(std::string_view codigo);

// Registers a rules class under its name; a name already registered keeps
// the class it has, so a registration step may run again. Load steps only.
void RegistrarClasseBanco(std::string_view nome_classe, TgbFabricaRegras fabrica);
template <class T>
void RegistrarClasseBanco(std::string_view codigo) {
  RegistrarClasseBanco(NomeClasseBanco(codigo), [] { return std::unique_ptr<TgbRegrasBanco>(new T); });
}
// The class registered under the name, or null.
TgbFabricaRegras ProcurarClasseBanco(std::string_view nome_classe);

// The load step: registers the rules classes of the table in gbBancos.cpp,
// each once however often the step runs. The table holds one row per bank
// in the load order 707, 237, 001, 004, 275, 356, 033, 341, 453, 422, 399,
// 479, 409, 347, 653, 745, 748, 756, 104, 246, 212, 643, 224, 021, 604, 329,
// 457, 094; the codes 229, 101, 320 and 637 have no rules. A bank's class
// derives from TgbRegrasBanco, overrides the six operations and adds its row.
void RegistrarBancos();

// The callers' dispatch. `codigo` is normalised to three digits (an empty
// code asks for 000) except for LerRetornoDe, which takes the three
// characters the return file carries as they stand. Messages:
//   NomeBancoDe                   "O banco %s não está disponível" /
//                                 "O nome do banco %s não está disponível"
//   CalcularDigitoNossoNumeroDe   "Os boletos para o banco %s não estão disponíveis" /
//                                 "O cálculo do dígito do nosso número para o banco %s não está disponível"
//   CampoLivreCodigoBarraDe       "Os boletos para o banco %s não estão disponíveis" /
//                                 "A geração de código de barras para títulos do banco %s não está disponível"
//   GerarRemessaDe                "Processamento de arquivos remessa / retorno para o banco %s não está disponível" /
//                                 "A geração de arquivo remessa para o banco %s não está disponível"
//   LerRetornoDe                  "Processamento de arquivos remessa / retorno para o banco %s não está disponível" /
//                                 "O processamento de arquivo retorno do banco %s não está disponível"
// FormatarBoletoDe reports nothing: without rules or the operation it
// returns false and leaves the texts as they were.
std::string NomeBancoDe(std::string_view codigo);
// The title's two take the code its messages name when that differs from
// the code the rules are looked up under (a title of bank 229 says 237).
std::string CalcularDigitoNossoNumeroDe(std::string_view codigo, TgbTitulo& ATitulo,
                                        std::string_view codigo_das_mensagens = {});
std::string CampoLivreCodigoBarraDe(std::string_view codigo, TgbTitulo& ATitulo,
                                    std::string_view codigo_das_mensagens = {});
bool FormatarBoletoDe(std::string_view codigo, TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente,
                      std::string& ANossoNumero, std::string& ACarteira, std::string& AEspecieDocumento,
                      std::string& AUsoBanco);
bool GerarRemessaDe(std::string_view codigo, TgbCobranca& ACobranca, data::StringList& Remessa);
bool LerRetornoDe(std::string_view codigo_do_arquivo, TgbCobranca& ACobranca, const data::StringList& Retorno);
