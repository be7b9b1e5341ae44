/*
 * Describes four full-page certificates as data and hands each to RunPaginaInteira. A layout holds
 * the geometry, the body columns and the frame positions; a member points to one edible and one
 * inedible layout and carries the switches and hooks in which a form departs from the engine. An
 * empty result of the frame text hook leaves the engine's own text in place. Some hooks tell the
 * two layouts apart by address, so the layouts must be single long-lived objects, and they must
 * exist before the members that point to them.
 */
#include "printing/certificates/U_CertificadoFormularios.h"

#include "platform/rtl/text.h"
#include "printing/certificates/U_CertificadoGelvado.h"
#include "printing/certificates/U_CertificadoPaginaInteira.h"

namespace {

using I = ItemMoldura;
using Texto = std::optional<std::optional<std::string>>;

// Reads the row the report query stands on at the moment of the call, so a frame text follows the
// row that is current when the frame is printed. A column the row lacks raises an exception that
// leaves the print run.
std::string Coluna(ExecucaoPaginaInteira& x, const char* nome) {
  return x.Janela().Q_Relatorio().FieldByName(nome).AsString();
}

// These three items come out of one date, so a hook that replaces the date has to replace them
// together, or a frame would mix two dates.
bool Data(ItemMoldura item) { return item == I::Dia || item == I::Mes || item == I::Ano; }

// Day, month name or year of `data`, as the engine prints them.
std::string TextoData(ExecucaoPaginaInteira& x, ItemMoldura item, rtl::DateTime data, bool ano_quatro_digitos) {
  const TextosLocalData t = LocalData(x.Janela(), OrigemLocal::Nenhum, data, ano_quatro_digitos);
  // Whatever is neither day nor month yields the year, so callers check Data(item) first.
  return item == I::Dia ? t.dia : item == I::Mes ? t.mes : t.ano;
}

bool ImprimeDados(ExecucaoPaginaInteira& x) {
  return x.Janela().Q_Verifica_Imprime_Dados().FieldByName("IMPRIME_DADOS_CERTIFICADO").AsFloat() == 1;
}

// "ROD: " and the truck's own plate, without the trailers'.
std::string VeiculoProprio(ExecucaoPaginaInteira& x) { return "ROD: " + Coluna(x, "PLACA_VEICULO"); }

// The Gelvado variants: one geometry, the place column by edibility.
LayoutPaginaInteira Variante(GeometriaPaginaInteira g, CorpoPaginaInteira corpo, std::vector<PosicaoMoldura> moldura,
                             int local, int graus) {
  // The table arrives by value, so changing it here leaves the shared constant intact and one
  // table can serve both edibilities.
  for (PosicaoMoldura& p : moldura) {
    if (p.item == I::Local) p.coluna = local;
    if (p.item == I::Graus) p.coluna = graus;
  }
  return {g, corpo, std::move(moldura)};
}

const std::vector<PosicaoMoldura> kMolduraRasquel{
    {I::Notas, 29, 30}, {I::Serie, 29, 60}, {I::PesoPagina, 29, 85}, {I::QuantidadePagina, 29, 106},
    {I::Graus, 29, 132}, {I::PontoEmbarque, 33, 37}, {I::Remetente, 33, 106}, {I::Marca, 35, 37},
    {I::Consignatario, 35, 106}, {I::EstabelecimentoOrigem, 37, 40}, {I::Embarcador, 37, 106},
    {I::Veiculo, 39, 34}, {I::Destino, 39, 106}, {I::HoraLacre, 41, 49}, {I::NumeroLacre, 41, 106},
    {I::Vias, 43, 85}, {I::Local, 47, 64}, {I::Dia, 47, 101}, {I::Mes, 47, 117}, {I::Ano, 47, 150},
};
const GeometriaPaginaInteira kGeometriaRasquel{17, 12, 120};
// The weight and quantity columns, 85 and 106, are repeated in the frame table for the page
// totals; change both together or the totals leave their columns.
const CorpoPaginaInteira kCorpoRasquel{8, 85, 106, 130, 8, 8};
const LayoutPaginaInteira kRasquelComestivel = Variante(kGeometriaRasquel, kCorpoRasquel, kMolduraRasquel, 64, 132);
const LayoutPaginaInteira kRasquelNaoComestivel =
    Variante(kGeometriaRasquel, kCorpoRasquel, kMolduraRasquel, 62, 132);

const std::vector<PosicaoMoldura> kMolduraOxvale{
    {I::Notas, 38, 30}, {I::Serie, 38, 60}, {I::PesoPagina, 38, 77}, {I::QuantidadePagina, 38, 100},
    {I::Graus, 38, 132}, {I::PontoEmbarque, 40, 37}, {I::Remetente, 40, 110}, {I::Marca, 42, 37},
    {I::Consignatario, 42, 112}, {I::EstabelecimentoOrigem, 44, 40}, {I::Embarcador, 44, 112},
    {I::Veiculo, 46, 34}, {I::Destino, 46, 112}, {I::HoraLacre, 48, 49}, {I::NumeroLacre, 48, 112},
    {I::Vias, 50, 90}, {I::Local, 53, 64}, {I::Dia, 53, 101}, {I::Mes, 53, 117}, {I::Ano, 53, 150},
};
const GeometriaPaginaInteira kGeometriaOxvale{20, 16, 120};
const CorpoPaginaInteira kCorpoOxvale{8, 77, 100, 130, 8, 8};
const LayoutPaginaInteira kOxvaleComestivel = Variante(kGeometriaOxvale, kCorpoOxvale, kMolduraOxvale, 64, 132);
const LayoutPaginaInteira kOxvaleNaoComestivel = Variante(kGeometriaOxvale, kCorpoOxvale, kMolduraOxvale, 62, 130);

// Velindra: the Gelvado layouts on its own body lines, four columns to the
// right; the edible date line moves. Columns here are before the base.
LayoutPaginaInteira Velindra(const LayoutPaginaInteira& gelvado, int linhas, bool data_propria) {
  LayoutPaginaInteira l = gelvado;
  // The last value, 4, is added to the columns when they are printed: the place set to 53 below
  // comes out at column 57. Body columns and untouched frame items shift the same way.
  l.geometria = {18, linhas, 120, 8, 4};
  if (data_propria)
    for (PosicaoMoldura& p : l.moldura) {
      if (p.item == I::Local) p = {p.item, 49, 53};
      if (p.item == I::Dia) p = {p.item, 49, 92};
      if (p.item == I::Mes) p = {p.item, 49, 108};
      if (p.item == I::Ano) p = {p.item, 49, 142};
    }
  return l;
}
// Built at the first run: the Gelvado tables belong to another unit.
const LayoutPaginaInteira& VelindraComestivel() {
  static const LayoutPaginaInteira l = Velindra(LayoutGelvadoComestivel(), 16, true);
  return l;
}
const LayoutPaginaInteira& VelindraNaoComestivel() {
  // The static gives one object with one address, which the member stores and its shipper hook
  // compares.
  static const LayoutPaginaInteira l = Velindra(LayoutGelvadoNaoComestivel(), 14, false);
  return l;
}

// The vehicle and the sealing time share a line, the time at column 49:
// a plate of more than 8 characters runs into it, as on the plant's form.
const LayoutPaginaInteira kOmbrelaComestivel{
    {20, 16, 120},
    {8, 80, 103, 122, 8, 8},
    {
        {I::Notas, 37, 30}, {I::Serie, 37, 60}, {I::PesoPagina, 37, 80}, {I::QuantidadePagina, 37, 103},
        {I::Graus, 37, 122}, {I::PontoEmbarque, 40, 37}, {I::Remetente, 40, 106}, {I::Marca, 41, 37},
        {I::Consignatario, 41, 110}, {I::EstabelecimentoOrigem, 43, 49}, {I::Embarcador, 43, 110},
        {I::Veiculo, 44, 36}, {I::Destino, 44, 106}, {I::HoraLacre, 44, 49}, {I::NumeroLacre, 45, 106},
        {I::Vias, 47, 88}, {I::Local, 53, 64}, {I::Dia, 53, 101}, {I::Mes, 53, 115}, {I::Ano, 53, 150},
    },
};
const LayoutPaginaInteira kOmbrelaNaoComestivel{
    {24, 11, 120},
    {8, 78, 100, 119, 8, 8},
    {
        {I::Notas, 36, 30}, {I::Serie, 36, 60}, {I::PesoPagina, 36, 78}, {I::QuantidadePagina, 36, 100},
        {I::Graus, 36, 120}, {I::PontoEmbarque, 39, 37}, {I::Remetente, 39, 106}, {I::Marca, 41, 37},
        {I::Consignatario, 41, 106}, {I::EstabelecimentoOrigem, 43, 49}, {I::Embarcador, 43, 106},
        {I::Veiculo, 45, 36}, {I::Destino, 45, 106}, {I::HoraLacre, 45, 49}, {I::NumeroLacre, 47, 110},
        {I::Vias, 50, 88}, {I::Local, 53, 52}, {I::Dia, 53, 86}, {I::Mes, 53, 105}, {I::Ano, 53, 140},
    },
};

MembroPaginaInteira Rasquel() {
  MembroPaginaInteira m;
  m.comestivel = &kRasquelComestivel;
  m.nao_comestivel = &kRasquelNaoComestivel;
  m.data = DataReserva::Hoje;
  m.tag_carimbo = "/*PRG# 6111*/";
  // The outer optional says whether the form has a text of its own; std::nullopt hands the item
  // back to the engine.
  m.item_moldura = [](ExecucaoPaginaInteira& x, ItemMoldura item) -> Texto {
    if (item == I::Veiculo) return VeiculoProprio(x);
    return std::nullopt;
  };
  return m;
}

MembroPaginaInteira Oxvale() {
  MembroPaginaInteira m;
  m.comestivel = &kOxvaleComestivel;
  m.nao_comestivel = &kOxvaleNaoComestivel;
  m.data = DataReserva::Hoje;
  m.tag_carimbo = "/*PRG# 6111*/";
  m.ano_quatro_digitos = false;
  m.item_moldura = [](ExecucaoPaginaInteira& x, ItemMoldura item) -> Texto {
    TF_CertificadoInspecao& j = x.Janela();
    if (item == I::Consignatario) {
      // A typed consignee wins, then DIVERSOS when ImprimeDiversos is set, then the consignee held
      // by the run. A name of 50 characters is cut to its first 36; Copy counts from 1.
      const std::string editado = j.edit_consignatario().Text();
      if (!editado.empty()) return rtl::Copy(editado, 1, 36);
      if (j.ImprimeDiversos) return std::string("DIVERSOS");
      return rtl::Copy(x.consignatario, 1, 36);
    }
    if (item == I::HoraLacre) {
      const std::optional<std::string> hora = TextoHoraLacre(j, true);
      // A missing time is marked instead of left blank; a time of 0.5, half a day, prints as
      // 12:00:00.
      return hora ? *hora : std::string("XXXXXX");
    }
    return std::nullopt;
  };
  // Moves an item to column 115 according to edibility and the frame being printed. Edible: the
  // seal and an untyped destination, both in the final frame. Inedible: the seal in a PaginaCheia
  // frame and an untyped consignee in the final one. Other items keep the column of the table.
  m.coluna_moldura = [](ExecucaoPaginaInteira& x, const PosicaoMoldura& p) {
    TF_CertificadoInspecao& j = x.Janela();
    // The layout is recognised by address, so the member must point to this very object and not to
    // a copy.
    const bool comestivel = &x.Layout() == &kOxvaleComestivel;
    const bool final = x.moldura == TipoMoldura::Final;
    // A typed destination or consignee keeps its column.
    const bool movido =
        (comestivel && final && p.item == I::Destino && std::string_view(j.edit_destino().Text()).empty()) ||
        (comestivel && final && p.item == I::NumeroLacre) ||
        (!comestivel && x.moldura == TipoMoldura::PaginaCheia && p.item == I::NumeroLacre) ||
        (!comestivel && final && p.item == I::Consignatario &&
         std::string_view(j.edit_consignatario().Text()).empty());
    return movido ? 115 : p.coluna;
  };
  return m;
}

MembroPaginaInteira VelindraMembro() {
  MembroPaginaInteira m;
  m.comestivel = &VelindraComestivel();
  m.nao_comestivel = &VelindraNaoComestivel();
  m.tag_carimbo = "/*PRG# 8159*/";
  m.observacao = VarianteObservacao::A2;
  m.valores_iniciais = [](ExecucaoPaginaInteira& x) {
    // The edible document keeps the shipper the engine found. In the inedible one, companies 2 and
    // 6 replace even a typed shipper, and other companies change nothing.
    if (&x.Layout() != &VelindraNaoComestivel()) return;
    const double empresa = x.Janela().Q_Relatorio().FieldByName("CODIGO_EMPRESA").AsFloat();
    if (empresa == 2) x.embarcador = "FRIGORIFICO VENTRASCO S/A";
    if (empresa == 6) x.embarcador = "IND. COM. ALIM. TERBALIA LTDA";
  };
  m.item_moldura = [](ExecucaoPaginaInteira& x, ItemMoldura item) -> Texto {
    // Without the data switch, today's date as the frame is printed.
    if (Data(item) && !ImprimeDados(x)) return TextoData(x, item, rtl::Date(), true);
    return std::nullopt;
  };
  return m;
}

MembroPaginaInteira OmbrelaMembro() {
  MembroPaginaInteira m;
  m.comestivel = &kOmbrelaComestivel;
  m.nao_comestivel = &kOmbrelaNaoComestivel;
  m.tag_carimbo = "/*PRG# 8165*/";
  m.observacao = VarianteObservacao::A2;
  // The hook below supplies the sender, so the REMETENTE column is not read and may be absent from
  // the row.
  m.le_remetente = false;
  // Left on the component after the run.
  m.prepara_pagina = [](host::ReportComponent& rd) {
    rd.TamanhoQteLinhas(57);
    rd.TamanhoQteColunas(155);
    rd.OpcaoPagina(1, 1);
    rd.OpcaoPagina(2, 4);
  };
  m.item_moldura = [](ExecucaoPaginaInteira& x, ItemMoldura item) -> Texto {
    TF_CertificadoInspecao& j = x.Janela();
    switch (item) {
      // The fixed name is the fallback without a transfer split; a sender typed in the window has
      // no effect.
      case I::Remetente: return DadosDesdobramento(j, ItemDesdobramento::Remetente, "FRIGORIFICO OMBRELA LTDA");
      case I::EstabelecimentoOrigem: {
        // The split's origin comes first, then the row's own column, and if that is empty the SIF
        // number, as in "SIF - 1234".
        if (Desdobramento(j)) return DadosDesdobramento(j, ItemDesdobramento::EstabelecimentoOrigem);
        const std::string origem = Coluna(x, "ESTABELECIMENTO_ORIGEM");
        return origem.empty() ? "SIF - " + Coluna(x, "SIF") : origem;
      }
      case I::Veiculo: return VeiculoProprio(x);
      default: break;
    }
    // The edible document's page breaks follow the data switch; its last
    // frame and every inedible one print the emission date.
    if (Data(item) && &x.Layout() == &kOmbrelaComestivel && x.moldura != TipoMoldura::Final && !ImprimeDados(x))
      return TextoData(x, item, rtl::Date(), true);
    return std::nullopt;
  };
  return m;
}

// Objects of one file are built in the order they are defined, so these must stay below the
// layouts whose addresses they store.
const MembroPaginaInteira kRasquel = Rasquel();
const MembroPaginaInteira kOxvale = Oxvale();
const MembroPaginaInteira kOmbrela = OmbrelaMembro();

}  // namespace

void ImprimeCertificadoGelvadoRasquel(TF_CertificadoInspecao*& janela) { RunPaginaInteira(janela, kRasquel); }
void ImprimeCertificadoGelvadoOxvale(TF_CertificadoInspecao*& janela) { RunPaginaInteira(janela, kOxvale); }
void ImprimeCertificadoVelindra(TF_CertificadoInspecao*& janela) {
  // Built on the first print and not at program start, because building it already reads the
  // Gelvado layouts.
  static const MembroPaginaInteira membro = VelindraMembro();
  RunPaginaInteira(janela, membro);
}
void ImprimeCertificadoOmbrela(TF_CertificadoInspecao*& janela) { RunPaginaInteira(janela, kOmbrela); }
