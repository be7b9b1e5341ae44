/*
 * Describes two certificates as data and hands them to RunPaginaInteira, which does the printing.
 * A layout gives the body's rows and columns, then places each frame item by row and column. A
 * MembroPaginaInteira points to one layout for edible and one for inedible orders, and adds the
 * date rule and the stamping tags. It holds addresses, not copies, so both layouts must outlive
 * it: one is a constant here, the other a function's static. The two print functions differ only
 * in the member they pass.
 */
#include "printing/certificates/U_CertificadoGelvado.h"

namespace {

using I = ItemMoldura;

// The body takes 14 rows from row 19, so rows 19 to 32, and the frame starts at row 34.
const LayoutPaginaInteira kNaoComestivel{
    {19, 14, 120},
    {8, 78, 100, 119, 8, 8},
    {
        {I::Notas, 34, 30}, {I::Serie, 34, 60}, {I::PesoPagina, 34, 78}, {I::QuantidadePagina, 34, 100},
        {I::Graus, 34, 120}, {I::PontoEmbarque, 36, 37}, {I::Remetente, 36, 106}, {I::Marca, 38, 37},
        {I::Consignatario, 38, 106}, {I::EstabelecimentoOrigem, 40, 49}, {I::Embarcador, 40, 106},
        {I::Veiculo, 42, 36}, {I::Destino, 42, 106}, {I::HoraLacre, 45, 49}, {I::NumeroLacre, 45, 106},
        {I::Vias, 47, 95}, {I::Local, 49, 62}, {I::Dia, 49, 101}, {I::Mes, 49, 115}, {I::Ano, 49, 150},
    },
};

}  // namespace

// Built on first use: the guides' own tables take a copy of it while the
// library's globals are still being made.
const LayoutPaginaInteira& LayoutGelvadoComestivel() {
  static const LayoutPaginaInteira layout{
      {16, 18, 120},
      {8, 80, 103, 122, 8, 8},
      {
          {I::Notas, 35, 30}, {I::Serie, 35, 60}, {I::PesoPagina, 35, 80}, {I::QuantidadePagina, 35, 103},
          {I::Graus, 35, 122}, {I::PontoEmbarque, 37, 37}, {I::Remetente, 37, 106}, {I::Marca, 39, 37},
          {I::Consignatario, 39, 106}, {I::EstabelecimentoOrigem, 41, 49}, {I::Embarcador, 41, 106},
          {I::Veiculo, 43, 36}, {I::Destino, 43, 106}, {I::HoraLacre, 45, 49}, {I::NumeroLacre, 45, 106},
          {I::Vias, 47, 99}, {I::Local, 50, 64}, {I::Dia, 50, 101}, {I::Mes, 50, 115}, {I::Ano, 50, 150},
      },
  };
  return layout;
}

namespace {

MembroPaginaInteira Gelvado() {
  MembroPaginaInteira m;
  m.comestivel = &LayoutGelvadoComestivel();
  m.nao_comestivel = &kNaoComestivel;
  m.data = DataReserva::ColunaDataEmissao;
  m.tag_carimbo = "/*PRG# 6111*/";
  return m;
}

MembroPaginaInteira GelvadoPellor() {
  MembroPaginaInteira m;
  m.comestivel = &LayoutGelvadoComestivel();
  // Both slots name one layout, so the kind of order cannot change the page.
  m.nao_comestivel = &LayoutGelvadoComestivel();
  m.data = DataReserva::Hoje;
  m.tag_carimbo = "/*PRG# 8274*/";
  m.tag_carimbo_update = "/*PRG# 8274*/";
  return m;
}

const MembroPaginaInteira kGelvado = Gelvado();
const MembroPaginaInteira kGelvadoPellor = GelvadoPellor();

}  // namespace

const LayoutPaginaInteira& LayoutGelvadoNaoComestivel() { return kNaoComestivel; }

void ImprimeCertificadoGelvado(TF_CertificadoInspecao*& janela) { RunPaginaInteira(janela, kGelvado); }

void ImprimeCertificadoGelvadoPellor(TF_CertificadoInspecao*& janela) { RunPaginaInteira(janela, kGelvadoPellor); }
