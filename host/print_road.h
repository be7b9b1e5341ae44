// The host's printing road: `morvo-host --print ENTRY --request FILE`.
//
// Before anything is opened the entry point is looked up in the host's
// table (print_entries.h) and the request file read into its window
// (print_request_file.h). Then, on the host's session inside a transaction
// of its own: the window's queries are opened, the report is opened through
// the entry's component with the entry's page (the request's set-up on top),
// and the plug-in's export is called with the window. After the call the
// report is previewed (text pages, PDF), printed (one raw ESC/P job on a
// CUPS queue, or the bytes to the component's port through the device map)
// and closed. The transaction commits only when the document went to a
// printer; else it rolls back.
//
// A silent abort from the plug-in shows, prints and commits nothing. An
// error of the plug-in or of an output step rolls back, prints nothing more
// and goes to the caller as the std::exception it is, with its text.
// The CUPS scheduler (SERVER of [printing]) and the device map ([devices])
// come from the settings file MORVO_SETTINGS names, as the plug-ins read
// them.
#pragma once

#include <memory>
#include <string>

namespace host {

class HostSession;
class PluginLibrary;

struct PrintOptions {
  std::string entry;
  std::string request;
  std::string text;     // a file, or "-" for standard output
  std::string pdf;      // a file
  std::string printer;  // a raw CUPS queue
  bool port = false;    // the component's port
  std::string company = "1";  // the company of Q_Empresa
  // The CUPS scheduler; empty takes the client's configuration.
  std::string cups_server;
};

// What the options ask for that cannot be done, before anything opens
// (an unknown entry point, two printers, nothing to read); empty when fine.
std::string PrintRefusal(const PrintOptions& o);

// The request, read and checked: throws std::runtime_error saying what in
// the file is wrong. Call before opening the session.
class PrintJob {
 public:
  explicit PrintJob(const PrintOptions& o);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  enum class End { Done, Aborted };
  // Runs the road on `session`, whose hand-over is done. Throws
  // std::runtime_error when the plug-in lacks the entry point, the call
  // fails or an output step fails; rolled back then.
  End Run(HostSession& session, const PluginLibrary& plugin);

  // The text pages the last run previewed.
  const std::string& PreviewText() const { return preview_; }

 private:
  struct Window;
  PrintOptions o_;
  std::unique_ptr<Window> w_;
  std::string preview_;
};

}  // namespace host
