/*
 * Looks up a customer's state tax registration through the NF-e gateway and lets the operator
 * choose between the registered address and the one found for its CEP. ConsultaNovoCNPJ shows the
 * window; its button runs ConsultaCNPJ, which gets the XML from a database cache or over HTTPS,
 * parses it and rates it as active or inactive. The record is kept in XMLCadastro, where the
 * confirm button may replace the address, and the outcome in _Resultado. Parsing reaches the
 * database only through the two lookups of TBaseCadastro. Calls run on the user-interface thread,
 * with progress shown between the steps.
 */
#include "shipping/U_SEFAZ.h"

#include <charconv>
#include <optional>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "core/settings.h"
#include "devices/Rotinas.h"
#include "platform/data/query.h"
#include "platform/net/errors.h"
#include "platform/net/http_client.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/Auxiliares.h"
#include "shipping/U_CEP.h"

ui::Ref<TF_SEFAZ> F_SEFAZ;

namespace {

constexpr const char* kUFs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
// Milliseconds, used when the settings file has no TIMEOUT_MS.
constexpr int kTempoLimitePadrao = 12000;
// An answer is a few kilobytes; a gateway that sends more is refused.
constexpr size_t kMaiorResposta = 1 << 20;
// Longest answer, by rtl::Length, that is put in the cache. A longer one is still used, but the
// next inquiry asks the gateway again.
constexpr int kMaiorXmlGuardado = 4000;

// The Latin-1 names of the characters 160 to 255, in order.
constexpr const char* kLatin1[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// Resolves the text between "&" and ";" to one character, or to nothing if it is not a known
// reference, in which case the caller leaves the text as it stands.
std::optional<char32_t> Referencia(std::string_view nome) {
  if (nome.empty()) return std::nullopt;
  if (nome[0] == '#') {
    std::string_view digitos = nome.substr(1);
    int base = 10;
    // "#233" and "#xE9" both give 233, the letter é.
    if (!digitos.empty() && (digitos[0] == 'x' || digitos[0] == 'X')) {
      base = 16;
      digitos.remove_prefix(1);
    }
    uint32_t cp = 0;
    if (digitos.empty()) return std::nullopt;
    const auto [fim, erro] = std::from_chars(digitos.data(), digitos.data() + digitos.size(), cp, base);
    // from_chars stops at the first character it cannot use, so the end is checked too; otherwise
    // "#12a" would pass as 12.
    if (erro != std::errc() || fim != digitos.data() + digitos.size()) return std::nullopt;
    // Zero, values past the end of Unicode and the surrogate range are not characters that can be
    // written as UTF-8.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(cp);
  }
  if (nome == "amp") return U'&';
  if (nome == "lt") return U'<';
  if (nome == "gt") return U'>';
  if (nome == "quot") return U'"';
  if (nome == "apos") return U'\'';
  // The position in the table gives the code: "eacute" is at index 73, and 160 + 73 = 233. The
  // comparison is case-sensitive because "Eacute" and "eacute" are different letters.
  for (size_t i = 0; i < std::size(kLatin1); ++i)
    if (nome == kLatin1[i]) return static_cast<char32_t>(160 + i);
  return std::nullopt;
}

using shipping::auxiliar::ConsultaNaBase;

struct ParametrosGateway {
  std::string cnpj_empresa, host, porta, grupo, usuario, senha;
};

// Reads the gateway access of the company that the database session is set to, not of one passed
// in. The inner join gives no row when that company has no parameters, and the result is then
// empty.
std::optional<ParametrosGateway> LeParametrosGateway() {
  ConsultaNaBase q;
  q.SQL().Add("SELECT E.CGC, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA");
  q.SQL().Add("  FROM MORVO_FIS.EMPRESA E");
  q.SQL().Add("  JOIN MORVO_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA");
  q.SQL().Add(" WHERE E.CODIGO_EMPRESA = MORVO.PKG_MORVO.GET_EMPRESA");
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  ParametrosGateway p;
  p.cnpj_empresa = q.FieldByName("CGC").AsString();
  p.host = q.FieldByName("EDOC_HOST").AsString();
  p.porta = q.FieldByName("EDOC_PORTA").AsString();
  p.grupo = q.FieldByName("EDOC_GRUPO").AsString();
  p.usuario = q.FieldByName("EDOC_USUARIO").AsString();
  p.senha = q.FieldByName("EDOC_SENHA").AsString();
  q.Close();
  return p;
}

// Throws when the configured timeout is unusable. ConsultaCadastro calls it inside the block that
// guards the request, so a bad setting counts as a failed request.
net::HttpClient ClienteGateway() {
  net::ClientOptions o;
  o.ca_bundle = core::ReadSettingOr("sefaz", "CA_BUNDLE", "");
  const std::string t = core::ReadSettingOr("sefaz", "TIMEOUT_MS", std::to_string(kTempoLimitePadrao));
  int ms = 0;
  const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), ms);
  // The whole text must be a positive number: "12s", "0" and an empty value are refused instead of
  // being cut or replaced by the default.
  if (erro != std::errc() || fim != t.data() + t.size() || ms <= 0)
    throw rtl::Exception("TIMEOUT_MS of [sefaz] in the settings file is not a number of milliseconds: " + t);
  o.timeout_ms = ms;
  o.connect_timeout_ms = ms;
  o.max_body_bytes = kMaiorResposta;
  return net::HttpClient(o);
}

std::string SemTexto(std::string_view texto, std::string_view tirar) {
  return rtl::StringReplace(texto, tirar, "", rtl::rfReplaceAll | rtl::rfIgnoreCase);
}

// The digits of a registration without its leading zeros, as the database's
// number of it reads.
std::string NumeroInscricao(std::string_view texto) {
  std::string d = SomenteDigitos(texto);
  const size_t p = d.find_first_not_of('0');
  // "000123" gives "123" and "000" gives "0", but a text without digits gives an empty string,
  // which AvaliaCadastro does not match with any registration.
  return p == std::string::npos ? (d.empty() ? "" : "0") : d.substr(p);
}

}  // namespace

// Replaces character references in a single pass, so the result of one is not decoded again:
// "&amp;lt;" becomes "&lt;" and not "<". Unknown or unterminated references are copied unchanged.
std::string DecodificaEntidadesHtml(std::string_view texto) {
  std::string r;
  r.reserve(texto.size());
  size_t i = 0;
  while (i < texto.size()) {
    if (texto[i] == '&') {
      const size_t fim = texto.find(';', i + 1);
      // References are short: a far ';' belongs to other text.
      if (fim != std::string_view::npos && fim - i <= 12) {
        if (const auto cp = Referencia(texto.substr(i + 1, fim - i - 1))) {
          rtl::AppendChar(*cp, r);
          i = fim + 1;
          continue;
        }
      }
    }
    r += texto[i++];
  }
  return r;
}

// Percent-encodes each byte other than letters, digits and the four marks tested below. A UTF-8 é,
// two bytes long, becomes "%C3%A9", and a space becomes "%20".
std::string CodificaParametroUrl(std::string_view texto) {
  static const char* kHex = "0123456789ABCDEF";
  std::string r;
  // Unsigned, because a byte above 127 held in a signed char would give a negative index into the
  // hex digits.
  for (const unsigned char c : texto) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += kHex[c >> 4];
      r += kHex[c & 15];
    }
  }
  return r;
}

TF_SEFAZ::TF_SEFAZ(ui::Component* owner) : ui::Form(owner) {
  SetName("F_SEFAZ");
  Caption = "Consulta Cadastro";
  BorderStyle = ui::BorderStyle::Dialog;
  BorderIcons = ui::biSystemMenu;
  Position = ui::FormPosition::ScreenCenter;
  Width = 460;
  Height = 330;

  auto rotulo = [this](const char* nome, const char* titulo, int left, int top) {
    auto* l = ui::New<ui::Label>(this, nome, this);
    l->Caption = titulo;
    l->Left = left;
    l->Top = top;
    return l;
  };
  Label1 = rotulo("Label1", "UF", 12, 12);
  cmbUF = ui::New<ui::ComboBox>(this, "cmbUF", this);
  cmbUF->Style = ui::ComboStyle::DropDownList;
  for (const char* uf : kUFs) cmbUF->Items().Add(uf);
  cmbUF->Left = 12;
  cmbUF->Top = 28;
  cmbUF->Width = 60;
  cmbUF->TabOrder = 0;
  Label1->SetFocusControl(cmbUF);
  LTipoDocumento = rotulo("LTipoDocumento", "CNPJ", 84, 12);
  edDocumento = ui::New<ui::Edit>(this, "edDocumento", this);
  edDocumento->ReadOnly = true;
  edDocumento->Left = 84;
  edDocumento->Top = 28;
  edDocumento->Width = 160;
  edDocumento->TabOrder = 1;
  cxButton1 = ui::New<ui::Button>(this, "cxButton1", this);
  cxButton1->Caption = "&Prosseguir";
  cxButton1->Left = 256;
  cxButton1->Top = 26;
  cxButton1->Width = 100;
  cxButton1->TabOrder = 2;
  Label3 = rotulo("Label3", "Progresso da Consulta:", 12, 62);
  LProgresso =
      rotulo("LProgresso", "Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\".", 12, 80);
  LProgresso->Width = 430;

  Panel1 = ui::New<ui::Panel>(this, "Panel1", this);
  Panel1->Align = ui::Align::Bottom;
  Panel1->Height = 190;
  // The address panel stays hidden until an inquiry has a result to confirm.
  Panel1->Visible = false;
  L_nome = ui::New<ui::Label>(this, "L_nome", Panel1);
  L_nome->Left = 12;
  L_nome->Top = 8;
  R_endereco1 = ui::New<ui::RadioButton>(this, "R_endereco1", Panel1);
  R_endereco1->Checked = true;
  R_endereco1->Left = 12;
  R_endereco1->Top = 32;
  R_endereco1->Width = 430;
  R_endereco2 = ui::New<ui::RadioButton>(this, "R_endereco2", Panel1);
  R_endereco2->Left = 12;
  R_endereco2->Top = 60;
  R_endereco2->Width = 430;
  L_cep = ui::New<ui::Label>(this, "L_cep", Panel1);
  L_cep->Left = 12;
  L_cep->Top = 90;
  b_confirmar = ui::New<ui::Button>(this, "b_confirmar", Panel1);
  b_confirmar->Caption = "C&onfirmar";
  b_confirmar->Left = 342;
  b_confirmar->Top = 150;
  b_confirmar->Width = 100;

  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  cmbUF->OnKeyPress = [this](ui::Component* s, char32_t& key) { cmbUFKeyPress(s, key); };
  cxButton1->OnClick = [this](ui::Component* s) { cxButton1Click(s); };
  b_confirmar->OnClick = [this](ui::Component* s) { b_confirmarClick(s); };
}

TF_SEFAZ::~TF_SEFAZ() = default;

void TF_SEFAZ::FormCreate(ui::Component*) {
  // Remembers the full height for the two states of the window: with the constructor's sizes,
  // FormShow shrinks it to 330 - 190 = 140, and cxButton1Click restores 330 together with the
  // panel.
  v_Height = Height;
  if (!_F_CEP) _F_CEP = ui::Create<TF_CEP>(this);
}

void TF_SEFAZ::FormDestroy(ui::Component*) {
  // Owned by this window: freed with it.
  _F_CEP = nullptr;
}

void TF_SEFAZ::FormShow(ui::Component*) {
  LTipoDocumento->Caption = NomeDocumento();
  edDocumento->Text = _Documento;
  Panel1->Visible = false;
  Height = v_Height - Panel1->Height;
}

// Setting the key to 0 cancels the typed character.
void TF_SEFAZ::cmbUFKeyPress(ui::Component*, char32_t& key) { key = 0; }

// Drops the record of the previous inquiry, so that none of its fields can show up in the next
// one. The company code is not used here.
void TF_SEFAZ::Inicializa(double) {
  XMLCadastro = TXMLCadastro{};
  _Resultado = -1;
}

std::string TF_SEFAZ::NomeDocumento() const {
  switch (_TipoDocumento) {
    case tdIE:
      return "IE";
    case tdCPF:
      return "CPF";
    default:
      return "CNPJ";
  }
}

// Returns the text between the first opening and the first closing tag. The opening tag must match
// exactly, in case and without attributes. In "<IE>123</IE>" the value starts at 4 and the closing
// tag at 7, which gives "123". A missing tag, or a closing tag ahead of the opening one, gives an
// empty string, the same as an empty element.
std::string TF_SEFAZ::GetValueTag(std::string_view sTag, std::string_view sXML) {
  const std::string abre = "<" + std::string(sTag) + ">";
  const std::string fecha = "</" + std::string(sTag) + ">";
  const size_t a = sXML.find(abre);
  const size_t f = sXML.find(fecha);
  if (a == std::string_view::npos || f == std::string_view::npos) return "";
  const size_t inicio = a + abre.size();
  if (f < inicio) return "";
  return std::string(sXML.substr(inicio, f - inicio));
}

bool TF_SEFAZ::FindString(std::string_view sSubString, std::string_view sString) {
  return sString.find(sSubString) != std::string_view::npos;
}

void TF_SEFAZ::Progresso(std::string_view texto) {
  LProgresso->Caption = std::string(texto);
  // Lets the label repaint while the inquiry holds the thread. It also runs other waiting events,
  // so handlers of this window may run in the middle of an inquiry.
  ui::Application::Current().ProcessMessages();
}

// Packs the database lookups as functions that run only when called, so the parsing methods query
// nothing unless a record needs it.
TF_SEFAZ::TBaseCadastro TF_SEFAZ::BaseDaSessao(const std::string& cnpj) {
  TBaseCadastro base;
  base.Cidade = [](const std::string& cmun, const std::string& uf) {
    // Both values came over the network: bound, never written into the text.
    ConsultaNaBase q;
    q.SQL().Add("SELECT DESCRICAO FROM MORVO_FIN.CIDADE");
    q.SQL().Add(" WHERE CODIGO_MUNICIPIO_IBGE = MORVO.SO_NUMERO(:CMUN) AND UF = :UF");
    q.ParamByName("CMUN").SetAsString(cmun);
    q.ParamByName("UF").SetAsString(uf);
    q.Open();
    return q.IsEmpty() ? std::string() : q.Fields(0).AsString();
  };
  // The number is captured by value because the function is used after this method has returned.
  base.InscricaoCliente = [cnpj] {
    ConsultaNaBase q;
    q.SQL().Add("SELECT MORVO.SO_NUMERO(C.INSCRICAO_ESTADUAL) IE FROM MORVO_FIN.CLIENTE C");
    q.SQL().Add(" WHERE MORVO.SO_NUMERO(C.CGC) = MORVO.SO_NUMERO(:CNPJ)");
    q.ParamByName("CNPJ").SetAsString(cnpj);
    q.Open();
    return q.IsEmpty() ? std::string() : q.Fields(0).AsString();
  };
  return base;
}

// Overwrites these fields even when a tag is missing, which then leaves an empty string. It must
// run before LeEndereco, whose city lookup uses the UF set here.
void TF_SEFAZ::LeRegistro(std::string_view inf, TXMLCadastro& c) {
  c.SituacaoCadastro = GetValueTag("cSit", inf);
  c.Nome = DecodificaEntidadesHtml(GetValueTag("xNome", inf));
  c.Fantasia = DecodificaEntidadesHtml(GetValueTag("xFant", inf));
  c.CNPJ = GetValueTag("CNPJ", inf);
  c.IE = GetValueTag("IE", inf);
  c.UF = GetValueTag("UF", inf);
  c.RegimeApuracao = GetValueTag("xRegApur", inf);
  c.CNAE = GetValueTag("CNAE", inf);
}

// Values come from inf, while onde is the text searched for the city tags: the whole answer for a
// single registration, the element itself when there are several.
void TF_SEFAZ::LeEndereco(std::string_view inf, std::string_view onde, TXMLCadastro& c, const TBaseCadastro& base) {
  c.Endereco = DecodificaEntidadesHtml(GetValueTag("xLgr", inf));
  // The complement joins the street, so "RUA A" with "SALA 2" becomes "RUA A, SALA 2".
  if (const std::string cpl = GetValueTag("xCpl", inf); !cpl.empty()) c.Endereco += ", " + DecodificaEntidadesHtml(cpl);
  c.Numero = GetValueTag("nro", inf);
  c.Bairro = DecodificaEntidadesHtml(GetValueTag("xBairro", inf));
  c.Cidade = FindString("<xMun>", onde) ? DecodificaEntidadesHtml(GetValueTag("xMun", inf)) : std::string();
  // An empty name or a lone dash counts as no city; the name is then looked up by municipality
  // code and UF.
  if ((c.Cidade.empty() || c.Cidade == "-") && FindString("<cMun>", onde))
    c.Cidade = DecodificaEntidadesHtml(base.Cidade(GetValueTag("cMun", inf), c.UF));
}

// Turns an answer into a record. Failures while reading do not leave this method: they clear both
// status fields and put the reason in MotivoRetorno, and an empty status matches neither case of
// AvaliaCadastro.
TXMLCadastro TF_SEFAZ::LeRespostaCadastro(const std::string& xml, const TBaseCadastro& base) {
  TXMLCadastro c;
  c.XML = xml;
  auto falha = [&c](std::string motivo) {
    c.SituacaoCadastro.clear();
    c.SituacaoRetorno.clear();
    c.MotivoRetorno = std::move(motivo);
  };
  if (FindString("EXCEPTION", xml) || FindString("EspdManNFeException", xml)) {
    // The longer marker goes first. SemTexto ignores case, so removing "EXCEPTION" first would cut
    // the end off "EspdManNFeException" and leave its beginning in the message.
    std::string motivo = SemTexto(xml, "EspdManNFeException");
    motivo = SemTexto(motivo, "EXCEPTION");
    motivo = SemTexto(motivo, "|");
    falha(SemTexto(motivo, ";"));
    return c;
  }
  try {
    c.SituacaoRetorno = GetValueTag("cStat", xml);
    c.MotivoRetorno = GetValueTag("xMotivo", xml);
    const std::string inf = GetValueTag("infCad", xml);
    LeRegistro(inf, c);
    LeEndereco(inf, xml, c, base);
    c.CEP = SomenteDigitos(GetValueTag("CEP", inf));
  } catch (const std::exception& e) {
    falha(e.what());
  }
  return c;
}

// Rates a parsed answer: status 111 is read as one registration and 112 as several. With any other
// status only the XML, the status and its reason are carried over, and Mostrado stays empty.
TF_SEFAZ::TRespostaCadastro TF_SEFAZ::AvaliaCadastro(const TXMLCadastro& lido, const TBaseCadastro& base) {
  TRespostaCadastro r;
  TXMLCadastro& x = r.Cadastro;
  x.XML = lido.XML;
  x.SituacaoRetorno = lido.SituacaoRetorno;
  x.MotivoRetorno = lido.MotivoRetorno;

  if (lido.SituacaoRetorno == "111") {
    x = lido;
    // LeRespostaCadastro leaves only digits in the CEP, so the dash is put in once, here.
    if (!x.CEP.empty()) x.CEP = CepComTraco(x.CEP);
    r.Mostrado = x;
    r.Resultado = x.SituacaoCadastro == "1" ? kAtivo : kInativo;
    return r;
  }

  if (lido.SituacaoRetorno == "112") {
    const std::string ie_cliente = NumeroInscricao(base.InscricaoCliente());
    // Stands only if the answer has no <infCad> element; otherwise each element read sets the
    // result again.
    r.Resultado = kAtivo;
    // This is a view into x.XML, so nothing in the loop may change that field.
    std::string_view resto = x.XML;
    const std::string_view abre = "<infCad>", fecha = "</infCad>";
    for (size_t a = resto.find(abre); a != std::string_view::npos; a = resto.find(abre)) {
      const size_t f = resto.find(fecha, a);
      // An element without a closing tag runs to the end of the text. Cutting the text at this
      // point moves the search forward on each pass, so the loop ends.
      const size_t fim = f == std::string_view::npos ? resto.size() : f + fecha.size();
      const std::string_view elemento = resto.substr(a, fim - a);
      resto.remove_prefix(fim);

      LeRegistro(elemento, x);
      if (FindString("<ender>", elemento)) {
        LeEndereco(elemento, elemento, x, base);
        // Digits only, as of a single registration: the dash goes in by position.
        x.CEP = SomenteDigitos(GetValueTag("CEP", elemento));
        if (!x.CEP.empty()) x.CEP = CepComTraco(x.CEP);
        r.Mostrado = x;
      }
      r.Resultado = x.SituacaoCadastro == "1" ? kAtivo : kInativo;
      // Both numbers are compared without punctuation or leading zeros. A customer without a
      // registration matches nothing.
      const bool do_cliente = !ie_cliente.empty() && NumeroInscricao(x.IE) == ie_cliente;
      // Stops at the first active registration or at the customer's own, even an inactive one.
      // With an inactive A, the customer's inactive B and an active C, it stops at B and the
      // result is inactive. If neither is found, the last element decides.
      if (r.Resultado == kAtivo || do_cliente) break;
    }
  }
  return r;
}

// Returns false only if the gateway was not asked or the request failed. Other errors, such as
// missing parameters or a database failure, return true with an empty status and the reason in c,
// so the caller must look at both.
bool TF_SEFAZ::ConsultaCadastro(const std::string& cnpj, const std::string& uf, TXMLCadastro& c) {
  auto falha = [&c](std::string motivo) {
    c.SituacaoCadastro.clear();
    c.SituacaoRetorno.clear();
    c.MotivoRetorno = std::move(motivo);
  };
  std::optional<ParametrosGateway> p;
  try {
    p = LeParametrosGateway();
  } catch (const std::exception& e) {
    falha(e.what());
    return true;
  }
  if (!p) {
    falha("Parametros NFE não configurado para a empresa");
    return true;
  }
  const std::string host = rtl::Trim(p->host);
  // The gateway's password travels with every request: a host without a scheme is
  // reached over https, and a plain-http address is never asked.
  const bool tem_esquema = rtl::SameText(host.substr(0, 4), "http");
  const std::string base = (tem_esquema ? host : "https://" + host) + ":" + p->porta;
  // Checked before the cache is read, so a plain-http address gets no answer from there either.
  if (!rtl::SameText(base.substr(0, 8), "https://")) {
    falha("O endereço do gateway da NF-e não é HTTPS: a consulta não foi enviada.");
    return false;
  }
  bool pedido_falhou = false;
  try {
    std::string xml;
    ConsultaNaBase cache;
    cache.SQL().Add("SELECT XML FROM MORVO.CACHE_CADASTRO");
    cache.SQL().Add(" WHERE CNPJ = :CNPJ AND UF = :UF AND DATA >= SYSDATE - 1");
    cache.ParamByName("CNPJ").SetAsString(cnpj);
    cache.ParamByName("UF").SetAsString(uf);
    cache.Open();
    // Takes the first stored answer of the last 24 hours that has a status. If one is found, no
    // request is sent.
    for (; !cache.Eof() && xml.empty(); cache.Next()) {
      const std::string guardado = cache.FieldByName("XML").AsString();
      if (!GetValueTag("cStat", guardado).empty()) xml = guardado;
    }
    cache.Close();

    if (xml.empty()) {
      net::Request r;
      r.method = net::Method::Get;
      // Two companies are named here: cnpj is the one asking, CNPJConsCad the one asked about.
      r.url = base + "/ManagerAPIWeb/nfe/conscad?grupo=" + CodificaParametroUrl(p->grupo) +
              "&cnpj=" + CodificaParametroUrl(p->cnpj_empresa) + "&CNPJConsCad=" + CodificaParametroUrl(cnpj) +
              "&UF=" + CodificaParametroUrl(uf);
      r.headers = {{"encode", "true"}, {"cnpj", p->cnpj_empresa}, {"grupo", p->grupo}};
      r.basic_auth = net::BasicAuth{p->usuario, p->senha};
      net::Response resposta;
      try {
        const net::HttpClient cliente = ClienteGateway();
        resposta = cliente.Send(r);
        // Turns an HTTP error status into an exception, so that an error page is not parsed as an
        // answer.
        resposta.RaiseForStatus();
      } catch (const std::exception&) {
        // Marks the failure as one of the request before the outer handler, which also gets
        // database and parsing errors, records the reason.
        pedido_falhou = true;
        throw;
      }
      // The registry's XML is UTF-8; a gateway on the old code page is read as it.
      xml = rtl::IsValidUtf8(resposta.body) ? resposta.body : rtl::Cp1252ToUtf8(resposta.body);
      // Only an answer with a status is stored; a gateway error text would otherwise be repeated
      // for a day.
      if (rtl::Length(xml) <= kMaiorXmlGuardado && !GetValueTag("cStat", xml).empty()) {
        ConsultaNaBase grava;
        grava.SQL().Add("BEGIN");
        // Clears old rows for all customers, then replaces the row of this CNPJ and UF. DATA is
        // not among the inserted columns, so the date test of the lookup relies on the table
        // filling it.
        grava.SQL().Add("  DELETE FROM MORVO.CACHE_CADASTRO WHERE DATA <= TRUNC(SYSDATE) - 2;");
        grava.SQL().Add("  DELETE FROM MORVO.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = :UF;");
        grava.SQL().Add("  INSERT INTO MORVO.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:CNPJ, :UF, :XML);");
        grava.SQL().Add("END;");
        grava.ParamByName("CNPJ").SetAsString(cnpj);
        grava.ParamByName("UF").SetAsString(uf);
        grava.ParamByName("XML").SetAsString(xml);
        grava.ExecSQL();
      }
    }

    c = LeRespostaCadastro(xml, BaseDaSessao(cnpj));
  } catch (const std::exception& e) {
    falha(e.what());
  }
  return !pedido_falhou;
}

int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF) {
  Progresso("Incializando variáveis de ambiente");
  Inicializa(CodigoEmpresa);
  _TipoDocumento = tdCNPJ;
  _Documento = CNPJ;
  Progresso("Manager eDoc Consultando Sefaz");

  TXMLCadastro c;
  bool respondeu = true;
  try {
    respondeu = ConsultaCadastro(CNPJ, UF, c);
    // Copied before the answer is rated, so the caller finds the reason in XMLCadastro even when
    // the method returns early below.
    XMLCadastro.XML = c.XML;
    XMLCadastro.SituacaoRetorno = c.SituacaoRetorno;
    XMLCadastro.MotivoRetorno = c.MotivoRetorno;
    Progresso("Analisando retorno");
    Progresso("Retorno: " + c.SituacaoRetorno + " - " + c.MotivoRetorno);
  } catch (const rtl::EAbort&) {
    // An abort is a silent cancel and must reach the caller instead of being shown as a failed
    // connection.
    throw;
  } catch (const std::exception&) {
    c.SituacaoRetorno.clear();
    XMLCadastro.SituacaoRetorno.clear();
    Progresso("Conexão com eDoc falhou");
  }
  // A gateway that cannot be reached must not pass every customer as exempt.
  if (!respondeu) return kNaoConsultado;

  const TRespostaCadastro r = AvaliaCadastro(c, BaseDaSessao(CNPJ));
  XMLCadastro = r.Cadastro;
  // Without a record to show, the labels keep their captions.
  if (r.Mostrado) {
    const TXMLCadastro& m = *r.Mostrado;
    L_nome->Caption = m.Nome;
    R_endereco1->Caption = m.Endereco + " " + m.Numero + " " + m.Bairro + " " + m.Cidade + "-" + m.UF;
    L_cep->Caption = m.CEP;
  }
  return r.Resultado;
}

// Blocks until the window closes. The UF is chosen in the window, and the return value is what the
// last run of cxButton1Click left in _Resultado.
int TF_SEFAZ::ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ) {
  _CodigoEmpresa = CodigoEmpresa;
  _Documento = CNPJ;
  ShowModal();
  return _Resultado;
}

// Runs the inquiry, then looks up the CEP of the record if it has one, and lastly either opens the
// address panel or offers another try. The CEP step may replace _Resultado, so the last switch
// acts on the final value.
void TF_SEFAZ::cxButton1Click(ui::Component*) {
  _Resultado = ConsultaCNPJ(_CodigoEmpresa, _Documento, cmbUF->Text());
  if (_Resultado == kAtivo || _Resultado == kInativo) {
    Progresso("Validando CEP...");
    if (!XMLCadastro.CEP.empty()) {
      switch (_F_CEP->Consulta(XMLCadastro.CEP)) {
        case TF_CEP::kNaoEncontrado:
          Progresso("CEP não encontrado!");
          R_endereco2->Caption = "CEP não encontrado!";
          R_endereco2->Enabled = false;
          // With 3 the panel still opens, but only the registered address can be chosen.
          _Resultado = 3;
          break;
        case TF_CEP::kEncontrado: {
          Progresso("Escolha o endereço e clique em \"Confirmar\".");
          const TDadosCEP& d = _F_CEP->Dados;
          R_endereco2->Caption = d.Endereco + " " + d.Bairro + " " + d.Municipio + "-" + d.UF;
          _Resultado = 0;
          break;
        }
        case TF_CEP::kFalha:
          Progresso(
              "Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e tente consultar "
              "novamente.");
          // With 9 the operator is offered a new inquiry instead of the panel.
          _Resultado = 9;
          break;
        default:
          break;
      }
    }
  }
  switch (_Resultado) {
    case 0:
    case 1:
    case 3:
      Height = v_Height;
      Panel1->Visible = true;
      b_confirmar->Enabled = true;
      break;
    case -1:
    case 2:
    case 9:
      if (ui::MessageDlg("Deseja efetuar nova consulta?", ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo) ==
          ui::mrYes) {
        cmbUF->SetFocus();
        // Leaves the handler without a message and before ModalResult is set, so the window stays
        // open for another UF.
        rtl::Abort();
      }
      ModalResult = ui::mrCancel;
      break;
    default:
      break;
  }
}

void TF_SEFAZ::b_confirmarClick(ui::Component*) {
  // Takes the address of the CEP lookup. The number belongs to the registered street, so it is
  // cleared and not joined to another one; the CEP stays, as it is the one looked up. With the
  // first option XMLCadastro is left as the registry gave it.
  if (R_endereco2->Checked()) {
    const TDadosCEP& d = _F_CEP->Dados;
    XMLCadastro.Endereco = d.Endereco;
    XMLCadastro.Bairro = d.Bairro;
    XMLCadastro.Cidade = d.Municipio;
    XMLCadastro.UF = d.UF;
    XMLCadastro.Numero.clear();
  }
  ModalResult = ui::mrOk;
}
