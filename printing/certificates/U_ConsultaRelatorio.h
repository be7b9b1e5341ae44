// The report statement that the Kestrova-norte and Plumette certificates and
// the Plumette-beef guide put into Q_Relatorio in place of the host's: one
// row per invoice, product and composition entry of the orders of key 0;
// and the Kestrova guide's statement beside it, on the same tables and joins.
#pragma once

#include <string>

#include "host/print_request.h"

// A: the certificates' columns; B adds each order's certificate observation
// and the number of rows of each invoice (QTDE_ITEM_NOTA).
enum class VarianteConsultaRelatorio { A, B };

// The statement's text, in the system's dialect.
std::string TextoConsultaRelatorio(VarianteConsultaRelatorio variante);

// Closes Q_Relatorio, replaces its statement and opens it again; the query
// keeps the statement after the call. A database error reaches the caller.
void RefazConsultaRelatorio(TF_CertificadoInspecao& j, VarianteConsultaRelatorio variante);

// The Kestrova guide's statement, as one line: one row per product and order
// of key 0 (per emission date and composition entry), summed over the
// order's invoices but the cancelled ones; NOTAS the invoice range of the
// whole result ("n" or "n a m") on every row, SIF the plant's; ordered by
// CODIGO_PRODUTO. It binds nothing.
std::string TextoRelatorioKestrova();

// Closes the query, puts that statement in and opens it; the query keeps it.
// A database error reaches the caller.
void ReabreRelatorioKestrova(host::Query& q);

// Key 0 of the key list becomes the orders selected in DBGrid2 (the
// SEQUENCIAL_PEDIDO of each selected row of Q_Pedidos, as a number); with no
// selection it stays empty.
void GravaPedidosSelecionados(TF_CertificadoInspecao& j);
