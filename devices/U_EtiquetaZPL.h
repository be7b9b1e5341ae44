// The ZPL label engine: the named label parameters a caller hands over, the
// printing of a layout (its data query run with those parameters, one label
// per row from the template of the printer's resolution) and the output
// routines that send a text to a port, to the default printer or as a raw
// job.
//
// Called on the user-interface thread and on the label thread; nothing here
// keeps state between calls. The label thread serialises port and file
// output with its own lock.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/field_type.h"
#include "platform/io/printing.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"

struct TParametrosEtiqueta {
  std::string nome;  // as the layout's SQL names the parameter
  rtl::Variant valor;
  data::FieldType tipoDados = data::FieldType::Unknown;
};
using PParametrosEtiqueta = TParametrosEtiqueta*;

// The balance of a traced received item: what was received and what the
// boxes produced from it weigh.
struct TRastreioOrigem {
  double idOrdemRecebimento = 0;
  rtl::DateTime dataRecebimento;
  double idRastreioOrigem = 0;
  double pesoRecepcionado = 0;
  double pesoProduzido = 0;
  double saldoProduzir = 0;
  std::string unidadeMedida;
};

// Owns its entries: they go with the list.
class TParametrosEtiquetaList {
 public:
  // Takes ownership of `Value` (made with new); returns its index.
  int Add(PParametrosEtiqueta Value);
  PParametrosEtiqueta Get(int Index) const;  // rtl::Exception out of range
  PParametrosEtiqueta Items(int Index) const { return Get(Index); }
  // The first entry of that name, ignoring ASCII case; null when none.
  PParametrosEtiqueta GetParam(std::string_view ParamName) const;
  PParametrosEtiqueta Params(std::string_view ParamName) const { return GetParam(ParamName); }
  int Count() const { return static_cast<int>(itens_.size()); }

 private:
  std::vector<std::unique_ptr<TParametrosEtiqueta>> itens_;
};

// Prints one label per row of the layout's data query (the caller's
// `sqlDados`, else the layout's own SQL) with the template of resolution
// `resolucao` ("1" 203, "2" 300, "3" 600 dpi; empty: the station's), and
// marks the layout used after each label. Every failure raises with its
// message; labels sent for earlier rows stay printed. A resolution other
// than the three raises before anything is printed or marked.
bool ImprimirEtiquetaZPL(TParametrosEtiquetaList* parametros, std::string_view portaImpressora,
                         std::string_view sqlDados, double idLayout, std::string_view resolucao);

class LeituraZPL;

// A label put together from its layout's own text and values from the
// database, in the order they stand: the text goes as it is, each value as
// SubstituirCampoZPL puts it where it lands. Both append to `saida`.
class MontagemZPL {
 public:
  MontagemZPL();
  ~MontagemZPL();
  MontagemZPL(const MontagemZPL&) = delete;
  MontagemZPL& operator=(const MontagemZPL&) = delete;
  void Modelo(std::string_view texto, std::string& saida);
  void Valor(std::string_view valor, std::string& saida);

 private:
  std::unique_ptr<LeituraZPL> leitura_;
};

// The label `etiqueta` with every occurrence of `marca` (in any letter case)
// replaced by `valor`, a value from the database that must not be able to
// start a printer command: its "^" and "~", and the prefixes the label has
// changed to with ^CC/~CC/^CT/~CT by then, are written in hexadecimal
// through the field's ^FH indicator when the value stands in the data of a
// field that has one, else as a blank; nor can it finish a command the
// label left open ("^F<<X>>": a blank). The label's own text stays as it is.
std::string SubstituirCampoZPL(std::string_view etiqueta, std::string_view marca, std::string_view valor);

// Sends one text to a port: nothing for blanks only; "GENERIC" (any case)
// a raw job on the first printer whose name holds "Generic"; "TSPRN"
// (exactly) one job on the default printer, the text and a line end;
// anything else the file or device of that name, the text in UTF-8 and CR
// LF. Any failure raises "Problemas ao abrir conexão com a porta " + port +
// " da impressora !". `unicode` says the text holds decoded Unicode
// placeholders; the output is the same.
void EnviarParaImpressora(std::string_view texto, std::string_view portaImpressora, bool unicode);

// The text as a raw job named "Spooler Document Name", as it stands, on the
// first installed printer whose name holds `parteNome` (compared in upper
// case). No such printer, or a scheduler that refuses, raises.
void ImprimirSpoolerRaw(std::string_view parteNome, std::string_view texto);

// The balance of the traced item `idRastreio` on the shared session; zeros
// and an empty unit for an unknown item or one without boxes.
TRastreioOrigem SaldoItemRastreado(double idRastreio);

// The print scheduler of the label engine: SERVER of [printing] in the
// library's settings, else the system's client configuration.
io::CupsClient ServidorImpressao();
