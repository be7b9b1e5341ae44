// Timings of the dataset layer on the real server: opening a query and
// reading 10,000 rows through its fields, and applying 1,000 cached inserts
// through an update object in one transaction. Not a test: run it by hand,
// with the private server up (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/db/testing/database_test.h"

namespace {

// The per-test database of the test fixture, made once for the whole run.
class BenchDatabase : public db::testing::DatabaseTest {
 public:
  void Start() {
    SetUp();
    Exec(R"(
      CREATE TABLE morvo.bench_item (
        id numeric(9) PRIMARY KEY, nome varchar(40), peso numeric(12,3), data oracle.date, obs varchar(200));
      GRANT SELECT, INSERT, UPDATE, DELETE ON morvo.bench_item TO "MORVO_USER";
      INSERT INTO morvo.bench_item
        SELECT g, 'Produto ' || g, g * 1.125, timestamp '2024-01-01' + g * interval '1 minute', 'obs ' || g
          FROM generate_series(1, 10000) g;
      CREATE TABLE morvo.bench_destino (LIKE morvo.bench_item);
      GRANT SELECT, INSERT, UPDATE, DELETE ON morvo.bench_destino TO "MORVO_USER";)");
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

  data::DatabaseRegistry registry_;
  db::testing::Handle handle_;
  std::unique_ptr<data::Database> db_;
};

BenchDatabase* g_db = nullptr;

void BM_OpenAndFetch10000Rows(benchmark::State& state) {
  data::Query q(g_db->registry_);
  q.SetDatabaseName("Data_Base");
  q.SQL().Add("SELECT ID, NOME, PESO, DATA, OBS FROM MORVO.BENCH_ITEM ORDER BY ID");
  for (auto _ : state) {
    q.Open();
    double total = 0;
    size_t chars = 0;
    data::Field& id = q.FieldByName("ID");
    data::Field& nome = q.FieldByName("NOME");
    data::Field& peso = q.FieldByName("PESO");
    data::Field& dia = q.FieldByName("DATA");
    for (q.First(); !q.Eof(); q.Next()) {
      total += id.AsInteger() + peso.AsFloat() + dia.AsDateTime().value;
      chars += nome.AsString().size();
    }
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(chars);
    if (q.RecordCount() != 10000) state.SkipWithError("wrong row count");
    q.Close();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_OpenAndFetch10000Rows)->Unit(benchmark::kMillisecond);

void BM_Apply1000CachedInserts(benchmark::State& state) {
  data::Query q(g_db->registry_);
  q.SetDatabaseName("Data_Base");
  q.SQL().Add("SELECT ID, NOME, PESO, DATA, OBS FROM MORVO.BENCH_DESTINO WHERE 1 = 0");
  data::UpdateSql upd;
  upd.InsertSQL().Add("INSERT INTO MORVO.BENCH_DESTINO (ID, NOME, PESO, DATA, OBS)");
  upd.InsertSQL().Add("VALUES (:ID, :NOME, :PESO, :DATA, :OBS)");
  q.SetCachedUpdates(true);
  q.SetUpdateObject(&upd);
  for (auto _ : state) {
    state.PauseTiming();
    g_db->Clear();
    q.Close();
    q.Open();
    for (int i = 1; i <= 1000; ++i) {
      q.Append();
      q.FieldByName("ID").SetAsInteger(i);
      q.FieldByName("NOME").SetAsString("Item");
      q.FieldByName("PESO").SetAsFloat(i * 0.5);
      q.FieldByName("DATA").SetAsDateTime(rtl::EncodeDate(2024, 5, 1));
      q.FieldByName("OBS").SetAsString("cache");
      q.Post();
    }
    state.ResumeTiming();
    g_db->db_->StartTransaction();
    q.ApplyUpdates();
    g_db->db_->Commit();
    q.CommitUpdates();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Apply1000CachedInserts)->Unit(benchmark::kMillisecond);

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
