// Writing and reading a record shaped like the freight platform's
// load-integration record (the test contract's Integracao2: 270 members of
// every kind, records and three-item arrays of records nested two levels),
// each against a floor measured in the same run:
//   - writing the request against pugixml building the same document, node
//     by node from a prepared list, and saving it ("ratio" of write);
//   - reading the answer against pugixml parsing the same text and visiting
//     every node ("ratio" of read).
// Each iteration times the floor and the layer one after the other, so a busy
// machine slows both alike; the counters are the 95th percentiles. Not a
// test: run it by hand on a Release build without sanitizers.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Ensaio.h"
#include "bench_support/medida.h"
#include "platform/net/soap_message.h"
#include "platform/net/soap_test_contract.h"

namespace {

namespace en = net::testing::ensaio;

// All values follow from n, so every run writes the same record. The narrow fields keep only the
// low bits: Folha(300) stores 44 in F09.
std::unique_ptr<en::Folha2> Folha(int n) {
  auto f = std::make_unique<en::Folha2>();
  f->SetF00("folha " + std::to_string(n));
  f->SetF01(n);
  // Widened before the multiplication, which would overflow 32 bits from n = 3 on.
  f->SetF02(int64_t{n} * 1000000007);
  f->SetF03(n + 0.25);
  f->SetF04(n % 2 == 0);
  f->SetF05(std::make_unique<net::Decimal>(std::to_string(n) + ".125"));
  f->SetF06(std::make_unique<net::XsDateTime>(net::XsDateTime::Parse("2024-03-01T08:30:00.000-03:00")));
  f->SetF07(en::TipoConta::Poupanca);
  f->SetF08(static_cast<int16_t>(n));
  f->SetF09(static_cast<uint8_t>(n));
  return f;
}

// Adds the second level of nesting: one Folha as a member and three more in an array.
std::unique_ptr<en::Ramo2> Ramo(int n) {
  auto r = std::make_unique<en::Ramo2>();
  r->SetR00("ramo " + std::to_string(n));
  r->SetR01(n);
  // From n = 1 on the value needs more than 32 bits: 1 << 33 is 8589934592.
  r->SetR02(int64_t{n} << 33);
  r->SetR03(n * 1.5);
  r->SetR04(true);
  r->SetR05(std::make_unique<net::Decimal>("-" + std::to_string(n) + ".50"));
  r->SetR06(std::make_unique<net::XsDateTime>(net::XsDateTime::Parse("2025-12-31T23:59:59.999Z")));
  r->SetR07(en::TipoConta::Salario);
  r->SetR08(-7);
  r->SetR09(200);
  r->SetRFilha(Folha(n));
  net::SoapArrayValue filhas;
  // The array items get their own numbers: Ramo(4) holds Folha 40, 41 and 42 beside the single
  // Folha 4.
  for (int i = 0; i < 3; ++i) filhas.emplace_back(Folha(n * 10 + i));
  r->SetRFilhas(std::move(filhas));
  return r;
}

// Every member of the record set, through the generic setter by kind.
std::unique_ptr<net::Remotable> Integracao() {
  // The index i is both the place in Members() and the key given to Set, so the record is filled
  // without naming its members. A kind with no case below leaves its member unset.
  auto rec = std::make_unique<en::Integracao2>();
  const std::vector<net::SoapMember>& members = rec->Class().Members();
  for (size_t i = 0; i < members.size(); ++i) {
    const net::SoapType& t = members[i].type();
    const int n = static_cast<int>(i);
    switch (t.kind) {
      case net::SoapKind::String:
        // The accented letters put text beyond ASCII into the document.
        rec->Set(i, "texto do campo " + std::to_string(n) + " com acentuação");
        break;
      case net::SoapKind::Base64:
        // The length is given outright: three control bytes and the six characters of " bytes"
        // make 9, which Base64 writes as 12 characters without padding.
        rec->Set(i, std::string("\x01\x02\x03 bytes", 9));
        break;
      case net::SoapKind::Integer:
      case net::SoapKind::Int16:
      case net::SoapKind::UInt8:
        // The remainder keeps the value in 0 to 99, which fits all three integer kinds, UInt8
        // being the narrowest; member 269 gets 69.
        rec->Set(i, int32_t{n % 100});
        break;
      case net::SoapKind::Int64:
        rec->Set(i, int64_t{n} * 123456789012);
        break;
      case net::SoapKind::Double:
        // Unless n is a multiple of 7 the quotient has no finite binary or decimal form, so the
        // number takes many digits to write.
        rec->Set(i, n / 7.0);
        break;
      case net::SoapKind::Boolean:
        rec->Set(i, n % 3 == 0);
        break;
      case net::SoapKind::Decimal:
        rec->Set(i, net::Decimal(std::to_string(n) + ".0100"));
        break;
      case net::SoapKind::DateTime:
        rec->Set(i, net::XsDateTime::Parse("2024-02-29T12:00:00.000-03:00"));
        break;
      case net::SoapKind::Variant:
        rec->Set(i, rtl::Variant(std::string("variante ") + std::to_string(n)));
        break;
      case net::SoapKind::Enum:
        rec->Set(i, int32_t{n % 4});
        break;
      case net::SoapKind::Record:
        rec->Set(i, std::unique_ptr<net::Remotable>(Ramo(n)));
        break;
      case net::SoapKind::Array: {
        // The cast relies on the kind just tested. The item kind then picks what the three
        // elements hold: records, strings, or for any other kind the integers 0 to 2.
        const net::SoapType& item = static_cast<const net::SoapArray&>(t).item();
        net::SoapArrayValue items;
        for (int k = 0; k < 3; ++k) {
          if (item.kind == net::SoapKind::Record)
            items.emplace_back(std::unique_ptr<net::Remotable>(Ramo(n + k)));
          else if (item.kind == net::SoapKind::String)
            items.emplace_back("item " + std::to_string(k));
          else
            items.emplace_back(int32_t{k});
        }
        rec->Set(i, std::move(items));
        break;
      }
    }
  }
  return rec;
}

// One node of the written document, for the floor to build it again.
struct Node {
  int parent;  // index, -1 for the document
  std::string name, text;
  std::vector<std::pair<std::string, std::string>> attributes;
};

// Lists the elements depth first, so a parent stands before its children: a holding b and c gives
// a with parent -1, then b and c with parent 0. The strings are copied, so the list outlives the
// parsed document. Text and declaration nodes get no entry; an element's text is kept in its own
// entry through child_value.
void Flatten(pugi::xml_node n, int parent, std::vector<Node>& out) {
  for (pugi::xml_node c : n.children()) {
    if (c.type() != pugi::node_element) continue;
    Node node{parent, c.name(), c.child_value(), {}};
    for (pugi::xml_attribute a : c.attributes()) node.attributes.emplace_back(a.name(), a.value());
    out.push_back(std::move(node));
    // The node was pushed just before, so its index is size - 1; recursing before the push would
    // give the children a wrong parent.
    Flatten(c, static_cast<int>(out.size()) - 1, out);
  }
}

// Gathers the pieces pugixml hands over during a save into one string.
struct Writer : pugi::xml_writer {
  std::string s;
  void write(const void* data, size_t size) override { s.append(static_cast<const char*>(data), size); }
};

// Runs wholly inside the timed floor, freeing of the document included. The declaration is added
// by hand because Flatten skips it.
std::string BuildAndSave(const std::vector<Node>& nodes) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  std::vector<pugi::xml_node> made;
  made.reserve(nodes.size());
  for (const Node& n : nodes) {
    // made[i] is the element built for nodes[i], so a parent must come earlier in the list than
    // its children, as Flatten leaves it.
    pugi::xml_node parent = n.parent < 0 ? pugi::xml_node(doc) : made[n.parent];
    pugi::xml_node el = parent.append_child(n.name.c_str());
    for (const auto& [k, v] : n.attributes) el.append_attribute(k.c_str()) = v.c_str();
    if (!n.text.empty()) el.text() = n.text.c_str();
    made.push_back(el);
  }
  Writer w;
  // Raw format adds no indentation or line breaks, so the floor does not spend time on them.
  doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
  return w.s;
}

// Adds up the lengths of names and values so that each string is really read; the sum itself has
// no meaning beyond giving the caller a result to keep alive.
size_t Visit(pugi::xml_node n) {
  size_t seen = 0;
  for (pugi::xml_node c : n.children()) {
    seen += std::char_traits<char>::length(c.name()) + std::char_traits<char>::length(c.value());
    for (pugi::xml_attribute a : c.attributes()) seen += std::char_traits<char>::length(a.value());
    seen += Visit(c);
  }
  return seen;
}

struct Fixture {
  net::SoapRegistries registries;
  std::vector<net::SoapValue> args;
  std::vector<Node> nodes;
  std::string answer;

  // The order matters: the types are registered before the request is written, and that one
  // request then yields both the floor's node list and the answer to be read, so the two
  // benchmarks work on the same record.
  Fixture() {
    en::RegistraEnsaio(registries);
    args.emplace_back(Integracao());
    const std::string request = net::WriteRequest(registries, en::IEnsaio::Info(), "Integra", args);
    pugi::xml_document doc;
    doc.load_string(request.c_str());
    Flatten(doc, -1, nodes);
    answer = net::testing::AnswerOf(request, "Integra", "IntegraResult");
  }
};

// Built on the first call and shared by both benchmarks. They call it before their loops, so its
// cost is not measured.
Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_WriteLoadIntegration(benchmark::State& state) {
  Fixture& f = Shared();
  std::vector<double> ours, floor;
  size_t bytes = 0;
  for (auto _ : state) {
    auto t0 = bench::Relogio::now();
    std::string built = BuildAndSave(f.nodes);
    // One clock reading ends the floor and starts the layer, so nothing runs untimed between them.
    // Both strings are freed at the end of the iteration, after t2.
    auto t1 = bench::Relogio::now();
    std::string written = net::WriteRequest(f.registries, en::IEnsaio::Info(), "Integra", f.args);
    auto t2 = bench::Relogio::now();
    benchmark::DoNotOptimize(built);
    bytes = written.size();
    floor.push_back(bench::Us(t1 - t0));
    ours.push_back(bench::Us(t2 - t1));
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["nodes"] = static_cast<double>(f.nodes.size());
  bench::Razao(state, "p95_write_us", bench::P95(ours), bench::P95(floor));
}
// The library may call the function several times with growing iteration counts. The sample
// vectors are local, so each call takes its percentiles from its own samples, and a second of
// running gives them many.
BENCHMARK(BM_WriteLoadIntegration)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_ReadLoadIntegration(benchmark::State& state) {
  Fixture& f = Shared();
  std::vector<double> ours, floor;
  for (auto _ : state) {
    auto t0 = bench::Relogio::now();
    {
      pugi::xml_document doc;
      doc.load_buffer(f.answer.data(), f.answer.size());
      // Keeps the compiler from dropping a walk whose result is otherwise unused. The block around
      // it destroys the document before t1, so freeing it counts as part of the floor.
      benchmark::DoNotOptimize(Visit(doc));
    }
    auto t1 = bench::Relogio::now();
    {
      // One slot, for the single argument the request carries. The slots and the result are
      // destroyed before t2, so the layer pays for freeing its records as the floor does for its
      // document.
      std::vector<net::SoapValue> io(1);
      net::SoapValue r = net::ReadResponse(f.registries, en::IEnsaio::Info(), "Integra", f.answer, io);
      benchmark::DoNotOptimize(r.Record());
    }
    auto t2 = bench::Relogio::now();
    floor.push_back(bench::Us(t1 - t0));
    ours.push_back(bench::Us(t2 - t1));
  }
  bench::Razao(state, "p95_read_us", bench::P95(ours), bench::P95(floor));
}
BENCHMARK(BM_ReadLoadIntegration)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
