/*
 * Describes two certificates as tables of lines and columns and leaves the printing to
 * RunCompacto. Membro turns a layout into an engine member, and Quassel adjusts the result once
 * more. The layouts stand above the members that point at them.
 */
#include "printing/certificates/U_CertificadoZentro.h"

namespace {

using I = ItemBlocoCompacto;

const LayoutCompacto kZentro{
    14,
    10,
    {5, 78, 95, 111},
    {
        {I::Notas, 24, 20}, {I::Serie, 24, 54}, {I::PesoPagina, 24, 78}, {I::QuantidadePagina, 24, 95},
        {I::Graus, 24, 111}, {I::PontoEmbarque, 26, 25}, {I::Remetente, 26, 93}, {I::Marca, 27, 24},
        {I::Consignatario, 27, 94}, {I::EstabelecimentoOrigem, 28, 28}, {I::Embarcador, 28, 93},
        {I::Veiculo, 29, 25}, {I::Destino, 29, 92}, {I::HoraLacre, 30, 29}, {I::NumeroLacre, 30, 93},
        {I::Vias, 31, 61}, {I::Dia, 33, 95, 16}, {I::Mes, 33, 105, 16}, {I::Ano, 33, 134, 16},
    },
    25,
};

const LayoutCompacto kQuassel{
    12,
    11,
    {7, 75, 95, 120},
    {
        {I::Notas, 24, 25}, {I::Serie, 24, 55}, {I::PesoPagina, 24, 75}, {I::QuantidadePagina, 24, 95},
        {I::Graus, 24, 120}, {I::PontoEmbarque, 26, 25}, {I::Remetente, 26, 87}, {I::Marca, 27, 23},
        {I::Consignatario, 27, 89}, {I::EstabelecimentoOrigem, 28, 32}, {I::Embarcador, 28, 88},
        {I::Veiculo, 29, 25}, {I::Destino, 29, 84}, {I::HoraLacre, 30, 32}, {I::NumeroLacre, 30, 87},
        {I::Vias, 31, 64}, {I::Dia, 34, 87, 16}, {I::Mes, 34, 95, 16}, {I::Ano, 34, 132, 16},
    },
    25,
};

// The two share all but their layout, tags, consignee and observation.
MembroCompacto Membro(const LayoutCompacto& layout, std::string_view tag, int descida, int coluna_observacao,
                      int largura_observacao) {
  MembroCompacto m;
  // Keeps the address, so the layout must outlive the member; both layouts have static storage.
  m.comestivel = m.nao_comestivel = &layout;
  m.tag_comestivel = tag;
  m.guarda_cabecalho = true;
  // The width goes before the column here, the reverse of Membro's parameters.
  m.observacao = {JuncaoB::Branco, largura_observacao, coluna_observacao};
  m.coluna_continua = 125;
  // Captured by value, because the parameter is gone by the time the engine calls this.
  m.descida_bloco = [descida](const ExecucaoCompacta&) { return descida; };
  return m;
}

MembroCompacto Quassel() {
  MembroCompacto m = Membro(kQuassel, "/*PRG#8992*/", 2, 7, 130);
  m.largura_consignatario = 34;
  return m;
}

const MembroCompacto kZentroMembro = Membro(kZentro, "/*PRG#8936*/", 1, 5, 132);
const MembroCompacto kQuasselMembro = Quassel();

}  // namespace

void ImprimeCertificadoZentro(TF_CertificadoInspecao*& janela) { RunCompacto(janela, kZentroMembro); }

void ImprimeCertificadoQuassel(TF_CertificadoInspecao*& janela) { RunCompacto(janela, kQuasselMembro); }
