/*
 * Runs both GRF windows under a scripted operator against a small set of packages and checks the
 * ticks, the bytes sent, the memo lines and the log rows. A test registers its window scripts and
 * expected messages first, then calls Mostra or Envia, whose ShowModal plays the scripts. The port
 * is whatever Porta last wrote to the port file in the scratch folder.
 */
#include "devices/U_ImpressaoEtiquetaInternaGRF.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/U_Morvo.h"
#include "devices/U_PortaImpressao.h"
#include "devices/devices_test_support.h"
#include "platform/io/path_map.h"

namespace {

using devices::testing::Ler;
using ::testing::ElementsAre;
using ui::MsgDlgType;

// Packages 1 to 3 (files A and B in 1, C in 2, D in 3); layouts 10 and 11
// both need package 1, layout 11 also package 3. The current folder is a
// scratch folder, where ".\PORT.INI" lives.
class PacotesGRF : public devices::testing::ImpressaoTest {
 protected:
  void SetUp() override {
    ImpressaoTest::SetUp();
    // Layout 12 stays out of key list 99 and has no package, so it must not show up in the
    // windows.
    Exec(R"(
      INSERT INTO morvo_pcp.pacote_grf VALUES (1, 'Logotipos'), (2, 'Selos'), (3, 'Marcas');
      INSERT INTO morvo_pcp.arquivos_grf VALUES (1, 1, 'A.GRF', '~DGR:A.GRF,2,1,FF'), (2, 1, 'B.GRF', '~DGR:B.GRF,2,1,0F'),
        (3, 2, 'C.GRF', '~DGR:C.GRF,2,1,F0'), (4, 3, 'D.GRF', '~DGR:D.GRF,2,1,AA');
      INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao) VALUES (10, 'Caixa'), (11, 'Pallet'), (12, 'Gancho');
      INSERT INTO morvo_ven.layout_exp_grf VALUES (10, 1), (11, 1), (11, 3);
    )");
    Layouts();
    antes = std::filesystem::current_path();
    std::filesystem::current_path(cups.Folder());
  }
  void TearDown() override {
    // Goes back before the base class tears down, so that the process no longer stands in the
    // scratch folder by then.
    std::filesystem::current_path(antes);
    ImpressaoTest::TearDown();
  }

  // What the detail window does before it opens the selection window.
  void Layouts() {
    // Clearing first lets a test call this again after "&Sair" has emptied the list, and still end
    // with just 10 and 11.
    LimpaClausulaIn(99);
    GravaClausulaIn(99, rtl::Variant(10.0));
    GravaClausulaIn(99, rtl::Variant(11.0));
  }
  void Porta(const std::string& porta) {
    // Opening the stream truncates the file, so a later call replaces the port.
    std::ofstream(io::MapPath(kArquivoPorta), std::ios::binary) << "[PORTA] " << porta;
  }
  void Mostra() {
    // The global is set before ShowModal because the sending window finds its file list through
    // it.
    F_ImpressaoEtiquetaInternaGRF = ui::Create<TF_ImpressaoEtiquetaInternaGRF>(&library->App());
    F_ImpressaoEtiquetaInternaGRF->ShowModal();
    F_ImpressaoEtiquetaInternaGRF->Free();
  }
  // A column of a query's rows, as text.
  static std::vector<std::string> Coluna(data::Query& q, const char* campo) {
    // Moves the query's own cursor and leaves it on the first row, so a FieldByName after this
    // call reads that row.
    std::vector<std::string> v;
    for (q.First(); !q.Eof(); q.Next()) v.push_back(q.FieldByName(campo).AsString());
    q.First();
    return v;
  }
  std::vector<std::string> Memo(ui::Operator& op) {
    auto& m = op.Find<ui::Memo>("Memo1");
    std::vector<std::string> v;
    for (int i = 0; i < m.Lines().Count(); ++i) v.push_back(m.Lines()[i]);
    return v;
  }
  // Counts through the other session used in the log test, so only committed rows are seen.
  std::string Registros() { return Scalar("SELECT count(*) FROM morvo_pcp.arquivos_grf_impressao"); }
  std::string Chave(int chave) {
    return HostScalar("SELECT count(*) FROM morvo.clausula_in WHERE chave = " + std::to_string(chave));
  }
  // The selection window: files of the ticked packages, then `envio` in the
  // sending window, then "&Sair".
  void Envia(std::function<void(ui::Operator&)> envio) {
    // Both scripts must be in place before Mostra. The click on btnConfirmar opens the sending
    // window modally, so the second script runs inside the first, which then goes on to "&Sair".
    driver->OnForm("F_ImpressaoEtiquetaInternaGRF", [](ui::Operator& op) {
      op.Click("btnConfirmar");
      op.Click("B_Sair");
    });
    driver->OnForm("F_ImpressaoEtiquetaInternaGRF_Enviar", [envio](ui::Operator& op) {
      EXPECT_EQ(op.Window().Caption.Get(), "Selecionar Arquivos");
      envio(op);
      op.Click("B_Sair");
    });
    Mostra();
    driver->Finish();
  }

  std::filesystem::path antes;
};

TEST_F(PacotesGRF, PreSelectsEachPackageOfTheListedLayoutsOnce) {
  // The close box goes first because it keeps key list 99. After "&Sair" the list is empty and
  // another round would find no package to tick.
  for (bool sair : {false, true}) {
    SCOPED_TRACE(sair ? "Sair" : "close box");
    driver->OnForm("F_ImpressaoEtiquetaInternaGRF", [&](ui::Operator& op) {
      auto& w = dynamic_cast<TF_ImpressaoEtiquetaInternaGRF&>(op.Window());
      EXPECT_EQ(w.Caption.Get(), "Selecionar Pacotes GRF");
      EXPECT_EQ(w.PageControl1->ActivePage(), w.tabPacotes);
      EXPECT_TRUE(w.btnConfirmar->Enabled);
      // Packages 1 and 3 are ticked; package 1 is named by both layouts and still appears as one
      // row.
      EXPECT_THAT(Coluna(w.Q_Grf, "SELECIONADO"), ElementsAre("1", "0", "1"));
      EXPECT_THAT(Coluna(w.Q_Layout, "ID_LAYOUT_EXP"), ElementsAre("10", "11"));
      EXPECT_EQ(w.btnPorta->Left.Get(), w.btnConfirmar->Width.Get());
      op.Click("b_InverterSelecao");
      EXPECT_THAT(Coluna(w.Q_Grf, "SELECIONADO"), ElementsAre("0", "1", "0"));
      op.Click("b_SelecionarTodos");
      EXPECT_THAT(Coluna(w.Q_Grf, "SELECIONADO"), ElementsAre("1", "1", "1"));
      op.Click("b_DesmarcarTodos");
      EXPECT_THAT(Coluna(w.Q_Grf, "SELECIONADO"), ElementsAre("0", "0", "0"));
      if (sair)
        op.Click("B_Sair");
      else
        op.CloseWindow();
    });
    Mostra();
    driver->Finish();
    EXPECT_EQ(Chave(99), sair ? "0" : "2");
  }
}

TEST_F(PacotesGRF, WithoutAPortOrAPackageWithFilesNothingGoes) {
  driver->OnForm("F_ImpressaoEtiquetaInternaGRF", [&](ui::Operator& op) {
    // No port file exists yet, so this click ends in the error message and the window keeps
    // running.
    op.Click("btnConfirmar");
    EXPECT_TRUE(op.Window().ModalRunning());
    Porta("zebra.prn");
    op.Click("b_DesmarcarTodos");
    // Rows and columns count from 0, so row 1 is package 2.
    op.Tick("grdGRF", 1, 0);   // package 2 only
    op.Click("btnConfirmar");  // C.GRF
    // The same tick again clears package 2, leaving none for the next click.
    op.Tick("grdGRF", 1, 0);
    op.Click("btnConfirmar");
    // The refused click emptied key list 1 and had nothing to put in it.
    EXPECT_EQ(Chave(1), "0");
    op.Click("B_Sair");
  });
  driver->OnForm("F_ImpressaoEtiquetaInternaGRF_Enviar", [&](ui::Operator& op) {
    EXPECT_THAT(Coluna(F_ImpressaoEtiquetaInternaGRF->Q_GrfItem, "NOME_ARQUIVO"), ElementsAre("C.GRF"));
    op.Click("B_Sair");
  });
  driver->ExpectMessage(MsgDlgType::Error, "A porta de impressão não foi selecionada!");
  driver->ExpectMessage(MsgDlgType::Warning, "É Necessário selecionar ao menos um pacote com arquivo!");
  Mostra();
  driver->Finish();
  EXPECT_EQ(Registros(), "0");
}

TEST_F(PacotesGRF, EachFileSentIsLoggedAndCommittedAtOnce) {
  // A file port: a bare name, in the station's working folder.
  const std::string lpt = "zebra.prn";
  Porta(lpt);
  // The information message answers the first click and the warning the second, when no file is
  // ticked any more.
  driver->ExpectMessage(MsgDlgType::Information, "Procedimento de Envio concluído!");
  driver->ExpectMessage(MsgDlgType::Warning, "É Necessário selecionar ao menos um arquivo!");
  Envia([&](ui::Operator& op) {
    data::Query& itens = F_ImpressaoEtiquetaInternaGRF->Q_GrfItem;
    EXPECT_THAT(Coluna(itens, "NOME_ARQUIVO"), ElementsAre("A.GRF", "B.GRF", "D.GRF"));
    // All files start ticked, so this one tick takes B.GRF out.
    op.Tick("grdGRFItem", 1, 0);  // B.GRF stays behind
    op.Click("btnConfirmar");
    EXPECT_THAT(Memo(op), ElementsAre("SUCESSO: Arquivo A.GRF OK!", "SUCESSO: Arquivo D.GRF OK!"));
    // The operator cleared B.GRF; the other two were cleared by their own success.
    EXPECT_THAT(Coluna(itens, "SELECIONADO"), ElementsAre("0", "0", "0"));
    EXPECT_EQ(itens.FieldByName("STATUS").AsString(), "Enviado com sucesso!");
    // The port is opened anew for each file and the file is overwritten, so only the last one
    // sent, D.GRF, remains.
    EXPECT_EQ(Ler(cups.Folder() + "/" + lpt), "~DGR:D.GRF,2,1,AA");  // as stored, no line end added
    // Seen from another session: committed.
    EXPECT_EQ(
        Scalar("SELECT string_agg(nome_arquivo || '|' || descricao_pacote || '|' || porta_impressao || '|' ||"
               " usuario_impressao || '|' || (data_impressao IS NOT NULL), ',' ORDER BY id_arquivos_grf_impressao)"
               " FROM morvo_pcp.arquivos_grf_impressao"),
        "A.GRF|Logotipos|" + lpt + "|MORVO_TESTE|true,D.GRF|Marcas|" + lpt + "|MORVO_TESTE|true");
    EXPECT_EQ(Scalar("SELECT count(DISTINCT estacao_trabalho) FROM morvo_pcp.arquivos_grf_impressao"
                     " WHERE estacao_trabalho = '" +
                     NomeTerminal() + "'"),
              "1");
    // Nothing is left to send, yet the memo is cleared before that is noticed.
    op.Click("btnConfirmar");
    EXPECT_TRUE(Memo(op).empty());
  });
  EXPECT_EQ(Registros(), "2");
}

TEST_F(PacotesGRF, FilesThatCannotGoOutAreMarkedAndNothingIsLogged) {
  struct Row {
    std::string porta;
    std::vector<std::string> linhas;
    int dialogos;
  };
  // A path is no port: nothing is written there.
  const std::string pasta = cups.Folder() + "/LPT1";
  const std::vector<std::string> negado = {"FALHA: Acesso Negado. Arquivo A.GRF", "FALHA: Acesso Negado. Arquivo B.GRF",
                                           "FALHA: Acesso Negado. Arquivo D.GRF"};
  // GENERIC brings a dialog for each of the three files. The other names fail when the port is
  // opened and leave only memo lines.
  const Row table[] = {
      {"GENERIC",
       {"FALHA: Porta inválida! (GENERIC). Arquivo A.GRF", "FALHA: Porta inválida! (GENERIC). Arquivo B.GRF",
        "FALHA: Porta inválida! (GENERIC). Arquivo D.GRF"},
       3},
      {pasta, negado, 0},
      {"..\\LPT1", negado, 0},
      {"LPT9", negado, 0},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.porta);
    // Needed in each round, since Envia ends with "&Sair", which empties key list 99.
    Layouts();
    Porta(row.porta);
    for (int i = 0; i < row.dialogos; ++i) driver->ExpectMessage(MsgDlgType::Error, "Porta inválida! (GENERIC)");
    driver->ExpectMessage(MsgDlgType::Warning,
                          "Procedimento de Envio concluído com falhas, verifique e tente novamente!");
    Envia([&](ui::Operator& op) {
      op.Click("btnConfirmar");
      EXPECT_EQ(Memo(op), row.linhas);
      data::Query& itens = F_ImpressaoEtiquetaInternaGRF->Q_GrfItem;
      EXPECT_THAT(Coluna(itens, "STATUS"), ElementsAre("Falhou", "Falhou", "Falhou"));
      // Failed files keep their ticks, ready for another click.
      EXPECT_THAT(Coluna(itens, "SELECIONADO"), ElementsAre("1", "1", "1"));
    });
    EXPECT_EQ(Registros(), "0");
    EXPECT_FALSE(std::filesystem::exists(pasta));
  }
}

TEST_F(PacotesGRF, TheDefaultPrinterGetsOneJobPerFile) {
  cups.AddQueue("Zebra", true);
  Porta("TSPRN");
  driver->ExpectMessage(MsgDlgType::Information, "Procedimento de Envio concluído!");
  Envia([&](ui::Operator& op) { op.Click("btnConfirmar"); });
  // Files A, B and D each get a print device of their own, hence three jobs and not one joined
  // job.
  EXPECT_EQ(cups.Jobs("Zebra").size(), 3u);
  // Matches the last file alone, D.GRF, byte for byte as stored.
  EXPECT_EQ(cups.Printed("Zebra"), "~DGR:D.GRF,2,1,AA");
  EXPECT_EQ(Registros(), "3");
}

}  // namespace
