// A private CUPS scheduler for tests: its own configuration, socket, spool,
// cache and state folders in a scratch folder of the test, nothing shared
// with a scheduler of the system. Its queues print into files in that
// folder: each job's bytes reach the queue's file as they were sent (a
// pass-through driver stands in for a printer's), so a test reads what a
// printer would get.
//
// Start-up waits (bounded) for the scheduler's socket; Printed waits
// (bounded) for the queue's jobs to end. Both throw std::runtime_error
// with the scheduler's error log when it does not come or the jobs hang.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace io::testing {

struct PrintedJob {
  int id = 0;
  std::string name;    // job-name
  std::string format;  // document-format as submitted
  int state = 0;       // IPP job state: 9 completed, 7 canceled, 8 aborted
};

class CupsScheduler {
 public:
  CupsScheduler();   // starts cupsd in a fresh scratch folder
  ~CupsScheduler();  // stops it and removes the folder
  CupsScheduler(const CupsScheduler &) = delete;
  CupsScheduler &operator=(const CupsScheduler &) = delete;

  // The socket path, for io::CupsClient and CUPS_SERVER.
  const std::string &Server() const { return socket_; }
  const std::string &Folder() const { return dir_; }

  // A queue that prints into Folder()/<name>.out, accepting jobs.
  void AddQueue(const std::string &name, bool make_default = false);
  void SetDefault(const std::string &name);
  void RejectJobs(const std::string &name);  // the queue stays but refuses new jobs

  // Every job the queue got, oldest first.
  std::vector<PrintedJob> Jobs(const std::string &name) const;
  // Waits until every job of the queue has ended, then returns what its
  // file holds: the last job's bytes (each job rewrites the file); empty
  // when nothing was printed.
  std::string Printed(const std::string &name) const;
  // The bytes a job was submitted with, kept in the spool folder after it
  // ended; empty when there is no such job.
  std::string Document(int job) const;

  // Stops the scheduler (a printer server gone mid-run); Start brings it
  // back with its queues (they live in its folder).
  void Stop();
  void Start();
  bool Running() const { return pid_ > 0; }

 private:
  void Admin(const std::vector<std::string> &args) const;
  std::string Log() const;

  std::string dir_;
  std::string socket_;
  pid_t pid_ = -1;
};

}  // namespace io::testing
