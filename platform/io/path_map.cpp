/*
 * Turns Windows file and device names into Linux paths with two lookup tables, one for folder
 * prefixes and one for devices. Map first asks IsDeviceName, then tries absolute paths, then
 * drives and shares, and finally the current folder. File paths end in Descend, which walks the
 * real directory tree one component at a time to find the actual spelling. Table keys are
 * normalised on both storing and lookup, by FolderKey or IsDeviceName, and the two sides must stay
 * in step. The free functions at the end work on one shared map held by Current.
 */
#include "platform/io/path_map.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/io/ini_file.h"
#include "platform/rtl/text.h"

namespace io {
namespace {

// lstat does not follow links, so a link with a missing target still counts as an existing name.
bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// stat follows links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Slashes(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

// Upper case, '\\' separators, no doubled or trailing separator (but a
// leading "\\\\" of a share stays).
std::string FolderKey(std::string_view windows) {
  std::string s = rtl::AnsiUpperCase(Slashes(rtl::Trim(windows)));
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The first two characters are exempt so that a share keeps its leading pair of backslashes.
    // Later repeats are dropped: "C:\\\\Work" becomes "C:\\WORK".
    if (s[i] == '\\' && i >= 2 && !out.empty() && out.back() == '\\') continue;
    out += s[i];
  }
  while (out.size() > 2 && out.back() == '\\') out.pop_back();
  if (out.size() == 3 && out[1] == ':' && out[2] == '\\') out.pop_back();
  return out;
}

// Empty input is false, which is what makes a bare "COM" or "LPT" no device.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The entry of `folder` whose name matches `name` without regard to case:
// the exact name when it exists, else the first match in name order, else
// `name` itself.
std::string FindEntry(const std::string& folder, const std::string& name) {
  // An exact hit avoids reading the whole folder, and also wins over other entries that differ
  // only in case.
  if (name == "." || name == ".." || Exists(folder + "/" + name)) return name;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  // A folder that is missing or unreadable is no error: the name passes through, so a path whose
  // parents do not exist yet can still be built.
  if (!dir) return name;
  const std::string want = rtl::AnsiUpperCase(name);
  std::vector<std::string> found;
  while (dirent* e = readdir(dir.get())) {
    if (rtl::AnsiUpperCase(e->d_name) == want) found.emplace_back(e->d_name);
  }
  if (found.empty()) return name;
  // readdir gives no fixed order, so sorting makes the choice repeatable. With both "Erro.wav" and
  // "ERRO.WAV" present, "erro.wav" gives "ERRO.WAV", as capitals sort first.
  std::sort(found.begin(), found.end());
  return found.front();
}

// base + the '\\' separated components of rest, each found without regard
// to case.
std::string Descend(std::string base, std::string_view rest) {
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  size_t i = 0;
  // The last component has no separator after it: j becomes rest.size(), and i then passes the end
  // and stops the loop. An empty rest makes one pass with an empty part, which is skipped.
  while (i <= rest.size()) {
    size_t j = rest.find('\\', i);
    if (j == std::string_view::npos) j = rest.size();
    std::string part(rest.substr(i, j - i));
    // A "." step names the folder it stands in: the path stays plain.
    if (!part.empty() && part != ".") {
      // Each lookup uses the spelling found so far. From "/srv/c" with "work\\erro.wav", "work" is
      // found as "Work", and the next search runs in "/srv/c/Work".
      const std::string entry = FindEntry(base.empty() ? "/" : base, part);
      // The root is dropped before joining, otherwise "tmp" under "/" would become "//tmp".
      base = (base == "/" ? "" : base) + "/" + entry;
    }
    i = j + 1;
  }
  // A trailing separator marks a folder and is kept, so callers can append a file name. An empty
  // rest means the base itself and is treated the same way.
  if (rest.empty() || rest.back() == '\\') {
    if (base.empty() || base.back() != '/') base += '/';
  }
  return base;
}

std::string CurrentFolder() {
  // Given a null buffer, getcwd allocates one of the right size with malloc, so it must be
  // released with free.
  std::unique_ptr<char, void (*)(void*)> cwd(getcwd(nullptr, 0), std::free);
  if (!cwd) throw PathError("the current folder cannot be read");
  return cwd.get();
}

// The map is built on first use, so code that runs during start-up can already rely on it.
PathMap& Current() {
  // Per library by construction: each plug-in links its own copy.
  static PathMap map;
  return map;
}

}  // namespace

// Strips the decorations and then tests the shape of what is left: "com12:" becomes "COM12". Only
// the form is judged, not whether the device is mapped, so "COM21" is a device name. `canonical`
// is written only on success.
bool IsDeviceName(std::string_view name, std::string* canonical) {
  std::string s = rtl::UpperCase(Slashes(rtl::Trim(name)));
  if (s.rfind("\\\\.\\", 0) == 0) s.erase(0, 4);
  if (!s.empty() && s.back() == ':') s.pop_back();
  bool device = false;
  if (s == "PRN") {
    device = true;
  } else if ((s.rfind("COM", 0) == 0 || s.rfind("LPT", 0) == 0) && AllDigits(std::string_view(s).substr(3))) {
    // AllDigits has ensured that s[3] exists. A leading zero is refused, so neither "COM0" nor
    // "COM01" is a device.
    device = s[3] != '0';
  } else if (s.size() > 2 && s.rfind("\\\\", 0) == 0) {
    // \\HOST\PRINTER: a share name of two components.
    std::string_view rest = std::string_view(s).substr(2);
    const size_t sep = rest.find('\\');
    // Both parts must be non-empty and no further separator may follow: "HOST\\ZEBRA" passes,
    // "HOST\\" and "HOST\\SHARE\\FILE" do not.
    device = sep != std::string_view::npos && sep > 0 && sep + 1 < rest.size() &&
             rest.find('\\', sep + 1) == std::string_view::npos;
    if (device) s = rtl::AnsiUpperCase(s);
  }
  if (device && canonical) *canonical = s;
  return device;
}

PathMap::PathMap() {
  // Windows counts ports from 1 and Linux from 0, hence the i - 1. PRN gets no entry here because
  // Mapped resolves it.
  for (int i = 1; i <= 20; ++i) devices_["COM" + std::to_string(i)] = "/dev/ttyS" + std::to_string(i - 1);
  for (int i = 1; i <= 4; ++i) devices_["LPT" + std::to_string(i)] = "/dev/lp" + std::to_string(i - 1);
}

PathMap PathMap::FromIni(const IniFile& ini) {
  PathMap map;
  // Shared check for both sections. The empty test must come first, since front() on an empty
  // string is undefined.
  auto value = [&](const std::string& section, const std::string& key) {
    std::string v = ini.ReadString(section, key, "");
    if (v.empty() || v.front() != '/')
      throw PathError("the setting " + key + " of [" + section + "] is not an absolute Linux path");
    return v;
  };
  for (const std::string& key : ini.ReadSection("paths")) map.SetFolder(key, value("paths", key));
  for (const std::string& key : ini.ReadSection("devices")) {
    // SetDevice would refuse the name as well, but this message tells the user which section of
    // the settings is wrong.
    if (!IsDeviceName(key)) throw PathError("the setting " + key + " of [devices] is not a device name");
    map.SetDevice(key, value("devices", key));
  }
  return map;
}

void PathMap::SetFolder(std::string_view windows, std::string linux_folder) {
  folders_[FolderKey(windows)] = std::move(linux_folder);
}

void PathMap::SetDevice(std::string_view name, std::string linux_path) {
  std::string key;
  if (!IsDeviceName(name, &key)) throw PathError("\"" + std::string(name) + "\" is not a device name");
  devices_[key] = std::move(linux_path);
}

void PathMap::RemoveDevice(std::string_view name) {
  std::string key;
  // A name that is no device, or is not in the table, is ignored silently.
  if (IsDeviceName(name, &key)) devices_.erase(key);
}

// PRN borrows the LPT1 entry at lookup time, so it follows later changes to LPT1 and disappears
// with it, unless it has its own entry. The pointer refers into the table and is valid only while
// that entry exists.
const std::string* PathMap::Mapped(const std::string& key) const {
  auto it = devices_.find(key);
  if (it == devices_.end() && key == "PRN") it = devices_.find("LPT1");
  return it == devices_.end() ? nullptr : &it->second;
}

std::string PathMap::Device(std::string_view name) const {
  std::string key;
  if (!IsDeviceName(name, &key)) throw PathError("\"" + std::string(name) + "\" is not a device name");
  const std::string* path = Mapped(key);
  if (!path) throw PathError("the device \"" + std::string(name) + "\" is not mapped to a Linux device");
  return *path;
}

const std::string* PathMap::FindDevice(std::string_view name) const {
  std::string key;
  return IsDeviceName(name, &key) ? Mapped(key) : nullptr;
}

std::string PathMap::Map(std::string_view windows_path) const {
  const std::string given(windows_path);
  std::string key;
  if (IsDeviceName(given, &key)) {
    // A COM, LPT or PRN name ends here, mapped or refused. A share goes on to the folder table
    // unless a device is stored under exactly that key.
    if (key.rfind("\\\\", 0) != 0 || devices_.count(key)) return Device(given);
    // A share of two components may be a mapped folder instead.
  }
  const std::string s = Slashes(given);
  if (s.empty()) throw PathError("an empty file name");
  // Slashes has already turned "/tmp/x" into "\\tmp\\x", so one leading backslash marks an
  // absolute path and two mark a share.
  if (s.front() == '\\' && (s.size() < 2 || s[1] != '\\')) {
    // A Linux path written with Windows separators, or "\X" on the current
    // drive, which this system never uses: a Linux absolute path.
    return Descend("/", std::string_view(s).substr(1));
  }
  const bool drive = s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
  const bool share = s.rfind("\\\\", 0) == 0;
  if (drive || share) {
    const std::string upper = FolderKey(s);
    // A longer key sorts after the shorter one it extends, so walking backwards meets
    // "C:\\WINDOWS\\TEMP" before "C:" and the first match is the longest.
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
      const std::string& prefix = it->first;
      if (upper.compare(0, prefix.size(), prefix) != 0) continue;
      // The prefix must end at a component boundary, or "C:\\WINDOWS" would also claim
      // "C:\\WINDOWSX\\a.txt". It also means that "C:x.txt", with no separator after the colon,
      // does not match "C:".
      if (upper.size() > prefix.size() && upper[prefix.size()] != '\\') continue;
      // The rest keeps the given spelling; only the prefix was upper-cased.
      std::string rest = s.substr(std::min(s.size(), prefix.size()));
      while (!rest.empty() && rest.front() == '\\') rest.erase(0, 1);
      if (rest.empty() && s.back() == '\\') rest = "\\";
      return Descend(it->second, rest.empty() ? std::string_view() : std::string_view(rest));
    }
    throw PathError("the path \"" + given + "\" is on a " + (drive ? "drive" : "share") +
                    " that is not mapped to a Linux folder");
  }
  std::string_view rest = s;
  if (rest.rfind(".\\", 0) == 0) rest.remove_prefix(2);
  return Descend(CurrentFolder(), rest);
}

const PathMap& CurrentPathMap() { return Current(); }
// The whole map is replaced, not merged. A reference from CurrentPathMap stays valid but sees the
// new contents; pointers from FindDevice do not survive.
void SetPathMap(PathMap map) { Current() = std::move(map); }
void ResetPathMap() { Current() = PathMap(); }

std::string MapPath(std::string_view windows_path) { return Current().Map(windows_path); }
std::string DevicePath(std::string_view name) { return Current().Device(name); }

std::string TempFolder() {
  const char* t = std::getenv("TMPDIR");
  // TMPDIR is read on each call. Unset, empty or not naming a folder, it falls back to /tmp.
  std::string dir = t && *t && IsFolder(t) ? t : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace io
