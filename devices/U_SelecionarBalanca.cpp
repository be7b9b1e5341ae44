/*
 * Lets an operator pick one of the scales registered for a company and station, and remembers the
 * pick as the default. The constructor builds the window and the query; setarParametros must run
 * next, since it binds and opens that query. OK takes the query's current row, loads its settings
 * and rewrites the default marks. Callers learn the outcome from bbalancaSelecionada.
 */
#include "devices/U_SelecionarBalanca.h"

#include "core/library.h"
#include "forms/base/Bases5.h"

TF_SelecionarBalanca::TF_SelecionarBalanca(ui::Component* owner)
    : TF_Single_Form5(owner), qryBalanca(core::Databases()) {
  SetName("F_SelecionarBalanca");
  Caption = "Balanças";
  Width = 420;
  Height = 170;
  B_Sair->Visible = false;

  spSelecionar = CriaBotao(this, "spSelecionar", ToolBar1, "&OK", "Selecionar Balança");
  spSelecionar->OnClick = [this](ui::Component* s) { spSelecionarClick(s); };
  spCancelar = CriaBotao(this, "spCancelar", ToolBar1, "&Cancelar", "Fechar a tela");
  spCancelar->OnClick = [this](ui::Component* s) { spCancelarClick(s); };

  lblBalanca = ui::New<ui::Label>(this, "lblBalanca", this);
  lblBalanca->Caption = "Balança";
  lblBalanca->Left = 12;
  lblBalanca->Top = 76;
  cmbBalanca = ui::New<ui::DBLookupComboBox>(this, "cmbBalanca", this);
  cmbBalanca->Left = 12;
  cmbBalanca->Top = 94;
  cmbBalanca->Width = 380;

  qryBalanca.SetDatabaseName(core::kDataBase);
  qryBalanca.SQL().Add("SELECT PBI.DESCRICAO_BALANCA, PBI.ID_BALANCA, PBI.ID_PARAMETRO_BALANCA_ITEM, PBI.PORTA,");
  qryBalanca.SQL().Add("       PBI.ID_PARAMETRO_BALANCA, PBI.PADRAO,");
  // The 0-based place of the item's address among the station's addresses.
  qryBalanca.SQL().Add(
      "       DENSE_RANK() OVER (ORDER BY PBI.PORTA, NVL(PBI.PORTA, CASE WHEN PBI.IP_PORTA IS NOT NULL");
  // DENSE_RANK counts from 1, hence the - 1. Equal addresses share a number and leave no gap:
  // ports A, A, B give 0, 0, 1.
  qryBalanca.SQL().Add("                          THEN PBI.IP || ':' || PBI.IP_PORTA END)) - 1 INDICE");
  qryBalanca.SQL().Add("  FROM MORVO_PCP.PARAMETRO_BALANCA_ITEM PBI");
  qryBalanca.SQL().Add("  JOIN MORVO_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA");
  qryBalanca.SQL().Add("  JOIN MORVO_PCP.PARAMETRO_BALANCA P ON P.ID_PARAMETRO_BALANCA = PBI.ID_PARAMETRO_BALANCA");
  qryBalanca.SQL().Add(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  qryBalanca.SQL().Add("   AND P.ESTACAO = :ESTACAO");
  // PADRAO is 1 on the default item, so it sorts ahead of those at 0 and is the row offered when
  // no item is asked for.
  qryBalanca.SQL().Add(" ORDER BY PBI.PADRAO DESC, PBI.ID_PARAMETRO_BALANCA_ITEM");
  dsBalanca.SetName("dsBalanca");
  dsBalanca.SetDataSet(&qryBalanca);
  cmbBalanca->KeyField = "ID_PARAMETRO_BALANCA_ITEM";
  cmbBalanca->ListField = "DESCRICAO_BALANCA";
  cmbBalanca->SetListSource(&dsBalanca);
}

// Unlinks from the outside in: combo, data source, query. Members are destroyed before the base
// form, so the combo must not keep pointing at them.
TF_SelecionarBalanca::~TF_SelecionarBalanca() {
  cmbBalanca->SetListSource(nullptr);
  dsBalanca.SetDataSet(nullptr);
  qryBalanca.Close();
}

void TF_SelecionarBalanca::setarParametros(int codigoEmpresa, std::string_view nomeEstacao,
                                           int idParametroBalancaItem) {
  icodigoEmpresa = codigoEmpresa;
  snomeEstacao = std::string(nomeEstacao);
  iidParametroBalancaItem = idParametroBalancaItem;
  // Cleared on every call, so an earlier choice does not count if the window closes without OK.
  bbalancaSelecionada = false;
  qryBalanca.Close();
  qryBalanca.ParamByName("CODIGO_EMPRESA").SetAsInteger(codigoEmpresa);
  qryBalanca.ParamByName("ESTACAO").SetAsString(snomeEstacao);
  qryBalanca.Open();
  // 0 means no particular item: the cursor stays on the first row.
  if (idParametroBalancaItem != 0) qryBalanca.Locate("ID_PARAMETRO_BALANCA_ITEM", rtl::Variant(idParametroBalancaItem));
  cmbBalanca->SetKeyValue(qryBalanca.IsEmpty() ? rtl::Variant::Null()
                                               : qryBalanca.FieldByName("ID_PARAMETRO_BALANCA_ITEM").Value());
}

void TF_SelecionarBalanca::spSelecionarClick(ui::Component*) {
  // With no scale listed, OK does nothing and the window stays open.
  if (qryBalanca.IsEmpty()) return;
  const int item = qryBalanca.FieldByName("ID_PARAMETRO_BALANCA_ITEM").AsInteger();
  iindiceBalancaSeleciona = qryBalanca.FieldByName("INDICE").AsInteger();
  pparametroPeriferico = CarregarParametrizacaoPerifericoItem(icodigoEmpresa, snomeEstacao, item);
  bbalancaSelecionada = true;
  // The chosen scale becomes the station's only default one.
  data::Query marca(core::Databases());
  marca.SetDatabaseName(core::kDataBase);
  marca.SQL().Add("UPDATE MORVO_PCP.PARAMETRO_BALANCA_ITEM");
  // One statement marks the chosen item and clears its siblings under the same
  // ID_PARAMETRO_BALANCA: with items 7, 8, 9 and 8 chosen, PADRAO becomes 0, 1, 0.
  marca.SQL().Add("   SET PADRAO = CASE WHEN ID_PARAMETRO_BALANCA_ITEM = :ID_PARAMETRO_BALANCA_ITEM THEN 1 ELSE 0 END");
  marca.SQL().Add(" WHERE ID_PARAMETRO_BALANCA = (SELECT I.ID_PARAMETRO_BALANCA");
  marca.SQL().Add("                                 FROM MORVO_PCP.PARAMETRO_BALANCA_ITEM I");
  marca.SQL().Add("                                WHERE I.ID_PARAMETRO_BALANCA_ITEM = :ID_PARAMETRO_BALANCA_ITEM)");
  marca.ParamByName("ID_PARAMETRO_BALANCA_ITEM").SetAsInteger(item);
  marca.ExecSQL();
  Close();
}

// Only the flag is reset; the index and settings of an earlier choice remain, so test the flag
// before using them.
void TF_SelecionarBalanca::spCancelarClick(ui::Component*) {
  bbalancaSelecionada = false;
  Close();
}
