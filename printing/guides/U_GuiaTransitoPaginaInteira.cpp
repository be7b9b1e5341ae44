/*
 * Describes four printed guides as data and hands them to a shared page engine. Layout tables give
 * the item area and the line and column of each frame item, and builder functions tie an edible
 * and an inedible table to options and callbacks in one record per guide. Each public routine
 * passes its record and the caller's window to RunPaginaInteira. The records keep the addresses of
 * the tables, and one callback recognises the edible page by address, so tables must outlive the
 * records and stay distinct objects.
 */
#include "printing/guides/U_GuiaTransitoPaginaInteira.h"

#include "printing/certificates/U_CertificadoGelvado.h"
#include "printing/certificates/U_CertificadoPaginaInteira.h"

namespace {

using I = ItemMoldura;

const LayoutPaginaInteira kTressalo{
    {17, 14, 131},
    {1, 68, 86, 108, 1, 1, 15, 10, U'x', 131},
    {
        {I::Notas, 33, 18}, {I::Serie, 33, 41}, {I::PesoPagina, 33, 68}, {I::QuantidadePagina, 33, 86},
        {I::Graus, 33, 115}, {I::PontoEmbarque, 36, 22}, {I::Remetente, 36, 83}, {I::Marca, 38, 22},
        {I::Consignatario, 38, 83}, {I::EstabelecimentoOrigem, 40, 32}, {I::Embarcador, 40, 83},
        {I::Veiculo, 42, 25}, {I::Destino, 42, 83}, {I::HoraLacre, 44, 42}, {I::NumeroLacre, 44, 83},
        {I::Vias, 46, 81}, {I::Local, 49, 33}, {I::Dia, 49, 73}, {I::Mes, 49, 83}, {I::Ano, 49, 123},
    },
};

const LayoutPaginaInteira kGelvadoComestivel{
    {17, 18, 120},
    {8, 80, 103, 122, 8, 8},
    {
        {I::Notas, 36, 30}, {I::Serie, 36, 60}, {I::PesoPagina, 36, 80}, {I::QuantidadePagina, 36, 103},
        {I::Graus, 36, 122}, {I::PontoEmbarque, 38, 37}, {I::Remetente, 38, 107}, {I::Marca, 40, 37},
        {I::Consignatario, 40, 107}, {I::EstabelecimentoOrigem, 42, 49}, {I::Embarcador, 42, 107},
        {I::Veiculo, 44, 37}, {I::Destino, 44, 107}, {I::HoraLacre, 47, 49}, {I::NumeroLacre, 47, 107},
        {I::Vias, 49, 104}, {I::Local, 51, 64}, {I::Dia, 51, 101}, {I::Mes, 51, 115}, {I::Ano, 51, 150},
    },
};

const LayoutPaginaInteira kGelvadoNaoComestivel{
    {17, 17, 120},
    {8, 80, 103, 122, 8, 8},
    {
        {I::Notas, 35, 30}, {I::Serie, 35, 60}, {I::PesoPagina, 35, 80}, {I::QuantidadePagina, 35, 103},
        {I::Graus, 35, 122}, {I::PontoEmbarque, 37, 37}, {I::Remetente, 37, 107}, {I::Marca, 39, 37},
        {I::Consignatario, 39, 107}, {I::EstabelecimentoOrigem, 42, 49}, {I::Embarcador, 42, 107},
        {I::Veiculo, 44, 36}, {I::Destino, 44, 107}, {I::HoraLacre, 46, 49}, {I::NumeroLacre, 46, 107},
        {I::Vias, 48, 104}, {I::Local, 50, 64}, {I::Dia, 50, 101}, {I::Mes, 50, 115}, {I::Ano, 50, 150},
    },
};

// Rasquel's two layouts differ only in the vehicle's column.
LayoutPaginaInteira Rasquel(int coluna_veiculo) {
  return {
      {17, 12, 120},
      {8, 85, 106, 130, 8, 8},
      {
          {I::Notas, 29, 30}, {I::Serie, 29, 60}, {I::PesoPagina, 29, 85}, {I::QuantidadePagina, 29, 106},
          {I::Graus, 29, 132}, {I::PontoEmbarque, 33, 37}, {I::Remetente, 33, 107}, {I::Marca, 35, 37},
          {I::Consignatario, 35, 107}, {I::EstabelecimentoOrigem, 37, 40}, {I::Embarcador, 37, 107},
          {I::Veiculo, 39, coluna_veiculo}, {I::Destino, 39, 107}, {I::HoraLacre, 41, 49},
          {I::NumeroLacre, 41, 107}, {I::Vias, 43, 85}, {I::Local, 47, 64}, {I::Dia, 47, 101},
          {I::Mes, 47, 117}, {I::Ano, 47, 150},
      },
  };
}
const LayoutPaginaInteira kRasquelComestivel = Rasquel(34);
const LayoutPaginaInteira kRasquelNaoComestivel = Rasquel(37);

// Pellor prints the Gelvado certificate's edible page for both; two copies
// keep the edible one known to the closing frame's year. Made on first use,
// after the certificate's table.
const LayoutPaginaInteira& PellorComestivel() {
  static const LayoutPaginaInteira layout = LayoutGelvadoComestivel();
  return layout;
}
const LayoutPaginaInteira& PellorNaoComestivel() {
  static const LayoutPaginaInteira layout = LayoutGelvadoComestivel();
  return layout;
}

// The Gelvado guides' year: two columns to the left on the edible closing
// frame when the form prints the certificate's data.
int ColunaAnoGelvado(ExecucaoPaginaInteira& e, const PosicaoMoldura& p, const LayoutPaginaInteira& comestivel) {
  // The setting's query is read last, once item, frame and table all match. With the year at 150,
  // a setting of 1 gives 148; another value, or a page-break frame, leaves 150.
  if (p.item == I::Ano && e.moldura == TipoMoldura::Final && &e.Layout() == &comestivel &&
      e.Janela().Q_Verifica_Imprime_Dados().FieldByName("IMPRIME_DADOS_CERTIFICADO").AsInteger() == 1)
    return p.coluna - 2;
  return p.coluna;
}

MembroPaginaInteira Guia(const LayoutPaginaInteira& comestivel, const LayoutPaginaInteira& nao_comestivel) {
  MembroPaginaInteira m;
  m.comestivel = &comestivel;
  m.nao_comestivel = &nao_comestivel;
  m.carimbo = CarimboPaginaInteira::PrimeiraLinha;
  return m;
}

MembroPaginaInteira Gelvado(const LayoutPaginaInteira& comestivel, const LayoutPaginaInteira& nao_comestivel) {
  MembroPaginaInteira m = Guia(comestivel, nao_comestivel);
  m.data = DataReserva::Hoje;
  // The capture binds to the table itself, not to the parameter, so it stays valid after this
  // function returns.
  m.coluna_moldura = [&comestivel](ExecucaoPaginaInteira& e, const PosicaoMoldura& p) {
    return ColunaAnoGelvado(e, p, comestivel);
  };
  return m;
}

MembroPaginaInteira Tressalo() {
  MembroPaginaInteira m = Guia(kTressalo, kTressalo);
  // Runs the page set-up before the edible check, so the settings are already on the component
  // when an order without products aborts the run.
  m.prepara_antes_comestivel = true;
  m.prepara_pagina = [](host::ReportComponent& rd) {
    rd.TamanhoQteLinhas(48);
    rd.TamanhoQteColunas(136);
    rd.OpcaoPagina(1, 1);
    rd.OpcaoPagina(2, 3);
  };
  return m;
}

MembroPaginaInteira GelvadoRasquel() {
  MembroPaginaInteira m = Gelvado(kRasquelComestivel, kRasquelNaoComestivel);
  m.item_moldura = [](ExecucaoPaginaInteira& e, ItemMoldura item) -> std::optional<std::optional<std::string>> {
    // An empty outer optional leaves the item to the engine; a filled one replaces its text, here
    // with a value such as "ROD: ABC1D23".
    if (item != I::Veiculo) return std::nullopt;
    return std::optional<std::string>("ROD: " +
                                      std::string(e.Janela().Q_Relatorio().FieldByName("PLACA_VEICULO").AsString()));
  };
  return m;
}

MembroPaginaInteira GelvadoPellor() {
  MembroPaginaInteira m = Gelvado(PellorComestivel(), PellorNaoComestivel());
  // The tag lands right after the verb of the statements sent to the server: the edible check's
  // SELECT, the batch SELECT and the batch UPDATE.
  m.tag_comestivel = "/*PRG# 8273*/";
  m.tag_carimbo = "/*PRG# 8273*/";
  m.tag_carimbo_update = "/*PRG# 8273*/";
  return m;
}

// Built at start-up in the order written, so the Rasquel tables above, themselves made by a call,
// exist before their addresses are used.
const MembroPaginaInteira kMembroTressalo = Tressalo();
const MembroPaginaInteira kMembroGelvado = Gelvado(kGelvadoComestivel, kGelvadoNaoComestivel);
const MembroPaginaInteira kMembroGelvadoRasquel = GelvadoRasquel();
const MembroPaginaInteira kMembroGelvadoPellor = GelvadoPellor();

}  // namespace

void ImprimeGuiaTransitoTressalo(TF_CertificadoInspecao*& janela) { RunPaginaInteira(janela, kMembroTressalo); }
void ImprimeGuiaTransitoGelvado(TF_CertificadoInspecao*& janela) { RunPaginaInteira(janela, kMembroGelvado); }
void ImprimeGuiaTransitoGelvadoRasquel(TF_CertificadoInspecao*& janela) {
  RunPaginaInteira(janela, kMembroGelvadoRasquel);
}
void ImprimeGuiaTransitoGelvadoPellor(TF_CertificadoInspecao*& janela) {
  RunPaginaInteira(janela, kMembroGelvadoPellor);
}
