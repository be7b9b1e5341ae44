/*
 * Supplies the Durmela parts of a print whose sequence belongs to GuiaTransitoMedia. The exported
 * function builds a GuiaDurmela for one call and runs Roda; the overrides give the printer set-up,
 * the observation text, the date, the final memo and the frame. Moldura combines the page totals
 * in b_, the names and date held by the base, and sif_, so Prepara has to run before the first
 * frame.
 */
#include "printing/guides/U_GuiaTransitoDurmela.h"

#include <string>

#include "core/settings.h"
#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_PassosCertificado.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/guides/U_GuiaTransitoMedia.h"

namespace {

const BandaMedia kBanda{19, 19, 4, 73, 15, 95, 9, 115, 64, 2, 78, 16, "NUMERO_VOLUMES", "EMBALAGEM"};

class GuiaDurmela : public GuiaTransitoMedia {
 public:
  // "OBS:" stands at column 4 and the observation's text 4 further on, at column 8, in font set
  // 64.
  explicit GuiaDurmela(TF_CertificadoInspecao*& janela) : GuiaTransitoMedia(janela, kBanda, {4, 4, 64}) {}

 private:
  void Prepara() override {
    // Read before the report is touched, so a missing key raises its error with no option set.
    sif_ = core::ReadSetting("guias", "SIF_DURMELA");
    host::ReportComponent& rd = Rd();
    rd.TamanhoQteLinhas(68);
    rd.OpcaoPagina(1, 1);
    rd.OpcaoPagina(2, 3);
  }
  std::string Juncao() override { return MontaObservacao(J(), VarianteObservacao::A2); }
  rtl::DateTime Data() override { return DataFaturamento(J()); }
  std::string TextoObservacao(const std::string& linha) override { return JustificarTexto(linha, 74); }
  std::string MemoFinal(const std::string& salvo) override { return rtl::Trim(salvo); }
  // The next run decides DIVERSOS afresh; a failed run keeps the decision.
  void Encerra() override {
    J().DiversosVerificado = false;
    J().ImprimeDiversos = false;
  }

  void Moldura() override {
    TF_CertificadoInspecao& j = J();
    host::ReportComponent& rd = Rd();
    constexpr uint16_t kGrande = 128;
    Imprime(rd, 39, 19, Col("NOTAS"));
    Imprime(rd, 39, 56, j.edSerie().Text());
    Imprime(rd, 39, 73, FormataPeso(b_.peso, 15));
    Imprime(rd, 39, 95, FormataQuantidade(b_.quantidade, 10));
    Imprime(rd, 42, 23, Col("PONTO_EMBARQUE"), kGrande);
    Imprime(rd, 42, 84, remetente_, kGrande);
    Imprime(rd, 44, 23, "DURMELA", kGrande);
    Imprime(rd, 44, 88, Diversos(consignatario_), kGrande);
    Imprime(rd, 46, 33, "S.I.F.: " + sif_, kGrande);
    Imprime(rd, 46, 88, embarcador_, kGrande);
    Imprime(rd, 48, 26, Col("MEIO_TRANSPORTE"), kGrande);
    Imprime(rd, 48, 84, Diversos(Col("DESTINO")), kGrande);
    ImprimeHoraLacre(j, rd, {50, 23}, true, kGrande);
    // An empty seal number drops the whole item, so its S.I.F number does not stand there alone.
    if (const std::string lacre = Col("NUMERO_LACRE"); !lacre.empty())
      Imprime(rd, 50, 84, lacre + " / S.I.F " + Col("SIF"), kGrande);
    ImprimeVias(j, rd, {51, 71}, false);
    ImprimeLocalData(j, rd, OrigemLocal::Relatorio20, {Posicao{54, 66}, {54, 97}, {54, 107}, {54, 127}}, data_, 64,
                     true);
  }

  std::string sif_;
};

}  // namespace

void ImprimeGuiaTransitoDurmela(TF_CertificadoInspecao*& janela) { GuiaDurmela(janela).Roda(); }
