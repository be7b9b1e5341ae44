// U_Morvo: the small database chores every subsystem calls on the shared
// session, and a few text and control routines.
//
// Every routine that touches the database makes its own query for the call
// on "Data_Base" (SetaDataUtilizacaoLayout: on the database it is given) and
// frees it before returning. None commits except GravaLogLeituraEtiqueta;
// database errors reach the caller unchanged unless a routine says
// otherwise. Table, column, condition and sequence names are SQL text written
// by the system's code, never by a user: values always travel as binds.
//
// Threads: the caller's. The shared session serves the user-interface thread
// and the label-job thread, which never use it at the same time.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "forms/base/RegistroAlterado.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"

namespace data {
class DataSet;
class Query;
}  // namespace data
namespace report {
class Picture;
}
namespace ui {
class WinControl;
}

// Resources of the outside management system, in the order of their ordinal
// values 0 to 13. A resource's name in the integration console is its
// identifier without the leading "ri".
enum TRecursoIntegracaoProtheus {
  riGRUPO, riFAMILIA, riPRODUTO, riRECEBIMENTOANIMAIS, riACERTOPECUARISTA, riABATE, riQUARTEIO, riDESOSSA,
  riRECLASSIFICACAO, riREPROCESSO, riINVENTARIO, riROMANEIOEXPEDICAO, riDEVOLUCAOFISICA, riRECEPCAOPRODUTO,
};
std::string IdentificadorRecurso(TRecursoIntegracaoProtheus recurso);  // "riGRUPO"; "" out of range

// The process in which a label was read; the log stores its identifier.
enum TLogEtiquetaProcesso { EXPEDICAO, RECEPCAO, DEVOLUCAO };
std::string IdentificadorProcesso(TLogEtiquetaProcesso processo);  // "EXPEDICAO"; "" out of range

// The first column of the first row of "SELECT campo FROM tabela WHERE
// campo_chave = :1" (plus the line "AND (condicao)" when the condition is not
// empty), with :1 bound as the key's text; Null when there is no row. A null
// key looks up the empty text, which is null, so it finds nothing. The
// names and the condition go into the text as they stand: they are the
// program's own, never what an operator typed.
rtl::Variant BuscaValor(std::string_view tabela, std::string_view campo, std::string_view campo_chave,
                        std::string_view condicao, const rtl::Variant& valor_chave);
// A column of the configuration row MORVO.CONFIG_MORVO, named by the
// program; Null when the table has no row. An unknown column is a database
// error.
rtl::Variant LeConfiguracao(std::string_view coluna);
// The session's current company, as an Integer variant.
rtl::Variant EmpresaAtual();
// "<Todas>" for 0 or less (without a query); else the company's legal name
// with the letters a to z upper-cased; "" when there is no such company.
std::string NomeEmpresa(double codigo_empresa);
// The current company's logo; null when there is none, it is null, or
// anything at all fails.
std::shared_ptr<const report::Picture> LogotipoEmpresa();
// The database user of the session.
std::string UsuarioAtual();
// That user's numeric id on the server (Oracle's UID).
int CodigoUsuarioAtual();
// The permission of an action on a window: every action is allowed on
// every window.
bool RetornaUm(std::string_view acao, std::string_view janela);
// The database server's date and time (SYSDATE).
rtl::DateTime DataHoraServidor();
// The next value of the sequence named by the trimmed argument. Any failure
// (no such sequence, a name that is not one) raises
// "Sequence <name> não existe!".
double ProximoValorSequencia(std::string_view sequencia);

// Key lists of MORVO.CLAUSULA_IN for "IN (SELECT ... WHERE CHAVE = n)"
// conditions: the owner clears the list and writes it before its query runs.
void LimpaClausulaIn(int chave);
// One value into the column of its type: Smallint, Integer, Single, Double,
// Currency and Byte into NUMERO, Date into DATA, 8- and 16-bit strings into
// CARACTER, as text the database reads under the session's national-language
// settings. Any other type (Null, Empty, Boolean, OleStr, Int64, Word,
// ShortInt, LongWord) raises "Tipo de dado inválido!" and writes nothing.
void GravaClausulaIn(int chave, const rtl::Variant& valor);

// Logs a label read (morvo.log_leitura_etiqueta) and commits inside the
// block, so whatever else the session had pending is committed with it.
void GravaLogLeituraEtiqueta(std::string_view chave, std::string_view codbar, std::string_view terminal,
                             TLogEtiquetaProcesso processo);
// The workstation's name for logs and device parameters: the remote-desktop
// client's name ("ClientName"), unless that is empty, "Console", "MS Sans
// Serif", shorter than 4 characters or holds '?' or 'ÿ', when it is the
// computer's name (at most 15 characters); letters a to z upper-cased.
std::string NomeTerminal();
// `ativa` of the entity (1 active, 0 not); 0 when there is no such entity.
int EntidadeAtiva(double id_entidade);
// Records that a label layout was used, on the database of that name.
void SetaDataUtilizacaoLayout(std::string_view database_name, double id_layout_exp);

// The outside system's API is configured with a URL.
bool IntegracaoProtheusAtiva();
// A resource of that name (ignoring case) belongs to an API whose name holds
// `api` (ignoring case) and has a URL.
bool RecursoIntegracaoExiste(std::string_view api, std::string_view recurso);
// Calls the procedure the console configures for the resource with the key
// and the operation letter (0 "I", 1 "U", 2 "D", else ""), and for
// riRECLASSIFICACAO the extra text too. Without a configured procedure, or
// with one whose name is not a plain (schema.package.)routine name, or when
// the call fails, an information box says so and the result is false.
bool ExecutaIntegracaoProtheus(TRecursoIntegracaoProtheus recurso, std::string_view chave, int operacao,
                               std::string_view extra);

// Every occurrence of `busca` replaced, scanning left to right; replaced text
// is not scanned again; an empty search changes nothing; case-sensitive.
std::string SubstituiTexto(std::string_view texto, std::string_view busca, std::string_view troca);
// SubstituiTexto on every line of the query's SQL, line by line.
void SubstituiNoSQL(data::Query& query, std::string_view busca, std::string_view troca);
// Every line trimmed and followed by one blank, joined; the result trimmed.
std::string JuntaLinhas(std::string_view texto);
// Pairs of hexadecimal digits as bytes (an odd last digit is ignored; the
// first pair that is not hexadecimal stops the conversion and the bytes left
// are zero), read as UTF-16 little-endian characters (an odd last byte is
// ignored), returned as UTF-8. Never fails.
std::string HexParaTexto(std::string_view hex);
// Makes the editable controls inside `container` (at every depth) editable
// or not: plain and data-aware edits become read-only when not enabled;
// other edits, buttons, speed buttons, radio groups, check boxes, date edits,
// lookup combo boxes and grid-pack grids become disabled. Other controls are
// left alone.
void HabilitaControles(ui::WinControl& container, bool habilitado);
// A copy of se_verdadeiro when the condition converts to true, else of
// se_falso. A condition that does not convert (Null) raises EConvertError.
rtl::Variant IIfVariant(const rtl::Variant& condicao, const rtl::Variant& se_verdadeiro,
                        const rtl::Variant& se_falso);

// The session parameters the host left in morvo.morvo_session, as parameter
// lines "NAME=value" in the order of N_VALUE (the name without any "*BDE*"),
// one per line; their rows are deleted. Commits nothing: the host's session
// decides when the deletion is committed.
std::string LeParametrosSessao();
