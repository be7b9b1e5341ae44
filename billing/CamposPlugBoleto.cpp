/*
 * Builds and frees five global lists that tie each field of a boleto service to a JSON value type
 * and, for the title and printing lists, to the data column it comes from. Constant tables hold
 * the rows, and two templates turn them into lists that own their records. CriarCamposPlugBoleto
 * must run before a list is used, and LiberarCamposPlugBoleto sets the globals back to null. In
 * between, records are reached by key or by position.
 */
#include "billing/CamposPlugBoleto.h"

#include <fmt/format.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

// These five pointers own their lists. They are null until CriarCamposPlugBoleto runs and null
// again after LiberarCamposPlugBoleto.
TListaCamposJSON* CamposTitulo = nullptr;
TListaCamposJSON* CamposImpressao = nullptr;
TListaCamposJSON* CamposCedente = nullptr;
TListaCamposJSON* CamposConta = nullptr;
TListaCamposJSON* CamposConvenio = nullptr;

namespace {

// Indexed directly by the enum's value in NomeValor, so the names must stay in the enum's order.
constexpr std::string_view kNomesTipos[] = {"tpString", "tpNumeric",  "tpInteger", "tpBoolean",
                                            "tpDate",   "tpDateTime", "tpMoney"};

// One row of a column-keyed table. ListaPorColuna copies all three fields into the record and uses
// the column as the list key too.
struct CampoPlug {
  const char* coluna;
  const char* api;
  TJSONTipoCampo tipo;
};

// clang-format off
// Keyed by the data column; an empty column is an empty key.
constexpr CampoPlug kCamposTitulo[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
    {"BAIRRO", "SacadoEnderecoBairro", tpString},
    {"CEP", "SacadoEnderecoCep", tpString},
    {"CIDADE", "SacadoEnderecoCidade", tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
    {"UF", "SacadoEnderecoUf", tpString},
    {"NOME_CLIENTE", "SacadoNome", tpString},
    {"SacadoTelefone", "SacadoTelefone", tpString},
    {"SacadoCelular", "SacadoCelular", tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
    {"VALOR", "TituloValor", tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", tpString},
    {"TituloDocEspecie", "TituloDocEspecie", tpString},
    {"", "TituloCodDesconto", tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", tpString},
    {"", "TituloCodDesconto2", tpString},
    {"", "TituloDataDesconto2", tpString},
    {"", "TituloValorDescontoTaxa2", tpString},
    {"", "TituloCodigoJuros", tpString},
    {"", "TituloDataJuros", tpString},
    {"", "TituloValorJuros", tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
    {"TituloDataMulta", "TituloDataMulta", tpString},
    {"MULTA", "TituloValorMultaTaxa", tpString},
    {"TituloCodProtesto", "TituloCodProtesto", tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
    {"", "TituloCodBaixaDevolucao", tpString},
    {"", "TituloPrazoBaixa", tpString},
    {"", "TituloSacadorAvalista", tpString},
    {"", "TituloSacadorAvalistaEndereco", tpString},
    {"", "TituloSacadorAvalistaCidade", tpString},
    {"", "TituloSacadorAvalistaCEP", tpString},
    {"", "TituloSacadorAvalistaUF", tpString},
    {"", "TituloInscricaoSacadorAvalista", tpString},
    {"", "TituloEmissaoBoleto", tpString},
    {"", "TituloCategoria", tpString},
    {"", "TituloPostagemBoleto", tpString},
    {"", "TituloCodEmissaoBloqueto", tpString},
    {"", "TituloOutrosAcrescimos", tpString},
    {"", "TituloInformacoesAdicionais", tpString},
    {"", "TituloInstrucoes", tpString},
    {"", "TituloParcela", tpString},
    {"", "TituloVariacaoCarteira", tpString},
    {"", "TituloCodigoReferencia", tpString},
    {"", "TituloTipoCobranca", tpString},
};

// One row of a table with no data column: the name serves only as the list key, and the record
// itself carries just the type.
struct CampoDoServico {
  const char* nome;
  TJSONTipoCampo tipo;
};

constexpr CampoDoServico kCamposCedente[] = {
    {"CedenteRazaoSocial", tpString},
    {"CedenteNomeFantasia", tpString},
    {"CedenteCPFCNPJ", tpString},
    {"CedenteEnderecoLogradouro", tpString},
    {"CedenteEnderecoNumero", tpString},
    {"CedenteEnderecoComplemento", tpString},
    {"CedenteEnderecoBairro", tpString},
    {"CedenteEnderecoCEP", tpString},
    {"CedenteEnderecoCidadeIBGE", tpString},
    {"CedenteTelefone", tpString},
    {"CedenteEmail", tpString},
};

constexpr CampoDoServico kCamposConta[] = {
    {"ContaCodigoBanco", tpString},
    {"ContaAgencia", tpString},
    {"ContaAgenciaDV", tpString},
    {"ContaNumero", tpString},
    {"ContaNumeroDV", tpString},
    {"ContaTipo", tpString},
    {"ContaCodigoBeneficiario", tpString},
    {"ContaCodigoEmpresa", tpString},
    {"ContaValidacaoAtiva", tpBoolean},
    {"ContaImpressaoAtualizada", tpBoolean},
};

constexpr CampoDoServico kCamposConvenio[] = {
    {"ConvenioNumero", tpString},
    {"ConvenioDescricao", tpString},
    {"ConvenioCarteira", tpString},
    {"ConvenioEspecie", tpString},
    {"ConvenioPadraoCNAB", tpString},
    {"ConvenioReiniciarDiariamente", tpBoolean},
    {"ConvenioNumeroRemessa", tpString},
    {"ConvenioUtilizaVan", tpBoolean},
    {"Conta", tpInteger},
    {"ConvenioDensidaDeRemessa", tpInteger},
    {"ConvenioApiId", tpString},
    {"ConvenioApiKey", tpString},
    {"ConvenioApiSecret", tpString},
    {"ConvenioEstacao", tpString},
    {"ConvenioNossoNumeroBanco", tpBoolean},
};
// clang-format on

template <size_t N>
TListaCamposJSON* ListaPorColuna(const CampoPlug (&campos)[N]) {
  // The unique_ptr owns the list while it fills, so an exception in Add or in building a record
  // frees it. The release at the end hands ownership to the caller's raw pointer.
  auto lista = std::make_unique<TListaCamposJSON>();
  for (const CampoPlug& c : campos) lista->Add(c.coluna, std::make_unique<TDeDadosParaJSON>(c.coluna, c.api, c.tipo));
  return lista.release();
}

// Keyed by the service's name, with both names of the record left empty.
template <size_t N>
TListaCamposJSON* ListaPorNomeDoServico(const CampoDoServico (&campos)[N]) {
  auto lista = std::make_unique<TListaCamposJSON>();
  for (const CampoDoServico& c : campos) lista->Add(c.nome, std::make_unique<TDeDadosParaJSON>("", "", c.tipo));
  return lista.release();
}

// Takes the pointer by reference so that the global itself becomes null. A null list is accepted,
// which makes a second release harmless.
void Liberar(TListaCamposJSON*& lista) {
  if (!lista) return;
  lista->LiberarRegistros();
  TListaCamposJSON* liberada = lista;
  // Cleared before the delete, so the global never points to a list that is being destroyed.
  lista = nullptr;
  delete liberada;
}

}  // namespace

// A value outside tpString to tpMoney gives an empty view instead of reading past the table. A
// type added after tpMoney needs its name in the table and a new upper bound here.
std::string_view NomeValor(TJSONTipoCampo tipo) {
  return tipo >= tpString && tipo <= tpMoney ? kNomesTipos[tipo] : std::string_view();
}

const std::string& TListaCamposJSON::Chave(int index) const {
  // Valid positions run from 0 to Count() - 1. In the one-row printing list, index 1 throws with
  // the message "List index out of bounds (1)".
  if (index < 0 || index >= Count()) throw rtl::Exception(fmt::format("List index out of bounds ({})", index));
  return itens_[static_cast<size_t>(index)].first;
}

// The pointer is borrowed: the list keeps ownership, and the record is gone after
// LiberarRegistros.
TDeDadosParaJSON* TListaCamposJSON::Registro(int index) const {
  if (index < 0 || index >= Count()) throw rtl::Exception(fmt::format("List index out of bounds ({})", index));
  return itens_[static_cast<size_t>(index)].second.get();
}

// Linear search that ignores case and returns the first match: "valor" finds the VALOR row of the
// title list at index 22. When a key repeats, the later entries can be reached only by position.
int TListaCamposJSON::IndexOf(std::string_view chave) const {
  for (size_t i = 0; i < itens_.size(); ++i)
    if (rtl::SameText(itens_[i].first, chave)) return static_cast<int>(i);
  return -1;
}

// Null means either that the key is absent or that its record was already freed.
TDeDadosParaJSON* TListaCamposJSON::Procurar(std::string_view chave) const {
  const int i = IndexOf(chave);
  return i < 0 ? nullptr : itens_[static_cast<size_t>(i)].second.get();
}

// Appends without looking for an equal key, so duplicates stay as separate entries and positions
// follow the order of the source table.
void TListaCamposJSON::Add(std::string chave, std::unique_ptr<TDeDadosParaJSON> registro) {
  itens_.emplace_back(std::move(chave), std::move(registro));
}

// Frees the records but keeps the entries: Count() and the keys do not change, while Registro and
// Procurar then return null.
void TListaCamposJSON::LiberarRegistros() {
  // One record failing to go must not keep the next ones.
  for (auto& item : itens_) {
    try {
      item.second.reset();
    } catch (...) {
    }
  }
}

void CriarCamposPlugBoleto() {
  // The title list stands for all five, so a repeated call builds nothing and leaves pointers
  // already handed out valid.
  if (CamposTitulo) return;
  CamposTitulo = ListaPorColuna(kCamposTitulo);
  // The braced row lets the template deduce N as 1, so this list needs no named table.
  CamposImpressao = ListaPorColuna({CampoPlug{"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger}});
  CamposCedente = ListaPorNomeDoServico(kCamposCedente);
  CamposConta = ListaPorNomeDoServico(kCamposConta);
  CamposConvenio = ListaPorNomeDoServico(kCamposConvenio);
}

// Iterates over the addresses of the globals, so Liberar resets the globals and not copies.
// Afterwards CriarCamposPlugBoleto can build the lists again, but pointers taken from the old ones
// are dangling.
void LiberarCamposPlugBoleto() {
  for (TListaCamposJSON** lista : {&CamposTitulo, &CamposImpressao, &CamposCedente, &CamposConta, &CamposConvenio})
    Liberar(*lista);
}
