/*
 * Turns an exception into a message for the operator. Translate is the entry: an online-accounting
 * error goes to the inconsistency window, and other errors are translated by the database and
 * shown modally in this form. The raw text is kept in sMensagemTecnica beside the translated one,
 * so the pop-up menu can copy both to the clipboard.
 */
#include "core/U_Erro.h"

#include <exception>

#include "core/U_ProcessarContabilizacaoInconsistencia.h"
#include "core/library.h"
#include "forms/base/Bases5.h"
#include "forms/base/Figuras.h"
#include "platform/data/query.h"
#include "platform/data/string_list.h"
#include "platform/ui/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/keys.h"

ui::Ref<TF_Erro> F_Erro;

namespace {

// For blocks that return no rows. Errors pass to the caller, which lets
// TrataInconsistenciaContabil stop when its first block fails.
void ExecutaBloco(const char* bloco) {
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add(bloco);
  q.ExecSQL();
}

}  // namespace

TF_Erro::TF_Erro(ui::Component* owner) : ui::Form(owner) {
  SetName("F_Erro");
  Caption = "Mensagem";
  BorderStyle = ui::BorderStyle::None;
  Position = ui::FormPosition::ScreenCenter;
  Width = 420;
  Height = 220;

  Image1 = ui::New<ui::Image>(this, "Image1", this);
  Image1->Align = ui::Align::Client;
  Image1->Stretch = true;
  // The background is drawn for the form's size, so Width and Height must be set before this.
  Image1->SetPicture(FiguraFundoErro(Width, Height));
  Image2 = ui::New<ui::Image>(this, "Image2", this);
  Image2->Left = 16;
  Image2->Top = 12;
  Image2->Width = 32;
  Image2->Height = 32;
  Image2->SetPicture(FiguraIconeErro());

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Copiarinformaestcnicas1 = CriaItem(this, PopupMenu1, "Copiarinformaestcnicas1", "Copiar informações técnicas");
  // Focus starts in the memo, not on the button, so Enter closes the window through this item's
  // shortcut.
  Fechar1 = CriaItem(this, PopupMenu1, "Fechar1", "Fechar", ui::VK_RETURN);

  Memo1 = ui::New<ui::Memo>(this, "Memo1", this);
  Memo1->Left = 16;
  Memo1->Top = 52;
  Memo1->Width = 388;
  Memo1->Height = 120;
  Memo1->ReadOnly = true;
  Memo1->BorderStyle = ui::BorderStyle::None;
  Memo1->TabStop = true;
  Memo1->Font.Color = ui::colors::Navy;
  Memo1->SetPopupMenu(PopupMenu1);

  SpeedButton1 = ui::New<ui::SpeedButton>(this, "SpeedButton1", this);
  SpeedButton1->Caption = "&OK";
  SpeedButton1->Flat = true;
  SpeedButton1->Left = 330;
  SpeedButton1->Top = 184;
  SpeedButton1->Width = 75;
  SpeedButton1->Height = 25;
  SpeedButton1->Font.Style = ui::FontStyle::Bold;
  SpeedButton1->Font.Color = ui::colors::Navy;

  SetActiveControl(Memo1);
  SpeedButton1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
  Fechar1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
  Copiarinformaestcnicas1->OnClick = [this](ui::Component* s) { Copiarinformaestcnicas1Click(s); };
}

void TF_Erro::Translate(ui::Component*, const std::exception& e) {
  const std::string mensagem = e.what();
  // The marker may stand anywhere in the message. This path returns before the form's own texts
  // are touched or shown.
  if (mensagem.find("CTB_ONLINE") != std::string::npos) {
    TrataInconsistenciaContabil();
    return;
  }
  sMensagemTecnica = mensagem;
  Memo1->Text = TraduzMensagem(mensagem);
  ShowModal();
}

std::string TF_Erro::TraduzMensagem(const std::string& mensagem) {
  try {
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().Add("select morvo.pkg_erro.mensagem_erro(:1) mensagem from dual");
    // The parameter's name is the "1" of :1. Binding the message lets it contain quotes without
    // breaking the statement.
    q.ParamByName("1").SetAsString(mensagem);
    q.Open();
    return q.FieldByName("mensagem").AsString();
  } catch (const std::exception&) {
    // The session that should translate it may be the very thing that
    // failed (a lost connection): the raw message still tells the operator.
    return mensagem;
  }
}

void TF_Erro::TrataInconsistenciaContabil() {
  // Outside the try: if recording fails, no window is made and the clearing block does not run.
  ExecutaBloco("BEGIN MORVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
  std::exception_ptr falha;
  try {
    // Into the global before its create step runs, so that a failing step
    // still leaves the window to free.
    auto* janela = new TF_ProcessarContabilizacaoInconsistencia(&core::App());
    F_ProcessarContabilizacaoInconsistencia = janela;
    janela->AfterConstruction();
    // Closed first so that Open reads the rows just recorded, even if the create step had already
    // opened the query.
    janela->Q_Inconsistencia.Close();
    janela->Q_Inconsistencia.Open();
    if (!janela->Q_Inconsistencia.IsEmpty()) janela->ShowModal();
  } catch (...) {
    // Held back so that the window is freed and the recorded rows are cleared before the error
    // goes on to the caller.
    falha = std::current_exception();
  }
  if (TF_ProcessarContabilizacaoInconsistencia* janela = F_ProcessarContabilizacaoInconsistencia.get()) {
    // The global is emptied before the window is freed, so it does not lead to a window being
    // destroyed.
    F_ProcessarContabilizacaoInconsistencia = nullptr;
    janela->Free();
  }
  ExecutaBloco(
      "BEGIN MORVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; "
      "DELETE FROM MORVO_FIS.INCONSISTENCIA_CONTABILIZACAO; END;");
  if (falha) std::rethrow_exception(falha);
}

// Setting ModalResult ends the ShowModal started in Translate; the button and the Fechar item both
// come here.
void TF_Erro::SpeedButton1Click(ui::Component*) { ModalResult = ui::mrOk; }

void TF_Erro::Copiarinformaestcnicas1Click(ui::Component*) {
  data::StringList texto;
  texto.Add("****** Mensagem Exibida ******");
  texto.Add(Memo1->Text());
  texto.Add("");
  texto.Add("****** Mensagem Técnica ******");
  texto.Add(sMensagemTecnica);
  ui::Application::Current().Clipboard().SetAsText(texto.Text());
}
