/*
 * Runs the label-field functions over tables of cases and compares both the value and the missing
 * flag. The two are checked apart because a type "M" field returns its value and is still reported
 * missing. SCOPED_TRACE names the row that failed, and texts that cannot be converted are tested
 * after the tables, since they raise instead of returning.
 */
#include "reception/EtiquetaFornecedor.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace etiqueta_fornecedor {
namespace {

TEST(EtiquetaFornecedor, EachFieldCutsItsCharactersOfTheLabel) {
  struct Caso {
    long posicao, tamanho;
    const char* caracteres;
  };
  // The first 13 characters are digits and the rest holds accented letters, so the cuts at 14 and
  // 15 fail if positions are counted in UTF-8 bytes instead of characters.
  const std::string etiqueta = "0012345150324Ção";
  // Position -7 with length 3 still gives "001": the start moves to 1 and the length is kept. A
  // cut past the end gives what is left, or nothing.
  for (const Caso& c : {Caso{3, 5, "12345"}, Caso{1, 2, "00"}, Caso{0, 2, "00"}, Caso{-7, 3, "001"}, Caso{14, 3, "Ção"},
                        Caso{15, 9, "ão"}, Caso{40, 3, ""}, Caso{3, 0, ""}, Caso{3, -1, ""}}) {
    SCOPED_TRACE(std::to_string(c.posicao) + " " + std::to_string(c.tamanho));
    const Campo f = Corta(etiqueta, "C", " 2 ", "", true, c.posicao, c.tamanho);
    EXPECT_TRUE(f.existe);
    EXPECT_EQ(f.caracteres, c.caracteres);
    EXPECT_EQ(f.formato, "2");
    EXPECT_TRUE(f.calcula);
  }
}

TEST(EtiquetaFornecedor, NumbersAreTheDigitsOrTheDefaultOverTheirDecimals) {
  struct Caso {
    const char* tipo;
    const char* formato;
    const char* caso_nulo;
    const char* caracteres;
    double valor;
    bool falta;
  };
  // The "D" rows carry "99" as label text to show that it is ignored: "15" with one decimal gives
  // 1.5.
  for (const Caso& c :
       {Caso{"C", "3", "", "012345", 12.345, false}, Caso{"C", "", "", " 7 ", 7, false},
        Caso{"M", "1", "", "25", 2.5, true}, Caso{"C", "2", "", "000", 0, true}, Caso{"C", "2", "", "   ", 0, true},
        Caso{"D", "1", "15", "99", 1.5, false}, Caso{"D", "1", " ", "99", 0, true},
        // So many decimals that the value vanishes: missing, as a 0 is.
        Caso{"C", "400", "", "12", 0, true}, Caso{"D", "2003", "12", "", 0, true}}) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.caracteres);
    Campo f{true, c.tipo, c.formato, c.caso_nulo, c.caracteres, false};
    bool falta = false;
    EXPECT_DOUBLE_EQ(Numero(f, falta), c.valor);
    EXPECT_EQ(falta, c.falta);
  }
  bool falta = false;
  EXPECT_EQ(Numero(Campo{}, falta), 0);
  EXPECT_TRUE(falta);
  // The first throw comes from the digits, the second from a format that is no number of decimals.
  EXPECT_THROW(Numero(Campo{true, "C", "", "", "12a", false}, falta), rtl::EConvertError);
  EXPECT_THROW(Numero(Campo{true, "C", "x", "", "12", false}, falta), rtl::EConvertError);
}

TEST(EtiquetaFornecedor, DatesAreTheCharactersInTheFormatsOrder) {
  struct Caso {
    const char* tipo;
    const char* formato;
    const char* caso_nulo;
    const char* caracteres;
    rtl::DateTime data;
    bool falta;
  };
  // The first two rows write the same day in different orders and must give one date. The last row
  // has a readable label, yet type "D" looks only at its empty default.
  for (const Caso& c : {Caso{"C", "DDMMYYYY", "", "15032024", rtl::EncodeDate(2024, 3, 15), false},
                        Caso{"C", "YYYYMMDD", "", "20240315", rtl::EncodeDate(2024, 3, 15), false},
                        Caso{"M", "DDMMYYYY", "", "15032024", rtl::EncodeDate(2024, 3, 15), true},
                        Caso{"C", "DDMMYYYY", "", "  ", rtl::DateTime{}, true},
                        Caso{"D", "", "15/03/2024", "", rtl::EncodeDate(2024, 3, 15), false},
                        Caso{"D", "", "", "15032024", rtl::DateTime{}, true}}) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.caracteres);
    Campo f{true, c.tipo, c.formato, c.caso_nulo, c.caracteres, false};
    bool falta = false;
    EXPECT_EQ(Data(f, falta), c.data);
    EXPECT_EQ(falta, c.falta);
  }
  bool falta = false;
  // The rearranged text is "32/13/2024", with neither a valid day nor a valid month.
  EXPECT_THROW(Data(Campo{true, "C", "DDMMYYYY", "", "32132024", false}, falta), rtl::EConvertError);
}

}  // namespace
}  // namespace etiqueta_fornecedor
