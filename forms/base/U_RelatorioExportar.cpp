/*
 * Turns the inherited query window into a small export form. The constructor relabels the find
 * button, hides the detail and print buttons and lays out the path and format fields; FormCreate
 * then makes the exporter that B_LocalizaClick uses. Q_Registro and ppRelatorio are passed on as
 * they stand, so the opener must set them before the button is pressed.
 */
#include "forms/base/U_RelatorioExportar.h"

#include <string>

TF_RelatorioExportar::TF_RelatorioExportar(ui::Component* owner) : TF_Consult_Form5(owner) {
  SetName("F_RelatorioExportar");
  Caption = "Exportar";
  B_Localiza->Caption = "&Salvar";
  B_Localiza->Hint = "Salvar";
  b_detalhe->Visible = false;
  b_imprime->Visible = false;
  // The first text of each list repeats the one set above; change both together.
  siLang_F_Single_Form5->AddText("B_Localiza", "Caption", {"&Salvar", "&Guardar", "&Save"});
  siLang_F_Single_Form5->AddText("B_Localiza", "Hint", {"Salvar", "Guardar", "Save"});

  Label1 = ui::New<ui::Label>(this, "Label1", this);
  Label1->Caption = "Caminho";
  caminho = ui::New<ui::Edit>(this, "caminho", this);
  Label1->SetFocusControl(caminho);
  b_arquivo = ui::New<ui::SpeedButton>(this, "b_arquivo", this);
  b_arquivo->Caption = "...";
  SaveDialog1 = ui::New<ui::SaveDialog>(this, "SaveDialog1");
  SaveDialog1->DefaultExt = "xlsx";
  Label2 = ui::New<ui::Label>(this, "Label2", this);
  Label2->Caption = "Formato";
  cxComboFormaExportar = ui::New<ui::ComboBox>(this, "cxComboFormaExportar", this);
  cxComboFormaExportar->Style = ui::ComboStyle::DropDownList;
  // B_LocalizaClick compares these texts to choose the export, so a renamed entry needs the same
  // change there.
  cxComboFormaExportar->Items().Add("Excel");
  cxComboFormaExportar->Items().Add("PDF");
  Label2->SetFocusControl(cxComboFormaExportar);

  // Under the tool panel: the path with its file button beside it, the
  // format below.
  auto coloca = [](ui::Control* c, int esquerda, int topo, int largura, int altura) {
    c->Left = esquerda;
    c->Top = topo;
    c->Width = largura;
    c->Height = altura;
  };
  coloca(Label1, 8, 54, 52, 15);
  coloca(caminho, 64, 50, 280, 21);
  coloca(b_arquivo, 348, 49, 23, 23);
  coloca(Label2, 8, 82, 52, 15);
  coloca(cxComboFormaExportar, 64, 78, 145, 21);
  Width = 380;
  Height = 110;
  SetActiveControl(caminho);

  // Goes through the virtual method, so a descendant's override is the one called.
  b_arquivo->OnClick = [this](ui::Component* s) { b_arquivoClick(s); };
}

void TF_RelatorioExportar::FormCreate(ui::Component* sender) {
  TF_Consult_Form5::FormCreate(sender);
  F_Print_Form5 = ui::Create<TF_Print_Form5>(this);
}

void TF_RelatorioExportar::FormShow(ui::Component* sender) {
  TF_Consult_Form5::FormShow(sender);
  // Done at each showing, so an earlier choice of PDF doesn't carry over, while the path isn't
  // touched here.
  cxComboFormaExportar->ItemIndex = 0;  // "Excel"
}

void TF_RelatorioExportar::b_arquivoClick(ui::Component*) {
  if (SaveDialog1->Execute()) caminho->Text = SaveDialog1->FileName();
}

void TF_RelatorioExportar::B_LocalizaClick(ui::Component* sender) {
  TF_Consult_Form5::B_LocalizaClick(sender);
  if (caminho->Text().empty()) {
    ui::MessageDlg("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!",
                   ui::MsgDlgType::Information, ui::mbOK);
    caminho->SetFocus();
    return;
  }
  const std::string forma = cxComboFormaExportar->Text();
  if (forma == "PDF")
    F_Print_Form5->exportar_pdf(ppRelatorio, caminho->Text() + ".pdf");
  else if (forma == "Excel")
    F_Print_Form5->exportar_excel2(Q_Registro, caminho->Text());
}
