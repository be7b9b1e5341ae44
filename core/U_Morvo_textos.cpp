// U_Morvo's text, control and value routines.
#include <string>

#include "core/U_Morvo.h"
#include "platform/data/query.h"
#include "platform/rtl/text.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/table_view.h"

std::string SubstituiTexto(std::string_view texto, std::string_view busca, std::string_view troca) {
  if (busca.empty()) return std::string(texto);
  std::string result;
  size_t from = 0;
  for (size_t at; (at = texto.find(busca, from)) != std::string_view::npos; from = at + busca.size()) {
    result.append(texto, from, at - from);
    result.append(troca);
  }
  result.append(texto, from, std::string_view::npos);
  return result;
}

void SubstituiNoSQL(data::Query& query, std::string_view busca, std::string_view troca) {
  const int linhas = query.SQL().Count();
  for (int i = 0; i < linhas; ++i) query.SQL().Set(i, SubstituiTexto(query.SQL()[i], busca, troca));
}

std::string JuntaLinhas(std::string_view texto) {
  std::string result;
  for (const std::string& linha : rtl::SplitLines(texto)) result += rtl::Trim(linha) + " ";
  return rtl::Trim(result);
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string HexParaTexto(std::string_view hex) {
  std::string bytes(hex.size() / 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) break;  // the rest stays zero
    bytes[i] = static_cast<char>(hi * 16 + lo);
  }
  std::u16string chars(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < chars.size(); ++i)
    chars[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  return rtl::Utf16ToUtf8(chars);
}

namespace {

// The data-aware lookup combo box is a combo box, which is otherwise left
// alone; it is told by its class name. The data-aware edit is a mask edit,
// so it is named beside the plain edit; the other data-aware controls derive
// from the plain ones they stand for.
bool IsLookupCombo(const ui::Control& c) { return c.ClassName() == "DBLookupComboBox"; }

}  // namespace

void HabilitaControles(ui::WinControl& container, bool habilitado) {
  const std::vector<ui::Control*> filhos = container.Children();
  for (ui::Control* c : filhos) {
    auto* janela = dynamic_cast<ui::WinControl*>(c);
    if (janela && janela->ControlCount() > 0) HabilitaControles(*janela, habilitado);
    auto* edit = dynamic_cast<ui::CustomEdit*>(c);
    if (edit && (dynamic_cast<ui::Edit*>(c) || dynamic_cast<ui::DBEdit*>(c))) {
      edit->ReadOnly = !habilitado;
    } else if (edit || dynamic_cast<ui::Button*>(c) || dynamic_cast<ui::SpeedButton*>(c) ||
               dynamic_cast<ui::RadioGroup*>(c) || dynamic_cast<ui::CheckBox*>(c) ||
               dynamic_cast<ui::GridControl*>(c) || IsLookupCombo(*c)) {
      c->Enabled = habilitado;
    }
  }
}

rtl::Variant IIfVariant(const rtl::Variant& condicao, const rtl::Variant& se_verdadeiro,
                        const rtl::Variant& se_falso) {
  return condicao.AsBoolean() ? se_verdadeiro : se_falso;
}
