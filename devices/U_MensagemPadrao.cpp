/*
 * Shows a text in a modal window and waits until the operator closes it. MensagemPadrao creates
 * the window, leaves only "Ok" visible, fills in the text, its size and the sound flag, and runs
 * it; FormShow then reads the flag and plays the sound. The buttons have no click handlers,
 * because each carries the modal result that closes the window.
 */
#include "devices/U_MensagemPadrao.h"

#include "devices/SomErro.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"

TF_MensagemPadrao::TF_MensagemPadrao(ui::Component* owner) : ui::Form(owner) {
  SetName("F_MensagemPadrao");
  Caption = "Mensagem";
  BorderStyle = ui::BorderStyle::Dialog;
  BorderIcons = 0;
  FormStyle = ui::FormStyle::StayOnTop;
  Position = ui::FormPosition::ScreenCenter;
  KeyPreview = true;
  Width = 710;
  Height = 295;

  pnlMsg = ui::New<ui::Panel>(this, "pnlMsg", this);
  pnlMsg->Align = ui::Align::Client;
  pnlMsg->BevelOuter = ui::BevelCut::Lowered;
  pnlMsg->Caption = "";

  lblMsg = ui::New<ui::Label>(pnlMsg, "lblMsg", pnlMsg);
  lblMsg->Left = 14;
  lblMsg->Top = 8;
  lblMsg->Width = 682;
  lblMsg->Height = 242;
  lblMsg->AutoSize = false;
  lblMsg->Alignment = ui::Alignment::Center;
  lblMsg->WordWrap = true;
  lblMsg->Font.Name = "Verdana";
  lblMsg->Font.Style = ui::FontStyle::Bold;
  lblMsg->Font.Color = ui::colors::Red;
  lblMsg->Font.Size = 14;  // 19 pixels high

  // Both layouts are centred on 355, half the width of 710: "Ok" spans 305 to 405, the pair 250 to
  // 460. They overlap, so one or the other has to be hidden before the window is shown.
  auto botao = [this](const char* nome, const char* titulo, int resultado, int left) {
    auto* b = ui::New<ui::Button>(pnlMsg, nome, pnlMsg);
    b->Caption = titulo;
    b->ModalResult = resultado;
    b->Left = left;
    b->Top = 256;
    b->Width = 100;
    b->Height = 30;
    return b;
  };
  btnOk = botao("btnOk", "Ok", ui::mrOk, 305);
  btnOk->Default = true;
  btnSim = botao("btnSim", "&Sim", ui::mrYes, 250);
  btnNao = botao("btnNao", "&Não", ui::mrNo, 360);

  PlayerErro = ui::New<ui::MediaPlayer>(pnlMsg, "PlayerErro", pnlMsg);
  PlayerErro->Visible = false;
  PlayerErro->FileName = "c:\\work\\Erro.wav";

  OnShow = [this](ui::Component* s) { FormShow(s); };
}

void TF_MensagemPadrao::FormShow(ui::Component*) {
  if (!DisparaSomErro) return;
  TocaSomErro(*PlayerErro);
  // The window is drawn while the sound plays, not after it.
  ui::Application::Current().ProcessMessages();
}

void MensagemPadrao(std::string_view texto, int tamanhoFonte, bool somErro) {
  auto* janela = ui::Create<TF_MensagemPadrao>(&ui::Application::Current());
  // Frees the window on each way out, also when ShowModal throws; owned by the application, it
  // would otherwise outlive the call.
  struct Libera {
    TF_MensagemPadrao* j;
    ~Libera() { j->Free(); }
  } libera{janela};
  janela->btnSim->Visible = false;
  janela->btnNao->Visible = false;
  janela->btnOk->Visible = true;
  janela->lblMsg->Caption = rtl::Trim(texto);
  janela->lblMsg->Font.Size = tamanhoFonte;
  // Has to be set before ShowModal, since FormShow reads it while the window opens.
  janela->DisparaSomErro = somErro;
  janela->ShowModal();
}
