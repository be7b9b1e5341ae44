// The large operator message on the real server: the eight panel texts from
// the stored label details and the barcode layouts, and Enter as its only
// way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/keys.h"
#include "reception/U_Mensagem_Expedicao.h"
#include "reception/reception_test_support.h"

namespace {

using ui::Operator;

class MensagemGrande : public reception::testing::RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    // A layout of 30 characters: EAN at 1 (13 digits), decimals at 14 (1),
    // net weight at 15 (6), production date at 21 (YYMMDD).
    Exec(R"(
      INSERT INTO morvo_pcp.parametro_codigo_barras VALUES (1, 30, 'Caixa 30'), (2, 20, 'Sem decimais');
      INSERT INTO morvo_pcp.item_parametro_codigo_barras VALUES
        (1, 1, 'EAN13', 1, 13), (2, 1, 'NUMERO_DECIMAIS', 14, 1), (3, 1, 'PESO_LIQUIDO', 15, 6),
        (4, 1, 'DATA_PRODUCAO', 21, 6),
        (5, 2, 'EAN13', 1, 13), (6, 2, 'PESO_LIQUIDO', 14, 5);
      INSERT INTO morvo_ven.produto VALUES (3, 3030, 'Acém'), (4, 4040, 'Cupim'), (5, 5050, 'Fraldinha'),
        (6, 6060, 'Maminha'), (7, 7070, 'Picanha');
      INSERT INTO morvo_ven.produto_ean VALUES
        (3, '1789100000123'), (4, '7891000001239'), (5, '7891%00000123'),
        (7, '23456789012349'), (6, '12345678901234');)");
  }

  std::vector<std::string> Paineis(const std::string& etiqueta, int tecla_antes = 0) {
    DefinirDadosMensagemExpedicao(etiqueta, "0.00", 10, 2.5, 9, 11);
    std::vector<std::string> textos;
    driver->OnForm("F_Mensagem_Expedicao", [&](Operator& op) {
      EXPECT_EQ(op.Find<ui::Label>("lblMensagem").Caption(), "Atenção! Informe o Almoxarifado!");
      EXPECT_EQ(op.Find<ui::Label>("lblMensagem").Font.Size(), 22);
      for (const char* barra : {"BarProduto", "BarQuantidade"})
        for (int i = 0; i < 4; ++i) textos.push_back(op.Find<ui::StatusBar>(barra).Panels(i).Text());
      if (tecla_antes) {
        // Still open afterwards: a closed window takes no Enter.
        op.Press(static_cast<uint16_t>(tecla_antes));
      }
      op.Press(ui::VK_RETURN);
    });
    MensagemExpedicao("Atenção! Informe o Almoxarifado!", 22);
    driver->Finish();
    return textos;
  }
};

TEST_F(MensagemGrande, PanelsDescribeTheStoredLabel) {
  const std::string hoje = Scalar("SELECT to_char(current_date, 'DD/MM/YYYY')");
  const std::vector<std::string> quantias = {" Quantia Pedida : 10,00", " Quantia Expedida : 2,50",
                                             " Quantia Mínima : 9,00", " Quantia Máxima : 11,00"};
  struct Caso {
    const char* nome;
    std::string etiqueta;
    std::vector<std::string> produto;  // the four panels of the first bar
  };
  const std::vector<Caso> casos = {
      {"nothing stored", "", {" Código : ", " Produto : ", " Peso : 0,000", " Data : " + hoje}},
      // Decimal commas: the library speaks Portuguese. The EAN ends with the code before one merely begins with it.
      {"a full label",
       "789100000123"
       "9"
       "3"
       "012345"
       "240315"
       "XXXX",
       {" Código : 7891000001239", " Produto : 4040", " Peso : 12,345", " Data : 15/03/2024"}},
      // One EAN begins with the code, another ends with it: the one that ends wins.
      {"an EAN ending with the code and one beginning with it",
       "2345678901234"
       "3"
       "012345"
       "240315"
       "XXXX",
       {" Código : 2345678901234", " Produto : 6060", " Peso : 12,345", " Data : 15/03/2024"}},
      {"no decimals column: two implied",
       "1789100000123"
       "12345"
       "XX",
       {" Código : 1789100000123", " Produto : 3030", " Peso : 123,450", " Data : " + hoje}},
      {"month 13",
       "7891000001239"
       "3"
       "012345"
       "241301"
       "XXXX",
       {" Código : 7891000001239", " Produto : 4040", " Peso : 12,345", " Data :   /  /    "}},
      {"letters for the month: January",
       "7891000001239"
       "3"
       "012345"
       "24AA05"
       "XXXX",
       {" Código : 7891000001239", " Produto : 4040", " Peso : 12,345", " Data : 05/01/2024"}},
      // "%" in the label's EAN positions is a character, not a wildcard.
      {"a per cent sign in the EAN",
       "7891%00000123"
       "3"
       "000500"
       "240101"
       "XXXX",
       {" Código : 7891%00000123", " Produto : 5050", " Peso : 0,500", " Data : 01/01/2024"}},
      {"an EAN that no product has",
       "7891%00000999"
       "3"
       "000500"
       "240101"
       "XXXX",
       {" Código : 7891%00000999", " Produto : ", " Peso : 0,500", " Data : 01/01/2024"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::vector<std::string> esperado = c.produto;
    esperado.insert(esperado.end(), quantias.begin(), quantias.end());
    EXPECT_EQ(Paineis(c.etiqueta), esperado);
  }
}

TEST_F(MensagemGrande, OnlyEnterClosesIt) { EXPECT_EQ(Paineis("", ui::VK_ESCAPE).size(), 8u); }

}  // namespace
