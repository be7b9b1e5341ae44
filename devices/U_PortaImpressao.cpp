/*
 * Keeps the label printer's port in a small text file and lets the operator change it.
 * LePortaImpressao reads the file; the dialog uses it to fill the combo box when shown, and
 * b_OKClick writes the chosen text back.
 */
#include "devices/U_PortaImpressao.h"

#include <filesystem>
#include <fstream>

#include "forms/base/Bases5.h"
#include "platform/io/path_map.h"
#include "platform/io/port_output.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"

bool LePortaImpressao(std::string& porta) {
  const std::string caminho = io::MapPath(kArquivoPorta);
  std::error_code ec;
  // With the error code given, a path that cannot be checked counts as missing instead of
  // throwing.
  if (!std::filesystem::exists(caminho, ec)) return false;
  std::ifstream in(caminho, std::ios::binary);
  std::string linha;
  std::getline(in, linha);
  if (!linha.empty() && linha.back() == '\r') linha.pop_back();
  // The label itself is not checked, only skipped: "[PORTA] LPT1" leaves " LPT1", trimmed to
  // "LPT1". A line of seven characters or fewer gives an empty port, and the result is still true.
  porta = linha.size() > 7 ? rtl::Trim(std::string_view(linha).substr(7)) : "";
  return true;
}

TF_PortaImpressao::TF_PortaImpressao(ui::Component* owner) : TF_Single_Form5(owner) {
  SetName("F_PortaImpressao");
  Caption = "Porta Impressão";
  Width = 260;
  Height = 150;

  b_OK = CriaBotao(this, "b_OK", ToolBar1, "&OK", "Confirma a Porta de Impressão");
  b_OK->OnClick = [this](ui::Component* s) { b_OKClick(s); };

  GroupBox1 = ui::New<ui::GroupBox>(this, "GroupBox1", this);
  GroupBox1->Caption = "Porta";
  GroupBox1->Left = 8;
  GroupBox1->Top = 48;
  GroupBox1->Width = 236;
  GroupBox1->Height = 56;
  ComboBox1 = ui::New<ui::ComboBox>(this, "ComboBox1", GroupBox1);
  ComboBox1->Left = 12;
  ComboBox1->Top = 20;
  ComboBox1->Width = 210;
  for (const char* p : {"PRN", "TSPRN", "GENERIC", "LPT1", "LPT2", "LPT3", "LPT4", "COM1", "COM2", "COM3", "COM4"})
    ComboBox1->Items().Add(p);
  SetActiveControl(ComboBox1);
}

void TF_PortaImpressao::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  std::string porta;
  if (LePortaImpressao(porta)) ComboBox1->Text = porta;
}

void TF_PortaImpressao::b_OKClick(ui::Component*) {
  if (ComboBox1->Text->empty()) {
    ui::MessageDlg("A porta de impressão não foi selecionada!", ui::MsgDlgType::Error, ui::mbOK);
    // Leaves by exception, so the old file is neither removed nor rewritten.
    rtl::Abort();
  }
  const std::string caminho = io::MapPath(kArquivoPorta);
  std::error_code ec;
  // Clears the old line before the new one is written; a file that is not there is no error.
  std::filesystem::remove(caminho, ec);
  io::WriteToPort(kArquivoPorta, "[PORTA] " + ComboBox1->Text.Get());
  Close();
}
