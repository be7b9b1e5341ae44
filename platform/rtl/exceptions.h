// Exceptions of the runtime: one base with a message, the silent abort, and
// the conversion and database errors the layers above raise and catch.
//
// Everything derives from std::exception so that a host catching at a plug-in
// boundary can read the message without knowing our types.
#pragma once

#include <exception>
#include <string>

namespace rtl {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message);
  const char* what() const noexcept override;
  const std::string& Message() const;
  void SetMessage(std::string m);

 private:
  std::string message_;
};

// The silent abort: handlers and dispatchers end the current action quietly
// when they catch it, without showing anything.
class EAbort : public Exception {
 public:
  EAbort();
};

[[noreturn]] void Abort();  // throws EAbort

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Base of every database error; the db layer derives its own from it.
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace rtl
