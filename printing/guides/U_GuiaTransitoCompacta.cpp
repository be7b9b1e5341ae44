/*
 * Prints the compact transit guides with one engine, Execucao, driven by a GuiaCompacta that gives
 * each guide's lines, columns, consignee rule and page block. The report query is read from its
 * first row to its end, while the line position and page totals are carried along and the totals
 * copied into the window for the page block to show. Calvesi and Yarrick need only such a table;
 * Calvesi-Demerin brings a frame of its own, and Pellor changes the window's memo around the run.
 */
#include "printing/guides/U_GuiaTransitoCompacta.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/U_Morvo.h"
#include "devices/Rotinas.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_CertificadoCompacto.h"
#include "printing/certificates/U_PassosCertificado.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/guides/U_MolduraGuia.h"

namespace {

// One object serves one run: Executa sets linha_ but relies on the other counters starting at
// zero. The guide is held by reference and has to outlive the run.
class Execucao {
 public:
  Execucao(TF_CertificadoInspecao& j, const GuiaCompacta& g) : j_(j), g_(g) {}

  void Executa() {
    host::Query& q = j_.Q_Relatorio();
    linha_ = F();
    q.First();
    const std::string consignatario = Consignatario();
    const std::string destino = q.FieldByName("DESTINO").AsString();
    CarimbaLotesPedidos(j_, "");

    while (!q.Eof()) {
      // Tested before a row and not after it, so a last row that fills the page opens no empty
      // one: without a memo, 12 Calvesi rows above the long block give one page and 13 give two.
      QuebraSeCheia();
      const double peso = q.FieldByName("PESO").AsFloat();
      const double quantidade = q.FieldByName("QUANTIDADE").AsFloat();
      Imp(linha_, g_.descricao, q.FieldByName("DESCRICAO").AsString(), 64);
      Imp(linha_, g_.peso, FormataPeso(peso, 15), 64);
      Imp(linha_, g_.quantidade, FormataQuantidade(quantidade, 9), 64);
      Imp(linha_, g_.natureza, q.FieldByName("NATUREZA_VOLUME").AsString(), 64);
      quantidade_ += quantidade;
      peso_ += peso;
      q.Next();
      ++linha_;
      ++linhas_;
      // Written after each row, so a report without rows leaves the window's consignee and
      // destination as they were. VerificaDiversos then runs with the query already on the next
      // row or at its end.
      j_.ConsignatarioPrimeiraLinha(consignatario.c_str());
      j_.DestinoPrimeiraLinha(destino.c_str());
      TotaisNaJanela();
      VerificaDiversos(j_);
    }

    host::Strings& memo = j_.Memo1().Lines();
    // linhas_ counts the whole run, linha_ the current page. With 14 rows and no memo, Pellor's
    // second page gets no fill line, as 14 is not below 9; by the other rule, 13 Calvesi rows get
    // one after the thirteenth.
    const bool estrelas = g_.estrelas_apos_poucas_linhas ? linhas_ >= 1 && (memo.Count() >= 1 || linhas_ < 9)
                                                         : memo.Count() >= 1 || linha_ - F() < N();
    if (estrelas) {
      QuebraSeCheia();
      // On the first line the page holds no row yet, after a break or in an empty report, and gets
      // no fill line.
      if (linha_ != F()) Imp(linha_++, g_.coluna_estrelas, ReplicarCaractere(U'*', g_.estrelas), 16);
    }
    for (int i = 0; i < memo.Count(); ++i) {
      QuebraSeCheia();
      // The label does not advance linha_: the memo text goes on the same line, and its six
      // leading blanks leave room for the label's six characters.
      if (i == 0 || linha_ == F()) Imp(linha_, 6, "OBS : ", 16);
      Imp(linha_++, 6, std::string(6, ' ') + memo.Get(i), 16);
    }
    // Runs for an empty report too, which gives one page with its frame.
    g_.bloco(j_);
  }

 private:
  int F() const { return g_.primeira_linha; }
  int N() const { return g_.linhas_pagina(j_); }
  void Imp(int l, int c, const std::string& texto, uint16_t fonte) { Imprime(j_.RDprint1(), l, c, texto, fonte); }

  std::string Consignatario() {
    host::Edit& edit = j_.edit_consignatario();
    const std::string coluna = j_.Q_Relatorio().FieldByName("CONSIGNATARIO").AsString();
    switch (g_.consignatario) {
      case ConsignatarioGuia::Coluna: break;
      // Blanks alone count as nothing typed: "   " yields the column, while " CONS " is kept with
      // its blanks here.
      case ConsignatarioGuia::EditOuColuna:
        return EditPreenchido(edit, TesteEdit::NaoEmBranco) ? std::string(edit.Text()) : coluna;
      case ConsignatarioGuia::EditAparadoOuColuna:
        return EditPreenchido(edit, TesteEdit::NaoEmBranco) ? rtl::Trim(edit.Text()) : coluna;
    }
    return coluna;
  }

  void TotaisNaJanela() {
    j_.TotalQuantidade = quantidade_;
    j_.TotalPeso = peso_;
  }

  void QuebraSeCheia() {
    if (linha_ - F() < N()) return;
    // Comes before the new page and the zeroing, since the block belongs to the full page and its
    // totals.
    g_.bloco(j_);
    j_.RDprint1().Novapagina();
    linha_ = F();
    quantidade_ = peso_ = 0;
    // A page of fill or observation lines only has no row to write them:
    // its block must see zeros, not the last page's totals.
    TotaisNaJanela();
  }

  TF_CertificadoInspecao& j_;
  const GuiaCompacta& g_;
  // linha_ is the next line to print and restarts on each page; linhas_ does not.
  int linha_ = 0, linhas_ = 0;
  double quantidade_ = 0, peso_ = 0;
};

const GuiaCompacta kCalvesi{
    11,
    // The short block starts on line 22, the twelfth item line.
    [](TF_CertificadoInspecao& j) { return BlocoCurtoGuia(j) ? 11 : 12; },
    10, 68, 92, 108, 8, ConsignatarioGuia::Coluna, false,
    [](TF_CertificadoInspecao& j) { BlocoCurtoGuia(j) ? ImprimeRodapeGuia(j) : ImprimeCabecalhoGuia(j); },
};

const GuiaCompacta kYarrick{
    13,
    [](TF_CertificadoInspecao&) { return 9; },
    10, 71, 92, 108, 8, ConsignatarioGuia::EditOuColuna, false,
    [](TF_CertificadoInspecao& j) { BlocoCurtoGuia(j) ? ImprimeRodapeGuia(j) : ImprimeCabecalhoGuiaYarrick(j); },
};

// Lines 15 to 26: the block starts on line 27.
const GuiaCompacta kPellor{
    15,
    [](TF_CertificadoInspecao&) { return 12; },
    7, 80, 101, 117, 6, ConsignatarioGuia::EditAparadoOuColuna, true,
    [](TF_CertificadoInspecao& j) { ImprimeRodapeGuiaPellor(j); },
};

// The values the Calvesi-Demerin frame keeps from the first row.
struct CabecalhoDemerin {
  std::string consignatario, remetente, embarcador;
  rtl::DateTime data;
};

void MolduraDemerin(TF_CertificadoInspecao& j, const CabecalhoDemerin& c) {
  host::ReportComponent& rd = j.RDprint1();
  auto coluna = [&](const char* nome) { return std::string(j.Q_Relatorio().FieldByName(nome).AsString()); };
  auto imp = [&](int l, int col, const std::string& texto, uint16_t fonte = 64) { Imprime(rd, l, col, texto, fonte); };
  auto imp_se = [&](int l, int col, const std::optional<std::string>& texto) {
    if (texto) imp(l, col, *texto);
  };
  const bool m = CalculoMetodoC();
  // The run's page totals are the window's: its break zeroes both.
  imp(24, 20, TextoNotas(j));
  imp(24, 50, j.edSerie().Text());
  imp(24, 68, FormataPeso(j.TotalPeso, 15));
  imp(24, 91, FormataQuantidade(j.TotalQuantidade, 9));
  imp_se(24, 107, TextoGraus(j, false));
  imp(26, 21, DadosDesdobramento(j, ItemDesdobramento::PontoEmbarque));
  imp(26, 84, DadosDesdobramento(j, ItemDesdobramento::Remetente, c.remetente));
  imp(27, 20, DadosDesdobramento(j, ItemDesdobramento::Marca));
  imp(27, 85, ValorDiversos(j, j.edit_consignatario(), c.consignatario));
  if (Desdobramento(j)) {
    imp(28, 22, DadosDesdobramento(j, ItemDesdobramento::EstabelecimentoOrigem));
  } else if (CalculoMetodoC()) {
    const std::string origem = coluna("ESTABELECIMENTO_ORIGEM");
    imp(28, 22, !origem.empty() ? origem : coluna("MARCA") + " - S.I.F " + coluna("SIF"));
  }
  // The list adds the window's offset; this frame's columns are absolute.
  const int d = j.DeslocamentoColuna;
  if (CalculoMetodoC()) {
    ListaSIF(j, std::nullopt, {28, 47 - d}, ",");
  } else {
    ListaSIF(j, std::pair{Posicao{28, 28 - d}, std::string_view("S.I.F.")}, {28, 33 - d}, " ");
  }
  imp(28, 84, DadosDesdobramento(j, ItemDesdobramento::Embarcador, c.embarcador));
  imp(29, 20, coluna("MEIO_TRANSPORTE"));
  imp(29, 79, ValorDiversos(j, j.edit_destino(), coluna("DESTINO")));
  imp_se(30, 31, TextoHoraLacre(j, true));
  imp(30, 83, coluna("NUMERO_LACRE"));
  imp_se(31, CalculoMetodoC() ? 55 : 59, TextoVias(j, true));
  if (CalculoMetodoC()) {
    std::string obs = coluna("OBSERVACAO_CERTIFICADO");
    // At most two lines, 32 and 33, the second only if text is left after the first piece.
    if (!rtl::Trim(obs).empty()) {
      imp(32, 10, PecaConsecutiva(obs, 82));
      if (!rtl::Trim(obs).empty()) imp(33, 10, PecaConsecutiva(obs, 82));
    }
  }
  const TextosLocalData t = LocalData(j, OrigemLocal::RelatorioAlinhado24, c.data, !m);
  if (m) {
    imp(34, 20, t.local, 16);
    imp(34, 70, t.dia, 16);
    imp(34, 90, t.mes, 16);
    imp(34, 115, t.ano, 16);
  } else {
    imp(35, 40, t.local, 16);
    imp(35, 81, t.dia, 16);
    imp(35, 91, t.mes, 16);
    imp(36, 120, t.ano, 16);
  }
}

}  // namespace

void ImprimeGuiaTransitoCalvesiDemerin(TF_CertificadoInspecao*& janela) {
  TF_CertificadoInspecao& j = *janela;
  // The kept values are read from the current row, so the query has to stand on the first one.
  j.Q_Relatorio().First();
  const CabecalhoDemerin c{
      ValorEditOuColuna(j, j.edit_consignatario(), "CONSIGNATARIO", TesteEdit::NaoEmBranco),
      ValorEditOuColuna(j, j.edit_remetente(), "REMETENTE", TesteEdit::NaoEmBranco),
      ValorEditOuColuna(j, j.edit_embarcador(), "EMBARCADOR", TesteEdit::NaoEmBranco),
      DataEmissao(j, DataReserva::Hoje),
  };
  GuiaCompacta guia{
      11,
      [](TF_CertificadoInspecao&) { return 12; },
      2, 68, 92, 108, 2, ConsignatarioGuia::EditOuColuna, false,
      [&c](TF_CertificadoInspecao& w) { MolduraDemerin(w, c); },
      76,
  };
  RunGuiaCompacta(j, guia);
}

void RunGuiaCompacta(TF_CertificadoInspecao& j, const GuiaCompacta& guia) { Execucao(j, guia).Executa(); }

bool BlocoCurtoGuia(TF_CertificadoInspecao& j) {
  host::Query& q = j.Q_Verifica_Imprime_Dados();
  return q.FieldByName("IMPRIME_DADOS_CERTIFICADO").AsInteger() == 1 && q.FieldByName("SOMA_FRETE_NOTA").AsInteger() == 0;
}

void ImprimeGuiaTransitoCalvesi(TF_CertificadoInspecao*& janela) { RunGuiaCompacta(*janela, kCalvesi); }
void ImprimeGuiaTransitoYarrick(TF_CertificadoInspecao*& janela) { RunGuiaCompacta(*janela, kYarrick); }

void ImprimeGuiaTransitoPellor(TF_CertificadoInspecao*& janela) {
  TF_CertificadoInspecao& j = *janela;
  host::Memo& memo = j.Memo1();
  // Saved before the observation is added, since both exits below restore the memo from it.
  const std::string guardado = JuntaLinhas(memo.Text());
  j.Q_Relatorio().First();
  const std::string obs = j.Q_Relatorio().FieldByName("OBSERVACAO_CERTIFICADO").AsString();
  // A memo "a" and an observation "b" give "a b"; with an empty memo the outer trim drops the
  // joining blank.
  if (!rtl::Trim(obs).empty()) memo.SetText(rtl::Trim(rtl::Trim(memo.Text()) + " " + obs).c_str());
  try {
    // The run reads Memo1 while printing, so the memo can be restored only once it has ended.
    RunGuiaCompacta(j, kPellor);
  } catch (...) {
    memo.SetText(JuntaLinhas(guardado).c_str());
    throw;
  }
  memo.SetText(JuntaLinhas(guardado).c_str());
}
