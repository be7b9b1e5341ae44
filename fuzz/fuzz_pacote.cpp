// The serial data packet: start and stop strings, IncludeStrings and Size
// from the first bytes, then the line's bytes in the pieces they arrive in.
// Unfinished data must stay within the packet's buffer limit.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/ui/application.h"
#include "platform/ui/serial_port.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ui::Application* app = new ui::Application();
  fuzz::Input in(data, size);
  auto* p = ui::New<ui::DataPacket>(app, "ComDataPacket1");
  const uint8_t modo = in.Byte();
  p->StartString = std::string(in.Take(modo & 3));
  p->StopString = std::string(in.Take((modo >> 2) & 3));
  p->IncludeStrings = (modo & 16) != 0;
  p->Size = (modo & 32) ? in.Byte() % 64 : 0;
  const size_t pedaco = 1 + in.Byte() % 64;
  size_t pacotes = 0;
  // A packet never holds more than Size characters (UTF-8 here), but for a
  // start string kept whole.
  const size_t tamanho =
      p->IncludeStrings ? std::max<size_t>(p->Size.Get(), p->StartString.Get().size()) : p->Size.Get();
  p->OnPacket = [&](ui::Component*, const std::string& pacote) {
    ++pacotes;
    size_t caracteres = 0;
    for (const char c : pacote) caracteres += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (p->Size > 0 && caracteres > tamanho) std::abort();
  };
  const std::string_view linha = in.Rest();
  for (size_t i = 0; i < linha.size(); i += pedaco) {
    p->Feed(linha.substr(i, pedaco));
    if (p->Buffered() > ui::DataPacket::kBufferLimit) std::abort();
  }
  p->Free();
  return 0;
}
