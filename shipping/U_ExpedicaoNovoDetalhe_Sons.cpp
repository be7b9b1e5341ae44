// The station's two sounds and the serial reader's buffers.
#include <exception>

#include "platform/ui/application.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace {

// A sound is never a reason to fail a read: errors are swallowed and a
// player without its file beeps.
void Toca(ui::MediaPlayer* player) {
  try {
    if (player->Enabled)
      player->Play();
    else
      ui::Application::Current().Beep();
  } catch (const std::exception&) {
  }
}

bool LeitorSerial() {
  return F_ExpedicaoNovo && F_ExpedicaoNovo->Q_ParametroBalanca.Active() &&
         !F_ExpedicaoNovo->Q_ParametroBalanca.IsEmpty() &&
         F_ExpedicaoNovo->Q_ParametroBalanca.FieldByName("tipo_leitor").AsString() == "S";
}

}  // namespace

void TF_ExpedicaoNovoDetalhe::SomOK() { Toca(PlayerOK); }

void TF_ExpedicaoNovoDetalhe::SomPedido() { Toca(PlayerPedido); }

void TF_ExpedicaoNovoDetalhe::DescartaNulosLeitor() {
  if (LeitorSerial()) ComPortLeitor->DiscardNull = true;
}

void TF_ExpedicaoNovoDetalhe::LimpaBufferLeitor() {
  if (!LeitorSerial() || F_ExpedicaoNovo->Q_ParametroBalanca.FieldByName("porta_leitor").AsString().empty()) return;
  if (ComPortLeitor->Connected()) ComPortLeitor->ClearBuffer(true, true);
  ComPortLeitor->DiscardNull = false;
}
