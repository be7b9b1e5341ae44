// TBalanca: turns what a scale sends into a weight and a stable flag.
//
// geraStringLeitura buffers the received text and cuts frames out of it (a
// start character, then TamanhoBuffer characters); processarString parses
// one frame with the station's generic settings, in one of three modes:
// plain (a weight field and a stability character or a number of equal
// readings), weighing sequence numbers (FormaEnvioPeso 1) and the Prix
// protocol (ProtocoloCapturaPeso 2). A frame that cannot be read keeps the
// previous weight and stability. The owner copies the station's settings
// into the public fields; the object never touches a port.
//
// Texts are UTF-8; positions and lengths count characters. Single-threaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"

class TBalanca {
 public:
  TBalanca() = default;

  int16_t PosicaoCaracterEstabilizacao = 0;  // 1-based
  std::string CaracterPesoEstavel;
  int16_t PosicaoInicioPeso = 0;  // 1-based
  int16_t TamanhoPeso = 0;
  int16_t CasasDecimaisPeso = 0;
  int16_t UtilizaEstabilizacaoBalanca = 0;  // 1: the stability character tells; 0: equal readings
  int16_t QuantidadeVerificacoesPeso = 0;
  bool StringProcessada = false;         // the last frame gave a new result
  bool UtilizaProtocoloPrt1 = false;     // every accepted weight is stable
  int16_t ProtocoloCapturaPeso = 0;      // 2: Prix
  int CaracterInicioString = 0;          // code of the frame's start character
  rtl::DateTime UltimaLeituraBalanca{};  // set by the owner
  int16_t TamanhoBuffer = 0;             // frame length; below 1 means 25
  int16_t FormaEnvioPeso = 0;            // 1: weighing sequence numbers
  int16_t PosicaoInicioIndicadorPesagem = 0;
  int16_t TamanhoIndicadorPesagem = 0;  // recomputed from every sequence frame

  double Peso() const { return FPeso; }
  bool PesoEstavel() const { return FPesoEstavel; }

  // Appends the text to the buffer and returns one complete frame (without
  // its start character), or "".
  std::string geraStringLeitura(std::string_view str);
  // Parses one frame (its text form).
  void processarString(const rtl::Variant& stringBalanca);
  void processarString(std::string_view stringBalanca);
  void processarString(const std::string& s) { processarString(std::string_view(s)); }
  void processarString(const char* s) { processarString(std::string_view(s)); }

  // The receive buffer (tests).
  std::string Buffer() const { return FStringSerial.substr(FInicio, FFim - FInicio); }

 private:
  // The readings take the frame without its line breaks. The ones of every
  // frame are inlined where they are called.
  [[gnu::always_inline]] inline std::string_view lerCaracterEstabilizacao(std::string_view s) const;
  [[gnu::always_inline]] inline bool EstavelPelaLetra(std::string_view s) const;  // the stability character tells
  double fatorCasasDecimais() const;
  [[gnu::always_inline]] inline double lerPeso(std::string_view s) const;
  double lerSequenciaPesagem(std::string_view s);
  double lerPesoPrix(std::string_view s);
  [[gnu::always_inline]] inline bool LerQuadroComum(std::string_view s);
  void processarGeral(std::string_view entrada);
  void LerPesoSimples(std::string_view s);
  [[gnu::always_inline]] inline void AtualizaEstabilidade(bool letra);
  void ManterAnterior();
  std::string geraGeral(std::string_view str);
  void Descarta();
  [[gnu::always_inline]] inline std::string CortaAscii(size_t n);

  double FPeso = 0;
  bool FPesoEstavel = false;
  double FPesoAnterior = 0;
  double FPesoAnteriorChecagem = 0;
  bool FPesoEstavelAnterior = false;
  std::string FStringSerial;  // the receive buffer: its bytes FInicio..FFim, then room
  size_t FInicio = 0, FFim = 0;
  int QuantidadeVezesPesoVerificado = 0;
  int QuantidadeChecagemPeso = 0;
  double vSeqPesagemAnterior = 0;
  bool ascii_ = true;          // the buffer holds single-byte characters only
  bool quadro_ascii_ = false;  // so does the frame being parsed
};
