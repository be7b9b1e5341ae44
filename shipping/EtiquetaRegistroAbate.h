// A slaughter-record label ("R" label) taken apart: "R", the slaughter
// record in 13 digits, the carcass side and the piece type. The record needs
// 64 bits: 13 digits do not fit in 32.
//
// This is the one reader of the code. Its callers differ only in how a short
// code is completed and how strict they are about the first character and the
// side; they choose that through OpcoesEtiquetaRegistroAbate and keep their
// own operator messages, picking them by FalhaEtiquetaRegistroAbate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shipping {

inline constexpr size_t kTamanhoEtiquetaRegistroAbate = 16;

struct EtiquetaRegistroAbate {
  int64_t id_registro_abate = 0;
  int banda = 0;      // "A" 1, "B" 2, a digit itself
  int tipo_peca = 0;  // one digit: 1 hind quarter, 2 tip (also written 9), 3 fore quarter
};

// How a code shorter than 16 characters is completed before it is read.
// Longer codes are never touched.
enum class CompletaEtiqueta {
  Nunca,              // read as it came (a reader sends whole labels)
  ZerosAposPrimeiro,  // typed by hand: zeros inserted after the first character
  ZerosAposR,         // "R", zeros, then the code without its own leading "R"
};

struct OpcoesEtiquetaRegistroAbate {
  CompletaEtiqueta completa = CompletaEtiqueta::Nunca;
  // A code of another first character still passes when its piece is 1, 2 or
  // 3 (the carcass field and the six-label window read them so).
  bool aceita_sem_r = false;
  // Only "A", "B", "1" and "2" as the side; otherwise any digit is its side.
  bool banda_so_1_2 = false;
};

// Why a code was refused, first failing part first, in the order: form
// (length, first character), record, piece, side.
enum class FalhaEtiquetaRegistroAbate {
  Nenhuma,
  Formato,   // not 16 characters, or not "R" and a piece other than 1-3
  Registro,  // positions 2-14 are not all digits
  Peca,      // position 16 is not a digit
  Banda,     // position 15 is not "A", "B" or a digit (or not 1/2 when strict)
};

struct LeituraEtiquetaRegistroAbate {
  std::string codigo;  // the code after completion: what the caller shows and keeps
  FalhaEtiquetaRegistroAbate falha = FalhaEtiquetaRegistroAbate::Nenhuma;
  EtiquetaRegistroAbate etiqueta;  // zero unless falha is Nenhuma
  explicit operator bool() const { return falha == FalhaEtiquetaRegistroAbate::Nenhuma; }
};

// Completes a trimmed, upper-cased code as `modo` says. An empty code stays
// empty under ZerosAposPrimeiro (there is no first character to keep).
std::string CompletaEtiquetaRegistroAbate(std::string_view etiqueta, CompletaEtiqueta modo);

// Completes (per `opcoes`) and takes apart a trimmed, upper-cased code.
LeituraEtiquetaRegistroAbate LeEtiquetaRegistroAbate(std::string_view etiqueta,
                                                     const OpcoesEtiquetaRegistroAbate& opcoes);

// The reading roads' form: an "R" label of exactly 16 characters, uncompleted;
// nothing when it is not one.
std::optional<EtiquetaRegistroAbate> LeEtiquetaRegistroAbate(std::string_view etiqueta);

// The company's side pattern: "A" writes side "1" as "A" and "2" as "B"; "N"
// writes "A" as "1" and "B" as "2"; any other pattern leaves the code as it
// is. Pass the pattern only when the company checks it
// (validar_padrao_etq_rastreab = 1), an empty one otherwise. Codes too short to
// have a side are returned unchanged.
std::string AjustaPadraoEtiquetaRastreada(std::string_view codigo, std::string_view padrao);

// The piece type as stored on a quartering row and matched against a yield
// family: the tip written 9 counts as 2; every other type stays as it is.
int TipoPecaGravada(int tipo_peca);

// "Traseiro", "P.A." or "Dianteiro" for pieces 1, 2 and 3; empty otherwise.
std::string_view DescricaoTipoPeca(int tipo_peca);

}  // namespace shipping
