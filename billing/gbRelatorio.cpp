// The collection's text report: a header of the file, then one block per
// title with its occurrence, numbers, dates, amounts and parties. Dates and
// amounts follow the library's format settings.
#include <string>

#include "billing/gbCobranca.h"
#include "billing/gbFormato.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/data/string_list.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace {

const std::string kIgual(80, '=');
const std::string kTraco(80, '-');

using gbformato::Valor;
std::string Data(rtl::DateTime d) { return rtl::DateToStr(d); }
// Text made of blanks alone counts as not filled in, so its line is left out. The test trims a
// copy; most lines then print the field untrimmed.
bool Preenchido(const std::string& texto) { return !rtl::Trim(texto).empty(); }
// Strictly above zero: a zero or negative amount gets no line, though it still enters the credit
// sum in BlocoTitulo.
bool Positivo(rtl::Currency v) { return v > rtl::Currency(); }

std::string TextoLayout(TLayoutArquivo layout) {
  switch (layout) {
    case laCNAB240:
      return "CNAB240";
    case laCNAB400:
      return "CNAB400";
    // Any layout other than the two CNAB ones is printed as "Outro" and raises no error.
    default:
      return "Outro";
  }
}

std::string TextoMovimento(TTipoMovimento movimento) {
  switch (movimento) {
    case tmRemessa:
      return "Remessa";
    case tmRetorno:
      return "Retorno";
    case tmRemessaTeste:
      return "Remessa - Teste";
    case tmRetornoTeste:
      return "Retorno - Teste";
    default:
      return "Outro";
  }
}

// clang-format off
const char* TextoOcorrencia(TTipoOcorrencia ocorrencia) {
  // Each occurrence needs its own case: an enumerator without one prints the default text. The
  // result is a literal, so the caller has nothing to free.
  switch (ocorrencia) {
    case toRemessaRegistrar: return "Registrar o título no banco";
    case toRemessaBaixar: return "Baixar o título no banco";
    case toRemessaDebitarEmConta: return "Debitar em conta";
    case toRemessaConcederAbatimento: return "Conceder abatimento";
    case toRemessaCancelarAbatimento: return "Cancelar abatimento";
    case toRemessaConcederDesconto: return "Conceder desconto";
    case toRemessaCancelarDesconto: return "Cancelar desconto";
    case toRemessaAlterarVencimento: return "Alterar vencimento";
    case toRemessaProtestar: return "Protestar o título";
    case toRemessaCancelarInstrucaoProtesto: return "Cancelar instrução de protesto";
    case toRemessaDispensarJuros: return "Dispensar juros";
    case toRemessaAlterarNomeEnderecoSacado: return "Alterar nome e endereço do sacado";
    case toRemessaOutrasOcorrencias: return "Outras ocorrências de remessa";
    case toRetornoRegistroConfirmado: return "Registro do título foi confirmado";
    case toRetornoRegistroRecusado: return "Registro do título foi recusado";
    case toRetornoComandoRecusado: return "Comando recusado";
    case toRetornoLiquidado: return "O título foi liquidado";
    case toRetornoBaixado: return "O título foi baixado";
    case toRetornoRecebimentoInstrucaoBaixar: return "Recebimento de instrução para baixar título";
    case toRetornoBaixaOuLiquidacaoEstornada: return "Baixa / liquidação estornada";
    case toRetornoTituloEmSer: return "Título em ser";
    case toRetornoRecebimentoInstrucaoConcederAbatimento: return "Recebimento de instrução para conceder abatimento";
    case toRetornoAbatimentoConcedido: return "Abatimento concedido";
    case toRetornoRecebimentoInstrucaoCancelarAbatimento: return "Recebimento de instrução para cancelar abatimento";
    case toRetornoAbatimentoCancelado: return "Abatimento cancelado";
    case toRetornoRecebimentoInstrucaoConcederDesconto: return "Recebimento de instrução para conceder desconto";
    case toRetornoDescontoConcedido: return "Desconto concedido";
    case toRetornoRecebimentoInstrucaoCancelarDesconto: return "Recebimento de instrução para cancelar desconto";
    case toRetornoDescontoCancelado: return "Desconto cancelado";
    case toRetornoRecebimentoInstrucaoAlterarDados: return "Recebimento de instrução para alterar dados";
    case toRetornoDadosAlterados: return "Dados alterados";
    case toRetornoRecebimentoInstrucaoAlterarVencimento: return "Recebimento de instrução para alterar vencimento";
    case toRetornoVencimentoAlterado: return "Vencimento alterado";
    case toRetornoRecebimentoInstrucaoProtestar: return "Recebimento de instrução para protestar título";
    case toRetornoProtestado: return "Título protestado";
    case toRetornoRecebimentoInstrucaoSustarProtesto: return "Recebimento de instrução para sustar protesto";
    case toRetornoProtestoSustado: return "Protesto sustado";
    case toRetornoDebitoEmConta: return "Debitado em conta";
    case toRetornoRecebimentoInstrucaoAlterarNomeSacado: return "Recebimento de instrução para alterar nome do sacado";
    case toRetornoNomeSacadoAlterado: return "Nome do sacado alterado";
    case toRetornoRecebimentoInstrucaoAlterarEnderecoSacado:
      return "Recebimento instrução para alterar endereço do sacado";
    case toRetornoEnderecoSacadoAlterado: return "Endereço do sacado alterado";
    case toRetornoEncaminhadoACartorio: return "Título encaminhado para cartório";
    case toRetornoRetiradoDeCartorio: return "Título retirado do cartório";
    case toRetornoRecebimentoInstrucaoDispensarJuros: return "Recebimento de instrucão para dispensar juros";
    case toRetornoJurosDispensados: return "Juros dispensados";
    case toRetornoManutencaoTituloVencido: return "Manutenção de título vencido";
    case toRetornoRecebimentoInstrucaoAlterarTipoCobranca:
      return "Recebimento de instrução para alterar tipo de cobrança";
    case toRetornoTipoCobrancaAlterado: return "Tipo de cobrança alterado";
    case toRetornoDespesasProtesto: return "Despesas com protesto";
    case toRetornoDespesasSustacaoProtesto: return "Despesas com sustação de protesto";
    case toRetornoProtestoOuSustacaoEstornado: return "Protesto ou sustação estornado";
    case toRetornoDebitoTarifas: return "Débito de tarifas";
    // This is the enumerator for other return occurrences; the default below is for values that
    // match no case.
    case toRetornoOutrasOcorrencias: return "Outra ocorrência de retorno";
    default: return "Outra ocorrência não identificada";
  }
}
// clang-format on

// The lines of a party, the beneficiary's and the payer's alike.
void LinhasPessoa(const TgbPessoa& pessoa, data::StringList& linhas) {
  // The registration type picks both label and mask. Labels here and in the other blocks fill 17
  // characters before the colon, which keeps the values in one column, so a new label should be
  // padded to the same width.
  switch (pessoa.TipoInscricao) {
    case tiPessoaFisica:
      linhas.Add(" Nome / CPF      : " + pessoa.Nome + " / " + AplicarMascara(kMascaraCPF, pessoa.NumeroCPFCGC));
      break;
    case tiPessoaJuridica:
      linhas.Add(" Nome / CNPJ     : " + pessoa.Nome + " / " + AplicarMascara(kMascaraCNPJ, pessoa.NumeroCPFCGC));
      break;
    default:
      // With no known type there is no mask to choose, so the number is printed as stored.
      linhas.Add(" Nome / Inscrição: " + pessoa.Nome + " / " + pessoa.NumeroCPFCGC);
      break;
  }
  const TgbEndereco& e = pessoa.Endereco;
  const std::string cep = e.CEP;
  const std::string estado = e.Estado;
  // One filled part out of the seven is enough to print the line. The separators are fixed, so
  // with just a city set the dashes around the empty parts still appear.
  if (Preenchido(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + estado + cep)) {
    linhas.Add(" Endereço        : " + e.Rua + " " + e.Numero + " " + e.Complemento + " - " + e.Bairro + " - " +
               e.Cidade + " - " + estado + " - " + AplicarMascara(kMascaraCEP, cep));
  }
  const TgbContaBancaria& conta = pessoa.ContaBancaria;
  // The guard also keeps Nome() from being called for a party without a bank code. Nome() asks the
  // bank registry and throws when the code has no rules; nothing here catches that, so the error
  // leaves GerarRelatorio and no report is returned.
  if (Preenchido(conta.Banco.Codigo())) {
    linhas.Add(" Banco/Ag./Conta : " + conta.Banco.Codigo() + "-" + conta.Banco.Digito() + " - " + conta.Banco.Nome() +
               " / " + rtl::Trim(conta.CodigoAgencia) + " / " + rtl::Trim(conta.NumeroConta) + "-" +
               rtl::Trim(conta.DigitoConta));
  }
}

void BlocoTitulo(TgbTitulo& t, data::StringList& linhas) {
  linhas.Add("");
  // TextoOcorrencia returns a char pointer, and two pointers can't be joined with +, so the label
  // is made a std::string first.
  linhas.Add(std::string("Tipo ocorrência  : ") + TextoOcorrencia(t.TipoOcorrencia));
  if (Preenchido(t.MotivoRejeicaoComando)) linhas.Add("Motivo rejeição  : " + t.MotivoRejeicaoComando);
  if (Preenchido(t.SeuNumero)) linhas.Add("Seu número       : " + t.SeuNumero);
  if (Preenchido(t.NossoNumero)) {
    std::string linha = "Nosso número     : " + t.NossoNumero;
    // The digit is calculated only for a filled number whose beneficiary account has the flag at
    // exactly 1. A number "42" with digit "7" prints as "42-7"; with another flag value it prints
    // as "42", and the bank's calculation isn't needed.
    if (t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1) linha += "-" + t.CalcularDigitoNossoNumero();
    linhas.Add(linha);
  }
  if (Preenchido(t.Carteira)) linhas.Add("Carteira         : " + t.Carteira);
  if (Preenchido(t.NumeroDocumento)) linhas.Add("Número documento : " + t.NumeroDocumento);
  // A date value of 0 stands for "not set", here and in the other date tests of this block.
  if (t.DataDocumento.value != 0) linhas.Add("Data documento   : " + Data(t.DataDocumento));
  if (t.DataVencimento.value != 0) linhas.Add("Data vencimento  : " + Data(t.DataVencimento));
  if (t.DataOcorrencia.value != 0) linhas.Add("Data ocorrência  : " + Data(t.DataOcorrencia));
  if (t.DataCredito.value != 0) linhas.Add("Data crédito     : " + Data(t.DataCredito));
  // Printed without a test, so a title of zero value still shows 0,00 or 0.00, as the format
  // settings have it.
  linhas.Add("Valor documento  : " + Valor(t.ValorDocumento));
  if (Positivo(t.ValorDespesaCobranca)) linhas.Add("Despesa cobrança : " + Valor(t.ValorDespesaCobranca));
  // This date has its own test and can appear without an amount, unlike the discount and interest
  // dates below, which depend on their amounts.
  if (t.DataAbatimento.value != 0) linhas.Add("Abatimento até   : " + Data(t.DataAbatimento));
  if (Positivo(t.ValorAbatimento)) linhas.Add("Valor abatimento : " + Valor(t.ValorAbatimento));
  if (Positivo(t.ValorDesconto)) {
    // The date changes what the amount means: with one, it is a discount per day up to that date;
    // without one, a single total. A date with no positive discount prints nothing.
    if (t.DataDesconto.value != 0) {
      linhas.Add("Desconto até     : " + Data(t.DataDesconto));
      linhas.Add("Vr. desconto/dia : " + Valor(t.ValorDesconto));
    } else {
      linhas.Add("Valor desconto   : " + Valor(t.ValorDesconto));
    }
  }
  if (Positivo(t.ValorMoraJuros)) {
    // Same choice as for the discount, but here the date is the first day on which the daily
    // interest counts.
    if (t.DataMoraJuros.value != 0) {
      linhas.Add("Juros a partir de: " + Data(t.DataMoraJuros));
      linhas.Add("Valor juros/dia  : " + Valor(t.ValorMoraJuros));
    } else {
      linhas.Add("Valor mora/juros : " + Valor(t.ValorMoraJuros));
    }
  }
  if (Positivo(t.ValorOutrosCreditos)) linhas.Add("Outros acréscimos: " + Valor(t.ValorOutrosCreditos));
  if (Positivo(t.ValorIOF)) linhas.Add("Valor IOF        : " + Valor(t.ValorIOF));
  // The credit amount is worked out only for a title that has a credit date.
  if (t.DataCredito.value != 0) {
    // Deductions are charges, rebate, discount and other expenses; interest and other credits are
    // added, and ValorIOF takes no part. For 1000.00 with charges 2.50, discount 50.00, interest
    // 10.00, other credits 5.00 and other expenses 1.00 the result is 961.50. The result is
    // printed even when it is zero or negative.
    const rtl::Currency credito = t.ValorDocumento - t.ValorDespesaCobranca - t.ValorAbatimento - t.ValorDesconto +
                                  t.ValorMoraJuros + t.ValorOutrosCreditos - t.ValorOutrasDespesas;
    linhas.Add("Valor do crédito : " + Valor(credito));
  }
  if (t.DataProtesto.value != 0) linhas.Add("Protestar em     : " + Data(t.DataProtesto));
  if (t.DataBaixa.value != 0) linhas.Add("Baixar em        : " + Data(t.DataBaixa));

  linhas.Add("CEDENTE");
  LinhasPessoa(t.Cedente, linhas);
  // This line stands outside LinhasPessoa because that function also serves the payer, for whom no
  // such code is printed. Either part being filled is enough; the dash is fixed, so code "123"
  // with a blank digit prints "123-".
  if (Preenchido(t.Cedente.CodigoCedente + t.Cedente.DigitoCodigoCedente)) {
    linhas.Add(" Código cedente  : " + rtl::Trim(t.Cedente.CodigoCedente) + "-" +
               rtl::Trim(t.Cedente.DigitoCodigoCedente));
  }
  linhas.Add("SACADO");
  LinhasPessoa(t.Sacado, linhas);

  const std::string instrucoes = t.Instrucoes.Text();
  if (Preenchido(instrucoes)) {
    linhas.Add("<INSTRUÇÕES>     :");
    // The instructions go to Add as one text with their line breaks inside, not line by line, so
    // don't take one Add call for one printed line.
    linhas.Add(instrucoes);
  }
  linhas.Add("");
  // Each block closes with a blank line and this rule and opens with a blank line, so blocks need
  // nothing between them.
  linhas.Add(kTraco);
}

}  // namespace

// The const covers the collection but not the titles it points to: *Titulos[i] is still a
// modifiable title, which BlocoTitulo requires.
std::unique_ptr<data::StringList> TgbCobranca::GerarRelatorio() const {
  // The caller owns the list. If a title's block throws, the list is destroyed during unwinding,
  // so a partial report is not handed out.
  auto linhas = std::make_unique<data::StringList>();
  linhas->Add(kIgual);
  linhas->Add("");
  // The header lines have no filled-in tests, so an empty name or an unset date still gets its
  // line.
  linhas->Add("Nome do arquivo  : " + NomeArquivo);
  linhas->Add("Número do arquivo: " + std::to_string(NumeroArquivo));
  // The file's date is printed with its time, whereas the titles' dates go through Data and show
  // the day alone.
  linhas->Add("Data do arquivo  : " + rtl::DateTimeToStr(DataArquivo));
  linhas->Add("Layout do arquivo: " + TextoLayout(LayoutArquivo));
  linhas->Add("Tipo de movimento: " + TextoMovimento(TipoMovimento));
  linhas->Add("");
  linhas->Add(kIgual);
  // Blocks follow the order of Titulos. With no titles the report is just the nine header lines.
  for (int i = 0; i < Titulos.Count(); ++i) BlocoTitulo(*Titulos[i], *linhas);
  return linhas;
}
