#include "platform/rtl/currency.h"

#include <cfenv>
#include <cmath>

#include <fmt/format.h>

#include "platform/rtl/exceptions.h"

namespace rtl {

Currency Currency::FromDouble(double v) {
  // Long double keeps v * 10000 exact enough that the tie test sees the
  // binary value, as the original runtime's extended arithmetic did.
  long double x = static_cast<long double>(v) * 10000.0L;
  if (!std::isfinite(x) || x >= 9223372036854775807.0L || x < -9223372036854775808.0L)
    throw EConvertError(fmt::format("{} is not a valid currency value", v));
  // nearbyint follows the current rounding mode, which is to-nearest-even.
  return FromScaled(static_cast<int64_t>(std::nearbyint(x)));
}

double Currency::ToDouble() const { return static_cast<double>(scaled_) / 10000.0; }

std::string Currency::ToString() const {
  // Work on the magnitude as unsigned so INT64_MIN has no overflow.
  bool negative = scaled_ < 0;
  uint64_t mag = negative ? 0 - static_cast<uint64_t>(scaled_) : static_cast<uint64_t>(scaled_);
  std::string s = fmt::format("{}", mag / 10000);
  uint64_t frac = mag % 10000;
  if (frac != 0) {
    std::string f = fmt::format("{:04}", frac);
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += '.';
    s += f;
  }
  return negative ? "-" + s : s;
}

Currency operator+(Currency a, Currency b) {
  int64_t r;
  if (__builtin_add_overflow(a.scaled_, b.scaled_, &r)) throw EConvertError("Currency overflow");
  return Currency::FromScaled(r);
}

Currency operator-(Currency a, Currency b) {
  int64_t r;
  if (__builtin_sub_overflow(a.scaled_, b.scaled_, &r)) throw EConvertError("Currency overflow");
  return Currency::FromScaled(r);
}

}  // namespace rtl
