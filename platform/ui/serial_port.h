// The serial-port component and the data packet that cuts its bytes into
// packets, both owned by a window by name, their events on the
// application's event loop (through the dispatcher).
//
// SerialPort: Port is a Windows device name ("COM3"), found through the
// library's device map (platform/io/path_map.h). Open configures the line
// from the properties (see platform/io/serial_device.h: 1.5 stop bits are
// sent as two) and takes the device exclusively; changing a setting while
// open reconfigures the line, changing Port reopens it. Texts travel as
// 8-bit Windows-1252 both ways and are UTF-8 here. Errors throw
// io::SerialError, the port's own error class, naming the port.
//
// Reading: when the line has bytes the port takes them (dropping null
// characters while DiscardNull) into its buffer. With data packets attached
// every byte goes to them, then OnRxChar tells how many arrived; without,
// the bytes wait in the port's buffer (at most kInputLimit: beyond that the
// port stops reading until ReadStr or ClearBuffer) and OnRxChar tells how
// many wait. A hang-up (cable pulled, peer gone) closes the port and fires
// OnError once with ceIO; attached packets lose their unfinished packet.
//
// Writing: WriteStr and WriteChar hand the bytes to the line in one write
// each; what the line cannot take now waits in an output buffer (at most
// kOutputLimit, beyond which the write throws) and goes when it can.
//
// A port freed with its window closes its device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/event_loop.h"
#include "platform/io/serial_device.h"
#include "platform/ui/component.h"
#include "platform/ui/keys.h"

namespace ui {

class Application;
class DataPacket;

// Kinds of error the OnError event reports, as a set.
constexpr unsigned ceIO = 1u << 0;  // the line failed or hung up

class SerialPort : public Component {
 public:
  static constexpr size_t kInputLimit = 4096;
  static constexpr size_t kOutputLimit = 65536;

  explicit SerialPort(Component* owner);
  ~SerialPort() override;
  std::string_view ClassName() const override { return "SerialPort"; }

  Property<std::string> Port{this, "Port", "COM1"};
  Property<int> BaudRate{this, "BaudRate", 9600};
  Property<int> DataBits{this, "DataBits", 8};
  Property<io::StopBits> StopBits{this, "StopBits", io::StopBits::One};
  Property<io::Parity> Parity{this, "Parity", io::Parity::None};
  Property<io::FlowControl> FlowControl{this, "FlowControl", io::FlowControl::None};
  Property<bool> DiscardNull{this, "DiscardNull", false};

  NotifyEvent OnAfterOpen;
  std::function<void(Component* sender, int count)> OnRxChar;
  std::function<void(Component* sender, unsigned errors)> OnError;

  // The system calls the device goes through (tests); null for the real
  // ones. Takes effect at the next Open; must outlive the port's use.
  void SetSystem(io::SerialSystem* sys) { sys_ = sys; }

  void Open();   // nothing when connected; OnAfterOpen after opening
  void Close();  // nothing when closed; no event
  bool Connected() const { return device_ != nullptr; }
  io::SerialSettings Settings() const;
  // The open device (null when closed), for what the line reports back.
  const io::SerialDevice* Device() const { return device_.get(); }

  void ClearBuffer(bool input, bool output);
  // Up to count characters that are there now (the port's buffer first,
  // then the line), without waiting.
  std::string ReadStr(int count);
  int InputCount() const { return static_cast<int>(in_.size()); }
  void WriteStr(std::string_view text);
  // The character of that code (0..255) as one byte, in one write.
  void WriteChar(int code);

  // Port, BaudRate, DataBits, StopBits, Parity and FlowControl in the INI
  // file's section named after the component; `ini_file` may be a Windows
  // path (".\PORT.INI"). Loading keeps what the file lacks or gets wrong.
  void StoreSettings(const std::string& ini_file) const;
  void LoadSettings(const std::string& ini_file);

  // The settings dialog (port, speed, bits, parity, flow control), modal
  // through the driver; true when confirmed and taken by the port.
  bool ShowSetupDialog();

 protected:
  void PropertyChanged(std::string_view name) override;

 private:
  friend class DataPacket;
  void Attach(DataPacket* p);
  void Detach(DataPacket* p);
  void Watch();
  void Unwatch();
  void OnReady(short revents);
  size_t Fill();
  void Flush();
  void Send(std::string bytes);
  void CloseDevice();
  [[noreturn]] void Fail(const std::string& what) const;

  Ref<Application> app_;
  io::EventLoop* loop_ = nullptr;
  io::EventLoop::Id watch_ = 0;
  short watched_ = 0;
  io::SerialSystem* sys_ = nullptr;
  std::unique_ptr<io::SerialDevice> device_;
  std::string in_;   // Windows-1252 bytes
  std::string out_;  // bytes the line has not taken yet
  std::vector<Ref<DataPacket>> packets_;
  bool reopening_ = false;
};

// Cuts the bytes of a port into packets: a packet begins at StartString
// (when set; what comes before it is noise and dropped) and ends at
// StopString or when it holds Size characters (when Size > 0), whichever
// comes first. IncludeStrings keeps the start and stop strings in the
// packet (Size then counts them). Without a stop string and a size a packet
// is whatever arrived. Unfinished data never exceeds kBufferLimit: beyond
// that the oldest is dropped. Strings and packets are UTF-8 here and
// Windows-1252 on the line.
class DataPacket : public Component {
 public:
  static constexpr size_t kBufferLimit = 4096;

  explicit DataPacket(Component* owner);
  ~DataPacket() override;
  std::string_view ClassName() const override { return "DataPacket"; }

  Property<std::string> StartString{this, "StartString"};
  Property<std::string> StopString{this, "StopString"};
  Property<bool> IncludeStrings{this, "IncludeStrings", false};
  Property<int> Size{this, "Size", 0};

  std::function<void(Component* sender, const std::string& packet)> OnPacket;

  // Attaches to a port (null detaches); the unfinished packet is dropped,
  // so a moved packet takes only its new port's bytes.
  void SetComPort(SerialPort* port);
  SerialPort* ComPort() const { return port_.get(); }

  size_t Buffered() const { return buf_.size() - head_; }
  void ResetPacket();  // drops the unfinished packet
  // Bytes from the line (Windows-1252), as the port hands them over; each
  // packet they complete fires OnPacket.
  void Feed(std::string_view bytes);

 protected:
  void PropertyChanged(std::string_view name) override;

 private:
  friend class SerialPort;
  bool Next(std::string& packet);  // one complete packet out of buf_
  void Consume(size_t n);          // the first n unread bytes are done with

  Ref<Application> app_;
  Ref<SerialPort> port_;
  std::string start_, stop_;  // the strings in Windows-1252
  std::string buf_;           // Windows-1252 bytes, read from head_ on
  size_t head_ = 0;
  size_t scanned_ = 0;  // unread bytes already searched for the stop string
  std::string scratch_;
  bool* gone_ = nullptr;  // set when the packet is freed during Feed
  bool started_ = false;
};

}  // namespace ui
