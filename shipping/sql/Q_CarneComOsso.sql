SELECT /*PRG #7843*/ X.*,
       LENGTH(X.CODIGO_BARRA) QUANTIDADE_DIGITOS
  FROM (SELECT TRIM(:numero_caixa) NUMERO_ETIQUETA,
               TRIM(:numero_caixa) ETIQUETA,
               TRIM(:numero_caixa) NUMERO_CAIXA,
               :data_producao DATA_PRODUCAO,
               :peso PESO,
               :numero_lote NUMERO_LOTE,
               :data_validade DATA_VALIDADE,
               :quantidade QUANTIDADE,
               NVL(:tara_embalagem, 0) + NVL(:tara_caixa, 0) TARA_TOTAL,
               TO_CHAR(TO_NUMBER(PR.CODIGO_PRODUTO), 'FM000000') CODIGO_PRODUTO,
               CASE WHEN NVL(:produto_similar, 0) <> 0
                    THEN (SELECT S.DESCRICAO FROM MORVO_VEN.PRODUTO S
                           WHERE S.SEQUENCIAL_PRODUTO = :sequencial_produto_similar)
                    ELSE PR.DESCRICAO END DESCRICAO,
               TRIM(SUBSTR(TRIM(:numero_caixa), 1, 8)) ||
               TRIM(TO_CHAR(TO_NUMBER(:codigo_fabrica), 'FM000')) ||
               TRIM(PR.CODIGO_BARRA) ||
               TRIM(TO_CHAR(ROUND(:peso * 1000), 'FM0000000')) ||
               '3' ||
               TO_CHAR(:data_producao, 'YYMMDD') || '00' CODIGO_BARRA,
               PR.ID_EMBALAGEM,
               PR.REGISTRO_ROTULO,
               PR.DESCRICAO_MINISTERIO,
               PR.QUANTIDADE_EMBALAGEM,
               :tara_embalagem PESO_EMBALAGEM,
               :tara_caixa TARA_CAIXA,
               TRUNC(:peso_bruto, 1) PESO_BRUTO,
               TRUNC(:peso_liquido, 1) PESO_LIQUIDO,
               '.' QUINZENA,
               '.' SEGUNDA_VIA,
               PR.SEQUENCIAL_PRODUTO,
               CASE WHEN PR.SEXO = 'F' THEN 'FEMEA' ELSE 'MACHO' END CAMPO_SEXO,
               :cliente CLIENTE,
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
          LEFT JOIN MORVO_PCP.PARAMETRO_NUMERO_ETIQUETA PN ON PN.CODIGO_EMPRESA = :codigo_empresa
          LEFT JOIN MORVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = :codigo_empresa
          LEFT JOIN MORVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = :cliente
         WHERE PR.SEQUENCIAL_PRODUTO = :sequencial_produto) X
