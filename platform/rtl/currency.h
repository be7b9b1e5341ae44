// Currency: an exact fixed-point amount, an int64 counting ten-thousandths,
// as the original runtime's currency type. Sums and comparisons are exact;
// only the conversion from double rounds.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace rtl {

class Currency {
 public:
  constexpr Currency() = default;

  static constexpr Currency FromScaled(int64_t scaled) {
    Currency c;
    c.scaled_ = scaled;
    return c;
  }
  // Rounds half to even at the fourth decimal place (value * 10000 rounded
  // as the FPU does). Throws EConvertError when out of range or not finite.
  static Currency FromDouble(double v);

  constexpr int64_t Scaled() const { return scaled_; }
  double ToDouble() const;
  // Shortest text with '.' as the point and no thousands: "12.5", "-0.0001", "3".
  std::string ToString() const;

  // Sums throw EConvertError on overflow instead of wrapping.
  friend Currency operator+(Currency a, Currency b);
  friend Currency operator-(Currency a, Currency b);
  constexpr friend bool operator==(Currency a, Currency b) = default;
  constexpr friend auto operator<=>(Currency a, Currency b) = default;

 private:
  int64_t scaled_ = 0;
};

}  // namespace rtl
