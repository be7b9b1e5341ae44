// The Plumette-beef transit guide over RDprint2, on the rebuilt per-invoice
// statement of the orders selected in DBGrid2: 15 product rows from line 12,
// each invoice on pages of its own, the fill line, the memo's text padded
// with " X" in up to five pieces of 126 characters, and the guide frame with
// "CARIMBO OFICIAL" at the foot of every page.
//
// The guide leaves key 0 holding the selected orders, Q_Relatorio its
// statement and Memo1 its rewritten text (ten lines at most), so a second
// print from the window starts from them. A database error reaches the
// caller with what was printed left in the report.
#pragma once

#include "host/print_request.h"

void ImprimeGuiaTransitoPlumette(TF_CertificadoInspecao*& janela);
