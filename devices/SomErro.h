// The error sound of the operator message windows.
#pragma once

#include "platform/ui/media_player.h"

// When the player's sound file exists: enables the player, opens the file
// and plays it; otherwise the system beep. Nothing of it fails the caller:
// a sound is no reason to lose the message.
void TocaSomErro(ui::MediaPlayer& player);

// The success sound of a window whose show enabled its player when the file
// was there: the player when enabled, otherwise the system beep; never fails.
void TocaSomHabilitado(ui::MediaPlayer& player);
