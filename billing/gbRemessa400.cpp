/*
 * Turns a collection of titles into 400-position records and reads a bank's return back into
 * titles. Writing is driven by tables: each field row gives a position, a width, a form and either
 * fixed text or a function of the record's context, and GerarRemessa400 renders one context per
 * line after translating the enums to codes. Reading works by absolute positions: LerRetorno400
 * settles the header and the trailer before it creates titles, then fills them through a callback.
 * The two directions have separate code maps, because one number can mean different things in
 * each.
 */
#include "billing/gbRemessa400.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "billing/gbCobCampos.h"
#include "billing/gbCobranca.h"
#include "billing/gbTitulo.h"
#include "platform/data/string_list.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace gbcob {

namespace {

// A field's source: an expression of the record's context `c`.
#define DE(expr) [](const ContextoRegistro& c) -> std::string { return expr; }

// Positions count from 1 and every row starts where the one before ends: 27 + 4 = 31, 31 + 2 = 33,
// down to 395 + 6 = 401. Changing a width therefore means moving the later rows. The sequence is
// fixed text because the header is the first line of the file.
constexpr Campo kHeader[] = {
    {1, 11, Forma::Pronto, "01REMESSA01"},
    {12, 15, Forma::EsquerdaBranco, "COBRANCA"},
    {27, 4, Forma::Direita0, "", DE(ContaDe(c).CodigoAgencia)},
    {31, 2, Forma::Pronto, "00"},
    {33, 5, Forma::Direita0, "", DE(ContaDe(c).NumeroConta)},
    {38, 1, Forma::EsquerdaBranco, "", DE(ContaDe(c).DigitoConta)},
    {39, 8, Forma::EsquerdaBranco, ""},
    {47, 30, Forma::EsquerdaBranco, "", DE(c.titulo.Cedente.Nome)},
    {77, 3, Forma::Direita0, "", DE(ContaDe(c).Banco.Codigo())},
    {80, 15, Forma::EsquerdaBranco, "", DE(ContaDe(c).Banco.Nome())},
    {95, 6, Forma::Pronto, "", DE(DataDDMMAA(c.cobranca.DataArquivo))},
    {101, 294, Forma::EsquerdaBranco, ""},
    {395, 6, Forma::Pronto, "000001"},
};

// The rows are contiguous here too, ending at 395 + 6 = 401. The context must already hold
// ocorrencia and especie, which are written as they stand at 109 and 148. An acceptance value
// other than adSim goes out as N.
constexpr Campo kDetalhe[] = {
    {1, 1, Forma::Pronto, "1"},
    {2, 2, Forma::Pronto, "", DE(InscricaoDoisDigitos(c.titulo.Cedente.TipoInscricao))},
    {4, 14, Forma::Direita0, "", DE(c.titulo.Cedente.NumeroCPFCGC)},
    {18, 4, Forma::Direita0, "", DE(ContaDe(c).CodigoAgencia)},
    {22, 2, Forma::Pronto, "00"},
    {24, 5, Forma::Direita0, "", DE(ContaDe(c).NumeroConta)},
    {29, 1, Forma::EsquerdaBranco, "", DE(ContaDe(c).DigitoConta)},
    {30, 8, Forma::EsquerdaBranco, ""},
    {38, 25, Forma::EsquerdaBranco, "", DE(c.titulo.SeuNumero)},
    {63, 8, Forma::Direita0, "", DE(c.titulo.NossoNumero)},
    {71, 13, Forma::Direita0, ""},
    {84, 3, Forma::Direita0, "", DE(c.titulo.Carteira)},
    {87, 21, Forma::EsquerdaBranco, ""},
    {108, 1, Forma::Pronto, "I"},
    {109, 2, Forma::Pronto, "", DE(c.ocorrencia)},
    {111, 10, Forma::EsquerdaBranco, "", DE(c.titulo.NumeroDocumento)},
    {121, 6, Forma::Pronto, "", DE(DataDDMMAA(c.titulo.DataVencimento))},
    {127, 13, Forma::Pronto, "", DE(Centavos(c.titulo.ValorDocumento, 13, c.titulo))},
    {140, 3, Forma::Direita0, "", DE(ContaDe(c).Banco.Codigo())},
    {143, 5, Forma::Direita0, ""},
    {148, 2, Forma::Pronto, "", DE(c.especie)},
    {150, 1, Forma::Pronto, "", DE(c.titulo.AceiteDocumento == adSim ? "A" : "N")},
    {151, 6, Forma::Pronto, "", DE(DataDDMMAA(c.titulo.DataDocumento))},
    {157, 4, Forma::EsquerdaBranco, ""},
    {161, 13, Forma::Pronto, "", DE(Centavos(c.titulo.ValorMoraJuros, 13, c.titulo))},
    {174, 6, Forma::Pronto, "", DE(DataDDMMAA(c.titulo.DataDesconto))},
    {180, 13, Forma::Pronto, "", DE(Centavos(c.titulo.ValorDesconto, 13, c.titulo))},
    {193, 13, Forma::Pronto, "", DE(Centavos(c.titulo.ValorIOF, 13, c.titulo))},
    {206, 13, Forma::Pronto, "", DE(Centavos(c.titulo.ValorAbatimento, 13, c.titulo))},
    {219, 2, Forma::Pronto, "", DE(InscricaoDoisDigitos(c.titulo.Sacado.TipoInscricao))},
    {221, 14, Forma::Direita0, "", DE(c.titulo.Sacado.NumeroCPFCGC)},
    {235, 30, Forma::EsquerdaBranco, "", DE(c.titulo.Sacado.Nome)},
    {265, 10, Forma::EsquerdaBranco, ""},
    {275, 40, Forma::EsquerdaBranco, "", DE(RuaNumeroComplemento(EnderecoSacadoDe(c)))},
    {315, 12, Forma::EsquerdaBranco, "", DE(EnderecoSacadoDe(c).Bairro)},
    {327, 8, Forma::EsquerdaZero, "", DE(EnderecoSacadoDe(c).CEP)},
    {335, 15, Forma::EsquerdaBranco, "", DE(EnderecoSacadoDe(c).Cidade)},
    {350, 2, Forma::DireitaBranco, "", DE(EnderecoSacadoDe(c).Estado)},
    {352, 43, Forma::EsquerdaBranco, ""},
    {395, 6, Forma::Direita0, "", SequenciaDe},
};

#undef DE

const LayoutRegistro kLayoutHeader{"header 400", 400, kHeader};
const LayoutRegistro kLayoutDetalhe{"detalhe 400", 400, kDetalhe};

// The remittance's occurrence code; null for one the layout cannot send.
const char* CodigoOcorrencia(TTipoOcorrencia ocorrencia) {
  // The null default lets GerarRemessa400 refuse the title instead of sending an invented code;
  // return occurrences such as toRetornoLiquidado end there too.
  switch (ocorrencia) {
    case toRemessaRegistrar:
      return "01";
    case toRemessaBaixar:
      return "02";
    case toRemessaConcederAbatimento:
      return "04";
    case toRemessaCancelarAbatimento:
      return "05";
    case toRemessaAlterarVencimento:
      return "06";
    case toRemessaAlterarNumeroControle:
      return "08";
    case toRemessaProtestar:
      return "09";
    case toRemessaCancelarInstrucaoProtesto:
      return "18";
    case toRemessaDispensarJuros:
      return "47";
    default:
      return nullptr;
  }
}

// Unlike the occurrence, an unlisted kind is no error: edCheque goes out as 99. Kinds that share a
// code cannot be told apart later: edNotaPromissoriaRural is written as 02, and EspecieLida reads
// 02 as edNotaPromissoria.
const char* CodigoEspecie(TEspecieDocumento especie) {
  switch (especie) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao:
      return "01";
    case edNotaPromissoria:
    case edNotaPromissoriaRural:
      return "02";
    case edNotaSeguro:
      return "03";
    case edMensalidadeEscolar:
      return "04";
    case edRecibo:
      return "05";
    case edContrato:
      return "06";
    case edCosseguros:
      return "07";
    case edDuplicataServico:
    case edDuplicataServicoIndicacao:
      return "08";
    case edLetraCambio:
      return "09";
    case edNotaDebito:
      return "13";
    default:
      return "99";
  }
}

// Numbered independently of CodigoOcorrencia: 02 is toRemessaBaixar when sent and
// toRetornoRegistroConfirmado when read. A number without a case becomes
// toRetornoOutrasOcorrencias, so an unfamiliar code does not stop the file.
TTipoOcorrencia OcorrenciaLida(int codigo) {
  switch (codigo) {
    case 2:
      return toRetornoRegistroConfirmado;
    case 3:
      return toRetornoRegistroRecusado;
    case 6:
    case 8:
      return toRetornoLiquidado;
    case 9:
      return toRetornoBaixado;
    case 11:
      return toRetornoTituloEmSer;
    case 12:
      return toRetornoAbatimentoConcedido;
    case 13:
      return toRetornoAbatimentoCancelado;
    case 14:
      return toRetornoVencimentoAlterado;
    case 16:
    case 17:
      return toRetornoComandoRecusado;
    case 19:
      return toRetornoRecebimentoInstrucaoProtestar;
    case 20:
      return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23:
      return toRetornoEncaminhadoACartorio;
    case 32:
      return toRetornoProtestado;
    case 34:
    case 45:
      return toRetornoDespesasProtesto;
    case 35:
    case 46:
      return toRetornoDespesasSustacaoProtesto;
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 33:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 48:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
      return toRetornoDebitoTarifas;
    default:
      return toRetornoOutrasOcorrencias;
  }
}

TEspecieDocumento EspecieLida(const RegistroLido& linha) {
  // Blanks must be caught before Inteiro, which refuses a field that is not all digits; a line
  // without a kind would otherwise abort the return.
  if (rtl::Trim(linha.Campo(174, 2)).empty()) return edOutros;
  switch (linha.Inteiro(174, 2, "EspecieDocumento")) {
    case 1:
      return edDuplicataMercantil;
    case 2:
      return edNotaPromissoria;
    case 3:
      return edNotaSeguro;
    case 4:
      return edMensalidadeEscolar;
    case 5:
      return edRecibo;
    case 6:
      return edContrato;
    case 7:
      return edCosseguros;
    case 8:
      return edDuplicataServico;
    case 9:
      return edLetraCambio;
    case 13:
      return edNotaDebito;
    default:
      return edOutros;
  }
}

}  // namespace

bool GerarRemessa400(std::string_view codigo, std::string_view nome, TgbCobranca& cobranca, data::StringList& remessa) {
  remessa.Clear();
  TgbTituloList& titulos = cobranca.Titulos;
  const int n = titulos.Count();
  // A header needs its first title; the collection never asks without one.
  if (n == 0) throw rtl::Exception("Não há títulos para gerar remessa");
  // Built before the first title's bank is checked, so a refusal of that title still leaves the
  // header in the list.
  remessa.Add(MontarRegistro(kLayoutHeader, {cobranca, *titulos[0], 1, n}));
  for (int i = 0; i < n; ++i) {
    TgbTitulo& titulo = *titulos[i];
    if (Z(titulo.Cedente.ContaBancaria.Banco.Codigo(), 3) != codigo)
      throw rtl::Exception(fmt::format("Titulo não pertence ao banco {} - {}", codigo, nome));
    const char* ocorrencia = CodigoOcorrencia(titulo.TipoOcorrencia);
    // OcorrenciaInvalida throws, so the null pointer does not reach the context below.
    if (!ocorrencia) OcorrenciaInvalida(titulo);
    ContextoRegistro contexto{cobranca, titulo, i + 2, n};
    contexto.ocorrencia = ocorrencia;
    contexto.especie = CodigoEspecie(titulo.EspecieDocumento);
    remessa.Add(MontarRegistro(kLayoutDetalhe, contexto));
  }
  remessa.Add(MontarRegistro(kLayoutTrailer400, {cobranca, *titulos[0], n + 2, n}));
  return true;
}

bool LerRetorno400(std::string_view codigo, std::string_view nome, TgbCobranca& cobranca,
                   const data::StringList& retorno) {
  // Cleared ahead of the checks, so a refused file leaves no titles from an earlier read.
  cobranca.Titulos.Clear();
  ConferirRetornoNaoVazio(retorno);
  const RegistroLido header(retorno[0], 1, cobranca.NomeArquivo);
  // Text and bank are compared before the width, so the wrong kind of file or another bank's file
  // gets its own message and not one about its length.
  if (header.Campo(1, 19) != "02RETORNO01COBRANCA")
    throw rtl::Exception(cobranca.NomeArquivo + " não é um arquivo de retorno de cobrança");
  const std::string_view banco = header.Campo(77, 3);
  if (banco != codigo) RetornoDeOutroBanco(codigo, nome);
  header.ConferirLargura(400);
  const std::string cedente = rtl::Trim(header.Campo(47, 30));
  cobranca.DataArquivo = header.DataDDMMAA(95, "DataArquivo");
  cobranca.NumeroArquivo = header.InteiroAparado(109, 5, "NumeroArquivo");
  // Settled before the details are read: a file cut short is refused with no title added.
  const int trailer = ConferirTrailer(cobranca, retorno, false);

  // LerDetalhes400 walks the details and fills the fields not set here, such as the document value
  // and the bank and name passed in from the header.
  LerDetalhes400(cobranca, retorno, trailer, banco, cedente, [&](const RegistroLido& linha, TgbTitulo& titulo) {
    TgbContaBancaria& conta = titulo.Cedente.ContaBancaria;
    conta.CodigoAgencia = linha.Campo(18, 4);
    conta.NumeroConta = linha.Campo(24, 5);
    titulo.Cedente.CodigoCedente = conta.NumeroConta;
    conta.DigitoConta = linha.Campo(29, 1);
    titulo.Cedente.DigitoCodigoCedente = conta.DigitoConta;
    titulo.NossoNumero = linha.Campo(63, 8);
    // The wallet sits at 83-85 in a return but at 84-86 in a remittance.
    titulo.Carteira = linha.Campo(83, 3);
    titulo.TipoOcorrencia = OcorrenciaLida(linha.Inteiro(109, 2, "TipoOcorrencia"));
    titulo.EspecieDocumento = EspecieLida(linha);
    titulo.DataCredito = linha.DataDDMMAA(296, "DataCredito");
    titulo.Sacado.TipoInscricao = tiOutro;
  });
  return true;
}

std::vector<LayoutRegistro> LayoutsRemessa400() { return {kLayoutHeader, kLayoutDetalhe, kLayoutTrailer400}; }

}  // namespace gbcob
