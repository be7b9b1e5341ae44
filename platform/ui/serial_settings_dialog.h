// The serial port's settings dialog: port, speed, data bits, stop bits,
// parity and flow control, shown modally through the application's driver
// (SerialPort::ShowSetupDialog). OK hands the choices to the port, which
// reconfigures an open line at once; Cancel changes nothing.
//
// Its controls, for scripts: cbPort (COM1..COM20, other names may be typed),
// cbBaudRate, cbDataBits, cbStopBits, cbParity, cbFlowControl, btnOK,
// btnCancel.
#pragma once

#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/serial_port.h"
#include "platform/ui/std_controls.h"

namespace ui {

class SerialSettingsDialog : public Form {
 public:
  explicit SerialSettingsDialog(Component* owner);
  std::string_view ClassName() const override { return "SerialSettingsDialog"; }

  // The speeds offered.
  static const std::vector<int>& BaudRates();

  void ShowPort(const SerialPort& port);  // the controls take the port's settings
  void ApplyTo(SerialPort& port) const;   // the port takes the controls' choices

  ComboBox* cbPort;
  ComboBox* cbBaudRate;
  ComboBox* cbDataBits;
  ComboBox* cbStopBits;
  ComboBox* cbParity;
  ComboBox* cbFlowControl;
  Button* btnOK;
  Button* btnCancel;
};

}  // namespace ui
