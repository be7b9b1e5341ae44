#include "platform/report/printer.h"

#include <cups/cups.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/report/render.h"
#include "platform/rtl/exceptions.h"

namespace report {

PrintSpooler::~PrintSpooler() = default;

CupsSpooler::CupsSpooler(std::string server) : server_(std::move(server)) {}

int CupsSpooler::Submit(const std::string& printer, const std::string& file, const std::string& title, int copies) {
  // Connect first, so a scheduler that is not running is told apart from a
  // printer it does not have.
  std::string where = server_.empty() ? std::string(cupsServer()) : server_;
  std::string host = where;
  int port = ippPort();
  if (!server_.empty() && host[0] != '/') {
    if (size_t colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos) {
      port = std::atoi(host.c_str() + colon + 1);
      host.resize(colon);
    }
  }
  http_t* http = httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
  // libcups keeps no useful reason for a failed connection.
  if (!http)
    throw rtl::Exception("Cannot reach the print server " + where +
                         ": the print service is not running or refuses connections");
  auto close = [http] { httpClose(http); };

  cups_dest_t* dest = cupsGetNamedDest(http, printer.empty() ? nullptr : printer.c_str(), nullptr);
  if (!dest) {
    ipp_status_t status = cupsLastError();
    std::string reason = cupsLastErrorString() ? cupsLastErrorString() : "";
    close();
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL)
      throw rtl::Exception("Cannot reach the print server " + where + ": " + reason);
    if (printer.empty()) throw rtl::Exception("There is no default printer");
    throw rtl::Exception("Printer '" + printer + "' not found");
  }
  std::string name = dest->name;
  cupsFreeDests(1, dest);

  cups_option_t* options = nullptr;
  int count = 0;
  if (copies > 1) count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
  int id = cupsPrintFile2(http, name.c_str(), file.c_str(), title.c_str(), count, options);
  cupsFreeOptions(count, options);
  std::string reason = id ? "" : (cupsLastErrorString() ? cupsLastErrorString() : "");
  close();
  if (!id) throw rtl::Exception("Printing to '" + name + "' failed: " + reason);
  return id;
}

int PrintDocument(const Document& doc, const PrintJob& job, PrintSpooler& spooler) {
  if (doc.pages.empty()) throw rtl::Exception("The report has no pages to print");
  if (job.copies < 1) throw rtl::Exception("Invalid number of copies");
  std::string pattern = (std::filesystem::temp_directory_path() / "morvo-print-XXXXXX.pdf").string();
  int fd = mkstemps(pattern.data(), 4);
  if (fd < 0) throw rtl::Exception(std::string("Cannot create the print file: ") + std::strerror(errno));
  ::close(fd);
  struct Remove {
    std::string path;
    ~Remove() { std::remove(path.c_str()); }
  } remove{pattern};
  WritePdf(doc, pattern, job.first_page, job.last_page);
  return spooler.Submit(job.printer, pattern, job.title.empty() ? doc.title : job.title, job.copies);
}

}  // namespace report
