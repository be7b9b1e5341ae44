#include "printing/certificates/U_CertificadoDaplio.h"

namespace {

using I = ItemBlocoCompacto;

// Columns with the base K = -1 and, edible, the shift S = -4 added.
const LayoutCompacto kComestivel{
    15,
    10,
    {4, 72, 92, 109},
    {
        {I::Notas, 25, 22}, {I::Serie, 25, 55}, {I::PesoPagina, 25, 72}, {I::QuantidadePagina, 25, 92},
        {I::Graus, 25, 109}, {I::PontoEmbarque, 27, 33}, {I::Marca, 28, 33}, {I::EstabelecimentoOrigem, 29, 33},
        {I::Veiculo, 30, 33}, {I::HoraLacre, 31, 33}, {I::NumeroLacre, 31, 89}, {I::Remetente, 27, 89},
        {I::Consignatario, 28, 89}, {I::Embarcador, 29, 89}, {I::Destino, 30, 89}, {I::ViasSempre, 33, 71},
        {I::Local, 35, 62}, {I::Dia, 35, 94, 16}, {I::Mes, 35, 107, 16}, {I::Ano, 35, 130, 16},
    },
    25,
};

const LayoutCompacto kNaoComestivel{
    12,
    12,
    {4, 76, 96, 113},
    {
        {I::Notas, 25, 22}, {I::Serie, 25, 55}, {I::PesoPagina, 25, 76}, {I::QuantidadePagina, 25, 96},
        {I::Graus, 25, 113}, {I::HoraLacre, 31, 33}, {I::NumeroLacre, 31, 89}, {I::Remetente, 27, 89},
        {I::Consignatario, 28, 89}, {I::Embarcador, 29, 89}, {I::Destino, 30, 89}, {I::Dia, 35, 75, 16},
        {I::Mes, 35, 103, 16}, {I::Ano, 35, 121, 16},
    },
    25,
};

MembroCompacto Daplio() {
  MembroCompacto m;
  m.comestivel = &kComestivel;
  m.nao_comestivel = &kNaoComestivel;
  m.tag_comestivel = "/*PRG#8641*/";
  m.data_do_dia = true;
  m.local = OrigemLocal::EmpresaVirgulaAlinhada30;
  m.observacao = {JuncaoB::SemSeparador, 132, 4};
  m.coluna_continua = 124;
  // The inedible page ends a line higher; a value other than 0 and 1 is
  // kept as the plant prints it, the whole block a line higher.
  m.descida_bloco = [](const ExecucaoCompacta& e) { return e.comestivel == 0 ? 1 : 0; };
  return m;
}

const MembroCompacto kDaplio = Daplio();

}  // namespace

void ImprimeCertificadoDaplio(TF_CertificadoInspecao*& janela) { RunCompacto(janela, kDaplio); }
