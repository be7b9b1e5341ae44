// The bank-slip model: a title (one slip with its beneficiary, payer and
// guarantor), the parties with their addresses and bank accounts, and the
// bank of an account.
//
// Texts are UTF-8 and empty when unset; money is rtl::Currency; dates are
// rtl::DateTime, 0 meaning not set. Every object owns the sub-objects it was
// created with and destroys them with itself; callers fill sub-objects in
// place and never replace them (they are members, not pointers). The
// objects are not copyable: Assign copies exactly the values each class
// lists below, never sub-object identities, and leaves every other field of
// the target as it was.
//
// Single-threaded: the caller's thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "billing/gbCobCodBar.h"
#include "billing/gbTipos.h"
#include "platform/data/string_list.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "platform/ui/component.h"

// A text of at most N characters: a longer value is cut to its first N.
class TBoletoLayout;
class TBoleto;
class TBoleto104;
class TBoleto021;
class TBoletoSemRegistro;
namespace report {
class Report;
}

template <int N>
class TTextoLimitado {
 public:
  TTextoLimitado() = default;
  TTextoLimitado(std::string_view texto) : texto_(rtl::Copy(texto, 1, N)) {}             // NOLINT: reads as the text
  TTextoLimitado(const char* texto) : TTextoLimitado(std::string_view(texto)) {}         // NOLINT
  TTextoLimitado(const std::string& texto) : TTextoLimitado(std::string_view(texto)) {}  // NOLINT
  const std::string& Texto() const { return texto_; }
  operator const std::string&() const { return texto_; }  // NOLINT
  friend bool operator==(const TTextoLimitado&, const TTextoLimitado&) = default;

 private:
  std::string texto_;
};
using TEstado = TTextoLimitado<2>;  // state abbreviation
using TCEP = TTextoLimitado<8>;     // postal code, digits only

// A postal address. Assign copies all eight.
class TgbEndereco {
 public:
  TgbEndereco() = default;
  TgbEndereco(const TgbEndereco&) = delete;
  TgbEndereco& operator=(const TgbEndereco&) = delete;
  void Assign(const TgbEndereco& origem);

  std::string Rua;
  std::string Numero;
  std::string Complemento;
  std::string Bairro;
  std::string Cidade;
  TEstado Estado;
  TCEP CEP;
  std::string EMail;
};

// The bank of an account, by its three-digit code.
class TgbBanco {
 public:
  TgbBanco() = default;
  TgbBanco(const TgbBanco&) = delete;
  TgbBanco& operator=(const TgbBanco&) = delete;
  // Writes the other bank's code through SetCodigo.
  void Assign(const TgbBanco& origem);

  const std::string& Codigo() const { return codigo_; }
  // Stores NormalizarTexto(codigo, 3, right, '0'): upper-cased, trimmed,
  // folded, the last three characters with zeros on the left; "000" is
  // stored as the empty code.
  void SetCodigo(std::string_view codigo);
  // DigitoModulo11 of the code with base 9; empty when the code is empty.
  std::string Digito() const;
  // The printed name from the code's rules (GetNomeBanco through the bank
  // registry). Throws rtl::Exception "O banco %s não está disponível" for a
  // code without rules (an empty code asks for 000), and "O nome do banco %s
  // não está disponível" for rules without the operation.
  std::string Nome() const;

 private:
  std::string codigo_;
};

// A bank account with the agreement data the banks' rules use.
class TgbContaBancaria {
 public:
  TgbContaBancaria() = default;
  TgbContaBancaria(const TgbContaBancaria&) = delete;
  TgbContaBancaria& operator=(const TgbContaBancaria&) = delete;
  // Copies Banco (its Assign), CodigoAgencia, DigitoAgencia, PostoAgencia,
  // NumeroConta, DigitoConta, NomeCliente, TipoConta, UsoBanco, TipoContrato,
  // NumeroContrato and DigitoContrato. The five correspondent fields, CIP,
  // ImprimirDigitoBoleto, NossoNumeroRegraPadrao and BoletoResponsabilidade
  // keep the target's values.
  void Assign(const TgbContaBancaria& origem);

  TgbBanco Banco;
  std::string CodigoAgencia;
  std::string DigitoAgencia;
  std::string PostoAgencia;  // branch sub-unit
  std::string NumeroConta;
  std::string DigitoConta;
  // The correspondent bank (a three-digit code: 229 and 707 select bank
  // 237's factoring variants) and account.
  std::string BancoCorrespondente;
  std::string CodigoAgenciaCorrespondente;
  std::string DigitoAgenciaCorrespondente;
  std::string NumeroContaCorrespondente;
  std::string DigitoContaCorrespondente;
  std::string CIP;
  std::string NomeCliente;
  std::string TipoConta;
  std::string UsoBanco;  // the slip's box for the bank's own use
  std::string TipoContrato;
  std::string NumeroContrato;
  std::string DigitoContrato;
  int32_t ImprimirDigitoBoleto = 0;    // 1: the nosso-numero digit follows the nosso numero
  int32_t NossoNumeroRegraPadrao = 0;  // a switch of bank 237's slip formatting
  std::string BoletoResponsabilidade;  // printed by the slip layouts
};

// A party: payer, guarantor, and the base of the beneficiary.
class TgbPessoa {
 public:
  TgbPessoa() = default;
  TgbPessoa(const TgbPessoa&) = delete;
  TgbPessoa& operator=(const TgbPessoa&) = delete;
  // Copies the five scalar properties, then Endereco and ContaBancaria
  // through their own Assign.
  void Assign(const TgbPessoa& origem);

  TTipoInscricao TipoInscricao = tiPessoaFisica;  // what NumeroCPFCGC is
  std::string NumeroCPFCGC;                       // digits of the CPF or CNPJ
  std::string Nome;
  std::string EnderecoCedente;  // an address text the slip layouts read
  std::string RazaoSocial;      // legal name
  TgbEndereco Endereco;
  TgbContaBancaria ContaBancaria;
};

// The beneficiary.
class TgbCedente : public TgbPessoa {
 public:
  using TgbPessoa::Assign;
  // The party's Assign, then CodigoConvenio, CodigoCedente,
  // DigitoCodigoCedente, LinhaDigitavelRecibPagador and Cedente7posicoes;
  // IdentificacaoEmpresa and CodigoEmpresaBanco keep the target's values.
  void Assign(const TgbCedente& origem);

  std::string CodigoConvenio;  // agreement code
  std::string IdentificacaoEmpresa;
  std::string CodigoEmpresaBanco;  // company code at the bank
  std::string CodigoCedente;       // beneficiary code
  std::string DigitoCodigoCedente;
  std::string LinhaDigitavelRecibPagador;  // read by the slip layouts
  bool Cedente7posicoes = false;           // bank 104's seven-position beneficiary code
};

// One bank slip: a component, destroyed with its owner when it has one.
class TgbTitulo : public ui::Component {
 public:
  explicit TgbTitulo(ui::Component* AOwner = nullptr);
  std::string_view ClassName() const override { return "TgbTitulo"; }

  // Copies, in this order: OcorrenciaOriginal, TipoOcorrencia,
  // MotivoRejeicaoComando, Cedente (its Assign), Sacado and SacadoAvalista
  // (the party's Assign), LocalPagamento, SeuNumero, NossoNumero,
  // NumeroDocumento, Carteira, AceiteDocumento, ImprimeComprovanteEntrega,
  // ImprimeFichaRegistro, EspecieDocumento, the ten dates, the eight amounts
  // from ValorDocumento to ValorOutrosCreditos, the lines of Instrucoes,
  // EmissaoBoleto, DescontoAbatimento, ValorCobrado, Parcela,
  // TipoIdentificadorBoleto, CobrancaRegistrada and
  // GeraObsevacaoPadraoVariaveis. DataJuliana and ChaveASBACE keep the
  // target's values.
  void Assign(const TgbTitulo& origem);

  // Each text read as a number in the library's format settings, the three
  // added in extended precision, the sum in the runtime's general float
  // text. Throws rtl::EConvertError "'x' is not a valid floating point
  // value" for a text that is not a number.
  std::string ModuloHsbc(std::string_view Valor1, std::string_view Valor2, std::string_view Valor3) const;

  // A new bar code, owned by the caller: the account bank's code (229 reads
  // 237), "9", the check digit, the due-date factor field, ValorDocumento in
  // whole cents (rounded half away from zero) on ten digits and the bank's
  // free field. The factor field is "0000" for an unset due date, and from
  // the factor 1000 on it runs 1000..9999 and starts again at 1000
  // (2025-02-22 gives 1000). Sets ChaveASBACE to the free field for bank
  // 021 and clears it for any other. Throws rtl::Exception "Os boletos para
  // o banco %s não estão disponíveis" or "A geração de código de barras para
  // títulos do banco %s não está disponível", and "O código de barras do
  // título (Nosso Número: %s) tem %d dígitos em vez de 44" for a code of
  // another length; the bank's own errors pass through.
  std::unique_ptr<TgbCobCodBar> CodigoBarra();
  // The nosso-numero check digit of the bank's rules. Throws "Os boletos
  // para o banco %s não estão disponíveis" or "O cálculo do dígito do nosso
  // número para o banco %s não está disponível".
  std::string CalcularDigitoNossoNumero();
  std::string DigitoNossoNumero() { return CalcularDigitoNossoNumero(); }

  // The slip: shown in the preview, printed on the layout's printer, or
  // written as a PDF file in the temporary folder (then printed with
  // Operacao "I", previewed with "V"); MensagemInstrucao gets the
  // instruction lines. The pictures are the general layout's first page
  // and its compensation form, black and white; the caller owns them.
  void Visualizar();
  void Imprimir();
  std::string GerarPDF(std::string_view Operacao, std::string_view OrigemGeracao, data::StringList& MensagemInstrucao);
  std::unique_ptr<report::Picture> ImagemBoleto();
  std::unique_ptr<report::Picture> ImagemFichaCompensacao();

  TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
  std::string OcorrenciaOriginal;     // free text, only cleared and copied here
  std::string MotivoRejeicaoComando;  // why a command was rejected
  std::string LocalPagamento = "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO";
  TgbCedente Cedente;
  TgbPessoa Sacado;          // payer
  TgbPessoa SacadoAvalista;  // guarantor
  std::string SeuNumero;     // the beneficiary's own reference
  std::string NossoNumero;   // the bank's identifier of the title
  std::string NumeroDocumento;
  std::string Carteira;  // wallet
  TAceiteDocumento AceiteDocumento = adNao;
  TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
  TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
  TEspecieDocumento EspecieDocumento = edRecibo;
  rtl::DateTime DataProcessamento;
  rtl::DateTime DataDocumento;
  rtl::DateTime DataVencimento;
  rtl::DateTime DataOcorrencia;
  rtl::DateTime DataCredito;
  rtl::DateTime DataAbatimento;  // rebate until
  rtl::DateTime DataDesconto;    // discount until
  rtl::DateTime DataMoraJuros;   // interest from
  rtl::DateTime DataProtesto;
  rtl::DateTime DataBaixa;  // write-off
  rtl::Currency ValorDocumento;
  rtl::Currency ValorDespesaCobranca;  // collection fee
  rtl::Currency ValorAbatimento;
  rtl::Currency ValorDesconto;
  rtl::Currency ValorMoraJuros;
  rtl::Currency ValorIOF;
  rtl::Currency ValorOutrasDespesas;
  rtl::Currency ValorOutrosCreditos;
  // Owned; a write is Instrucoes.Assign(lines), which copies the lines.
  data::StringList Instrucoes;
  TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
  rtl::Currency DescontoAbatimento;
  rtl::Currency ValorCobrado;
  std::string Parcela;  // instalment
  int32_t TipoIdentificadorBoleto = 4;
  int32_t CobrancaRegistrada = 1;            // 1: a registered collection
  std::string DataJuliana;                   // read by bank 399's bar-code free field
  std::string ChaveASBACE;                   // the free field of bank 021's bar code, else empty
  int32_t GeraObsevacaoPadraoVariaveis = 0;  // a switch of the slip layouts

 private:
  friend struct TesteDeBoleto;  // the layout tests read a filled layout back
  // The fillers of the slip layouts (gbTituloBoleto.cpp).
  void PreencherBoleto(TBoleto& ABoleto);
  void PreencherBoleto104(TBoleto104& ABoleto);
  void PreencherBoleto021(TBoleto021& ABoleto);
  void PreencherBoletoSemRegistro(TBoletoSemRegistro& ABoleto);
  // The layout this title prints on, filled (gbTituloImpressao.cpp).
  std::unique_ptr<TBoletoLayout> CriarBoletoPreenchido();
  void SelecionarImpressoraPDF(report::Report& ARelatorio);
};
