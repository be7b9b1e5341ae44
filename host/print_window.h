// The host's side of the print request (host/print_request.h): the
// components of its certificate windows, and the stand-alone window
// "Certificado Inspeção Avulsa" that the two stand-alone entry points print
// from. The window owns the report state of its report components
// (platform/report/text_report.h); a plug-in writes into it during the call
// and the host puts it out afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/print_request.h"
#include "platform/report/text_report.h"
#include "platform/rtl/variant.h"

namespace host {

class TextEdit : public Edit {
 public:
  explicit TextEdit(std::string text = "") : text_(std::move(text)) {}
  const char* Text() const override { return text_.c_str(); }
  void SetText(const char* text) override { text_ = text ? text : ""; }

 private:
  std::string text_;
};

// Rows held in memory: the typed product lines, or what a statement gave.
class RowsQuery : public Query, private Field {
 public:
  RowsQuery() = default;
  RowsQuery(std::vector<std::string> columns, std::vector<std::vector<rtl::Variant>> rows);
  void SetRows(std::vector<std::string> columns, std::vector<std::vector<rtl::Variant>> rows);

  void Open() override;
  void Close() override;
  bool Active() const override { return active_; }
  void First() override;
  void Next() override;
  bool Eof() const override;
  int32_t RecordCount() const override;
  // Throws std::runtime_error naming the field when the row lacks it, or
  // when the query is closed or empty; past the end the last row is read.
  Field& FieldByName(const char* name) override;
  const char* SQLText() const override { return sql_.c_str(); }
  void SetSQLText(const char* sql) override;
  int64_t GetBookmark() const override { return static_cast<int64_t>(row_); }
  void GotoBookmark(int64_t mark) override;

 private:
  bool IsNull() const override;
  const char* AsString() const override;
  double AsFloat() const override;
  int32_t AsInteger() const override;
  double AsDateTime() const override;
  const rtl::Variant& Current() const;

  std::vector<std::string> columns_;
  std::vector<std::vector<rtl::Variant>> rows_;
  std::string sql_;
  bool active_ = true;
  size_t row_ = 0;
  bool eof_ = true;
  int column_ = -1;
  mutable std::string text_;
};

// A memo with word wrap: its text keeps the hard line breaks (CR LF); its
// lines break at them, then before a word that would pass `width`
// characters (a word longer than the width is cut at it).
class WrappedMemo : public Memo, private Strings {
 public:
  explicit WrappedMemo(int width = 72) : width_(width) {}
  const char* Text() const override { return text_.c_str(); }
  void SetText(const char* text) override;
  Strings& Lines() override { return *this; }
  void SetWidth(int width);  // 1 and up; rewraps
  int Width() const { return width_; }

 private:
  int32_t Count() const override { return static_cast<int32_t>(lines_.size()); }
  const char* Get(int32_t index) const override;
  void Wrap();

  int width_;
  std::string text_;
  std::vector<std::string> lines_;
};

// The report operations on one of the platform's text-report components.
class ReportComponentAdapter : public ReportComponent {
 public:
  explicit ReportComponentAdapter(report::TextReportComponent& component) : c_(component) {}
  bool ImpF(int32_t linha, int32_t coluna, const char* texto, uint16_t fonte, int32_t cor) override;
  bool Imp(int32_t linha, int32_t coluna, const char* texto, int32_t cor) override;
  int32_t Novapagina() override { return c_.NewPage(); }
  int32_t TamanhoQteLinhas() const override { return c_.LinesPerPage(); }
  void TamanhoQteLinhas(int32_t linhas) override { c_.SetLinesPerPage(linhas); }
  int32_t TamanhoQteColunas() const override { return c_.ColumnsPerLine(); }
  void TamanhoQteColunas(int32_t colunas) override { c_.SetColumnsPerLine(colunas); }
  void OpcaoPagina(int32_t qual, int32_t ordinal) override { c_.SetEnumeratedSetting(qual, ordinal); }

 private:
  report::TextReportComponent& c_;
};

// The settings both certificate windows give their RDprint1.
void SetUpRDprint1(report::TextReportComponent& c);

// The stand-alone window with its defaults. `error_box` shows the report's
// errors that no error event takes.
class StandAloneWindow : public TF_CertificadoInspecaoAvulsa {
 public:
  explicit StandAloneWindow(report::ErrorBox error_box);

  Edit& Edit2() override { return edit2_; }
  Edit& Edit3() override { return edit3_; }
  Edit& Edit4() override { return edit4_; }
  Edit& Edit5() override { return edit5_; }
  Edit& Edit6() override { return edit6_; }
  Edit& Edit7() override { return edit7_; }
  RowsQuery& Q_Certificado_Avulsa() override { return products_; }
  ReportComponent& RDprint1() override { return rdprint1_adapter_; }
  Edit& Edit9() override { return edit9_; }
  Edit& Edit8() override { return edit8_; }
  RowsQuery& Q_Empresa() override { return company_; }
  Edit& Edit10() override { return edit10_; }
  Edit& Edit11() override { return edit11_; }
  Edit& Edit12() override { return edit12_; }
  Edit& Edit13() override { return edit13_; }
  Edit& Edit14() override { return edit14_; }
  Edit& Edit15() override { return edit15_; }
  WrappedMemo& Memo1() override { return memo1_; }

  // The edit of that name ("Edit2".."Edit15", any case), or nullptr.
  Edit* EditNamed(const std::string& name);
  // The report component of that name ("RDprint1", any case), or nullptr.
  report::TextReportComponent* ComponentNamed(const std::string& name);

  report::TextReport& Report() { return report_; }
  report::TextReportComponent& RDprint1Component() { return rdprint1_; }

 private:
  TextEdit edit2_, edit3_{"PLACA: "}, edit4_, edit5_{"00:00:00"}, edit6_, edit7_{"03"};
  RowsQuery products_;
  report::TextReport report_;
  report::TextReportComponent rdprint1_;
  ReportComponentAdapter rdprint1_adapter_{rdprint1_};
  TextEdit edit9_{"1"}, edit8_;
  RowsQuery company_;
  TextEdit edit10_{"0"}, edit11_{"GRAUS"}, edit12_, edit13_, edit14_, edit15_;
  WrappedMemo memo1_;
};

}  // namespace host
