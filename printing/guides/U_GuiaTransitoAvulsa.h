// The stand-alone transit guide: printed from what the user typed into the
// host's stand-alone window, on its RDprint1, with the company's town from
// its Q_Empresa. Runs no statement, stamps nothing and writes nothing into
// the window; Q_Certificado_Avulsa is left at its end. Report refusals are
// the component's to report; the run goes on.
#pragma once

#include "host/print_request.h"

// `janela` is the host's variable that holds the window; it is read each
// time the window is needed. What the window's components throw goes on.
void ImprimeGuiaTransitoAvulsa(TF_CertificadoInspecaoAvulsa*& janela);
