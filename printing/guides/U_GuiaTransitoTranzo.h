// The medium transit guides Tranzo, Tranzo-para and Helvanto, on the Tranzo
// certificates' page model over RDprint2: a band of product rows, the fill
// line, "OBS:" and the memo's lines, a frame at the foot of every page. The
// order's observation joins Memo1 for the print only: the memo holds its own
// text again when the routine leaves, also by an exception.
#pragma once

#include "host/print_request.h"

void ImprimeGuiaTransitoTranzo(TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoTranzoPara(TF_CertificadoInspecao*& janela);
// Needs SIF_HELVANTO of [guias] in the settings file; without it nothing is
// printed and the error names the key.
void ImprimeGuiaTransitoHelvanto(TF_CertificadoInspecao*& janela);
