// The fillers of the slip layouts: from a title to the texts, pictures and
// positions of a freshly made layout. The four layouts share most steps;
// each filler runs them in its own order with its own differences.
#include <string>
#include <vector>

#include "billing/gbBoleto021.h"
#include "billing/gbBoleto104.h"
#include "billing/gbBoleto5.h"
#include "billing/gbBoleto5SemRegistro.h"
#include "billing/gbFormato.h"
#include "billing/gbRegistroBancos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "core/settings.h"
#include "platform/report/style.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace {

using report::PixelsToMm;

// Turns one title into the captions, pictures and positions of a slip, with a single sequence in
// Preencher and a Layout value choosing the differences between the four forms. The public fillers
// at the end wrap title and layout in a Preenchimento, which carries the texts computed once to
// each band. Working texts come first, then instruction lines, then the bar code, and only then
// the bands, because the bands print what the earlier steps left in the shared state. Labels are
// reached by names built from a base and the band's suffix, so a renamed component breaks the
// lookup at run time, not at compile time.
enum class Layout { Geral, Caixa, Banestes, SemRegistro };

// These values are also array indexes: they select the logo name of a band in LogosBoleto5 and
// kLogos, and the row in the position tables of Beneficiario. Renumbering them means reordering
// those tables too.
constexpr int kBandaEntrega = 0, kBandaRecibo = 1, kBandaRegistro = 2, kBandaCompensacao = 3;

std::string NomeDaBanda(const char* base, int banda) { return std::string(base) + SufixoDaBanda(banda); }

// An unset date has the value 0 and must print as blank; without the test it would be formatted as
// if it were a real date.
std::string DataOuVazio(rtl::DateTime d) { return d.value == 0 ? "" : rtl::FormatDateTime("dd/mm/yyyy", d); }
using gbformato::Valor;
std::string ValorRS(rtl::Currency v) { return rtl::FormatFloat("R$ #,##0.00", v.ToDouble()); }
std::string Maiusculas(std::string_view s) { return rtl::AnsiUpperCase(s); }

// What a filler works with: the layout, the title and the working texts of
// step 1 as the bank's formatting left them.
struct Preenchimento {
  // Holds references only, so the title and the layout must outlive this object. The fillers meet
  // that by keeping it on the stack for one call.
  Preenchimento(TgbTitulo& titulo, TBoletoLayout& boleto, Layout l) : t(titulo), b(boleto), layout(l) {}

  TgbTitulo& t;
  TBoletoLayout& b;
  Layout layout;
  // Copies of the account's codes, taken in TextosDeTrabalho before anything else reads them. The
  // layout rules compare against these three-digit texts, so leading zeros matter: "033" matches
  // and "33" would not.
  std::string codigo, correspondente;
  std::string agencia_codigo_cedente, nosso_numero, carteira, especie, uso_banco;
  // Built once and printed unchanged in the memo of each form band that is filled.
  std::vector<std::string> instrucoes;
  std::string hoje;
  bool sem_registro_399 = false;  // an unregistered 399 slip on its own layout

  void Texto(const std::string& nome, std::string texto) const { b.Rotulo(nome).caption = std::move(texto); }
  // Hiding also moves the component behind its siblings in the band, and Mostra does the reverse,
  // so components that overlap do not cover the one in use.
  void Esconde(const std::string& nome) const {
    report::Printable* p = b.Componente(nome);
    p->visible = false;
    b.BandaDe(nome)->SendToBack(p);
  }
  void Mostra(const std::string& nome) const {
    report::Printable* p = b.Componente(nome);
    p->visible = true;
    b.BandaDe(nome)->BringToFront(p);
  }
};

// Stops the filling before any digit or bar code is computed. The empty text is tested first so
// that the conversion never receives it; a text such as "0000" converts to 0 and is refused as
// well.
void ConfereNossoNumero(const std::string& nosso_numero) {
  if (nosso_numero.empty() || rtl::StrToFloat(nosso_numero) == 0)
    throw rtl::Exception("Nosso Número em branco ou Inválido (" + nosso_numero + ")!");
}

// Step 1 and 2: the working texts, then the bank's own formatting of them.
void TextosDeTrabalho(Preenchimento& p) {
  TgbTitulo& t = p.t;
  const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
  p.codigo = conta.Banco.Codigo();
  p.correspondente = conta.BancoCorrespondente;
  // All three conditions count: the same bank on the general layout, or with CobrancaRegistrada
  // other than 0, leaves the flag false and keeps the fields that Documento would otherwise blank.
  p.sem_registro_399 = p.layout == Layout::SemRegistro && p.codigo == "399" && t.CobrancaRegistrada == 0;
  // Bank 399 shows the beneficiary code alone, in the general layout whatever the registration and
  // in the unregistered layout only when the flag above is set. Elsewhere the branch goes in
  // front: branch 1234 and code 56789 give "1234/56789".
  const bool so_codigo =
      p.layout == Layout::Geral ? p.codigo == "399" : p.layout == Layout::SemRegistro && p.sem_registro_399;
  p.agencia_codigo_cedente = so_codigo ? t.Cedente.CodigoCedente : conta.CodigoAgencia + "/" + t.Cedente.CodigoCedente;
  ConfereNossoNumero(t.NossoNumero);
  // The digit is calculated only when the account asks for it, so a bank without that rule raises
  // no error here while ImprimirDigitoBoleto is not 1. With number 12345 and digit 6 the text
  // becomes "12345-6".
  p.nosso_numero = conta.ImprimirDigitoBoleto == 1 && !p.sem_registro_399
                       ? t.NossoNumero + "-" + t.CalcularDigitoNossoNumero()
                       : t.NossoNumero;
  p.carteira = t.Carteira;
  // Read once, so the bands agree on the processing date even if midnight passes during the
  // filling. The title's own DataProcessamento is not used for it.
  p.hoje = DataOuVazio(rtl::Date());
  // Must run after the texts above are set, since the bank's rules start from them, and before any
  // band is filled. The padding matters for an unset bank: its stored code is empty and is looked
  // up as "000".
  FormatarBoletoDe(NormalizarTexto(p.codigo, 3, false, U'0'), t, p.agencia_codigo_cedente, p.nosso_numero, p.carteira,
                   p.especie, p.uso_banco);
}

// Step 3: the instruction lines.
void Instrucoes(Preenchimento& p) {
  TgbTitulo& t = p.t;
  auto& linhas = p.instrucoes;
  auto do_titulo = [&] {
    for (const std::string& l : t.Instrucoes.Lines()) linhas.push_back(l);
  };
  const bool geral = p.layout == Layout::Geral;
  // The title's own lines are added exactly once: before the generated ones for bank 329 on the
  // general layout, and after them in the other cases. The test further down is the exact opposite
  // of this one and has to stay so.
  if (geral && p.codigo == "329") do_titulo();
  if (t.GeraObsevacaoPadraoVariaveis == 1) {
    const rtl::Currency zero;
    if (t.DataProtesto.value != 0) linhas.push_back("Protestar em " + DataOuVazio(t.DataProtesto));
    // A rebate without its own date falls back to the due date. With DataAbatimento unset and a
    // due date of 15 March 2025, the sentence ends in "até 15/03/2025". Discount and interest have
    // no such fallback and leave the date phrase out.
    if (t.ValorAbatimento != zero)
      linhas.push_back("Conceder abatimento de " + ValorRS(t.ValorAbatimento) + " para pagamento até " +
                       DataOuVazio(t.DataAbatimento.value != 0 ? t.DataAbatimento : t.DataVencimento));
    if (t.ValorDesconto != zero) {
      const char* para = p.layout == Layout::SemRegistro ? "para pagamento até " : " para pagamento até ";
      linhas.push_back(t.DataDesconto.value != 0
                           ? "Conceder desconto de " + ValorRS(t.ValorDesconto) + para + DataOuVazio(t.DataDesconto)
                           : "Conceder desconto de " + ValorRS(t.ValorDesconto));
    }
    if (t.ValorMoraJuros != zero)
      linhas.push_back(t.DataMoraJuros.value != 0
                           ? "Cobrar juros de " + ValorRS(t.ValorMoraJuros) +
                                 " por dia de atraso para pagamento a partir de " + DataOuVazio(t.DataMoraJuros)
                           : "Cobrar juros de " + ValorRS(t.ValorMoraJuros) + " por dia de atraso");
  }
  if (!geral || p.codigo != "329") do_titulo();
  // Correspondent 320 adds the assignment notice after all other lines: three lines on the general
  // and Caixa layouts, two on the unregistered one, which omits the request not to pay the
  // beneficiary directly. The Banestes layout never prints it.
  if (p.correspondente == "320" && p.layout != Layout::Banestes) {
    const TgbEndereco& e = t.Cedente.Endereco;
    const std::string endereco =
        e.Rua + ", " + e.Numero + " - " + e.CEP.Texto() + " " + e.Bairro + " " + e.Cidade + " " + e.Estado.Texto();
    if (p.layout == Layout::SemRegistro) {
      linhas.push_back(t.Cedente.RazaoSocial + "CNPJ: " + t.Cedente.NumeroCPFCGC);
    } else {
      linhas.push_back("Titulo cedido fiduciariamente, não pagar diretamente a " + t.Cedente.RazaoSocial);
      linhas.push_back(t.Cedente.RazaoSocial + " CNPJ: " + t.Cedente.NumeroCPFCGC);
    }
    linhas.push_back(endereco);
  }
}

// Returns a pointer into the table, not an object to free. Null means the bank has no entry, and
// CaixaDoBanco then shows the name as text.
const TLogoBanco* LogoDoBanco(const std::string& codigo) {
  for (const TLogoBanco& l : LogosBoleto5())
    if (codigo == l.codigo) return &l;
  return nullptr;
}

// Step 7: the bank box of band `banda`. Returns the name label's text.
std::string CaixaDoBanco(Preenchimento& p, int banda) {
  const std::string rotulo = banda == kBandaEntrega ? "txtNomeBancoEntrega" : NomeDaBanda("txtNomeBanco", banda);
  report::Label& nome = p.b.Rotulo(rotulo);
  const std::string nome_banco = p.t.Cedente.ContaBancaria.Banco.Nome();
  nome.caption = nome_banco;
  // Reports whether the picture was really available. On false the component is not made visible,
  // and the caller has to keep the bank's name readable instead.
  auto mostra_logo = [&](const std::string& componente, const std::string& codigo) {
    report::Image& img = p.b.Figura(componente);
    img.picture = p.b.Logo(codigo);
    if (!img.picture) return false;
    p.Mostra(componente);
    return true;
  };
  auto apaga = [&](const std::string& componente) {
    report::Image& img = p.b.Figura(componente);
    img.Clear();
    img.visible = false;
  };
  switch (p.layout) {
    case Layout::Geral: {
      // This layout has a separate image component for each bank with a logo, so all those of the
      // band are cleared before one is shown. An empty name in the table means that the bank has
      // no picture in this band.
      for (const TLogoBanco& l : LogosBoleto5())
        if (*l.nomes[banda]) apaga(l.nomes[banda]);
      const TLogoBanco* logo = LogoDoBanco(p.codigo);
      // The name is removed only after the picture has loaded, and only if the entry does not ask
      // to keep it. Otherwise the text stays and gets a size: bank 033 without a logo gets 15 on
      // the delivery receipt but 10 on the form bands, and bank 004 gets 8 in each band.
      if (logo && *logo->nomes[banda] && mostra_logo(logo->nomes[banda], p.codigo)) {
        if (!logo->nome_mantido) nome.caption.clear();
      } else if (p.codigo == "033" && banda == kBandaEntrega) {
        nome.font.size = 15;
      } else if (p.codigo == "004") {
        nome.font.size = 8;
      } else if (!logo || !logo->nome_mantido) {
        nome.font.size = 10;
      }
      break;
    }
    case Layout::Caixa: {
      const std::string img = banda == kBandaEntrega ? "imgNomeBancoEntrega" : NomeDaBanda("imgNomeBanco", banda);
      apaga(img);
      // Another bank can also print on this layout; it then keeps its name as text at size 10, as
      // does bank 104 when the picture is not available.
      if (p.codigo == "104" && mostra_logo(img, "104")) {
        nome.caption.clear();
        if (banda != kBandaEntrega) nome.font.size = 15;
      } else {
        nome.font.size = 10;
      }
      break;
    }
    case Layout::Banestes: {
      static const char* const kLogos[4] = {"imgNomeBancoEntregaBanestes", "imgNomeBancoBanestes1",
                                            "imgNomeBancoBanestes2", "imgNomeBancoBanestes3"};
      // Without the picture the name shows, so the box is never blank.
      if (mostra_logo(kLogos[banda], "021")) {
        nome.visible = false;
        nome.caption.clear();
      } else {
        nome.visible = true;
      }
      break;
    }
    case Layout::SemRegistro: {
      // Two banks have their own image component here, and the compensation form's component for
      // 399 does not follow the suffix scheme, hence the literal name. Both are cleared first.
      // Unlike on the general layout, the name text is kept even when a logo appears.
      const std::string img399 = banda == kBandaEntrega       ? "imgNomeBancoEntrega"
                                 : banda == kBandaCompensacao ? "imgNomeBanco03"
                                                         : NomeDaBanda("imgNomeBanco", banda);
      const std::string img356 = banda == kBandaEntrega ? "imgNomeBancoEntregaReal" : NomeDaBanda("imgNomeBancoReal", banda);
      apaga(img399);
      apaga(img356);
      if (p.codigo == "399") mostra_logo(img399, "399");
      if (p.codigo == "356") mostra_logo(img356, "356");
      if (p.codigo == "033") nome.font.size = 15;
      if (p.codigo == "004") nome.font.size = 8;
      if (p.codigo == "748") {
        nome.font.size = 10;
        nome.font.bold = true;
        nome.font.name = "Arial";
      } else if (p.codigo != "399" && p.codigo != "356" && p.codigo != "033" && p.codigo != "004") {
        nome.font.size = 10;
      }
      break;
    }
  }
  // Read after the logo decision, so the result is empty where a picture took the place of the
  // name. Callers must not take it for the bank's name in general.
  return nome.caption;
}

// Step 8: the place-of-payment caption.
std::string LegendaLocalPagamento(const Preenchimento& p, const std::string& nome_no_rotulo) {
  // The Caixa layout settles the matter before any bank code is looked at. Bank 237 gets the short
  // caption only with correspondent 229 or 707; otherwise it falls through to the last line, which
  // quotes the bank's name.
  if (p.layout == Layout::Caixa) return "Local de Pagamento";
  const std::string& c = p.codigo;
  if (c == "341") return "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)";
  if (c == "399") return "Local de Pagamento (Pagar preferencialmente em agência do HSBC)";
  if (c == "409") return "Local de Pagamento:   Até o vencimento pagável em qualquer Banco.";
  if (c == "001" || c == "329" || (c == "237" && (p.correspondente == "229" || p.correspondente == "707")))
    return "Local de Pagamento";
  return "Local de Pagamento (Pagável preferencialmente em qualquer Agência " + nome_no_rotulo + ")";
}

// Step 9: the bank code with its digit.
std::string CodigoDoBanco(const Preenchimento& p) {
  const std::string& c = p.codigo;
  // Fixed texts take precedence over the calculated digit, but only on these two layouts. Bank 237
  // with correspondent 707 prints "237-4", while 237 with no such correspondent falls through to
  // Digito.
  if (p.layout == Layout::Geral || p.layout == Layout::SemRegistro) {
    if (c == "237" && p.correspondente == "229") return "237-2";
    if (c == "237" && p.correspondente == "707") return "237-4";
    if (c == "094") return "094-1";
    if (c == "748") return "748-X";
    if (c == "329") return "329-8";
  }
  return c + "-" + p.t.Cedente.ContaBancaria.Banco.Digito();
}

std::string LocalPagamento(const Preenchimento& p) {
  // Bank 409 prints the title's text exactly as entered on the general and unregistered layouts;
  // everything else is upper-cased.
  if (p.layout != Layout::Caixa && p.layout != Layout::Banestes && p.codigo == "409") return p.t.LocalPagamento;
  return Maiusculas(p.t.LocalPagamento);
}

std::string Moeda(const Preenchimento& p) {
  return (p.layout == Layout::Geral || p.layout == Layout::SemRegistro) && p.codigo == "399" ? "REAL" : "R$";
}

// Step 11's name: the correspondent rules where the layout keeps them.
std::string NomeCedente(const Preenchimento& p, bool regra_637) {
  const TgbCedente& c = p.t.Cedente;
  std::string nome = Maiusculas(c.Nome);
  // Correspondent 707 returns at once, so its suffix is never combined with a CNPJ. The 637 rule
  // adds the number only when there is one, which avoids a bare "CNPJ:" heading.
  if (p.correspondente == "707") return nome + " / BANCO DAYCOVAL S.A";
  if (regra_637 && p.correspondente == "637" && !c.NumeroCPFCGC.empty()) nome += "      CNPJ: " + c.NumeroCPFCGC;
  return nome;
}

// Step 5: the delivery receipt.
void ComprovanteEntrega(Preenchimento& p) {
  TgbTitulo& t = p.t;
  // Any value other than aNao shows the receipt. When the band is hidden, the method returns
  // before touching its labels, so none of the delivery texts can be relied on afterwards.
  p.b.QRBandComprovanteEntrega->visible = t.ImprimeComprovanteEntrega != aNao;
  if (!p.b.QRBandComprovanteEntrega->visible) return;
  const std::string nome = CaixaDoBanco(p, kBandaEntrega);
  if (p.layout != Layout::Banestes) p.Texto("lblLocalPagamentoEntrega", LegendaLocalPagamento(p, nome));
  p.Texto("txtCodigoBancoEntrega", CodigoDoBanco(p));
  p.Texto("txtLocalPagamentoEntrega", LocalPagamento(p));
  p.Texto("txtDataVencimentoEntrega", DataOuVazio(t.DataVencimento));
  std::string cedente = Maiusculas(t.Cedente.Nome);
  if (p.layout != Layout::Banestes && p.correspondente == "707") cedente += " / BANCO DAYCOVAL S.A";
  p.Texto("txtNomeCedenteEntrega", cedente);
  p.Texto("txtAgenciaCodigoCedenteEntrega", p.agencia_codigo_cedente);
  p.Texto("txtNumeroDocumentoEntrega", t.NumeroDocumento);
  p.Texto("txtDataProcessamentoEntrega", p.hoje);
  p.Texto("txtNossoNumeroEntrega", p.nosso_numero);
  p.Texto("txtEspecieMoedaEntrega", Moeda(p));
  p.Texto("txtValorDocumentoEntrega", Valor(t.ValorDocumento));
  p.Texto("txtSacadoNomeEntrega", Maiusculas(t.Sacado.Nome));
}

// Step 11's positions: the name beside the caption with the address line,
// below it without.
void Beneficiario(Preenchimento& p, int banda, const std::string& nome, bool endereco_sempre_vazio) {
  TgbTitulo& t = p.t;
  p.Texto(NomeDaBanda("txtNomeCedente", banda), nome);
  // The unregistered layout has fixed positions, so only the name and the branch text are written
  // there. The other three move the name, the address and the caption according to whether an
  // address line exists.
  if (p.layout != Layout::SemRegistro) {
    struct Posicoes {
      int nome_top, nome_left, endereco_top, legenda_top;
    };
    // Rows are indexed by band and hold pixels, converted to millimetres below. Row 0 is a filler,
    // because the delivery receipt does not come through here. On the payer's receipt an address
    // puts the name at top 61, left 48; without one it drops to top 71, left 8, below its caption.
    static constexpr Posicoes kCom[4] = {{}, {61, 48, 74, 63}, {59, 48, 72, 61}, {63, 48, 76, 65}};
    static constexpr Posicoes kSem[4] = {{}, {71, 8, 74, 61}, {68, 8, 72, 59}, {72, 8, 76, 61}};
    const std::string endereco = endereco_sempre_vazio ? "" : t.Cedente.EnderecoCedente;
    const Posicoes& pos = endereco.empty() ? kSem[banda] : kCom[banda];
    report::Printable& txt_nome = *p.b.Componente(NomeDaBanda("txtNomeCedente", banda));
    report::Label& txt_endereco = p.b.Rotulo(NomeDaBanda("txtEnderecoCedente", banda));
    report::Printable& legenda = *p.b.Componente(NomeDaBanda("lblNomeCedente", banda));
    txt_endereco.caption = endereco;
    if (endereco.empty())
      p.Esconde(NomeDaBanda("txtEnderecoCedente", banda));
    else
      txt_endereco.visible = true;
    txt_nome.top = PixelsToMm(pos.nome_top);
    txt_nome.left = PixelsToMm(pos.nome_left);
    txt_endereco.top = PixelsToMm(pos.endereco_top);
    legenda.top = PixelsToMm(pos.legenda_top);
  }
  p.Texto(NomeDaBanda("txtAgenciaCodigoCedente", banda), p.agencia_codigo_cedente);
}

std::string LegendaInstrucoes(const Preenchimento& p, int banda) {
  const bool avalista = p.t.Cedente.ContaBancaria.BoletoResponsabilidade == "S";
  if (p.layout == Layout::Caixa) {
    if (!avalista) return "Instruções (Texto de Responsabilidade do Beneficiário)";
    return banda == kBandaRegistro ? "Instruções (Texto de Responsabilidade do Sacador/Avalista.)"
                              : "Instruções (Texto de Responsabilidade do Sacador/Avalista)";
  }
  return avalista ? "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
                    "Sacador/Avalista.)"
                  : "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
                    "beneficiário.)";
}

// Step 13: the payer's receipt header, typed line or caption.
void CabecalhoRecibo(Preenchimento& p) {
  // Exactly one of the two headers is left showing. The typed line comes from a second bar code
  // made just for this call; it is built from the same title, so it matches the line printed on
  // the compensation form.
  if (p.t.Cedente.LinhaDigitavelRecibPagador == "1") {
    p.Texto("txtLinhaDigitavel", p.t.CodigoBarra()->LinhaDigitavel());
    p.Mostra("txtLinhaDigitavel");
    p.Texto("lblReciboPagador", "Recibo Pagador");
    p.b.Componente("lblReciboPagador")->visible = true;
    p.Esconde("lblReciboSacado");
  } else {
    p.Texto("txtLinhaDigitavel", "");
    p.Esconde("txtLinhaDigitavel");
    p.Texto("lblReciboPagador", "");
    p.b.Componente("lblReciboPagador")->visible = false;
    p.Mostra("lblReciboSacado");
  }
}

// Steps 14 to 16 of one form band.
void Documento(Preenchimento& p, int banda) {
  TgbTitulo& t = p.t;
  const rtl::Currency zero;
  // Wider than the variable of the same name in Instrucoes: here it also covers the unregistered
  // layout.
  const bool geral = p.layout == Layout::Geral || p.layout == Layout::SemRegistro;
  p.Texto(NomeDaBanda("txtDataDocumento", banda), DataOuVazio(t.DataDocumento));
  p.Texto(NomeDaBanda("txtNumeroDocumento", banda), t.NumeroDocumento);
  // The registration form spells this label differently from the suffix scheme. The existence test
  // is needed because a layout may lack the label.
  const std::string cip = banda == kBandaRegistro ? "txtCip2" : NomeDaBanda("txtCIP", banda);
  if (p.b.Existe(cip)) p.Texto(cip, t.Cedente.ContaBancaria.CIP);
  const bool vazios = p.sem_registro_399;
  // The order of the tests matters: an unregistered 399 slip stays blank, and only then does bank
  // 399 on the general or unregistered layout get "PD". Other cases print the kind that the bank's
  // formatting chose.
  p.Texto(NomeDaBanda("txtEspecieDocumento", banda), vazios ? "" : geral && p.codigo == "399" ? "PD" : p.especie);
  p.Texto(NomeDaBanda("txtAceite", banda), vazios ? "" : t.AceiteDocumento == adNao ? "N" : "S");
  p.Texto(NomeDaBanda("txtDataProcessamento", banda), vazios ? "" : p.hoje);
  p.Texto(NomeDaBanda("txtNossoNumero", banda), p.nosso_numero);
  p.Texto(NomeDaBanda("txtUsoBanco", banda), p.uso_banco);
  p.Texto(NomeDaBanda("txtCarteira", banda), geral && p.codigo == "033" && p.carteira == "101" ? "RCR" : p.carteira);
  p.Texto(NomeDaBanda("txtEspecieMoeda", banda), Moeda(p));
  p.Texto(NomeDaBanda("txtQuantidadeMoeda", banda), "");
  p.Texto(NomeDaBanda("txtValorMoeda", banda), "");
  p.Texto(NomeDaBanda("txtValorDocumento", banda), Valor(t.ValorDocumento));
  // For an unregistered title of bank 341 the loop blanks the wallet written a few lines above, so
  // it must come after it. It also erases two printed captions, not just values.
  if (p.layout == Layout::Geral && p.codigo == "341" && t.CobrancaRegistrada == 0) {
    for (const char* c : {"txtCarteira", "txtValorDescontoAbatimento", "txtValorCobrado", "txtValorMoraMultaB",
                          "lblOutrasDeducoes", "lblOutrosAcrescimos"})
      p.Texto(NomeDaBanda(c, banda), "");
  } else {
    // Only amounts above zero are printed; zero leaves the box blank for filling in by hand,
    // instead of showing 0,00.
    p.Texto(NomeDaBanda("txtValorDescontoAbatimento", banda), t.DescontoAbatimento > zero ? Valor(t.DescontoAbatimento) : "");
    p.Texto(NomeDaBanda("txtValorCobrado", banda), t.ValorCobrado > zero ? Valor(t.ValorCobrado) : "");
    p.Texto(NomeDaBanda("txtValorMoraMultaB", banda), t.ValorOutrosCreditos > zero ? Valor(t.ValorOutrosCreditos) : "");
  }
  p.Texto(NomeDaBanda("txtValorDescontoAbatimentoB", banda), "");
  p.Texto(NomeDaBanda("txtValorMoraMulta", banda), "");

  // Step 15: the payer.
  const TgbPessoa& s = t.Sacado;
  p.Texto(NomeDaBanda("txtSacadoNome", banda), Maiusculas(s.Nome));
  // Starts as the bare number, so a registration type that is neither of the two below is printed
  // without prefix or mask.
  std::string inscricao = s.NumeroCPFCGC;
  if (s.TipoInscricao == tiPessoaFisica) inscricao = "CPF: " + AplicarMascara(kMascaraCPF, s.NumeroCPFCGC);
  if (s.TipoInscricao == tiPessoaJuridica) inscricao = "CNPJ: " + AplicarMascara(kMascaraCNPJZeros, s.NumeroCPFCGC);
  p.Texto(NomeDaBanda("txtSacadoCPFCGC", banda), inscricao);
  const TgbEndereco& e = s.Endereco;
  p.Texto(NomeDaBanda("txtSacadoRuaNumeroComplemento", banda), Maiusculas(e.Rua + ", " + e.Numero + "   " + e.Complemento));
  p.Texto(NomeDaBanda("txtSacadoCEPBairroCidadeEstado", banda),
          Maiusculas(AplicarMascara(kMascaraCEPZeros, e.CEP.Texto()) + "    " + e.Bairro + "    " + e.Cidade + "    " +
                     e.Estado.Texto()));
  // The write-off code normally repeats the nosso numero. It stays blank for unregistered titles
  // of bank 399, on the general layout through the first test and on the unregistered one through
  // the flag.
  const bool sem_baixa =
      (p.layout == Layout::Geral && p.codigo == "399" && t.CobrancaRegistrada == 0) || p.sem_registro_399;
  p.Texto(NomeDaBanda("txtCodigoBaixa", banda), sem_baixa ? "" : p.nosso_numero);

  // Step 16: the guarantor, on the payer's receipt and the compensation form.
  if (banda == kBandaRegistro) return;
  if (!t.SacadoAvalista.Nome.empty()) {
    p.Texto(NomeDaBanda("txtSacadoAvalistaNome", banda), Maiusculas(t.SacadoAvalista.Nome));
    p.Texto(NomeDaBanda("txtSacadoAvalistaCPFCGC", banda),
            "CNPJ: " + AplicarMascara(kMascaraCNPJZeros, t.SacadoAvalista.NumeroCPFCGC));
  } else {
    // Without a guarantor the caption is erased along with the values, so no empty heading remains
    // on the slip.
    p.Texto(NomeDaBanda("lblSacadoAvalista", banda), "");
    p.Texto(NomeDaBanda("txtSacadoAvalistaNome", banda), "");
    p.Texto(NomeDaBanda("txtSacadoAvalistaCPFCGC", banda), "");
  }
}

// Steps 7 to 16 of one form band.
void Formulario(Preenchimento& p, int banda) {
  TgbTitulo& t = p.t;
  // Has to come before the place-of-payment caption, which quotes the text that this call leaves
  // in the name label.
  const std::string nome_banco = CaixaDoBanco(p, banda);
  if (p.layout != Layout::Banestes) p.Texto(NomeDaBanda("lblLocalPagamento", banda), LegendaLocalPagamento(p, nome_banco));
  p.Texto(NomeDaBanda("txtCodigoBanco", banda), CodigoDoBanco(p));
  p.Texto(NomeDaBanda("txtLocalPagamento", banda), LocalPagamento(p));
  report::Label& local = p.b.Rotulo(NomeDaBanda("txtLocalPagamento", banda));
  if (p.layout == Layout::Geral) local.font.size = p.codigo == "001" ? 7 : 8;
  if (p.layout == Layout::Banestes) local.font.size = 8;
  p.Texto(NomeDaBanda("txtDataVencimento", banda), DataOuVazio(t.DataVencimento));

  // Step 11.
  switch (p.layout) {
    case Layout::Geral:
    case Layout::Caixa: Beneficiario(p, banda, NomeCedente(p, true), false); break;
    // Only the registration form applies the correspondent rules to the name here; the other two
    // bands print it plain. The compensation form leaves out the address line even when the title
    // has one, so the name takes the lower position.
    case Layout::Banestes:
      Beneficiario(p, banda, banda == kBandaRegistro ? NomeCedente(p, true) : Maiusculas(t.Cedente.Nome),
                   banda == kBandaCompensacao);
      break;
    case Layout::SemRegistro: {
      const TgbCedente& c = t.Cedente;
      std::string nome = Maiusculas(c.Nome);
      if (p.correspondente == "707")
        nome += " / BANCO DAYCOVAL S.A";
      else if (!c.NumeroCPFCGC.empty())
        nome += "CNPJ: " + c.NumeroCPFCGC;
      Beneficiario(p, banda, nome, true);
      if (banda == kBandaRecibo) {
        p.Texto("txtCedenteRuaNumeroComplementoBairro", c.Endereco.Rua);
        p.Texto("txtCedenteCEPEstado", c.Endereco.Complemento);
      }
      p.Texto(NomeDaBanda("txtParcela", banda), t.Parcela);
      break;
    }
  }
  if (banda == kBandaRecibo && (p.layout == Layout::Geral || p.layout == Layout::Banestes)) CabecalhoRecibo(p);
  p.Texto(NomeDaBanda("lblInstrucoes", banda), LegendaInstrucoes(p, banda));
  report::Memo& memo = p.b.Texto(NomeDaBanda("txtInstrucoes", banda));
  memo.lines.clear();
  // The separator goes before each line but the first, so there is no blank line at the end: "A"
  // and "B" become "A\nB".
  for (size_t i = 0; i < p.instrucoes.size(); ++i) memo.lines += (i ? "\n" : "") + p.instrucoes[i];
  Documento(p, banda);
}

// Step 17: the typed line and the bar code of the compensation form.
void CodigoDeBarras(Preenchimento& p, std::unique_ptr<TgbCobCodBar> barras) {
  const std::string linha = barras->LinhaDigitavel();
  p.Texto("txtLinhaDigitavel3", linha);
  if (p.layout == Layout::Caixa) p.Texto("txtLinhaDigitavel4", linha);
  // The image shares ownership of the picture, so it stays valid for printing after the bar code
  // object is destroyed at the end of this function.
  p.b.Figura("imgCodigoBarras3").picture = std::shared_ptr<const report::Picture>(barras->Imagem());
}

void Preencher(Preenchimento& p) {
  TgbTitulo& t = p.t;
  // The instruction step depends on the codes copied here, so these two calls cannot be swapped. A
  // missing nosso numero also stops the work at this point, before the layout is changed.
  TextosDeTrabalho(p);
  Instrucoes(p);
  const std::string banco = t.Cedente.ContaBancaria.Banco.Nome();
  p.b.QuickRep.title = p.layout == Layout::SemRegistro
                           ? "Cobrança - " + t.NumeroDocumento + " - " + banco + " - Sacado: " + t.Sacado.Nome
                           : " Cobrança - " + t.NumeroDocumento + "  " + banco + " - Sacado: " + t.Sacado.Nome;
  // Bank 021 shows the bar code's free field: the code is made first.
  std::unique_ptr<TgbCobCodBar> barras = t.CodigoBarra();
  ComprovanteEntrega(p);
  Formulario(p, kBandaRecibo);
  // Only tSim shows this form. When it is hidden its labels are not filled, while the payer's
  // receipt and the compensation form are filled in every case.
  p.b.QRFichaRegistro->visible = t.ImprimeFichaRegistro == tSim;
  if (p.b.QRFichaRegistro->visible) Formulario(p, kBandaRegistro);
  Formulario(p, kBandaCompensacao);
  // All three labels are written, including the one numbered for the registration form, whether or
  // not that form is shown. The key was set on the title by the CodigoBarra call above.
  if (p.layout == Layout::Banestes)
    for (int i = 1; i <= 3; ++i) p.Texto("txtChaveASBACE" + std::to_string(i), "CHAVE ASBACE: " + t.ChaveASBACE);
  // The contact lines are fixed text except for the web address, which a setting can replace
  // without a rebuild.
  if (p.layout == Layout::Caixa)
    p.b.Texto("QRMemo1").lines =
        "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)\n"
        "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492\n"
        "Ouvidoria: 0800 725 7474    " +
        core::ReadSettingOr("billing", "CAIXA_WEB", "www.caixa.gov.br");
  CodigoDeBarras(p, std::move(barras));
}

}  // namespace

// Besides filling the layout, this changes the title: making the bar code sets or clears
// ChaveASBACE. An exception leaves the layout partly filled, so it should be discarded and not
// filled again.
void TgbTitulo::PreencherBoleto(TBoleto& ABoleto) {
  Preenchimento p{*this, ABoleto, Layout::Geral};
  Preencher(p);
}

void TgbTitulo::PreencherBoleto104(TBoleto104& ABoleto) {
  Preenchimento p{*this, ABoleto, Layout::Caixa};
  Preencher(p);
}

void TgbTitulo::PreencherBoleto021(TBoleto021& ABoleto) {
  Preenchimento p{*this, ABoleto, Layout::Banestes};
  Preencher(p);
}

// The choice of this layout does not by itself mark the title as unregistered: the special blanks
// for bank 399 still depend on CobrancaRegistrada being 0.
void TgbTitulo::PreencherBoletoSemRegistro(TBoletoSemRegistro& ABoleto) {
  Preenchimento p{*this, ABoleto, Layout::SemRegistro};
  Preencher(p);
}
