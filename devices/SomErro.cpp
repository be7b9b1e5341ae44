#include "devices/SomErro.h"

#include <filesystem>

#include "platform/io/path_map.h"
#include "platform/ui/application.h"

namespace {

// A name the path map refuses (an unmapped drive) is a file that is not there.
bool ArquivoExiste(const std::string& nome) {
  try {
    std::error_code ec;
    return std::filesystem::is_regular_file(io::MapPath(nome), ec);
  } catch (const io::PathError&) {
    return false;
  }
}

}  // namespace

void TocaSomErro(ui::MediaPlayer& player) {
  try {
    if (ArquivoExiste(player.FileName.Get())) {
      player.Enabled = true;
      player.Open();
      player.Play();
    } else {
      ui::Application::Current().Beep();
    }
  } catch (const std::exception&) {
  }
}

void TocaSomHabilitado(ui::MediaPlayer& player) {
  try {
    if (player.Enabled())
      player.Play();
    else
      ui::Application::Current().Beep();
  } catch (const std::exception&) {
  }
}
