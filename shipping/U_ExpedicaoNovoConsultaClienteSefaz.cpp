/*
 * Checks the customers of a load list's orders against the state taxpayer registry and shows the
 * outcome as a fixed-width coloured table. gerenciaConsultaClienteSefaz decides whether there is
 * anything to check, arms consulta_pendente_ and opens the window modally; the window's activation
 * then runs the row loop. Each row meets the block history first, then the type of person, and
 * only then the registry, and the Grava... methods store the result. An error that ends the loop
 * waits in erro_ until the modal call has returned.
 */
#include "shipping/U_ExpedicaoNovoConsultaClienteSefaz.h"

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/data/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/Auxiliares.h"
#include "shipping/U_ExpedicaoLogin.h"
#include "shipping/U_SEFAZ.h"

ui::Ref<TF_ExpedicaoNovoConsultaClienteSefaz> F_ExpedicaoNovoConsultaClienteSefaz;

namespace {

// The columns are 8, 31, 17 and 12 characters wide, and the texts below and the rows of
// ConsultaClientesRomaneio must keep to that: 8 for the customer's code, the dash and 22 for the
// name make 31.
constexpr const char* kBorda = "+--------+-------------------------------+-----------------+------------+";
constexpr const char* kTitulos = "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |";
constexpr const char* kHabilitado = " HABILITADO      |     NÃO    |";
constexpr const char* kBloqueado = " BLOQUEADO       |     SIM    |";
constexpr const char* kIsento = " ISENTO          |     NÃO    |";
constexpr const char* kJaBloqueado = " NAO CONSULTADO  |     SIM    |";
constexpr const char* kNaoConsultado = " NAO CONSULTADO  |     NÃO    |";
constexpr const char* kSemWebservice = "UF sem Webservice|     NÃO    |";
constexpr const char* kErro = "***ERRO NA CONSULTA A SEFAZ***";
constexpr const char* kHistoricoConsulta = "Consulta Automática Sefaz";
constexpr const char* kHistoricoSemConsulta =
    "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão na Internet.";

using shipping::auxiliar::ConsultaNaBase;

// Pads on the left: "2011" in 8 places gets four spaces. Text as wide or wider comes back whole,
// so a long number shifts its row instead of losing digits.
std::string ADireita(const std::string& texto, int largura) {
  const int n = static_cast<int>(rtl::Length(texto));
  return n >= largura ? texto : std::string(static_cast<size_t>(largura - n), ' ') + texto;
}

using shipping::auxiliar::TextoDoNumero;

}  // namespace

TF_ExpedicaoNovoConsultaClienteSefaz::TF_ExpedicaoNovoConsultaClienteSefaz(ui::Component* owner)
    : TF_Single_Form5(owner) {
  SetName("F_ExpedicaoNovoConsultaClienteSefaz");
  Caption = "Consulta Cliente Sefaz";
  Position = ui::FormPosition::ScreenCenter;
  Width = 640;
  Height = 480;

  pnlTop = ui::New<ui::Panel>(this, "pnlTop", this);
  pnlTop->Align = ui::Align::Top;
  pnlTop->Height = 48;
  lblConsultandoRomaneio = ui::New<ui::Label>(this, "lblConsultandoRomaneio", pnlTop);
  lblConsultandoRomaneio->Left = 8;
  lblConsultandoRomaneio->Top = 6;
  lblConsultandoRomaneio->Font.Style = ui::FontStyle::Bold;
  barraProgressoConsulta = ui::New<ui::Gauge>(this, "barraProgressoConsulta", pnlTop);
  barraProgressoConsulta->Left = 8;
  barraProgressoConsulta->Top = 24;
  barraProgressoConsulta->Width = 616;
  barraProgressoConsulta->Height = 18;
  redtResultado = ui::New<ui::RichEdit>(this, "redtResultado", this);
  redtResultado->Align = ui::Align::Client;
  redtResultado->ScrollBars = ui::ScrollStyle::Vertical;
  redtResultado->WordWrap = false;
  redtResultado->Font.Name = "Courier New";

  OnActivate = [this](ui::Component* s) { FormActivate(s); };
}

TF_ExpedicaoNovoConsultaClienteSefaz::~TF_ExpedicaoNovoConsultaClienteSefaz() = default;

void TF_ExpedicaoNovoConsultaClienteSefaz::FormCreate(ui::Component* sender) {
  TF_Single_Form5::FormCreate(sender);
  sefaz_ = ui::Create<TF_SEFAZ>(this);
  F_SEFAZ = sefaz_;
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormDestroy(ui::Component* sender) {
  TF_Single_Form5::FormDestroy(sender);
  if (sefaz_) ui::Component::Free(sefaz_);
  sefaz_ = nullptr;
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  // Clears what an earlier call left, as one window can check several load lists. It must come
  // before the activation that fills the table, or the new lines would be wiped.
  barraProgressoConsulta->Progress = 0;
  lblConsultandoRomaneio->Caption = "";
  redtResultado->Lines().Clear();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormActivate(ui::Component*) {
  // Once per call: an error window closing over this one activates it again.
  if (!consulta_pendente_) return;
  // Dropped before the check starts, not after: the row loop calls ProcessMessages, so another
  // activation can arrive while it is still running and must find nothing pending.
  consulta_pendente_ = false;
  try {
    executaConsultaSefaz();
  } catch (...) {
    // Whatever ended the check, an EAbort included, is kept while the modal loop is told to close;
    // gerenciaConsultaClienteSefaz raises it once ShowModal has returned.
    erro_ = std::current_exception();
    ModalResult = ui::mrCancel;
  }
}

void TF_ExpedicaoNovoConsultaClienteSefaz::gerenciaConsultaClienteSefaz(double romaneio) {
  romaneioConsulta = romaneio;
  bloqueado = false;
  qtdeNaoConsultado = 0;
  erro_ = nullptr;
  ConsultaNaBase q;
  // A missing category or a null setting counts as 1, so orders with 0 and null sum to 1 and open
  // the window. All zeros give 0 and a load list without orders gives a null sum; both return with
  // no window.
  q.SQL().Add("SELECT SUM(NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1)) CONSULTAR");
  q.SQL().Add("  FROM MORVO_VEN.PEDIDO P");
  q.SQL().Add("  LEFT OUTER JOIN MORVO_VEN.CATEGORIA_PEDIDO CP ON CP.ID_CATEGORIA_PEDIDO = P.ID_CATEGORIA_PEDIDO");
  q.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  q.Open();
  const bool consultar = q.FieldByName("CONSULTAR").AsFloat() > 0;
  q.Close();
  if (!consultar) return;
  consulta_pendente_ = true;
  ShowModal();
  consulta_pendente_ = false;
  if (erro_) {
    std::exception_ptr e = erro_;
    erro_ = nullptr;
    std::rethrow_exception(e);
  }
}

void TF_ExpedicaoNovoConsultaClienteSefaz::executaConsultaSefaz() { ConsultaClientesRomaneio(romaneioConsulta); }

bool TF_ExpedicaoNovoConsultaClienteSefaz::ClienteBloqueado(double codigo_cliente) {
  ConsultaNaBase q;
  // The sort sits in an inner query because ROWNUM is given out before an ORDER BY of the same
  // level. The newest row decides, the higher id winning between equal dates: no history means not
  // blocked, and a newer row of another TIPO lifts an older "B".
  q.SQL().Add("SELECT TIPO FROM (SELECT H.TIPO FROM MORVO_FIN.HISTORICO_BLOQUEIO_CLIENTE H");
  q.SQL().Add("                   WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE");
  q.SQL().Add("                   ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC)");
  q.SQL().Add(" WHERE ROWNUM = 1");
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(codigo_cliente);
  q.Open();
  return !q.IsEmpty() && q.FieldByName("TIPO").AsString() == "B";
}

void TF_ExpedicaoNovoConsultaClienteSefaz::GravaOcorrencia(double codigo_cliente, const std::string& cgc,
                                                           const std::string& historico, const std::string& xml) {
  const double sequencial = ProximoValorSequencia("MORVO_FIN.SQ_OCORRENCIA_CLIENTE");
  ConsultaNaBase q;
  q.SQL().Add("INSERT INTO MORVO_FIN.OCORRENCIA_CLIENTE");
  q.SQL().Add("  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO,");
  q.SQL().Add("   DATA_CRIACAO, USUARIO, NOME_ARQUIVO, ARQUIVO)");
  q.SQL().Add("VALUES");
  q.SQL().Add("  (:SEQUENCIAL, :CODIGO_CLIENTE, SYSDATE, 'Z', 0, :HISTORICO, SYSDATE, USER, :NOME_ARQUIVO, :ARQUIVO)");
  q.ParamByName("SEQUENCIAL").SetAsFloat(sequencial);
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(codigo_cliente);
  q.ParamByName("HISTORICO").SetAsString(historico);
  // The file name is the CGC, the server's date as ddmmyyyy and ".xml". Without an answer both
  // name and content are stored as null, so neither appears without the other.
  if (!xml.empty()) {
    q.ParamByName("NOME_ARQUIVO").SetAsString(cgc + rtl::FormatDateTime("ddmmyyyy", DataHoraServidor()) + ".xml");
    q.ParamByName("ARQUIVO").SetAsMemo(xml);
  } else {
    q.ParamByName("NOME_ARQUIVO").Clear();
    q.ParamByName("ARQUIVO").Clear();
  }
  q.ExecSQL();
}

// Writes the "B" row that ClienteBloqueado looks for, so the customer's later rows in this check,
// and in later ones, stop at the block instead of asking the registry again.
void TF_ExpedicaoNovoConsultaClienteSefaz::GravaBloqueio(double codigo_cliente) {
  const double id = ProximoValorSequencia("MORVO_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE");
  ConsultaNaBase q;
  q.SQL().Add("INSERT INTO MORVO_FIN.HISTORICO_BLOQUEIO_CLIENTE");
  q.SQL().Add("  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)");
  q.SQL().Add("VALUES (:ID, SYSDATE, 'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CODIGO_CLIENTE, USER, 7)");
  q.ParamByName("ID").SetAsFloat(id);
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(codigo_cliente);
  q.ExecSQL();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::GravaSituacaoPedido(double sequencial_pedido, int tipo_consulta,
                                                               const std::string& situacao) {
  ConsultaNaBase q;
  // DECODE writes the column that matches the type and sets the other to its own value: type 2
  // with "H" fills SITUACAO_SEFAZ_REMESSA and keeps SITUACAO_SEFAZ_EXPEDICAO. A type other than 1
  // or 2 would change neither.
  q.SQL().Add("UPDATE MORVO_VEN.PEDIDO");
  q.SQL().Add("   SET SITUACAO_SEFAZ_EXPEDICAO = DECODE(:TIPO, 1, :SITUACAO, SITUACAO_SEFAZ_EXPEDICAO),");
  q.SQL().Add("       SITUACAO_SEFAZ_REMESSA = DECODE(:TIPO, 2, :SITUACAO, SITUACAO_SEFAZ_REMESSA)");
  q.SQL().Add(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
  q.ParamByName("TIPO").SetAsInteger(tipo_consulta);
  q.ParamByName("SITUACAO").SetAsString(situacao);
  q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(sequencial_pedido);
  q.ExecSQL();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::ConsultaClientesRomaneio(double romaneio) {
  bloqueado = false;
  qtdeNaoConsultado = 0;
  sMsg.clear();
  // Puts "\r" between codes only: 2003, then 2004 gives "2003\r2004". A code is added per blocked
  // row, so a customer with two orders appears twice.
  auto bloqueia = [this](const std::string& cliente) {
    bloqueado = true;
    sMsg += (sMsg.empty() ? "" : "\r") + cliente;
  };

  ConsultaNaBase q;
  auto& s = q.SQL();
  s.Add("SELECT X.*, COUNT(*) OVER () TOTAL FROM (");
  s.Add("SELECT P.SEQUENCIAL_PEDIDO, 1 TIPO_CONSULTA, P.CODIGO_EMPRESA, C.CODIGO_CLIENTE, C.CGC, C.UF,");
  s.Add("       C.TIPO_PESSOA, RPAD(NVL(C.NOME_FANTASIA, ' '), 22) NOME_FANTAZIA");
  s.Add("  FROM MORVO_VEN.PEDIDO P");
  s.Add("  JOIN MORVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO");
  s.Add("  JOIN MORVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE");
  s.Add("  LEFT OUTER JOIN MORVO_VEN.CATEGORIA_PEDIDO CP ON CP.ID_CATEGORIA_PEDIDO = P.ID_CATEGORIA_PEDIDO");
  s.Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  s.Add("   AND NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1");
  // When the load list's LOCAL_EXPEDICAO is "M", only orders marked "L" are taken; with another
  // value, or null, this condition lets every order through.
  s.Add("   AND (NVL(R.LOCAL_EXPEDICAO, ' ') <> 'M' OR P.LOCAL_EXPEDICAO = 'L')");
  // UNION drops equal rows, but the type differs between the halves, so an order that also has a
  // CODIGO_CLIENTE_REMESSA to check yields two rows.
  s.Add("UNION");
  s.Add("SELECT P.SEQUENCIAL_PEDIDO, 2 TIPO_CONSULTA, P.CODIGO_EMPRESA, C.CODIGO_CLIENTE, C.CGC, C.UF,");
  s.Add("       C.TIPO_PESSOA, RPAD(NVL(C.NOME_FANTASIA, ' '), 22) NOME_FANTAZIA");
  s.Add("  FROM MORVO_VEN.PEDIDO P");
  s.Add("  JOIN MORVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO");
  s.Add("  JOIN MORVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE_REMESSA");
  s.Add("  JOIN MORVO_VEN.CATEGORIA_PEDIDO CP ON CP.ID_CATEGORIA_PEDIDO = P.ID_CATEGORIA_PEDIDO");
  s.Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  s.Add("   AND NVL(CP.GERAR_NOTA_REMESSA, 0) = 1");
  s.Add("   AND P.CODIGO_CLIENTE_REMESSA IS NOT NULL");
  s.Add("   AND (NVL(R.LOCAL_EXPEDICAO, ' ') <> 'M' OR P.LOCAL_EXPEDICAO = 'L')");
  s.Add(") X");
  s.Add(" ORDER BY X.SEQUENCIAL_PEDIDO, X.TIPO_CONSULTA");
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  q.Open();

  // Possible even after the sum found orders to check, since that query does not look at
  // LOCAL_EXPEDICAO. The window stays open with this message alone.
  if (q.IsEmpty()) {
    redtResultado->Text = "NÃO EXISTEM PEDIDOS PARA CONSULTAR";
    return;
  }
  barraProgressoConsulta->MaxValue = q.FieldByName("TOTAL").AsInteger();
  lblConsultandoRomaneio->Caption = "Consultando o Romaneio... " + TextoDoNumero(romaneio);
  redtResultado->AddLine(kBorda, ui::colors::Black);
  redtResultado->AddLine(kTitulos, ui::colors::Black);
  redtResultado->AddLine(kBorda, ui::colors::Black);

  for (; !q.Eof(); q.Next()) {
    barraProgressoConsulta->AddProgress(1);
    ui::Application::Current().ProcessMessages();
    const double pedido = q.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
    const int tipo = q.FieldByName("TIPO_CONSULTA").AsInteger();
    const double cliente = q.FieldByName("CODIGO_CLIENTE").AsFloat();
    const std::string codigo = TextoDoNumero(cliente);
    const std::string cgc = q.FieldByName("CGC").AsString();
    const std::string inicio = "|" + ADireita(TextoDoNumero(pedido), 8) + "|" + ADireita(codigo, 8) + "-" +
                               q.FieldByName("NOME_FANTAZIA").AsString() + "|";

    // The block history comes first: a blocked customer costs no query, gets no occurrence and
    // leaves the order's situation untouched. The lookup is outside the try below, so its failure
    // ends the whole check instead of marking one line.
    if (ClienteBloqueado(cliente)) {
      redtResultado->AddLine(inicio + kJaBloqueado, ui::colors::Red);
      bloqueia(codigo);
      continue;
    }
    if (q.FieldByName("TIPO_PESSOA").AsString() != "J") {
      GravaSituacaoPedido(pedido, tipo, "H");
      redtResultado->AddLine(inicio + kHabilitado, ui::colors::Green);
      continue;
    }
    // Covers the query and the writes of one row. The occurrence is written first, so a failure
    // there leaves the order's situation and the block history unchanged.
    try {
      const int resultado =
          sefaz_->ConsultaCNPJ(q.FieldByName("CODIGO_EMPRESA").AsFloat(), cgc, q.FieldByName("UF").AsString());
      const std::string xml = sefaz_->XMLCadastro.XML;
      switch (resultado) {
        case TF_SEFAZ::kAtivo:
          GravaOcorrencia(cliente, cgc, kHistoricoConsulta, xml);
          GravaSituacaoPedido(pedido, tipo, "H");
          redtResultado->AddLine(inicio + kHabilitado, ui::colors::Green);
          break;
        case TF_SEFAZ::kInativo:
          GravaOcorrencia(cliente, cgc, kHistoricoConsulta, xml);
          GravaBloqueio(cliente);
          GravaSituacaoPedido(pedido, tipo, "B");
          redtResultado->AddLine(inicio + kBloqueado, ui::colors::Red);
          bloqueia(codigo);
          break;
        case TF_SEFAZ::kOutraResposta:
          GravaOcorrencia(cliente, cgc, kHistoricoConsulta, xml);
          GravaSituacaoPedido(pedido, tipo, "H");
          redtResultado->AddLine(inicio + kIsento, ui::colors::Green);
          break;
        case 2:
          GravaOcorrencia(cliente, cgc, kHistoricoConsulta, xml);
          GravaSituacaoPedido(pedido, tipo, "H");
          redtResultado->AddLine(inicio + kSemWebservice, ui::colors::Green);
          break;
        // The remaining results leave the order at "N", with the history text about the
        // connection. The count goes up per row, so one customer can raise it more than once.
        default:
          GravaOcorrencia(cliente, cgc, kHistoricoSemConsulta, xml);
          GravaSituacaoPedido(pedido, tipo, "N");
          redtResultado->AddLine(inicio + kNaoConsultado, ui::colors::Black);
          qtdeNaoConsultado += 1;
          break;
      }
    } catch (const rtl::EAbort&) {
      // An abort passes the per-row handler and reaches FormActivate, which ends the check; for
      // other exceptions the error text takes the place of the row's line and the loop goes on.
      throw;
    } catch (const std::exception&) {
      redtResultado->AddLine(kErro, ui::colors::Red);
    }
  }
  redtResultado->AddLine(kBorda, ui::colors::Black);
}

bool TF_ExpedicaoNovoConsultaClienteSefaz::validarPedidosSemConsulta() {
  ConsultaNaBase q;
  // A user without an employee row, or with the flag at anything but 1, is refused. The warning is
  // shown first because the abort itself is silent.
  q.SQL().Add("SELECT F.LIBERA_PEDIDO_SEM_SINTEGRA FROM MORVO_RH.FUNCIONARIO F");
  q.SQL().Add(" WHERE F.USERNAME = :USERNAME");
  q.ParamByName("USERNAME").SetAsString(rtl::Trim(UsuarioAtual()));
  q.Open();
  const bool permite = !q.IsEmpty() && q.FieldByName("LIBERA_PEDIDO_SEM_SINTEGRA").AsInteger() == 1;
  q.Close();
  if (!permite) {
    ui::MessageDlg("Usuário sem permissão para Liberar Romaneio", ui::MsgDlgType::Warning, ui::mbOK);
    rtl::Abort();
  }
  F_ExpedicaoLogin = ui::Create<TF_ExpedicaoLogin>(&core::App());
  // Frees the login window on every way out, also when ShowModal throws. Conectou is still read in
  // time, as a return value is made before the locals are destroyed.
  ui::Owned<TF_ExpedicaoLogin> login(F_ExpedicaoLogin.get());
  login->ShowModal();
  return login->Conectou;
}
