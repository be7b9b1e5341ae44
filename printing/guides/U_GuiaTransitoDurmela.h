// The Durmela transit guide on the Tranzo certificates' page model over
// RDprint2, set up for 68 lines: 19 product rows from line 19 with volumes
// and packing, the fill line, "OBS:" and the memo's lines justified, and
// the frame at the foot of every page. The order's observation joins Memo1
// for the print only; the memo ends trimmed, also after a failure. A run
// that ends well clears the DIVERSOS decision for the next one.
#pragma once

#include "host/print_request.h"

// Needs SIF_DURMELA of [guias] in the settings file; without it nothing is
// printed and the error names the key.
void ImprimeGuiaTransitoDurmela(TF_CertificadoInspecao*& janela);
