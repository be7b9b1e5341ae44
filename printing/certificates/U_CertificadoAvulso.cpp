#include "printing/certificates/U_CertificadoAvulso.h"

#include <string>

#include "devices/Rotinas.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_ImpressaoAvulsa.h"
#include "printing/certificates/U_PassosImpressao.h"

namespace {

constexpr int kPrimeiraLinha = 11;
constexpr int kLinhasPorPagina = 12;  // rows 11 to 22
constexpr int kColunaBase = 9;
constexpr int kTamanhoObservacao = 126;

class ExecucaoCertificado : public ExecucaoAvulsa {
 public:
  explicit ExecucaoCertificado(TF_CertificadoInspecaoAvulsa*& janela) : ExecucaoAvulsa(janela, kPrimeiraLinha) {}

  bool PaginaCheia() const { return Usadas() == kLinhasPorPagina; }

  // The items at the foot of every page; the edits but the four header
  // values are read at each print.
  void Moldura() {
    TF_CertificadoInspecaoAvulsa& j = Janela();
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
    ImprimeData(34, 76, 86, 126, "yy");
  }

  // With no product row yet, "CONTINUA..." addresses line 0 and is refused.
  void QuebraPagina() {
    Moldura();
    Imp(ultima_linha, 124, "CONTINUA...");
    NovaPagina();
  }
};

}  // namespace

void ImprimeCertificadoAvulso(TF_CertificadoInspecaoAvulsa*& janela) {
  ExecucaoCertificado e(janela);
  std::string observacao = rtl::Trim(janela->Memo1().Text());
  e.Inicia();
  while (!e.FimProdutos()) {
    if (e.PaginaCheia()) e.QuebraPagina();
    e.ImprimeProduto(kColunaBase, 97, 10, 110);
  }
  if (e.PaginaCheia()) e.QuebraPagina();
  if (e.linha != kPrimeiraLinha) {
    e.Imp(e.linha, kColunaBase, ReplicarCaractere(U'*', 73), 16);
    ++e.linha;
  }
  // Twelve rows without observation still give a second page of "X" lines.
  if (e.Usadas() < kLinhasPorPagina) {
    while (!observacao.empty() || e.Usadas() < kLinhasPorPagina) {
      if (e.PaginaCheia()) e.QuebraPagina();
      e.Imp(e.linha, kColunaBase, PecaObservacaoX(observacao, kTamanhoObservacao));
      ++e.linha;
    }
  }
  e.Moldura();
}
