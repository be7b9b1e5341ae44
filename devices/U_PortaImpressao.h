// The printer-port dialog: the operator picks or types the label printer's
// port, kept in ".\PORT.INI" as the one line "[PORTA] " + port, without a
// line end. Shown modally by the GRF window and the shipping station.
#pragma once

#include <string>
#include <string_view>

#include "forms/base/C_Single_Form5.h"
#include "platform/ui/edits.h"

// The port file as the system names it; opened through io::MapPath.
inline constexpr const char* kArquivoPorta = ".\\PORT.INI";

// The port kept in the port file: its first line from the eighth character
// on, trimmed. False when there is no port file.
bool LePortaImpressao(std::string& porta);

class TF_PortaImpressao : public TF_Single_Form5 {
 public:
  explicit TF_PortaImpressao(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_PortaImpressao"; }

  ui::SpeedButton* b_OK;
  ui::GroupBox* GroupBox1;
  ui::ComboBox* ComboBox1;

  void FormShow(ui::Component* sender) override;
  // An empty port: the error dialog, and the window stays.
  void b_OKClick(ui::Component* sender);
};
