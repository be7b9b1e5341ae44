/*
 * Keeps each exception's message in the base class and throws the silent abort.
 */
#include "platform/rtl/exceptions.h"

#include <utility>

namespace rtl {

Exception::Exception(std::string message) : message_(std::move(message)) {}

// The pointer is into message_, so SetMessage can invalidate it.
const char* Exception::what() const noexcept { return message_.c_str(); }

const std::string& Exception::Message() const { return message_; }

void Exception::SetMessage(std::string m) { message_ = std::move(m); }

EAbort::EAbort() : Exception("Operation aborted") {}

void Abort() { throw EAbort(); }

}  // namespace rtl
