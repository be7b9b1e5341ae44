// Edit masks, as the mask edit and data-aware edits take them:
// "<body>;<keep literals>;<blank>", the two last parts optional
// ("LLL 0A00;1;_", "!99/99/9999;1; ").
//
// Body characters: L letter, l letter or nothing, A letter or digit, a the
// same or nothing, C any character, c any or nothing, 0 digit, 9 digit or
// nothing, # digit, sign or nothing; > upper-cases what follows, < lower-
// cases it, <> stops both; \ makes the next character a literal; a leading
// ! is accepted and changes nothing here; anything else is a literal.
// Keep literals "0" leaves the literals out of the value; any other text (and
// no such part) keeps them. The blank (default "_") is what an empty
// position shows.
//
// The edit text holds one character per position: the literal, or what was
// typed, or a space for an empty position.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

class EditMaskSpec {
 public:
  EditMaskSpec() = default;
  explicit EditMaskSpec(std::string_view mask);

  bool Empty() const { return slots_.empty(); }
  int Length() const { return static_cast<int>(slots_.size()); }
  bool KeepsLiterals() const { return keep_literals_; }
  char32_t Blank() const { return blank_; }
  bool IsLiteral(int pos) const;
  // `ch` as position `pos` takes it (case applied); 0 when it is refused.
  char32_t Accept(int pos, char32_t ch) const;

  // The edit text of `value`: its characters fill the positions in order; a
  // literal of the value where the mask has it is passed over.
  std::u32string Fit(std::u32string_view value) const;
  // What the screen shows for an edit text: the blank in empty positions.
  std::u32string Shown(std::u32string_view edit_text) const;
  // The value kept for an edit text: literals left out unless kept.
  std::u32string Value(std::u32string_view edit_text) const;
  // Every position that must be filled is.
  bool Complete(std::u32string_view edit_text) const;
  // No position was filled.
  bool Blank(std::u32string_view edit_text) const;

 private:
  enum class Kind : uint8_t { Literal, Letter, AlphaNum, Any, Digit, DigitOrSign };
  enum class Case : uint8_t { Keep, Upper, Lower };
  struct Slot {
    Kind kind;
    bool required;
    Case char_case;
    char32_t literal;
  };
  std::vector<Slot> slots_;
  bool keep_literals_ = true;
  char32_t blank_ = U'_';
};

// `value` laid out through `mask` and taken back as the mask keeps it (the
// text a masked edit holds for a value set by code).
std::string FormatMaskText(std::string_view mask, std::string_view value);

}  // namespace ui
