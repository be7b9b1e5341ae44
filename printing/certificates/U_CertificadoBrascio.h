// The Brascio certificate on the compact engine (U_CertificadoCompacto.h):
// no edibility check, 22 lines of items and validity lines, the page block
// at fixed lines.
#pragma once

#include "host/print_request.h"
#include "printing/certificates/U_CertificadoCompacto.h"

void ImprimeCertificadoBrascio(TF_CertificadoInspecao*& janela);

// Its member, which the Brascio transit guide takes and alters.
MembroCompacto MembroBrascio();
