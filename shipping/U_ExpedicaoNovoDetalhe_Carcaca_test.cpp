// Carcass labels at the station on the test plant: every refusal of the
// code's checks and of the product choice of a quartering, the hind-quarter
// rule, and the quartering written inside the weighing's transaction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/database.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"
#include "shipping/testing/carcaca.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::PlantaExpedicao;

// Sixteen characters: R, the record in 13 digits (12345678 with leading zeros), side A, which is
// stored as 1, and piece 1, the hind quarter.
constexpr const char* kCodigoCarcaca = "R0000012345678A1";

// Puts a slaughtered animal into the test plant and drives the station directly. A test usually
// calls Pronta for a ready form, plants a marker row with Pendente, runs the method, and then asks
// Desfeito whether the marker was rolled back and Aberta whether the transaction is still open.
// Messages are collected instead of shown. Fecha ends one case of a table so the next starts with
// a new form.
class CarcacaNaEstacao : public PlantaExpedicao {
 protected:
  void SetUp() override {
    PlantaExpedicao::SetUp();
    Exec(shipping::testing::kAnimalNaPlanta);
  }

  // The station shown in scale mode with the traceability panel, the read-label
  // box ticked, product `produto` in the product field, on item 70015.
  TF_ExpedicaoNovoDetalhe* Pronta(const std::string& produto = "103") {
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    // The exit handlers are detached so that filling a field does not start a check of its own;
    // the tests call the methods they mean to exercise.
    f->EditCodBarra->OnExit = nullptr;
    f->Edit_Carcaca->OnExit = nullptr;
    f->NumEdit3->OnExit = nullptr;
    f->Show();
    EXPECT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
    f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70015));
    shipping::testing::BalancaComRastreio(*f);
    // Codes count as scanned unless a case ticks this box, since a short code is accepted only
    // when typed by hand.
    f->CheckBoxManual->Checked = false;
    shipping::testing::ProdutoDaPesagem(*f, produto);
    // Satisfies the weight-confirmation rule of stock version 2; the case about that rule sets it
    // back to 0.
    f->v_confirma_peso_expedicao = 1;
    f->nomeTerminal = "ESTACAO-TESTE";
    // Keeps the font size behind the text, as in "text (28)", so that the expectations check both.
    // The third argument is ignored.
    f->operador.mostra = [this](const std::string& t, int fonte, bool) {
      mensagens.push_back(t + " (" + std::to_string(fonte) + ")");
    };
    // The prefix tells the technical text apart from the operator's message in the same list.
    f->operador.erro = [this](const std::string& t) { mensagens.push_back("erro: " + t); };
    return f;
  }
  // A transaction of the weighing with one row of its own in it.
  void Pendente(TF_ExpedicaoNovoDetalhe* f) {
    // Uses the database of Q_Itens, the one the quartering writes through, so the marker shares
    // the transaction under test.
    data::Database* base = f->Q_Itens.GetDatabase();
    if (!base->InTransaction()) base->StartTransaction();
    ConsultaEstacao q("Q_PendenteTeste");
    q.SQL().SetText("INSERT INTO MORVO_PCP.PARAMETRO_LOTE (ID_PARAMETRO_LOTE, NUMERO_LOTE) VALUES (999, 1)");
    q.ExecSQL();
  }
  // On the station's own session, which sees what it has not committed.
  bool Desfeito() { return HostScalar("SELECT count(*) FROM morvo_pcp.parametro_lote WHERE id_parametro_lote = 999") == "0"; }
  bool Aberta(TF_ExpedicaoNovoDetalhe* f) { return f->Q_Itens.GetDatabase()->InTransaction(); }
  // An accepted case leaves its transaction open, so it is rolled back before the form is freed.
  // The stock version returns to 1 and the messages are dropped, otherwise the next case would
  // inherit them.
  void Fecha() {
    if (F_ExpedicaoNovoDetalhe) {
      data::Database* base = F_ExpedicaoNovoDetalhe->Q_Itens.GetDatabase();
      if (base->InTransaction()) base->Rollback();
      ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    }
    F_ExpedicaoNovoDetalhe = nullptr;
    if (F_ExpedicaoNovo) F_ExpedicaoNovo->versao_controle_estoque = 1;
    mensagens.clear();
  }
  // Joins everything shown, so an unexpected second message fails a comparison instead of passing
  // unnoticed.
  std::string Mensagens() const {
    std::string s;
    for (const std::string& m : mensagens) s += (s.empty() ? "" : " | ") + m;
    return s;
  }
  // A quartering row of the record: piece, side, origin, product, reversed.
  void Quarteio(int id, int peca, int banda, const std::string& origem, int produto = 103, bool estornado = false,
                int lote = 0) {
    // Always writes for the animal of the fixture, record 12345678. A reversal is a date in
    // data_estorno, and a lote of 0 is stored as null.
    Exec("INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, origem, "
         "sequencial_produto, data_estorno, id_lote_entrada) VALUES (" +
         std::to_string(id) + ", 12345678, " + std::to_string(peca) + ", " + std::to_string(banda) + ", '" + origem +
         "', " + std::to_string(produto) + ", " + (estornado ? "current_date" : "NULL") + ", " +
         (lote ? std::to_string(lote) : "NULL") + ")");
  }
  std::vector<std::string> mensagens;
};

// ---- The code's checks -------------------------------------------------------

TEST_F(CarcacaNaEstacao, EveryRefusalOfTheCodesChecksTakesItsSteps) {
  // The message repeats the code as read and separates its lines with carriage returns, which the
  // comparison expects exactly.
  const std::string desossa = "Etiqueta inválida !!!\r" + std::string(kCodigoCarcaca) +
                              "\rEla já foi lida na \"Entrada da Desossa\" (25)";
  // mensagem has three meanings: empty for accepted, "-" for refused without a message, and any
  // other text for the exact message with its font size.
  struct Caso {
    const char* nome;
    std::string sql;  // before the read
    std::string codigo;
    std::string produto;
    bool manual;
    std::string mensagem;  // "" accepted
    bool limpa;            // the carcass field cleared
    std::string caixa;     // accepted: the box the weighing ships instead of making one
  };
  // A live box of the plant's own quartering (origin H), not shipped.
  const std::string propria =
      "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, codigo_almoxarifado, "
      "expedido, cancelado) VALUES (76, 1, 'Q76', 10, 0, 0);"
      "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, origem, id_lote_entrada) "
      "VALUES (77, 12345678, 1, 1, 'H', 76);";
  // A returned box is known by its number, which is the label in numeric form: side A of
  // R0000012345678A1 written as 1 gives R000001234567811.
  const std::string devolvida =
      "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, codigo_almoxarifado, "
      "expedido, cancelado, id_item_lote_devolucao) VALUES (75, 1, 'R000001234567811', 10, 0, 0, 1);";
  // Each refusal breaks one condition of a plant that otherwise accepts the label, so its message
  // points at a single check. The cases share one database, so whatever a new case changes must
  // also be undone at the end of the loop.
  const std::vector<Caso> casos = {
      {"an empty code", "", "", "103", false, "É necessário informar o Código de Barras da Carcaça! (18)", false},
      {"a short code not typed by hand", "", "R12345678A1", "103", false, "Código de barra inválido ! (28)", true},
      {"a side other than A, B, 1, 2", "", "R0000012345678C1", "103", false, "Código de barra inválido ! (28)", true},
      {"side 3 is not a side here", "", "R000001234567831", "103", false, "Código de barra inválido ! (28)", true},
      {"not R with piece 4", "", "X0000012345678A4", "103", false, "Código de barra inválido ! (28)", true},
      {"a record that is not digits", "", "R00000123X5678A1", "103", false, "Código de barra inválido ! (28)", true},
      {"the piece was read at deboning",
       "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, codigo_almoxarifado, "
       "expedido, cancelado) VALUES (70, 1, 'Q70', 10, 0, 0);"
       "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, origem, id_lote_entrada) "
       "VALUES (71, 12345678, 1, 1, 'H', 70);"
       "INSERT INTO morvo_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada) VALUES (72, 70)",
       kCodigoCarcaca, "103", false, desossa, false},
      {"no carcass weighing", "DELETE FROM morvo_pec.carcaca_pesagem", kCodigoCarcaca, "103", false,
       "Não foi encontrada a pesagem da carcaça para essa etiqueta lida ! (18)", true},
      {"the product is of the other sex", "UPDATE morvo_ven.produto SET sexo = 'F' WHERE sequencial_produto = 103",
       kCodigoCarcaca, "103", false,
       "Operação não permitida!  Esta etiqueta de rastreabilidade esta com o sexo: MACHO\r não confere com o sexo "
       "informado no cadastro do produto : FEMEA (18)",
       false},
      {"quartered at shipping",
       "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, origem) "
       "VALUES (73, 12345678, 1, 1, 'E')",
       kCodigoCarcaca, "103", false, "Esta Carcaça já foi expedida!! (28)", true},
      {"quartered by a weighing",
       "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, origem) "
       "VALUES (74, 12345678, 1, 1, 'Q')",
       kCodigoCarcaca, "103", false, "Esta Carcaça já foi entrada pela Pesagem do Quarteio!! (20)", true},
      {"a fore quarter outside the family", "", "R0000012345678A3", "103", false,
       "Produto não pertence a família do Dianteiro!. Verifique no Parâmetros de Rendimento!! (12)", false},
      {"a tip written 9 outside the family", "", "R0000012345678A9", "103", false,
       "Produto não pertence a família do PA!. Verifique no Parâmetros de Rendimento!! (12)", false},
      {"a hind quarter of a product outside the family", "", kCodigoCarcaca, "104", false,
       "Produto não pertence a família do Traseiro!. Verifique no Parâmetros de Rendimento!! (12)", false},
      {"a piece type without a family message", "", "R0000012345678A5", "103", false, "-", false},
      {"no entry movement type", "UPDATE morvo_pcp.parametros SET tipo_mov_quarteio_entrada = NULL", kCodigoCarcaca, "103",
       false,
       "Informe o Tipo de Movimento de Entrada do Quarteio no Cadastro de Parâmetros de Produção!! ! (12)", false},
      {"no exit movement type", "UPDATE morvo_pcp.parametros SET tipo_mov_quarteio_saida = NULL", kCodigoCarcaca, "103",
       false, "Informe o Tipo de Movimento de Saída do Quarteio no Cadastro de Parâmetros de Produção!! (12)", false},
      {"a line without address", "UPDATE morvo_pcp.linha_producao SET id_endereco_almoxarifado = NULL", kCodigoCarcaca,
       "103", false, "É necessário informar o Endereço do Almoxarifado na Linha de Produção!! (12)", false},
      {"an address of no warehouse", "UPDATE morvo_pcp.linha_producao SET id_endereco_almoxarifado = 77", kCodigoCarcaca,
       "103", false, "Endereço do Almoxarifado Inválido!! (20)", false},
      {"accepted", "", kCodigoCarcaca, "103", false, "", false},
      {"accepted, completed by hand", "", "R12345678A1", "103", true, "", false},
      {"accepted, returned by a customer", devolvida, kCodigoCarcaca, "103", false, "", false, "R000001234567811"},
      // The first row decides: quartering rows of other origins, then the own boxes, then returns.
      {"accepted, an own box before a return", devolvida + propria, kCodigoCarcaca, "103", false, "", false, "Q76"},
      {"a quartering weighing before an own box",
       propria + "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, origem) "
                 "VALUES (78, 12345678, 1, 1, 'Q')",
       kCodigoCarcaca, "103", false, "Esta Carcaça já foi entrada pela Pesagem do Quarteio!! (20)", true},
      {"a reversed quartering leaves the piece free",
       "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, origem, data_estorno) "
       "VALUES (79, 12345678, 1, 1, 'E', current_date)",
       kCodigoCarcaca, "103", false, "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The data changes before the form is built, so the station's queries already open on the
    // altered plant.
    if (!c.sql.empty()) Exec(c.sql);
    TF_ExpedicaoNovoDetalhe* f = Pronta(c.produto);
    f->CheckBoxManual->Checked = c.manual;
    // Without a pending row a rollback could not be told from doing nothing.
    Pendente(f);
    f->CodBarra = c.codigo;
    f->Edit_Carcaca->Text = c.codigo;
    // Starts as true so that a refusal has to switch it off; likewise the box number is emptied so
    // that a value found later comes from this read.
    f->etiqueta_lida = true;
    f->numero_caixa_rastreabilidade.clear();
    f->ValidaEtiquetaCarcaca();
    const bool aceita = c.mensagem.empty();
    // A silent refusal expects an empty list here and is told from acceptance by the flag on the
    // next line.
    EXPECT_EQ(Mensagens(), c.mensagem == "-" ? "" : c.mensagem);
    EXPECT_EQ(f->etiqueta_lida, aceita);
    // The two checks go together: a refusal rolls back and ends the transaction, while acceptance
    // leaves it open for the weighing.
    EXPECT_EQ(Desfeito(), !aceita);
    EXPECT_EQ(Aberta(f), aceita);
    EXPECT_EQ(f->Edit_Carcaca->Text.Get(), c.limpa ? "" : c.codigo);
    if (aceita) {
      // The hand-typed R12345678A1 ends as the same full code: its 8 digits are filled with zeros
      // to 13.
      EXPECT_EQ(f->CodBarra, kCodigoCarcaca);
      EXPECT_EQ(f->id_registro_abate, 12345678);
      EXPECT_EQ(f->banda, 1);
      EXPECT_EQ(f->tipo_peca, 1);
      EXPECT_EQ(f->id_carcaca_pesagem, 5001);
      EXPECT_EQ(f->tipo_movimento_entrada, 10);
      EXPECT_EQ(f->tipo_movimento_saida, 11);
      EXPECT_EQ(f->id_endereco_almox, 1);
      EXPECT_EQ(f->codigo_almox, 10);
      EXPECT_EQ(f->v_sexo_produto, "MACHO");
      // Names the existing box to ship: Q76 where the plant's own box competes with a return, the
      // returned label where that stands alone, and empty where a new box is to be made.
      EXPECT_EQ(f->numero_caixa_rastreabilidade, c.caixa);
    }
    // Holds for the missing weighing case alone, which also leaves a mark in the stock history.
    if (std::string(c.nome) == "no carcass weighing") EXPECT_EQ(f->historico_estoque, "( X )");
    Fecha();
    // Undoes every change the cases make. The carcass weighing is put back only when absent, since
    // one case deletes it and the others leave it in place.
    Exec("DELETE FROM morvo_pcp.quarteio; DELETE FROM morvo_pec.pesagem_desossa;"
         "DELETE FROM morvo_pcp.lote_entrada WHERE id_lote_entrada IN (70, 75, 76);"
         "UPDATE morvo_ven.produto SET sexo = 'M' WHERE sequencial_produto = 103;"
         "UPDATE morvo_pcp.parametros SET tipo_mov_quarteio_entrada = 10, tipo_mov_quarteio_saida = 11;"
         "UPDATE morvo_pcp.linha_producao SET id_endereco_almoxarifado = 1;"
         "INSERT INTO morvo_pec.carcaca_pesagem (id_carcaca_pesagem, id_registro_abate, peso, codigo_almoxarifado, "
         " id_linha_abate_a) SELECT 5001, 12345678, 250, 10, 1 WHERE NOT EXISTS "
         " (SELECT 1 FROM morvo_pec.carcaca_pesagem)");
  }
}

TEST_F(CarcacaNaEstacao, WithoutTraceabilityChecksTheCodeIsZeroedAndTheWarehouseStillResolved) {
  // Unticking the read-label box switches the traceability checks off, although the code itself
  // would pass them.
  TF_ExpedicaoNovoDetalhe* f = Pronta();
  f->CheckBox_LerEtiqueta->Checked = false;
  // Values other than zero are planted first, so the zeros expected below prove a reset and not an
  // untouched start.
  f->id_registro_abate = 5;
  f->banda = f->tipo_peca = 2;
  f->CodBarra = kCodigoCarcaca;
  f->ValidaEtiquetaCarcaca();
  EXPECT_EQ(Mensagens(), "");
  EXPECT_TRUE(f->etiqueta_lida);
  EXPECT_EQ(f->id_registro_abate, 0);
  // One sum covers both fields: it starts at 4 and is 0 once both are cleared.
  EXPECT_EQ(f->banda + f->tipo_peca, 0);
  EXPECT_EQ(f->codigo_almox, 10);
  EXPECT_EQ(f->tipo_movimento_entrada, 10);
}

// A tip after its side's hind quarter, and a hind quarter after its side's tip,
// each against a reversed row; the other side is free.
TEST_F(CarcacaNaEstacao, TheHindQuarterRuleCountsReversedRowsBothWays) {
  // Each case sets one existing row against a newly read label; the side of that row decides
  // between refusal and acceptance.
  struct Caso {
    const char* nome;
    int peca_existente, produto_existente, banda_existente;
    std::string codigo, produto;
    std::string mensagem;
  };
  const std::string pa = "Operação não permitida! Etiqueta de P.A. já baixada, foi produzido o quarto traseiro dessa "
                         "carcaça. (15)";
  const std::string traseiro = "Operação não permitida! Não é possivel produzir quarto traseiro dessa carcaça pois a "
                               "etiqueta de P.A já foi baixada (15)";
  // Piece 1 is the hind quarter and 2 the tip. All existing rows are reversed, and they still
  // block the opposite piece on the same side, whereas a reversed row leaves its own piece free to
  // be read again.
  const std::vector<Caso> casos = {
      {"a tip after a reversed hind quarter", 1, 103, 1, "R0000012345678A2", "104", pa},
      {"a tip after the other side's hind quarter", 1, 103, 2, "R0000012345678A2", "104", ""},
      {"a hind quarter after a reversed tip", 2, 104, 1, kCodigoCarcaca, "103", traseiro},
      {"a hind quarter after the other side's tip", 2, 104, 2, kCodigoCarcaca, "103", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The final true marks the row as reversed in every case.
    Quarteio(80, c.peca_existente, c.banda_existente, "E", c.produto_existente, true);
    TF_ExpedicaoNovoDetalhe* f = Pronta(c.produto);
    Pendente(f);
    f->CodBarra = c.codigo;
    f->Edit_Carcaca->Text = c.codigo;
    f->ValidaEtiquetaCarcaca();
    EXPECT_EQ(Mensagens(), c.mensagem);
    EXPECT_EQ(f->etiqueta_lida, c.mensagem.empty());
    EXPECT_EQ(Desfeito(), !c.mensagem.empty());
    // The code stays in the field on refusal too, unlike for an invalid label.
    EXPECT_EQ(f->Edit_Carcaca->Text.Get(), c.codigo);
    Fecha();
    Exec("DELETE FROM morvo_pcp.quarteio");
  }
}

// ---- The product choice of a quartering ---------------------------------------

TEST_F(CarcacaNaEstacao, EveryRefusalOfTheProductChoiceTakesItsStepsAndGivesTheQueryItsTextBack) {
  // versao and confirma are the two values behind the first refusal; limpa tells whether both code
  // fields are emptied; quarteado separates a silent refusal from acceptance, as both have an
  // empty message.
  struct Caso {
    const char* nome;
    std::string sql;
    int versao;
    double confirma;
    std::string mensagem;  // "" accepted (or, with `quarteado`, silently refused)
    bool limpa;
    bool quarteado = false;
  };
  // The cases follow the order of the checks, so each refusal shows that the ones before it let
  // the label through. The last two accept: one with a rule that allows the carcass's line, one
  // without any rule.
  const std::vector<Caso> casos = {
      {"version 2 without weight confirmation", "", 2, 0,
       "O Parâmetro \"Utiliza Quarteio na Expedição\" está Ativo, para esse caso também é necessário ativar o "
       "Parâmetro \"Utiliza Confirmação de Peso na Expedição Tendal\". (16)",
       false},
      {"already quartered",
       "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, origem) "
       "VALUES (81, 12345678, 1, 1, 'E')",
       1, 1, "", false, true},
      {"the user has no hanging line", "DELETE FROM morvo_pcp.usuario_linha_producao", 1, 1,
       "\r\nUsuário sem permissão nas Linhas de Produção do Tipo Tendal!  (20)", false},
      {"no active production order",
       "UPDATE morvo_pcp.historico_horas_tabela_pcp SET data_hora_fim = current_date", 1, 1,
       "\r\nAtenção! Não existe Ordem de Produção ativa para a linha 1-Tendal 1!  (12)", false},
      {"two hanging lines of that warehouse",
       "INSERT INTO morvo_pcp.linha_producao (id_linha_producao, descricao, codigo_empresa, codigo_fabrica, "
       "tipo_processo, ativo, almoxarifado_producao, id_endereco_almoxarifado) "
       "VALUES (4, 'Tendal 2', 1, '004', 'T', 1, 10, 1);"
       "INSERT INTO morvo_pcp.usuario_linha_producao (usuario, id_linha_producao) VALUES ('MORVO_TESTE', 4)",
       1, 1, "\r\nUsuário com permissão em mais de uma Linha de Produção do Tipo Tendal!  (20)", true},
      {"no product of the order for the species", "DELETE FROM morvo_pcp.parametro_quarteio_especie", 1, 1,
       "Não localizado produtos a produzir na OP 90 para a materia-prima Carcaça bovina (Traseiro) da Espécie Bovino. "
       "Verificar o cadastro da OP ou Parâmetros do Rendimento ou Parâmetros Quarteio Produto! (16)",
       true},
      {"a slaughter line the product does not allow",
       "INSERT INTO morvo_pcp.parametro_quarteio_linha (id_parametro_quarteio_linha, sequencial_produto, "
       "id_linha_abate) VALUES (1, 103, 2)",
       1, 1,
       "\r\nOperação não permitida! A carcaça lida pertence a linha \"Linha A\",  que não é permitida para esse "
       "produto.  (20)",
       true},
      {"a slaughter line the product allows",
       "INSERT INTO morvo_pcp.parametro_quarteio_linha (id_parametro_quarteio_linha, sequencial_produto, "
       "id_linha_abate) VALUES (1, 103, 1)",
       1, 1, "", false},
      {"accepted", "", 1, 1, "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (!c.sql.empty()) Exec(c.sql);
    // The product field starts empty, so a 103 found there later was put in by the choice itself.
    TF_ExpedicaoNovoDetalhe* f = Pronta("");
    // Taken before the call, to be compared with the text left behind on each way out.
    const std::string texto = f->Q_ProdutoQuarteio.SQL().Text();
    // Set after Pronta, on the open main form; Fecha puts it back to 1 for the next case.
    F_ExpedicaoNovo->versao_controle_estoque = c.versao;
    f->v_confirma_peso_expedicao = c.confirma;
    Pendente(f);
    f->EditCodBarra->Text = kCodigoCarcaca;
    f->Edit_Carcaca->Text = kCodigoCarcaca;
    double produto = 0;
    // "0" as item product takes the road that moves the item list to the product found.
    const bool aceita = f->ValidaQuarteioExpedicao(kCodigoCarcaca, "0", produto);
    EXPECT_EQ(aceita, c.mensagem.empty() && !c.quarteado);
    EXPECT_EQ(Mensagens(), c.mensagem);
    // The piece already quartered has no message and keeps its pending row: that way out does not
    // roll back.
    EXPECT_EQ(Desfeito(), !c.mensagem.empty());
    EXPECT_EQ(f->EditCodBarra->Text.Get(), c.limpa ? "" : kCodigoCarcaca);
    EXPECT_EQ(f->Edit_Carcaca->Text.Get(), c.limpa ? "" : kCodigoCarcaca);
    // Matters most in the case without a product, where the search over substitutes did replace
    // the text before the refusal.
    EXPECT_EQ(f->Q_ProdutoQuarteio.SQL().Text(), texto);
    if (aceita) {
      EXPECT_EQ(produto, 103);
      EXPECT_EQ(f->NumEdit3->Text.Get(), "103");
      EXPECT_EQ(f->Label18->Caption.Get(), "Quarto traseiro");
      // The item list ends on the item of product 103, the one Pronta had selected.
      EXPECT_EQ(f->Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger(), 70015);
      // A single line fits the carcass, so the operator may not change it.
      EXPECT_FALSE(f->DBLookupLinhaProducao->Enabled);
    }
    Fecha();
    Exec("DELETE FROM morvo_pcp.quarteio; DELETE FROM morvo_pcp.parametro_quarteio_linha;"
         "DELETE FROM morvo_pcp.usuario_linha_producao WHERE id_linha_producao = 4;"
         "DELETE FROM morvo_pcp.linha_producao WHERE id_linha_producao = 4;"
         "INSERT INTO morvo_pcp.usuario_linha_producao (usuario, id_linha_producao) SELECT 'MORVO_TESTE', l "
         " FROM unnest(ARRAY[1, 2, 3]) l ON CONFLICT DO NOTHING;"
         "UPDATE morvo_pcp.historico_horas_tabela_pcp SET data_hora_fim = NULL;"
         "INSERT INTO morvo_pcp.parametro_quarteio_especie (id_parametro_quarteio_especie, sequencial_produto, "
         " id_especie) VALUES (1, 103, 1) ON CONFLICT DO NOTHING");
  }
}

// The order is left with product 105 alone, so the search for the item's 103 comes back empty and
// the substitute search has to find it. The composition of 120 contains 103 and serves the second
// half of the test.
TEST_F(CarcacaNaEstacao, AnItemProductWithoutOrderProductTakesItsSubstituteAndTheCompositionItsChild) {
  // 105 stands in for the item's 103 with the same piece type.
  Exec("INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha_produto, "
       " dias_validade, codigo_material, tipo_peca) VALUES (105, '105', 'Traseiro especial', 2, 10, 900, 1);"
       "INSERT INTO morvo_ven.grupo_produto (id_grupo_produto, sequencial_produto, produto_substituido) "
       " VALUES (50, 105, 103);"
       "DELETE FROM morvo_pcp.item_tabela_pcp;"
       "INSERT INTO morvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto) "
       " VALUES (902, 90, 105);"
       "INSERT INTO morvo_pcp.parametro_quarteio_especie (id_parametro_quarteio_especie, sequencial_produto, "
       " id_especie) VALUES (2, 105, 1);"
       "INSERT INTO morvo_ven.composicao (id_composicao, sequencial_produto, sequencial_produto_composicao, "
       " codigo_almoxarifado, quantidade) VALUES (60, 120, 103, 10, 1)");
  TF_ExpedicaoNovoDetalhe* f = Pronta("");
  const std::string texto = f->Q_ProdutoQuarteio.SQL().Text();
  double produto = 0;
  EXPECT_TRUE(f->ValidaQuarteioExpedicao(kCodigoCarcaca, "103", produto));
  EXPECT_EQ(Mensagens(), "");
  EXPECT_EQ(produto, 105);
  // This success went through the borrowed text, so it shows that acceptance restores the query as
  // well.
  EXPECT_EQ(f->Q_ProdutoQuarteio.SQL().Text(), texto);
  // The composition's child of the same piece (1 and 4 alike); the item's own
  // product without composition shown or without such a child.
  EXPECT_EQ(f->GerarQuarteioExpedicaoObterProdutoPedido(kCodigoCarcaca, "120"), "120");
  // Showing the panel is the only change between the two calls: the same code and item give 120
  // before and 103 after.
  f->GB_Composicao->Visible = true;
  EXPECT_EQ(f->GerarQuarteioExpedicaoObterProdutoPedido(kCodigoCarcaca, "120"), "103");
  // The code ends in piece 3, for which 120 has no component, so the item's product is returned.
  EXPECT_EQ(f->GerarQuarteioExpedicaoObterProdutoPedido("R0000012345678A3", "120"), "120");
}

// ---- The quartering ------------------------------------------------------------

TEST_F(CarcacaNaEstacao, TheQuarteringRowAndItsLotStayOrGoWithTheWeighing) {
  // The pattern 'N' writes the side as a digit, which makes the rewriting of the code visible
  // below.
  Exec("UPDATE morvo_pcp.parametros SET validar_padrao_etq_rastreab = 1, padrao_etq_rastreab = 'N'");
  // The same quartering is committed once and rolled back once; what remains in the database must
  // follow the weighing's decision for both rows.
  for (const bool grava : {true, false}) {
    SCOPED_TRACE(grava ? "committed" : "rolled back");
    TF_ExpedicaoNovoDetalhe* f = Pronta("");
    f->peso_liquido_estabilizado = 95.5;
    // Side B is used because it has to appear as 2 both in the rewritten code and in the stored
    // side.
    std::string codigo = "R0000012345678B1";
    f->GeraQuarteioExpedicao(codigo);
    EXPECT_EQ(Mensagens(), "");
    // Side B under the numeric pattern.
    EXPECT_EQ(codigo, "R000001234567821");
    // The quartering started the transaction and left it open; ending it is up to the call that
    // follows.
    EXPECT_TRUE(Aberta(f));
    f->FinalizaTransacao(grava);
    EXPECT_EQ(Scalar("SELECT concat_ws(' ', q.origem, q.tipo_peca, q.banda, q.numero_caixa, q.sequencial_produto, "
                     "q.peso, q.id_carcaca_pesagem, q.id_tabela_pcp, q.id_linha_producao, q.codigo_almoxarifado, "
                     "le.numero_caixa, le.quarteio, le.peso, le.data_validade - q.data_abate, le.codigo_empresa) "
                     "FROM morvo_pcp.quarteio q JOIN morvo_pcp.lote_entrada le ON le.id_lote_entrada = "
                     "q.id_lote_entrada"),
              grava ? "E 1 2 R000001234567821 103 95.500 5001 90 1 10 R000001234567821 1 95.500 10 1" : "");
    Fecha();
    Exec("DELETE FROM morvo_pcp.quarteio; DELETE FROM morvo_pcp.lote_entrada WHERE numero_caixa LIKE 'R%'");
  }
}

TEST_F(CarcacaNaEstacao, AQuarteringOfAProductWithoutLabelsWritesNoLot) {
  // The movement form 'S' is the one difference from a quartering that writes its lot.
  Exec("UPDATE morvo_ven.produto SET forma_movimentacao = 'S' WHERE sequencial_produto = 103");
  TF_ExpedicaoNovoDetalhe* f = Pronta("");
  std::string codigo = kCodigoCarcaca;
  f->GeraQuarteioExpedicao(codigo);
  f->FinalizaTransacao(true);
  EXPECT_EQ(Mensagens(), "");
  // The trailing t is the true of "id_lote_entrada IS NULL": the row exists and points to no lot.
  EXPECT_EQ(Scalar("SELECT concat_ws(' ', origem, tipo_peca, id_lote_entrada IS NULL) FROM morvo_pcp.quarteio"),
            "E 1 t");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.lote_entrada WHERE numero_caixa LIKE 'R%'"), "0");
}

TEST_F(CarcacaNaEstacao, APieceAlreadyQuarteredWritesAndShowsNothing) {
  // The lot goes in first because the quartering row below refers to it.
  Exec("INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, codigo_almoxarifado, "
       "expedido, cancelado) VALUES (82, 1, 'R0000012345678A2', 10, 0, 0)");
  Quarteio(83, 2, 1, "E", 104, false, 82);
  TF_ExpedicaoNovoDetalhe* f = Pronta("");
  // Written 9, stored 2.
  std::string codigo = "R0000012345678A9";
  f->GeraQuarteioExpedicao(codigo);
  EXPECT_EQ(Mensagens(), "");
  // The code keeps its letter and its 9, since the duplicate ends the method before the label
  // pattern is applied.
  EXPECT_EQ(codigo, "R0000012345678A9");
  // Nothing was begun either: the transaction starts only after the duplicate test.
  EXPECT_FALSE(Aberta(f));
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.quarteio"), "1");
}

// Makes the insert itself fail, after all checks have passed. With the sequence set to 500 the
// next number is 501, which an existing row already holds.
TEST_F(CarcacaNaEstacao, AFailingInsertIsReportedAndLeavesNoRowAndNoTransaction) {
  // The next quartering id is taken already (by a reversed row of another animal).
  Exec("SELECT setval('morvo_pcp.sq_quarteio', 500);"
       "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, data_estorno) "
       "VALUES (501, 1, 1, 1, current_date)");
  TF_ExpedicaoNovoDetalhe* f = Pronta("");
  f->EditCodBarra->Text = kCodigoCarcaca;
  f->Edit_Carcaca->Text = kCodigoCarcaca;
  std::string codigo = kCodigoCarcaca;
  f->GeraQuarteioExpedicao(codigo);
  // An assertion, because the lines below index both entries and would read past the end of a
  // shorter list.
  ASSERT_EQ(mensagens.size(), 2u) << Mensagens();
  EXPECT_EQ(mensagens[0], "Falha ao Gerar o Quarteio para o código Rastreabilidade (R0000012345678A1)! (16)");
  // rfind with position 0 can match at the start alone, so this checks the prefix.
  EXPECT_EQ(mensagens[1].rfind("erro: ", 0), 0u);
  // The database's own text must reach the error channel, so it has to mention the table.
  EXPECT_NE(mensagens[1].find("quarteio"), std::string::npos) << mensagens[1];
  // The method began the transaction itself, and its failure path ended it.
  EXPECT_FALSE(Aberta(f));
  EXPECT_FALSE(f->vErro);
  EXPECT_EQ(f->EditCodBarra->Text.Get(), "");
  EXPECT_EQ(f->Edit_Carcaca->Text.Get(), "");
  // Filtered by the animal, because the row planted to provoke the failure is still in the table.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.quarteio WHERE id_registro_abate = 12345678"), "0");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.lote_entrada WHERE numero_caixa LIKE 'R%'"), "0");
}

TEST_F(CarcacaNaEstacao, ASlaughterForAnotherFirmGoesToTheOwnersWarehouse) {
  // Marks the purchase as a slaughter for another firm and ties its owner, entity 902, to
  // warehouse 30. That warehouse gets two addresses, with 3002 inserted ahead of 3001.
  Exec("UPDATE morvo_pec.ordem_compra_gado SET tipo_abate = 'T', id_entidade_proprietario = 902;"
       "UPDATE morvo_mat.almoxarifado SET id_entidade_relacionada = 902 WHERE codigo_almoxarifado = 30;"
       "INSERT INTO morvo_mat.endereco_almoxarifado (id_endereco_almoxarifado, busca, descricao, "
       " codigo_almoxarifado) VALUES (3002, 'T2', 'Terceiro 2', 30), (3001, 'T1', 'Terceiro 1', 30)");
  TF_ExpedicaoNovoDetalhe* f = Pronta("");
  std::string codigo = kCodigoCarcaca;
  f->GeraQuarteioExpedicao(codigo);
  f->FinalizaTransacao(true);
  EXPECT_EQ(Mensagens(), "");
  // Both values come from the owner: warehouse 30 instead of the line's 10, and address 3001, so
  // insertion order does not decide between the two.
  EXPECT_EQ(Scalar("SELECT concat_ws(' ', codigo_almoxarifado, id_endereco_almoxarifado) FROM morvo_pcp.quarteio"),
            "30 3001");
}

// ---- The carcass field ---------------------------------------------------------

TEST_F(CarcacaNaEstacao, TheCarcassFieldRefusesASideOutsideAB12AndAReversalWithoutAShippedLabel) {
  // Drives the field's exit handler by direct call, since Pronta detached the event.
  TF_ExpedicaoNovoDetalhe* f = Pronta();
  Pendente(f);
  f->Edit_Carcaca->Text = "R0000012345678C1";
  f->Edit_CarcacaExit(f->Edit_Carcaca);
  EXPECT_EQ(Mensagens(), "Código de barra inválido ! (28)");
  EXPECT_EQ(f->Edit_Carcaca->Text.Get(), "");
  EXPECT_TRUE(Desfeito());
  // Dropped so that the second half compares its own message alone.
  mensagens.clear();
  f->Estorno = true;
  // Plants the same marker row again, which the first refusal rolled back.
  Pendente(f);
  // The label is valid in itself; it is refused because a reversal asks for the label printed at
  // shipping.
  f->Edit_Carcaca->Text = kCodigoCarcaca;
  f->Edit_CarcacaExit(f->Edit_Carcaca);
  EXPECT_EQ(Mensagens(),
            "Para efetuar o Estorno é necessário informar o codigo de barras da etiqueta impressa na expedição ! (12)");
  EXPECT_EQ(f->Edit_Carcaca->Text.Get(), "");
  EXPECT_TRUE(Desfeito());
  // Takes the form out of reversal mode again before the test ends.
  f->Estorno = false;
}

// ---- The reading roads' call sites ----------------------------------------------

TEST_F(CarcacaNaEstacao, AnRLabelTypedInVersion2ChoosesTheProductOfItsQuartering) {
  // A 16-character layout that is the box number whole.
  Exec("INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
       "VALUES (66, 16, 'Rastreabilidade');"
       "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
       "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (67, 66, 'NUMERO_CAIXA', 1, 16)");
  // Uses Estacao and not Pronta, so the bar code field keeps its handlers and the typed label
  // travels the station's real reading road.
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  f->Show();
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
  // Starts on another item, so that ending on 70015 proves the quartering's product moved the
  // list.
  f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
  // The version is set before the parameters are opened.
  F_ExpedicaoNovo->versao_controle_estoque = 2;
  f->AbreParametros();
  // An assertion: with the parameter off the quartering would be skipped, and the empty messages
  // below would prove nothing.
  ASSERT_EQ(f->Q_Parametros.FieldByName("UTILIZA_QUARTEIO_EXPEDICAO").AsInteger(), 1);
  // Stock version 2 refuses a quartering without weight confirmation.
  f->v_confirma_peso_expedicao = 1;
  f->operador.mostra = [this](const std::string& t, int fonte, bool) {
    mensagens.push_back(t + " (" + std::to_string(fonte) + ")");
  };
  f->NumEdit3->OnExit = nullptr;
  // Works through simulated typing and the Enter key, so focus and key handling take part in the
  // test.
  ui::Operator op = driver->Operate(*f);
  op.Type("EditCodBarra", kCodigoCarcaca);
  try {
    // The read may end in a silent abort. That is accepted here, and the expectations below judge
    // the outcome either way.
    op.Press(ui::VK_RETURN);
  } catch (const rtl::EAbort&) {
  }
  EXPECT_EQ(Mensagens(), "");
  // The item of the product to produce is chosen and nothing is booked.
  EXPECT_EQ(f->NumEdit3->Text.Get(), "103");
  EXPECT_EQ(f->Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger(), 70015);
  // No lot booked to an item and no quartering row: at this point the label has done no more than
  // choose the product.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote"), "0");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.quarteio"), "0");
}

TEST_F(CarcacaNaEstacao, TheCarcassFieldHandsAMultipleLabelReadToTheDialogAndEmptiesItself) {
  // The multiple-label road is a property of the product, so 103 has to be marked before the
  // station opens.
  Exec("UPDATE morvo_ven.produto SET multiplas_etq_expedicao = 1 WHERE sequencial_produto = 103");
  TF_ExpedicaoNovoDetalhe* f = Pronta();
  // An assertion, because the dialog is dereferenced below.
  ASSERT_NE(F_ExpedicaoNovoDetalheLeituraEtiqueta.get(), nullptr);
  f->CheckBoxManual->Checked = true;
  // The number of labels to read; it must arrive in the dialog as qtd_registros.
  f->NumEdit4->SetValue(2);
  // Typed in lower case on purpose: CodBarra below has to hold it in capitals.
  f->Edit_Carcaca->Text = "r0000012345678a1";
  f->Edit_CarcacaExit(f->Edit_Carcaca);
  EXPECT_TRUE(f->multiplas_etiquetas);
  EXPECT_EQ(f->CodBarra, kCodigoCarcaca);
  EXPECT_TRUE(F_ExpedicaoNovoDetalheLeituraEtiqueta->Visible);
  EXPECT_EQ(F_ExpedicaoNovoDetalheLeituraEtiqueta->qtd_registros, 2);
  EXPECT_EQ(F_ExpedicaoNovoDetalheLeituraEtiqueta->CodigoProduto, "103");
  // The field is emptied because the reading goes on in the dialog, which already has the product
  // and the quantity.
  EXPECT_EQ(f->Edit_Carcaca->Text.Get(), "");
  // Closes the dialog again, so that it does not stay visible once the test is over.
  F_ExpedicaoNovoDetalheLeituraEtiqueta->Hide();
}

}  // namespace
