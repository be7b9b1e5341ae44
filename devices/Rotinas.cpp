// Rotinas: the station's device parameters and ports.
#include "devices/Rotinas.h"

#include <unistd.h>

#include <filesystem>

#include "core/library.h"
#include "devices/ConsultaEstacao.h"
#include "platform/data/query.h"
#include "platform/io/path_map.h"
#include "platform/io/serial_device.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/client_socket.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/serial_port.h"

namespace {

const char* const kAdvertencia = ".:: Advertência ::.";
const char* const kDispositivoDesconhecido = "Dispositivo desconhecido.\rEntre em contato com o suporte técnico!";

using devices::ConsultaEstacao;

// The columns that an item may set and that otherwise come from its station.
const char* const kItemSenaoEstacao[] = {
    "ARMAZENA_BUFFER",
    "PORTA",
    "SLEEP",
    "CARACTER_ESTAB",
    "CARACTER_ZERADA",
    "MASCARA_STRING_PESO",
    "UTILIZA_ESTABILIZACAO_BALANCA",
    "TAMANHO_STRING",
    "NUMERO_DECIMAIS",
    "INICIO_STRING",
    "FIM_STRING",
    "POSICOES_PESO",
    "POSICOES_ESTAB",
    "QUANTIDADE_VERIFICACAO_PESO",
    "VARIACAO_VERIFICACAO_PESO",
    "BITS_SEGUNDOS",
    "BITS_DADOS",
    "BITS_PARADA",
    "PARIDADE",
    "CONTROLE_FLUXO",
    "INTERVALO_PESO",
    "CASAS_DECIMAIS_ARREDONDA_PESO",
};

// The station's own columns.
const char* const kEstacao[] = {
    "UTILIZA_ESTABILIZACAO_BALANCAO",
    "PORTA_LEITOR",
    "TIPO_LEITOR",
    "STRING_INICIO_LEITOR",
    "STRING_FIM_LEITOR",
    "BITS_SEGUNDOS_LEITOR",
    "BITS_DADOS_LEITOR",
    "BITS_PARADA_LEITOR",
    "PARIDADE_LEITOR",
    "CONTROLE_FLUXO_LEITOR",
    "ENVIAR_FEEDBACK_LEITOR_SERIAL",
    "ATIVA_LEITOR_2",
    "PORTA_LEITOR_2",
    "TIPO_LEITOR_2",
    "STRING_INICIO_LEITOR_2",
    "STRING_FIM_LEITOR_2",
    "BITS_SEGUNDOS_LEITOR_2",
    "BITS_DADOS_LEITOR_2",
    "BITS_PARADA_LEITOR_2",
    "PARIDADE_LEITOR_2",
    "CONTROLE_FLUXO_LEITOR_2",
    "ENV_FEEDBACK_LEITOR_SERIAL_2",
    "TAMANHO_STRING_LEITOR_2",
    "PORTA_LEITOR_PH",
    "TIPO_LEITOR_PH",
    "BITS_SEGUNDOS_LEITOR_PH",
    "BITS_DADOS_LEITOR_PH",
    "BITS_PARADA_LEITOR_PH",
    "PARIDADE_LEITOR_PH",
    "CONTROLE_FLUXO_LEITOR_PH",
    "UTILIZA_LEITOR_PH",
    "STRING_INICIO_LEITOR_PH",
    "STRING_FIM_LEITOR_PH",
    "TAMANHO_MEDICAO_PH",
    "POSICAO_INICIO_MEDICAO_PH",
    "NUMERO_DECIMAIS_MEDICAO_PH",
    "TAMANHO_STRING_LEITOR_PH",
    "USA_SPOOL_IMPRESSAO_ETIQUETA",
    "TERMINAL_SEM_PORTA_SERIAL",
    "UTILIZA_RFID",
    "EQUIP_CLAS_UTILIZA",
    "EQUIP_CLAS_CONFIRMACAO_AUTO",
    "EQUIP_CLAS_CARC_INI_STR",
    "EQUIP_CLAS_CARC_FIM_STR",
    "EQUIP_CLAS_PORTA",
    "EQUIP_CLAS_BITS_SEGUNDOS",
    "EQUIP_CLAS_BITS_DADOS",
    "EQUIP_CLAS_BITS_PARADA",
    "EQUIP_CLAS_PARIDADE",
    "EQUIP_CLAS_CONTROLE_FLUXO",
    "EQUIP_CLAS_INICIO_TOUCINHO",
    "EQUIP_CLAS_TAMANHO_TOUCINHO",
    "EQUIP_CLAS_INICIO_LOMBO",
    "EQUIP_CLAS_TAMANHO_LOMBO",
    "EQUIP_CLAS_INICIO_PCM",
    "EQUIP_CLAS_TAMANHO_PCM",
    "TROCAR_PROD_BALANCA_ZERADA",
    "PORTA_IMPRESSORA_1",
    "PORTA_IMPRESSORA_2",
    "TERMINAL_DIF",
};

// The item's own columns.
const char* const kItem[] = {
    "TAMANHO_BUFFER", "COMANDO_LEITURA_BALANCA", "PROTOCOLO_CAPTURA_PESO",    "COMUNICACAO", "IP",
    "IP_PORTA",       "DETECTAR_PORTA_SERIAL",   "ID_PARAMETRO_BALANCA_ITEM",
};

// The columns that an item may set and that otherwise come from its model.
const char* const kItemSenaoModelo[] = {"FORMA_ENVIO_PESO", "POSICAO_INICIO_SEQ_PESAGEM", "TAMANHO_SEQ_PESAGEM"};

// Assembles the select from the column lists above. Each expression is aliased to its plain column
// name, since CarregarParametrizacaoPerifericoItem reads the fields by those names; a column
// dropped from a list must also go from there.
void MontaConsultaParametros(data::Query& q) {
  q.SQL().Add("SELECT /*ROTINASBALANCA*/");
  q.SQL().Add("       P.ID_PARAMETRO_BALANCA,");
  q.SQL().Add("       NVL(B.NOME_MODELO_BALANCA, P.BALANCA) BALANCA,");
  q.SQL().Add("       B.ROTINA,");
  // The item's value wins and the station's fills in for null: PORTA becomes NVL(PBI.PORTA,
  // P.PORTA) PORTA.
  for (const char* c : kItemSenaoEstacao) q.SQL().Add("       NVL(PBI." + std::string(c) + ", P." + c + ") " + c + ",");
  for (const char* c : kItemSenaoModelo) q.SQL().Add("       NVL(PBI." + std::string(c) + ", B." + c + ") " + c + ",");
  for (const char* c : kEstacao) q.SQL().Add("       P." + std::string(c) + ",");
  // This list has to come last: it alone leaves out the comma after its final column, where FROM
  // follows.
  for (size_t i = 0; i < std::size(kItem); ++i)
    q.SQL().Add("       PBI." + std::string(kItem[i]) + (i + 1 < std::size(kItem) ? "," : ""));
  q.SQL().Add("  FROM MORVO_PCP.PARAMETRO_BALANCA P");
  // Outer joins, so that a station without items, or an item without a model, still yields a row,
  // with nulls in the joined columns.
  q.SQL().Add(
      "  LEFT OUTER JOIN MORVO_PCP.PARAMETRO_BALANCA_ITEM PBI ON P.ID_PARAMETRO_BALANCA = PBI.ID_PARAMETRO_BALANCA");
  q.SQL().Add("  LEFT OUTER JOIN MORVO_PCP.BALANCA B ON PBI.ID_BALANCA = B.ID_BALANCA");
  q.SQL().Add(" WHERE P.ESTACAO = :ESTACAO");
  q.SQL().Add("   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // An item asked for by its key, else the default scale: a marked item
  // before an unmarked one, then the lowest key; a station without scales
  // still has its own row.
  q.SQL().Add(
      "   AND ((:ID_PARAMETRO_BALANCA_ITEM <> 0 AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ID_PARAMETRO_BALANCA_ITEM)");
  // A null PADRAO covers both an unmarked item and a station with no item at all. An item with
  // another value, such as 0, is not taken as the default and has to be asked for by its key.
  q.SQL().Add("     OR (:ID_PARAMETRO_BALANCA_ITEM = 0 AND (PBI.PADRAO = 1 OR PBI.PADRAO IS NULL)))");
  // The reader takes the first row alone, so this order makes the choice. With items 7 (PADRAO
  // null) and 9 (PADRAO 1) it is 9; with 5 and 7, both null, it is 5.
  q.SQL().Add(" ORDER BY CASE WHEN PBI.PADRAO = 1 THEN 0 ELSE 1 END, PBI.ID_PARAMETRO_BALANCA_ITEM");
}

std::string Texto(const data::Query& q, const char* campo) { return q.FieldByName(campo).AsString(); }
std::string Maiusculo(const data::Query& q, const char* campo) { return rtl::AnsiUpperCase(Texto(q, campo)); }
// Keeps at most the first character, counting from 1; an empty text stays empty.
std::string Caractere(const data::Query& q, const char* campo) { return rtl::Copy(Texto(q, campo), 1, 1); }
int Inteiro(const data::Query& q, const char* campo) { return q.FieldByName(campo).AsInteger(); }
// Narrows to 16 bits, so the column has to stay within -32768..32767 to come through unchanged.
int16_t Curto(const data::Query& q, const char* campo) { return static_cast<int16_t>(Inteiro(q, campo)); }
double Real(const data::Query& q, const char* campo) { return q.FieldByName(campo).AsFloat(); }
// Goes through the text form, so an unknown or empty parity ends up as ppEspaco, not as an error.
TParidadePeriferico Paridade(const data::Query& q, const char* campo) { return ParidadePeriferico(Texto(q, campo)); }
TControleFluxo Fluxo(const data::Query& q, const char* campo) { return ControleFluxoPeriferico(Texto(q, campo)); }

// Settings a parameter row gives a serial port; baud rates outside `taxas`
// and data bits outside 5..8 leave the port's own.
template <size_t N>
void Configura(ui::SerialPort& porta, const std::string& nome, int taxa, const int (&taxas)[N], int bits, double parada,
               TParidadePeriferico paridade, TControleFluxo fluxo) {
  // Sets properties and opens nothing; the callers call it while the port is closed and open it
  // afterwards.
  porta.Port = nome;
  // A rate that is not in the list is ignored without a message. With kTaxasLeitor, 9600 is taken,
  // while 115200 leaves the port at the rate it had.
  for (int t : taxas)
    if (t == taxa) porta.BaudRate = taxa;
  if (bits >= 5 && bits <= 8) porta.DataBits = bits;
  // Both 1 and 1.5 are exact in binary, so comparing with == is sound here. Everything else, 0
  // included, gives two stop bits.
  porta.StopBits = parada == 1 ? io::StopBits::One : parada == 1.5 ? io::StopBits::OnePointFive : io::StopBits::Two;
  switch (paridade) {
    case ppNenhum: porta.Parity = io::Parity::None; break;
    case ppPar: porta.Parity = io::Parity::Even; break;
    case ppImpar: porta.Parity = io::Parity::Odd; break;
    case ppMarca: porta.Parity = io::Parity::Mark; break;
    // Takes ppEspaco as well as any value not named above.
    default: porta.Parity = io::Parity::Space; break;
  }
  switch (fluxo) {
    case cfHardware: porta.FlowControl = io::FlowControl::Hardware; break;
    case cfSoftware: porta.FlowControl = io::FlowControl::Software; break;
    default: porta.FlowControl = io::FlowControl::None; break;
  }
}

// The scale's list is wider than the reader's: 115200 or 300 is accepted for a scale and ignored
// for a reader.
const int kTaxasBalanca[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                             19200, 38400, 56000, 57600, 115200, 128000, 256000};
const int kTaxasLeitor[] = {2400, 4800, 9600, 14400, 19200, 38400};

void AvisoPortaInexistente(const std::string& porta) {
  ui::MessageBox("Porta de Comunicação parametrizada \"" + porta + "\" não existe ou está indisponível.", kAdvertencia,
                 ui::MB_ICONWARNING);
}

// Opens the port named by its Port and clears both buffers; failures are
// silent.
bool AbreSerial(ui::SerialPort& porta) {
  try {
    porta.Open();
    // Drops bytes left over from before the opening, so that the first read does not return old
    // data.
    porta.ClearBuffer(true, true);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Runs the socket's own handler as the component would.
void Notifica(ui::ClientSocket& socket, const ui::SocketNotifyEvent& evento) {
  if (evento) evento(&socket, socket);
}

// Closes the socket without a second disconnect notification: the caller
// has just given it.
void FechaSocket(ui::ClientSocket& socket) {
  // The handler is moved out and the member then cleared explicitly, because a moved-from object
  // is not guaranteed to be empty.
  ui::SocketNotifyEvent handler = std::move(socket.OnDisconnect);
  socket.OnDisconnect = nullptr;
  // Puts the handler back in its destructor, so the socket gets it back even if closing throws. It
  // refers to `handler`, which is declared earlier and so outlives it.
  struct Devolve {
    ui::ClientSocket& s;
    ui::SocketNotifyEvent& h;
    ~Devolve() { s.OnDisconnect = std::move(h); }
  } devolve{socket, handler};
  socket.SetActive(false);
  socket.Close();
}

}  // namespace

// The upper-cased text must match in full, accent included. Whatever is not recognised, an empty
// column too, gives ppEspaco and not ppNenhum.
TParidadePeriferico ParidadePeriferico(std::string_view texto) {
  const std::string t = rtl::AnsiUpperCase(texto);
  if (t == "NENHUM") return ppNenhum;
  if (t == "PAR") return ppPar;
  if (t == "ÍMPAR") return ppImpar;
  if (t == "MARCA") return ppMarca;
  return ppEspaco;
}

// Here the fallback is no flow control, for unknown and empty texts alike.
TControleFluxo ControleFluxoPeriferico(std::string_view texto) {
  const std::string t = rtl::AnsiUpperCase(texto);
  if (t == "HARDWARE") return cfHardware;
  if (t == "SOFTWARE") return cfSoftware;
  return cfNenhum;
}

// Reads one row into the structure. An id of 0 asks for the station's default item, another value
// for that very item; if it does not belong to this station and company, no row comes back.
TParametrizacaoPeriferico CarregarParametrizacaoPerifericoItem(int codigo_empresa, std::string_view nome_estacao,
                                                               int id_parametro_balanca_item) {
  TParametrizacaoPeriferico p;
  ConsultaEstacao q;
  // The text has to be in place before the parameters are looked up by name.
  MontaConsultaParametros(q);
  q.ParamByName("ESTACAO").SetAsString(std::string(nome_estacao));
  q.ParamByName("CODIGO_EMPRESA").SetAsInteger(codigo_empresa);
  // The name occurs three times in the statement and is set once.
  q.ParamByName("ID_PARAMETRO_BALANCA_ITEM").SetAsInteger(id_parametro_balanca_item);
  q.Open();
  // Without a row the structure goes back as constructed. The opening routines test Parametrizado
  // and turn to the stored PORT.INI in that case.
  if (q.IsEmpty()) return p;
  q.First();
  p.Parametrizado = true;
  p.ArmazenaBuffer = Inteiro(q, "ARMAZENA_BUFFER") == 1;
  p.Balanca = Maiusculo(q, "BALANCA");
  // A null routine, which is also what a station without an item or an item without a model gives,
  // becomes "G".
  p.TipoRotinaBalanca = q.FieldByName("ROTINA").IsNull() ? "G" : Maiusculo(q, "ROTINA");
  // Upper-cased so that the comparison with names like "COM3" in DetectarPortaSerialBalanca holds
  // however the port was typed.
  p.PortaComunicacao = Maiusculo(q, "PORTA");
  p.TempoEspera = Inteiro(q, "SLEEP");
  p.CaracterEstab = Caractere(q, "CARACTER_ESTAB");
  p.CaracterOsc = Caractere(q, "CARACTER_ZERADA");
  p.MascaraStringPeso = Texto(q, "MASCARA_STRING_PESO");
  p.UtilizaEstabilizacaoBalanca = Inteiro(q, "UTILIZA_ESTABILIZACAO_BALANCA");
  p.UtilizaEstabilizacaoBalancao = Inteiro(q, "UTILIZA_ESTABILIZACAO_BALANCAO");
  p.TamanhoBuffer = Inteiro(q, "TAMANHO_BUFFER");
  p.TamanhoString = Inteiro(q, "TAMANHO_STRING");
  p.NumeroDecimais = Inteiro(q, "NUMERO_DECIMAIS");
  p.CaracterInicio = Inteiro(q, "INICIO_STRING");
  p.CaracterFim = Inteiro(q, "FIM_STRING");
  p.PosicoesInicioPeso = Inteiro(q, "POSICOES_PESO");
  p.PosicoesInicioEstab = Inteiro(q, "POSICOES_ESTAB");
  p.QuantidadeVerificacaoPeso = Inteiro(q, "QUANTIDADE_VERIFICACAO_PESO");
  p.VariacaoVerificacaoPeso = Inteiro(q, "VARIACAO_VERIFICACAO_PESO");
  p.BitsSegundos = Inteiro(q, "BITS_SEGUNDOS");
  p.BitsDados = Inteiro(q, "BITS_DADOS");
  // Read as a floating-point number because 1.5 stop bits is a valid value, which Configura looks
  // for.
  p.BitsParada = Real(q, "BITS_PARADA");
  p.Paridade = Paridade(q, "PARIDADE");
  p.ControleFluxo = Fluxo(q, "CONTROLE_FLUXO");
  p.IntervaloPeso = Inteiro(q, "INTERVALO_PESO");
  p.PortaComunicacaoLeitor = Maiusculo(q, "PORTA_LEITOR");
  p.TipoLeitor = Texto(q, "TIPO_LEITOR");
  p.StringInicioLeitor = Texto(q, "STRING_INICIO_LEITOR");
  p.StringFimLeitor = Texto(q, "STRING_FIM_LEITOR");
  p.BitsSegundosLeitor = Inteiro(q, "BITS_SEGUNDOS_LEITOR");
  p.BitsDadosLeitor = Inteiro(q, "BITS_DADOS_LEITOR");
  p.BitsParadaLeitor = Real(q, "BITS_PARADA_LEITOR");
  p.ParidadeLeitor = Paridade(q, "PARIDADE_LEITOR");
  p.ControleFluxoLeitor = Fluxo(q, "CONTROLE_FLUXO_LEITOR");
  p.EnviarFeedBackLeitorSerial = Inteiro(q, "ENVIAR_FEEDBACK_LEITOR_SERIAL");
  p.FormaEnvioPeso = Inteiro(q, "FORMA_ENVIO_PESO");
  p.PosicaoInicioIndicadorPesagem = Inteiro(q, "POSICAO_INICIO_SEQ_PESAGEM");
  p.TamanhoIndicadorPesagem = Inteiro(q, "TAMANHO_SEQ_PESAGEM");
  p.AtivaLeitor2 = Inteiro(q, "ATIVA_LEITOR_2");
  p.PortaComunicacaoLeitor2 = Maiusculo(q, "PORTA_LEITOR_2");
  p.TipoLeitor2 = Texto(q, "TIPO_LEITOR_2");
  p.StringInicioLeitor2 = Texto(q, "STRING_INICIO_LEITOR_2");
  p.StringFimLeitor2 = Texto(q, "STRING_FIM_LEITOR_2");
  p.BitsSegundosLeitor2 = Inteiro(q, "BITS_SEGUNDOS_LEITOR_2");
  p.BitsDadosLeitor2 = Inteiro(q, "BITS_DADOS_LEITOR_2");
  p.BitsParadaLeitor2 = Real(q, "BITS_PARADA_LEITOR_2");
  p.ParidadeLeitor2 = Paridade(q, "PARIDADE_LEITOR_2");
  p.ControleFluxoLeitor2 = Fluxo(q, "CONTROLE_FLUXO_LEITOR_2");
  p.EnviarFeedBackLeitorSerial2 = Inteiro(q, "ENV_FEEDBACK_LEITOR_SERIAL_2");
  p.PortaComunicacaoLeitorPH = Maiusculo(q, "PORTA_LEITOR_PH");
  p.TipoLeitorPH = Texto(q, "TIPO_LEITOR_PH");
  p.BitsSegundosLeitorPH = Inteiro(q, "BITS_SEGUNDOS_LEITOR_PH");
  p.BitsDadosLeitorPH = Inteiro(q, "BITS_DADOS_LEITOR_PH");
  p.BitsParadaLeitorPH = Real(q, "BITS_PARADA_LEITOR_PH");
  p.ParidadeLeitorPH = Paridade(q, "PARIDADE_LEITOR_PH");
  p.ControleFluxoLeitorPH = Fluxo(q, "CONTROLE_FLUXO_LEITOR_PH");
  p.TerminalPossuiLeitorPH = Inteiro(q, "UTILIZA_LEITOR_PH");
  p.StringInicioLeitorPH = Texto(q, "STRING_INICIO_LEITOR_PH");
  p.StringFimLeitorPH = Texto(q, "STRING_FIM_LEITOR_PH");
  p.TamanhoMedicaoPH = Inteiro(q, "TAMANHO_MEDICAO_PH");
  p.PosicaoInicioMedicaoPH = Inteiro(q, "POSICAO_INICIO_MEDICAO_PH");
  p.NumeroDecimaisMedicaoPH = Inteiro(q, "NUMERO_DECIMAIS_MEDICAO_PH");
  p.UsaSpoolImpressaoEtiqueta = Inteiro(q, "USA_SPOOL_IMPRESSAO_ETIQUETA") == 1;
  p.TerminalSemPortaSerial = Inteiro(q, "TERMINAL_SEM_PORTA_SERIAL");
  p.utilizaRFID = Inteiro(q, "UTILIZA_RFID");
  p.EquipClasConfirmacaoAuto = Inteiro(q, "EQUIP_CLAS_CONFIRMACAO_AUTO") == 1;
  p.EquipClasCarcIniStr = Texto(q, "EQUIP_CLAS_CARC_INI_STR");
  p.EquipClasCarcFimStr = Texto(q, "EQUIP_CLAS_CARC_FIM_STR");
  p.EquipClasPortaComunicacao = Maiusculo(q, "EQUIP_CLAS_PORTA");
  p.EquipClasBitsSegundos = Inteiro(q, "EQUIP_CLAS_BITS_SEGUNDOS");
  p.EquipClasBitsDados = Inteiro(q, "EQUIP_CLAS_BITS_DADOS");
  p.EquipClasBitsParada = Inteiro(q, "EQUIP_CLAS_BITS_PARADA");
  p.EquipClasParidade = Paridade(q, "EQUIP_CLAS_PARIDADE");
  p.EquipClasControleFluxo = Fluxo(q, "EQUIP_CLAS_CONTROLE_FLUXO");
  p.PosicaoInicialToucinho = Curto(q, "EQUIP_CLAS_INICIO_TOUCINHO");
  p.TamanhoToucinho = Curto(q, "EQUIP_CLAS_TAMANHO_TOUCINHO");
  p.PosicaoInicialLombo = Curto(q, "EQUIP_CLAS_INICIO_LOMBO");
  p.TamanhoLombo = Curto(q, "EQUIP_CLAS_TAMANHO_LOMBO");
  p.PosicaoCarneMagra = Curto(q, "EQUIP_CLAS_INICIO_PCM");
  p.TamanhoCarneMagra = Curto(q, "EQUIP_CLAS_TAMANHO_PCM");
  p.ComandoLeituraPrix = Curto(q, "COMANDO_LEITURA_BALANCA");
  // The same column also fills protocoloCapturaPeso below, so a change to its reading has to be
  // made in both places.
  p.protocoloBalancaPrix = Curto(q, "PROTOCOLO_CAPTURA_PESO");
  p.trocarProdBalancaZerada = Curto(q, "TROCAR_PROD_BALANCA_ZERADA");
  p.protocoloCapturaPeso = Curto(q, "PROTOCOLO_CAPTURA_PESO");
  p.portaImpressora1 = Texto(q, "PORTA_IMPRESSORA_1");
  p.portaImpressora2 = Texto(q, "PORTA_IMPRESSORA_2");
  p.balancaComunicacao = Texto(q, "COMUNICACAO");
  p.balancaIP = Texto(q, "IP");
  p.balancaIpPorta = Inteiro(q, "IP_PORTA");
  p.terminalDIF = Curto(q, "TERMINAL_DIF");
  p.detectar_porta_serial = Curto(q, "DETECTAR_PORTA_SERIAL");
  // Stored as a Value and not as an integer: the outer join leaves this key null for a station
  // without items. GravarPortaSerialBalanca uses it to name the item to update.
  p.id_parametro_balanca_item = q.FieldByName("ID_PARAMETRO_BALANCA_ITEM").Value();
  p.id_parametro_balanca = q.FieldByName("ID_PARAMETRO_BALANCA").Value();
  return p;
}

TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(int codigo_empresa, std::string_view nome_estacao) {
  return CarregarParametrizacaoPerifericoItem(codigo_empresa, nome_estacao, 0);
}

// Opens a scale over a serial port or a socket, whichever the component turns out to be. True is
// returned for an opened serial port; a socket reports its opening through its OnConnect handler.
bool AbrirPortaBalanca(ui::Component* porta, TParametrizacaoPeriferico parametros) {
  const std::string pasta = PastaTemporaria();
  // Comes before any new setting: closing a connected port stores its current settings in
  // PORT.INI, and those must be the old ones. Without parameters, the load below then reads back
  // what was just stored.
  FecharPorta(porta);
  if (auto* serial = dynamic_cast<ui::SerialPort*>(porta)) {
    if (parametros.Parametrizado) {
      Configura(*serial, parametros.PortaComunicacao, parametros.BitsSegundos, kTaxasBalanca, parametros.BitsDados,
                parametros.BitsParada, parametros.Paridade, parametros.ControleFluxo);
    } else {
      try {
        serial->LoadSettings(pasta + "PORT.INI");
      } catch (const std::exception&) {
        // No stored settings: the port keeps its own.
      }
    }
    // No port configured ends without a message, unlike a port that is named but cannot be found.
    if (parametros.PortaComunicacao.empty()) return false;
    if (!PortaSerialExiste(parametros.PortaComunicacao)) {
      AvisoPortaInexistente(parametros.PortaComunicacao);
      return false;
    }
    return AbreSerial(*serial);
  }
  if (auto* socket = dynamic_cast<ui::ClientSocket*>(porta)) {
    try {
      // The handler is run by hand, even if the socket was not active, so it has to cope with a
      // connection that is already closed. FechaSocket then closes without calling it again.
      Notifica(*socket, socket->OnDisconnect);
      FechaSocket(*socket);
      // A pause of 250 ms between closing and reopening. It goes through the default clock, so a
      // clock put in its place decides how long it really takes.
      rtl::DefaultClock().Sleep(250);
      socket->Host = parametros.balancaIP;
      socket->Port = parametros.balancaIpPorta;
      socket->Open();
      // Run after Open has returned, so the handler is not reached when the opening throws.
      Notifica(*socket, socket->OnConnect);
    } catch (const rtl::EAbort&) {
      // This catch has to stand before the one for std::exception, as the first that matches is
      // taken; otherwise a silent abort would show the warning box.
      throw;  // a handler that ended the action silently
    } catch (const std::exception& e) {
      ui::MessageBox("Não foi possível abrir a porta de comunicação \"" + parametros.balancaIP + ":" +
                         std::to_string(parametros.balancaIpPorta) + "\r" + e.what(),
                     kAdvertencia, ui::MB_ICONWARNING);
    }
    return false;
  }
  // Also reached with a null component, since dynamic_cast of a null pointer gives null for both
  // types.
  ui::MessageBox(kDispositivoDesconhecido, kAdvertencia, ui::MB_ICONWARNING);
  return false;
}

// Opens a barcode or similar reader, on a serial port only. It follows AbrirPortaBalanca, with the
// reader's own parameters, the shorter list of baud rates and an optional packet that splits the
// incoming data.
bool AbrirPortaLeitor(ui::Component* porta, ui::DataPacket* pacote, TParametrizacaoPeriferico parametros) {
  const std::string pasta = PastaTemporaria();
  // As for the scale, the port is closed before its settings change, so that PORT.INI receives the
  // settings it was using.
  FecharPorta(porta);
  auto* serial = dynamic_cast<ui::SerialPort*>(porta);
  if (!serial) {
    ui::MessageBox(kDispositivoDesconhecido, kAdvertencia, ui::MB_ICONWARNING);
    return false;
  }
  if (!parametros.Parametrizado) {
    try {
      serial->LoadSettings(pasta + "PORT.INI");
    } catch (const std::exception&) {
      // No stored settings: the port keeps its own.
    }
    // The stored settings may have named the port, so the name is taken back from it for the check
    // and the warning below.
    parametros.PortaComunicacaoLeitor = serial->Port();
  }
  if (!PortaSerialExiste(parametros.PortaComunicacaoLeitor)) {
    AvisoPortaInexistente(parametros.PortaComunicacaoLeitor);
    return false;
  }
  // Covers the configuration as well as the opening: a rejected setting also ends in false,
  // without a message.
  try {
    if (parametros.Parametrizado)
      Configura(*serial, parametros.PortaComunicacaoLeitor, parametros.BitsSegundosLeitor, kTaxasLeitor,
                parametros.BitsDadosLeitor, parametros.BitsParadaLeitor, parametros.ParidadeLeitor,
                parametros.ControleFluxoLeitor);
    // The packet may be null. It gets its port and delimiters before the opening, so they are in
    // place when the first bytes arrive.
    if (pacote) {
      pacote->SetComPort(serial);
      pacote->StartString = parametros.StringInicioLeitor;
      pacote->StopString = parametros.StringFimLeitor;
    }
    serial->Open();
    serial->ClearBuffer(true, true);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Safe to call on a component that is already closed, which the opening routines rely on. A null
// pointer or another kind of component falls through both casts and nothing happens.
void FecharPorta(ui::Component* porta) {
  if (auto* serial = dynamic_cast<ui::SerialPort*>(porta)) {
    // A port that is not connected returns before the store, so PORT.INI keeps the settings of the
    // last port that was in use.
    if (!serial->Connected()) return;
    try {
      // Done while the port is still open. The empty folder name makes the file go to
      // PastaTemporaria, where the opening routines look for it.
      GravarConfiguracaoPorta(serial, "", "PORT.INI");
    } catch (const std::exception&) {
      // Closing matters more than the stored settings.
    }
    try {
      // Has a try of its own, so that a device that was unplugged does not stop the Close below.
      serial->ClearBuffer(true, true);
    } catch (const std::exception&) {
    }
    // Outside the try blocks: an error from closing reaches the caller.
    serial->Close();
    return;
  }
  if (auto* socket = dynamic_cast<ui::ClientSocket*>(porta)) {
    if (!socket->Active()) return;
    try {
      // The handler runs first, while the socket is still active, and FechaSocket then closes
      // without a second call.
      Notifica(*socket, socket->OnDisconnect);
      FechaSocket(*socket);
    } catch (const std::exception&) {
    }
  }
}

void GravarConfiguracaoPorta(ui::SerialPort* porta, std::string_view pasta, std::string_view arquivo) {
  // A blank folder means the temporary one. The file name is appended directly, so a folder passed
  // in must end in "/": "/var/x" would give "/var/xPORT.INI".
  const std::string destino = rtl::Trim(pasta).empty() ? PastaTemporaria() : std::string(pasta);
  porta->StoreSettings(destino + std::string(arquivo));
}

bool PortaSerialExiste(std::string_view porta) {
  try {
    // The name goes through the device map, so COM3 is tried as /dev/ttyS2 or whatever the
    // settings put there. Any failure counts as absent, a port that is there but unavailable
    // included, which is why the warning names both. The trial object is gone again on return.
    io::SerialDevice dispositivo(io::DevicePath(porta));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Listens on one port and returns the first data that arrives, or "" if the port fails or stays
// silent. Only io::SerialError counts as a failing port; other exceptions reach the caller.
std::string TestarPortaBalanca(ui::SerialPort* porta, const std::string& nome_porta) {
  try {
    porta->Close();
    // The port keeps this name after the call; nothing here puts the previous one back.
    porta->Port = nome_porta;
    porta->Open();
    // At most 31 rounds of 4 ms, so a silent port costs about 124 ms of waiting. The loop ends
    // with the first non-empty read, which may hold just part of a message.
    for (int i = 0; i < 31; ++i) {
      rtl::DefaultClock().Sleep(4);
      std::string lido = porta->ReadStr(1024);
      if (!lido.empty()) return lido;
    }
  } catch (const io::SerialError&) {
    return "";
  }
  return "";
}

void DetectarPortaSerialBalanca(const TParametrizacaoPeriferico& parametros, ui::SerialPort* porta) {
  // Only the value 1 turns the search on; it moves the port from name to name, so it must not run
  // for other stations.
  if (parametros.detectar_porta_serial != 1) return;
  // The port's current name is tried first. If it answers, the loop is skipped, `achada` stays
  // empty and nothing is saved.
  std::string lido = TestarPortaBalanca(porta, porta->Port());
  std::string achada;
  // Stops at the first port that sends something. If COM1 and COM2 are silent and COM3 answers,
  // `achada` is "COM3". With no scale at all, the 21 trials wait about 2.6 seconds before the
  // warning.
  for (int i = 1; lido.empty() && i <= 20; ++i) {
    const std::string nome = "COM" + std::to_string(i);
    lido = TestarPortaBalanca(porta, nome);
    if (!lido.empty()) achada = nome;
  }
  if (lido.empty()) {
    ui::MessageDlg(
        "Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!",
        ui::MsgDlgType::Warning, ui::mbOK);
    return;
  }
  // Written only when the search found another port than the configured one, which spares a
  // database call when the scale is where it should be.
  if (!achada.empty() && achada != parametros.PortaComunicacao) GravarPortaSerialBalanca(parametros, achada);
}

// Stores the port through the database package and not by an update of the table. A blank name is
// ignored, so a configured port cannot be wiped from here.
void GravarPortaSerialBalanca(const TParametrizacaoPeriferico& parametros, std::string_view porta) {
  if (rtl::Trim(porta).empty()) return;
  ConsultaEstacao q;
  q.SQL().Add("BEGIN");
  q.SQL().Add(
      "  morvo_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca(:p_id_parametro_balanca_item, :p_porta);");
  q.SQL().Add("END;");
  // The key goes as a floating-point number, which holds whole numbers exactly up to 2^53.
  q.ParamByName("p_id_parametro_balanca_item").SetAsFloat(parametros.id_parametro_balanca_item.AsDouble());
  q.ParamByName("p_porta").SetAsString(std::string(porta));
  // ExecSQL and not Open, as the block returns no rows. No commit is issued here.
  q.ExecSQL();
}

std::string PastaTemporaria() {
  // Windows' temporary path fits in 260 characters and is a folder we can use.
  const std::string temporaria = io::TempFolder();
  std::string pasta;
  if (temporaria.size() < 260 && access(temporaria.c_str(), R_OK | W_OK | X_OK) == 0)
    pasta = temporaria + "QUORVINE/";
  else
    pasta = io::MapPath("C:\\TEMP\\MORVO\\");
  // Callers append file names directly, so the result must end in "/", even where the mapping gave
  // an empty text.
  if (pasta.empty() || pasta.back() != '/') pasta += '/';
  std::error_code erro;
  // The error_code form does not throw when the folder cannot be made. The path is returned all
  // the same, and the failure shows when a file in it is opened.
  std::filesystem::create_directories(pasta, erro);
  return pasta;
}
