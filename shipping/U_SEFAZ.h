// TF_SEFAZ ("Consulta Cadastro"): one query of the state taxpayer registry
// for a CNPJ and a state, asked of the company's invoice gateway over HTTP
// (GET /ManagerAPIWeb/nfe/conscad), with a one-day cache of the answers in
// MORVO.CACHE_CADASTRO shared by every workstation. ConsultaCNPJ runs it
// for the load-list customer check; ConsultaNovoCNPJ shows the window as a
// dialog that lets the user compare the registry's address with the
// postal-code service's (TF_CEP).
//
// The gateway's settings are those of the session's current company
// (MORVO_FIS.EMPRESA and MORVO_NFE.PARAMETROS). Its password goes only into
// the request's basic authentication: it is never shown, logged or put into
// an error text. Over https the gateway's certificate is verified; [sefaz]
// of the settings file may name CA_BUNDLE (the CAs to trust) and TIMEOUT_MS
// (the time a request may take, 12000 when absent).
//
// The answer is read by a plain search for its element tags (GetValueTag),
// never parsed as a document.
//
// User-interface thread; every query runs on "Data_Base".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

class TF_CEP;

struct TXMLCadastro {
  std::string XML;               // the whole answer
  std::string SituacaoRetorno;   // cStat
  std::string MotivoRetorno;     // xMotivo, or the reason of a failure
  std::string SituacaoCadastro;  // cSit: "1" active
  std::string Nome;
  std::string Fantasia;
  std::string CNPJ;
  std::string IE;
  std::string Endereco;
  std::string Numero;
  std::string Bairro;
  std::string Cidade;
  std::string CEP;
  std::string UF;
  std::string RegimeApuracao;
  std::string CNAE;
};

enum TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

class TF_SEFAZ : public ui::Form {
 public:
  // ConsultaCNPJ's results.
  static constexpr int kAtivo = 0;
  static constexpr int kInativo = 1;
  static constexpr int kOutraResposta = -1;
  // The gateway could not be asked (the request failed or timed out).
  static constexpr int kNaoConsultado = 9;

  explicit TF_SEFAZ(ui::Component* owner);
  ~TF_SEFAZ() override;
  std::string_view ClassName() const override { return "TF_SEFAZ"; }

  ui::Label* Label1;  // "UF"
  ui::ComboBox* cmbUF;
  ui::Label* LTipoDocumento;
  ui::Edit* edDocumento;
  ui::Label* Label3;  // "Progresso da Consulta:"
  ui::Label* LProgresso;
  ui::Button* cxButton1;  // "&Prosseguir"
  ui::Panel* Panel1;
  ui::Label* L_nome;
  ui::RadioButton* R_endereco1;  // the registry's address
  ui::RadioButton* R_endereco2;  // the postal-code service's address
  ui::Label* L_cep;
  ui::Button* b_confirmar;

  TXMLCadastro XMLCadastro;

  // 0 the registration is active, 1 it is not, 9 the gateway could not be
  // asked, -1 any other answer or no gateway settings. Fills XMLCadastro and
  // the labels. The company argument is not used: the settings are those of
  // the session's current company. Database errors of the customer's state
  // registration lookup (status 112) propagate.
  int ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF);
  // Keeps the company and the CNPJ, shows the window modally and returns the
  // dialog's result.
  int ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ);
  void Inicializa(double CodigoEmpresa);
  std::string NomeDocumento() const;  // "CNPJ", "IE" or "CPF"

  // The database lookups that reading an answer needs.
  struct TBaseCadastro {
    // The city of a municipality code in a state; empty when none.
    std::function<std::string(const std::string& cmun, const std::string& uf)> Cidade;
    // The customer's own state registration as written, empty when none;
    // asked only of an answer with several registrations (112).
    std::function<std::string()> InscricaoCliente;
  };
  // What an answer comes to.
  struct TRespostaCadastro {
    int Resultado = kOutraResposta;  // kAtivo, kInativo or kOutraResposta
    TXMLCadastro Cadastro;           // the registration chosen, with the answer's status
    // The registration the window's labels show; none when none had an address.
    std::optional<TXMLCadastro> Mostrado;
  };
  // The gateway's answer (UTF-8): its status, its reason and its first
  // registration, names decoded. An exception text of the gateway gives an
  // empty status and that text as the reason; so does a failed lookup.
  static TXMLCadastro LeRespostaCadastro(const std::string& xml, const TBaseCadastro& base);
  // 111: the one registration decides; 112: the first active one or the
  // customer's own, else the last, and none at all is active; any other
  // status is kOutraResposta. Errors of the lookups of 112 propagate.
  static TRespostaCadastro AvaliaCadastro(const TXMLCadastro& lido, const TBaseCadastro& base);

  // The text between the first "<tag>" and the first "</tag>" when both
  // occur; else empty.
  static std::string GetValueTag(std::string_view sTag, std::string_view sXML);
  static bool FindString(std::string_view sSubString, std::string_view sString);

  virtual void FormCreate(ui::Component* sender);
  virtual void FormDestroy(ui::Component* sender);
  virtual void FormShow(ui::Component* sender);
  virtual void cmbUFKeyPress(ui::Component* sender, char32_t& key);
  virtual void cxButton1Click(ui::Component* sender);
  virtual void b_confirmarClick(ui::Component* sender);

 private:
  // The registry query into `cadastro`; false when the request itself failed
  // (no answer, an error status, a time-out), with the reason in
  // MotivoRetorno. Never raises.
  bool ConsultaCadastro(const std::string& cnpj, const std::string& uf, TXMLCadastro& cadastro);
  void Progresso(std::string_view texto);
  // The registration's fields of one infCad element (names decoded).
  static void LeRegistro(std::string_view inf, TXMLCadastro& c);
  // Its address; the city from xMun, or from cMun in the state, when `onde`
  // holds that element.
  static void LeEndereco(std::string_view inf, std::string_view onde, TXMLCadastro& c, const TBaseCadastro& base);
  // The lookups on the session: the city of cMun in the state from
  // MORVO_FIN.CIDADE, the registration of the customer of `cnpj`.
  static TBaseCadastro BaseDaSessao(const std::string& cnpj);

  double _CodigoEmpresa = 0;
  TTipoDocumentoConsulta _TipoDocumento = tdCNPJ;
  std::string _Documento;
  int _Resultado = -1;
  TF_CEP* _F_CEP = nullptr;
  int v_Height = 0;
};

extern ui::Ref<TF_SEFAZ> F_SEFAZ;

// Named (&amp;, &eacute;, ... the XML and Latin-1 names) and numeric (&#233;,
// &#xE9;) character references replaced by their characters; a reference
// that names nothing stays as written.
std::string DecodificaEntidadesHtml(std::string_view texto);
// Every byte but letters, digits and "-._~" as %XX, for a query string.
std::string CodificaParametroUrl(std::string_view texto);
