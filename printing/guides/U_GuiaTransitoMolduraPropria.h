// The compact transit guides that carry their page frame in the layout, on
// the compact engine (U_CertificadoCompacto.h): the observation texts as one
// padded block, fill lines to the page size, "CONTINUA..." at every break.
#pragma once

#include "host/print_request.h"

// Brascio: 22 lines of items and validity lines, a break before a row that
// would leave no room for its validity line.
void ImprimeGuiaTransitoBrascio(TF_CertificadoInspecao*& janela);
// Zentro: frame A when the window's VarianteFormulario is zero, else B.
void ImprimeGuiaTransitoZentro(TF_CertificadoInspecao*& janela);
// Quassel: one frame for either choice.
void ImprimeGuiaTransitoQuassel(TF_CertificadoInspecao*& janela);
// Daplio: one geometry; the edibility check only refuses a load without
// products.
void ImprimeGuiaTransitoDaplio(TF_CertificadoInspecao*& janela);
