// Printing through the CUPS scheduler (libcups): the installed printers, jobs
// whose bytes reach the printer as given (raw), files with the scheduler's
// own filtering, and the default printer as a text device.
//
// One client for everything that prints: label engines send ZPL and GRF
// bytes raw, the report layer sends PDF files that CUPS filters.
//
// `server` is the scheduler: a local socket path, a host name or
// "host:port"; empty uses the client's configuration (CUPS_SERVER,
// client.conf, the local scheduler). Every call connects first, so a
// scheduler that is not running is reported as such rather than as a
// missing printer, and keeps no connection between calls: a client may be
// used from any one thread at a time, and the label thread makes its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace io {

// The step of a job that failed: reaching the scheduler or the queue, the
// scheduler taking the job, the document's bytes, the job's completion
// (the scheduler's answer once every byte was sent).
enum class PrintStep { Open, CreateJob, Transfer, Schedule };

// A refusal of the scheduler, or no scheduler at all. Status() is the IPP
// status the scheduler answered (0x0400 and up), or 0 when none could be
// reached or the refusal came before a request (a missing printer).
class PrintError : public rtl::Exception {
 public:
  PrintError(std::string message, PrintStep step, int status)
      : rtl::Exception(std::move(message)), step_(step), status_(status) {}
  PrintStep Step() const { return step_; }
  int Status() const { return status_; }

 private:
  PrintStep step_;
  int status_;
};

inline constexpr const char *kRawFormat = "application/vnd.cups-raw";

class CupsClient {
 public:
  explicit CupsClient(std::string server = "");

  const std::string &Server() const { return server_; }

  // The queue names in the scheduler's order. Throws PrintError when the
  // scheduler cannot be reached.
  std::vector<std::string> Printers() const;

  // The default destination's name; empty when the scheduler has none.
  std::string DefaultPrinter() const;

  // One job on `queue` (empty: the default destination) holding `bytes`
  // as one document in `format` (kRawFormat: unfiltered); returns the job
  // id. A job the scheduler took but whose document failed is cancelled, so
  // half a label never prints. Throws PrintError.
  int SubmitBytes(std::string_view queue, std::string_view document_name, std::string_view format,
                  std::string_view bytes) const;

  // The same with the content of `file`; `format` empty lets CUPS type it.
  int SubmitFile(std::string_view queue, const std::string &file, std::string_view title, std::string_view format,
                 int copies = 1) const;

 private:
  struct Connection;
  std::string server_;
};

// The default printer as a text device: what is written is kept and goes
// to the default destination as one raw job when the device is closed, so
// a label printer gets the text as written (UTF-8; WriteLine ends a line
// with CR LF). Nothing is sent when the device is dropped unclosed.
class PrinterTextDevice {
 public:
  explicit PrinterTextDevice(CupsClient client = CupsClient(), std::string title = "");

  void Write(std::string_view text) { text_.append(text); }
  void WriteLine(std::string_view text) {
    text_.append(text);
    text_.append("\r\n");
  }
  // Sends the job once; returns its id. Throws PrintError.
  int Close();

 private:
  CupsClient client_;
  std::string title_;
  std::string text_;
  bool closed_ = false;
};

}  // namespace io
