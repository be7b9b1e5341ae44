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
    Moldura(rtl::FloatToStr(nota_));
    Rd().Novapagina();
    b_.linha = kBanda.primeira_linha;
    b_.peso = b_.quantidade = 0;
    nota_ = Nota();
  }

  void Observacao() {
    host::Memo& memo = J().Memo1();
    if (*memo.Text() != '\0') ReescreveMemo1(memo, kCopiasX, kLinhasMemo);
    const std::string texto = memo.Text();
    const int linhas = memo.Lines().Count();
    long posicao = 1;
    for (int i = 0; i < linhas; ++i) {
      b_.TestaPagina();
      if (i == 0 || b_.NoInicio()) Imprime(Rd(), b_.linha, 5, "OBS:");
      if (posicao < kFimPecas) Imprime(Rd(), b_.linha, 9, PecaFixa(texto, posicao, kPeca), 16);
      posicao += kPeca;
      ++b_.linha;
    }
  }

  void Moldura(const std::string& notas) {
    TF_CertificadoInspecao& j = J();
    host::ReportComponent& rd = Rd();
    Imprime(rd, 27, 18, notas);
    Imprime(rd, 27, 58, j.edSerie().Text());
    Imprime(rd, 27, 76, FormataPeso(b_.peso, 15));
    Imprime(rd, 27, 96, FormataQuantidade(b_.quantidade, 9));
    ImprimeGraus(j, rd, {27, 122}, false);
    Imprime(rd, 29, 28, Col("PONTO_EMBARQUE"));
    Imprime(rd, 29, 84, remetente_);
    Imprime(rd, 31, 28, "CARIMBO OFICIAL");
    Imprime(rd, 31, 84, j.ImprimeDiversos ? std::string("DIVERSOS") : consignatario_);
    const std::string origem = Col("ESTABELECIMENTO_ORIGEM");
    Imprime(rd, 32, 35, origem.empty() ? "S.I.F " + Col("SIF") : origem);
    Imprime(rd, 32, 86, embarcador_);
    Imprime(rd, 34, 33, Col("MEIO_TRANSPORTE"));
    if (j.ImprimeDiversos) {
      Imprime(rd, 34, 86, "DIVERSOS");
    } else {
      Imprime(rd, 34, 84, Col("DESTINO"));
    }
    ImprimeHoraLacre(j, rd, {35, 35}, false);
    Imprime(rd, 35, 84, Col("NUMERO_LACRE") + " / S.I.F " + Col("SIF"));
    ImprimeVias(j, rd, {37, 74}, false);
    ImprimeLocalData(j, rd, OrigemLocal::Nenhum, {std::nullopt, {39, 98}, {39, 110}, {39, 128}}, rtl::Date(), 16,
                     true);
  }

  TF_CertificadoInspecao*& janela_;
  PaginaMedia b_;
  std::string consignatario_, remetente_, embarcador_;
  double nota_ = 0;
};

}  // namespace

void ImprimeGuiaTransitoPlumette(TF_CertificadoInspecao*& janela) { GuiaPlumette(janela).Roda(); }
