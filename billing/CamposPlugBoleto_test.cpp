/*
 * Checks the five field-map lists against fixed totals, keys, names and JSON types, and the life
 * cycle that builds and frees them. The fixture loads the lists before each of its tests and
 * unloads them after, so those tests read the global pointers only while the lists exist.
 * Table-driven cases copy these pointers into local rows and then look keys up through them. The
 * two plain tests at the end work without the fixture: one runs load and unload by hand, the other
 * fills a list of its own.
 */
#include "billing/CamposPlugBoleto.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CamposPlugBoletoTest : public ::testing::Test {
 protected:
  void SetUp() override { CriarCamposPlugBoleto(); }
  void TearDown() override { LiberarCamposPlugBoleto(); }
};

TEST_F(CamposPlugBoletoTest, FiveListsInTableOrder) {
  struct Caso {
    const char* nome;
    TListaCamposJSON* lista;
    int total;
    const char* primeira;
    const char* ultima;
  };
  // The rows copy the global pointers, so the table has to be built inside the test body: before
  // SetUp they do not point to the lists of this test, and after TearDown those lists are gone.
  const Caso casos[] = {
      {"CamposTitulo", CamposTitulo, 58, "LOCAL_PAGAMENTO", ""},
      {"CamposImpressao", CamposImpressao, 1, "TIPO_IMPRESSAO_PLUGBOLETO", "TIPO_IMPRESSAO_PLUGBOLETO"},
      {"CamposCedente", CamposCedente, 11, "CedenteRazaoSocial", "CedenteEmail"},
      {"CamposConta", CamposConta, 10, "ContaCodigoBanco", "ContaImpressaoAtualizada"},
      {"CamposConvenio", CamposConvenio, 15, "ConvenioNumero", "ConvenioNossoNumeroBanco"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // A fatal check, because the next lines dereference the pointer; a null list ends the test
    // here.
    ASSERT_NE(c.lista, nullptr);
    EXPECT_EQ(c.lista->Count(), c.total);
    EXPECT_EQ(c.lista->Chave(0), c.primeira);
    // The last index is the total less one, 57 for the 58 title entries. That entry has an empty
    // key, so the check of Registro(57) below names it by its service field.
    EXPECT_EQ(c.lista->Chave(c.total - 1), c.ultima);
  }
  EXPECT_EQ(CamposTitulo->Registro(57)->NomeColunaAPI, "TituloTipoCobranca");
  EXPECT_EQ(CamposTitulo->Registro(22)->NomeColunaAPI, "TituloValor");
  const TDeDadosParaJSON* impressao = CamposImpressao->Registro(0);
  EXPECT_EQ(impressao->NomeColunaDataSet, "TIPO_IMPRESSAO_PLUGBOLETO");
  EXPECT_EQ(impressao->NomeColunaAPI, "TipoImpressao");
  EXPECT_EQ(impressao->TipoDoCampoJSON, tpInteger);
}

TEST_F(CamposPlugBoletoTest, TitleFieldsRenameKeepOrLackTheirColumn) {
  // Each record falls into exactly one of the three groups, so the expected counts add up to the
  // list's total: 25 + 7 + 26 = 58.
  int renomeados = 0, com_o_nome_do_servico = 0, sem_coluna = 0;
  for (int i = 0; i < CamposTitulo->Count(); ++i) {
    const TDeDadosParaJSON* r = CamposTitulo->Registro(i);
    EXPECT_EQ(CamposTitulo->Chave(i), r->NomeColunaDataSet);
    // Tested before the comparison of names, so a record without a column is never counted as one
    // that keeps the service's name.
    if (r->NomeColunaDataSet.empty()) {
      ++sem_coluna;
    } else if (r->NomeColunaDataSet == r->NomeColunaAPI) {
      ++com_o_nome_do_servico;
    } else {
      ++renomeados;
    }
  }
  EXPECT_EQ(renomeados, 25);
  EXPECT_EQ(com_o_nome_do_servico, 7);
  EXPECT_EQ(sem_coluna, 26);
}

TEST_F(CamposPlugBoletoTest, LookupsFindTheFirstEntryOfAKey) {
  struct Caso {
    const char* nome;
    TListaCamposJSON* lista;
    const char* chave;
    const char* coluna;
    const char* api;
    TJSONTipoCampo tipo;
  };
  const Caso casos[] = {
      {"amount", CamposTitulo, "VALOR", "VALOR", "TituloValor", tpMoney},
      {"empty key: the first empty", CamposTitulo, "", "", "TituloCodDesconto", tpString},
      {"service name as column", CamposTitulo, "SacadoTelefone", "SacadoTelefone", "SacadoTelefone", tpString},
      {"account switch", CamposConta, "ContaValidacaoAtiva", "", "", tpBoolean},
      {"agreement integer", CamposConvenio, "ConvenioDensidaDeRemessa", "", "", tpInteger},
      {"beneficiary", CamposCedente, "CedenteEnderecoCidadeIBGE", "", "", tpString},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const TDeDadosParaJSON* r = c.lista->Procurar(c.chave);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->NomeColunaDataSet, c.coluna);
    EXPECT_EQ(r->NomeColunaAPI, c.api);
    // Compared as names, so a mismatch is reported as text such as "tpMoney" and not as a bare
    // number.
    EXPECT_EQ(NomeValor(r->TipoDoCampoJSON), NomeValor(c.tipo));
  }
  // The empty string is an ordinary key: 26 title entries share it and the lookup stops at the
  // first, index 25.
  EXPECT_EQ(CamposTitulo->IndexOf(""), 25);
  EXPECT_EQ(CamposTitulo->Procurar("NAO_EXISTE"), nullptr);
  EXPECT_EQ(CamposTitulo->IndexOf("NAO_EXISTE"), -1);
  EXPECT_EQ(CamposTitulo->IndexOf("valor"), 22);  // as the runtime's text lists compare
}

TEST_F(CamposPlugBoletoTest, TheJsonTypesOfTheServiceFields) {
  struct Caso {
    TListaCamposJSON* lista;
    const char* chave;
    TJSONTipoCampo tipo;
  };
  const Caso casos[] = {
      {CamposConta, "ContaImpressaoAtualizada", tpBoolean},
      {CamposConta, "ContaTipo", tpString},
      {CamposConvenio, "ConvenioReiniciarDiariamente", tpBoolean},
      {CamposConvenio, "ConvenioUtilizaVan", tpBoolean},
      {CamposConvenio, "Conta", tpInteger},
      {CamposConvenio, "ConvenioNossoNumeroBanco", tpBoolean},
      {CamposConvenio, "ConvenioApiSecret", tpString},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.chave);
    ASSERT_NE(c.lista->Procurar(c.chave), nullptr);
    EXPECT_EQ(c.lista->Procurar(c.chave)->TipoDoCampoJSON, c.tipo);
  }
}

TEST(CamposPlugBoleto, UnloadClearsTheReferencesAndALoadBuildsAfresh) {
  CriarCamposPlugBoleto();
  // Kept to compare addresses: a rebuilt list could have the same count, but the same pointer
  // shows that the second load left the list alone.
  TListaCamposJSON* primeira = CamposTitulo;
  CriarCamposPlugBoleto();  // a second run while built changes nothing
  EXPECT_EQ(CamposTitulo, primeira);
  EXPECT_EQ(CamposTitulo->Count(), 58);
  LiberarCamposPlugBoleto();
  // The braces copy the pointers after the unload, so the loop sees the cleared references.
  for (TListaCamposJSON* lista : {CamposTitulo, CamposImpressao, CamposCedente, CamposConta, CamposConvenio})
    EXPECT_EQ(lista, nullptr);
  LiberarCamposPlugBoleto();  // nothing left to free
  CriarCamposPlugBoleto();
  ASSERT_NE(CamposConvenio, nullptr);
  EXPECT_EQ(CamposConvenio->Count(), 15);
  // No TearDown runs for this test, so it has to free the lists it loaded last.
  LiberarCamposPlugBoleto();
}

TEST(CamposPlugBoleto, FreeingTheRecordsKeepsTheKeys) {
  TListaCamposJSON lista;
  lista.Add("A", std::make_unique<TDeDadosParaJSON>("A", "a", tpDate));
  // Same key, different service name: only the name can show which of the two entries a lookup
  // returned.
  lista.Add("A", std::make_unique<TDeDadosParaJSON>("A", "b", tpDateTime));
  EXPECT_EQ(lista.Procurar("A")->NomeColunaAPI, "a");
  lista.LiberarRegistros();
  EXPECT_EQ(lista.Count(), 2);
  EXPECT_EQ(lista.Registro(1), nullptr);
  EXPECT_EQ(lista.Chave(1), "A");
  // Freeing records leaves the count at 2, so the valid indexes are still 0 and 1 and index 2
  // throws.
  EXPECT_THROW(lista.Chave(2), std::exception);
}

}  // namespace
