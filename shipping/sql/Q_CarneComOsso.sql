SELECT /*PRG #7843*/ X.*,
       LENGTH(X.CODIGO_BARRA) QUANTIDADE_DIGITOS
  FROM (SELECT TRIM(CAST(:numero_caixa AS VARCHAR2(60))) NUMERO_ETIQUETA,
               TRIM(CAST(:numero_caixa AS VARCHAR2(60))) ETIQUETA,
               TRIM(CAST(:numero_caixa AS VARCHAR2(60))) NUMERO_CAIXA,
               CAST(:data_producao AS DATE) DATA_PRODUCAO,
               CAST(:peso AS NUMBER) PESO,
               CAST(:numero_lote AS NUMBER) NUMERO_LOTE,
               CAST(:data_validade AS DATE) DATA_VALIDADE,
               CAST(:quantidade AS NUMBER) QUANTIDADE,
               NVL(CAST(:tara_embalagem AS NUMBER), 0) + NVL(CAST(:tara_caixa AS NUMBER), 0) TARA_TOTAL,
               TO_CHAR(TO_NUMBER(PR.CODIGO_PRODUTO), 'FM000000') CODIGO_PRODUTO,
               CASE WHEN NVL(CAST(:produto_similar AS NUMBER), 0) <> 0
                    THEN (SELECT S.DESCRICAO FROM MORVO_VEN.PRODUTO S
                           WHERE S.SEQUENCIAL_PRODUTO = CAST(:sequencial_produto_similar AS NUMBER))
                    ELSE PR.DESCRICAO END DESCRICAO,
               TRIM(SUBSTR(TRIM(CAST(:numero_caixa AS VARCHAR2(60))), 1, 8)) ||
               TRIM(TO_CHAR(TO_NUMBER(CAST(:codigo_fabrica AS VARCHAR2(10))), 'FM000')) ||
               TRIM(PR.CODIGO_BARRA) ||
               TRIM(TO_CHAR(ROUND(CAST(:peso AS NUMBER) * 1000), 'FM0000000')) ||
               '3' ||
               TO_CHAR(CAST(:data_producao AS DATE), 'YYMMDD') || '00' CODIGO_BARRA,
               PR.ID_EMBALAGEM,
               PR.REGISTRO_ROTULO,
               PR.DESCRICAO_MINISTERIO,
               PR.QUANTIDADE_EMBALAGEM,
               CAST(:tara_embalagem AS NUMBER) PESO_EMBALAGEM,
               CAST(:tara_caixa AS NUMBER) TARA_CAIXA,
               TRUNC(CAST(:peso_bruto AS NUMBER), 1) PESO_BRUTO,
               TRUNC(CAST(:peso_liquido AS NUMBER), 1) PESO_LIQUIDO,
               '.' QUINZENA,
               '.' SEGUNDA_VIA,
               PR.SEQUENCIAL_PRODUTO,
               CASE WHEN PR.SEXO = 'F' THEN 'FEMEA' ELSE 'MACHO' END CAMPO_SEXO,
               CAST(:cliente AS NUMBER) CLIENTE,
               CL.NOME_FANTASIA CAMPO_MARCA,
               PR.DESCRICAO_ETIQUETA,
               (SELECT MIN(CM.SIF) FROM MORVO.CONFIG_MORVO CM) SIF,
               EM.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
               EM.ENDERECO || ' ' || EM.NUMERO ENDERECO_EMPRESA,
               EM.BAIRRO BAIRRO_EMPRESA,
               EM.CIDADE CIDADE_EMPRESA,
               EM.UF UF_EMPRESA,
               EM.CGC CNPJ_EMPRESA,
               EM.INSCRICAO_ESTADUAL INSCRICAO_EMPRESA,
               EM.FONE FONE_EMPRESA,
               EM.FAX FAX_EMPRESA
          FROM MORVO_VEN.PRODUTO PR
          LEFT JOIN MORVO_PCP.PARAMETRO_NUMERO_ETIQUETA PN ON PN.CODIGO_EMPRESA = CAST(:codigo_empresa AS NUMBER)
          LEFT JOIN MORVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = CAST(:codigo_empresa AS NUMBER)
          LEFT JOIN MORVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = CAST(:cliente AS NUMBER)
         WHERE PR.SEQUENCIAL_PRODUTO = CAST(:sequencial_produto AS NUMBER)) X
