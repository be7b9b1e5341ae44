/*
 * Builds the serial settings dialog and carries values between its controls and a SerialPort.
 * ShowSetupDialog runs the whole exchange: ShowPort fills the controls, the form runs modally, and
 * ApplyTo writes the choices back after OK. Apart from the port name and the speed, a choice
 * travels as its position in the list, so the order of the lists is part of the logic.
 */
#include "platform/ui/serial_settings_dialog.h"

#include "platform/rtl/text.h"
#include "platform/ui/application.h"

namespace ui {
namespace {

// The positions in this and the next two tables are cast to and from io::StopBits, io::Parity and
// io::FlowControl. Reordering a table without its enumeration would silently select another
// setting.
const char* const kStop[] = {"1", "1.5", "2"};
const char* const kParity[] = {"Nenhuma", "Par", "Ímpar", "Marca", "Espaço"};
const char* const kFlow[] = {"Nenhum", "Hardware", "Software"};

// Expects a name with a two-letter prefix, which it replaces for the label: "cbPort" gives
// "lblPort".
ComboBox* Row(SerialSettingsDialog* f, const char* label, const char* name, int top) {
  auto* l = New<Label>(f, std::string("lbl") + (name + 2), f);
  l->Caption = label;
  l->Left = 12;
  l->Top = top + 4;
  auto* c = New<ComboBox>(f, name, f);
  c->Left = 120;
  c->Top = top;
  c->Width = 140;
  c->Style = ComboStyle::DropDownList;
  return c;
}

}  // namespace

const std::vector<int>& SerialSettingsDialog::BaudRates() {
  static const std::vector<int> rates = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                         19200, 38400, 56000, 57600, 115200, 128000, 256000};
  return rates;
}

SerialSettingsDialog::SerialSettingsDialog(Component* owner) : Form(owner) {
  SetName("SerialSettingsDialog");
  Caption = "Configuração da porta serial";
  BorderStyle = ui::BorderStyle::Dialog;
  Position = FormPosition::ScreenCenter;
  Width = 280;
  Height = 250;
  cbPort = Row(this, "Porta", "cbPort", 10);
  // Overrides the fixed list set by Row, so that a name outside COM1 to COM20 can be shown and
  // typed.
  cbPort->Style = ComboStyle::DropDown;
  for (int i = 1; i <= 20; ++i) cbPort->Items().Add("COM" + std::to_string(i));
  cbBaudRate = Row(this, "Velocidade", "cbBaudRate", 40);
  for (int r : BaudRates()) cbBaudRate->Items().Add(std::to_string(r));
  cbDataBits = Row(this, "Bits de dados", "cbDataBits", 70);
  for (int b = 5; b <= 8; ++b) cbDataBits->Items().Add(std::to_string(b));
  cbStopBits = Row(this, "Bits de parada", "cbStopBits", 100);
  for (const char* s : kStop) cbStopBits->Items().Add(s);
  cbParity = Row(this, "Paridade", "cbParity", 130);
  for (const char* s : kParity) cbParity->Items().Add(s);
  cbFlowControl = Row(this, "Controle de fluxo", "cbFlowControl", 160);
  for (const char* s : kFlow) cbFlowControl->Items().Add(s);
  btnOK = New<Button>(this, "btnOK", this);
  btnOK->Caption = "OK";
  btnOK->Default = true;
  btnOK->ModalResult = mrOk;
  btnOK->Left = 100;
  btnOK->Top = 195;
  btnCancel = New<Button>(this, "btnCancel", this);
  btnCancel->Caption = "Cancelar";
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;
  btnCancel->Left = 185;
  btnCancel->Top = 195;
}

void SerialSettingsDialog::ShowPort(const SerialPort& port) {
  cbPort->Text = port.Port();
  const auto& rates = BaudRates();
  int rate = -1;
  for (size_t i = 0; i < rates.size(); ++i)
    if (rates[i] == port.BaudRate) rate = static_cast<int>(i);
  if (rate < 0) {
    // A speed set in code that the list lacks is offered too.
    cbBaudRate->Items().Add(std::to_string(port.BaudRate()));
    rate = cbBaudRate->Items().Count() - 1;
  }
  cbBaudRate->ItemIndex = rate;
  // The list starts at 5 bits, so 8 data bits are item 3; ApplyTo adds the 5 back.
  cbDataBits->ItemIndex = port.DataBits - 5;
  cbStopBits->ItemIndex = static_cast<int>(port.StopBits());
  cbParity->ItemIndex = static_cast<int>(port.Parity());
  cbFlowControl->ItemIndex = static_cast<int>(port.FlowControl());
}

// A list with no selection (-1) leaves its setting as it is. The port name goes last because
// changing it reopens an open port, which then starts with the other settings already in place.
void SerialSettingsDialog::ApplyTo(SerialPort& port) const {
  if (cbBaudRate->ItemIndex >= 0) port.BaudRate = std::stoi(cbBaudRate->Items()[cbBaudRate->ItemIndex]);
  if (cbDataBits->ItemIndex >= 0) port.DataBits = cbDataBits->ItemIndex + 5;
  if (cbStopBits->ItemIndex >= 0) port.StopBits = static_cast<io::StopBits>(cbStopBits->ItemIndex());
  if (cbParity->ItemIndex >= 0) port.Parity = static_cast<io::Parity>(cbParity->ItemIndex());
  if (cbFlowControl->ItemIndex >= 0) port.FlowControl = static_cast<io::FlowControl>(cbFlowControl->ItemIndex());
  // A blank name keeps the current port; " com3 " becomes "COM3".
  const std::string name = rtl::Trim(cbPort->Text());
  if (!name.empty()) port.Port = rtl::UpperCase(name);
}

bool SerialPort::ShowSetupDialog() {
  Owned<SerialSettingsDialog> dlg(Create<SerialSettingsDialog>(&Application::Current()));
  dlg->ShowPort(*this);
  if (dlg->ShowModal() != mrOk) return false;
  // An error thrown while the port takes the settings passes to the caller, so true is not
  // returned for it.
  dlg->ApplyTo(*this);
  return true;
}

}  // namespace ui
