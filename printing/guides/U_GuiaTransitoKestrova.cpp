/*
 * Prints two guides on the medium page model in two different ways. GuiaKestrova drives a
 * PaginaMedia itself: it measures the observation, reopens the query, settles names and date, then
 * prints the products while one callback draws the frame at a page break and another closes a page
 * with the observation. GuiaKestrovaNorte only overrides steps of GuiaTransitoMedia. In the first
 * class texto_ is used up as it prints, and MontaTexto has to rebuild it before the next page
 * needs it.
 */
#include "printing/guides/U_GuiaTransitoKestrova.h"

#include <optional>
#include <string>

#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_ConsultaRelatorio.h"
#include "printing/certificates/U_CertificadoTranzo.h"
#include "printing/certificates/U_PassosCertificado.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/guides/U_GuiaTransitoMedia.h"

namespace {

constexpr int kLinhaObservacao = 126;
const BandaMedia kBandaKestrova{12, 15, 5, 76, 15, 96, 9, 115, 64, 5, 74, 16};
const BandaMedia kBandaNorte{11, 12, 9, 76, 15, 97, 9, 110, 64, 9, 74, 16};

// The callbacks given to b_ capture this, so an instance must not be copied or moved.
class GuiaKestrova {
 public:
  explicit GuiaKestrova(TF_CertificadoInspecao*& janela)
      : janela_(janela),
        b_(*janela, janela->RDprint2(), kBandaKestrova,
           [this] { QuebraPagina(Rd(), [&] { Moldura(); }, std::nullopt); }) {}

  void Roda() {
    TF_CertificadoInspecao& j = J();
    MontaTexto();
    if (!MemoVazio()) {
      const long n = static_cast<long>(rtl::Length(texto_));
      // Rounds up to whole lines: a memo of 17 characters gives 126 + 4 + 17 = 147, so 1 full line
      // and 1 partial, 2 in all.
      linhas_texto_ = static_cast<int>(n / kLinhaObservacao + (n % kLinhaObservacao > 0 ? 1 : 0));
    }
    // Must come before the names are settled, because a blank edit falls back to the first row of
    // the reopened query.
    ReabreRelatorioKestrova(Q());
    Q().First();
    consignatario_ = ValorEditOuColuna(j, j.edit_consignatario(), "CONSIGNATARIO", TesteEdit::NaoEmBranco);
    data_ = DataEmissao(j, DataReserva::Hoje);
    // When this returns true both names are already set and the sender and shipper edits are
    // ignored.
    if (!RemetenteSorbelim(j, remetente_, embarcador_)) {
      remetente_ = ValorEditOuColuna(j, j.edit_remetente(), "REMETENTE", TesteEdit::NaoEmBranco);
      embarcador_ = ValorEditOuColuna(j, j.edit_embarcador(), "EMBARCADOR", TesteEdit::NaoEmBranco);
    }
    b_.apos_linha = [this] { RodapeObservacao(); };
    // A page break in here draws the frame, so the names, the date and apos_linha have to be set
    // by now.
    b_.Produtos();
    b_.Preenche(MemoVazio() && b_.Usadas() < kBandaKestrova.linhas_pagina);
    // Once the observation is used up, "X" lines fill the page.
    while (!MemoVazio() && b_.Usadas() < kBandaKestrova.linhas_pagina) {
      Imprime(Rd(), b_.linha, 5, PecaObservacaoX(texto_, kLinhaObservacao));
      ++b_.linha;
    }
    Moldura();
  }

 private:
  TF_CertificadoInspecao& J() { return *janela_; }
  host::ReportComponent& Rd() { return J().RDprint2(); }
  host::Query& Q() { return J().Q_Relatorio(); }
  std::string Col(const char* coluna) { return Q().FieldByName(coluna).AsString(); }
  // Tests the memo and not texto_, which starts with stars even for an empty memo and runs empty
  // while "X" lines are still due.
  bool MemoVazio() { return rtl::Trim(J().Memo1().Text()).empty(); }

  // The stars fill the first piece exactly, so "Obs:" starts the second line.
  void MontaTexto() { texto_ = ReplicarTexto("*", kLinhaObservacao) + "Obs:" + rtl::Trim(J().Memo1().Text()); }

  // The observation closes the page when the rows left hold it exactly; the
  // next product opens a new page.
  void RodapeObservacao() {
    if (linhas_texto_ == 0 || b_.Usadas() != kBandaKestrova.linhas_pagina - linhas_texto_) return;
    // To its last character: a last piece of one character still takes its
    // line, padded with "X".
    while (!texto_.empty()) {
      Imprime(J().RDprint1(), b_.linha, 5, PecaObservacaoX(texto_, kLinhaObservacao));
      ++b_.linha;
    }
    // The loop emptied texto_; the next page needs it whole again.
    MontaTexto();
  }

  void Moldura() {
    ImprimeMolduraCarimbo(J(), Rd(),
                          {Col("NOTAS"), remetente_, consignatario_, embarcador_, b_.peso, b_.quantidade, data_, true});
  }

  TF_CertificadoInspecao*& janela_;
  PaginaMedia b_;
  std::string texto_;
  int linhas_texto_ = 0;
  std::string consignatario_, remetente_, embarcador_;
  rtl::DateTime data_{};
};

class GuiaKestrovaNorte : public GuiaTransitoMedia {
 public:
  // An offset of 0 puts "OBS:" and the observation's text both at column 9.
  explicit GuiaKestrovaNorte(TF_CertificadoInspecao*& janela) : GuiaTransitoMedia(janela, kBandaNorte, {9, 0, 16}) {}

 private:
  void Prepara() override {}
  // Takes the row's consignee and ignores the window's edit.
  void ValoresCabecalho() override { consignatario_ = Col("CONSIGNATARIO"); }
  // Not called: nothing joins the memo (MemoDevolvido).
  std::string Juncao() override { return J().Memo1().Text(); }
  rtl::DateTime Data() override { return rtl::Date(); }
  std::string TextoObservacao(const std::string& linha) override { return JustificarTexto(linha, 74); }
  bool MemoDevolvido() const override { return false; }
  // 584 pairs make 1168 characters, so at 72 a line even an empty memo fills all 8 lines.
  void ReescreveMemo() override { ReescreveMemo1(J().Memo1(), 584, 8); }

  void Moldura() override {
    TF_CertificadoInspecao& j = J();
    host::ReportComponent& rd = Rd();
    Imprime(rd, 24, 22, Col("NOTAS"));
    Imprime(rd, 24, 52, j.edSerie().Text());
    Imprime(rd, 24, 76, FormataPeso(b_.peso, 15));
    Imprime(rd, 24, 96, FormataQuantidade(b_.quantidade, 10));
    ImprimeGraus(j, rd, {24, 116}, false);
    Imprime(rd, 26, 86, Col("REMETENTE"));
    Imprime(rd, 27, 86, Diversos(consignatario_));
    // A page break between products is the only frame printed while the
    // query still stands on a row to print.
    if (const std::string origem = Col("ESTABELECIMENTO_ORIGEM"); !origem.empty())
      Imprime(rd, 28, Q().Eof() ? 30 : 24, origem);
    Imprime(rd, 28, 86, Col("EMBARCADOR"));
    Imprime(rd, 29, 28, Col("MEIO_TRANSPORTE"));
    Imprime(rd, 29, 86, Diversos(Col("DESTINO")));
    ImprimeHoraLacre(j, rd, {30, 30}, false);
    // Printed even without a seal number, which leaves " / S.I.F " and its number.
    Imprime(rd, 30, 86, Col("NUMERO_LACRE") + " / S.I.F " + Col("SIF"));
    ImprimeVias(j, rd, {31, 61}, false);
    ImprimeLocalData(j, rd, OrigemLocal::Nenhum, {std::nullopt, {34, 78}, {34, 88}, {34, 128}}, data_, 16, false);
  }
};

}  // namespace

void ImprimeGuiaTransitoKestrova(TF_CertificadoInspecao*& janela) { GuiaKestrova(janela).Roda(); }
void ImprimeGuiaTransitoKestrovaNorte(TF_CertificadoInspecao*& janela) { GuiaKestrovaNorte(janela).Roda(); }
