/*
 * Asks why a load above capacity is released and shows the vehicle's figures beside the answer.
 * The constructor binds the memo and the left-hand texts to the release row held by
 * F_ExpedicaoNovo, so that form must exist first, and the right-hand texts to the window's own
 * query. FormShow runs this query for the current load list, and the after-open handler formats
 * its numbers. The buttons only set the modal result; nothing here posts or cancels the release
 * row.
 */
#include "shipping/U_ExpedicaoNovoJustificativaLiberacaoCarga.h"

#include "core/library.h"
#include "forms/base/Bases5.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/U_ExpedicaoNovo.h"

ui::Ref<TF_ExpedicaoNovoJustificativaLiberacaoCarga> F_ExpedicaoNovoJustificativaLiberacaoCarga;

namespace {

// Compared with the length of the memo text: 19 characters are refused and 20 pass. The warning in
// B_ConfirmarClick spells the number out, so the two must change together.
constexpr size_t kMotivoMinimo = 20;

// Puts the caption at the given spot and the bound text 16 below it, so rows must lie further
// apart than that; the callers step by 40. The caption's component name is derived from the
// text's, dbPlaca giving dbPlaca_Label, which keeps both names distinct.
ui::DBText* CampoDaJanela(ui::Form* f, ui::WinControl* pai, std::string_view nome, std::string_view titulo,
                  data::DataSource* fonte, std::string_view campo, int left, int top) {
  auto* l = ui::New<ui::Label>(f, std::string(nome) + "_Label", pai);
  l->Caption = std::string(titulo);
  l->Left = left;
  l->Top = top;
  auto* t = ui::New<ui::DBText>(f, nome, pai);
  t->Left = left;
  t->Top = top + 16;
  t->Width = 150;
  t->SetDataField(std::string(campo));
  t->SetDataSource(fonte);
  return t;
}

}  // namespace

TF_ExpedicaoNovoJustificativaLiberacaoCarga::TF_ExpedicaoNovoJustificativaLiberacaoCarga(ui::Component* owner)
    : TF_Single_Form5(owner), Q_DadosVeiculo(core::Databases()) {
  SetName("F_ExpedicaoNovoJustificativaLiberacaoCarga");
  Caption = "Justificativa Liberação Carga Máxima";
  Width = 640;
  Height = 400;

  B_Confirmar = CriaBotao(this, "B_Confirmar", ToolBar1, "&Confirmar", "Confirmar Liberação de Carga Máxia Expedição");

  data::DataSource* liberacao = &F_ExpedicaoNovo->DS_JustificativaLiberacaoCarga;
  dbCodigo = CampoDaJanela(this, this, "dbCodigo", "Código", liberacao, "ID_LOG_PERMISSAO_CARGA_EXP", 12, 60);
  dbRomaneio = CampoDaJanela(this, this, "dbRomaneio", "Romaneio", liberacao, "DESCRICAO_ROMANEIO", 170, 60);
  dbUsuario = CampoDaJanela(this, this, "dbUsuario", "Usuário", liberacao, "USUARIO", 12, 100);
  dbData = CampoDaJanela(this, this, "dbData", "Data", liberacao, "DATA_LIBERACAO", 170, 100);
  auto* motivo = ui::New<ui::Label>(this, "lblMotivo", this);
  motivo->Caption = "Motivo";
  motivo->Left = 12;
  motivo->Top = 140;
  mmMotivo = ui::New<ui::DBMemo>(this, "mmMotivo", this);
  mmMotivo->Left = 12;
  mmMotivo->Top = 156;
  mmMotivo->Width = 400;
  mmMotivo->Height = 120;
  mmMotivo->SetDataField("MOTIVO_LIBERACAO");
  mmMotivo->SetDataSource(liberacao);

  Q_DadosVeiculo.SetDatabaseName(core::kDataBase);
  auto& q = Q_DadosVeiculo.SQL();
  // Any load list of a group has to give the same figures, so the parameter is first turned into
  // the group's master. With lists 11 and 12 under master 10, a parameter of 11 gives 10, and 10
  // gives itself because its master column is null.
  q.Add("SELECT /*PRG #7842*/ M.SEQUENCIAL_ROMANEIO, M.ID_PESAGEM, PS.TARA TARA_KG, E.NUMERO_PLACA,");
  q.Add("       E.CAPACIDADE_CARGA, G.PESO_EXPEDIDO, G.PESO_EXPEDIDO CARREGADO_CARGA,");
  // Goes below zero on an overload: a capacity of 10000 with 10500 shipped leaves -500.
  q.Add("       E.CAPACIDADE_CARGA - G.PESO_EXPEDIDO RESTANTE_CARGA");
  q.Add("  FROM MORVO_VEN.ROMANEIO M");
  // Sums the lots of the master and of the lists pointing to it, 10, 11 and 12 in the example. An
  // aggregate without GROUP BY gives exactly one row, and NVL makes it 0 when there is no weight,
  // so the join ON 1 = 1 neither drops nor multiplies the master's row.
  q.Add("  JOIN (SELECT NVL(SUM(L.PESO), 0) PESO_EXPEDIDO");
  q.Add("          FROM MORVO_VEN.ROMANEIO R2");
  q.Add("          JOIN MORVO_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R2.SEQUENCIAL_ROMANEIO");
  q.Add("          JOIN MORVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO");
  q.Add(
      "          LEFT OUTER JOIN MORVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO");
  q.Add("         WHERE (R2.SEQUENCIAL_ROMANEIO = (SELECT NVL(A.SEQUENCIAL_ROMANEIO_MESTRE, A.SEQUENCIAL_ROMANEIO)");
  q.Add("                                            FROM MORVO_VEN.ROMANEIO A");
  q.Add("                                           WHERE A.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)");
  q.Add("                AND R2.SEQUENCIAL_ROMANEIO_MESTRE IS NULL)");
  q.Add(
      "            OR R2.SEQUENCIAL_ROMANEIO_MESTRE = (SELECT NVL(A.SEQUENCIAL_ROMANEIO_MESTRE, "
      "A.SEQUENCIAL_ROMANEIO)");
  q.Add("                                                  FROM MORVO_VEN.ROMANEIO A");
  q.Add("                                                 WHERE A.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)) G");
  q.Add("    ON 1 = 1");
  // These are inner joins: without a weighing, or without equipment of the same plate, the query
  // is empty and the vehicle texts have no row to show.
  q.Add("  JOIN MORVO_PEC.PESAGEM PS ON PS.ID_PESAGEM = M.ID_PESAGEM");
  q.Add("  JOIN MORVO_FRO.EQUIPAMENTO E");
  // Both plates lose blanks and hyphens and are put in upper case, so abc-1234 matches ABC 1234.
  q.Add("    ON REPLACE(REPLACE(UPPER(TRIM(E.NUMERO_PLACA)), ' ', ''), '-', '') =");
  q.Add("       REPLACE(REPLACE(UPPER(TRIM(PS.PLACA)), ' ', ''), '-', '')");
  q.Add(" WHERE M.SEQUENCIAL_ROMANEIO = (SELECT NVL(A.SEQUENCIAL_ROMANEIO_MESTRE, A.SEQUENCIAL_ROMANEIO)");
  q.Add("                                  FROM MORVO_VEN.ROMANEIO A");
  q.Add("                                 WHERE A.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)");
  DS_DadosVeiculo.SetDataSet(&Q_DadosVeiculo);
  dbPlaca = CampoDaJanela(this, this, "dbPlaca", "Placa do Veículo", &DS_DadosVeiculo, "NUMERO_PLACA", 430, 60);
  dbTara = CampoDaJanela(this, this, "dbTara", "Tara Veículo", &DS_DadosVeiculo, "TARA_KG", 430, 100);
  dbCapacidade = CampoDaJanela(this, this, "dbCapacidade", "Capacidade", &DS_DadosVeiculo, "CAPACIDADE_CARGA", 430, 140);
  dbCarregado = CampoDaJanela(this, this, "dbCarregado", "Carregado", &DS_DadosVeiculo, "CARREGADO_CARGA", 430, 180);
  dbRestante = CampoDaJanela(this, this, "dbRestante", "Restante", &DS_DadosVeiculo, "RESTANTE_CARGA", 430, 220);

  Q_DadosVeiculo.AfterOpen = [this](data::DataSet& d) { Q_DadosVeiculoAfterOpen(d); };
  B_Confirmar->OnClick = [this](ui::Component* s) { B_ConfirmarClick(s); };
}

// The query and its data source are members and die before the base class part, which still owns
// the bound controls. Everything is therefore detached here first, including the controls tied to
// the data source of the other form.
TF_ExpedicaoNovoJustificativaLiberacaoCarga::~TF_ExpedicaoNovoJustificativaLiberacaoCarga() {
  for (ui::DBText* t :
       {dbCodigo, dbRomaneio, dbUsuario, dbData, dbPlaca, dbTara, dbCapacidade, dbCarregado, dbRestante})
    t->SetDataSource(nullptr);
  mmMotivo->SetDataSource(nullptr);
  DS_DadosVeiculo.SetDataSet(nullptr);
  Q_DadosVeiculo.AfterOpen = nullptr;
}

// The query is closed before its parameter changes, so each showing reads the load list selected
// now and the weight shipped so far.
void TF_ExpedicaoNovoJustificativaLiberacaoCarga::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  Q_DadosVeiculo.Close();
  Q_DadosVeiculo.ParamByName("SEQUENCIAL_ROMANEIO")
      .SetAsFloat(F_ExpedicaoNovo->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
  Q_DadosVeiculo.Open();
}

// Runs at each opening, when the fields exist. The format groups thousands and keeps one decimal:
// 12345.67 reads 12,345.7 with English separators.
void TF_ExpedicaoNovoJustificativaLiberacaoCarga::Q_DadosVeiculoAfterOpen(data::DataSet&) {
  for (const char* campo : {"CAPACIDADE_CARGA", "CARREGADO_CARGA", "RESTANTE_CARGA", "TARA_KG"})
    Q_DadosVeiculo.FieldByName(campo).SetDisplayFormat(",0.0");
}

void TF_ExpedicaoNovoJustificativaLiberacaoCarga::B_ConfirmarClick(ui::Component*) {
  // A refusal returns without touching ModalResult, so the window stays open with the text typed
  // so far.
  if (rtl::Length(mmMotivo->Text()) < kMotivoMinimo) {
    ui::MessageDlg("ATENÇÃO! O Motivo da Liberação deverá conter no mínimo 20 caracteres. Por favor verifique.",
                   ui::MsgDlgType::Warning, ui::mbOK);
    return;
  }
  ModalResult = ui::mrOk;
}

void TF_ExpedicaoNovoJustificativaLiberacaoCarga::B_SairClick(ui::Component*) { ModalResult = ui::mrCancel; }
