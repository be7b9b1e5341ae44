/*
 * Builds the postal-code window and runs its two calls to the service. A search by address fills
 * the in-memory dataset CDS, which the grid shows through DS_CDS; accepting the window hands the
 * current row's code to Consulta. Consulta clears Dados, asks the service for that code, fills
 * Dados from the first answer and then adds the city and postal-code rows that the database lacks.
 * Dados and CDS are the state the methods share: SincronizaTabelas reads what Consulta has just
 * put in Dados, and Pesquisa reads the row on which CDS was left.
 */
#include "shipping/U_CEP.h"

#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/Bases5.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"
#include "platform/ui/table_column.h"
#include "shipping/postal/WS_CEP.h"

ui::Ref<TF_CEP> F_CEP;

namespace {

struct Campo {
  ui::Label* rotulo;
  ui::Edit* edit;
};

Campo CriaCampo(ui::Form* form, const char* rotulo, const char* nome, const char* titulo, int ordem) {
  auto* l = ui::New<ui::Label>(form, rotulo);
  l->SetParent(form);
  l->Caption = titulo;
  auto* e = ui::New<ui::Edit>(form, nome);
  e->SetParent(form);
  e->CharCase = ui::CharCase::Upper;
  e->TabOrder = ordem;
  l->SetFocusControl(e);
  return {l, e};
}

void ColunaDaGrade(ui::Form* form, ui::DBTableView* view, const char* campo, const char* titulo, int largura) {
  ui::AddReadOnlyColumn(form, view, std::string("cxGrid1DBTableView1") + campo, campo, titulo, largura);
}

// The text of an error with the service's credential blotted out.
[[noreturn]] void RelancaSemCredencial(const std::string& credencial) {
  try {
    // Rethrows the exception being handled in order to sort it by type, so this must be called
    // from inside a catch block; with none active, a bare throw ends the program.
    throw;
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    const std::string texto = e.what();
    // An empty credential is tested first because find would match it in any text. An error that
    // does not carry the credential goes on unchanged, with its type; one that does becomes a
    // plain rtl::Exception.
    if (credencial.empty() || texto.find(credencial) == std::string::npos) throw;
    throw rtl::Exception(rtl::StringReplace(texto, credencial, "***", rtl::rfReplaceAll));
  }
}

}  // namespace

std::string CepComTraco(std::string_view cep) {
  // As the old runtime's Insert: past the end, at the end.
  if (cep.size() < 5) return std::string(cep) + "-";
  // Expects the digits without a dash: "01001-000" would come out as "01001--000".
  return std::string(cep.substr(0, 5)) + "-" + std::string(cep.substr(5));
}

TF_CEP::TF_CEP(ui::Component* owner) : ui::Form(owner), Q_CEP(core::Databases()), Q_Cidade(core::Databases()) {
  SetName("F_CEP");
  Caption = "Pesquisa CEP";
  Position = ui::FormPosition::ScreenCenter;
  Width = 640;
  Height = 420;

  const PainelFerramentas painel = CriaPainelFerramentas(this, 60, 40);
  ToolBar1 = painel.ToolBar1;
  B_OK = CriaBotao(this, "B_OK", ToolBar1, "&OK", "");
  B_Cancela = CriaBotao(this, "B_Cancela", ToolBar1, "&Cancela", "");
  B_Localiza = CriaBotao(this, "B_Localiza", ToolBar1, "&Localizar", "");

  Campo c = CriaCampo(this, "lblMunic", "edtMunic", "Município", 0);
  lblMunic = c.rotulo, edtMunic = c.edit;
  c = CriaCampo(this, "lblUf", "edtUf", "UF", 1);
  lblUf = c.rotulo, edtUf = c.edit;
  c = CriaCampo(this, "lblEnd", "edtEnd", "Endereço", 2);
  lblEnd = c.rotulo, edtEnd = c.edit;
  c = CriaCampo(this, "lblBairro", "edtBairro", "Bairro", 3);
  lblBairro = c.rotulo, edtBairro = c.edit;
  lblLimite = ui::New<ui::Label>(this, "lblLimite");
  lblLimite->SetParent(this);
  lblLimite->Caption = "Limitar ao máximo";
  spnLimite = ui::New<ui::SpinEdit>(this, "spnLimite");
  spnLimite->SetParent(this);
  spnLimite->TabOrder = 4;
  spnLimite->SetValue(30);
  lblLimite->SetFocusControl(spnLimite);

  CDS.SetName("CDS");
  CDS.AddField("Cep", data::FieldType::String, 10);
  CDS.AddField("Endereco", data::FieldType::String, 100);
  CDS.AddField("Bairro", data::FieldType::String, 100);
  CDS.AddField("Municipio", data::FieldType::String, 100);
  CDS.AddField("Uf", data::FieldType::String, 2);
  CDS.CreateDataSet();
  DS_CDS.SetName("DS_CDS");
  DS_CDS.SetDataSet(&CDS);

  cxGrid1 = ui::New<ui::GridControl>(this, "cxGrid1", this);
  cxGrid1->TabOrder = 5;
  cxGrid1DBTableView1 = ui::New<ui::DBTableView>(this, "cxGrid1DBTableView1");
  cxGrid1DBTableView1->Editing = false;
  cxGrid1->SetView(cxGrid1DBTableView1);
  cxGrid1DBTableView1->SetDataSource(&DS_CDS);
  ColunaDaGrade(this, cxGrid1DBTableView1, "Cep", "CEP", 70);
  ColunaDaGrade(this, cxGrid1DBTableView1, "Endereco", "Endereco", 250);
  ColunaDaGrade(this, cxGrid1DBTableView1, "Bairro", "Bairro", 120);
  ColunaDaGrade(this, cxGrid1DBTableView1, "Municipio", "Municipio", 120);
  ColunaDaGrade(this, cxGrid1DBTableView1, "Uf", "UF", 30);

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Pesquisar1 = CriaItem(this, PopupMenu1, "Pesquisar1", "&Localizar", ui::MakeShortCut(ui::VK_F3, 0));
  OK1 = CriaItem(this, PopupMenu1, "OK1", "OK", ui::MakeShortCut(ui::VK_RETURN, 0));
  Cancela1 = CriaItem(this, PopupMenu1, "Cancela1", "Cancela", ui::MakeShortCut(ui::VK_ESCAPE, 0));
  // Attached to the form so that the items' shortcuts serve as the window's keys.
  SetPopupMenu(PopupMenu1);

  Q_CEP.SetName("Q_CEP");
  Q_CEP.SetDatabaseName(core::kDataBase);
  Q_CEP.SQL().SetText("SELECT CEP FROM MORVO_FIN.CEP WHERE CEP = :CEP");
  Q_Cidade.SetName("Q_Cidade");
  Q_Cidade.SetDatabaseName(core::kDataBase);
  // A city is matched by state and name. The municipality code plays no part, so a different
  // spelling of the same city gets a row of its own.
  Q_Cidade.SQL().SetText("SELECT ID_CIDADE FROM MORVO_FIN.CIDADE WHERE UF = :UF AND DESCRICAO = :DESCRICAO");

  B_OK->OnClick = [this](ui::Component* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](ui::Component* s) { B_CancelaClick(s); };
  B_Localiza->OnClick = [this](ui::Component* s) { B_LocalizaClick(s); };
  cxGrid1DBTableView1->OnDblClick = [this](ui::Component* s) { cxGrid1DBTableView1DblClick(s); };
  OK1->OnClick = [this](ui::Component* s) { OK1Click(s); };
  Pesquisar1->OnClick = [this](ui::Component* s) { Pesquisar1Click(s); };
  Cancela1->OnClick = [this](ui::Component* s) { Cancela1Click(s); };
}

TF_CEP::~TF_CEP() {
  // CDS and DS_CDS are members and are destroyed as soon as this body ends, before the base form.
  // The view is therefore unlinked from the source, and the source from the dataset, while both
  // still exist.
  cxGrid1DBTableView1->SetDataSource(nullptr);
  DS_CDS.SetDataSet(nullptr);
  CDS.Close();
  Q_CEP.Close();
  Q_Cidade.Close();
}

void TF_CEP::Inicializa() { Dados = TDadosCEP{}; }

int TF_CEP::Consulta(const std::string& pCEP) {
  std::string cep = pCEP;
  // Only a dash in sixth place of nine is removed: "01001-000" is sent as "01001000", while
  // "0100-1000" goes out as given.
  if (rtl::Length(cep) == 9 && cep[5] == '-') cep.erase(5, 1);
  try {
    // Cleared before the service is asked, so a failed or empty lookup does not leave the previous
    // address in Dados.
    Inicializa();
    const ConfiguracaoCep c = LeConfiguracaoCep();
    CepStructArray resposta = GetIKelvorCep(false, "")->ConsultaCep(c.hash_aut, cep, c.info);
    if (resposta.empty()) return kNaoEncontrado;
    const CepStruct& e = *resposta.front();
    Dados.CodigoMunicipio = e.cod_munic();
    Dados.CEP = CepComTraco(e.cep());
    Dados.Endereco = e.endereco();
    Dados.UF = e.uf();
    Dados.Municipio = e.nome_munic();
    Dados.Bairro = e.bairro();
    // Runs last because it works from Dados. If it fails, the result is kFalha but Dados keeps the
    // address already read.
    SincronizaTabelas();
    return kEncontrado;
  } catch (const std::exception&) {
    // The service unreachable, its answer unreadable, a row not written: all alike.
    return kFalha;
  }
}

// Adds the missing rows and leaves existing ones as they are. The city comes first because the
// postal-code row stores its IDCidade, which is either read from the row found or drawn from the
// sequence.
void TF_CEP::SincronizaTabelas() {
  Q_Cidade.Close();
  Q_Cidade.ParamByName("UF").SetAsString(Dados.UF);
  Q_Cidade.ParamByName("DESCRICAO").SetAsString(Dados.Municipio);
  Q_Cidade.Open();
  const bool cidade_existe = !Q_Cidade.IsEmpty();
  if (cidade_existe) Dados.IDCidade = Q_Cidade.FieldByName("ID_CIDADE").AsFloat();
  Q_Cidade.Close();
  if (!cidade_existe) {
    Dados.IDCidade = ProximoValorSequencia("MORVO_FIN.SQ_CIDADE");
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().SetText(
        "INSERT INTO MORVO_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
        "VALUES (:ID_CIDADE, :CODIGO, :DESCRICAO, :UF, :CODIGO_MUNICIPIO_IBGE)");
    q.ParamByName("ID_CIDADE").SetAsFloat(Dados.IDCidade);
    // A new city's id serves as its CODIGO too.
    q.ParamByName("CODIGO").SetAsFloat(Dados.IDCidade);
    q.ParamByName("DESCRICAO").SetAsString(Dados.Municipio);
    q.ParamByName("UF").SetAsString(Dados.UF);
    q.ParamByName("CODIGO_MUNICIPIO_IBGE").SetAsLargeInt(rtl::StrToInt(Dados.CodigoMunicipio));
    q.ExecSQL();
  }

  Q_CEP.Close();
  Q_CEP.ParamByName("CEP").SetAsString(Dados.CEP);
  Q_CEP.Open();
  const bool cep_existe = !Q_CEP.IsEmpty();
  Q_CEP.Close();
  if (!cep_existe) {
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().SetText(
        "INSERT INTO MORVO_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) "
        "VALUES (:CEP, :LOGRADOURO, :CODIGO_CIDADE, :BAIRRO)");
    q.ParamByName("CEP").SetAsString(Dados.CEP);
    q.ParamByName("LOGRADOURO").SetAsString(Dados.Endereco);
    q.ParamByName("CODIGO_CIDADE").SetAsFloat(Dados.IDCidade);
    q.ParamByName("BAIRRO").SetAsString(Dados.Bairro);
    q.ExecSQL();
  }
}

int TF_CEP::Pesquisa() {
  if (ShowModal() != ui::mrOk) return kCancelado;
  // With no rows the empty text is looked up all the same, so Dados is cleared and the result is
  // Consulta's. A row's code has its dash, which Consulta takes out.
  return Consulta(CDS.IsEmpty() ? std::string() : CDS.FieldByName("Cep").AsString());
}

void TF_CEP::B_LocalizaClick(ui::Component*) {
  // Read outside the try, because the handler needs c.hash_aut to mask the error text.
  const ConfiguracaoCep c = LeConfiguracaoCep();
  CepStructArray resposta;
  try {
    resposta = GetIKelvorCep(false, "")->ConsultaEndereco(c.hash_aut, edtEnd->Text(), edtBairro->Text(),
                                                          edtMunic->Text(), edtUf->Text(), spnLimite->Value(), c.info);
  } catch (...) {
    RelancaSemCredencial(c.hash_aut);
  }
  // The answer is complete before the old list is dropped, so a failed search leaves the rows on
  // show untouched. Closing and recreating the dataset empties it.
  CDS.Close();
  CDS.CreateDataSet();
  for (const auto& e : resposta) {
    CDS.Append();
    CDS.FieldByName("Cep").SetAsString(CepComTraco(e->cep()));
    CDS.FieldByName("Endereco").SetAsString(e->endereco());
    CDS.FieldByName("Bairro").SetAsString(e->bairro());
    CDS.FieldByName("Municipio").SetAsString(e->nome_munic());
    CDS.FieldByName("Uf").SetAsString(e->uf());
    CDS.Post();
  }
  // Back to the first row: unless the operator chooses another, OK takes this one.
  CDS.First();
  cxGrid1->SetFocus();
}

void TF_CEP::B_OKClick(ui::Component*) { ModalResult = ui::mrOk; }

void TF_CEP::B_CancelaClick(ui::Component*) { ModalResult = ui::mrCancel; }

// The double click and the menu items press the buttons instead of acting themselves, so each
// action has one handler.
void TF_CEP::cxGrid1DBTableView1DblClick(ui::Component*) { B_OK->Click(); }

void TF_CEP::OK1Click(ui::Component*) { B_OK->Click(); }

void TF_CEP::Pesquisar1Click(ui::Component*) { B_Localiza->Click(); }

void TF_CEP::Cancela1Click(ui::Component*) { B_Cancela->Click(); }
