#include "printing/guides/U_GuiaTransitoDurmela.h"

#include <string>

#include "core/settings.h"
#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_CertificadoTranzo.h"
#include "printing/certificates/U_PassosCertificado.h"
#include "printing/certificates/U_PassosImpressao.h"

namespace {

const BandaMedia kBanda{19, 19, 4, 73, 15, 95, 9, 115, 64, 2, 78, 16, "NUMERO_VOLUMES", "EMBALAGEM"};

class GuiaDurmela {
 public:
  explicit GuiaDurmela(TF_CertificadoInspecao*& janela)
      : janela_(janela), b_(*janela, janela->RDprint2(), kBanda, [this] { Quebra(); }) {}

  void Roda() {
    TF_CertificadoInspecao& j = J();
    sif_ = core::ReadSetting("guias", "SIF_DURMELA");
    host::ReportComponent& rd = Rd();
    rd.TamanhoQteLinhas(68);
    rd.OpcaoPagina(1, 1);
    rd.OpcaoPagina(2, 3);
    Q().First();
    consignatario_ = ValorEditOuColuna(j, j.edit_consignatario(), "CONSIGNATARIO", TesteEdit::NaoEmBranco);
    remetente_ = ValorEditOuColuna(j, j.edit_remetente(), "REMETENTE", TesteEdit::NaoEmBranco);
    embarcador_ = ValorEditOuColuna(j, j.edit_embarcador(), "EMBARCADOR", TesteEdit::NaoEmBranco);
    const std::string restaura = rtl::Trim(j.Memo1().Text());
    try {
      if (!rtl::Trim(Col("OBSERVACAO_CERTIFICADO")).empty())
        j.Memo1().SetText(MontaObservacao(j, VarianteObservacao::A2).c_str());
      data_ = DataFaturamento(j);
      b_.Produtos();
      b_.Preenche(j.Memo1().Lines().Count() >= 1 || b_.Usadas() < kBanda.linhas_pagina);
      Observacoes();
      Moldura();
    } catch (...) {
      j.Memo1().SetText(restaura.c_str());
      throw;
    }
    j.DiversosVerificado = false;
    j.ImprimeDiversos = false;
    j.Memo1().SetText(restaura.c_str());
  }

 private:
  TF_CertificadoInspecao& J() { return *janela_; }
  host::ReportComponent& Rd() { return J().RDprint2(); }
  host::Query& Q() { return J().Q_Relatorio(); }
  std::string Col(const char* c) { return Q().FieldByName(c).AsString(); }
  std::string Diversos(const std::string& valor) { return J().ImprimeDiversos ? "DIVERSOS" : valor; }

  void Quebra() {
    QuebraPagina(Rd(), [&] { Moldura(); }, std::nullopt);
  }

  void Observacoes() {
    host::Strings& linhas = J().Memo1().Lines();
    const int n = linhas.Count();
    for (int i = 0; i < n; ++i) {
      b_.TestaPagina();
      if (i == 0 || b_.NoInicio()) Imprime(Rd(), b_.linha, 4, "OBS:");
      Imprime(Rd(), b_.linha, 8, " " + JustificarTexto(linhas.Get(i), 74));
      ++b_.linha;
    }
  }

  void Moldura() {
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
    if (const std::string lacre = Col("NUMERO_LACRE"); !lacre.empty())
      Imprime(rd, 50, 84, lacre + " / S.I.F " + Col("SIF"), kGrande);
    ImprimeVias(j, rd, {51, 71}, false);
    ImprimeLocalData(j, rd, OrigemLocal::Relatorio20, {Posicao{54, 66}, {54, 97}, {54, 107}, {54, 127}}, data_, 64,
                     true);
  }

  TF_CertificadoInspecao*& janela_;
  PaginaMedia b_;
  std::string consignatario_, remetente_, embarcador_, sif_;
  rtl::DateTime data_{};
};

}  // namespace

void ImprimeGuiaTransitoDurmela(TF_CertificadoInspecao*& janela) { GuiaDurmela(janela).Roda(); }
