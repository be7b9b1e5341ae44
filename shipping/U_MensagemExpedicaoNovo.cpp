/*
 * Builds the shipping station's modal message window and the functions that ask its questions.
 * Each of those functions calls Cria, which makes the window, sets its ID and reveals one panel,
 * then Pergunta, which sounds the alert and blocks in ShowModal. A clicked option leaves its Tag
 * on the form and closes it, and the function turns that Tag into its own answer code. The bars
 * read one shared set of values, so DefineDadosMensagemExpedicao has to run before the message it
 * describes. Their product side comes from the station's queries, with the digits of the label
 * itself as a fallback.
 */
#include "shipping/U_MensagemExpedicaoNovo.h"

#include <cmath>
#include <exception>
#include <map>
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "core/settings.h"
#include "devices/SomErro.h"
#include "platform/data/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/keys.h"
#include "shipping/Auxiliares.h"
#include "shipping/AuxiliaresEstacao.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/SqlEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovoDetalheEtiqueta.h"

namespace {

// The details of the last DefineDadosMensagemExpedicao; one set per library.
struct DadosMensagem {
  // The code as it was scanned; PreencheBarrasMensagem reads it as a pallet code or as a box
  // label, depending on the station's pallet check box.
  std::string codigo_lido;
  // Empty means no mask, and Quantidade then falls back to FloatToStr.
  std::string formato = "";
  double pedida = 0, expedida = 0, minima = 0, maxima = 0;
};
// Built on the first call, so a message shown before any details were stored finds an empty code
// and zero quantities.
DadosMensagem& Dados() {
  static DadosMensagem dados;
  return dados;
}

// Button sizes derive from this width: an option is 710 - 80 = 630 pixels wide at Left 40, which
// leaves 40 pixels on both sides.
constexpr int kLarguraJanela = 710;

// The panels all fill the same client area, so they start hidden and Cria reveals the one that is
// wanted; two visible at once would compete for the space.
ui::Panel* Painel(TF_MensagemExpedicaoNovo* f, const char* nome) {
  auto* p = ui::New<ui::Panel>(f, nome, f);
  p->Align = ui::Align::Client;
  p->Visible = false;
  p->Font.Name = "Times New Roman";
  p->Font.Style = ui::FontStyle::Bold;
  p->Font.Color = ui::colors::Red;
  return p;
}

// The heading sits at 8 and the options caption at 44, which keeps both above the first button at
// 70.
void CabecalhoDoPainel(ui::Panel* p, const char* nome, const char* texto) {
  auto* l = ui::New<ui::Label>(p, nome, p);
  l->Caption = texto;
  l->Left = 8;
  l->Top = 8;
  l->Width = kLarguraJanela - 16;
  l->Font.Style = ui::FontStyle::Bold;
  l->Font.Color = ui::colors::Red;
  l->Font.Size = 18;
  auto* o = ui::New<ui::Label>(p, std::string(nome) + "Opcoes", p);
  o->Caption = "Opções :";
  o->Left = 8;
  o->Top = 44;
}

// `tag` is the raw answer that CliqueOpcao copies to the form. Buttons are 44 high, so the tops
// 70, 118 and 166 used by the constructor leave 4 pixels between them.
ui::Button* Opcao(TF_MensagemExpedicaoNovo* f, ui::Panel* p, const char* nome, const char* titulo, int tag, int top) {
  auto* b = ui::New<ui::Button>(p, nome, p);
  b->Caption = titulo;
  b->Tag = tag;
  b->Left = 40;
  b->Top = top;
  b->Width = kLarguraJanela - 80;
  b->Height = 44;
  b->Font.Size = 24;
  b->TabStop = true;
  // The handler keeps a bare pointer to the form, so the button must not outlive it.
  b->OnClick = [f](ui::Component* s) { f->CliqueOpcao(s); };
  return b;
}

// Frees the window when the function ends, whichever way.
struct LiberaMensagem {
  // Declared right after Cria in each asking function. A return expression is evaluated before the
  // destructor runs, so the Tag is read while the window still exists.
  TF_MensagemExpedicaoNovo* janela;
  ~LiberaMensagem() { janela->Free(); }
};

// `painel` is a pointer to member: it names which panel of the new window to reveal. The ID has to
// be set before the window shows, because FormShow picks the focus from it.
TF_MensagemExpedicaoNovo* Cria(uint8_t id, int altura, ui::Panel* TF_MensagemExpedicaoNovo::*painel) {
  auto* f = ui::Create<TF_MensagemExpedicaoNovo>(&ui::Application::Current());
  f->ID = id;
  f->Height = altura;
  (f->*painel)->Visible = true;
  return f;
}

// Shows the window with its bars and alert; the window's Tag is the answer.
int Pergunta(TF_MensagemExpedicaoNovo* f, bool barras = true) {
  // Bars and alert come first because ShowModal does not return until the window closes.
  if (barras) f->PreencheBarrasMensagem();
  f->TocaAlertaErro();
  f->ShowModal();
  // A window closed without a click on an option still has the Tag it was created with, so the
  // callers map unexpected values to their cautious answer.
  return f->Tag;
}

// With the mask 0.000 a quantity of 2.5 shows three decimals; with no mask it shows only the
// digits it needs.
std::string Quantidade(double v) {
  const std::string& formato = Dados().formato;
  return formato.empty() ? rtl::FloatToStr(v) : rtl::FormatFloat(formato, v);
}

}  // namespace

// The file name is appended directly, as in "c:\work\" + "Erro.wav", so a configured folder has to
// end with its separator.
std::string PastaSonsExpedicao() { return core::ReadSettingOr("expedicao", "PASTA_SONS", "c:\\work\\"); }

// Builds the panels of all the questions, hidden, since one form class serves them all. The tags
// given to the options here are matched by the asking functions further down; change one side only
// together with the other.
TF_MensagemExpedicaoNovo::TF_MensagemExpedicaoNovo(ui::Component* owner) : ui::Form(owner) {
  SetName("F_MensagemExpedicaoNovo");
  Caption = "Mensagem";
  BorderStyle = ui::BorderStyle::Dialog;
  BorderIcons = 0;
  FormStyle = ui::FormStyle::StayOnTop;
  Position = ui::FormPosition::ScreenCenter;
  // Lets the form see Enter before the focused control does, which FormKeyDown depends on.
  KeyPreview = true;
  Width = kLarguraJanela;
  Height = 293;

  // The bars first, so the panels fill what is left above them.
  BarQuantidade = ui::New<ui::StatusBar>(this, "BarQuantidade", this);
  BarQuantidade->Align = ui::Align::Bottom;
  BarProduto = ui::New<ui::StatusBar>(this, "BarProduto", this);
  BarProduto->Align = ui::Align::Bottom;
  for (ui::StatusBar* b : {BarProduto, BarQuantidade})
    for (int i = 0; i < 4; ++i) b->AddPanel().Width = 180;

  PanelMsg = Painel(this, "PanelMsg");
  PanelMsg->Alignment = ui::Alignment::Center;
  // Used only for wrapped text. A one-line message is the caption of PanelMsg itself, and
  // MostraMensagemExpedicao empties that caption when this label shows, so the two texts do not
  // overlap.
  Label14 = ui::New<ui::Label>(PanelMsg, "Label14", PanelMsg);
  Label14->Align = ui::Align::Client;
  Label14->AutoSize = false;
  Label14->WordWrap = true;
  Label14->Alignment = ui::Alignment::Center;
  Label14->Visible = false;
  pnlDetalhes = ui::New<ui::Panel>(PanelMsg, "pnlDetalhes", PanelMsg);
  pnlDetalhes->Align = ui::Align::Bottom;
  pnlDetalhes->Height = 40;
  pnlDetalhes->Visible = false;
  btnDetalhesEtiqueta = ui::New<ui::Button>(pnlDetalhes, "btnDetalhesEtiqueta", pnlDetalhes);
  btnDetalhesEtiqueta->Caption = "&Detalhes";
  btnDetalhesEtiqueta->Left = 300;
  btnDetalhesEtiqueta->Top = 6;
  btnDetalhesEtiqueta->Width = 110;
  btnDetalhesEtiqueta->Height = 28;
  btnDetalhesEtiqueta->OnClick = [this](ui::Component* s) { btnDetalhesEtiquetaClick(s); };

  PanelMsgOpcao = Painel(this, "PanelMsgOpcao");
  // Has no caption yet: MensagemLimiteMaximo sets it for weight or for quantity.
  lblMsgOpcao = ui::New<ui::Label>(PanelMsgOpcao, "lblMsgOpcao", PanelMsgOpcao);
  lblMsgOpcao->Left = 8;
  lblMsgOpcao->Top = 8;
  lblMsgOpcao->Font.Size = 18;
  lblMsgOpcao->Font.Style = ui::FontStyle::Bold;
  lblMsgOpcao->Font.Color = ui::colors::Red;
  btnOpcao1 = Opcao(this, PanelMsgOpcao, "btnOpcao1", "Não aceita o produto e Continua ?", 1, 70);
  btnOpcao2 = Opcao(this, PanelMsgOpcao, "btnOpcao2", "Não aceita o produto e Encerra ?", 2, 118);
  btnOpcao3 = Opcao(this, PanelMsgOpcao, "btnOpcao3", "Aceita o produto e Encerra ?", 3, 166);

  PanelMsgEncerrar = Painel(this, "PanelMsgEncerrar");
  CabecalhoDoPainel(PanelMsgEncerrar, "lblMsgEncerrar", "O peso desse produto atingiu o limite mínimo ! ");
  // Tag 0 gives the same answer as closing without a choice, so only the other button can make
  // MensagemEncerrarItem true.
  btnContinuar = Opcao(this, PanelMsgEncerrar, "btnContinuar", "Deseja Continuar ?", 0, 70);
  btnEncerrar = Opcao(this, PanelMsgEncerrar, "btnEncerrar", "Deseja Encerrar ?", 1, 118);

  PanelMsgTroca = Painel(this, "PanelMsgTroca");
  CabecalhoDoPainel(PanelMsgTroca, "lblMsgTroca", "Este produto não pertence a este Pedido !");
  btnTrocaCancelar = Opcao(this, PanelMsgTroca, "btnTrocaCancelar", "Deseja Cancelar ?", 0, 70);
  btnTrocaSubstituir =
      Opcao(this, PanelMsgTroca, "btnTrocaSubstituir", "Deseja substituir este produto por outro ?", 1, 118);

  PanelMsgLiberacao = Painel(this, "PanelMsgLiberacao");
  CabecalhoDoPainel(PanelMsgLiberacao, "lblMsgLiberacao", "A quantidade total desse produto já foi atingida !");
  btnLiberacaoCancelar = Opcao(this, PanelMsgLiberacao, "btnLiberacaoCancelar", "Deseja Cancelar ?", 0, 70);
  btnLiberacaoLiberar =
      Opcao(this, PanelMsgLiberacao, "btnLiberacaoLiberar", "Deseja liberar expedição deste produto ?", 1, 118);

  PanelOpcaoPeso = Painel(this, "PanelOpcaoPeso");
  CabecalhoDoPainel(PanelOpcaoPeso, "lblOpcaoPeso", "Peso menor que o mínimo ou maior que o máximo permitido! ");
  btnPesoNaoAceitaContinua =
      Opcao(this, PanelOpcaoPeso, "btnPesoNaoAceitaContinua", "Não aceita o produto e Continua ?", 1, 70);
  // MensagemOpcaoPeso hides this button unless the sales parameters allow the option.
  btnPesoNaoAceitaEncerra =
      Opcao(this, PanelOpcaoPeso, "btnPesoNaoAceitaEncerra", "Não aceita o produto e Encerra ?", 2, 118);
  btnPesoAceitaContinua = Opcao(this, PanelOpcaoPeso, "btnPesoAceitaContinua", "Aceita o produto e Continua ?", 3, 166);

  PanelMsgDiferenca = Painel(this, "PanelMsgDiferenca");
  auto* diferenca = ui::New<ui::Label>(PanelMsgDiferenca, "lblMsgDiferenca", PanelMsgDiferenca);
  diferenca->Caption = "O produto lido na etiqueta é diferente do informado";
  diferenca->Align = ui::Align::Client;
  diferenca->AutoSize = false;
  diferenca->WordWrap = true;
  diferenca->Alignment = ui::Alignment::Center;
  diferenca->Font.Size = 24;
  btnRetorna = Opcao(this, PanelMsgDiferenca, "btnRetorna", "Retorna", 0, 150);
  // The bottom alignment replaces the position and width set by Opcao; the height of 44 remains.
  btnRetorna->Align = ui::Align::Bottom;

  PanelOpcaoCargaMaxima = Painel(this, "PanelOpcaoCargaMaxima");
  CabecalhoDoPainel(PanelOpcaoCargaMaxima, "lblCargaMaxima", "Peso da carga atingiu a Capacidade do veículo");
  btnVoltar = Opcao(this, PanelOpcaoCargaMaxima, "btnVoltar", "Voltar", 1, 70);
  btnLiberarCarga = Opcao(this, PanelOpcaoCargaMaxima, "btnLiberarCarga", "Liberar carga", 2, 70);
  // Two tall buttons side by side.
  for (ui::Button* b : {btnVoltar, btnLiberarCarga}) {
    // Integer arithmetic: 710 / 2 - 40 = 315 pixels for each button.
    b->Width = kLarguraJanela / 2 - 40;
    b->Height = 120;
  }
  // Opcao placed both buttons at Left 40. The first now spans 40 to 355 and this one 375 to 690,
  // with 20 pixels between them.
  btnLiberarCarga->Left = kLarguraJanela / 2 + 20;

  pnlPanelMsgImportaArquivo = Painel(this, "pnlPanelMsgImportaArquivo");
  CabecalhoDoPainel(pnlPanelMsgImportaArquivo, "lblImportaArquivo", "O Arquivo importado possue erros !");
  btnExibirRelatorio =
      Opcao(this, pnlPanelMsgImportaArquivo, "btnExibirRelatorio", "Exibir relatório de erros ?", 1, 70);
  btnCancelarOperacao = Opcao(this, pnlPanelMsgImportaArquivo, "btnCancelarOperacao", "Cancelar operação ?", 2, 118);

  PlayerErro = ui::New<ui::MediaPlayer>(this, "PlayerErro", this);
  PlayerErro->Visible = false;
  // The setting is read for each new window, so a changed folder takes effect with the next
  // message.
  PlayerErro->FileName = PastaSonsExpedicao() + "Erro.wav";

  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { FormKeyDown(s, k, sh); };
}

// The Tag is stored before Close, because closing ends the ShowModal in Pergunta, which then reads
// it.
void TF_MensagemExpedicaoNovo::CliqueOpcao(ui::Component* sender) {
  Tag = sender->Tag;
  Close();
}

// The cleanup in `fim` runs on both ways out, and an error is rethrown after it, so the detail
// window is released in either case.
void TF_MensagemExpedicaoNovo::btnDetalhesEtiquetaClick(ui::Component*) {
  auto* detalhe = ui::Create<TF_MensagemExpedicaoNovoDetalheEtiqueta>(this);
  auto fim = [this, detalhe] {
    ui::Component::Free(detalhe);
    // Leaves no control active, so the button just clicked does not keep the focus.
    SetActiveControl(nullptr);
  };
  try {
    detalhe->ShowModal();
  } catch (...) {
    fim();
    throw;
  }
  fim();
}

// For kinds 2, 4, 5, 6 and 8 the focus goes to an option that refuses, cancels or goes back, so a
// stray Enter does not accept a product or release a load.
void TF_MensagemExpedicaoNovo::FormShow(ui::Component*) {
  ui::WinControl* foco = nullptr;
  switch (ID) {
    case 1: foco = PanelMsg; break;
    case 2: foco = btnOpcao1; break;
    case 3: foco = btnContinuar; break;
    case 4: foco = btnTrocaCancelar; break;
    case 5: foco = btnLiberacaoCancelar; break;
    case 6: foco = btnPesoNaoAceitaContinua; break;
    case 7: foco = btnRetorna; break;
    case 8: foco = btnVoltar; break;
    // Reached by ID 0, the import question.
    default: foco = btnExibirRelatorio; break;
  }
  if (foco && foco->CanFocus()) foco->SetFocus();
}

// Handles Enter only. For the plain message and the swap question it closes the window without
// touching the Tag, whichever button has the focus; for the others it clicks the focused button.
void TF_MensagemExpedicaoNovo::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key != ui::VK_RETURN) return;
  if (PanelMsg->Visible || PanelMsgTroca->Visible) {
    // Zeroing the key consumes it, so the focused control does not act on the same Enter.
    key = 0;
    Close();  // the swap question then answers "Deseja Cancelar ?"
    return;
  }
  // The cast gives null when nothing is active or the active control is no button; the key then
  // passes on unchanged.
  if (auto* b = dynamic_cast<ui::Button*>(ActiveControl())) {
    key = 0;
    b->Click();
  }
}

// One try covers both steps, so when the sound fails the reader's bells are skipped as well and
// the message still opens.
void TF_MensagemExpedicaoNovo::TocaAlertaErro() {
  try {
    TocaSomErro(*PlayerErro);
    EnviaFeedbackLeitor();
  } catch (const std::exception&) {
  }
}

// Sends only when both windows exist, the scale parameters name a reader of type "S", the
// station's feedback flag is 1 and the port is connected. The parameter row is tested for open and
// not empty before its field is read.
void TF_MensagemExpedicaoNovo::EnviaFeedbackLeitor() {
  if (!F_ExpedicaoNovoDetalhe || !F_ExpedicaoNovo) return;
  const data::DataSet& leitor = F_ExpedicaoNovo->Q_ParametroBalanca;
  if (!leitor.Active() || leitor.IsEmpty() || leitor.FieldByName("tipo_leitor").AsString() != "S") return;
  TF_ExpedicaoNovoDetalhe& estacao = *F_ExpedicaoNovoDetalhe;
  if (estacao.FeedBackLeitorSerial != 1 || !estacao.ComPortLeitor->Connected()) return;
  // One write per bell: some readers beep once per write.
  for (int i = 0; i < 5; ++i) estacao.ComPortLeitor->WriteChar(7);
}

namespace {

// Positions count from 1, as rtl::Copy does: posicao 3 with digitos 2 takes "CD" out of "ABCDEF".
struct CampoLayout {
  long posicao = 0, digitos = 0;
};

// The fields of the layout of a label of that length, by name.
std::map<std::string, CampoLayout> Layout(TF_ExpedicaoNovoDetalhe& estacao, size_t tamanho) {
  std::map<std::string, CampoLayout> campos;
  // Has to run before the loop, which walks the station's shared query and leaves it at its end.
  estacao.LocalizaParametros("", static_cast<double>(tamanho));
  data::Query& q = estacao.Q_ParametoCodigoBarras;
  // Names become capitals, so lookups must use capitals too. If a name occurs twice, the later row
  // wins.
  for (q.First(); !q.Eof(); q.Next())
    campos[rtl::UpperCase(q.FieldByName("COLUNA_RELACIONADA").AsString())] = {
        static_cast<long>(q.FieldByName("POSICAO").AsInteger()),
        static_cast<long>(q.FieldByName("QTD_DIGITOS").AsInteger())};
  return campos;
}

// Returns "" for a field the layout lacks. Callers that must tell a missing field from a blank one
// ask the map directly.
std::string CampoDoLayout(const std::map<std::string, CampoLayout>& layout, const std::string& codigo, const char* nome) {
  auto it = layout.find(nome);
  if (it == layout.end()) return "";
  return rtl::Copy(codigo, it->second.posicao, it->second.digitos);
}

using shipping::auxiliar::ConsultaSql;

using shipping::auxiliar::EmpresaOuAtual;

// Text that is no number counts as 1: a date part "AB" in the month place becomes January instead
// of failing the whole date.
int Parte(const std::string& s) {
  int64_t v = 0;
  return rtl::TryStrToInt(s, v) ? static_cast<int>(v) : 1;
}

}  // namespace

// Writes the bare captions first and then overwrites them, so each early return leaves readable
// bars. The quantities need nothing from the station and are filled before the test for it. After
// that the code is handled either as a pallet or as a box.
void TF_MensagemExpedicaoNovo::PreencheBarrasMensagem() {
  const DadosMensagem& d = Dados();
  const char* produto[] = {" Código : ", " Produto : ", " Peso : ", " Data : "};
  const char* quantidade[] = {" Quantia Pedida : ", " Quantia Expedida : ", " Quantia Mínima : ", " Quantia Máxima : "};
  for (int i = 0; i < 4; ++i) BarProduto->Panels(i).Text = produto[i];
  // The order must match the captions in `quantidade`, since both are walked with the same index.
  const double valores[] = {d.pedida, d.expedida, d.minima, d.maxima};
  for (int i = 0; i < 4; ++i) BarQuantidade->Panels(i).Text = quantidade[i] + Quantidade(valores[i]);
  if (!F_ExpedicaoNovoDetalhe) return;
  TF_ExpedicaoNovoDetalhe& estacao = *F_ExpedicaoNovoDetalhe;

  if (estacao.cbLeituraDePallets->Checked) {
    // A pallet code that is no number keeps the bare captions: the message
    // matters more than its bars.
    std::string numero = d.codigo_lido;
    // Drops the letter of a pallet code: "P123" is looked up as 123.
    if (!numero.empty() && numero[0] == 'P') numero = numero.substr(1);
    int64_t id = 0;
    if (!rtl::TryStrToInt(rtl::Trim(numero), id)) return;
    auto q = ConsultaSql("Q_PalletMensagem");
    q->ParamByName("id_pallet").SetAsFloat(static_cast<double>(id));
    q->Open();
    if (q->IsEmpty()) return;
    BarProduto->Panels(0).Text = std::string(produto[0]) + q->FieldByName("ID_PALLET").AsString();
    BarProduto->Panels(1).Text = std::string(produto[1]) + q->FieldByName("PRODUTO").AsString();
    BarProduto->Panels(2).Text = std::string(produto[2]) + rtl::FormatFloat(",0.000", q->FieldByName("PESO").AsFloat());
    // The pallet's date is the server's current date, not a field of the row.
    BarProduto->Panels(3).Text = std::string(produto[3]) + rtl::FormatDateTime("dd/mm/yyyy", DataHoraServidor());
    return;
  }

  const std::string codigo = rtl::Trim(d.codigo_lido);
  const auto layout = Layout(estacao, rtl::Length(codigo));
  std::string caixa;
  // The box number is read together with the factory digits, which are taken to follow it
  // directly: position 5 with 6 digits plus 2 for the factory copies 8 characters from position 5.
  if (auto it = layout.find("NUMERO_CAIXA"); it != layout.end()) {
    long digitos = it->second.digitos;
    if (auto f = layout.find("CODIGO_FABRICA"); f != layout.end()) digitos += f->second.digitos;
    caixa = rtl::Copy(codigo, it->second.posicao, digitos);
  }
  BarProduto->Panels(0).Text = std::string(produto[0]) + caixa;

  bool achou = false;
  std::string codigo_produto;
  double peso = 0;
  rtl::DateTime data{};
  if (!codigo.empty()) {
    data::Query& lote = estacao.Q_LoteEntrada;
    lote.Close();
    lote.ParamByName("numero_caixa").SetAsString(rtl::Trim(caixa));
    lote.ParamByName("codigo_empresa").SetAsInteger(EmpresaOuAtual());
    lote.Open();
    if (!lote.IsEmpty()) {
      // From here on a found lot settles product, weight and date, and the fallbacks below are
      // skipped.
      achou = true;
      codigo_produto = lote.FieldByName("CODIGO_PRODUTO").AsString();
      peso = lote.FieldByName("PESO").AsFloat();
      data = lote.FieldByName("DATA_IMPRESSA").AsDateTime();
    }
  }
  // The box by number among all lots, shipped or not, when the open query
  // had none.
  bool por_numero = false;
  // Kept apart from the main values because the label's own fields come first; these fill in only
  // where the label gives nothing.
  std::string produto_numero;
  double peso_numero = 0;
  rtl::DateTime data_numero{};
  if (!achou) {
    auto q = ConsultaSql("Q_CaixaMensagem");
    q->ParamByName("numero_caixa").SetAsString(rtl::Trim(caixa));
    q->Open();
    if (!q->IsEmpty()) {
      por_numero = true;
      produto_numero = q->FieldByName("CODIGO_PRODUTO").AsString();
      peso_numero = q->FieldByName("PESO").AsFloat();
      data_numero = q->FieldByName("DATA_PRODUCAO").AsDateTime();
    }
    // A label with an EAN takes its product from this lookup alone. If neither pattern matches,
    // the product stays blank, even when the box was found by number.
    const std::string ean = CampoDoLayout(layout, codigo, "EAN13");
    if (!ean.empty()) {
      data::Query& p = estacao.Q_LocalizaProduto;
      // For the EAN 789 the patterns are %789 and then 789%; the first one that finds a row
      // decides, by its first row.
      for (const std::string& padrao : {"%" + etapas::Literal(ean), etapas::Literal(ean) + "%"}) {
        p.Close();
        p.ParamByName("codigo_ean").SetAsString(padrao);
        p.Open();
        if (!p.IsEmpty()) {
          codigo_produto = p.FieldByName("CODIGO_PRODUTO").AsString();
          break;
        }
      }
    } else {
      codigo_produto = produto_numero;
    }
  }
  BarProduto->Panels(1).Text = std::string(produto[1]) + codigo_produto;

  if (!achou) {
    // Two decimals when the layout has no such field, none when the field is there but is not a
    // number. The digits 01250 give 12.5 with two decimals and 1.25 with three.
    int decimais = 2;
    if (layout.count("NUMERO_DECIMAIS")) {
      int64_t v = 0;
      decimais = rtl::TryStrToInt(rtl::Trim(CampoDoLayout(layout, codigo, "NUMERO_DECIMAIS")), v) ? static_cast<int>(v) : 0;
    }
    double liquido = 0;
    // The leading zero turns a missing weight field into "0" and does not change the value of
    // digits.
    rtl::TryStrToFloat("0" + CampoDoLayout(layout, codigo, "PESO_LIQUIDO"), liquido);
    peso = liquido / std::pow(10.0, decimais);
    if (peso == 0 && por_numero && peso_numero > 0) peso = peso_numero;
  }
  BarProduto->Panels(2).Text = std::string(produto[2]) + rtl::FormatFloat(",0.000", peso);

  if (!achou) {
    // The label's date is read as YYMMDD: 240315 is 15 March 2024. An impossible one, such as
    // 240231, gives the server's date; the date of the box found by number serves only when the
    // layout has no date field.
    if (layout.count("DATA_PRODUCAO")) {
      const std::string t = CampoDoLayout(layout, codigo, "DATA_PRODUCAO");
      rtl::DateTime lida{};
      if (rtl::TryEncodeDate(2000 + Parte(rtl::Copy(t, 1, 2)), Parte(rtl::Copy(t, 3, 2)), Parte(rtl::Copy(t, 5, 2)),
                             lida))
        data = lida;
      else
        data = DataHoraServidor();
    } else {
      data = por_numero ? data_numero : DataHoraServidor();
    }
  }
  BarProduto->Panels(3).Text = std::string(produto[3]) + rtl::FormatDateTime("dd/mm/yyyy", data);
}

void DefineDadosMensagemExpedicao(std::string_view codigo_lido, std::string_view formato_quantidade,
                                  double quantidade_pedida, double quantidade_expedida, double quantidade_minima,
                                  double quantidade_maxima) {
  DadosMensagem& d = Dados();
  // Code and mask are copied, so the caller's text need only live for the call.
  d.codigo_lido = codigo_lido;
  d.formato = formato_quantidade;
  d.pedida = quantidade_pedida;
  d.expedida = quantidade_expedida;
  d.minima = quantidade_minima;
  d.maxima = quantidade_maxima;
}

void MostraMensagemExpedicao(std::string_view texto, int tamanho_fonte, bool quebra, bool detalhes) {
  auto* f = Cria(1, quebra || detalhes ? 250 : 180, &TF_MensagemExpedicaoNovo::PanelMsg);
  LiberaMensagem libera{f};
  f->PanelMsg->Font.Size = tamanho_fonte;
  if (quebra) {
    f->PanelMsg->Caption = "";
    f->Label14->Visible = true;
    f->Label14->Caption = std::string(texto);
    f->Label14->Font.Size = tamanho_fonte;
  } else {
    f->PanelMsg->Caption = std::string(texto);
    f->Label14->Visible = false;
  }
  f->pnlDetalhes->Visible = detalhes;
  Pergunta(f);
}

// The buttons' tags 1, 2 and 3 become 0, 1 and 2. Closing without a choice also gives 0, refuse
// and go on.
uint8_t MensagemLimiteMaximo(bool peso) {
  auto* f = Cria(2, 320, &TF_MensagemExpedicaoNovo::PanelMsgOpcao);
  LiberaMensagem libera{f};
  f->lblMsgOpcao->Caption = peso ? "O peso desse produto ultrapassou o limite máximo! "
                                 : "A quantidade desse produto ultrapassou o limite máximo! ";
  switch (Pergunta(f)) {
    case 2: return 1;
    case 3: return 2;
    default: return 0;
  }
}

bool MensagemEncerrarItem() {
  auto* f = Cria(3, 250, &TF_MensagemExpedicaoNovo::PanelMsgEncerrar);
  LiberaMensagem libera{f};
  return Pergunta(f) == 1;
}

// True only when the substitute button is clicked; Enter closes the window as a cancel.
bool MensagemTrocaProduto() {
  auto* f = Cria(4, 280, &TF_MensagemExpedicaoNovo::PanelMsgTroca);
  LiberaMensagem libera{f};
  return Pergunta(f) == 1;
}

bool MensagemLiberacao() {
  auto* f = Cria(5, 280, &TF_MensagemExpedicaoNovo::PanelMsgLiberacao);
  LiberaMensagem libera{f};
  return Pergunta(f) == 1;
}

uint8_t MensagemOpcaoPeso() {
  auto* f = Cria(6, 320, &TF_MensagemExpedicaoNovo::PanelOpcaoPeso);
  LiberaMensagem libera{f};
  // Stays false when the station or its sales parameter row is absent, which hides the option.
  bool encerra = false;
  if (F_ExpedicaoNovoDetalhe) {
    const data::DataSet& venda = F_ExpedicaoNovoDetalhe->Q_Parametro_Venda;
    encerra =
        venda.Active() && !venda.IsEmpty() && venda.FieldByName("EXIBE_OPCAO_NAO_ACEITA_ENCERRA").AsInteger() == 1;
  }
  f->btnPesoNaoAceitaEncerra->Visible = encerra;
  switch (Pergunta(f)) {
    case 2: return 1;
    case 3: return 3;
    default: return 0;
  }
}

// The window offers a single way back, so the result is false however it closes.
bool MensagemDiferencaProduto() {
  auto* f = Cria(7, 240, &TF_MensagemExpedicaoNovo::PanelMsgDiferenca);
  LiberaMensagem libera{f};
  Pergunta(f);
  return false;
}

// Only the release button, Tag 2, gives 3; leaving in another way counts as going back.
uint8_t MensagemCargaMaxima() {
  auto* f = Cria(8, 320, &TF_MensagemExpedicaoNovo::PanelOpcaoCargaMaxima);
  LiberaMensagem libera{f};
  return Pergunta(f) == 2 ? 3 : 0;
}

uint8_t MensagemImportaArquivo() {
  auto* f = Cria(0, 320, &TF_MensagemExpedicaoNovo::pnlPanelMsgImportaArquivo);
  LiberaMensagem libera{f};
  // The bars stay empty here, as no scanned box is involved. Closing without a choice counts as
  // cancel.
  return Pergunta(f, false) == 1 ? 3 : 1;
}
