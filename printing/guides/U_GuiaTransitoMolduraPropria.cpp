#include "printing/guides/U_GuiaTransitoMolduraPropria.h"

#include "printing/certificates/U_CertificadoBrascio.h"
#include "printing/certificates/U_CertificadoCompacto.h"

namespace {

using I = ItemBlocoCompacto;

// Called with the current line on 24, the frame prints its first line on 25
// and leaves the line on 26, where "CONTINUA..." goes.
const LayoutCompacto kZentroA{
    15,
    9,
    {8, 70, 90, 110},
    {
        {I::Notas, 25, 25}, {I::Serie, 25, 57}, {I::PesoPagina, 25, 70}, {I::QuantidadePagina, 25, 90},
        {I::Graus, 25, 110}, {I::PontoEmbarque, 27, 32}, {I::Remetente, 27, 92}, {I::Marca, 28, 30},
        {I::Consignatario, 28, 97}, {I::EstabelecimentoOrigem, 29, 37}, {I::EmbarcadorLinha, 29, 95},
        {I::Rodoviario, 30, 30}, {I::EmbarcadorGuardado, 30, 55}, {I::Destino, 30, 90}, {I::HoraLacre, 31, 39},
        {I::NumeroLacre, 31, 92}, {I::Vias, 33, 78}, {I::Local, 35, 50, 16}, {I::Dia, 35, 95, 16},
        {I::Mes, 35, 108, 16}, {I::Ano, 35, 134, 16},
    },
    std::nullopt,
};

// From line 29, every other line.
const LayoutCompacto kZentroB{
    16,
    12,
    {8, 70, 90, 114},
    {
        {I::Notas, 29, 32}, {I::Serie, 29, 63}, {I::PesoPagina, 29, 70}, {I::QuantidadePagina, 29, 90},
        {I::Graus, 29, 114}, {I::PontoEmbarque, 31, 27}, {I::Remetente, 31, 98}, {I::Marca, 33, 26},
        {I::Consignatario, 33, 103}, {I::EstabelecimentoOrigem, 35, 35}, {I::Embarcador, 35, 102},
        {I::Veiculo, 37, 28}, {I::Destino, 37, 97}, {I::HoraLacre, 39, 36}, {I::NumeroLacre, 39, 100},
        {I::Vias, 41, 75}, {I::Local, 49, 50, 16}, {I::Dia, 49, 92, 16}, {I::Mes, 49, 103, 16},
        {I::Ano, 49, 134, 16},
    },
    std::nullopt,
};

// Its first line is the one "CONTINUA..." shares.
const LayoutCompacto kQuassel{
    12,
    12,
    {13, 75, 95, 119},
    {
        {I::Notas, 24, 33}, {I::Serie, 24, 64}, {I::PesoPagina, 24, 75}, {I::QuantidadePagina, 24, 95},
        {I::Graus, 24, 119}, {I::PontoEmbarque, 25, 36}, {I::Remetente, 25, 100}, {I::MarcaDesdobrada, 26, 30},
        {I::MarcaLinha, 26, 34}, {I::Consignatario, 26, 104}, {I::EstabelecimentoOrigem, 27, 44},
        {I::Embarcador, 27, 102}, {I::Veiculo, 28, 36}, {I::Destino, 28, 97}, {I::HoraLacre, 29, 45},
        {I::NumeroLacre, 29, 101}, {I::Vias, 30, 87}, {I::Local, 33, 38, 16}, {I::Dia, 33, 84, 16},
        {I::Mes, 33, 95, 16}, {I::Ano, 33, 132, 16},
    },
    std::nullopt,
};

// Items end on line 24; the block, a line lower, from 26 to 36.
const LayoutCompacto kDaplio{
    15,
    10,
    {5, 77, 97, 114},
    {
        {I::Notas, 26, 20}, {I::Serie, 26, 53}, {I::PesoPagina, 26, 77}, {I::QuantidadePagina, 26, 97},
        {I::Graus, 26, 114}, {I::PontoEmbarque, 28, 34}, {I::Marca, 29, 34}, {I::EstabelecimentoOrigem, 30, 34},
        {I::Veiculo, 31, 34}, {I::HoraLacre, 32, 34}, {I::NumeroLacre, 32, 90}, {I::Remetente, 28, 90},
        {I::Consignatario, 29, 90}, {I::Embarcador, 30, 90}, {I::Destino, 31, 90}, {I::ViasSempre, 34, 70},
        {I::Dia, 36, 95, 16}, {I::Mes, 36, 108, 16}, {I::Ano, 36, 131, 16},
    },
    std::nullopt,
};

// Zentro and Quassel: the header values kept from the first row, the three
// texts joined with a blank.
MembroCompacto DuasMolduras(const LayoutCompacto& layout, int descida, int largura_observacao) {
  MembroCompacto m;
  m.comestivel = m.nao_comestivel = &layout;
  m.guarda_cabecalho = true;
  m.local = OrigemLocal::RelatorioVirgulaAlinhado24;
  m.observacao = {JuncaoB::Branco, largura_observacao, layout.item.descricao};
  m.coluna_continua = 125;
  if (descida) m.descida_bloco = [descida](const ExecucaoCompacta&) { return descida; };
  return m;
}

const MembroCompacto kZentroAMembro = DuasMolduras(kZentroA, 2, 128);
const MembroCompacto kZentroBMembro = DuasMolduras(kZentroB, 2, 128);
const MembroCompacto kQuasselMembro = DuasMolduras(kQuassel, 0, 125);

MembroCompacto Daplio() {
  MembroCompacto m;
  m.comestivel = m.nao_comestivel = &kDaplio;
  m.tag_comestivel = "/*PRG#8637*/";
  m.data_do_dia = true;
  m.observacao = {JuncaoB::SemSeparador, 132, 5};
  m.coluna_continua = 125;
  m.descida_bloco = [](const ExecucaoCompacta&) { return 1; };
  return m;
}

const MembroCompacto kDaplioMembro = Daplio();

// The certificate's frame and observation with the guide's item widths, no
// stamping tag, "CONTINUA..." at the current line and room kept for a
// validity line; built on first use, after the certificate's tables.
const MembroCompacto& Brascio() {
  static const MembroCompacto certificado = MembroBrascio();
  static const LayoutCompacto layout = [] {
    LayoutCompacto l = *certificado.comestivel;
    l.item.largura_peso = 15;
    l.item.largura_quantidade = 9;
    return l;
  }();
  static const MembroCompacto membro = [] {
    MembroCompacto m = certificado;
    m.comestivel = m.nao_comestivel = &layout;
    m.tag_carimbo = "";
    m.continua_no_item_entre_linhas = false;
    m.reserva_validade = true;
    m.reabre_sif = true;
    return m;
  }();
  return membro;
}

}  // namespace

void ImprimeGuiaTransitoBrascio(TF_CertificadoInspecao*& janela) { RunCompacto(janela, Brascio()); }

void ImprimeGuiaTransitoZentro(TF_CertificadoInspecao*& janela) {
  RunCompacto(janela, janela->VarianteFormulario == 0 ? kZentroAMembro : kZentroBMembro);
}

void ImprimeGuiaTransitoQuassel(TF_CertificadoInspecao*& janela) { RunCompacto(janela, kQuasselMembro); }

void ImprimeGuiaTransitoDaplio(TF_CertificadoInspecao*& janela) { RunCompacto(janela, kDaplioMembro); }
