// Opening an exported file in the desktop's default application.
#pragma once

#include <string>
#include <vector>

namespace report {

class FileOpener {
 public:
  virtual ~FileOpener();
  // True when an application took the file. On failure returns false and
  // puts the reason in `error` (when given); the caller shows its warning.
  virtual bool Open(const std::string& path, std::string* error) = 0;
};

// Runs `program` (xdg-open by default, looked up in PATH) with the path as
// its only argument, never through a shell, and waits up to `wait_ms` for
// its answer. xdg-open ends once the application has started; one that is
// still running after the wait is taken as started and is reaped by a
// later call or by the destructor.
class DesktopFileOpener : public FileOpener {
 public:
  explicit DesktopFileOpener(std::string program = "xdg-open", int wait_ms = 10000);
  ~DesktopFileOpener() override;
  bool Open(const std::string& path, std::string* error) override;

 private:
  void Reap();

  std::string program_;
  int wait_ms_;
  std::vector<int> running_;
};

// For tests: records the paths and answers as told.
class FakeFileOpener : public FileOpener {
 public:
  bool Open(const std::string& path, std::string* error) override;

  bool succeed = true;
  std::string failure = "no application can open the file";
  std::vector<std::string> opened;
};

}  // namespace report
