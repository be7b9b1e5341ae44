// Scale frames: a station's settings from the first bytes, then the bytes of
// the line in the pieces they arrive in, cut into frames and parsed as the
// station does; and the same text parsed whole as one frame.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "devices/U_RotinaBalanca.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  TBalanca b;
  const uint8_t modo = in.Byte();
  b.PosicaoCaracterEstabilizacao = static_cast<int8_t>(in.Byte());
  b.CaracterPesoEstavel = std::string(in.Take(in.Byte() % 3));
  b.PosicaoInicioPeso = static_cast<int8_t>(in.Byte());
  b.TamanhoPeso = static_cast<int8_t>(in.Byte());
  b.CasasDecimaisPeso = static_cast<int8_t>(in.Byte());
  b.UtilizaEstabilizacaoBalanca = modo & 1;
  b.QuantidadeVerificacoesPeso = static_cast<int8_t>(in.Byte());
  b.UtilizaProtocoloPrt1 = (modo & 2) != 0;
  b.ProtocoloCapturaPeso = (modo & 4) ? 2 : 0;
  b.FormaEnvioPeso = (modo & 8) ? 1 : 0;
  b.CaracterInicioString = in.Byte();
  b.TamanhoBuffer = static_cast<int8_t>(in.Byte());
  b.PosicaoInicioIndicadorPesagem = static_cast<int8_t>(in.Byte());
  b.TamanhoIndicadorPesagem = static_cast<int8_t>(in.Byte());
  const size_t pedaco = 1 + in.Byte() % 32;

  // The buffer keeps at most a frame or its last 200 characters (UTF-8: up
  // to four bytes each), however long the line talks.
  const size_t quadro_max = b.TamanhoBuffer > 0 ? static_cast<size_t>(b.TamanhoBuffer) : 25;
  const size_t limite = 4 * std::max<size_t>(quadro_max, 200) + pedaco;

  const std::string_view linha = in.Rest();
  for (size_t i = 0; i < linha.size(); i += pedaco) {
    const std::string quadro = b.geraStringLeitura(linha.substr(i, pedaco));
    if (!quadro.empty()) b.processarString(quadro);
    if (!std::isfinite(b.Peso())) std::abort();
    if (b.Buffer().size() > limite) std::abort();
  }
  TBalanca inteiro = b;
  inteiro.processarString(linha);
  if (!std::isfinite(inteiro.Peso())) std::abort();
  return 0;
}
