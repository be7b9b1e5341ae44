// Routines both reception detail windows (the reception's own and the stock
// return's) call where their rules are the same.
#pragma once

#include <string>

#include "devices/Rotinas.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "devices/U_RotinaBalanca.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/rtl/variant.h"

namespace reception {

// The hook query's cached updates and its insert, modify and delete
// statements; the query's own text is the window's.
void PreparaGancheira(data::Query& gancheira, data::UpdateSql& atualizacao);

// Posts the appended hook and applies it; a refused one is cancelled so the
// next hook starts clean, and the error goes on.
void GravaGancheira(data::Query& gancheira);

// Whether the boxes of the product whose line `linha` holds go onto the
// reception's automatic pallet: the plant palletizes automatically, names
// the pallet and the line validates palletizing.
bool PaletizaNaLinha(bool automatico, data::Query& parametros, data::Query& linha);

// The generic scale rule's reading positions, as the terminal's settings give them.
void ConfiguraBalancaGenerica(TBalanca& balanca, const TParametrizacaoPeriferico& p);

// The box just recorded (a row of the recorded-box query) on a label of `layout`.
void EtiquetaDaCaixa(TEtiqueta& etq, data::Query& caixa, double layout);

// One label printed at once: no progress shown, no lot, header or shelf work.
void EtiquetaUnica(TEtiqueta& etq, const rtl::Variant& empresa, const std::string& porta, bool spool);

}  // namespace reception
