// The medium certificates of the 12-row form: a band of product rows on lines
// 11 to 22 and a frame on lines 24 to 34 at the foot of every page, printed
// through RDprint2. Kestrova prints the rows as the host prepared them;
// Kestrova-norte and Plumette rebuild the report statement and start every
// invoice on a page of its own.
#pragma once

#include "host/print_request.h"

void ImprimeCertificadoKestrova(TF_CertificadoInspecao*& janela);
void ImprimeCertificadoKestrovaNorte(TF_CertificadoInspecao*& janela);
void ImprimeCertificadoPlumette(TF_CertificadoInspecao*& janela);
