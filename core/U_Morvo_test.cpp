/*
 * Checks the U_Morvo routines and RegistroAlterado in two groups. The first needs no server: text,
 * variant, terminal-name, record-change and control routines run on tables of inputs or on objects
 * built in memory. The second runs through a host session from the test support: a test prepares
 * rows with plain SQL, calls the routine, and reads the tables back to see what it really did. The
 * integration tests go one step further and install small database functions that record their
 * arguments, so a call can be proved by the row it leaves.
 */
#include "core/U_Morvo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "core/core_test_support.h"
#include "platform/data/mem_dataset.h"
#include "platform/data/query.h"
#include "platform/report/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"

namespace {

using rtl::Variant;

// --- text and value routines ------------------------------------------------

TEST(TextRoutines, SubstituiTexto) {
  struct Row {
    const char* texto;
    const char* busca;
    const char* troca;
    const char* esperado;
  };
  // In the first row each of the three letters becomes two, giving six; rescanning would never
  // end. The last row shows that the search knows no word ends: ":EMP" is also found at the start
  // of ":EMP2", which leaves "12".
  const Row rows[] = {
      {"aaa", "a", "aa", "aaaaaa"},  // the replacement is never scanned again
      {"abc", "", "x", "abc"},
      {"Abc abc", "abc", "X", "Abc X"},  // case counts
      {"a.b.c", ".", "", "abc"},
      {"ação e ção", "ção", "cao", "acao e cao"},
      {"xyz", "q", "r", "xyz"},
      {"", "a", "b", ""},
      {":EMP and :EMP2", ":EMP", "1", "1 and 12"},
  };
  for (const Row& r : rows) {
    // The rows share one EXPECT line, so the trace is what tells which input failed.
    SCOPED_TRACE(r.texto);
    EXPECT_EQ(SubstituiTexto(r.texto, r.busca, r.troca), r.esperado);
  }
}

TEST(TextRoutines, SubstituiNoSQLRewritesEveryLineAndKeepsTheParams) {
  data::Query q;
  q.SQL().Add("SELECT * FROM T WHERE EMPRESA = :EMPRESA");
  q.SQL().Add("/* #FILTRO# */");
  q.SQL().Add("ORDER BY 1");
  // The placeholder is the whole comment, marks included, so the new condition stands as live SQL
  // instead of staying inside a comment.
  SubstituiNoSQL(q, "/* #FILTRO# */", "AND ATIVA = :ATIVA");
  EXPECT_EQ(q.SQL().Lines(),
            (std::vector<std::string>{"SELECT * FROM T WHERE EMPRESA = :EMPRESA", "AND ATIVA = :ATIVA", "ORDER BY 1"}));
  // One parameter comes from the untouched first line and one from the replacement, so the
  // parameters follow the rewritten text.
  EXPECT_EQ(q.ParamCount(), 2);
}

TEST(TextRoutines, JuntaLinhas) {
  // The lines trim to "a", "b", "" and "c", and each gets a blank. The empty line adds a blank of
  // its own, hence the two between b and c; the final trim removes the last one.
  EXPECT_EQ(JuntaLinhas("  a \r\n b\n\nc  "), "a b  c");
  EXPECT_EQ(JuntaLinhas("SELECT *\r\n  FROM DUAL\r\n"), "SELECT * FROM DUAL");
  EXPECT_EQ(JuntaLinhas(""), "");
}

TEST(TextRoutines, HexParaTexto) {
  struct Row {
    const char* hex;
    // A std::string rather than a char pointer, because some results hold a zero character, where
    // a C string would end.
    std::string esperado;
  };
  // Low byte first: "4100" is 0x0041, "A". "3dd800de" gives the units D83D and DE00, which form
  // one character. In "4100G242" the pair "G2" stops the conversion, and its two remaining zero
  // bytes become one zero character after the "A".
  const Row rows[] = {
      {"4100", "A"},
      {"410", ""},  // one byte: no character
      {"41004200", "AB"},
      {"4100420", "A"},  // the odd last digit is ignored, then the odd byte
      {"e900", "é"},
      {"3dd800de", "😀"},  // a surrogate pair
      {"41zz", "A"},  // the conversion stops; the bytes left are zero
      {"4100G242", std::string("A\0", 2)},
      {"zz00", std::string(1, '\0')},
      {"", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.hex);
    EXPECT_EQ(HexParaTexto(r.hex), r.esperado);
  }
}

TEST(TextRoutines, NomeEmpresaOfNoCompanyAsksNothing) {
  // No library is loaded here: a query would fail.
  EXPECT_EQ(NomeEmpresa(0), "<Todas>");
  EXPECT_EQ(NomeEmpresa(-3), "<Todas>");
  // A positive code does go on to the query. The throw proves that the two calls above returned
  // before reaching it.
  EXPECT_THROW(NomeEmpresa(1), rtl::Exception);
}

TEST(TextRoutines, IIfVariantAndTheIdentifiers) {
  EXPECT_EQ(IIfVariant(Variant(true), Variant("a"), Variant(2)), Variant("a"));
  // The condition is converted, not compared by type: the integer 0 counts as false, and the text
  // "True" in the next check as true. The chosen value keeps its own type.
  EXPECT_EQ(IIfVariant(Variant(int32_t{0}), Variant("a"), Variant(2)), Variant(int32_t{2}));
  EXPECT_EQ(IIfVariant(Variant("True"), Variant(1.5), Variant::Null()), Variant(1.5));
  EXPECT_TRUE(IIfVariant(Variant(false), Variant(1.5), Variant::Null()).IsNull());
  EXPECT_THROW(IIfVariant(Variant::Null(), Variant(1), Variant(2)), rtl::EConvertError);
  EXPECT_EQ(IdentificadorRecurso(riGRUPO), "riGRUPO");
  // Checking the last identifier guards the whole name table: an entry left out or added in the
  // middle would move this one away from ordinal 13.
  EXPECT_EQ(IdentificadorRecurso(riRECEPCAOPRODUTO), "riRECEPCAOPRODUTO");
  EXPECT_EQ(static_cast<int>(riRECEPCAOPRODUTO), 13);
  EXPECT_EQ(IdentificadorProcesso(DEVOLUCAO), "DEVOLUCAO");
  EXPECT_EQ(static_cast<int>(DEVOLUCAO), 2);
}

// The environment belongs to the whole process, so the fixture notes ClientName when it is built
// and restores it after the test, keeping "not set" apart from "set but empty".
class NomeTerminalTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (had_) setenv("ClientName", saved_.c_str(), 1);
    else unsetenv("ClientName");
  }
  // Works the expected name out on the machine at hand, by the steps NomeTerminal uses: first
  // label, at most 15 characters, upper case. The test therefore depends on no particular host
  // name.
  static std::string Computador() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string h = host;
    return rtl::UpperCase(rtl::Copy(h.substr(0, h.find('.')), 1, 15));
  }
  // Must stay above saved_: members are initialized in order of declaration, and saved_ reads this
  // one.
  bool had_ = std::getenv("ClientName") != nullptr;
  std::string saved_ = had_ ? std::getenv("ClientName") : "";
};

TEST_F(NomeTerminalTest, TheClientNameUnlessItIsNoRealName) {
  const std::string pc = Computador();
  struct Row {
    const char* client;  // nullptr: not set
    std::string esperado;
  };
  // "abcd" and "abc" mark the limit of four characters. The blanks are trimmed to an empty name,
  // and the two rows with ÿ give it once as UTF-8 and once as a single byte.
  const Row rows[] = {
      {"abcd", "ABCD"},
      {"  estacao-07  ", "ESTACAO-07"},
      {"balança", "BALANçA"},  // letters a to z only
      {"abc", pc},
      {"Console", pc},
      {"MS Sans Serif", pc},
      {"   ", pc},
      {"ab?cd", pc},
      {"xÿyz1", pc},
      {"xy\xFFz1", pc},
      {nullptr, pc},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.client ? r.client : "(unset)");
    // Every row sets or clears the variable itself, so no row depends on what the one before it
    // left behind.
    if (r.client) setenv("ClientName", r.client, 1);
    else unsetenv("ClientName");
    EXPECT_EQ(NomeTerminal(), r.esperado);
  }
  // With an empty computer name the fallback rows would pass by comparing nothing with nothing.
  EXPECT_FALSE(pc.empty());
  EXPECT_LE(pc.size(), 15u);
}

// The steps build on one another: the dataset goes from closed to empty, inserting, browsing and
// editing, and the answer is checked after each change. Moving a step changes the state the
// following checks rely on.
TEST(RegistroAlterado, ByStateAndField) {
  EXPECT_FALSE(RegistroAlterado(nullptr));
  data::MemDataSet ds;
  ds.AddField("ID", data::FieldType::Integer);
  ds.AddField("NOME", data::FieldType::String, 20);
  ds.AddField("FOTO", data::FieldType::Blob);
  EXPECT_FALSE(RegistroAlterado(&ds));  // closed
  ds.CreateDataSet();
  EXPECT_FALSE(RegistroAlterado(&ds));  // empty
  ds.Insert();
  EXPECT_FALSE(RegistroAlterado(&ds));  // a new row with nothing in it
  ds.FieldByName("NOME").SetAsString("Ana");
  EXPECT_TRUE(RegistroAlterado(&ds));
  ds.Post();
  EXPECT_FALSE(RegistroAlterado(&ds));  // browsing: only blobs could show a change
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("Ana");
  // Writing the value the field already holds is no change, so the comparison is by content and
  // not by whether the field was assigned.
  EXPECT_FALSE(RegistroAlterado(&ds));
  ds.FieldByName("ID").SetAsInteger(7);
  EXPECT_TRUE(RegistroAlterado(&ds));
  // Cancel drops the new ID; otherwise that change alone would make the blob check below true.
  ds.Cancel();
  ds.Edit();
  ds.FieldByName("FOTO").SetAsString("bytes");
  EXPECT_TRUE(RegistroAlterado(&ds));
  // For the blob the Modified flag decides: once it is cleared the record counts as unchanged,
  // although the new bytes are still in the field.
  ds.FieldByName("FOTO").SetModified(false);
  EXPECT_FALSE(RegistroAlterado(&ds));
}

TEST(HabilitaControles, EditsBecomeReadOnlyTheOthersDisabledAtEveryDepth) {
  ui::Application app;
  auto* f = ui::Create<ui::Form>(&app);
  // The last argument nests the controls: the form holds painel, and painel holds grupo. The
  // controls in grupo thus show that the routine goes below the first level.
  auto* painel = ui::New<ui::Panel>(f, "Painel", f);
  auto* edit = ui::New<ui::Edit>(f, "E_Nome", painel);
  auto* num = ui::New<ui::NumEdit>(f, "E_Peso", painel);
  auto* data = ui::New<ui::DateEdit>(f, "E_Data", painel);
  auto* db_edit = ui::New<ui::DBEdit>(f, "DBE_Placa", painel);
  auto* mascara = ui::New<ui::MaskEdit>(f, "ME_Placa", painel);
  auto* grupo = ui::New<ui::GroupBox>(f, "Grupo", painel);
  auto* radio = ui::New<ui::RadioGroup>(f, "rgTipo", grupo);
  auto* check = ui::New<ui::CheckBox>(f, "cbAtivo", grupo);
  auto* botao = ui::New<ui::Button>(f, "B_Grava", f);
  auto* speed = ui::New<ui::SpeedButton>(f, "SB_Busca", grupo);
  auto* combo = ui::New<ui::ComboBox>(f, "cbLista", grupo);
  auto* rotulo = ui::New<ui::Label>(f, "Label1", painel);
  HabilitaControles(*f, false);
  // A read-only edit stays enabled. Checking both properties shows that the routine took the
  // read-only way and not the disabling one.
  EXPECT_TRUE(edit->ReadOnly);
  EXPECT_TRUE(edit->Enabled);
  EXPECT_TRUE(db_edit->ReadOnly && db_edit->Enabled);
  for (ui::Control* c : std::vector<ui::Control*>{num, data, mascara, radio, check, botao, speed}) {
    SCOPED_TRACE(c->Name());
    EXPECT_FALSE(c->Enabled);
  }
  // The numeric edit belongs to the other group: it was disabled above, and its ReadOnly must stay
  // as it was.
  EXPECT_FALSE(num->ReadOnly);
  // The containers stay enabled themselves although the routine works on what they hold. The plain
  // combo box is here because the routine disables lookup combo boxes, not this kind.
  for (ui::Control* c : std::vector<ui::Control*>{painel, grupo, combo, rotulo}) {
    SCOPED_TRACE(c->Name());
    EXPECT_TRUE(c->Enabled);  // left alone
  }
  // The same call with true has to undo both effects, the read-only state and the disabling.
  HabilitaControles(*f, true);
  EXPECT_FALSE(edit->ReadOnly);
  EXPECT_TRUE(num->Enabled && data->Enabled && radio->Enabled && check->Enabled && botao->Enabled && speed->Enabled);
  f->Free();
}

// --- routines on the server -------------------------------------------------

class OnServer : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    Sync();
  }
  // The message `fn` raises.
  template <class F>
  std::string Error(F fn) {
    // Returning the text lets a test compare the exact message. When nothing is thrown, "no error"
    // makes the comparison fail with a readable reason.
    try {
      fn();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }
};

TEST_F(OnServer, GravaClausulaInByValueType) {
  struct Row {
    Variant valor;
    const char* linha;  // NUMERO|DATA|CARACTER as written; nullptr: refused
  };
  // Each accepted row fills one of the three places and leaves the others empty, so a value in the
  // wrong column would show. A Currency is scaled by 10000, so 32500 is written as 3.25.
  const Row rows[] = {
      {Variant::Smallint(5), "5||"},
      {Variant(int32_t{42}), "42||"},
      {Variant::Single(1.5f), "1.5||"},
      {Variant(12.75), "12.75||"},
      {Variant(rtl::Currency::FromScaled(32500)), "3.25||"},
      {Variant::Byte(7), "7||"},
      {Variant(rtl::EncodeDateTime(2024, 3, 5, 14, 30, 0)), "|2024-03-05 14:30:00|"},
      {Variant(rtl::EncodeDate(2024, 12, 31)), "|2024-12-31 00:00:00|"},
      {Variant::AnsiString("abc"), "||abc"},
      {Variant("ação"), "||ação"},
      {Variant(int64_t{42}), nullptr},  // the same number held in 64 bits
      {Variant::Null(), nullptr},
      {Variant(), nullptr},
      {Variant(true), nullptr},
      {Variant::OleStr("abc"), nullptr},
      {Variant::Word(1), nullptr},
      {Variant::ShortInt(1), nullptr},
      {Variant::LongWord(1), nullptr},
  };
  // Every row gets a key of its own, starting at 101, so the rows written earlier cannot mix with
  // the one being read back.
  int chave = 100;
  for (const Row& r : rows) {
    SCOPED_TRACE(rtl::VarTypeName(r.valor.Type()));
    ++chave;
    if (!r.linha) {
      EXPECT_EQ(Error([&] { GravaClausulaIn(chave, r.valor); }), "Tipo de dado inválido!");
    } else {
      GravaClausulaIn(chave, r.valor);
    }
    // The coalesce calls turn null columns into empty text; without them one null would make the
    // whole joined text null. A refused value must leave no row for its key, hence the empty text
    // expected.
    EXPECT_EQ(Scalar("SELECT string_agg(coalesce(numero::text, '') || '|' || coalesce(data::timestamp::text, '') || '|' "
                     "|| coalesce(caracter, ''), ';') FROM morvo.clausula_in WHERE chave = " +
                     std::to_string(chave)),
              r.linha ? r.linha : "");
  }
}

TEST_F(OnServer, LimpaClausulaInClearsOneList) {
  // Two values in list 0 and one in list 1: after clearing list 0, "1:3" shows that both of its
  // rows went and the other list stayed.
  GravaClausulaIn(0, Variant(int32_t{1}));
  GravaClausulaIn(0, Variant(int32_t{2}));
  GravaClausulaIn(1, Variant(int32_t{3}));
  LimpaClausulaIn(0);
  EXPECT_EQ(Scalar("SELECT string_agg(chave || ':' || numero, ',') FROM morvo.clausula_in"), "1:3");
}

// Two stations fill the same key list at once (each reception's justification writes
// list 1): a session sees, clears and uses only the values it wrote itself.
TEST_F(OnServer, EachSessionKeepsItsOwnKeyLists) {
  GravaClausulaIn(1, Variant(int32_t{10}));
  auto outra = Connect();  // the other station's session
  outra->Execute("DELETE MORVO.CLAUSULA_IN WHERE CHAVE = 1");
  outra->Execute("INSERT INTO MORVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 20)");
  // The other session has deleted list 1 and written 20 by now, yet this one still finds its own
  // 10.
  EXPECT_EQ(HostScalar("SELECT string_agg(numero::text, ',') FROM morvo.clausula_in WHERE chave = 1"), "10");
  const auto lista = outra->Execute("SELECT COUNT(*) N, SUM(NUMERO) S FROM MORVO.CLAUSULA_IN WHERE CHAVE = 1");
  // A shared table would give 30 if the delete had missed this session's row; 20 means the other
  // session sees its own value alone.
  EXPECT_EQ(lista.Value(0, "S").AsString(), "20");
  LimpaClausulaIn(1);
  // The clearing is checked in the opposite direction too: this session's LimpaClausulaIn leaves
  // the other's 20 in place.
  EXPECT_EQ(outra->Execute("SELECT SUM(NUMERO) S FROM MORVO.CLAUSULA_IN WHERE CHAVE = 1").Value(0, "S").AsString(), "20");
}

TEST_F(OnServer, BuscaValorAndLeConfiguracao) {
  Exec("INSERT INTO morvo_ven.entidade (id_entidade, nome, ativa) VALUES (1001, 'Boa Compra', 1), (1004, 'Antiga', 0)");
  EXPECT_EQ(BuscaValor("MORVO_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "", Variant(int32_t{1001})).AsString(), "Boa Compra");
  // The key is given as text here and as an integer above; both are bound as text and find their
  // row.
  EXPECT_EQ(BuscaValor("MORVO_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "", Variant("1004")).AsString(), "Antiga");
  EXPECT_EQ(BuscaValor("MORVO_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "ATIVA = 1", Variant(int32_t{1001})).AsString(),
            "Boa Compra");
  // Entity 1004 exists but is inactive, so it is the extra condition, not the key, that leaves no
  // row.
  EXPECT_TRUE(BuscaValor("MORVO_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "ATIVA = 1", Variant(int32_t{1004})).IsNull());
  EXPECT_TRUE(BuscaValor("MORVO_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "", Variant(int32_t{9})).IsNull());
  EXPECT_TRUE(BuscaValor("MORVO_VEN.ENTIDADE", "NOME", "NOME", "", Variant::Null()).IsNull());
  EXPECT_EQ(EntidadeAtiva(1001), 1);
  EXPECT_EQ(EntidadeAtiva(1004), 0);
  EXPECT_EQ(EntidadeAtiva(9), 0);

  // The test adds a column of its own, which shows that LeConfiguracao reads whatever column it is
  // told to and keeps no list of names.
  Exec("ALTER TABLE morvo.config_morvo ADD COLUMN casas_decimais numeric(2)");
  EXPECT_TRUE(LeConfiguracao("CASAS_DECIMAIS").IsNull());  // no configuration row
  Exec("INSERT INTO morvo.config_morvo (casas_decimais) VALUES (3)");
  EXPECT_EQ(LeConfiguracao("CASAS_DECIMAIS").AsInteger(), 3);
  EXPECT_THROW(LeConfiguracao("NAO_EXISTE"), rtl::EDatabaseError);
}

TEST_F(OnServer, CompanyUserAndClock) {
  // A 2 x 1 bitmap.
  const std::string bmp = "424d3e0000000000000036000000280000000200000001000000010018000000000008000000000000000000000000000000000000000000ff00ff000000";
  // Three companies for three outcomes of the logo: a readable picture, a null, and bytes that are
  // no picture.
  Exec("INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social, logotipo) VALUES "
       "(1, 'Frigorífico Morvo Ltda', decode('" + bmp + "', 'hex')), (2, 'Sul', NULL), (3, 'Ruim', '\\x0102')");
  EXPECT_EQ(NomeEmpresa(0), "<Todas>");
  EXPECT_EQ(NomeEmpresa(-1), "<Todas>");
  // The accented letter stays small because the upper-casing covers a to z only.
  EXPECT_EQ(NomeEmpresa(1), "FRIGORíFICO MORVO LTDA");
  EXPECT_EQ(NomeEmpresa(99), "");
  EXPECT_EQ(EmpresaAtual(), Variant(int32_t{1}));
  auto logo = LogotipoEmpresa();
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->Width(), 2);
  EXPECT_EQ(logo->Height(), 1);
  for (double empresa : {2.0, 3.0, 4.0}) {  // null, not a picture, no company
    DataModule_Library->SetEmpresa(empresa);
    // Confirms that the switch of company reached the session; otherwise the missing logo below
    // could belong to another company.
    EXPECT_EQ(EmpresaAtual(), Variant(static_cast<int32_t>(empresa)));
    EXPECT_FALSE(LogotipoEmpresa());
  }
  EXPECT_EQ(UsuarioAtual(), "MORVO_TESTE");
  // The id is given by the server when the role is created, so the expected number is looked up
  // instead of written down.
  EXPECT_EQ(CodigoUsuarioAtual(), std::stoi(Scalar("SELECT oid FROM pg_roles WHERE rolname = 'MORVO_TESTE'")));
  const rtl::DateTime agora = rtl::StrToDateTime(Scalar("SELECT to_char(localtimestamp, 'DD/MM/YYYY HH24:MI:SS')"));
  // A DateTime counts in days, so 5.0 / 86400 is five seconds, room for the time that passes
  // between the two readings.
  EXPECT_LT(std::abs(DataHoraServidor() - agora), 5.0 / 86400);
}

TEST_F(OnServer, ProximoValorSequencia) {
  // The first value is 1 and the next call gives 2, so the padded capitals and the small letters
  // reach the same sequence.
  EXPECT_EQ(ProximoValorSequencia("  MORVO.SQ_LOG_LEITURA_ETIQUETA "), 1);
  EXPECT_EQ(ProximoValorSequencia("morvo.sq_log_leitura_etiqueta"), 2);
  EXPECT_EQ(Error([] { ProximoValorSequencia(" MORVO.SQ_NADA "); }), "Sequence MORVO.SQ_NADA não existe!");
  // This text is refused before it becomes SQL, yet the caller gets the same message as for a
  // sequence that does not exist.
  EXPECT_EQ(Error([] { ProximoValorSequencia("DUAL; DROP TABLE X"); }), "Sequence DUAL; DROP TABLE X não existe!");
}

TEST_F(OnServer, TheLabelLogCommitsWhatTheSessionHadPending) {
  // Opens a transaction so that the list row written next is still pending when the log commits.
  // Without it the rollback would have nothing to prove.
  HostExec("BEGIN");
  GravaClausulaIn(5, Variant(int32_t{1}));
  GravaLogLeituraEtiqueta("123", "0001234567890A", "BALANCA01", RECEPCAO);
  HostExec("ROLLBACK");  // too late: the log's block committed
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.clausula_in WHERE chave = 5"), "1");
  // The boolean reads "true" here because joining it to text casts it; selected on its own, as in
  // the layout test, it comes back as "t".
  EXPECT_EQ(Scalar("SELECT id_log_leitura_etiqueta || '|' || usuario || '|' || terminal || '|' || codbar || '|' || "
                   "chave || '|' || processo || '|' || (data IS NOT NULL) FROM morvo.log_leitura_etiqueta"),
            "1|MORVO_TESTE|BALANCA01|0001234567890A|123|RECEPCAO|true");
}

TEST_F(OnServer, SetaDataUtilizacaoLayoutOnTheNamedDatabase) {
  Exec("INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao) VALUES (1, 'Caixa')");
  // The name is in capitals here and "Data_Base" elsewhere, so finding the database does not
  // depend on case.
  SetaDataUtilizacaoLayout("DATA_BASE", 1);
  EXPECT_EQ(Scalar("SELECT data_utilizacao IS NOT NULL FROM morvo_ven.layout_exp"), "t");
  EXPECT_EQ(Error([] { SetaDataUtilizacaoLayout("Outra", 1); }), "Database 'Outra' not found");
}

// Adds a table that records calls and three functions to configure as procedures: one takes two
// arguments, one takes three, and one always raises. The recorded rows show whether a procedure
// ran and with which arguments.
class IntegracaoTest : public OnServer {
 protected:
  void SetUp() override {
    OnServer::SetUp();
    // The tests configure "morvo_mat.pkg_teste.integra" and reach pkg_teste__integra: the double
    // underscore takes the place of the dot between package and routine.
    Exec(R"(
      CREATE TABLE morvo_mat.teste_chamada (chave text, operacao text, extra text);
      GRANT ALL ON morvo_mat.teste_chamada TO "MORVO_USER";
      CREATE FUNCTION morvo_mat.pkg_teste__integra(p_chave text, p_operacao text) RETURNS void
      LANGUAGE sql AS $$ INSERT INTO morvo_mat.teste_chamada VALUES (p_chave, p_operacao, NULL) $$;
      CREATE FUNCTION morvo_mat.pkg_teste__reclassifica(p_chave text, p_operacao text, p_extra text) RETURNS void
      LANGUAGE sql AS $$ INSERT INTO morvo_mat.teste_chamada VALUES (p_chave, p_operacao, p_extra) $$;
      CREATE FUNCTION morvo_mat.pkg_teste__recusa(p_chave text, p_operacao text) RETURNS void
      LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'ORA-20010: Produto % sem cadastro no Protheus', p_chave; END $$;)");
  }
  // A null pointer writes SQL NULL, an API without a URL. The API gets id 1, which Resource uses,
  // so a resource joins to an API only once Configure has run.
  void Configure(const char* url) {
    Exec(std::string("INSERT INTO morvo_mat.integracao_api (id_integracao_api, nome, url) VALUES (1, 'Protheus ERP', ") +
         (url ? std::string("'") + url + "'" : "NULL") + ")");
  }
  void Resource(int id, const char* name, const char* procedure) {
    Exec("INSERT INTO morvo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
         "stored_procedure) VALUES (" + std::to_string(id) + ", 1, '" + name + "', " +
         (procedure ? std::string("'") + procedure + "'" : "NULL") + ")");
  }
  std::string Calls() {
    // One "key:operation:extra" entry per recorded call, with "-" for null, so a missing argument
    // is visible in the text.
    return Scalar("SELECT string_agg(coalesce(chave, '-') || ':' || coalesce(operacao, '-') || ':' || "
                  "coalesce(extra, '-'), ',') FROM morvo_mat.teste_chamada");
  }
};

TEST_F(IntegracaoTest, ActiveWhenTheApiHasAUrl) {
  EXPECT_FALSE(IntegracaoProtheusAtiva());
  Configure(nullptr);
  Resource(1, "RECEPCAOPRODUTO", "morvo_mat.pkg_teste.integra");
  EXPECT_FALSE(IntegracaoProtheusAtiva());
  // The resource is there with its procedure, so the answer is false because of the missing URL
  // alone.
  EXPECT_FALSE(RecursoIntegracaoExiste("protheus", "recepcaoproduto"));
  Exec("UPDATE morvo_mat.integracao_api SET url = 'https://erp.local/'");
  EXPECT_TRUE(IntegracaoProtheusAtiva());
  EXPECT_TRUE(RecursoIntegracaoExiste("protheus", "recepcaoproduto"));
  // "ERP" is a part of the API's name "Protheus ERP", which is enough; the resource has to match
  // as a whole, though not in case.
  EXPECT_TRUE(RecursoIntegracaoExiste("ERP", "RecepcaoProduto"));
  EXPECT_FALSE(RecursoIntegracaoExiste("%", "RECEPCAOPRODUTO"));  // no wildcards
  EXPECT_FALSE(RecursoIntegracaoExiste("protheus", "ABATE"));
}

TEST_F(IntegracaoTest, WithoutAConfiguredProcedureNothingIsCalled) {
  const char* aviso = "Recurso (RECEPCAOPRODUTO) não lozalizado no Console de Integração. Por favor verifique.";
  // The expected box is announced before the call, since it opens while the routine is still
  // running.
  driver->ExpectMessage(ui::MsgDlgType::Information, aviso);
  EXPECT_FALSE(ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, "42", 0, ""));
  Configure("https://erp.local/");
  // Two rows that must both be passed over: one has the right name but no procedure, the other has
  // a procedure under a name in small letters.
  Resource(1, "RECEPCAOPRODUTO", nullptr);
  Resource(2, "recepcaoproduto", "morvo_mat.pkg_teste.integra");  // the name counts case
  driver->ExpectMessage(ui::MsgDlgType::Information, aviso);
  EXPECT_FALSE(ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, "42", 0, ""));
  driver->Finish();
  EXPECT_EQ(Calls(), "");
}

TEST_F(IntegracaoTest, CallsTheConfiguredProcedureWithKeyAndOperation) {
  Configure("https://erp.local/");
  Resource(1, "RECEPCAOPRODUTO", "morvo_mat.pkg_teste.integra");
  Resource(2, "RECLASSIFICACAO", "MORVO_MAT.PKG_TESTE.RECLASSIFICA");
  Resource(3, "ABATE", "morvo_mat.pkg_teste.recusa");
  Resource(4, "DESOSSA", "morvo_mat.pkg_teste.integra(null, null); DELETE FROM morvo_mat.teste_chamada; --");
  // "ignorado" must not reach the procedure: the entry for key 42 ends in "-".
  EXPECT_TRUE(ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, "42", 0, "ignorado"));
  EXPECT_TRUE(ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, "43", 2, ""));
  EXPECT_TRUE(ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, "44", 7, ""));  // no letter: empty, which is null
  EXPECT_TRUE(ExecutaIntegracaoProtheus(riRECLASSIFICACAO, "45", 1, "de 10 para 20"));
  driver->ExpectMessage(ui::MsgDlgType::Information, "ORA-20010: Produto 46 sem cadastro no Protheus");
  // The procedure's own error text appears in the box, and the routine returns false instead of
  // throwing.
  EXPECT_FALSE(ExecutaIntegracaoProtheus(riABATE, "46", 0, ""));
  driver->ExpectMessage(ui::MsgDlgType::Information,
                        "Procedimento (morvo_mat.pkg_teste.integra(null, null); DELETE FROM morvo_mat.teste_chamada; "
                        "--) do recurso (DESOSSA) inválido no Console de Integração. Por favor verifique.");
  // The configured text contains a DELETE on the recording table. The four calls still listed
  // below prove that it was never run.
  EXPECT_FALSE(ExecutaIntegracaoProtheus(riDESOSSA, "47", 0, ""));
  driver->Finish();
  // Operation 0 gives I, 2 gives D and 1 gives U, while 7 leaves a null. Keys 46 and 47 are
  // absent: the first procedure raised, the second was refused by its name.
  EXPECT_EQ(Calls(), "42:I:-,43:D:-,44:-:-,45:U:de 10 para 20");
}

}  // namespace
