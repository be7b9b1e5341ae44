/*
 * Talks to the CUPS scheduler over a connection that lives for one call. Each public method of
 * CupsClient puts a Connection on the stack, which connects or throws, and closes it on return.
 * The two submit methods first resolve the queue through Destination, then give Submit a callable
 * that sends the document's bytes over that same connection. libcups keeps only the last error, so
 * status and reason are copied right after a failed call, before another call can replace them.
 * PrinterTextDevice gathers text and passes it to SubmitBytes on Close.
 */
#include "platform/io/printing.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace io {

// Owns the http handle, which is why copying is deleted: two copies would close it twice. If the
// constructor throws, the destructor doesn't run, and there is no handle to close then.
struct CupsClient::Connection {
  http_t *http = nullptr;
  std::string where;

  explicit Connection(const std::string &server) {
    where = server.empty() ? std::string(cupsServer()) : server;
    std::string host = where;
    int port = ippPort();
    // A leading '/' is a socket path and has no port to split off.
    if (!host.empty() && host[0] != '/') {
      // "host:8631" gives colon 4, port 8631 and host "host". A ']' rules the split out, since the
      // last colon in "[::1]" belongs to the address. The port is read before resize cuts it off.
      if (size_t colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos) {
        port = std::atoi(host.c_str() + colon + 1);
        host.resize(colon);
      }
    }
    // A blocking connection over any address family, given up after 5000 ms.
    http = httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    // libcups keeps no useful reason for a failed connection.
    if (!http)
      throw PrintError(
          "Cannot reach the print server " + where + ": the print service is not running or refuses connections",
          PrintStep::Open, 0);
  }
  ~Connection() { httpClose(http); }
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;

  // A std::string must not be built from a null pointer, so no message becomes "". The result is a
  // copy and survives later libcups calls.
  static std::string LastReason() { return cupsLastErrorString() ? cupsLastErrorString() : ""; }

  // The queue's own name (the default's when empty).
  std::string Destination(std::string_view queue) {
    std::string wanted(queue);
    // A null name asks libcups for the default destination.
    cups_dest_t *dest = cupsGetNamedDest(http, wanted.empty() ? nullptr : wanted.c_str(), nullptr);
    if (!dest) {
      ipp_status_t status = cupsLastError();
      std::string reason = LastReason();
      // These two statuses are taken as trouble with the server itself; any other means that the
      // server was reached but has no such queue.
      if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL)
        throw PrintError("Cannot reach the print server " + where + ": " + reason, PrintStep::Open, status);
      if (wanted.empty()) throw PrintError("There is no default printer", PrintStep::Open, 0);
      throw PrintError("Printer '" + wanted + "' not found", PrintStep::Open, 0);
    }
    // The name belongs to dest, so it is copied before dest is freed.
    std::string name = dest->name;
    cupsFreeDests(1, dest);
    return name;
  }

  // Create-Job, then one document streamed by `write` (which returns false
  // on a failed write). A job whose document failed is cancelled.
  template <class WriteFn>
  int Submit(const std::string &queue, std::string_view title, std::string_view format, int copies, WriteFn write) {
    cups_option_t *options = nullptr;
    int count = 0;
    // cupsAddOption allocates the list, so both ways out of the job's creation free it. With
    // copies at 1 or below the list stays empty and the option isn't sent.
    if (copies > 1) count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
    // A string_view need not end in a NUL, which the C calls rely on.
    std::string job_title(title);
    int id = cupsCreateJob(http, queue.c_str(), job_title.c_str(), count, options);
    if (!id) {
      ipp_status_t status = cupsLastError();
      std::string reason = LastReason();
      cupsFreeOptions(count, options);
      throw PrintError("Printing to '" + queue + "' failed: " + reason, PrintStep::CreateJob, status);
    }
    std::string doc_format = format.empty() ? std::string(CUPS_FORMAT_AUTO) : std::string(format);
    // The final 1 marks this as the job's last document. HTTP_STATUS_CONTINUE is the signal to
    // start sending data.
    http_status_t started = cupsStartDocument(http, queue.c_str(), id, job_title.c_str(), doc_format.c_str(), 1);
    cupsFreeOptions(count, options);
    // Transfer is assumed until the document has been finished, so a refused start and a failed
    // write both leave it in place.
    PrintStep failed = PrintStep::Transfer;
    ipp_status_t status = IPP_STATUS_OK;
    if (started != HTTP_STATUS_CONTINUE || !write()) {
      status = cupsLastError();
    } else {
      status = cupsFinishDocument(http, queue.c_str());
      failed = PrintStep::Schedule;
    }
    // Statuses up to IPP_STATUS_OK_EVENTS_COMPLETE are successes, some with remarks; only those
    // above it are errors.
    if (failed == PrintStep::Transfer || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      std::string reason = LastReason();
      // A write can fail while libcups still holds a success status; the error must not carry
      // that, so it becomes an internal error.
      if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) status = IPP_STATUS_ERROR_INTERNAL;
      // Cancelling is itself a request and replaces the last error, so reason and status are taken
      // first.
      cupsCancelJob2(http, queue.c_str(), id, 0);
      throw PrintError("Printing to '" + queue + "' failed: " + reason, failed, status);
    }
    return id;
  }
};

CupsClient::CupsClient(std::string server) : server_(std::move(server)) {}

std::vector<std::string> CupsClient::Printers() const {
  Connection c(server_);
  // cupsDoRequest frees the request, whatever the outcome, so only the response is deleted here.
  ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  ipp_t *response = cupsDoRequest(c.http, request, "/");
  if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    ipp_status_t status = cupsLastError();
    std::string reason = Connection::LastReason();
    ippDelete(response);
    // A scheduler without printers answers "not found".
    if (status == IPP_STATUS_ERROR_NOT_FOUND) return {};
    throw PrintError("Cannot list the printers of " + c.where + ": " + reason, PrintStep::Open, status);
  }
  std::vector<std::string> names;
  // The response has one printer-name for each queue. The strings belong to it and are copied
  // before ippDelete.
  for (ipp_attribute_t *a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME); a;
       a = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME))
    names.emplace_back(ippGetString(a, 0, nullptr));
  ippDelete(response);
  return names;
}

std::string CupsClient::DefaultPrinter() const {
  Connection c(server_);
  cups_dest_t *dest = cupsGetNamedDest(c.http, nullptr, nullptr);
  // Once connected, a null destination gives "" instead of an error, unlike Destination, which
  // throws.
  if (!dest) return "";
  std::string name = dest->name;
  cupsFreeDests(1, dest);
  return name;
}

int CupsClient::SubmitBytes(std::string_view queue, std::string_view document_name, std::string_view format,
                            std::string_view bytes) const {
  Connection c(server_);
  std::string name = c.Destination(queue);
  return c.Submit(name, document_name, format, 1, [&] {
    // Empty bytes count as written without a call, and the document is then finished with no
    // content.
    return bytes.empty() || cupsWriteRequestData(c.http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  });
}

int CupsClient::SubmitFile(std::string_view queue, const std::string &file, std::string_view title,
                           std::string_view format, int copies) const {
  Connection c(server_);
  std::string name = c.Destination(queue);
  // Opened after the queue is known but before the job is created, so an unreadable file leaves no
  // job behind.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw PrintError("Cannot read the print file " + file + ": " + std::strerror(errno), PrintStep::Transfer, 0);
  // Closes the file on every way out, including an exception from Submit.
  struct Fd {
    int fd;
    ~Fd() { ::close(fd); }
  } guard{fd};
  return c.Submit(name, title, format, copies, [&] {
    char buffer[65536];
    for (;;) {
      // Sends the file in blocks of up to 64 KiB: 150000 bytes go as 65536, 65536 and 18928. An
      // interrupted read is repeated. A real read error returns false, which makes Submit cancel
      // the job.
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      if (cupsWriteRequestData(c.http, buffer, static_cast<size_t>(n)) != HTTP_STATUS_CONTINUE) return false;
    }
  });
}

PrinterTextDevice::PrinterTextDevice(CupsClient client, std::string title)
    : client_(std::move(client)), title_(std::move(title)) {}

int PrinterTextDevice::Close() {
  if (closed_) throw PrintError("The printer's text device is closed", PrintStep::Open, 0);
  // Set before sending, so a Close that failed can't be repeated and the text can't print twice.
  closed_ = true;
  return client_.SubmitBytes("", title_, kRawFormat, text_);
}

}  // namespace io
