// The Zentro and Quassel certificates on the compact engine
// (U_CertificadoCompacto.h): the edibility check only for its empty test,
// the values kept from the first row, blocks that move the line down.
#pragma once

#include "host/print_request.h"
#include "printing/certificates/U_CertificadoCompacto.h"

void ImprimeCertificadoZentro(TF_CertificadoInspecao*& janela);
// Its consignee is cut to 34 characters.
void ImprimeCertificadoQuassel(TF_CertificadoInspecao*& janela);
