/*
 * Ties a serial device to the application's event loop and cuts what arrives into packets. A ready
 * descriptor leads to OnReady, which sends queued output, fills the input buffer and hands the
 * bytes to the attached packets, or leaves them for ReadStr when none is attached. Feed then takes
 * packets out with Next until no complete one remains. Buffers hold Windows-1252 bytes; text is
 * converted to or from UTF-8 at the edges. Port and packet point at each other, so either
 * destructor undoes the link, and handlers may free either object, which is why liveness is
 * checked after calling them.
 */
#include "platform/ui/serial_port.h"

#include <poll.h>

#include <algorithm>

#include "platform/io/ini_file.h"
#include "platform/io/path_map.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"

namespace ui {
namespace {

// StoreSettings indexes these tables by the numeric enum value and LoadSettings casts the index
// back, so their order must stay that of the enums.
const char* const kParityNames[] = {"None", "Even", "Odd", "Mark", "Space"};
const char* const kStopNames[] = {"1", "1.5", "2"};
const char* const kFlowNames[] = {"None", "Hardware", "Software"};

template <size_t N>
int IndexOf(const char* const (&names)[N], const std::string& value) {
  for (size_t i = 0; i < N; ++i)
    if (rtl::SameText(names[i], value)) return static_cast<int>(i);
  return -1;
}

// Runs fn as an event of the application when there is one.
void Event(Application* app, Component* sender, const std::function<void()>& fn) {
  if (app)
    app->Dispatch(sender, fn);
  else
    fn();
}

}  // namespace

SerialPort::SerialPort(Component* owner) : Component(owner) { app_ = Application::CurrentOrNull(); }

SerialPort::~SerialPort() {
  // Freed with its window: the device closes, nobody hears of it.
  CloseDevice();
  // Cleared so that a packet outliving its port does not call Detach on it later.
  for (Ref<DataPacket>& p : packets_)
    if (p) p->port_ = nullptr;
}

void SerialPort::Fail(const std::string& what) const { throw io::SerialError(Port() + ": " + what); }

io::SerialSettings SerialPort::Settings() const {
  io::SerialSettings s;
  s.baud_rate = BaudRate;
  s.data_bits = DataBits;
  s.parity = Parity;
  s.stop_bits = StopBits;
  s.flow_control = FlowControl;
  return s;
}

void SerialPort::Open() {
  if (Connected()) return;
  std::string path;
  try {
    path = io::DevicePath(Port());
  } catch (const io::PathError& e) {
    Fail(e.what());
  }
  try {
    // The device stays local until Configure succeeds; if it throws, the port remains closed.
    auto dev = std::make_unique<io::SerialDevice>(path, sys_ ? *sys_ : io::SerialSystem::Default());
    dev->Configure(Settings());
    device_ = std::move(dev);
  } catch (const io::SerialError& e) {
    // Thrown here rather than through Fail, which would lose the error number.
    throw io::SerialError(Port() + ": " + e.what(), e.ErrorNumber());
  }
  in_.clear();
  out_.clear();
  // Watching starts before the handler runs, so OnAfterOpen can already send or even close the
  // port.
  Watch();
  if (OnAfterOpen) OnAfterOpen(this);
}

void SerialPort::Close() { CloseDevice(); }

// Closes without raising an event; unsent output and half-received packets are dropped. The
// descriptor leaves the loop before the device that owns it goes.
void SerialPort::CloseDevice() {
  Unwatch();
  device_.reset();
  in_.clear();
  out_.clear();
  for (Ref<DataPacket>& p : packets_)
    if (p) p->ResetPacket();
}

// Brings the watched events in line with the buffers, so it is called after they change. A full
// input buffer stops asking for POLLIN until ReadStr or ClearBuffer makes room; POLLOUT is asked
// for only while output waits, since a writable line would otherwise wake the loop constantly.
void SerialPort::Watch() {
  if (!device_) return;
  short want = 0;
  if (in_.size() < kInputLimit) want |= POLLIN;
  if (!out_.empty()) want |= POLLOUT;
  if (watch_ && want == watched_) return;
  Unwatch();
  if (!app_ && !Application::CurrentOrNull()) return;
  if (!app_) app_ = Application::CurrentOrNull();
  loop_ = &app_->Loop();
  // The callback holds a reference that turns null with the port, not a bare pointer.
  Ref<SerialPort> self(this);
  // Hang-ups are reported whatever is asked for.
  watch_ = loop_->WatchFd(device_->Fd(), want, [self](int, short revents) {
    if (self) self->OnReady(revents);
  });
  watched_ = want;
}

void SerialPort::Unwatch() {
  // The loop goes with its application.
  if (watch_ && loop_ && app_) loop_->UnwatchFd(watch_);
  watch_ = 0;
  watched_ = 0;
}

size_t SerialPort::Fill() {
  size_t added = 0;
  char buf[1024];
  while (device_ && in_.size() < kInputLimit) {
    // Asking for no more than the room left keeps the buffer within kInputLimit.
    const size_t n = device_->Read(buf, std::min(sizeof buf, kInputLimit - in_.size()));
    if (n == 0) break;
    const size_t before = in_.size();
    if (DiscardNull) {
      for (size_t i = 0; i < n; ++i)
        if (buf[i] != '\0') in_ += buf[i];
    } else {
      in_.append(buf, n);
    }
    // Counts the bytes kept, not those read: with DiscardNull, "A\0B" adds 2.
    added += in_.size() - before;
  }
  return added;
}

void SerialPort::OnReady(short revents) {
  Ref<SerialPort> self(this);
  Event(app_.get(), this, [&] {
    bool hung = (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    size_t got = 0;
    try {
      if (revents & POLLOUT) Flush();
      if (revents & (POLLIN | POLLHUP | POLLERR)) got = Fill();
    } catch (const io::SerialError&) {
      hung = true;
    }
    if (got > 0) {
      bool fed = false;
      if (!packets_.empty()) {
        // Packets take the bytes out of the input buffer, so ReadStr no longer sees them. Every
        // attached packet is fed the same bytes.
        const std::string bytes = std::move(in_);
        in_.clear();
        // A copy, because an OnPacket handler may attach or detach packets during the loop; the
        // port_ test below skips those detached meanwhile.
        std::vector<Ref<DataPacket>> packets = packets_;
        for (Ref<DataPacket>& p : packets) {
          if (!self || !Connected()) return;
          if (p && p->port_ == this) {
            p->Feed(bytes);
            fed = true;
          }
        }
      }
      if (!self) return;
      // With packets fed, the count is what just arrived; otherwise it is all that waits to be
      // read, including earlier bytes.
      if (OnRxChar) OnRxChar(this, fed ? static_cast<int>(got) : InputCount());
      if (!self) return;
    }
    // Handled last, so bytes read before a hang-up still reach the handlers. The port is closed
    // before OnError, which may therefore open it again.
    if (hung && Connected()) {
      CloseDevice();
      if (OnError) OnError(this, ceIO);
      return;
    }
    Watch();
  });
}

void SerialPort::Flush() {
  while (device_ && !out_.empty()) {
    // A write may take only part; the rest stays queued for the next POLLOUT.
    const size_t n = device_->Write(out_.data(), out_.size());
    if (n == 0) break;
    out_.erase(0, n);
  }
}

void SerialPort::Send(std::string bytes) {
  if (!Connected()) Fail("the port is not open");
  if (out_.size() + bytes.size() > kOutputLimit) Fail("the output buffer is full");
  // Direct writing is tried only with an empty queue; otherwise new bytes would overtake those
  // waiting.
  if (out_.empty()) {
    size_t n = 0;
    try {
      n = device_->Write(bytes.data(), bytes.size());
    } catch (const io::SerialError& e) {
      Fail(e.what());
    }
    bytes.erase(0, n);
  }
  out_ += bytes;
  Watch();
}

void SerialPort::WriteStr(std::string_view text) { Send(rtl::Utf8ToCp1252(text)); }

// Sends the byte as it is, without the conversion WriteStr makes.
void SerialPort::WriteChar(int code) {
  if (code < 0 || code > 255) Fail("no character of code " + std::to_string(code));
  Send(std::string(1, static_cast<char>(code)));
}

// Counts bytes, not characters of the result: one byte for "é" comes back as two in UTF-8. Returns
// less than asked when less is there.
std::string SerialPort::ReadStr(int count) {
  if (!Connected()) Fail("the port is not open");
  if (count <= 0) return "";
  const size_t want = static_cast<size_t>(count);
  if (in_.size() < want) {
    try {
      Fill();
    } catch (const io::SerialError& e) {
      Fail(e.what());
    }
  }
  const size_t n = std::min(want, in_.size());
  std::string bytes = in_.substr(0, n);
  in_.erase(0, n);
  Watch();
  return rtl::Cp1252ToUtf8(bytes);
}

void SerialPort::ClearBuffer(bool input, bool output) {
  if (input) {
    in_.clear();
    // Packets hold bytes already taken from the input buffer, so clearing input must empty them
    // too.
    for (Ref<DataPacket>& p : packets_)
      if (p) p->ResetPacket();
  }
  if (output) out_.clear();
  if (device_) {
    try {
      device_->Purge(input, output);
    } catch (const io::SerialError& e) {
      Fail(e.what());
    }
  }
  Watch();
}

void SerialPort::PropertyChanged(std::string_view name) {
  Component::PropertyChanged(name);
  if (!Connected() || reopening_) return;
  if (name == "Port") {
    // Keeps property changes made by an OnAfterOpen handler from reopening again; the guard object
    // resets the flag even when Open throws.
    reopening_ = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{reopening_};
    CloseDevice();
    Open();
  } else if (name == "BaudRate" || name == "DataBits" || name == "StopBits" || name == "Parity" ||
             name == "FlowControl") {
    try {
      device_->Configure(Settings());
    } catch (const io::SerialError& e) {
      Fail(e.what());
    }
  }
}

void SerialPort::StoreSettings(const std::string& ini_file) const {
  io::IniFile ini(io::MapPath(ini_file));
  const std::string section = Name();
  ini.WriteString(section, "Port", Port());
  ini.WriteInteger(section, "BaudRate", BaudRate());
  ini.WriteInteger(section, "DataBits", DataBits());
  ini.WriteString(section, "StopBits", kStopNames[static_cast<int>(StopBits())]);
  ini.WriteString(section, "Parity", kParityNames[static_cast<int>(Parity())]);
  ini.WriteString(section, "FlowControl", kFlowNames[static_cast<int>(FlowControl())]);
}

void SerialPort::LoadSettings(const std::string& ini_file) {
  const io::IniFile ini(io::MapPath(ini_file));
  const std::string section = Name();
  const std::string port = ini.ReadString(section, "Port", "");
  const int64_t baud = ini.ReadInteger(section, "BaudRate", 0);
  const int64_t bits = ini.ReadInteger(section, "DataBits", 0);
  const int stop = IndexOf(kStopNames, ini.ReadString(section, "StopBits", ""));
  const int parity = IndexOf(kParityNames, ini.ReadString(section, "Parity", ""));
  const int flow = IndexOf(kFlowNames, ini.ReadString(section, "FlowControl", ""));
  // A missing, unknown or out-of-range value leaves the property as it was.
  if (baud > 0 && baud <= 4000000) BaudRate = static_cast<int>(baud);
  if (bits >= 5 && bits <= 8) DataBits = static_cast<int>(bits);
  if (stop >= 0) StopBits = static_cast<io::StopBits>(stop);
  if (parity >= 0) Parity = static_cast<io::Parity>(parity);
  if (flow >= 0) FlowControl = static_cast<io::FlowControl>(flow);
  // Set last: on an open port this reopens the device, which then starts with the settings loaded
  // above.
  if (!port.empty()) Port = port;
}

void SerialPort::Attach(DataPacket* p) {
  // Removing p first keeps it listed once; dead references go in the same pass.
  packets_.erase(
      std::remove_if(packets_.begin(), packets_.end(), [p](const Ref<DataPacket>& r) { return !r || r == p; }),
      packets_.end());
  packets_.emplace_back(p);
}

void SerialPort::Detach(DataPacket* p) {
  packets_.erase(
      std::remove_if(packets_.begin(), packets_.end(), [p](const Ref<DataPacket>& r) { return !r || r == p; }),
      packets_.end());
}

DataPacket::DataPacket(Component* owner) : Component(owner) { app_ = Application::CurrentOrNull(); }

DataPacket::~DataPacket() {
  if (gone_) *gone_ = true;
  if (port_) port_->Detach(this);
}

void DataPacket::SetComPort(SerialPort* port) {
  if (port_ == port) return;
  if (port_) port_->Detach(this);
  // Part of a packet from the old port must not join bytes of the new one.
  ResetPacket();
  port_ = port;
  if (port) port->Attach(this);
}

void DataPacket::ResetPacket() {
  buf_.clear();
  head_ = 0;
  scanned_ = 0;
  started_ = false;
}

void DataPacket::PropertyChanged(std::string_view name) {
  Component::PropertyChanged(name);
  // Kept in Windows-1252 because Next compares them with raw device bytes.
  if (name == "StartString") start_ = rtl::Utf8ToCp1252(StartString());
  if (name == "StopString") stop_ = rtl::Utf8ToCp1252(StopString());
  if (name == "StartString" || name == "StopString" || name == "Size" || name == "IncludeStrings") ResetPacket();
}

// Only moves the head; the bytes stay in place until Feed trims them, so views into the buffer
// remain valid. The scan position counts from the head and restarts with it.
void DataPacket::Consume(size_t n) {
  head_ += n;
  scanned_ = 0;
  started_ = false;
}

// Takes one packet from the buffer, false when none is complete. With start "<", stop ">" and
// IncludeStrings off, "xx<12>" drops "xx", finds the stop at 3 and yields "12"; with it on,
// "<12>". Every true return consumes at least one byte, so Feed's loop ends.
bool DataPacket::Next(std::string& packet) {
  constexpr size_t npos = std::string_view::npos;
  const bool include = IncludeStrings;
  const size_t size = Size > 0 ? static_cast<size_t>(Size()) : 0;
  std::string_view b = std::string_view(buf_).substr(head_);
  if (!start_.empty() && !started_) {
    const size_t pos = b.find(start_);
    if (pos == npos) {
      // Noise; only a start string torn across reads is kept.
      if (b.size() >= start_.size()) Consume(b.size() - (start_.size() - 1));
      return false;
    }
    Consume(pos);
    b.remove_prefix(pos);
    // Must follow Consume, which clears the flag.
    started_ = true;
  }
  const size_t body = started_ ? start_.size() : 0;
  const size_t from = include ? 0 : body;
  // What was searched before holds no stop string but may end in its start.
  const size_t search = std::max(body, scanned_ >= stop_.size() ? scanned_ - (stop_.size() - 1) : 0);
  // With a two-byte stop string and 10 bytes already scanned, the search resumes at 9 and finds a
  // pair split between reads.
  const size_t stop_at = stop_.empty() ? npos : b.find(stop_, search);
  const size_t end_stop = stop_at == npos ? npos : (include ? stop_at + stop_.size() : stop_at);
  // With a one-byte start string and Size 4, the packet ends at 4 when strings are included (start
  // plus three) and at 5 when not (four after the start).
  const size_t end_size = size ? std::max(body, include ? size : body + size) : npos;
  // Whichever end comes first wins; on a tie the stop string does, and is consumed with the
  // packet.
  if (end_stop != npos && (end_size == npos || end_stop <= end_size)) {
    packet.assign(b.data() + from, end_stop - from);
    Consume(stop_at + stop_.size());
    return true;
  }
  if (end_size != npos && b.size() >= end_size) {
    packet.assign(b.data() + from, end_size - from);
    Consume(end_size);
    return true;
  }
  if (stop_.empty() && !size) {
    // No end given: a packet is what arrived.
    if (b.size() <= body) return false;
    packet.assign(b.data() + from, b.size() - from);
    Consume(b.size());
    return true;
  }
  scanned_ = b.size();
  if (b.size() > kBufferLimit) {
    // Too long without its end: dropped, but for a tail that may begin the
    // stop string (or a new start string).
    const size_t longest = std::max(start_.size(), stop_.size());
    Consume(b.size() - (longest ? longest - 1 : 0));
    if (!start_.empty()) return Next(packet);
  }
  return false;
}

void DataPacket::Feed(std::string_view bytes) {
  // What was taken goes before the buffer grows.
  if (head_ == buf_.size()) {
    buf_.clear();
    head_ = 0;
  } else if (head_ > kBufferLimit) {
    // Trimming only past the limit avoids shifting the buffer after every packet.
    buf_.erase(0, head_);
    head_ = 0;
  }
  buf_.append(bytes);
  // The packet's text is kept between calls, so that reading one costs no
  // allocation.
  std::string packet = std::move(scratch_);
  std::string text;
  bool gone = false;
  bool* const outer = gone_;
  // The destructor sets this flag, telling the loop that no member may be touched any more. A
  // nested Feed passes it to the outer call through the saved pointer.
  gone_ = &gone;
  while (Next(packet)) {
    // Without a handler, packets are still consumed and dropped.
    if (!OnPacket) continue;
    unsigned char high = 0;
    for (char c : packet) high |= static_cast<unsigned char>(c);
    // Plain ASCII (every reader's label) needs no conversion.
    const bool ascii = (high & 0x80) == 0;
    if (!ascii) text = rtl::Cp1252ToUtf8(packet);
    const std::string& str = ascii ? packet : text;
    Event(app_.get(), this, [this, &str] { OnPacket(this, str); });
    if (gone) {
      // Freed by its handler.
      if (outer) *outer = true;
      return;
    }
  }
  gone_ = outer;
  scratch_ = std::move(packet);
}

}  // namespace ui
