SELECT /*PRG #7843*/ CASE WHEN EXISTS (SELECT 1
                                         FROM MORVO_VEN.CONTAINER_PRODUTO CP
                                         JOIN MORVO_VEN.RECEPCAO_PRODUTO RP
                                           ON RP.SEQUENCIAL_PEDIDO_EXPORT_LOCAL = CP.SEQUENCIAL_PEDIDO
                                        WHERE CP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
                                          AND RP.TIPO_RECEPCAO = 'X') THEN 1 ELSE 0 END TRIANGULAR
  FROM DUAL
