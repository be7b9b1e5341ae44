// The floors of the SOAP benchmarks and their two timed loops: writing a
// request against pugixml building the same document node by node from a
// prepared list and saving it; reading the answer against pugixml parsing
// the same text and visiting every node. Each iteration times the floor and
// the layer one after the other, so a busy machine slows both alike; the
// counters are the 95th percentiles.
#pragma once

#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "platform/net/soap_message.h"
#include "platform/net/soap_test_contract.h"

namespace bench::soap {

// One node of the written document, for the floor to build it again.
struct Node {
  int parent;  // index, -1 for the document
  std::string name, text;
  std::vector<std::pair<std::string, std::string>> attributes;
};

inline void Flatten(pugi::xml_node n, int parent, std::vector<Node>& out) {
  for (pugi::xml_node c : n.children()) {
    if (c.type() != pugi::node_element) continue;
    Node node{parent, c.name(), c.child_value(), {}};
    for (pugi::xml_attribute a : c.attributes()) node.attributes.emplace_back(a.name(), a.value());
    out.push_back(std::move(node));
    Flatten(c, static_cast<int>(out.size()) - 1, out);
  }
}

struct Writer : pugi::xml_writer {
  std::string s;
  void write(const void* data, size_t size) override { s.append(static_cast<const char*>(data), size); }
};

inline std::string BuildAndSave(const std::vector<Node>& nodes) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  std::vector<pugi::xml_node> made;
  made.reserve(nodes.size());
  for (const Node& n : nodes) {
    pugi::xml_node parent = n.parent < 0 ? pugi::xml_node(doc) : made[n.parent];
    pugi::xml_node el = parent.append_child(n.name.c_str());
    for (const auto& [k, v] : n.attributes) el.append_attribute(k.c_str()) = v.c_str();
    if (!n.text.empty()) el.text() = n.text.c_str();
    made.push_back(el);
  }
  Writer w;
  doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
  return w.s;
}

inline size_t Visit(pugi::xml_node n) {
  size_t seen = 0;
  for (pugi::xml_node c : n.children()) {
    seen += std::char_traits<char>::length(c.name()) + std::char_traits<char>::length(c.value());
    for (pugi::xml_attribute a : c.attributes()) seen += std::char_traits<char>::length(a.value());
    seen += Visit(c);
  }
  return seen;
}

// One operation's request carrying one record, with the floor's node list and
// the answer (the request read back as the operation's answer). `registries` and `iface` must outlive it.
struct RoundTrip {
  const net::SoapRegistries& registries;
  const net::SoapInterface& iface;
  std::string operation;
  std::vector<net::SoapValue> args;
  std::vector<Node> nodes;
  std::string answer;

  RoundTrip(const net::SoapRegistries& r, const net::SoapInterface& i, std::string op, net::SoapValue record)
      : registries(r), iface(i), operation(std::move(op)) {
    args.push_back(std::move(record));
    const std::string request = net::WriteRequest(registries, iface, operation, args);
    pugi::xml_document doc;
    doc.load_string(request.c_str());
    Flatten(doc, -1, nodes);
    answer = net::testing::AnswerOf(request, operation, operation + "Result");
  }
};

inline void TimeWrite(benchmark::State& state, const RoundTrip& f) {
  std::vector<double> ours, floor;
  size_t bytes = 0;
  for (auto _ : state) {
    auto t0 = Relogio::now();
    std::string built = BuildAndSave(f.nodes);
    auto t1 = Relogio::now();
    std::string written = net::WriteRequest(f.registries, f.iface, f.operation, f.args);
    auto t2 = Relogio::now();
    benchmark::DoNotOptimize(built);
    bytes = written.size();
    floor.push_back(Us(t1 - t0));
    ours.push_back(Us(t2 - t1));
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["nodes"] = static_cast<double>(f.nodes.size());
  Razao(state, "p95_write_us", P95(ours), P95(floor));
}

inline void TimeRead(benchmark::State& state, const RoundTrip& f) {
  std::vector<double> ours, floor;
  for (auto _ : state) {
    auto t0 = Relogio::now();
    {
      pugi::xml_document doc;
      doc.load_buffer(f.answer.data(), f.answer.size());
      benchmark::DoNotOptimize(Visit(doc));
    }
    auto t1 = Relogio::now();
    {
      std::vector<net::SoapValue> io(f.args.size());
      net::SoapValue r = net::ReadResponse(f.registries, f.iface, f.operation, f.answer, io);
      benchmark::DoNotOptimize(r.Record());
    }
    auto t2 = Relogio::now();
    floor.push_back(Us(t1 - t0));
    ours.push_back(Us(t2 - t1));
  }
  Razao(state, "p95_read_us", P95(ours), P95(floor));
}

}  // namespace bench::soap
