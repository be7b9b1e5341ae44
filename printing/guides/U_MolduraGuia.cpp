/*
 * Prints the frame of a compact transit guide: totals, parties, transport, seal, copies, place and
 * date. Longo handles the blocks whose content depends on METODO_C and Curto those that don't; the
 * four public functions pair one of them with a table of positions. Items go to RDprint1 with the
 * window's column offset added. Their values come from the window and from the current row of
 * Q_Relatorio, so the caller must have the right row current. Longo can also overwrite the
 * window's guide totals before it prints them.
 */
#include "printing/guides/U_MolduraGuia.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_CertificadoCompacto.h"
#include "printing/certificates/U_PassosCertificado.h"
#include "printing/certificates/U_PassosImpressao.h"

namespace {

// D read at each print: the S.I.F. list moves it.
void Imp(TF_CertificadoInspecao& j, Posicao p, std::string_view texto, uint16_t fonte = 64) {
  Imprime(j.RDprint1(), p.linha, j.DeslocamentoColuna + p.coluna, texto, fonte);
}
// No value prints nothing, while an empty string is still sent as an item.
void ImpSeHouver(TF_CertificadoInspecao& j, Posicao p, const std::optional<std::string>& texto) {
  if (texto) Imp(j, p, *texto);
}

std::string Coluna(TF_CertificadoInspecao& j, const char* nome) { return j.Q_Relatorio().FieldByName(nome).AsString(); }

// Falls back on the window's initial consignee, where Destino falls back on the row's column.
std::string Consignatario(TF_CertificadoInspecao& j) {
  return ValorDiversos(j, j.edit_consignatario(), j.ConsignatarioInicial());
}
std::string Destino(TF_CertificadoInspecao& j) { return ValorDiversos(j, j.edit_destino(), Coluna(j, "DESTINO")); }

// Notes, series, the guide totals and the degrees on one line.
struct LinhaTotais {
  int linha, notas, serie, peso, quantidade, graus;
};
void Totais(TF_CertificadoInspecao& j, const LinhaTotais& t) {
  // ImprimeNotas gets finished columns, so the offset is added here. Imp adds it itself; with d in
  // the calls below it would count twice.
  const int d = j.DeslocamentoColuna;
  ImprimeNotas(j, j.RDprint1(), {t.linha, d + t.notas}, {t.linha, d + t.serie});
  Imp(j, {t.linha, t.peso}, FormataPeso(j.TotalPesoGuia, 15));
  Imp(j, {t.linha, t.quantidade}, FormataQuantidade(j.TotalQuantidadeGuia, 9));
  ImpSeHouver(j, {t.linha, t.graus}, TextoGraus(j, false));
}

struct LocalDataGuia {
  Posicao local, dia, mes, ano;
};
// Takes today's date, not one typed in the window. The flag changes the year alone: 2026 or 26.
void LocalDataHoje(TF_CertificadoInspecao& j, const LocalDataGuia& p, bool ano_quatro_digitos) {
  const TextosLocalData t = LocalData(j, OrigemLocal::RelatorioAlinhado24, rtl::Date(), ano_quatro_digitos);
  Imp(j, p.local, t.local, 16);
  Imp(j, p.dia, t.dia, 16);
  Imp(j, p.mes, t.mes, 16);
  Imp(j, p.ano, t.ano, 16);
}

// Holds the places for both settings, since METODO_C is looked up during the print. The _m names
// and sif_rotulo serve under it; sif_virgulas, vias and data serve without it.
struct BlocoLongo {
  LinhaTotais totais;
  Posicao ponto, remetente, marca, consignatario, origem;
  Posicao sif_virgulas, sif_rotulo, sif_m;
  Posicao embarcador, transporte, destino, lacre, hora, vias_m, vias, obs1, obs2;
  LocalDataGuia data_m, data;
};

void Longo(TF_CertificadoInspecao& j, const BlocoLongo& b) {
  // Must come before Totais, which prints the guide totals: with page totals of 3 and 301.5 the
  // line then shows these and not what the guide totals held.
  if (CalculoMetodoC()) {
    j.TotalQuantidadeGuia = j.TotalQuantidade;
    j.TotalPesoGuia = j.TotalPeso;
  }
  Totais(j, b.totais);
  Imp(j, b.ponto, DadosDesdobramento(j, ItemDesdobramento::PontoEmbarque));
  Imp(j, b.remetente, DadosDesdobramento(j, ItemDesdobramento::Remetente));
  Imp(j, b.marca, DadosDesdobramento(j, ItemDesdobramento::Marca));
  Imp(j, b.consignatario, Consignatario(j));
  // A ticked split prints its origin under METODO_C too. The row's origin prints only without it,
  // as "MORVO - S.I.F 1234" when the column is empty.
  if (Desdobramento(j)) {
    Imp(j, b.origem, DadosDesdobramento(j, ItemDesdobramento::EstabelecimentoOrigem));
  } else if (!CalculoMetodoC()) {
    const std::string origem = Coluna(j, "ESTABELECIMENTO_ORIGEM");
    Imp(j, b.origem, !origem.empty() ? origem : Coluna(j, "MARCA") + " - S.I.F " + Coluna(j, "SIF"));
  }
  if (CalculoMetodoC()) {
    // The separator stands before each number, the first included: without METODO_C 1234 and 5555
    // print as ",1234" and ",5555". The label prints even when Q_SIF is empty.
    ListaSIF(j, std::pair{b.sif_rotulo, std::string_view("S.I.F.")}, b.sif_m, " ");
  } else {
    ListaSIF(j, std::nullopt, b.sif_virgulas, ",");
  }
  Imp(j, b.embarcador, DadosDesdobramento(j, ItemDesdobramento::Embarcador));
  Imp(j, b.transporte, Coluna(j, "MEIO_TRANSPORTE"));
  Imp(j, b.destino, Destino(j));
  Imp(j, b.lacre, Coluna(j, "NUMERO_LACRE"));
  ImpSeHouver(j, b.hora, TextoHoraLacre(j, true));
  ImpSeHouver(j, CalculoMetodoC() ? b.vias_m : b.vias, TextoVias(j, false));
  if (CalculoMetodoC()) {
    // A copy, because PecaConsecutiva takes its piece out of obs. 100 characters give 82 and 18;
    // 82 and trailing blanks leave nothing for the second line. Text beyond the two pieces is not
    // printed.
    std::string obs = Coluna(j, "OBSERVACAO_CERTIFICADO");
    if (!rtl::Trim(obs).empty()) Imp(j, b.obs1, PecaConsecutiva(obs, 82));
    if (!rtl::Trim(obs).empty()) Imp(j, b.obs2, PecaConsecutiva(obs, 82));
  }
  LocalDataHoje(j, CalculoMetodoC() ? b.data_m : b.data, true);
}

struct BlocoCurto {
  LinhaTotais totais;
  Posicao ponto, remetente, marca, consignatario, origem, embarcador, transporte, destino;
  Posicao hora_relatorio, hora_janela, lacre, vias;
  LocalDataGuia data;
};

// The brand and the origin's text before " - S.I.F " are the block's own.
void Curto(TF_CertificadoInspecao& j, const BlocoCurto& b, const std::string& marca, const std::string& prefixo_sif) {
  Totais(j, b.totais);
  // Point, sender, origin and shipper are read straight from the row here, so the split edits
  // don't change them.
  Imp(j, b.ponto, Coluna(j, "PONTO_EMBARQUE"));
  Imp(j, b.remetente, Coluna(j, "REMETENTE"));
  Imp(j, b.marca, marca);
  Imp(j, b.consignatario, Consignatario(j));
  const std::string origem = Coluna(j, "ESTABELECIMENTO_ORIGEM");
  Imp(j, b.origem, !origem.empty() ? origem : prefixo_sif + " - S.I.F " + Coluna(j, "SIF"));
  Imp(j, b.embarcador, Coluna(j, "EMBARCADOR"));
  Imp(j, b.transporte, Coluna(j, "MEIO_TRANSPORTE"));
  Imp(j, b.destino, Destino(j));
  const std::optional<std::string> hora = TextoHoraLacre(j, true);
  if (b.hora_relatorio.linha == b.hora_janela.linha && b.hora_relatorio.coluna == b.hora_janela.coluna) {
    // One place for both: a typed time replaces the column.
    Imp(j, b.hora_janela, hora ? *hora : Coluna(j, "HORA_LACRE"));
  } else {
    Imp(j, b.hora_relatorio, Coluna(j, "HORA_LACRE"));
    ImpSeHouver(j, b.hora_janela, hora);
  }
  Imp(j, b.lacre, Coluna(j, "NUMERO_LACRE") + " / S.I.F " + Coluna(j, "SIF"));
  ImpSeHouver(j, b.vias, TextoVias(j, false));
  LocalDataHoje(j, b.data, false);
}

const BlocoLongo kCalvesi{
    {23, 25, 55, 71, 92, 107},
    {24, 31}, {24, 95}, {25, 28}, {25, 98}, {26, 39},
    {26, 52}, {26, 45}, {26, 50},
    {26, 97}, {27, 30}, {27, 92}, {28, 96}, {28, 40}, {29, 80}, {29, 75}, {30, 15}, {31, 15},
    {{32, 25}, {32, 77}, {32, 95}, {32, 126}},
    {{33, 45}, {33, 86}, {33, 96}, {34, 125}},
};

const BlocoLongo kYarrick{
    {23, 25, 49, 71, 92, 107},
    {26, 31}, {26, 95}, {27, 28}, {27, 98}, {28, 39},
    {28, 52}, {28, 52}, {28, 58},
    {28, 97}, {29, 30}, {29, 92}, {30, 96}, {31, 40}, {31, 80}, {32, 75}, {32, 15}, {33, 15},
    {{34, 45}, {34, 90}, {34, 100}, {34, 130}},
    {{33, 45}, {33, 86}, {33, 96}, {34, 125}},
};

const BlocoCurto kRodape{
    {22, 25, 49, 71, 92, 107},
    {25, 31}, {25, 95}, {26, 31}, {26, 95}, {28, 31}, {28, 95}, {29, 30}, {29, 95},
    {30, 40}, {31, 40}, {31, 96}, {33, 71},
    {{36, 48}, {36, 92}, {36, 104}, {36, 134}},
};

// The two time places are equal, which makes Curto print a single time. The year at 143 needs an
// offset of -7 or less on a page of 136 columns.
const BlocoCurto kPellor{
    {27, 26, 53, 80, 101, 116},
    {29, 40}, {29, 104}, {30, 40}, {30, 104}, {31, 40}, {31, 104}, {32, 39}, {32, 104},
    {33, 49}, {33, 49}, {33, 105}, {34, 89},
    {{40, 49}, {40, 99}, {40, 113}, {40, 143}},
};

}  // namespace

void ImprimeCabecalhoGuia(TF_CertificadoInspecao& j) { Longo(j, kCalvesi); }
void ImprimeCabecalhoGuiaYarrick(TF_CertificadoInspecao& j) { Longo(j, kYarrick); }
void ImprimeRodapeGuia(TF_CertificadoInspecao& j) { Curto(j, kRodape, "YARRICK", "YARRICK"); }
void ImprimeRodapeGuiaPellor(TF_CertificadoInspecao& j) {
  // The brand follows the split edit. The empty prefix makes the origin " - S.I.F 1234" when its
  // column is empty.
  Curto(j, kPellor, DadosDesdobramento(j, ItemDesdobramento::Marca), "");
}
