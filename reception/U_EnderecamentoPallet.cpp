// The pallet addressing window: operation, cold room and address, the
// labels read and the confirmation that allocates or releases the pallets.
#include "reception/U_EnderecamentoPallet.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/U_ImpressaoEtiquetasMensagem.h"
#include "forms/base/Bases5.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/data/database.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"
#include "reception/Auxiliares.h"
#include "reception/Consulta.h"
#include "reception/U_ConsultaPallet.h"

ui::Ref<TF_EnderecamentoPallet> F_EnderecamentoPallet;

namespace {

using reception::Consulta;

// A free address: a single one not occupied, a free-type one, or a collective
// one with room left.
constexpr const char* kEnderecoLivre =
    " AND ((E.TIPO_ENDERECO = 'U' AND NVL(E.ALOCADO, 0) = 0) OR E.TIPO_ENDERECO = 'L' "
    "      OR (E.TIPO_ENDERECO = 'C' AND (SELECT COUNT(*) FROM MORVO_PCP.PALLET PL "
    "                                      WHERE PL.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO) "
    "                                    < NVL(E.NUMERO_POSICOES, 0))) ";

// The company's warehouses, for the address tables joined as E.
constexpr const char* kDaEmpresa =
    " AND E.ATIVO = 1 "
    " AND EXISTS (SELECT 1 FROM MORVO_MAT.ALMOXARIFADO A "
    "              WHERE A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO "
    "                AND A.CODIGO_EMPRESA = MORVO.PKG_MORVO.GET_EMPRESA) ";

// The pallets arrive as one comma-separated text that the database splits, so a single bound value
// serves a list of any length. The order follows the place in that text: "30,12" shows 30 before
// 12. Left joins keep a pallet in the list when it has no product, client, address or contract.
constexpr const char* kGrade =
    "/*PRG# 6304*/ "
    "SELECT P.ID_PALLET, P.TIPO, "
    "       CASE P.TIPO WHEN 'M' THEN 'MISTO' WHEN 'N' THEN 'NORMAL' END TIPO_DESCRICAO, "
    "       P.ID_CAMARA, P.ID_CONTRATO, P.SITUACAO, "
    "       CASE P.SITUACAO WHEN 'C' THEN 'COMPLETO' WHEN 'I' THEN 'INCOMPLETO' WHEN 'A' THEN 'ABERTO' END "
    "         SITUACAO_DESCRICAO, "
    "       CASE WHEN P.TIPO = 'M' THEN 'MISTO' "
    "            WHEN PR.SEQUENCIAL_PRODUTO IS NOT NULL THEN "
    "              SUBSTR(LPAD(PR.CODIGO_PRODUTO, 8, '0') || ' - ' || PR.DESCRICAO, 1, 100) END PRODUTO, "
    "       CASE WHEN CL.CODIGO_CLIENTE IS NOT NULL THEN "
    "              SUBSTR(CL.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL, 1, 100) END CLIENTE, "
    "       (SELECT COUNT(*) FROM MORVO_PCP.LOTE_ENTRADA LE WHERE LE.ID_PALLET = P.ID_PALLET) QUANTIDADE_CAIXA, "
    "       P.ID_ENDERECO_ALMOXARIFADO, "
    "       CASE WHEN E.ID_ENDERECO_ALMOXARIFADO IS NOT NULL THEN E.BUSCA || ' - ' || E.DESCRICAO END ENDERECO, "
    "       C.CODIGO_CAMARA, "
    "       CASE WHEN C.ID_CAMARA IS NOT NULL THEN C.CODIGO_CAMARA || ' - ' || C.DESCRICAO END CAMARA, "
    "       CASE WHEN CT.ID_CONTRATO IS NOT NULL THEN CT.ID_CONTRATO || ' - ' || CT.DESCRICAO END CONTRATO, "
    "       COUNT(*) OVER () QTDE_PALLET, P.ID_DESTINO_ABATE, "
    "       CASE P.ORIGEM WHEN 'E' THEN 'Estocagem' WHEN 'R' THEN 'Recepção' WHEN 'P' THEN 'Producao' END ORIGEM "
    "  FROM MORVO_PCP.PALLET P "
    "  LEFT JOIN MORVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
    "  LEFT JOIN MORVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
    "  LEFT JOIN MORVO_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = P.ID_ENDERECO_ALMOXARIFADO "
    "  LEFT JOIN MORVO_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA "
    "  LEFT JOIN MORVO_PCP.CONTRATO CT ON CT.ID_CONTRATO = P.ID_CONTRATO "
    " WHERE P.ID_PALLET = ANY (STRING_TO_ARRAY(:PALLETS, ',')::NUMERIC[]) "
    " ORDER BY ARRAY_POSITION(STRING_TO_ARRAY(:PALLETS, ','), P.ID_PALLET::TEXT)";

// Whole numbers of the fields and labels, as the text of a bound value.
std::string Inteiro(double v) { return rtl::FormatFloat("0", std::trunc(v)); }

// Accepts plain digits only. An empty text, a sign, a decimal separator or an inner blank makes it
// false, so StrToFloat is not reached with a text it could refuse.
bool SoAlgarismos(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Every `letra` of the label replaced by a blank, the rest trimmed.
std::string SemLetra(const std::string& rotulo, char letra) {
  // Replaces the letter wherever it stands: with 'E', "E12E" becomes "12". "E1E2" becomes "1 2",
  // whose inner blank makes NumeroDaEtiqueta return -1.
  std::string s = rotulo;
  std::replace(s.begin(), s.end(), letra, ' ');
  return rtl::Trim(s);
}

// The number of up to 15 digits, else -1.
double NumeroDaEtiqueta(const std::string& s) { return SoAlgarismos(s) && s.size() <= 15 ? rtl::StrToFloat(s) : -1; }

// Callers ask for the focus without knowing whether the operation or the parameters have hidden or
// disabled the field; in that case the request is dropped.
void FocaSeVisivel(ui::WinControl* c) {
  if (c->CanFocus() && c->Showing()) c->SetFocus();
}

using reception::auxiliar::Sessao;

}  // namespace

// Sorts a label by its first character after trimming and does not consult the database. "P 0123"
// is a pallet with `lido` "0123" and id 123, "P12A" is NaoNumerico, and "X9" is ForaDoPadrao with
// `lido` "X". The letters are compared as capitals, so "p12" is ForaDoPadrao too.
TLeituraEnderecamento LeEtiquetaEnderecamento(std::string_view texto) {
  using Tipo = TLeituraEnderecamento::Tipo;
  TLeituraEnderecamento l;
  l.texto = rtl::Trim(texto);
  if (l.texto.empty()) return l;
  switch (l.texto[0]) {
    case 'C':
    case 'E':
      l.tipo = l.texto[0] == 'C' ? Tipo::Camara : Tipo::Endereco;
      // A cold room or address label whose rest is no number keeps its type and gets id -1; the
      // lookup by id in ProcessarEntrada then decides.
      l.id = NumeroDaEtiqueta(SemLetra(l.texto, l.texto[0]));
      break;
    case 'P':
      l.lido = rtl::Trim(std::string_view(l.texto).substr(1));
      // Digits alone make it a pallet. More than 15 of them still do, but with id -1, so the label
      // goes on to the pallet search instead of being called non-numeric.
      l.tipo = SoAlgarismos(l.lido) ? Tipo::Pallet : Tipo::NaoNumerico;
      if (l.tipo == Tipo::Pallet) l.id = NumeroDaEtiqueta(l.lido);
      break;
    default:
      // A whole character, never half of one.
      l.tipo = Tipo::ForaDoPadrao;
      l.lido = rtl::Copy(l.texto, 1, 1);
  }
  return l;
}

// Builds the controls, the layout, the reader and the queries, and attaches the window's handlers
// last. The operation is preset to "Entrada" before its OnChange exists, so rgOperacaoClick does
// not run against queries that have no text yet.
TF_EnderecamentoPallet::TF_EnderecamentoPallet(ui::Component* owner)
    : TF_Single_Form5(owner),
      Q_EnderecamentoPallet(core::Databases()),
      Q_Parametros(core::Databases()),
      Q_BuscaPallet(core::Databases()) {
  SetName("F_EnderecamentoPallet");
  Caption = "Endereçamento Pallets";
  B_Sair->Caption = "<F1> &Sair";
  siLang_F_Single_Form5->AddText("B_Sair", "Caption", {"<F1> &Sair", "<F1> &Salir", "<F1> E&xit"});
  b_consulta = CriaBotao(this, "b_consulta", ToolBar1, "<F2> &Consulta", "Localiza um registro");
  // The button is not shown, but FormKeyDown still clicks it for F2.
  b_consulta->Visible = false;
  SpeedButton3 = CriaBotao(this, "SpeedButton3", ToolBar1, "<F8> Configurar", "");
  B_CodBarManual = CriaBotao(this, "B_CodBarManual", ToolBar1, "CodBar &Manual", "");

  pnlLeft = ui::New<ui::Panel>(this, "pnlLeft", this);
  pnlOperacao = ui::New<ui::Panel>(this, "pnlOperacao", pnlLeft);
  pnlOperacao->Caption = "Operação - F7";
  rgOperacao = ui::New<ui::RadioGroup>(this, "rgOperacao", pnlLeft);
  rgOperacao->Items().Add("Entrada");
  rgOperacao->Items().Add("Saída");
  rgOperacao->SetItemValue(0, rtl::Variant("E"));
  rgOperacao->SetItemValue(1, rtl::Variant("S"));
  rgOperacao->ItemIndex = 0;
  b_confirma = ui::New<ui::Button>(this, "b_confirma", pnlLeft);
  b_confirma->Caption = "Confirma";
  b_confirma->Visible = false;

  pnlConfirmacao = ui::New<ui::Panel>(this, "pnlConfirmacao", this);
  pnlCamara = ui::New<ui::Panel>(this, "pnlCamara", pnlConfirmacao);
  pnlCamara->Caption = "Câmara";
  nEdtCamara = ui::New<ui::NumEdit>(this, "nEdtCamara", pnlCamara);
  nEdtCamara->Decimals = 0;
  nEdtCamara->AllowNegative = false;
  b_Camara = ui::New<ui::SpeedButton>(this, "b_Camara", pnlCamara);
  b_Camara->Hint = "F4-Consulta";
  lblCamara = ui::New<ui::Label>(this, "lblCamara", pnlCamara);
  pnlEndereco = ui::New<ui::Panel>(this, "pnlEndereco", pnlConfirmacao);
  pnlEndereco->Caption = "Endereço";
  nEdtEndereco = ui::New<ui::NumEdit>(this, "nEdtEndereco", pnlEndereco);
  nEdtEndereco->Decimals = 0;
  nEdtEndereco->AllowNegative = false;
  b_endereco = ui::New<ui::SpeedButton>(this, "b_endereco", pnlEndereco);
  b_endereco->Hint = "F4-Consulta";
  lblEndereco = ui::New<ui::Label>(this, "lblEndereco", pnlEndereco);
  cxB_Confirma = ui::New<ui::Button>(this, "cxB_Confirma", pnlEndereco);
  cxB_Confirma->Caption = "Confirma";
  cxB_Confirma->Visible = false;
  pnlDestino = ui::New<ui::Panel>(this, "pnlDestino", pnlConfirmacao);
  pnlDestino->Caption = "Destino";

  pnlCodBar = ui::New<ui::Panel>(this, "pnlCodBar", this);
  lblCodBar = ui::New<ui::Label>(this, "lblCodBar", pnlCodBar);
  lblCodBar->Caption = "Código de Barras";
  EdtCodBar = ui::New<ui::Edit>(this, "EdtCodBar", pnlCodBar);
  // LeEtiquetaEnderecamento knows only capital letters; a typed "p123" reaches it as "P123".
  EdtCodBar->CharCase = ui::CharCase::Upper;

  DS_EnderecamentoPallet.SetDataSet(&Q_EnderecamentoPallet);
  grdEndPallet = ui::New<ui::DBGrid>(this, "grdEndPallet", this);
  grdEndPallet->SetDataSource(&DS_EnderecamentoPallet);
  grdEndPallet->ReadOnly = true;
  grdEndPallet->AddColumn("ID_PALLET", "Pallet", 60);
  grdEndPallet->AddColumn("TIPO_DESCRICAO", "Tipo", 60);
  grdEndPallet->AddColumn("PRODUTO", "Produto", 200);
  grdEndPallet->AddColumn("CLIENTE", "Cliente", 150);
  grdEndPallet->AddColumn("CONTRATO", "Contrato", 100);
  grdEndPallet->AddColumn("ENDERECO", "Endereço Almoxarifado", 150);
  grdEndPallet->AddColumn("CAMARA", "Câmara", 120);
  grdEndPallet->AddColumn("QUANTIDADE_CAIXA", "Qtde Etiquetas", 80);
  grdEndPallet->AddColumn("SITUACAO_DESCRICAO", "Situação", 80);
  grdEndPallet->AddColumn("ORIGEM", "Origem", 80);

  // The layout touches panels, fields and buttons by pointer, so it has to follow the creation of
  // them all.
  DispoeJanela();

  ComPort3 = ui::New<ui::SerialPort>(this, "ComPort3");
  ComDataPacketLeitor = ui::New<ui::DataPacket>(this, "ComDataPacketLeitor");
  ComDataPacketLeitor->SetComPort(ComPort3);
  // The addressing labels always end in CR LF, whatever the station's reader says.
  ComPort3->OnAfterOpen = [this](ui::Component*) { ComDataPacketLeitor->StopString = "\r\n"; };
  ComDataPacketLeitor->OnPacket = [this](ui::Component* s, const std::string& p) { ComDataPacketLeitorPacket(s, p); };

  Q_EnderecamentoPallet.SetDatabaseName(core::kDataBase);
  Q_EnderecamentoPallet.SQL().Add(kGrade);
  Q_Parametros.SetDatabaseName(core::kDataBase);
  Q_Parametros.SQL().Add("SELECT * FROM MORVO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  Q_BuscaPallet.SetDatabaseName(core::kDataBase);
  // The description also covers states that are refused, because ProcessarLeituraPallet names the
  // pallet's state in its message.
  Q_BuscaPallet.SQL().Add(
      "SELECT P.ID_PALLET, P.SITUACAO, P.TIPO, P.SEQUENCIAL_PRODUTO, P.ID_DESTINO_ABATE, "
      "       CASE P.SITUACAO WHEN 'A' THEN 'ABERTO' WHEN 'E' THEN 'ENCERRADO' WHEN 'C' THEN 'COMPLETO' "
      "                       WHEN 'I' THEN 'INCOMPLETO' END SITUACAO_DESCRICAO "
      "  FROM MORVO_PCP.PALLET P WHERE P.ID_PALLET = :ID_PALLET");

  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
  OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { FormKeyDown(s, k, sh); };
  // FormKeyDown only changes ItemIndex on F7 and leaves the switching of the panels and the reset
  // of the list to this event.
  rgOperacao->OnChange = [this](ui::Component* s) { rgOperacaoClick(s); };
  nEdtCamara->OnEnter = [this](ui::Component* s) { nEdtCamaraEnter(s); };
  nEdtCamara->OnExit = [this](ui::Component* s) { nEdtCamaraExit(s); };
  nEdtCamara->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { EditKeyDown(s, k, sh); };
  b_Camara->OnClick = [this](ui::Component* s) { b_CamaraClick(s); };
  nEdtEndereco->OnEnter = [this](ui::Component* s) { nEdtEnderecoEnter(s); };
  nEdtEndereco->OnExit = [this](ui::Component* s) { nEdtEnderecoExit(s); };
  nEdtEndereco->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { EditKeyDown(s, k, sh); };
  b_endereco->OnClick = [this](ui::Component* s) { b_enderecoClick(s); };
  EdtCodBar->OnExit = [this](ui::Component* s) { EdtCodBarExit(s); };
  B_CodBarManual->OnClick = [this](ui::Component* s) { B_CodBarManualClick(s); };
  SpeedButton3->OnClick = [this](ui::Component* s) { SpeedButton3Click(s); };
  b_consulta->OnClick = [this](ui::Component* s) { B_ConsultaClick(s); };
  // Both confirm buttons share one handler, which ProcessarLeituraPallet also calls directly after
  // an accepted label.
  b_confirma->OnClick = [this](ui::Component* s) { b_confirmaClick(s); };
  cxB_Confirma->OnClick = [this](ui::Component* s) { b_confirmaClick(s); };
}

// The reader's callbacks hold `this`. Detaching them first keeps a packet that arrives during
// destruction from calling into a window that is partly gone.
TF_EnderecamentoPallet::~TF_EnderecamentoPallet() {
  ComDataPacketLeitor->OnPacket = nullptr;
  ComPort3->OnAfterOpen = nullptr;
}

// ---- Creation, showing and closing ----

// The operation at the left; cold room, address and destination on their
// rows, each caption at its left; the reading field; the pallets below.
void TF_EnderecamentoPallet::DispoeJanela() {
  using reception::auxiliar::Caixa;
  Width = 1000;
  Height = 600;
  pnlLeft->Align = ui::Align::Left;
  pnlLeft->Width = 200;
  for (ui::Control* c : std::initializer_list<ui::Control*>{pnlOperacao, rgOperacao, b_confirma}) c->Align = ui::Align::Top;
  pnlOperacao->Height = 30;
  rgOperacao->Height = 64;
  b_confirma->Height = 30;
  // Destination, cold room and address one above the other, as high as the
  // show makes them; each caption at the left of its fields.
  pnlConfirmacao->Align = ui::Align::Left;
  pnlConfirmacao->Width = 340;
  for (ui::Panel* p : {pnlDestino, pnlCamara, pnlEndereco}) {
    p->Width = 336;
    p->Alignment = ui::Alignment::Left;
  }
  // The cold room and address panels start at the same height here. FormShow separates them: it
  // either hides the cold room or moves the address below it.
  Caixa(pnlDestino, 0, 0, 336, 78);
  Caixa(pnlCamara, 0, 80, 336, 70);
  Caixa(pnlEndereco, 0, 80, 336, 141);
  Caixa(nEdtCamara, 80, 24, 60);
  Caixa(b_Camara, 142, 24, 23, 22);
  Caixa(lblCamara, 170, 28, 160, 17);
  Caixa(nEdtEndereco, 80, 24, 60);
  Caixa(b_endereco, 142, 24, 23, 22);
  Caixa(lblEndereco, 170, 28, 160, 17);
  Caixa(cxB_Confirma, 80, 52, 90, 28);
  pnlCodBar->Align = ui::Align::Top;
  pnlCodBar->Height = 34;
  Caixa(lblCodBar, 8, 9);
  Caixa(EdtCodBar, 120, 5, 300);
  grdEndPallet->Align = ui::Align::Client;
}

void TF_EnderecamentoPallet::FormCreate(ui::Component* sender) {
  TF_Single_Form5::FormCreate(sender);
  if (!banner_) banner_ = ui::Create<TF_ImpressaoEtiquetasMensagem>(this);
  sqlEnderecamentoPallet = Q_EnderecamentoPallet.SQL().Text();
  // Opens the grid query with an empty list, so from creation on the query is active and
  // b_confirmaClick finds it empty instead of closed.
  ReiniciarLeitura();
}

// Answers no while the parameters are not loaded and when the company has no parameter row, so the
// window then works by address alone.
bool TF_EnderecamentoPallet::InformaCamara() const {
  return Q_Parametros.Active() && !Q_Parametros.IsEmpty() &&
         Q_Parametros.FieldByName("INFORMA_CAMARA_ENDERECAMENTO").AsInteger() != 0;
}

// Index 0 is the entry and any other index is treated as an exit, including -1 for no choice. That
// is why b_confirmaClick refuses a negative index before it asks this.
bool TF_EnderecamentoPallet::Entrada() const { return rgOperacao->ItemIndex() == 0; }

// The order matters: the terminal's settings choose the reader, the company's parameters choose
// the panels, and the reader branch enables or disables the typed field, which the focus calls
// further down depend on.
void TF_EnderecamentoPallet::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  parametroPeriferico = CarregarParametrizacaoPeriferico(EmpresaAtual().AsInteger(), NomeTerminal());
  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
  Q_Parametros.Open();
  // Only type "S" opens the serial reader. Any other type works with the typed field, and an empty
  // type also warns that the terminal is not configured.
  if (parametroPeriferico.TipoLeitor != "S") {
    if (parametroPeriferico.TipoLeitor.empty())
      BannerTexto("Atenção!\rEstação de trabalho " + NomeTerminal() + " não configurada nos Parâmetros de Produção!");
    pnlCodBar->Enabled = true;
    B_CodBarManual->Visible = false;
    SpeedButton3->Visible = false;
    EdtCodBar->Clear();
    FocaSeVisivel(EdtCodBar);
  } else {
    AbrirLeitor();
  }
  DadosEntrada.clear();
  // Both layouts end at the same edge: with the cold room the address panel runs from 151 for 70
  // (221), without it from 80 for 141 (221).
  if (InformaCamara()) {
    pnlCamara->Visible = true;
    pnlEndereco->Top = 151;
    pnlEndereco->Height = 70;
    FocaSeVisivel(pnlCodBar->Enabled() ? static_cast<ui::WinControl*>(EdtCodBar) : nEdtCamara);
  } else {
    pnlCamara->Visible = false;
    pnlEndereco->Top = 80;
    pnlEndereco->Height = 141;
    FocaSeVisivel(pnlCodBar->Enabled() ? static_cast<ui::WinControl*>(EdtCodBar) : nEdtEndereco);
  }
  // A window shown again after an exit starts as an entry. This comes last because the change
  // handler asks InformaCamara, which needs the parameters loaded above.
  rgOperacao->ItemIndex = 0;
}

// An exception and a plain failure are treated alike: the operator sees the port's name and the
// window stays usable. The typed field is disabled in either case, and the manual entry and setup
// buttons appear so that labels can still be entered or the port corrected.
void TF_EnderecamentoPallet::AbrirLeitor() {
  bool aberta = false;
  try {
    // The port is closed before it is opened, as it may still be open when this runs again.
    FecharPorta(ComPort3);
    aberta = AbrirPortaLeitor(ComPort3, ComDataPacketLeitor, parametroPeriferico);
  } catch (const std::exception&) {
    aberta = false;
  }
  if (!aberta)
    BannerLegenda("Não foi possível iniciar o leitor na porta: " + parametroPeriferico.PortaComunicacaoLeitor);
  pnlCodBar->Enabled = false;
  B_CodBarManual->Visible = true;
  SpeedButton3->Visible = true;
}

// The port is released at each close and AbrirLeitor takes it again at the next show, so a hidden
// window does not hold the reader.
void TF_EnderecamentoPallet::FormClose(ui::Component*, ui::CloseAction&) {
  // FecharPorta stores the port's settings in PORT.INI of PastaTemporaria.
  FecharPorta(ComPort3);
}

void TF_EnderecamentoPallet::FormDestroy(ui::Component* sender) {
  TF_Single_Form5::FormDestroy(sender);
  if (banner_) ui::Component::Free(banner_);
  // MostraBanner tests this pointer and creates a new banner when it is null, so it must not keep
  // the address of the freed one.
  banner_ = nullptr;
}

// ---- Banner ----

void TF_EnderecamentoPallet::BannerTexto(const std::string& texto, int fonte) { MostraBanner(texto, "", fonte); }

void TF_EnderecamentoPallet::BannerLegenda(const std::string& texto, int fonte) { MostraBanner("", texto, fonte); }

// Sets both texts on each call, so the message of an earlier banner cannot remain in the control
// not used this time. A `fonte` of 0 or less leaves the size as it is. The call returns only when
// the operator has closed the banner.
void TF_EnderecamentoPallet::MostraBanner(const std::string& rotulo, const std::string& legenda, int fonte) {
  if (!banner_) banner_ = ui::Create<TF_ImpressaoEtiquetasMensagem>(this);
  banner_->Label1->Caption = rotulo;
  banner_->Panel1->Caption = legenda;
  if (fonte > 0) banner_->Label1->Font.Size = fonte;
  banner_->SpeedButton1->Visible = true;
  banner_->SpeedButton2->Visible = false;
  banner_->SpeedButton3->Visible = false;
  banner_->ShowModal();
}

// ---- Keys and buttons ----

void TF_EnderecamentoPallet::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState shift) {
  // Ctrl+Shift+E opens the manual entry and is tested before the plain keys. It returns even when
  // the dialog is cancelled or left blank, with the key already consumed.
  if (key == 'E' && shift == (ui::ssCtrl | ui::ssShift)) {
    key = 0;
    std::string texto;
    if (ui::InputQuery("CodBar Manual - Código de Barras", "Código de Barras:", texto) && !rtl::Trim(texto).empty())
      ProcessarEntrada(texto);
    return;
  }
  switch (key) {
    case ui::VK_F1:
      key = 0;
      B_Sair->Click();
      break;
    case ui::VK_F2:
      key = 0;
      b_consulta->Click();
      break;
    case ui::VK_F7:
      key = 0;
      rgOperacao->ItemIndex = Entrada() ? 1 : 0;
      break;
    case ui::VK_F4:
      // F4 is consumed only when the cold room field can be used. Otherwise `key` keeps its value
      // and the focused control still receives it; F6 treats the address field the same way.
      if (pnlCamara->Visible() && nEdtCamara->Visible() && nEdtCamara->Enabled()) {
        key = 0;
        FocaSeVisivel(nEdtCamara);
      }
      break;
    case ui::VK_F6:
      if (nEdtEndereco->Visible() && nEdtEndereco->Enabled()) {
        key = 0;
        FocaSeVisivel(nEdtEndereco);
      }
      break;
    case ui::VK_F8:
      key = 0;
      SpeedButton3->Click();
      break;
    default:
      break;
  }
}

void TF_EnderecamentoPallet::EditKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState) {
  // During an exit the address panel is hidden, and F3 is then left alone for both fields, since
  // no lookup is needed to release a pallet.
  if (key != ui::VK_F3 || !pnlEndereco->Visible()) return;
  ui::SpeedButton* botao = sender == nEdtCamara ? b_Camara : b_endereco;
  if (!botao->Enabled()) return;
  key = 0;
  botao->Click();
}

void TF_EnderecamentoPallet::SpeedButton3Click(ui::Component*) {
  // The port has to be closed while its settings change. They are stored before Open, so they are
  // kept even if opening fails, and whatever arrived in between is discarded at the end.
  FecharPorta(ComPort3);
  ComPort3->ShowSetupDialog();
  GravarConfiguracaoPorta(ComPort3, "", "PORT.INI");
  ComPort3->Open();
  FinalizarProcessamentoLeitor();
}

void TF_EnderecamentoPallet::B_CodBarManualClick(ui::Component*) {
  std::string texto;
  if (ui::InputQuery("Código de Barras - Manual", "Código de Barras", texto) && !rtl::Trim(texto).empty())
    ProcessarEntrada(texto);
}

void TF_EnderecamentoPallet::EdtCodBarExit(ui::Component*) {
  // While a label is processed the field only shows it.
  if (!DadosEntrada.empty()) return;
  const std::string texto = rtl::Trim(EdtCodBar->Text());
  if (texto.empty()) return;
  // The text is cleared on success and on error alike. If it stayed after an error, leaving the
  // field again would process the same label a second time. After success the focus returns for
  // the next label.
  try {
    ProcessarEntrada(texto);
  } catch (...) {
    EdtCodBar->Clear();
    throw;
  }
  EdtCodBar->Clear();
  FocaSeVisivel(EdtCodBar);
}

void TF_EnderecamentoPallet::B_ConsultaClick(ui::Component*) {
  // The lookup belongs to this function and is freed on return, also when ShowModal leaves with an
  // exception.
  ui::Owned<TF_ConsultaPallet> consulta(ui::Create<TF_ConsultaPallet>(&core::App()));
  consulta->ShowModal();
}

void TF_EnderecamentoPallet::rgOperacaoClick(ui::Component*) {
  // Releasing a pallet needs no address, so an exit hides both panels and leaves only the reading
  // of labels.
  if (!Entrada()) {
    pnlEndereco->Visible = false;
    pnlCamara->Visible = false;
    if (pnlCodBar->Enabled()) FocaSeVisivel(EdtCodBar);
  } else {
    pnlEndereco->Visible = true;
    if (InformaCamara()) {
      pnlCamara->Visible = true;
      FocaSeVisivel(nEdtCamara);
    } else {
      pnlCamara->Visible = false;
      FocaSeVisivel(nEdtEndereco);
    }
  }
  // Pallets read for one operation must not be confirmed under the other, so each change of
  // operation empties the list.
  ReiniciarLeitura();
}

// ---- Cold room ----

void TF_EnderecamentoPallet::b_CamaraClick(ui::Component*) {
  // Moving the focus into the field runs nEdtCamaraEnter, which notes the old code. The comparison
  // in nEdtCamaraExit needs it once the value is replaced below.
  FocaSeVisivel(nEdtCamara);
  if (!F_PesquisaGlobal5) return;
  const rtl::Variant codigo = F_PesquisaGlobal5->Open(
      "/*PRG# 6886*/ SELECT C.CODIGO_CAMARA \"Código\", C.DESCRICAO \"Descrição\", C.NUMERO_CAMARA \"Número Câmara\" "
      "  FROM MORVO_MAT.CAMARA C "
      " WHERE C.ATIVO = 1 "
      "   AND EXISTS (SELECT 1 FROM MORVO_MAT.ENDERECO_ALMOXARIFADO E "
      "                WHERE E.ID_CAMARA = C.ID_CAMARA " +
          std::string(kDaEmpresa) + ")",
      1, 2, 1, pgWordSearch, "Descrição");
  if (codigo.IsNullOrEmpty()) return;
  nEdtCamara->SetValue(codigo.AsDouble());
  // Setting the value does not leave the field, so the exit check is called by hand to validate
  // the cold room and propose an address.
  nEdtCamaraExit(nEdtCamara);
}

void TF_EnderecamentoPallet::nEdtCamaraEnter(ui::Component*) { v_old_camara = nEdtCamara->Value(); }

// Validates the cold room and proposes its first free address. An unknown code brings the focus
// back and leaves the address alone. A valid one first drops the pallets read if it differs from
// the old code, then fills the address field, its description and V_ID_ENDERECO together.
void TF_EnderecamentoPallet::nEdtCamaraExit(ui::Component*) {
  const double valor = nEdtCamara->Value();
  v_new_camara = valor;
  // No cold room is not an error: only the name is cleared, while the chosen address and the
  // pallets read stay.
  if (valor == 0) {
    lblCamara->Caption = "";
    return;
  }
  Consulta camara(
      "SELECT C.ID_CAMARA, C.DESCRICAO FROM MORVO_MAT.CAMARA C "
      " WHERE C.CODIGO_CAMARA = :CODIGO_CAMARA AND C.ATIVO = 1 "
      "   AND EXISTS (SELECT 1 FROM MORVO_MAT.ENDERECO_ALMOXARIFADO E WHERE E.ID_CAMARA = C.ID_CAMARA " +
      std::string(kDaEmpresa) + ")");
  camara.ParamByName("CODIGO_CAMARA").SetAsFloat(valor);
  camara.Open();
  if (camara.IsEmpty()) {
    ui::MessageDlg("Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por favor, verifique!",
                   ui::MsgDlgType::Error, ui::mbOK);
    lblCamara->Caption = "";
    FocaSeVisivel(nEdtCamara);
    return;
  }
  // The old code is updated before the reset, so leaving the field again with the same cold room
  // keeps the pallets read since.
  if (valor != v_old_camara) {
    v_old_camara = valor;
    ReiniciarLeitura();
  }
  lblCamara->Caption = camara.FieldByName("DESCRICAO").AsString();
  // Sorted by description and then by id, so that two addresses with equal descriptions still give
  // a repeatable first choice.
  Consulta livre(
      "SELECT E.ID_ENDERECO_ALMOXARIFADO, E.BUSCA, E.DESCRICAO FROM MORVO_MAT.ENDERECO_ALMOXARIFADO E "
      " WHERE E.ID_CAMARA = :ID_CAMARA " +
      std::string(kDaEmpresa) + kEnderecoLivre + " ORDER BY E.DESCRICAO, E.ID_ENDERECO_ALMOXARIFADO");
  livre.ParamByName("ID_CAMARA").SetAsFloat(camara.FieldByName("ID_CAMARA").AsFloat());
  livre.Open();
  if (livre.IsEmpty()) {
    // No room in that cold room: no address of another one stays chosen.
    nEdtEndereco->SetValue(0);
    lblEndereco->Caption = "";
    V_ID_ENDERECO = rtl::Variant(0);
    return;
  }
  // Code, caption and id change together, because ProcessarEntrada accepts a pallet only when both
  // the field and V_ID_ENDERECO are other than 0.
  nEdtEndereco->SetValue(rtl::StrToFloatDef(livre.FieldByName("BUSCA").AsString(), 0));
  lblEndereco->Caption = livre.FieldByName("DESCRICAO").AsString();
  V_ID_ENDERECO = rtl::Variant(livre.FieldByName("ID_ENDERECO_ALMOXARIFADO").AsFloat());
}

// ---- Address ----

void TF_EnderecamentoPallet::b_enderecoClick(ui::Component*) {
  FocaSeVisivel(nEdtEndereco);
  if (!F_PesquisaGlobal5) return;
  std::string sql =
      "SELECT E.BUSCA \"Código\", E.DESCRICAO \"Descrição\" FROM MORVO_MAT.ENDERECO_ALMOXARIFADO E WHERE 1 = 1 " +
      std::string(kDaEmpresa) + kEnderecoLivre;
  // A whole number of the field, never text the operator typed.
  if (Q_Parametros.Active() && !Q_Parametros.IsEmpty() &&
      Q_Parametros.FieldByName("INFORMA_CAMARA_ENDERECAMENTO").AsInteger() == 1)
    sql += " AND E.ID_CAMARA IN (SELECT C.ID_CAMARA FROM MORVO_MAT.CAMARA C WHERE C.CODIGO_CAMARA = " +
           Inteiro(nEdtCamara->Value()) + ")";
  const rtl::Variant codigo = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, "Descrição");
  if (codigo.IsNullOrEmpty()) return;
  nEdtEndereco->SetValue(rtl::StrToFloatDef(codigo.AsString(), 0));
  // The search returns the code shown to the operator, while the allocation needs the id, so the
  // id is fetched by that code.
  Consulta e("SELECT ID_ENDERECO_ALMOXARIFADO, DESCRICAO FROM MORVO_MAT.ENDERECO_ALMOXARIFADO WHERE BUSCA = :BUSCA");
  e.ParamByName("BUSCA").SetAsString(codigo.AsString());
  e.Open();
  V_ID_ENDERECO = rtl::Variant(e.FieldByName("ID_ENDERECO_ALMOXARIFADO").AsFloat());
  VerificarEnderecoBloqueado("N", V_ID_ENDERECO.AsDouble());
  lblEndereco->Caption = e.FieldByName("DESCRICAO").AsString();
}

// The code at entry is what nEdtEnderecoExit compares with at its end. For a scanned address,
// where the focus does not enter the field, ProcessarEntrada sets it instead.
void TF_EnderecamentoPallet::nEdtEnderecoEnter(ui::Component*) { v_old_endereco = nEdtEndereco->Value(); }

// Accepts the address only after these tests, in this order: it exists for the company and cold
// room, a single address holds no pallet and is not marked allocated, a collective one has room,
// and it is not blocked. RejeitarEndereco and VerificarEnderecoBloqueado leave by exception, so
// the id is stored only when all tests have passed.
void TF_EnderecamentoPallet::nEdtEnderecoExit(ui::Component*) {
  // Whatever the outcome, a changed code drops the pallets read so far.
  struct Final {
    TF_EnderecamentoPallet* w;
    ~Final() {
      // Read at the very end, since a refusal may have cleared the field; a cleared code differs
      // from the old one and drops the pallets as well.
      w->v_new_endereco = w->nEdtEndereco->Value();
      if (w->v_new_endereco != w->v_old_endereco) {
        // A destructor that lets an exception out ends the program, and this one also runs while
        // the abort of a refused address is under way. The error is therefore held back here.
        try {
          w->ReiniciarLeitura();
        } catch (...) {
          // Already leaving with the first error.
        }
      }
    }
  } final{this};
  const double valor = nEdtEndereco->Value();
  if (valor == 0) {
    lblEndereco->Caption = "";
    return;
  }
  // Until this address passes its checks, no address is chosen.
  V_ID_ENDERECO = rtl::Variant(0);
  // Without cold room entry this field only mirrors the room of the last address. Setting it to 0
  // switches off the room filter of the query, and the room of the address found is written back
  // at the end.
  if (!InformaCamara()) nEdtCamara->SetValue(0);
  Consulta e(
      "SELECT E.ID_ENDERECO_ALMOXARIFADO, E.DESCRICAO, C.CODIGO_CAMARA, E.TIPO_ENDERECO, NVL(E.ALOCADO, 0) ALOCADO, "
      "       NVL(E.NUMERO_POSICOES, 0) NUMERO_POSICOES, "
      "       (SELECT COUNT(*) FROM MORVO_PCP.PALLET P "
      "         WHERE P.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO) PALLETS "
      "  FROM MORVO_MAT.ENDERECO_ALMOXARIFADO E "
      "  LEFT JOIN MORVO_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA "
      " WHERE E.BUSCA = :BUSCA AND E.TIPO_ENDERECO IN ('U', 'L', 'C') " +
      std::string(kDaEmpresa) + "   AND (:CODIGO_CAMARA = 0 OR C.CODIGO_CAMARA = :CODIGO_CAMARA)");
  e.ParamByName("BUSCA").SetAsString(Inteiro(valor));
  e.ParamByName("CODIGO_CAMARA").SetAsFloat(nEdtCamara->Value());
  e.Open();
  if (e.IsEmpty()) {
    BannerLegenda("Endereço não encontrado ou não disponível!");
    V_ID_ENDERECO = rtl::Variant(0);
    lblEndereco->Caption = "";
    return;
  }
  const std::string tipo = e.FieldByName("TIPO_ENDERECO").AsString();
  const int pallets = e.FieldByName("PALLETS").AsInteger();
  const int posicoes = e.FieldByName("NUMERO_POSICOES").AsInteger();
  // For a single address the pallets counted and the ALOCADO flag are tested apart, so either of
  // them alone is enough to refuse it.
  if (tipo == "U" && pallets > 0)
    RejeitarEndereco(nEdtEndereco,
                     "OPERAÇÃO NÃO PERMITIDA!\rEndereço Almoxarifado é do tipo Único e já existe um pallet endereçado.",
                     "S");
  if (e.FieldByName("ALOCADO").AsInteger() == 1 && tipo == "U")
    RejeitarEndereco(nEdtEndereco, "OPERAÇÃO NÃO PERMITIDA!\rEndereço Almoxarifado já alocado.", "S");
  // With 10 positions, 9 pallets pass and the tenth place can still be used; at 10 the address is
  // refused.
  if (tipo == "C" && pallets >= posicoes)
    RejeitarEndereco(nEdtEndereco,
                     "OPERAÇÃO NÃO PERMITIDA!\rEndereço Almoxarifado é do tipo Coletivo com Capacidade para " +
                         std::to_string(posicoes) + " Pallets" + "\r" + "e já existe(m) " + std::to_string(pallets) +
                         " Pallets endereçados.",
                     "S");
  const double id = e.FieldByName("ID_ENDERECO_ALMOXARIFADO").AsFloat();
  VerificarEnderecoBloqueado("N", id);
  V_ID_ENDERECO = rtl::Variant(id);
  lblEndereco->Caption = e.FieldByName("DESCRICAO").AsString();
  if (!InformaCamara()) nEdtCamara->SetValue(e.FieldByName("CODIGO_CAMARA").AsFloat());
}

// Does not return: Abort raises the silent exception after the message, so code after a call runs
// only for an address that was not refused. The field is cleared first, so the refused code does
// not stay on screen. `modo` "S" shows the banner, anything else a dialog.
void TF_EnderecamentoPallet::RejeitarEndereco(ui::NumEdit* edit, const std::string& mensagem, const std::string& modo) {
  if (modo == "S")
    BannerTexto(mensagem);
  else
    ui::MessageDlg(mensagem, ui::MsgDlgType::Error, ui::mbOK);
  edit->Clear();
  rtl::Abort();
}

// Returns quietly for an address that is not blocked and otherwise shows the reason and aborts. A
// blocking in the history is not enough: the address itself must be in state 'B' now, so a past
// blocking of a released address does not count.
void TF_EnderecamentoPallet::VerificarEnderecoBloqueado(const std::string& modo, double id_endereco) {
  Consulta q(
      "SELECT M.DESCRICAO "
      "  FROM MORVO_MAT.HISTORICO_BLOQUEIO_ENDERECO H "
      "  JOIN MORVO_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = H.ID_ENDERECO_ALMOXARIFADO "
      "  LEFT JOIN MORVO_MAT.MOTIVO_BLOQUEIO_ENDERECO M "
      "    ON M.ID_MOTIVO_BLOQUEIO_ENDERECO = H.ID_MOTIVO_BLOQUEIO_ENDERECO "
      " WHERE H.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO AND H.TIPO = 'B' AND E.SITUACAO = 'B' "
      " ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO_ENDERECO DESC");
  q.ParamByName("ID_ENDERECO").SetAsFloat(id_endereco);
  q.Open();
  // The rows come newest first, with the id settling equal dates, so the reason shown below is
  // that of the latest blocking.
  if (q.IsEmpty()) return;
  const std::string texto = "Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: \"" +
                            q.FieldByName("DESCRICAO").AsString() + "\" !";
  if (modo == "S")
    BannerTexto(texto);
  else
    ui::MessageDlg(texto, ui::MsgDlgType::Error, ui::mbOK);
  rtl::Abort();
}

// ---- Labels ----

void TF_EnderecamentoPallet::ComDataPacketLeitorPacket(ui::Component*, const std::string& packet) {
  // A packet with nothing but blanks or a line end is dropped before it can touch the state of a
  // label in process.
  if (rtl::Trim(packet).empty()) return;
  ProcessarEntrada(packet);
}

// Common path of the reader, the typed field and the manual dialogs. On entry, a cold room or
// address label fills its field and runs that field's exit check; on exit, both are ignored
// without a message. Any other label that is not empty goes on to ProcessarLeituraPallet, which
// also reports the malformed ones.
void TF_EnderecamentoPallet::ProcessarEntrada(const std::string& texto) {
  // A filled DadosEntrada tells EdtCodBarExit that a label is in process. The destructor empties
  // it at each return and on exceptions; otherwise the typed field would go on ignoring what is
  // entered.
  struct Limpa {
    std::string& s;
    ~Limpa() { s.clear(); }
  } limpa{DadosEntrada};
  using Tipo = TLeituraEnderecamento::Tipo;
  const TLeituraEnderecamento etiqueta = LeEtiquetaEnderecamento(texto);
  DadosEntrada = etiqueta.texto;
  if (etiqueta.tipo == Tipo::Vazia) return;
  if (Entrada() && etiqueta.tipo == Tipo::Camara) {
    if (!(Q_Parametros.Active() && !Q_Parametros.IsEmpty() &&
          Q_Parametros.FieldByName("INFORMA_CAMARA_ENDERECAMENTO").AsInteger() == 1 && pnlCamara->Visible()))
      return;
    Consulta c("SELECT CODIGO_CAMARA FROM MORVO_MAT.CAMARA WHERE ID_CAMARA = :ID_CAMARA");
    c.ParamByName("ID_CAMARA").SetAsFloat(etiqueta.id);
    c.Open();
    // The scan does not enter the field, so the old code is noted here by hand. Without it
    // nEdtCamaraExit would compare with an outdated value and could keep or drop the pallets
    // wrongly.
    v_old_camara = nEdtCamara->Value();
    if (c.IsEmpty() || c.FieldByName("CODIGO_CAMARA").IsNull()) {
      ui::MessageDlg("Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por favor, verifique!",
                     ui::MsgDlgType::Error, ui::mbOK);
      return;
    }
    nEdtCamara->SetValue(c.FieldByName("CODIGO_CAMARA").AsFloat());
    nEdtCamaraExit(nEdtCamara);
    FocaSeVisivel(EdtCodBar);
    return;
  }
  if (Entrada() && etiqueta.tipo == Tipo::Endereco) {
    Consulta e("SELECT BUSCA FROM MORVO_MAT.ENDERECO_ALMOXARIFADO WHERE ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO");
    e.ParamByName("ID_ENDERECO").SetAsFloat(etiqueta.id);
    e.Open();
    // Taken before the field changes: scanning a different address then drops the pallets read,
    // while scanning the same one again keeps them.
    v_old_endereco = nEdtEndereco->Value();
    if (e.IsEmpty()) {
      BannerLegenda("Endereço não encontrado ou não disponível!");
      return;
    }
    nEdtEndereco->SetValue(rtl::StrToFloatDef(e.FieldByName("BUSCA").AsString(), 0));
    nEdtEnderecoExit(nEdtEndereco);
    FocaSeVisivel(EdtCodBar);
    return;
  }
  if (!Entrada() && (etiqueta.tipo == Tipo::Camara || etiqueta.tipo == Tipo::Endereco)) return;
  IniciarProcessamentoLeitor();
  // An address typed but refused is no address.
  const bool endereco = nEdtEndereco->Value() != 0 && !V_ID_ENDERECO.IsNullOrEmpty() && V_ID_ENDERECO.AsDouble() != 0;
  // An exit goes ahead without an address. An entry needs one that has passed its checks, or the
  // operator is asked for it first.
  if (!Entrada() || endereco) {
    try {
      ProcessarLeituraPallet();
    } catch (...) {
      // The reader is put back to normal before the error goes on, so the next label can be read
      // after a failure.
      FinalizarProcessamentoLeitor();
      throw;
    }
    FinalizarProcessamentoLeitor();
  } else {
    BannerTexto("Atenção!\rÉ necessário informar o Endereço antes de realizar a leitura do Pallet.");
  }
}

void TF_EnderecamentoPallet::IniciarProcessamentoLeitor() {
  if (ComPort3->Connected()) ComPort3->DiscardNull = true;
}

void TF_EnderecamentoPallet::FinalizarProcessamentoLeitor() {
  // Throws away what the reader sent while this label was in process, for instance a scan made
  // while a banner was waiting to be closed.
  if (ComPort3->Connected()) ComPort3->ClearBuffer(true, true);
  ComPort3->DiscardNull = false;
}

namespace {

// 0 means "the address has no market": nothing to compare with.
bool MercadoConfere(double destino_pallet, double destino_endereco) {
  // A pallet without a market passes as well: 0 against 5 agrees and 3 against 3 agrees, while 3
  // against 5 does not.
  return destino_endereco == 0 || destino_pallet == 0 || destino_pallet == destino_endereco;
}

}  // namespace

// Checks the label's form, the pallet's existence, its state and, on entry, the mixing of products
// and the market. Each failed check shows a banner and returns with the list unchanged. A pallet
// that passes joins clausula_in and is confirmed at once, together with those already listed.
void TF_EnderecamentoPallet::ProcessarLeituraPallet() {
  V_ID_DESTINO_ABATE_ENDERECO = 0;
  EdtCodBar->Text = DadosEntrada;
  using Tipo = TLeituraEnderecamento::Tipo;
  const TLeituraEnderecamento etiqueta = LeEtiquetaEnderecamento(DadosEntrada);
  if (etiqueta.tipo != Tipo::Pallet && etiqueta.tipo != Tipo::NaoNumerico) {
    BannerTexto("Etiqueta fora do Padrão de Pallet!\rA 1° posição deve ser \"P\" e foi lido \"" +
                rtl::Copy(etiqueta.texto, 1, 1) + "\"");
    return;
  }
  const std::string& n = etiqueta.lido;
  if (etiqueta.tipo == Tipo::NaoNumerico) {
    BannerTexto("Etiqueta fora do Padrão de Pallet!\rO N° do Pallet lido \"" + n + "\" deve ser numérico!");
    return;
  }
  const double pallet = etiqueta.id;
  Q_BuscaPallet.Close();
  Q_BuscaPallet.ParamByName("ID_PALLET").SetAsFloat(pallet);
  // An error while opening leaves the query closed, and the test below then reports the pallet as
  // not found instead of passing the database error on.
  try {
    Q_BuscaPallet.Open();
  } catch (const std::exception&) {
    Q_BuscaPallet.Close();
  }
  if (!Q_BuscaPallet.Active() || Q_BuscaPallet.IsEmpty()) {
    BannerLegenda("Pallet \"" + n + "\" não encontrado!");
    return;
  }
  const std::string situacao = Q_BuscaPallet.FieldByName("SITUACAO").AsString();
  // Only complete ('C') and incomplete ('I') pallets can be moved; an open or ended one is
  // refused, with its state in the message.
  if (situacao != "C" && situacao != "I") {
    BannerLegenda("Operação não permitida! O Pallet \"" + n + "\" está \"" +
                  Q_BuscaPallet.FieldByName("SITUACAO_DESCRICAO").AsString() + "\" !");
    return;
  }
  if (Entrada()) {
    Consulta c("SELECT ID_CAMARA FROM MORVO_MAT.CAMARA WHERE CODIGO_CAMARA = :CODIGO_CAMARA");
    c.ParamByName("CODIGO_CAMARA").SetAsFloat(nEdtCamara->Value());
    c.Open();
    // Kept in the window because b_confirmaClick later passes it to the allocation. A code that
    // matches no cold room leaves it null, which both callers hand on as 0.
    V_ID_CAMARA = c.IsEmpty() ? rtl::Variant::Null() : rtl::Variant(c.FieldByName("ID_CAMARA").AsFloat());
    if (!ValidarMisturaProdutos(pallet, V_ID_ENDERECO.IsNullOrEmpty() ? 0 : V_ID_ENDERECO.AsDouble(),
                                V_ID_CAMARA.IsNullOrEmpty() ? 0 : V_ID_CAMARA.AsDouble()))
      return;
    if (!MercadoConfere(Q_BuscaPallet.FieldByName("ID_DESTINO_ABATE").AsFloat(), V_ID_DESTINO_ABATE_ENDERECO)) {
      BannerLegenda("Mercado de Destino do Pallet difere do Mercado de Destino do Endereço.", 12);
      return;
    }
  }
  // Reading a pallet twice keeps a single entry: with 12 and 30 listed, another 12 changes nothing
  // here, though the confirmation below still runs.
  if (std::find(clausula_in.begin(), clausula_in.end(), pallet) == clausula_in.end()) clausula_in.push_back(pallet);
  ultimo_pallet_lido = pallet;
  AtualizarGradePallets();
  b_confirmaClick(b_confirma);
}

// Returns false, after telling the operator, when the address forbids mixing and holds another
// product, or when it forbids mixing and the pallet is itself mixed. A pallet without a product,
// or one not found, counts as mixed. With `id_endereco` 0 the rule covers the whole cold room.
bool TF_EnderecamentoPallet::ValidarMisturaProdutos(double pallet, double id_endereco, double id_camara) {
  Consulta p("SELECT SEQUENCIAL_PRODUTO FROM MORVO_PCP.PALLET WHERE ID_PALLET = :ID_PALLET");
  p.ParamByName("ID_PALLET").SetAsFloat(pallet);
  p.Open();
  const bool misto = p.IsEmpty() || p.FieldByName("SEQUENCIAL_PRODUTO").IsNull();
  const double produto = misto ? 0 : p.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();

  // Lists the products in the way. If the address holds product 7, a pallet of 7 finds no row and
  // passes, while a pallet of 8 finds one and is refused. For a mixed pallet :MISTO = 1 lifts the
  // comparison, so any product stored there is in the way.
  Consulta grupos(
      "SELECT E.ID_ENDERECO_ALMOXARIFADO, P.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO, "
      "       (SELECT COUNT(*) FROM MORVO_PCP.PALLET P2 "
      "         WHERE P2.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO) TOTAL "
      "  FROM MORVO_PCP.PALLET P "
      "  JOIN MORVO_MAT.ENDERECO_ALMOXARIFADO E "
      "    ON E.ID_ENDERECO_ALMOXARIFADO = P.ID_ENDERECO_ALMOXARIFADO AND E.ID_CAMARA = P.ID_CAMARA "
      "  JOIN MORVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
      " WHERE NVL(E.PERMITE_MISTURAR_PRODUTOS, 0) = 0 AND E.ID_CAMARA = :ID_CAMARA "
      "   AND (:ID_ENDERECO = 0 OR E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO) "
      "   AND (:MISTO = 1 OR P.SEQUENCIAL_PRODUTO <> :SEQUENCIAL_PRODUTO) "
      " GROUP BY E.ID_ENDERECO_ALMOXARIFADO, P.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO "
      " ORDER BY E.ID_ENDERECO_ALMOXARIFADO, P.SEQUENCIAL_PRODUTO");
  grupos.ParamByName("ID_CAMARA").SetAsFloat(id_camara);
  grupos.ParamByName("ID_ENDERECO").SetAsFloat(id_endereco);
  grupos.ParamByName("MISTO").SetAsInteger(misto ? 1 : 0);
  grupos.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(produto);
  grupos.Open();
  if (!grupos.IsEmpty()) {
    BannerTexto("Já existem " + grupos.FieldByName("TOTAL").AsString() + " Pallets do Produto " +
                grupos.FieldByName("CODIGO_PRODUTO").AsString() + " - " + grupos.FieldByName("DESCRICAO").AsString() +
                " endereçadas neste endereço, e não é permitido misturar Produtos! Por favor, verifique!");
    return false;
  }
  // An empty address gives no row in the query above, so a mixed pallet needs this second
  // question: whether the address forbids mixing at all.
  if (misto) {
    Consulta enderecos(
        "SELECT COUNT(*) QTDE FROM MORVO_MAT.ENDERECO_ALMOXARIFADO E "
        " WHERE NVL(E.PERMITE_MISTURAR_PRODUTOS, 0) = 0 AND E.ID_CAMARA = :ID_CAMARA "
        "   AND (:ID_ENDERECO = 0 OR E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO)");
    enderecos.ParamByName("ID_CAMARA").SetAsFloat(id_camara);
    enderecos.ParamByName("ID_ENDERECO").SetAsFloat(id_endereco);
    enderecos.Open();
    if (enderecos.FieldByName("QTDE").AsInteger() > 0) {
      BannerTexto(
          "Em endereços que não permitem misturar produtos, não é permitido endereçar pallets mistos! Por favor, "
          "verifique");
      return false;
    }
  }
  return true;
}

// ---- The list and the confirmation ----

void TF_EnderecamentoPallet::AtualizarGradePallets() {
  std::string lista;
  // Ids 30 and 12 give "30,12". Whole-number text is needed twice in the grid's SQL: it is cast to
  // numbers for the filter and compared with ID_PALLET as text for the order.
  for (double p : clausula_in) lista += (lista.empty() ? "" : ",") + Inteiro(p);
  Q_EnderecamentoPallet.Close();
  Q_EnderecamentoPallet.ParamByName("PALLETS").SetAsString(lista);
  Q_EnderecamentoPallet.Open();
}

// Forgets the pallets read, undoes a transaction left open and shows an empty grid. The
// transaction belongs to the shared session, so the rollback takes along anything else pending
// there.
void TF_EnderecamentoPallet::ReiniciarLeitura() {
  clausula_in.clear();
  // At the first call, from FormCreate, the query is still closed and there is nothing of this
  // window to undo.
  if (Q_EnderecamentoPallet.Active()) {
    data::Database& db = Sessao();
    if (db.InTransaction()) db.Rollback();
    Q_EnderecamentoPallet.CancelUpdates();
  }
  AtualizarGradePallets();
}

// Allocates or releases the listed pallets in one transaction, so either all of them change or
// none does. A success leaves clausula_in filled: the next accepted label confirms the earlier
// pallets again with its own, until ReiniciarLeitura empties the list.
void TF_EnderecamentoPallet::b_confirmaClick(ui::Component*) {
  if (!Q_EnderecamentoPallet.Active() || Q_EnderecamentoPallet.IsEmpty()) {
    BannerLegenda("Pallet não informado!");
    return;
  }
  if (rgOperacao->ItemIndex() < 0) {
    BannerLegenda("Necessário informar a Operação!");
    return;
  }
  // The rows are copied out first, so the loops below do not depend on the grid's cursor, which
  // AtualizarGradePallets closes and reopens.
  std::vector<std::pair<double, double>> pallets;  // id, destination market
  for (Q_EnderecamentoPallet.First(); !Q_EnderecamentoPallet.Eof(); Q_EnderecamentoPallet.Next())
    pallets.emplace_back(Q_EnderecamentoPallet.FieldByName("ID_PALLET").AsFloat(),
                         Q_EnderecamentoPallet.FieldByName("ID_DESTINO_ABATE").AsFloat());
  data::Database& db = Sessao();
  const bool entrada = Entrada();
  try {
    // A transaction already open on the session is used as it is, and the commit or rollback below
    // then ends that one.
    if (!db.InTransaction()) db.StartTransaction();
    if (entrada) {
      const double endereco = V_ID_ENDERECO.IsNullOrEmpty() ? 0 : V_ID_ENDERECO.AsDouble();
      const double camara = V_ID_CAMARA.IsNullOrEmpty() ? 0 : V_ID_CAMARA.AsDouble();
      bool recusado = false;
      for (const auto& [pallet, destino] : pallets) {
        if (!MercadoConfere(destino, V_ID_DESTINO_ABATE_ENDERECO)) {
          BannerLegenda(
              "Mercado de Destino do Pallet: " + Inteiro(pallet) + " difere do Mercado de Destino do Endereço.", 11);
          recusado = true;
          break;
        }
        // Checked again for each pallet although the reading did so, because the address may have
        // changed hands since. The check runs on the session that allocates, so it can also see
        // what earlier turns of this loop have stored.
        if (!ValidarMisturaProdutos(pallet, endereco, camara)) {
          recusado = true;
          break;
        }
        Consulta q(
            "BEGIN morvo_pcp.pkg_pallet.alocar_pallet(:p_id_pallet, :p_id_endereco_almoxarifado, :p_id_camara); "
            "END;");
        q.ParamByName("p_id_pallet").SetAsFloat(pallet);
        q.ParamByName("p_id_endereco_almoxarifado").SetAsFloat(endereco);
        q.ParamByName("p_id_camara").SetAsFloat(camara);
        q.ExecSQL();
      }
      // The banner has already given the reason, so this path ends without an exception. The
      // rollback takes back the pallets allocated earlier in the loop, and the list starts again
      // empty.
      if (recusado) {
        db.Rollback();
        ReiniciarLeitura();
        EdtCodBar->Clear();
        return;
      }
      // Refreshed before the commit: the session sees its own changes, and an error in the refresh
      // still reaches the handlers below while a rollback is possible.
      AtualizarGradePallets();
      db.Commit();
      EdtCodBar->Clear();
    } else {
      // Releasing needs only the pallet's id; neither the market nor the mixing rule applies to a
      // pallet that leaves.
      for (const auto& par : pallets) {
        Consulta q("BEGIN morvo_pcp.pkg_pallet.desalocar_pallet(:p_id_pallet); END;");
        q.ParamByName("p_id_pallet").SetAsFloat(par.first);
        q.ExecSQL();
      }
      AtualizarGradePallets();
      db.Commit();
      EdtCodBar->Clear();
    }
  } catch (const rtl::EAbort&) {
    // An abort is passed on unchanged after the rollback. In the general handler it would become
    // an ordinary error and show a message where silence was meant.
    if (db.InTransaction()) db.Rollback();
    throw;
  } catch (const std::exception& e) {
    if (db.InTransaction()) db.Rollback();
    // After a failed entry the list is emptied and the pallets must be read again. After a failed
    // exit they stay listed, so the release can be confirmed again.
    if (entrada) {
      ReiniciarLeitura();
      EdtCodBar->Clear();
    }
    throw rtl::Exception(std::string(e.what()) + "\r\r" + "Operação cancelada!");
  }
}
