/*
 * Turns one certificate request into a window that the layout routines can read, over queries
 * sharing a single database session. The constructor fixes the page set-up and the statements,
 * Attach supplies the session, and Prepara then selects the chosen orders, stores them under key
 * 0, reopens the queries and fills the working fields. The order matters: the key list must be
 * written before the report query opens, because its rows depend on it. The layouts afterwards
 * move the same cursors that Prepara used, so it leaves them on the rows they start from.
 */
#include "host/print_certificate_window.h"

#include <stdexcept>

#include "host/print_request_file.h"
#include "platform/rtl/text.h"

// The statements of the host's windows (host/sql), embedded at build time.
extern const char* const kSqlQ_Relatorio;
extern const char* const kSqlQ_Pedidos;
extern const char* const kSqlQ_SIF;
extern const char* const kSqlQ_Empresa;
extern const char* const kSqlQ_Verifica_Imprime_Dados;
extern const char* const kSqlLimpa_Pedidos_Certificado;
extern const char* const kSqlGrava_Pedido_Certificado;
extern const char* const kSqlCalculo_Faturamento;

namespace host {

// ------------------------------------------------------------------ queries

Field& DataQuery::FieldByName(const char* nome) {
  const std::string name = nome ? nome : "";
  field_ = q_.Active() ? q_.FindField(name) : nullptr;
  if (field_ == nullptr) throw std::runtime_error("Field '" + name + "' not found");
  // An empty dataset's fields read as null, as the window's datasets do.
  empty_ = q_.IsEmpty();
  // The Field handed back is this query itself, aimed at the column just looked up. A second
  // lookup on the same query redirects the earlier reference too, so read one value before asking
  // for the next field.
  return *this;
}

const char* DataQuery::SQLText() const {
  // The buffer is shared with AsString, so a pointer from either call is good only until the next
  // call to either.
  text_ = q_.SQL().Text();
  return text_.c_str();
}

void DataQuery::SetSQLText(const char* sql) {
  if (q_.Active()) throw std::runtime_error("Cannot change the statement of an open dataset");
  q_.SQL().SetText(sql ? sql : "");
}

// Needs an earlier FieldByName, which sets both members. The emptiness is the one seen at that
// lookup, so look the field up again after reopening the query.
bool DataQuery::IsNull() const { return empty_ || field_->IsNull(); }
const char* DataQuery::AsString() const {
  text_ = IsNull() ? "" : field_->AsString();
  return text_.c_str();
}
double DataQuery::AsFloat() const { return IsNull() ? 0 : field_->AsFloat(); }
int32_t DataQuery::AsInteger() const { return IsNull() ? 0 : field_->AsInteger(); }
double DataQuery::AsDateTime() const { return IsNull() ? 0 : field_->AsDateTime().value; }

void NumberEdit::SetText(const char* texto) {
  text_ = texto ? texto : "";
  double v = 0;
  // Text that does not parse gives the value 0, while Text() still shows it as typed.
  value_ = ParseRequestNumber(text_, v) ? v : 0;
}

int64_t GridSelection::SelectedBookmark(int32_t i) const {
  // With two marks, 0 and 1 pass; -1 and 2 throw.
  if (i < 0 || static_cast<size_t>(i) >= marks.size())
    throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  return marks[static_cast<size_t>(i)];
}

// ------------------------------------------------------------------- window

CertificateWindow::CertificateWindow(report::ErrorBox error_box)
    : report_(std::move(error_box)), rdprint1_(report_, "RDprint1"), rdprint2_(report_, "RDprint2") {
  db_.SetDatabaseName("Certificado");
  SetUpRDprint1(rdprint1_);
  rdprint2_.SetLinesPerPage(50);
  rdprint2_.SetColumnsPerLine(92);
  rdprint2_.SetDefaultPitch(report::Pitch::Cpi10);
  rdprint2_.SetDefaultStyle(0);
  rdprint2_.SetPrinter(report::PrinterModel::HP);
  rdprint2_.SetPort("LPT1");
  rdprint2_.SetAccentuation(report::Accents::Transliterate);
  rdprint2_.SetPreview(true);
  // Statements can be set only on a closed dataset, so they are given once here and Prepara merely
  // closes and reopens the queries.
  empresa_.SetSQLText(kSqlQ_Empresa);
  relatorio_.SetSQLText(kSqlQ_Relatorio);
  pedidos_.SetSQLText(kSqlQ_Pedidos);
  imprime_dados_.SetSQLText(kSqlQ_Verifica_Imprime_Dados);
  sif_.SetSQLText(kSqlQ_SIF);
}

// Runs before any member is destroyed, so the session is let go while db_ and the queries over it
// still exist.
CertificateWindow::~CertificateWindow() { Attach(nullptr); }

void CertificateWindow::Attach(PGconn* handle) { db_.SetHandle(handle); }

void CertificateWindow::Prepara(const CertificateRequest& r, int32_t empresa) {
  // Checked before any query runs; the front() of the marks further down relies on at least one
  // order.
  if (r.pedidos.empty()) throw std::runtime_error("the request chooses no order of the load list (Pedidos=)");

  // The load list's orders, the chosen ones selected.
  pedidos_.Close();
  pedidos_.Inner().ParamByName("SEQUENCIAL_ROMANEIO").SetAsLargeInt(r.romaneio);
  pedidos_.Open();
  grid_.marks.clear();
  for (int64_t pedido : r.pedidos) {
    bool achou = false;
    // Each order is searched from the first row, and the break leaves the cursor on the match,
    // which is the row GetBookmark then marks.
    for (pedidos_.First(); !pedidos_.Eof(); pedidos_.Next()) {
      // The keys are compared as doubles, which is exact for whole numbers up to 2^53.
      achou = pedidos_.FieldByName("SEQUENCIAL_PEDIDO").AsFloat() == static_cast<double>(pedido);
      if (achou) break;
    }
    if (!achou)
      throw std::runtime_error("the order " + std::to_string(pedido) + " is not on the load list " +
                               std::to_string(r.romaneio));
    grid_.marks.push_back(pedidos_.GetBookmark());
  }
  // The search ended on the last order requested; going back to the first makes the memo show that
  // order's observation. The marks hold until pedidos_ closes, so it stays open for the layouts.
  pedidos_.GotoBookmark(grid_.marks.front());
  dbmemo1_.SetText(pedidos_.FieldByName("OBSERVACAO_CERTIFICADO").AsString());

  // Key 0: the chosen orders, which the report, the S.I.F. list and the
  // layouts' own statements read.
  {
    // Clearing comes first so that orders of an earlier request do not mix with these.
    data::Query q(db_);
    q.SQL().SetText(kSqlLimpa_Pedidos_Certificado);
    q.ExecSQL();
    for (int64_t pedido : r.pedidos) {
      data::Query g(db_);
      g.SQL().SetText(kSqlGrava_Pedido_Certificado);
      g.ParamByName("SEQUENCIAL_PEDIDO").SetAsLargeInt(pedido);
      g.ExecSQL();
    }
  }

  relatorio_.Close();
  relatorio_.Open();
  empresa_.Close();
  empresa_.Inner().ParamByName("CODIGO_EMPRESA").SetAsInteger(empresa);
  empresa_.Open();
  imprime_dados_.Close();
  imprime_dados_.Inner().ParamByName("CODIGO_EMPRESA").SetAsInteger(empresa);
  imprime_dados_.Open();
  sif_.Close();
  sif_.Open();

  NumeroDocumento = r.numero_documento;
  QuantidadePedidos = static_cast<int32_t>(r.pedidos.size());
  DeslocamentoColuna = r.deslocamento_coluna;
  VarianteFormulario = r.variante_formulario;
  ImprimeDiversos = false;
  DiversosVerificado = false;

  std::string calculo;
  {
    data::Query q(db_);
    q.SQL().SetText(kSqlCalculo_Faturamento);
    q.Open();
    // No row or a null leaves the text empty, which takes the else branch below.
    if (!q.IsEmpty() && !q.Fields(0).IsNull()) calculo = q.Fields(0).AsString();
  }
  // The comparison values come from the first row; the guide totals are the rows' sums.
  double quantidade = 0, peso = 0;
  relatorio_.First();
  if (!relatorio_.Eof()) {
    // Copied to a string at once: both fields are read through the same buffer, so reading DESTINO
    // would overwrite a kept pointer to CONSIGNATARIO.
    const std::string consignatario = relatorio_.FieldByName("CONSIGNATARIO").AsString();
    const std::string destino = relatorio_.FieldByName("DESTINO").AsString();
    // Only one pair of texts is set; the other keeps its earlier content.
    if (calculo == "METODO_C") {
      ConsignatarioPrimeiraLinha(consignatario.c_str());
      DestinoPrimeiraLinha(destino.c_str());
    } else {
      ConsignatarioInicial(consignatario.c_str());
      DestinoInicial(destino.c_str());
    }
  }
  // Starts on the first row, since reading the fields above did not move the cursor. Nulls add 0:
  // quantities 10, null and 5 give 15.
  for (; !relatorio_.Eof(); relatorio_.Next()) {
    quantidade += relatorio_.FieldByName("QUANTIDADE").AsFloat();
    peso += relatorio_.FieldByName("PESO").AsFloat();
  }
  TotalQuantidadeGuia = quantidade;
  TotalPesoGuia = peso;
  // Summing left the query past its end, so it is rewound for the layouts.
  relatorio_.First();
}

Edit* CertificateWindow::EditNamed(const std::string& name) {
  struct Entry {
    const char* name;
    TextEdit CertificateWindow::*edit;
  };
  // Member pointers let one static table serve every window. It holds TextEdit members alone, so
  // edVias, a NumberEdit, and the memos give nullptr.
  static constexpr Entry kEdits[] = {
      {"edSerie", &CertificateWindow::edSerie_},
      {"edGrau2", &CertificateWindow::edGrau2_},
      {"edGrau1", &CertificateWindow::edGrau1_},
      {"edit_notas", &CertificateWindow::edit_notas_},
      {"edit_consignatario", &CertificateWindow::edit_consignatario_},
      {"edit_destino", &CertificateWindow::edit_destino_},
      {"edtPontoEmbarque", &CertificateWindow::edtPontoEmbarque_},
      {"edtMarca", &CertificateWindow::edtMarca_},
      {"edtEstabelecimentoOrigem", &CertificateWindow::edtEstabelecimentoOrigem_},
      {"edtRemetente", &CertificateWindow::edtRemetente_},
      {"edtEmbarcador", &CertificateWindow::edtEmbarcador_},
      {"EdtSIF", &CertificateWindow::EdtSIF_},
      {"edObsGeral", &CertificateWindow::edObsGeral_},
      {"edit_embarcador", &CertificateWindow::edit_embarcador_},
      {"edit_remetente", &CertificateWindow::edit_remetente_},
  };
  for (const Entry& e : kEdits)
    if (rtl::SameText(name, e.name)) return &(this->*e.edit);
  return nullptr;
}

// Gives the component itself, not the adapter the layouts receive from RDprint1() and RDprint2();
// both lead to the same report.
report::TextReportComponent* CertificateWindow::ComponentNamed(const std::string& name) {
  if (rtl::SameText(name, "RDprint1")) return &rdprint1_;
  if (rtl::SameText(name, "RDprint2")) return &rdprint2_;
  return nullptr;
}

}  // namespace host
