// Shared set-up of the core's tests: a library loaded as a plug-in loads
// (with test lookup windows), on a virtual local clock, with a scripted
// driver, and, for the tests on the server, a host's raw session on a fresh
// test database with the session rows written the way the host writes them.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/U_DataModule_Library.h"
#include "core/host_protocol.h"
#include "core/library.h"
#include "platform/db/testing/database_test.h"
#include "platform/rtl/clock.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/std_controls.h"

namespace core::testing {

// A plain window that the operator can close with B_Sair.
class TF_Janela : public ui::Form {
 public:
  explicit TF_Janela(ui::Component* owner) : ui::Form(owner) {
    SetName("F_Janela");
    Caption = "Janela";
    B_Sair = ui::New<ui::Button>(this, "B_Sair", this);
    B_Sair->Caption = "&Sair";
    B_Sair->OnClick = [this](ui::Component*) { Close(); };
  }
  std::string_view ClassName() const override { return "TF_Janela"; }
  ui::Button* B_Sair;
};

struct ClockScope {
  explicit ClockScope(rtl::Clock* c) { rtl::SetDefaultClock(c); }
  ~ClockScope() { rtl::SetDefaultClock(nullptr); }
};

// A loaded library without the database.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LibraryParts parts;
    parts.name = "Teste";
    parts.driver_from_environment = false;
    library = std::make_unique<Library>(std::move(parts));
    driver = std::make_unique<ui::ScriptedDriver>(library->App());
  }
  void TearDown() override {
    driver.reset();
    library.reset();
  }

  rtl::VirtualClock clock{rtl::EncodeDateTime(2024, 3, 1, 8, 0, 0)};
  ClockScope clock_scope{&clock};
  std::unique_ptr<Library> library;
  std::unique_ptr<ui::ScriptedDriver> driver;
};

// A loaded library and a host's session on a fresh test database.
class HostSessionTest : public db::testing::DatabaseTest {
 protected:
  struct Row {
    std::string name;
    std::string value;
    int order;
  };

  void SetUp() override {
    DatabaseTest::SetUp();
    settings_ = db::testing::VarDir() + "/settings.ini";
    setenv("MORVO_SETTINGS", settings_.c_str(), 1);
    LibraryParts parts;
    parts.name = "Teste";
    parts.driver_from_environment = false;
    library = std::make_unique<Library>(std::move(parts));
    driver = std::make_unique<ui::ScriptedDriver>(library->App());
    handle = OpenHandle();
  }
  void TearDown() override {
    driver.reset();
    library.reset();  // lets go of the handle before it closes
    handle.reset();
    unsetenv("MORVO_SETTINGS");
    DatabaseTest::TearDown();
  }

  // Runs PostgreSQL text on the host's session.
  void HostExec(const std::string& sql) {
    PGresult* r = PQexec(handle.get(), sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    std::string msg = ok ? "" : PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) throw std::runtime_error(msg);
  }
  std::string HostScalar(const std::string& sql) {
    PGresult* r = PQexec(handle.get(), sql.c_str());
    std::string v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
  }
  // Opens a transaction on the host's session and writes the rows in it, as
  // the host does before DBSync.
  void WriteRows(const std::vector<Row>& rows) {
    HostExec("BEGIN");
    for (const Row& row : rows) {
      std::string order = std::to_string(row.order);
      const char* values[] = {row.name.c_str(), row.value.c_str(), order.c_str()};
      PGresult* r = PQexecParams(handle.get(),
                                 "INSERT INTO morvo.morvo_session (name, c_value, n_value) VALUES ($1, $2, $3)", 3,
                                 nullptr, values, nullptr, nullptr, 0);
      const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
      PQclear(r);
      if (!ok) throw std::runtime_error("cannot write the session rows");
    }
  }
  // The rows of a host that opens its own connections again from them.
  std::vector<Row> ConnectionRows(const std::string& company) {
    std::vector<Row> rows = {{"*BDE*SERVER NAME", ServerName(), 1},
                             {"*BDE*USER NAME", kUser, 2},
                             {"*BDE*PASSWORD", Password(kUser), 3},
                             {"*BDE*LANGUAGE", "1", 4}};
    if (!company.empty()) rows.push_back({"*BDE*DEFAULT COMPANY", company, 5});
    return rows;
  }
  void Sync() { DBSync(handle.get()); }
  // Moves the clocks on by `horas`: the server's time as the host's session
  // reads it (SYSDATE, through the session's time zone) and the virtual one.
  void AdiantaRelogio(int horas) {
    const int atual = std::stoi(HostScalar("SELECT extract(timezone FROM now())::int"));
    const int minutos = atual / 60 + horas * 60;
    const int absoluto = minutos < 0 ? -minutos : minutos;
    char zona[32];
    std::snprintf(zona, sizeof zona, "%c%02d:%02d", minutos < 0 ? '-' : '+', absoluto / 60, absoluto % 60);
    HostExec(std::string("SET TIME ZONE INTERVAL '") + zona + "' HOUR TO MINUTE");
    clock.Advance(static_cast<int64_t>(horas) * 3600 * 1000);
  }
  data::Database& Database1() { return DataModule_Library->Database1; }
  const std::string& SettingsFile() const { return settings_; }

  rtl::VirtualClock clock{rtl::EncodeDateTime(2024, 3, 1, 8, 0, 0)};
  ClockScope clock_scope{&clock};
  std::unique_ptr<Library> library;
  std::unique_ptr<ui::ScriptedDriver> driver;
  db::testing::Handle handle;

 private:
  std::string settings_;
};

}  // namespace core::testing
