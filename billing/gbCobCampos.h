// What the banks' rules share: the field notation of their free fields and
// slip texts, the P-digit rule, the current year, and the two kinds of file
// support that are not a file layout (nothing to do, or refused).
//
// Z(text, w) is the text made a w-wide field, cut to its last characters or
// zero-filled on the left; Brancos fills with blanks; the Esquerda forms keep
// the first characters and fill on the right. Fields never fail; a non-digit
// fails only where it reaches a check-digit routine.
#pragma once

#include <string>
#include <string_view>

class TgbTitulo;
class TgbCedente;
class TgbContaBancaria;

namespace gbcob {

std::string Z(std::string_view texto, int largura);
std::string Brancos(std::string_view texto, int largura);
std::string EsquerdaBrancos(std::string_view texto, int largura);
std::string EsquerdaZeros(std::string_view texto, int largura);

// The remainder r of the weights 2 to 7 from the right: "0" for 0, "P" for
// 1, else 11 - r.
std::string DigitoP(std::string_view numero);

// The year of the library's clock, two digits.
std::string AnoCorrente();

// UsoBanco without leading and trailing blanks.
std::string Aparado(const TgbContaBancaria& conta);
// UsoBanco:7 when the trimmed UsoBanco is not empty; else `uso` stays.
void SeteQuandoPreenchido(const TgbContaBancaria& conta, std::string& uso);

// CodigoAgencia:4 + "-" + DigitoAgencia + "/" + CodigoCedente:w + "-" +
// DigitoCodigoCedente, w being 7 or the code's length when longer.
std::string AgenciaCedenteLargo(const TgbCedente& cedente);

// The refused files: "Geração de arquivo remessa não está disponível para o
// banco %s - %s" and "Processamento de arquivo retorno não está disponível
// para o banco %s - %s", code and printed name.
[[noreturn]] void RecusarRemessa(std::string_view codigo, std::string_view nome);
[[noreturn]] void RecusarRetorno(std::string_view codigo, std::string_view nome);

}  // namespace gbcob
