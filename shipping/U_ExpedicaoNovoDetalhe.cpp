/*
 * Builds the shipping window and takes it apart again. The constructor creates the controls,
 * devices and timers, points the data controls at the data sources and the sources at the queries,
 * then calls the Liga routines that attach the handlers, and last shifts the layout below the tool
 * bar. The queries are members that fetch their SQL by name through ConsultaEstacao, so they are
 * ready before the constructor body runs. The small helpers in the unnamed namespace give each
 * kind of control its common settings. The destructor undoes the data links in the opposite
 * direction, controls first, because the queries and sources die before the base class does.
 */
#include "shipping/U_ExpedicaoNovoDetalhe.h"

#include "core/library.h"
#include "forms/base/Bases5.h"
#include "platform/report/report.h"
#include "shipping/SqlEstacao.h"

ui::Ref<TF_ExpedicaoNovoDetalhe> F_ExpedicaoNovoDetalhe;
// This flag and the two below have static storage and the constructor does not reset them, so a
// value left by one station window is still there when the next one is created.
bool PermiteCodBarManual = false;
int vRemessaArmazenagem = 0;
int vProdutoTerceiroManual = 0;
ui::Ref<TF_ExpedicaoNovoManual> F_ExpedicaoNovoManual;

// The name serves twice: as the component name and as the key SqlEstacao looks up. A name without
// a text is not an error here: the query is built with its SQL unset, and the lack shows only when
// somebody tries to use it. Renaming a query therefore means renaming its SQL as well.
ConsultaEstacao::ConsultaEstacao(std::string_view nome) : data::Query(core::Databases()) {
  SetName(std::string(nome));
  SetDatabaseName(core::kDataBase);
  if (std::optional<std::string_view> texto = shipping::SqlEstacao(nome)) SQL().SetText(std::string(*texto));
}

namespace {

// The parent is the base form's ToolBar1, so the base constructor must have finished. The style
// assignment sets bold as the whole style, not as an addition to an earlier one.
ui::SpeedButton* BotaoDaEstacao(TF_ExpedicaoNovoDetalhe* f, std::string_view nome, std::string_view titulo) {
  ui::SpeedButton* b = CriaBotao(f, nome, f->ToolBar1, titulo, "");
  b->Font.Color = ui::colors::Navy;
  b->Font.Style = ui::FontStyle::Bold;
  return b;
}

// Creates a control of type T inside `pai` and places it there. Left and Top count from the
// parent's corner, not the window's, so the same pair means different places in different panels:
// (8, 16) in GroupBox1 is window position (208, 16), because the box itself stands at (200, 0) in
// the heading.
template <class T>
T* Em(TF_ExpedicaoNovoDetalhe* f, std::string_view nome, ui::WinControl* pai, int left, int top, int width,
      int height) {
  auto* c = ui::New<T>(f, nome, pai);
  c->Left = left;
  c->Top = top;
  c->Width = width;
  c->Height = height;
  return c;
}

// Labels start with width 0 and height 13; only the position and the text vary between callers.
ui::Label* RotuloDaEstacao(TF_ExpedicaoNovoDetalhe* f, std::string_view nome, ui::WinControl* pai, std::string_view texto,
                  int left, int top) {
  auto* l = Em<ui::Label>(f, nome, pai, left, top, 0, 13);
  l->Caption = std::string(texto);
  return l;
}

// `fonte` may be null, as it is for the three load-list texts: the field name is stored now and
// the source is supplied later. The size is fixed at 80 by 17, so columns 84 apart, such as 8, 92
// and 176 in the order box, leave a gap of 4.
ui::DBText* TextoDaEstacao(TF_ExpedicaoNovoDetalhe* f, std::string_view nome, ui::WinControl* pai, data::DataSource* fonte,
                  std::string_view campo, int left, int top) {
  auto* t = Em<ui::DBText>(f, nome, pai, left, top, 80, 17);
  t->SetDataSource(fonte);
  t->SetDataField(std::string(campo));
  t->Font.Style = ui::FontStyle::Bold;
  return t;
}

// The interval is set before the timer is enabled, so one that starts at once never runs on a
// default interval.
ui::Timer* Relogio(TF_ExpedicaoNovoDetalhe* f, std::string_view nome, int intervalo, bool ligado) {
  auto* t = ui::New<ui::Timer>(f, nome);
  t->Interval = intervalo;
  t->Enabled = ligado;
  return t;
}

// Only stores settings; the port is not opened here. Reader and scale both start from the same
// values, COM2 at 9600 baud with 8 data bits, no parity, one stop bit and hardware flow control,
// so whoever opens a device on another port has to change them first.
ui::SerialPort* Porta(TF_ExpedicaoNovoDetalhe* f, std::string_view nome) {
  auto* p = ui::New<ui::SerialPort>(f, nome);
  p->Port = "COM2";
  p->BaudRate = 9600;
  p->DataBits = 8;
  p->Parity = io::Parity::None;
  p->StopBits = io::StopBits::One;
  p->FlowControl = io::FlowControl::Hardware;
  return p;
}

}  // namespace

// The base constructor has already made the tool bar, the pop-up menu and Sair1, and the member
// queries exist with their texts. The component pointers have no initial value, though: reading
// one above the line that creates it is undefined behaviour, so parents must be made before the
// controls they hold.
TF_ExpedicaoNovoDetalhe::TF_ExpedicaoNovoDetalhe(ui::Component* owner) : TF_Single_Form(owner) {
  SetName("F_ExpedicaoNovoDetalhe");
  Caption = "Detalhes da Expedição";
  Width = 833;
  Height = 608;

  // Tool bar and its pop-up menu.
  b_detalhe = BotaoDaEstacao(this, "b_detalhe", "&Detalhes");
  SpeedButton1 = BotaoDaEstacao(this, "SpeedButton1", "&Informações");
  b_impressora = BotaoDaEstacao(this, "b_impressora", "I&mpressora");
  B_EstoqueFisico = BotaoDaEstacao(this, "B_EstoqueFisico", "Estoque &Físico");
  B_Manual = BotaoDaEstacao(this, "B_Manual", "&Manual");
  // The button alone starts disabled; the pop-up entry Manual1 created below keeps its default
  // state, so code that grants or withdraws manual shipping has to consider the two separately.
  B_Manual->Enabled = false;
  B_Encerra = BotaoDaEstacao(this, "B_Encerra", "&Encerra Item");
  B_Processo = BotaoDaEstacao(this, "B_Processo", "E&stornar");
  btnPalletsGanchos = BotaoDaEstacao(this, "btnPalletsGanchos", "Pallet's / Ganchos");
  btnEtiquetaCliente = BotaoDaEstacao(this, "btnEtiquetaCliente", "E&tiqueta Cliente");
  B_Porta_Balanca = BotaoDaEstacao(this, "B_Porta_Balanca", "&Balança");
  B_Porta = BotaoDaEstacao(this, "B_Porta", "&Leitor");
  B_Paralisacao = BotaoDaEstacao(this, "B_Paralisacao", "&Paralização");
  B_UltimaEtiqueta = BotaoDaEstacao(this, "B_UltimaEtiqueta", "&Última Etiqueta");
  Sair1->Caption = "&Sair";
  N1 = CriaItem(this, PopupMenu3, "N1", "-");
  Detalhes1 = CriaItem(this, PopupMenu3, "Detalhes1", "Detalhes");
  Informaes1 = CriaItem(this, PopupMenu3, "Informaes1", "Informações");
  Impressora1 = CriaItem(this, PopupMenu3, "Impressora1", "Impressora");
  N2 = CriaItem(this, PopupMenu3, "N2", "-");
  EstoqueFsico1 = CriaItem(this, PopupMenu3, "EstoqueFsico1", "Estoque Físico");
  Manual1 = CriaItem(this, PopupMenu3, "Manual1", "Manual");
  Encerra1 = CriaItem(this, PopupMenu3, "Encerra1", "Encerra Item");
  Estornar1 = CriaItem(this, PopupMenu3, "Estornar1", "Estornar");
  PalletsGanchos1 = CriaItem(this, PopupMenu3, "PalletsGanchos1", "Pallet's / Ganchos");
  N3 = CriaItem(this, PopupMenu3, "N3", "-");
  EtiquetaCliente1 = CriaItem(this, PopupMenu3, "EtiquetaCliente1", "Etiqueta Cliente");

  // Load-list heading.
  Panel1 = ui::New<ui::Panel>(this, "Panel1", this);
  Panel1->Align = ui::Align::Top;
  Panel1->Height = 64;
  data::DataSource* romaneio = nullptr;  // the load-list window's, bound when the station is shown
  // These three get their field names now but no source, because the load list belongs to another
  // window. They stay unbound until the showing code supplies it, and the destructor detaches them
  // together with the rest.
  DBText1 = TextoDaEstacao(this, "DBText1", Panel1, romaneio, "SEQUENCIAL_ROMANEIO", 8, 8);
  DBText2 = TextoDaEstacao(this, "DBText2", Panel1, romaneio, "REGIAO_NOME", 96, 8);
  DBText13 = TextoDaEstacao(this, "DBText13", Panel1, romaneio, "PLACA_VEICULO", 8, 32);
  GroupBox1 = Em<ui::GroupBox>(this, "GroupBox1", Panel1, 200, 0, 260, 62);
  GroupBox1->Caption = "Pedido";
  // DS_Itens has no data set at this point, which does no harm: the control keeps the address of
  // the member source, and the query is attached to that source further down.
  DBText3 = TextoDaEstacao(this, "DBText3", GroupBox1, &DS_Itens, "QUANTIDADE_GERAL_UNIDADE", 8, 16);
  DBText4 = TextoDaEstacao(this, "DBText4", GroupBox1, &DS_Itens, "QUANTIDADE_GERAL_PESO", 8, 36);
  DBText5 = TextoDaEstacao(this, "DBText5", GroupBox1, &DS_Itens, "TOTAL_PESADO_UND", 92, 16);
  DBText6 = TextoDaEstacao(this, "DBText6", GroupBox1, &DS_Itens, "TOTAL_PESADO_PESO", 92, 36);
  DBText7 = TextoDaEstacao(this, "DBText7", GroupBox1, &DS_Itens, "PESO_TOTAL_GERAL", 176, 36);
  GroupBox5 = Em<ui::GroupBox>(this, "GroupBox5", Panel1, 464, 0, 175, 62);
  GroupBox5->Caption = "Romaneio (total)";
  DBText14 = TextoDaEstacao(this, "DBText14", GroupBox5, &DS_Totalizacao_Romaneio, "QUANTIDADE_TOTAL_ROMANEIO", 8, 16);
  DBText15 = TextoDaEstacao(this, "DBText15", GroupBox5, &DS_Totalizacao_Romaneio, "PESO_LIQUIDO_TOTAL_ROMANEIO", 8, 36);
  DBText16 = TextoDaEstacao(this, "DBText16", GroupBox5, &DS_Totalizacao_Romaneio, "PESO_BRUTO_TOTAL_ROMANEIO", 92, 36);
  gbCapacidadeVeiculo = Em<ui::GroupBox>(this, "gbCapacidadeVeiculo", Panel1, 640, 0, 190, 62);
  gbCapacidadeVeiculo->Caption = "Placa ";
  Label5 = RotuloDaEstacao(this, "Label5", gbCapacidadeVeiculo, "Carregado", 8, 16);
  DBText10 = TextoDaEstacao(this, "DBText10", gbCapacidadeVeiculo, &DS_DadosVeiculos, "CARREGADO_CARGA", 8, 32);
  DBText11 = TextoDaEstacao(this, "DBText11", gbCapacidadeVeiculo, &DS_DadosVeiculos, "CAPACIDADE_CARGA", 70, 32);
  DBText12 = TextoDaEstacao(this, "DBText12", gbCapacidadeVeiculo, &DS_DadosVeiculos, "RESTANTE_CARGA", 130, 32);

  // The three lists.
  DS_Pedidos.SetDataSet(&Q_Pedidos);
  // Each source is joined to its query here and parted from it in the destructor. A new pair has
  // to be added in both places, as does any control bound to it.
  DS_Itens.SetDataSet(&Q_Itens);
  DS_Composicao.SetDataSet(&Q_Composicao);
  DS_Totalizacao_Romaneio.SetDataSet(&Q_Totalizacao_Romaneio);
  DS_DadosVeiculos.SetDataSet(&Q_DadosVeiculo);
  DS_LinhaProducao.SetDataSet(&Q_LinhaProducao);
  DS_Balanca.SetDataSet(&qryBalanca);
  GB_Pedidos = Em<ui::GroupBox>(this, "GB_Pedidos", this, 0, 100, 410, 200);
  GB_Pedidos->Caption = "Pedidos ";
  lblF11 = RotuloDaEstacao(this, "lblF11", GB_Pedidos, "<F11>", 360, 0);
  DBGrid2 = Em<ui::DBGrid>(this, "DBGrid2", GB_Pedidos, 4, 16, 402, 130);
  DBGrid2->SetDataSource(&DS_Pedidos);
  DBGrid2->AddColumn("ORDEM_CARREGAMENTO", "Ordem", 40);
  DBGrid2->AddColumn("NUMERO_PEDIDO", "Número Pedido", 80);
  DBGrid2->AddColumn("CODIGO_CLIENTE", "Código", 50);
  DBGrid2->AddColumn("CLIENTE", "Cliente", 130);
  DBGrid2->AddColumn("REPRESENTANTE", "Representante", 100);
  // The memo follows the current row of the orders list and is read-only, so the order's remark
  // cannot be edited from the station. It starts at 150, just below the grid, which ends at 16 +
  // 130 = 146.
  DBMemo1 = Em<ui::DBMemo>(this, "DBMemo1", GB_Pedidos, 4, 150, 402, 46);
  DBMemo1->SetDataSource(&DS_Pedidos);
  DBMemo1->SetDataField("OBSERVACAO");
  DBMemo1->ReadOnly = true;
  GB_Itens = Em<ui::GroupBox>(this, "GB_Itens", this, 412, 100, 420, 200);
  GB_Itens->Caption = " Produtos ";
  lblF12 = RotuloDaEstacao(this, "lblF12", GB_Itens, "<F12>", 370, 0);
  DBGrid1 = Em<ui::DBGrid>(this, "DBGrid1", GB_Itens, 4, 16, 412, 180);
  DBGrid1->SetDataSource(&DS_Itens);
  DBGrid1->AddColumn("CODIGO_PRODUTO", "Produto", 50);
  DBGrid1->AddColumn("DESCRICAO_PRODUTO", "Descrição", 120);
  DBGrid1->AddColumn("TIPO_UNIDADE", "Tipo", 35);
  DBGrid1->AddColumn("PESADO", "Expedido", 50);
  DBGrid1->AddColumn("QUANTIDADE_PEDIDO", "Pedido", 50);
  DBGrid1->AddColumn("RESTANTE", "Restante", 50);
  DBGrid1->AddColumn("QUANTIDADE_TOTAL", "Qtde Total", 50);
  DBGrid1->AddColumn("PESO_TOTAL", "Peso Total", 55);
  GB_Composicao = Em<ui::GroupBox>(this, "GB_Composicao", this, 412, 300, 420, 120);
  GB_Composicao->Caption = " Composição ";
  // Hidden from the start; the space it takes, from 300 to 420 beneath the items, stays empty
  // until the group is made visible.
  GB_Composicao->Visible = false;
  DBGrid3 = Em<ui::DBGrid>(this, "DBGrid3", GB_Composicao, 4, 16, 412, 100);
  DBGrid3->SetDataSource(&DS_Composicao);
  DBGrid3->AddColumn("CODIGO_PRODUTO", "Produto", 50);
  DBGrid3->AddColumn("DESCRICAO_PRODUTO", "Descrição", 120);
  DBGrid3->AddColumn("QUANTIDADE_PEDIDO", "Pedido", 50);
  DBGrid3->AddColumn("QUANTIDADE_EXPEDIDO", "Expedido", 50);
  DBGrid3->AddColumn("QUANTIDADE_RESTANTE", "Restante", 50);
  DBGrid3->AddColumn("QUANTIDADE_EXPEDIDO", "Qtde Total", 50);
  DBGrid3->AddColumn("TOTAL_PESO", "Peso Total", 55);

  // Weighing panel.
  Panel2 = Em<ui::Panel>(this, "Panel2", this, 0, 420, 833, 153);
  // With bottom alignment the panel follows the lower edge of the window, so the shift at the end
  // of the constructor passes it over and the growth in height moves it instead.
  Panel2->Align = ui::Align::Bottom;
  Label13 = RotuloDaEstacao(this, "Label13", Panel2, "Lote", 8, 4);
  NumEdit1 = Em<ui::NumEdit>(this, "NumEdit1", Panel2, 8, 20, 80, 21);
  SpeedButton2 = Em<ui::SpeedButton>(this, "SpeedButton2", Panel2, 90, 20, 22, 21);
  Label16 = RotuloDaEstacao(this, "Label16", Panel2, "Tara", 120, 4);
  NumEdit2 = Em<ui::NumEdit>(this, "NumEdit2", Panel2, 120, 20, 70, 21);
  lblFatorPesagem = RotuloDaEstacao(this, "lblFatorPesagem", Panel2, "Fator Tara", 196, 4);
  lblFatorX = RotuloDaEstacao(this, "lblFatorX", Panel2, "x", 191, 24);
  nedtFatorPesagem = Em<ui::NumEdit>(this, "nedtFatorPesagem", Panel2, 196, 20, 50, 21);
  // Whole numbers only, starting at 1, which as a multiplier leaves a tare as it is.
  nedtFatorPesagem->Decimals = 0;
  nedtFatorPesagem->SetValue(1);
  chktarafixa = Em<ui::CheckBox>(this, "chktarafixa", Panel2, 250, 22, 50, 17);
  chktarafixa->Caption = "Fixar";
  Label14 = RotuloDaEstacao(this, "Label14", Panel2, "Produto", 8, 46);
  NumEdit3 = Em<ui::NumEdit>(this, "NumEdit3", Panel2, 8, 62, 80, 21);
  NumEdit3->Decimals = 0;
  SpeedButton3 = Em<ui::SpeedButton>(this, "SpeedButton3", Panel2, 90, 62, 22, 21);
  Label18 = RotuloDaEstacao(this, "Label18", Panel2, "", 120, 66);
  Label17 = RotuloDaEstacao(this, "Label17", Panel2, "Peças", 8, 88);
  NumEdit4 = Em<ui::NumEdit>(this, "NumEdit4", Panel2, 8, 104, 50, 21);
  NumEdit4->Decimals = 0;
  Label15 = RotuloDaEstacao(this, "Label15", Panel2, "Produção", 80, 88);
  AdrockDateTimeEdit1 = Em<ui::DateEdit>(this, "AdrockDateTimeEdit1", Panel2, 80, 104, 90, 21);
  // The production date cannot be typed until other code enables the field.
  AdrockDateTimeEdit1->Enabled = false;
  Label19 = RotuloDaEstacao(this, "Label19", Panel2, "Peso Bruto", 420, 4);
  Label20 = RotuloDaEstacao(this, "Label20", Panel2, "Tara", 520, 4);
  Label21 = RotuloDaEstacao(this, "Label21", Panel2, "Líquido", 620, 4);
  // The three weights are plain labels, not data-bound texts. They show this literal zero until
  // code writes to them, and clearing them means writing it again.
  Label22 = RotuloDaEstacao(this, "Label22", Panel2, "0,000", 420, 20);
  Label23 = RotuloDaEstacao(this, "Label23", Panel2, "0,000", 520, 20);
  Label24 = RotuloDaEstacao(this, "Label24", Panel2, "0,000", 620, 20);
  B_Confirma = Em<ui::SpeedButton>(this, "B_Confirma", Panel2, 420, 60, 120, 40);
  B_Confirma->Caption = "Confirma - F5";
  LedConfirma = Em<ui::Lamp>(this, "LedConfirma", Panel2, 544, 72, 16, 16);
  B_Desativa = Em<ui::SpeedButton>(this, "B_Desativa", Panel2, 570, 60, 120, 40);
  B_Desativa->Caption = "Desativar - F6";
  b_Liga = Em<ui::Switch>(this, "b_Liga", Panel2, 700, 60, 60, 25);
  LblPesoConfirmado = RotuloDaEstacao(this, "LblPesoConfirmado", Panel2, "Peso Confirmado!", 420, 108);
  LblPesoConfirmado->Visible = false;
  label_pesagem_desativada = RotuloDaEstacao(this, "label_pesagem_desativada", Panel2, "", 570, 108);
  Image1 = Em<ui::Image>(this, "Image1", Panel2, 0, 0, 16, 16);
  Image1->Visible = false;
  Image2 = Em<ui::Image>(this, "Image2", Panel2, 0, 0, 16, 16);
  Image2->Visible = false;
  lblF2 = RotuloDaEstacao(this, "lblF2", Panel2, "<F2>", 176, 108);
  // F8 takes the pieces: its key beside their caption.
  lblF8 = RotuloDaEstacao(this, "lblF8", Panel2, "<F8>", 44, 88);
  lblF9 = RotuloDaEstacao(this, "lblF9", Panel2, "<F9>", 60, 46);

  // Embark modes.
  AdrockGroupBox1 = Em<ui::GroupBox>(this, "AdrockGroupBox1", this, 0, 300, 410, 120);
  AdrockGroupBox1->Caption = "Modo Embarque";
  rbEmbarqueLeitor = Em<ui::RadioButton>(this, "rbEmbarqueLeitor", AdrockGroupBox1, 8, 16, 80, 17);
  rbEmbarqueLeitor->Caption = "Leitor";
  // Reader mode is the initial choice. The handlers are attached by the Liga routines further
  // down, so ticking the button here does not run the mode change.
  rbEmbarqueLeitor->Checked = true;
  rbEmbarqueBalanca = Em<ui::RadioButton>(this, "rbEmbarqueBalanca", AdrockGroupBox1, 96, 16, 80, 17);
  rbEmbarqueBalanca->Caption = "Balança";
  cbImprimeEtqAut = Em<ui::CheckBox>(this, "cbImprimeEtqAut", AdrockGroupBox1, 47, 40, 150, 17);
  cbImprimeEtqAut->Caption = "Imprimir Etiqueta";
  cbPesaAutomatico = Em<ui::CheckBox>(this, "cbPesaAutomatico", AdrockGroupBox1, 200, 40, 150, 17);
  cbPesaAutomatico->Caption = "Pesagem Automática";
  lblLinhaProducao = RotuloDaEstacao(this, "lblLinhaProducao", AdrockGroupBox1, "Linha", 8, 64);
  DBLookupLinhaProducao = Em<ui::DBLookupComboBox>(this, "DBLookupLinhaProducao", AdrockGroupBox1, 47, 60, 160, 21);
  DBLookupLinhaProducao->SetListSource(&DS_LinhaProducao);
  // The list shows DESCRICAO, but the value chosen is the ID_LINHA_PRODUCAO behind it, so two
  // lines with the same description remain distinct.
  DBLookupLinhaProducao->KeyField = "ID_LINHA_PRODUCAO";
  DBLookupLinhaProducao->ListField = "DESCRICAO";
  lblBalanca = RotuloDaEstacao(this, "lblBalanca", AdrockGroupBox1, "Balança", 214, 64);
  cmbBalanca = Em<ui::DBLookupComboBox>(this, "cmbBalanca", AdrockGroupBox1, 260, 60, 140, 21);
  cmbBalanca->SetListSource(&DS_Balanca);
  cmbBalanca->KeyField = "ID_PARAMETRO_BALANCA_ITEM";
  cmbBalanca->ListField = "DESCRICAO_BALANCA";
  // Stands at (47, 62), almost on the production-line combo at (47, 60). Reader mode hides the
  // line when it lays out this switch; showing both at once would put one over the other. The same
  // care applies to the pallet switch below, which overlaps the label-printing one.
  cbImprimeEtiquetaCliente = Em<ui::CheckBox>(this, "cbImprimeEtiquetaCliente", AdrockGroupBox1, 47, 62, 160, 17);
  cbImprimeEtiquetaCliente->Caption = "Imprime Etq. Cliente";
  cbLeituraDePallets = Em<ui::CheckBox>(this, "cbLeituraDePallets", AdrockGroupBox1, 47, 46, 160, 17);
  cbLeituraDePallets->Caption = "Leitura de Pallets";

  // Reading area.
  Panel5 = Em<ui::Panel>(this, "Panel5", this, 0, 64, 833, 36);
  lblCodBarra = RotuloDaEstacao(this, "lblCodBarra", Panel5, "Código de Barra", 8, 10);
  EditCodBarra = Em<ui::Edit>(this, "EditCodBarra", Panel5, 100, 6, 300, 21);
  EditCodBarra->CharCase = ui::CharCase::Upper;
  // Beside the reading area, not inside it: scale mode hides the area and
  // shows this panel.
  panel_rastreabilidade = Em<ui::Panel>(this, "panel_rastreabilidade", this, 404, 66, 420, 32);
  panel_rastreabilidade->Visible = false;
  CheckBoxManual = Em<ui::CheckBox>(this, "CheckBoxManual", panel_rastreabilidade, 4, 8, 100, 17);
  CheckBoxManual->Caption = "Manual <F10>";
  CheckBox_LerEtiqueta = Em<ui::CheckBox>(this, "CheckBox_LerEtiqueta", panel_rastreabilidade, 108, 8, 160, 17);
  CheckBox_LerEtiqueta->Caption = "Leitura de Etiqueta <F4>";
  lblCarcaca = RotuloDaEstacao(this, "lblCarcaca", panel_rastreabilidade, "Carcaça", 272, 10);
  Edit_Carcaca = Em<ui::Edit>(this, "Edit_Carcaca", panel_rastreabilidade, 316, 6, 100, 21);
  // This notice and the two after it lie over the lists and start hidden. They are stacked at 200,
  // 260 and 320 with heights 60, 60 and 40, so they can be visible together without covering one
  // another.
  pnlEstorno = Em<ui::Panel>(this, "pnlEstorno", this, 240, 200, 350, 60);
  pnlEstorno->Caption = "Modo Estorno";
  pnlEstorno->Visible = false;
  pnlEtiquetaExpedida = Em<ui::Panel>(this, "pnlEtiquetaExpedida", this, 240, 260, 350, 60);
  pnlEtiquetaExpedida->Caption = "Etiqueta Expedida";
  pnlEtiquetaExpedida->Visible = false;
  pnlImportacao = Em<ui::Panel>(this, "pnlImportacao", this, 240, 320, 350, 40);
  pnlImportacao->Visible = false;
  GaugeImportacao = Em<ui::Gauge>(this, "GaugeImportacao", pnlImportacao, 8, 8, 334, 24);
  LbImportacao = RotuloDaEstacao(this, "LbImportacao", pnlImportacao, "...", 8, 0);
  pnlContador = Em<ui::Panel>(this, "pnlContador", this, 700, 64, 130, 36);
  pnlContador->Visible = false;
  btnContador = Em<ui::SpeedButton>(this, "btnContador", pnlContador, 4, 4, 120, 28);
  btnContador->Caption = "&Zerar Contador";
  txtContador = RotuloDaEstacao(this, "txtContador", pnlContador, "000000", 8, 30);
  // This panel and the warehouse-file one share the area of the composition box, side by side: the
  // file panel ends at 660 + 36 = 696 and this one begins at 700.
  panel_liberarfaturamento = Em<ui::Panel>(this, "panel_liberarfaturamento", this, 700, 300, 130, 36);
  panel_liberarfaturamento->Visible = false;
  b_liberar_faturamento = Em<ui::SpeedButton>(this, "b_liberar_faturamento", panel_liberarfaturamento, 4, 4, 120, 28);
  b_liberar_faturamento->Caption = "Liberar Faturamento";
  pnlArquivoArmazem = Em<ui::Panel>(this, "pnlArquivoArmazem", this, 660, 300, 36, 36);
  pnlArquivoArmazem->Visible = false;
  SpnArquivoArmazem = Em<ui::SpinButton>(this, "SpnArquivoArmazem", pnlArquivoArmazem, 4, 4, 28, 28);

  // Devices.
  ComPortLeitor = Porta(this, "ComPortLeitor");
  ComDataPacket1 = ui::New<ui::DataPacket>(this, "ComDataPacket1");
  // The packet object needs its port to exist already, hence the order port, packet, link. The
  // reader and the scale each have their own pair, so text from one cannot arrive in the other's
  // handler.
  ComDataPacket1->SetComPort(ComPortLeitor);
  ComPortBalanca = Porta(this, "ComPortBalanca");
  ComDataPacketBalanca = ui::New<ui::DataPacket>(this, "ComDataPacketBalanca");
  ComDataPacketBalanca->SetComPort(ComPortBalanca);
  ComDataPacketBalanca->IncludeStrings = true;
  // A second road for scale readings, over the network. No host or port is given here, so it
  // cannot connect before the scale set-up fills them in.
  ssClientBalanca = ui::New<ui::ClientSocket>(this, "ssClientBalanca");

  // Timers.
  ComPortLomdra = Relogio(this, "ComPortLomdra", 500, false);
  // The one timer that is enabled from the start. It may tick before any weight has been
  // confirmed, so its handler must not assume that a confirmation came first.
  TmrPesoConfirmado = Relogio(this, "TmrPesoConfirmado", 5000, true);
  TimerEtiquetaLida = Relogio(this, "TimerEtiquetaLida", 3000, false);
  TimerLeitorUSB = Relogio(this, "TimerLeitorUSB", 620, false);
  TimerRFID = Relogio(this, "TimerRFID", 1000, false);

  // Sounds: each player works once its embark mode finds its file.
  PlayerOK = Em<ui::MediaPlayer>(this, "PlayerOK", this, 0, 0, 0, 0);
  // Fixed paths: a station without these files still opens, because both players start disabled
  // and are enabled only after the file has been found.
  PlayerOK->FileName = "c:\\work\\ok.wav";
  PlayerOK->Visible = false;
  PlayerOK->Enabled = false;
  PlayerPedido = Em<ui::MediaPlayer>(this, "PlayerPedido", this, 0, 0, 0, 0);
  PlayerPedido->FileName = "c:\\work\\chimes.wav";
  PlayerPedido->Visible = false;
  PlayerPedido->Enabled = false;

  DialogArquivoArmazem = ui::New<ui::OpenDialog>(this, "DialogArquivoArmazem");
  UPD_QtdePalletGancho.SetName("UPD_QtdePalletGancho");
  // The query is given its update object here, once, so code that edits its rows needs no set-up
  // of its own.
  Q_QtdePalletGancho.SetUpdateObject(&UPD_QtdePalletGancho);
  cdsPalletTendal.SetName("cdsPalletTendal");

  // These calls come after every component has been created, because they attach handlers through
  // the raw pointers set above. Creating a component below this block would let its Liga routine
  // use an uninitialised pointer. Binding this late also keeps the property assignments above from
  // firing handlers on a half-built window.
  LigaJanela();
  LigaListas();
  LigaParalisacao();
  LigaExibicao();
  LigaModos();
  LigaBalancas();
  LigaLeitor();
  LigaPesagem();
  LigaEtiquetaLayout();
  LigaValidacao();
  LigaLeitura();
  LigaEncerramento();
  LigaModoEstorno();
  LigaArquivoArmazem();
  LigaJanelasLaterais();
  LigaEtiquetaCliente();
  LigaConfirma();
  LigaCarcaca();

  // The places above are the window's own, under its tool bar: the controls
  // that stand on their own move down by the bar's height (else the reading
  // area lies over the load-list heading), and the window grows as much.
  const int barra = Panel_ToolBar->Height();
  // Visits only the window's direct children; controls inside a panel move along with it. With a
  // bar 40 high, the reading area goes from 64 to 104 and the lists from 100 to 140, while aligned
  // panels are left to their alignment. A child created after this loop would have to add the
  // bar's height to its own Top.
  for (ui::Control* c : Children())
    if (c->Align() == ui::Align::None) c->Top = c->Top() + barra;
  // Grows by the same amount as the shift, so the bottom panel keeps its distance from the lists:
  // with a bar of 40, 608 becomes 648.
  Height = Height() + barra;
}

// The member queries and sources are destroyed right after this body, before the base class
// destructor runs, while the controls, which are not deleted here, still exist. Without the
// detaching, they would be left pointing at destroyed sources.
TF_ExpedicaoNovoDetalhe::~TF_ExpedicaoNovoDetalhe() {
  for (ui::DBGrid* g : {DBGrid1, DBGrid2, DBGrid3}) g->SetDataSource(nullptr);
  // Lists all fourteen data-bound texts the constructor makes, including the three that were
  // created without a source. One missing from this list would keep its pointer to a source that
  // is about to go.
  for (ui::DBText* t : {DBText1, DBText2, DBText13, DBText3, DBText4, DBText5, DBText6, DBText7, DBText14, DBText15,
                        DBText16, DBText10, DBText11, DBText12})
    t->SetDataSource(nullptr);
  DBMemo1->SetDataSource(nullptr);
  DBLookupLinhaProducao->SetListSource(nullptr);
  cmbBalanca->SetListSource(nullptr);
  // Done after the controls have let go, so parting a source from its query no longer has a
  // control to notify.
  for (data::DataSource* d : {&DS_Pedidos, &DS_Itens, &DS_Composicao, &DS_Totalizacao_Romaneio, &DS_DadosVeiculos,
                              &DS_LinhaProducao, &DS_Balanca})
    d->SetDataSet(nullptr);
  // The lists' events reach into one another; none may run while they close.
  for (data::Query* q : {static_cast<data::Query*>(&Q_Pedidos), static_cast<data::Query*>(&Q_Itens),
                         static_cast<data::Query*>(&Q_Composicao)}) {
    // Members are destroyed in reverse order of declaration, so Q_Composicao goes first, then
    // Q_Itens, and Q_Pedidos last. An event raised by Q_Pedidos while it closes could therefore
    // reach an items list that no longer exists.
    q->AfterScroll = nullptr;
    q->AfterOpen = nullptr;
    q->BeforeOpen = nullptr;
  }
}
