/*
 * Runs the buttons of the report windows and writes their exports. A click passes the guard
 * installed at the create event and reaches the descendant's handler, which can call Preview or
 * one of the export routines. Both spreadsheet routines fill a new Workbook held in XLS and write
 * it with Save. They differ in typing and in errors: exportar_excel2 goes by the field types and
 * turns an exception into a message, while exportar_excel goes by the text of the values and lets
 * errors out.
 */
#include "forms/base/C_Print_Form5.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "forms/base/Bases5.h"
#include "forms/base/U_Preview.h"
#include "forms/base/U_RelatorioExportar.h"
#include "platform/report/render.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/grid.h"

namespace {

constexpr const char* kExportado = "Relatório exportado com sucesso";
constexpr const char* kSobrescrever = "O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?";
constexpr const char* kVisualizar = "Exportação concluída! \nDeseja visualizar a planilha?";
constexpr const char* kErroPlanilha =
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.";
constexpr const char* kSemPrograma =
    "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes softwares estão instalado!";

// The width a new sheet's columns have, in characters.
constexpr double kLarguraPadrao = 8.43;

}  // namespace

TF_Print_Form5::TF_Print_Form5(ui::Component* owner) : TF_Global_Form5(owner) {
  SetName("F_Print_Form5");
  Caption = "Relatorio";
  BorderStyle = ui::BorderStyle::Single;
  Position = ui::FormPosition::ScreenCenter;
  KeyPreview = true;

  B_Visualiza = CriaBotao(this, "B_Visualiza", ToolBar1, "&Visualiza", "Exibir o relatório em vídeo");
  B_Imprime = CriaBotao(this, "B_Imprime", ToolBar1, "&Imprime", "Imprimir o relatório");
  // B_Exportar and B_Envia start hidden and get no click handler here; a descendant that shows one
  // has to bind it.
  B_Exportar = CriaBotao(this, "B_Exportar", ToolBar1, "E&xportar", "");
  B_Exportar->Visible = false;
  B_Envia = CriaBotao(this, "B_Envia", ToolBar1, "&Envia", "Enviar E-mail");
  B_Envia->Visible = false;
  B_Sair = CriaBotao(this, "B_Sair", ToolBar1, "&Sair", "Fechar a janela");
  PrintDialog1 = ui::New<ui::PrintDialog>(this, "PrintDialog1");

  siLang_F_Print_Form5 = ui::New<ui::TextTable>(this, "siLang_F_Print_Form5");
  ui::TextTable* t = siLang_F_Print_Form5;
  t->AddText("", "Caption", {"Relatorio", "Reporte", "Report"});
  t->AddText("B_Visualiza", "Caption", {"&Visualiza", "&Ver", "&View"});
  t->AddText("B_Imprime", "Caption", {"&Imprime", "&Imprime", "&Print"});
  t->AddText("B_Envia", "Caption", {"&Envia", "&Envia", "&Send"});
  t->AddText("B_Sair", "Caption", {"&Sair", "&Salir", "E&xit"});
  t->AddText("B_Visualiza", "Hint",
             {"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"});
  t->AddText("B_Imprime", "Hint", {"Imprimir o relatório", "Imprimir el informe", "Print the report"});
  t->AddText("B_Envia", "Hint", {"Enviar E-mail", "Enviar correo", "Send E-mail"});
  t->AddText("B_Sair", "Hint", {"Fechar a janela", "Cierre la ventana", "Close the window"});

  // The window owns the default opener through OpenDesktop, and AbridorArquivos only points to it,
  // so assigning another one frees nothing.
  OpenDesktop = std::make_unique<report::DesktopFileOpener>();
  AbridorArquivos = OpenDesktop.get();

  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
  // These are the defaults. A descendant's constructor runs later and may bind its own OnClick
  // over them; otherwise the virtual call reaches its override.
  B_Visualiza->OnClick = [this](ui::Component* s) { B_VisualizaClick(s); };
  B_Imprime->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };
  B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::AfterConstruction() {
  if (!idioma_ligado_) {
    idioma_ligado_ = true;
    siLang_F_Print_Form5->SetDispatcher(DispatcherDaBiblioteca());
  }
  TF_Global_Form5::AfterConstruction();
}

// Runs at the create event, after the constructors, so a handler bound in a descendant's
// constructor is already in place. An OnClick assigned after this point replaces the guard instead
// of running behind it.
void TF_Print_Form5::FormCreate(ui::Component*) {
  ui::Application::Current().ProcessMessages();
  // The handlers bound by now are the descendant's: they run behind the guard.
  guarda_.Instala(*this, *B_Visualiza, *B_Imprime);
}

// Call it once for a pair of buttons. A second call would keep the guard itself as the handler,
// and the inner guard would then find BotaoClicado set and never run the real one. The buttons
// hold this and the window by reference, so both must stay where they are while the buttons can be
// clicked.
void GuardaBotoesRelatorio::Instala(ui::Form& janela, ui::SpeedButton& visualiza, ui::SpeedButton& imprime) {
  EventoVisualizaFilho = visualiza.OnClick;
  EventoImprimeFilho = imprime.OnClick;
  const auto guarda = [this, &janela](const ui::NotifyEvent& evento, ui::Component* sender) {
    // Comes before the flag is set: an exit handler that throws stops the click here, with the
    // report not started and the buttons still usable.
    janela.SetActiveControl(nullptr);
    // One flag serves both buttons: while a preview started by visualiza is open, a click on
    // imprime returns here.
    if (BotaoClicado) return;
    BotaoClicado = true;
    try {
      if (evento) evento(sender);
    } catch (...) {
      // Without this reset, one failed report would leave both buttons dead until the window is
      // made again.
      BotaoClicado = false;
      throw;
    }
    BotaoClicado = false;
  };
  visualiza.OnClick = [this, guarda](ui::Component* s) { guarda(EventoVisualizaFilho, s); };
  imprime.OnClick = [this, guarda](ui::Component* s) { guarda(EventoImprimeFilho, s); };
}

void TF_Print_Form5::FormShow(ui::Component*) {}

void TF_Print_Form5::FormKeyPress(ui::Component*, char32_t& key) {
  EnterAvanca(*this, key, true);
}

void TF_Print_Form5::B_VisualizaClick(ui::Component*) {}

void TF_Print_Form5::B_ImprimeClick(ui::Component*) {}

void TF_Print_Form5::B_SairClick(ui::Component*) { Close(); }

void TF_Print_Form5::B_ConfiguraClick(ui::Component*) { PrintDialog1->Execute(); }

void TF_Print_Form5::Preview(ui::Component*, report::Report* Report) {
  if (!Report) return;
  F_Preview = ui::Create<TF_Preview>(this);
  // The local pointer keeps hold of this window, because a further call of Preview would point
  // F_Preview at another one.
  TF_Preview* janela = F_Preview.get();
  try {
    janela->Execute(*Report);
  } catch (...) {
    // Release frees the window only when messages are next processed, so it still exists while the
    // error travels to the caller.
    janela->Release();
    throw;
  }
  janela->Release();
}

void TF_Print_Form5::exportar_relatorio(data::DataSet* Q_Registro, report::Report* ppRelatorio,
                                        int NumeroTotalColunas) {
  auto* janela = ui::Create<TF_RelatorioExportar>(this);
  janela->Q_Registro = Q_Registro;
  janela->ppRelatorio = ppRelatorio;
  janela->NumeroTotalColunas = NumeroTotalColunas;
  try {
    janela->ShowModal();
  } catch (...) {
    janela->Release();
    throw;
  }
  janela->Release();
}

void TF_Print_Form5::exportar_excel2(data::DataSet* Q_Registro, const std::string& caminho) {
  // The block covers everything from the null check to the opening of the file, so a missing query
  // and a folder that does not exist end in the same message. Unlike exportar_excel, this routine
  // does not ask before writing over a file.
  try {
    if (!Q_Registro) throw rtl::Exception("No query to export");
    XLS = std::make_unique<report::Workbook>(caminho);
    report::Worksheet& planilha = XLS->AddWorksheet("Relatório");
    data::DataSet& q = *Q_Registro;
    for (int col = 0; col < q.FieldCount(); ++col) planilha.WriteText(0, col, q.Fields(col).DisplayName());
    // The caller's cursor may stand on any record. It is not put back: afterwards the query is at
    // its end.
    q.First();
    for (int linha = 1; !q.Eof(); ++linha, q.Next()) {
      for (int col = 0; col < q.FieldCount(); ++col) {
        const data::Field& f = q.Fields(col);
        // A null stays an empty cell: read as a number or a date it would
        // become 0 or 30/12/1899.
        if (f.IsNull()) continue;
        // The cell follows the field's type, not its text: "00123" in a string field stays text
        // here, while exportar_excel would write 123. Types not named below, such as booleans, go
        // in as display text.
        const data::FieldType tipo = f.DataType();
        if (data::IsFloatType(tipo))
          planilha.WriteNumber(linha, col, f.AsFloat());
        else if (data::IsIntegerType(tipo))
          planilha.WriteInteger(linha, col, f.AsLargeInt());
        else if (tipo == data::FieldType::Date || tipo == data::FieldType::DateTime ||
                 tipo == data::FieldType::TimeStamp)
          planilha.WriteDate(linha, col, f.AsDateTime());
        else
          planilha.WriteText(linha, col, f.DisplayText());
      }
    }
    // The file has to be complete before the operator is offered to open it.
    XLS->Save();
    if (ui::MessageBox(kVisualizar, ".:: Processo Concluído ::.", ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
      AbreArquivoExportado(caminho);
  } catch (const std::exception&) {
    ui::MessageDlg(kErroPlanilha, ui::MsgDlgType::Information, ui::mbOK);
  }
}

void TF_Print_Form5::AbreArquivoExportado(const std::string& caminho) {
  // A null opener and an opener that reports failure both lead to the warning.
  if (AbridorArquivos && AbridorArquivos->Open(caminho, nullptr)) return;
  ui::MessageBox(kSemPrograma, ".:: Advertência ::.", ui::MB_OK | ui::MB_ICONWARNING);
}

bool TF_Print_Form5::PodeGravar(const std::string& caminho) {
  // With an error code, exists does not throw and answers false on failure, so a path that cannot
  // be checked counts as new and no question is asked.
  std::error_code erro;
  if (!std::filesystem::exists(caminho, erro)) return true;
  return ui::MessageDlg(kSobrescrever, ui::MsgDlgType::Warning, ui::mbYesNo) == ui::mrYes;
}

void TF_Print_Form5::exportar_pdf(report::Report* ppRelatorio, const std::string& caminho) {
  if (!PodeGravar(caminho)) return;
  if (!ppRelatorio) return;
  report::WritePdf(ppRelatorio->Prepare(), caminho);
  ui::MessageDlg(kExportado, ui::MsgDlgType::Information, ui::mbOK);
}

// A column count of zero or less takes all the fields and a larger one is cut to them: with 8
// fields, 0 and 50 both give 8, and 3 gives 3.
void TF_Print_Form5::exportar_excel(data::DataSet* Q_Registro, const std::string& caminho, int NumeroTotalColunas) {
  if (!PodeGravar(caminho)) return;
  if (!Q_Registro) return;
  data::DataSet& q = *Q_Registro;
  // More columns than fields would name fields that are not there.
  const int colunas = NumeroTotalColunas <= 0 ? q.FieldCount() : std::min(NumeroTotalColunas, q.FieldCount());

  {
    // The cursor the caller had comes back, not the normal one.
    Ampulheta ampulheta(ui::Application::Current().Cursor);
    XLS = std::make_unique<report::Workbook>(caminho);
    report::Worksheet& planilha = XLS->AddWorksheet("Plan1");
    std::map<int, double> larguras;
    // A column only grows, starting from the default 8.43. For "CODIGO" the name asks for 6 + 3 =
    // 9 and the value "00123" for 5 + 5 = 10, so it ends at 10.
    auto alarga = [&](int col, double largura) {
      auto [it, novo] = larguras.try_emplace(col, kLarguraPadrao);
      if (it->second < largura) {
        it->second = largura;
        planilha.SetColumnWidth(col, largura);
      }
    };
    q.First();
    for (int linha = 1; !q.Eof(); ++linha, q.Next()) {
      for (int col = 0; col < colunas; ++col) {
        const data::Field& f = q.Fields(col);
        // The names are written along with the first record, so a query without records leaves the
        // sheet empty.
        if (linha == 1) {
          planilha.WriteText(0, col, f.DisplayName());
          alarga(col, static_cast<double>(rtl::Length(f.DisplayName())) + 3);
        }
        // Tested after the name is written, so that a null in the first record does not cost the
        // column its heading.
        if (f.IsNull()) continue;
        const std::string texto = f.AsString();
        alarga(col, static_cast<double>(rtl::Length(texto)) + 5);
        double numero;
        rtl::DateTime data;
        // The number is tried first, then the date: "12,5" becomes 12.5, "15/03/2024" fails as a
        // number and becomes a date, and "ontem" fails as both and stays text.
        if (rtl::TryStrToFloat(texto, numero))
          planilha.WriteNumber(linha, col, numero);
        else if (rtl::TryStrToDate(texto, data))
          planilha.WriteDate(linha, col, data);
        else
          planilha.WriteText(linha, col, texto);
      }
    }
    XLS->Save();
  }
  // Outside the block above, so the caller's cursor is back before the message waits for an
  // answer.
  ui::MessageDlg(kExportado, ui::MsgDlgType::Information, ui::mbOK);
}
