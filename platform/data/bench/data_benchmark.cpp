// Timings of the database and dataset layers on the real server, each
// against a floor measured in the same run on the same connection:
//   - opening a query and reading 10,000 rows through its fields, against the
//     same SELECT prepared once and run through PQexecPrepared, with every
//     value parsed ("x_raw", target: at most 1.2);
//   - applying 1,000 cached inserts through an update object in one
//     transaction, against the same inserts sent by raw libpq in one pipeline
//     ("x_pipeline", target: at most 2), in one pipeline each in a statement
//     savepoint of its own as the session keeps them ("x_savepoint_pipeline",
//     target: at most 1.3) and one round trip each ("x_round_trips");
//   - translating a 20-line screen query with the cache bypassed, against the
//     round trip of its translation prepared once ("x_round_trip", target: at
//     most 0.05; a statement planned each time would make the floor move with
//     the table's statistics), and a statement with 80 NVLs (its time in
//     microseconds, "us").
// Each iteration times the floor and the layer one after the other, so a
// busy machine slows both alike. Not a test: run it by hand on a Release
// build, with the private server up (scripts/db-server start; the template
// loaded).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <libpq-fe.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/db/oracle_translate.h"
#include "platform/db/testing/database_test.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The per-test database of the test fixture, made once for the whole run.
class BenchDatabase : public db::testing::DatabaseTest {
 public:
  void Start() {
    SetUp();
    Exec(R"(
      CREATE TABLE morvo.bench_item (
        id numeric(9) PRIMARY KEY, nome varchar(40), peso numeric(12,3), data oracle.date, obs varchar(200),
        situacao varchar(1));
      GRANT SELECT, INSERT, UPDATE, DELETE ON morvo.bench_item TO "MORVO_USER";
      INSERT INTO morvo.bench_item
        SELECT g, 'Produto ' || g, g * 1.125, timestamp '2024-01-01' + g * interval '1 minute', 'obs ' || g,
               CASE WHEN g % 3 = 0 THEN 'F' ELSE 'A' END
          FROM generate_series(1, 10000) g;
      CREATE TABLE morvo.bench_destino (LIKE morvo.bench_item);
      ALTER TABLE morvo.bench_destino ADD PRIMARY KEY (id);
      GRANT SELECT, INSERT, UPDATE, DELETE ON morvo.bench_destino TO "MORVO_USER";
      ANALYZE morvo.bench_item;)");
    handle_ = OpenHandle();
    db_ = std::make_unique<data::Database>(registry_);
    db_->SetDatabaseName("Data_Base");
    db_->SetHandle(handle_.get());
  }
  void Stop() {
    db_.reset();
    handle_.reset();
    TearDown();
  }
  void TestBody() override {}
  void Clear() { Exec("TRUNCATE morvo.bench_destino"); }
  PGconn* Raw() const { return handle_.get(); }

  data::DatabaseRegistry registry_;
  db::testing::Handle handle_;
  std::unique_ptr<data::Database> db_;
};

BenchDatabase* g_db = nullptr;

struct ResultCloser {
  void operator()(PGresult* r) const { PQclear(r); }
};
using RawResult = std::unique_ptr<PGresult, ResultCloser>;

bool RawOk(PGresult* r) {
  ExecStatusType s = PQresultStatus(r);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

void RawExec(PGconn* c, const char* sql) {
  RawResult r(PQexec(c, sql));
  if (!RawOk(r.get())) throw std::runtime_error(PQerrorMessage(c));
}

// "yyyy-mm-dd hh:mi:ss" as days, the way a client would read it.
double ParseDays(const char* s) {
  auto num = [&](int from, int n) {
    int v = 0;
    for (int i = from; i < from + n; ++i) v = v * 10 + (s[i] - '0');
    return v;
  };
  int y = num(0, 4), m = num(5, 2), d = num(8, 2);
  // Days from civil (proleptic Gregorian).
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  double days = era * 146097 + doe;
  if (s[10] == ' ') days += (num(11, 2) * 3600 + num(14, 2) * 60 + num(17, 2)) / 86400.0;
  return days;
}

// The floor of the fetch: the same rows of the statement prepared once as
// "bench_fetch", every value parsed into a native type (the strings copied
// out of the result).
double RawFetch(PGconn* c, size_t& rows) {
  RawResult r(PQexecPrepared(c, "bench_fetch", 0, nullptr, nullptr, nullptr, 0));
  if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(c));
  double total = 0;
  size_t chars = 0;
  const int n = PQntuples(r.get());
  std::vector<std::string> nomes(static_cast<size_t>(n)), obs(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    int64_t id = 0;
    const char* v = PQgetvalue(r.get(), i, 0);
    std::from_chars(v, v + PQgetlength(r.get(), i, 0), id);
    nomes[static_cast<size_t>(i)].assign(PQgetvalue(r.get(), i, 1), static_cast<size_t>(PQgetlength(r.get(), i, 1)));
    double peso = 0;
    v = PQgetvalue(r.get(), i, 2);
    std::from_chars(v, v + PQgetlength(r.get(), i, 2), peso);
    double dia = ParseDays(PQgetvalue(r.get(), i, 3));
    obs[static_cast<size_t>(i)].assign(PQgetvalue(r.get(), i, 4), static_cast<size_t>(PQgetlength(r.get(), i, 4)));
    total += static_cast<double>(id) + peso + dia;
    chars += nomes[static_cast<size_t>(i)].size() + obs[static_cast<size_t>(i)].size();
  }
  benchmark::DoNotOptimize(total);
  benchmark::DoNotOptimize(chars);
  rows = static_cast<size_t>(n);
  return total;
}

void BM_OpenAndFetch10000Rows(benchmark::State& state) {
  RawResult prep(
      PQprepare(g_db->Raw(), "bench_fetch", "SELECT id, nome, peso, data, obs FROM morvo.bench_item ORDER BY id", 0,
                nullptr));
  if (!RawOk(prep.get())) {
    state.SkipWithError(PQerrorMessage(g_db->Raw()));
    return;
  }
  data::Query q(g_db->registry_);
  q.SetDatabaseName("Data_Base");
  q.SQL().Add("SELECT ID, NOME, PESO, DATA, OBS FROM MORVO.BENCH_ITEM ORDER BY ID");
  double ours = 0, raw = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    size_t raw_rows = 0;
    RawFetch(g_db->Raw(), raw_rows);
    raw += Seconds(t0);

    t0 = Clock::now();
    q.Open();
    double total = 0;
    size_t chars = 0;
    data::Field& id = q.FieldByName("ID");
    data::Field& nome = q.FieldByName("NOME");
    data::Field& peso = q.FieldByName("PESO");
    data::Field& dia = q.FieldByName("DATA");
    data::Field& obs = q.FieldByName("OBS");
    for (q.First(); !q.Eof(); q.Next()) {
      total += id.AsInteger() + peso.AsFloat() + dia.AsDateTime().value;
      chars += nome.AsString().size() + obs.AsString().size();
    }
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(chars);
    const int count = q.RecordCount();
    q.Close();
    const double took = Seconds(t0);
    ours += took;
    state.SetIterationTime(took);
    if (count != 10000 || raw_rows != 10000) state.SkipWithError("wrong row count");
  }
  RawExec(g_db->Raw(), "DEALLOCATE bench_fetch");
  state.counters["raw_ms"] = raw * 1000 / static_cast<double>(state.iterations());
  state.counters["x_raw"] = ours / raw;
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_OpenAndFetch10000Rows)->Unit(benchmark::kMillisecond)->UseManualTime();

constexpr int kInserts = 1000;
constexpr const char* kRawInsert =
    "INSERT INTO morvo.bench_destino (id, nome, peso, data, obs) VALUES ($1, $2, $3, $4, $5)";

// The values of insert i as text, as a client would send them.
struct InsertValues {
  std::string id, peso;
  const char* values[5];
  explicit InsertValues(int i) : id(std::to_string(i)), peso(std::to_string(i * 0.5)) {
    values[0] = id.c_str();
    values[1] = "Item";
    values[2] = peso.c_str();
    values[3] = "2024-05-01 00:00:00";
    values[4] = "cache";
  }
};

// With `savepoints`, each insert in a savepoint of its own, released after
// it: what statement-level atomicity costs the server at the least.
double RawInsertsPipelined(PGconn* c, bool savepoints) {
  auto t0 = Clock::now();
  RawExec(c, "BEGIN");
  if (PQenterPipelineMode(c) != 1) throw std::runtime_error("no pipeline mode");
  int commands = 0;
  auto send = [&](const char* name, int n, const char* const* values) {
    if (PQsendQueryPrepared(c, name, n, values, nullptr, nullptr, 0) != 1) throw std::runtime_error(PQerrorMessage(c));
    ++commands;
  };
  for (int i = 1; i <= kInserts; ++i) {
    InsertValues v(i);
    if (savepoints) send("bench_savepoint", 0, nullptr);
    send("bench_insert", 5, v.values);
    if (savepoints) send("bench_release", 0, nullptr);
  }
  PQpipelineSync(c);
  for (int i = 0; i < commands; ++i) {
    RawResult r(PQgetResult(c));
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw std::runtime_error("raw insert failed");
    while (PGresult* more = PQgetResult(c)) PQclear(more);
  }
  RawResult sync(PQgetResult(c));
  PQexitPipelineMode(c);
  RawExec(c, "COMMIT");
  return Seconds(t0);
}

double RawInsertsRoundTrips(PGconn* c) {
  auto t0 = Clock::now();
  RawExec(c, "BEGIN");
  for (int i = 1; i <= kInserts; ++i) {
    InsertValues v(i);
    RawResult r(PQexecPrepared(c, "bench_insert", 5, v.values, nullptr, nullptr, 0));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK || std::string(PQcmdTuples(r.get())) != "1")
      throw std::runtime_error("raw insert failed");
  }
  RawExec(c, "COMMIT");
  return Seconds(t0);
}

void BM_Apply1000CachedInserts(benchmark::State& state) {
  PGconn* raw = g_db->Raw();
  for (auto [name, sql] : {std::pair{"bench_insert", kRawInsert}, std::pair{"bench_savepoint", "SAVEPOINT s"},
                            std::pair{"bench_release", "RELEASE SAVEPOINT s"}}) {
    RawResult prep(PQprepare(raw, name, sql, 0, nullptr));
    if (!RawOk(prep.get())) {
      state.SkipWithError(PQerrorMessage(raw));
      return;
    }
  }
  data::Query q(g_db->registry_);
  q.SetDatabaseName("Data_Base");
  q.SQL().Add("SELECT ID, NOME, PESO, DATA, OBS FROM MORVO.BENCH_DESTINO WHERE 1 = 0");
  data::UpdateSql upd;
  upd.InsertSQL().Add("INSERT INTO MORVO.BENCH_DESTINO (ID, NOME, PESO, DATA, OBS)");
  upd.InsertSQL().Add("VALUES (:ID, :NOME, :PESO, :DATA, :OBS)");
  q.SetCachedUpdates(true);
  q.SetUpdateObject(&upd);
  double ours = 0, pipelined = 0, with_savepoints = 0, round_trips = 0;
  for (auto _ : state) {
    g_db->Clear();
    pipelined += RawInsertsPipelined(raw, false);
    g_db->Clear();
    with_savepoints += RawInsertsPipelined(raw, true);
    g_db->Clear();
    round_trips += RawInsertsRoundTrips(raw);
    g_db->Clear();
    q.Close();
    q.Open();
    for (int i = 1; i <= kInserts; ++i) {
      q.Append();
      q.FieldByName("ID").SetAsInteger(i);
      q.FieldByName("NOME").SetAsString("Item");
      q.FieldByName("PESO").SetAsFloat(i * 0.5);
      q.FieldByName("DATA").SetAsDateTime(rtl::EncodeDate(2024, 5, 1));
      q.FieldByName("OBS").SetAsString("cache");
      q.Post();
    }
    auto t0 = Clock::now();
    g_db->db_->StartTransaction();
    q.ApplyUpdates();
    g_db->db_->Commit();
    q.CommitUpdates();
    const double took = Seconds(t0);
    ours += took;
    state.SetIterationTime(took);
  }
  RawExec(raw, "DEALLOCATE bench_insert; DEALLOCATE bench_savepoint; DEALLOCATE bench_release");
  const double n = static_cast<double>(state.iterations());
  state.counters["pipeline_ms"] = pipelined * 1000 / n;
  state.counters["savepoint_pipeline_ms"] = with_savepoints * 1000 / n;
  state.counters["round_trips_ms"] = round_trips * 1000 / n;
  state.counters["x_pipeline"] = ours / pipelined;
  state.counters["x_savepoint_pipeline"] = ours / with_savepoints;
  state.counters["x_round_trips"] = ours / round_trips;
  // The least the savepoints allow: raw libpq with them, against the round trips.
  state.counters["floor_x_round_trips"] = with_savepoints / round_trips;
  state.SetItemsProcessed(state.iterations() * kInserts);
}
BENCHMARK(BM_Apply1000CachedInserts)->Unit(benchmark::kMillisecond)->UseManualTime();

// A screen query as the windows write them: 20 lines, binds, the dialect's
// functions, a scalar subquery and the filter and sort markers.
constexpr const char* kScreenQuery = R"(SELECT /*PRG #315*/ I.ID, I.NOME,
       NVL(I.PESO, 0) PESO,
       TO_CHAR(I.DATA, 'DD/MM/YYYY') DIA,
       DECODE(I.SITUACAO, 'A', 'Aberto', 'F', 'Fechado', 'Outro') SITUACAO,
       NVL2(I.OBS, 'S', 'N') TEM_OBS,
       SUBSTR(I.OBS, 1, 10) RESUMO,
       (SELECT COUNT(*)
          FROM MORVO.BENCH_DESTINO D
         WHERE D.ID = I.ID) DESTINOS,
       TRUNC(SYSDATE) - TRUNC(I.DATA) DIAS,
       I.NOME || ' - ' || I.SITUACAO DESCRICAO
  FROM MORVO.BENCH_ITEM I
 WHERE I.ID BETWEEN :INICIO AND :FIM
   AND NVL(I.NOME, ' ') LIKE :NOME || '%'
   AND I.DATA >= TO_DATE(:DESDE, 'DD/MM/YYYY')
   AND I.SITUACAO <> 'X'
 /* Clausula WHERE */
 ORDER BY I.ID
 /* Clausula ORDER BY */
)";

void BM_TranslateScreenQueryUncached(benchmark::State& state) {
  PGconn* raw = g_db->Raw();
  const db::TranslatedSql& t = db::TranslateOracle(kScreenQuery);
  const char* values[] = {"1", "20", "Produto", "01/01/2024"};
  RawResult prep(PQprepare(raw, "bench_screen", t.text.c_str(), 0, nullptr));
  if (!RawOk(prep.get())) {
    state.SkipWithError(PQerrorMessage(raw));
    return;
  }
  double ours = 0, trip = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    RawResult r(PQexecPrepared(raw, "bench_screen", 4, values, nullptr, nullptr, 0));
    trip += Seconds(t0);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 20) {
      state.SkipWithError(PQerrorMessage(raw));
      break;
    }
    t0 = Clock::now();
    db::TranslatedSql mine = db::TranslateOracleWithLocals(kScreenQuery, {}, {});
    benchmark::DoNotOptimize(mine);
    const double took = Seconds(t0);
    ours += took;
    state.SetIterationTime(took);
  }
  RawExec(raw, "DEALLOCATE bench_screen");
  state.counters["round_trip_us"] = trip * 1e6 / static_cast<double>(state.iterations());
  state.counters["x_round_trip"] = ours / trip;
}
BENCHMARK(BM_TranslateScreenQueryUncached)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_Translate80NvlsUncached(benchmark::State& state) {
  std::string sql = "SELECT ";
  for (int i = 1; i <= 80; ++i) sql += (i > 1 ? ",\n       " : "") + fmt::format("NVL(I.PESO, {0}) C{0}", i);
  sql += "\n  FROM MORVO.BENCH_ITEM I WHERE I.ID = :ID";
  double ours = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    db::TranslatedSql mine = db::TranslateOracleWithLocals(sql, {}, {});
    benchmark::DoNotOptimize(mine);
    const double took = Seconds(t0);
    ours += took;
    state.SetIterationTime(took);
  }
  state.counters["us"] = ours * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Translate80NvlsUncached)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchDatabase db;
  db.Start();
  if (::testing::Test::HasFailure()) {
    std::fprintf(stderr, "no database for the benchmark\n");
    return 1;
  }
  g_db = &db;
  benchmark::RunSpecifiedBenchmarks();
  g_db = nullptr;
  db.Stop();
  benchmark::Shutdown();
  return 0;
}
