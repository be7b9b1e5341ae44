/*
 * Prints three related transit guides through one class that fills in the steps of
 * GuiaTransitoMedia. The inherited Roda drives the run, and the Guia value chooses the band at
 * construction and the behaviour of most steps afterwards. Moldura draws the frame from the page
 * totals in b_, the names and date kept by the base class, and columns read from the query's
 * current row. The layouts are fixed positions, so a band and its frame have to be changed
 * together.
 */
#include "printing/guides/U_GuiaTransitoTranzo.h"

#include <optional>
#include <string>

#include "core/settings.h"
#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_PassosCertificado.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/guides/U_GuiaTransitoMedia.h"

namespace {

enum class Guia { Tranzo, TranzoPara, Helvanto };

// The measures that differ between the guides: the product band, and the column and font of the
// observation.
struct Variante {
  BandaMedia banda;
  int coluna_obs;
  uint16_t fonte_obs;
};

// The band's first two numbers are its first line and its row count, and each frame starts below
// the last row: 15 to 24 with the frame on 25, 15 to 28 with the frame on 30, and 14 to 23 with
// the frame on 24. The statics live until the program ends, so the returned reference stays valid.
const Variante& Var(Guia g) {
  static const Variante tranzo{{15, 10, 6, 70, 15, 90, 9, 110, 64, 6, 74, 16}, 6, 64};
  static const Variante para{{15, 14, 4, 66, 15, 85, 9, 108, 64, 4, 74, 16}, 4, 16};
  static const Variante helvanto{{14, 10, 6, 70, 15, 90, 9, 110, 64, 6, 74, 16}, 6, 64};
  return g == Guia::Tranzo ? tranzo : g == Guia::TranzoPara ? para : helvanto;
}

class GuiaTranzo : public GuiaTransitoMedia {
 public:
  // The base class is built before g_, so its arguments have to use the parameter g; g_ has no
  // value yet at that point.
  GuiaTranzo(TF_CertificadoInspecao*& janela, Guia g)
      : GuiaTransitoMedia(janela, Var(g).banda, {Var(g).coluna_obs, 6, Var(g).fonte_obs}), g_(g) {}

 private:
  void Prepara() override {
    // A missing plant number stops the run before anything is printed.
    if (g_ == Guia::Helvanto) sif_ = core::ReadSetting("guias", "SIF_HELVANTO");
    Rd().OpcaoPagina(2, 3);
  }
  // Guia::Helvanto needs just the consignee here, because its frame reads sender and shipper
  // straight from the columns.
  void ValoresCabecalho() override {
    if (g_ == Guia::Helvanto) {
      consignatario_ = Col("CONSIGNATARIO");
    } else {
      GuiaTransitoMedia::ValoresCabecalho();
    }
  }
  std::string Juncao() override { return MontaObservacao(J(), VarianteObservacao::A); }
  rtl::DateTime Data() override {
    if (g_ != Guia::Helvanto) return DataEmissao(J(), DataReserva::ColunaDataEmissao);
    // The billing date of the first row's company; today on no row or failure.
    try {
      return DataFaturamentoEmpresa(Q().FieldByName("CODIGO_EMPRESA").AsInteger());
    } catch (const std::exception&) {
      return rtl::Date();
    }
  }
  std::string TextoObservacao(const std::string& linha) override {
    // Guia::Helvanto cuts the line after 72 characters, so one of 80 loses its last 8; the other
    // guides justify it to that width.
    return g_ == Guia::Helvanto ? rtl::Copy(linha, 1, 72) : JustificarTexto(linha, 72);
  }
  std::string MemoFinal(const std::string& salvo) override {
    // Just Guia::TranzoPara trims the text; the others hand it back with its outer blanks.
    return g_ == Guia::TranzoPara ? rtl::Trim(salvo) : salvo;
  }

  // The split edit when CheckBox2 is ticked and the edit is not empty, else
  // the column.
  std::string EditDesdobramento(host::Edit& edit, const std::string& coluna) {
    // Nothing is trimmed, so an edit holding a single blank still wins over the column. Wrapping
    // Text() in std::string makes the test compare characters, not addresses.
    return Desdobramento(J()) && std::string(edit.Text()) != "" ? std::string(edit.Text()) : coluna;
  }

  // The callers pass the band's own weight and quantity columns, such as 70 and 90, so the totals
  // stand under the figures they add up.
  void Totais(int linha, int peso, int quantidade, int largura_quantidade, int temperatura) {
    host::ReportComponent& rd = Rd();
    Imprime(rd, linha, peso, FormataPeso(b_.peso, 15));
    Imprime(rd, linha, quantidade, FormataQuantidade(b_.quantidade, largura_quantidade));
    Imprime(rd, linha, temperatura, "Temp.: " + *TextoGraus(J(), false));
  }

  void Moldura() override {
    TF_CertificadoInspecao& j = J();
    host::ReportComponent& rd = Rd();
    const std::string lacre = Col("NUMERO_LACRE") + " / S.I.F " + Col("SIF");
    switch (g_) {
      // The braces keep sif inside this case. Without them the later labels would jump past its
      // initialisation, which C++ does not allow.
      case Guia::Tranzo: {
        const std::string sif = Col("SIF_EMPRESA") + " - ";
        Imprime(rd, 25, 22, Col("NOTAS"));
        Imprime(rd, 25, 52, j.edSerie().Text());
        Totais(25, 70, 90, 9, 110);
        Imprime(rd, 27, 90, DadosDesdobramento(j, ItemDesdobramento::Remetente, sif + remetente_));
        Imprime(rd, 28, 25,
                DadosDesdobramento(j, ItemDesdobramento::Marca, Col("NOME_FANTASIA") + " - S.I.F.: " + Col("SIF_EMPRESA")));
        Imprime(rd, 28, 90, Diversos(consignatario_));
        Imprime(rd, 29, 35, DadosDesdobramento(j, ItemDesdobramento::EstabelecimentoOrigem, Col("ESTABELECIMENTO_ORIGEM")));
        Imprime(rd, 29, 90, DadosDesdobramento(j, ItemDesdobramento::Embarcador, sif + embarcador_));
        Imprime(rd, 30, 50, Col("PLACA_VEICULO"));
        Imprime(rd, 30, 90, Diversos(Col("DESTINO")));
        ImprimeHoraLacre(j, rd, {31, 35}, true);
        Imprime(rd, 31, 90, lacre);
        // The cut to 21 characters comes after the choice of text, so it limits a split value as
        // well as the column.
        Imprime(rd, 35, 54,
                rtl::Copy(DadosDesdobramento(j, ItemDesdobramento::PontoEmbarque, Col("PONTO_EMBARQUE")), 1, 21), 16);
        ImprimeLocalData(j, rd, OrigemLocal::Nenhum, {std::nullopt, {35, 91}, {35, 103}, {35, 132}}, data_, 16, false);
        break;
      }
      case Guia::TranzoPara: {
        const std::string sif = Col("SIF_EMPRESA") + " - ";
        Imprime(rd, 30, 23, Col("NOTAS"));
        Imprime(rd, 30, 53, j.edSerie().Text());
        // The quantity is 10 characters wide here, against 9 in the other two frames.
        Totais(30, 66, 85, 10, 108);
        Imprime(rd, 32, 88, DadosDesdobramento(j, ItemDesdobramento::Remetente, sif + remetente_));
        Imprime(rd, 33, 88, Diversos(consignatario_));
        Imprime(rd, 34, 90, DadosDesdobramento(j, ItemDesdobramento::Embarcador, sif + embarcador_));
        Imprime(rd, 35, 50, Col("PLACA_VEICULO"));
        Imprime(rd, 35, 88, Diversos(Col("DESTINO")));
        ImprimeHoraLacre(j, rd, {36, 35}, true);
        Imprime(rd, 36, 88, lacre);
        ImprimeLocalData(j, rd, OrigemLocal::Nenhum, {std::nullopt, {40, 75}, {40, 98}, {40, 125}}, data_, 16, true);
        break;
      }
      case Guia::Helvanto:
        Imprime(rd, 24, 25, Col("NOTAS"));
        Imprime(rd, 24, 52, j.edSerie().Text());
        Totais(24, 70, 90, 9, 110);
        Imprime(rd, 27, 31, rtl::Copy(EditDesdobramento(j.edtPontoEmbarque(), Col("PONTO_EMBARQUE")), 1, 21));
        Imprime(rd, 27, 90, EditDesdobramento(j.edtRemetente(), Col("REMETENTE")));
        // A filled edit replaces the whole text, label included. Otherwise the plant number is the
        // one Prepara read before printing began.
        Imprime(rd, 28, 25, EditDesdobramento(j.edtMarca(), "HELVANTO - S.I.F.: " + sif_));
        Imprime(rd, 28, 90, Diversos(consignatario_));
        Imprime(rd, 29, 35, EditDesdobramento(j.edtEstabelecimentoOrigem(), Col("ESTABELECIMENTO_ORIGEM")));
        Imprime(rd, 29, 90, EditDesdobramento(j.edtEmbarcador(), Col("EMBARCADOR")));
        Imprime(rd, 30, 50, Col("PLACA_VEICULO"));
        Imprime(rd, 30, 90, Diversos(Col("DESTINO")));
        ImprimeHoraLacre(j, rd, {31, 39}, true);
        Imprime(rd, 31, 90, lacre);
        Imprime(rd, 32, 80, j.edVias().Text());
        // The first slot is optional, so the type has to be named: a bare pair of numbers would
        // not build an optional position.
        ImprimeLocalData(j, rd, OrigemLocal::EmpresaAlinhada30, {Posicao{35, 33}, {35, 88}, {35, 99}, {35, 126}}, data_,
                         16, false);
        break;
    }
  }

  Guia g_;
  std::string sif_;
};

}  // namespace

// The object lasts for this one call and holds the caller's pointer by reference, so the window
// must exist until Roda returns.
void ImprimeGuiaTransitoTranzo(TF_CertificadoInspecao*& janela) { GuiaTranzo(janela, Guia::Tranzo).Roda(); }
void ImprimeGuiaTransitoTranzoPara(TF_CertificadoInspecao*& janela) { GuiaTranzo(janela, Guia::TranzoPara).Roda(); }
void ImprimeGuiaTransitoHelvanto(TF_CertificadoInspecao*& janela) { GuiaTranzo(janela, Guia::Helvanto).Roda(); }
