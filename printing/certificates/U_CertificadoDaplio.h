// The Daplio certificate, the compact family's base, on the compact engine
// (U_CertificadoCompacto.h): the edible and inedible page layouts.
#pragma once

#include "host/print_request.h"
#include "printing/certificates/U_CertificadoCompacto.h"

void ImprimeCertificadoDaplio(TF_CertificadoInspecao*& janela);
