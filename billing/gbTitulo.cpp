#include "billing/gbTitulo.h"

#include "billing/gbRegistroBancos.h"
#include "billing/gbRotinas.h"
#include "platform/rtl/format.h"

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

void TgbBanco::SetCodigo(std::string_view codigo) {
  std::string normalizado = NormalizarTexto(codigo, 3, false, '0');
  if (normalizado == "000") normalizado.clear();
  codigo_ = std::move(normalizado);
}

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
  TgbPessoa::Assign(origem);
  CodigoConvenio = origem.CodigoConvenio;
  CodigoCedente = origem.CodigoCedente;
  DigitoCodigoCedente = origem.DigitoCodigoCedente;
  LinhaDigitavelRecibPagador = origem.LinhaDigitavelRecibPagador;
  Cedente7posicoes = origem.Cedente7posicoes;
}

TgbTitulo::TgbTitulo(ui::Component* AOwner) : ui::Component(AOwner) {}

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
  const long double soma = static_cast<long double>(rtl::StrToFloat(Valor1)) +
                           static_cast<long double>(rtl::StrToFloat(Valor2)) +
                           static_cast<long double>(rtl::StrToFloat(Valor3));
  return rtl::FloatToStr(static_cast<double>(soma));
}
