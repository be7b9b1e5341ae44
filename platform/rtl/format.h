// Number formatting and parsing with the library's format settings
// (decimal ',', thousands '.', dates "dd/mm/yyyy"), and rounding.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

struct FormatSettings {
  char decimal_separator = ',';
  char thousand_separator = '.';
  std::string short_date_format = "dd/mm/yyyy";
  char date_separator = '/';
  std::string long_time_format = "hh:nn:ss";
  char time_separator = ':';

  std::string long_date_format = "dddd, d' de 'mmmm' de 'yyyy";
  std::string short_time_format = "hh:nn";
  std::string time_am_string = "AM";
  std::string time_pm_string = "PM";
  int two_digit_year_century_window = 50;
  // The library's locale is Portuguese; index 0 is January / Sunday.
  std::array<std::string, 12> short_month_names{"jan", "fev", "mar", "abr", "mai", "jun",
                                                 "jul", "ago", "set", "out", "nov", "dez"};
  std::array<std::string, 12> long_month_names{"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                                "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
  std::array<std::string, 7> short_day_names{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
  std::array<std::string, 7> long_day_names{"domingo",     "segunda-feira", "terça-feira", "quarta-feira",
                                            "quinta-feira", "sexta-feira",   "sábado"};
};

// One per library (each plug-in links its own copy). Change it only from the
// main thread, before workers read it.
FormatSettings& DefaultFormatSettings();

// Pictures follow the original runtime:
//   0  digit, zero when absent       #  digit, nothing when absent
//   .  decimal separator (first one) ,  anywhere: group thousands
//   "..." '...'  literal text        ;  sections: positive;negative;zero
// Other characters are copied. The value is first taken at 15 significant
// digits (as FloatToStr shows it), then rounded half away from zero at the
// picture's decimals: 2.675 with "0.00" gives "2,68". A negative value on the
// first section gets '-' in front; a value that rounds to zero uses the zero
// section when there is one and never shows "-0". An empty picture, or a
// value above 1e18, gives FloatToStr. Exponent pictures are not supported.
std::string FormatFloat(std::string_view picture, double v);

// General form at 15 significant digits, trailing zeros dropped, the
// settings' decimal separator: "12,5", "0,3" for 0.1+0.2, "1E20", "1,5E-7"
// (exponent form from 1E15 and below 1E-4), "NAN", "INF", "-INF".
std::string FloatToStr(double);
// The same general form at another precision (1..15 significant digits).
std::string FloatToStrGeneral(double, int precision);
std::string IntToStr(int64_t);

// Blanks around, a sign, digits with the settings' decimal separator (no
// thousands), optional exponent. Throws EConvertError
// "'x' is not a valid floating point value".
double StrToFloat(std::string_view);
double StrToFloatDef(std::string_view, double def);
bool TryStrToFloat(std::string_view, double&);

// Leading blanks, a sign, decimal digits or hexadecimal after '$' or "0x";
// no trailing characters. Throws EConvertError "'x' is not a valid integer value".
int64_t StrToInt(std::string_view);
int64_t StrToIntDef(std::string_view, int64_t def);
bool TryStrToInt(std::string_view, int64_t&);

// Half to even (banker's), as the original runtime's Round: 0.5 -> 0,
// 1.5 -> 2, 2.5 -> 2, -2.5 -> -2. Throws Exception on NaN or out of range.
int64_t Round(double);

// Rounds to `digits` decimal places (negative: to tens, hundreds...), half
// away from zero on the value's 15-digit decimal form, like the original
// SimpleRoundTo with the digit count's sign flipped: RoundTo(1.005, 2) = 1.01,
// RoundTo(-2.5, 0) = -3, RoundTo(1250, -2) = 1300.
double RoundTo(double v, int digits);

}  // namespace rtl
