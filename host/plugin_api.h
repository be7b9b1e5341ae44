// The calling protocol between the host program and a plug-in library.
//
// This is the one header the host and the plug-ins share. Only plain data,
// the libpq handle and abstract interfaces cross the boundary; an exception
// that leaves an export derives from std::exception so the host can read it,
// and a silent abort crosses as SilentAbort below.
//
// Every export takes its first three arguments in registers, in order (the
// x86-64 System V convention does this for integer and pointer arguments), and
// none returns a value. Arguments marked "unused" are never read.
#pragma once

#include <exception>

typedef struct pg_conn PGconn;

extern "C" {

// DBSync(unused, host database handle, unused): take over the host's session.
using DBSyncFn = void (*)(void* unused1, PGconn* host_handle, void* unused3);
// LibExit(): free what the library created at load; called before dlclose.
using LibExitFn = void (*)();
// Window entry point (unused, modal flag): any non-zero low byte is modal.
using WindowEntryFn = void (*)(void* unused1, int modal);
}

namespace host {

inline constexpr const char* kDBSync = "DBSync";
inline constexpr const char* kLibExit = "LibExit";

// How a silent abort crosses: an export that raises it ended quietly, on
// purpose (a printing entry point with nothing to print ends so). The host
// shows nothing and, after a printing entry point, neither prints nor
// previews.
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "silent abort"; }
};

}  // namespace host
