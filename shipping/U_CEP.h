// TF_CEP: the postal-code lookup ("Pesquisa CEP"). Consulta looks up one
// CEP on the postal-code service (shipping/postal/WS_CEP.h) and copies the
// city and the postal code into MORVO_FIN.CIDADE and MORVO_FIN.CEP when they
// are missing; Pesquisa lets the operator search by address and returns the
// lookup of the chosen row.
//
// The service's credential (HASH_AUT of [cep]) is read for each call and
// sent only in the call's body: it never goes into a control, a message or
// an error text (an error whose text carried it gets it blotted out).
//
// Nothing is committed here: the rows are written on the shared session
// within whatever transaction its caller runs.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/data_source.h"
#include "platform/data/mem_dataset.h"
#include "platform/data/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/table_view.h"

struct TDadosCEP {
  double IDCidade = 0;  // id_cidade of the city row
  std::string CodigoMunicipio;
  std::string CEP;  // as 99999-999
  std::string Endereco;
  std::string UF;
  std::string Municipio;
  std::string Bairro;
};

class TF_CEP : public ui::Form {
 public:
  // Consulta's results.
  static constexpr int kEncontrado = 0;
  static constexpr int kNaoEncontrado = -1;
  static constexpr int kCancelado = -2;
  static constexpr int kFalha = 9;

  explicit TF_CEP(ui::Component* owner);
  ~TF_CEP() override;
  std::string_view ClassName() const override { return "TF_CEP"; }

  ui::Label* lblMunic;
  ui::Edit* edtMunic;
  ui::Label* lblUf;
  ui::Edit* edtUf;
  ui::Label* lblEnd;
  ui::Edit* edtEnd;
  ui::Label* lblBairro;
  ui::Edit* edtBairro;
  ui::Label* lblLimite;
  ui::SpinEdit* spnLimite;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  ui::SpeedButton* B_Localiza;
  ui::GridControl* cxGrid1;
  ui::DBTableView* cxGrid1DBTableView1;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Pesquisar1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;
  data::MemDataSet CDS;
  data::DataSource DS_CDS;
  data::Query Q_CEP;
  data::Query Q_Cidade;

  TDadosCEP Dados;

  // 0 found (Dados filled, the tables synchronised), -1 not found, 9 any
  // failure (service, answer, settings or database). Never raises.
  int Consulta(const std::string& pCEP);
  // Shows the window modally; OK: Consulta of the chosen row's CEP; else -2.
  int Pesquisa();
  void Inicializa();
  void SincronizaTabelas();

  void B_LocalizaClick(ui::Component* sender);
  void B_OKClick(ui::Component* sender);
  void B_CancelaClick(ui::Component* sender);
  void cxGrid1DBTableView1DblClick(ui::Component* sender);
  void OK1Click(ui::Component* sender);
  void Pesquisar1Click(ui::Component* sender);
  void Cancela1Click(ui::Component* sender);
};

extern ui::Ref<TF_CEP> F_CEP;

// "01001000" -> "01001-000": the dash before the sixth character; a text of
// fewer than five characters gets it at its end.
std::string CepComTraco(std::string_view cep);
