/*
 * Holds text lines, edits them under change hooks, and moves them to and from files. Edits run in
 * one order: check the index, call Changing, alter the lines, call Changed; an update block only
 * narrows when the hooks fire. Loading decodes the bytes to UTF-8 and then replaces the lines as a
 * single change, while saving converts them back and goes through a temporary file. The
 * "NAME=value" methods keep no index: they search the same lines from the top, so the first match
 * wins.
 */
#include "platform/data/string_list.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace data {

const std::string& StringList::operator[](int index) const {
  if (index < 0 || index >= Count()) throw rtl::Exception(fmt::format("List index out of bounds ({})", index));
  return lines_[index];
}

// The flag is set only after the hook returns, so a hook that throws leaves the lines untouched
// and is asked again at the next change, even inside an update block.
void StringList::Changing() {
  if (update_count_ > 0 && changed_in_update_) return;
  if (OnChanging) OnChanging();
  if (update_count_ > 0) changed_in_update_ = true;
}

void StringList::Changed() {
  if (update_count_ > 0) return;
  if (OnChange) OnChange();
}

void StringList::Add(std::string line) {
  Changing();
  lines_.push_back(std::move(line));
  Changed();
}

void StringList::Insert(int index, std::string line) {
  if (index < 0 || index > Count()) throw rtl::Exception(fmt::format("List index out of bounds ({})", index));
  Changing();
  lines_.insert(lines_.begin() + index, std::move(line));
  Changed();
}

void StringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw rtl::Exception(fmt::format("List index out of bounds ({})", index));
  Changing();
  lines_.erase(lines_.begin() + index);
  Changed();
}

void StringList::Set(int index, std::string line) {
  if (index < 0 || index >= Count()) throw rtl::Exception(fmt::format("List index out of bounds ({})", index));
  Changing();
  lines_[index] = std::move(line);
  Changed();
}

void StringList::Clear() {
  // Clearing an empty list is no change, so neither hook runs.
  if (lines_.empty()) return;
  Changing();
  lines_.clear();
  Changed();
}

int StringList::IndexOf(std::string_view line) const {
  for (int i = 0; i < Count(); ++i)
    if (rtl::SameText(lines_[i], line)) return i;
  return -1;
}

std::string StringList::Text() const {
  size_t size = 0;
  for (const auto& l : lines_) size += l.size() + 2;
  std::string out;
  out.reserve(size);
  for (const auto& l : lines_) {
    out += l;
    out += "\r\n";
  }
  return out;
}

void StringList::SetText(std::string_view text) { Assign(rtl::SplitLines(text)); }

void StringList::Assign(const StringList& other) {
  if (&other == this) return;
  Assign(other.lines_);
}

void StringList::Assign(std::vector<std::string> lines) {
  Changing();
  lines_ = std::move(lines);
  Changed();
}

namespace {

bool Ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string Utf16Bytes(std::string_view bytes, bool big_endian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // Joins bytes in the given order: little-endian 41 00 becomes 0x0041, 'A', and big-endian 00 41
  // gives the same.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(big_endian ? (a << 8) | b : (b << 8) | a);
  }
  // A byte left over is half a character.
  if (bytes.size() % 2 != 0) units += u'\uFFFD';
  return rtl::Utf16ToUtf8(units);
}

// The file's text as UTF-8, by its byte-order mark.
std::string Decoded(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return Utf16Bytes(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return Utf16Bytes(bytes.substr(2), true);
  // Pure ASCII bytes are the same in Windows-1252 and UTF-8, so they need no conversion.
  return Ascii(bytes) ? std::string(bytes) : rtl::Cp1252ToUtf8(bytes);
}

std::string Reason(int err) { return std::strerror(err); }

// Closes the descriptor and removes the half-written file unless released.
struct PendingFile {
  int fd = -1;
  std::string path;
  ~PendingFile() {
    if (fd >= 0) ::close(fd);
    if (!path.empty()) ::unlink(path.c_str());
  }
};

// A write may take fewer bytes than asked, so the loop goes on from where it stopped, and an
// interrupted call is repeated. On false, errno still holds the reason for the caller.
bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

void StringList::LoadFromFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw rtl::Exception(fmt::format("Cannot open file \"{}\". {}", path, Reason(errno)));
  std::string bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      // Closing may overwrite errno, so the read error is saved first.
      const int err = errno;
      ::close(fd);
      throw rtl::Exception(fmt::format("Cannot open file \"{}\". {}", path, Reason(err)));
    }
    if (r == 0) break;
    bytes.append(buf, static_cast<size_t>(r));
  }
  ::close(fd);
  // The lines change only here, once the whole file has been read and decoded.
  Assign(rtl::SplitLines(Decoded(bytes)));
}

void StringList::SaveToFile(const std::string& path) const {
  auto fail = [&](int err) { throw rtl::Exception(fmt::format("Cannot create file \"{}\". {}", path, Reason(err))); };
  std::error_code ec;
  std::filesystem::path target(path);
  // Renaming over a link would replace the link itself, so the file it points to becomes the
  // target.
  if (std::filesystem::is_symlink(target, ec)) {
    auto resolved = std::filesystem::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;

  // A name of our own beside the target, so the rename stays in one file system.
  static std::atomic<unsigned> counter{0};
  PendingFile tmp;
  for (int attempt = 0; tmp.fd < 0; ++attempt) {
    std::filesystem::path candidate = target;
    candidate.replace_filename(fmt::format(".{}.{}-{}.tmp", target.filename().string(), ::getpid(), counter++));
    tmp.fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (tmp.fd >= 0) {
      tmp.path = candidate.string();
    } else if (errno != EEXIST || attempt > 100) {
      // Only a name already taken is retried, with the next counter value; other errors end the
      // loop at once, because `fail` always throws.
      fail(errno);
    }
  }
  // The mode given to open is narrowed by the umask, so an existing file's permission bits are put
  // back explicitly.
  if (existed && ::fchmod(tmp.fd, old.st_mode & 07777) != 0) fail(errno);

  std::string chunk;
  chunk.reserve(1 << 20);
  for (const std::string& line : lines_) {
    if (Ascii(line))
      chunk += line;
    else
      chunk += rtl::Utf8ToCp1252(line);
    chunk += "\r\n";
    if (chunk.size() >= (1 << 20)) {
      if (!WriteAll(tmp.fd, chunk.data(), chunk.size())) fail(errno);
      chunk.clear();
    }
  }
  if (!WriteAll(tmp.fd, chunk.data(), chunk.size())) fail(errno);
  // The data must reach the disk before the rename, or a crash could leave the target name on
  // incomplete contents.
  if (::fdatasync(tmp.fd) != 0) fail(errno);
  const int fd = tmp.fd;
  // Given up before the close, so the destructor does not close the same number twice. The path
  // stays set, so a failed close or rename still removes the temporary file.
  tmp.fd = -1;
  if (::close(fd) != 0) fail(errno);
  if (::rename(tmp.path.c_str(), target.c_str()) != 0) fail(errno);
  tmp.path.clear();
}

int StringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    auto eq = lines_[i].find('=');
    // A line without '=' has no name and is passed over, even if its whole text equals the name
    // sought.
    if (eq != std::string::npos && rtl::SameText(std::string_view(lines_[i]).substr(0, eq), name)) return i;
  }
  return -1;
}

std::string StringList::Value(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void StringList::SetValue(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  // A replaced line takes the caller's spelling of the name, not the one it had.
  std::string line = fmt::format("{}={}", name, value);
  if (i >= 0)
    Set(i, std::move(line));
  else
    Add(std::move(line));
}

std::string StringList::Name(int index) const {
  const std::string& l = (*this)[index];
  auto eq = l.find('=');
  return eq == std::string::npos ? std::string() : l.substr(0, eq);
}

std::string StringList::ValueFromIndex(int index) const {
  const std::string& l = (*this)[index];
  auto eq = l.find('=');
  // Only the first '=' splits the line: "A=b=c" has the value "b=c".
  return eq == std::string::npos ? std::string() : l.substr(eq + 1);
}

void StringList::BeginUpdate() { ++update_count_; }

void StringList::EndUpdate() {
  if (update_count_ == 0) return;
  if (--update_count_ == 0 && changed_in_update_) {
    // Cleared before the hook runs, so a hook that throws or opens an update block of its own does
    // not meet a stale flag.
    changed_in_update_ = false;
    Changed();
  }
}

}  // namespace data
