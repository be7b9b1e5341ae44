// The reception report and the divergence report of the list's current row
// on the real server, checked on the pages the preview shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/base/U_Preview.h"
#include "platform/report/report_test_util.h"
#include "platform/report/testing/lsan_suppressions.h"
#include "platform/ui/edits.h"
#include "reception/U_RDivergenciaRecepcaoFisica.h"
#include "reception/encerramento_test_support.h"

namespace {

using report::testing::CountText;
using report::testing::FindText;
using report::testing::PageTexts;
using ui::Operator;

class Relatorios : public reception::testing::EncerramentoTest {
 protected:
  void SetUp() override {
    EncerramentoTest::SetUp();
    // Material 5 has a standard weight of 25 and the unit SC; the expected splits and units below
    // rest on these values.
    Exec(
        "INSERT INTO morvo_mat.material (codigo_material, nome, codigo_unidade_medida, peso_liquido) VALUES "
        "(5, 'Sal grosso', 'SC', 25)");
  }
  // The pages of the report that `botao` previews for the list's first row.
  std::vector<std::string> Previa(const char* botao, report::Document* doc = nullptr) {
    std::vector<std::string> textos;
    auto* lista = Abre();
    // Both window handlers are registered before ShowModal, which runs the list until B_Sair
    // closes it. Clicking botao there opens the preview, and its handler gathers the texts in page
    // order and closes it.
    driver->OnForm("F_Preview", [&](Operator& op) {
      const report::Document& d = static_cast<TF_Preview&>(op.Window()).ppViewer1->Document();
      for (const report::Page& p : d.pages)
        for (const std::string& t : PageTexts(p)) textos.push_back(t);
      // Copied while the preview is still open, since the reference d points into its viewer.
      if (doc) *doc = d;
      op.Click("B_Sair");
    });
    driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
      op.Check("cbEncerrados", true);
      op.Click(botao);
      // Click has returned, so the preview is over: by now the report's queries must be closed
      // again.
      EXPECT_FALSE(lista->Q_RRecepcao.Active());
      EXPECT_FALSE(lista->Q_RItemRecepcao.Active());
      op.Click("B_Sair");
    });
    lista->ShowModal();
    driver->Finish();
    Fecha(lista);
    return textos;
  }
  // Compares whole texts: "Produto :" does not match "Total do Produto:".
  static bool Tem(const std::vector<std::string>& textos, const std::string& t) {
    return std::find(textos.begin(), textos.end(), t) != textos.end();
  }
  // The texts that follow `rotulo`, up to `n` of them.
  static std::vector<std::string> Depois(const std::vector<std::string>& textos, const std::string& rotulo, size_t n,
                                         int ocorrencia = 0) {
    // The counter drops just on a matching text, because && skips the decrement otherwise; an
    // ocorrencia of 2 thus finds the third match. Near the end fewer than n texts may come back,
    // and an unmatched label gives an empty list.
    for (size_t i = 0; i < textos.size(); ++i)
      if (textos[i] == rotulo && ocorrencia-- == 0)
        return std::vector<std::string>(textos.begin() + i + 1, textos.begin() + std::min(textos.size(), i + 1 + n));
    return {};
  }
};

TEST_F(Relatorios, TheReceptionReportHasAGroupPerProductAndMaterialWithItsSplitAndTotals) {
  // The note ends in three line-break characters, which the report's query has to strip.
  Recepcao(7, "E", "L", "encerrada", ", observacao = 'Chegou molhado' || chr(13) || chr(10) || chr(10)");
  // Product 1 adds up to 10 + 9.5 + 12.25 = 31.75 kg and 2 + 3 + 1 = 6 pieces. Above the standard
  // are the first and third boxes, with 3 pieces and 22.25 kg; below is the second, with 3 pieces
  // and 9.5 kg.
  Caixa(71, 7, 1, "C1", 2, 10);     // equal to the standard: above
  Caixa(72, 7, 1, "C2", 3, 9.5);    // below
  Caixa(73, 7, 1, "C3", 1, 12.25);  // above
  Caixa(74, 7, 2, "C4", 4, 8);
  Exec(
      "INSERT INTO morvo_ven.item_recepcao_material (id_item_recepcao_material, id_recepcao_produto, "
      "codigo_material, peso, quantidade) VALUES (1, 7, 5, 25, 1), (2, 7, 5, 24, 1)");
  report::Document doc;
  const std::vector<std::string> t = Previa("B_Imprime", &doc);
  EXPECT_TRUE(Tem(t, "Recepção de Produtos - 7"));
  EXPECT_EQ(Depois(t, "Empresa :", 1), std::vector<std::string>{"(1) Frigorífico Morvo Ltda"});
  EXPECT_EQ(Depois(t, "Entidade :", 1), std::vector<std::string>{"1001 - Boa Compra Ltda"});
  EXPECT_EQ(Depois(t, "Almoxarifado :", 1), std::vector<std::string>{"1 - Câmara"});
  EXPECT_EQ(Depois(t, "Observações :", 1), std::vector<std::string>{"Chegou molhado"});
  // No plate was given to this reception, so the label must be hidden along with its value.
  EXPECT_FALSE(Tem(t, "Placa Veículo :"));
  // One group per product and per material, products first.
  EXPECT_EQ(Depois(t, "Produto :", 5), (std::vector<std::string>{"1010 - Costela", "10,000", "-", "9,500", "-"}));
  // The last argument picks the occurrence, counted from 0: 1 is the second group's header and 2
  // the third's.
  EXPECT_EQ(Depois(t, "Produto :", 1, 1), std::vector<std::string>{"1020 - Picanha"});
  EXPECT_EQ(Depois(t, "Produto :", 1, 2), std::vector<std::string>{"5 - Sal grosso"});
  EXPECT_EQ(CountText(doc, "Produto :"), 3);
  EXPECT_EQ(CountText(doc, "Total do Produto:"), 3);
  EXPECT_EQ(Depois(t, "Total do Produto:", 7),
            (std::vector<std::string>{"3", "Cx", "6", "Peças", "31,750", "KG", "Média Cx:"}));
  EXPECT_EQ(Depois(t, "Acima Peso Líquido:", 3), (std::vector<std::string>{"3", "Peças", "22,250"}));
  EXPECT_EQ(Depois(t, "Abaixo Peso Líquido", 3), (std::vector<std::string>{"3", "Peças", "9,500"}));
  // The material: 25 is its standard, so one above and one below.
  EXPECT_EQ(Depois(t, "Acima Peso Líquido:", 3, 2), (std::vector<std::string>{"1", "Peças", "25,000"}));
  // The unit and volume kind are those of the last group, a material's here.
  EXPECT_EQ(Depois(t, "Total Geral:", 7), (std::vector<std::string>{"6", "Cx", "12", "Peças", "88,750", "SC", " "}));
  // Three groups print a "Média Cx:" each, so occurrence 3 is the grand total's: (31.75 + 8 + 49)
  // / 6 = 14.7917.
  EXPECT_EQ(Depois(t, "Média Cx:", 2, 3), (std::vector<std::string>{"14,792", "SC"}));
  // The flag is written by the report's after-print handler, so this also proves that the handler
  // ran.
  EXPECT_EQ(Scalar("SELECT impresso FROM morvo_ven.recepcao_produto WHERE id_recepcao_produto = 7"), "1");
}

TEST_F(Relatorios, AReceptionWithoutItemsPrintsItsHeaderAndZeroTotalsAndAPlateOnlyWhenThereIsOne) {
  Recepcao(7, "E", "L", "encerrada", ", placa_veiculo = 'ABC1D23'");
  const std::vector<std::string> t = Previa("B_Imprime");
  EXPECT_TRUE(Tem(t, "Recepção de Produtos - 7"));
  EXPECT_EQ(Depois(t, "Placa Veículo :", 1), std::vector<std::string>{"ABC1D23"});
  // With no items the query still returns the header row, but its GRUPO is null and both group
  // bands stay out.
  EXPECT_FALSE(Tem(t, "Produto :"));
  // The zeros come from the one row that the aggregate query returns without items; the average is
  // 0 as well, not a division error.
  EXPECT_EQ(Depois(t, "Total Geral:", 5), (std::vector<std::string>{"0", "Cx", "0", "Peças", "0,000"}));
  EXPECT_EQ(Depois(t, "Média Cx:", 1), std::vector<std::string>{"0,000"});
}

TEST_F(Relatorios, AFailingReportQueryLeavesTheReportsQueriesClosed) {
  Recepcao(7, "E", "L", "encerrada");
  // The report's main query calls this function, so renaming it makes the very first opening fail,
  // before any preview exists.
  Exec("ALTER FUNCTION morvo.retira_enter_final(text) RENAME TO retira_enter_final_fora");
  auto* lista = Abre();
  // The failure surfaces in an error window, which must be closed for the click on B_Imprime to
  // return.
  driver->OnForm("F_Erro", [](Operator& op) { op.CloseWindow(); });
  driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
    op.Check("cbEncerrados", true);
    op.Click("B_Imprime");
    // Checked after the failure: the catch branch must have closed the queries before it passed
    // the exception on.
    EXPECT_FALSE(lista->Q_RRecepcao.Active());
    EXPECT_FALSE(lista->Q_RItemRecepcao.Active());
    op.Click("B_Sair");
  });
  lista->ShowModal();
  driver->Finish();
  Fecha(lista);
  // The name is restored before the last check, so the function exists again even if that
  // expectation fails.
  Exec("ALTER FUNCTION morvo.retira_enter_final_fora(text) RENAME TO retira_enter_final");
  // The error came before the preview, so the reception must not count as printed.
  EXPECT_EQ(Scalar("SELECT impresso FROM morvo_ven.recepcao_produto WHERE id_recepcao_produto = 7"), "0");
}

TEST_F(Relatorios, TheDivergenceReportComparesTheInvoiceWithWhatWasReceivedOverTheReceptionsDay) {
  Recepcao(7, "E", "L", "encerrada",
           ", data_recepcao = DATE '2024-03-01', sequencial_nota_entrada = 1, numero_nota_entrada = 1507");
  // Materials 5 and 6 are linked to products 1 and 2. That link lets the boxes received as
  // products be compared with invoice items entered as materials.
  Exec(
      "INSERT INTO morvo_mat.fornecedor (codigo_fornecedor, id_entidade) VALUES (1, 1001);"
      "INSERT INTO morvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, "
      "codigo_fornecedor, situacao) VALUES (1, 1, 1507, '1', 1, 'A');"
      "UPDATE morvo_mat.material SET sequencial_produto = 1 WHERE codigo_material = 5;"
      "INSERT INTO morvo_mat.material (codigo_material, nome, sequencial_produto) VALUES (6, 'Picanha KG', 2);"
      "INSERT INTO morvo_mat.item_nota_entrada (sequencial_item_nota_entrada, sequencial_nota_entrada, "
      "codigo_material, quantidade, peso, tolerancia) VALUES (1, 1, 5, 2, 20, 1), (2, 1, 6, 1, 8, 1)");
  // Product 1 receives 10 + 10.5 = 20.5 kg against 20 invoiced. The difference of 0.5 kg is 2.5 %,
  // beyond the 1 % tolerance, which would allow 0.2 kg.
  Caixa(71, 7, 1, "C1", 1, 10);
  Caixa(72, 7, 1, "C2", 1, 10.5);
  Caixa(73, 7, 2, "C3", 1, 8);
  const std::vector<std::string> t = Previa("B_RelDivergencias");
  EXPECT_TRUE(Tem(t, "Relatório de Divergências da Recepção Física"));
  // The reception's own date serves as both ends of the period.
  EXPECT_EQ(Depois(t, "Período:", 1), std::vector<std::string>{"01/03/2024 à 01/03/2024"});
  EXPECT_EQ(Depois(t, "Empresa:", 1), std::vector<std::string>{"1 - Frigorífico Morvo Ltda"});
  EXPECT_EQ(Depois(t, "Recepção Física:", 1), std::vector<std::string>{"7 - Boa Compra Ltda"});
  // Sal grosso: 20 kg invoiced, 20.5 received, outside its 1 %; Picanha: as invoiced.
  EXPECT_EQ(Depois(t, "Sal grosso", 14),
            (std::vector<std::string>{"1,00%", "2", "20,0000", "2", "20,5000", "0,0000", "0,0000", "0", "0,0000", "0",
                                      "0,0000", "0", "0,5000", "Emitir nota fiscal complementar"}));
  EXPECT_TRUE(Tem(t, "Diferença de 0.5000 kg fora da tolerância de 1.00%"));
  // Invoiced are 2 + 1 = 3 units and 20 + 8 = 28 kg; received are 3 boxes and 20.5 + 8 = 28.5 kg.
  EXPECT_EQ(Depois(t, "Total Geral", 4), (std::vector<std::string>{"3", "28,0000", "3", "28,5000"}));
  EXPECT_TRUE(Tem(t, "Usuário: MORVO_TESTE"));
}

}  // namespace
