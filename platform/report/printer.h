// The printer device: a prepared Document goes to a print queue as a PDF
// file, which CUPS filters for the printer. The spooler is an interface so
// tests and callers without printers can stand in for CUPS.
#pragma once

#include <string>

#include "platform/report/document.h"

namespace report {

struct PrintJob {
  std::string printer = {};  // queue name; empty: the default destination
  std::string title = {};    // empty: the document's title
  int copies = 1;
  int first_page = -1;  // 0-based, inclusive; -1: from the first / to the last
  int last_page = -1;
};

class PrintSpooler {
 public:
  virtual ~PrintSpooler();
  // Queues `file` (a PDF) and returns the job id. The file may be removed
  // once this returns. Throws rtl::Exception with a reason to show.
  virtual int Submit(const std::string& printer, const std::string& file, const std::string& title, int copies) = 0;
};

// Through io::CupsClient. `server` is the CUPS server (a host name,
// "host:port" or a local socket path); empty uses the client's
// configuration. Failures are io::PrintError.
class CupsSpooler : public PrintSpooler {
 public:
  explicit CupsSpooler(std::string server = "");
  int Submit(const std::string& printer, const std::string& file, const std::string& title, int copies) override;

 private:
  std::string server_;
};

// Writes the job's pages to a temporary PDF, submits it and removes it;
// returns the job id. Throws rtl::Exception when there is nothing to print
// or the spooler refuses.
int PrintDocument(const Document& doc, const PrintJob& job, PrintSpooler& spooler);

}  // namespace report
