#include "printing/certificates/U_CertificadoAvulso.h"

#include <string>

#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_PassosImpressao.h"

namespace {

constexpr int kPrimeiraLinha = 11;
constexpr int kLinhasPorPagina = 12;  // rows 11 to 22
constexpr int kColunaBase = 9;
constexpr int kTamanhoObservacao = 126;

struct Execucao {
  explicit Execucao(TF_CertificadoInspecaoAvulsa*& j) : janela(j) {}
  TF_CertificadoInspecaoAvulsa*& janela;
  // Read once, before the first row.
  std::string consignatario, destino, remetente, embarcador;
  double total_peso = 0, total_volume = 0;
  int linha = kPrimeiraLinha;
  int ultima_linha = 0;

  host::ReportComponent& Rel() { return janela->RDprint1(); }
  void Imp(int l, int c, const std::string& texto, uint16_t fonte = 64) {
    Rel().ImpF(l, c, texto.c_str(), fonte, host::kCorNenhuma);
  }
  bool PaginaCheia() const { return linha - kPrimeiraLinha == kLinhasPorPagina; }

  // The items at the foot of every page.
  void Moldura() {
    TF_CertificadoInspecaoAvulsa& j = *janela;
    Imp(24, 22, j.Edit8().Text());
    Imp(24, 52, j.Edit9().Text());
    Imp(24, 76, FormataPeso(total_peso, 15));
    Imp(24, 97, FormataQuantidade(total_volume, 10));
    Imp(24, 116, std::string(j.Edit10().Text()) + " " + j.Edit11().Text());
    Imp(26, 86, remetente);
    Imp(27, 86, consignatario);
    Imp(28, 36, j.Edit14().Text());
    Imp(28, 86, embarcador);
    Imp(29, 29, j.Edit3().Text());
    Imp(29, 86, destino);
    Imp(30, 30, j.Edit5().Text());
    Imp(30, 86, std::string(j.Edit6().Text()) + " / " + j.Edit14().Text());
    Imp(31, 61, j.Edit7().Text());
    const rtl::DateTime hoje = rtl::Date();
    Imp(34, 76, rtl::FormatDateTime("dd", hoje), 16);
    Imp(34, 86, NomeMes(static_cast<uint8_t>(DecodificarDataHora(hoje).Mes)), 16);
    Imp(34, 126, rtl::FormatDateTime("yy", hoje), 16);
  }

  // With no product row yet, "CONTINUA..." addresses line 0 and is refused.
  void QuebraPagina() {
    Moldura();
    Imp(ultima_linha, 124, "CONTINUA...");
    Rel().Novapagina();
    linha = kPrimeiraLinha;
    total_peso = 0;
    total_volume = 0;
  }
};

}  // namespace

void ImprimeCertificadoAvulso(TF_CertificadoInspecaoAvulsa*& janela) {
  Execucao e(janela);
  std::string observacao = rtl::Trim(janela->Memo1().Text());
  host::Query& produtos = janela->Q_Certificado_Avulsa();
  produtos.First();
  e.consignatario = janela->Edit2().Text();
  e.destino = janela->Edit4().Text();
  e.remetente = janela->Edit13().Text();
  e.embarcador = janela->Edit15().Text();

  while (!janela->Q_Certificado_Avulsa().Eof()) {
    host::Query& q = janela->Q_Certificado_Avulsa();
    if (e.PaginaCheia()) e.QuebraPagina();
    const double peso = q.FieldByName("PESO").AsFloat();
    const double volume = q.FieldByName("VOLUME").AsFloat();
    e.Imp(e.linha, kColunaBase, q.FieldByName("DESCRICAO").AsString());
    e.Imp(e.linha, 76, FormataPeso(peso, 15));
    e.Imp(e.linha, 97, FormataQuantidade(volume, 10));
    e.Imp(e.linha, 110, q.FieldByName("NATUREZA").AsString());
    e.total_volume += volume;
    e.total_peso += peso;
    q.Next();
    e.ultima_linha = e.linha;
    ++e.linha;
  }
  if (e.PaginaCheia()) e.QuebraPagina();
  if (e.linha != kPrimeiraLinha) {
    e.Imp(e.linha, kColunaBase, ReplicarCaractere(U'*', 73), 16);
    ++e.linha;
  }
  // Twelve rows without observation still give a second page of "X" lines.
  if (e.linha - kPrimeiraLinha < kLinhasPorPagina) {
    while (!observacao.empty() || e.linha - kPrimeiraLinha < kLinhasPorPagina) {
      if (e.PaginaCheia()) e.QuebraPagina();
      e.Imp(e.linha, kColunaBase, PecaObservacaoX(observacao, kTamanhoObservacao));
      ++e.linha;
    }
  }
  e.Moldura();
}
