// The field map of the bank-slip registration service (PlugBoleto, which
// takes JSON documents): records that pair a column of the system's slip
// data with a field name of the service and the JSON type of its value, in
// five lists. Nothing reads them yet; they are offered to the code that will
// build the service's documents.
//
// The lists are the library's own globals (each plug-in has its copy). The
// load step CriarCamposPlugBoleto builds them on the loading thread before
// any caller exists; they are only read afterwards. The unload step
// LiberarCamposPlugBoleto frees them and sets the five references to null.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };
std::string_view NomeValor(TJSONTipoCampo);  // "tpString" ...; "" out of range

class TDeDadosParaJSON {
 public:
  TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
      : NomeColunaDataSet(std::move(ANomeColunaDataSet)),
        NomeColunaAPI(std::move(ANomeColunaAPI)),
        TipoDoCampoJSON(ATipoDoCampoJSon) {}

  std::string NomeColunaDataSet;  // empty when the system has no column for the field
  std::string NomeColunaAPI;      // the service's field name
  TJSONTipoCampo TipoDoCampoJSON;
};

// (key, owned record) entries, unsorted, in the order they were added;
// duplicate keys are allowed and a lookup finds the first. Keys compare
// without regard to ASCII case, as the runtime's text lists do.
class TListaCamposJSON {
 public:
  int Count() const { return static_cast<int>(itens_.size()); }
  // Index 0..Count-1, else rtl::Exception "List index out of bounds (%d)".
  const std::string& Chave(int index) const;
  TDeDadosParaJSON* Registro(int index) const;               // null once freed
  int IndexOf(std::string_view chave) const;                 // first match, or -1
  TDeDadosParaJSON* Procurar(std::string_view chave) const;  // first match, or null
  void Add(std::string chave, std::unique_ptr<TDeDadosParaJSON> registro);
  // Frees the record of every entry, first to last; the keys stay.
  void LiberarRegistros();

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

// Keyed by the data column.
extern TListaCamposJSON* CamposTitulo;
extern TListaCamposJSON* CamposImpressao;
// Keyed by the service's field name; their records have both names empty.
extern TListaCamposJSON* CamposCedente;
extern TListaCamposJSON* CamposConta;
extern TListaCamposJSON* CamposConvenio;

// Load step: builds CamposTitulo, CamposImpressao, CamposCedente,
// CamposConta and CamposConvenio, in this order, each entry in table order.
// Does nothing while the lists exist.
void CriarCamposPlugBoleto();
// Unload step: for each list in the same order, when it exists, frees its
// records first to last, clears the reference and frees the list.
void LiberarCamposPlugBoleto();
