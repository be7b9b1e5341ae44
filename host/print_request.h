// The print request: the host's certificate windows as the printing entry
// points of a plug-in see them.
//
// The host owns the windows, their queries, edits and text-report
// components, and implements these pure virtual classes; the plug-in's
// layout routines call them. Only plain data crosses: integers, doubles,
// Booleans and UTF-8 texts as `const char*`. A text a call returns belongs
// to the object that returned it and stays valid until the next call on
// that object (copy it to keep it); a text passed in is read during the call
// only. Dates and times are days since 1899-12-30, the time of day as the
// fraction; 0 stands for none.
//
// An error of a component (a missing field, a query the server refuses)
// throws an exception derived from std::exception, which the routine lets
// through to the host. Everything runs on the host's user-interface thread,
// inside the export call.
#pragma once

#include <cstdint>

namespace host {

// Colours are 0x00BBGGRR; "none" means the component's font colour.
inline constexpr int32_t kCorNenhuma = 0x1FFFFFFF;

// A text-report component: prints at a line and column of the one report
// the host opened, whichever component opened it.
class ReportComponent {
 public:
  // Print with a font set (a 16-bit set: 16..256 a pitch, 1..8 attributes;
  // 0 the report's default set). False when refused (position, report not
  // open); the component reports the refusal as it is set up to.
  virtual bool ImpF(int32_t linha, int32_t coluna, const char* texto, uint16_t fonte, int32_t cor) = 0;
  // Print with the report's default font set.
  virtual bool Imp(int32_t linha, int32_t coluna, const char* texto, int32_t cor) = 0;
  // Ends the page and starts the next; the new page number, -1 when the
  // report is not open.
  virtual int32_t Novapagina() = 0;
  // Page set-up, before the first print.
  virtual int32_t TamanhoQteLinhas() const = 0;
  virtual void TamanhoQteLinhas(int32_t linhas) = 0;
  virtual int32_t TamanhoQteColunas() const = 0;
  virtual void TamanhoQteColunas(int32_t colunas) = 0;
  // The two further enumerated settings, by ordinal: `qual` 1 the line
  // spacing, 2 the default pitch. A bad one throws.
  virtual void OpcaoPagina(int32_t qual, int32_t ordinal) = 0;

 protected:
  ~ReportComponent() = default;
};

// A field of the current row of a query.
class Field {
 public:
  virtual bool IsNull() const = 0;
  virtual const char* AsString() const = 0;  // "" for null
  virtual double AsFloat() const = 0;        // 0 for null
  virtual int32_t AsInteger() const = 0;     // 0 for null
  virtual double AsDateTime() const = 0;     // 0 for null

 protected:
  ~Field() = default;
};

// A query of a window. Field names match without regard to case; a name the
// row lacks throws. The statement may be replaced while the query is closed.
class Query {
 public:
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool Active() const = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  // Past the last row (also when empty); Next on the last row keeps it as
  // the current row.
  virtual bool Eof() const = 0;
  virtual int32_t RecordCount() const = 0;
  virtual Field& FieldByName(const char* nome) = 0;
  virtual const char* SQLText() const = 0;
  virtual void SetSQLText(const char* sql) = 0;
  // A bookmark marks a row until the query closes; going to one the query no
  // longer has throws.
  virtual int64_t GetBookmark() const = 0;
  virtual void GotoBookmark(int64_t marca) = 0;

 protected:
  ~Query() = default;
};

class Edit {
 public:
  virtual const char* Text() const = 0;
  virtual void SetText(const char* texto) = 0;

 protected:
  ~Edit() = default;
};

// A numeric edit: its value and the text it shows.
class NumEdit : public Edit {
 public:
  virtual double Value() const = 0;

 protected:
  ~NumEdit() = default;
};

class DateEdit {
 public:
  virtual double Date() const = 0;  // 0 when empty

 protected:
  ~DateEdit() = default;
};

class TimeEdit {
 public:
  virtual double Time() const = 0;  // the fraction of a day; 0 when none

 protected:
  ~TimeEdit() = default;
};

class CheckBox {
 public:
  virtual bool Checked() const = 0;

 protected:
  ~CheckBox() = default;
};

class RadioGroup {
 public:
  virtual int32_t ItemIndex() const = 0;

 protected:
  ~RadioGroup() = default;
};

// The lines of a memo as it shows them.
class Strings {
 public:
  virtual int32_t Count() const = 0;
  virtual const char* Get(int32_t indice) const = 0;  // 0-based; out of range throws

 protected:
  ~Strings() = default;
};

// A memo: its text (hard line breaks as CR LF) and its lines.
class Memo : public Edit {
 public:
  virtual Strings& Lines() = 0;

 protected:
  ~Memo() = default;
};

// A multi-select data grid over a query: the bookmarks of its selected rows.
class DBGrid {
 public:
  virtual int32_t SelectedCount() const = 0;
  virtual int64_t SelectedBookmark(int32_t indice) const = 0;  // 0-based

 protected:
  ~DBGrid() = default;
};

}  // namespace host

// The certificate window "Certificado de Inspeção": every printing entry
// point but the two stand-alone ones. Members in the window's declared order;
// the working fields are the host's to set before each call.
class TF_CertificadoInspecao {
 public:
  virtual host::Query& Q_Empresa() = 0;
  virtual host::ReportComponent& RDprint1() = 0;
  virtual host::Query& Q_Relatorio() = 0;
  virtual host::DBGrid& DBGrid2() = 0;
  virtual host::Query& Q_Pedidos() = 0;
  virtual host::Query& Q_Verifica_Imprime_Dados() = 0;
  virtual host::Query& Q_SIF() = 0;
  virtual host::ReportComponent& RDprint2() = 0;
  virtual host::RadioGroup& AdrockRadioGroup1() = 0;
  virtual host::Edit& edSerie() = 0;
  virtual host::Edit& edGrau2() = 0;
  virtual host::NumEdit& edVias() = 0;
  virtual host::Edit& edGrau1() = 0;
  virtual host::Edit& edit_notas() = 0;
  virtual host::Edit& edit_consignatario() = 0;
  virtual host::Edit& edit_destino() = 0;
  virtual host::CheckBox& CheckBox1() = 0;
  virtual host::TimeEdit& AdrockDateTimeEdit3() = 0;
  virtual host::Edit& edtPontoEmbarque() = 0;
  virtual host::Edit& edtMarca() = 0;
  virtual host::Edit& edtEstabelecimentoOrigem() = 0;
  virtual host::Edit& edtRemetente() = 0;
  virtual host::Edit& edtEmbarcador() = 0;
  virtual host::CheckBox& CheckBox2() = 0;
  virtual host::Edit& EdtSIF() = 0;
  virtual host::Memo& DBMemo1() = 0;
  virtual host::Memo& Memo1() = 0;
  virtual host::Edit& edObsGeral() = 0;
  virtual host::Edit& edit_embarcador() = 0;
  virtual host::Edit& edit_remetente() = 0;
  virtual host::DateEdit& edit_data_emissao() = 0;

  // Working fields. The texts go through accessors, being owned by the host.
  int32_t DeslocamentoColuna = 0;
  bool ImprimeDiversos = false;
  bool DiversosVerificado = false;
  virtual const char* ConsignatarioInicial() const = 0;
  virtual void ConsignatarioInicial(const char* valor) = 0;
  virtual const char* ConsignatarioAtual() const = 0;
  virtual void ConsignatarioAtual(const char* valor) = 0;
  virtual const char* DestinoInicial() const = 0;
  virtual void DestinoInicial(const char* valor) = 0;
  virtual const char* DestinoAtual() const = 0;
  virtual void DestinoAtual(const char* valor) = 0;
  double TotalQuantidadeGuia = 0;
  double TotalPesoGuia = 0;
  virtual const char* ConsignatarioPrimeiraLinha() const = 0;
  virtual void ConsignatarioPrimeiraLinha(const char* valor) = 0;
  virtual const char* DestinoPrimeiraLinha() const = 0;
  virtual void DestinoPrimeiraLinha(const char* valor) = 0;
  double TotalQuantidade = 0;
  double TotalPeso = 0;
  int32_t NumeroDocumento = 0;
  int32_t QuantidadePedidos = 0;
  int32_t VarianteFormulario = 0;

 protected:
  ~TF_CertificadoInspecao() = default;
};

// The stand-alone window "Certificado Inspeção Avulsa": the two stand-alone
// entry points. Members in the window's declared order.
class TF_CertificadoInspecaoAvulsa {
 public:
  virtual host::Edit& Edit2() = 0;   // consignee
  virtual host::Edit& Edit3() = 0;   // means of transport ("PLACA: ")
  virtual host::Edit& Edit4() = 0;   // destination
  virtual host::Edit& Edit5() = 0;   // sealing time as typed ("00:00:00")
  virtual host::Edit& Edit6() = 0;   // seal number
  virtual host::Edit& Edit7() = 0;   // copies as typed ("03")
  // DESCRICAO, PESO (float), VOLUME (float), NATUREZA.
  virtual host::Query& Q_Certificado_Avulsa() = 0;
  virtual host::ReportComponent& RDprint1() = 0;
  virtual host::Edit& Edit9() = 0;   // series ("1")
  virtual host::Edit& Edit8() = 0;   // invoice number
  virtual host::Query& Q_Empresa() = 0;  // DESCRICAO_CIDADE
  virtual host::Edit& Edit10() = 0;  // degrees ("0")
  virtual host::Edit& Edit11() = 0;  // unit of the degrees ("GRAUS")
  virtual host::Edit& Edit12() = 0;  // shipping point
  virtual host::Edit& Edit13() = 0;  // sender
  virtual host::Edit& Edit14() = 0;  // establishment of origin
  virtual host::Edit& Edit15() = 0;  // shipper
  virtual host::Memo& Memo1() = 0;   // observation

 protected:
  ~TF_CertificadoInspecaoAvulsa() = default;
};

// A printing entry point: takes the address of the host's variable that
// holds the window (the routine reads the window through it each time) and
// returns nothing.
extern "C" {
using CertificadoEntryFn = void (*)(TF_CertificadoInspecao** janela);
using CertificadoAvulsoEntryFn = void (*)(TF_CertificadoInspecaoAvulsa** janela);
}
