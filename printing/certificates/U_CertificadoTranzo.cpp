/*
 * Prints a certificate in one pass over Q_Relatorio, moving a line counter down a fixed band of
 * the page. Each entry point puts the query on its first row, keeps the header values read there,
 * then runs product rows, fill line, observation and final frame in that order. PaginaMedia holds
 * the counter and the page totals. When a step tests a full band, it calls back into PaginaTranzo,
 * whose frame combines the kept values with the query's current row. A band that ends exactly full
 * is left alone until a further step tests it, so the final frame may close it.
 */
#include "printing/certificates/U_CertificadoTranzo.h"

#include <optional>
#include <string>

#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_PassosCertificado.h"
#include "printing/certificates/U_PassosImpressao.h"

namespace {

enum class Membro { Tranzo, TranzoPara, Ferlinx };

// Font set 0: the report's default font.
constexpr uint16_t kPadrao = 0;

const BandaMedia& Geo(Membro m) {
  static const BandaMedia tranzo{15, 10, 6, 68, 15, 92, 10, 110, 64, 6, 73, 16};
  static const BandaMedia para{15, 14, 4, 66, 15, 85, 10, 108, 64, 4, 73, 16};
  static const BandaMedia ferlinx{12, 10, 4, 55, 10, 66, 7, 78, kPadrao, 3, 90, kPadrao,
                                  "QUANTIDADE", "NATUREZA_VOLUME", 50};
  return m == Membro::Tranzo ? tranzo : m == Membro::TranzoPara ? para : ferlinx;
}

// Font 0 must bypass Imprime and go to the component's own Imp, so that no font set is passed for
// the text.
void Escreve(host::ReportComponent& rd, int linha, int coluna, const std::string& texto, uint16_t fonte) {
  if (fonte == kPadrao) {
    rd.Imp(linha, coluna, texto.c_str(), host::kCorNenhuma);
  } else {
    Imprime(rd, linha, coluna, texto, fonte);
  }
}

// One run of the page model.
class PaginaTranzo {
 public:
  // Declaration order matters: b_ is built from Rd() and g_, so janela_, m_ and g_ must stay
  // declared before it. The break callback holds this object's address, so the object must not be
  // copied or moved.
  PaginaTranzo(TF_CertificadoInspecao*& janela, Membro m)
      : janela_(janela), m_(m), g_(Geo(m)), b_(*janela, Rd(), g_, [this] { PaginaCheia(); }) {}

  TF_CertificadoInspecao& J() { return *janela_; }
  host::ReportComponent& Rd() { return m_ == Membro::TranzoPara ? J().RDprint2() : J().RDprint1(); }
  host::Query& Q() { return J().Q_Relatorio(); }
  std::string Col(const char* c) { return Q().FieldByName(c).AsString(); }
  int Usadas() const { return b_.Usadas(); }
  std::string Diversos(const std::string& valor) { return J().ImprimeDiversos ? "DIVERSOS" : valor; }

  void Prepara() {
    if (m_ == Membro::Ferlinx) {
      host::ReportComponent& rd = J().RDprint1();
      rd.TamanhoQteLinhas(44);
      rd.TamanhoQteColunas(94);
      rd.OpcaoPagina(2, 1);
    } else {
      J().RDprint2().OpcaoPagina(2, 3);
    }
  }

  // The Tranzo forms' kept values.
  void ValoresTranzo() {
    // Read while the query stands on the first row, so the frames of later pages do not follow
    // rows that differ. Sender and shipper both fall back to the REMETENTE column and carry the
    // SIF number in front, as in "1234 - EMB EDIT"; the consignee has no prefix.
    TF_CertificadoInspecao& j = J();
    const std::string sif = Col("SIF_EMPRESA") + " - ";
    remetente_ = sif + ValorEditOuColuna(j, j.edit_remetente(), "REMETENTE", TesteEdit::NaoEmBranco);
    consignatario_ = EditPreenchido(j.edit_consignatario(), TesteEdit::NaoEmBranco)
                         ? rtl::Trim(j.edit_consignatario().Text())
                         : Col("CONSIGNATARIO");
    embarcador_ = sif + ValorEditOuColuna(j, j.edit_embarcador(), "REMETENTE", TesteEdit::NaoEmBranco);
    data_ = DataEmissao(j, DataReserva::ColunaDataEmissao);
  }

  void MolduraTranzo() {
    TF_CertificadoInspecao& j = J();
    host::ReportComponent& rd = Rd();
    Imprime(rd, 25, 22, Col("NOTAS"));
    Imprime(rd, 25, 52, j.edSerie().Text());
    // Until MolduraFinal sets the flag no totals are printed. Those of the last frame cover its
    // own page, since each break zeroes them.
    if (final_) {
      Imprime(rd, 25, 68, FormataPeso(b_.peso, 15));
      Imprime(rd, 25, 92, FormataQuantidade(b_.quantidade, 10));
    }
    Imprime(rd, 27, 90, DadosDesdobramento(j, ItemDesdobramento::Remetente, remetente_));
    Imprime(rd, 28, 90, Diversos(consignatario_));
    Imprime(rd, 28, 28,
            DadosDesdobramento(j, ItemDesdobramento::Marca, Col("NOME_FANTASIA") + " - S.I.F.: " + Col("SIF_EMPRESA")));
    Imprime(rd, 29, 35, DadosDesdobramento(j, ItemDesdobramento::EstabelecimentoOrigem, Col("ESTABELECIMENTO_ORIGEM")));
    if (Desdobramento(j)) {
      Imprime(j.RDprint2(), 29, 90, j.edtEmbarcador().Text());
    } else {
      Imprime(rd, 29, 90, embarcador_);
    }
    Imprime(rd, 30, 52, Col("PLACA_VEICULO"));
    Imprime(rd, 30, 90, Diversos(Col("DESTINO")));
    ImprimeHoraLacre(j, rd, {31, 35}, true);
    Imprime(rd, 31, 90, Col("NUMERO_LACRE"));
    if (const auto vias = TextoVias(j, true)) Escreve(rd, 33, 71, *vias, kPadrao);
    Imprime(rd, 35, 54,
            rtl::Copy(DadosDesdobramento(j, ItemDesdobramento::PontoEmbarque, Col("PONTO_EMBARQUE")), 1, 21), 16);
    ImprimeLocalData(j, rd, OrigemLocal::Nenhum, {std::nullopt, {35, 92}, {35, 102}, {35, 132}}, data_, 16, false);
  }

  // Unlike the Tranzo frame, this one prints the totals at each break too, so it has to run before
  // TestaPagina zeroes them.
  void MolduraPara() {
    TF_CertificadoInspecao& j = J();
    host::ReportComponent& rd = Rd();
    Imprime(rd, 30, 23, Col("NOTAS"));
    Imprime(rd, 30, 53, j.edSerie().Text());
    Imprime(rd, 30, 66, FormataPeso(b_.peso, 15));
    Imprime(rd, 30, 85, FormataQuantidade(b_.quantidade, 10));
    Imprime(j.RDprint1(), 32, 88, DadosDesdobramento(j, ItemDesdobramento::Remetente, remetente_));
    Imprime(rd, 33, 88, Diversos(consignatario_));
    Imprime(rd, 34, 36, DadosDesdobramento(j, ItemDesdobramento::EstabelecimentoOrigem, Col("ESTABELECIMENTO_ORIGEM")));
    // The frame closing a page right before the third observation line names
    // the plant itself as the shipper.
    const std::string embarcador =
        antes_terceira_ ? Col("SIF_EMPRESA") + " - " + j.Q_Empresa().FieldByName("NOME_EMPRESA").AsString()
                        : embarcador_;
    Imprime(rd, 34, 88, DadosDesdobramento(j, ItemDesdobramento::Embarcador, embarcador));
    Imprime(rd, 35, 50, Col("PLACA_VEICULO"));
    Imprime(rd, 35, 88, Diversos(Col("DESTINO")));
    ImprimeHoraLacre(j, rd, {36, 35}, true);
    Imprime(rd, 36, 88, Col("NUMERO_LACRE"));
    ImprimeLocalData(j, rd, OrigemLocal::Nenhum, {std::nullopt, {40, 75}, {40, 98}, {40, 125}}, data_, 16, true);
  }

  void MolduraFerlinx() {
    TF_CertificadoInspecao& j = J();
    host::ReportComponent& rd = Rd();
    Escreve(rd, 24, 12, Col("NOTAS"), kPadrao);
    Escreve(rd, 24, 45, j.edSerie().Text(), kPadrao);
    Escreve(rd, 24, 75, *TextoGraus(j, false), kPadrao);
    Escreve(rd, 26, 18, remetente_, kPadrao);
    Escreve(rd, 26, 56, Diversos(consignatario_), kPadrao);
    Escreve(rd, 27, 17, "FERLINX - SIF " + Col("SIF"), kPadrao);
    Escreve(rd, 28, 23, "FERLINX", kPadrao);
    Escreve(rd, 28, 56, j.Q_Empresa().FieldByName("NOME_EMPRESA").AsString(), kPadrao);
    Escreve(rd, 29, 18, Col("PLACA_VEICULO"), kPadrao);
    Escreve(rd, 29, 53, Diversos(Col("DESTINO")), kPadrao);
    if (const auto hora = TextoHoraLacre(j, true)) Escreve(rd, 30, 24, *hora, kPadrao);
    Escreve(rd, 31, 13, Col("NUMERO_LACRE"), kPadrao);
    if (j.edVias().Value() > 0) Escreve(rd, 32, 55, j.edVias().Text(), kPadrao);
    Imprime(rd, 34, 47, rtl::Copy(Col("PONTO_EMBARQUE"), 1, 21), 64);
    const TextosLocalData t = LocalData(j, OrigemLocal::Nenhum, data_, false);
    Escreve(rd, 34, 66, t.dia, kPadrao);
    Escreve(rd, 34, 71, t.mes, kPadrao);
    Escreve(rd, 34, 89, t.ano, kPadrao);
  }

  void Moldura() {
    switch (m_) {
      case Membro::Tranzo:
        MolduraTranzo();
        break;
      case Membro::TranzoPara:
        MolduraPara();
        break;
      case Membro::Ferlinx:
        MolduraFerlinx();
        break;
    }
  }

  void PaginaCheia() {
    if (m_ == Membro::Ferlinx) {
      QuebraPagina(
          Rd(),
          [&] {
            Moldura();
            Escreve(Rd(), b_.ultima_linha + 1, 4, "CONTINUA...", kPadrao);
          },
          std::nullopt);
    } else {
      QuebraPagina(
          Rd(), [&] { Moldura(); }, Posicao{b_.ultima_linha, m_ == Membro::Tranzo ? 124 : 122});
    }
  }
  void TestaPagina() { b_.TestaPagina(); }

  void Produtos() { b_.Produtos(); }
  void Preenche(bool condicao) { b_.Preenche(condicao); }

  // Tranzo: the observation in 126-character lines over as many pages as it
  // takes; a last single character gets a line of its own.
  void ObservacaoTranzo() {
    TF_CertificadoInspecao& j = J();
    std::string texto = MontaObservacao(j, VarianteObservacao::C);
    // The first count comes from the two sources, each trimmed, not from the joined text, so two
    // blank sources print no line.
    long n = static_cast<long>(rtl::Length(rtl::Trim(j.Memo1().Text()) +
                                           rtl::Trim(j.Q_Pedidos().FieldByName("OBSERVACAO_CERTIFICADO").AsString())));
    while (n > 0) {
      TestaPagina();
      // PecaConsecutiva takes the piece off texto, which is what ends the loop. 1,300 characters
      // make eleven lines, ten of 126 and one of 40; below one row and its fill line, eight fit on
      // the first page and three go to the second.
      Imprime(Rd(), b_.linha, 6, PecaConsecutiva(texto, 126));
      n = static_cast<long>(rtl::Length(rtl::Trim(texto)));
      ++b_.linha;
    }
  }

  // Tranzo-para and Ferlinx: three fixed pieces at most.
  void ObservacaoFixa(int tamanho, int coluna, uint16_t fonte) {
    // Text beyond the pieces is dropped: 500 characters at 126 a piece print 378. A missing piece
    // takes no line.
    const auto pecas = PecasFixas(observacao_, tamanho);
    for (size_t i = 0; i < pecas.size(); ++i) {
      if (!pecas[i]) continue;
      // Raised just around the page test, so the frame printed by this very break sees it and the
      // final frame does not.
      antes_terceira_ = m_ == Membro::TranzoPara && i == 2;
      TestaPagina();
      antes_terceira_ = false;
      Escreve(Rd(), b_.linha, coluna, *pecas[i], fonte);
      ++b_.linha;
      if (m_ == Membro::TranzoPara && i == 2) {
        Imprime(Rd(), b_.linha, coluna, *TextoGraus(J(), false));
        ++b_.linha;
      }
    }
  }

  void Temperatura(int coluna) { Imprime(Rd(), b_.linha, coluna, "Temp.: " + *TextoGraus(J(), false)); }

  void MolduraFinal() {
    final_ = true;
    Moldura();
  }

  TF_CertificadoInspecao*& janela_;
  Membro m_;
  const BandaMedia& g_;
  PaginaMedia b_;
  std::string remetente_, consignatario_, embarcador_;
  rtl::DateTime data_{};
  std::string observacao_;
  bool final_ = false, antes_terceira_ = false;
};

}  // namespace

void PaginaMedia::TestaPagina() {
  // The test is for equality, so linha may advance by one line at most between two tests; a count
  // already past the limit would not break.
  if (Usadas() != g_.linhas_pagina) return;
  // The frame comes first because it may print the totals and may need the last row's position;
  // totals and line restart after it.
  quebra_();
  peso = quantidade = 0;
  linha = g_.primeira_linha;
}

void PaginaMedia::Produtos(const std::function<void()>& antes) {
  host::Query& q = j_.Q_Relatorio();
  while (!q.Eof()) {
    if (antes) antes();
    // Tested before the row is printed, not after, so a band filled by the last row opens no empty
    // page. At a break the query already stands on the row that opens the next page, and the frame
    // reads that one.
    TestaPagina();
    const double p = q.FieldByName("PESO").AsFloat(), n = q.FieldByName(g_.coluna_quantidade).AsFloat();
    const std::string descricao = q.FieldByName("DESCRICAO").AsString();
    Imprime(rd_, linha, g_.descricao, g_.largura_descricao > 0 ? rtl::Copy(descricao, 1, g_.largura_descricao) : descricao,
            64);
    Escreve(rd_, linha, g_.peso, FormataPeso(p, g_.largura_peso), g_.fonte_valores);
    Escreve(rd_, linha, g_.quantidade, FormataQuantidade(n, g_.largura_quantidade), g_.fonte_valores);
    Escreve(rd_, linha, g_.natureza, q.FieldByName(g_.coluna_natureza).AsString(), g_.fonte_valores);
    peso += p;
    quantidade += n;
    q.Next();
    ultima_linha = linha;
    ++linha;
    if (apos_linha) apos_linha();
    VerificaDiversos(j_);
  }
}

void PaginaMedia::Preenche(bool condicao) {
  // Leaving before the page test keeps a full band with nothing to follow on its own page.
  if (!condicao) return;
  TestaPagina();
  // A page just opened, or a run without rows, goes straight to the text.
  if (!NoInicio()) {
    PreencheLinhas(rd_, U'*', g_.tamanho_preenche, g_.coluna_preenche, linha, linha, g_.fonte_preenche);
    ++linha;
  }
}

void ImprimeCertificadoTranzo(TF_CertificadoInspecao*& janela) {
  PaginaTranzo p(janela, Membro::Tranzo);
  p.Prepara();
  p.Q().First();
  p.ValoresTranzo();
  p.Produtos();
  // Ten rows and an empty memo give no fill line; if the order still has an observation,
  // ObservacaoTranzo makes the break itself.
  p.Preenche(p.J().Memo1().Lines().Count() >= 1 || p.Usadas() < 10);
  p.ObservacaoTranzo();
  p.Temperatura(6);
  p.MolduraFinal();
}

void ImprimeCertificadoTranzoPara(TF_CertificadoInspecao*& janela) {
  PaginaTranzo p(janela, Membro::TranzoPara);
  p.Prepara();
  p.Q().First();
  // Assembled on the first row, before the products, because the fill condition and ObservacaoFixa
  // both work from this kept text.
  p.observacao_ = MontaObservacao(p.J(), VarianteObservacao::C);
  p.ValoresTranzo();
  p.Produtos();
  p.Preenche(!p.observacao_.empty() || p.Usadas() < 14);
  p.ObservacaoFixa(126, 4, 64);
  p.Temperatura(4);
  p.MolduraFinal();
}

void ImprimeCertificadoFerlinx(TF_CertificadoInspecao*& janela) {
  PaginaTranzo p(janela, Membro::Ferlinx);
  TF_CertificadoInspecao& j = p.J();
  p.Prepara();
  p.Q().First();
  p.data_ = DataFaturamento(j);
  p.observacao_ = MontaObservacao(j, VarianteObservacao::C);
  // No SIF number goes in front here, and the consignee's edit keeps its outer blanks, unlike in
  // ValoresTranzo.
  p.remetente_ = ValorEditOuColuna(j, j.edit_remetente(), "REMETENTE", TesteEdit::NaoEmBranco);
  p.consignatario_ = ValorEditOuColuna(j, j.edit_consignatario(), "CONSIGNATARIO", TesteEdit::NaoEmBranco);
  p.Produtos();
  p.Preenche(!p.observacao_.empty() || p.Usadas() < 10);
  p.ObservacaoFixa(86, 4, kPadrao);
  p.MolduraFinal();
}
