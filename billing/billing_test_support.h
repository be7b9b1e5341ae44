// What the bank-slip tests share.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/exceptions.h"

namespace billing::testing {

// The message of the rtl::Exception `f` raises, or "(no error)".
inline std::string ErroDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const rtl::Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

}  // namespace billing::testing
