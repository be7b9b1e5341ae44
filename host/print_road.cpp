/*
 * Runs one print job from the options to the printed document. The PrintJob constructor does what
 * needs no session: it checks the options, reads the settings file, builds the window for the
 * entry and fills it from the request. Run then works inside a transaction: it prepares the
 * window's data, opens the report, calls the plug-in's export, and sends the resulting pages to
 * the preview, PDF and printer. Both share the options in o_ and the window in w_. Once the window
 * has the session, the ways out of Run close the report and detach it before the transaction ends.
 */
#include "host/print_road.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "host/plugin_library.h"
#include "host/print_certificate_window.h"
#include "host/print_entries.h"
#include "host/print_request_file.h"
#include "host/print_window.h"
#include "host/session_handover.h"
#include "platform/db/session.h"
#include "platform/io/ini_file.h"
#include "platform/io/path_map.h"
#include "platform/io/port_output.h"
#include "platform/io/private_file.h"
#include "platform/io/printing.h"

// The statements of the host's windows (host/sql), embedded at build time.
extern const char* const kSqlQ_Empresa_Avulsa;

namespace host {

namespace {

// The report's errors that no error event takes: the host shows them on its
// terminal, as a message box would, and the run goes on.
void ShowReportError(const std::string& text) { std::fprintf(stderr, "morvo-host: %s\n", text.c_str()); }

// Nine digits at most, so the company code that Run converts with std::stol fits an int32_t
// (999999999 is below 2147483647).
bool IsDigits(const std::string& s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
}

void WriteFile(const std::string& path, const std::string& bytes, const char* what) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so an error such as a full disk may show up only here; the stream
  // is tested after this and not just after the write.
  if (out) out.close();
  if (!out) throw std::runtime_error(std::string("cannot write the ") + what + " to " + path + ": " +
                                     std::strerror(errno ? errno : EIO));
}

// One text per page, each ended by a form feed, as pdftotext ends its pages.
std::string JoinPages(const std::vector<std::string>& pages) {
  std::string out;
  for (const std::string& p : pages) out += p + "\n\f";
  return out;
}

// The scheduler and the device map from the host's settings file, when there
// is one: SERVER of [printing], and [devices] as the plug-ins read them.
void ReadPrintSettings(PrintOptions& o) {
  const char* path = std::getenv("MORVO_SETTINGS");
  if (!path || !*path) return;
  struct stat st {};
  // Just a missing file counts as having no settings; another stat error goes on to the read,
  // which can then report it.
  if (stat(path, &st) != 0 && errno == ENOENT) return;
  try {
    const io::IniFile ini = io::ReadPrivateIni(path);
    // A scheduler already given in the options wins over the settings file.
    if (o.cups_server.empty()) o.cups_server = ini.ReadString("printing", "SERVER", "");
    io::SetPathMap(io::PathMap::FromIni(ini));
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("the settings file ") + path + ": " + e.what());
  }
}

// A printer port is a device name whose device is there: a missing one is
// never made a file.
void WriteToPrinterPort(const std::string& port, const std::string& bytes) {
  // Opens each refusal below, so the user sees the port name whichever step fails: the name, the
  // device map, the device itself or the write.
  const std::string refused = "the port " + port + " refused the document: ";
  if (!io::IsDeviceName(port)) throw std::runtime_error(refused + "it is not a printer port (LPT1, COM1, ...)");
  std::string path;
  try {
    path = io::DevicePath(port);
  } catch (const std::exception& e) {
    throw std::runtime_error(refused + e.what());
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) throw std::runtime_error(refused + "there is no device " + path);
  try {
    io::WriteToPort(port, bytes);
  } catch (const std::exception& e) {
    throw std::runtime_error(refused + e.what());
  }
}

}  // namespace

// Holds one of the two windows, chosen by the entry's kind; the other pointer stays null, and
// Report and Component branch on that. `pedido` is filled for the certificate window alone.
struct PrintJob::Window {
  const PrintEntry* entry = nullptr;
  std::unique_ptr<StandAloneWindow> avulsa;
  std::unique_ptr<CertificateWindow> certificado;
  CertificateRequest pedido;

  report::TextReport& Report() { return certificado ? certificado->Report() : avulsa->Report(); }
  // The entry's component has to be one its window knows, since the callers use the result
  // directly.
  report::TextReportComponent* Component() {
    return certificado ? certificado->ComponentNamed(entry->component) : avulsa->ComponentNamed(entry->component);
  }
};

// Gives the first reason found, in the order of the tests. The constructor relies on it: once it
// returns empty, the entry lookup cannot give null and the printer and port are not both set.
std::string PrintRefusal(const PrintOptions& o) {
  if (FindPrintEntry(o.entry) == nullptr)
    return "--print takes a printing entry point the host knows (" + PrintEntryNames() + "); \"" + o.entry +
           "\" is not one";
  if (o.request.empty()) return "--print needs --request FILE";
  if (!o.printer.empty() && o.port) return "--printer and --port each print the document: choose one";
  if (!IsDigits(o.company)) return "--company takes a company code (digits)";
  return {};
}

// Works on a copy of the options because ReadPrintSettings may fill in the scheduler.
PrintJob::PrintJob(const PrintOptions& o) : o_(o), w_(std::make_unique<Window>()) {
  if (const std::string why = PrintRefusal(o); !why.empty()) throw std::runtime_error(why);
  ReadPrintSettings(o_);
  w_->entry = FindPrintEntry(o.entry);
  if (w_->entry->window == PrintWindowKind::Certificado) {
    w_->certificado = std::make_unique<CertificateWindow>(ShowReportError);
  } else {
    w_->avulsa = std::make_unique<StandAloneWindow>(ShowReportError);
  }
  report::TextReportComponent* c = w_->Component();
  // The order sets the priority: the entry's page replaces the window's own set-up (44 lines by
  // 136 columns for the stand-alone window), and the request, read afterwards, can replace the
  // entry's.
  c->SetLinesPerPage(w_->entry->lines_per_page);
  c->SetColumnsPerLine(w_->entry->columns_per_line);
  if (w_->certificado) {
    ReadCertificateRequest(o.request, *w_->certificado, w_->pedido);
  } else {
    ReadStandAloneRequest(o.request, *w_->avulsa);
  }
}

// Defined here because Window is complete only in this file, and the unique_ptr needs the full
// type to delete it.
PrintJob::~PrintJob() = default;

PrintJob::End PrintJob::Run(HostSession& session, const PluginLibrary& plugin) {
  // Looked up before Begin, so a plug-in without the export leaves no transaction to undo.
  void* fn = plugin.Find(w_->entry->name);
  if (fn == nullptr) throw std::runtime_error(plugin.path() + " has no printing entry point " + w_->entry->name);
  report::TextReportComponent& through = *w_->Component();
  report::TextReport& report = w_->Report();

  session.Begin();
  bool printed = false, aborted = false;
  try {
    if (w_->certificado) {
      // The steps before the call, in the road's transaction.
      CertificateWindow& window = *w_->certificado;
      // The window needs the session before Prepara.
      window.Attach(session.handle());
      window.Prepara(w_->pedido, static_cast<int32_t>(std::stol(o_.company)));
      report.Open(through);
      // The export takes the address of a pointer to the base type, so the window's address goes
      // into a variable of that type first; a CertificateWindow** would not convert.
      TF_CertificadoInspecao* variable = &window;
      try {
        // Find returns a bare void*, so nothing checks the signature: the entry's window kind in
        // the table must match the export.
        reinterpret_cast<CertificadoEntryFn>(fn)(&variable);
      } catch (const SilentAbort&) {
        aborted = true;
      }
    } else {
      StandAloneWindow& window = *w_->avulsa;
      // Q_Empresa: the company the session works for.
      {
        // The inner block drops the adopted session and the result before the report opens and the
        // plug-in runs.
        auto db = db::Session::Adopt(session.handle());
        db::Params p;
        p.Set("CODIGO_EMPRESA", rtl::Variant(static_cast<int32_t>(std::stol(o_.company))));
        db::Result r = db->Execute(kSqlQ_Empresa_Avulsa, p);
        std::vector<std::string> columns;
        for (const db::Column& col : r.columns) columns.push_back(col.name);
        window.Q_Empresa().SetRows(std::move(columns), std::move(r.rows));
      }
      window.Q_Certificado_Avulsa().Open();
      report.Open(through);

      TF_CertificadoInspecaoAvulsa* variable = &window;
      try {
        reinterpret_cast<CertificadoAvulsoEntryFn>(fn)(&variable);
      } catch (const SilentAbort&) {
        aborted = true;
      }
    }
    // Handled after both branches, and SilentAbort is caught on its own above, so an abort ends as
    // a result and not as an error. preview_ keeps its earlier content.
    if (aborted) {
      report.Close();
      if (w_->certificado) w_->certificado->Attach(nullptr);
      session.Rollback();
      return End::Aborted;
    }

    // Preview, then print: a preview that cannot be written prints nothing.
    const auto& pages = report.Pages();
    // The preview, the PDF and the printer bytes are all made from this one set of pages and
    // format.
    const report::TextPageFormat format = report.Format();
    preview_ = JoinPages(report::TextPages(pages, format));
    const bool any_output = !o_.text.empty() || !o_.pdf.empty() || !o_.printer.empty() || o_.port;
    // The text goes to standard output on "-" or when no output was chosen. With just a PDF asked
    // for, any_output is true and o_.text is empty, so no text is written.
    if (o_.text == "-" || !any_output) {
      std::fwrite(preview_.data(), 1, preview_.size(), stdout);
      std::fflush(stdout);
    } else if (!o_.text.empty()) {
      WriteFile(o_.text, preview_, "text preview");
    }
    if (!o_.pdf.empty()) {
      try {
        report::WriteTextReportPdf(pages, format, o_.pdf);
      } catch (const std::exception& e) {
        throw std::runtime_error(std::string("cannot write the PDF to ") + o_.pdf + ": " + e.what());
      }
    }
    if (!o_.printer.empty() || o_.port) {
      const std::string bytes = report::EscPBytes(pages, format);
      if (!o_.printer.empty()) {
        try {
          io::CupsClient(o_.cups_server).SubmitBytes(o_.printer, w_->entry->name, io::kRawFormat, bytes);
        } catch (const std::exception& e) {
          throw std::runtime_error("the printer " + o_.printer + " refused the document: " + e.what());
        }
      } else {
        WriteToPrinterPort(through.Port(), bytes);
      }
      // Set only after the printer or port call has returned without throwing, because it decides
      // the commit below.
      printed = true;
    }
    report.Close();
    if (w_->certificado) w_->certificado->Attach(nullptr);
  } catch (...) {
    report.Close();
    if (w_->certificado) w_->certificado->Attach(nullptr);
    // An error from the rollback is swallowed so that the `throw` below passes on the first one,
    // which tells the caller what went wrong.
    try {
      session.Rollback();
    } catch (...) {
    }
    throw;
  }
  if (printed) {
    session.Commit();
  } else {
    session.Rollback();
  }
  return End::Done;
}

}  // namespace host
