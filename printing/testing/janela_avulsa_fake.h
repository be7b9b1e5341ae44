// A stand-alone window for the layouts' tests: edits, product rows and a memo
// in memory, and a report component that records every call as it comes.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/print_request.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/text.h"

namespace printing_testing {

struct Impressao {
  int pagina, linha, coluna;
  std::string texto;
  int fonte;
};

// Records every print, also those a real component would refuse.
class RelatorioGravado : public host::ReportComponent {
 public:
  std::vector<Impressao> impressoes;
  int pagina = 1;
  int linhas = 44, colunas = 136;

  bool ImpF(int32_t l, int32_t c, const char* t, uint16_t f, int32_t) override {
    impressoes.push_back({pagina, l, c, t, f});
    return true;
  }
  bool Imp(int32_t l, int32_t c, const char* t, int32_t cor) override { return ImpF(l, c, t, 0, cor); }
  std::function<void()> ao_nova_pagina;  // after each new page
  int32_t Novapagina() override {
    ++pagina;
    if (ao_nova_pagina) ao_nova_pagina();
    return pagina;
  }
  int32_t TamanhoQteLinhas() const override { return linhas; }
  void TamanhoQteLinhas(int32_t v) override { linhas = v; }
  int32_t TamanhoQteColunas() const override { return colunas; }
  void TamanhoQteColunas(int32_t v) override { colunas = v; }
  std::map<int32_t, int32_t> opcoes;  // the enumerated settings set, by which
  void OpcaoPagina(int32_t qual, int32_t ordinal) override { opcoes[qual] = ordinal; }

  // The prints at one line and column, in order.
  std::vector<Impressao> Em(int pag, int l, int c) const {
    std::vector<Impressao> r;
    for (const Impressao& i : impressoes)
      if (i.pagina == pag && i.linha == l && i.coluna == c) r.push_back(i);
    return r;
  }
  // The one text at a place, or "<none>" / "<several>".
  std::string Texto(int pag, int l, int c) const {
    auto r = Em(pag, l, c);
    if (r.empty()) return "<none>";
    if (r.size() > 1) return "<several>";
    return r[0].texto;
  }
};

class CampoFake : public host::Field {
 public:
  std::string valor;
  bool IsNull() const override { return valor.empty(); }
  const char* AsString() const override { return valor.c_str(); }
  double AsFloat() const override { return valor.empty() ? 0 : std::stod(valor); }
  int32_t AsInteger() const override { return valor.empty() ? 0 : std::stoi(valor); }
  double AsDateTime() const override { return AsFloat(); }
};

// Rows of named columns; names match without regard to case.
class ConsultaFake : public host::Query {
 public:
  std::vector<std::map<std::string, std::string>> linhas;  // upper-case names
  size_t atual = 0;
  std::string sql;
  CampoFake campo;

  bool fim = false;  // past the last row; the last row stays current
  void Open() override { First(); }
  void Close() override {}
  bool Active() const override { return true; }
  void First() override {
    atual = 0;
    fim = linhas.empty();
  }
  void Next() override {
    if (atual + 1 < linhas.size()) {
      ++atual;
    } else {
      fim = true;
    }
  }
  bool Eof() const override { return fim || linhas.empty(); }
  int32_t RecordCount() const override { return static_cast<int32_t>(linhas.size()); }
  // On an empty query a field reads as null, as the host's queries read it.
  host::Field& FieldByName(const char* nome) override {
    // A query without rows reads every field as null, as the host's does.
    if (linhas.empty()) {
      campo.valor.clear();
      return campo;
    }
    if (atual >= linhas.size()) throw std::runtime_error("no current row");
    auto it = linhas[atual].find(rtl::UpperCase(nome));
    if (it == linhas[atual].end()) throw std::runtime_error(std::string("no field ") + nome);
    campo.valor = it->second;
    return campo;
  }
  const char* SQLText() const override { return sql.c_str(); }
  void SetSQLText(const char* s) override { sql = s; }
  int64_t GetBookmark() const override { return static_cast<int64_t>(atual); }
  void GotoBookmark(int64_t m) override {
    atual = static_cast<size_t>(m);
    fim = false;
  }
};

class EditFake : public host::Edit {
 public:
  std::string texto;
  const char* Text() const override { return texto.c_str(); }
  void SetText(const char* t) override { texto = t; }
};

class MemoFake : public host::Memo, public host::Strings {
 public:
  std::string texto;
  std::vector<std::string> linhas;  // as shown; the tests set both
  const char* Text() const override { return texto.c_str(); }
  // The host's memo shows a text set anew in its lines.
  void SetText(const char* t) override { Define(t); }
  host::Strings& Lines() override { return *this; }
  int32_t Count() const override { return static_cast<int32_t>(linhas.size()); }
  const char* Get(int32_t i) const override { return linhas.at(static_cast<size_t>(i)).c_str(); }
  void Define(const std::string& t) {
    texto = t;
    linhas = t.empty() ? std::vector<std::string>{} : rtl::SplitLines(t);
  }
};

class JanelaAvulsaFake : public TF_CertificadoInspecaoAvulsa {
 public:
  EditFake edits[16];
  ConsultaFake produtos, empresa;
  RelatorioGravado relatorio;
  MemoFake memo;

  JanelaAvulsaFake() {
    edits[3].texto = "PLACA: ";
    edits[5].texto = "00:00:00";
    edits[7].texto = "03";
    edits[9].texto = "1";
    edits[10].texto = "0";
    edits[11].texto = "GRAUS";
    empresa.linhas.push_back({{"DESCRICAO_CIDADE", "CHAPECÓ - SC"}});
  }
  void Produto(const std::string& descricao, double peso, double volume, const std::string& natureza) {
    produtos.linhas.push_back({{"DESCRICAO", descricao},
                               {"PESO", std::to_string(peso)},
                               {"VOLUME", std::to_string(volume)},
                               {"NATUREZA", natureza}});
  }

  host::Edit& Edit2() override { return edits[2]; }
  host::Edit& Edit3() override { return edits[3]; }
  host::Edit& Edit4() override { return edits[4]; }
  host::Edit& Edit5() override { return edits[5]; }
  host::Edit& Edit6() override { return edits[6]; }
  host::Edit& Edit7() override { return edits[7]; }
  host::Query& Q_Certificado_Avulsa() override { return produtos; }
  host::ReportComponent& RDprint1() override { return relatorio; }
  host::Edit& Edit9() override { return edits[9]; }
  host::Edit& Edit8() override { return edits[8]; }
  host::Query& Q_Empresa() override { return empresa; }
  host::Edit& Edit10() override { return edits[10]; }
  host::Edit& Edit11() override { return edits[11]; }
  host::Edit& Edit12() override { return edits[12]; }
  host::Edit& Edit13() override { return edits[13]; }
  host::Edit& Edit14() override { return edits[14]; }
  host::Edit& Edit15() override { return edits[15]; }
  host::Memo& Memo1() override { return memo; }
};

// A layout's run on the fake window, today being the clock's date.
class JanelaAvulsaTest : public ::testing::Test {
 protected:
  void SetUp() override { rtl::SetDefaultClock(&relogio_); }
  void TearDown() override { rtl::SetDefaultClock(nullptr); }
  void Imprime(void (*rotina)(TF_CertificadoInspecaoAvulsa*&)) {
    TF_CertificadoInspecaoAvulsa* variavel = &j_;
    rotina(variavel);
  }
  const RelatorioGravado& R() const { return j_.relatorio; }

  struct ItemEsperado {
    int linha, coluna;
    std::string texto;
    int fonte;
  };
  // Each item printed once on the page, with that text and font set.
  void EsperaItens(int pagina, const std::vector<ItemEsperado>& itens) const {
    for (const ItemEsperado& i : itens) {
      SCOPED_TRACE(i.texto);
      auto r = R().Em(pagina, i.linha, i.coluna);
      ASSERT_EQ(r.size(), 1u);
      EXPECT_EQ(r[0].texto, i.texto);
      EXPECT_EQ(r[0].fonte, i.fonte);
    }
  }

  rtl::VirtualClock relogio_{rtl::EncodeDateTime(2026, 3, 7, 10, 0, 0)};
  JanelaAvulsaFake j_;
};

}  // namespace printing_testing
