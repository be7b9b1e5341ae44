/*
 * Prints one transit guide in a single pass over the report query: product rows, then the fill
 * line, the observation and a closing frame. Sender, shipper and consignee are taken once, from
 * the first row, while weight, quantity and invoice change as the rows advance. The page object b_
 * keeps the current line and the page totals and calls back for a frame when a page fills. An
 * invoice change does that work by hand in TrocaNota.
 */
#include "printing/guides/U_GuiaTransitoPlumette.h"

#include <optional>
#include <string>

#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_CertificadoTranzo.h"
#include "printing/certificates/U_ConsultaRelatorio.h"
#include "printing/certificates/U_PassosCertificado.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/guides/U_GuiaTransitoMedia.h"

namespace {

const BandaMedia kBanda{12, 15, 5, 76, 15, 96, 9, 115, 64, 5, 74, 16};

// The observation: the memo keeps ten lines, of which the first five carry
// a piece of its text each, 126 characters taken by position.
constexpr int kLinhasMemo = 10;
constexpr int kPeca = 126;
// First position past the fifth piece: 1 + 5 * 126 = 631, so the printed pieces start at 1, 127,
// 253, 379 and 505.
constexpr long kFimPecas = 631;
constexpr int kCopiasX = 2016;

class GuiaPlumette {
 public:
  explicit GuiaPlumette(TF_CertificadoInspecao*& janela)
      : janela_(janela),
        b_(*janela, janela->RDprint2(), kBanda,
           [this] { QuebraPagina(Rd(), [&] { Moldura(Col("NOTAS")); }, std::nullopt); }) {}

  void Roda() {
    TF_CertificadoInspecao& j = J();
    // Key 0 has to be written before the statement is rebuilt, since the statement takes its
    // orders from it.
    GravaPedidosSelecionados(j);
    RefazConsultaRelatorio(j, VarianteConsultaRelatorio::A);
    Q().First();
    consignatario_ = Col("CONSIGNATARIO");
    if (!RemetenteSorbelim(j, remetente_, embarcador_)) {
      remetente_ = Col("REMETENTE");
      embarcador_ = Col("EMBARCADOR");
    }
    nota_ = Nota();
    b_.Produtos([this] { TrocaNota(); });
    // Exactly 15 products with an empty memo pass false here, so a full page does not break just
    // to hold a fill line.
    b_.Preenche(j.Memo1().Lines().Count() >= 1 || b_.Usadas() < kBanda.linhas_pagina);
    Observacao();
    Moldura(Col("NOTAS"));
  }

 private:
  TF_CertificadoInspecao& J() { return *janela_; }
  host::ReportComponent& Rd() { return J().RDprint2(); }
  host::Query& Q() { return J().Q_Relatorio(); }
  std::string Col(const char* coluna) { return Q().FieldByName(coluna).AsString(); }
  double Nota() { return Q().FieldByName("NOTAS").AsFloat(); }

  // A new invoice closes the page of the last one with its number.
  void TrocaNota() {
    if (Nota() == nota_) return;
    // The query already stands on the new invoice's row, so the old number must come from nota_,
    // not from the column.
    Moldura(rtl::FloatToStr(nota_));
    Rd().Novapagina();
    b_.linha = kBanda.primeira_linha;
    b_.peso = b_.quantidade = 0;
    nota_ = Nota();
  }

  void Observacao() {
    host::Memo& memo = J().Memo1();
    if (*memo.Text() != '\0') ReescreveMemo1(memo, kCopiasX, kLinhasMemo);
    // Text and line count are read after the rewrite, which changes both.
    const std::string texto = memo.Text();
    const int linhas = memo.Lines().Count();
    long posicao = 1;
    for (int i = 0; i < linhas; ++i) {
      b_.TestaPagina();
      if (i == 0 || b_.NoInicio()) Imprime(Rd(), b_.linha, 5, "OBS:");
      if (posicao < kFimPecas) Imprime(Rd(), b_.linha, 9, PecaFixa(texto, posicao, kPeca), 16);
      // Moves on for every memo line, so lines six to ten print no text but still use up rows and
      // can break the page.
      posicao += kPeca;
      ++b_.linha;
    }
  }

  void Moldura(const std::string& notas) {
    ImprimeMolduraCarimbo(J(), Rd(),
                          {notas, remetente_, consignatario_, embarcador_, b_.peso, b_.quantidade, rtl::Date(), false});
  }

  TF_CertificadoInspecao*& janela_;
  PaginaMedia b_;
  std::string consignatario_, remetente_, embarcador_;
  double nota_ = 0;
};

}  // namespace

void ImprimeGuiaTransitoPlumette(TF_CertificadoInspecao*& janela) { GuiaPlumette(janela).Roda(); }
