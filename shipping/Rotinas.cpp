#include "shipping/Rotinas.h"

#include <exception>

rtl::Variant IIF(const rtl::Variant& A, const rtl::Variant& B, const rtl::Variant& IfEqual,
                 const rtl::Variant& IfDifferent) {
  try {
    return rtl::VarEquals(A, B) ? IfEqual : IfDifferent;
  } catch (const std::exception&) {
    return rtl::Variant::Null();
  }
}
