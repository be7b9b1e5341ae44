// The medium certificates Tranzo, Tranzo-para and Ferlinx: a band of product
// rows, a fill line, the body observation (and the degrees line of the Tranzo
// forms), and a frame at the foot of every page; "CONTINUA..." on the pages a
// full band closes.
#pragma once

#include "host/print_request.h"

void ImprimeCertificadoTranzo(TF_CertificadoInspecao*& janela);
void ImprimeCertificadoTranzoPara(TF_CertificadoInspecao*& janela);
void ImprimeCertificadoFerlinx(TF_CertificadoInspecao*& janela);
