#include "devices/SomErro.h"

#include <filesystem>

#include "platform/io/device_path.h"
#include "platform/ui/application.h"

void TocaSomErro(ui::MediaPlayer& player) {
  try {
    std::error_code ec;
    if (std::filesystem::is_regular_file(io::MappedPath(player.FileName.Get()), ec)) {
      player.Enabled = true;
      player.Open();
      player.Play();
    } else {
      ui::Application::Current().Beep();
    }
  } catch (const std::exception&) {
  }
}
