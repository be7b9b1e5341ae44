#include "printing/certificates/U_CertificadoKestrova.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/U_Morvo.h"
#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_ConsultaRelatorio.h"
#include "printing/certificates/U_PassosCertificado.h"
#include "printing/certificates/U_PassosImpressao.h"

namespace {

constexpr int kPrimeiraLinha = 11;
constexpr int kLinhasProduto = 12;
constexpr int kLinhaBloco = 126;

enum class Membro { Kestrova, KestrovaNorte, Plumette };

// One run of the page model.
class PaginaMedia {
 public:
  PaginaMedia(TF_CertificadoInspecao*& janela, Membro m) : janela_(janela), m_(m) {}

  TF_CertificadoInspecao& J() { return *janela_; }
  host::ReportComponent& Rd() { return J().RDprint2(); }
  host::Query& Q() { return J().Q_Relatorio(); }
  std::string Col(const char* c) { return Q().FieldByName(c).AsString(); }
  int Usadas() const { return linha_ - kPrimeiraLinha; }
  bool TrocaNota() const { return m_ != Membro::Kestrova; }

  // The first row's sender and shipper under the "SORBELIM" rule; false when
  // the row's sender is another.
  bool Sorbelim() { return RemetenteSorbelim(J(), remetente_, embarcador_); }

  // Transport, destination and seal are read from the row the query stands on, so a frame printed
  // in the middle of the run shows those of the row that opens the next page. Weight, quantity and
  // consignee come from the fields.
  void Moldura(const std::string& notas, bool segundo_embarcador) {
    TF_CertificadoInspecao& j = J();
    host::ReportComponent& rd = Rd();
    Imprime(rd, 24, 22, notas);
    Imprime(rd, 24, 52, j.edSerie().Text());
    Imprime(rd, 24, 76, FormataPeso(peso_, 15));
    Imprime(rd, 24, m_ == Membro::KestrovaNorte ? 96 : 97, FormataQuantidade(quantidade_, 10));
    ImprimeGraus(j, rd, {24, 116}, false);
    const std::string empresa = j.Q_Empresa().FieldByName("NOME_EMPRESA").AsString();
    switch (m_) {
      case Membro::Kestrova:
        Imprime(rd, 26, 86, DadosDesdobramento(j, ItemDesdobramento::Remetente, remetente_));
        Imprime(rd, 28, 86, DadosDesdobramento(j, ItemDesdobramento::Embarcador, embarcador_));
        break;
      case Membro::KestrovaNorte:
        Imprime(rd, 26, 86, Col("REMETENTE"));
        Imprime(rd, 28, 86, empresa);
        break;
      case Membro::Plumette:
        Imprime(rd, 26, 86, remetente_);
        Imprime(rd, 28, 86, embarcador_);
        break;
    }
    Imprime(rd, 27, 86, j.ImprimeDiversos ? "DIVERSOS" : consignatario_);
    if (segundo_embarcador) Imprime(rd, 28, 30, empresa);
    Imprime(rd, 29, 29, Col("MEIO_TRANSPORTE"));
    Imprime(rd, 29, 86, j.ImprimeDiversos ? std::string("DIVERSOS") : Col("DESTINO"));
    ImprimeHoraLacre(j, rd, {30, 30}, false);
    Imprime(rd, 30, 86, Col("NUMERO_LACRE"));
    ImprimeVias(j, rd, {31, 61}, false);
    ImprimeLocalData(j, rd, OrigemLocal::Nenhum, {std::nullopt, {34, 76}, {34, 86}, {34, 126}}, data_, 16, false);
  }

  void PaginaCheia(bool segundo_embarcador = false) {
    // The frame still needs the page's totals, so ZeraPagina may run only after this call.
    QuebraPagina(
        Rd(), [&] { Moldura(Col("NOTAS"), segundo_embarcador); }, Posicao{ultima_linha_, 124});
    ZeraPagina();
  }
  void TestaPagina() {
    if (Usadas() == kLinhasProduto) PaginaCheia();
  }
  void ZeraPagina() {
    peso_ = quantidade_ = 0;
    linha_ = kPrimeiraLinha;
  }

  // Plumette's block: a star line, "Obs:" and the observation of the row the
  // query stands on.
  void MontaBloco() {
    bloco_ = ReplicarTexto("*", kLinhaBloco) + "Obs:" + MontaObservacao(J(), VarianteObservacao::A2);
  }

  // The block in 126-character lines through RDprint1, then "X" lines to the
  // band's end. A block longer than the rows left goes on after a frame with
  // "CONTINUA..." at row 11 of a new page, to its last character.
  void ImprimeBloco() {
    // An empty bloco_ still gives a full line of 126 X characters, so the loop stops only when the
    // text is used up and all 12 rows are taken.
    while (rtl::Length(bloco_) > 0 || Usadas() < kLinhasProduto) {
      if (Usadas() == kLinhasProduto) {
        ultima_linha_ = linha_;
        PaginaCheia();
      }
      const long falta = kLinhaBloco - static_cast<long>(rtl::Length(bloco_));
      if (falta > 0) bloco_ += ReplicarTexto("X", static_cast<int>(falta));
      Imprime(J().RDprint1(), linha_, 9, PecaConsecutiva(bloco_, kLinhaBloco));
      ++linha_;
    }
  }

  void Produtos() {
    while (!Q().Eof()) {
      // The query already stands on the new invoice's first row, so the closing frame takes the
      // old number from nota_. This test comes before the full-band test: when a full page is
      // followed by a new invoice, the counter is back at 0 and only one page break is made.
      if (TrocaNota() && Q().FieldByName("NOTAS").AsFloat() != nota_) {
        Moldura(rtl::FloatToStr(nota_), false);
        linha_ = kPrimeiraLinha;
        Rd().Novapagina();
        ZeraPagina();
        nota_ = Q().FieldByName("NOTAS").AsFloat();
        produtos_nota_ = 0;
        // The new invoice's block closes its pages.
        if (m_ == Membro::Plumette) MontaBloco();
      }
      // Tested before a row is printed, not after it: exactly 12 rows end the run on the full
      // page, without an empty page behind it.
      if (Usadas() == kLinhasProduto) PaginaCheia();
      host::ReportComponent& rd = Rd();
      const double peso = Q().FieldByName("PESO").AsFloat(), quantidade = Q().FieldByName("QUANTIDADE").AsFloat();
      Imprime(rd, linha_, 9, Col("DESCRICAO"));
      Imprime(rd, linha_, 76, FormataPeso(peso, 15));
      Imprime(rd, linha_, 97, FormataQuantidade(quantidade, 10));
      Imprime(rd, linha_, 110, Col("NATUREZA_VOLUME"));
      peso_ += peso;
      quantidade_ += quantidade;
      if (m_ == Membro::Plumette) {
        ++produtos_nota_;
        ++linha_;
        // The block goes in when just its kept rows remain, or after the invoice's last product.
        // With 2 kept rows and 15 products it follows product 10 on the first page and product 15
        // on the second.
        if (linhas_bloco_ > 0 && (Usadas() == kLinhasProduto - linhas_bloco_ ||
                                  produtos_nota_ == Q().FieldByName("QTDE_ITEM_NOTA").AsInteger())) {
          ImprimeBloco();
          // ImprimeBloco used the text up; it is built again before Next, while the query still
          // stands on this invoice.
          MontaBloco();
        }
        Q().Next();
        ultima_linha_ = linha_;
      } else {
        Q().Next();
        // Set before linha_ moves, so it is the last product's own line, 22 on a full page; the
        // Plumette branch sets it after the move and gets 23.
        ultima_linha_ = linha_;
        ++linha_;
      }
      VerificaDiversos(J());
    }
  }

  // Kestrova and Kestrova-norte after the last row: the fill line, then up
  // to three lines of Memo1.
  void FimMemo() {
    host::Memo& memo = J().Memo1();
    if (memo.Lines().Count() >= 1 || Usadas() < kLinhasProduto) {
      if (Usadas() == kLinhasProduto) PaginaCheia(m_ == Membro::KestrovaNorte);
      // After a break here linha_ is 11 again, so the new page starts with the memo and gets no
      // fill line; the same test skips it when no rows were printed.
      if (linha_ != kPrimeiraLinha) {
        Imprime(Rd(), linha_, 9, ReplicarCaractere(U'*', 73), 16);
        ++linha_;
      }
    }
    for (const auto& peca : PecasFixas(memo.Text(), 126)) {
      if (!peca) continue;
      TestaPagina();
      Imprime(Rd(), linha_, 9, *peca);
      ++linha_;
    }
  }

  // Plumette after the last row: one star line when nothing is left to say.
  void FimPlumette() {
    if (MontaObservacao(J(), VarianteObservacao::A2).empty() && Usadas() < kLinhasProduto && linha_ != kPrimeiraLinha) {
      Imprime(Rd(), linha_, 9, ReplicarCaractere(U'*', kLinhaBloco));
      ++linha_;
    }
  }

  void MolduraFinal() { Moldura(Col("NOTAS"), false); }

  TF_CertificadoInspecao*& janela_;
  Membro m_;
  int linha_ = kPrimeiraLinha, ultima_linha_ = 0;
  double peso_ = 0, quantidade_ = 0;
  std::string consignatario_, remetente_, embarcador_;
  // Invoice of the page being filled. Entry points that split by invoice must set it from the
  // first row, or that row would count as a change of invoice and close an empty page.
  double nota_ = 0;
  int produtos_nota_ = 0;
  std::string bloco_;
  int linhas_bloco_ = 0;
  rtl::DateTime data_{};
};

}  // namespace

void ImprimeCertificadoKestrova(TF_CertificadoInspecao*& janela) {
  PaginaMedia p(janela, Membro::Kestrova);
  p.Q().First();
  p.consignatario_ = p.Col("CONSIGNATARIO");
  if (!p.Sorbelim()) {
    p.remetente_ = p.Col("REMETENTE");
    p.embarcador_ = p.Col("EMBARCADOR");
  }
  p.data_ = rtl::Date();
  p.Produtos();
  p.FimMemo();
  p.MolduraFinal();
}

void ImprimeCertificadoKestrovaNorte(TF_CertificadoInspecao*& janela) {
  PaginaMedia p(janela, Membro::KestrovaNorte);
  // The selected orders have to be stored before the statement is rebuilt, because it reads them.
  GravaPedidosSelecionados(p.J());
  RefazConsultaRelatorio(p.J(), VarianteConsultaRelatorio::A);
  p.Q().First();
  p.consignatario_ = p.Col("CONSIGNATARIO");
  p.nota_ = p.Q().FieldByName("NOTAS").AsFloat();
  p.data_ = rtl::Date();
  p.Produtos();
  p.FimMemo();
  p.MolduraFinal();
}

void ImprimeCertificadoPlumette(TF_CertificadoInspecao*& janela) {
  PaginaMedia p(janela, Membro::Plumette);
  TF_CertificadoInspecao& j = p.J();
  RefazConsultaRelatorio(j, VarianteConsultaRelatorio::B);
  p.Q().First();
  p.MontaBloco();
  // The stars and "Obs:" alone make 130 characters, so an empty observation is tested for itself
  // instead of by length. "OBS P1" gives 136 characters, and ceil(136 / 126) keeps 2 rows.
  p.linhas_bloco_ = MontaObservacao(j, VarianteObservacao::A2).empty()
                        ? 0
                        : static_cast<int>(std::ceil(static_cast<double>(rtl::Length(p.bloco_)) / kLinhaBloco));
  p.consignatario_ = ValorEditOuColuna(j, j.edit_consignatario(), "CONSIGNATARIO", TesteEdit::NaoEmBranco);
  if (!p.Sorbelim()) {
    p.remetente_ = ValorEditOuColuna(j, j.edit_remetente(), "REMETENTE", TesteEdit::NaoEmBranco);
    p.embarcador_ = ValorEditOuColuna(j, j.edit_embarcador(), "EMBARCADOR", TesteEdit::NaoEmBranco);
  }
  p.data_ = DataEmissao(j, DataReserva::Servidor);
  p.nota_ = p.Q().FieldByName("NOTAS").AsFloat();
  p.Produtos();
  p.FimPlumette();
  p.MolduraFinal();
}
