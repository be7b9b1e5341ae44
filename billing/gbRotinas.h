// The free-standing routines the bank-slip engine composes: the due-date
// factor of the bar code, the check digits in the variants the banks use,
// the normaliser that makes any text a fixed-width field of a slip or a
// remittance file, the edit-mask formatter for CPF, CNPJ and postal codes,
// and leading-zero removal.
//
// They hold no state. Texts are UTF-8; lengths and widths count characters.
// The check-digit routines take a digit string: any other character fails
// the call with rtl::EConvertError "'x' is not a valid integer value" naming
// that character, and nothing is returned. NormalizarTexto and AplicarMascara
// never fail.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/datetime.h"

// Whole days from 1997-10-07 00:00 to the date-time, truncated toward zero,
// in decimal without padding. Unbounded: 2025-02-22 is 10000; the unset date
// (0) is -35710. The bar code keeps its last four characters.
std::string FatorDeVencimento(rtl::DateTime data);

// Weights 2, 1, 2, 1 ... from the rightmost digit; the digits of the joined
// products are summed; 10 minus the sum modulo 10, with 10 as 0. An empty
// text gives "0".
std::string DigitoModulo10(std::string_view numero);

// Weights 2, 3 ... up to `base` from the rightmost digit, then 2 again (a
// base below 3 weighs every digit 2). With `resto` the sum modulo 11 in
// decimal ("0" to "10"); otherwise 11 minus it, with 10 and 11 as 0.
std::string DigitoModulo11(std::string_view numero, int base = 9, bool resto = false);

// As DigitoModulo11, but the remainder r gives 1 when 0, 0 when 1, else 11 - r.
std::string DigitoModulo11Alternativo(std::string_view numero, int base = 9, bool resto = false);

// The digits paired from the left with the weights "019731973197319731973";
// the sum modulo 10 itself. A 22nd digit has no weight and fails the call
// with the integer-conversion error of the missing weight.
std::string DigitoModulo10Pesos(std::string_view numero);

// A text of exactly `tamanho` characters: upper-cased by the locale's rules
// (rtl::AnsiUpperCase) and trimmed of blanks and control characters; every
// character outside the blank, the digits, the unaccented letters and the
// signs ` ~ ' " ! @ # $ % ^ & * ( ) _ - + = | / \ { } [ ] : ; , . < > is
// folded (À..Ä to A, Ç to C, È..Ë to E, Ì..Ï to I, Ñ to N, Ò..Ö to O, Ù..Ü
// to U) or else made a blank. Left alignment keeps the first `tamanho`
// characters and fills after them, right alignment fills first and keeps
// the last ones. A filler that is not a digit or an unaccented letter is a
// blank.
std::string NormalizarTexto(std::string_view texto, int tamanho, bool alinhar_esquerda, char32_t preenchimento);
// The same text appended to `destino` (a record built field by field).
void NormalizarTextoEm(std::string& destino, std::string_view texto, int tamanho, bool alinhar_esquerda,
                       char32_t preenchimento);

// The edit-mask subset the engine's masks use: before the first ";" the
// pattern, where "#" and "0" are positions, "\" makes the next character a
// literal and any other character is one; a leading "!" fills the pattern
// from the right. A second field "0" says `valor` carries no literals (any
// other value: a literal in `valor` where the pattern has it is skipped);
// the last field's first character stands for a missing position ("_" when
// the mask has none). Characters of `valor` beyond the positions stay
// unformatted where the filling ends. The engine's masks:
inline constexpr const char* kMascaraCNPJ = "!##\\.###\\.###\\/####\\-##;0; ";
inline constexpr const char* kMascaraCNPJZeros = "!00\\.000\\.000\\/0000\\-00;0; ";
inline constexpr const char* kMascaraCPF = "!000\\.000\\.000\\-00;0; ";
inline constexpr const char* kMascaraCEP = "#####\\-##;0; ";
inline constexpr const char* kMascaraCEPZeros = "00000-000;0; ";
std::string AplicarMascara(std::string_view mascara, std::string_view valor);

// The text from its first "-" or digit 1 to 9 on; empty when there is none.
std::string SemZerosAEsquerda(std::string_view texto);
