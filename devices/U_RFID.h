// U_RFID: the station's RFID antenna over TCP and the table of known tags.
//
// The window that reads tags owns the client socket and calls these
// routines from its socket events; the antenna's settings and the tags live
// on "Data_Base" of the current library. Single-threaded: the
// user-interface thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/variant.h"

namespace ui {
class ClientSocket;
}

// How the antenna reads.
struct TReaderRFID {
  int16_t antena = 0;  // the antenna's code
  int tempoLeitura = 0;
  std::string delimitador;  // what separates tags
  int tamanho_tag = 0;      // characters of a received text looked at
  double codigo_empresa = 0;
};

// The station's TCP antenna (in mode "1" only where stock is generated at
// slaughter): fills the reader and its model (1, else 2; 0 without one) and
// configures and opens the socket. False without an antenna.
bool ConectarAntenaRFID(std::string_view estacao, ui::ClientSocket* socket, std::string_view modo,
                        double codigo_empresa, TReaderRFID& leitor, int& modelo_leitor);
// Host, port and address, then active, unless the host is empty, the port 0
// or the socket already active. Errors are shown.
void ConfigurarSocketRFID(ui::ClientSocket* socket, const std::string& endereco, const std::string& host,
                          const rtl::Variant& porta);
void AtivarLeitorRFID(ui::ClientSocket* socket, bool ativo);
// "<local address>:<the antenna's port>".
void EnviarIdentificacaoRFID(ui::ClientSocket* socket);
// The tag in the first tamanho_tag characters of a received text.
rtl::Variant LerTagRFID(const rtl::Variant& texto_recebido, const rtl::Variant& tag_anterior,
                        const TReaderRFID& leitor);
// The text from the first delimiter up to (not including) the next, else the
// whole text; without line breaks.
rtl::Variant ExtrairTagRFID(const rtl::Variant& texto, std::string_view delimitador);
// The Portuguese text of a Windows socket error code.
std::string TextoErroSocket(int codigo);
// Shows that text in the error dialog and ends the current action silently.
[[noreturn]] void MensagemErroSocket(int codigo);
// Raises when the tag is already in use; else 1.
double VerificarTagAlocada(const rtl::Variant& tag);
// The box number linked to the tag; "" when none.
std::string CaixaDaTag(std::string_view tag);
// Links the tag to the first id given (not 0), or unlinks it when all are
// 0; a tag not yet known is recorded first. An empty tag does nothing.
void LiberarTagRFID(std::string_view tag, double codigo_empresa, double id_registro_abate, double id_lote_entrada,
                    double banda, double id_carcaca_pesagem);
// Sets one of the links (id_registro_abate, id_lote_entrada,
// id_carcaca_pesagem) while it is free; another column name raises.
void AtualizarTagRFID(std::string_view coluna, double id_tag_rfid, double id_vinculo, double banda);
void IncluirTagRFID(std::string_view tag, double codigo_empresa);
