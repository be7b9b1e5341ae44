/*
 * Prints the guide in one pass: product rows, a line of asterisks, observation rows padded with X,
 * and under each page a frame of window texts and totals. ExecucaoGuia adds the frame and the page
 * break to the run it inherits, whose row counter and page totals the steps share. A page takes 15
 * product rows but only 14 observation rows, so the two loops break at different counts.
 */
#include "printing/guides/U_GuiaTransitoAvulsa.h"

#include <string>

#include "devices/Rotinas.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_ImpressaoAvulsa.h"
#include "printing/certificates/U_PassosImpressao.h"

namespace {

constexpr int kPrimeiraLinha = 12;
constexpr int kLinhasProdutos = 15;    // rows 12 to 26
constexpr int kLinhasObservacao = 14;  // rows 12 to 25
constexpr int kColunaBase = 5;
constexpr int kTamanhoObservacao = 126;

class ExecucaoGuia : public ExecucaoAvulsa {
 public:
  explicit ExecucaoGuia(TF_CertificadoInspecaoAvulsa*& janela) : ExecucaoAvulsa(janela, kPrimeiraLinha) {}

  void Moldura(bool com_local) {
    TF_CertificadoInspecaoAvulsa& j = Janela();
    Imp(27, 18, j.Edit8().Text());
    Imp(27, 58, j.Edit9().Text());
    Imp(27, 76, FormataPeso(total_peso, 15));
    Imp(27, 96, FormataQuantidade(total_volume, 9));
    Imp(27, 122, std::string(j.Edit10().Text()) + " " + j.Edit11().Text());
    Imp(29, 28, j.Edit12().Text());
    Imp(29, 84, remetente);
    Imp(31, 28, "CARIMBO OFICIAL");
    Imp(31, 84, consignatario);
    Imp(32, 35, j.Edit14().Text());
    Imp(32, 86, embarcador);
    Imp(34, 33, j.Edit3().Text());
    Imp(34, 84, destino);
    Imp(35, 35, j.Edit5().Text());
    Imp(35, 84, std::string(j.Edit6().Text()) + " / " + j.Edit14().Text());
    Imp(37, 74, j.Edit7().Text());
    if (com_local) Imp(39, 72, j.Q_Empresa().FieldByName("DESCRICAO_CIDADE").AsString());
    ImprimeData(39, 98, 110, 128, "yyyy");
  }

  // No "CONTINUA..." in the guide.
  void QuebraPagina(bool com_local) {
    // The frame goes first, as it belongs to the page being left and shows its totals.
    Moldura(com_local);
    NovaPagina();
  }
};

}  // namespace

void ImprimeGuiaTransitoAvulsa(TF_CertificadoInspecaoAvulsa*& janela) {
  ExecucaoGuia e(janela);
  e.Inicia();
  while (!e.FimProdutos()) {
    if (e.Usadas() == kLinhasProdutos) e.QuebraPagina(true);
    e.ImprimeProduto(kColunaBase, 96, 9, 115);
  }
  // Exactly 15 products with an empty memo skip this, so no second page opens.
  if (janela->Memo1().Lines().Count() >= 1 || e.Usadas() < kLinhasProdutos) {
    // The frame of this break leaves out the place.
    if (e.Usadas() == kLinhasProdutos) e.QuebraPagina(false);
    // After a break, or without products, the page is still empty and gets no asterisks.
    if (e.linha != kPrimeiraLinha) {
      e.Imp(e.linha, kColunaBase, ReplicarCaractere(U'*', 74), 16);
      ++e.linha;
    }
  }
  std::string observacao = rtl::Trim(janela->Memo1().Text());
  if (!observacao.empty()) observacao = "OBS:" + observacao;
  // 13 products and the asterisks already use 14 rows, so no observation row follows.
  if (e.Usadas() < kLinhasObservacao) {
    // Goes on after the text is used up, so an empty memo still fills the rows with X.
    while (!observacao.empty() || e.Usadas() < kLinhasObservacao) {
      if (e.Usadas() == kLinhasObservacao) e.QuebraPagina(true);
      e.Imp(e.linha, kColunaBase, PecaObservacaoX(observacao, kTamanhoObservacao));
      ++e.linha;
    }
  }
  e.Moldura(true);
}
