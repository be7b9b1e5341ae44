// The real plug-ins loaded through the host's code and the host program,
// against a fresh test database: the session hand-over, a window opened
// modally through a window script, LibExit, and no leak left behind.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <asm/termbits.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "host/plugin_library.h"
#include "host/print_certificate_window.h"
#include "host/print_entries.h"
#include "host/print_window.h"
#include "host/session_handover.h"
#include "platform/db/testing/database_test.h"
#include "platform/io/event_loop.h"
#include "platform/io/testing/device_peers.h"
#include "platform/net/testing/https_server.h"
#include "platform/report/text_report.h"
#include "platform/rtl/clock.h"
#include "tests/host_road.h"

// This build's plug-ins and host program (tests/CMakeLists.txt).
extern const char* const BREVANDEL_SO;
extern const char* const BREVANDEL_2_SO;
extern const char* const SONDA_SO;
extern const char* const MORVO_HOST;

namespace {

using road::Shell;

std::string ReadFile(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path).rdbuf();
  return s.str();
}

// The folder of this test program's scratch files, removed when it ends.
class ScratchFolder : public ::testing::Environment {
 public:
  static const std::string& Path() {
    static const std::string path = ::testing::TempDir() + "plugins_test_" + std::to_string(getpid());
    return path;
  }
  void TearDown() override { std::filesystem::remove_all(Path()); }
};
const auto* const kScratch = ::testing::AddGlobalTestEnvironment(new ScratchFolder);

// Whether the loader still holds the file: dlclose after LibExit unloads it.
bool Mapped(const char* so) {
  void* h = dlopen(so, RTLD_LAZY | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

// Calls a window entry point with the flag as the host passes it, not as a
// bool.
void CallEntry(const host::PluginLibrary& lib, const char* entry, int flag) {
  reinterpret_cast<WindowEntryFn>(lib.Require(entry))(nullptr, flag);
}

// Names nm -D lists as defined in the dynamic symbol table, without the
// linker's own markers.
std::set<std::string> DynamicSymbols(const std::string& so) {
  static const std::set<std::string> kToolchain = {"_init", "_fini", "__bss_start", "_edata", "_end"};
  std::set<std::string> names;
  std::istringstream in(Shell("nm -D --defined-only " + so));
  std::string line;
  while (std::getline(in, line)) {
    auto pos = line.find_last_of(' ');
    std::string name = line.substr(pos + 1);
    auto at = name.find('@');
    if (at != std::string::npos) name.resize(at);
    if (!name.empty() && !kToolchain.count(name)) names.insert(name);
  }
  return names;
}

// Nothing the plug-ins made is left unreachable.
void ExpectNoLeak() {
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leak report is above";
#endif
}

// The twenty transit-guide exports, each named as the host calls it.
const char* const kGuias[] = {
    "ex_impressao_guia_transito_avulso_plumette",
    "ex_impressao_guia_transito_kestrova",
    "ex_impressao_guia_transito_kestrovanorte",
    "ex_impressao_guia_transito_tressalo",
    "ex_impressao_guia_transito_plumettebeef",
    "ex_ImpressaoGuiaTransitoDaplio",
    "ex_impressao_guia_transito_durmela",
    "ex_impressao_guia_transito_gelvado",
    "ex_impressao_guia_transito_gelvado_rasquel",
    "ex_ImpressaoGuiaTransitoGelvadoPellor",
    "ex_impressao_guia_transito_helvanto",
    "ex_impressao_guia_transito_tranzo",
    "ex_impressao_guia_transito_tranzo_para",
    "ex_ImpressaoGuiaTransitoCalvesi",
    "ex_impressao_guia_transito_calvesi_demerin",
    "ex_impressao_guia_transito_pellor",
    "ex_impressao_guia_transito_brascio",
    "ex_impressao_guia_transito_yarrick",
    "ex_impressao_guia_transito_zentrobeef",
    "ex_impressao_guia_transito_quassel_alimentos",
};
constexpr const char* kGuiaAvulsa = "ex_impressao_guia_transito_avulso_plumette";

// The eighteen certificate exports.
const char* const kCertificados[] = {
    "ex_impressao_certificado_sanitario_avulso_plumette",
    "ex_impressao_certificado_sanitario_gelvado",
    "ex_ImpressaoCertificadoSanitarioGelvadoPellor",
    "ex_impressao_certificado_sanitario_gelvado_rasquel",
    "ex_impressao_certificado_sanitario_gelvado_oxvale",
    "ex_impressao_certificado_sanitario_velindra",
    "ex_impressao_certificado_sanitario_ombrela",
    "ex_impressao_certificado_sanitario_daplio",
    "ex_impressao_certificado_sanitario_brascio",
    "ex_impressao_certificado_sanitario_yarrick",
    "ex_impressao_certificado_sanitario_zentrobeef",
    "ex_impressao_certificado_sanitario_quassel_alimentos",
    "ex_impressao_certificado_sanitario_kestrova",
    "ex_impressao_certificado_sanitario_kestrovanorte",
    "ex_impressao_certificado_sanitario_plumette",
    "ex_impressao_certificado_sanitario_tranzo",
    "ex_impressao_certificado_sanitario_tranzo_para",
    "ex_impressao_certificado_sanitario_ferlinx",
};

TEST(PluginExports, EachLibraryExportsExactlyItsEntryPoints) {
  std::set<std::string> brevandel = {"DBSync", "LibExit", "Ex_F_Recepcao_Produto"};
  brevandel.insert(std::begin(kCertificados), std::end(kCertificados));
  brevandel.insert(std::begin(kGuias), std::end(kGuias));
  struct Row {
    const char* so;
    std::set<std::string> entries;
  };
  const Row rows[] = {
      {BREVANDEL_SO, brevandel},
      {BREVANDEL_2_SO, {"DBSync", "LibExit", "Ex_F_ExpedicaoNovo"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.so);
    EXPECT_EQ(DynamicSymbols(row.so), row.entries);
  }
}

TEST(PluginExports, MissingLibraryOrEntryIsAClearError) {
  EXPECT_THROW(host::PluginLibrary("/nonexistent/libX.so"), std::runtime_error);
  host::PluginLibrary lib(BREVANDEL_SO);
  try {
    lib.OpenWindow("Ex_F_ExpedicaoNovo", true);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no entry point Ex_F_ExpedicaoNovo"), std::string::npos);
  }
  lib.LibExit();
  try {
    lib.DBSync(nullptr);
    FAIL() << "DBSync without a handle";
  } catch (const std::exception& e) {
    // After LibExit the library loads again and answers itself; the host
    // reads the message through std::exception.
    EXPECT_STREQ(e.what(), "DBSync: the host gave no database handle");
  }
  lib.LibExit();
}

class EndToEnd : public db::testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    dir_ = ScratchFolder::Path() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir_);
    setenv("MORVO_SETTINGS", (db::testing::VarDir() + "/settings.ini").c_str(), 1);
    setenv("MORVO_UI_TRANSCRIPT", Transcript().c_str(), 1);
  }
  void TearDown() override {
    for (const char* v : {"MORVO_SETTINGS", "MORVO_UI_SCRIPT", "MORVO_UI_TRANSCRIPT", "MORVO_HOST_PASSWORD"})
      unsetenv(v);
    DatabaseTest::TearDown();
  }
  void Script(const std::string& text) {
    std::ofstream(dir_ + "/run.ui") << text;
    setenv("MORVO_UI_SCRIPT", (dir_ + "/run.ui").c_str(), 1);
  }
  std::string Transcript() const { return dir_ + "/transcript.txt"; }
  host::SessionOptions Options(const std::string& language = "1") const {
    return host::SessionOptions{ServerName(), kUser, Password(kUser), language, "1"};
  }
  std::string Count(PGconn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    std::string v = PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : PQresultErrorMessage(r);
    PQclear(r);
    return v;
  }
  // The load-list window run through the host; the transcript.
  std::string ExpedicaoPeloHost() {
    host::HostSession session(Options());
    {
      host::PluginLibrary shipping(BREVANDEL_2_SO);
      host::HandOver(session, shipping);
      shipping.OpenWindow("Ex_F_ExpedicaoNovo", 1);
      shipping.LibExit();
    }
    return ReadFile(Transcript());
  }

  std::string dir_;
};

constexpr const char* kRecepcaoModal =
    "show modal F_Recepcao_Produto \"Recepção de Produto\" (TF_Recepcao_Produto)\n"
    "  click B_Sair\n"
    "end modal F_Recepcao_Produto: Cancel\n";

TEST_F(EndToEnd, ReceptionOnTheHostsSessionThroughAScript) {
  Script("form F_Recepcao_Produto\n  click B_Sair\nend\n");
  host::HostSession session(Options("2"));
  {
    host::PluginLibrary lib(BREVANDEL_SO);
    session.WriteHandoverRows();
    lib.DBSync(session.handle());
    // Read and deleted on the host's session, in the host's transaction.
    EXPECT_EQ(Count(session.handle(), "SELECT count(*) FROM morvo.morvo_session"), "0");
    EXPECT_EQ(PQtransactionStatus(session.handle()), PQTRANS_INTRANS);
    session.Commit();
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.morvo_session"), "0");
    // The clock check asks the server on the handle; the script closes the window.
    lib.OpenWindow("Ex_F_Recepcao_Produto", true);
    // A modeless window stays with the library until LibExit.
    lib.OpenWindow("Ex_F_Recepcao_Produto", false);
    lib.LibExit();
  }
  EXPECT_EQ(ReadFile(Transcript()), std::string("== Brevandel ==\n") + kRecepcaoModal +
                                        "show F_Recepcao_Produto \"Recepção de Produto\" (TF_Recepcao_Produto)\n"
                                        "hide F_Recepcao_Produto\n");  // LibExit frees it
  // The plug-in let go of the session: the host goes on with it.
  EXPECT_EQ(Count(session.handle(), "SELECT count(*) FROM pg_prepared_statements"), "0");
  EXPECT_EQ(Count(session.handle(), "SELECT 1"), "1");
  ExpectNoLeak();
}

TEST_F(EndToEnd, TheLoadListWindowOnTheDemoLoadLists) {
  Exec(R"(
    INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Morvo Ltda');
    INSERT INTO morvo.config_morvo (id_config_morvo) VALUES (1);)");
  Exec(ReadFile(std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/040_demo_romaneio.sql"));
  // Printing with no row selected, then every situation box cleared.
  Script(
      "form F_ExpedicaoNovo\n"
      "  click b_imprimir\n"
      "  message ok information \"ATENÇÃO: É necessário selecionar o(s) romaneio(s) !\"\n"
      "  uncheck cbPendente\n"
      "  uncheck cbProcesso\n"
      "  message ok error \"Selecione uma opção (Pendente,Em Processo,Concluído)!\"\n"
      "  close\n"
      "end\n");
  host::HostSession session(Options());
  {
    host::PluginLibrary shipping(BREVANDEL_2_SO);
    host::HandOver(session, shipping);
    shipping.OpenWindow("Ex_F_ExpedicaoNovo", 1);
    shipping.LibExit();
  }
  const std::string t = ReadFile(Transcript());
  EXPECT_NE(t.find("show modal F_ExpedicaoNovo \"Expedição\" (TF_ExpedicaoNovo)\n"), std::string::npos) << t;
  EXPECT_NE(t.find("message information \"ATENÇÃO: É necessário selecionar o(s) romaneio(s) !\""), std::string::npos)
      << t;
  EXPECT_NE(t.find("message error \"Selecione uma opção (Pendente,Em Processo,Concluído)!\""), std::string::npos)
      << t;
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  ExpectNoLeak();
}

// The start of shipping in the real library: the customer check asks the
// invoice gateway (a loopback HTTPS server), the customer is not active, the
// start is refused with its code.
TEST_F(EndToEnd, TheStartOfShippingRefusesACustomerTheRegistryHasInactive) {
  net::testing::HttpsServer gateway([](const net::testing::ServerRequest&) {
    net::testing::ServerReply r;
    r.body =
        "<retConsCad><infCons><cStat>111</cStat><xMotivo>Uma ocorrencia</xMotivo><infCad><IE>1</IE>"
        "<cSit>0</cSit><xNome>EMPORIO INATIVO</xNome></infCad></infCons></retConsCad>";
    return r;
  });
  Exec(R"(
    INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social, cgc) VALUES (1, 'Frigorífico Morvo Ltda', '99');
    INSERT INTO morvo.config_morvo (id_config_morvo) VALUES (1);
    INSERT INTO morvo.usuario_empresa (usuario, codigo_empresa) VALUES ('MORVO_TESTE', 1);
    INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa)
      VALUES (1, 'ESTACAO-TESTE', 1);
    INSERT INTO morvo_ven.parametros (codigo_empresa) VALUES (1);
    INSERT INTO morvo_fin.cliente (codigo_cliente, nome_fantasia, cgc, uf, tipo_pessoa)
      VALUES (3001, 'Empório Inativo', '44555666000177', 'PR', 'J');
    INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, local_expedicao, expedido)
      VALUES (301, 1, localtimestamp, 'L', 1);
    INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, sequencial_romaneio,
                                  codigo_cliente) VALUES (3011, 1, '1', 301, 3001);
    INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, expedido) VALUES (30111, 3011, 0);)");
  Exec("INSERT INTO morvo_nfe.parametros VALUES (1, 'https://127.0.0.1', " + std::to_string(gateway.Port()) +
       ", 'G1', 'edoc', 'segredo')");
  const std::string settings = dir_ + "/settings.ini";
  std::ofstream(settings) << ReadFile(db::testing::VarDir() + "/settings.ini") << "\n[sefaz]\nCA_BUNDLE="
                          << gateway.CaFile() << "\nTIMEOUT_MS=5000\n";
  chmod(settings.c_str(), 0600);
  setenv("MORVO_SETTINGS", settings.c_str(), 1);
  setenv("ClientName", "ESTACAO-TESTE", 1);
  Script(
      "form F_ExpedicaoNovo\n"
      "  pick-row DBGrid1 0\n"
      "  click b_contar\n"
      "  message ok error \"OPERAÇÃO NÃO PERMITIDA! O Romaneio (301) possui Cliente(s) Bloqueado(s). \\r3001\"\n"
      "  close\n"
      "end\n"
      "form F_ExpedicaoNovoConsultaClienteSefaz\n"
      "  click B_Sair\n"
      "end\n");
  host::HostSession session(Options());
  {
    host::PluginLibrary shipping(BREVANDEL_2_SO);
    host::HandOver(session, shipping);
    shipping.OpenWindow("Ex_F_ExpedicaoNovo", 1);
    shipping.LibExit();
  }
  unsetenv("ClientName");
  const std::string t = ReadFile(Transcript());
  EXPECT_NE(t.find("show modal F_ExpedicaoNovoConsultaClienteSefaz \"Consulta Cliente Sefaz\""), std::string::npos)
      << t;
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  EXPECT_EQ(gateway.Requests().size(), 1u);
  EXPECT_EQ(Scalar("SELECT situacao_sefaz_expedicao FROM morvo_ven.pedido WHERE sequencial_pedido = 3011"), "B");
  EXPECT_EQ(Scalar("SELECT tipo FROM morvo_fin.historico_bloqueio_cliente WHERE codigo_cliente = 3001"), "B");
  ExpectNoLeak();
}

// A load list of one order, and the station ESTACAO-TESTE that starts it.
constexpr const char* kEstacao = R"(
    INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social, cgc) VALUES (1, 'Frigorífico Morvo Ltda', '99');
    INSERT INTO morvo.config_morvo (id_config_morvo) VALUES (1);
    INSERT INTO morvo.usuario_empresa (usuario, codigo_empresa) VALUES ('MORVO_TESTE', 1);
    INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, tipo_leitor)
      VALUES (1, 'ESTACAO-TESTE', 1, 'L');
    INSERT INTO morvo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca,
                                                  descricao_balanca, padrao, porta) VALUES (1, 1, NULL, 'Doca', 1, 'COM3');
    INSERT INTO morvo_ven.parametros (codigo_empresa, tipo_expedicao) VALUES (1, 'C');
    INSERT INTO morvo_pcp.parametros (codigo_empresa) VALUES (1);
    INSERT INTO morvo_ven.categoria_pedido (id_categoria_pedido, descricao, consulta_sit_cliente_sefaz)
      VALUES (1, 'Venda', 0);
    INSERT INTO morvo_fin.cliente (codigo_cliente, nome_fantasia, cgc, uf, tipo_pessoa)
      VALUES (3001, 'Empório', '44555666000177', 'PR', 'J');
    INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, local_expedicao, expedido)
      VALUES (301, 1, localtimestamp, 'L', 1);
    INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, sequencial_romaneio,
                                  codigo_cliente, id_categoria_pedido, situacao)
      VALUES (3011, 1, '1', 301, 3001, 1, 'A');
    INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, expedido) VALUES (30111, 3011, 0);)";

// "&Detalhes" through the host: the station opens in reader mode on the load
// list's orders, twice, with one shipping-log row, and the list comes back
// on the same load list.
TEST_F(EndToEnd, DetalhesOpensTheShippingStationAndLogsTheStartOnce) {
  Exec(kEstacao);
  setenv("ClientName", "ESTACAO-TESTE", 1);
  const std::string estacao =
      "form F_ExpedicaoNovoDetalhe\n"
      "  note station shown\n"
      "  click B_Sair\n"
      "end\n";
  Script(
      "form F_ExpedicaoNovo\n"
      "  pick-row DBGrid1 0\n"
      "  click b_contar\n"
      "  click b_contar\n"
      "  close\n"
      "end\n" +
      estacao + estacao);
  host::HostSession session(Options());
  {
    host::PluginLibrary shipping(BREVANDEL_2_SO);
    host::HandOver(session, shipping);
    shipping.OpenWindow("Ex_F_ExpedicaoNovo", 1);
    shipping.LibExit();
  }
  unsetenv("ClientName");
  const std::string t = ReadFile(Transcript());
  const std::string aberta = "show modal F_ExpedicaoNovoDetalhe \"Detalhes da Expedição\"";
  const size_t primeira = t.find(aberta);
  ASSERT_NE(primeira, std::string::npos) << t;
  EXPECT_NE(t.find(aberta, primeira + 1), std::string::npos) << t;
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.romaneio_log WHERE sequencial_romaneio = 301"), "1");
  ExpectNoLeak();
}

// The bits per second a serial device was last set to, read through a fresh
// opening of it; 0 when it cannot be read.
unsigned Velocidade(const std::string& device) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  termios2 t{};
  const unsigned v = ioctl(fd, TCGETS2, &t) == 0 ? t.c_ospeed : 0;
  close(fd);
  return v;
}

// Whether nobody holds the device: the serial ports lock what they open.
bool Livre(const std::string& device) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool livre = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return livre;
}

// The station's devices on real ones: its COM ports mapped by the settings
// file to pseudo-terminals, its TCP scale on a loopback server.
class EstacaoComDispositivos : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    Exec(kEstacao);
    // The reader at 2400 and the scale at 4800 bits per second, neither the
    // speed a new pseudo-terminal has, so the speed shows who opened it.
    Exec(
        "UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM8', "
        "bits_segundos_leitor = 2400");
    Exec("UPDATE morvo_pcp.parametro_balanca_item SET bits_segundos = 4800");
    // What weighing needs: a lot and a hanging line the user works on.
    Exec(R"(
      INSERT INTO morvo_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa, origem, operacao)
        VALUES (801, 55, 'Tendal', 1, 'T', 'PR');
      INSERT INTO morvo_pcp.linha_producao (id_linha_producao, descricao, codigo_empresa, codigo_fabrica,
                                            tipo_processo, ativo)
        VALUES (1, 'Tendal 1', 1, '001', 'T', 1);
      INSERT INTO morvo_pcp.usuario_linha_producao (usuario, id_linha_producao) VALUES ('MORVO_TESTE', 1);)");
    const std::string settings = dir_ + "/settings.ini";
    std::ofstream(settings) << ReadFile(db::testing::VarDir() + "/settings.ini") << "\n[devices]\nCOM8="
                            << leitor_.SlavePath() << "\nCOM3=" << balanca_.SlavePath() << "\n";
    chmod(settings.c_str(), 0600);
    setenv("MORVO_SETTINGS", settings.c_str(), 1);
    setenv("ClientName", "ESTACAO-TESTE", 1);
    ASSERT_NE(Velocidade(leitor_.SlavePath()), 2400u);
    ASSERT_NE(Velocidade(balanca_.SlavePath()), 4800u);
  }
  void TearDown() override {
    unsetenv("ClientName");
    EndToEnd::TearDown();
  }
  // "&Detalhes" on the load list, the station played by `estacao`.
  std::string Detalhes(const std::string& estacao) {
    Script(
        "form F_ExpedicaoNovo\n"
        "  pick-row DBGrid1 0\n"
        "  click b_contar\n"
        "  close\n"
        "end\n"
        "form F_ExpedicaoNovoDetalhe\n" +
        estacao + "end\n");
    return ExpedicaoPeloHost();
  }

  io::testing::PtyPair leitor_, balanca_;
};

TEST_F(EstacaoComDispositivos, TheSerialReaderOpensWithTheStationAndTheSerialScaleWithScaleMode) {
  struct Caso {
    const char* nome;
    const char* estacao;
    bool balanca;
  };
  const Caso casos[] = {
      {"reader mode", "  click B_Sair\n", false},
      {"scale mode", "  click rbEmbarqueBalanca\n  click B_Sair\n", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string t = Detalhes(c.estacao);
    EXPECT_NE(t.find("show modal F_ExpedicaoNovoDetalhe \"Detalhes da Expedição\""), std::string::npos) << t;
    EXPECT_EQ(t.find("message"), std::string::npos) << t;
    EXPECT_EQ(t.find("unused"), std::string::npos) << t;
    EXPECT_EQ(Velocidade(leitor_.SlavePath()), 2400u) << "the reader was opened on its mapped port";
    EXPECT_EQ(Velocidade(balanca_.SlavePath()) == 4800u, c.balanca) << "the scale opens with scale mode only";
    // Closing the station let go of both.
    EXPECT_TRUE(Livre(leitor_.SlavePath()));
    EXPECT_TRUE(Livre(balanca_.SlavePath()));
  }
  ExpectNoLeak();
}

// A TCP scale is given its 600 ms: one that answers opens without a word,
// one nobody listens on gets the warning; the serial reader beside it is
// closed with the station either way.
TEST_F(EstacaoComDispositivos, ATcpScaleIsCheckedWithinItsWaitAndClosedWithTheStation) {
  rtl::VirtualClock relogio(rtl::EncodeDateTime(2026, 1, 5, 8, 0, 0));
  io::PollEventLoop loop(relogio);
  io::testing::LoopbackServer servidor(loop);
  struct Caso {
    const char* nome;
    int porta;
    bool ouvindo;
  };
  const Caso casos[] = {
      {"a scale that answers", servidor.Port(), true},
      {"nobody listening", io::testing::LoopbackServer::UnusedPort(), false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("UPDATE morvo_pcp.parametro_balanca_item SET comunicacao = 'I', ip = '127.0.0.1', ip_porta = " +
         std::to_string(c.porta));
    const std::string aviso = "message ok warning \"Porta de Comunicação parametrizada \\\"127.0.0.1:" +
                              std::to_string(c.porta) + "\\\" não existe ou está indisponível.\"\n";
    const std::string t = Detalhes("  click rbEmbarqueBalanca\n" + (c.ouvindo ? "" : aviso) + "  click B_Sair\n");
    EXPECT_EQ(t.find("message") != std::string::npos, !c.ouvindo) << t;
    EXPECT_EQ(t.find("unused"), std::string::npos) << t;
    if (c.ouvindo) {
      ASSERT_TRUE(servidor.WaitForConnection());
      EXPECT_TRUE(servidor.WaitForClientClose()) << "closing the station closed the socket";
    }
    EXPECT_EQ(servidor.Accepted(), 1) << "one connection, to the scale that answers";
    EXPECT_EQ(Velocidade(leitor_.SlavePath()), 2400u);
    EXPECT_TRUE(Livre(leitor_.SlavePath()));
  }
  ExpectNoLeak();
}

// A [freight] value that breaks its rule stops either library's load: every
// export refuses with the key and the rule. After LibExit, with the defaults,
// the library loads and runs.
TEST_F(EndToEnd, ABadFreightSettingRefusesTheLoadAndTheDefaultsLoad) {
  const std::string settings = dir_ + "/settings.ini";
  const std::string base = ReadFile(db::testing::VarDir() + "/settings.ini");
  const auto write = [&](const std::string& text) {
    std::ofstream(settings, std::ios::trunc) << text;
    chmod(settings.c_str(), 0600);
  };
  write(base);
  setenv("MORVO_SETTINGS", settings.c_str(), 1);
  Script("form F_Recepcao_Produto\n  click B_Sair\nend\nform F_ExpedicaoNovo\n  close\nend\n");
  host::HostSession session(Options());
  const struct {
    const char* so;
    const char* name;
    const char* entry;
  } libraries[] = {{BREVANDEL_SO, "Brevandel", "Ex_F_Recepcao_Produto"},
                   {BREVANDEL_2_SO, "Brevandel_2", "Ex_F_ExpedicaoNovo"}};
  for (const auto& l : libraries) {
    SCOPED_TRACE(l.name);
    write(base + "\n[freight]\nSERVICE_NAMESPACE=http://cargas.example\n");
    host::PluginLibrary lib(l.so);
    const std::string refused = std::string(l.name) +
                                " could not load: [freight] SERVICE_NAMESPACE must be an absolute URI ending in \"/\"";
    for (const char* what : {"the window", "DBSync"}) {
      SCOPED_TRACE(what);
      try {
        if (what == std::string("DBSync"))
          lib.DBSync(nullptr);
        else
          lib.OpenWindow(l.entry, true);
        ADD_FAILURE() << "the export ran";
      } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), refused);
      }
    }
    lib.LibExit();
    write(base);
    host::HandOver(session, lib);
    lib.OpenWindow(l.entry, true);
    lib.LibExit();
  }
  const std::string t = ReadFile(Transcript());
  EXPECT_NE(t.find("show modal F_Recepcao_Produto"), std::string::npos) << t;
  EXPECT_NE(t.find("show modal F_ExpedicaoNovo"), std::string::npos) << t;
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.morvo_session"), "0");
  ExpectNoLeak();
}

TEST_F(EndToEnd, BothLibrariesAtOnceEachWithItsOwnObjects) {
  Script(
      "form F_Recepcao_Produto\n  click B_Sair\nend\n"
      "form F_ExpedicaoNovo\n  close\nend\n"
      "form F_ExpedicaoNovo\n  modal-result ok\nend\n");
  host::HostSession session(Options());
  {
    host::PluginLibrary reception(BREVANDEL_SO);
    host::PluginLibrary shipping(BREVANDEL_2_SO);
    EXPECT_EQ(reception.Find("Ex_F_ExpedicaoNovo"), nullptr);
    EXPECT_EQ(shipping.Find("Ex_F_Recepcao_Produto"), nullptr);
    EXPECT_NE(reception.Require("DBSync"), shipping.Require("DBSync"));
    // Each library takes the rows the host left for it.
    for (host::PluginLibrary* lib : {&reception, &shipping}) host::HandOver(session, *lib);
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.morvo_session"), "0");
    reception.OpenWindow("Ex_F_Recepcao_Produto", 1);
    shipping.OpenWindow("Ex_F_ExpedicaoNovo", 1);
    // Exiting one library leaves the other's objects alone.
    reception.LibExit();
    shipping.OpenWindow("Ex_F_ExpedicaoNovo", 1);
    shipping.LibExit();
  }
  EXPECT_EQ(ReadFile(Transcript()),
            std::string("== Brevandel ==\n") + kRecepcaoModal +
                "unused: form F_ExpedicaoNovo (line 4) never ran\n"
                "unused: form F_ExpedicaoNovo (line 7) never ran\n"
                "== Brevandel_2 ==\n"
                "show modal F_ExpedicaoNovo \"Expedição\" (TF_ExpedicaoNovo)\n"
                "  close window\n"
                "end modal F_ExpedicaoNovo: Cancel\n"
                "show modal F_ExpedicaoNovo \"Expedição\" (TF_ExpedicaoNovo)\n"
                "  -- modal result OK\n"
                "end modal F_ExpedicaoNovo: OK\n"
                "unused: form F_Recepcao_Produto (line 1) never ran\n");
  ExpectNoLeak();
}

// On screen, both libraries draw through the process's one Qt application:
// the first to exit (and be unloaded) must leave it to the other, and a
// library loaded again finds Qt as the last one left it.
TEST_F(EndToEnd, BothLibrariesOnScreenShareTheQtApplication) {
  setenv("MORVO_UI", "qt", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  host::HostSession session(Options());
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    auto reception = std::make_unique<host::PluginLibrary>(BREVANDEL_SO);
    auto shipping = std::make_unique<host::PluginLibrary>(BREVANDEL_2_SO);
    for (host::PluginLibrary* lib : {reception.get(), shipping.get()}) host::HandOver(session, *lib);
    reception->OpenWindow("Ex_F_Recepcao_Produto", 0);
    shipping->OpenWindow("Ex_F_ExpedicaoNovo", 0);
    reception->LibExit();
    reception.reset();
    EXPECT_FALSE(Mapped(BREVANDEL_SO));
    shipping->OpenWindow("Ex_F_ExpedicaoNovo", 0);
    shipping->LibExit();
  }
  setenv("MORVO_UI", "none", 1);
  ExpectNoLeak();
}

// The rows hold the password: a hand-over the library refuses leaves none.
TEST_F(EndToEnd, AFailedHandOverRollsTheSessionRowsBack) {
  setenv("MORVO_UI_SCRIPT", (dir_ + "/missing.ui").c_str(), 1);  // the load fails
  host::HostSession session(Options());
  host::PluginLibrary lib(BREVANDEL_SO);
  try {
    host::HandOver(session, lib);
    FAIL() << "handed over";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Brevandel could not load: "), std::string::npos) << e.what();
  }
  lib.LibExit();
  EXPECT_EQ(PQtransactionStatus(session.handle()), PQTRANS_IDLE);
  EXPECT_EQ(Count(session.handle(), "SELECT count(*) FROM morvo.morvo_session"), "0");
  ExpectNoLeak();  // what the failed load had made is freed with it
}

TEST_F(EndToEnd, AWindowWithoutAScriptEndsTheCallWithAClearError) {
  unsetenv("MORVO_UI_SCRIPT");
  host::HostSession session(Options());
  host::PluginLibrary lib(BREVANDEL_2_SO);
  host::HandOver(session, lib);
  try {
    lib.OpenWindow("Ex_F_ExpedicaoNovo", true);
    FAIL() << "shown";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot show the window F_ExpedicaoNovo \"Expedição\": there is no display (no window renderer here; "
              "set MORVO_UI_SCRIPT to a window script to play the windows from it)");
  }
  lib.OpenWindow("Ex_F_ExpedicaoNovo", false);  // nothing waits on a modeless window
  lib.LibExit();
  ExpectNoLeak();
}

// A host loads, uses, exits and unloads each plug-in and loads it again, the
// two interleaved: every load starts afresh (its window script plays from the
// start), dlclose really unloads, and nothing is left behind.
TEST_F(EndToEnd, EachLibraryLoadsAgainAfterLibExitAndUnload) {
  Script("form F_Recepcao_Produto\n  click B_Sair\nend\nform F_ExpedicaoNovo\n  close\nend\n");
  host::HostSession session(Options());
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    auto reception = std::make_unique<host::PluginLibrary>(BREVANDEL_SO);
    host::HandOver(session, *reception);
    auto shipping = std::make_unique<host::PluginLibrary>(BREVANDEL_2_SO);
    reception->OpenWindow("Ex_F_Recepcao_Produto", true);
    host::HandOver(session, *shipping);
    reception->OpenWindow("Ex_F_Recepcao_Produto", false);  // left open to LibExit
    reception->LibExit();
    reception.reset();
    EXPECT_FALSE(Mapped(BREVANDEL_SO));
    shipping->OpenWindow("Ex_F_ExpedicaoNovo", true);
    shipping->LibExit();
    shipping.reset();
    EXPECT_FALSE(Mapped(BREVANDEL_2_SO));
  }
  std::string round = std::string("== Brevandel ==\n") + kRecepcaoModal +
                      "show F_Recepcao_Produto \"Recepção de Produto\" (TF_Recepcao_Produto)\n"
                      "hide F_Recepcao_Produto\n"
                      "unused: form F_ExpedicaoNovo (line 4) never ran\n"
                      "== Brevandel_2 ==\n"
                      "show modal F_ExpedicaoNovo \"Expedição\" (TF_ExpedicaoNovo)\n"
                      "  close window\n"
                      "end modal F_ExpedicaoNovo: Cancel\n"
                      "unused: form F_Recepcao_Produto (line 1) never ran\n";
  EXPECT_EQ(ReadFile(Transcript()), round + round + round);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.morvo_session"), "0");
  ExpectNoLeak();
}

// What a first use changed (the language DBSync chose and another one, a
// lookup's query left open, the date format, the session) is gone for the
// next, whether the host calls again after LibExit or unloads and loads.
TEST_F(EndToEnd, ASecondUseSeesNoneOfTheFirstsState) {
  const std::string fresh = "idioma 1; sessão desligada; 0 parâmetros; pesquisa fechada; data dd/mm/yyyy";
  host::HostSession session(Options("2"));
  std::string expected;
  for (const bool unload : {false, true}) {
    SCOPED_TRACE(unload ? "unloaded between uses" : "called again after LibExit");
    Script("message ok\nmessage ok\nmessage ok\n");
    auto lib = std::make_unique<host::PluginLibrary>(SONDA_SO);
    host::HandOver(session, *lib);
    lib->OpenWindow("Ex_Sonda_Estado", true);
    lib->OpenWindow("Ex_Sonda_Muda", true);
    lib->OpenWindow("Ex_Sonda_Estado", true);
    lib->LibExit();
    if (unload) {
      lib.reset();
      EXPECT_FALSE(Mapped(SONDA_SO));
      lib = std::make_unique<host::PluginLibrary>(SONDA_SO);
    }
    lib->OpenWindow("Ex_Sonda_Estado", true);
    lib->LibExit();
    expected += std::string(
                    "== Sonda ==\n"
                    "message information \"idioma 2; sessão ligada; 5 parâmetros; pesquisa fechada; data dd/mm/yyyy\" "
                    "[OK] -> OK\n"
                    "message information \"idioma 3; sessão ligada; 5 parâmetros; pesquisa aberta; data yyyy-mm-dd\" "
                    "[OK] -> OK\n"
                    "unused: answer to a message (line 3) never used\n"
                    "== Sonda ==\n"
                    "message information \"") +
                fresh +
                "\" [OK] -> OK\n"
                "unused: answer to a message (line 2) never used\n"
                "unused: answer to a message (line 3) never used\n";
  }
  EXPECT_EQ(ReadFile(Transcript()), expected);
  ExpectNoLeak();
}

// The contract units register at load in their order, once: the probe shows
// each unit's calls the same on a first load, again after LibExit, and after
// an unload and a new load.
TEST_F(EndToEnd, TheContractsRegisterAtEveryLoadInTheirOrder) {
  const std::string line =
      "message information \"WSIntegracaoRavex 64; WSIntegracaoSafeTrace 3; WSCargas 1056; WSNFe 405; WSCTe 557; "
      "WSMDFe 206; InvoiceCareServices1 5; WS_MDE 4; U_RoterizacaoVisilogWS 3; ApisulLog 174; WS_PamCard 10; "
      "U_AverbacaoSeguroATM 2\" [OK] -> OK\n";
  Script("message ok\nmessage ok\n");
  auto lib = std::make_unique<host::PluginLibrary>(SONDA_SO);
  lib->OpenWindow("Ex_Sonda_Contratos", true);
  lib->OpenWindow("Ex_Sonda_Contratos", true);
  lib->LibExit();
  lib->OpenWindow("Ex_Sonda_Contratos", true);
  lib->LibExit();
  lib.reset();
  EXPECT_FALSE(Mapped(SONDA_SO));
  lib = std::make_unique<host::PluginLibrary>(SONDA_SO);
  lib->OpenWindow("Ex_Sonda_Contratos", true);
  lib->LibExit();
  const std::string again = "== Sonda ==\n" + line + "unused: answer to a message (line 2) never used\n";
  EXPECT_EQ(ReadFile(Transcript()), "== Sonda ==\n" + line + line + again + again);
}

// The load block makes the four lookup windows in their order, then the
// error window and the data module, all owned by the application object.
TEST_F(EndToEnd, TheLoadBlockMakesTheSharedWindowsInOrder) {
  Script("message ok\n");
  {
    host::PluginLibrary lib(SONDA_SO);
    lib.OpenWindow("Ex_Sonda_Janelas", true);
    lib.LibExit();
  }
  EXPECT_EQ(ReadFile(Transcript()),
            "== Sonda ==\n"
            "message information \"F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobalXE, F_Erro, "
            "DataModule_Library\" [OK] -> OK\n");
}

// The silent abort crosses as the shared header names it; the host learns the
// call ended so; an ordinary error stays an error with its text.
TEST_F(EndToEnd, ASilentAbortReachesTheHost) {
  Script("message ok\n");
  host::HostSession session(Options());
  host::PluginLibrary lib(SONDA_SO);
  host::HandOver(session, lib);
  EXPECT_EQ(lib.OpenWindow("Ex_Sonda_Aborta", true), host::PluginLibrary::CallEnd::Aborted);
  EXPECT_THROW(CallEntry(lib, "Ex_Sonda_Aborta", 1), host::SilentAbort);
  EXPECT_EQ(lib.OpenWindow("Ex_Sonda_Estado", true), host::PluginLibrary::CallEnd::Done);
  try {
    lib.OpenWindow("Ex_Sonda_Falha", true);
    FAIL() << "no error";
  } catch (const host::SilentAbort&) {
    FAIL() << "an error is no silent abort";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "A sonda falhou.");
  }
  lib.LibExit();
  ExpectNoLeak();
}

// Any non-zero low byte is modal; 0x100 is not.
TEST_F(EndToEnd, TheModalFlagIsItsLowByte) {
  Script("form F_Recepcao_Produto\n  click B_Sair\nend\nform F_Recepcao_Produto\n  click B_Sair\nend\n");
  host::HostSession session(Options());
  {
    host::PluginLibrary lib(BREVANDEL_SO);
    host::HandOver(session, lib);
    for (int flag : {0x101, 0x80, 0x100}) CallEntry(lib, "Ex_F_Recepcao_Produto", flag);
    lib.LibExit();
  }
  EXPECT_EQ(ReadFile(Transcript()), std::string("== Brevandel ==\n") + kRecepcaoModal + kRecepcaoModal +
                                        "show F_Recepcao_Produto \"Recepção de Produto\" (TF_Recepcao_Produto)\n"
                                        "hide F_Recepcao_Produto\n");
}

// The host program as `make demo` runs it.
class HostProgram : public EndToEnd {
 protected:
  std::string Run(const std::string& args, int* status) {
    setenv("MORVO_HOST_PASSWORD", Password(kUser).c_str(), 1);
    std::string out = Shell(std::string(MORVO_HOST) + " " + args + " </dev/null", status);
    unsetenv("MORVO_HOST_PASSWORD");
    return out;
  }
  std::string Args(const char* so) const {
    return std::string("--plugin ") + so + " --service " + ServerName() + " --user " + kUser;
  }
};

TEST_F(HostProgram, RunsEachPluginThroughItsProtocol) {
  Script("form F_Recepcao_Produto\n  click B_Sair\nend\nform F_ExpedicaoNovo\n  close\nend\n");
  for (const char* so : {BREVANDEL_SO, BREVANDEL_2_SO}) {
    SCOPED_TRACE(so);
    int status = -1;
    std::string out = Run(Args(so) + " --language 2", &status);
    EXPECT_EQ(status, 0) << out;  // also no leak: the sanitizers fail the exit otherwise
    EXPECT_NE(out.find("morvo-host: " + std::string(so) + " done"), std::string::npos) << out;
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.morvo_session"), "0");
  }
  const std::string t = ReadFile(Transcript());
  EXPECT_NE(t.find(std::string("== Brevandel ==\n") + kRecepcaoModal), std::string::npos) << t;
  EXPECT_NE(t.find("== Brevandel_2 ==\nshow modal F_ExpedicaoNovo \"Expedição\" (TF_ExpedicaoNovo)\n"),
            std::string::npos)
      << t;
}

// A call ended with the silent abort ends the host quietly; an error shows
// its text and fails.
TEST_F(HostProgram, EndsQuietlyAfterASilentAbortAndLoudlyAfterAnError) {
  int status = -1;
  std::string out = Run(Args(SONDA_SO) + " --entry Ex_Sonda_Aborta", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");
  out = Run(Args(SONDA_SO) + " --entry Ex_Sonda_Falha", &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_EQ(out, "morvo-host: A sonda falhou.\n");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.morvo_session"), "0");
}

TEST_F(HostProgram, EndsWithAClearMessageWhenNothingCanShowTheWindow) {
  unsetenv("MORVO_UI_SCRIPT");
  int status = -1;
  std::string out = Run(Args(BREVANDEL_SO), &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("morvo-host: cannot show the window F_Recepcao_Produto \"Recepção de Produto\": there is no "
                     "display"),
            std::string::npos)
      << out;
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.morvo_session"), "0");
}

TEST_F(HostProgram, RefusesWithoutAPasswordOrWithAWrongOne) {
  int status = -1;
  // No variable and no terminal to ask on.
  std::string out = Shell("setsid --wait " + std::string(MORVO_HOST) + " " + Args(BREVANDEL_SO) + " </dev/null", &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("no password for MORVO_TESTE: set MORVO_HOST_PASSWORD or run morvo-host on a terminal"),
            std::string::npos)
      << out;
  setenv("MORVO_HOST_PASSWORD", "errada123", 1);
  out = Shell(std::string(MORVO_HOST) + " " + Args(BREVANDEL_SO) + " </dev/null", &status);
  unsetenv("MORVO_HOST_PASSWORD");
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("password authentication failed"), std::string::npos) << out;
  EXPECT_EQ(out.find("errada123"), std::string::npos) << out;
  for (const char* bad : {"--bogus", "--plugin x.so", "--plugin x.so --service s"}) {
    SCOPED_TRACE(bad);
    Shell(std::string(MORVO_HOST) + " " + bad, &status);
    EXPECT_EQ(status, 2);
  }
}

TEST_F(HostProgram, TakesOnlyWindowEntriesAndNumbers) {
  struct Case {
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {" --entry DBSync",
       "morvo-host: --entry takes an entry point that opens a window (Ex_F_Recepcao_Produto, Ex_F_ExpedicaoNovo)"},
      {" --entry LibExit", "morvo-host: --entry takes an entry point"},
      {" --entry ex_ImpressaoCertificadoSanitario", "morvo-host: --entry takes an entry point"},
      {" --entry 'Ex_F;x'", "morvo-host: --entry takes an entry point"},
      {" --language \"$(printf '1\\nPASSWORD=x')\"", "morvo-host: --language takes a number"},
      {" --language ''", "morvo-host: --language takes a number"},
      {" --company 1x", "morvo-host: --company takes a company code (digits)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    int status = -1;
    const std::string out = Run(Args(BREVANDEL_SO) + c.args, &status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find(c.error), std::string::npos) << out;
  }
}

// A hand-over that fails before the plug-in ever ran: the host still ends
// with LibExit and unloads it, and nothing is lost on the way (under the
// sanitizers a leak fails the exit with its own status and report).
TEST_F(HostProgram, AFailedHandOverLeavesNoLeak) {
  db::testing::Handle plain = OpenHandle(kUser2, false);
  ASSERT_EQ(Count(plain.get(), "BEGIN; LOCK morvo.morvo_session IN ACCESS EXCLUSIVE MODE; SELECT 1"), "1");
  for (const char* so : {BREVANDEL_SO, BREVANDEL_2_SO}) {
    SCOPED_TRACE(so);
    int status = -1;
    const std::string out = Run(Args(so), &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(out,
              "morvo-host: cannot write the session parameters: another session holds a lock on "
              "morvo.morvo_session (waited 5 s)\n");
  }
  ASSERT_EQ(Count(plain.get(), "ROLLBACK; SELECT 1"), "1");
}

TEST_F(HostProgram, ReadsTheRolePasswordOnlyFromAPrivateSettingsFile) {
  Script("form F_Recepcao_Produto\n  click B_Sair\nend\n");
  const std::string open = dir_ + "/aberto.ini";
  std::filesystem::copy_file(db::testing::VarDir() + "/settings.ini", open);
  chmod(open.c_str(), 0644);
  setenv("MORVO_SETTINGS", open.c_str(), 1);
  int status = -1;
  std::string out = Run(Args(BREVANDEL_SO), &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("morvo-host: the settings file " + open + " is open to other users (mode 0644)"),
            std::string::npos)
      << out;
  unsetenv("MORVO_SETTINGS");
  out = Run(Args(BREVANDEL_SO), &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("MORVO_SETTINGS is not set: the host has no settings file to read the role password from"),
            std::string::npos)
      << out;
}

// Another session's lock on the hand-over ends in the time-out's error, and a
// connection lost while waiting shows its own error, not the rollback's.
TEST_F(EndToEnd, AHandOverThatWaitsOnALockEndsWithAClearError) {
  host::PluginLibrary lib(BREVANDEL_SO);
  db::testing::Handle plain = OpenHandle(kUser2, false);
  ASSERT_EQ(Count(plain.get(), "BEGIN; LOCK morvo.morvo_session IN ACCESS EXCLUSIVE MODE; SELECT 1"), "1");
  {
    host::HostSession session(Options());
    try {
      host::HandOver(session, lib);
      FAIL() << "handed over";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(),
                   "cannot write the session parameters: another session holds a lock on morvo.morvo_session "
                   "(waited 5 s)");
    }
    EXPECT_EQ(PQtransactionStatus(session.handle()), PQTRANS_IDLE);
  }
  {
    host::HostSession session(Options());
    const std::string pid = std::to_string(PQbackendPID(session.handle()));
    std::thread cut([&] {
      // Once the host waits on the lock, its connection goes.
      for (int i = 0; i < 100000; ++i)
        if (Scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid + " AND wait_event_type = 'Lock'") == "1")
          break;
      Exec("SELECT pg_terminate_backend(" + pid + ")");
    });
    try {
      host::HandOver(session, lib);
      ADD_FAILURE() << "handed over";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("cannot write the session parameters: "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("server closed the connection"), std::string::npos) << e.what();
    }
    cut.join();
  }
  {
    // The plug-in's own read waits on the lock and fails: what it made for
    // the hand-over goes with the failure.
    host::HostSession session(Options());
    ASSERT_EQ(Count(session.handle(), "BEGIN; SELECT 1"), "1");
    try {
      lib.DBSync(session.handle());
      ADD_FAILURE() << "handed over";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("another session holds a lock on morvo.morvo_session"), std::string::npos)
          << e.what();
    }
    session.Rollback();
  }
  ASSERT_EQ(Count(plain.get(), "ROLLBACK; SELECT 1"), "1");
  // The lock gone, a host hands over as before.
  host::HostSession session(Options());
  host::HandOver(session, lib);
  lib.LibExit();
  ExpectNoLeak();
}

// A role of the cluster that is not one of the plant's users has no right on
// the hand-over, so it cannot lock it in any mode: a host beside it starts at once.
TEST_F(EndToEnd, ARoleWithoutGrantsCannotLockTheHandOver) {
  const std::string intruso = "morvo_intruso_" + std::to_string(getpid());
  Exec("CREATE ROLE \"" + intruso + "\" NOLOGIN");
  std::unique_ptr<db::Session> admin = db::Session::Open(ParamsFor("morvo_admin"));
  // Roles are the cluster's: this one goes whatever the test's outcome.
  struct Gone {
    std::function<void()> drop;
    ~Gone() { drop(); }
  } gone{[&] {
    admin.reset();
    Exec("DROP ROLE IF EXISTS \"" + intruso + "\"");
  }};
  PGconn* c = admin->Handle();
  ASSERT_EQ(Count(c, ("SET ROLE \"" + intruso + "\"; SELECT current_user").c_str()), intruso);
  for (const char* mode : {"ACCESS EXCLUSIVE", "EXCLUSIVE", "SHARE", "ROW EXCLUSIVE", "ACCESS SHARE"}) {
    SCOPED_TRACE(mode);
    const std::string lock = std::string("BEGIN; LOCK morvo.morvo_session IN ") + mode + " MODE; SELECT 1";
    EXPECT_NE(Count(c, lock.c_str()).find("permission denied for view morvo_session"), std::string::npos);
    // The failed transaction stays open, as an attacker would keep it, while a host starts.
    host::PluginLibrary lib(BREVANDEL_SO);
    host::HostSession session(Options());
    host::HandOver(session, lib);
    lib.LibExit();
    ASSERT_EQ(Count(c, "ROLLBACK; SELECT 1"), "1");
  }
  for (const char* use : {"SELECT count(*) FROM morvo.morvo_session", "DELETE FROM morvo.morvo_session",
                          "INSERT INTO morvo.morvo_session VALUES ('*BDE*USER NAME', 'x', 1)"}) {
    SCOPED_TRACE(use);
    EXPECT_NE(Count(c, use).find("permission denied"), std::string::npos);
  }
}

// The demo load lists, a user who may reverse a closing, and the load-list
// window run through the host with the script given before.
class Fechamento : public EndToEnd {
 protected:
  void DemoFechamento() {
    Exec(R"(
      INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Morvo Ltda');
      INSERT INTO morvo.config_morvo (id_config_morvo) VALUES (1);
      INSERT INTO morvo_rh.funcionario (id_funcionario, nome, username, permite_estorno_fech_expedicao,
                                        alterar_nota_saida) VALUES (1, 'Ana', 'MORVO_TESTE', 1, 1);)");
    Exec(ReadFile(std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/040_demo_romaneio.sql"));
  }
};

// A load closed and its closing reversed through the host: the approval,
// the header window, the reversal's lookup and questions all by script.
TEST_F(Fechamento, ClosingALoadAndReversingIt) {
  DemoFechamento();
  // 102 shipped, with its header's UF and brand; 103 open again, so that
  // the reversal's lookup offers 102 alone.
  Exec(R"(
    INSERT INTO morvo_ven.entidade (id_entidade, nome, ativa) VALUES (950, 'Transportes Rápido Sul Ltda', 1);
    UPDATE morvo_ven.transportadora SET id_entidade = 950;
    UPDATE morvo_ven.romaneio SET uf_placa = 'SP', marca_veiculo = 'VOLVO', quantidade_gancho = 0
     WHERE sequencial_romaneio = 102;
    UPDATE morvo_ven.romaneio SET numero_lacre = NULL WHERE sequencial_romaneio = 103;
    UPDATE morvo_ven.pedido SET expedido = 1 WHERE sequencial_pedido = 1021;
    UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 10211;
    INSERT INTO morvo_ven.romaneio_log (id_romaneio_log, sequencial_romaneio, data_inicio, usuario_inicio)
      VALUES (1, 102, current_date, 'MORVO_TESTE');)");
  const std::string senha = Password(kUser);
  Script(
      "form F_ExpedicaoNovo\n"
      "  check cbConcluido\n"
      "  pick-row DBGrid1 6\n"
      "  menu Fechamento1\n"
      "  note closed\n"
      "  click B_EstornarFechamento\n"
      "  message yes confirmation \"Deseja estornar o fechamento do Romaneio Selecionado? \"\n"
      "  close\n"
      "end\n"
      "form F_Login_Aprovacao\n"
      "  type Senha " + senha + "\n"
      "  key Enter\n"
      "end\n"
      "form F_ExpedicaoNovoRomaneioDetalhe\n"
      "  type DBEdit6 L-500\n"
      "  type DBEdit2 1\n"
      "  click B_Grava\n"
      "end\n"
      "form F_Login_Aprovacao\n"
      "  type Senha " + senha + "\n"
      "  key Enter\n"
      "end\n"
      "form F_PesquisaGlobal2\n"
      "  click B_OK\n"
      "end\n");
  const std::string t = ExpedicaoPeloHost();
  EXPECT_NE(t.find("show modal F_ExpedicaoNovoRomaneioDetalhe \"Detalhes Romaneio\""), std::string::npos) << t;
  EXPECT_NE(t.find("show modal F_PesquisaGlobal2"), std::string::npos) << t;
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  // Closed, then reversed: the seal gone, the log holding both ends.
  EXPECT_EQ(Scalar("SELECT coalesce(numero_lacre, '-') || ' ' || tipo_transporte || ' ' || frete "
                   "FROM morvo_ven.romaneio WHERE sequencial_romaneio = 102"),
            "- TE E");
  EXPECT_EQ(Scalar("SELECT usuario_termino || ' ' || usuario_desfazer_termino FROM morvo_ven.romaneio_log"),
            "MORVO_TESTE MORVO_TESTE");
  EXPECT_EQ(Scalar("SELECT pedido_similar FROM morvo_ven.item_pedido_lote WHERE id_item_pedido_lote = 1"), "0");
  ExpectNoLeak();
}

// Through the host: an approval cancelled changes nothing, and a reversal
// whose second order fails shows the error and leaves the seal, the
// weighing and the links as they were.
TEST_F(Fechamento, ACancelledApprovalAndAFailedReversalChangeNothing) {
  DemoFechamento();
  // 102's only open item is cancelled; 103 gets a second order whose lot
  // cannot be changed.
  Exec(R"(
    UPDATE morvo_ven.item_pedido SET rotulo = 'CANCELADO' WHERE sequencial_item_pedido = 10211;
    UPDATE morvo_ven.item_pedido_lote SET pedido_similar = 1 WHERE id_item_pedido_lote IN (2, 3);
    INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, sequencial_romaneio,
                                  codigo_cliente, situacao, expedido) VALUES (1033, 1, '000461', 103, 1002, 'A', 1);
    INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, quantidade,
                                       quantidade_expedido, expedido) VALUES (10331, 1033, '101', 1, 1, 1);
    INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, quantidade)
      VALUES (5, 10331, 900005, 1);
    CREATE FUNCTION morvo_ven.teste_lote_preso() RETURNS trigger LANGUAGE plpgsql AS $$
      BEGIN RAISE EXCEPTION 'ORA-20030: Lote preso'; END $$;
    CREATE TRIGGER teste_lote_preso BEFORE UPDATE ON morvo_ven.item_pedido_lote
      FOR EACH ROW WHEN (OLD.id_item_pedido_lote = 5) EXECUTE FUNCTION morvo_ven.teste_lote_preso();)");
  Script(
      "form F_ExpedicaoNovo\n"
      "  check cbConcluido\n"
      "  pick-row DBGrid1 5\n"
      "  menu Fechamento1\n"
      "  click B_EstornarFechamento\n"
      "  message yes confirmation \"Deseja estornar o fechamento do Romaneio Selecionado? \"\n"
      "  message yes confirmation\n"
      "  close\n"
      "end\n"
      "form F_Login_Aprovacao\n"
      "  key Esc\n"
      "end\n"
      "form F_Login_Aprovacao\n"
      "  type Senha " +
      Password(kUser) +
      "\n"
      "  key Enter\n"
      "end\n"
      "form F_PesquisaGlobal2\n"
      "  click B_OK\n"
      "end\n"
      "form F_Erro\n"
      "  close\n"
      "end\n");
  const std::string t = ExpedicaoPeloHost();
  EXPECT_EQ(t.find("F_ExpedicaoNovoRomaneioDetalhe"), std::string::npos) << t;
  EXPECT_NE(t.find("show modal F_Erro"), std::string::npos) << t;
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  EXPECT_EQ(Scalar("SELECT coalesce(numero_lacre, '-') FROM morvo_ven.romaneio WHERE sequencial_romaneio = 102"), "-");
  EXPECT_EQ(Scalar("SELECT numero_lacre FROM morvo_ven.romaneio WHERE sequencial_romaneio = 103"), "LC-2231");
  EXPECT_EQ(Scalar("SELECT peso_bruto FROM morvo_pec.pesagem WHERE id_pesagem = 501"), "21300.000");
  EXPECT_EQ(Scalar("SELECT string_agg(pedido_similar::text, ' ' ORDER BY id_item_pedido_lote) "
                   "FROM morvo_ven.item_pedido_lote"),
            "0 1 1 0 0");
  ExpectNoLeak();
}

// An error of the host's window, met inside a layout.
struct FalhaDaJanela : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Each component of the window fails when a layout asks for it, and the
// window keeps the message of the last failure.
#define MORVO_FALHA(TIPO, NOME)                  \
  TIPO& NOME() override {                        \
    ultima = std::string(#NOME) + " falhou";     \
    throw FalhaDaJanela(ultima);                 \
  }

class CertificadoQueFalha : public host::CertificateWindow {
 public:
  CertificadoQueFalha() : host::CertificateWindow([](const std::string&) {}) {}
  MORVO_FALHA(host::Query, Q_Empresa)
  MORVO_FALHA(host::ReportComponent, RDprint1)
  MORVO_FALHA(host::DataQuery, Q_Relatorio)
  MORVO_FALHA(host::DBGrid, DBGrid2)
  MORVO_FALHA(host::DataQuery, Q_Pedidos)
  MORVO_FALHA(host::Query, Q_Verifica_Imprime_Dados)
  MORVO_FALHA(host::Query, Q_SIF)
  MORVO_FALHA(host::ReportComponent, RDprint2)
  MORVO_FALHA(host::RadioValue, AdrockRadioGroup1)
  MORVO_FALHA(host::Edit, edSerie)
  MORVO_FALHA(host::Edit, edGrau2)
  MORVO_FALHA(host::NumberEdit, edVias)
  MORVO_FALHA(host::Edit, edGrau1)
  MORVO_FALHA(host::Edit, edit_notas)
  MORVO_FALHA(host::Edit, edit_consignatario)
  MORVO_FALHA(host::Edit, edit_destino)
  MORVO_FALHA(host::CheckValue, CheckBox1)
  MORVO_FALHA(host::TimeValue, AdrockDateTimeEdit3)
  MORVO_FALHA(host::Edit, edtPontoEmbarque)
  MORVO_FALHA(host::Edit, edtMarca)
  MORVO_FALHA(host::Edit, edtEstabelecimentoOrigem)
  MORVO_FALHA(host::Edit, edtRemetente)
  MORVO_FALHA(host::Edit, edtEmbarcador)
  MORVO_FALHA(host::CheckValue, CheckBox2)
  MORVO_FALHA(host::Edit, EdtSIF)
  MORVO_FALHA(host::WrappedMemo, DBMemo1)
  MORVO_FALHA(host::WrappedMemo, Memo1)
  MORVO_FALHA(host::Edit, edObsGeral)
  MORVO_FALHA(host::Edit, edit_embarcador)
  MORVO_FALHA(host::Edit, edit_remetente)
  MORVO_FALHA(host::DateValue, edit_data_emissao)
  std::string ultima;
};

class AvulsaQueFalha : public host::StandAloneWindow {
 public:
  AvulsaQueFalha() : host::StandAloneWindow([](const std::string&) {}) {}
  MORVO_FALHA(host::Edit, Edit2)
  MORVO_FALHA(host::Edit, Edit3)
  MORVO_FALHA(host::Edit, Edit4)
  MORVO_FALHA(host::Edit, Edit5)
  MORVO_FALHA(host::Edit, Edit6)
  MORVO_FALHA(host::Edit, Edit7)
  MORVO_FALHA(host::RowsQuery, Q_Certificado_Avulsa)
  MORVO_FALHA(host::ReportComponent, RDprint1)
  MORVO_FALHA(host::Edit, Edit9)
  MORVO_FALHA(host::Edit, Edit8)
  MORVO_FALHA(host::RowsQuery, Q_Empresa)
  MORVO_FALHA(host::Edit, Edit10)
  MORVO_FALHA(host::Edit, Edit11)
  MORVO_FALHA(host::Edit, Edit12)
  MORVO_FALHA(host::Edit, Edit13)
  MORVO_FALHA(host::Edit, Edit14)
  MORVO_FALHA(host::Edit, Edit15)
  MORVO_FALHA(host::WrappedMemo, Memo1)
  std::string ultima;
};
#undef MORVO_FALHA

// Calls a guide export on a window, through the address of the host's variable.
void ChamaGuia(const host::PluginLibrary& lib, const char* nome, host::CertificateWindow& janela) {
  TF_CertificadoInspecao* variavel = &janela;
  reinterpret_cast<CertificadoEntryFn>(lib.Require(nome))(&variavel);
}
void ChamaGuia(const host::PluginLibrary& lib, const char* nome, host::StandAloneWindow& janela) {
  TF_CertificadoInspecaoAvulsa* variavel = &janela;
  reinterpret_cast<CertificadoAvulsoEntryFn>(lib.Require(nome))(&variavel);
}

// Whatever a layout meets first fails, and that very exception, of the
// window's own type and with its message, leaves the export.
TEST_F(EndToEnd, AnExceptionFromAGuidesLayoutLeavesItsExportUnchanged) {
  const std::string demo = std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/";
  Exec("INSERT INTO morvo.config_morvo (id_config_morvo) VALUES (1)");
  for (const char* f : {"040_demo_romaneio.sql", "070_demo_certificado.sql"}) Exec(ReadFile(demo + f));
  host::HostSession session(Options());
  host::PluginLibrary lib(BREVANDEL_SO);
  host::HandOver(session, lib);
  session.Begin();
  // The chosen orders, as the host writes them: the edibility checks pass.
  PQclear(PQexec(session.handle(), "INSERT INTO morvo.clausula_in (chave, numero) VALUES (0, 9701), (0, 9702)"));
  for (const char* nome : kGuias) {
    SCOPED_TRACE(nome);
    std::string lancada, recebida;
    try {
      if (std::string(nome) == kGuiaAvulsa) {
        AvulsaQueFalha janela;
        try {
          ChamaGuia(lib, nome, janela);
        } catch (...) {
          lancada = janela.ultima;
          throw;
        }
      } else {
        CertificadoQueFalha janela;
        janela.Attach(session.handle());
        try {
          ChamaGuia(lib, nome, janela);
        } catch (...) {
          lancada = janela.ultima;
          throw;
        }
      }
      ADD_FAILURE() << "no error";
    } catch (const FalhaDaJanela& e) {
      recebida = e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "another exception: " << e.what();
    }
    EXPECT_FALSE(lancada.empty());
    EXPECT_EQ(recebida, lancada);
  }
  session.Rollback();
  lib.LibExit();
}

// The same window printed twice by each guide name, prepared by the host
// before each call: the second call gives the first's pages.
TEST_F(EndToEnd, TwoGuideCallsInARowOnOneWindowAreIndependent) {
  const std::string demo = std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/";
  Exec("INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social, cidade, uf) VALUES "
       "(1, 'FRIGORÍFICO MORVO', 'CHAPECÓ', 'SC') ON CONFLICT (codigo_empresa) DO NOTHING");
  Exec("INSERT INTO morvo.config_morvo (id_config_morvo) VALUES (1)");
  for (const char* f : {"040_demo_romaneio.sql", "070_demo_certificado.sql", "074_demo_certificado_medio.sql"})
    Exec(ReadFile(demo + f));
  host::HostSession session(Options());
  host::PluginLibrary lib(BREVANDEL_SO);
  host::HandOver(session, lib);
  host::CertificateWindow janela([](const std::string&) {});
  host::StandAloneWindow avulsa([](const std::string&) {});
  host::CertificateRequest pedido;
  pedido.romaneio = 970;
  pedido.pedidos = {9701, 9702};
  pedido.numero_documento = 555;
  janela.edVias().SetText("3");
  // What a layout leaves in the window by design (the Plumette-beef guide
  // its statement and memo, the Pellor guide its joined memo, the compact
  // guides their running totals) is put back before each call.
  const std::string relatorio_do_host = janela.Q_Relatorio().SQLText();
  for (const char* nome : kGuias) {
    SCOPED_TRACE(nome);
    const host::PrintEntry* entrada = host::FindPrintEntry(nome);
    ASSERT_NE(entrada, nullptr);
    const bool e_avulsa = std::string(nome) == kGuiaAvulsa;
    auto imprime = [&] {
      session.Begin();
      report::TextReport& relatorio = e_avulsa ? avulsa.Report() : janela.Report();
      report::TextReportComponent& c =
          *(e_avulsa ? avulsa.ComponentNamed(entrada->component) : janela.ComponentNamed(entrada->component));
      c.SetLinesPerPage(entrada->lines_per_page);
      c.SetColumnsPerLine(entrada->columns_per_line);
      if (e_avulsa) {
        avulsa.Q_Certificado_Avulsa().SetRows({"DESCRICAO", "PESO", "VOLUME", "NATUREZA"},
                                              {{rtl::Variant("CARNE"), rtl::Variant(10.0), rtl::Variant(1.0),
                                                rtl::Variant("CAIXAS")}});
        avulsa.Q_Empresa().SetRows({"DESCRICAO_CIDADE"}, {{rtl::Variant("CHAPECÓ")}});
        relatorio.Open(c);
        ChamaGuia(lib, nome, avulsa);
      } else {
        janela.Q_Relatorio().Close();
        janela.Q_Relatorio().SetSQLText(relatorio_do_host.c_str());
        janela.Memo1().SetText("CARGA LACRADA");
        janela.TotalQuantidade = janela.TotalPeso = 0;
        janela.Attach(session.handle());
        janela.Prepara(pedido, 1);
        relatorio.Open(c);
        ChamaGuia(lib, nome, janela);
        janela.Attach(nullptr);
      }
      const std::vector<std::string> paginas = report::TextPages(relatorio.Pages(), relatorio.Format());
      relatorio.Close();
      session.Rollback();
      return paginas;
    };
    const std::vector<std::string> primeira = imprime();
    ASSERT_FALSE(primeira.empty());
    EXPECT_EQ(imprime(), primeira);
  }
  lib.LibExit();
}

}  // namespace
