// The medium transit guides of Kestrova over RDprint2.
//
// Kestrova reads the load again from the database (ReabreRelatorioKestrova,
// left in Q_Relatorio): 15 product rows from line 12, one per product and
// order with the invoice range on every frame; the observation closes every
// page its products reach (through RDprint1) and fills the last page with
// "X" lines; the frame, lines 27 to 39, carries "CARIMBO OFICIAL".
//
// Kestrova-norte prints the host's rows: 12 from line 11, the fill line,
// then Memo1 rewritten for good as its trimmed text padded with " X" (8
// lines at most), each line after "OBS:" justified to 74; frame lines 24
// to 34.
//
// Neither stamps batches or sets up the page; a database error reaches the
// caller with what was printed left in the report.
#pragma once

#include "host/print_request.h"

void ImprimeGuiaTransitoKestrova(TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoKestrovaNorte(TF_CertificadoInspecao*& janela);
