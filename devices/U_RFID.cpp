/*
 * Connects a station to its RFID reader, takes the tag out of the text received, and keeps the
 * table that ties tags to what they mark. ConectarAntenaRFID loads the reader's settings into a
 * TReaderRFID and opens the socket through ConfigurarSocketRFID and AtivarLeitorRFID. LerTagRFID
 * later uses the same settings to cut the tag from the text. On the database side LiberarTagRFID
 * is the entry point: it finds or creates the tag's row, then sets one link through
 * AtualizarTagRFID or clears them all. VerificarTagAlocada and CaixaDaTag only read.
 */
#include "devices/U_RFID.h"

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/ConsultaEstacao.h"
#include "platform/data/query.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/client_socket.h"
#include "platform/ui/dialogs.h"

namespace {

using devices::ConsultaEstacao;

struct ErroSocket {
  int codigo;
  const char* texto;
};

// Searched from the top by TextoErroSocket, so the order has no meaning, but a code listed twice
// would show only its first text.
const ErroSocket kErrosSocket[] = {
    {10004, "A Operação foi cancelada"},
    {10013, "O endereço solicitado é um endereço de broadcast, mas bandeira não está definido"},
    {10014, "Argumento invalido"},
    {10022, "Socket não vinculados ao endereço, ou inválida ao ouvir ou não é invocado antes de aceitar"},
    {10024, "Não mais descritores de arquivo disponíveis, aceitar fila está vazia"},
    {10035, "Socket não-bloqueado e a operação especificada irá bloquear"},
    {10036, "A operação de bloqueio Winsock está em andamento"},
    {10037, "A operação foi concluída. Nenhuma operação de bloqueio está em progresso"},
    {10038, "O Descritor não é um socket"},
    {10039, "Endereço de destino requerido"},
    {10040, "O datagrama é muito grande para caber no buffer e é truncada"},
    {10041, "The specified port is the wrong type for this socket"},
    {10042, "Opção desconhecida ou não suportada"},
    {10043, "A porta especificada não é suportada"},
    {10044, "O tipo do socket não é suportado nessa familia de endereços"},
    {10045, "Socket não é um serviço do tipo orientada"},
    {10047, "Familida de endereço não suportada"},
    {10048, "Endereço em uso"},
    {10049, "Endereço não disponivel na maquina local"},
    {10050, "Subsistema de rede falhou"},
    {10051, "A rede não pode ser alcançado a partir deste host neste momento"},
    {10052, "Conexão expirou quando SO_KEEPALIVE está definido"},
    {10053, "Conexão é abortada devido a uma falha de tempo limite ou outros"},
    {10054, "A conexão foi reset pelo ponto remoto"},
    {10055, "Sem espaço disponível no buffer"},
    {10056, "O soqcket já está conectado"},
    {10057, "O socket não está conectado"},
    {10058, "Socket desconectado"},
    {10060, "A tentativa de conexão expirou"},
    {10061, "Conexão é vigorosamente rejeitada"},
    {10201, "Socket já criado para este objeto"},
    {10202, "Socket não criado para este objeto"},
    {11001, "Autorização de resposta : Host não encontrado"},
    {11003, "Erro não recuperado"},
    {11004, "Nome válido, nenhum registro de dados do tipo solicitado"},
};

std::string SemQuebras(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != '\r' && c != '\n') r += c;
  return r;
}

// Turns null into an empty string first, so callers need only test for empty.
std::string TextoDe(const rtl::Variant& v) { return v.IsNullOrEmpty() ? std::string() : v.AsString(); }

}  // namespace

// True means that a reader is configured for the station, not that the socket is connected:
// ConfigurarSocketRFID reports its own errors and returns nothing. Without a matching row
// modelo_leitor becomes 0 and leitor keeps its old values; with an empty station or company 0
// neither is touched.
bool ConectarAntenaRFID(std::string_view estacao, ui::ClientSocket* socket, std::string_view modo,
                        double codigo_empresa, TReaderRFID& leitor, int& modelo_leitor) {
  if (estacao.empty() || codigo_empresa == 0) return false;
  ConsultaEstacao q;
  q.SQL().Add("SELECT A.*");
  q.SQL().Add("  FROM MORVO_PCP.ANTENA_RFID A");
  q.SQL().Add("  JOIN MORVO_PCP.PARAMETRO_BALANCA P ON P.ID_ANTENA_RFID = A.ID_ANTENA_RFID");
  q.SQL().Add(" WHERE P.UTILIZA_RFID = 1");
  q.SQL().Add("   AND A.TIPO_COMUNICACAO = 'T'");
  q.SQL().Add("   AND P.ESTACAO = :ESTACAO");
  q.SQL().Add("   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // Mode "1" also requires a configuration row with the value 'A'; without one the station counts
  // as having no reader.
  if (modo == "1") q.SQL().Add("   AND EXISTS (SELECT 1 FROM MORVO.CONFIG_MORVO C WHERE C.GERAR_ESTOQUE_ABATE = 'A')");
  q.ParamByName("ESTACAO").SetAsString(std::string(estacao));
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(codigo_empresa);
  q.Open();
  if (q.IsEmpty()) {
    modelo_leitor = 0;
    return false;
  }
  // Only 1 stays 1 and any other number becomes 2, for example 5 gives 2. That keeps 0 free to
  // mean that no reader was found.
  modelo_leitor = q.FieldByName("MODELO_LEITOR").AsInteger() == 1 ? 1 : 2;
  leitor.antena = static_cast<int16_t>(q.FieldByName("CODIGO_ANTENA").AsInteger());
  leitor.tempoLeitura = q.FieldByName("TEMPO_LEITURA").AsInteger();
  leitor.delimitador = q.FieldByName("DELIMITADOR_RFID").AsString();
  leitor.tamanho_tag = q.FieldByName("TAMANHO_TAG").AsInteger();
  leitor.codigo_empresa = codigo_empresa;
  const std::string ip = q.FieldByName("IP").AsString();
  // The port goes over as a variant, so that a null in the record reaches the check there and is
  // treated as no port.
  ConfigurarSocketRFID(socket, ip, ip, q.FieldByName("PORTA").Value());
  return true;
}

void ConfigurarSocketRFID(ui::ClientSocket* socket, const std::string& endereco, const std::string& host,
                          const rtl::Variant& porta) {
  try {
    const int numero = porta.IsNullOrEmpty() ? 0 : porta.AsInteger();
    // Returns silently when the host is empty, the port is null or 0, or the socket is already
    // active. An open connection therefore keeps its old host and port until it has been closed.
    if (host.empty() || numero == 0 || socket->Active()) return;
    socket->Host = host;
    socket->Port = numero;
    socket->Address = endereco;
    // Comes last, as the connection is opened with the host, port and address set above.
    AtivarLeitorRFID(socket, true);
  } catch (const rtl::EAbort&) {
    // Passed on without a dialog: an abort, such as the one MensagemErroSocket raises after its
    // own message, must not be reported a second time as an error.
    throw;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Atenção!\r\nErro : ") + e.what(), ui::MsgDlgType::Error, ui::mbOK);
  }
}

void AtivarLeitorRFID(ui::ClientSocket* socket, bool ativo) {
  // A socket still connecting is on its way to active.
  const bool atual = socket->Active() || socket->Connecting();
  // Acts only on a change. A second call to activate during connecting does nothing, while a call
  // to deactivate then still goes through.
  if (atual != ativo) socket->SetActive(ativo);
}

void EnviarIdentificacaoRFID(ui::ClientSocket* socket) {
  socket->SendText(socket->LocalAddress() + ":" + std::to_string(socket->Port()));
}

// Cuts the text to the first tamanho_tag characters before looking for delimiters, so a closing
// delimiter beyond that length is not seen. A length of 0 or less gives an empty tag. The second
// argument is not used.
rtl::Variant LerTagRFID(const rtl::Variant& texto_recebido, const rtl::Variant&, const TReaderRFID& leitor) {
  const std::string texto = leitor.tamanho_tag > 0 ? rtl::Copy(TextoDe(texto_recebido), 1, leitor.tamanho_tag) : "";
  return ExtrairTagRFID(rtl::Variant(texto), leitor.delimitador);
}

// Takes the tag from between two delimiters. When either is missing, or nothing but line breaks
// was cut out, the whole text without its line breaks is the tag, so "AB" followed by a line end
// gives "AB".
rtl::Variant ExtrairTagRFID(const rtl::Variant& texto, std::string_view delimitador) {
  const std::string s = TextoDe(texto);
  std::string tag;
  // Positions count from 1, and 0 means not found.
  const size_t i = rtl::Pos(delimitador, s);
  if (i > 0) {
    const std::string resto =
        rtl::Copy(s, static_cast<long>(i + rtl::Length(delimitador)), static_cast<long>(s.size()) + 1);
    const size_t j = rtl::Pos(delimitador, resto);
    // j counts within resto, the text after the first delimiter. With ";" and "x;AB;y", i is 2,
    // resto is "AB;y" and j is 3; three characters from position 2 give ";AB", so the opening
    // delimiter stays in the tag.
    if (j > 0) tag = SemQuebras(rtl::Copy(s, static_cast<long>(i), static_cast<long>(j)));
  }
  if (tag.empty()) tag = SemQuebras(s);
  return rtl::Variant(tag);
}

std::string TextoErroSocket(int codigo) {
  for (const ErroSocket& e : kErrosSocket)
    if (e.codigo == codigo) return e.texto;
  return "Erro não catalogado.";
}

// Does not return to its caller: after the dialog it raises the silent abort, so code placed after
// the call does not run.
void MensagemErroSocket(int codigo) {
  ui::MessageDlg("Atenção!\n" + TextoErroSocket(codigo), ui::MsgDlgType::Error, ui::mbOK);
  rtl::Abort();
}

// Refuses by exception; 1 is the only value returned, also for an empty or unknown tag. When the
// tag has several rows, only the one with the lowest ID_TAG_RFID is examined.
double VerificarTagAlocada(const rtl::Variant& tag) {
  const std::string rfid = TextoDe(tag);
  if (rfid.empty()) return 1;
  ConsultaEstacao q;
  q.SQL().Add("SELECT T.ID_REGISTRO_ABATE, T.ID_LOTE_ENTRADA,");
  q.SQL().Add("       (SELECT C.DESCRICAO");
  q.SQL().Add("          FROM MORVO_PCP.LOTE_ENTRADA L");
  q.SQL().Add("          JOIN MORVO_MAT.CAMARA C ON C.ID_CAMARA = L.ID_CAMARA");
  q.SQL().Add("         WHERE L.ID_LOTE_ENTRADA = T.ID_LOTE_ENTRADA) CAMARA_CAIXA,");
  // MAX keeps this subquery to a single value even when the history holds several items for the
  // same record; without it the database would reject the statement.
  q.SQL().Add("       (SELECT MAX(C.DESCRICAO)");
  q.SQL().Add("          FROM MORVO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI");
  q.SQL().Add("          JOIN MORVO_PEC.HISTORICO_ABERTURA_CAMARA H");
  q.SQL().Add("            ON H.ID_HISTORICO_ABERTURA_CAMARA = HI.ID_HISTORICO_ABERTURA_CAMARA");
  q.SQL().Add("          JOIN MORVO_MAT.CAMARA C ON C.ID_CAMARA = H.ID_CAMARA");
  q.SQL().Add("         WHERE HI.ID_REGISTRO_ABATE = T.ID_REGISTRO_ABATE) CAMARA_ABATE");
  q.SQL().Add("  FROM MORVO_PCP.TAG_RFID T");
  q.SQL().Add(" WHERE T.RFID = :RFID");
  q.SQL().Add(" ORDER BY T.ID_TAG_RFID");
  q.ParamByName("RFID").SetAsString(rfid);
  q.Open();
  if (q.IsEmpty()) return 1;
  // Tested before the lot, so a row carrying both links gives the message that names the chamber.
  if (q.FieldByName("ID_REGISTRO_ABATE").AsFloat() != 0)
    throw rtl::Exception("Atenção!\r\nEste Tag já está cadastrado no sistema e encontra-se alocado na Camara: " +
                         q.FieldByName("CAMARA_ABATE").AsString());
  if (q.FieldByName("ID_LOTE_ENTRADA").AsFloat() != 0)
    throw rtl::Exception("Atenção!\r\nEste Tag já está cadastrado no sistema e encontra-se alocado.");
  return 1;
}

// Gives an empty string for an empty tag, an unknown tag and a tag without a lot alike, since the
// inner join drops rows that have no lot.
std::string CaixaDaTag(std::string_view tag) {
  if (tag.empty()) return "";
  ConsultaEstacao q;
  q.SQL().Add("SELECT L.NUMERO_CAIXA");
  q.SQL().Add("  FROM MORVO_PCP.TAG_RFID T");
  q.SQL().Add("  JOIN MORVO_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = T.ID_LOTE_ENTRADA");
  q.SQL().Add(" WHERE T.RFID = :RFID");
  q.SQL().Add(" ORDER BY T.ID_TAG_RFID");
  q.ParamByName("RFID").SetAsString(std::string(tag));
  q.Open();
  return q.IsEmpty() ? "" : q.FieldByName("NUMERO_CAIXA").AsString();
}

// Despite its name it also links: the first id that is not 0, in the order slaughter record, lot,
// carcass weighing, is written to the tag's row, and only when all three are 0 are the links and
// the banda cleared. With record 5 and lot 9, only the record is linked.
void LiberarTagRFID(std::string_view tag, double codigo_empresa, double id_registro_abate, double id_lote_entrada,
                    double banda, double id_carcaca_pesagem) {
  // An empty tag is null to the database and never found again.
  if (tag.empty()) return;
  // At most two rounds. A known tag is handled in the first; a new one is inserted at the end of
  // it and found in the second. If it is still missing then, the exception stops the loop from
  // inserting again and again.
  for (int vez = 0;; ++vez) {
    double id = 0;
    {
      ConsultaEstacao q;
      q.SQL().Add("SELECT ID_TAG_RFID FROM MORVO_PCP.TAG_RFID");
      q.SQL().Add(" WHERE RFID = :RFID AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
      q.SQL().Add(" ORDER BY ID_TAG_RFID");
      q.ParamByName("RFID").SetAsString(std::string(tag));
      q.ParamByName("CODIGO_EMPRESA").SetAsFloat(codigo_empresa);
      q.Open();
      if (!q.IsEmpty()) id = q.FieldByName("ID_TAG_RFID").AsFloat();
    }
    if (id != 0) {
      if (id_registro_abate != 0) {
        AtualizarTagRFID("id_registro_abate", id, id_registro_abate, banda);
      } else if (id_lote_entrada != 0) {
        AtualizarTagRFID("id_lote_entrada", id, id_lote_entrada, banda);
      } else if (id_carcaca_pesagem != 0) {
        AtualizarTagRFID("id_carcaca_pesagem", id, id_carcaca_pesagem, banda);
      } else {
        // Empties the links but keeps the row, so the tag stays known and can be linked again.
        ConsultaEstacao q;
        q.SQL().Add("UPDATE MORVO_PCP.TAG_RFID");
        q.SQL().Add("   SET ID_REGISTRO_ABATE = NULL, BANDA = NULL, ID_CARCACA_PESAGEM = NULL, ID_LOTE_ENTRADA = NULL");
        q.SQL().Add(" WHERE ID_TAG_RFID = :ID_TAG_RFID");
        q.ParamByName("ID_TAG_RFID").SetAsFloat(id);
        q.ExecSQL();
      }
      return;
    }
    if (vez > 0) throw rtl::Exception("Tag RFID " + std::string(tag) + " não foi gravada.");
    IncluirTagRFID(tag, codigo_empresa);
  }
}

// Fills one link of a tag only while that link is empty. A link already set is not replaced: the
// statement then changes no row, and nothing here reports it. To move a tag, first clear it by
// calling LiberarTagRFID with all three ids 0.
void AtualizarTagRFID(std::string_view coluna, double id_tag_rfid, double id_vinculo, double banda) {
  // The column's name goes into the text: only the three links may.
  std::string nome = rtl::LowerCase(coluna);
  if (nome != "id_registro_abate" && nome != "id_lote_entrada" && nome != "id_carcaca_pesagem")
    throw rtl::Exception("Coluna de vínculo do tag inválida: " + std::string(coluna));
  ConsultaEstacao q;
  q.SQL().Add("UPDATE MORVO_PCP.TAG_RFID");
  q.SQL().Add("   SET DATA_OPERACAO = SYSDATE,");
  q.SQL().Add("       BANDA = :BANDA,");
  q.SQL().Add("       " + nome + " = :ID_VINCULO,");
  q.SQL().Add("       USUARIO = USER");
  q.SQL().Add(" WHERE ID_TAG_RFID = :ID_TAG_RFID");
  q.SQL().Add("   AND " + nome + " IS NULL");
  // A positive banda also has to find the column empty. With 0 or less there is no such condition,
  // and the column is written as null.
  if (banda > 0) q.SQL().Add("   AND BANDA IS NULL");
  q.ParamByName("BANDA").SetAsFloat(banda);
  // Has to follow SetAsFloat; the other way round the number would replace the null.
  if (banda <= 0) q.ParamByName("BANDA").Clear();
  q.ParamByName("ID_VINCULO").SetAsFloat(id_vinculo);
  if (id_vinculo == 0) q.ParamByName("ID_VINCULO").Clear();
  q.ParamByName("ID_TAG_RFID").SetAsFloat(id_tag_rfid);
  q.ExecSQL();
}

// Inserts the tag without any link, leaving AtualizarTagRFID to fill one in afterwards. The date
// is stored without its time here, while an update stores both.
void IncluirTagRFID(std::string_view tag, double codigo_empresa) {
  // Fetched before the insert because the same number is used twice: 42 becomes both the key and
  // the identification "TAG42".
  const double id = ProximoValorSequencia("morvo_pcp.sq_tag_rfid");
  ConsultaEstacao q;
  q.SQL().Add("INSERT INTO MORVO_PCP.TAG_RFID");
  q.SQL().Add("  (ID_TAG_RFID, CODIGO_EMPRESA, RFID, IDENTIFICACAO, USUARIO, DATA_OPERACAO)");
  q.SQL().Add("VALUES (:ID_TAG_RFID, :CODIGO_EMPRESA, :RFID, :IDENTIFICACAO, USER, TRUNC(SYSDATE))");
  q.ParamByName("ID_TAG_RFID").SetAsFloat(id);
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(codigo_empresa);
  q.ParamByName("RFID").SetAsString(std::string(tag));
  q.ParamByName("IDENTIFICACAO").SetAsString("TAG" + rtl::FloatToStr(id));
  q.ExecSQL();
}
