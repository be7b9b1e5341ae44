#include "printing/guides/U_GuiaTransitoMedia.h"

#include <optional>

#include "devices/Rotinas.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_PassosCertificado.h"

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
  data_ = Data();
  b_.Produtos();
  b_.Preenche(J().Memo1().Lines().Count() >= 1 || b_.Usadas() < banda_.linhas_pagina);
  ReescreveMemo();
  Observacoes();
  Moldura();
}

void GuiaTransitoMedia::Observacoes() {
  host::Strings& linhas = J().Memo1().Lines();
  const int n = linhas.Count();
  for (int i = 0; i < n; ++i) {
    b_.TestaPagina();
    if (i == 0 || b_.NoInicio()) Imprime(Rd(), b_.linha, obs_.coluna, "OBS:", obs_.fonte);
    Imprime(Rd(), b_.linha, obs_.coluna + obs_.deslocamento, " " + TextoObservacao(linhas.Get(i)), obs_.fonte);
    ++b_.linha;
  }
}

void ReescreveMemo1(host::Memo& memo, int pares, int linhas) {
  memo.SetText((rtl::Trim(memo.Text()) + ReplicarTexto(" X", pares)).c_str());
  MantemLinhas(memo, linhas);
}
