// The certificate window of the medium layouts' tests: its two report
// components write into one report (one page count, each keeping its own
// prints), and Q_Relatorio may run its statement on the real server, as the
// host's does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/library.h"
#include "host/print_certificate_window.h"
#include "printing/testing/janela_certificado_fake.h"

namespace printing_testing {


class LadoGravado : public RelatorioGravado {
 public:
  explicit LadoGravado(int* comum) : comum_(comum) {}
  bool ImpF(int32_t l, int32_t c, const char* t, uint16_t f, int32_t cor) override {
    pagina = *comum_;
    return RelatorioGravado::ImpF(l, c, t, f, cor);
  }
  bool Imp(int32_t l, int32_t c, const char* t, int32_t cor) override {
    ++padrao;
    return ImpF(l, c, t, 0, cor);
  }
  int32_t Novapagina() override { return pagina = ++*comum_; }
  void OpcaoPagina(int32_t qual, int32_t ordinal) override { opcoes.push_back({qual, ordinal}); }

  int padrao = 0;  // prints with the default font
  std::vector<std::pair<int, int>> opcoes;

 private:
  int* comum_;
};

class JanelaMedia : public JanelaCertificadoFake {
 public:
  int paginas = 1;
  LadoGravado l1{&paginas}, l2{&paginas};
  std::unique_ptr<host::DataQuery> servidor;

  host::ReportComponent& RDprint1() override { return l1; }
  host::ReportComponent& RDprint2() override { return l2; }
  host::Query& Q_Relatorio() override { return servidor ? static_cast<host::Query&>(*servidor) : relatorio; }

  // Ready to print again from the same window: nothing printed, page 1, the
  // DIVERSOS decision not yet taken.
  void NovaImpressao() {
    l1.impressoes.clear();
    l2.impressoes.clear();
    paginas = 1;
    ImprimeDiversos = DiversosVerificado = false;
  }

  // From here on Q_Relatorio runs on "Data_Base".
  void NoServidor() { servidor = std::make_unique<host::DataQuery>(core::Databases().Get(core::kDataBase)); }

  // The one text at a place, from either component; "<none>" / "<several>".
  std::string Texto(int pagina, int linha, int coluna) const {
    auto a = l1.Em(pagina, linha, coluna), b = l2.Em(pagina, linha, coluna);
    if (a.size() + b.size() == 0) return "<none>";
    if (a.size() + b.size() > 1) return "<several>";
    return a.empty() ? b[0].texto : a[0].texto;
  }

  // Each line from `de` to `ate` at a column: P a product, * a star line,
  // X a line of "X", T the "Temp.: " line, g the unlabelled degrees, C
  // "CONTINUA...", o other text, . nothing, ! several prints.
  std::string Corpo(int pagina, int de, int ate, int coluna) const {
    std::string out;
    for (int l = de; l <= ate; ++l) {
      const std::string t = Texto(pagina, l, coluna);
      if (t == "<none>") {
        out += '.';
      } else if (t == "<several>") {
        out += '!';
      } else if (t.rfind("PRODUTO", 0) == 0) {
        out += 'P';
      } else if (!t.empty() && t.find_first_not_of('*') == std::string::npos) {
        out += '*';
      } else if (!t.empty() && t.find_first_not_of('X') == std::string::npos) {
        out += 'X';
      } else if (t.rfind("Temp.: ", 0) == 0) {
        out += 'T';
      } else if (t == grau1.texto + " " + grau2.texto) {
        out += 'g';
      } else if (t == "CONTINUA...") {
        out += 'C';
      } else {
        out += 'o';
      }
    }
    return out;
  }

  // A report row with every column the medium layouts read.
  void Linha(const std::string& descricao, const std::string& notas = "9001") {
    relatorio.linhas.push_back({{"DESCRICAO", descricao},
                                {"PESO", "100.5"},
                                {"QUANTIDADE", "1"},
                                {"NATUREZA_VOLUME", "CAIXAS"},
                                {"CONSIGNATARIO", "Supermercados Boa Compra Ltda"},
                                {"DESTINO", "Curitiba - PR"},
                                {"REMETENTE", "Frigorífico Morvo Ltda"},
                                {"EMBARCADOR", "Morvo Embarques"},
                                {"NOTAS", notas},
                                {"MEIO_TRANSPORTE", "TRUCK PLACA: ABC1D23"},
                                {"PLACA_VEICULO", "ABC1D23"},
                                {"NUMERO_LACRE", "L-77"},
                                {"SIF_EMPRESA", "1234"},
                                {"SIF", "1234"},
                                {"NOME_FANTASIA", "MORVO"},
                                {"ESTABELECIMENTO_ORIGEM", "EST 1234"},
                                {"PONTO_EMBARQUE", "Chapecó - SC"},
                                {"CODIGO_EMPRESA", "1"},
                                {"DATA_EMISSAO", "45342"},  // 2024-02-20
                                {"OBSERVACAO_CERTIFICADO", ""}});
  }
  void Linhas(int n) {
    for (int i = 1; i <= n; ++i) Linha("PRODUTO " + std::to_string(i));
  }
};

// A print expected at a place of a page; font -1 takes any.
struct ItemImpresso {
  int pagina, linha, coluna;
  std::string texto;
  int fonte = 64;
};

inline void Confere(const JanelaMedia& m, const std::vector<ItemImpresso>& itens) {
  for (const ItemImpresso& i : itens) {
    SCOPED_TRACE(std::to_string(i.pagina) + ":" + std::to_string(i.linha) + "," + std::to_string(i.coluna));
    EXPECT_EQ(m.Texto(i.pagina, i.linha, i.coluna), i.texto);
    for (const auto* rd : {&m.l1, &m.l2})
      for (const auto& impresso : rd->Em(i.pagina, i.linha, i.coluna))
        if (i.fonte >= 0) EXPECT_EQ(impresso.fonte, i.fonte);
  }
}

}  // namespace printing_testing
