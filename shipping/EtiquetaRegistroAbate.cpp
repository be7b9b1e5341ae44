/*
 * Reads a 16-character label into record, side and piece, and translates single parts of it. The
 * reader with options first completes the code, then checks form, record, piece and side, and
 * returns at the first failure. The parts gather in a local value that reaches the result after
 * the last check, so a refused code keeps its completed text but has zero parts. The reader
 * without options runs the same checks with the defaults and drops the reason for a refusal.
 */
#include "shipping/EtiquetaRegistroAbate.h"

namespace shipping {

namespace {
bool DigitoEtiquetaRa(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string CompletaEtiquetaRegistroAbate(std::string_view etiqueta, CompletaEtiqueta modo) {
  const size_t n = kTamanhoEtiquetaRegistroAbate;
  if (etiqueta.size() >= n || modo == CompletaEtiqueta::Nunca) return std::string(etiqueta);
  if (modo == CompletaEtiqueta::ZerosAposPrimeiro) {
    if (etiqueta.empty()) return {};
    std::string r(1, etiqueta[0]);
    // "R123" gets 12 zeros after its first character and becomes "R000000000000123".
    r.append(n - etiqueta.size(), '0');
    r.append(etiqueta.substr(1));
    return r;
  }
  std::string_view resto = etiqueta;
  // Dropping a leading "R" keeps it from being doubled: "12345B1" and "R12345B1" both become
  // "R0000000012345B1". The size check above leaves at most 15 characters here, so the count of
  // zeros cannot wrap round.
  if (!resto.empty() && resto[0] == 'R') resto.remove_prefix(1);
  std::string r = "R";
  r.append(n - 1 - resto.size(), '0');
  r.append(resto);
  return r;
}

LeituraEtiquetaRegistroAbate LeEtiquetaRegistroAbate(std::string_view etiqueta,
                                                     const OpcoesEtiquetaRegistroAbate& opcoes) {
  using F = FalhaEtiquetaRegistroAbate;
  LeituraEtiquetaRegistroAbate l;
  l.codigo = CompletaEtiquetaRegistroAbate(etiqueta, opcoes.completa);
  const std::string_view c = l.codigo;
  if (c.size() != kTamanhoEtiquetaRegistroAbate) {
    l.falha = F::Formato;
    return l;
  }
  // The length check above must come first, as this line reads c[15].
  if (c[0] != 'R' && (!opcoes.aceita_sem_r || c[15] < '1' || c[15] > '3')) {
    l.falha = F::Formato;
    return l;
  }
  EtiquetaRegistroAbate e;
  for (size_t i = 1; i <= 13; ++i) {
    if (!DigitoEtiquetaRa(c[i])) {
      l.falha = F::Registro;
      return l;
    }
    e.id_registro_abate = e.id_registro_abate * 10 + (c[i] - '0');
  }
  // The piece is checked before the side that precedes it in the code, so a label with both wrong
  // is reported as Peca.
  if (!DigitoEtiquetaRa(c[15])) {
    l.falha = F::Peca;
    return l;
  }
  e.tipo_peca = c[15] - '0';
  const char lado = c[14];
  if (lado == 'A')
    e.banda = 1;
  else if (lado == 'B')
    e.banda = 2;
  else if (DigitoEtiquetaRa(lado) && (!opcoes.banda_so_1_2 || lado == '1' || lado == '2'))
    e.banda = lado - '0';
  else {
    l.falha = F::Banda;
    return l;
  }
  l.etiqueta = e;
  return l;
}

std::optional<EtiquetaRegistroAbate> LeEtiquetaRegistroAbate(std::string_view etiqueta) {
  const auto l = LeEtiquetaRegistroAbate(etiqueta, OpcoesEtiquetaRegistroAbate{});
  if (!l) return std::nullopt;
  return l.etiqueta;
}

std::string AjustaPadraoEtiquetaRastreada(std::string_view codigo, std::string_view padrao) {
  std::string r(codigo);
  if (r.size() < 15) return r;
  char& lado = r[14];
  if (padrao == "A") {
    if (lado == '1') lado = 'A';
    else if (lado == '2') lado = 'B';
  } else if (padrao == "N") {
    if (lado == 'A') lado = '1';
    else if (lado == 'B') lado = '2';
  }
  return r;
}

int TipoPecaGravada(int tipo_peca) { return tipo_peca == 9 ? 2 : tipo_peca; }

std::string_view DescricaoTipoPeca(int tipo_peca) {
  switch (tipo_peca) {
    case 1: return "Traseiro";
    case 2: return "P.A.";
    case 3: return "Dianteiro";
    default: return {};
  }
}

}  // namespace shipping
