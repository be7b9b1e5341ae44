// The stand-alone sanitary certificate: printed from what the user typed
// into the host's stand-alone window, on its RDprint1. Runs no statement,
// stamps nothing and writes nothing into the window; Q_Certificado_Avulsa is
// left at its end. Report refusals (a position off the page, the report not
// open) are the component's to report; the run goes on.
#pragma once

#include "host/print_request.h"

// `janela` is the host's variable that holds the window; it is read each
// time the window is needed. What the window's components throw goes on.
void ImprimeCertificadoAvulso(TF_CertificadoInspecaoAvulsa*& janela);
