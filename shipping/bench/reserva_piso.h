// The floor of one box's booking, shared by the benchmarks that book boxes:
// the booking's own statements, each alone, then the commit.
#pragma once

#include <libpq-fe.h>

#include <map>
#include <string>

#include "bench_support/envio_traduzido.h"
#include "shipping/SqlEstacao.h"

inline void EnviaReservaCaixa(PGconn* conn, const std::map<std::string, std::string>& v) {
  // The booking's transaction: the box's stock lot locked and the box looked up again.
  PQclear(PQexec(conn, "BEGIN"));
  for (const char* nome : {"Q_TravaCaixa", "Q_NumeroCaixa"})
    bench::EnviaTraduzida(conn, *shipping::SqlEstacao(nome), v);
  for (const char* sql :
       {"SELECT MORVO_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL FROM DUAL", "SELECT SYSDATE FROM DUAL",
        "SELECT MAX(SEQUENCIAL_PRODUTO) FROM MORVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO",
        "SELECT MIN(ID_REGISTRO_ABATE) FROM MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP",
        "SELECT COUNT(*), MAX(L.QUANTIDADE) FROM MORVO_PCP.LOTE_ENTRADA L WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA "
        "AND NVL(L.EXPEDIDO, 0) = 0",
        "INSERT INTO MORVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, PESO, "
        "QUANTIDADE, NUMERO_CAIXA, CODIGO_ALMOXARIFADO, DATA_MOVIMENTACAO, NOME_TERMINAL) VALUES (-TO_NUMBER(:ID), "
        ":ITEM, :ID, :PESO, 1, '-' || :ID, TO_NUMBER(:ALMOX), SYSDATE, :TERMINAL)",
        "SELECT MORVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:ITEM, 1) FROM DUAL"})
    bench::EnviaTraduzida(conn, sql, v);
  PQclear(PQexec(conn, "COMMIT"));
}
