/*
 * Runs one guide from the window to the printer. Roda calls the guide's page set-up, takes the
 * header values from the first row, prints the body and then lets the guide close. The body goes
 * through b_, which holds the current line and the page count and calls back into Moldura at a
 * page break, so header values and date must be set before products are printed. Memo1 is shared
 * with the window: it carries the joined observation during the print and its end text afterwards.
 */
#include "printing/guides/U_GuiaTransitoMedia.h"

#include <optional>

#include "devices/Rotinas.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_PassosCertificado.h"
#include "printing/certificates/U_PassosImpressao.h"

// b_ is declared before janela_, so its arguments use the parameters; janela_ is not bound yet.
// The break callback reaches Moldura through this, so the guide must stay at its address while it
// prints. banda is kept by reference and must outlive the guide.
GuiaTransitoMedia::GuiaTransitoMedia(TF_CertificadoInspecao*& janela, const BandaMedia& banda, Observacao obs)
    : b_(*janela, janela->RDprint2(), banda, [this] { QuebraPagina(Rd(), [&] { Moldura(); }, std::nullopt); }),
      janela_(janela),
      banda_(banda),
      obs_(obs) {}

std::string GuiaTransitoMedia::Col(const char* coluna) { return Q().FieldByName(coluna).AsString(); }

std::string GuiaTransitoMedia::Diversos(const std::string& valor) { return J().ImprimeDiversos ? "DIVERSOS" : valor; }

void GuiaTransitoMedia::ValoresCabecalho() {
  TF_CertificadoInspecao& j = J();
  consignatario_ = ValorEditOuColuna(j, j.edit_consignatario(), "CONSIGNATARIO", TesteEdit::NaoEmBranco);
  remetente_ = ValorEditOuColuna(j, j.edit_remetente(), "REMETENTE", TesteEdit::NaoEmBranco);
  embarcador_ = ValorEditOuColuna(j, j.edit_embarcador(), "EMBARCADOR", TesteEdit::NaoEmBranco);
}

void GuiaTransitoMedia::Roda() {
  TF_CertificadoInspecao& j = J();
  Prepara();
  Q().First();
  ValoresCabecalho();
  if (!MemoDevolvido()) {
    Corpo();
    Encerra();
    return;
  }
  // Taken before the join below, which overwrites the text it is derived from.
  const std::string final = MemoFinal(j.Memo1().Text());
  try {
    if (!rtl::Trim(Col("OBSERVACAO_CERTIFICADO")).empty()) j.Memo1().SetText(Juncao().c_str());
    Corpo();
  } catch (...) {
    // Else the next print from the window adds the order's observation again.
    j.Memo1().SetText(final.c_str());
    throw;
  }
  Encerra();
  j.Memo1().SetText(final.c_str());
}

void GuiaTransitoMedia::Corpo() {
  // Set before the products, because a page break among them already prints a frame.
  data_ = Data();
  b_.Produtos();
  // False just when the memo has no lines and the page's lines are used up.
  b_.Preenche(J().Memo1().Lines().Count() >= 1 || b_.Usadas() < banda_.linhas_pagina);
  // Comes after the fill decision, which sees the memo as it was, and before the lines are read
  // for printing.
  ReescreveMemo();
  Observacoes();
  Moldura();
}

void GuiaTransitoMedia::Observacoes() {
  host::Strings& linhas = J().Memo1().Lines();
  const int n = linhas.Count();
  for (int i = 0; i < n; ++i) {
    b_.TestaPagina();
    // The label is repeated when a break has put this line at the top of a page.
    if (i == 0 || b_.NoInicio()) Imprime(Rd(), b_.linha, obs_.coluna, "OBS:", obs_.fonte);
    Imprime(Rd(), b_.linha, obs_.coluna + obs_.deslocamento, " " + TextoObservacao(linhas.Get(i)), obs_.fonte);
    ++b_.linha;
  }
}

void ReescreveMemo1(host::Memo& memo, int pares, int linhas) {
  memo.SetText((rtl::Trim(memo.Text()) + ReplicarTexto(" X", pares)).c_str());
  MantemLinhas(memo, linhas);
}

void ImprimeMolduraCarimbo(TF_CertificadoInspecao& j, host::ReportComponent& rd, const MolduraCarimbo& m) {
  const auto col = [&](const char* coluna) { return std::string(j.Q_Relatorio().FieldByName(coluna).AsString()); };
  const auto item = [&](ItemDesdobramento i, const std::string& valor) {
    return m.kestrova ? DadosDesdobramento(j, i, valor) : valor;
  };
  Imprime(rd, 27, 18, m.notas);
  Imprime(rd, 27, 58, j.edSerie().Text());
  Imprime(rd, 27, 76, FormataPeso(m.peso, 15));
  Imprime(rd, 27, 96, FormataQuantidade(m.quantidade, 9));
  ImprimeGraus(j, rd, {27, 122}, false);
  Imprime(rd, 29, 28, item(ItemDesdobramento::PontoEmbarque, col("PONTO_EMBARQUE")));
  Imprime(rd, 29, 84, item(ItemDesdobramento::Remetente, m.remetente));
  Imprime(rd, 31, 28, "CARIMBO OFICIAL");
  Imprime(rd, 31, 84, j.ImprimeDiversos ? std::string("DIVERSOS") : m.consignatario);
  const std::string origem = col("ESTABELECIMENTO_ORIGEM");
  // Without an origin the plant number stands in: SIF 1234 gives "S.I.F 1234".
  Imprime(rd, 32, 35, item(ItemDesdobramento::EstabelecimentoOrigem, origem.empty() ? "S.I.F " + col("SIF") : origem));
  Imprime(rd, 32, 86, item(ItemDesdobramento::Embarcador, m.embarcador));
  Imprime(rd, 34, 33, col("MEIO_TRANSPORTE"));
  if (j.ImprimeDiversos) {
    Imprime(rd, 34, 86, "DIVERSOS");
  } else {
    Imprime(rd, 34, 84, col("DESTINO"));
  }
  ImprimeHoraLacre(j, rd, {35, 35}, false);
  Imprime(rd, 35, 84, col("NUMERO_LACRE") + " / S.I.F " + col("SIF"));
  ImprimeVias(j, rd, {37, 74}, m.kestrova);
  if (m.kestrova) Imprime(rd, 39, 72, col("CIDADE"));
  ImprimeLocalData(j, rd, OrigemLocal::Nenhum, {std::nullopt, {39, 98}, {39, 110}, {39, 128}}, m.data, 16, true);
}
