// The Yarrick certificate on the compact engine (U_CertificadoCompacto.h)
// and its page block, a method of the certificate window.
#pragma once

#include "host/print_request.h"
#include "printing/certificates/U_CertificadoCompacto.h"

// No edibility check; the column base K is -10 under METODO_C, else 0;
// "FINALIZADO   " after ten rows or more; one fill line and at most three
// fixed pieces of Memo1 (nothing past character 378).
void ImprimeCertificadoYarrick(TF_CertificadoInspecao*& janela);

// The page block over the window only, its columns DeslocamentoColuna plus
// a constant: each group in the arrangement that METODO_C (read anew for
// every group) and IMPRIME_DADOS_CERTIFICADO = 1 give. Under METODO_C it
// first copies TotalQuantidade and TotalPeso into the guide totals. The
// S.I.F. list reopens Q_SIF and moves DeslocamentoColuna five columns on per
// S.I.F., restoring it afterwards.
void ImprimeCabecalhoCertificadoYarrick(TF_CertificadoInspecao& j);
