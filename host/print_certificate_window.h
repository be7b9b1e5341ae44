// The host's certificate window "Certificado de Inspeção" (host/print_request.h):
// its queries are the platform's datasets on the host's session, its edits
// hold what the request file typed, and its report components write into
// the window's one text report.
//
// Prepara runs the host's steps before a printing call, on the session the
// window is attached to and inside the transaction the caller opened: the
// load list's orders, the chosen ones selected in DBGrid2 and written under
// key 0 of the key list, the report rows, company, printing parameters and
// S.I.F. numbers, and the working fields. An order that is not on the load
// list, or a database error, throws std::runtime_error; the caller rolls
// back.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/print_request.h"
#include "host/print_window.h"
#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/report/text_report.h"

namespace host {

// A query of the window over a dataset of the platform. The dataset keeps
// its last row current past the end, as the layouts expect.
class DataQuery : public Query, private Field {
 public:
  explicit DataQuery(data::Database& db) : q_(db) {}
  data::Query& Inner() { return q_; }

  void Open() override { q_.Open(); }
  void Close() override { q_.Close(); }
  bool Active() const override { return q_.Active(); }
  void First() override { q_.First(); }
  void Next() override { q_.Next(); }
  bool Eof() const override { return !q_.Active() || q_.Eof(); }
  int32_t RecordCount() const override { return q_.Active() ? q_.RecordCount() : 0; }
  // Throws std::runtime_error naming the field when the query lacks it; on
  // an empty query the field reads as null.
  Field& FieldByName(const char* nome) override;
  const char* SQLText() const override;
  void SetSQLText(const char* sql) override;
  int64_t GetBookmark() const override { return static_cast<int64_t>(q_.GetBookmark()); }
  void GotoBookmark(int64_t marca) override { q_.GotoBookmark(static_cast<data::Bookmark>(marca)); }

 private:
  bool IsNull() const override;
  const char* AsString() const override;
  double AsFloat() const override;
  int32_t AsInteger() const override;
  double AsDateTime() const override;

  data::Query q_;
  data::Field* field_ = nullptr;
  bool empty_ = false;
  mutable std::string text_;
};

class NumberEdit : public NumEdit {
 public:
  const char* Text() const override { return text_.c_str(); }
  void SetText(const char* texto) override;  // the value follows a number typed
  double Value() const override { return value_; }

 private:
  std::string text_;
  double value_ = 0;
};

class DateValue : public DateEdit {
 public:
  double Date() const override { return date; }
  double date = 0;
};

class TimeValue : public TimeEdit {
 public:
  double Time() const override { return time; }
  double time = 0;
};

class CheckValue : public CheckBox {
 public:
  explicit CheckValue(bool checked = false) : checked(checked) {}
  bool Checked() const override { return checked; }
  bool checked;
};

class RadioValue : public RadioGroup {
 public:
  int32_t ItemIndex() const override { return index; }
  int32_t index = 1;  // "Certificado Sanitário"
};

class GridSelection : public DBGrid {
 public:
  int32_t SelectedCount() const override { return static_cast<int32_t>(marks.size()); }
  int64_t SelectedBookmark(int32_t i) const override;
  std::vector<int64_t> marks;
};

// What the request adds to the window's edits.
struct CertificateRequest {
  int64_t romaneio = 0;               // the load list
  std::vector<int64_t> pedidos;       // the chosen orders, DBGrid2's selection
  int32_t numero_documento = 0;
  int32_t deslocamento_coluna = 0;
  int32_t variante_formulario = 0;
};

class CertificateWindow : public TF_CertificadoInspecao {
 public:
  explicit CertificateWindow(report::ErrorBox error_box);
  ~CertificateWindow();

  // The session the queries run on; nullptr lets it go.
  void Attach(PGconn* handle);
  void Prepara(const CertificateRequest& r, int32_t empresa);

  Query& Q_Empresa() override { return empresa_; }
  ReportComponent& RDprint1() override { return rdprint1_adapter_; }
  DataQuery& Q_Relatorio() override { return relatorio_; }
  DBGrid& DBGrid2() override { return grid_; }
  DataQuery& Q_Pedidos() override { return pedidos_; }
  Query& Q_Verifica_Imprime_Dados() override { return imprime_dados_; }
  Query& Q_SIF() override { return sif_; }
  ReportComponent& RDprint2() override { return rdprint2_adapter_; }
  RadioValue& AdrockRadioGroup1() override { return documento_; }
  Edit& edSerie() override { return edSerie_; }
  Edit& edGrau2() override { return edGrau2_; }
  NumberEdit& edVias() override { return edVias_; }
  Edit& edGrau1() override { return edGrau1_; }
  Edit& edit_notas() override { return edit_notas_; }
  Edit& edit_consignatario() override { return edit_consignatario_; }
  Edit& edit_destino() override { return edit_destino_; }
  CheckValue& CheckBox1() override { return check1_; }
  TimeValue& AdrockDateTimeEdit3() override { return hora_lacre_; }
  Edit& edtPontoEmbarque() override { return edtPontoEmbarque_; }
  Edit& edtMarca() override { return edtMarca_; }
  Edit& edtEstabelecimentoOrigem() override { return edtEstabelecimentoOrigem_; }
  Edit& edtRemetente() override { return edtRemetente_; }
  Edit& edtEmbarcador() override { return edtEmbarcador_; }
  CheckValue& CheckBox2() override { return check2_; }
  Edit& EdtSIF() override { return EdtSIF_; }
  WrappedMemo& DBMemo1() override { return dbmemo1_; }
  WrappedMemo& Memo1() override { return memo1_; }
  Edit& edObsGeral() override { return edObsGeral_; }
  Edit& edit_embarcador() override { return edit_embarcador_; }
  Edit& edit_remetente() override { return edit_remetente_; }
  DateValue& edit_data_emissao() override { return data_emissao_; }

  const char* ConsignatarioInicial() const override { return cons_inicial_.c_str(); }
  void ConsignatarioInicial(const char* v) override { cons_inicial_ = v ? v : ""; }
  const char* ConsignatarioAtual() const override { return cons_atual_.c_str(); }
  void ConsignatarioAtual(const char* v) override { cons_atual_ = v ? v : ""; }
  const char* DestinoInicial() const override { return dest_inicial_.c_str(); }
  void DestinoInicial(const char* v) override { dest_inicial_ = v ? v : ""; }
  const char* DestinoAtual() const override { return dest_atual_.c_str(); }
  void DestinoAtual(const char* v) override { dest_atual_ = v ? v : ""; }
  const char* ConsignatarioPrimeiraLinha() const override { return cons_primeira_.c_str(); }
  void ConsignatarioPrimeiraLinha(const char* v) override { cons_primeira_ = v ? v : ""; }
  const char* DestinoPrimeiraLinha() const override { return dest_primeira_.c_str(); }
  void DestinoPrimeiraLinha(const char* v) override { dest_primeira_ = v ? v : ""; }

  // The text edit of that name (edSerie, edit_notas, ...; any case), or nullptr.
  Edit* EditNamed(const std::string& name);
  // "RDprint1" or "RDprint2" (any case), or nullptr.
  report::TextReportComponent* ComponentNamed(const std::string& name);
  report::TextReport& Report() { return report_; }

 private:
  data::DatabaseRegistry registry_;
  data::Database db_{registry_};
  DataQuery empresa_{db_};
  report::TextReport report_;
  report::TextReportComponent rdprint1_;
  ReportComponentAdapter rdprint1_adapter_{rdprint1_};
  DataQuery relatorio_{db_};
  GridSelection grid_;
  DataQuery pedidos_{db_};
  DataQuery imprime_dados_{db_};
  DataQuery sif_{db_};
  report::TextReportComponent rdprint2_;
  ReportComponentAdapter rdprint2_adapter_{rdprint2_};
  RadioValue documento_;
  TextEdit edSerie_{"0"}, edGrau2_{"GRAUS"};
  NumberEdit edVias_;
  TextEdit edGrau1_{"0"}, edit_notas_, edit_consignatario_, edit_destino_;
  CheckValue check1_{true};
  TimeValue hora_lacre_;
  TextEdit edtPontoEmbarque_, edtMarca_, edtEstabelecimentoOrigem_, edtRemetente_, edtEmbarcador_;
  CheckValue check2_;
  TextEdit EdtSIF_;
  WrappedMemo dbmemo1_, memo1_;
  TextEdit edObsGeral_, edit_embarcador_, edit_remetente_;
  DateValue data_emissao_;
  std::string cons_inicial_, cons_atual_, dest_inicial_, dest_atual_, cons_primeira_, dest_primeira_;
};

}  // namespace host
