// Windows file and device names, as the system's code and its settings write
// them, mapped to Linux paths in one place.
//
// A path map holds two tables, both library settings handed over at load:
// - folders: a Windows prefix (a drive "C:", a folder "C:\Work", a share
//   "\\HOST\SHARE") to a Linux folder; the longest matching prefix wins;
// - devices: a device name ("COM3", "LPT1", "PRN", "\\HOST\PRINTER") to a
//   Linux path (a tty, a printer device, a file). "COM1".."COM20" default to
//   /dev/ttyS0../dev/ttyS19, "LPT1".."LPT4" to /dev/lp0../dev/lp3, "PRN" to
//   what "LPT1" maps to.
//
// MapPath resolves as Windows would:
// - a device name (any letter case, "COM3:", "\\.\COM3") goes through the
//   device table; one that is not there is refused, never made a file;
// - "C:\Work\Erro.wav" goes through the folder table; an unmapped drive is
//   refused;
// - ".\X", "..\X" and "X" are taken in the current folder;
// - a Linux absolute path ("/tmp/x") stays as it is;
// - backslashes separate folders (no file of the system has one in its
//   name); each component below the mapped folder is found without regard
//   to letter case when the exact name does not exist, so "c:\work\erro.wav"
//   opens "C:\Work\Erro.wav"; a missing component keeps its spelling (for a
//   file about to be made).
// Refusals throw PathError naming the Windows name.
//
// The current map is per library (each plug-in links its own copy): set at
// load from the settings, back to the defaults at unload. Not thread-safe to
// change while another thread maps; set it before the worker threads start.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/rtl/exceptions.h"

namespace io {

class IniFile;

class PathError : public rtl::Exception {
 public:
  using Exception::Exception;
};

class PathMap {
 public:
  PathMap();  // the default devices, no folders

  // Sections [paths] (Windows prefix = Linux folder) and [devices] (device
  // name = Linux path) of a settings file; entries there add to or replace
  // the defaults. A value that is not an absolute Linux path is refused
  // (PathError naming the key).
  static PathMap FromIni(const IniFile& ini);

  // Replaces or adds one entry. `windows` is normalised (case, slashes).
  void SetFolder(std::string_view windows, std::string linux_folder);
  void SetDevice(std::string_view name, std::string linux_path);
  void RemoveDevice(std::string_view name);

  // The Linux path of a Windows path or device name; see above.
  std::string Map(std::string_view windows_path) const;
  // The Linux path of a device name ("COM3"); PathError when it is no
  // device name or is not mapped.
  std::string Device(std::string_view name) const;
  // The same without the error: null when it is no device name or is not mapped.
  const std::string* FindDevice(std::string_view name) const;

 private:
  const std::string* Mapped(const std::string& key) const;

  std::map<std::string, std::string> folders_;  // keys upper-case, '\\' separated, no trailing '\\'
  std::map<std::string, std::string> devices_;  // keys upper-case
};

// "COM3", "com3:", "\\.\COM3", "LPT1", "PRN", "\\HOST\PRINTER": a name Windows
// opens as a device rather than as a file in the current folder. The
// canonical form (upper case, no "\\.\" or ':') goes into `canonical`.
bool IsDeviceName(std::string_view name, std::string* canonical = nullptr);

// The library's current map.
const PathMap& CurrentPathMap();
void SetPathMap(PathMap map);
void ResetPathMap();  // the defaults

// The current map's Map and Device.
std::string MapPath(std::string_view windows_path);
std::string DevicePath(std::string_view name);

// The user's temporary folder with a trailing '/': TMPDIR when it names a
// folder, else the system's (/tmp).
std::string TempFolder();

}  // namespace io
