// The full-page transit guides on the full-page engine
// (printing/certificates/U_CertificadoPaginaInteira.h): Tressalo, Gelvado,
// Gelvado-Rasquel and Gelvado-Pellor. Each stamps, once and before the
// rows, the batches of the first row's order and product; each ends an
// order without invoiced products with the message and the silent abort.
#pragma once

#include "host/print_request.h"

// Sets its own page on RDprint1 (48 lines, 136 columns, settings 1 and 3)
// and leaves it there; one layout for edible and inedible goods.
void ImprimeGuiaTransitoTressalo(TF_CertificadoInspecao*& janela);
// The Gelvado guides set no page: they print down to line 51 and up to
// column 153 of the host's.
void ImprimeGuiaTransitoGelvado(TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoGelvadoRasquel(TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoGelvadoPellor(TF_CertificadoInspecao*& janela);
