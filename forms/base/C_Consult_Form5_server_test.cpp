// The query window inside the loaded library, on the real server: its texts
// follow the language the host hands over, and title clicks order the rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "forms/base/C_Consult_Form5.h"
#include "forms/base/C_Filter5.h"
#include "forms/base/consulta_test_support.h"
#include "platform/data/query.h"

namespace {

using consulta::testing::TF_ConsultaCaixas;

class ConsultaNoServidor : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    // The rows go in as Picanha, Costela, Acem, which is neither the order by code nor the order
    // by name. A title click that failed to reorder them would therefore show up in both
    // comparisons below.
    Exec(R"(
      CREATE TABLE morvo.teste_caixa (codigo numeric(9) PRIMARY KEY, nome varchar(30));
      GRANT SELECT ON morvo.teste_caixa TO "MORVO_USER";
      INSERT INTO morvo.teste_caixa VALUES (2, 'Picanha'), (1, 'Costela'), (3, 'Acem');)");
  }
  // Walks the query from its first row and leaves it at the end; the names come back in the order
  // the server delivered them.
  static std::vector<std::string> Nomes(data::Query& q) {
    std::vector<std::string> nomes;
    for (q.First(); !q.Eof(); q.Next()) nomes.push_back(q.FieldByName("NOME").AsString());
    return nomes;
  }
};

TEST_F(ConsultaNoServidor, SpanishTextsAndTitleClicksOnTheHostsSession) {
  // The language row is written and synced before the windows are created, so their first texts
  // are expected in Spanish.
  WriteRows({{"*BDE*LANGUAGE", "2", 1}});
  Sync();
  HostExec("COMMIT");

  data::Query caixas(core::Databases());
  caixas.SetDatabaseName(core::kDataBase);
  caixas.SQL().Add("SELECT CODIGO, NOME FROM MORVO.TESTE_CAIXA");
  auto* f = ui::Create<TF_ConsultaCaixas>(&core::App(), caixas);
  auto* d = ui::Create<TFilter5>(&core::App());
  EXPECT_EQ(f->B_Sair->Caption(), "&Salir");
  EXPECT_EQ(f->B_Localiza->Hint(), "Encuentra un registro");
  EXPECT_EQ(d->siLang_Filter5->Dispatcher(), DataModule_Library->siLangDispatcher_Main);
  // Both windows exist by now, so this checks that living windows follow a change to English.
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(3);
  EXPECT_EQ(d->SpeedButton1->Caption(), "&Cancel");
  EXPECT_EQ(f->B_Sair->Caption(), "E&xit");
  caixas.Open();
  driver->OnForm("F_ConsultaCaixas", [&](ui::Operator& op) {
    op.ClickTitle("G_Caixas", 1);
    EXPECT_EQ(Nomes(caixas), (std::vector<std::string>{"Acem", "Costela", "Picanha"}));
    op.ClickTitle("G_Caixas", 0);
    EXPECT_EQ(Nomes(caixas), (std::vector<std::string>{"Costela", "Picanha", "Acem"}));
    op.Press(ui::VK_ESCAPE);
  });
  f->ShowModal();
  // Four lines are the query's own one plus three added by the ordering: the second click replaced
  // the first order instead of piling up another.
  EXPECT_EQ(caixas.SQL().Count(), 4);
  driver->Finish();
  caixas.Close();
  d->Free();
  f->Free();
}

}  // namespace
