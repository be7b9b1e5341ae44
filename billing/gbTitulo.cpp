/*
 * Copies title data between objects and derives two things from it: the 44-digit bar code and the
 * check digit of the Nosso Número. Both normalise the bank code and hand the bank-specific part,
 * with the title itself, to functions that take that code. The due date, the amount and the bar
 * code's own check digit are worked out here. Copying goes field by field, with nested parties,
 * accounts and addresses using their own Assign.
 */
#include "billing/gbTitulo.h"

#include "billing/gbRegistroBancos.h"
#include "billing/gbRemessaCampos.h"
#include "billing/gbRotinas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

void TgbEndereco::Assign(const TgbEndereco& origem) {
  Rua = origem.Rua;
  Numero = origem.Numero;
  Complemento = origem.Complemento;
  Bairro = origem.Bairro;
  Cidade = origem.Cidade;
  Estado = origem.Estado;
  CEP = origem.CEP;
  EMail = origem.EMail;
}

void TgbBanco::Assign(const TgbBanco& origem) { SetCodigo(origem.Codigo()); }

// Keeps the last three characters, zero-padded: 1 becomes 001 and 0237 becomes 237. Empty text
// pads to 000, which is stored as empty, so an unset bank has one form. A stored code passes
// through unchanged, as Assign needs.
void TgbBanco::SetCodigo(std::string_view codigo) {
  std::string normalizado = NormalizarTexto(codigo, 3, false, '0');
  if (normalizado == "000") normalizado.clear();
  codigo_ = std::move(normalizado);
}

// 237 gives 2 and 001 gives 9; an unset bank has no digit at all.
std::string TgbBanco::Digito() const { return codigo_.empty() ? std::string() : DigitoModulo11(codigo_, 9, false); }

std::string TgbBanco::Nome() const { return NomeBancoDe(codigo_); }

void TgbContaBancaria::Assign(const TgbContaBancaria& origem) {
  Banco.Assign(origem.Banco);
  CodigoAgencia = origem.CodigoAgencia;
  DigitoAgencia = origem.DigitoAgencia;
  PostoAgencia = origem.PostoAgencia;
  NumeroConta = origem.NumeroConta;
  DigitoConta = origem.DigitoConta;
  NomeCliente = origem.NomeCliente;
  TipoConta = origem.TipoConta;
  UsoBanco = origem.UsoBanco;
  TipoContrato = origem.TipoContrato;
  NumeroContrato = origem.NumeroContrato;
  DigitoContrato = origem.DigitoContrato;
}

void TgbPessoa::Assign(const TgbPessoa& origem) {
  TipoInscricao = origem.TipoInscricao;
  NumeroCPFCGC = origem.NumeroCPFCGC;
  Nome = origem.Nome;
  EnderecoCedente = origem.EnderecoCedente;
  RazaoSocial = origem.RazaoSocial;
  Endereco.Assign(origem.Endereco);
  ContaBancaria.Assign(origem.ContaBancaria);
}

void TgbCedente::Assign(const TgbCedente& origem) {
  // The qualified name is needed: this Assign hides the inherited one, and an unqualified call
  // would call itself without end.
  TgbPessoa::Assign(origem);
  CodigoConvenio = origem.CodigoConvenio;
  CodigoCedente = origem.CodigoCedente;
  DigitoCodigoCedente = origem.DigitoCodigoCedente;
  LinhaDigitavelRecibPagador = origem.LinhaDigitavelRecibPagador;
  Cedente7posicoes = origem.Cedente7posicoes;
}

TgbTitulo::TgbTitulo(ui::Component* AOwner) : ui::Component(AOwner) {}

// ChaveASBACE is not copied; CodigoBarra sets it again on each call.
void TgbTitulo::Assign(const TgbTitulo& origem) {
  if (&origem == this) return;
  OcorrenciaOriginal = origem.OcorrenciaOriginal;
  TipoOcorrencia = origem.TipoOcorrencia;
  MotivoRejeicaoComando = origem.MotivoRejeicaoComando;
  Cedente.Assign(origem.Cedente);
  Sacado.Assign(origem.Sacado);
  SacadoAvalista.Assign(origem.SacadoAvalista);
  LocalPagamento = origem.LocalPagamento;
  SeuNumero = origem.SeuNumero;
  NossoNumero = origem.NossoNumero;
  NumeroDocumento = origem.NumeroDocumento;
  Carteira = origem.Carteira;
  AceiteDocumento = origem.AceiteDocumento;
  ImprimeComprovanteEntrega = origem.ImprimeComprovanteEntrega;
  ImprimeFichaRegistro = origem.ImprimeFichaRegistro;
  EspecieDocumento = origem.EspecieDocumento;
  DataProcessamento = origem.DataProcessamento;
  DataDocumento = origem.DataDocumento;
  DataVencimento = origem.DataVencimento;
  DataOcorrencia = origem.DataOcorrencia;
  DataCredito = origem.DataCredito;
  DataAbatimento = origem.DataAbatimento;
  DataDesconto = origem.DataDesconto;
  DataMoraJuros = origem.DataMoraJuros;
  DataProtesto = origem.DataProtesto;
  DataBaixa = origem.DataBaixa;
  ValorDocumento = origem.ValorDocumento;
  ValorDespesaCobranca = origem.ValorDespesaCobranca;
  ValorAbatimento = origem.ValorAbatimento;
  ValorDesconto = origem.ValorDesconto;
  ValorMoraJuros = origem.ValorMoraJuros;
  ValorIOF = origem.ValorIOF;
  ValorOutrasDespesas = origem.ValorOutrasDespesas;
  ValorOutrosCreditos = origem.ValorOutrosCreditos;
  Instrucoes.Assign(origem.Instrucoes);
  EmissaoBoleto = origem.EmissaoBoleto;
  DescontoAbatimento = origem.DescontoAbatimento;
  ValorCobrado = origem.ValorCobrado;
  Parcela = origem.Parcela;
  TipoIdentificadorBoleto = origem.TipoIdentificadorBoleto;
  CobrancaRegistrada = origem.CobrancaRegistrada;
  GeraObsevacaoPadraoVariaveis = origem.GeraObsevacaoPadraoVariaveis;
}

std::string TgbTitulo::ModuloHsbc(std::string_view Valor1, std::string_view Valor2, std::string_view Valor3) const {
  // Widening before the additions leaves the rounding to double for the end, where long double is
  // the wider type. Unreadable text raises EConvertError.
  const long double soma = static_cast<long double>(rtl::StrToFloat(Valor1)) +
                           static_cast<long double>(rtl::StrToFloat(Valor2)) +
                           static_cast<long double>(rtl::StrToFloat(Valor3));
  return rtl::FloatToStr(static_cast<double>(soma));
}

namespace {

// The code the messages and the bar code name: 229's titles read 237.
std::string CodigoDoBoleto(const std::string& codigo) { return codigo == "229" ? std::string("237") : codigo; }

// The bar code's due-date field. Since the factor reached 10000 the banks
// count 1000..9999 again; an unset date is the code's "no due date".
std::string CampoFator(rtl::DateTime vencimento) {
  // Tested before the day count, since a zero date counts as -35710 and would come out as 5710.
  if (vencimento.value == 0) return "0000";
  const std::string fator = FatorDeVencimento(vencimento);
  const int64_t dias = rtl::StrToInt(fator);
  if (dias < 1000) return NormalizarTexto(fator, 4, false, '0');
  // The count cycles through 9000 values: 9999 stays 9999, 10000 (22 February 2025) becomes 1000
  // and 10001 becomes 1001.
  return std::to_string((dias - 1000) % 9000 + 1000);
}

// ValorDocumento in whole cents, half away from zero, on ten digits.
std::string CampoValor(rtl::Currency valor) {
  const int64_t centavos = gbcob::CentavosDe(valor);
  // The sign is set aside so that zeros go between it and the digits: 1,23 gives 0000000123. An
  // amount of more than ten digits is not cut; it lengthens the bar code, which the length check
  // then sees.
  std::string texto = std::to_string(centavos < 0 ? -centavos : centavos);
  if (texto.size() < 10) texto.insert(0, 10 - texto.size(), '0');
  return centavos < 0 ? "-" + texto : texto;
}

}  // namespace

// Builds bank (3), currency 9 (1), factor (4), amount (10) and free field (25), 43 digits in all,
// then inserts the check digit. The caller owns the result.
std::unique_ptr<TgbCobCodBar> TgbTitulo::CodigoBarra() {
  auto resultado = std::make_unique<TgbCobCodBar>();
  const std::string banco = NormalizarTexto(Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0');
  const std::string campo_fator = CampoFator(DataVencimento);
  const std::string campo_valor = CampoValor(ValorDocumento);
  // The rule is chosen by the real bank, so 229 keeps its own free field although the code printed
  // is 237.
  const std::string campo_livre = CampoLivreCodigoBarraDe(banco, *this, CodigoDoBoleto(banco));
  const std::string codigo = CodigoDoBoleto(banco) + "9" + campo_fator + campo_valor + campo_livre;
  // Cleared for other banks, so a key from an earlier call does not linger after the bank changes.
  ChaveASBACE = banco == "021" ? campo_livre : std::string();
  // Taken over the code without its own digit. A letter in the free field raises EConvertError
  // here, before the length is checked.
  std::string digito = DigitoModulo11(codigo, 9, false);
  // DigitoModulo11 answers 0 for remainders 0 and 1, but this position of the bar code does not
  // take 0.
  if (digito == "0") digito = "1";
  // Copy counts from 1: bank and currency stay in front, the digit becomes the fifth character,
  // and the rest follows from position 5.
  resultado->Codigo = rtl::Copy(codigo, 1, 4) + digito + rtl::Copy(codigo, 5, static_cast<long>(rtl::Length(codigo)));
  const size_t digitos = rtl::Length(resultado->Codigo);
  // Catches a free field that is not 25 digits long as well as an amount too large for its ten
  // places.
  if (digitos != 44) {
    throw rtl::Exception("O código de barras do título (Nosso Número: " + NossoNumero + ") tem " +
                         std::to_string(digitos) + " dígitos em vez de 44");
  }
  return resultado;
}

std::string TgbTitulo::CalcularDigitoNossoNumero() {
  const std::string banco = NormalizarTexto(Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0');
  // As in CodigoBarra, the real bank selects the rule and the slip's code is passed beside it.
  return CalcularDigitoNossoNumeroDe(banco, *this, CodigoDoBoleto(banco));
}
