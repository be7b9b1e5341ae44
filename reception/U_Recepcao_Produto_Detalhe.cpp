// The detail window's creation: its components, bound to the list's header.
#include "reception/U_Recepcao_Produto_Detalhe.h"

#include "core/library.h"
#include "forms/base/Bases5.h"
#include "reception/Auxiliares.h"
#include "reception/U_Recepcao_Produto.h"

ui::Ref<TF_Recepcao_Produto_Detalhe> F_Recepcao_Produto_Detalhe;
// Starts empty and lives for the whole process instead of per window, so a value put here outlasts
// the window that set it and is seen by the next one.
std::string PrefixoEmpresaCaixa;

namespace {

using reception::auxiliar::CampoDeDados;

}  // namespace

// Prepares a query without opening it: it names the database, appends the SQL text and hands back
// the same object. Since the text is appended, not replaced, a query must pass through here once;
// a second call would leave two statements in it. Parameters still have to be given values before
// the query is opened.
data::Query& TF_Recepcao_Produto_Detalhe::Consulta(data::Query& q, std::string_view sql) {
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add(std::string(sql));
  return q;
}

// Builds the window in a fixed order: header controls bound to the list's row, item grids, the
// weighing notice, the Cria and Liga steps, and last the SQL of the four queries. `lista` must not
// be null, because its data source is taken straight away; the pointer is only stored, not owned.
TF_Recepcao_Produto_Detalhe::TF_Recepcao_Produto_Detalhe(ui::Component* owner, TF_Recepcao_Produto* lista)
    : TF_DetailGrid5(owner),
      Q_Funcionario(core::Databases()),
      Q_Parametros(core::Databases()),
      Q_Item_Recepcao_Produto(core::Databases()),
      Q_Item_Recepcao_Material(core::Databases()),
      qryParametroBalancaLeitor(core::Databases()),
      qryBalanca(core::Databases()),
      Q_Armazem(core::Databases()),
      lista_(lista) {
  SetName("F_Recepcao_Produto_Detalhe");
  Caption = "Detalhe Recepção Produto";
  // The header controls share the list's own data source, so this window keeps no header row
  // itself: what is typed here goes into the list's current row, and the list has to outlive these
  // controls.
  data::DataSource* h = &lista->DS_MainTable;

  Panel1 = ui::New<ui::Panel>(this, "Panel1", this);
  // Fields are bound by literal names, some with spaces and accents, which must match the header
  // dataset exactly; the compiler can't catch a misspelt one.
  DBText6 = CampoDeDados<ui::DBText>(this, "DBText6", Panel1, h, "ID_RECEPCAO_PRODUTO");
  // Not bound to a field, unlike its neighbours, so its text has to be set by code; read-only
  // keeps the user from typing over it.
  edtTipoRecepcao = ui::New<ui::Edit>(this, "edtTipoRecepcao", Panel1);
  edtTipoRecepcao->ReadOnly = true;
  AdrockDBDateTimeEdit1 = CampoDeDados<ui::DBDateEdit>(this, "AdrockDBDateTimeEdit1", Panel1, h, "Data Recepção");
  DBEdit1 = CampoDeDados<ui::DBEdit>(this, "DBEdit1", Panel1, h, "Código Entidade");
  B_Entidade = ui::New<ui::SpeedButton>(this, "B_Entidade", Panel1);
  // Display only. The code is edited through DBEdit1, while this shows a separate field of the
  // same row.
  DBText1 = CampoDeDados<ui::DBText>(this, "DBText1", Panel1, h, "Nome Entidade");
  Label33 = ui::New<ui::Label>(this, "Label33", Panel1);
  Label33->Caption = "Pecuarista";
  dbPecuarista = CampoDeDados<ui::DBEdit>(this, "dbPecuarista", Panel1, h, "CODIGO_PECUARISTA");
  btnPecuarista = ui::New<ui::SpeedButton>(this, "btnPecuarista", Panel1);
  DBTextPecuarista = CampoDeDados<ui::DBText>(this, "DBTextPecuarista", Panel1, h, "Nome Pecuarista");
  Label2 = ui::New<ui::Label>(this, "Label2", Panel1);
  Label2->Caption = "Pedido";
  DBEdit2 = CampoDeDados<ui::DBEdit>(this, "DBEdit2", Panel1, h, "Número Pedido");
  B_Pedido = ui::New<ui::SpeedButton>(this, "B_Pedido", Panel1);
  Label10 = ui::New<ui::Label>(this, "Label10", Panel1);
  Label10->Caption = "Ordem Compra";
  DBEdit6 = CampoDeDados<ui::DBEdit>(this, "DBEdit6", Panel1, h, "Ano Ordem Compra");
  DBEdit8 = CampoDeDados<ui::DBEdit>(this, "DBEdit8", Panel1, h, "Número Ordem Compra");
  B_OrdemCompra = ui::New<ui::SpeedButton>(this, "B_OrdemCompra", Panel1);
  pnlTipoDocumento = ui::New<ui::Panel>(this, "pnlTipoDocumento", Panel1);
  rgTipoDocumento = CampoDeDados<ui::DBRadioGroup>(this, "rgTipoDocumento", pnlTipoDocumento, h, "TIPO_DOCUMENTO");
  // Captions and stored values pair by position: "Nota" is the second caption, so choosing it
  // stores "N", the second value. Adding or moving an entry in one list alone would make a choice
  // store another type's letter.
  for (const char* t : {"Romaneio", "Nota", "Pedido"}) rgTipoDocumento->Items().Add(t);
  for (const char* v : {"R", "N", "P"}) rgTipoDocumento->Values().Add(v);
  // `ativo` is tested when the click arrives, not when the handler is attached, so clicks raised
  // while it is false never reach the real handler.
  rgTipoDocumento->OnClick = [this](ui::Component* s) {
    if (ativo) rgTipoDocumentoClick(s);
  };
  Label3 = ui::New<ui::Label>(this, "Label3", Panel1);
  Label3->Caption = "Documento";
  // The number fields that follow sit in panels of their own, so a field and its button can be
  // shown or hidden together through the panel.
  pnlNota = ui::New<ui::Panel>(this, "pnlNota", Panel1);
  DBEdit3 = CampoDeDados<ui::DBEdit>(this, "DBEdit3", pnlNota, h, "Número Nota Entrada");
  Label4 = ui::New<ui::Label>(this, "Label4", pnlNota);
  Label4->Caption = "Série";
  DBEdit4 = CampoDeDados<ui::DBEdit>(this, "DBEdit4", pnlNota, h, "Série");
  btnNota = ui::New<ui::SpeedButton>(this, "btnNota", pnlNota);
  btnNota->Visible = false;
  pnlRomaneio = ui::New<ui::Panel>(this, "pnlRomaneio", Panel1);
  dbRomaneio = CampoDeDados<ui::DBEdit>(this, "dbRomaneio", pnlRomaneio, h, "NUMERO_ROMANEIO");
  btnRomaneio = ui::New<ui::SpeedButton>(this, "btnRomaneio", pnlRomaneio);
  pnlPedExportacao = ui::New<ui::Panel>(this, "pnlPedExportacao", Panel1);
  dbPedExportacao = CampoDeDados<ui::DBEdit>(this, "dbPedExportacao", pnlPedExportacao, h, "SEQUENCIAL_PEDIDO_EXPORTACAO");
  pnlOvExportacao = ui::New<ui::Panel>(this, "pnlOvExportacao", Panel1);
  dbOvExportacao = CampoDeDados<ui::DBEdit>(this, "dbOvExportacao", pnlOvExportacao, h, "ID_ORDEM_VENDA");
  btnOvExportacao = ui::New<ui::SpeedButton>(this, "btnOvExportacao", pnlOvExportacao);
  pnlPedLocalExportacao = ui::New<ui::Panel>(this, "pnlPedLocalExportacao", Panel1);
  dbPedLocal = CampoDeDados<ui::DBEdit>(this, "dbPedLocal", pnlPedLocalExportacao, h, "SEQUENCIAL_PEDIDO_EXPORT_LOCAL");
  btnPedLocal = ui::New<ui::SpeedButton>(this, "btnPedLocal", pnlPedLocalExportacao);
  rgFormaEntrada = CampoDeDados<ui::DBRadioGroup>(this, "rgFormaEntrada", Panel1, h, "Forma Entrada");
  rgFormaEntrada->OnChange = [this](ui::Component* s) {
    if (ativo) rgFormaEntradaClick(s);
  };
  // Paired by position as above: "Peso Padrão" is fourth and stores "P". That letter means
  // "Pedido" in the document type, so the two fields' codes can't be interchanged.
  for (const char* t : {"Leitor", "Balança", "Manual", "Peso Padrão", "Arquivo"}) rgFormaEntrada->Items().Add(t);
  for (const char* v : {"L", "B", "M", "P", "A"}) rgFormaEntrada->Values().Add(v);
  dbAlmoxarifado = CampoDeDados<ui::DBEdit>(this, "dbAlmoxarifado", Panel1, h, "Código Almoxarifado");
  B_Almoxarifado = ui::New<ui::SpeedButton>(this, "B_Almoxarifado", Panel1);
  dbDestino = CampoDeDados<ui::DBEdit>(this, "dbDestino", Panel1, h, "CODIGO_DESTINO");
  b_Destino = ui::New<ui::SpeedButton>(this, "b_Destino", Panel1);
  DBEdit5 = CampoDeDados<ui::DBEdit>(this, "DBEdit5", Panel1, h, "SEQUENCIAL_TRANSPORTADORA");
  SpeedButton1 = ui::New<ui::SpeedButton>(this, "SpeedButton1", Panel1);
  DBEdit10 = CampoDeDados<ui::DBEdit>(this, "DBEdit10", Panel1, h, "PLACA_VEICULO");
  edtPesagem = CampoDeDados<ui::DBEdit>(this, "edtPesagem", Panel1, h, "ID_PESAGEM");
  btnPesagem = ui::New<ui::SpeedButton>(this, "btnPesagem", Panel1);
  lblPesagem = ui::New<ui::Label>(this, "lblPesagem", Panel1);
  DBMemo1 = CampoDeDados<ui::DBMemo>(this, "DBMemo1", Panel1, h, "OBSERVACAO");
  DBEdit7 = CampoDeDados<ui::DBEdit>(this, "DBEdit7", Panel1, h, "CERTIFICADO_SANITARIO");
  pnlProcedencia = ui::New<ui::Panel>(this, "pnlProcedencia", Panel1);
  pnlProcedencia->Caption = "Habilitação";
  dbProcedencia = CampoDeDados<ui::DBEdit>(this, "dbProcedencia", pnlProcedencia, h, "ID_DESTINO_ABATE");
  btnProcedencia = ui::New<ui::SpeedButton>(this, "btnProcedencia", pnlProcedencia);
  dbtProcedencia = CampoDeDados<ui::DBText>(this, "dbtProcedencia", pnlProcedencia, h, "PROCEDENCIA");

  pnlControles = ui::New<ui::Panel>(this, "pnlControles", this);
  pnlSIF = ui::New<ui::Panel>(this, "pnlSIF", pnlControles);
  edtSif = ui::New<ui::Edit>(this, "edtSif", pnlSIF);

  pnlClient = ui::New<ui::Panel>(this, "pnlClient", this);
  GroupBoxProdutos = ui::New<ui::GroupBox>(this, "GroupBoxProdutos", pnlClient);
  DS_Item_Recepcao_Produto.SetDataSet(&Q_Item_Recepcao_Produto);
  GridProdutos = ui::New<ui::DBGrid>(this, "GridProdutos", GroupBoxProdutos);
  GridProdutos->SetDataSource(&DS_Item_Recepcao_Produto);
  // Each row is a total over a product's items, so there is no single record an edit could be
  // written back to. The column names below must match the aliases in this query's SELECT.
  GridProdutos->ReadOnly = true;
  GridProdutos->AddColumn("CODIGO_PRODUTO", "Código", 60);
  GridProdutos->AddColumn("DESCRICAO", "Produto", 200);
  GridProdutos->AddColumn("CAIXAS", "Caixas", 60);
  GridProdutos->AddColumn("QUANTIDADE", "Peças", 60);
  GridProdutos->AddColumn("PESO", "Peso", 80);
  pnlContador = ui::New<ui::Panel>(this, "pnlContador", GroupBoxProdutos);
  GroupBoxMateriais = ui::New<ui::GroupBox>(this, "GroupBoxMateriais", pnlClient);
  DS_Item_Recepcao_Material.SetDataSet(&Q_Item_Recepcao_Material);
  GridMateriais = ui::New<ui::DBGrid>(this, "GridMateriais", GroupBoxMateriais);
  GridMateriais->SetDataSource(&DS_Item_Recepcao_Material);
  GridMateriais->ReadOnly = true;
  GridMateriais->AddColumn("CODIGO_MATERIAL", "Material", 80);
  GridMateriais->AddColumn("QUANTIDADE", "Quantidade", 80);
  GridMateriais->AddColumn("PESO", "Peso", 80);
  GroupBoxPesagem = ui::New<ui::GroupBox>(this, "GroupBoxPesagem", pnlClient);
  pnlPesagemConfirmada = ui::New<ui::Panel>(this, "pnlPesagemConfirmada", pnlClient);
  // The green notice the operator reads from the scale.
  pnlPesagemConfirmada->Width = 380;
  pnlPesagemConfirmada->Height = 90;
  pnlPesagemConfirmada->Color = ui::colors::Green;
  pnlPesagemConfirmada->Visible = false;
  lblPesagemRealizada = ui::New<ui::Label>(this, "lblPesagemRealizada", pnlPesagemConfirmada);
  lblRetirePeca = ui::New<ui::Label>(this, "lblRetirePeca", pnlPesagemConfirmada);
  // Centring needs a fixed width, hence AutoSize off: 4 to the left plus 372 leaves 4 to the right
  // in the 380 panel. Transparent lets the panel's green show behind the white text.
  for (ui::Label* l : {lblPesagemRealizada, lblRetirePeca}) {
    l->AutoSize = false;
    l->Alignment = ui::Alignment::Center;
    l->Transparent = true;
    l->Font.Color = ui::colors::White;
    l->Font.Style = ui::FontStyle::Bold;
    l->Left = 4;
    l->Width = 372;
  }
  lblPesagemRealizada->Caption = "Pesagem Realizada!";
  lblPesagemRealizada->Font.Size = 20;
  lblPesagemRealizada->Top = 8;
  lblPesagemRealizada->Height = 36;
  lblRetirePeca->Caption = "Retire a peça da Balança";
  lblRetirePeca->Font.Size = 14;
  // The first label ends at 8 + 36 = 44 and this one runs from 50 to 78, so both fit the panel's
  // height of 90 without overlapping.
  lblRetirePeca->Top = 50;
  lblRetirePeca->Height = 28;

  // ToolBar1 isn't created in this constructor, so it must already exist here. The "&" marks the
  // shortcut letter.
  b_Detalhe = CriaBotao(this, "b_Detalhe", ToolBar1, "&Detalhes", "");
  btnEstornar = CriaBotao(this, "btnEstornar", ToolBar1, "&Estornar", "");
  // These steps run once the controls above are assigned, but before the queries below receive
  // their SQL, so none of them can rely on that text yet.
  CriaDispositivos();
  CriaPainelPesagem();
  CriaDocumentos();
  CriaPaletizar();
  CriaLeitor();
  LigaCampos();
  CriaComandos();
  CriaPainel();
  CriaRFID();
  CriaItensRecebidos();
  // Weighing: products, their confirmation, materials and the scale's readings.
  CriaMaterial();
  LigaPesagem();
  LigaConfirmaPesagem();
  LigaBalanca();
  DispoeJanela();

  // The user's row; the name is compared whole, so a "_" in it matches
  // nobody else's rights.
  Consulta(Q_Funcionario,
           "SELECT /*PRG #315*/ F.PESO_MANUAL, F.PERMITIR_PESAGEM_RECEPCAO_AUT, F.PERMITE_ESTORNAR_RECEPCAO "
           "FROM MORVO_RH.FUNCIONARIO F WHERE F.USERNAME = USER");
  // This is the window's own query, separate from the list's member of the same name.
  // CODIGO_EMPRESA needs a value before it is opened.
  Consulta(Q_Parametros,
           "SELECT /*PRG #315*/ P.TARA_CARRETILHA, P.TARA_GANCHEIRA, P.MENSAGEM_AUTOMATICA, P.LAYOUT_GANCHEIRA "
           "FROM MORVO_PCP.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // One row per product, each item counting as a box: items of 2, 2 and 1 pieces weighing 10, 11
  // and 9 give CAIXAS 3, QUANTIDADE 5 and PESO 30. The inner join drops items without a matching
  // product, and a reception without items gives no row at all.
  Consulta(Q_Item_Recepcao_Produto,
           "SELECT /*PRG #315*/ P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, COUNT(1) CAIXAS, "
           "SUM(I.QUANTIDADE) QUANTIDADE, SUM(I.PESO) PESO FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I "
           "JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
           "WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO "
           "GROUP BY P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO ORDER BY P.CODIGO_PRODUTO");
  // Totals by material code, without a join, so a material appears even if nothing else describes
  // it.
  Consulta(Q_Item_Recepcao_Material,
           "SELECT /*PRG #315*/ M.CODIGO_MATERIAL, SUM(M.PESO) PESO, SUM(M.QUANTIDADE) QUANTIDADE "
           "FROM MORVO_VEN.ITEM_RECEPCAO_MATERIAL M WHERE M.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO "
           "GROUP BY M.CODIGO_MATERIAL ORDER BY M.CODIGO_MATERIAL");
  // The reception date is set only while the reception has no item.
  Q_Item_Recepcao_Produto.AfterPost = [this](data::DataSet& d) { AdrockDBDateTimeEdit1->Enabled = d.IsEmpty(); };
  Q_Item_Recepcao_Material.AfterPost = [this](data::DataSet& d) { AdrockDBDateTimeEdit1->Enabled = d.IsEmpty(); };
}

// FormDestroy runs first, while the controls and queries still exist. The two data sources are
// then detached, so that neither points at a query during member destruction, whatever order the
// members go in. The header's data source belongs to the list and is left alone.
TF_Recepcao_Produto_Detalhe::~TF_Recepcao_Produto_Detalhe() {
  FormDestroy();
  DS_Item_Recepcao_Produto.SetDataSet(nullptr);
  DS_Item_Recepcao_Material.SetDataSet(nullptr);
}
