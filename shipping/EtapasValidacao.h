// The stages of the station's box-label validation (validaEtiquetaCaixa),
// each in the concern file of its own, and the ways a stage ends a read.
// A stage reads and writes the station's working values (`leitura`) and
// fields; it ends the read by throwing `Encerrada`, which the validation
// catches before its final clean-up, so a refused box never reaches the
// reading road as an exception (the booking's own silent aborts still do).
#pragma once

#include <string>

#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace etapas {

// The read ends here; the final clean-up follows.
struct Encerrada {};

inline std::string Texto(data::Query& q, const char* campo) { return q.FieldByName(campo).AsString(); }
inline double Numero(data::Query& q, const char* campo) { return q.FieldByName(campo).AsFloat(); }
inline bool Tem(data::Query& q) { return q.Active() && !q.IsEmpty(); }

// The refusals of a box that Q_NumeroCaixa finds already shipped, or consumed
// by a reception (its REQUISICAO).
inline std::string TextoCaixaExpedida(data::Query& q) {
  return "Este produto já foi expedido no Pedido: " + Texto(q, "SEQUENCIAL_PEDIDO") + ", Romaneio: " +
         Texto(q, "SEQUENCIAL_ROMANEIO") + " em: " + Texto(q, "DATA_MOVIMENTACAO") + "!";
}
inline std::string TextoEtiquetaConsumida(const std::string& requisicao) {
  return "Esta Etiqueta foi consumida na Recepção de Produto Documento : " + requisicao + "!";
}

// The company of the load-list window's company choice (its company row
// when nothing is chosen).
rtl::Variant EmpresaEscolhida();
// The company of the load-list window's company row.
rtl::Variant EmpresaRomaneio();

// The operator message of the station; `detalhes` offers the FIFO details.
void Diz(TF_ExpedicaoNovoDetalhe& f, const std::string& texto, int fonte, bool quebra = false, bool detalhes = false);
// The scale switch off and disabled when the load-list window names a weight
// file.
void Desliga(TF_ExpedicaoNovoDetalhe& f);
// Ends the read: the switch-off, the rollback and the label cleared as asked.
[[noreturn]] void Encerra(TF_ExpedicaoNovoDetalhe& f, bool desliga, bool desfaz, bool limpa);
// The message, then Encerra.
[[noreturn]] void Recusa(TF_ExpedicaoNovoDetalhe& f, const std::string& texto, int fonte, bool quebra, bool desliga,
                         bool desfaz, bool limpa, bool detalhes = false);
// A LIKE pattern's literal part: "%", "_" and the escape "!" stand for
// themselves.
std::string Literal(std::string_view texto);
// The label field `campo` of the layout of `CodBarra`'s length, cut from
// the trimmed label; empty when the layout has no such field.
std::string CampoEtiqueta(TF_ExpedicaoNovoDetalhe& f, const char* campo);
// Position of that field, 0 when the layout has none.
int PosicaoCampo(TF_ExpedicaoNovoDetalhe& f, const char* campo);

// Stock, lot, weight and date checks of the box.
void EstoqueDatas(TF_ExpedicaoNovoDetalhe& f);
// Order item, FIFO and pallet requirement.
void ItemFifoPallet(TF_ExpedicaoNovoDetalhe& f);
// Destination-market requirements of the box's carcass.
void MercadoDestino(TF_ExpedicaoNovoDetalhe& f);
// Reversal of a shipped box (reversal mode).
void EstornaCaixa(TF_ExpedicaoNovoDetalhe& f);
// Reversal mode ends when the announced boxes have been reversed.
void ContaEstorno(TF_ExpedicaoNovoDetalhe& f);

}  // namespace etapas
