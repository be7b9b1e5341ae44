// The stock-return window's creation: its components, bound to the list's
// header, and its queries.
#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"

#include "core/library.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "forms/base/Bases5.h"
#include "reception/Auxiliares.h"
#include "reception/U_FramePaletizar.h"
#include "reception/U_Recepcao_Produto.h"

// Builds the window in one pass of the constructor: controls are created, then placed, then tied
// to their handlers, and last the SQL of three queries is set. Header fields edit the reception
// list's current row through its data source, while the weighing fields are plain controls with no
// column behind them. Lookup buttons and their fields share one pair of handlers, and the two
// serial ports deliver their text through packet events. The order matters because the control
// pointers have no value until their creation line has run. The destructor drops the scale object
// and detaches the data sources before the members go.
ui::Ref<TF_RecepcaoProdutoDetalheRetornoEstoque> F_RecepcaoProdutoDetalheRetornoEstoque;

namespace {

using reception::auxiliar::CampoDeDados;

// Creates the caption before the field, both under the same parent, so the caption comes first in
// the flow. The field is the return value, and the caption comes back through rotulo, overwriting
// whatever pointer it held. Callers that need the caption later pass a member, the others a local
// they reuse.
template <class T>
T* Rotulado(ui::Component* dono, std::string_view nome, ui::WinControl* pai, ui::Label*& rotulo,
            std::string_view nome_rotulo, std::string_view titulo) {
  rotulo = ui::New<ui::Label>(dono, nome_rotulo, pai);
  rotulo->Caption = std::string(titulo);
  return ui::New<T>(dono, nome, pai);
}

// Gives a query its name, database and text. The text is added to the SQL list and does not
// replace it, so call this once per query: a second call would leave two statements one after the
// other.
void Sql(data::Query& q, std::string_view nome, std::string_view sql) {
  q.SetName(std::string(nome));
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add(std::string(sql));
}

}  // namespace

// Needs a non-null lista, since its header source is used at once. The queries are built on the
// shared database set in the initialiser list, but the raw control pointers are not initialised
// there, so nothing in the body may touch a control above the line that creates it.
TF_RecepcaoProdutoDetalheRetornoEstoque::TF_RecepcaoProdutoDetalheRetornoEstoque(ui::Component* owner,
                                                                                 TF_Recepcao_Produto* lista)
    : TF_DetailGrid5(owner),
      qryBalanca(core::Databases()),
      Q_ParametrosProducao(core::Databases()),
      Q_ItemRecepcaoProduto(core::Databases()),
      Q_ParametoCodigoBarras(core::Databases()),
      Q_LocalizaCaixa(core::Databases()),
      Q_LocalizaProduto(core::Databases()),
      Q_AddItemRecepcao(core::Databases()),
      Q_Tara(core::Databases()),
      Q_LinhaProduto(core::Databases()),
      Q_InserirGancheira(core::Databases()),
      Q_CaixaRecepcionada(core::Databases()),
      Q_ProdutoComOsso(core::Databases()),
      lista_(lista) {
  SetName("F_RecepcaoProdutoDetalheRetornoEstoque");
  Caption = "Detalhe Recepção Produto";
  // The header has no dataset of its own here: every bound field below reads and writes the list's
  // current row through this pointer.
  data::DataSource* h = &lista->DS_MainTable;

  pnlDadosRecepcao = ui::New<ui::Panel>(this, "pnlDadosRecepcao", this);
  ui::Panel* p = pnlDadosRecepcao;
  // Each header field on its row after its caption (the renderer's flow).
  auto legenda = [this, p](std::string_view nome, std::string_view texto) {
    // No member keeps these captions. The name given here is how the layout code further down
    // finds them again, so a caption renamed here has to be renamed there too.
    auto* l = ui::New<ui::Label>(this, nome, p);
    l->Caption = std::string(texto);
  };
  legenda("lblCodigo", "Código");
  // The last argument is the column name in the list's dataset. It must match that dataset
  // exactly, accents and spaces included, as in "Data Recepção" or "Código Entidade".
  txtCodigo = CampoDeDados<ui::DBText>(this, "txtCodigo", p, h, "ID_RECEPCAO_PRODUTO");
  txtTipoRecepcao = CampoDeDados<ui::DBText>(this, "txtTipoRecepcao", p, h, "Descrição Tipo Recepção");
  legenda("lblDataRecepcao", "Data Recepção");
  edtDataRecepcao = CampoDeDados<ui::DBDateEdit>(this, "edtDataRecepcao", p, h, "Data Recepção");
  legenda("lblEntidade", "Entidade");
  edtEntidade = CampoDeDados<ui::DBEdit>(this, "edtEntidade", p, h, "Código Entidade");
  btnEntidade = ui::New<ui::SpeedButton>(this, "btnEntidade", p);
  txtEntidade = CampoDeDados<ui::DBText>(this, "txtEntidade", p, h, "Nome Entidade");
  legenda("lblDocumento", "Documento");
  edtNumeroDocumento = CampoDeDados<ui::DBEdit>(this, "edtNumeroDocumento", p, h, "NOTA_SAIDA");
  btnNumeroDocumento = ui::New<ui::SpeedButton>(this, "btnNumeroDocumento", p);
  lblSerie = ui::New<ui::Label>(this, "lblSerie", p);
  rgFormaEntrada = CampoDeDados<ui::DBRadioGroup>(this, "rgFormaEntrada", p, h, "Forma Entrada");
  // Items and Values pair up by position: "Leitor" stores L and "Balança" stores B in the column.
  // Adding or moving an option means changing both lists in the same way.
  for (const char* t : {"Leitor", "Balança"}) rgFormaEntrada->Items().Add(t);
  for (const char* v : {"L", "B"}) rgFormaEntrada->Values().Add(v);
  rgFormaEntrada->Columns = 2;
  legenda("lblAlmoxarifado", "Almoxarifado");
  edtAlmoxarifado = CampoDeDados<ui::DBEdit>(this, "edtAlmoxarifado", p, h, "Código Almoxarifado");
  btnAlmoxarifado = ui::New<ui::SpeedButton>(this, "btnAlmoxarifado", p);
  txtAlmoxarifado = CampoDeDados<ui::DBText>(this, "txtAlmoxarifado", p, h, "Descrição Almoxarifado");
  legenda("lblDestino", "Destino");
  edtDestino = CampoDeDados<ui::DBEdit>(this, "edtDestino", p, h, "CODIGO_DESTINO");
  btnDestino = ui::New<ui::SpeedButton>(this, "btnDestino", p);
  txtDestino = CampoDeDados<ui::DBText>(this, "txtDestino", p, h, "DESCRICAO_DESTINO_RECEPCAO");
  legenda("lblObservacao", "Observação");
  memObservacao = CampoDeDados<ui::DBMemo>(this, "memObservacao", p, h, "OBSERVACAO");

  pnlControles = ui::New<ui::Panel>(this, "pnlControles", this);
  ckbPesagemAutomatica = ui::New<ui::CheckBox>(this, "ckbPesagemAutomatica", pnlControles);
  ckbPesagemAutomatica->Caption = "Pesagem Automática";
  ckbGancheira = ui::New<ui::CheckBox>(this, "ckbGancheira", pnlControles);
  ckbGancheira->Caption = "Gancheira";
  spnGancheira = ui::New<ui::SpinEdit>(this, "spnGancheira", pnlControles);
  spnGancheira->MinValue = 1;
  spnGancheira->MaxValue = 9999;
  spnGancheira->SetValue(1);
  ckbImprimeEtiqueta = ui::New<ui::CheckBox>(this, "ckbImprimeEtiqueta", pnlControles);
  ckbImprimeEtiqueta->Caption = "Imprimir Etiqueta";
  cbPaletizar = ui::New<ui::CheckBox>(this, "cbPaletizar", pnlControles);
  cbPaletizar->Caption = "Paletizar";
  // Only a landing place for captions that nobody refers to again. Each Rotulado call overwrites
  // it, and the labels themselves stay with the window, their owner.
  ui::Label* legenda_controle = nullptr;
  edtSif = Rotulado<ui::NumEdit>(this, "edtSif", pnlControles, legenda_controle, "lblSif", "S.I.F");
  edtSif->Decimals = 0;
  pnlImpressora = ui::New<ui::Panel>(this, "pnlImpressora", pnlControles);
  edtIdioma = Rotulado<ui::Edit>(this, "edtIdioma", pnlImpressora, legenda_controle, "lblIdioma", "Idioma");
  btnIdioma = ui::New<ui::SpeedButton>(this, "btnIdioma", pnlImpressora);
  txtIdioma = ui::New<ui::Label>(this, "txtIdioma", pnlImpressora);
  txtIdioma->Caption = "< Nenhum >";
  cmbPortaImpressora = Rotulado<ui::ComboBox>(this, "cmbPortaImpressora", pnlImpressora, legenda_controle,
                                              "lblPortaImpressora", "Porta Impressora");
  for (const char* porta : {"PRN", "TSPRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3"})
    cmbPortaImpressora->Items().Add(porta);
  pnlModeloBalanca = ui::New<ui::Panel>(this, "pnlModeloBalanca", pnlControles);
  cmbBalanca = Rotulado<ui::DBLookupComboBox>(this, "cmbBalanca", pnlModeloBalanca, legenda_controle, "lblModeloBalanca",
                                              "Modelo Balança");
  // The combo lists the rows of qryBalanca, showing the description and holding the item's id as
  // key. Both columns must stay in that query's SELECT. Its text is set only at the end of the
  // constructor, which works because nothing here opens it before then.
  dsBalanca.SetDataSet(&qryBalanca);
  cmbBalanca->SetListSource(&dsBalanca);
  cmbBalanca->KeyField = "ID_PARAMETRO_BALANCA_ITEM";
  cmbBalanca->ListField = "DESCRICAO_BALANCA";

  gbPesagem = ui::New<ui::GroupBox>(this, "gbPesagem", this);
  gbPesagem->Caption = " Pesagem ";
  ui::GroupBox* g = gbPesagem;
  ui::Label* rotulo = nullptr;
  edtNumeroCaixa = Rotulado<ui::Edit>(this, "edtNumeroCaixa", g, rotulo, "lblNumeroCaixa", "Número Caixa");
  btnNumeroCaixa = ui::New<ui::SpeedButton>(this, "btnNumeroCaixa", g);
  edtProduto = Rotulado<ui::NumEdit>(this, "edtProduto", g, rotulo, "lblProduto", "Produto<F2>");
  edtProduto->Decimals = 0;
  btnProduto = ui::New<ui::SpeedButton>(this, "btnProduto", g);
  txtProduto = ui::New<ui::Label>(this, "txtProduto", g);
  // From here some captions go into members (lblTara, lblPecas and others) instead of the
  // throwaway local, so that other methods can reach them.
  edtTara = Rotulado<ui::NumEdit>(this, "edtTara", g, lblTara, "lblTara", "Tara");
  edtTara->Decimals = 3;
  edtPesoBruto = Rotulado<ui::NumEdit>(this, "edtPesoBruto", g, rotulo, "lblPesoBruto", "Peso <F6>");
  edtPesoBruto->Decimals = 3;
  // Starts closed to typing, yet its enter, exit, key and change events are all wired below, so
  // the field still takes focus and reacts to keys and to values set by code.
  edtPesoBruto->ReadOnly = true;
  edtPecas = Rotulado<ui::NumEdit>(this, "edtPecas", g, lblPecas, "lblPecas", "Peças");
  edtPecas->Decimals = 0;
  edtDataValidade =
      Rotulado<ui::DateEdit>(this, "edtDataValidade", g, lblDataValidade, "lblDataValidade", "Data Validade");
  edtDataAbate = Rotulado<ui::DateEdit>(this, "edtDataAbate", g, lblDataAbate, "lblDataAbate", "Data Abate");
  edtNumeroLote = Rotulado<ui::Edit>(this, "edtNumeroLote", g, lblNumeroLote, "lblNumeroLote", "Número Lote");
  edtNumeroLote->MaxLength = 30;
  // Here the "field" is itself a label: lblGrupo holds the fixed caption and txtGrupo the value
  // beside it. The same goes for the family.
  txtGrupo = Rotulado<ui::Label>(this, "txtGrupo", g, lblGrupo, "lblGrupo", "Grupo");
  txtFamilia = Rotulado<ui::Label>(this, "txtFamilia", g, lblFamilia, "lblFamilia", "Família");
  LedProduto = ui::New<ui::Panel>(this, "LedProduto", g);
  LedProduto->Color = ui::colors::Gray;
  btnPesagem = ui::New<ui::SpeedButton>(this, "btnPesagem", g);
  btnPesagem->Caption = "Confirma pesagem";
  // Starts disabled, so a weighing cannot be confirmed by the button before some other method
  // enables it.
  btnPesagem->Enabled = false;
  txtPesoLiquido = ui::New<ui::Label>(this, "txtPesoLiquido", g);
  txtPesoLiquido->Caption = "0.000";

  pnlTopoCodBar = ui::New<ui::Panel>(this, "pnlTopoCodBar", this);
  edtCodBar = ui::New<ui::Edit>(this, "edtCodBar", pnlTopoCodBar);

  gbProdutos = ui::New<ui::GroupBox>(this, "gbProdutos", this);
  gbProdutos->Caption = " Produtos ";
  DS_ItemRecepcaoProduto.SetDataSet(&Q_ItemRecepcaoProduto);
  grdProdutos = ui::New<ui::DBGrid>(this, "grdProdutos", gbProdutos);
  grdProdutos->SetDataSource(&DS_ItemRecepcaoProduto);
  grdProdutos->ReadOnly = true;
  // Each column name must be a column or alias of the SELECT of Q_ItemRecepcaoProduto set below.
  // Renaming an alias there leaves the grid column without its field.
  grdProdutos->AddColumn("CODIGO_DESCRICAO_PRODUTO", "Produto", 80);
  grdProdutos->AddColumn("DESCRICAO_PRODUTO", "Descrição Produto", 200);
  grdProdutos->AddColumn("PESO", "Peso (Kg)", 80);
  grdProdutos->AddColumn("QUANTIDADE_CAIXA", "Qtd Cx", 60);
  grdProdutos->AddColumn("QUANTIDADE_PC", "Qtd Pcs", 60);
  grdProdutos->AddColumn("CODIGO_ALMOXARIFADO", "Almoxarifado", 60);
  grdProdutos->AddColumn("NOME_ALMOXARIFADO", "Nome", 120);
  grdProdutos->AddColumn("DESCRICAO_DESTINO", "Destino", 120);

  txtTotalPeso = ui::New<ui::Label>(this, "txtTotalPeso", gbProdutos);
  txtTotalPecas = ui::New<ui::Label>(this, "txtTotalPecas", gbProdutos);
  txtTotalCaixas = ui::New<ui::Label>(this, "txtTotalCaixas", gbProdutos);

  pnlPaletizar = ui::New<ui::Panel>(this, "pnlPaletizar", this);
  // Hidden at creation, with the frame already built inside it, so F_FramePaletizar1 can be used
  // whether or not the panel is showing.
  pnlPaletizar->Visible = false;
  F_FramePaletizar1 = ui::New<TF_FramePaletizar>(this, "F_FramePaletizar1", pnlPaletizar);
  F_FramePaletizar1->Align = ui::Align::Client;
  // The header on top, the controls at the left, the palletizing frame at
  // the right, the weighing and the reader's field over the products.
  Width = 1024;
  Height = 760;
  // The edges are taken by the top, left and right panels, and the products box, aligned to the
  // client area, gets what remains. Two more panels are aligned to the top, the weighing and the
  // reader's field.
  pnlDadosRecepcao->Align = ui::Align::Top;
  pnlDadosRecepcao->Height = 250;
  pnlControles->Align = ui::Align::Left;
  pnlControles->Width = 220;
  pnlPaletizar->Align = ui::Align::Right;
  pnlPaletizar->Width = 380;
  gbPesagem->Align = ui::Align::Top;
  gbPesagem->Height = 190;
  pnlTopoCodBar->Align = ui::Align::Top;
  pnlTopoCodBar->Height = 30;
  gbProdutos->Align = ui::Align::Client;
  grdProdutos->Align = ui::Align::Client;
  for (ui::Label* t : {txtTotalPeso, txtTotalPecas, txtTotalCaixas}) t->Align = ui::Align::Bottom;
  // The header's rows: caption, field, its lookup and the name it finds.
  using reception::auxiliar::Caixa;
  // The cast is unchecked, so the name must belong to a control created above with exactly that
  // spelling.
  auto legenda_de = [this](const char* nome) { return static_cast<ui::Control*>(FindComponent(nome)); };
  // The numbers read as left, top, width and height, and captions give only the first two. Entry
  // fields stand 4 above their caption, as 30 beside 34. A lookup button starts 2 after its field:
  // edtEntidade ends at 100 + 70 = 170 and btnEntidade begins at 172.
  Caixa(legenda_de("lblCodigo"), 8, 10);
  Caixa(txtCodigo, 100, 10, 60, 17);
  Caixa(txtTipoRecepcao, 170, 10, 260, 17);
  Caixa(legenda_de("lblDataRecepcao"), 440, 10);
  Caixa(edtDataRecepcao, 540, 6, 110);
  Caixa(legenda_de("lblEntidade"), 8, 34);
  Caixa(edtEntidade, 100, 30, 70);
  Caixa(btnEntidade, 172, 30, 23, 22);
  Caixa(txtEntidade, 200, 34, 450, 17);
  Caixa(legenda_de("lblDocumento"), 8, 58);
  Caixa(edtNumeroDocumento, 100, 54, 90);
  Caixa(btnNumeroDocumento, 192, 54, 23, 22);
  Caixa(lblSerie, 222, 58, 120, 17);
  Caixa(rgFormaEntrada, 8, 80, 260, 40);
  Caixa(legenda_de("lblAlmoxarifado"), 8, 130);
  Caixa(edtAlmoxarifado, 100, 126, 60);
  Caixa(btnAlmoxarifado, 162, 126, 23, 22);
  Caixa(txtAlmoxarifado, 190, 130, 400, 17);
  Caixa(legenda_de("lblDestino"), 8, 154);
  Caixa(edtDestino, 100, 150, 60);
  Caixa(btnDestino, 162, 150, 23, 22);
  Caixa(txtDestino, 190, 154, 400, 17);
  Caixa(legenda_de("lblObservacao"), 8, 180);
  Caixa(memObservacao, 100, 176, 600, 40);
  // Replaces the 250 set earlier, now that the rows are placed. The lowest one is the memo, which
  // ends at 176 + 40 = 216, so 224 leaves 8 below it. A new row needs a larger height.
  pnlDadosRecepcao->Height = 224;

  b_Detalhe = CriaBotao(this, "b_Detalhe", ToolBar1, "&Detalhes", "");
  btnEstornar = CriaBotao(this, "btnEstornar", ToolBar1, "&Estornar", "");

  ComPortLeitor = ui::New<ui::SerialPort>(this, "ComPortLeitor");
  ComDataPacketLeitor = ui::New<ui::DataPacket>(this, "ComDataPacketLeitor");
  ComDataPacketLeitor->SetComPort(ComPortLeitor);
  // A reader's packet ends at its CR LF.
  ComPortLeitor->OnAfterOpen = [this](ui::Component*) { ComDataPacketLeitor->StopString = "\r\n"; };
  ComPortBalanca = ui::New<ui::SerialPort>(this, "ComPortBalanca");
  ComDataPacketBalanca = ui::New<ui::DataPacket>(this, "ComDataPacketBalanca");
  ComDataPacketBalanca->SetComPort(ComPortBalanca);
  // The frame parser reads positions counted from the start character.
  ComDataPacketBalanca->IncludeStrings = true;
  ComDataPacketBalanca->Size = 32;
  PlayerOK = ui::New<ui::MediaPlayer>(this, "PlayerOK");
  PlayerOK->FileName = "C:\\Work\\Ok.wav";

  // Events.
  OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { FormKeyDown(s, k, sh); };
  rgFormaEntrada->OnChange = [this](ui::Component*) { FormaEntrada(); };
  edtNumeroDocumento->OnExit = [this](ui::Component* s) { edtNumeroDocumentoExit(s); };
  edtEntidade->OnExit = [this](ui::Component* s) { edtEntidadeExit(s); };
  edtAlmoxarifado->OnExit = [this](ui::Component* s) { edtAlmoxarifadoExit(s); };
  edtDestino->OnExit = [this](ui::Component* s) { edtDestinoExit(s); };
  edtIdioma->OnExit = [this](ui::Component* s) { edtIdiomaExit(s); };
  cmbBalanca->OnExit = [this](ui::Component* s) { cmbBalancaExit(s); };
  edtNumeroCaixa->OnExit = [this](ui::Component* s) { edtNumeroCaixaExit(s); };
  edtProduto->OnExit = [this](ui::Component* s) { edtProdutoExit(s); };
  edtPesoBruto->OnEnter = [this](ui::Component* s) { edtPesoBrutoEnter(s); };
  edtPesoBruto->OnExit = [this](ui::Component* s) { edtPesoBrutoExit(s); };
  edtPesoBruto->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { edtPesoBrutoKeyDown(s, k, sh); };
  edtPesoBruto->OnChange = [this](ui::Component* s) { edtPesoBrutoChange(s); };
  btnPesagem->OnClick = [this](ui::Component* s) { btnPesagemClick(s); };
  ComDataPacketBalanca->OnPacket = [this](ui::Component* s, const std::string& t) { ComDataPacketBalancaPacket(s, t); };
  ComDataPacketLeitor->OnPacket = [this](ui::Component* s, const std::string& t) { ComDataPacketLeitorPacket(s, t); };
  edtCodBar->OnExit = [this](ui::Component* s) { edtCodBarExit(s); };
  b_Detalhe->OnClick = [this](ui::Component* s) { b_DetalheClick(s); };
  btnEstornar->OnClick = [this](ui::Component* s) { btnEstornarClick(s); };
  ckbImprimeEtiqueta->OnClick = [this](ui::Component* s) { ckbImprimeEtiquetaClick(s); };
  cbPaletizar->OnClick = [this](ui::Component* s) { cbPaletizarClick(s); };
  cmbPortaImpressora->OnChange = [this](ui::Component* s) { cmbPortaImpressoraChange(s); };
  ckbGancheira->OnClick = [this](ui::Component*) { spnGancheira->Enabled = ckbGancheira->Checked(); };
  // One table ties each field to its lookup button. The type is written out because nested braces
  // cannot be deduced, and WinControl is the common base of the different field classes.
  for (auto [campo, botao] :
       std::initializer_list<std::pair<ui::WinControl*, ui::SpeedButton*>>{{edtEntidade, btnEntidade},
                                                                           {edtNumeroDocumento, btnNumeroDocumento},
                                                                           {edtAlmoxarifado, btnAlmoxarifado},
                                                                           {edtDestino, btnDestino},
                                                                           {edtIdioma, btnIdioma},
                                                                           {edtProduto, btnProduto},
                                                                           {edtNumeroCaixa, btnNumeroCaixa}}) {
    // The button is copied into b because a structured binding cannot be captured directly in
    // C++17, and the copied pointer stays valid after the loop. This assignment replaces any
    // earlier OnKeyDown, so a field with a key handler of its own, such as edtPesoBruto, must not
    // simply be added to the table.
    campo->OnKeyDown = [this, b = botao](ui::Component*, uint16_t& k, ui::ShiftState) { TeclaPesquisa(b, k); };
    botao->OnClick = [this, b = botao](ui::Component*) { Pesquisa(b); };
  }
  Q_ItemRecepcaoProduto.AfterScroll = [this](data::DataSet& d) { Q_ItemRecepcaoProdutoAfterScroll(d); };
  // Opening runs the same handler as moving between rows, so what it refreshes does not depend on
  // a scroll following the open.
  Q_ItemRecepcaoProduto.AfterOpen = [this](data::DataSet& d) { Q_ItemRecepcaoProdutoAfterScroll(d); };

  // One row per scale item configured for the company and station, and both parameters must be
  // filled before opening. Items with a higher PADRAO come first, a null counting as 0, and ties
  // go by item id: PADRAO null, 1 and 0 with ids 5, 7 and 3 come out as 7, 3, 5.
  Sql(qryBalanca, "qryBalanca",
      "SELECT /*PRG #316*/ I.DESCRICAO_BALANCA, I.ID_BALANCA, I.ID_PARAMETRO_BALANCA_ITEM, "
      "NVL(P.PERMITE_ENDERECAR_CAMARA, 0) PERMITE_ENDERECAR_CAMARA, P.PORTA_IMPRESSORA_1 "
      "FROM MORVO_PCP.PARAMETRO_BALANCA P JOIN MORVO_PCP.PARAMETRO_BALANCA_ITEM I "
      "ON I.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA LEFT JOIN MORVO_PCP.BALANCA B ON B.ID_BALANCA = I.ID_BALANCA "
      "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.ESTACAO = :NOME_ESTACAO "
      "ORDER BY NVL(I.PADRAO, 0) DESC, I.ID_PARAMETRO_BALANCA_ITEM");
  Sql(Q_ParametrosProducao, "Q_ParametrosProducao",
      "SELECT /*PRG #316*/ P.TARA_CARRETILHA, P.TARA_GANCHEIRA, P.MENSAGEM_AUTOMATICA, P.LAYOUT_GANCHEIRA "
      "FROM MORVO_PCP.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // One row per product, destination and warehouse, so a product in two warehouses shows twice.
  // Each item row counts as a box: two rows of 10 kg and 12 kg with 2 pieces each give PESO 22,
  // QUANTIDADE_PC 4, QUANTIDADE_CAIXA 2 and PESO_ITEM 5.5. NULLIF makes PESO_ITEM null instead of
  // a division error when there are no pieces. The TOTAL_ columns sum over the groups and repeat
  // on every row, so any current row carries them, but an empty reception has no row to read them
  // from.
  Sql(Q_ItemRecepcaoProduto, "Q_ItemRecepcaoProduto",
      "SELECT /*PRG #316*/ I.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, "
      "TRIM(P.CODIGO_PRODUTO) || ' - ' || P.DESCRICAO_FATURAMENTO CODIGO_DESCRICAO_PRODUTO, "
      "P.DESCRICAO DESCRICAO_PRODUTO, D.DESCRICAO DESCRICAO_DESTINO, D.CODIGO_DESTINO, I.CODIGO_ALMOXARIFADO, "
      "A.DESCRICAO NOME_ALMOXARIFADO, SUM(I.PESO) PESO, SUM(I.PESO) / NULLIF(SUM(I.QUANTIDADE), 0) PESO_ITEM, "
      "SUM(I.QUANTIDADE) QUANTIDADE_PC, COUNT(1) QUANTIDADE_CAIXA, "
      "SUM(SUM(I.PESO)) OVER () TOTAL_PESO, SUM(SUM(I.QUANTIDADE)) OVER () TOTAL_PC, "
      "SUM(COUNT(1)) OVER () TOTAL_CAIXA "
      "FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
      "LEFT JOIN MORVO_VEN.DESTINO_RECEPCAO_PRODUTO D "
      "ON D.ID_DESTINO_RECEPCAO_PRODUTO = I.ID_DESTINO_RECEPCAO_PRODUTO "
      "LEFT JOIN MORVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO "
      "WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO "
      "GROUP BY I.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO, P.DESCRICAO, D.DESCRICAO, "
      "D.CODIGO_DESTINO, I.CODIGO_ALMOXARIFADO, A.DESCRICAO ORDER BY P.CODIGO_PRODUTO");
}

TF_RecepcaoProdutoDetalheRetornoEstoque::~TF_RecepcaoProdutoDetalheRetornoEstoque() {
  // Released by hand because of member order: objBalanca is declared before the queries and data
  // sources, so left alone it would be destroyed after them. Here the ports and everything else in
  // the window still exist.
  objBalanca.reset();
  // The sources let go of their queries while both are still alive, so that tearing down a query
  // no longer reaches the grid or the scale list through them.
  DS_ItemRecepcaoProduto.SetDataSet(nullptr);
  dsBalanca.SetDataSet(nullptr);
}
