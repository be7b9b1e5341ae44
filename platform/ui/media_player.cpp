/*
 * Reads a sound file into memory on Open and hands it to an output on Play. The output is made at
 * the first Play and kept until the application's SoundDevice names another device.
 */
#include "platform/ui/media_player.h"

#include "platform/io/path_map.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"

namespace ui {

MediaPlayer::MediaPlayer(Component* owner) : GraphicControl(owner) {}

MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::Open() {
  // Closing first means that a failed read leaves nothing open, not the former sound.
  Close();
  sound_ = io::ReadWav(io::MapPath(FileName.Get()));
}

void MediaPlayer::Play() {
  if (!sound_) throw rtl::Exception("The media player " + Name() + " has no file open");
  const std::string device = Application::Current().SoundDevice;
  if (!output_ || output_->Device() != device) output_ = std::make_unique<io::SoundPlayer>(device);
  output_->Play(*sound_);
}

void MediaPlayer::Stop() {
  if (output_) output_->Stop();
}

void MediaPlayer::Close() {
  Stop();
  sound_.reset();
}

}  // namespace ui
