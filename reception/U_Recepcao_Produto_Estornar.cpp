// The reversal window: reading a box or hook label, its checks, and the
// confirmation that deletes the reception items.
#include "reception/U_Recepcao_Produto_Estornar.h"

#include <filesystem>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/SomErro.h"
#include "devices/U_ImpressaoEtiquetasMensagem.h"
#include "devices/U_PortaImpressao.h"
#include "devices/U_RFID.h"
#include "forms/base/Bases5.h"
#include "platform/data/database.h"
#include "platform/io/path_map.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"
#include "reception/CodigoBarras.h"
#include "reception/Consulta.h"
#include "reception/EstornoPallet.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

// Runs the window that reverses received boxes: a label typed, scanned through the serial port or
// taken from the antenna becomes text in edtNumeroCaixa, and btnExecutarClick looks it up as a
// hook when it starts with 'G', otherwise as a box. A lookup only fills the details and enables
// btnOk; btnOkClick then rechecks the right and the reception and deletes inside one transaction.
// The three inputs share the lookup state: lendo_gancheira selects hook or single box, consultou
// tells whether the last box passed, and Q_LoteEntrada must still stand on the box being reversed.
// A refusal or cancel clears the reading and rearms the antenna timer.
ui::Ref<TF_Recepcao_Produto_Estornar> F_Recepcao_Produto_Estornar;

namespace {

// Three decimals for each weight column, so 12.5 is shown with two trailing zeros.
constexpr const char* kPeso = "###,##0.000";

// Guards the std::stod call in ConsultaGancheira: an empty text would make it throw, and forms
// such as "-5", "1e3" or "1.5" would be taken as numbers though they are no hook id.
bool SoDigitosEtiqueta(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// Both windows passed in are kept as plain pointers and used throughout: detalhe holds the barcode
// parameters and the last antenna tag, lista holds the current reception. They must outlive this
// window.
TF_Recepcao_Produto_Estornar::TF_Recepcao_Produto_Estornar(ui::Component* owner, TF_Recepcao_Produto_Detalhe* detalhe,
                                                           TF_Recepcao_Produto* lista)
    : TF_Single_Form5(owner),
      Q_LoteEntrada(core::Databases()),
      Q_Gancheira(core::Databases()),
      Q_EtiquetaGancheira(core::Databases()),
      Q_VerificaEtqGancheira(core::Databases()),
      Q_ExcluiItem(core::Databases()),
      detalhe_(detalhe),
      lista_(lista) {
  SetName("F_Recepcao_Produto_Estornar");
  Caption = "Recepção Produto Estornar";
  // Esc does not leave: a reader's stray byte must not close the station.
  Sair1->ShortCut = ui::scNone;
  B_Sair->Caption = "&Sair <F10>";
  siLang_F_Single_Form5->AddText("B_Sair", "Caption", {"&Sair <F10>", "&Salir <F10>", "E&xit <F10>"});
  btnOk = CriaBotao(this, "btnOk", ToolBar1, "<F5> &OK", "");
  // Stays disabled until a lookup accepts a box or a hook; btnOkClick relies on this state as its
  // first check.
  btnOk->Enabled = false;
  btnCancel = CriaBotao(this, "btnCancel", ToolBar1, "<F4> &Cancel", "");
  btnConfigurar = CriaBotao(this, "btnConfigurar", ToolBar1, "<F8> Configurar", "");

  pnlLeitura = ui::New<ui::Panel>(this, "pnlLeitura", this);
  lblEtiqueta = ui::New<ui::Label>(this, "lblEtiqueta", pnlLeitura);
  lblEtiqueta->Caption = "Etiqueta";
  edtNumeroCaixa = ui::New<ui::Edit>(this, "edtNumeroCaixa", pnlLeitura);
  btnExecutar = ui::New<ui::Button>(this, "btnExecutar", pnlLeitura);
  btnExecutar->Caption = "<F9>";
  cbLeituraManual = ui::New<ui::CheckBox>(this, "cbLeituraManual", pnlLeitura);
  cbLeituraManual->Caption = "Manual";
  lblRecepcao = ui::New<ui::Label>(this, "lblRecepcao", pnlLeitura);
  lblRecepcao->Caption = "Recepção";
  txtRecepcao = ui::New<ui::DBText>(this, "txtRecepcao", pnlLeitura);
  // Bound to the list window's own data source, so the number shown follows its current row, while
  // the checks use idRecepcaoProduto, copied once in FormShow.
  txtRecepcao->SetDataSource(&lista_->DS_MainTable);
  txtRecepcao->SetDataField("ID_RECEPCAO_PRODUTO");

  gbDetalhes = ui::New<ui::GroupBox>(this, "gbDetalhes", this);
  gbDetalhes->Caption = "Detalhes";
  // Creates one label and data text pair. The pointers come in by reference so that the members
  // themselves receive the new controls.
  auto texto = [this](ui::Label*& l, ui::DBText*& t, std::string_view nome, std::string_view legenda,
                      std::string_view campo) {
    l = ui::New<ui::Label>(this, "lbl" + std::string(nome), gbDetalhes);
    l->Caption = std::string(legenda);
    t = ui::New<ui::DBText>(this, "txt" + std::string(nome), gbDetalhes);
    t->SetDataSource(&DS_Detalhes);
    t->SetDataField(std::string(campo));
  };
  // These field names must exist as aliases in both Q_LoteEntrada and Q_Gancheira, because
  // DS_Detalhes is switched between the two queries and the texts are never rebound.
  texto(lblDescricao, txtDescricao, "Descricao", "Produto", "DESCRICAO");
  texto(lblNumeroLote, txtNumeroLote, "NumeroLote", "Lote", "NUMERO_LOTE");
  texto(lblDataProducao, txtDataProducao, "DataProducao", "Data de Produção", "DATA_PRODUCAO");
  texto(lblQuantidade, txtQuantidade, "Quantidade", "Quantidade", "QUANTIDADE");
  texto(lblNumeroCaixa, txtNumeroCaixa, "NumeroCaixa", "Número de Série", "NUMERO_CAIXA");
  texto(lblPesoBruto, txtPesoBruto, "PesoBruto", "Peso Bruto", "PESO_BRUTO");
  texto(lblTara, txtTara, "Tara", "Tara", "TARA_TOTAL");
  texto(lblPesoLiquido, txtPesoLiquido, "PesoLiquido", "Peso Líquido", "PESO_LIQUIDO");

  PlayerOK = ui::New<ui::MediaPlayer>(this, "PlayerOK");
  PlayerOK->FileName = "C:\\Work\\Ok.wav";
  ComPortLeitor = ui::New<ui::SerialPort>(this, "ComPortLeitor");
  ComDataPacket2 = ui::New<ui::DataPacket>(this, "ComDataPacket2");
  ComDataPacket2->SetComPort(ComPortLeitor);
  TimerRFID = ui::New<ui::Timer>(this, "TimerRFID");
  // Off until FormShow finds that the terminal uses the antenna; from then on it checks for a new
  // tag once a second.
  TimerRFID->Enabled = false;
  TimerRFID->Interval = 1000;

  for (data::Query* q : {&Q_LoteEntrada, &Q_Gancheira, &Q_EtiquetaGancheira, &Q_VerificaEtqGancheira, &Q_ExcluiItem})
    q->SetDatabaseName(core::kDataBase);
  // The query filters on the raw number, while the NUMERO_CAIXA it returns is formatted for
  // display; the raw one comes back as NUMERO_CAIXA_LIDO. Gross weight is net plus tare, nulls
  // counting as 0: 10.000 and 0.500 give 10.500. A box with a table item shows its date only when
  // that item has IMPRIME_DATA_PRODUCAO at 1.
  Q_LoteEntrada.SetName("Q_LoteEntrada");
  // The most recent row of the number decides.
  Q_LoteEntrada.SQL().Add(
      "SELECT /*PRG #316*/ L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA NUMERO_CAIXA_LIDO, SUBSTR(L.NUMERO_CAIXA, 2, 2) || '.' || "
      "SUBSTR(L.NUMERO_CAIXA, 3, 3) || '.' || SUBSTR(L.NUMERO_CAIXA, 6, 3) || '-' || SUBSTR(L.NUMERO_CAIXA, 9, 3) "
      "NUMERO_CAIXA, P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO DESCRICAO, CASE WHEN PL.ID_PARAMETRO_LOTE IS NOT NULL "
      "THEN PL.NUMERO_LOTE || ' - ' || PL.DESCRICAO END NUMERO_LOTE, CASE WHEN L.ID_ITEM_TABELA_PCP IS NULL THEN "
      "TO_CHAR(NVL(L.DATA_IMPRESSA, L.DATA_PRODUCAO), 'DD/MM/YYYY') WHEN NVL(IT.IMPRIME_DATA_PRODUCAO, 0) = 1 THEN "
      "TO_CHAR(NVL(L.DATA_IMPRESSA, NVL(IT.DATA_ETIQUETA, L.DATA_PRODUCAO)), 'DD/MM/YYYY') ELSE '' END DATA_PRODUCAO, "
      "L.QUANTIDADE, L.TARA_TOTAL, NVL(L.PESO, 0) + NVL(L.TARA_TOTAL, 0) PESO_BRUTO, L.PESO PESO_LIQUIDO, "
      "NVL(L.CANCELADO, 0) CANCELADO, NVL(L.EXPEDIDO, 0) EXPEDIDO, L.ID_ITEM_RECEPCAO_PRODUTO, IRP.ID_RECEPCAO_PRODUTO "
      "FROM MORVO_PCP.LOTE_ENTRADA L JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO LEFT JOIN "
      "MORVO_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE LEFT JOIN MORVO_PCP.ITEM_TABELA_PCP "
      "IT ON IT.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP LEFT JOIN MORVO_VEN.ITEM_RECEPCAO_PRODUTO IRP ON "
      "IRP.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA ORDER BY "
      "L.ID_LOTE_ENTRADA DESC");
  // Runs after each open, since the formats are set on the fields of the opened result. FindField
  // lets a missing column pass without an error.
  Q_LoteEntrada.AfterOpen = [](data::DataSet& d) {
    for (const char* c : {"TARA_TOTAL", "PESO_BRUTO", "PESO_LIQUIDO"})
      if (data::Field* f = d.FindField(c)) f->SetDisplayFormat(kPeso);
  };
  // The shipped and booked filters sit in the join condition, not in the WHERE: a hook with no box
  // left still returns one row with zero totals. Two boxes of 10 and 12 net with 0.5 tare each
  // show 22 net, 1 tare and 23 gross.
  Q_Gancheira.SetName("Q_Gancheira");
  // Only the boxes still in the hook count: not shipped, not booked on an order.
  Q_Gancheira.SQL().Add(
      "SELECT /*PRG #316*/ G.ID_GANCHEIRA, P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO DESCRICAO, '' NUMERO_LOTE, "
      "TO_CHAR(G.DATA_CRIACAO, 'DD/MM/YYYY') DATA_PRODUCAO, SUBSTR(LPAD(G.ID_GANCHEIRA, 11, '0'), 1, 2) || '.' || "
      "SUBSTR(LPAD(G.ID_GANCHEIRA, 11, '0'), 3, 3) || '.' || SUBSTR(LPAD(G.ID_GANCHEIRA, 11, '0'), 6, 3) || '-' || "
      "SUBSTR(LPAD(G.ID_GANCHEIRA, 11, '0'), 10, 2) NUMERO_CAIXA, NVL(SUM(L.QUANTIDADE), 0) QUANTIDADE, "
      "NVL(SUM(NVL(L.PESO, 0) + NVL(L.TARA_TOTAL, 0)), 0) PESO_BRUTO, NVL(SUM(L.TARA_TOTAL), 0) TARA_TOTAL, "
      "NVL(SUM(L.PESO), 0) PESO_LIQUIDO FROM MORVO_PCP.GANCHEIRA G LEFT JOIN MORVO_VEN.PRODUTO P ON "
      "P.SEQUENCIAL_PRODUTO = G.SEQUENCIAL_PRODUTO LEFT JOIN MORVO_PCP.LOTE_ENTRADA L ON L.ID_GANCHEIRA = "
      "G.ID_GANCHEIRA AND NVL(L.EXPEDIDO, 0) = 0 AND L.ID_ITEM_PEDIDO_LOTE IS NULL WHERE G.ID_GANCHEIRA = "
      ":ETIQUETA_GANCHEIRA GROUP BY G.ID_GANCHEIRA, P.CODIGO_PRODUTO, P.DESCRICAO, G.DATA_CRIACAO");
  // The handler captures nothing and works on the dataset it receives, so both queries can share
  // it.
  Q_Gancheira.AfterOpen = Q_LoteEntrada.AfterOpen;
  // Lists the boxes to reverse for a hook. Its filter must stay equal to the one in Q_Gancheira,
  // or the boxes deleted would differ from the totals the operator confirmed.
  Q_EtiquetaGancheira.SetName("Q_EtiquetaGancheira");
  Q_EtiquetaGancheira.SQL().Add(
      "SELECT /*PRG #316*/ L.NUMERO_CAIXA, L.ID_GANCHEIRA FROM MORVO_PCP.LOTE_ENTRADA L WHERE L.ID_GANCHEIRA = "
      ":ID_GANCHEIRA AND NVL(L.EXPEDIDO, 0) = 0 AND L.ID_ITEM_PEDIDO_LOTE IS NULL ORDER BY L.ID_LOTE_ENTRADA");
  // Returns a row only when the box hangs on a hook; a null or 0 hook id counts as none.
  Q_VerificaEtqGancheira.SetName("Q_VerificaEtqGancheira");
  Q_VerificaEtqGancheira.SQL().Add(
      "SELECT /*PRG #316*/ L.ID_GANCHEIRA FROM MORVO_PCP.LOTE_ENTRADA L WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA AND "
      "NVL(L.ID_GANCHEIRA, 0) <> 0");
  // The order inside the block matters: the booking is found by joining through the reception
  // item, so the item row is deleted last. The booking is removed only for reception type 'X', and
  // the order item is then recalculated. The hook update receives 0 for a single box, the value
  // that stands for no hook.
  Q_ExcluiItem.SetName("Q_ExcluiItem");
  // The export booking is undone only where the box has one: its branch is a
  // loop over the lookup, which finds no row otherwise.
  Q_ExcluiItem.SQL().Add(
      "BEGIN /*PRG #316*/ FOR R IN (SELECT RP.TIPO_RECEPCAO, IPL.ID_ITEM_PEDIDO_LOTE, IPL.SEQUENCIAL_ITEM_PEDIDO FROM "
      "MORVO_VEN.ITEM_RECEPCAO_PRODUTO IRP JOIN MORVO_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = "
      "IRP.ID_RECEPCAO_PRODUTO JOIN MORVO_PCP.LOTE_ENTRADA L ON L.ID_ITEM_RECEPCAO_PRODUTO = "
      "IRP.ID_ITEM_RECEPCAO_PRODUTO JOIN MORVO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO_LOTE = "
      "L.ID_ITEM_PEDIDO_LOTE WHERE IRP.ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO) LOOP IF R.TIPO_RECEPCAO = "
      "'X' THEN DELETE FROM MORVO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = R.ID_ITEM_PEDIDO_LOTE; "
      "MORVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(R.SEQUENCIAL_ITEM_PEDIDO); END IF; END LOOP; UPDATE "
      "MORVO_PCP.GANCHEIRA SET USUARIO_DESMONTAGEM = TRIM(USER), DATA_DESMONTAGEM = TRUNC(SYSDATE) WHERE ID_GANCHEIRA "
      "= :ID_GANCHEIRA; " +
      std::string(kLiberaTagItem) +
      "  DELETE FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO; END;");

  // The handlers capture this, which is why the destructor detaches those of the port, packet and
  // timer.
  OnKeyDown = [this](ui::Component* s, uint16_t& key, ui::ShiftState shift) { FormKeyDown(s, key, shift); };
  btnOk->OnClick = [this](ui::Component* s) { btnOkClick(s); };
  btnCancel->OnClick = [this](ui::Component* s) { btnCancelClick(s); };
  btnConfigurar->OnClick = [this](ui::Component* s) { btnConfigurarClick(s); };
  btnExecutar->OnClick = [this](ui::Component* s) { btnExecutarClick(s); };
  cbLeituraManual->OnClick = [this](ui::Component* s) { cbLeituraManualClick(s); };
  ComPortLeitor->OnAfterOpen = [this](ui::Component* s) { ComPortLeitorAfterOpen(s); };
  ComDataPacket2->OnPacket = [this](ui::Component* s, const std::string& p) { ComDataPacket2Packet(s, p); };
  TimerRFID->OnTimer = [this](ui::Component* s) { TimerRFIDTimer(s); };
}

// Reader and timer events are cut first so that none can reach members already being destroyed;
// the data source then lets go of the queries it may still point to.
TF_Recepcao_Produto_Estornar::~TF_Recepcao_Produto_Estornar() {
  ComDataPacket2->OnPacket = nullptr;
  ComPortLeitor->OnAfterOpen = nullptr;
  TimerRFID->OnTimer = nullptr;
  DS_Detalhes.SetDataSet(nullptr);
}

// ---- Creation, showing and destruction ----

void TF_Recepcao_Produto_Estornar::FormCreate(ui::Component* sender) {
  TF_Single_Form5::FormCreate(sender);
  // Created once and reused for each message; MostraBanner creates it itself if it is still
  // missing.
  if (!banner_) banner_ = ui::Create<TF_ImpressaoEtiquetasMensagem>(this);
}

// Needs both the terminal setting and stock control version 2. It is evaluated at each use, so the
// timer and RearmaRFID follow the current values of the other windows.
bool TF_Recepcao_Produto_Estornar::Rfid() const {
  return detalhe_->terminal_utiliza_rfid && lista_->VERSAO_CONTROLE_ESTOQUE == 2;
}

// Reopens the port with the stored settings, closing it first because it may already be open. A
// failure is only announced in the banner: the window stays usable through manual entry.
void TF_Recepcao_Produto_Estornar::AbreLeitor() {
  try {
    if (ComPortLeitor->Connected()) ComPortLeitor->Close();
    ComPortLeitor->LoadSettings(kArquivoPorta);
    ComPortLeitor->Open();
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception&) {
    MostraBanner("Não foi possível iniciar o leitor na porta: " + ComPortLeitor->Port(), 0);
  }
}

void TF_Recepcao_Produto_Estornar::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  // TipoLeitor "S" is the one value that makes this window use the serial port. With any other
  // value the label is typed, so the edit is enabled and the manual box and port setup are
  // switched off.
  parametroPeriferico = CarregarParametrizacaoPeriferico(EmpresaAtual().AsInteger(), NomeTerminal());
  if (parametroPeriferico.TipoLeitor != "S") {
    cbLeituraManual->Checked = false;
    cbLeituraManual->Enabled = false;
    edtNumeroCaixa->Enabled = true;
    edtNumeroCaixa->Text = "";
    btnConfigurar->Enabled = false;
    btnConfigurar->Visible = false;
  } else {
    // The station's reader port until ".\PORT.INI" says otherwise.
    if (!parametroPeriferico.PortaComunicacaoLeitor.empty())
      ComPortLeitor->Port = parametroPeriferico.PortaComunicacaoLeitor;
    // Comes after the port assignment above, since the settings loaded here may replace it.
    AbreLeitor();
    cbLeituraManual->Checked = false;
    cbLeituraManual->Enabled = true;
    edtNumeroCaixa->Enabled = false;
    edtNumeroCaixa->Text = "";
    btnConfigurar->Enabled = true;
    btnConfigurar->Visible = true;
  }
  const rtl::Variant id = lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value();
  // A null or empty id becomes 0, and ConsultaCaixa then refuses boxes whose reception id differs
  // from 0.
  idRecepcaoProduto = id.IsNullOrEmpty() ? 0 : id.AsDouble();
  try {
    // A missing or unplayable sound file only disables the player; it must not keep the window
    // from opening.
    PlayerOK->Enabled = std::filesystem::exists(io::MapPath(PlayerOK->FileName()));
    if (PlayerOK->Enabled()) PlayerOK->Open();
  } catch (const std::exception&) {
    PlayerOK->Enabled = false;
  }
  edtNumeroCaixa->SelectAll();
  if (Rfid()) {
    // Forgets the tag handled in an earlier showing, so that the same box can be read again.
    UltimaTagLocal.clear();
    TimerRFID->Enabled = true;
  }
}

// Set at each opening of the port. A packet ends at carriage return plus line feed, so a label
// arriving in pieces is delivered whole.
void TF_Recepcao_Produto_Estornar::ComPortLeitorAfterOpen(ui::Component*) { ComDataPacket2->StopString = "\r\n"; }

void TF_Recepcao_Produto_Estornar::FormDestroy(ui::Component* sender) {
  TF_Single_Form5::FormDestroy(sender);
  // Stopped before the port and the banner go, so that no tick starts a lookup during the
  // teardown.
  TimerRFID->Enabled = false;
  try {
    if (ComPortLeitor->Connected()) ComPortLeitor->Close();
    PlayerOK->Close();
  } catch (const std::exception&) {
  }
  if (banner_) ui::Component::Free(banner_);
  // Cleared so that a later message would create a new banner instead of using the freed one.
  banner_ = nullptr;
}

// ---- Banner and sounds ----

void TF_Recepcao_Produto_Estornar::MostraBanner(const std::string& texto, int fonte) {
  if (!banner_) banner_ = ui::Create<TF_ImpressaoEtiquetasMensagem>(this);
  banner_->Label1->Caption = "";
  banner_->Panel1->Caption = texto;
  // A size of 0 keeps the current one. The banner is reused, so a size set once also holds for
  // later messages that pass 0.
  if (fonte > 0) banner_->Panel1->Font.Size = fonte;
  banner_->SpeedButton1->Visible = true;
  banner_->SpeedButton2->Visible = false;
  banner_->SpeedButton3->Visible = false;
  // Modal: the caller goes on only after the operator closes the message, so refusals clear the
  // reading after it has been seen.
  banner_->ShowModal();
}

void TF_Recepcao_Produto_Estornar::TocaSomOk() { TocaSomHabilitado(*PlayerOK); }

// ---- The reader ----

void TF_Recepcao_Produto_Estornar::cbLeituraManualClick(ui::Component*) {
  if (cbLeituraManual->Checked()) {
    // Typing and scanning exclude each other: the port is closed while the edit accepts keys, so a
    // scan cannot overwrite a number being typed.
    if (ComPortLeitor->Connected()) ComPortLeitor->Close();
    edtNumeroCaixa->Enabled = true;
    if (edtNumeroCaixa->CanFocus()) edtNumeroCaixa->SetFocus();
    edtNumeroCaixa->Text = "";
    btnConfigurar->Enabled = false;
    btnConfigurar->Visible = false;
  } else if (parametroPeriferico.TipoLeitor == "S") {
    AbreLeitor();
    edtNumeroCaixa->Enabled = false;
    edtNumeroCaixa->Text = "";
    btnConfigurar->Enabled = true;
    btnConfigurar->Visible = true;
  }
}

void TF_Recepcao_Produto_Estornar::btnConfigurarClick(ui::Component*) {
  if (parametroPeriferico.TipoLeitor == "S") {
    // The port is closed before its settings change and opened again afterwards. Storing them in
    // kArquivoPorta makes them last, because AbreLeitor loads that file each time.
    if (ComPortLeitor->Connected()) ComPortLeitor->Close();
    ComPortLeitor->ShowSetupDialog();
    ComPortLeitor->StoreSettings(kArquivoPorta);
    ComPortLeitor->Open();
  }
  RetomaLeitor();
}

// The port stays open while a label is processed; only DiscardNull is raised. Errors are swallowed
// because a reader problem must not stop the label already received.
void TF_Recepcao_Produto_Estornar::PausaLeitor() {
  try {
    if (parametroPeriferico.TipoLeitor == "S") ComPortLeitor->DiscardNull = true;
  } catch (const std::exception&) {
  }
}

void TF_Recepcao_Produto_Estornar::RetomaLeitor() {
  try {
    if (parametroPeriferico.TipoLeitor == "S") {
      // Drops what arrived while the label was processed or a message was open, so that a second
      // scan does not start a lookup by itself.
      ComPortLeitor->ClearBuffer(true, true);
      ComPortLeitor->DiscardNull = false;
    }
  } catch (const std::exception&) {
  }
}

void TF_Recepcao_Produto_Estornar::ComDataPacket2Packet(ui::Component*, const std::string& packet) {
  dadosEntrada = rtl::Trim(packet);
  // The barcode parameters are searched by the length of the label. This precedes the test for
  // 'G', so a hook label from the reader also needs parameters for its length.
  detalhe_->LocalizaParametros(static_cast<double>(rtl::Length(dadosEntrada)), "");
  if (detalhe_->Q_ParametoCodigoBarras.IsEmpty()) {
    ui::MessageDlg("Códio de Barras não parametrizado!", ui::MsgDlgType::Information, ui::mbOK);
    return;
  }
  PausaLeitor();
  // The destructor restores the reader and empties dadosEntrada on each way out, exceptions
  // included. It is declared after the early return, so a label without parameters never pauses
  // the reader.
  struct Retoma {
    TF_Recepcao_Produto_Estornar* w;
    ~Retoma() {
      w->RetomaLeitor();
      w->dadosEntrada.clear();
    }
  } retoma{this};
  ExtraiNumeroCaixa();
}

// Turns dadosEntrada into the text to look up. A hook label is used whole, with its 'G'; a box
// number is cut from the barcode using the layout for its length.
void TF_Recepcao_Produto_Estornar::ExtraiNumeroCaixa() {
  const std::string texto = rtl::Trim(dadosEntrada);
  if (!texto.empty() && texto[0] == 'G') {
    edtNumeroCaixa->Text = texto;
  } else if (!texto.empty()) {
    try {
      const codigo_barras::Layout layout = detalhe_->LayoutCodigoBarras(static_cast<double>(rtl::Length(texto)));
      // The exception is caught below and shown as an invalid barcode, so its text never reaches
      // the operator.
      if (!layout.Presente("NUMERO_CAIXA")) throw rtl::Exception("NUMERO_CAIXA");
      reception::Consulta empresa(
          "select /*PRG# 6626*/ imprime_empresa from morvo_pcp.parametro_numero_etiqueta where codigo_empresa = "
          ":codigo_empresa");
      empresa.ParamByName("codigo_empresa").SetValue(EmpresaAtual());
      empresa.Open();
      // No parameter row, or a null in it, counts as not printing the company. The flag goes into
      // both the expected digit count and the extraction, which must agree.
      const bool imprime = !empresa.IsEmpty() && !empresa.Fields(0).IsNull() && empresa.Fields(0).AsInteger() == 1;
      const int digitos = codigo_barras::DigitosNumeroCaixa(layout, imprime);
      numero_caixa = codigo_barras::NumeroCaixa(layout, texto, imprime);
      // A number cut short is dropped without a message or lookup: with 11 digits expected, a
      // result of 9 leaves the edit as it was.
      if (static_cast<int>(rtl::Length(numero_caixa)) < digitos) return;
    } catch (const rtl::EAbort&) {
      throw;
    } catch (const std::exception&) {
      MostraBanner("Código de barra inválido !", 0);
      return;
    }
    edtNumeroCaixa->Text = numero_caixa;
  }
  edtNumeroCaixa->SelectAll();
  btnExecutarClick(btnExecutar);
}

// ---- Looking a box or a hook up ----

void TF_Recepcao_Produto_Estornar::btnExecutarClick(ui::Component*) {
  // Both lookups return a result that is ignored here; their outcome lives in btnOk, consultou and
  // lendo_gancheira. They clean up and rethrow on failure, and this is where the error is shown.
  const std::string texto = rtl::Trim(edtNumeroCaixa->Text());
  try {
    if (!texto.empty() && texto[0] == 'G')
      ConsultaGancheira(texto);
    else
      ConsultaCaixa(texto, idRecepcaoProduto);
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Erro ao consultar a caixa/gancheira!\r\nErro: \"") + e.what() + "\"",
                   ui::MsgDlgType::Error, ui::mbOK);
  }
}

void TF_Recepcao_Produto_Estornar::RearmaRFID() {
  // Acts only when the timer is stopped, as it is after a tag was accepted. Clearing the last tag
  // keeps the next tick from handling the old reading again.
  if (!TimerRFID->Enabled() && Rfid()) {
    TimerRFID->Enabled = true;
    detalhe_->UltimaTag.clear();
  }
}

// Common end of a refusal. The focus is moved only when possible, because the edit is disabled
// while the serial reader is in use.
void TF_Recepcao_Produto_Estornar::Recusa() {
  if (edtNumeroCaixa->CanFocus()) edtNumeroCaixa->SetFocus();
  btnOk->Enabled = false;
  consultou = false;
  RearmaRFID();
}

// Checks one box in order: found, not cancelled, not shipped, in this reception, not on a hook. On
// success Q_LoteEntrada is left open on the box, which EstornaCaixa needs. A database error clears
// the reading and is rethrown to the caller, which for a hook is the confirmation that must roll
// back.
bool TF_Recepcao_Produto_Estornar::ConsultaCaixa(const std::string& numero, double id_recepcao) {
  try {
    DS_Detalhes.SetDataSet(&Q_LoteEntrada);
    Q_LoteEntrada.Close();
    Q_LoteEntrada.ParamByName("NUMERO_CAIXA").SetAsString(numero);
    Q_LoteEntrada.Open();
    auto recusa = [this](const std::string& texto) {
      MostraBanner(texto);
      LimpaLeitura();
      Recusa();
      return false;
    };
    if (Q_LoteEntrada.IsEmpty()) {
      MostraBanner("Operação não permitida! Caixa não localizada!");
      edtNumeroCaixa->Text = "";
      Recusa();
      return false;
    }
    if (Q_LoteEntrada.FieldByName("CANCELADO").AsInteger() == 1)
      return recusa("Operação não permitida! A caixa informada está Cancelada!");
    if (Q_LoteEntrada.FieldByName("EXPEDIDO").AsInteger() == 1)
      return recusa("Operação não permitida! A caixa informada já foi Expedida!");
    const data::Field& recepcao = Q_LoteEntrada.FieldByName("ID_RECEPCAO_PRODUTO");
    // A box without a reception is refused too; the message then shows an empty number.
    if (recepcao.IsNull() || recepcao.AsFloat() != id_recepcao)
      return recusa("Operação não permitida! A caixa informada pertence a recepção \"" +
                    (recepcao.IsNull() ? std::string() : recepcao.AsString()) + "\"!");
    // A box on a hook cannot be reversed alone. The test is skipped when btnOkClick walks through
    // the boxes of a hook, as each of them would fail it.
    if (!lendo_gancheira) {
      Q_VerificaEtqGancheira.Close();
      Q_VerificaEtqGancheira.ParamByName("NUMERO_CAIXA").SetAsString(numero);
      Q_VerificaEtqGancheira.Open();
      if (!Q_VerificaEtqGancheira.IsEmpty())
        return recusa("Esta Etiqueta Pertence a Gancheira " + Q_VerificaEtqGancheira.Fields(0).AsString() +
                      ",\r, é Necessário fazer o Estorno da Etiqueta Gancheira.");
    }
    btnOk->Enabled = true;
    TocaSomOk();
    consultou = true;
    // Back to single box mode after each accepted box; the hook loop has to raise the flag again
    // before the next one.
    lendo_gancheira = false;
    return true;
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception&) {
    LimpaLeitura();
    Recusa();
    throw;
  }
}

bool TF_Recepcao_Produto_Estornar::ConsultaGancheira(const std::string& texto) {
  DS_Detalhes.SetDataSet(&Q_Gancheira);
  // Lowered before the search and raised only when the hook is found, since btnOkClick uses it to
  // choose between one box and the whole hook.
  lendo_gancheira = false;
  try {
    // Copy counts from 1, so this skips the 'G': "G00000012345" gives hook 12345. The limit of 15
    // digits keeps the id exact in a double.
    const std::string id = rtl::Trim(rtl::Copy(texto, 2, 15));
    Q_Gancheira.Close();
    // A hook id that is no number names no hook.
    Q_Gancheira.ParamByName("ETIQUETA_GANCHEIRA").SetAsFloat(SoDigitosEtiqueta(id) && id.size() <= 15 ? std::stod(id) : -1);
    Q_Gancheira.Open();
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception&) {
    LimpaLeitura();
    btnOk->Enabled = false;
    lendo_gancheira = false;
    throw;
  }
  if (!Q_Gancheira.IsEmpty()) {
    btnOk->Enabled = true;
    lendo_gancheira = true;
    TocaSomOk();
    return true;
  }
  MostraBanner("Operação não permitida! Gancheira não localizada!");
  edtNumeroCaixa->Text = "";
  if (edtNumeroCaixa->CanFocus()) edtNumeroCaixa->SetFocus();
  btnOk->Enabled = false;
  return false;
}

void TF_Recepcao_Produto_Estornar::LimpaLeitura() {
  edtNumeroCaixa->Text = "";
  if (edtNumeroCaixa->CanFocus()) edtNumeroCaixa->SetFocus();
  // The details go blank and the box can no longer be reversed; another needs a new lookup.
  Q_LoteEntrada.Close();
  btnOk->Enabled = false;
}

void TF_Recepcao_Produto_Estornar::btnCancelClick(ui::Component*) {
  LimpaLeitura();
  // A box given up must not leave the antenna deaf.
  RearmaRFID();
}

// ---- Confirmation ----

bool TF_Recepcao_Produto_Estornar::PermiteEstornar() {
  reception::Consulta q(
      "SELECT /*PRG #316*/ NVL(F.PERMITE_ESTORNAR_RECEPCAO, 0) FROM MORVO_RH.FUNCIONARIO F WHERE F.USERNAME = USER");
  q.Open();
  // A user without an employee row has no right, the same as a null or 0 in the column.
  return !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

// Reverses what the last lookup accepted. The right and the reception state are read again here,
// because either may have changed since the window opened.
void TF_Recepcao_Produto_Estornar::btnOkClick(ui::Component*) {
  if (!btnOk->Enabled()) return;
  // The products dialog needs the right and an open reception to delete
  // the same items.
  if (!PermiteEstornar()) {
    MostraBanner("Usuário sem permissão para esta Operação! ");
    LimpaLeitura();
    Recusa();
    return;
  }
  if (detalhe_->RecepcaoEncerrada(idRecepcaoProduto)) {
    MostraBanner("Operação não permitida! A recepção está encerrada!");
    LimpaLeitura();
    Recusa();
    return;
  }
  data::Database* db = core::Databases().Find(core::kDataBase);
  // A transaction already open is joined, not nested; the commit or rollback below then ends that
  // one as well.
  if (!db->InTransaction()) db->StartTransaction();
  auto desfaz = [db] {
    try {
      if (db->InTransaction()) db->Rollback();
    } catch (const std::exception&) {
      // A lost connection has no transaction left to end.
    }
  };
  try {
    if (lendo_gancheira) {
      // Kept in a local value, because it is needed for each box while ConsultaCaixa moves the
      // details to Q_LoteEntrada.
      const double gancheira = Q_Gancheira.FieldByName("ID_GANCHEIRA").AsFloat();
      Q_EtiquetaGancheira.Close();
      Q_EtiquetaGancheira.ParamByName("ID_GANCHEIRA").SetAsFloat(gancheira);
      Q_EtiquetaGancheira.Open();
      // All or nothing: the first box refused or failing undoes the others.
      for (Q_EtiquetaGancheira.First(); !Q_EtiquetaGancheira.Eof(); Q_EtiquetaGancheira.Next()) {
        // Set on each pass, because ConsultaCaixa lowers it on success. Without this the second
        // box would be refused for belonging to its own hook. If the third of three boxes is
        // refused, the two already deleted come back with the rollback.
        lendo_gancheira = true;
        ConsultaCaixa(rtl::Trim(Q_EtiquetaGancheira.FieldByName("NUMERO_CAIXA").AsString()), idRecepcaoProduto);
        if (!consultou || !EstornaCaixa(gancheira)) {
          desfaz();
          lendo_gancheira = false;
          return;
        }
      }
      lendo_gancheira = false;
    } else if (!EstornaCaixa(0)) {
      // A pallet reopened for this box goes back with it.
      desfaz();
    }
  } catch (const rtl::EAbort&) {
    desfaz();
    throw;
  } catch (const std::exception& e) {
    // Rolls back before the message opens, so that no locks are held while the operator reads it.
    desfaz();
    lendo_gancheira = false;
    ui::MessageBox(std::string(e.what()) + "\rProblemas ao confirmar processo. Processo cancelado!", ".:: Erro ::.",
                   ui::MB_OK | ui::MB_ICONERROR);
    RearmaRFID();
  }
  // Also reached after a rollback; no transaction is open then and the commit is skipped. The
  // cancel click clears the reading and rearms the antenna for the next label.
  if (db->InTransaction()) db->Commit();
  btnCancel->Click();
}

// Deletes the reception item of the box Q_LoteEntrada stands on, within the caller's transaction.
// It never commits or rolls back: false tells btnOkClick to undo. The label counter is called only
// for a single box, since a box of a hook may still be undone by a later one.
bool TF_Recepcao_Produto_Estornar::EstornaCaixa(double id_gancheira) {
  try {
    const double item = Q_LoteEntrada.FieldByName("ID_ITEM_RECEPCAO_PRODUTO").AsFloat();
    // Comes before the delete: when the pallet cannot be released, the item must stay untouched.
    if (!LiberaPalletEstorno(item)) return false;
    Q_ExcluiItem.ParamByName("ID_ITEM_RECEPCAO_PRODUTO").SetAsFloat(item);
    Q_ExcluiItem.ParamByName("ID_GANCHEIRA").SetAsFloat(id_gancheira);
    Q_ExcluiItem.ExecSQL();
    // One label less only for a box that really left.
    if (id_gancheira == 0) detalhe_->ContadorCaixa();
    RearmaRFID();
    return true;
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Erro ao tentar estornar a caixa informada!\r\nErro: \"") + e.what() + "\"",
                   ui::MsgDlgType::Error, ui::mbOK);
    RearmaRFID();
    return false;
  }
}

// ---- The antenna ----

void TF_Recepcao_Produto_Estornar::TimerRFIDTimer(ui::Component*) {
  if (!Rfid()) return;
  const std::string tag = detalhe_->UltimaTag;
  // Ignores an empty reading, "0" and the tag handled last, so a box resting near the antenna is
  // not looked up again and again.
  if (tag == UltimaTagLocal || tag == "0" || tag.empty()) return;
  // Stopped before the search, so that no further tick handles another tag while a message is
  // open. Once a box is found, it stays stopped until RearmaRFID.
  TimerRFID->Enabled = false;
  const std::string caixa = CaixaDaTag(tag);
  if (caixa.empty()) {
    ui::MessageDlg("Etiqueta não localizada! RFID", ui::MsgDlgType::Warning, ui::mbOK);
    detalhe_->UltimaTag.clear();
    TimerRFID->Enabled = true;
    return;
  }
  UltimaTagLocal = tag;
  if (parametroPeriferico.TipoLeitor == "S") {
    // With a serial reader the box number takes the same path as a scan, including the layout and
    // length checks; otherwise it goes straight into the edit.
    ComDataPacket2Packet(ComDataPacket2, caixa + "\r\n");
  } else {
    edtNumeroCaixa->Text = caixa;
    btnExecutarClick(btnExecutar);
  }
}

// ---- Keys ----

void TF_Recepcao_Produto_Estornar::FormKeyPress(ui::Component* sender, char32_t& key) {
  // Enter executes the label (key down); it does not move the focus.
  if (key == U'\r') {
    key = 0;
    return;
  }
  TF_Single_Form5::FormKeyPress(sender, key);
}

void TF_Recepcao_Produto_Estornar::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  ui::SpeedButton* botao = nullptr;
  switch (key) {
    case ui::VK_F5:
      botao = btnOk;
      break;
    case ui::VK_F4:
      botao = btnCancel;
      break;
    case ui::VK_F8:
      botao = btnConfigurar;
      break;
    case ui::VK_F10:
      botao = B_Sair;
      break;
    // F9 and Enter both run the lookup. The key is cleared first so that it is not processed
    // further.
    case ui::VK_F9:
    case ui::VK_RETURN:
      key = 0;
      if (btnExecutar->Enabled()) btnExecutar->Click();
      return;
    default:
      return;
  }
  key = 0;
  // Keys obey the same limits as the mouse: F8 does nothing while the port setup is hidden, and F5
  // nothing before a lookup succeeds.
  if (botao->Enabled() && botao->Visible()) botao->Click();
}
