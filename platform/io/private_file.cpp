/*
 * Opens a settings file, checks the file and its folder, and only then reads it and hands the text
 * to IniFile. The order matters: type, owner and mode come from the open descriptor, and no byte
 * is read before every check has passed. Each problem is thrown with the path and, where it helps,
 * the mode or uid.
 */
#include "platform/io/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "platform/rtl/exceptions.h"

namespace io {
namespace {

// Closes the descriptor when any of the checks throws.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

// "a.ini" gives ".", "/a.ini" gives "/" and "/etc/app/a.ini" gives "/etc/app".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

IniFile ReadPrivateIni(const std::string& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  Fd f{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (f.fd < 0) throw rtl::Exception(fmt::format("cannot read the settings file {}: {}", path, std::strerror(errno)));
  // Checked on the open file, so what is read is what was checked.
  struct stat st {};
  if (fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode))
    throw rtl::Exception(fmt::format("the settings file {} is not a regular file", path));
  if (st.st_uid != geteuid() && st.st_uid != 0)
    throw rtl::Exception(
        fmt::format("the settings file {} belongs to another user (uid {}); it must be the running "
                    "user's own",
                    path, st.st_uid));
  // Any permission bit for group or others is enough to refuse: 0640 leaves 0040, while 0600 and
  // 0400 leave nothing.
  if (st.st_mode & (S_IRWXG | S_IRWXO))
    throw rtl::Exception(
        fmt::format("the settings file {} is open to other users (mode {:04o}); it must be readable only by its owner "
                    "(chmod 600 {})",
                    path, st.st_mode & 07777, path));
  const std::string folder = FolderOf(path);
  struct stat dir {};
  if (stat(folder.c_str(), &dir) != 0)
    throw rtl::Exception(
        fmt::format("cannot check the folder {} of the settings file: {}", folder, std::strerror(errno)));
  // Whoever may write to the folder can put another file under the same name, whatever the file's
  // own mode. 0755 passes; 0775 leaves 0020 and is refused.
  if ((dir.st_mode & (S_IWGRP | S_IWOTH)) || (dir.st_uid != geteuid() && dir.st_uid != 0))
    throw rtl::Exception(
        fmt::format("the folder {} of the settings file may be written by other users (mode {:04o}, uid {}); the file "
                    "could be replaced",
                    folder, dir.st_mode & 07777, dir.st_uid));
  // O_NONBLOCK was only needed for opening; the reads below are ordinary blocking ones.
  if (fcntl(f.fd, F_SETFL, 0) != 0)
    throw rtl::Exception(fmt::format("cannot read the settings file {}: {}", path, std::strerror(errno)));
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = read(f.fd, buf, sizeof buf);
    // A signal may interrupt the read before any data arrives; it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw rtl::Exception(fmt::format("cannot read the settings file {}: {}", path, std::strerror(errno)));
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return IniFile::FromText(text);
}

}  // namespace io
