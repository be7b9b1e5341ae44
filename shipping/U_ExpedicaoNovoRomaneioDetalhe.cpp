/*
 * Builds and runs the detail window of one shipping manifest: header edits, its orders, and its
 * sanitary certificates. The manifest row isn't owned here; the edits bind to the data source of
 * the list window, which must be open before this one is constructed and while it is used. Code
 * edits share one pattern: a lookup button or F3 picks a code, and the edit's exit handler
 * validates it and fills the dependent names, plates and control states. FormShow loads the
 * queries and decides what is visible, enabled and masked. Certificates live in a cached query of
 * this window, written to the database after a post or delete.
 */
#include "shipping/U_ExpedicaoNovoRomaneioDetalhe.h"

#include <cstdlib>
#include <memory>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/Bases5.h"
#include "forms/base/U_PesquisaGlobal.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"
#include "shipping/Auxiliares.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/Webhooks_API_Expedicao.h"

ui::Ref<TF_ExpedicaoNovoRomaneioDetalhe> F_ExpedicaoNovoRomaneioDetalhe;

namespace {

// Old plates (ABC-1234) and the common-market ones (ABC1D23); the dash is
// not stored.
constexpr const char* kMascaraPlaca = ">LLL-9A99;0;_";
// FormShow sets the mask on these fields and the destructor clears it through the same array, so a
// plate field added here is covered in both places.
constexpr const char* kCamposPlaca[] = {"PLACA_VEICULO", "PLACA_CARRETA", "PLACA_CARRETA2"};

// Access to the list window goes through this check, so a missing list raises a readable message
// instead of dereferencing null. The destructor tests the pointer itself, because throwing there
// would end the program.
TF_ExpedicaoNovo& Lista() {
  if (!F_ExpedicaoNovo) throw rtl::Exception("A janela de Expedição não está aberta.");
  return *F_ExpedicaoNovo;
}

// The address points into the list window, so controls bound to it depend on that window staying
// alive. The constructor calls this through Ligado, which is why building the form without the
// list raises the exception from Lista.
data::DataSource* Fonte() { return &Lista().DS_Romaneio; }

// The company comes from the list window's own Q_Empresa, not from the member of the same name in
// this form, which reads a country code.
int EmpresaDoCabecalho() { return Lista().Q_Empresa.FieldByName("CODIGO_EMPRESA").AsInteger(); }

using shipping::auxiliar::Rotulo;

// Creates a data-aware control and binds it to a manifest field in one step. T needs SetDataSource
// and SetDataField as well as the position properties, so plain controls are created with ui::New
// instead.
template <class T>
T* Ligado(ui::Form* f, std::string_view nome, ui::WinControl* pai, std::string_view campo, int left, int top,
          int width) {
  auto* c = ui::New<T>(f, nome, pai);
  c->SetDataSource(Fonte());
  c->SetDataField(std::string(campo));
  c->Left = left;
  c->Top = top;
  c->Width = width;
  return c;
}

// The button does nothing until LigaPesquisas gives it a click handler. A new one therefore also
// needs an entry in that table.
ui::SpeedButton* BotaoPesquisa(ui::Form* f, std::string_view nome, ui::WinControl* pai, int left, int top) {
  auto* b = ui::New<ui::SpeedButton>(f, nome, pai);
  b->Caption = "...";
  b->Left = left;
  b->Top = top;
  b->Width = 22;
  return b;
}

using shipping::auxiliar::NaBase;

// Handlers test this before calling Edit, so a row already being inserted or edited keeps its
// state and its pending values.
bool EditandoOuInserindo(const data::DataSet& d) {
  return d.State() == data::DataSetState::Edit || d.State() == data::DataSetState::Insert;
}

}  // namespace

// Creates the controls first, then the query texts, and links events last, since the handlers and
// the lookup table use pointers that must already be set. No query is opened here: the parameters
// depend on the manifest and are filled in by FormShow.
TF_ExpedicaoNovoRomaneioDetalhe::TF_ExpedicaoNovoRomaneioDetalhe(ui::Component* owner)
    : TF_DetailGrid2(owner),
      Q_ModalidadePadrao(core::Databases()),
      Q_UF(core::Databases()),
      Q_Pedido(core::Databases()),
      Q_Certificado(core::Databases()),
      Q_Container(core::Databases()),
      Q_Parametros(core::Databases()),
      Q_Empresa(core::Databases()),
      Q_Cliente(core::Databases()),
      Q_PermissaoFuncionario(core::Databases()) {
  SetName("F_ExpedicaoNovoRomaneioDetalhe");
  Caption = "Detalhes Romaneio";
  Width = 863;
  Height = 651;
  // Both the button and the menu item inherited from the base are switched off, so this window
  // offers neither way to start a new record.
  B_Novo->Visible = false;
  B_Novo->Enabled = false;
  Novo1->Visible = false;
  Novo1->Enabled = false;

  Panel1 = ui::New<ui::Panel>(this, "Panel1", this);
  Panel1->Align = ui::Align::Top;
  Panel1->Height = 287;
  ui::Panel* p = Panel1;
  Rotulo(this, "Label1", p, "Número", 8, 4);
  DBText_Numero = Ligado<ui::DBText>(this, "DBText_Numero", p, "SEQUENCIAL_ROMANEIO", 8, 20, 80);
  Rotulo(this, "Label2", p, "Data", 100, 4);
  DBDate_Data = Ligado<ui::DBDateEdit>(this, "DBDate_Data", p, "DATA", 100, 20, 100);
  Rotulo(this, "Label3", p, "Data Saída", 210, 4);
  DBDate_DataSaida = Ligado<ui::DBDateEdit>(this, "DBDate_DataSaida", p, "DATA_SAIDA", 210, 20, 100);
  Rotulo(this, "Label4", p, "Transportadora", 320, 4);
  DBEdit2 = Ligado<ui::DBEdit>(this, "DBEdit2", p, "SEQUENCIAL_TRANSPORTADORA", 320, 20, 60);
  b_transportadora = BotaoPesquisa(this, "b_transportadora", p, 382, 20);
  DBText_Transportadora =
      Ligado<ui::DBText>(this, "DBText_Transportadora", p, "RAZAO_SOCIAL_TRANSPORTADORA", 408, 24, 250);
  DBRadioTransporte = Ligado<ui::DBRadioGroup>(this, "DBRadioTransporte", p, "TIPO_TRANSPORTE", 670, 4, 180);
  DBRadioTransporte->Caption = "Transporte";
  DBRadioTransporte->Items().Add("Terceiros");
  DBRadioTransporte->Items().Add("Próprio");
  // Values pair with Items by position: "Terceiros" stores TE and "Próprio" stores PR. Reordering
  // one list without the other would change the meaning of saved rows.
  DBRadioTransporte->Values().Add("TE");
  DBRadioTransporte->Values().Add("PR");
  Rotulo(this, "Label5", p, "Frete por Conta", 8, 46);
  dblkModalidadeFrete =
      Ligado<ui::DBLookupComboBox>(this, "dblkModalidadeFrete", p, "CODIGO_MODALIDADE_FRETE", 8, 62, 300);
  NaBase(Q_ModalidadePadrao);
  Q_ModalidadePadrao.SQL().Add(
      "SELECT /*PRG #7918*/ M.CODIGO_MODALIDADE_FRETE, SUBSTR(M.CODIGO_MODALIDADE_FRETE || ' - ' || M.DESCRICAO, 1, "
      "120) DESCRICAO");
  Q_ModalidadePadrao.SQL().Add("  FROM MORVO_FIS.MODALIDADE_FRETE_NFE M");
  // The version parameter decides how many freight types are offered. "3.10" gives the digit 3,
  // and 3 > 3 is false, so only codes 0, 1, 2 and 9 remain; "4.00" gives 4 and lets the whole
  // table through. FormShow supplies the version before opening.
  Q_ModalidadePadrao.SQL().Add(" WHERE (M.CODIGO_MODALIDADE_FRETE IN (0, 1, 2, 9)");
  Q_ModalidadePadrao.SQL().Add("        OR TO_NUMBER(SUBSTR(:VERSAO_XML_NFE, 1, 1)) > 3)");
  Q_ModalidadePadrao.SQL().Add(" ORDER BY M.CODIGO_MODALIDADE_FRETE");
  DS_ModalidadePadrao.SetDataSet(&Q_ModalidadePadrao);
  // The combo stores the code in the manifest but shows the joined text, so code 0 appears as "0 -
  // " followed by its description.
  dblkModalidadeFrete->KeyField = "CODIGO_MODALIDADE_FRETE";
  dblkModalidadeFrete->ListField = "DESCRICAO";
  dblkModalidadeFrete->SetListSource(&DS_ModalidadePadrao);

  Rotulo(this, "Label6", p, "Veículo", 320, 46);
  edt_veiculo = Ligado<ui::DBEdit>(this, "edt_veiculo", p, "CODIGO_VEICULO", 320, 62, 60);
  b_veiculo = BotaoPesquisa(this, "b_veiculo", p, 382, 62);
  DBText_Veiculo = Ligado<ui::DBText>(this, "DBText_Veiculo", p, "VEICULO_DESCRICAO", 408, 66, 250);
  Rotulo(this, "Label7", p, "Placa Veículo", 8, 88);
  dbEdtPlaca = Ligado<ui::DBEdit>(this, "dbEdtPlaca", p, "PLACA_VEICULO", 8, 104, 90);
  dbEdtPlaca->CharCase = ui::CharCase::Upper;
  Rotulo(this, "Label8", p, "UF", 104, 88);
  cmbUF = Ligado<ui::DBComboBox>(this, "cmbUF", p, "UF_PLACA", 104, 104, 50);
  NaBase(Q_UF);
  // The extra row with ORDEM 0 sorts a blank state ahead of the real ones, which lets the user
  // choose no state. FormShow trims the values, so that blank becomes an empty item.
  Q_UF.SQL().Add("SELECT /*PRG #7918*/ UF FROM (SELECT 0 ORDEM, ' ' UF FROM DUAL");
  Q_UF.SQL().Add("UNION ALL SELECT 1 ORDEM, E.UF FROM MORVO_MAT.ESTADO E WHERE E.UF <> '.') X ORDER BY ORDEM, UF");
  Rotulo(this, "Label9", p, "Marca", 160, 88);
  DBEdit_Marca = Ligado<ui::DBEdit>(this, "DBEdit_Marca", p, "MARCA_VEICULO", 160, 104, 140);
  DBEdit_Marca->CharCase = ui::CharCase::Upper;
  Rotulo(this, "Label10", p, "Placa 1a Carreta", 310, 88);
  DBEdit_Carreta1 = Ligado<ui::DBEdit>(this, "DBEdit_Carreta1", p, "PLACA_CARRETA", 310, 104, 90);
  DBEdit_Carreta1->CharCase = ui::CharCase::Upper;
  Rotulo(this, "Label11", p, "Placa 2a Carreta", 410, 88);
  DBEdit_Carreta2 = Ligado<ui::DBEdit>(this, "DBEdit_Carreta2", p, "PLACA_CARRETA2", 410, 104, 90);
  DBEdit_Carreta2->CharCase = ui::CharCase::Upper;

  Rotulo(this, "Label12", p, "Motorista", 8, 130);
  DBEdit5 = Ligado<ui::DBEdit>(this, "DBEdit5", p, "CODIGO_MOTORISTA", 8, 146, 60);
  b_motorista = BotaoPesquisa(this, "b_motorista", p, 70, 146);
  DBText_Motorista = Ligado<ui::DBText>(this, "DBText_Motorista", p, "MOTORISTA_NOME", 96, 150, 180);
  Rotulo(this, "Label13", p, "Entregador 1", 290, 130);
  DBEditEntregador = Ligado<ui::DBEdit>(this, "DBEditEntregador", p, "CODIGO_ENTREGADOR", 290, 146, 60);
  b_entregador = BotaoPesquisa(this, "b_entregador", p, 352, 146);
  DBText_Entregador = Ligado<ui::DBText>(this, "DBText_Entregador", p, "ENTREGADOR_NOME", 378, 150, 180);
  Rotulo(this, "Label14", p, "Entregador 2", 570, 130);
  DBE_Entregador2 = Ligado<ui::DBEdit>(this, "DBE_Entregador2", p, "CODIGO_ENTREGADOR2", 570, 146, 60);
  b_entregador2 = BotaoPesquisa(this, "b_entregador2", p, 632, 146);
  DBText_Entregador2 = Ligado<ui::DBText>(this, "DBText_Entregador2", p, "ENTREGADOR_NOME2", 658, 150, 180);

  Rotulo(this, "Label15", p, "Lacre", 8, 172);
  DBEdit6 = Ligado<ui::DBEdit>(this, "DBEdit6", p, "NUMERO_LACRE", 8, 188, 120);
  // The labels kept in members are the ones shown, hidden or moved later together with their
  // edits. The results of the other Rotulo calls are dropped because nothing changes those labels
  // after creation.
  lblLacreAgencia = Rotulo(this, "lblLacreAgencia", p, "Lacre Agência", 140, 236);
  DBEdit12 = Ligado<ui::DBEdit>(this, "DBEdit12", p, "NUMERO_LACRE_AGENCIA", 140, 252, 120);
  lblLacreNavio = Rotulo(this, "lblLacreNavio", p, "Lacre Navio", 270, 236);
  dbEdtLacreNavio = Ligado<ui::DBEdit>(this, "dbEdtLacreNavio", p, "LACRE_NAVIO", 270, 252, 120);
  lblLacreInsp = Rotulo(this, "lblLacreInsp", p, "Lacre Inspeção", 400, 236);
  dbEdtLacreInsp = Ligado<ui::DBEdit>(this, "dbEdtLacreInsp", p, "LACRE_INSPECAO", 400, 252, 120);
  Rotulo(this, "Label16", p, "Horário Lacre", 140, 172);
  DBEdit_HorarioLacre = Ligado<ui::DBEdit>(this, "DBEdit_HorarioLacre", p, "HORARIO_LACRE", 140, 188, 60);
  Rotulo(this, "Label17", p, "Numero Certificado", 210, 172);
  DBEdit_Certificado = Ligado<ui::DBEdit>(this, "DBEdit_Certificado", p, "NUMERO_CERTIFICADO", 210, 188, 120);
  Rotulo(this, "Label18", p, "Qtde. Ganchos", 340, 172);
  DBEdit4 = Ligado<ui::DBEdit>(this, "DBEdit4", p, "QUANTIDADE_GANCHO", 340, 188, 70);
  Rotulo(this, "Label19", p, "Qtde. Pallet", 420, 172);
  DBEdit7 = Ligado<ui::DBEdit>(this, "DBEdit7", p, "QUANTIDADE_PALLET", 420, 188, 70);
  lblContainer = Rotulo(this, "lblContainer", p, "Número Container", 8, 236);
  DBEdit11 = Ligado<ui::DBEdit>(this, "DBEdit11", p, "NUMERO_CONTAINER", 8, 252, 120);
  lblCarregamento = Rotulo(this, "lblCarregamento", p, "Carregamento", 500, 172);
  DBEdit_Carregamento = Ligado<ui::DBEdit>(this, "DBEdit_Carregamento", p, "CARREGAMENTO", 500, 188, 100);
  Rotulo(this, "Label20", p, "Setor Entrega", 610, 172);
  DBEdit1 = Ligado<ui::DBEdit>(this, "DBEdit1", p, "CODIGO_SETOR_ENTREGA", 610, 188, 50);
  b_setor_entrega = BotaoPesquisa(this, "b_setor_entrega", p, 662, 188);
  DBText_Setor = Ligado<ui::DBText>(this, "DBText_Setor", p, "DESCRICAO_SETOR_ENTREGA", 688, 192, 160);

  Rotulo(this, "Label21", p, "Pesagem", 8, 214 - 10);
  DBEdit8 = Ligado<ui::DBEdit>(this, "DBEdit8", p, "ID_PESAGEM", 560, 104, 80);
  btn_pesagem = BotaoPesquisa(this, "btn_pesagem", p, 642, 104);
  lblPedidoCTe = Rotulo(this, "lblPedidoCTe", p, "Pedido CT-e", 670, 88);
  edtPedidoCTe = Ligado<ui::DBEdit>(this, "edtPedidoCTe", p, "ID_CTE_PEDIDO", 670, 104, 80);
  btnPesquisaPedidoCTe = BotaoPesquisa(this, "btnPesquisaPedidoCTe", p, 752, 104);
  lblSeloFiscal = Rotulo(this, "lblSeloFiscal", p, "Selo Fiscal", 540, 236);
  DBEdit_SeloNumero = Ligado<ui::DBEdit>(this, "DBEdit_SeloNumero", p, "SELO_FISCAL_NUMERO", 540, 252, 100);
  DBEdit_SeloNumero->CharCase = ui::CharCase::Upper;
  DBEdit_SeloDigito = Ligado<ui::DBEdit>(this, "DBEdit_SeloDigito", p, "SELO_FISCAL_DIGITO", 642, 252, 30);
  DBEdit_SeloDigito->CharCase = ui::CharCase::Upper;
  lblSerie = Rotulo(this, "lblSerie", p, "Serie", 680, 236);
  DBEdit_SeloSerie = Ligado<ui::DBEdit>(this, "DBEdit_SeloSerie", p, "SELO_FISCAL_SERIE", 680, 252, 50);
  DBEdit_SeloSerie->CharCase = ui::CharCase::Upper;
  Rotulo(this, "Label22", p, "Região Venda", 670, 46);
  DBText_Regiao = Ligado<ui::DBText>(this, "DBText_Regiao", p, "REGIAO_NOME", 670, 62, 180);

  PageControl1 = ui::New<ui::PageControl>(this, "PageControl1", this);
  PageControl1->Align = ui::Align::Client;
  tsCarga = ui::New<ui::TabSheet>(this, "tsCarga", PageControl1);
  tsCarga->Caption = "&Carga";
  NaBase(Q_Pedido);
  auto& q = Q_Pedido.SQL();
  q.Add("SELECT /*PRG #7918*/ P.NUMERO_PEDIDO, P.DATA_CHEGADA, C.CGC CGC_CLIENTE,");
  q.Add("       C.NOME_FANTASIA NOME_FANTASIA_CLIENTE,");
  // Items with unit 'U' are priced by gross weight: 10 units weighing 2 each at 5 give 10 * 2 * 5
  // = 100. Items with another unit use quantity times price, so 10 at 5 give 50. A product without
  // a weight counts as 0 in the first case, and the outer NVL turns an order without items into 0
  // instead of null.
  q.Add("       NVL((SELECT SUM(CASE WHEN PR.TIPO_UNIDADE_MEDIDA = 'U'");
  q.Add("                            THEN I.QUANTIDADE * NVL(PR.PESO_BRUTO, 0) * I.VALOR_UNITARIO");
  q.Add("                            ELSE I.QUANTIDADE * I.VALOR_UNITARIO END)");
  q.Add("              FROM MORVO_VEN.ITEM_PEDIDO I");
  q.Add("              LEFT OUTER JOIN MORVO_VEN.PRODUTO PR ON PR.CODIGO_PRODUTO = I.CODIGO_PRODUTO");
  q.Add("             WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) VALOR_TOTAL,");
  // The window count repeats the number of orders on each row. DBText_Quantia can thus show the
  // total from whichever row is current, without a second query.
  q.Add("       COUNT(*) OVER () QUANTIA");
  q.Add("  FROM MORVO_VEN.PEDIDO P");
  q.Add("  JOIN MORVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE");
  q.Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND P.SEQUENCIAL_PEDIDO > 0");
  q.Add(" ORDER BY P.NUMERO_PEDIDO");
  DS_Pedido.SetDataSet(&Q_Pedido);
  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1", tsCarga);
  DBGrid1->Align = ui::Align::Client;
  DBGrid1->ReadOnly = true;
  DBGrid1->AddColumn("NUMERO_PEDIDO", "Pedido", 80);
  DBGrid1->AddColumn("DATA_CHEGADA", "Chegada", 80);
  DBGrid1->AddColumn("CGC_CLIENTE", "C.N.P.J.", 120);
  DBGrid1->AddColumn("NOME_FANTASIA_CLIENTE", "Cliente", 250);
  DBGrid1->AddColumn("VALOR_TOTAL", "Valor Total", 100).Alignment = ui::Alignment::Right;
  DBGrid1->SetDataSource(&DS_Pedido);
  lblQuantidadePedidos = Rotulo(this, "lblQuantidadePedidos", tsCarga, "Quantidade de Pedidos : ", 8, 300);
  DBText_Quantia = ui::New<ui::DBText>(this, "DBText_Quantia", tsCarga);
  DBText_Quantia->SetDataSource(&DS_Pedido);
  DBText_Quantia->SetDataField("QUANTIA");

  tsCertificado = ui::New<ui::TabSheet>(this, "tsCertificado", PageControl1);
  tsCertificado->Caption = "Ce&rtificado Sanitário Nacional";
  NaBase(Q_Certificado);
  Q_Certificado.SQL().Add("SELECT /*PRG #7918*/ C.ID_ROMANEIO_CERTIFICADO, C.SEQUENCIAL_ROMANEIO,");
  Q_Certificado.SQL().Add("       C.CERTIFICADO_SANITARIO_NACIONAL");
  Q_Certificado.SQL().Add("  FROM MORVO_VEN.ROMANEIO_CERTIFICADO C");
  Q_Certificado.SQL().Add(" WHERE C.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  Q_Certificado.SQL().Add(" ORDER BY C.ID_ROMANEIO_CERTIFICADO");
  // With cached updates, Post and Delete change only the copy in memory. The statements below run
  // when ApplyUpdates is called, so code that changes this query must also apply and then commit
  // the cache.
  Q_Certificado.SetCachedUpdates(true);
  auto& u = UpdateSQLCertificado;
  u.InsertSQL().Add("INSERT INTO MORVO_VEN.ROMANEIO_CERTIFICADO");
  u.InsertSQL().Add("  (ID_ROMANEIO_CERTIFICADO, SEQUENCIAL_ROMANEIO, CERTIFICADO_SANITARIO_NACIONAL)");
  u.InsertSQL().Add("VALUES (:ID_ROMANEIO_CERTIFICADO, :SEQUENCIAL_ROMANEIO, :CERTIFICADO_SANITARIO_NACIONAL)");
  u.ModifySQL().Add("UPDATE MORVO_VEN.ROMANEIO_CERTIFICADO SET");
  u.ModifySQL().Add(
      "  ID_ROMANEIO_CERTIFICADO = :ID_ROMANEIO_CERTIFICADO, SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO,");
  u.ModifySQL().Add("  CERTIFICADO_SANITARIO_NACIONAL = :CERTIFICADO_SANITARIO_NACIONAL");
  // The OLD_ prefix gives the value the row had before the edit. As the statement also assigns the
  // key, searching by the new value could miss the row.
  u.ModifySQL().Add(" WHERE ID_ROMANEIO_CERTIFICADO = :OLD_ID_ROMANEIO_CERTIFICADO");
  u.DeleteSQL().Add("DELETE FROM MORVO_VEN.ROMANEIO_CERTIFICADO");
  u.DeleteSQL().Add(" WHERE ID_ROMANEIO_CERTIFICADO = :OLD_ID_ROMANEIO_CERTIFICADO");
  u.DeleteSQL().Add("   AND SEQUENCIAL_ROMANEIO = :OLD_SEQUENCIAL_ROMANEIO");
  Q_Certificado.SetUpdateObject(&u);
  DS_Certificado.SetDataSet(&Q_Certificado);
  DBGrid2 = ui::New<ui::DBGrid>(this, "DBGrid2", tsCertificado);
  DBGrid2->Align = ui::Align::Client;
  DBGrid2->AddColumn("CERTIFICADO_SANITARIO_NACIONAL", "CSN", 200);
  DBGrid2->SetDataSource(&DS_Certificado);
  // The grid uses the inherited popup menu. Its add and delete items are given the handlers of the
  // two buttons further down, while the modify item is disabled because a certificate is typed
  // directly in the grid.
  DBGrid2->SetPopupMenu(PopupMenu2);
  Modifica1->Enabled = false;
  btn_Adiciona = ui::New<ui::Button>(this, "btn_Adiciona", tsCertificado);
  btn_Adiciona->Caption = "&Adiciona";
  btn_excluir = ui::New<ui::Button>(this, "btn_excluir", tsCertificado);
  btn_excluir->Caption = "&Exclui";

  for (data::Query* c : {&Q_Container, &Q_Parametros, &Q_Empresa, &Q_Cliente, &Q_PermissaoFuncionario}) NaBase(*c);
  Q_Container.SQL().Add("SELECT /*PRG #7918*/ C.SEQUENCIAL_PEDIDO, C.NUMERO_CONTAINER FROM MORVO_VEN.CONTAINER C");
  Q_Container.SQL().Add("  JOIN MORVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO");
  Q_Container.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  Q_Container.SQL().Add(" ORDER BY C.SEQUENCIAL_PEDIDO, C.NUMERO_CONTAINER");
  Q_Parametros.SQL().Add("SELECT /*PRG #7918*/ P.MASCARA_CERTIFICADO_SANITARIO, P.MASCARA_NUMERO_CONTAINER");
  Q_Parametros.SQL().Add("  FROM MORVO_VEN.PARAMETRO_EXPORTACAO P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  Q_Empresa.SQL().Add("SELECT /*PRG #7918*/ PA.CODIGO_PAIS FROM MORVO_FIS.EMPRESA E");
  // The outer join keeps the company row even when it has no country. The code is then null, which
  // doesn't match the 55 that FormShow requires for the plate mask.
  Q_Empresa.SQL().Add("  LEFT OUTER JOIN MORVO_FIS.PAIS PA ON PA.ID_PAIS = E.ID_PAIS");
  Q_Empresa.SQL().Add(" WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // Returns one row for each order of the manifest, so a manifest may mix entity types. FormShow
  // walks through the rows rather than reading just the first.
  Q_Cliente.SQL().Add("SELECT /*PRG #7918*/ E.TIPO_ENTIDADE FROM MORVO_VEN.PEDIDO P");
  Q_Cliente.SQL().Add("  JOIN MORVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE");
  Q_Cliente.SQL().Add("  JOIN MORVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE");
  Q_Cliente.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  Q_PermissaoFuncionario.SQL().Add(
      "SELECT /*PRG #7918*/ F.PERMITE_INF_QTDE_GANCHOS_ROMAN, F.PERMITE_INF_QTDE_PALLET_ROMAN");
  // Both sides are trimmed so that padding blanks in the stored or supplied user name don't
  // prevent the match.
  Q_PermissaoFuncionario.SQL().Add("  FROM MORVO_RH.FUNCIONARIO F WHERE TRIM(F.USERNAME) = TRIM(:USUARIO)");

  // These handlers capture this, so the destructor clears the ones on the queries before the
  // form's members go away.
  Q_Pedido.AfterOpen = [this](data::DataSet& d) { Q_PedidoAfterOpen(d); };
  Q_Certificado.AfterInsert = [this](data::DataSet& d) { Q_CertificadoAfterInsert(d); };
  Q_Certificado.BeforePost = [this](data::DataSet& d) { Q_CertificadoBeforePost(d); };
  Q_Certificado.AfterPost = [this](data::DataSet& d) { Q_CertificadoAfterPost(d); };
  btn_Adiciona->OnClick = [this](ui::Component* s) { btn_AdicionaClick(s); };
  // The menu item receives a copy of the button's handler, so the button has to be assigned first.
  // Replacing the button's handler later would not change the menu item.
  Adiciona1->OnClick = btn_Adiciona->OnClick;
  btn_excluir->OnClick = [this](ui::Component* s) { btn_excluirClick(s); };
  Exclui1->OnClick = btn_excluir->OnClick;
  DBGrid2->OnColExit = [this](ui::Component* s) { DBGrid2ColExit(s); };
  DBEdit6->OnExit = [this](ui::Component* s) { DBEdit6Exit(s); };
  // The four seal edits share one exit handler, copied from DBEdit6 after it is set.
  for (ui::DBEdit* e : {DBEdit12, dbEdtLacreNavio, dbEdtLacreInsp}) e->OnExit = DBEdit6->OnExit;
  // Comes after the controls are created because the lookup table stores their pointers by value.
  // Called earlier, it would store pointers that aren't set yet.
  LigaPesquisas();
}

// Undoes what this window left in objects that live longer, then cuts its own links between
// controls, data sources and queries. It reads F_ExpedicaoNovo directly, so an absent list just
// skips the mask reset.
TF_ExpedicaoNovoRomaneioDetalhe::~TF_ExpedicaoNovoRomaneioDetalhe() {
  // The masks set at run time belong to the list's fields, which outlive
  // this window.
  if (F_ExpedicaoNovo && F_ExpedicaoNovo->Q_Romaneio.Active()) {
    for (const char* c : kCamposPlaca)
      if (data::Field* f = F_ExpedicaoNovo->Q_Romaneio.FindField(c)) f->SetEditMask("");
    if (data::Field* f = F_ExpedicaoNovo->Q_Romaneio.FindField("NUMERO_CONTAINER")) f->SetEditMask("");
  }
  // The data sources and queries are members of this class, and the language destroys them before
  // the base part of the form. Detaching the controls first keeps them from referring to a source
  // that is already gone.
  DBGrid1->SetDataSource(nullptr);
  DBGrid2->SetDataSource(nullptr);
  DBText_Quantia->SetDataSource(nullptr);
  dblkModalidadeFrete->SetListSource(nullptr);
  DS_Pedido.SetDataSet(nullptr);
  DS_Certificado.SetDataSet(nullptr);
  DS_ModalidadePadrao.SetDataSet(nullptr);
  // Clearing the events keeps a state change during teardown from calling back into a form that is
  // partly destroyed.
  Q_Certificado.AfterInsert = nullptr;
  Q_Certificado.BeforePost = nullptr;
  Q_Certificado.AfterPost = nullptr;
  Q_Pedido.AfterOpen = nullptr;
}

// Short access to a field of the manifest row in the list window. Through Lista it throws when
// that window is closed, and writing to the result requires the dataset to be in edit or insert
// state.
data::Field& TF_ExpedicaoNovoRomaneioDetalhe::Campo(std::string_view nome) const {
  return Lista().Q_Romaneio.FieldByName(nome);
}

// Describes the lookups as data, so that Pesquisa_ can serve them all. An entry joins the button,
// the code edit, the search window, the SQL lines, the result column, the default column, the
// manifest field and the exit handler that completes the choice.
void TF_ExpedicaoNovoRomaneioDetalhe::LigaPesquisas() {
  // Shared filter that limits carriers and employees to entities present in the view. It is
  // appended to the text " WHERE T.ID_ENTIDADE" or its equivalent, hence the leading blank.
  const std::string entidade = " IN (SELECT V.ID_ENTIDADE FROM MORVO_VEN.V_ENTIDADE V)";
  // The result column counts from 1: the carrier query selects name then code, so 2 returns the
  // code, while the weighing query has its id third and uses 3. Reordering a SELECT list means
  // changing this number too. The default column matters only for Pesquisa5 entries; those for
  // Pesquisa1 carry 0, which Pesquisa_ doesn't read.
  pesquisas_ = {
      {b_transportadora,
       DBEdit2,
       Janela::Pesquisa1,
       {"SELECT /*PRG #7918*/ T.RAZAO_SOCIAL \"Razão Social\", T.SEQUENCIAL_TRANSPORTADORA \"Código\"",
        "  FROM MORVO_VEN.TRANSPORTADORA T", " WHERE T.ID_ENTIDADE" + entidade,
        "   AND UPPER(T.RAZAO_SOCIAL) LIKE :WordSearch", " ORDER BY T.RAZAO_SOCIAL"},
       2,
       0,
       "SEQUENCIAL_TRANSPORTADORA",
       &TF_ExpedicaoNovoRomaneioDetalhe::DBEdit2Exit},
      {b_motorista,
       DBEdit5,
       Janela::Pesquisa1,
       {"SELECT /*PRG #7918*/ F.NOME \"Nome\", F.CODIGO_FUNCIONARIO \"Código\"", "  FROM MORVO_RH.FUNCIONARIO F",
        " WHERE F.CODIGO_FUNCAO = (SELECT C.CODIGO_FUNCAO_MOTORISTA FROM MORVO.CONFIG_MORVO C)",
        "   AND F.ID_ENTIDADE" + entidade, "   AND UPPER(F.NOME) LIKE :WordSearch", " ORDER BY F.NOME"},
       2,
       0,
       "CODIGO_MOTORISTA",
       &TF_ExpedicaoNovoRomaneioDetalhe::DBEdit5Exit},
      {b_entregador,
       DBEditEntregador,
       Janela::Pesquisa1,
       {"SELECT /*PRG #7918*/ F.NOME \"Nome\", F.CODIGO_FUNCIONARIO \"Código\"", "  FROM MORVO_RH.FUNCIONARIO F",
        " WHERE F.ID_ENTIDADE" + entidade, "   AND UPPER(F.NOME) LIKE :WordSearch", " ORDER BY F.NOME"},
       2,
       0,
       "CODIGO_ENTREGADOR",
       &TF_ExpedicaoNovoRomaneioDetalhe::DBEditEntregadorExit},
      {b_entregador2,
       DBE_Entregador2,
       Janela::Pesquisa1,
       {"SELECT /*PRG #7918*/ F.NOME \"Nome\", F.CODIGO_FUNCIONARIO \"Código\"", "  FROM MORVO_RH.FUNCIONARIO F",
        " WHERE F.ID_ENTIDADE" + entidade, "   AND UPPER(F.NOME) LIKE :WordSearch", " ORDER BY F.NOME"},
       2,
       0,
       "CODIGO_ENTREGADOR2",
       &TF_ExpedicaoNovoRomaneioDetalhe::DBE_Entregador2Exit},
      {b_setor_entrega,
       DBEdit1,
       Janela::Pesquisa1,
       {"SELECT /*PRG #7918*/ S.DESCRICAO_SETOR_ENTREGA \"Descrição\", S.CODIGO_SETOR_ENTREGA \"Código\"",
        "  FROM MORVO_VEN.SETOR_ENTREGA S", " WHERE UPPER(S.DESCRICAO_SETOR_ENTREGA) LIKE :WordSearch",
        " ORDER BY S.DESCRICAO_SETOR_ENTREGA"},
       2,
       0,
       "CODIGO_SETOR_ENTREGA",
       &TF_ExpedicaoNovoRomaneioDetalhe::DBEdit1Exit},
      {b_veiculo,
       edt_veiculo,
       Janela::Pesquisa5,
       {"SELECT DISTINCT /*PRG #7918*/ SUBSTR(MORVO_FRO.DESCRICAO_EQUIPAMENTO(E.CODIGO_EQUIPAMENTO), 1, 30) "
        "\"Descrição\",",
        "       E.CODIGO_EQUIPAMENTO \"Código\", REPLACE(E.NUMERO_PLACA, '-', ' ') \"Placa\", F.NOME \"Motorista\",",
        "       CASE WHEN E.CONDICAO_EQUIPAMENTO = 'P' THEN 'Próprio' ELSE 'Terceiro' END \"Transporte\"",
        "  FROM MORVO_FRO.EQUIPAMENTO E",
        "  LEFT OUTER JOIN MORVO_VEN.PARAMETRO_EQUIPAMENTO PE ON PE.CODIGO_EQUIPAMENTO = E.CODIGO_EQUIPAMENTO",
        "  LEFT OUTER JOIN MORVO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = PE.CODIGO_MOTORISTA",
        " WHERE E.ATIVO_INATIVO = 'A'"},
       2,
       1,
       "CODIGO_VEICULO",
       &TF_ExpedicaoNovoRomaneioDetalhe::edt_veiculoExit},
      {btn_pesagem,
       DBEdit8,
       Janela::Pesquisa5,
       {"SELECT /*PRG #7918*/ P.PLACA \"Placa\", P.UF_PLACA \"UF\", P.ID_PESAGEM \"Pesagem\",",
        "       P.DATA_PESO_TARA \"Data Pesagem Tara\", P.OBSERVACAO \"Observação\"", "  FROM MORVO_PEC.PESAGEM P",
        "  JOIN MORVO_PEC.CATEGORIA_PESAGEM C ON C.ID_CATEGORIA_PESAGEM = P.ID_CATEGORIA_PESAGEM",
        " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND NVL(P.CANCELADO, 0) = 0 AND P.TARA > 0",
        "   AND P.DATA_CRIACAO BETWEEN TRUNC(SYSDATE) - 3 AND TRUNC(SYSDATE)", " ORDER BY P.ID_PESAGEM DESC"},
       3,
       1,
       "ID_PESAGEM",
       &TF_ExpedicaoNovoRomaneioDetalhe::DBEdit8Exit},
      {btnPesquisaPedidoCTe,
       edtPedidoCTe,
       Janela::Pesquisa5,
       {"SELECT /*PRG #7918*/ C.ID_CTE_PEDIDO \"Pedido\", C.DATA_EMISSAO \"Data Emissao\", E.NOME \"Emitente\",",
        "       MORVO_FIS.PKG_CTE_PEDIDO.SALDO_PEDIDO_CTE(C.ID_CTE_PEDIDO) \"Saldo Pedido\"",
        "  FROM MORVO_FIS.CTE_PEDIDO C", "  LEFT OUTER JOIN MORVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_REMETENTE",
        " WHERE C.CODIGO_EMPRESA = :CODIGO_EMPRESA AND C.SITUACAO IN ('P', 'A')",
        "   AND MORVO_FIS.PKG_CTE_PEDIDO.SALDO_PEDIDO_CTE(C.ID_CTE_PEDIDO) > 0",
        "   AND C.ID_EMITENTE = (SELECT T.ID_ENTIDADE FROM MORVO_VEN.TRANSPORTADORA T",
        "                         WHERE T.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA)",
        " ORDER BY C.ID_CTE_PEDIDO"},
       1,
       2,
       "ID_CTE_PEDIDO",
       &TF_ExpedicaoNovoRomaneioDetalhe::edtPedidoCTeExit},
  };
  // The lambdas keep the address of each table element, so pesquisas_ must not be refilled or
  // resized once this loop has run. The loop variable is a reference for the same reason: a copy
  // would leave the pointers dangling.
  for (const Pesquisa& pesquisa : pesquisas_) {
    const Pesquisa* p = &pesquisa;
    p->botao->OnClick = [this, p](ui::Component*) { Pesquisa_(*p); };
    // F3 in the code edit is its lookup button.
    p->edicao->OnKeyDown = [p](ui::Component*, uint16_t& key, ui::ShiftState) {
      if (key == ui::VK_F3) p->botao->Click();
    };
    // The handler is a member pointer from the table, so leaving the edit and choosing from the
    // lookup run the same validation.
    p->edicao->OnExit = [this, p](ui::Component* s) { (this->*(p->saida))(s); };
  }
}

// Runs one lookup from its table entry: opens the chosen search window, writes the result to the
// manifest field and calls the exit handler. Without a result the field keeps its old value,
// except for the CT-e order.
void TF_ExpedicaoNovoRomaneioDetalhe::Pesquisa_(const Pesquisa& p) {
  // Focus moves to the code edit before the search opens, so the exit handler of the control being
  // left runs first. A disabled or hidden edit is skipped.
  if (p.edicao->CanFocus()) p.edicao->SetFocus();
  rtl::Variant resultado;
  if (p.janela == Janela::Pesquisa1) {
    TF_PesquisaGlobal& f = *F_PesquisaGlobal;
    f.Query.Close();
    f.Query.SQL().Assign(p.sql);
    f.ResultField = p.coluna_resultado;
    f.WordSearch = true;
    resultado = f.Open();
  } else {
    std::string sql;
    // Joins the lines with a newline between them and none in front: "A" and "B" become "A\nB".
    // The break also separates words, since some lines end without a blank.
    for (const std::string& l : p.sql) sql += (sql.empty() ? "" : "\n") + l;
    ValoresParametros valores;
    // A value is passed only when the text names its parameter. The vehicle search gets none, the
    // weighing search gets the company, and the CT-e search gets both the company and the carrier.
    // A new parameter in a table entry needs its own test here.
    if (sql.find(":CODIGO_EMPRESA") != std::string::npos)
      valores.emplace_back("CODIGO_EMPRESA", Campo("CODIGO_EMPRESA").Value());
    if (sql.find(":SEQUENCIAL_TRANSPORTADORA") != std::string::npos)
      valores.emplace_back("SEQUENCIAL_TRANSPORTADORA", Campo("SEQUENCIAL_TRANSPORTADORA").Value());
    resultado = F_PesquisaGlobal5->Open(sql, p.coluna_resultado, p.coluna_padrao, 1, pgWordSearch, "", valores);
  }
  data::DataSet& r = Lista().Q_Romaneio;
  if (resultado.IsNull()) {
    // A CT-e order left unchosen is no CT-e order.
    if (p.edicao == edtPedidoCTe) {
      if (!EditandoOuInserindo(r)) r.Edit();
      Campo("ID_CTE_PEDIDO").Clear();
    }
    return;
  }
  if (!EditandoOuInserindo(r)) r.Edit();
  // Setting the field from code doesn't raise the edit's exit event, so the handler is called
  // explicitly afterwards. It reads the code back from the field, which is why the value has to be
  // stored first.
  Campo(p.campo).SetValue(resultado);
  (this->*(p.saida))(p.botao);
}

// Sets the two controls separately because a weighing may supply the plate without the state,
// leaving the state to be typed.
void TF_ExpedicaoNovoRomaneioDetalhe::HabilitaPlaca(bool placa, bool uf) {
  dbEdtPlaca->Enabled = placa;
  cmbUF->Enabled = uf;
}

// Prepares the window for the current manifest. Later steps rely on earlier ones: the container
// result decides the seal edits, the weighing decides the plate edits, and the XML version must be
// known before the freight types are opened.
void TF_ExpedicaoNovoRomaneioDetalhe::FormShow(ui::Component* sender) {
  TF_ExpedicaoNovo& lista = Lista();
  data::Query& r = lista.Q_Romaneio;
  const double romaneio = Campo("SEQUENCIAL_ROMANEIO").AsFloat();
  const int empresa = EmpresaDoCabecalho();

  PageControl1->SetActivePageIndex(0);
  // A parameter change takes effect on the next open, so the queries are closed, given their
  // values and reopened on each show.
  Q_Certificado.Close();
  Q_Certificado.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  Q_Certificado.Open();
  FirstTabField = DBDate_Data;
  TF_DetailGrid2::FormShow(sender);

  Q_Pedido.Close();
  Q_Pedido.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  Q_Pedido.Open();
  Q_Container.Close();
  Q_Container.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  Q_Container.Open();
  // The container and agency seal controls appear only when an order of this manifest has a
  // container, and the top panel grows to make room.
  const bool container = !Q_Container.IsEmpty();
  for (ui::Control* c : std::initializer_list<ui::Control*>{lblContainer, DBEdit11, lblLacreAgencia, DBEdit12})
    c->Visible = container;
  Panel1->Height = container ? 346 : 287;
  if (container) {
    if (!EditandoOuInserindo(r)) r.Edit();
    // Only the first container fills the field, following the query's sort by order and then
    // number. If orders 10 and 12 both have containers, the lowest number of order 10 is used.
    Campo("NUMERO_CONTAINER").SetValue(Q_Container.FieldByName("NUMERO_CONTAINER").Value());
  }

  // The inspection and ship seals need both a container and this country setting. The
  // configuration isn't read when there is no container, because && stops at the first false
  // operand.
  const bool lacres_exportacao = container && LeConfiguracao("CODIGO_PAIS_EMPRESA").AsString() == "5860";
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{lblLacreInsp, dbEdtLacreInsp, lblLacreNavio, dbEdtLacreNavio})
    c->Visible = lacres_exportacao;

  if (EditandoOuInserindo(r)) {
    Campo("FRETE").SetAsString("E");
    Campo("TIPO_TRANSPORTE").SetAsString("TE");
    // Looks up the default carrier of the company. A null or empty answer leaves the manifest's
    // carrier field as it was.
    const rtl::Variant padrao =
        BuscaValor("MORVO_VEN.PARAMETROS", "SEQUENCIAL_TRANSPORTADORA", "CODIGO_EMPRESA", "", rtl::Variant(empresa));
    if (!padrao.IsNullOrEmpty()) {
      Campo("SEQUENCIAL_TRANSPORTADORA").SetValue(padrao);
      // Assigning the field raises no exit event, so the handler is called here to fill the
      // carrier name and decide whether the CT-e order is shown.
      DBEdit2Exit(DBEdit2);
    }
  }

  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetAsInteger(empresa);
  Q_Parametros.Open();
  const std::string mascara_container = Q_Parametros.FieldByName("MASCARA_NUMERO_CONTAINER").AsString();
  // The mask is applied only when one is configured, and it stays on the list's field until the
  // destructor removes it.
  if (!mascara_container.empty()) Campo("NUMERO_CONTAINER").SetEditMask(mascara_container);

  Q_Empresa.Close();
  Q_Empresa.ParamByName("CODIGO_EMPRESA").SetAsInteger(empresa);
  Q_Empresa.Open();
  Q_Cliente.Close();
  Q_Cliente.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  Q_Cliente.Open();
  // One order with entity type E is enough. With three orders of which just the second is E, the
  // flag turns true on the second row and stays true on the third.
  bool cliente_exterior = false;
  for (Q_Cliente.First(); !Q_Cliente.Eof(); Q_Cliente.Next())
    cliente_exterior = cliente_exterior || Q_Cliente.FieldByName("TIPO_ENTIDADE").AsString() == "E";
  // The plate mask needs country code 55 and no customer of type E; otherwise plates are free
  // text. The empty mask is assigned explicitly because the fields belong to the list and could
  // still hold one set earlier.
  const bool mascara_placa = Q_Empresa.FieldByName("CODIGO_PAIS").AsInteger() == 55 && !cliente_exterior;
  for (const char* c : kCamposPlaca) Campo(c).SetEditMask(mascara_placa ? kMascaraPlaca : "");

  // A local query, separate from the member Q_Parametros, which reads the export settings. It
  // closes when this method returns.
  data::Query parametros(core::Databases());
  NaBase(parametros);
  parametros.SQL().Add("SELECT /*PRG #7918*/ P.UTILIZA_CONTROLE_CSN, P.VERSAO_XML_NFE FROM MORVO_VEN.PARAMETROS P");
  parametros.SQL().Add(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  parametros.ParamByName("CODIGO_EMPRESA").SetAsInteger(empresa);
  parametros.Open();
  versaoXmlNFE = parametros.IsEmpty() ? "" : parametros.FieldByName("VERSAO_XML_NFE").AsString();
  // With no version configured, "3.10" is assumed. Its first digit, 3, restricts the freight types
  // to codes 0, 1, 2 and 9.
  if (versaoXmlNFE.empty()) versaoXmlNFE = "3.10";
  const bool csn = !parametros.IsEmpty() && parametros.FieldByName("UTILIZA_CONTROLE_CSN").AsInteger() == 1;
  // The certificate tab and the loading field depend on the same setting. A company without a
  // parameter row is treated as not using the control.
  tsCertificado->TabVisible = csn;
  lblCarregamento->Visible = csn;
  DBEdit_Carregamento->Visible = csn;

  // Without a weighing, plate and state are typed by hand. With one, both are locked, and a plate
  // still missing is fetched through DBEdit8Exit, which then reopens whichever of the two the
  // weighing lacks.
  if (Campo("ID_PESAGEM").IsNull()) {
    HabilitaPlaca(true, true);
  } else {
    HabilitaPlaca(false, false);
    if (Campo("PLACA_VEICULO").IsNull()) DBEdit8Exit(DBEdit8);
  }

  // A carrier already present is read again to refresh its name and the CT-e controls. Without one
  // it is enough to hide them; calling the handler would put the row into edit just to clear
  // fields.
  if (!Campo("SEQUENCIAL_TRANSPORTADORA").IsNull())
    DBEdit2Exit(DBEdit2);
  else
    ExibePedidoCTe(false);

  // This is the Q_Parametros of the list window, not the member of this form. It is tested for
  // being open because this form doesn't control when the list opens it.
  const bool selo =
      lista.Q_Parametros.Active() && lista.Q_Parametros.FieldByName("UTILIZA_SELO_FISCAL").AsInteger() == 1;
  for (ui::Control* c : std::initializer_list<ui::Control*>{lblSeloFiscal, lblSerie, DBEdit_SeloNumero,
                                                            DBEdit_SeloDigito, DBEdit_SeloSerie})
    c->Visible = selo;
  if (selo)
    for (ui::Control* c : std::initializer_list<ui::Control*>{lblContainer, DBEdit11, lblLacreAgencia, DBEdit12})
      c->Top = c->Top() - 22;

  // Has to follow the HabilitaPlaca calls above, since it locks plate and state even where those
  // left one of them open. The weighing edit and its button are locked too, so the weighing can't
  // be exchanged.
  if (lista.Q_Parametros.Active() && lista.Q_Parametros.FieldByName("SOLICITA_PLACA_EXPEDICAO").AsInteger() == 1 &&
      !Campo("ID_PESAGEM").IsNull()) {
    for (ui::WinControl* c : std::initializer_list<ui::WinControl*>{DBEdit8, dbEdtPlaca, cmbUF}) {
      c->Enabled = false;
      c->Color = ui::colors::Menu;
    }
    btn_pesagem->Enabled = false;
  }

  // A user name already placed in the member takes precedence; the current user is just the
  // fallback.
  if (usuario.empty()) usuario = UsuarioAtual();
  Q_PermissaoFuncionario.Close();
  Q_PermissaoFuncionario.ParamByName("USUARIO").SetAsString(usuario);
  Q_PermissaoFuncionario.Open();
  const bool ganchos = Q_PermissaoFuncionario.FieldByName("PERMITE_INF_QTDE_GANCHOS_ROMAN").AsInteger() != 0;
  const bool pallets = Q_PermissaoFuncionario.FieldByName("PERMITE_INF_QTDE_PALLET_ROMAN").AsInteger() != 0;
  // The colour follows the enabled state, so a user without the permission sees the quantity as
  // greyed out.
  DBEdit4->Enabled = ganchos;
  DBEdit4->Color = ganchos ? ui::colors::Window : ui::colors::BtnFace;
  DBEdit7->Enabled = pallets;
  DBEdit7->Color = pallets ? ui::colors::Window : ui::colors::BtnFace;

  Q_UF.Close();
  Q_UF.Open();
  cmbUF->Items().Clear();
  for (Q_UF.First(); !Q_UF.Eof(); Q_UF.Next()) cmbUF->Items().Add(rtl::Trim(Q_UF.FieldByName("UF").AsString()));
  Q_ModalidadePadrao.Close();
  Q_ModalidadePadrao.ParamByName("VERSAO_XML_NFE").SetAsString(versaoXmlNFE);
  Q_ModalidadePadrao.Open();
  // A manifest without a freight type receives the first one offered. The query sorts by code, so
  // that is the lowest code allowed for the XML version. A type already chosen is kept.
  if (Campo("CODIGO_MODALIDADE_FRETE").IsNull() && !Q_ModalidadePadrao.IsEmpty()) {
    if (!EditandoOuInserindo(r)) r.Edit();
    Q_ModalidadePadrao.First();
    Campo("CODIGO_MODALIDADE_FRETE").SetValue(Q_ModalidadePadrao.FieldByName("CODIGO_MODALIDADE_FRETE").Value());
  }

  // Assigned last, so the commit callback set by this form takes effect once loading is complete.
  OnCommit = [this](bool exclusao) { CommitRomaneioDetalhe(exclusao); };
}

// Enter on the last grid column starts another certificate. The column is tested before the base
// handler runs, as that handler moves the selection. The certificate grid has a single column, so
// index 0 equals 1 - 1 and counts as last. The key is checked afterwards, so nothing is added if
// the base handler has replaced it.
void TF_ExpedicaoNovoRomaneioDetalhe::FormKeyPress(ui::Component* sender, char32_t& key) {
  auto* grade = dynamic_cast<ui::DataGrid*>(ActiveControl());
  const bool ultima = grade && grade->SelectedIndex() == grade->ColumnCount() - 1;
  TF_DetailGrid2::FormKeyPress(sender, key);  // moves to the next column
  if (key == '\r' && grade == DBGrid2 && ultima) {
    btn_Adiciona->Click();
    DBGrid2->SelectedIndex = 0;
  }
}

// The base saves first; if it throws, the certificate step is not reached. Then the current
// certificate row is settled, so that no row without a number is left behind at the cursor.
void TF_ExpedicaoNovoRomaneioDetalhe::B_GravaClick(ui::Component* sender) {
  TF_DetailGrid2::B_GravaClick(sender);
  if (!Q_Certificado.Active()) return;
  // A pending row without a number is cancelled here instead of posted, because BeforePost would
  // abort the save. A filled one is posted, and AfterPost sends it to the database.
  if (EditandoOuInserindo(Q_Certificado)) {
    if (Q_Certificado.FieldByName("CERTIFICADO_SANITARIO_NACIONAL").IsNull())
      Q_Certificado.Cancel();
    else
      Q_Certificado.Post();
  } else if (!Q_Certificado.IsEmpty() && Q_Certificado.FieldByName("CERTIFICADO_SANITARIO_NACIONAL").IsNull()) {
    // Here the row had already been posted but has no number. Delete doesn't raise the post event,
    // so the cache must be applied and committed by hand.
    Q_Certificado.Delete();
    Q_Certificado.ApplyUpdates();
    Q_Certificado.CommitUpdates();
  }
}

// Reports a saved manifest to the webhook. A commit caused by a deletion returns before anything
// is sent.
void TF_ExpedicaoNovoRomaneioDetalhe::CommitRomaneioDetalhe(bool exclusao) {
  if (exclusao) return;
  Lista().EnviaWebhookExpedicao(Campo("SEQUENCIAL_ROMANEIO").AsString(), "I");
}

void TF_ExpedicaoNovoRomaneioDetalhe::ExibePedidoCTe(bool visivel) {
  lblPedidoCTe->Visible = visivel;
  edtPedidoCTe->Visible = visivel;
  btnPesquisaPedidoCTe->Visible = visivel;
}

// The format keeps one integer digit and two decimals, so a total of 0 shows as 0.00 and 1234.5 as
// 1,234.50 with those separators. It runs after an open, when the field is available.
void TF_ExpedicaoNovoRomaneioDetalhe::Q_PedidoAfterOpen(data::DataSet& d) {
  d.FieldByName("VALOR_TOTAL").SetDisplayFormat("#,###,###,##0.00");
}

// Completes the carrier from its code. An empty or unknown code clears the carrier name and the
// CT-e order and hides the order controls, since such an order is looked up by carrier. An unknown
// code itself stays in the field for correction.
void TF_ExpedicaoNovoRomaneioDetalhe::DBEdit2Exit(ui::Component*) {
  data::DataSet& r = Lista().Q_Romaneio;
  if (Campo("SEQUENCIAL_TRANSPORTADORA").IsNull()) {
    if (!EditandoOuInserindo(r)) r.Edit();
    Campo("RAZAO_SOCIAL_TRANSPORTADORA").Clear();
    Campo("ID_CTE_PEDIDO").Clear();
    ExibePedidoCTe(false);
    return;
  }
  data::Query q(core::Databases());
  NaBase(q);
  q.SQL().Add("SELECT /*PRG #7918*/ T.RAZAO_SOCIAL, T.GERAR_CONHECIMENTO_TRANSPORTE, T.ID_ENTIDADE");
  q.SQL().Add("  FROM MORVO_VEN.TRANSPORTADORA T WHERE T.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA");
  q.ParamByName("SEQUENCIAL_TRANSPORTADORA").SetValue(Campo("SEQUENCIAL_TRANSPORTADORA").Value());
  q.Open();
  // The edit starts after the query has run, so a database error leaves the row in its previous
  // state.
  if (!EditandoOuInserindo(r)) r.Edit();
  if (q.IsEmpty()) {
    Campo("RAZAO_SOCIAL_TRANSPORTADORA").Clear();
    Campo("ID_CTE_PEDIDO").Clear();
    ExibePedidoCTe(false);
    return;
  }
  Campo("RAZAO_SOCIAL_TRANSPORTADORA").SetValue(q.FieldByName("RAZAO_SOCIAL").Value());
  Lista().VerificaEntidadeAtiva("MORVO_VEN.TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA",
                                Campo("SEQUENCIAL_TRANSPORTADORA").Value(), "Essa Transportadora");
  // The CT-e order controls are shown only for carriers whose flag is 1.
  ExibePedidoCTe(q.FieldByName("GERAR_CONHECIMENTO_TRANSPORTE").AsInteger() == 1);
}

// Shared by the driver and both delivery people: reads the name for the code and stores it next to
// it. When no name is found, the empty result replaces the old one, so a name from a previous code
// doesn't remain. The active check runs only for an employee that was found, and quem supplies the
// wording for its message.
void TF_ExpedicaoNovoRomaneioDetalhe::NomeFuncionario(std::string_view campo_codigo, std::string_view campo_nome,
                                                      std::string_view quem) {
  data::DataSet& r = Lista().Q_Romaneio;
  const rtl::Variant codigo = Campo(campo_codigo).Value();
  const rtl::Variant nome = BuscaValor("MORVO_RH.FUNCIONARIO", "NOME", "CODIGO_FUNCIONARIO", "", codigo);
  if (!EditandoOuInserindo(r)) r.Edit();
  Campo(campo_nome).SetValue(nome);
  if (!nome.IsNullOrEmpty()) Lista().VerificaEntidadeAtiva("MORVO_RH.FUNCIONARIO", "CODIGO_FUNCIONARIO", codigo, quem);
}

void TF_ExpedicaoNovoRomaneioDetalhe::DBEdit5Exit(ui::Component*) {
  NomeFuncionario("CODIGO_MOTORISTA", "MOTORISTA_NOME", "Esse Motorista");
}

void TF_ExpedicaoNovoRomaneioDetalhe::DBEditEntregadorExit(ui::Component*) {
  NomeFuncionario("CODIGO_ENTREGADOR", "ENTREGADOR_NOME", "Esse Entregador 1");
}

void TF_ExpedicaoNovoRomaneioDetalhe::DBE_Entregador2Exit(ui::Component*) {
  NomeFuncionario("CODIGO_ENTREGADOR2", "ENTREGADOR_NOME2", "Esse Entregador 2");
}

void TF_ExpedicaoNovoRomaneioDetalhe::DBEdit6Exit(ui::Component*) {
  data::DataSet& r = Lista().Q_Romaneio;
  const rtl::Variant nome =
      BuscaValor("MORVO_RH.FUNCIONARIO", "NOME", "CODIGO_FUNCIONARIO", "", Campo("CODIGO_ENTREGADOR").Value());
  if (!EditandoOuInserindo(r)) r.Edit();
  Campo("ENTREGADOR_NOME").SetValue(nome);
}

// Copies the description for the typed sector code into the manifest. The result is stored even
// when it is empty, so an outdated description is replaced.
void TF_ExpedicaoNovoRomaneioDetalhe::DBEdit1Exit(ui::Component*) {
  data::DataSet& r = Lista().Q_Romaneio;
  const rtl::Variant descricao = BuscaValor("MORVO_VEN.SETOR_ENTREGA", "DESCRICAO_SETOR_ENTREGA",
                                            "CODIGO_SETOR_ENTREGA", "", Campo("CODIGO_SETOR_ENTREGA").Value());
  if (!EditandoOuInserindo(r)) r.Edit();
  Campo("DESCRICAO_SETOR_ENTREGA").SetValue(descricao);
}

// Takes plate and state from the weighing. The id is validated by the list window first, then read
// from the database, and a failure at either point warns the user, returns the focus and aborts
// before the plate is touched. Clearing the id gives both edits back to the user.
void TF_ExpedicaoNovoRomaneioDetalhe::DBEdit8Exit(ui::Component*) {
  data::DataSet& r = Lista().Q_Romaneio;
  if (Campo("ID_PESAGEM").IsNull()) {
    HabilitaPlaca(true, true);
    return;
  }
  std::string erro;
  Lista().ValidaPesagemRomaneio(erro, Campo("SEQUENCIAL_ROMANEIO").AsFloat(), Campo("ID_PESAGEM").AsFloat());
  if (!erro.empty()) {
    ui::MessageDlg(erro, ui::MsgDlgType::Warning, ui::mbOK);
    if (DBEdit8->CanFocus()) DBEdit8->SetFocus();
    // Abort raises an exception that shows no message of its own, so the warning above is the only
    // one seen. It also stops the caller, for example the lookup that called this handler.
    rtl::Abort();
  }
  data::Query q(core::Databases());
  NaBase(q);
  q.SQL().Add("SELECT /*PRG #7918*/ P.PLACA, P.UF_PLACA FROM MORVO_PEC.PESAGEM P");
  // A cancelled weighing is filtered out, so it is reported the same way as an id that doesn't
  // exist.
  q.SQL().Add(" WHERE P.ID_PESAGEM = :ID_PESAGEM AND NVL(P.CANCELADO, 0) = 0");
  q.ParamByName("ID_PESAGEM").SetValue(Campo("ID_PESAGEM").Value());
  q.Open();
  if (!EditandoOuInserindo(r)) r.Edit();
  if (q.IsEmpty()) {
    ui::MessageDlg("Id da Pesagem não localizado! Verifique as Pesagens efetuadas no Balanção!",
                   ui::MsgDlgType::Warning, ui::mbOK);
    // The id is cleared before the abort, because the exception would skip whatever follows and
    // leave the unknown id in the row.
    Campo("ID_PESAGEM").Clear();
    if (DBEdit8->CanFocus()) DBEdit8->SetFocus();
    rtl::Abort();
  }
  Campo("PLACA_VEICULO").SetValue(q.FieldByName("PLACA").Value());
  Campo("UF_PLACA").SetValue(q.FieldByName("UF_PLACA").Value());
  // Each edit is locked only if the weighing supplied its value. A plate without a state leaves
  // the plate locked and the state open for typing.
  HabilitaPlaca(Campo("PLACA_VEICULO").IsNull(), Campo("UF_PLACA").IsNull());
}

// An empty order is accepted without validation. Otherwise the list window checks it against the
// carrier, and it receives the edit control along with the values.
void TF_ExpedicaoNovoRomaneioDetalhe::edtPedidoCTeExit(ui::Component*) {
  if (Campo("ID_CTE_PEDIDO").IsNull()) return;
  Lista().ValidaPedidoCTe(Campo("ID_CTE_PEDIDO").Value(), Campo("SEQUENCIAL_TRANSPORTADORA").Value(), edtPedidoCTe);
}

// Checks the vehicle and copies its description and plate, then proposes the vehicle's usual
// driver. An unknown or inactive vehicle aborts before either is copied, so the earlier
// description and plate stay. An empty code clears both.
void TF_ExpedicaoNovoRomaneioDetalhe::edt_veiculoExit(ui::Component*) {
  data::DataSet& r = Lista().Q_Romaneio;
  if (!EditandoOuInserindo(r)) r.Edit();
  const rtl::Variant codigo = Campo("CODIGO_VEICULO").Value();
  if (!rtl::Trim(Campo("CODIGO_VEICULO").AsString()).empty()) {
    const TF_ExpedicaoNovo::Veiculo v = Lista().LeVeiculo(codigo);
    if (!v.encontrado) {
      ui::MessageDlg("Atenção! Veículo não localizado. Verifique!", ui::MsgDlgType::Warning, ui::mbOK);
      rtl::Abort();
    }
    // The lookup lists active vehicles only, but a typed code bypasses it, so the status is
    // checked here again.
    if (v.ativo_inativo != "A") {
      ui::MessageDlg("Atenção! Veículo encontra-se Inativo no sistema. Verifique!", ui::MsgDlgType::Warning, ui::mbOK);
      rtl::Abort();
    }
    Campo("VEICULO_DESCRICAO").SetAsString(v.descricao);
    Campo("PLACA_VEICULO").SetAsString(v.numero_placa);
  } else {
    Campo("PLACA_VEICULO").Clear();
    Campo("VEICULO_DESCRICAO").Clear();
  }

  // A driver already entered is kept, and without a vehicle there is nothing to search. Either
  // case ends the method, so the plate fallback below isn't reached then.
  if (!Campo("CODIGO_MOTORISTA").IsNull() || Campo("CODIGO_VEICULO").IsNull()) return;
  data::Query q(core::Databases());
  NaBase(q);
  // The outer joins return the vehicle even without a default driver, and NVL turns the missing
  // code into 0. The test below reads 0 as no driver.
  q.SQL().Add("SELECT /*PRG #7918*/ NVL(PE.CODIGO_MOTORISTA, 0) CODIGO_MOTORISTA, F.NOME,");
  q.SQL().Add("       REPLACE(E.NUMERO_PLACA, '-', ' ') PLACA, E.UF_PLACA");
  q.SQL().Add("  FROM MORVO_FRO.EQUIPAMENTO E");
  q.SQL().Add("  LEFT OUTER JOIN MORVO_VEN.PARAMETRO_EQUIPAMENTO PE ON PE.CODIGO_EQUIPAMENTO = E.CODIGO_EQUIPAMENTO");
  q.SQL().Add("  LEFT OUTER JOIN MORVO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = PE.CODIGO_MOTORISTA");
  q.SQL().Add(" WHERE E.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO");
  q.ParamByName("CODIGO_EQUIPAMENTO").SetValue(Campo("CODIGO_VEICULO").Value());
  q.Open();
  const bool motorista = !q.IsEmpty() && q.FieldByName("CODIGO_MOTORISTA").AsFloat() != 0;
  if (motorista) {
    Campo("CODIGO_MOTORISTA").SetValue(q.FieldByName("CODIGO_MOTORISTA").Value());
    // Called directly because assigning the code raises no exit event. It fills the driver's name
    // and runs the active check.
    DBEdit5Exit(DBEdit5);
  } else {
    Campo("CODIGO_MOTORISTA").Clear();
    Campo("MOTORISTA_NOME").Clear();
  }
  // Used when the plate is still null after the first lookup. The dash becomes a blank in this
  // query, so ABC-1234 arrives as ABC 1234.
  if (Campo("PLACA_VEICULO").IsNull() && !q.IsEmpty()) {
    Campo("PLACA_VEICULO").SetValue(q.FieldByName("PLACA").Value());
    Campo("UF_PLACA").SetValue(q.FieldByName("UF_PLACA").Value());
  }
}

// Append raises AfterInsert, which fills the key and the manifest number. The focus then goes to
// the certificate column so that typing can begin at once.
void TF_ExpedicaoNovoRomaneioDetalhe::btn_AdicionaClick(ui::Component*) {
  Q_Certificado.Append();
  DBGrid2->SetFocus();
  DBGrid2->SelectedIndex = 0;
}

// Deletes the current certificate without asking. The guard handles a closed or empty query, and
// the cache is applied immediately because deleting raises no post event.
void TF_ExpedicaoNovoRomaneioDetalhe::btn_excluirClick(ui::Component*) {
  if (!Q_Certificado.Active() || Q_Certificado.IsEmpty()) {
    ui::MessageDlgCaption(".:: Advertência ::.", "Não existe nenhum registro para ser excluído!",
                          ui::MsgDlgType::Warning, ui::mbOK);
    return;
  }
  Q_Certificado.Delete();
  Q_Certificado.ApplyUpdates();
  Q_Certificado.CommitUpdates();
}

// Allows certificates to be typed one after another. A filled row is posted, which leaves the
// insert state, so a new row is appended and selected. A new row that is still empty is neither
// posted nor doubled: the state remains Insert and Append is skipped.
void TF_ExpedicaoNovoRomaneioDetalhe::DBGrid2ColExit(ui::Component*) {
  if (EditandoOuInserindo(Q_Certificado) && !Q_Certificado.FieldByName("CERTIFICADO_SANITARIO_NACIONAL").IsNull())
    Q_Certificado.Post();
  if (Q_Certificado.State() != data::DataSetState::Insert) Q_Certificado.Append();
  DBGrid2->SetFocus();
  DBGrid2->SelectedIndex = 0;
}

// Gives a new row its key and its manifest before the user types. The sequence number is taken at
// insertion, so a cancelled row leaves a gap in the numbering.
void TF_ExpedicaoNovoRomaneioDetalhe::Q_CertificadoAfterInsert(data::DataSet& d) {
  d.FieldByName("ID_ROMANEIO_CERTIFICADO").SetAsFloat(ProximoValorSequencia("MORVO_VEN.SQ_ROMANEIO_CERTIFICADO"));
  d.FieldByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Campo("SEQUENCIAL_ROMANEIO").AsFloat());
}

// Rejects a row without a number by discarding it. The abort is needed after Cancel, since the
// post in progress would otherwise continue on a row that has been dropped.
void TF_ExpedicaoNovoRomaneioDetalhe::Q_CertificadoBeforePost(data::DataSet& d) {
  if (!d.FieldByName("CERTIFICADO_SANITARIO_NACIONAL").IsNull()) return;
  d.Cancel();
  rtl::Abort();
}

// Sends a posted row to the database at once, then clears the cache so that the same change isn't
// pending at the next apply.
void TF_ExpedicaoNovoRomaneioDetalhe::Q_CertificadoAfterPost(data::DataSet&) {
  Q_Certificado.ApplyUpdates();
  Q_Certificado.CommitUpdates();
}
