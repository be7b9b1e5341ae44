/*
 * Feeds PL/SQL anonymous blocks to ParseBlock and compares the resulting statement tree, written
 * out as plain text, with an expected string. Dump walks a Block through its locals, body and
 * handler, and hands each translated statement to Sql, so a single string comparison covers
 * structure, SQL text and parameter order together. The tests are driven by tables: accepted
 * blocks carry their full expected dump, while refused ones carry a fragment of the SqlError
 * message. Other tests cover how a block is told from ordinary SQL and that parsing the same text
 * twice gives the same object. Nothing here needs a database connection, as no statement is run.
 */
#include "platform/db/plsql_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/errors.h"

namespace db {
namespace {

// One line per statement: what the session will run, with its params.
std::string Sql(const TranslatedSql& t) {
  // The brackets mark where the SQL ends, so that trailing spaces or line breaks inside the text
  // show up in a comparison.
  std::string s = "[" + t.text + "]";
  // Names follow in placeholder order, so the n-th name is the value of $n: "[SELECT $1 > $2]
  // @R.ID LIMITE" takes $1 from the loop record and $2 from the bind. In the expected dumps a
  // leading @ marks a local or a record field, a bare name is a bind, and SQL%ROWCOUNT stands for
  // the row count of the statement before.
  for (const std::string& p : t.params) s += " " + p;
  return s;
}

// Appends to `out` instead of returning a string, so nested calls for branches and loop bodies
// write in source order into one buffer. `pad` is the indentation of the current level; each
// nested call adds two spaces, which is how the expected strings show what belongs to which IF or
// FOR.
void Dump(const std::vector<BlockStatement>& list, const std::string& pad, std::string& out) {
  using K = BlockStatement::Kind;
  for (const BlockStatement& st : list) {
    // There is no default case: a kind without a case here would leave no trace in the dump, so a
    // new BlockStatement::Kind needs its own line format before a test can see it.
    switch (st.kind) {
      case K::Sql:
        out += pad + "SQL " + Sql(st.sql);
        // INTO targets keep their order, since each one receives the column at the same position.
        // SELECT COUNT(*), MAX(nome) INTO v_count, :nome ends in "INTO @V_COUNT INTO NOME", while
        // the SQL text itself no longer holds the INTO clause.
        for (const std::string& i : st.into) out += " INTO " + i;
        out += "\n";
        break;
      case K::Assign:
        // The target's spelling tells where the value goes: "@V_NOME" is a local, "SAIDA" a bind,
        // and a "pkg:" prefix a package variable. The value is a SELECT even for a constant, so :=
        // 1 gives [SELECT 1].
        out += pad + "SET " + st.target + " " + Sql(st.value) + "\n";
        break;
      case K::If:
        // `conditions` and `branches` run in parallel: entry i of one guards entry i of the other,
        // so there must be a branch for every condition, including the one that stands for ELSE.
        for (size_t i = 0; i < st.conditions.size(); ++i) {
          // ELSE has no flag of its own; it is a later entry whose condition text is empty. The
          // index is tested first, so entry 0 prints as IF whatever its text. In the "if chain"
          // row, entries 0, 1 and 2 print as IF, ELSIF and ELSE.
          out += pad + (i == 0 ? "IF " : st.conditions[i].text.empty() ? "ELSE" : "ELSIF ") +
                 (st.conditions[i].text.empty() ? "" : Sql(st.conditions[i])) + "\n";
          Dump(st.branches[i], pad + "  ", out);
        }
        break;
      case K::ForLoop:
        out += pad + "FOR " + st.target + " " + Sql(st.sql) + "\n";
        // A loop has a single body, kept in branches[0]; the element must exist even when the body
        // holds no statements. `target` is the record name, which the body's parameters refer to
        // as @R.ID and the like.
        Dump(st.branches[0], pad + "  ", out);
        break;
      case K::Commit: out += pad + "COMMIT\n"; break;
      case K::Rollback: out += pad + "ROLLBACK\n"; break;
      case K::Raise: out += pad + "RAISE\n"; break;
      // The error's code and message travel as two columns of one SELECT, so the message can be an
      // expression with parameters: 'Nada para ' || :id becomes a second column that uses $1.
      case K::RaiseApplicationError: out += pad + "ERROR " + Sql(st.sql) + "\n"; break;
      case K::Null: out += pad + "NULL\n"; break;
    }
  }
}

// Writes the parts in the order they stand in a block. The handler goes by `has_handler`, not by
// whether its list has entries, so an empty handler would still print its WHEN OTHERS line.
std::string Dump(const Block& b) {
  std::string out;
  // A local without a default prints only name and type, as in "LOCAL V_NOME VARCHAR2(100)"; with
  // one, the default follows as a SELECT that may use earlier locals, as C_MAX does with @V_COUNT.
  for (const BlockLocal& l : b.locals)
    out += "LOCAL " + l.name + " " + l.type + (l.default_value.text.empty() ? "" : " " + Sql(l.default_value)) + "\n";
  Dump(b.body, "", out);
  if (b.has_handler) {
    out += "WHEN OTHERS\n";
    Dump(b.handler, "  ", out);
  }
  return out;
}

// Joins source lines with CRLF, and ends the last one with it too. Line breaks inside a statement
// survive translation, so expected strings must carry \r\n and the original indentation wherever a
// statement spans lines.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

struct BlockRow {
  const char* name;
  // A std::string because most rows build it with Lines, whose result has to outlive the
  // initializer; plain literals convert as well.
  std::string block;
  const char* parsed;
};

// The blocks the system writes (long ones shortened), as its code sends them.
TEST(PlsqlBlock, BlocksOfTheSystem) {
  // Placeholders are numbered afresh in each statement: in "lot stamp" the loop query uses $1 for
  // SEQUENCIAL_PEDIDO, and the UPDATE inside starts again at $1 with TIPO_DOCUMENTO and reaches $3
  // for the record field. A call to a package procedure becomes a SELECT of a lower-case function,
  // package and procedure joined by two underscores, while the two-part SET_NLS_PARAMETERS keeps
  // its case. In "box delete" ROWNUM = 1 turns into a ctid subquery with LIMIT 1, because
  // PostgreSQL's UPDATE has no LIMIT.
  const BlockRow rows[] = {
      {"company", "BEGIN MORVO.PKG_MORVO.SET_EMPRESA(:empresa); END;",
       "SQL [SELECT morvo.pkg_morvo__set_empresa($1)] EMPRESA\n"},
      {"national settings", "BEGIN MORVO.SET_NLS_PARAMETERS; END;", "SQL [SELECT MORVO.SET_NLS_PARAMETERS()]\n"},
      {"history",
       Lines({" BEGIN /*PRG #314*/ ",
              "   morvo_ven.pkg_historico_recepcao_produto.gera_historico_recepcao(:id_recepcao_produto); ",
              "   COMMIT; ", " END; "}),
       "SQL [SELECT morvo_ven.pkg_historico_recepcao_produto__gera_historico_recepcao($1)] ID_RECEPCAO_PRODUTO\n"
       "COMMIT\n"},
      {"justify",
       Lines({" BEGIN   ", "   morvo_ven.pkg_historico_recepcao_produto.justificar(:p_justificativa); ",
              "   COMMIT; ", " END; "}),
       "SQL [SELECT morvo_ven.pkg_historico_recepcao_produto__justificar($1)] P_JUSTIFICATIVA\nCOMMIT\n"},
      {"undo justify",
       Lines({"BEGIN ", "  morvo_ven.pkg_historico_recepcao_produto.desfazer_justificar(:p_id_recepcao_produto); ",
              "  COMMIT; ", "END; "}),
       "SQL [SELECT morvo_ven.pkg_historico_recepcao_produto__desfazer_justificar($1)] P_ID_RECEPCAO_PRODUTO\n"
       "COMMIT\n"},
      {"material",
       Lines({"BEGIN",
              "  morvo_ven.pkg_item_recepcao_material.incluir(:p_id_recepcao_produto, :p_codigo_material, :p_peso, "
              ":p_quantidade, :p_forma_entrada);",
              "  commit;", "END;"}),
       "SQL [SELECT morvo_ven.pkg_item_recepcao_material__incluir($1, $2, $3, $4, $5)] P_ID_RECEPCAO_PRODUTO "
       "P_CODIGO_MATERIAL P_PESO P_QUANTIDADE P_FORMA_ENTRADA\nCOMMIT\n"},
      {"pallet box",
       Lines({"BEGIN ", "   morvo_pcp.pkg_pallet.adiciona_caixa_pallet(:id_pallet, :id_camara, :id_lote_entrada); ",
              "END;"}),
       "SQL [SELECT morvo_pcp.pkg_pallet__adiciona_caixa_pallet($1, $2, $3)] ID_PALLET ID_CAMARA ID_LOTE_ENTRADA\n"},
      {"layout used", "BEGIN morvo_ven.pkg_layout_exp.setar_data_utilizacao(:ID_LAYOUT_EXP); END;",
       "SQL [SELECT morvo_ven.pkg_layout_exp__setar_data_utilizacao($1)] ID_LAYOUT_EXP\n"},
      {"configured procedure", "BEGIN MORVO_MAT.PKG_PROTHEUS.RECEPCAO(:CHAVE, :OPERACAO); END;",
       "SQL [SELECT morvo_mat.pkg_protheus__recepcao($1, $2)] CHAVE OPERACAO\n"},
      {"label log",
       Lines({"BEGIN",
              "  INSERT INTO MORVO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, USUARIO, DATA, TERMINAL, CODBAR, "
              "CHAVE, PROCESSO)",
              "  VALUES (MORVO.SQ_LOG_LEITURA_ETIQUETA.NEXTVAL, TRIM(USER), SYSDATE, :TERMINAL, :CODBAR, :CHAVE, "
              ":PROCESSO);",
              "  COMMIT;", "END;"}),
       "SQL [INSERT INTO MORVO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, USUARIO, DATA, TERMINAL, CODBAR, "
       "CHAVE, PROCESSO)\r\n  VALUES (nextval('morvo.sq_log_leitura_etiqueta'), "
       "NULLIF(TRIM(CAST(session_user AS text)), ''), morvo_sql.sysdate(), $1, $2, $3, $4)] TERMINAL CODBAR CHAVE "
       "PROCESSO\nCOMMIT\n"},
      {"accounting",
       Lines({"BEGIN", "  MORVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;",
              "  DELETE MORVO_FIS.INCONSISTENCIA_CONTABILIZACAO;", "END;"}),
       "SQL [SELECT morvo_fis.pkg_inconsistencia_contabil__zera_inconsistencia()]\n"
       "SQL [DELETE FROM MORVO_FIS.INCONSISTENCIA_CONTABILIZACAO]\n"},
      {"shipped item",
       Lines({"BEGIN", "  UPDATE MORVO_VEN.ITEM_PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQ;",
              "  MORVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:SEQ);", "END;"}),
       "SQL [UPDATE MORVO_VEN.ITEM_PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = $1] SEQ\n"
       "SQL [SELECT morvo_ven.pkg_item_pedido_lote__atualiza_item_pedido($1)] SEQ\n"},
      {"lot stamp",
       Lines({"BEGIN",
              "  FOR REG IN (SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA",
              "                FROM MORVO_FIS.EMPRESA E, MORVO_VEN.PEDIDO P, MORVO_VEN.ITEM_PEDIDO IP,",
              "                     MORVO_VEN.ITEM_PEDIDO_LOTE IPL, MORVO_PCP.LOTE_ENTRADA LE",
              "               WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
              "                 AND TO_CHAR(E.SIF) = LE.CODIGO_SIF",
              "                 AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) LOOP",
              "   UPDATE /*PRG# 8273*/ MORVO_PCP.LOTE_ENTRADA",
              "      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO, NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
              "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;",
              "  END LOOP;", "END;"}),
       "FOR REG [SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA\r\n"
       "                FROM MORVO_FIS.EMPRESA E, MORVO_VEN.PEDIDO P, MORVO_VEN.ITEM_PEDIDO IP,\r\n"
       "                     MORVO_VEN.ITEM_PEDIDO_LOTE IPL, MORVO_PCP.LOTE_ENTRADA LE\r\n"
       "               WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\r\n"
       "                 AND morvo_sql.to_char(E.SIF) = LE.CODIGO_SIF\r\n"
       "                 AND IP.SEQUENCIAL_PEDIDO = $1] SEQUENCIAL_PEDIDO\n"
       "  SQL [UPDATE /*PRG# 8273*/ MORVO_PCP.LOTE_ENTRADA\r\n"
       "      SET TIPO_DOCUMENTO = $1, NUMERO_DOCUMENTO = $2\r\n"
       "    WHERE ID_LOTE_ENTRADA = $3] TIPO_DOCUMENTO NUMERO_DOCUMENTO @REG.ID_LOTE_ENTRADA\n"},
      {"cancel label",
       Lines({"BEGIN", "  morvo_pcp.pkg_lote_entrada.v_cancelando_impressao := 1;",
              "  morvo_pcp.pkg_lote_entrada.v_motivo_nao_impressao := :MOTIVO;",
              "  DELETE MORVO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID;",
              "  morvo_pcp.pkg_lote_entrada.v_cancelando_impressao := 0;", "EXCEPTION", "  WHEN OTHERS THEN",
              "    morvo_pcp.pkg_lote_entrada.v_cancelando_impressao := 0;", "    RAISE;", "END;"}),
       "SET pkg:morvo_pcp.pkg_lote_entrada.v_cancelando_impressao [SELECT 1]\n"
       "SET pkg:morvo_pcp.pkg_lote_entrada.v_motivo_nao_impressao [SELECT $1] MOTIVO\n"
       "SQL [DELETE FROM MORVO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = $1] ID\n"
       "SET pkg:morvo_pcp.pkg_lote_entrada.v_cancelando_impressao [SELECT 0]\n"
       "WHEN OTHERS\n"
       "  SET pkg:morvo_pcp.pkg_lote_entrada.v_cancelando_impressao [SELECT 0]\n"
       "  RAISE\n"},
      {"slaughter link",
       Lines({"BEGIN",
              "  UPDATE MORVO_PCP.LOTE_ENTRADA_LOTE_ABATE SET QUANTIDADE_PECA = QUANTIDADE_PECA + :QTD",
              "   WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA AND ID_LOTE_ABATE = :ID_LOTE_ABATE;",
              "  IF SQL%ROWCOUNT = 0 THEN",
              "    INSERT INTO MORVO_PCP.LOTE_ENTRADA_LOTE_ABATE (ID, ID_LOTE_ENTRADA, ID_LOTE_ABATE, QUANTIDADE_PECA)",
              "    VALUES (:ID, :ID_LOTE_ENTRADA, :ID_LOTE_ABATE, :QTD);", "  END IF;", "END;"}),
       "SQL [UPDATE MORVO_PCP.LOTE_ENTRADA_LOTE_ABATE SET QUANTIDADE_PECA = QUANTIDADE_PECA + $1\r\n"
       "   WHERE ID_LOTE_ENTRADA = $2 AND ID_LOTE_ABATE = $3] QTD ID_LOTE_ENTRADA ID_LOTE_ABATE\n"
       "IF [SELECT $1 = 0] SQL%ROWCOUNT\n"
       "  SQL [INSERT INTO MORVO_PCP.LOTE_ENTRADA_LOTE_ABATE (ID, ID_LOTE_ENTRADA, ID_LOTE_ABATE, QUANTIDADE_PECA)"
       "\r\n    VALUES ($1, $2, $3, $4)] ID ID_LOTE_ENTRADA ID_LOTE_ABATE QTD\n"},
      {"box delete",
       Lines({"BEGIN /*PRG #316*/",
              "  UPDATE MORVO_PCP.TAG_RFID SET ID_LOTE_ENTRADA = NULL",
              "   WHERE ID_LOTE_ENTRADA IN (SELECT ID_LOTE_ENTRADA FROM MORVO_PCP.LOTE_ENTRADA",
              "                              WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO)",
              "     AND ROWNUM = 1;",
              "  DELETE MORVO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO;",
              "  COMMIT;", "END;"}),
       "SQL [UPDATE MORVO_PCP.TAG_RFID SET ID_LOTE_ENTRADA = NULL\r\n   WHERE ctid = ANY(ARRAY(SELECT ctid FROM "
       "MORVO_PCP.TAG_RFID WHERE ID_LOTE_ENTRADA IN (SELECT ID_LOTE_ENTRADA FROM MORVO_PCP.LOTE_ENTRADA\r\n"
       "                              WHERE ID_ITEM_RECEPCAO_PRODUTO = $1) LIMIT 1))] ID_ITEM_RECEPCAO_PRODUTO\n"
       "SQL [DELETE FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = $1] "
       "ID_ITEM_RECEPCAO_PRODUTO\nCOMMIT\n"},
      {"replaced box",
       Lines({"BEGIN",
              "  FOR R IN (SELECT LE.ID_LOTE_ENTRADA, NVL(LE.CODIGO_ALMOXARIFADO, M.CODIGO_ALMOXARIFADO) ALMOX",
              "              FROM MORVO_PCP.LOTE_ENTRADA LE, MORVO_MAT.MATERIAL M",
              "             WHERE LE.ID_LOTE_ENTRADA = :ID_LOTE_ANTERIOR) LOOP",
              "    UPDATE MORVO_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 1, CANCELADO = 1",
              "     WHERE ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA;",
              "    morvo_pcp.pkg_conta_corrente_lote.incluir(R.ID_LOTE_ENTRADA, NULL, R.ALMOX, 'S', 0);",
              "  END LOOP;", "END;"}),
       "FOR R [SELECT LE.ID_LOTE_ENTRADA, COALESCE(LE.CODIGO_ALMOXARIFADO, M.CODIGO_ALMOXARIFADO) AS ALMOX\r\n"
       "              FROM MORVO_PCP.LOTE_ENTRADA LE, MORVO_MAT.MATERIAL M\r\n"
       "             WHERE LE.ID_LOTE_ENTRADA = $1] ID_LOTE_ANTERIOR\n"
       "  SQL [UPDATE MORVO_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 1, CANCELADO = 1\r\n"
       "     WHERE ID_LOTE_ENTRADA = $1] @R.ID_LOTE_ENTRADA\n"
       "  SQL [SELECT morvo_pcp.pkg_conta_corrente_lote__incluir($1, NULL, $2, 'S', 0)] @R.ID_LOTE_ENTRADA "
       "@R.ALMOX\n"},
      {"notification",
       Lines({"BEGIN",
              "  INSERT INTO MORVO.NOTIFICACAO (ID_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO, CHAVE)",
              "  VALUES (MORVO.SQ_NOTIFICACAO.NEXTVAL, TRUNC(SYSDATE), TRIM(USER), :CHAVE)",
              "  RETURNING ID_NOTIFICACAO INTO :ID;", "  COMMIT;", "END;"}),
       "SQL [INSERT INTO MORVO.NOTIFICACAO (ID_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO, CHAVE)\r\n"
       "  VALUES (nextval('morvo.sq_notificacao'), morvo_sql.trunc(morvo_sql.sysdate()), "
       "NULLIF(TRIM(CAST(session_user AS text)), ''), $1)\r\n  RETURNING ID_NOTIFICACAO] CHAVE INTO ID\nCOMMIT\n"},
  };
  for (const BlockRow& r : rows) {
    SCOPED_TRACE(r.name);
    // A failed ASSERT leaves the test function, so later rows are not tried; a mismatch in the
    // EXPECT below is recorded and the loop goes on.
    ASSERT_TRUE(IsAnonymousBlock(r.block));
    EXPECT_EQ(Dump(ParseBlock(r.block)), r.parsed);
  }
}

TEST(PlsqlBlock, LocalsConditionsAndErrors) {
  // The rows pin details that are easy to break. Names of locals come out in upper case, and :=
  // and DEFAULT give the same result. The operator || is written |~| in the translation. SQL%FOUND
  // has no parameter of its own: it becomes ($2 > 0) over SQL%ROWCOUNT, numbered after :x, which
  // took $1. COMMIT WORK is a plain COMMIT, and a label after END or a closing slash line adds
  // nothing.
  const BlockRow rows[] = {
      {"locals",
       Lines({"DECLARE", "  v_count NUMBER := 0;", "  v_nome VARCHAR2(100);", "  c_max CONSTANT NUMBER DEFAULT v_count + 10;",
              "BEGIN", "  SELECT COUNT(*), MAX(nome) INTO v_count, :nome FROM t WHERE id = :id;",
              "  v_nome := UPPER(:nome) || v_count;", "  :saida := v_nome;", "END;"}),
       "LOCAL V_COUNT NUMBER [SELECT 0]\n"
       "LOCAL V_NOME VARCHAR2(100)\n"
       "LOCAL C_MAX NUMBER [SELECT $1 + 10] @V_COUNT\n"
       "SQL [SELECT COUNT(*), MAX(nome) FROM t WHERE id = $1] ID INTO @V_COUNT INTO NOME\n"
       "SET @V_NOME [SELECT UPPER($1) |~| $2] NOME @V_COUNT\n"
       "SET SAIDA [SELECT $1] @V_NOME\n"},
      {"if chain",
       Lines({"BEGIN", "  IF :x = 0 THEN", "    RAISE_APPLICATION_ERROR(-20001, 'Nada para ' || :id);",
              "  ELSIF :x > 1 AND SQL%FOUND THEN", "    NULL;", "  ELSE", "    ROLLBACK;", "  END IF;", "END;"}),
       "IF [SELECT $1 = 0] X\n"
       "  ERROR [SELECT -20001, 'Nada para ' |~| $1] ID\n"
       "ELSIF [SELECT $1 > 1 AND ($2 > 0)] X SQL%ROWCOUNT\n"
       "  NULL\n"
       "ELSE\n"
       "  ROLLBACK\n"},
      {"nested if and loop",
       Lines({"BEGIN", "  FOR r IN (SELECT id FROM t) LOOP", "    IF r.id > :limite THEN",
              "      DELETE t WHERE id = r.id;", "    END IF;", "  END LOOP;", "  COMMIT WORK;", "END;"}),
       "FOR R [SELECT id FROM t]\n"
       "  IF [SELECT $1 > $2] @R.ID LIMITE\n"
       "    SQL [DELETE FROM t WHERE id = $1] @R.ID\n"
       "COMMIT\n"},
      {"label after END and trailing slash", "BEGIN NULL; END bloco;\n/\n", "NULL\n"},
  };
  for (const BlockRow& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Dump(ParseBlock(r.block)), r.parsed);
  }
  // ParseBlock returns a reference to a Block it keeps, so `b` is not a copy.
  const Block& b = ParseBlock("BEGIN RAISE_APPLICATION_ERROR(-20002, :msg); END;");
  // Guards the index below: with an empty body, body[0] would be undefined behaviour rather than a
  // failed test.
  ASSERT_EQ(b.body.size(), 1u);
  EXPECT_EQ(b.body[0].sql.text, "SELECT -20002, $1");
}

TEST(PlsqlBlock, RefusesWhatItCannotRun) {
  struct Bad {
    const char* block;
    // A fragment that must occur somewhere in the message, not the whole of it, so the wording
    // around it may change freely.
    const char* what;
  };
  // Different causes may share a fragment: a bare LOOP and a NULL without its semicolon both
  // report "not supported", and cursors and exceptions in DECLARE both report "simple local
  // variables". The last rows break off inside a string or a parenthesis, where the statement's
  // end cannot be found.
  const Bad rows[] = {
      {"BEGIN BEGIN NULL; END; END;", "nested blocks"},
      {"BEGIN NULL; EXCEPTION WHEN NO_DATA_FOUND THEN NULL; END;", "WHEN OTHERS"},
      {"BEGIN NULL; EXCEPTION WHEN OTHERS THEN NULL; WHEN OTHERS THEN NULL; END;", "only one exception handler"},
      {"BEGIN NULL;", "END expected"},
      {"BEGIN x := 1; END;", "not a declared local"},
      {"BEGIN LOOP NULL; END LOOP; END;", "not supported"},
      {"DECLARE CURSOR c IS SELECT 1 FROM dual; BEGIN NULL; END;", "simple local variables"},
      {"BEGIN SELECT 1 FROM dual; END;", "needs INTO"},
      {"BEGIN SELECT 1 INTO v FROM dual; END;", "neither a bind nor a local"},
      {"BEGIN FOR i IN 1..10 LOOP NULL; END LOOP; END;", "FOR record IN (query)"},
      {"BEGIN RAISE e; END;", "RAISE;"},
      {"BEGIN NULL END;", "not supported"},
      {"DECLARE e EXCEPTION; BEGIN NULL; END;", "simple local variables"},
      {"BEGIN NULL; END; SELECT 1 FROM dual", "text after the end"},
      {"BEGIN x('abc); END;", "unterminated string"},
      {"BEGIN x(1; END;", "without ';'"},
  };
  for (const Bad& r : rows) {
    SCOPED_TRACE(r.block);
    try {
      ParseBlock(r.block);
      // Reached only when ParseBlock returned normally. It records the failure without leaving the
      // loop, so the remaining rows still run. An exception of a type other than SqlError is not
      // caught here and fails the whole test.
      ADD_FAILURE() << "not refused";
    } catch (const SqlError& e) {
      EXPECT_NE(std::string(e.what()).find(r.what), std::string::npos) << e.what();
    }
  }
}

TEST(PlsqlBlock, RecognisesBlocks) {
  struct R {
    const char* text;
    bool block;
  };
  // Recognition goes by the first word after white space and comments, in any case: DECLARE or
  // BEGIN. It must be a whole word outside quotes, which is why BEGINS and 'BEGIN' are refused,
  // and empty text is simply not a block.
  const R rows[] = {
      {"BEGIN NULL; END;", true},          {"  /* x */ declare v number; begin null; end;", true},
      {"-- c\r\nBegin null; end;", true},  {"SELECT 1 FROM dual", false},
      {"'BEGIN'", false},                  {"", false},
      {"BEGINS", false},
  };
  for (const R& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(IsAnonymousBlock(r.text), r.block);
  }
}

TEST(PlsqlBlock, CachesPerText) {
  const char* text = "BEGIN MORVO.PKG_X.Y(:a); COMMIT; END;";
  // Compares addresses, not contents: the second call must hand back the very same Block.
  // Session::ExecuteLocked calls ParseBlock each time it runs a block, so repeated runs of one
  // text depend on this to avoid parsing it again.
  EXPECT_EQ(&ParseBlock(text), &ParseBlock(text));
}

}  // namespace
}  // namespace db
