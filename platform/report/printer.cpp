/*
 * Turns a prepared Document into one print job by way of a temporary PDF. PrintDocument checks the
 * job, has WritePdf fill the file and hands its path to the spooler; CupsSpooler passes it on to
 * CUPS. The file lives only until PrintDocument returns or throws.
 */
#include "platform/report/printer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/io/printing.h"
#include "platform/report/render.h"
#include "platform/rtl/exceptions.h"

namespace report {

PrintSpooler::~PrintSpooler() = default;

CupsSpooler::CupsSpooler(std::string server) : server_(std::move(server)) {}

int CupsSpooler::Submit(const std::string& printer, const std::string& file, const std::string& title, int copies) {
  // PDF, typed and filtered by CUPS for the printer.
  return io::CupsClient(server_).SubmitFile(printer, file, title, "", copies);
}

int PrintDocument(const Document& doc, const PrintJob& job, PrintSpooler& spooler) {
  if (doc.pages.empty()) throw rtl::Exception("The report has no pages to print");
  if (job.copies < 1) throw rtl::Exception("Invalid number of copies");
  std::string pattern = (std::filesystem::temp_directory_path() / "morvo-print-XXXXXX.pdf").string();
  // mkstemps fills in the X's in place and needs the suffix length, 4 for ".pdf". It also creates
  // the file, so the name is already taken when WritePdf opens it by path.
  int fd = mkstemps(pattern.data(), 4);
  if (fd < 0) throw rtl::Exception(std::string("Cannot create the print file: ") + std::strerror(errno));
  ::close(fd);
  // Set up before WritePdf runs, so the file also goes when WritePdf or the spooler throws.
  struct Remove {
    std::string path;
    ~Remove() { std::remove(path.c_str()); }
  } remove{pattern};
  WritePdf(doc, pattern, job.first_page, job.last_page);
  return spooler.Submit(job.printer, pattern, job.title.empty() ? doc.title : job.title, job.copies);
}

}  // namespace report
