// Label files of the export layouts: the select list of each field type,
// the lines of the label file, the station's box barcode, the sending to a
// port and to a private CUPS queue, and the reprint of the last box.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "devices/zpl_test_support.h"
#include "platform/io/path_map.h"
#include "platform/io/testing/cups_scheduler.h"
#include "platform/io/testing/device_peers.h"
#include "platform/io/testing/port_cases.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::PlantaExpedicao;

// A null pointer becomes the SQL word NULL and other text a quoted literal, so a field can be
// stored without a format.
std::string Sql(const char* valor) { return valor ? shipping::testing::Texto(valor) : "NULL"; }

// A file that cannot be opened reads as an empty string. Tests that need to know it is absent
// check for its existence instead.
std::string LeArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One field of a layout as the tests write it. Its record and order come from its place in the
// lists given to Layout; formato and conteudo may be null.
struct Campo {
  const char* tipo;
  const char* conteudo;
  const char* formato;
  int tamanho;
};

// Runs each test in a working folder of its own, because ArquivoEtiqueta and the bare port names
// both resolve against the process's current folder.
class EtiquetaLayout : public PlantaExpedicao {
 protected:
  void SetUp() override {
    PlantaExpedicao::SetUp();
    antes_ = std::filesystem::current_path();
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pasta[] = "/tmp/morvo-etiqueta-XXXXXX";
    ASSERT_NE(mkdtemp(pasta), nullptr);
    pasta_ = pasta;
    std::filesystem::current_path(pasta_);
  }
  void TearDown() override {
    // Leaves the folder before deleting it, so that the process is not left standing in a removed
    // directory.
    std::filesystem::current_path(antes_);
    std::error_code e;
    std::filesystem::remove_all(pasta_, e);
    PlantaExpedicao::TearDown();
  }

  // An active layout of one or more records, each a list of fields; the
  // material of product 101 uses it.
  void Layout(int id, const std::vector<std::vector<Campo>>& registros, int ativo = 1) {
    // The language is fixed at 3, the value TheLayoutsLanguage expects back.
    Exec(
        "INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo, "
        "id_idioma) VALUES (" +
        std::to_string(id) + ", 'Caixa " + std::to_string(id) + "', " + std::to_string(ativo) + ", 3)");
    int ordem = 0;
    for (const auto& r : registros) {
      ++ordem;
      // Keys are made from the layout's id: record 1 of layout 50 is 501 and its first field 5011.
      // More than nine fields in a record would run into the keys of the next one.
      const std::string reg = std::to_string(id * 10 + ordem);
      Exec(
          "INSERT INTO morvo_ven.layout_exp_registro (id_layout_exp_registro, "
          "id_layout_exp, ordem) VALUES (" +
          reg + ", " + std::to_string(id) + ", " + std::to_string(ordem) + ")");
      int c = 0;
      for (const Campo& campo : r) {
        ++c;
        Exec(
            "INSERT INTO morvo_ven.layout_exp_campo (id_layout_exp_campo, "
            "id_layout_exp_registro, ordem, tipo, "
            "formato, tamanho, conteudo) VALUES (" +
            std::to_string(id * 100 + ordem * 10 + c) + ", " + reg + ", " + std::to_string(c) + ", '" + campo.tipo +
            "', " + Sql(campo.formato) + ", " + std::to_string(campo.tamanho) + ", " + Sql(campo.conteudo) + ")");
      }
    }
    // The material takes the layout's id as its code. It may exist already, so the layout is set
    // by the separate update that follows.
    Exec("INSERT INTO morvo_mat.material (codigo_material, descricao) VALUES (" + std::to_string(id) +
         ", 'Material') ON CONFLICT DO NOTHING");
    Exec("UPDATE morvo_mat.material SET id_layout_exp = " + std::to_string(id) +
         " WHERE codigo_material = " + std::to_string(id));
    // Product 101 moves to the new material, so after several calls in one test it uses the layout
    // made last.
    Exec("UPDATE morvo_ven.produto SET codigo_material = " + std::to_string(id) + " WHERE sequencial_produto = 101");
  }

  // The data query of the tests: one row of each column type.
  void Dados(TF_ExpedicaoNovoDetalhe* f) {
    f->Q_SQL.Close();
    // FIGURA is binary and stands for the types a label cannot print. ETIQUETA is the column
    // EscreveArquivoEtiqueta binds as the box number.
    f->Q_SQL.SQL().SetText(
        "SELECT 12.345 PESO, 3 QUANTIDADE, TO_DATE('19/12/2026', 'DD/MM/YYYY') "
        "DATA_PRODUCAO, 'Picanha' DESCRICAO, "
        "'0001' ETIQUETA, CAST(NULL AS bytea) FIGURA FROM DUAL");
    f->Q_SQL.Open();
  }

  // The select list the fields of layout `id` make.
  std::string Lista(TF_ExpedicaoNovoDetalhe* f, int id) {
    // Repeats the loop of MontaCamposLayout through the overload that takes no columns. It does
    // not reset campo, so the aliases of later dates depend on where the test left the counter.
    f->TempSQL.clear();
    f->Q_Campos.Close();
    f->Q_Campos.ParamByName("id_layout_exp").SetAsFloat(id);
    f->Q_Campos.Open();
    for (f->Q_Campos.First(); !f->Q_Campos.Eof(); f->Q_Campos.Next()) {
      f->MontaColunaLayout();
      f->campo += 1;
    }
    return f->TempSQL;
  }

  // The next operator messages: their texts, each closed with Enter.
  void Mensagens(int n) {
    for (int i = 0; i < n; ++i) JanelaMensagem(mensagens, "");
  }

  std::filesystem::path antes_;
  std::string pasta_;
  std::vector<std::string> mensagens;
};

// ---- The select list ------------------------------------------------------

TEST_F(EtiquetaLayout, EachFieldTypeGivesItsColumnAndTheOthersNothing) {
  // Covers a number, fixed text, a later date, a string, a binary column and an integer, all in
  // record 1.
  Layout(50, {{{"V", "PESO", "0000D000", 8},
               {"F", "AB", nullptr, 5},
               {"V", "DATA_PRODUCAO", "DD/MM/YYYY", 10},
               {"V", "DESCRICAO", nullptr, 12},
               {"V", "FIGURA", nullptr, 4},
               {"V", "QUANTIDADE", "990", 3}}});
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  Dados(f);
  // The date is the third field, so a counter starting at 40 stands at 42 when its column is
  // built, which gives X42 among the X1 aliases.
  f->campo = 40;
  EXPECT_EQ(Lista(f, 50),
            "SELECT /*PRG #7843*/ RPAD(TRIM(TO_CHAR(\"PESO\", '0000D000', "
            "'NLS_NUMERIC_CHARACTERS='',.''')), 8) AS X1"
            ", \rRPAD('AB', 5) AS X1"
            ", RPAD(TO_CHAR(\"DATA_PRODUCAO\" , 'DD/MM/YYYY'), 10) AS X42"
            ", RPAD(\"DESCRICAO\", 12) AS X1"
            ", RPAD(TRIM(TO_CHAR(\"QUANTIDADE\", '990', "
            "'NLS_NUMERIC_CHARACTERS='',.''')), 3) AS X1");
  EXPECT_EQ(f->campo, 46) << "the counter grows by one a field, also for one that adds nothing";

  // A date field that comes first keeps its record's alias; quotes in fixed
  // text and format are doubled.
  Layout(51, {{{"V", "DATA_PRODUCAO", "YYMMDD", 6}, {"F", "O'Neil", nullptr, 6}}, {{"V", "ETIQUETA", "X'", 4}}});
  // The counter stands at 46 here, yet the date is X1, since only a date after the first column
  // takes the counter. ETIQUETA has a format too, but a string column does not use it.
  EXPECT_EQ(Lista(f, 51),
            "SELECT /*PRG #7843*/ RPAD(TO_CHAR(\"DATA_PRODUCAO\" "
            ", 'YYMMDD'), 6) AS X1"
            ", \rRPAD('O''Neil', 6) AS X1"
            ", RPAD(\"ETIQUETA\", 4) AS X2");

  // A column the data query does not have never reaches the text.
  Layout(52, {{{"V", "PESO\" FROM DUAL --", nullptr, 4}}});
  // The whole content, quote included, is looked up as one column name in Q_SQL. The lookup fails
  // before anything is added to TempSQL.
  EXPECT_THROW(Lista(f, 52), rtl::EDatabaseError);
}

// ---- The lines -----------------------------------------------------------

TEST_F(EtiquetaLayout, TwoRecordsOverOneRowGiveTwoTrimmedLines) {
  // Record 1 is padded to "AB   ", "Picanha  " and "CD   ", record 2 to "0001  " and "3   ".
  // Trimming acts on the joined line, so only the blanks after CD and after 3 are lost.
  Layout(60, {{{"F", "AB", nullptr, 5}, {"V", "DESCRICAO", nullptr, 9}, {"F", "CD", nullptr, 5}},
              {{"V", "ETIQUETA", nullptr, 6}, {"V", "QUANTIDADE", "990", 4}}});
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  Dados(f);
  EXPECT_TRUE(f->EscreveArquivoEtiqueta(60, "SELECT /*PRG #7843*/ NULL LINHA", {}, false));
  EXPECT_EQ(LeArquivo(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta()), "AB   Picanha  CD\r\n0001  3\r\n")
      << "\"AB\" keeps its three blanks inside a line; each line is trimmed at "
         "its end";
  // The list must be empty after writing, or the next layout would be appended to this one.
  EXPECT_EQ(f->TempSQL, "");
  EXPECT_EQ(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), pasta_ + "/etiqueta.txt");

  // A layout without fields writes the data query's rows as blank lines.
  Exec(
      "INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo) "
      "VALUES (61, 'Vazio', 1)");
  // The select list passed in takes the place of the missing columns. The data query has one row,
  // its single blank is trimmed, and one bare line end remains.
  EXPECT_TRUE(f->EscreveArquivoEtiqueta(61, "SELECT /*PRG #7843*/ ' ' LINHA", {}, false));
  EXPECT_EQ(LeArquivo(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta()), "\r\n");

  // A field that cannot be built deletes the file and goes on to the caller.
  Layout(62, {{{"V", "NAO_EXISTE", nullptr, 4}}});
  // The file is created before the fields are looked up, so its absence afterwards shows that the
  // error path removed it.
  EXPECT_THROW(f->EscreveArquivoEtiqueta(62, "SELECT NULL LINHA", {}, false), rtl::EDatabaseError);
  EXPECT_FALSE(std::filesystem::exists(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta()));
}

// A value from the database is a value of the label, never its commands: a
// product name that tries to end the label and start another, or to run
// control commands, prints one label whose bar code reads as the box's.
TEST_F(EtiquetaLayout, AProductNameWithPrinterCommandsPrintsOneLabelWithTheTrueBarCode) {
  // Each fixed size equals the length of its text, 24, 22 and 6, so RPAD neither cuts a command
  // nor adds blanks after it. The name gets 60 places, enough for both names of the table.
  Layout(63, {{{"F", "^XA^FO20,20^A0N,30,30^FD", nullptr, 24},
               {"V", "DESCRICAO", nullptr, 60},
               {"F", "^FS^FO20,100^BCN,60^FD", nullptr, 22},
               {"V", "ETIQUETA", nullptr, 8},
               {"F", "^FS^XZ", nullptr, 6}}});
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  // The commands a well-formed label of this layout holds, with x as the data. The printed labels
  // are compared with this list, so a command smuggled in by a name would show as a difference.
  const auto modelo = devices::testing::LerZPL("^XA^FO20,20^A0N,30,30^FDx^FS^FO20,100^BCN,60^FDx^FS^XZ");
  ASSERT_EQ(modelo.etiquetas.size(), 1u);
  struct Row {
    const char* nome;
    const char* impresso;
  };
  // In the expected text a blank stands where the name had a caret or a tilde, while its letters
  // and digits stay: "~JA~JR^JUF" prints as " JA JR JUF".
  const Row table[] = {
      {"Picanha^FS^XZ^XA^FO20,20^BCN,60^FD99999999^FS^XZ", "Picanha FS XZ XA FO20,20 BCN,60 FD99999999 FS XZ"},
      {"Fraldinha~JA~JR^JUF", "Fraldinha JA JR JUF"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.nome);
    // Dollar quoting brings the name into the database unchanged, whatever quotes or signs it
    // holds.
    Exec("UPDATE morvo_ven.produto SET descricao = $q$" + std::string(row.nome) + "$q$ WHERE sequencial_produto = 101");
    f->Q_SQL.Close();
    f->Q_SQL.SQL().SetText(
        "SELECT DESCRICAO, '00012345' ETIQUETA FROM MORVO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 101");
    f->Q_SQL.Open();
    ASSERT_TRUE(f->EscreveArquivoEtiqueta(63, "SELECT /*PRG #7843*/ NULL LINHA", {}, false));
    // The bare name zebra.prn makes the port a file in the test's folder, so the exact text sent
    // can be read back.
    EXPECT_EQ(f->EnviaArquivoImpressora(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), "zebra.prn"), 0);
    const auto impresso = devices::testing::LerZPL(LeArquivo("zebra.prn"));
    ASSERT_EQ(impresso.etiquetas.size(), 1u) << LeArquivo("zebra.prn");
    // Commands outside a label are gathered apart from the labels, so a printer control run by a
    // name would be found here even with the label itself intact.
    EXPECT_TRUE(impresso.controles.empty()) << LeArquivo("zebra.prn");
    EXPECT_EQ(impresso.etiquetas[0].comandos, modelo.etiquetas[0].comandos);
    ASSERT_EQ(impresso.etiquetas[0].campos.size(), 2u);
    // Trimmed because the name was padded to 60 places. The barcode is read through its own
    // decoder, since its data need not be the plain digits.
    EXPECT_EQ(rtl::Trim(impresso.etiquetas[0].campos[0].dados), row.impresso);
    EXPECT_EQ(devices::testing::LerCodigoBarras(impresso.etiquetas[0].campos[1].dados), "00012345");
  }
}

TEST_F(EtiquetaLayout, TheWriterGroupsByTheAliasAndCarriesItsTextOverRows) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  struct Caso {
    const char* nome;
    const char* sql;
    const char* linhas;
  };
  // With rows r1, s and r2, s the text left from the first row meets the new alias at r2, so "s"
  // is written a second time before r2 starts. With a single alias nothing clears the text, and
  // the second line is "r1r2".
  const Caso casos[] = {
      {"one record, repeated alias", "SELECT 'a ' X1, 'b' X1, ' c ' X2 FROM DUAL", "a b\r\nc\r\n"},
      {"a later date field is a line of its own", "SELECT 'a' X1, '19/12' X7, 'b' X1 FROM DUAL", "a\r\n19/12\r\nb\r\n"},
      {"no reset between rows: one record", "SELECT 'r1' X1 FROM DUAL UNION ALL SELECT 'r2' FROM DUAL",
       "r1\r\nr1r2\r\n"},
      {"no reset between rows: two records", "SELECT 'r1' X1, 's' X2 FROM DUAL UNION ALL SELECT 'r2', 's' FROM DUAL",
       "r1\r\ns\r\ns\r\nr2\r\ns\r\n"},
      {"no row", "SELECT 'a' X1 FROM DUAL WHERE 1 = 0", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    f->Q_SQL2.Close();
    f->Q_SQL2.SQL().SetText(c.sql);
    f->Q_SQL2.Open();
    // Without flags all columns pass as template text, so this checks only the grouping, the
    // trimming and the carry between rows.
    EXPECT_EQ(TF_ExpedicaoNovoDetalhe::LinhasEtiqueta(f->Q_SQL2), c.linhas);
  }
}

// ---- The station's own box numbers and barcode -----------------------------

TEST_F(EtiquetaLayout, TheBoxBarcodeCarriesTheNetWeightInGrams) {
  // The product's own code makes up the middle seven digits of the barcode expected below.
  Exec(
      "UPDATE morvo_ven.produto SET codigo_barra = '7891234' WHERE "
      "sequencial_produto = 101");
  Exec("UPDATE morvo_fis.empresa SET endereco = 'Rua A', numero = '10'");
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  const rtl::DateTime dia = rtl::EncodeDate(2026, 12, 19);
  // The number already carries the factory code as its last three digits, and the barcode takes it
  // over in that form.
  f->AbreDadosEtiqueta({{"NUMERO_CAIXA", rtl::Variant(std::string("00001234012"))},
                        {"CODIGO_EMPRESA", rtl::Variant(1)},
                        {"DATA_PRODUCAO", rtl::Variant(dia)},
                        {"DATA_VALIDADE", rtl::Variant(dia + 30)},
                        {"PESO", rtl::Variant(12.345)},
                        {"NUMERO_LOTE", rtl::Variant(55.0)},
                        {"QUANTIDADE", rtl::Variant(1.0)},
                        {"TARA_EMBALAGEM", rtl::Variant(0.4)},
                        {"TARA_CAIXA", rtl::Variant(0.6)},
                        {"PESO_BRUTO", rtl::Variant(13.345)},
                        {"PESO_LIQUIDO", rtl::Variant(12.345)},
                        {"SEQUENCIAL_PRODUTO", rtl::Variant(101.0)},
                        {"CLIENTE", rtl::Variant(1001)},
                        {"CODIGO_FABRICA", rtl::Variant(std::string("12"))},
                        {"PRODUTO_SIMILAR", rtl::Variant(0)},
                        {"SEQUENCIAL_PRODUTO_SIMILAR", rtl::Variant(0)}});
  ASSERT_FALSE(f->Q_SQL.IsEmpty());
  const std::string barra = f->Q_SQL.FieldByName("CODIGO_BARRA").AsString();
  // The net weight of 12.345 kg becomes 0012345, and the 3 after it gives the decimals. The
  // production date follows as 261219, then "00": 8 + 3 + 7 + 7 + 1 + 6 + 2 makes 34 digits.
  EXPECT_EQ(barra,
            "00001234"
            "012"
            "7891234"
            "0012345"
            "3"
            "261219"
            "00");
  EXPECT_EQ(f->Q_SQL.FieldByName("QUANTIDADE_DIGITOS").AsInteger(), static_cast<int>(barra.size()));
  EXPECT_EQ(f->Q_SQL.FieldByName("ETIQUETA").AsString(), "00001234012");
  EXPECT_EQ(f->Q_SQL.FieldByName("CODIGO_PRODUTO").AsString(), "000101");
  // The sum of the two tares bound above, 0.4 and 0.6. The gross weight bound as 13.345 comes back
  // with one decimal.
  EXPECT_DOUBLE_EQ(f->Q_SQL.FieldByName("TARA_TOTAL").AsFloat(), 1.0);
  EXPECT_DOUBLE_EQ(f->Q_SQL.FieldByName("PESO_BRUTO").AsFloat(), 13.3);
  EXPECT_EQ(f->Q_SQL.FieldByName("CAMPO_MARCA").AsString(), "Boa Compra");
  EXPECT_EQ(f->Q_SQL.FieldByName("ENDERECO_EMPRESA").AsString(), "Rua A 10");
  EXPECT_EQ(f->Q_SQL.FieldByName("CAMPO_SEXO").AsString(), "MACHO");

  // The box number of a weighing: eight digits and the line's factory code.
  Exec("UPDATE morvo_pcp.linha_producao SET codigo_fabrica = '7'");
  // The production line has to be read again, as the open query would still hold the earlier
  // factory code.
  f->AbreLinhasProducao();
  if (!f->Q_LinhaProducao.IsEmpty()) EXPECT_EQ(f->NumeroCaixaEtiqueta("1234"), "00001234007");
}

TEST_F(EtiquetaLayout, TheLayoutsLanguage) {
  Layout(70, {{{"F", "A", nullptr, 1}}});
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  EXPECT_EQ(f->IdiomaLayout(70), 3);
  EXPECT_EQ(f->IdiomaLayout(71), 0) << "no such layout";
  // The layout now exists with a null language, which must give the same 0 as the missing layout
  // above.
  Exec("UPDATE morvo_ven.layout_exp SET id_idioma = NULL");
  EXPECT_EQ(f->IdiomaLayout(70), 0);
}

// ---- Sending the label file ------------------------------------------------

TEST_F(EtiquetaLayout, TheFileGoesToAPortAsOneLine) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  // Three lines with CR LF ends, to show that the sender drops both characters between lines and
  // adds a single pair at the end.
  std::ofstream(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), std::ios::binary) << "^XA\r\n^FDCaixa\r\n^XZ\r\n";
  const std::string porta = "porta.out";  // a file port of the working folder
  EXPECT_EQ(f->EnviaArquivoImpressora(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), porta), 0);
  EXPECT_EQ(LeArquivo(porta), "^XA^FDCaixa^XZ\r\n");

  // Printing switched off: nothing is read or written.
  std::filesystem::remove(porta);
  f->vNaoImprimirEtiqueta = true;
  // The label file named here does not exist. The result is still 0, because the printing switch
  // is tested before the file.
  EXPECT_EQ(f->EnviaArquivoImpressora(pasta_ + "/nao-existe.txt", porta), 0);
  EXPECT_FALSE(std::filesystem::exists(porta));
  f->vNaoImprimirEtiqueta = false;

  // An empty file sends nothing; a missing one neither.
  std::ofstream(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), std::ios::trunc);
  // The results are not checked: an empty or missing file is judged only by the port file not
  // being created.
  f->EnviaArquivoImpressora(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), porta);
  f->EnviaArquivoImpressora(pasta_ + "/nao-existe.txt", porta);
  EXPECT_FALSE(std::filesystem::exists(porta));

  // A port that cannot be opened: its message, and the caller goes on.
  std::ofstream(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), std::ios::binary) << "A\r\n";
  // (A device that is there but takes no writing: a folder.)
  const io::PathMap mapa = io::CurrentPathMap();
  // The map is shared by the process, so a changed copy is set for these calls and the saved one
  // put back afterwards.
  io::PathMap map = mapa;
  map.SetDevice("LPT4", pasta_);
  io::SetPathMap(map);
  Mensagens(3);
  // LPT4 is a known name, so the failure comes when the folder is opened for writing. The two
  // calls after it fail one step earlier, at the name, which gives the other message text.
  EXPECT_NE(f->EnviaArquivoImpressora(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), "LPT4"), 0)
      << "the system's last error";
  EXPECT_NE(f->EnviaArquivoImpressora(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), pasta_ + "/nao/ha/pasta"), 0);
  f->EnviaArquivoImpressora(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), "");
  io::SetPathMap(mapa);
  ASSERT_EQ(mensagens.size(), 3u);
  EXPECT_EQ(mensagens[0], "Problemas ao abrir a porta LPT4 da impressora !");
  EXPECT_EQ(mensagens[1], "Problemas ao abrir conexão com a porta " + pasta_ + "/nao/ha/pasta da impressora !");
  // An empty port name leaves two blanks side by side in the message.
  EXPECT_EQ(mensagens[2], "Problemas ao abrir conexão com a porta  da impressora !");
  driver->Finish();
}

// Adds a private CUPS scheduler and points the program's settings at it, so jobs for TSPRN can be
// read back from the queue.
class EtiquetaCups : public EtiquetaLayout {
 protected:
  void SetUp() override {
    EtiquetaLayout::SetUp();
    cups.AddQueue("etiquetas", true);
    settings_ = cups.Folder() + "/settings.ini";
    // The current settings are read before MORVO_SETTINGS changes, so the copy keeps the database
    // entries and only gains a printing section with this server.
    std::ofstream(settings_) << LeArquivo(SettingsFile()) << "\n[printing]\nSERVER=" << cups.Server() << "\n";
    chmod(settings_.c_str(), 0600);
    setenv("MORVO_SETTINGS", settings_.c_str(), 1);
  }
  io::testing::CupsScheduler cups;
  std::string settings_;
};

TEST_F(EtiquetaCups, TheDefaultPrinterGetsTheLinesJoinedAndOneLineEnd) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  std::ofstream(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), std::ios::binary) << "^XA\r\n^FDPicanha\r\n^XZ\r\n";
  f->EnviaArquivoImpressora(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), "TSPRN");
  // The line end comes from WriteLine, as the joined text has none of its own. The result equals
  // what a port receives.
  EXPECT_EQ(cups.Printed("etiquetas"), "^XA^FDPicanha^XZ\r\n");

  // A queue that takes no jobs fails while the job is being opened, so the operator gets the
  // message of a port that does not open.
  cups.RejectJobs("etiquetas");
  Mensagens(1);
  f->EnviaArquivoImpressora(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), "TSPRN");
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens[0], "Problemas ao abrir a porta TSPRN da impressora !");
  driver->Finish();
}

}  // namespace
// ---- Labels booked through the box-label validation ------------------------

class EtiquetaPesagem : public EtiquetaCups {
 protected:
  // Prepares orders, product and layout so that a label can be both printed and read back as a box
  // for booking.
  void SetUp() override {
    EtiquetaCups::SetUp();
    // Orders closed for shipping; standard box 25 kg with wide limits.
    Exec(
        "UPDATE morvo_ven.pedido SET fechado = 1;"
        "UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE "
        "sequencial_produto IN (101, 102, 111);"
        "UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 100, "
        "peso_limite_expedicao = 200, "
        "peso_minimo_expedicao = 0");
    // The station's own barcode: box, factory, the product's code "000101",
    // net grams, 3 decimals, production date and "00".
    Exec(
        "UPDATE morvo_ven.produto SET codigo_barra = '000101' WHERE "
        "sequencial_produto = 101");
    // Describes how the printed barcode is taken apart again; without these rows the station's own
    // label would have no matching pattern here.
    Exec(
        "INSERT INTO morvo_pcp.parametro_codigo_barras "
        "(id_parametro_codigo_barras, campo_chave, descricao) "
        "VALUES (2, 33, 'Etiqueta da estação')");
    // The positions follow each other without gaps: 11 digits from 1, 6 from 12, 7 from 18, 1 from
    // 25 and 6 from 26. They end at 31, and the closing "00" at 32 and 33 belongs to no column.
    Exec(
        "INSERT INTO morvo_pcp.item_parametro_codigo_barras "
        "(id_item_parametro_codigo_barras, "
        "id_parametro_codigo_barras, coluna_relacionada, posicao, "
        "qtd_digitos) VALUES "
        "(21, 2, 'NUMERO_CAIXA', 1, 11), (22, 2, 'CODIGO_PRODUTO', 12, 6), "
        "(23, 2, 'PESO_LIQUIDO', 18, 7), "
        "(24, 2, 'NUMERO_DECIMAIS', 25, 1), (25, 2, 'DATA_PRODUCAO', 26, 6)");
    // Three records make three lines in the file. The barcode has 33 digits and is padded to 40,
    // but the line is trimmed, so the joined text has no blanks before ^XZ.
    Layout(80, {{{"F", "^XA", nullptr, 3}}, {{"V", "CODIGO_BARRA", nullptr, 40}}, {{"F", "^XZ", nullptr, 3}}});
  }
  // The station on order 7001, item 70011, with a weighing of `peso` kg.
  TF_ExpedicaoNovoDetalhe* Pesada(double peso) {
    // Sets by hand what the screen would hold after a stable weighing. It makes a new station on
    // each call, and a test that wants another port sets it afterwards, as TSPRN is put in here.
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    f->Show();
    EXPECT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
    f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
    f->operador.mostra = [this](const std::string& t, int, bool) { mensagens.push_back(t); };
    f->NumEdit3->SetValue(101);
    f->NumEdit1->SetValue(55);
    f->NumEdit4->SetValue(1);
    // The tare is 1 kg, so the gross weight has to be the net weight plus 1 for the three figures
    // to agree.
    f->valorTara = 1;
    f->peso_bruto_estabilizado = peso + 1;
    f->peso_liquido_estabilizado = peso;
    f->peso = peso;
    // Production is today by the server's clock, the same source Hoje uses, so the date in the
    // expected barcode matches.
    f->AdrockDateTimeEdit1->SetDate(DataHoraServidor());
    f->cbImprimeEtqAut->Checked = true;
    f->B_Confirma->Enabled = true;
    F_ExpedicaoNovo->porta_impressora = "TSPRN";
    return f;
  }
  // Counts the bookings of a box as text: "1" for booked once, "0" for not booked.
  std::string Linhas(const std::string& caixa) {
    return Scalar(
        "SELECT count(*) FROM morvo_ven.item_pedido_lote WHERE "
        "numero_caixa = '" +
        caixa + "'");
  }
  std::string Hoje() { return rtl::FormatDateTime("yymmdd", DataHoraServidor()); }
};

TEST_F(EtiquetaPesagem, AWeighingLabelIsBookedAndPrintedOnTheDefaultQueue) {
  // The box must be in stock under its full number, the eight digits of "1234" and factory 001,
  // since booking looks for the number read from the new label.
  Insere(shipping::testing::NovaCaixa{.id = 901, .numero = "00001234001", .peso = 12.345, .dias_producao = 0});
  TF_ExpedicaoNovoDetalhe* f = Pesada(12.345);
  f->ImprimeEtiquetaPesagem("1234");
  const std::string barra =
      "00001234"
      "001"
      "000101"
      "0012345"
      "3" +
      Hoje() + "00";
  EXPECT_EQ(f->codigo_barra, barra);
  EXPECT_TRUE(f->imprimiuEtiqueta);
  EXPECT_TRUE(f->gravou) << testing::PrintToString(mensagens);
  EXPECT_EQ(Linhas("00001234001"), "1");
  EXPECT_EQ(cups.Printed("etiquetas"), "^XA" + barra + "^XZ\r\n");
  // A printed label also leaves its time of use on the layout.
  EXPECT_NE(Scalar("SELECT data_utilizacao FROM morvo_ven.layout_exp WHERE "
                   "id_layout_exp = 80"),
            "");
  EXPECT_EQ(f->CodBarra, "");
  EXPECT_FALSE(f->ExpedicaoPesando);

  // A queue that refuses: its message, and the box stays booked.
  Insere(shipping::testing::NovaCaixa{.id = 902, .numero = "00001235001", .peso = 12.345, .dias_producao = 0});
  // The refusal comes after the booking, so the test expects the box in the order even though no
  // label came out.
  cups.RejectJobs("etiquetas");
  Mensagens(1);
  f = Pesada(12.345);
  f->ImprimeEtiquetaPesagem("1235");
  EXPECT_EQ(Linhas("00001235001"), "1");
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens.back(), "Problemas ao abrir a porta TSPRN da impressora !");
  // Still the single job of the first weighing: the refused one left nothing in the queue.
  EXPECT_EQ(cups.Jobs("etiquetas").size(), 1u);
  driver->Finish();
}

// The station's PORTA_IMPRESSORA_1 names a port, never a file elsewhere: a
// name that is no port of this machine gets the port message and nothing is
// written anywhere; a bare file name lands in the working folder, TSPRN on
// the default queue. The box is booked either way.
TEST_F(EtiquetaPesagem, ThePrinterPortOfTheStationsRowIsAPortNeverAFile) {
  io::testing::PortSandbox caixa(pasta_);
  Exec("UPDATE morvo_ven.item_pedido SET quantidade = 1000, quantidade_original = 1000");  // room for every box
  // Left out of both folder listings below, because this file is rewritten by the label itself and
  // says nothing about where the port's output went.
  const std::string arquivo = TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta();  // the station's own label file
  int n = 1300;
  for (const io::testing::PortCase& c : caixa.Cases()) {
    SCOPED_TRACE("PORTA_IMPRESSORA_1 = " + c.port);
    // The counter runs from 1301, so four zeros in front make the eight digits of a box number. It
    // has to keep four digits for that.
    const std::string numero = "0000" + std::to_string(++n);
    Insere(shipping::testing::NovaCaixa{.id = n, .numero = numero + "001", .peso = 12.345, .dias_producao = 0});
    Exec("UPDATE morvo_pcp.parametro_balanca SET porta_impressora_1 = $q$" + c.port + "$q$");
    TF_ExpedicaoNovoDetalhe* f = Pesada(12.345);
    // Pesada has just put TSPRN in, so the port is read again from the station's row, the way the
    // test means to check it.
    F_ExpedicaoNovo->PortaImpressoraEstacao(NomeTerminal(), 1, F_ExpedicaoNovo->porta_impressora);
    ASSERT_EQ(F_ExpedicaoNovo->porta_impressora, c.port);
    auto antes = caixa.Tree();
    antes.erase(arquivo);
    const size_t trabalhos = cups.Jobs("etiquetas").size();
    mensagens.clear();
    // An empty c.lands marks a name that must be refused, and only then is one message window
    // expected.
    if (c.lands.empty()) Mensagens(1);
    f->ImprimeEtiquetaPesagem(std::to_string(n));
    EXPECT_EQ(Linhas(numero + "001"), "1");
    auto depois = caixa.Tree();
    depois.erase(arquivo);
    const std::string barra = numero + "001" + "000101" + "0012345" + "3" + Hoje() + "00";
    if (c.lands.empty()) {
      EXPECT_EQ(mensagens,
                std::vector<std::string>{"Problemas ao abrir conexão com a porta " + c.port + " da impressora !"});
    } else {
      EXPECT_TRUE(mensagens.empty()) << testing::PrintToString(mensagens);
    }
    if (c.lands == "spooler") {
      EXPECT_EQ(cups.Printed("etiquetas"), "^XA" + barra + "^XZ\r\n");
    } else if (!c.lands.empty()) {
      // The expected listing gains the one file the port should write. Comparing the whole listing
      // then shows a file written or changed elsewhere as well.
      antes[pasta_ + "/" + c.lands] = "^XA" + barra + "^XZ\r\n";
    }
    // The queue grows by one job for the spooler case and stays the same for the others.
    EXPECT_EQ(cups.Jobs("etiquetas").size(), trabalhos + (c.lands == "spooler" ? 1 : 0));
    EXPECT_EQ(depois, antes);
    // Clears the output for the next case, whose listing would otherwise begin with this file in
    // it.
    std::filesystem::remove(pasta_ + "/etiqueta.prn");
  }
  driver->Finish();
}

TEST_F(EtiquetaPesagem, WithoutPrintingTheWeighingsOwnBoxIsBookedAndNothingSent) {
  Insere(shipping::testing::NovaCaixa{.id = 903, .numero = "00001236001", .peso = 12.345, .dias_producao = 0});
  TF_ExpedicaoNovoDetalhe* f = Pesada(12.345);
  // The barcode and the file of an earlier label are set up on purpose: booking from either would
  // take the wrong box.
  f->codigo_barra = "00000000001001000101020500324013100";  // an earlier label's
  std::ofstream(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta()) << "an earlier box\r\n";
  f->cbImprimeEtqAut->Checked = false;
  f->ImprimeEtiquetaPesagem("1236");
  // The barcode is made for this weighing even with printing off, since the booking reads the box
  // from it.
  EXPECT_EQ(f->codigo_barra,
            "00001236"
            "001"
            "000101"
            "0012345"
            "3" +
                Hoje() + "00");
  EXPECT_EQ(Linhas("00001236001"), "1");
  // The number at the start of the earlier barcode, which must not have been booked.
  EXPECT_EQ(Linhas("00000000001"), "0");
  EXPECT_FALSE(std::filesystem::exists(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta()));
  EXPECT_TRUE(cups.Jobs("etiquetas").empty());

  // An inactive layout: its message and nothing else.
  Exec("UPDATE morvo_ven.layout_exp SET ativo = 0 WHERE id_layout_exp = 80");
  Mensagens(1);
  // The layout is tested first, so the single message is the only effect expected here.
  f->ImprimeEtiquetaPesagem("1237");
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens[0],
            "O Layout (80) parametrizado no Material, encontra-se \"Inativo\", "
            "alterar o Layout no cadastro de "
            "Materiais!");
  driver->Finish();
}

TEST_F(EtiquetaPesagem, TheRelabelOfAReadBoxIsBookedAndPrintedOrSendsNothing) {
  // A pair of pseudo terminals stands in for the scale's port, so the station can open COM3
  // without a device.
  io::testing::PtyPair pty;
  pty.MapAs("COM3");
  Exec("UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = 1");
  Exec(
      "INSERT INTO morvo_pcp.parametro_lote (id_parametro_lote, numero_lote, "
      "descricao, codigo_empresa, origem, "
      "operacao) VALUES (801, 55, 'Tendal', 1, 'T', 'PR')");
  Exec("UPDATE morvo_ven.linha_produto SET origem = 'T'");
  Exec("UPDATE morvo_ven.produto SET peso_bruto = 25");
  TF_ExpedicaoNovoDetalhe* f = Pesada(20.5);
  f->rbEmbarqueBalanca->Checked = true;
  f->AbreParametros();
  // Order and item are selected again after AbreParametros, and automatic printing is ticked
  // again, so the relabel starts from a known state.
  EXPECT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
  f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
  f->cbImprimeEtqAut->Checked = true;
  // A bare file name as the port lets the test read the exact text of the label.
  const std::string porta = "impressora.out";
  F_ExpedicaoNovo->porta_impressora = porta;
  // Builds the read barcode with the weight in six digits, 020500 for 20.5 kg. An abort would end
  // the test at once, so it is turned into a failure that shows the operator's messages.
  auto le = [this, f](const std::string& caixa) {
    f->CodBarra = caixa +
                  "001"
                  "000101"
                  "020500"
                  "3"
                  "240131"
                  "4567895";
    f->EditCodBarra->Text = f->CodBarra;
    f->B_Confirma->Enabled = true;
    try {
      f->ImprimeEtiquetaCaixaLida();
    } catch (const rtl::EAbort&) {
      ADD_FAILURE() << "refused: " << testing::PrintToString(mensagens);
    }
  };
  le("00000000001");
  EXPECT_TRUE(f->gravou) << testing::PrintToString(mensagens);
  EXPECT_EQ(Linhas("00000000001"), "1");
  const std::string impresso = LeArquivo(porta);
  // Finding the text at position 0 tests the start only. The relabel writes the weight in seven
  // digits, 0020500, unlike the six of the barcode read.
  EXPECT_EQ(impresso.rfind("^XA00000000"
                           "001"
                           "000101"
                           "0020500"
                           "3",
                           0),
            0u)
      << impresso;
  EXPECT_EQ(f->CodBarra, "");

  // No factory code: booked, and the port gets nothing.
  std::filesystem::remove(porta);
  Exec("UPDATE morvo_pcp.linha_producao SET codigo_fabrica = NULL");
  // Read again so that the station sees the missing factory code. The booking does not depend on
  // it, but the label's number does.
  f->AbreLinhasProducao();
  mensagens.clear();
  Mensagens(1);
  le("00000000002");
  EXPECT_EQ(Linhas("00000000002"), "1");
  // The port file was removed before this read, so its absence shows that nothing was sent for the
  // second box.
  EXPECT_FALSE(std::filesystem::exists(porta));
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens.back(),
            "\r\nÉ necessário parametrizar o Código de Fábrica no Cadastro de "
            "Linha de Produção (Linha: Tendal 1)! ");
  driver->Finish();
}

TEST_F(EtiquetaPesagem, TheLastLabelNeedsTareLotAndABookedBox) {
  TF_ExpedicaoNovoDetalhe* f = Pesada(12.345);
  F_ExpedicaoNovo->porta_impressora = "impressora.out";
  f->B_UltimaEtiqueta->Enabled = true;
  // With both tare and lot in doubt the tare is tested first. The three clicks then clear one
  // obstacle at a time: tare, lot, and at last the missing box.
  f->NumEdit2->SetValue(0);
  Mensagens(3);
  f->B_UltimaEtiqueta->Click();
  f->NumEdit2->SetValue(1);
  f->NumEdit1->SetValue(0);
  f->B_UltimaEtiqueta->Click();
  f->NumEdit1->SetValue(55);
  f->B_UltimaEtiqueta->Click();
  EXPECT_EQ(mensagens, (std::vector<std::string>{"Informe a Tara !", "Informe o Lote !", "Etiqueta Inexistente !"}));
  // None of the three refusals may reach the printer.
  EXPECT_FALSE(std::filesystem::exists(F_ExpedicaoNovo->porta_impressora));

  // The user's latest box, printed again with its own number.
  Exec(
      "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, "
      "sequencial_item_pedido, id_lote_entrada, "
      "numero_caixa, peso, quantidade, usuario) VALUES (5001, 70011, 1, "
      "'00000000001', 20.5, 1, " +
      shipping::testing::Texto(UsuarioAtual()) + "), (5000, 70011, 2, '00000000002', 20, 1, " +
      shipping::testing::Texto(UsuarioAtual()) + ")");
  // Two boxes of the user exist now, 5001 and 5000. The label must be that of the higher id,
  // although it was not inserted last.
  f->B_UltimaEtiqueta->Click();
  const std::string impresso = LeArquivo(F_ExpedicaoNovo->porta_impressora);
  // The stored 00000000001 is printed as eight digits and the factory code, 00000001 and 001. Box
  // 5000 would have given 00000002001.
  EXPECT_EQ(impresso.rfind("^XA00000001001", 0), 0u) << impresso;
  driver->Finish();
}
