/*
 * Lets the operator tick GRF packages in one modal window, then tick and send the files of those
 * packages in a second one. Key list 99 brings the wanted layouts in, and their packages start
 * ticked; key list 1 carries the ticked packages into the file query. The second window keeps no
 * file list of its own: it works on Q_GrfItem of the first through the global reference, so the
 * first must be alive there while the second is used. Each ticked file is read from the database,
 * written to its destination and logged before the next one starts.
 */
#include "devices/U_ImpressaoEtiquetaInternaGRF.h"

#include <optional>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/U_EtiquetaZPL.h"
#include "devices/U_PortaImpressao.h"
#include "forms/base/Bases5.h"
#include "platform/io/port_output.h"
#include "platform/io/printing.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/driver.h"

ui::Ref<TF_ImpressaoEtiquetaInternaGRF> F_ImpressaoEtiquetaInternaGRF;

namespace {

// Only a `marca` column can be edited. Its checkbox stands for the integers 1 and 0, the values
// that the loops over SELECIONADO compare with, so the two must change together.
ui::TableViewColumn* Coluna(ui::Form* form, ui::DBTableView* view, const std::string& nome, const char* campo,
                            const char* titulo, int largura, bool marca = false) {
  auto* c = ui::New<ui::TableViewColumn>(form, nome);
  c->FieldName = campo;
  c->Caption = titulo;
  c->Width = largura;
  c->Editing = marca;
  if (marca) {
    c->CheckBox = true;
    c->CheckedValue = rtl::Variant(int32_t{1});
    c->UncheckedValue = rtl::Variant(int32_t{0});
    // The click handlers read SELECIONADO from the query and not from the grid, so a tick has to
    // reach the row without waiting for the operator to leave it.
    c->ImmediatePost = true;
  }
  c->SetView(view);
  return c;
}

// Returns the view and hands the grid back through `grade`, as the windows keep both. The view
// takes the grid's name plus a suffix: "grdGRF" gives "grdGRFDBTableView1". With `edita` true the
// view allows editing, but each column still decides for itself in Coluna.
ui::DBTableView* Grade(ui::Form* form, ui::GridControl*& grade, const std::string& nome, ui::WinControl* pai,
                       data::DataSource* fonte, bool edita) {
  grade = ui::New<ui::GridControl>(form, nome, pai);
  grade->Align = ui::Align::Client;
  auto* view = ui::New<ui::DBTableView>(form, nome + "DBTableView1");
  view->Editing = edita;
  view->ShowGroupByBox = false;
  grade->SetView(view);
  view->SetDataSource(fonte);
  return view;
}

ui::SpeedButton* BotaoMarca(ui::Form* form, const char* nome, ui::WinControl* pai, const char* dica, int left) {
  auto* b = ui::New<ui::SpeedButton>(form, nome, pai);
  b->Hint = dica;
  b->ShowHint = true;
  b->Left = left;
  b->Top = 4;
  b->Width = 25;
  b->Height = 25;
  return b;
}

// A screen query whose ticks and statuses live in its cache only: they are
// the operator's choices, never written back.
void PreparaConsulta(data::Query& q, std::initializer_list<const char*> linhas) {
  q.SetDatabaseName(core::kDataBase);
  // Cached updates let Edit and Post work on SELECIONADO and STATUS, which the SELECTs compute and
  // no table column backs.
  q.SetCachedUpdates(true);
  q.OnUpdateRecord = [](data::DataSet&, data::UpdateKind, data::UpdateAction& a) { a = data::UpdateAction::Skip; };
  for (const char* l : linhas) q.SQL().Add(l);
}

}  // namespace

// Builds the controls and the SQL but opens no query. FormShow opens three of them, and Q_GrfItem
// waits for btnConfirmarClick, which first has to fill key list 1.
TF_ImpressaoEtiquetaInternaGRF::TF_ImpressaoEtiquetaInternaGRF(ui::Component* owner)
    : TF_Single_Form5(owner),
      Q_Grf(core::Databases()),
      Q_Layout(core::Databases()),
      Q_ExpGRF(core::Databases()),
      Q_GrfItem(core::Databases()) {
  SetName("F_ImpressaoEtiquetaInternaGRF");
  Caption = "Selecionar Pacotes GRF";
  Width = 560;
  Height = 420;

  btnConfirmar = CriaBotao(this, "btnConfirmar", ToolBar1, "&Arquivos", "Envia .GRF para a Impressora");
  btnPorta = CriaBotao(this, "btnPorta", ToolBar1, "&Porta", "Porta Impressora");
  btnConfirmar->OnClick = [this](ui::Component* s) { btnConfirmarClick(s); };
  btnPorta->OnClick = [this](ui::Component* s) { btnPortaClick(s); };

  PreparaConsulta(Q_Grf, {"SELECT 0 SELECIONADO, P.* FROM MORVO_PCP.PACOTE_GRF P ORDER BY P.ID_PACOTE_GRF"});
  PreparaConsulta(Q_Layout, {"SELECT L.ID_LAYOUT_EXP, L.DESCRICAO FROM MORVO_VEN.LAYOUT_EXP L",
                             " WHERE L.ID_LAYOUT_EXP IN (SELECT NUMERO FROM MORVO.CLAUSULA_IN WHERE CHAVE = 99)",
                             " ORDER BY L.ID_LAYOUT_EXP"});
  // Has no DISTINCT, so a package shared by two listed layouts comes back twice. That does no
  // harm, because FormShow only sets the same tick to 1 again.
  PreparaConsulta(Q_ExpGRF, {"SELECT G.ID_PACOTE_GRF FROM MORVO_VEN.LAYOUT_EXP_GRF G",
                             " WHERE G.ID_LAYOUT_EXP IN (SELECT NUMERO FROM MORVO.CLAUSULA_IN WHERE CHAVE = 99)",
                             " ORDER BY G.ID_PACOTE_GRF"});
  // Files start ticked, unlike packages. The 254 blanks give STATUS room for the result texts
  // written into it later. A package without files gives no row at all, which btnConfirmarClick
  // relies on for its check.
  PreparaConsulta(Q_GrfItem,
                  {"SELECT 1 SELECIONADO, A.ID_ARQUIVOS_GRF, A.NOME_ARQUIVO, RPAD(' ', 254) STATUS,",
                   "       P.DESCRICAO DESCRICAO_PACOTE", "  FROM MORVO_PCP.ARQUIVOS_GRF A, MORVO_PCP.PACOTE_GRF P",
                   " WHERE P.ID_PACOTE_GRF = A.ID_PACOTE_GRF",
                   "   AND A.ID_PACOTE_GRF IN (SELECT NUMERO FROM MORVO.CLAUSULA_IN WHERE CHAVE = 1)",
                   " ORDER BY A.ID_PACOTE_GRF, A.ID_ARQUIVOS_GRF"});
  DS_Grf.SetDataSet(&Q_Grf);
  DS_Layout.SetDataSet(&Q_Layout);
  DS_GrfItem.SetDataSet(&Q_GrfItem);

  PageControl1 = ui::New<ui::PageControl>(this, "PageControl1", this);
  PageControl1->Align = ui::Align::Client;
  tabPacotes = ui::New<ui::TabSheet>(this, "tabPacotes", PageControl1);
  tabPacotes->Caption = "Pacotes";
  tabLayoutsUtilizados = ui::New<ui::TabSheet>(this, "tabLayoutsUtilizados", PageControl1);
  tabLayoutsUtilizados->Caption = "Layouts Utilizados";

  auto* marcas = ui::New<ui::Panel>(this, "pnlMarcas", tabPacotes);
  marcas->Align = ui::Align::Top;
  marcas->Height = 33;
  marcas->BevelOuter = ui::BevelCut::None;
  marcas->Caption = "";
  // Buttons 25 wide at 4, 32 and 60 leave gaps of 3 between them.
  b_SelecionarTodos = BotaoMarca(this, "b_SelecionarTodos", marcas, "Selecionar Todos", 4);
  b_DesmarcarTodos = BotaoMarca(this, "b_DesmarcarTodos", marcas, "Desmarcar Todos", 32);
  b_InverterSelecao = BotaoMarca(this, "b_InverterSelecao", marcas, "Inverter Seleção", 60);
  b_SelecionarTodos->OnClick = [this](ui::Component* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos->OnClick = [this](ui::Component* s) { b_DesmarcarTodosClick(s); };
  b_InverterSelecao->OnClick = [this](ui::Component* s) { b_InverterSelecaoClick(s); };

  grdGRFDBTableView1 = Grade(this, grdGRF, "grdGRF", tabPacotes, &DS_Grf, true);
  grdGRFDBTableView1SELECIONADO =
      Coluna(this, grdGRFDBTableView1, "grdGRFDBTableView1SELECIONADO", "SELECIONADO", "", 30, true);
  grdGRFDBTableView1ID_PACOTE_GRF =
      Coluna(this, grdGRFDBTableView1, "grdGRFDBTableView1ID_PACOTE_GRF", "ID_PACOTE_GRF", "Código Pacote", 90);
  grdGRFDBTableView1DESCRICAO =
      Coluna(this, grdGRFDBTableView1, "grdGRFDBTableView1DESCRICAO", "DESCRICAO", "Descrição Pacote", 360);

  cxGridLayoutDBTableView1 = Grade(this, cxGridLayout, "cxGridLayout", tabLayoutsUtilizados, &DS_Layout, false);
  cxGridLayoutDBTableView1ID_LAYOUT_EXP =
      Coluna(this, cxGridLayoutDBTableView1, "cxGridLayoutDBTableView1ID_LAYOUT_EXP", "ID_LAYOUT_EXP", "Código", 70);
  cxGridLayoutDBTableView1DESCRICAO =
      Coluna(this, cxGridLayoutDBTableView1, "cxGridLayoutDBTableView1DESCRICAO", "DESCRICAO", "Descrição", 380);
}

TF_ImpressaoEtiquetaInternaGRF::~TF_ImpressaoEtiquetaInternaGRF() {
  // The views go with the window's components, after these members.
  grdGRFDBTableView1->SetDataSource(nullptr);
  // A view still bound here would point at a data source that is already destroyed.
  cxGridLayoutDBTableView1->SetDataSource(nullptr);
}

void TF_ImpressaoEtiquetaInternaGRF::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  // Closing first makes Open run the SELECT again, so ticks left from an earlier showing are
  // dropped and key list 99 counts as it stands now.
  Q_Grf.Close();
  Q_Grf.Open();
  Q_Layout.Close();
  Q_Layout.Open();
  // Sets the buttons side by side: each starts where the widths before it end, so btnPorta's Left
  // equals btnConfirmar's Width.
  int left = 0;
  for (ui::SpeedButton* b : {btnConfirmar, btnPorta, B_Sair}) {
    b->Left = left;
    left += b->Width;
  }
  btnConfirmar->Enabled = !Q_Grf.IsEmpty();

  // Every package that a layout of the list needs, once however many share it.
  Q_ExpGRF.Close();
  Q_ExpGRF.Open();
  // Both the view and the dataset are held still, since Locate moves the cursor for every package
  // and the grid would follow it.
  grdGRFDBTableView1->BeginUpdate();
  Q_Grf.DisableControls();
  for (; !Q_ExpGRF.Eof(); Q_ExpGRF.Next()) {
    // A package code that is not among the rows of Q_Grf is passed over. Locate must succeed
    // before Edit, or the tick would land on whatever row is current.
    if (!Q_Grf.Locate("ID_PACOTE_GRF", Q_ExpGRF.FieldByName("ID_PACOTE_GRF").Value())) continue;
    Q_Grf.Edit();
    Q_Grf.FieldByName("SELECIONADO").SetAsInteger(1);
    Q_Grf.Post();
  }
  // Locate leaves the cursor on the last package found; the operator starts at the top.
  Q_Grf.First();
  Q_Grf.EnableControls();
  grdGRFDBTableView1->EndUpdate();
  PageControl1->SetActivePage(tabPacotes);
}

// Takes no result from the port window: btnConfirmarClick reads the port anew through
// LePortaImpressao at each click.
void TF_ImpressaoEtiquetaInternaGRF::btnPortaClick(ui::Component*) {
  auto* porta = ui::Create<TF_PortaImpressao>(this);
  // Frees the window on every way out, also when ShowModal throws.
  struct Libera {
    TF_PortaImpressao* p;
    ~Libera() { p->Free(); }
  } libera{porta};
  porta->ShowModal();
}

void TF_ImpressaoEtiquetaInternaGRF::btnConfirmarClick(ui::Component*) {
  // Emptied before anything else, so packages of an earlier click cannot slip into this one. A
  // click refused for want of a port therefore leaves the list empty too.
  LimpaClausulaIn(1);
  std::string porta;
  if (!LePortaImpressao(porta)) {
    ui::MessageDlg("A porta de impressão não foi selecionada!", ui::MsgDlgType::Error, ui::mbOK);
    // Leaves the handler after the message, with this window still open for another try.
    rtl::Abort();
  }
  Q_Grf.DisableControls();
  // Writes the code of each ticked package to key list 1, where the SQL of Q_GrfItem looks for it.
  for (Q_Grf.First(); !Q_Grf.Eof(); Q_Grf.Next())
    if (Q_Grf.FieldByName("SELECIONADO").AsInteger() == 1)
      GravaClausulaIn(1, rtl::Variant(Q_Grf.FieldByName("ID_PACOTE_GRF").AsFloat()));
  Q_Grf.First();
  Q_Grf.EnableControls();
  // Has to follow the filling of key list 1. Reopening also discards the ticks and statuses of an
  // earlier sending.
  Q_GrfItem.Close();
  Q_GrfItem.Open();
  // Empty in two cases: no package is ticked, or the ticked ones have no files. One message covers
  // both.
  if (Q_GrfItem.IsEmpty()) {
    ui::MessageDlg("É Necessário selecionar ao menos um pacote com arquivo!", ui::MsgDlgType::Warning, ui::mbOK);
    rtl::Abort();
  }
  auto* envio = ui::Create<TF_ImpressaoEtiquetaInternaGRF_Enviar>(this);
  struct Libera {
    TF_ImpressaoEtiquetaInternaGRF_Enviar* e;
    ~Libera() { e->Free(); }
  } libera{envio};
  // Must be set before ShowModal, because the sending handler reads it. The port then stays the
  // same for as long as that window is open.
  envio->sPorta = porta;
  envio->ShowModal();
}

// Gives each row's old tick to `valor` and posts what comes back. The cursor ends on the first
// row, not where the operator had it. The template can live here because its callers are the three
// handlers below.
template <class F>
void TF_ImpressaoEtiquetaInternaGRF::MarcaPacotes(F valor) {
  Q_Grf.DisableControls();
  for (Q_Grf.First(); !Q_Grf.Eof(); Q_Grf.Next()) {
    Q_Grf.Edit();
    data::Field& f = Q_Grf.FieldByName("SELECIONADO");
    f.SetAsInteger(valor(f.AsInteger()));
    Q_Grf.Post();
  }
  Q_Grf.First();
  Q_Grf.EnableControls();
}

void TF_ImpressaoEtiquetaInternaGRF::b_SelecionarTodosClick(ui::Component*) {
  MarcaPacotes([](int) { return 1; });
}

void TF_ImpressaoEtiquetaInternaGRF::b_DesmarcarTodosClick(ui::Component*) {
  MarcaPacotes([](int) { return 0; });
}

void TF_ImpressaoEtiquetaInternaGRF::b_InverterSelecaoClick(ui::Component*) {
  // Any value other than 0 counts as ticked and becomes 0.
  MarcaPacotes([](int v) { return v == 0 ? 1 : 0; });
}

void TF_ImpressaoEtiquetaInternaGRF::B_SairClick(ui::Component* sender) {
  LimpaClausulaIn(99);
  TF_Single_Form5::B_SairClick(sender);
}

TF_ImpressaoEtiquetaInternaGRF_Enviar::TF_ImpressaoEtiquetaInternaGRF_Enviar(ui::Component* owner)
    : TF_Single_Form5(owner), Q_ArqGRF(core::Databases()) {
  SetName("F_ImpressaoEtiquetaInternaGRF_Enviar");
  Caption = "Selecionar Arquivos";
  Width = 640;
  Height = 440;

  btnConfirmar = CriaBotao(this, "btnConfirmar", ToolBar1, "&Enviar", "Envia .GRF para a Impressora");
  btnConfirmar->OnClick = [this](ui::Component* s) { btnConfirmarClick(s); };

  Memo1 = ui::New<ui::Memo>(this, "Memo1", this);
  Memo1->Align = ui::Align::Bottom;
  Memo1->Height = 110;
  Memo1->ReadOnly = true;

  // With no selection window the grid is merely left without data, but sending does need that
  // window: btnConfirmarClick uses the global without a test.
  data::DataSource* itens = F_ImpressaoEtiquetaInternaGRF ? &F_ImpressaoEtiquetaInternaGRF->DS_GrfItem : nullptr;
  grdGRFItemDBTableView1 = Grade(this, grdGRFItem, "grdGRFItem", this, itens, true);
  const std::string v = "grdGRFItemDBTableView1";
  grdGRFItemDBTableView1SELECIONADO =
      Coluna(this, grdGRFItemDBTableView1, v + "SELECIONADO", "SELECIONADO", "", 30, true);
  grdGRFItemDBTableView1NOME_ARQUIVO =
      Coluna(this, grdGRFItemDBTableView1, v + "NOME_ARQUIVO", "NOME_ARQUIVO", "Arquivo GRF", 160);
  grdGRFItemDBTableView1ID_ARQUIVOS_GRF =
      Coluna(this, grdGRFItemDBTableView1, v + "ID_ARQUIVOS_GRF", "ID_ARQUIVOS_GRF", "ID", 50);
  grdGRFItemDBTableView1DESCRICAO_PACOTE =
      Coluna(this, grdGRFItemDBTableView1, v + "DESCRICAO_PACOTE", "DESCRICAO_PACOTE", "Pacote", 160);
  grdGRFItemDBTableView1STATUS = Coluna(this, grdGRFItemDBTableView1, v + "STATUS", "STATUS", "Status", 180);

  Q_ArqGRF.SetDatabaseName(core::kDataBase);
  // The contents are fetched one file at a time by ID, so the grid's query does not have to load
  // them all.
  Q_ArqGRF.SQL().Add("SELECT ARQUIVO FROM MORVO_PCP.ARQUIVOS_GRF WHERE ID_ARQUIVOS_GRF = :ID_ARQUIVOS_GRF");
}

TF_ImpressaoEtiquetaInternaGRF_Enviar::~TF_ImpressaoEtiquetaInternaGRF_Enviar() {
  // This source belongs to the selection window, which goes on living after this one closes.
  grdGRFItemDBTableView1->SetDataSource(nullptr);
}

void TF_ImpressaoEtiquetaInternaGRF_Enviar::btnConfirmarClick(ui::Component*) {
  // Cleared before the check for ticks, so a refused click also wipes the lines of the previous
  // sending.
  Memo1->Lines().Clear();
  data::Query& itens = F_ImpressaoEtiquetaInternaGRF->Q_GrfItem;
  bool algum = false;
  itens.DisableControls();
  // Only asks whether something is ticked and stops at the first one found. The controls are
  // enabled again before the message, so the grid works normally behind the dialog.
  for (itens.First(); !itens.Eof() && !algum; itens.Next()) algum = itens.FieldByName("SELECIONADO").AsInteger() == 1;
  itens.First();
  itens.EnableControls();
  if (!algum) {
    ui::MessageDlg("É Necessário selecionar ao menos um arquivo!", ui::MsgDlgType::Warning, ui::mbOK);
    rtl::Abort();
  }
  const std::string estacao = NomeTerminal();
  int falhas = 0;
  itens.DisableControls();
  for (itens.First(); !itens.Eof(); itens.Next()) {
    // A file sent is unticked below, so a second click skips it and takes only what is still
    // ticked.
    if (itens.FieldByName("SELECIONADO").AsInteger() != 1) continue;
    const std::string nome = itens.FieldByName("NOME_ARQUIVO").AsString();
    // Writes to the current row, so it may only be called before the loop moves on. It leaves
    // SELECIONADO alone: a file that failed before being unticked goes again at the next click.
    auto falhou = [&](const std::string& linha) {
      Memo1->Lines().Add(linha);
      itens.Edit();
      itens.FieldByName("STATUS").SetAsString("Falhou");
      itens.Post();
      ++falhas;
    };
    try {
      // The throw lands in the general handler below, which marks the file and goes on. The dialog
      // thus appears once per ticked file: three files give three dialogs and three FALHA lines.
      if (sPorta == "GENERIC") {
        const std::string texto = "Porta inválida! (" + sPorta + ")";
        ui::MessageDlg(texto, ui::MsgDlgType::Error, ui::mbOK);
        throw rtl::Exception(texto);
      }
      // One of these two is used, and both live for a single pass, so each file gets its own print
      // job or its own opening of the port.
      std::optional<io::PrinterTextDevice> impressora;
      io::PortOutput porta;
      if (sPorta == "TSPRN" || sPorta == "PRN") {
        impressora.emplace(ServidorImpressao());
      } else {
        try {
          // Only a failed Open gets the fixed "Acesso Negado" text; errors raised later go to the
          // outer handlers. The `continue` skips the log, as nothing was sent.
          porta.Open(sPorta);
        } catch (const io::PortError&) {
          falhou("FALHA: Acesso Negado. Arquivo " + nome);
          continue;
        }
      }
      Q_ArqGRF.Close();
      Q_ArqGRF.ParamByName("ID_ARQUIVOS_GRF").SetAsFloat(itens.FieldByName("ID_ARQUIVOS_GRF").AsFloat());
      Q_ArqGRF.Open();
      const std::string arquivo = Q_ArqGRF.FieldByName("ARQUIVO").AsString();
      if (impressora) {
        impressora->Write(arquivo);
        // Closed explicitly, inside the try, so that an exception from Close is met before the
        // success line and the log are written.
        impressora->Close();
      } else {
        porta.Write(arquivo);
        porta.Close();
      }
      Memo1->Lines().Add("SUCESSO: Arquivo " + nome + " OK!");
      itens.Edit();
      itens.FieldByName("SELECIONADO").SetAsInteger(0);
      itens.FieldByName("STATUS").SetAsString("Enviado com sucesso!");
      itens.Post();
      // Logged and committed at once: a later failure keeps this log.
      data::Query log(core::Databases());
      log.SetDatabaseName(core::kDataBase);
      // The insert and its COMMIT travel as one block. Date and user are taken by the database,
      // while station and port come from here.
      log.SQL().Add("BEGIN");
      log.SQL().Add("  INSERT INTO MORVO_PCP.ARQUIVOS_GRF_IMPRESSAO (ID_ARQUIVOS_GRF_IMPRESSAO, ID_ARQUIVOS_GRF,");
      log.SQL().Add("    DESCRICAO_PACOTE, NOME_ARQUIVO, DATA_IMPRESSAO, USUARIO_IMPRESSAO, ESTACAO_TRABALHO,");
      log.SQL().Add("    PORTA_IMPRESSAO)");
      log.SQL().Add("  VALUES (MORVO_PCP.SQ_ARQUIVOS_GRF_IMPRESSAO.NEXTVAL, :ID_ARQUIVOS_GRF, :DESCRICAO_PACOTE,");
      log.SQL().Add("    :NOME_ARQUIVO, SYSDATE, TRIM(USER), :ESTACAO_TRABALHO, :PORTA_IMPRESSAO);");
      log.SQL().Add("  COMMIT;");
      log.SQL().Add("END;");
      log.ParamByName("ID_ARQUIVOS_GRF").SetAsFloat(itens.FieldByName("ID_ARQUIVOS_GRF").AsFloat());
      log.ParamByName("DESCRICAO_PACOTE").SetAsString(itens.FieldByName("DESCRICAO_PACOTE").AsString());
      log.ParamByName("NOME_ARQUIVO").SetAsString(nome);
      log.ParamByName("ESTACAO_TRABALHO").SetAsString(estacao);
      log.ParamByName("PORTA_IMPRESSAO").SetAsString(sPorta);
      log.ExecSQL();
    } catch (const ui::DriverFailure&) {
      // Passed on ahead of the general handler, so it ends the sending instead of counting as one
      // more failed file.
      throw;
    } catch (const std::exception& e) {
      // Any other error costs only this file: its text goes to Memo1 and the loop takes the next
      // row.
      falhou("FALHA: " + std::string(e.what()) + ". Arquivo " + nome);
    }
  }
  itens.First();
  itens.EnableControls();
  // One closing message for the whole run, whether one file failed or all of them.
  if (falhas > 0)
    ui::MessageDlg("Procedimento de Envio concluído com falhas, verifique e tente novamente!", ui::MsgDlgType::Warning,
                   ui::mbOK);
  else
    ui::MessageDlg("Procedimento de Envio concluído!", ui::MsgDlgType::Information, ui::mbOK);
}
