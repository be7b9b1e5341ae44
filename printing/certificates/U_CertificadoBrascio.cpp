/*
 * Describes the Brascio form as data for RunCompacto: one page layout and one set of member
 * options, kept as a constant for printing and built afresh as a copy for another member to
 * change.
 */
#include "printing/certificates/U_CertificadoBrascio.h"

namespace {

using I = ItemBlocoCompacto;

// Columns with the base K = -5 added.
const LayoutCompacto kBrascio{
    15,
    22,
    {7, 93, 113, 130, 15, 12},
    {
        {I::Notas, 38, 20}, {I::Serie, 38, 78}, {I::PesoPagina, 38, 93}, {I::Graus, 38, 130},
        {I::PontoEmbarque, 41, 29}, {I::Remetente, 41, 96}, {I::Marca, 42, 28}, {I::Consignatario, 42, 98},
        {I::EstabelecimentoOrigem, 43, 35}, {I::Embarcador, 43, 95}, {I::MeioTransporte, 44, 28},
        {I::Destino, 44, 93}, {I::NumeroLacre, 46, 25}, {I::HoraLacre, 45, 43}, {I::Vias, 47, 94},
        {I::Local, 51, 67, 16}, {I::Dia, 51, 115, 16}, {I::Mes, 51, 124, 16}, {I::Ano, 51, 152, 16},
    },
    std::nullopt,
};

MembroCompacto Brascio() {
  MembroCompacto m;
  // No edibility tag is set, so comestivel keeps its value 1; both pointers name the one layout.
  m.comestivel = m.nao_comestivel = &kBrascio;
  m.tag_carimbo = "/*PRG# 6111*/";
  m.guarda_cabecalho = true;
  m.origem_fora_metodo_c = true;
  m.ano_quatro_digitos = true;
  m.local = OrigemLocal::RelatorioAlinhado24;
  m.observacao = {JuncaoB::SoMemo, 150, 7};
  m.validade = LinhaValidadeCompacta{7, 150};
  m.coluna_continua = 135;
  m.continua_no_item_entre_linhas = true;
  return m;
}

const MembroCompacto kBrascioMembro = Brascio();

}  // namespace

// The copy's options can change without touching kBrascioMembro, but its layout pointers still
// lead to the shared kBrascio.
MembroCompacto MembroBrascio() { return Brascio(); }

void ImprimeCertificadoBrascio(TF_CertificadoInspecao*& janela) { RunCompacto(janela, kBrascioMembro); }
