/*
 * Offers a fixed list of ports and ties the choice to the load-list window's porta_impressora: the
 * showing selects from it, each pick overwrites it, and closing writes it out. FormShow,
 * ComboBox1Change and FormClose all go through F_ExpedicaoNovo, so that window has to exist while
 * this one is in use.
 */
#include "shipping/U_ExpedicaoNovoDetalheImpressora.h"

#include "devices/Rotinas.h"
#include "platform/io/ini_file.h"
#include "shipping/U_ExpedicaoNovo.h"

ui::Ref<TF_ExpedicaoNovoDetalheImpressora> F_ExpedicaoNovoDetalheImpressora;

TF_ExpedicaoNovoDetalheImpressora::TF_ExpedicaoNovoDetalheImpressora(ui::Component* owner) : TF_Single_Form5(owner) {
  SetName("F_ExpedicaoNovoDetalheImpressora");
  Caption = "Impressora";
  Width = 260;
  Height = 130;
  ComboBox1 = ui::New<ui::ComboBox>(this, "ComboBox1", this);
  ComboBox1->Left = 12;
  ComboBox1->Top = 52;
  ComboBox1->Width = 220;
  ComboBox1->Style = ui::ComboStyle::DropDownList;
  for (const char* p : {"PRN", "TSPRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3"}) ComboBox1->Items().Add(p);
  ComboBox1->OnChange = [this](ui::Component* s) { ComboBox1Change(s); };
  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
}

void TF_ExpedicaoNovoDetalheImpressora::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  // The match is by text, so a stored port that is not among the names added in the constructor
  // has no entry to select.
  ComboBox1->ItemIndex = ComboBox1->Items().IndexOf(F_ExpedicaoNovo->porta_impressora);
}

void TF_ExpedicaoNovoDetalheImpressora::ComboBox1Change(ui::Component*) {
  F_ExpedicaoNovo->porta_impressora = ComboBox1->Text();
}

// Saves even when nothing was picked, under a section named after the load-list window rather than
// this one.
void TF_ExpedicaoNovoDetalheImpressora::FormClose(ui::Component*, ui::CloseAction&) {
  // The one folder both windows use: the load list reads it from there.
  io::IniFile(PastaTemporaria() + "PORT.INI")
      .WriteString(F_ExpedicaoNovo->Name(), "PORT", F_ExpedicaoNovo->porta_impressora);
}
