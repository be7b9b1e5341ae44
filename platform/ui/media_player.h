// The media player: plays the sound file FileName (through io::MapPath)
// on the application's sound output (Application::SoundDevice), beside the
// user-interface thread. Kept hidden on the windows that use it; its buttons are not
// modelled, so Enabled only says whether an operator could use them.
//
// Open reads the file (rtl::Exception naming it when it cannot be read or
// is no PCM WAV); Play starts what Open read and returns at once (an error
// when nothing is open); a new Play, Stop, Close or freeing the player ends
// what plays.
#pragma once

#include <memory>
#include <optional>

#include "platform/io/sound.h"
#include "platform/ui/control.h"

namespace ui {

class MediaPlayer : public GraphicControl {
 public:
  explicit MediaPlayer(Component* owner);
  ~MediaPlayer() override;
  std::string_view ClassName() const override { return "MediaPlayer"; }

  Property<std::string> FileName{this, "FileName"};

  void Open();
  void Play();
  void Stop();
  void Close();
  bool IsOpen() const { return sound_.has_value(); }

  // The output of the last Play (null before one), for waiting on it.
  io::SoundPlayer* Output() const { return output_.get(); }

 private:
  std::optional<io::WavSound> sound_;
  std::unique_ptr<io::SoundPlayer> output_;
};

}  // namespace ui
