// Rotinas: the station's device parameters and ports, and the small text
// and number routines of the printed documents and the scale parsing.
//
// Device parameters are read on "Data_Base" (the shared session) of the
// current library. Port routines work on the platform's components: a
// ui::SerialPort, or a ui::ClientSocket for a scale on TCP. Waits (the 250 ms
// before a scale socket reopens, the polling of a port under test) sleep on
// the library's clock, on the user-interface thread, as the station always
// did.
//
// Windows folder and device names ("COM3", "C:\TEMP\MORVO\") go through the
// library's path map (platform/io/path_map.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"

namespace ui {
class Component;
class DataPacket;
class SerialPort;
}  // namespace ui

enum TParidadePeriferico { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };
enum TControleFluxo { cfNenhum, cfHardware, cfSoftware };

// Parity and flow-control texts of the parameter tables, upper-cased with
// their accents ("ímpar" is "ÍMPAR"): an unknown parity is space, an unknown
// flow control none.
TParidadePeriferico ParidadePeriferico(std::string_view texto);
TControleFluxo ControleFluxoPeriferico(std::string_view texto);

// One station's device parameters, with the defaults of a station that has
// no parameter row.
struct TParametrizacaoPeriferico {
  bool Parametrizado = false;
  bool ArmazenaBuffer = false;
  std::string Balanca;            // scale model, upper case
  std::string TipoRotinaBalanca;  // "G" generic frame routine, "F" the model's
  std::string PortaComunicacao;   // "COM1"
  int TempoEspera = 0;            // ms before a generic frame is parsed
  std::string CaracterEstab;
  std::string CaracterOsc;
  std::string MascaraStringPeso;
  int UtilizaEstabilizacaoBalanca = 1;
  int UtilizaEstabilizacaoBalancao = 1;
  int TamanhoBuffer = 0;
  int TamanhoString = 0;
  int NumeroDecimais = 0;
  int CaracterInicio = 0;  // character codes, 0 for none
  int CaracterFim = 0;
  int PosicoesInicioPeso = 0;
  int PosicoesInicioEstab = 0;
  int QuantidadeVerificacaoPeso = 0;
  double VariacaoVerificacaoPeso = 0;
  int BitsSegundos = 0;
  int BitsDados = 0;
  double BitsParada = 0;
  TParidadePeriferico Paridade = ppNenhum;
  TControleFluxo ControleFluxo = cfNenhum;
  int IntervaloPeso = 0;
  std::string PortaComunicacaoLeitor;
  std::string TipoLeitor;  // "S" serial; other non-empty: keyboard; "": none
  std::string StringInicioLeitor;
  std::string StringFimLeitor;
  int BitsSegundosLeitor = 0;
  int BitsDadosLeitor = 0;
  double BitsParadaLeitor = 0;
  TParidadePeriferico ParidadeLeitor = ppNenhum;
  TControleFluxo ControleFluxoLeitor = cfNenhum;
  int EnviarFeedBackLeitorSerial = 0;
  int FormaEnvioPeso = 0;  // 1: frames carry a weighing sequence number
  int PosicaoInicioIndicadorPesagem = 0;
  int TamanhoIndicadorPesagem = 0;
  int AtivaLeitor2 = 0;
  std::string PortaComunicacaoLeitor2;
  std::string TipoLeitor2;
  std::string StringInicioLeitor2;
  std::string StringFimLeitor2;
  int BitsSegundosLeitor2 = 0;
  int BitsDadosLeitor2 = 0;
  double BitsParadaLeitor2 = 0;
  TParidadePeriferico ParidadeLeitor2 = ppNenhum;
  TControleFluxo ControleFluxoLeitor2 = cfNenhum;
  int EnviarFeedBackLeitorSerial2 = 0;
  std::string PortaComunicacaoLeitorPH;
  std::string TipoLeitorPH;
  int BitsSegundosLeitorPH = 0;
  int BitsDadosLeitorPH = 0;
  double BitsParadaLeitorPH = 0;
  TParidadePeriferico ParidadeLeitorPH = ppNenhum;
  TControleFluxo ControleFluxoLeitorPH = cfNenhum;
  int TerminalPossuiLeitorPH = 0;
  std::string StringInicioLeitorPH;
  std::string StringFimLeitorPH;
  int TamanhoMedicaoPH = 0;
  int PosicaoInicioMedicaoPH = 0;
  int NumeroDecimaisMedicaoPH = 0;
  bool UsaSpoolImpressaoEtiqueta = false;
  int TerminalSemPortaSerial = 0;
  int utilizaRFID = 0;
  bool EquipClasConfirmacaoAuto = false;
  std::string EquipClasCarcIniStr;
  std::string EquipClasCarcFimStr;
  std::string EquipClasPortaComunicacao;
  int EquipClasBitsSegundos = 0;
  int EquipClasBitsDados = 0;
  double EquipClasBitsParada = 0;
  TParidadePeriferico EquipClasParidade = ppNenhum;
  TControleFluxo EquipClasControleFluxo = cfNenhum;
  int16_t PosicaoInicialToucinho = 0;
  int16_t TamanhoToucinho = 0;
  int16_t PosicaoInicialLombo = 0;
  int16_t TamanhoLombo = 0;
  int16_t PosicaoCarneMagra = 0;
  int16_t TamanhoCarneMagra = 0;
  int16_t ComandoLeituraPrix = 0;
  int16_t protocoloBalancaPrix = 0;
  int16_t trocarProdBalancaZerada = 0;
  int16_t protocoloCapturaPeso = 0;  // 2: Prix protocol
  std::string portaImpressora1;
  std::string portaImpressora2;
  std::string balancaComunicacao;  // "S" serial, "I" TCP
  std::string balancaIP;
  int balancaIpPorta = 0;  // wider than the old SmallInt: ports above 32767 stay positive
  int16_t terminalDIF = 0;
  int16_t detectar_porta_serial = 0;  // 1: search the scale's serial port
  rtl::Variant id_parametro_balanca_item = rtl::Variant(0);
  rtl::Variant id_parametro_balanca = rtl::Variant(0);
};

// The parameters of a station and one of its scales (item 0: its default
// scale: a marked item before an unmarked one, then the lowest key; a
// station without scales still gives its station row). No row: the
// defaults.
TParametrizacaoPeriferico CarregarParametrizacaoPerifericoItem(int codigo_empresa, std::string_view nome_estacao,
                                                               int id_parametro_balanca_item);
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(int codigo_empresa, std::string_view nome_estacao);

// Opens the scale's serial port (true when opened) or its TCP socket
// (always false; errors in a box). A missing serial port is a warning box;
// other serial open failures are silent.
bool AbrirPortaBalanca(ui::Component* porta, TParametrizacaoPeriferico parametros);
// Opens reader 1's serial port with its packet delimiters; true when opened.
bool AbrirPortaLeitor(ui::Component* porta, ui::DataPacket* pacote, TParametrizacaoPeriferico parametros);
// An open serial port stores its settings in PORT.INI of PastaTemporaria,
// then closes; an active socket closes. Errors are ignored.
void FecharPorta(ui::Component* porta);
// The port's settings into pasta + arquivo (a blank folder: PastaTemporaria).
void GravarConfiguracaoPorta(ui::SerialPort* porta, std::string_view pasta, std::string_view arquivo);
// The port can be opened (exclusively) now.
bool PortaSerialExiste(std::string_view porta);
// The first text the scale sends on that port within 31 polls 4 ms apart;
// empty when none or when the port cannot be opened. The port stays open.
std::string TestarPortaBalanca(ui::SerialPort* porta, const std::string& nome_porta);
// When the parameters ask for it: the port component's port, then COM1 to
// COM20, until one answers; a port found in the list other than the
// configured one is stored for the scale item.
void DetectarPortaSerialBalanca(const TParametrizacaoPeriferico& parametros, ui::SerialPort* porta);
void GravarPortaSerialBalanca(const TParametrizacaoPeriferico& parametros, std::string_view porta);
// The working folder with its trailing separator, created when missing: the
// temporary folder + "QUORVINE", else the mapped "C:\TEMP\MORVO\".
std::string PastaTemporaria();

// Text routines. A blank is the space character only; lengths and
// positions count characters.

struct TDataHoraDecodificada {
  uint16_t Ano, Mes, Dia, Hora, Minuto, Segundo, Milissegundo;
};

// Blanks for (largura - the length of the text as given), then the text
// without its outer blanks; never cut.
std::string AlinharDireita(std::string_view texto, int largura);
std::string ReplicarCaractere(char32_t c, int quantidade);
std::string ReplicarTexto(std::string_view texto, int quantidade);
std::string TirarEspacos(std::string_view texto);
std::string TirarEspacosEsquerda(std::string_view texto);
std::string TirarEspacosDireita(std::string_view texto);
// "Janeiro" .. "Dezembro"; another month raises an error.
std::string NomeMes(uint8_t mes);
TDataHoraDecodificada DecodificarDataHora(rtl::DateTime data_hora);
// Cut to the width, or widened to it by blanks inserted after the gaps from
// left to right (a text without a blank stays as it is).
std::string JustificarTexto(std::string_view texto, int largura);
std::string SomenteDigitos(std::string_view texto);
std::string TrocarCaractere(std::string_view texto, char32_t antigo, char32_t novo);
// Rounded half to even at that many decimals.
double ArredondarDecimais(double valor, uint8_t decimais);
