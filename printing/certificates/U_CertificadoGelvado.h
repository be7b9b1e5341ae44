// The full-page certificates Gelvado and Gelvado-Pellor, on the full-page
// engine (U_CertificadoPaginaInteira.h).
#pragma once

#include "host/print_request.h"
#include "printing/certificates/U_CertificadoPaginaInteira.h"

// The two page layouts of the Gelvado form, edible and inedible, which the
// family's other members start from.
const LayoutPaginaInteira& LayoutGelvadoComestivel();
const LayoutPaginaInteira& LayoutGelvadoNaoComestivel();

void ImprimeCertificadoGelvado(TF_CertificadoInspecao*& janela);
// The plant's variant: the edible document whatever the order, today's
// date without a typed one, its own stamping tags.
void ImprimeCertificadoGelvadoPellor(TF_CertificadoInspecao*& janela);
