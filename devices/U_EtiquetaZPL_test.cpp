/*
 * Checks the label engine against a real database and a test print scheduler. Most cases store a
 * layout, build a one-entry parameter list, print to a file port or a queue, then compare the
 * exact bytes that came out and whether the layout was marked as used. The replacement of
 * placeholders is also tested alone, without database or printer, and then end to end by reading
 * the printed ZPL back as a printer would. The last case checks the weight balance of a traced
 * item, which prints nothing.
 */
#include "devices/U_EtiquetaZPL.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/U_Morvo.h"
#include "devices/devices_test_support.h"
#include "devices/zpl_test_support.h"
#include "platform/rtl/exceptions.h"

namespace {

using devices::testing::Ler;
using ::testing::HasSubstr;

// Each case works inside the scheduler's folder, so a port given as a bare file name lands there.
// Layouts go in through Exec, while the used mark is read back with HostScalar.
class EtiquetaZPL : public devices::testing::ImpressaoTest {
 protected:
  void SetUp() override {
    // The base class goes first: the folder of `cups` is needed two steps later.
    ImpressaoTest::SetUp();
    // A file port of the station's working folder.
    antes = std::filesystem::current_path();
    std::filesystem::current_path(cups.Folder());
    // A relative name, resolved against the working folder set just above; a case that changes
    // folder changes where this port points.
    porta = "etiqueta.prn";
  }
  void TearDown() override {
    // The working folder belongs to the whole process, so it is put back before the base class
    // tears down, or later tests would start in this one's folder.
    std::filesystem::current_path(antes);
    ImpressaoTest::TearDown();
  }

  // Layout `id` with its data query and templates (null when empty).
  void Layout(int id, const std::string& sql, const std::string& t203, const std::string& t300 = "",
              const std::string& t600 = "", int novo = 1) {
    // Dollar quoting lets queries and templates hold apostrophes unescaped; a text containing $q$
    // itself would end the literal early. An empty string becomes NULL, while one of blanks is
    // stored as blanks, and the tests use both.
    auto q = [](const std::string& s) { return s.empty() ? std::string("NULL") : "$q$" + s + "$q$"; };
    Exec(
        "INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta,"
        " layout_etiqueta_300dpi, layout_etiqueta_600dpi) VALUES (" +
        std::to_string(id) + ", 'Caixa', " + std::to_string(novo) + ", " + q(sql) + ", " + q(t203) + ", " + q(t300) +
        ", " + q(t600) + ")");
  }
  bool Usado(int id) {
    // PostgreSQL gives a boolean as "t" or "f"; a layout that does not exist gives no "t" either,
    // so false alone does not prove that the row is there.
    return HostScalar("SELECT data_utilizacao IS NOT NULL FROM morvo_ven.layout_exp WHERE id_layout_exp = " +
                      std::to_string(id)) == "t";
  }
  TParametrosEtiquetaList Lote(rtl::Variant valor = rtl::Variant(int32_t{7}),
                               data::FieldType tipo = data::FieldType::Integer) {
    // The name is in lower case while the layouts write :LOTE, so every print through this list
    // also relies on names matching in any case. The list holds unique pointers and cannot be
    // copied; it leaves here by move or in place.
    TParametrosEtiquetaList lista;
    lista.Add(new TParametrosEtiqueta{"lote", valor, tipo});
    return lista;
  }
  template <class F>
  std::string Erro(F fn) {
    // Turns the raised message into a value to compare. A call that raises nothing gives "no
    // error", so a missing failure shows up as a mismatch.
    try {
      fn();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }

  std::string porta;
  std::filesystem::path antes;
};

TEST(TParametrosEtiquetaList, OwnsItsEntriesAndFindsThemIgnoringCase) {
  TParametrosEtiquetaList lista;
  EXPECT_EQ(lista.Add(new TParametrosEtiqueta{"LOTE", rtl::Variant(int32_t{1}), data::FieldType::Integer}), 0);
  EXPECT_EQ(lista.Add(new TParametrosEtiqueta{"Lote", rtl::Variant("x"), data::FieldType::String}), 1);
  EXPECT_EQ(lista.Add(new TParametrosEtiqueta{"PESO", rtl::Variant(2.5), data::FieldType::Float}), 2);
  EXPECT_EQ(lista.Count(), 3);
  // Entries 0 and 1 differ only in letter case and both stay in the list: Add refuses no
  // duplicate, and the search stops at the first.
  EXPECT_EQ(lista.Params("lote"), lista.Items(0));  // the first of that name
  EXPECT_EQ(lista.GetParam("peso")->valor, rtl::Variant(2.5));
  EXPECT_EQ(lista.GetParam("CAIXA"), nullptr);
  // Three entries have indexes 0 to 2, so 3 is the first one out of range. Access by index raises,
  // whereas a search by an unknown name gives null.
  EXPECT_THROW(lista.Get(3), rtl::Exception);
}

TEST_F(EtiquetaZPL, FillsThePlaceholdersAsTheColumnsAreNamedAndWritesUtf8WithCrLf) {
  // The columns PESO and "peso" differ only in case and hold 12.5 and 1, so the output tells which
  // of them filled each placeholder. NOME holds its text as hexadecimal digits, which the UNICODE
  // form of the placeholder has to turn back into letters.
  Layout(10, "SELECT :LOTE LOTE, 12.5 PESO, 'Peça' PRODUTO, 1 \"peso\", '410063006100E700' NOME FROM DUAL",
         "^XA^FD<<PESO>>^FS^FD<<peso>>^FS^FD<<Peso>>^FS^FD<<PRODUTO>> <<LOTE>>^FS^FD<<UNICODE NOME>>^FS^XZ");
  auto lista = Lote();
  // The empty query argument selects the layout's own SQL, and "1" its 203 dpi template.
  EXPECT_TRUE(ImprimirEtiquetaZPL(&lista, porta, "", 10, "1"));
  // PESO twice (any case once recognised); the quoted lower-case column
  // "peso" is not recognised; the number with the decimal comma.
  EXPECT_EQ(Ler(porta), "^XA^FD12,5^FS^FD12,5^FS^FD12,5^FS^FDPeça 7^FS^FDAcaç^FS^XZ\r\n");
  EXPECT_TRUE(Usado(10));
}

TEST_F(EtiquetaZPL, ChecksTheLayoutInOrderBeforeAnythingIsPrinted) {
  // Blanks and line ends only: stored as they are, yet expected to count as an empty query.
  Layout(20, " \r\n ", "^XA<<LOTE>>^XZ");
  // Only the 300 dpi template is usable here: the 203 one is a blank and the 600 one is NULL, and
  // both must be reported as empty.
  Layout(21, "SELECT :LOTE LOTE FROM DUAL", " ", "^XA300^XZ", "");
  // The template and query are good, but `novo` is 0, and such a layout is reported just like one
  // that does not exist.
  Layout(22, "SELECT :LOTE LOTE FROM DUAL", "^XA^XZ", "", "", 0);
  // The query asks for CAIXA, which the list from Lote does not supply.
  Layout(23, "SELECT :LOTE LOTE, :CAIXA CAIXA FROM DUAL", "^XA<<LOTE>>^XZ");
  struct Row {
    double id;
    const char* resolucao;
    const char* sql;  // the caller's data query
    std::string erro;
  };
  // Each row fails at a different check. Layout 20 is refused although the caller brings a query
  // of its own, so the stored SQL is checked regardless. Layout 21 fails on its template for "1"
  // and "3" and on the code itself for "4". The identifier is a double but appears in the messages
  // without decimals, as 99 and not 99.0.
  const Row table[] = {
      {99, "1", "", "Layout Etiqueta (99) não localizado. Por favor verifique."},
      {22, "1", "", "Layout Etiqueta (22) não localizado. Por favor verifique."},
      {20, "1", "SELECT 1 LOTE FROM DUAL",
       "O campo Comando SQL do Layout Etiqueta (20) está vazio. Por favor verifique."},
      {21, "1", "", "O campo Código ZPL 203 dpi do Layout Etiqueta (21) está vazio. Por favor verifique."},
      {21, "3", "", "O campo Código ZPL 600 dpi do Layout Etiqueta (21) está vazio. Por favor verifique."},
      {21, "4", "", "Resolução de impressora (4) não prevista para o Layout Etiqueta (21). Por favor verifique."},
      {23, "1", "",
       "Parâmetro (CAIXA) informado no SQL do Layout de Etiqueta (23) não previsto na Rotina de Impressão"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.erro);
    auto lista = Lote();
    EXPECT_EQ(Erro([&] { ImprimirEtiquetaZPL(&lista, porta, row.sql, row.id, row.resolucao); }), row.erro);
    // Even the file must be absent: opening the port before the checks were over would leave an
    // empty one behind.
    EXPECT_FALSE(std::filesystem::exists(porta));
  }
  // A refused layout must keep its null date of use, or it would look as if it had printed.
  for (int id : {20, 21, 22, 23}) EXPECT_FALSE(Usado(id)) << id;
  // The 300 dpi template of the same layout prints.
  auto lista = Lote();
  ImprimirEtiquetaZPL(&lista, porta, "", 21, "2");
  EXPECT_EQ(Ler(porta), "^XA300^XZ\r\n");
}

// Without a code from the caller the station's own setting decides: no row
// or a null code is the 203 dpi template, an unknown code prints nothing.
TEST_F(EtiquetaZPL, AnEmptyResolutionIsTheStations) {
  Layout(25, "SELECT :LOTE LOTE FROM DUAL", "^XA203 <<LOTE>>^XZ", "^XA300 <<LOTE>>^XZ", "^XA600 <<LOTE>>^XZ");
  // The station's row is found by terminal name and company together, so both are taken from the
  // running session and not written as constants.
  const std::string estacao = NomeTerminal();
  const std::string empresa = EmpresaAtual().AsString();
  struct Row {
    const char* codigo;  // nullptr: null; "-": no row for the station
    const char* saida;   // nullptr: refused
  };
  // " 3 " prints the 600 dpi template, so blanks around the stored code are ignored. Each template
  // carries its own resolution in its text, which makes a wrong choice visible in the output.
  const Row table[] = {
      {"-", "^XA203 7^XZ\r\n"}, {nullptr, "^XA203 7^XZ\r\n"}, {"2", "^XA300 7^XZ\r\n"}, {" 3 ", "^XA600 7^XZ\r\n"},
      {"4", nullptr},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.codigo ? row.codigo : "null");
    // On the host's session: its open transaction holds the layout row.
    HostExec("DELETE FROM morvo_pcp.parametro_balanca");
    HostExec("UPDATE morvo_ven.layout_exp SET data_utilizacao = NULL WHERE id_layout_exp = 25");
    // Without this, the file of the previous pass would still be there when the refused code
    // checks that nothing was printed.
    std::filesystem::remove(porta);
    // Another company's row for the same station never counts.
    HostExec(
        "INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa,"
        " resolucao_impressora_zebra) VALUES (2, '" +
        estacao + "', " + empresa + " + 1, '4')");
    // A null `codigo` is compared as "", which differs from "-", so it still inserts a row, with
    // NULL as its code. For "-" only the other company's row remains; its code 4 would be refused,
    // so a 203 dpi label proves that it was passed over.
    if (std::string(row.codigo ? row.codigo : "") != "-")
      HostExec(
          "INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa,"
          " resolucao_impressora_zebra) VALUES (1, '" +
          estacao + "', " + empresa + ", " + (row.codigo ? "'" + std::string(row.codigo) + "'" : std::string("NULL")) +
          ")");
    auto lista = Lote();
    if (row.saida) {
      EXPECT_TRUE(ImprimirEtiquetaZPL(&lista, porta, "", 25, ""));
      EXPECT_EQ(Ler(porta), row.saida);
      EXPECT_TRUE(Usado(25));
    } else {
      EXPECT_EQ(Erro([&] { ImprimirEtiquetaZPL(&lista, porta, "", 25, ""); }),
                "Resolução de impressora (4) não prevista para o Layout Etiqueta (25). Por favor verifique.");
      EXPECT_FALSE(std::filesystem::exists(porta));
      EXPECT_FALSE(Usado(25));
    }
  }
}

TEST_F(EtiquetaZPL, AValueThatDoesNotFitItsTypeNamesTheTypesOrdinal) {
  Layout(30, "SELECT :LOTE LOTE FROM DUAL", "^XA<<LOTE>>^XZ");
  // The text "abc" is declared as Integer, so it cannot be converted when the parameter is bound.
  auto lista = Lote(rtl::Variant("abc"), data::FieldType::Integer);
  // The expected 3 is the number of data::FieldType::Integer; renumbering that enumeration changes
  // what the operator reads. The name appears as the SQL writes it, LOTE, and not as the list
  // does.
  EXPECT_EQ(Erro([&] { ImprimirEtiquetaZPL(&lista, porta, "", 30, "1"); }),
            "Atenção Problemas no parâmetro LOTE com valor abc e tipo de dados 3");
  EXPECT_FALSE(Usado(30));
}

TEST_F(EtiquetaZPL, OneLabelPerRowAndNoneWithoutRows) {
  // The parameter limits the rows: 2 lets N = 1 and N = 2 through, 0 lets none through. The ORDER
  // BY fixes which label goes out last.
  Layout(40, "SELECT N FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL) X WHERE N <= :LOTE ORDER BY N",
         "^XA<<N>>^XZ");
  cups.AddQueue("Zebra_Generic");
  auto lista = Lote(rtl::Variant(int32_t{2}));
  ImprimirEtiquetaZPL(&lista, "GENERIC", "", 40, "1");
  cups.Printed("Zebra_Generic");
  auto jobs = cups.Jobs("Zebra_Generic");
  // Two rows make two separate jobs, not one job with both labels.
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(cups.Printed("Zebra_Generic"), "^XA2^XZ");  // the last job, without a line end
  auto nenhuma = Lote(rtl::Variant(int32_t{0}));
  // No rows is a success, not an error: the call returns true and the queue still holds the two
  // earlier jobs.
  EXPECT_TRUE(ImprimirEtiquetaZPL(&nenhuma, "GENERIC", "", 40, "1"));
  EXPECT_EQ(cups.Jobs("Zebra_Generic").size(), 2u);
}

TEST_F(EtiquetaZPL, EachPortGetsTheTextItsWay) {
  cups.AddQueue("Escritorio", true);
  // The name has GENERIC in capitals and the next queue has Generic, while the port is given as
  // "generic": all three must match.
  cups.AddQueue("Balcao_GENERIC_2");
  cups.AddQueue("Zebra_Generic");  // after Balcao_GENERIC_2 in the scheduler's order
  EnviarParaImpressora("^XA^FDção^FS^XZ", "generic", false);
  // The raw job carries the text exactly, with no line end; the default printer and the file port
  // below both get CR LF after it.
  EXPECT_EQ(cups.Printed("Balcao_GENERIC_2"), "^XA^FDção^FS^XZ");
  auto raw = cups.Jobs("Balcao_GENERIC_2");
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0].name, "Spooler Document Name");
  EXPECT_EQ(raw[0].format, io::kRawFormat);
  // Both queues match, and only the first may get the job, or each label would come out twice.
  EXPECT_TRUE(cups.Jobs("Zebra_Generic").empty());

  EnviarParaImpressora("^XA^FDpadrão^FS^XZ", "TSPRN", true);
  EXPECT_EQ(cups.Jobs("Escritorio").size(), 1u);
  EXPECT_EQ(cups.Printed("Escritorio"), "^XA^FDpadrão^FS^XZ\r\n");

  // "tsprn" is no printer but a file of that name in the current folder.
  std::filesystem::path antes = std::filesystem::current_path();
  std::filesystem::current_path(cups.Folder());
  EnviarParaImpressora("^XA^XZ", "tsprn", false);
  std::filesystem::current_path(antes);
  EXPECT_EQ(Ler(cups.Folder() + "/tsprn"), "^XA^XZ\r\n");
  EXPECT_EQ(cups.Jobs("Escritorio").size(), 1u);

  // Blanks only: nothing at all.
  EnviarParaImpressora(" \r\n\t ", porta, false);
  // The blank check comes before the choice of port, so no empty raw job reaches the queue either;
  // its count stays at 1.
  EnviarParaImpressora("  ", "GENERIC", false);
  EXPECT_FALSE(std::filesystem::exists(porta));
  EXPECT_EQ(cups.Jobs("Balcao_GENERIC_2").size(), 1u);
}

TEST_F(EtiquetaZPL, ALabelThatCannotGoOutIsAnErrorNeverAnotherPrinter) {
  Layout(50, "SELECT :LOTE LOTE FROM DUAL", "^XA<<LOTE>>^XZ");
  // A working default printer is set up on purpose: a fallback to it would succeed, and the empty
  // queue below shows there was none.
  cups.AddQueue("Escritorio", true);
  const std::string erro = "Problemas ao abrir conexão com a porta GENERIC da impressora !";
  auto lista = Lote();
  // No queue holds GENERIC: the default printer does not get the ZPL.
  EXPECT_EQ(Erro([&] { ImprimirEtiquetaZPL(&lista, "GENERIC", "", 50, "1"); }), erro);
  EXPECT_TRUE(cups.Jobs("Escritorio").empty());
  EXPECT_FALSE(Usado(50));
  // Called directly, the raw routine raises its own message, which quotes the part of the name it
  // looked for. Through a port, the same failure becomes the general message about the port.
  EXPECT_THAT(Erro([] { ImprimirSpoolerRaw("Generic", "^XA^XZ"); }), HasSubstr("\"Generic\""));
  // A scheduler gone during the run.
  cups.AddQueue("Zebra_Generic");
  // The queue now exists, so from here on the failure comes from the scheduler and not from a
  // missing printer.
  cups.Stop();
  EXPECT_EQ(Erro([&] { ImprimirEtiquetaZPL(&lista, "GENERIC", "", 50, "1"); }), erro);
  EXPECT_EQ(Erro([] { EnviarParaImpressora("^XA^XZ", "TSPRN", false); }),
            "Problemas ao abrir conexão com a porta TSPRN da impressora !");
  cups.Start();
  // Looked up once the scheduler is running again: neither failed attempt may have left a job that
  // prints late.
  EXPECT_TRUE(cups.Jobs("Zebra_Generic").empty());
  EXPECT_TRUE(cups.Jobs("Escritorio").empty());
  EXPECT_FALSE(Usado(50));
  // A port that cannot be opened.
  std::string pasta = cups.Folder() + "/spool";
  EXPECT_EQ(Erro([&] { ImprimirEtiquetaZPL(&lista, pasta, "", 50, "1"); }),
            "Problemas ao abrir conexão com a porta " + pasta + " da impressora !");
}

// A value from the database lands as text of its field: never a command of
// its own, hexadecimal through the field's ^FH, else blanks; the template's
// own text as it is.
TEST(SubstituirCampoZPL, AValueCannotStartAPrinterCommand) {
  struct Row {
    const char* etiqueta;
    const char* valor;
    const char* saida;
  };
  const Row table[] = {
      {"^XA^FD<<P>>^FS^XZ", "Picanha^FS^XZ^XA^FO0,0^BCN^FD999^FS^XZ",
       "^XA^FDPicanha FS XZ XA FO0,0 BCN FD999 FS XZ^FS^XZ"},
      {"^XA^FD<<P>>^FS^XZ", "Fraldinha~JA~JR^JUF", "^XA^FDFraldinha JA JR JUF^FS^XZ"},
      {"^XA^FH^FD<<P>>^FS^XZ", "a^b~c_d", "^XA^FH^FDa_5Eb_7Ec_5Fd^FS^XZ"},
      {"^XA^FH\\^FD<<P>>^FS^XZ", "x\\y^_", "^XA^FH\\^FDx\\5Cy\\5E_^FS^XZ"},
      {"^XA^FH^FDa^FS^FD<<P>>^FS^XZ", "~JA", "^XA^FH^FDa^FS^FD JA^FS^XZ"},  // ^FH is the field's own
      {"^XA^FO<<P>>,10^FDx^FS^XZ", "10^XZ", "^XA^FO10 XZ,10^FDx^FS^XZ"},     // not in field data
      {"^XA^CC+ +FO1,1+FD<<P>>+FS+XZ", "+XZ+XA^XA~JA", "^XA^CC+ +FO1,1+FD XZ XA XA JA+FS+XZ"},
      {"^XA^CC+ +FH+FD<<P>>+FS+XZ", "+^~", "^XA^CC+ +FH+FD_2B_5E_7E+FS+XZ"},
      {"~CT#^XA^FD<<P>>^FS^XZ", "#JA~JA", "~CT#^XA^FD JA JA^FS^XZ"},
      {"^XA~CC!!FD<<P>>!FS!XZ", "!XZ^", "^XA~CC!!FD XZ !FS!XZ"},
      {"^XA^FH^FD<<P>>^FS^XZ", "Maçã ~ <<P>>", "^XA^FH^FDMaçã _7E <<P>>^FS^XZ"},
      {"^XA^FD<<p>>|<<P>>^FS^XZ", "A^B", "^XA^FDA B|A B^FS^XZ"},  // every occurrence, in any case
      {"^XA^FDsem marca^FS~JA^XZ", "^XZ", "^XA^FDsem marca^FS~JA^XZ"},
      {"^XA^F<<P>>a^FS^XZ", "S^XZ", "^XA^F  XZa^FS^XZ"},  // a command the label left open stays unfinished
      {"^XA^CC<<P>>^FDa^FS^XZ", "+x", "^XA^CC x^FDa^FS^XZ"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.etiqueta + std::string(" <- ") + row.valor);
    // The value is not searched again: in the row whose value holds <<P>>, that text stays in the
    // output, so a value can neither pull in another one nor make the replacement loop.
    EXPECT_EQ(SubstituirCampoZPL(row.etiqueta, "<<P>>", row.valor), row.saida);
  }
}

// What the printer makes of a product name that tries to end the label and
// start another, or to run control commands: one label each, whose bar code
// a scanner reads as the box's, with the template's own commands only.
TEST_F(EtiquetaZPL, AProductNameWithPrinterCommandsPrintsOneLabelWithTheTrueBarCode) {
  // Closes the field and the label, then opens a second one with another bar code and weight. If
  // any of it ran, the printer would put out a false label.
  const std::string forjado = "Picanha^FS^XZ^XA^FO20,20^BCN,60^FD99999999^FS^FO20,60^A0N,30,30^FD9,999 kg^FS^XZ";
  const std::string controles = "Fraldinha~JA~JR^JUF";
  Exec("INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES"
       " (1, '00012345', $q$" + forjado + "$q$), (2, '00067890', $q$" + controles + "$q$)");
  // :LOTE carries the product's key here, so the one-entry list from Lote selects which name is
  // printed.
  const std::string sql =
      "SELECT DESCRICAO PRODUTO, 12.5 PESO, CODIGO_PRODUTO CAIXA FROM MORVO_VEN.PRODUTO"
      " WHERE SEQUENCIAL_PRODUTO = :LOTE";
  // Has no ^FH, so the prefixes in the name can only become blanks. The next template has ^FH on
  // the product field and keeps every character; the third changes the prefix to "+".
  const std::string simples =
      "^XA^CI28^FO20,20^A0N,30,30^FD<<PRODUTO>>^FS^FO20,60^A0N,30,30^FD<<PESO>> kg^FS"
      "^FO20,100^BCN,60^FD<<CAIXA>>^FS^XZ";
  const std::string hex = "^XA^CI28^FO20,20^A0N,30,30^FH^FD<<PRODUTO>>^FS^FO20,100^BCN,60^FD<<CAIXA>>^FS^XZ";
  const std::string prefixo = "^XA^CC+ +FO20,20+A0N,30,30+FD<<PRODUTO>>+FS+FO20,100+BCN,60+FD<<CAIXA>>+FS+XZ";
  Layout(60, sql, simples);
  Layout(61, sql, hex);
  Layout(62, sql, prefixo);
  // The template itself, placeholders included, is read for its list of commands, which is what
  // the printed label must match. A template that does not read as exactly one label gives "?", so
  // the comparison fails instead of passing on an empty list.
  auto comandos = [](const std::string& modelo) {
    const auto lido = devices::testing::LerZPL(modelo);
    return lido.etiquetas.size() == 1 ? lido.etiquetas[0].comandos : std::vector<std::string>{"?"};
  };
  struct Row {
    int layout;
    int produto;
    std::string caixa;
    std::string texto;  // the product's field as printed
    std::string modelo;
  };
  // For layout 61 the expected text is the name unchanged: the hexadecimal codes are resolved on
  // reading, so the operator sees the true name and still no command runs.
  const Row table[] = {
      {60, 1, "00012345", "Picanha FS XZ XA FO20,20 BCN,60 FD99999999 FS FO20,60 A0N,30,30 FD9,999 kg FS XZ", simples},
      {60, 2, "00067890", "Fraldinha JA JR JUF", simples},
      {61, 1, "00012345", forjado, hex},
      {61, 2, "00067890", controles, hex},
      {62, 1, "00012345", "Picanha FS XZ XA FO20,20 BCN,60 FD99999999 FS FO20,60 A0N,30,30 FD9,999 kg FS XZ", prefixo},
      {62, 2, "00067890", "Fraldinha JA JR JUF", prefixo},
  };
  for (const Row& row : table) {
    SCOPED_TRACE("layout " + std::to_string(row.layout) + ", product " + std::to_string(row.produto));
    auto lista = Lote(rtl::Variant(int32_t{row.produto}));
    // The port file is not removed between rows, so the single label expected below also shows
    // that each print replaces the file's content.
    ASSERT_TRUE(ImprimirEtiquetaZPL(&lista, porta, "", row.layout, "1"));
    const auto impresso = devices::testing::LerZPL(Ler(porta));
    ASSERT_EQ(impresso.etiquetas.size(), 1u) << Ler(porta);
    // Control commands such as ~JA act outside the label's own commands, so they are looked for
    // separately.
    EXPECT_TRUE(impresso.controles.empty()) << testing::PrintToString(impresso.controles);
    const auto& etiqueta = impresso.etiquetas[0];
    EXPECT_EQ(etiqueta.comandos, comandos(row.modelo));
    std::vector<std::string> codigos;
    for (const auto& campo : etiqueta.campos) {
      // Collects every bar code on the label, not just the first, so an extra one would make the
      // lists differ.
      if (campo.tipo == "BC") codigos.push_back(devices::testing::LerCodigoBarras(campo.dados));
    }
    EXPECT_EQ(codigos, std::vector<std::string>{row.caixa});
    ASSERT_FALSE(etiqueta.campos.empty());
    // The product's field comes first in all three templates, which makes index 0 the right one
    // for each row.
    EXPECT_EQ(etiqueta.campos[0].dados, row.texto);
  }
}

}  // namespace

namespace {

TEST_F(EtiquetaZPL, TheBalanceOfATracedReceivedItem) {
  // Boxes 1 and 2 carry a reception item and count as received, the second even with a production
  // table. Box 3 has only the table and counts as produced. Box 4 also has a return item and box 5
  // has no link at all, so their 100 each would stand out in either sum.
  Exec(R"(
    INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, codigo_unidade_medida) VALUES (8, 'P8', 'KG');
    INSERT INTO morvo_ven.recepcao_produto (id_recepcao_produto, data_recepcao) VALUES (10, '2024-02-01 09:30');
    INSERT INTO morvo_pcp.recepcao_item_rastreado VALUES (1, 10, 8, NULL), (2, 10, 8, 1), (3, 10, 8, 0);
    INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, id_rastreio_origem, peso, id_item_recepcao_produto,
                                        id_tabela_pcp, id_item_lote_devolucao) VALUES
      (1, 1, 10, 501, NULL, NULL), (2, 1, 5.5, 502, 3, NULL),  -- received
      (3, 1, 4.25, NULL, 3, NULL),                              -- produced
      (4, 1, 100, NULL, 3, 9), (5, 1, 100, NULL, NULL, NULL),   -- neither
      (6, 2, 7, 503, NULL, NULL);)");
  TRastreioOrigem o = SaldoItemRastreado(1);
  EXPECT_EQ(o.idOrdemRecebimento, 10);
  EXPECT_EQ(o.dataRecebimento, rtl::EncodeDateTime(2024, 2, 1, 9, 30, 0));
  EXPECT_EQ(o.idRastreioOrigem, 1);
  EXPECT_DOUBLE_EQ(o.pesoRecepcionado, 15.5);
  EXPECT_DOUBLE_EQ(o.pesoProduzido, 4.25);
  // Received less produced: 10 + 5.5 = 15.5, and 15.5 - 4.25 = 11.25.
  EXPECT_DOUBLE_EQ(o.saldoProduzir, 11.25);
  EXPECT_EQ(o.unidadeMedida, "KG");
  // Ignored, without boxes, unknown: zeros and no unit.
  for (double id : {2.0, 3.0, 99.0}) {
    SCOPED_TRACE(id);
    // Item 2 does have a received box of 7, so its zeros come from the 1 in its last column. Item
    // 3 has 0 there and no boxes, and 99 is not in the table.
    TRastreioOrigem z = SaldoItemRastreado(id);
    EXPECT_EQ(z.idOrdemRecebimento, 0);
    EXPECT_EQ(z.pesoRecepcionado, 0);
    EXPECT_EQ(z.saldoProduzir, 0);
    EXPECT_EQ(z.unidadeMedida, "");
  }
}

}  // namespace
