// Slaughter-record labels ("R" labels): the reader's options (how a short
// code is completed, a code without "R", the strict side) and the company's
// side pattern from the first byte, then the code. Checks: completion keeps
// what came and makes 16 characters of a short code; a code read has 16
// characters, its record is its 13 digits, its side and piece digits as
// asked; a refused code leaves the parts zero; the reading roads' form is the
// plain options; the side pattern changes the side only, once, and the code
// then reads to the same parts.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "shipping/EtiquetaRegistroAbate.h"

namespace {

using shipping::CompletaEtiqueta;
using shipping::EtiquetaRegistroAbate;

bool Iguais(const EtiquetaRegistroAbate& a, const EtiquetaRegistroAbate& b) {
  return a.id_registro_abate == b.id_registro_abate && a.banda == b.banda && a.tipo_peca == b.tipo_peca;
}

void Completado(const std::string& veio, CompletaEtiqueta modo, const std::string& codigo) {
  const size_t n = shipping::kTamanhoEtiquetaRegistroAbate;
  if (modo == CompletaEtiqueta::Nunca || veio.size() >= n) {
    if (codigo != veio) std::abort();
    return;
  }
  if (modo == CompletaEtiqueta::ZerosAposPrimeiro) {
    if (veio.empty()) {
      if (!codigo.empty()) std::abort();
      return;
    }
    if (codigo.size() != n || codigo[0] != veio[0] || !codigo.ends_with(veio.substr(1))) std::abort();
    return;
  }
  const std::string resto = veio.starts_with('R') ? veio.substr(1) : veio;
  if (codigo.size() != n || codigo[0] != 'R' || !codigo.ends_with(resto)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t modo = in.Byte();
  static const CompletaEtiqueta kModos[] = {CompletaEtiqueta::Nunca, CompletaEtiqueta::ZerosAposPrimeiro,
                                            CompletaEtiqueta::ZerosAposR};
  static const char* const kPadroes[] = {"", "A", "N", "X"};
  shipping::OpcoesEtiquetaRegistroAbate opcoes;
  opcoes.completa = kModos[(modo & 3) % 3];
  opcoes.aceita_sem_r = modo & 4;
  opcoes.banda_so_1_2 = modo & 8;
  const std::string padrao = kPadroes[(modo >> 4) & 3];
  const std::string etiqueta(in.Rest());

  const shipping::LeituraEtiquetaRegistroAbate l = shipping::LeEtiquetaRegistroAbate(etiqueta, opcoes);
  Completado(etiqueta, opcoes.completa, l.codigo);
  if (shipping::CompletaEtiquetaRegistroAbate(etiqueta, opcoes.completa) != l.codigo) std::abort();
  if (static_cast<bool>(l) != (l.falha == shipping::FalhaEtiquetaRegistroAbate::Nenhuma)) std::abort();
  if (!l) {
    if (!Iguais(l.etiqueta, EtiquetaRegistroAbate{})) std::abort();
  } else {
    const EtiquetaRegistroAbate& e = l.etiqueta;
    if (l.codigo.size() != shipping::kTamanhoEtiquetaRegistroAbate) std::abort();
    char registro[32];
    std::snprintf(registro, sizeof registro, "%013lld", static_cast<long long>(e.id_registro_abate));
    if (l.codigo.compare(1, 13, registro) != 0) std::abort();
    if (e.tipo_peca != l.codigo[15] - '0' || e.tipo_peca < 0 || e.tipo_peca > 9) std::abort();
    if (e.banda < 0 || e.banda > 9 || (opcoes.banda_so_1_2 && e.banda != 1 && e.banda != 2)) std::abort();
    if (l.codigo[0] != 'R' && (!opcoes.aceita_sem_r || e.tipo_peca < 1 || e.tipo_peca > 3)) std::abort();
    const int gravada = shipping::TipoPecaGravada(e.tipo_peca);
    if (gravada != (e.tipo_peca == 9 ? 2 : e.tipo_peca)) std::abort();
    if (shipping::DescricaoTipoPeca(e.tipo_peca).empty() != (e.tipo_peca < 1 || e.tipo_peca > 3)) std::abort();
  }

  // The reading roads' form.
  const auto simples = shipping::LeEtiquetaRegistroAbate(etiqueta);
  const auto padrao_simples = shipping::LeEtiquetaRegistroAbate(etiqueta, shipping::OpcoesEtiquetaRegistroAbate{});
  if (simples.has_value() != static_cast<bool>(padrao_simples)) std::abort();
  if (simples && !Iguais(*simples, padrao_simples.etiqueta)) std::abort();

  // The company's side pattern.
  const std::string ajustado = shipping::AjustaPadraoEtiquetaRastreada(l.codigo, padrao);
  if (ajustado.size() != l.codigo.size()) std::abort();
  for (size_t i = 0; i < ajustado.size(); ++i)
    if (i != 14 && ajustado[i] != l.codigo[i]) std::abort();
  if (shipping::AjustaPadraoEtiquetaRastreada(ajustado, padrao) != ajustado) std::abort();
  if (l) {
    shipping::OpcoesEtiquetaRegistroAbate como_veio = opcoes;
    como_veio.completa = CompletaEtiqueta::Nunca;
    const auto relida = shipping::LeEtiquetaRegistroAbate(ajustado, como_veio);
    if (!relida || !Iguais(relida.etiqueta, l.etiqueta)) std::abort();
  }
  return 0;
}
