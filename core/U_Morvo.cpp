// U_Morvo's routines on the database.
#include "core/U_Morvo.h"

#include <unistd.h>

#include <cstdlib>

#include "core/library.h"
#include "platform/data/query.h"
#include "platform/data/string_list.h"
#include "platform/db/oracle_translate.h"
#include "platform/db/session.h"
#include "platform/report/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"

namespace {

// The query of one call, on "Data_Base" unless told otherwise.
class Consulta : public data::Query {
 public:
  // The database is set in the constructor, before any SQL is added, so a routine that builds a
  // Consulta never runs against an unnamed one. SetaDataUtilizacaoLayout is the one caller that
  // passes a name.
  explicit Consulta(std::string_view database = core::kDataBase) : data::Query(core::Databases()) {
    SetDatabaseName(std::string(database));
  }
};

// Indexed by the ordinal of TRecursoIntegracaoProtheus, so the order must follow the enum: riABATE
// has ordinal 5 and must stay the sixth entry. ExecutaIntegracaoProtheus also looks its procedure
// up by these names, so a slip here would call another resource's procedure.
const char* const kRecursos[] = {
    "riGRUPO",    "riFAMILIA",  "riPRODUTO",        "riRECEBIMENTOANIMAIS", "riACERTOPECUARISTA",
    "riABATE",    "riQUARTEIO", "riDESOSSA",        "riRECLASSIFICACAO",    "riREPROCESSO",
    "riINVENTARIO", "riROMANEIOEXPEDICAO", "riDEVOLUCAOFISICA", "riRECEPCAOPRODUTO",
};

// Also indexed by ordinal. These texts are stored in the PROCESSO column of the label log, so a
// changed spelling would no longer match the rows already written.
const char* const kProcessos[] = {"EXPEDICAO", "RECEPCAO", "DEVOLUCAO"};

}  // namespace

std::string IdentificadorRecurso(TRecursoIntegracaoProtheus recurso) {
  const int i = static_cast<int>(recurso);
  // An enum can hold a number outside its list after a cast, hence the check at both ends: 13
  // gives "riRECEPCAOPRODUTO", while 14 and -1 give an empty text instead of reading past the
  // table.
  return i >= 0 && i < static_cast<int>(std::size(kRecursos)) ? kRecursos[i] : "";
}

std::string IdentificadorProcesso(TLogEtiquetaProcesso processo) {
  const int i = static_cast<int>(processo);
  return i >= 0 && i < static_cast<int>(std::size(kProcessos)) ? kProcessos[i] : "";
}

rtl::Variant BuscaValor(std::string_view tabela, std::string_view campo, std::string_view campo_chave,
                        std::string_view condicao, const rtl::Variant& valor_chave) {
  Consulta q;
  // With MORVO_VEN.ENTIDADE, NOME, ID_ENTIDADE and the condition "ATIVA = 1", the text becomes
  // "SELECT NOME FROM MORVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :1" followed by "AND (ATIVA = 1)".
  q.SQL().Add("SELECT " + std::string(campo) + " FROM " + std::string(tabela) + " WHERE " + std::string(campo_chave) +
              " = :1");
  // The parentheses keep an OR inside the condition from escaping the key: without them "A = 1 OR
  // B = 2" would also match rows of other keys.
  if (!condicao.empty()) q.SQL().Add("AND (" + std::string(condicao) + ")");
  q.ParamByName("1").SetAsString(valor_chave.AsString());
  q.Open();
  if (q.IsEmpty()) return rtl::Variant::Null();
  // Further rows are ignored. Without an ORDER BY the database decides which row comes first, so
  // the key should identify a single one.
  return q.Fields(0).Value();
}

rtl::Variant LeConfiguracao(std::string_view coluna) {
  Consulta q;
  q.SQL().Add("SELECT " + std::string(coluna) + " FROM MORVO.CONFIG_MORVO");
  q.Open();
  if (q.IsEmpty()) return rtl::Variant::Null();
  return q.Fields(0).Value();
}

rtl::Variant EmpresaAtual() {
  Consulta q;
  // A function selected from DUAL gives one row, which is why no emptiness check follows, here or
  // in the other DUAL queries.
  q.SQL().Add("select MORVO.PKG_MORVO.Get_Empresa EMPRESA from dual");
  q.Open();
  return rtl::Variant(q.FieldByName("EMPRESA").AsInteger());
}

std::string NomeEmpresa(double codigo_empresa) {
  // Decided before the Consulta exists, so 0 and negative codes get their answer even where no
  // database is available.
  if (codigo_empresa <= 0) return "<Todas>";
  Consulta q;
  q.SQL().Add("SELECT RAZAO_SOCIAL FROM MORVO_FIS.EMPRESA WHERE Codigo_Empresa = :CODIGO_EMPRESA");
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(codigo_empresa);
  q.Open();
  if (q.IsEmpty()) return "";
  return rtl::UpperCase(q.FieldByName("RAZAO_SOCIAL").AsString());
}

std::shared_ptr<const report::Picture> LogotipoEmpresa() {
  // The try spans the query and the decoding of the picture, so unreadable image bytes end in a
  // null pointer just as a missing logo does. Callers must test the pointer.
  try {
    Consulta q;
    q.SQL().Add("SELECT LOGOTIPO FROM MORVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = MORVO.PKG_MORVO.GET_EMPRESA");
    q.Open();
    if (q.IsEmpty() || q.Fields(0).IsNull()) return nullptr;
    return report::Picture::FromBytes(q.Fields(0).AsString());
  } catch (...) {
    // A report without a logo is better than no report.
    return nullptr;
  }
}

std::string UsuarioAtual() {
  Consulta q;
  q.SQL().Add("SELECT USER FROM DUAL");
  q.Open();
  return q.FieldByName("USER").AsString();
}

int CodigoUsuarioAtual() {
  Consulta q;
  q.SQL().Add("select uid \"CODIGO_USER\" from dual");
  q.Open();
  return q.FieldByName("CODIGO_USER").AsInteger();
}

bool RetornaUm(std::string_view, std::string_view) { return true; }

rtl::DateTime DataHoraServidor() {
  Consulta q;
  q.SQL().Add("SELECT SYSDATE Data FROM DUAL");
  q.Open();
  return q.FieldByName("Data").AsDateTime();
}

double ProximoValorSequencia(std::string_view sequencia) {
  // Kept outside the try because the catch needs the name for its message.
  const std::string nome = rtl::Trim(sequencia);
  // The name check sits inside the try on purpose: a refused name leaves through the same catch as
  // a database failure, and the caller sees one message for both.
  try {
    // The name goes into the SQL text: nothing but a sequence name may.
    if (!db::IsSafeQualifiedName(nome)) throw rtl::Exception(nome);
    Consulta q;
    q.SQL().Add("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
    q.Open();
    // A double holds whole numbers exactly up to 2^53, which bounds the sequence values that come
    // back unrounded.
    return q.FieldByName("SEQUENCIAL").AsFloat();
  } catch (const std::exception&) {
    throw rtl::Exception("Sequence " + nome + " não existe!");
  }
}

void LimpaClausulaIn(int chave) {
  Consulta q;
  q.SQL().Add("DELETE MORVO.CLAUSULA_IN WHERE CHAVE = :Chave");
  q.ParamByName("Chave").SetAsInteger(chave);
  q.ExecSQL();
}

// One call adds one row, so a list of three values takes three calls with the same key. Nothing
// here looks at rows already there, so LimpaClausulaIn has to run first when the key is reused.
void GravaClausulaIn(int chave, const rtl::Variant& valor) {
  // The fragment carries the closing parenthesis too: for an Integer the lines join as "( CHAVE ,
  // NUMERO ) VALUES ( :CHAVE , :DADOS )".
  const char* coluna = nullptr;
  switch (valor.Type()) {
    case rtl::VarType::Smallint:
    case rtl::VarType::Integer:
    case rtl::VarType::Single:
    case rtl::VarType::Double:
    case rtl::VarType::Currency:
    case rtl::VarType::Byte: coluna = "NUMERO ) "; break;
    case rtl::VarType::Date: coluna = "DATA )"; break;
    case rtl::VarType::String:
    case rtl::VarType::UString: coluna = "CARACTER ) "; break;
    default: throw rtl::Exception("Tipo de dado inválido!");
  }
  Consulta q;
  q.SQL().Add("INSERT INTO MORVO.CLAUSULA_IN ( CHAVE , ");
  q.SQL().Add(coluna);
  q.SQL().Add("VALUES ( :CHAVE , :DADOS )");
  q.ParamByName("CHAVE").SetAsInteger(chave);
  q.ParamByName("DADOS").SetAsString(valor.AsString());
  q.ExecSQL();
}

void GravaLogLeituraEtiqueta(std::string_view chave, std::string_view codbar, std::string_view terminal,
                             TLogEtiquetaProcesso processo) {
  Consulta q;
  // Insert and commit travel as one block, so the reading stays logged even when the caller later
  // rolls back its own work.
  q.SQL().Add("BEGIN");
  q.SQL().Add("  INSERT INTO MORVO.LOG_LEITURA_ETIQUETA");
  q.SQL().Add("    (ID_LOG_LEITURA_ETIQUETA, USUARIO, DATA, TERMINAL, CODBAR, CHAVE, PROCESSO)");
  q.SQL().Add("  VALUES");
  // Id, user and time are taken on the server, so a station with a wrong clock does not disturb
  // the log.
  q.SQL().Add("    (MORVO.SQ_LOG_LEITURA_ETIQUETA.NEXTVAL, TRIM(USER), SYSDATE, :TERMINAL, :CODBAR, :CHAVE, :PROCESSO);");
  q.SQL().Add("  COMMIT;");
  q.SQL().Add("END;");
  q.ParamByName("TERMINAL").SetAsString(std::string(terminal));
  q.ParamByName("CODBAR").SetAsString(std::string(codbar));
  q.ParamByName("CHAVE").SetAsString(std::string(chave));
  q.ParamByName("PROCESSO").SetAsString(IdentificadorProcesso(processo));
  q.ExecSQL();
}

std::string NomeTerminal() {
  // getenv gives null for an unset variable, and a string must not be built from null; the empty
  // text used instead leads to the computer's name below.
  const char* cliente = std::getenv("ClientName");
  std::string nome = rtl::Trim(cliente ? cliente : "");
  // Values a remote-desktop session gives when it has no real client name;
  // 'ÿ' may come as UTF-8 or as the single byte the old code page had.
  if (nome.empty() || nome == "Console" || nome == "MS Sans Serif" || rtl::Length(nome) < 4 ||
      nome.find('?') != std::string::npos || nome.find("\xC3\xBF") != std::string::npos ||
      nome.find('\xFF') != std::string::npos) {
    // gethostname need not terminate a name it had to cut. The zeroed buffer and the size of one
    // less keep a final '\0' in place.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    std::string computador = host;
    // The computer name of a workstation: the host's first label, at most
    // 15 characters as the old 16-character buffer held.
    computador = computador.substr(0, computador.find('.'));
    // "estacao-expedicao-07.rede" loses its domain above and becomes "estacao-expedic" here, as
    // Copy counts from 1. A host without a dot is kept whole by substr, since find then gives
    // npos.
    nome = rtl::Copy(computador, 1, 15);
  }
  return rtl::UpperCase(nome);
}


int EntidadeAtiva(double id_entidade) {
  Consulta q;
  q.SQL().Add("SELECT ATIVA FROM MORVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID_ENTIDADE");
  q.ParamByName("ID_ENTIDADE").SetAsFloat(id_entidade);
  q.Open();
  if (q.IsEmpty()) return 0;
  return q.FieldByName("ATIVA").AsInteger();
}

// The block's one call as one statement: a block costs a round trip of its
// own for its savepoint (or transaction) on each side of the call, and a
// label marks its layout used for every label it prints.
void SetaDataUtilizacaoLayout(std::string_view database_name, double id_layout_exp) {
  Consulta q(database_name);
  q.SQL().Add("SELECT MORVO_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO(:ID_LAYOUT_EXP) FROM DUAL");
  q.ParamByName("ID_LAYOUT_EXP").SetAsFloat(id_layout_exp);
  // The statement is a SELECT, so it is opened rather than executed. The function does its work
  // while the row is produced, and its result is not read.
  q.Open();
}

bool IntegracaoProtheusAtiva() {
  Consulta q;
  q.SQL().Add("SELECT COUNT(*) QTD FROM MORVO_MAT.INTEGRACAO_API");
  q.SQL().Add(" WHERE UPPER(NOME) LIKE '%PROTHEUS%' AND URL IS NOT NULL");
  q.Open();
  // COUNT(*) gives one row even when nothing matches, so QTD can be read without an emptiness
  // check.
  return q.FieldByName("QTD").AsInteger() > 0;
}

bool RecursoIntegracaoExiste(std::string_view api, std::string_view recurso) {
  Consulta q;
  q.SQL().Add("SELECT COUNT(*) QTD");
  q.SQL().Add("  FROM MORVO_MAT.INTEGRACAO_RECURSO R, MORVO_MAT.INTEGRACAO_API A");
  q.SQL().Add(" WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API");
  q.SQL().Add("   AND UPPER(R.NOME_RECURSO) = UPPER(:RECURSO)");
  // INSTR, not LIKE: the name is text, its '%' and '_' are no wildcards.
  q.SQL().Add("   AND INSTR(UPPER(A.NOME), UPPER(:API)) > 0");
  q.SQL().Add("   AND A.URL IS NOT NULL");
  q.ParamByName("RECURSO").SetAsString(std::string(recurso));
  q.ParamByName("API").SetAsString(std::string(api));
  q.Open();
  return q.FieldByName("QTD").AsInteger() > 0;
}

bool ExecutaIntegracaoProtheus(TRecursoIntegracaoProtheus recurso, std::string_view chave, int operacao,
                               std::string_view extra) {
  // Copy counts from 1, so starting at 3 drops the "ri": riABATE becomes "ABATE". The 1000 is
  // merely longer than the longest identifier.
  const std::string nome = rtl::Copy(IdentificadorRecurso(recurso), 3, 1000);
  // Declared outside the block so that the lookup query is freed before a message box waits for
  // the user or the procedure runs.
  std::string procedimento;
  {
    Consulta q;
    q.SQL().Add("SELECT R.STORED_PROCEDURE");
    q.SQL().Add("  FROM MORVO_MAT.INTEGRACAO_RECURSO R, MORVO_MAT.INTEGRACAO_API A");
    q.SQL().Add(" WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API");
    // Case counts here, unlike in RecursoIntegracaoExiste: the console has to hold
    // "RECEPCAOPRODUTO" in capitals for the procedure to be found.
    q.SQL().Add("   AND R.NOME_RECURSO = :NOME_RECURSO");
    q.SQL().Add("   AND UPPER(A.NOME) LIKE '%PROTHEUS%'");
    q.SQL().Add("   AND A.URL IS NOT NULL");
    q.ParamByName("NOME_RECURSO").SetAsString(nome);
    q.Open();
    // No row and a row with a blank procedure both leave the text empty, and so lead to the same
    // message.
    if (!q.IsEmpty()) procedimento = rtl::Trim(q.FieldByName("STORED_PROCEDURE").AsString());
  }
  if (procedimento.empty()) {
    ui::MessageDlg("Recurso (" + nome + ") não lozalizado no Console de Integração. Por favor verifique.",
                   ui::MsgDlgType::Information, ui::mbOK);
    return false;
  }
  // The name comes from configuration and goes into the block's text.
  if (!db::IsSafeQualifiedName(procedimento)) {
    ui::MessageDlg("Procedimento (" + procedimento + ") do recurso (" + nome +
                       ") inválido no Console de Integração. Por favor verifique.",
                   ui::MsgDlgType::Information, ui::mbOK);
    return false;
  }
  const char* operacoes[] = {"I", "U", "D"};
  const std::string letra = operacao >= 0 && operacao <= 2 ? operacoes[operacao] : "";
  // The try covers the call alone. A database error in the lookup above still reaches the caller
  // as an exception, not as a box and false.
  try {
    Consulta q;
    // Block text and binds change together: the third argument exists for this resource alone, and
    // for the others `extra` is ignored.
    if (recurso == riRECLASSIFICACAO) {
      q.SQL().Add("BEGIN " + procedimento + "(:CHAVE, :OPERACAO, :EXTRA); END;");
      q.ParamByName("EXTRA").SetAsString(std::string(extra));
    } else {
      q.SQL().Add("BEGIN " + procedimento + "(:CHAVE, :OPERACAO); END;");
    }
    q.ParamByName("CHAVE").SetAsString(std::string(chave));
    q.ParamByName("OPERACAO").SetAsString(letra);
    q.ExecSQL();
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::MsgDlgType::Information, ui::mbOK);
    return false;
  }
  return true;
}

namespace {

// Another session's lock on the hand-over ends the wait with an error instead
// of hanging the host; the session's own setting comes back afterwards.
class EsperaDoRepasse {
 public:
  // The old value must be read before the new one is set, or there would be nothing to restore. If
  // a step here throws, the destructor does not run, because the object was never complete.
  EsperaDoRepasse() {
    Consulta q;
    q.SQL().Add("SELECT current_setting('lock_timeout') V FROM DUAL");
    q.Open();
    anterior_ = q.FieldByName("V").AsString();
    Define("5s");
  }
  ~EsperaDoRepasse() {
    // Destructors are noexcept by default, so an exception leaving this one would end the program,
    // above all while a lock error is already unwinding.
    try {
      Define(anterior_);
    } catch (const std::exception&) {
      // The session is gone, and its setting with it.
    }
  }

 private:
  static void Define(const std::string& valor) {
    Consulta q;
    // The false makes the setting last for the session instead of the transaction, which is why it
    // has to be put back by hand.
    q.SQL().Add("SELECT set_config('lock_timeout', :V, false) V FROM DUAL");
    q.ParamByName("V").SetAsString(valor);
    q.Open();
  }
  std::string anterior_;
};

std::string LeELimpaParametrosSessao() {
  data::StringList linhas;
  {
    Consulta q;
    q.SQL().Add("SELECT * FROM MORVO.MORVO_SESSION");
    // The asterisks are plain characters of the names; only '%' is a wildcard.
    q.SQL().Add(" WHERE NAME LIKE '*BDE*%'");
    q.SQL().Add(" ORDER BY N_VALUE");
    q.Open();
    // A row named "*BDE*USER" with C_VALUE "ANA" becomes the line "USER=ANA".
    for (q.First(); !q.Eof(); q.Next())
      linhas.Add(rtl::StringReplace(q.FieldByName("NAME").AsString(), "*BDE*", "", rtl::rfReplaceAll) + "=" +
                 q.FieldByName("C_VALUE").AsString());
  }
  {
    // Uses the same pattern as the read, so session rows with other names stay. The reading query
    // is already freed by its own block.
    Consulta q;
    q.SQL().Add("delete morvo.morvo_session where name like '*BDE*%'");
    q.ExecSQL();
  }
  return linhas.Text();
}

}  // namespace

std::string LeParametrosSessao() {
  try {
    // Must be declared before the read: it then outlives it, and the old timeout is back before
    // the catch below runs.
    EsperaDoRepasse espera;
    return LeELimpaParametrosSessao();
  } catch (const db::ServerError& e) {
    // 55P03 is PostgreSQL's lock_not_available, raised when lock_timeout runs out. Other server
    // errors are rethrown untouched, with their type and state.
    if (e.SqlState() != "55P03") throw;
    throw rtl::Exception(
        "the session parameters could not be read: another session holds a lock on morvo.morvo_session "
        "(waited 5 s)");
  }
}
