/*
 * Prints a certificate by handing a table of item positions and a few hooks to the compact engine.
 * RunCompacto drives the pages and, through the bloco hook, calls
 * ImprimeCabecalhoCertificadoYarrick for the fixed fields around the items. Those fields come from
 * the window's queries, edits and running totals and go out through the local Imp, which shifts
 * them by DeslocamentoColuna. The other hooks print through the engine's own Imp, which shifts by
 * coluna_base, so a column constant means different things in the two places.
 */
#include "printing/certificates/U_CertificadoYarrick.h"

#include "devices/Rotinas.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_PassosImpressao.h"

namespace {

// The block's print: the column is D plus the constant, D read at the print.
void Imp(TF_CertificadoInspecao& j, int linha, int coluna, std::string_view texto, uint16_t fonte = 64) {
  Imprime(j.RDprint1(), linha, j.DeslocamentoColuna + coluna, texto, fonte);
}
// An absent text prints nothing, while a present but empty one still reaches Imprime.
void ImpSeHouver(TF_CertificadoInspecao& j, int linha, int coluna, const std::optional<std::string>& texto) {
  if (texto) Imp(j, linha, coluna, *texto);
}

std::string Coluna(TF_CertificadoInspecao& j, const char* nome) { return j.Q_Relatorio().FieldByName(nome).AsString(); }

void Totais(TF_CertificadoInspecao& j) {
  if (CalculoMetodoC()) {
    // The copy must precede the prints below, which read the guide fields. The other branch prints
    // those fields as the caller left them: with a page quantity of 3 and a guide quantity of 7,
    // this branch prints 3 and the other 7.
    j.TotalQuantidadeGuia = j.TotalQuantidade;
    j.TotalPesoGuia = j.TotalPeso;
    Imp(j, 22, 80, "Totais");
    Imp(j, 22, 88, FormataPeso(j.TotalPesoGuia, 15));
    Imp(j, 22, 107, FormataQuantidade(j.TotalQuantidadeGuia, 12));
    Imp(j, 23, 25, TextoNotas(j));
    Imp(j, 23, 75, j.edSerie().Text());
    ImpSeHouver(j, 23, 129, TextoGraus(j, false));
    Imp(j, 24, 5, j.edObsGeral().Text(), 8);
    Imp(j, 25, 28, DadosDesdobramento(j, ItemDesdobramento::PontoEmbarque));
    Imp(j, 25, 92,
        DadosDesdobramento(j, ItemDesdobramento::Remetente,
                           ValorEditOuColuna(j, j.edit_remetente(), "REMETENTE", TesteEdit::NaoVazio)));
  } else {
    Imp(j, 23, 30, TextoNotas(j));
    Imp(j, 23, 60, j.edSerie().Text());
    Imp(j, 23, 77, FormataPeso(j.TotalPesoGuia, 15));
    Imp(j, 23, 97, FormataQuantidade(j.TotalQuantidadeGuia, 10));
    ImpSeHouver(j, 23, 113, TextoGraus(j, false));
    Imp(j, 25, 15, j.edObsGeral().Text(), 8);
  }
}

void ObservacaoPedido(TF_CertificadoInspecao& j) {
  std::string obs = Coluna(j, "OBSERVACAO_CERTIFICADO");
  for (int linha = 29; linha <= 30 && !rtl::Trim(obs).empty(); ++linha) Imp(j, linha, 74, PecaConsecutiva(obs, 82));
}

void Data(TF_CertificadoInspecao& j, bool i, bool m) {
  const rtl::DateTime data = DataEmissao(j, DataReserva::ColunaDataEmissao);
  const TextosLocalData t = LocalData(j, OrigemLocal::Empresa, data, true);
  auto datas = [&](int linha, int dia, int mes, int ano) {
    Imp(j, linha, dia, t.dia, 16);
    Imp(j, linha, mes, t.mes, 16);
    Imp(j, linha, ano, t.ano, 16);
  };
  if (i && m) {
    datas(34, 84, 96, 125);
  } else if (i) {
    datas(34, 94, 106, 135);
  } else if (m) {
    Imp(j, 33, 71, t.local, 16);
    datas(33, 109, 121, 150);
  } else {
    Imp(j, 34, 55, t.local, 16);
    datas(34, 94, 106, 135);
  }
}

MembroCompacto Yarrick() {
  static const LayoutCompacto kLayout{12, 10, {20, 98, 117, 137, 15, 12}, {}, std::nullopt};
  MembroCompacto m;
  m.comestivel = m.nao_comestivel = &kLayout;
  m.tag_carimbo = "/*PRG# 6111*/";
  m.coluna_continua = 140;
  // Kept as the plant prints it: every break's "CONTINUA..." stands on the
  // last item line, where "FINALIZADO   " also goes.
  m.continua_no_item_entre_linhas = m.continua_no_item_na_observacao = true;
  m.coluna_base = [] { return CalculoMetodoC() ? -10 : 0; };
  m.bloco = [](ExecucaoCompacta& e) { ImprimeCabecalhoCertificadoYarrick(e.Janela()); };
  m.apos_linhas = [](ExecucaoCompacta& e) {
    if (e.linhas >= 10) e.Imp(e.ultimo_item, 140, "FINALIZADO   ");
  };
  m.observacao_propria = [](ExecucaoCompacta& e) {
    host::Memo& memo = e.Janela().Memo1();
    // Ten rows and an empty memo skip this, as 22 - 12 is not below 10, so no page is added. Nine
    // rows give 9 < 10 and the fill line lands on 21. At the first item line, after a break or
    // with no rows, there is nothing to close off and the fill line is left out.
    if (memo.Lines().Count() >= 1 || e.linha - e.F() < e.N()) {
      e.QuebraSeCheia(true);
      if (e.linha != e.F()) e.Imp(e.linha++, 15, ReplicarCaractere(U'*', 89), 16);
    }
    for (const std::optional<std::string>& peca : PecasFixas(memo.Text(), 126)) {
      if (!peca) continue;
      // Checked before each piece, since the fill line or the piece before may have taken the last
      // item line.
      e.QuebraSeCheia(true);
      e.Imp(e.linha++, 15, *peca);
    }
  };
  return m;
}

const MembroCompacto kYarrick = Yarrick();

}  // namespace

void ImprimeCertificadoYarrick(TF_CertificadoInspecao*& janela) { RunCompacto(janela, kYarrick); }

void ImprimeCabecalhoCertificadoYarrick(TF_CertificadoInspecao& j) {
  const bool i = j.Q_Verifica_Imprime_Dados().FieldByName("IMPRIME_DADOS_CERTIFICADO").AsInteger() == 1;
  Totais(j);

  const bool m_empresa = CalculoMetodoC();
  if (i) Imp(j, 26, 37, j.Q_Empresa().FieldByName("CIDADE").AsString());
  if (i && !m_empresa) Imp(j, 26, 103, j.Q_Empresa().FieldByName("NOME_EMPRESA").AsString());

  const std::string consignatario = ValorDiversos(j, j.edit_consignatario(), j.ConsignatarioInicial());
  if (CalculoMetodoC()) {
    // The third argument stands in for the brand when no split is marked.
    Imp(j, 26, 27, DadosDesdobramento(j, ItemDesdobramento::Marca, "YARRICK"));
    Imp(j, 26, 96, consignatario);
    Imp(j, 27, 36, DadosDesdobramento(j, ItemDesdobramento::EstabelecimentoOrigem));
    Imp(j, 27, 93, DadosDesdobramento(j, ItemDesdobramento::Embarcador));
  } else {
    Imp(j, 27, 33, DadosDesdobramento(j, ItemDesdobramento::Marca));
    Imp(j, 27, 103, consignatario);
  }

  const bool m_inspecao = CalculoMetodoC();
  if (i) Imp(j, 28, 47, "S.I.F. " + Coluna(j, "SIF"));
  if (i && !m_inspecao) Imp(j, 28, 103, j.Q_Empresa().FieldByName("NOME_EMPRESA").AsString());

  if (CalculoMetodoC()) {
    // The label takes column 52, so the numbers start at 58 and go on at 63 and 68.
    ListaSIF(j, std::pair{Posicao{27, 52}, std::string_view("S.I.F.")}, {27, 58}, " ");
  } else {
    ListaSIF(j, std::nullopt, {28, 52}, " ");
  }

  if (CalculoMetodoC()) {
    Imp(j, 28, 27, Coluna(j, "MEIO_TRANSPORTE"));
  } else if (i) {
    Imp(j, 29, 39, "Rodoviário - " + Coluna(j, "MEIO_TRANSPORTE"));
  } else {
    Imp(j, 29, 35, Coluna(j, "MEIO_TRANSPORTE"));
  }

  const std::string destino = ValorDiversos(j, j.edit_destino(), Coluna(j, "DESTINO"));
  if (CalculoMetodoC()) {
    Imp(j, 28, 88, destino);
  } else {
    Imp(j, 29, 96, destino);
  }

  if (CalculoMetodoC()) ObservacaoPedido(j);

  if (CalculoMetodoC()) {
    ImpSeHouver(j, 29, 39, TextoHoraLacre(j, true));
    Imp(j, 30, 20, Coluna(j, "NUMERO_LACRE"));
    ImpSeHouver(j, 31, 93, TextoVias(j, true));
  } else {
    ImpSeHouver(j, 30, 47, TextoHoraLacre(j, true));
    Imp(j, 30, 100, Coluna(j, "NUMERO_LACRE"));
    ImpSeHouver(j, 31, 87, TextoVias(j, true));
  }

  Data(j, i, CalculoMetodoC());
}
