// What the shipping station reads out of one scale text, by the rule of the
// scale's model, and out of the outside weighing program's weight file:
// pure readings, no state. The station's rules (U_ExpedicaoNovoDetalhe_Pesagem.cpp)
// act on them. Texts are the bytes as the port or socket gave them; positions
// count bytes from 1, as the 8-bit texts of the scales always did. Numbers
// are read with the library's decimal separator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pesagem {

// The frame settings of a model rule.
struct Quadro {
  std::string inicio, fim;            // start and stop characters; empty: none
  std::string estavel, oscilacao;     // the marks of a stable and of a moving reading
  int posicao_peso = 0, tamanho = 0;  // the weight text, from 1
  int posicao_estavel = 0;            // the stability character, from 1
  int decimais = 0;                   // implied decimals
};

// Position (from 1) of the first `agulha` in `texto`; 0 when absent or empty.
size_t Pos(std::string_view agulha, std::string_view texto);
// Up to n bytes from position p (from 1); empty outside the text.
std::string Copia(std::string_view texto, long p, long n);
// True when the text (blanks around allowed) is a number.
bool TestaReal(std::string_view linha);
// The last complete segment from a start to the next stop character, both
// included; empty when there is none.
std::string RetornaValor(std::string_view inicio, std::string_view fim, std::string_view texto);

// LIDER: the frame cut by RetornaValor, its stability character and its
// weight written as it stands. No weight when the frame is empty or the
// weight text is no number.
struct LeituraLider {
  std::optional<double> peso;
  bool estavel = false;
};
LeituraLider LeLider(const Quadro& q, std::string_view texto);

// TOLEDO and the rule without stabilisation: the weight after the
// oscillation mark (`peso_oscilacao`), the weight after the stable mark
// (`peso_estavel`), whether the frame holds the oscillation mark, and
// whether the text after the stable mark is six bytes long.
struct LeituraToledo {
  bool quadro = false;
  std::optional<double> peso_oscilacao, peso_estavel;
  bool oscila = false;
  bool seis = false;
  // The weight the frame shows: the stable one, else the moving one, else 0.
  double Peso() const { return peso_estavel ? *peso_estavel : peso_oscilacao ? *peso_oscilacao : 0; }
};
LeituraToledo LeToledo(const Quadro& q, std::string_view texto);

// DIGITRON: a moving reading (the stability character is not the stable
// mark) with its digits' weight; the weight after the stable mark; the
// oscillation mark; and whether the stable weight text was whole.
struct LeituraDigitron {
  bool quadro = false;
  bool movendo = false;
  std::optional<double> peso_movendo, peso_estavel;
  bool oscila = false;
  bool completo = false;  // digits found and the weight text `tamanho` bytes long
  double Peso() const { return peso_estavel ? *peso_estavel : peso_movendo ? *peso_movendo : 0; }
};
LeituraDigitron LeDigitron(const Quadro& q, std::string_view texto);

// The weight file's first line: the six bytes from position 4 as a number
// of tenths of a kilogram. Nothing when they are no number.
std::optional<double> PesoArquivo(std::string_view primeira_linha);
// Two weights of the file within one tenth of each other, counted in whole
// tenths; false when either is not a reading (NaN, infinite or out of range).
bool EstavelEmDecimos(double a, double b);

}  // namespace pesagem
