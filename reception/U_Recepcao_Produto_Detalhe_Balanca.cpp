// The scale's readings in the detail window: the fixed-format models, the
// generic frame through TBalanca, and the automatic confirmation.
#include <cmath>

#include "core/U_Morvo.h"
#include "devices/Rotinas.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"
#include "reception/Auxiliares.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Sequencia.h"

namespace {

// Label colour for a weight that is unstable or has no field waiting for it; a stable net weight
// at or above the minimum turns the label lime instead.
constexpr ui::Color kVermelho = 0xFF3333;

using reception::auxiliar::Caractere;

// A lamp is a panel: lit green, off grey.
void Lampada(ui::Panel* led, bool acesa) { led->Color = acesa ? ui::colors::Lime : ui::colors::Gray; }

// Selecting the whole content after the focus means the next typed digit replaces the old weight
// instead of being added to it.
void Seleciona(ui::NumEdit* campo) {
  campo->SetFocus();
  campo->SelectAll();
}

// The text as a number of the session's format; nothing when it is not one.
bool LeNumero(const std::string& texto, double& valor) { return rtl::TryStrToFloat(texto, valor); }

// The net weight kept for the recording: four decimals between 1 and 300 kg.
long double PesoGravar(double liquido) {
  // Both limits are exclusive, so exactly 1 or 300 gives 0. Writing the test as a negation also
  // sends a NaN to 0.
  if (!(liquido > 1 && liquido < 300)) return 0;
  // The rounding goes through text and back: 12.34567 becomes 12.3457.
  return rtl::StrToFloat(rtl::FormatFloat("0.0000", liquido));
}

// The pointer is tested first because the sequence window may not have been created yet.
bool SequenciaAberta() { return F_Recepcao_Produto_Sequencia && F_Recepcao_Produto_Sequencia->Visible(); }

}  // namespace

// The handlers capture `this`, so the components must not fire them after the form is gone.
void TF_Recepcao_Produto_Detalhe::LigaBalanca() {
  ComPortBalanca->OnAfterOpen = [this](ui::Component* s) { ComPortBalancaAfterOpen(s); };
  ComDataPacketBalanca->OnPacket = [this](ui::Component* s, const std::string& p) { ComDataPacketBalancaPacket(s, p); };
  ssClientBalanca->OnRead = [this](ui::Component* s, ui::ClientSocket& c) { ssClientBalancaRead(s, c); };
}

void TF_Recepcao_Produto_Detalhe::ComPortBalancaAfterOpen(ui::Component*) {}

void TF_Recepcao_Produto_Detalhe::ComPortBalancaAfterClose(ui::Component*) {}

// Returns the content of the last complete frame in the text. With marks < and >, the text
// "9><12><34>5" drops the stray end, reads 12, then 34, and returns "34" because the trailing 5 is
// never closed.
std::string TF_Recepcao_Produto_Detalhe::RetornaValor(const std::string& texto, const std::string& inicio,
                                                      const std::string& fim) {
  // An empty end mark would be found at position 0 and erase nothing, so the loop below would
  // never finish.
  if (inicio.empty() || fim.empty()) return "";
  std::string resto = texto, valor;
  for (;;) {
    const size_t f = resto.find(fim);
    if (f == std::string::npos) break;
    const size_t i = resto.find(inicio);
    // An end before any start closes nothing.
    if (i != std::string::npos && i < f) valor = resto.substr(i + inicio.size(), f - i - inicio.size());
    // Cutting through the end mark shortens the rest on every round, which is what ends the loop.
    resto.erase(0, f + fim.size());
  }
  return valor;
}

// Reads one frame of a fixed-format model in stages: check the focus and the start mark, cut out
// the stability character and the body, turn the digits into a weight, count equal readings, then
// show the net weight and release the recording button.
void TF_Recepcao_Produto_Detalhe::LeituraFixa(const std::string& vString) {
  const TParametrizacaoPeriferico& p = parametroPeriferico;
  const bool produto = edProduto->Value() != 0;
  const bool material = edMaterial->Value() != 0;
  // This is what a field shows with nothing on the scale: a tare of 2.5 appears as -2.5. If both
  // codes are positive, the material tare wins because it is assigned last.
  double tara_negativa = 0;
  if (edProduto->Value() > 0) tara_negativa = -edtTara->Value();
  if (edMaterial->Value() > 0) tara_negativa = -edtTaraMaterial->Value();
  const bool foco_produto = edPeso->Focused() && produto;
  const bool foco_material = edPesoMaterial->Focused() && material;
  // With no model configured, or with nobody waiting for a weight, the frame is not parsed and the
  // field falls back to minus the tare.
  if (p.Balanca.empty() || !(foco_produto || foco_material || SequenciaAberta())) {
    if (produto)
      edPeso->SetValue(tara_negativa);
    else if (material)
      edPesoMaterial->SetValue(tara_negativa);
    return;
  }

  const std::string inicio = Caractere(p.CaracterInicio);
  // The position counts from 1, and 0 means that the mark is absent or not configured.
  const long q = inicio.empty() ? 0 : static_cast<long>(rtl::Pos(inicio, vString));
  const long L = static_cast<long>(rtl::Length(vString));
  const bool digitron = p.Balanca == "DIGITRON";
  // The mark must come before the last character. DIGITRON frames are accepted without a mark, but
  // an empty string still fails because 0 < 0 is false.
  const bool valido = q < L && ((q > 0 && rtl::Copy(vString, q, 1) == inicio) || digitron);
  // The open sequence window lets a frame past the earlier test, but parsing still needs the focus
  // in one of the two weight fields.
  if (!((edPeso->Focused() || edPesoMaterial->Focused()) && valido)) return;

  std::string k, corpo;
  if (p.Balanca == "TOLEDO") {
    // Offsets count from the start mark: with the mark at position 1, the stability character is
    // at 3 and the six weight characters taken further down are at 5 to 10.
    k = rtl::Copy(vString, q + 2, 1);
    corpo = rtl::Copy(vString, q + 4, L - q - 2);
  } else if (p.Balanca == "LIDER") {
    corpo = RetornaValor(vString, inicio, Caractere(p.CaracterFim));
    // The last character inside the frame is the stability character; the weight is whatever
    // stands before its first occurrence.
    k = corpo.empty() ? std::string() : rtl::Copy(corpo, static_cast<long>(rtl::Length(corpo)), 1);
  } else if (digitron) {
    // The stability position counts from the start of the raw string, while the weight position
    // used below counts from the start mark when there is one.
    k = rtl::Copy(vString, p.PosicoesInicioEstab, 1);
    corpo = rtl::Copy(vString, q == 0 ? 1 : q, L - 1);
  }

  double w = 0;
  // The digits carry an implied decimal point: 1250 with two decimals is divided by 100 and gives
  // 12.5.
  const double fator = std::pow(10.0, p.NumeroDecimais);
  std::string f;
  if (p.Balanca == "TOLEDO") {
    f = rtl::Trim(rtl::Copy(corpo, 1, 6));
  } else if (p.Balanca == "LIDER") {
    const size_t at = k.empty() ? std::string::npos : corpo.find(k);
    f = rtl::Trim(SubstituiTexto(at == std::string::npos ? corpo : corpo.substr(0, at), ".", ","));
  } else if (digitron) {
    f = SomenteDigitos(rtl::Trim(rtl::Copy(corpo, p.PosicoesInicioPeso, p.TamanhoString)));
  }
  double lido = 0;
  // Text that is empty or not a number leaves the weight at 0, so it is treated as an empty scale.
  if (!f.empty() && LeNumero(f, lido)) w = lido / fator;

  const bool balanca_manual = rgFormaEntrada->ItemIndex() == 1;
  // A gross weight at or below the minimum means the load was taken off. That arms the next
  // weighing and restarts the count of equal readings.
  if (w <= static_cast<double>(peso_minimo)) {
    NovaPesagem = true;
    contadorPesagens = 0;
    nPesoAnterior = 1;
  } else if (!cbPesoAutomatico->Checked() && balanca_manual) {
    // This can move the focus, and the Focused() tests below then see the new field.
    if (edPeso->CanFocus())
      Seleciona(edPeso);
    else if (edPesoMaterial->CanFocus())
      Seleciona(edPesoMaterial);
  }
  if (w <= 0) {
    if (edPeso->Focused() && produto)
      edPeso->SetValue(tara_negativa);
    else if (edPesoMaterial->Focused() && material)
      edPesoMaterial->SetValue(tara_negativa);
    return;
  }
  // A reading counts when its stability character matches, or when stabilisation is off and a
  // number of repeats is configured.
  if (k == p.CaracterEstab || (p.UtilizaEstabilizacaoBalanca == 0 && p.QuantidadeVerificacaoPeso > 0)) {
    ++contadorPesagens;
    // A changed weight restarts the count at 0, so the first reading of a load is not a repeat.
    // With 12.5 read three times the counter goes 0, 1, 2, and a required quantity of 2 is met on
    // the third reading.
    if (w != static_cast<double>(nPesoAnterior)) contadorPesagens = 0;
    nPesoAnterior = w;
  }
  // The reception type in the header chooses the tare here, not the field that has the focus.
  const double liquido = w - (Cabecalho("Tipo Recepção") == "M" ? edtTaraMaterial->Value() : edtTara->Value());
  Peso_Gravar = PesoGravar(liquido);
  if (edPeso->Focused() && produto)
    edPeso->SetValue(liquido);
  else if (edPesoMaterial->Focused() && material)
    edPesoMaterial->SetValue(liquido);

  // Release needs an armed weighing, a reading equal to the last counted one and enough repeats. A
  // required quantity of 0 is met by the first counted reading.
  if (NovaPesagem && w > 0 && w == static_cast<double>(nPesoAnterior) &&
      contadorPesagens >= p.QuantidadeVerificacaoPeso) {
    const bool led_produto = edPeso->Focused() && produto && edPeso->Value() != 0;
    const bool led_material = edPesoMaterial->Focused() && material && edPesoMaterial->Value() != 0;
    Lampada(LedProduto, led_produto);
    Lampada(LedMaterial, led_material);
    B_Pesagem->Enabled = led_produto;
    b_PesagemMaterial->Enabled = led_material;
    // Runs after the buttons are set, because the confirmation clicks only an enabled button. The
    // weight is tested again since a load between zero and the minimum also gets this far.
    if (cbPesoAutomatico->Checked() && w > static_cast<double>(peso_minimo)) ConfirmaPesagemAutomatica();
  } else {
    B_Pesagem->Enabled = false;
    b_PesagemMaterial->Enabled = false;
  }
}

// Same purpose as LeituraFixa, but TBalanca parses the frame and decides stability, so no equal
// readings are counted here.
void TF_Recepcao_Produto_Detalhe::LeituraGenerica(const std::string& vString) {
  try {
    // The wait blocks this handler before the frame is processed.
    rtl::DefaultClock().Sleep(parametroPeriferico.TempoEspera);
    TBalanca& b = *objBalanca;
    b.processarString(vString);
    const double w = b.Peso();
    const bool produto = edProduto->Value() != 0;
    const bool material = edMaterial->Value() != 0;
    double n = 0;
    if (edProduto->Value() > 0) n = w - edtTara->Value();
    if (edMaterial->Value() > 0) n = w - edtTaraMaterial->Value();
    const bool foco_produto = edPeso->Focused() && produto;
    const bool foco_material = edPesoMaterial->Focused() && material;
    // A reception by category has no product code, so a filled category is enough to accept a
    // weight in edPeso.
    const bool categoria = edPeso->Focused() && rtl::StrToFloatDef(Cabecalho("CODIGO_CATEGORIA"), 0) != 0;
    auto mostra_no_foco = [&](double v) {
      if (foco_produto)
        edPeso->SetValue(v);
      else if (foco_material)
        edPesoMaterial->SetValue(v);
    };
    if (!(foco_produto || foco_material || SequenciaAberta() || categoria)) {
      lblPeso->Font.Color = kVermelho;
      if (produto)
        edPeso->SetValue(n);
      else if (material)
        edPesoMaterial->SetValue(n);
    } else {
      const double tara = Cabecalho("Tipo Recepção") == "M" ? edtTaraMaterial->Value() : edtTara->Value();
      // With nothing on the scale the earlier value stays, which is minus the tare of the chosen
      // product or material.
      if (w > 0) n = w - tara;
      const double minimo = static_cast<double>(peso_minimo);
      if (b.PesoEstavel()) {
        if (minimo <= n) lblPeso->Font.Color = ui::colors::Lime;
        // The net weight is compared here, while LeituraFixa compares the gross one. At exactly
        // the minimum the label turns lime and the next weighing is armed as well.
        if (minimo >= n) {
          NovaPesagem = true;
        } else if (!cbPesoAutomatico->Checked() && rgFormaEntrada->ItemIndex() == 1) {
          if (edPeso->CanFocus())
            Seleciona(edPeso);
          else if (edPesoMaterial->CanFocus())
            Seleciona(edPesoMaterial);
        }
        if (w <= 0) {
          mostra_no_foco(n);
        } else {
          Peso_Gravar = PesoGravar(n);
          // No product code is required, so that a weighing by category is shown too.
          if (edPeso->Focused())
            edPeso->SetValue(n);
          else if (edPesoMaterial->Focused() && material)
            edPesoMaterial->SetValue(n);
          if (!NovaPesagem || w <= minimo) {
            B_Pesagem->Enabled = false;
            b_PesagemMaterial->Enabled = false;
          } else {
            const bool led_produto = edPeso->Focused() && edPeso->Value() != 0;
            const bool led_material = edPesoMaterial->Focused() && material && edPesoMaterial->Value() != 0;
            Lampada(LedProduto, led_produto);
            Lampada(LedMaterial, led_material);
            B_Pesagem->Enabled = led_produto;
            b_PesagemMaterial->Enabled = led_material;
            if (cbPesoAutomatico->Checked()) ConfirmaPesagemAutomatica();
          }
        }
      } else {
        lblPeso->Font.Color = kVermelho;
        // An unstable weight is still shown, net of tare, but the lamps go off and neither button
        // can record it.
        n = w - tara;
        mostra_no_foco(n);
        if (!NovaPesagem && minimo >= n) NovaPesagem = true;
        Lampada(LedProduto, false);
        Lampada(LedMaterial, false);
        B_Pesagem->Enabled = false;
        b_PesagemMaterial->Enabled = false;
      }
    }
    lblPeso->Caption = rtl::FormatFloat("#,##0.000", n);
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Erro na Rotina de Pesagem Genérica. Erro:") + e.what(), ui::MsgDlgType::Error,
                   ui::mbOK);
  }
}

// Clicks the recording button of the visible panel, looking at the product panel first. Both
// reading routines call it once they have enabled the buttons.
void TF_Recepcao_Produto_Detalhe::ConfirmaPesagemAutomatica() {
  const int forma = rgFormaEntrada->ItemIndex();
  auto foca = [](ui::NumEdit* campo) {
    if (campo->CanFocus()) Seleciona(campo);
  };
  // Worked out before the click, so changes the click makes to these flags do not affect the focus
  // decision.
  const bool foca_campo = !(cbPesoAutomatico->Checked() || vNovoProdMaterial != 0);
  if (pnlProduto->Visible()) {
    if (B_Pesagem->Enabled() && NovaPesagem) B_Pesagem->Click();
    if (foca_campo && (forma == 1 || forma == 2)) foca(edPeso);
  } else if (pnlMaterial->Visible()) {
    if (b_PesagemMaterial->Enabled() && NovaPesagem) b_PesagemMaterial->Click();
    if (foca_campo && forma == 1) foca(edPesoMaterial);
  }
}
