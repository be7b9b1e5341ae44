// The page blocks of the compact transit guides, methods of the certificate
// window over the window only. Columns are DeslocamentoColuna plus a
// constant, lines absolute; font set 64, place and date in 16. A block reads
// Q_Relatorio's current row: the next page's first row at a break, the last
// row at the end.
#pragma once

#include "host/print_request.h"

// The long blocks. Under METODO_C (read anew for each group that depends
// on it) they first copy TotalQuantidade and TotalPeso into the guide
// totals, list the S.I.F. numbers after the label "S.I.F." and print the
// order's observation in two pieces of 82; without it they print the origin
// and the S.I.F. list with commas. The list reopens Q_SIF and leaves
// DeslocamentoColuna as it found it.
void ImprimeCabecalhoGuia(TF_CertificadoInspecao& j);
void ImprimeCabecalhoGuiaYarrick(TF_CertificadoInspecao& j);

// The short blocks: no configuration, the guide totals as the window holds
// them, the year in two digits. ImprimeRodapeGuia prints the fixed brand
// "YARRICK".
void ImprimeRodapeGuia(TF_CertificadoInspecao& j);
// Its two sealing times share one place: the window's when it is not 0,
// else the report's HORA_LACRE.
void ImprimeRodapeGuiaPellor(TF_CertificadoInspecao& j);
