// New boxes of a weighing on the test plant: their numbers, the recording
// block's rows for each kind of box, the carcass piece of a multiple-label
// read, the composition children without label and the tare check.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "core/U_Morvo.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"
#include "shipping/U_MensagemExpedicaoNovo.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::PlantaExpedicao;
using CaixaLote = TF_ExpedicaoNovoDetalhe::CaixaNova;

// Base of the fixtures here. Mostra gives a form ready to record, the cases alter it or the box,
// and Quarteios and Lote condense the written rows into one string, so a single comparison covers
// a whole row set.
class LotePesagem : public PlantaExpedicao {
 protected:
  void SetUp() override {
    PlantaExpedicao::SetUp();
    // Addresses 1 and 2 lie in store 10 and 31 in store 30, while 40 has no store and serves the
    // refusals. The quartering sequence is left at 900, so the first id drawn is 901.
    Exec(
        "UPDATE morvo_ven.pedido SET fechado = 1;"
        "UPDATE morvo_fis.empresa SET sif = 1234;"
        "INSERT INTO morvo_mat.endereco_almoxarifado (id_endereco_almoxarifado, busca, codigo_almoxarifado) VALUES "
        "(1, 'EXP-01', 10), (2, 'EXP-02', 10), (31, 'SJ-01', 30), (40, 'SEM-ALMOX', NULL);"
        "INSERT INTO morvo_pec.registro_abate (id_registro_abate, codigo_empresa, data_abate) VALUES "
        "(555, 1, current_date - 2), (777, 1, current_date - 2);"
        "INSERT INTO morvo_pec.carcaca_pesagem (id_carcaca_pesagem, id_registro_abate, peso) VALUES "
        "(5551, 555, 250), (7771, 777, 260);"
        // A product without label and one that demands all its labels.
        "INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha_produto, "
        "peso_liquido, dias_validade, movimentacao_producao, forma_movimentacao, exige_expedir_todas_etiquetas) "
        "VALUES (130, '130', 'Sebo', 1, 5, 7, 'A', 'S', 0), (131, '131', 'Meia carcaça', 2, 120, 7, NULL, NULL, 1);"
        "SELECT setval('morvo_pcp.sq_quarteio', 900);");
  }
  // The station shown on order 7001, item `item`, product `produto` in the
  // weighing panel, its store resolved, a weighing's values set.
  TF_ExpedicaoNovoDetalhe* Mostra(int item = 70011, int produto = 101) {
    // The item picks the order line and the product goes separately into the panel, so a test that
    // changes one usually has to pass both, as with 70016 and 140.
    TF_ExpedicaoNovoDetalhe* f = EstacaoNoPedido(item, mensagens);
    Produto(f, produto);
    f->AbreParametroNumeroEtiqueta();
    // NumeroCaixaNovo reads this member without filling it, so it is set here as
    // GravaComposicaoSemEtiqueta would.
    f->vEmpresaEtiqueta = f->CodigoFabrica();
    // Store and address are both non-zero, so ResolveAlmoxarifado has nothing to look up. Tests of
    // that lookup set them back to 0.
    f->codigo_almox = 10;
    f->id_endereco_almox = 1;
    f->tipo_movimento_entrada = 5;
    f->valorTara = 1.5;
    f->taraCaixa = 0.6;
    f->taraEmbalagem = 0.4;
    f->tara_produto = 1.0;
    f->nomeTerminal = "ESTACAO-TESTE";
    // The server's date, because the assertions compare the stored dates with the database's
    // current_date.
    f->AdrockDateTimeEdit1->SetDate(rtl::DateOf(DataHoraServidor()));
    // Zeros here are bound as null, so a box carries no carcass data unless Quarto fills it in.
    f->id_registro_abate = 0;
    f->banda = 0;
    f->tipo_peca = 0;
    f->id_carcaca_pesagem = 0;
    f->historico_estoque.clear();
    return f;
  }
  // Fills both places the recording reads: NumEdit3 for the days of validity and Q_DetalhesProduto
  // for PRODUTO_SEM_ETIQUETA. The box's own sequencial_produto is separate, so a case with another
  // product sets that as well.
  void Produto(TF_ExpedicaoNovoDetalhe* f, int produto) {
    f->NumEdit3->SetValue(produto);
    f->Q_DetalhesProduto.Close();
    f->Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString(std::to_string(produto));
    f->Q_DetalhesProduto.Open();
  }
  // One carcass side weighed as a quarter: record 555, side 1.
  static void Quarto(TF_ExpedicaoNovoDetalhe* f, int tipo) {
    // Must match the rows made in SetUp, where carcass 5551 belongs to record 555.
    f->id_registro_abate = 555;
    f->banda = 1;
    f->tipo_peca = tipo;
    f->id_carcaca_pesagem = 5551;
  }
  // Leaves the lot id, the quartering flags and the composite flag at their defaults; each case
  // switches on what it needs.
  static CaixaLote NovaCaixa(const std::string& numero, double produto, double peso) {
    CaixaLote c;
    c.numero_caixa = numero;
    c.sequencial_produto = produto;
    c.peso = peso;
    c.quantidade = 2;
    c.tara_total = 1.0;
    return c;
  }
  // The quartering rows, in order: origin, piece, side, weight, tare and L
  // when linked to `lote`.
  std::string Quarteios(double lote) {
    // "E:1:1:20.000:1.500:L" is origin E, piece 1, side 1, 20 kg, tare 1.5, linked to the lot.
    // concat_ws skips nulls, so each nullable column is turned into '-' to keep its position.
    return Scalar(
        "SELECT coalesce(string_agg(concat_ws(':', origem, coalesce(tipo_peca::text, '-'), coalesce(banda::text, "
        "'-'), coalesce(peso::text, '-'), coalesce(tara::text, '-'), CASE WHEN id_lote_entrada = " +
        N(lote) + " THEN 'L' ELSE '-' END), ' ' ORDER BY id_quarteio), '') FROM morvo_pcp.quarteio");
  }
  // The new lot: origin, released, previous lot, quarteio, expedicao, box, weight, store, address, SIF, days
  // of validity from today, slaughter date set, terminal.
  std::string Lote(double lote) {
    // Validity is compared as a distance from today, so the expected text holds on whatever day
    // the test runs. The nullable origin, previous lot and terminal become '-' so that no position
    // shifts.
    return Scalar(
        "SELECT concat_ws(':', coalesce(origem_etiqueta, '-'), liberado, coalesce(id_lote_anterior::text, '-'), "
        "quarteio, expedicao, numero_caixa, peso, codigo_almoxarifado, id_endereco_almoxarifado, codigo_sif, "
        "data_validade::pg_catalog.date - current_date, CASE WHEN data_abate IS NULL THEN 'sem-abate' ELSE 'abate' END, "
        "coalesce(nome_terminal, '-')) FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = " +
        N(lote));
  }
  std::string Contagem(const std::string& tabela, const std::string& onde = "true") {
    return Scalar("SELECT count(*) FROM " + tabela + " WHERE " + onde);
  }
  // Ids are held as doubles; "%.0f" writes 200001 where std::to_string would write 200001.000000.
  static std::string N(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f", v);
    return b;
  }
  // The tare field in use, as in scale mode.
  static void TaraEmUso(TF_ExpedicaoNovoDetalhe* f) {
    // A control can take the focus when its parents are visible too, so the walk goes from the
    // field up to the form. Without it validaTaraProduto would treat the field as out of use and
    // accept any tare.
    for (ui::Control* c = f->NumEdit2; c && c != f; c = c->Parent()) c->Visible = true;
    f->NumEdit2->Enabled = true;
    ASSERT_TRUE(f->NumEdit2->CanFocus());
  }
  // A message shown by the message window itself, recorded.
  void JanelaMensagem() { PlantaExpedicao::JanelaMensagem(mensagens); }
  // Frees the form and resets the global pointer, so the next case does not start from this one's
  // members, open queries or messages.
  void Fecha() {
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
    mensagens.clear();
  }
  // Gives an empty string when nothing was shown, so comparing with "" also proves that no message
  // appeared.
  std::string Mensagens() const {
    std::string s;
    for (const std::string& m : mensagens) s += (s.empty() ? "" : " | ") + m;
    return s;
  }
  std::vector<std::string> mensagens;
};

// ---- Box numbers ----------------------------------------------------------

TEST_F(LotePesagem, ABoxNumberTakesTheCompanysMaskAndItsFactoryCodeWhenPrinted) {
  struct Caso {
    const char* nome;
    const char* mascara;  // nullptr: empty
    int imprime_empresa;
    std::string fabrica;
    std::string esperado;
  };
  // The blank mask has two spaces and must count as empty after trimming. The factory code "7" is
  // padded to "007", while "012" already has its three digits.
  const std::vector<Caso> casos = {
      {"empty mask with the factory", nullptr, 1, "7", "00001234007"},
      {"a mask of its own without the factory", "000000", 0, "7", "001234"},
      {"a blank mask is the default", "  ", 0, "7", "00001234"},
      {"a factory code of the line, padded", "00000000", 1, "012", "00001234012"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A null mascara is written as an unquoted NULL, which differs from the quoted blank one. The
    // sequence is set back to 1233, so each case draws 1234.
    Exec(std::string("UPDATE morvo_pcp.parametro_numero_etiqueta SET formato_numero_caixa = ") +
         (c.mascara ? "'" + std::string(c.mascara) + "'" : "NULL") +
         ", imprime_empresa = " + std::to_string(c.imprime_empresa) +
         "; SELECT setval('morvo_pcp.sq_numero_caixa', 1233)");
    // Opened after the update, because Mostra reads the number parameters. The factory code is
    // overwritten after it for the same reason: Mostra sets its own.
    TF_ExpedicaoNovoDetalhe* f = Mostra();
    f->vEmpresaEtiqueta = c.fabrica;
    EXPECT_EQ(f->NumeroCaixaNovo(), c.esperado);
  }
  // Each box its own sequence value.
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  // Still under the last case's settings: eight digits and factory "012". The value drawn is now
  // 1235, one more than in the loop.
  EXPECT_EQ(f->NumeroCaixaNovo(), "00001235012");
  // A factory code that is no number cannot make a box number.
  f->vEmpresaEtiqueta = "A1";
  // With IMPRIME_EMPRESA still 1 the code has to be converted, and "A1" fails there.
  EXPECT_THROW(f->NumeroCaixaNovo(), rtl::EConvertError);
}

// ---- The recording block, one box per case ----------------------------------

TEST_F(LotePesagem, TheBlockWritesEachKindOfBoxAsItsCaseAsks) {
  // The layout is active and has language 3, which every case except the one without a layout
  // expects on its lot.
  Exec("INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo, id_idioma) VALUES (60, 'Quarteio', 1, 3);"
       "UPDATE morvo_pcp.parametros SET layout_quarteio = 60");
  struct Caso {
    const char* nome;
    std::function<void(TF_ExpedicaoNovoDetalhe*, CaixaLote&)> prepara;
    std::string quarteios;  // L marks the row linked to the new lot
    std::string lote;
    std::string idioma;
  };
  // The common tail of the expected lot: the 30 days of product 101, no slaughter date and the
  // terminal set by Mostra.
  const std::string hoje = ":30:sem-abate:ESTACAO-TESTE";
  const std::vector<Caso> casos = {
      {"a labelled single piece: its quartering row and the other pieces of the side",
       [](TF_ExpedicaoNovoDetalhe* f, CaixaLote& c) {
         // Piece 1 is weighed, so the automatic rows are pieces 2 and 3 of the same side, with
         // neither weight nor link. The quartered lot itself has no origin and is not released.
         Quarto(f, 1);
         c.insere_quarteio = true;
       },
       "E:1:1:20.000:1.500:L A:2:1:-:-:- A:3:1:-:-:-", "-:0:-:1:1:00000000101:20.000:10:1:1234" + hoje, "3"},
      {"a tip read as 9 is stored as a tip",
       [](TF_ExpedicaoNovoDetalhe* f, CaixaLote& c) {
         // The 9 is stored as 2, so the automatic rows are the remaining pieces 1 and 3; a 9 kept
         // as read would not stand for the tip among them.
         Quarto(f, 9);
         c.insere_quarteio = true;
       },
       "E:2:1:20.000:1.500:L A:1:1:-:-:- A:3:1:-:-:-", "-:0:-:1:1:00000000101:20.000:10:1:1234" + hoje, "3"},
      {"any other piece type is stored as none, not the previous box's",
       [](TF_ExpedicaoNovoDetalhe* f, CaixaLote& c) {
         // Type 7 is bound as null. No piece counts as weighed, so all of 1, 2 and 3 are added
         // automatically.
         Quarto(f, 7);
         c.insere_quarteio = true;
       },
       "E:-:1:20.000:1.500:L A:1:1:-:-:- A:2:1:-:-:- A:3:1:-:-:-",
       "-:0:-:1:1:00000000101:20.000:10:1:1234" + hoje, "3"},
      {"a box of a product without label writes only its lot",
       [this](TF_ExpedicaoNovoDetalhe* f, CaixaLote& c) {
         Produto(f, 130);
         c.sequencial_produto = 130;
         // Quartering is asked for and still no row is written: the product's lack of a label
         // decides. The lot is then released with origin E, and its validity is the 7 days of
         // product 130.
         c.insere_quarteio = true;
       },
       "", "E:1:-:1:1:00000000101:20.000:10:1:1234:7:sem-abate:ESTACAO-TESTE", "3"},
      {"a labelled box without quartering is the station's own, released",
       [](TF_ExpedicaoNovoDetalhe*, CaixaLote&) {}, "", "E:1:-:1:1:00000000101:20.000:10:1:1234" + hoje, "3"},
      {"the slaughter date goes to the lot when asked",
       [](TF_ExpedicaoNovoDetalhe* f, CaixaLote&) { f->gravarDataabateLoteEntrada = true; }, "",
       "E:1:-:1:1:00000000101:20.000:10:1:1234:30:abate:ESTACAO-TESTE", "3"},
      {"an order of a third party's goods puts the box in that party's store",
       [this](TF_ExpedicaoNovoDetalhe* f, CaixaLote&) {
         // The flag comes from the order's category and the store from its customer. The queries
         // are reopened so the form sees both, then moved back to the order and item under test.
         // Store 30 brings address 31 with it.
         Exec("UPDATE morvo_ven.categoria_pedido SET retorno_benef_terceiro = 1 WHERE id_categoria_pedido = 1;"
              "UPDATE morvo_ven.pedido SET codigo_cliente = 1002 WHERE sequencial_pedido = 7001");
         f->AbrePedidos();
         f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001));
         f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
         Produto(f, 101);
       },
       "", "E:1:-:1:1:00000000101:20.000:30:31:1234" + hoje, "3"},
      {"a quartering layout not set leaves the language empty",
       [this](TF_ExpedicaoNovoDetalhe* f, CaixaLote&) {
         Exec("UPDATE morvo_pcp.parametros SET layout_quarteio = NULL");
         // GravaCaixaNova opens the parameters just when they are closed, so the change has to be
         // read again here.
         f->AbreParametros();
       },
       "", "E:1:-:1:1:00000000101:20.000:10:1:1234" + hoje, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Set back for every case, so the lot drawn is 200001 each time.
    Exec("SELECT setval('morvo_pcp.sq_lote_entrada', 200000)");
    TF_ExpedicaoNovoDetalhe* f = Mostra();
    CaixaLote caixa = NovaCaixa("00000000101", 101, 20);
    c.prepara(f, caixa);
    ASSERT_TRUE(f->GravaCaixaNova(caixa)) << Mensagens();
    EXPECT_EQ(caixa.id_lote_entrada, 200001);
    EXPECT_EQ(Quarteios(caixa.id_lote_entrada), c.quarteios);
    EXPECT_EQ(Lote(caixa.id_lote_entrada), c.lote);
    EXPECT_EQ(Scalar("SELECT coalesce(id_idioma::text, '') FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 200001"),
              c.idioma);
    EXPECT_EQ(Mensagens(), "");
    // Undoes what the case lambdas changed and sets the layout again. Lots up to 100000 are the
    // plant's own and stay.
    Exec("DELETE FROM morvo_pcp.quarteio; DELETE FROM morvo_pcp.lote_entrada WHERE id_lote_entrada > 100000;"
         "UPDATE morvo_ven.categoria_pedido SET retorno_benef_terceiro = 0;"
         "UPDATE morvo_ven.pedido SET codigo_cliente = 1001 WHERE sequencial_pedido = 7001;"
         "UPDATE morvo_pcp.parametros SET layout_quarteio = 60");
    Fecha();
  }
}

TEST_F(LotePesagem, TheWeighingFormIsQuarteringUnlessTheCodeIsRseAndTheStationsValuesAreBound) {
  struct Caso {
    bool forma_quarteio;
    std::string codigo;
    const char* forma;
  };
  // The three cases cover both halves of the rule: a plain label code, RSE with spaces around it,
  // and a box that is not a quartering one.
  for (const Caso& c : {Caso{true, "R000000000055511", "Q"}, Caso{true, " RSE ", "P"}, Caso{false, "", "P"}}) {
    SCOPED_TRACE(c.codigo + (c.forma_quarteio ? " with" : " without"));
    TF_ExpedicaoNovoDetalhe* f = Mostra();
    Quarto(f, 3);
    f->CodBarra = c.codigo;
    CaixaLote caixa = NovaCaixa("00000000107", 101, 20);
    caixa.insere_quarteio = true;
    caixa.forma_quarteio = c.forma_quarteio;
    ASSERT_TRUE(f->GravaCaixaNova(caixa)) << Mensagens();
    // Filtered by origin E, because the automatic rows of the same side would make the query
    // return several.
    EXPECT_EQ(Scalar("SELECT forma_pesagem FROM morvo_pcp.quarteio WHERE origem = 'E'"), c.forma);
    Exec("DELETE FROM morvo_pcp.quarteio");
    Fecha();
  }
  // What every box carries, whoever records it.
  const std::string lote = Scalar("SELECT max(id_lote_entrada) FROM morvo_pcp.lote_entrada");
  // Read in order: kind PED, movement 5, packing 1, production 1, no reprint, no reprocessing,
  // quantity 2, then the tares 1.0, 0.4 and 0.6. The two "t" say that both dates are today.
  EXPECT_EQ(Scalar("SELECT concat_ws(':', especie_movimento, tipo_movimento, tipo_embalagem, producao, reimpressao, "
                   "reprocessamento, quantidade, tara_total, tara_embalagem, tara_caixa, data_producao = current_date, "
                   "data_impressa = current_date) FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = " + lote),
            "PED:5:1:1:0:0:2:1.000:0.400:0.600:t:t");
}

TEST_F(LotePesagem, AllLabelsDemandedMakeHalfRowsPerSideAndLinkOnlyTheLast) {
  // Product 131 is the one that demands all its labels, which makes the block take its pieces from
  // the labels listed below.
  TF_ExpedicaoNovoDetalhe* f = Mostra(70015, 131);
  // Six labels of one animal: three pieces of each side.
  HostExec(
      "INSERT INTO morvo_ven.item_pedido_lote_quarteio_tmp (id_registro_abate, banda, tipo_peca, numero_caixa) "
      "VALUES (777, 1, 1, 'a'), (777, 1, 2, 'b'), (777, 1, 3, 'c'), (777, 2, 1, 'd'), (777, 2, 2, 'e'), "
      "(777, 2, 3, 'f')");
  Quarto(f, 1);  // what the station last read plays no part
  CaixaLote caixa = NovaCaixa("00000000102", 131, 120.5);
  caixa.insere_quarteio = true;
  ASSERT_TRUE(f->GravaCaixaNova(caixa)) << Mensagens();
  // Weight and tare are split over the two sides: 120.5 / 2 = 60.25 and 1.5 / 2 = 0.75. Both rows
  // have piece type 4, and L appears on side 2 alone.
  EXPECT_EQ(Quarteios(caixa.id_lote_entrada), "Q:4:1:60.250:0.750:- Q:4:2:60.250:0.750:L");
  // The rows name carcass 7771 of record 777, from the listed labels, and not 5551 of 555, which
  // Quarto put on the form.
  EXPECT_EQ(Scalar("SELECT string_agg(id_carcaca_pesagem || '/' || id_registro_abate || '/' || sequencial_produto, ' ')"
                   " FROM morvo_pcp.quarteio"),
            "7771/777/131 7771/777/131");
  EXPECT_EQ(Contagem("morvo_pcp.quarteio", "origem = 'A'"), "0") << "no automatic quartering";
  EXPECT_EQ(Lote(caixa.id_lote_entrada).substr(0, 4), "-:0:");
  EXPECT_EQ(caixa.id_quarteio, 901) << "the drawn id is left unused";
}

TEST_F(LotePesagem, ACompositeBoxIsCancelledWithItsMovementAndTheNewLotPointsBack) {
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  // These members describe the box being cut up. GravaCaixaNova reads them straight from the form
  // when caixa.composto is set, so they must be filled before the call.
  f->V_ID_LOTE_ENTRADA_COMPOSTO = 3;
  f->V_ESPECIE_MOVIMENRO_COMPOSICAO = "PRD";
  f->V_PESO_COMPOSICAO = 21.1;
  // Kept as text on the form and converted when bound; the movement row below shows it as the
  // number 7.
  f->V_TIPO_MOVIMENTO_COMPOSTO = "7";
  f->V_NUMERO_CAIXA_COMPOSICAO = "00000000003";
  f->V_ID_PARAMETRO_LOTE_COMPOSICAO = 0;
  f->V_QUANTIDADE_COMPOSICAO = 1;
  f->V_CODIGO_ALMOXARIFADO_COMPOSICAO = 10;
  CaixaLote caixa = NovaCaixa("00000000103", 101, 10.5);
  caixa.composto = true;
  caixa.id_lote_anterior = 99;  // a composite box wins
  ASSERT_TRUE(f->GravaCaixaNova(caixa)) << Mensagens();
  EXPECT_EQ(Scalar("SELECT cancelado FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 3"), "1");
  // The movement repeats the composite box's values: 21.1 kg, type 7, quantity 1, store 10. The
  // line is '-' because GravaCaixaNova binds it as null for every box.
  EXPECT_EQ(Scalar("SELECT concat_ws(':', especie_movimento, id_lote_entrada, peso, sequencial_produto, "
                   "tipo_movimento, numero_caixa, codigo_empresa, quantidade, coalesce(id_linha_producao::text, '-'), "
                   "codigo_almoxarifado, operacao, origem) FROM morvo_pcp.conta_corrente_lote_entrada"),
            "PRD:3:21.100:101:7:00000000003:1:1:-:10:S:1");
  EXPECT_EQ(Scalar("SELECT id_lote_anterior FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = " +
                   N(caixa.id_lote_entrada)),
            "3");
  // The next box of no composite keeps none of it.
  CaixaLote outra = NovaCaixa("00000000104", 101, 10.5);
  // The V_ members are still filled, but composto is false here, so the other branch binds nulls.
  // The lot has no previous one and the number of movements stays at 1.
  ASSERT_TRUE(f->GravaCaixaNova(outra));
  EXPECT_EQ(Scalar("SELECT coalesce(id_lote_anterior::text, '-') FROM morvo_pcp.lote_entrada WHERE "
                   "id_lote_entrada = " +
                   N(outra.id_lote_entrada)),
            "-");
  EXPECT_EQ(Contagem("morvo_pcp.conta_corrente_lote_entrada"), "1");
}

TEST_F(LotePesagem, AnInactiveQuarteringLayoutRefusesTheBoxAndWritesNothing) {
  Exec("INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo) VALUES (61, 'Quarteio antigo', 0);"
       "UPDATE morvo_pcp.parametros SET layout_quarteio = 61");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  // The scale button starts on and enabled, and the code and both flags start filled, so each
  // expectation below proves a change and not a value that was already there.
  F_ExpedicaoNovo->arquivo_balanca = "peso.txt";
  f->b_Liga->Enabled = true;
  f->b_Liga->StateOn = true;
  f->CodBarra = "R000000000055511";
  f->etiqueta_lida = true;
  f->gravou = true;
  Quarto(f, 1);
  CaixaLote caixa = NovaCaixa("00000000105", 101, 20);
  caixa.insere_quarteio = true;
  // Counted after the set-up and before the call, so the comparison shows just what the call
  // wrote.
  const std::string lotes = Contagem("morvo_pcp.lote_entrada");
  EXPECT_FALSE(f->GravaCaixaNova(caixa));
  EXPECT_EQ(Mensagens(),
            "Layout (61) parametrizado nos Parâmetros de Produção, encontrasse \"Inativo\", alterar o Layout no "
            "cadastro de Parâmetros de Produção! (10)");
  EXPECT_EQ(Contagem("morvo_pcp.lote_entrada"), lotes);
  EXPECT_EQ(Contagem("morvo_pcp.quarteio"), "0");
  EXPECT_EQ(f->CodBarra, "");
  EXPECT_FALSE(f->etiqueta_lida);
  EXPECT_FALSE(f->gravou);
  EXPECT_FALSE(f->b_Liga->StateOn);
  EXPECT_FALSE(f->b_Liga->Enabled);
}

TEST_F(LotePesagem, AConnectionKilledInsideTheBlockLeavesNoneOfItsRows) {
  // The trigger fires on an update of a quartering row, which needs the row to have been inserted
  // already. The session therefore dies with work done and not committed.
  Exec(
      "CREATE FUNCTION morvo_pcp.mata_sessao() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$;"
      "CREATE TRIGGER mata AFTER UPDATE ON morvo_pcp.quarteio FOR EACH ROW EXECUTE FUNCTION "
      "morvo_pcp.mata_sessao()");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  Quarto(f, 1);
  CaixaLote caixa = NovaCaixa("00000000106", 101, 20);
  caixa.insere_quarteio = true;
  const std::string lotes = Contagem("morvo_pcp.lote_entrada");
  // Any exception will do, because the text of a lost connection depends on the driver and the
  // server.
  EXPECT_ANY_THROW(f->GravaCaixaNova(caixa));
  // The server rolls back the dead session's work, so neither the quartering row nor the lot may
  // be left.
  EXPECT_EQ(Contagem("morvo_pcp.quarteio"), "0");
  EXPECT_EQ(Contagem("morvo_pcp.lote_entrada"), lotes);
}

TEST_F(LotePesagem, TheAutomaticQuarteringRefusesAnUnknownQuarteringRow) {
  try {
    Exec("SELECT morvo_pcp.pkg_quarteio__gerar_quarteio_automatico(555, 1, 424242, 101)");
    // ADD_FAILURE records the failure without throwing, so the catch below cannot swallow it.
    ADD_FAILURE() << "an unknown row was quartered";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Quarteio 424242 não encontrado!"), std::string::npos) << e.what();
  }
  // Its reversal undoes what it made.
  Exec("INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, origem) "
       "VALUES (1, 555, 3, 2, 'E');"
       "SELECT morvo_pcp.pkg_quarteio__gerar_quarteio_automatico(555, 2, 1, 101);"
       "SELECT morvo_pcp.pkg_quarteio__gerar_quarteio_automatico(555, 2, 1, 101)");
  // Piece 3 is the weighed one, so the automatic rows are 1 and 2. The function was called twice
  // and each piece still appears once, so a repeated call adds nothing.
  EXPECT_EQ(Scalar("SELECT string_agg(origem || tipo_peca, ' ' ORDER BY id_quarteio) FROM morvo_pcp.quarteio"),
            "E3 A1 A2");
  // After the reversal no row of the side is left without a reversal date, the weighed E3
  // included.
  Exec("SELECT morvo_pcp.pkg_quarteio__estornar_quarteio_automatico(555, 2)");
  EXPECT_EQ(Contagem("morvo_pcp.quarteio", "data_estorno IS NULL"), "0");
}

// ---- A carcass piece of a multiple-label read ----------------------------------

class PecaCarcaca : public LotePesagem {
 protected:
  void SetUp() override {
    LotePesagem::SetUp();
    // Raises the item's quantity and the weight limits so that a 20 kg piece passes the expedition
    // checks. The box sequence is left at 4320, so the first new box is 00000004321.
    Exec(
        "UPDATE morvo_ven.item_pedido SET quantidade = 1000, quantidade_original = 1000 WHERE "
        "sequencial_item_pedido = 70011;"
        "UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto = 101;"
        "UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 100, peso_limite_expedicao = 200, "
        "peso_minimo_expedicao = 0;"
        // The station's traceability boxes are read back by their 11-digit number.
        "INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) "
        "VALUES (60, 11, 'Número da caixa');"
        "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
        "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (61, 60, 'NUMERO_CAIXA', 1, 11);"
        "SELECT setval('morvo_pcp.sq_numero_caixa', 4320)");
  }
  // One hind quarter of record 555, side 1, in the dialog's list, kept at `endereco`.
  TF_ExpedicaoNovoDetalhe* Peca(int endereco, const std::string& rastreabilidade = "") {
    TF_ExpedicaoNovoDetalhe* f = Mostra();
    // Put back to 0 after Mostra, so the store has to come from the piece's own address.
    f->codigo_almox = 0;
    f->id_endereco_almox = 0;
    data::DataSet& etq = F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq;
    etq.Append();
    etq.FieldByName("ID_ETIQUETA").SetAsInteger(1);
    etq.FieldByName("CODBAR_ETIQUETA").SetAsString("R000000000055511");
    etq.FieldByName("ID_REGISTRO_ABATE").SetAsFloat(555);
    etq.FieldByName("BANDA").SetAsInteger(1);
    etq.FieldByName("TIPO_PECA").SetAsInteger(1);
    etq.FieldByName("ID_CARCACA_PESAGEM").SetAsFloat(5551);
    etq.FieldByName("ID_ENDERECO_ALMOXARIFADO").SetAsFloat(endereco);
    etq.FieldByName("TIPO_MOVIMENTO_ENTRADA").SetAsFloat(5);
    // Decides the path of the read: empty, the piece gets a new lot and box number; filled, the
    // box of that number is booked.
    etq.FieldByName("NUMERO_RASTREABILIDADE").SetAsString(rastreabilidade);
    etq.FieldByName("id_item_recepcao_produto").SetAsInteger(0);
    etq.Post();
    return f;
  }
  // Counts the bookings of one box: "1" means booked once, "0" not at all.
  std::string Reservas(const std::string& caixa) {
    return Contagem("morvo_ven.item_pedido_lote", "numero_caixa = '" + caixa + "'");
  }
};

TEST_F(PecaCarcaca, APieceWithoutTraceabilityNumberIsRecordedAndBooked) {
  TF_ExpedicaoNovoDetalhe* f = Peca(2);
  f->lerMultiplasEtiquetas("", 20);
  const std::string lote =
      Scalar("SELECT id_lote_entrada FROM morvo_pcp.lote_entrada WHERE numero_caixa = '00000004321'");
  // Must stop the test here: with no lot the string is empty and std::stod further down would
  // throw, hiding the messages that explain it.
  ASSERT_NE(lote, "") << Mensagens();
  EXPECT_EQ(Reservas("00000004321"), "1") << Mensagens();
  // Same rows as a single labelled piece of type 1: the weighed one, linked, and the side's other
  // two.
  EXPECT_EQ(Quarteios(std::stod(lote)), "E:1:1:20.000:1.500:L A:2:1:-:-:- A:3:1:-:-:-");
  // Its store from its own address; a carcass piece is one piece of no packing tare.
  EXPECT_EQ(Scalar("SELECT concat_ws(':', codigo_almoxarifado, id_endereco_almoxarifado, quantidade, tara_total) "
                   "FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = " + lote),
            "10:2:1:0.000");
  EXPECT_EQ(Scalar("SELECT concat_ws(':', sequencial_produto, sequencial_pedido, id_carcaca_pesagem) FROM "
                   "morvo_pcp.quarteio WHERE origem = 'E'"),
            "101:7001:5551");
  // The piece leaves the dialog's list once it has been dealt with; the refusals below expect the
  // same.
  EXPECT_TRUE(F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq.IsEmpty());
}

TEST_F(PecaCarcaca, APieceAtAnAddressOfNoStoreIsRefusedAndNothingWritten) {
  const std::string lotes = Contagem("morvo_pcp.lote_entrada");
  // Address 40 exists but has no store, so this tests the lookup of the store and not a missing
  // address.
  TF_ExpedicaoNovoDetalhe* f = Peca(40);
  f->lerMultiplasEtiquetas("", 20);
  EXPECT_EQ(Mensagens(), "Endereço do Almoxarifado Inválido!! (20)");
  EXPECT_EQ(Contagem("morvo_pcp.lote_entrada"), lotes);
  EXPECT_EQ(Contagem("morvo_pcp.quarteio"), "0");
  EXPECT_EQ(Contagem("morvo_ven.item_pedido_lote"), "0");
  EXPECT_FALSE(f->gravou);
  EXPECT_TRUE(F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq.IsEmpty());
}

TEST_F(PecaCarcaca, ARecordThatFailsShowsItsErrorAndTheReadEndsAfterThePiece) {
  // The refusal comes at the quartering row, so the unchanged number of lots below shows that a
  // lot does not stay behind without its row.
  Exec(
      "CREATE FUNCTION morvo_pcp.recusa_quarteio() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "RAISE EXCEPTION 'quarteio recusado'; END $$;"
      "CREATE TRIGGER recusa BEFORE INSERT ON morvo_pcp.quarteio FOR EACH ROW EXECUTE FUNCTION "
      "morvo_pcp.recusa_quarteio()");
  const std::string lotes = Contagem("morvo_pcp.lote_entrada");
  TF_ExpedicaoNovoDetalhe* f = Peca(2);
  // Registered before the read, because the dialog opens while lerMultiplasEtiquetas is running
  // and has to be answered there.
  driver->ExpectMessage(ui::MsgDlgType::Warning, "Erro:quarteio recusado");
  f->lerMultiplasEtiquetas("", 20);
  EXPECT_EQ(Contagem("morvo_pcp.lote_entrada"), lotes);
  EXPECT_EQ(Contagem("morvo_ven.item_pedido_lote"), "0");
  EXPECT_FALSE(f->gravou);
  // The reading flag must be down after an error as well, or the form would still count as being
  // in a multiple read.
  EXPECT_FALSE(f->LendoMultiplasEtiquetas);
  driver->Finish();
}

TEST_F(PecaCarcaca, AnInactiveQuarteringLayoutEndsTheReadWithItsMessage) {
  Exec("INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo) VALUES (61, 'Quarteio antigo', 0);"
       "UPDATE morvo_pcp.parametros SET layout_quarteio = 61");
  const std::string lotes = Contagem("morvo_pcp.lote_entrada");
  TF_ExpedicaoNovoDetalhe* f = Peca(2);
  f->AbreParametros();
  f->lerMultiplasEtiquetas("", 20);
  EXPECT_EQ(Mensagens(),
            "Layout (61) parametrizado nos Parâmetros de Produção, encontrasse \"Inativo\", alterar o Layout no "
            "cadastro de Parâmetros de Produção! (10)");
  // The layout is checked before any sequence is drawn, so the refusal leaves no lot, no
  // quartering row and no piece in the list.
  EXPECT_EQ(Contagem("morvo_pcp.lote_entrada"), lotes);
  EXPECT_EQ(Contagem("morvo_pcp.quarteio"), "0");
  EXPECT_FALSE(f->gravou);
  EXPECT_TRUE(F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq.IsEmpty());
}

TEST_F(PecaCarcaca, APieceWithItsTraceabilityNumberIsBookedWithoutANewLot) {
  // The box exists before the count is taken, so an unchanged count means that the read made no
  // lot of its own.
  Insere(shipping::testing::NovaCaixa{.id = 950, .numero = "00000009500", .peso = 20});
  const std::string lotes = Contagem("morvo_pcp.lote_entrada");
  TF_ExpedicaoNovoDetalhe* f = Peca(2, "00000009500");
  f->lerMultiplasEtiquetas("", 20);
  EXPECT_EQ(Reservas("00000009500"), "1") << Mensagens();
  EXPECT_EQ(Contagem("morvo_pcp.lote_entrada"), lotes);
  EXPECT_EQ(Contagem("morvo_pcp.quarteio"), "0");
}

// ---- Composition children without label ------------------------------------------

class ComposicaoSemEtiqueta : public PecaCarcaca {
 protected:
  void SetUp() override {
    PecaCarcaca::SetUp();
    // Product 140 has children 141, 142 and 143 at 50, 30 and 20 %. Child 143 has no quantity and
    // is recorded with 1. Child 144 carries a label of its own, so the recording must leave it
    // out.
    Exec(
        "INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha_produto, "
        "peso_liquido, peso_bruto, dias_validade, movimentacao_producao, forma_movimentacao, codigo_material) VALUES "
        "(140, '140', 'Traseiro serrado', 2, 10, 25, 10, NULL, NULL, 85),"
        "(141, '141', 'Osso', 2, 5, 25, 5, 'A', 'S', NULL), (142, '142', 'Sebo', 2, 3, 25, 5, 'A', 'S', NULL),"
        "(143, '143', 'Retalho', 2, 2, 25, 5, 'A', 'S', NULL), (144, '144', 'Aparas com etiqueta', 2, 1, 25, 5, "
        "NULL, NULL, NULL);"
        "INSERT INTO morvo_ven.composicao (id_composicao, sequencial_produto, sequencial_produto_composicao, "
        "codigo_almoxarifado, quantidade, percentual_peso) VALUES (41, 140, 141, 10, 1, 50), (42, 140, 142, 10, 2, 30),"
        "(43, 140, 143, 10, NULL, 20), (44, 140, 144, 10, 1, 0);"
        "INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, "
        "codigo_produto, tipo_unidade_medida, quantidade, quantidade_original, quantidade_corte, quantidade_expedido, "
        "quantidade_peso, expedido, modo_embarque) VALUES (70016, 7001, 140, '140', 'P', 100, 100, 0, 0, 0, 0, 'L'),"
        "(70017, 7001, 141, '141', 'P', 100, 100, 0, 0, 0, 0, 'L'), (70019, 7001, 143, '143', 'P', 100, 100, 0, 0, 0, "
        "0, 'L');"
        "INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo) VALUES (85, 'CaixaLote', 1);"
        "INSERT INTO morvo_mat.material (codigo_material, descricao, id_layout_exp) VALUES (85, 'Traseiro', 85);"
        "UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = 1;"
        // Scale mode takes tendal products only; every label the weighing makes has its layout.
        "UPDATE morvo_ven.produto SET id_linha_produto = 2, codigo_material = 85");
  }
  // The station weighing 10 kg of product 140 in scale mode with its traceability panel.
  TF_ExpedicaoNovoDetalhe* Pesagem() {
    TF_ExpedicaoNovoDetalhe* f = Mostra(70016, 140);
    // The click handler is taken off while the button is checked, so scale mode is set without
    // running the code behind the click, and then put back.
    auto clique = f->rbEmbarqueBalanca->OnClick;
    f->rbEmbarqueBalanca->OnClick = nullptr;
    f->rbEmbarqueBalanca->Checked = true;
    f->rbEmbarqueBalanca->OnClick = clique;
    f->AbreParametros();
    f->panel_rastreabilidade->Visible = true;
    // A fixed tare makes validaTaraProduto accept any value, so these tests do not depend on the
    // tare of product 140.
    f->chktarafixa->Checked = true;
    f->NumEdit4->SetValue(1);
    f->peso_liquido_estabilizado = 10;
    // Gross is net plus tare: 10 + 1.5, the valorTara set by Mostra.
    f->peso_bruto_estabilizado = 11.5;
    f->B_Confirma->Enabled = true;
    f->LeuProdutoCompostoBalanca = false;
    f->v_expediu_quarteio = false;
    // The recording is expected to run inside a transaction, and its refusals roll it back; one
    // test checks that none is left open.
    Database1().StartTransaction();
    return f;
  }
  // Each child's lot: product, weight, quantity and whether it points to the first child's lot.
  std::string Filhos() {
    // The first child's lot is the lowest id among products 141 to 144, and that child is compared
    // with it too, so it also reads 'primeiro'. The last number counts the child's bookings.
    return Scalar(
        "SELECT string_agg(concat_ws(':', l.sequencial_produto, l.peso, l.quantidade, "
        "CASE WHEN l.id_lote_anterior = (SELECT min(id_lote_entrada) FROM morvo_pcp.lote_entrada WHERE "
        "sequencial_produto BETWEEN 141 AND 144) THEN 'primeiro' ELSE coalesce(l.id_lote_anterior::text, '-') END, "
        "(SELECT count(*) FROM morvo_ven.item_pedido_lote r WHERE r.numero_caixa = l.numero_caixa)), ' ' "
        "ORDER BY l.id_lote_entrada) FROM morvo_pcp.lote_entrada l WHERE l.sequencial_produto BETWEEN 141 AND 144");
  }
};

TEST_F(ComposicaoSemEtiqueta, EachChildIsRecordedAndBookedPointingToTheFirstChildsLot) {
  TF_ExpedicaoNovoDetalhe* f = Pesagem();
  // Chosen to show the rounding: 50 % is 5.00065 and becomes 5.001, 30 % is 3.00039 and becomes
  // 3.000, 20 % is 2.00026 and becomes 2.000.
  f->peso_liquido_estabilizado = 10.0013;
  // Nothing resolved yet: the line's address and its store.
  f->codigo_almox = 0;
  f->id_endereco_almox = 0;
  f->GravaComposicaoSemEtiqueta();
  // DISTINCT leaves one pair when all children share store and address, so a child recorded
  // elsewhere would show as a second pair.
  EXPECT_EQ(Scalar("SELECT string_agg(DISTINCT codigo_almoxarifado || '/' || id_endereco_almoxarifado, ' ') FROM "
                   "morvo_pcp.lote_entrada WHERE sequencial_produto BETWEEN 141 AND 144"),
            "10/1");
  // 50, 30 and 20 % to three decimals; the child with a label of its own is not one of them.
  EXPECT_EQ(Filhos(), "141:5.001:1:primeiro:1 142:3.000:2:primeiro:1 143:2.000:1:primeiro:1") << Mensagens();
  // Each child its own box number, and the station's name on every one.
  EXPECT_EQ(Scalar("SELECT string_agg(numero_caixa || '/' || coalesce(nome_terminal, '-'), ' ' ORDER BY numero_caixa) "
                   "FROM morvo_pcp.lote_entrada WHERE sequencial_produto BETWEEN 141 AND 144"),
            "00000004321/ESTACAO-TESTE 00000004322/ESTACAO-TESTE 00000004323/ESTACAO-TESTE");
  // The flag is cleared by the guard object when the method ends, not by the loop.
  EXPECT_FALSE(f->vExpedidoPesandoCapoteSemEtiqueta);
  EXPECT_TRUE(f->vNaoImprimirEtiqueta);
  EXPECT_TRUE(f->gerou_quarteio);
  EXPECT_TRUE(f->B_Confirma->Enabled);
  // The query stays open on its children after the loop, which is how the weighing can tell that
  // they were recorded.
  EXPECT_FALSE(f->Q_ComposicaoSemEtiqueta.IsEmpty()) << "the weighing records nothing more";
}

// A station without traceability labels: the label routine formats a
// handed-in number, but a child's is its lot's own already and must stay as
// it is (the booking does not relabel the box there).
TEST_F(ComposicaoSemEtiqueta, WithoutTraceabilityLabelsEachChildsLabelCarriesItsLotsNumber) {
  Exec("UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = 0");
  TF_ExpedicaoNovoDetalhe* f = Pesagem();
  f->panel_rastreabilidade->Visible = false;
  f->GravaComposicaoSemEtiqueta();
  EXPECT_EQ(Filhos(), "141:5.000:1:primeiro:1 142:3.000:2:primeiro:1 143:2.000:1:primeiro:1") << Mensagens();
  // The form keeps the last label made, so it must equal the number stored on the lot of 143, the
  // third child.
  EXPECT_EQ(f->numero_etiqueta, Scalar("SELECT numero_caixa FROM morvo_pcp.lote_entrada WHERE sequencial_produto = 143"))
      << "the last child's label";
}

TEST_F(ComposicaoSemEtiqueta, TheLoopStopsAtTheFirstChildNotBooked) {
  // The sequence starts at 4320, so 00000004322 is the second child's box. Its lot can be written;
  // what the trigger refuses is its booking.
  Exec(
      "CREATE FUNCTION morvo_ven.recusa_caixa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "IF NEW.numero_caixa = '00000004322' THEN RAISE EXCEPTION 'caixa recusada'; END IF; RETURN NEW; END $$;"
      "CREATE TRIGGER recusa BEFORE INSERT ON morvo_ven.item_pedido_lote FOR EACH ROW EXECUTE FUNCTION "
      "morvo_ven.recusa_caixa()");
  TF_ExpedicaoNovoDetalhe* f = Pesagem();
  JanelaMensagem();
  f->GravaComposicaoSemEtiqueta();
  // The second child's lot stays unbooked (committed when its validation began); the third is never made.
  EXPECT_EQ(Filhos(), "141:5.000:1:primeiro:1 142:3.000:2:primeiro:0") << Mensagens();
  // Exactly one message: the third child is not tried, so it cannot add another.
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_NE(mensagens[0].find("caixa recusada"), std::string::npos) << mensagens[0];
  EXPECT_FALSE(f->vExpedidoPesandoCapoteSemEtiqueta);
  EXPECT_FALSE(f->v_expediu_quarteio);
}

TEST_F(ComposicaoSemEtiqueta, AnUnknownStoreAddressRefusesBeforeAnyChild) {
  TF_ExpedicaoNovoDetalhe* f = Pesagem();
  // The store is 0 to force the lookup, and the address is the one without a store. A non-zero
  // store would have been accepted without it.
  f->codigo_almox = 0;
  f->id_endereco_almox = 40;
  f->GravaComposicaoSemEtiqueta();
  EXPECT_EQ(Mensagens(), "Endereço do Almoxarifado Inválido!! (20)");
  EXPECT_EQ(Filhos(), "");
  // The refusal ends the transaction that Pesagem started; left open, it would take in the next
  // weighing's work.
  EXPECT_FALSE(Database1().InTransaction());
  EXPECT_FALSE(f->gravou);
}

TEST_F(ComposicaoSemEtiqueta, AnInactiveQuarteringLayoutStopsTheChildrenBeforeTheFirst) {
  Exec("INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo) VALUES (61, 'Quarteio antigo', 0);"
       "UPDATE morvo_pcp.parametros SET layout_quarteio = 61");
  TF_ExpedicaoNovoDetalhe* f = Pesagem();
  // The parameters hold layout 61, so GravaCaixaNova returns false for the first child and the
  // loop breaks before any label or booking.
  f->GravaComposicaoSemEtiqueta();
  EXPECT_EQ(Filhos(), "");
  EXPECT_EQ(Mensagens(),
            "Layout (61) parametrizado nos Parâmetros de Produção, encontrasse \"Inativo\", alterar o Layout no "
            "cadastro de Parâmetros de Produção! (10)");
  EXPECT_FALSE(f->gravou);
  EXPECT_FALSE(f->vExpedidoPesandoCapoteSemEtiqueta);
}

TEST_F(ComposicaoSemEtiqueta, ACompositeBoxReadOrAProductWithoutSuchChildrenRecordsNothing) {
  TF_ExpedicaoNovoDetalhe* f = Pesagem();
  f->LeuProdutoCompostoBalanca = true;
  f->GravaComposicaoSemEtiqueta();
  // With a composite box read the query is closed and not opened again, so there are no children
  // to see.
  EXPECT_FALSE(f->Q_ComposicaoSemEtiqueta.Active() && !f->Q_ComposicaoSemEtiqueta.IsEmpty());
  f->LeuProdutoCompostoBalanca = false;
  // Item 70011 is product 101, which has no composition. The recording takes its product from the
  // current row of Q_Itens, so moving there is enough.
  f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
  f->GravaComposicaoSemEtiqueta();
  EXPECT_TRUE(f->Q_ComposicaoSemEtiqueta.IsEmpty());
  EXPECT_EQ(Filhos(), "");
  // The factory code is filled although nothing was recorded, because the weighing's own box
  // number needs it.
  EXPECT_EQ(f->vEmpresaEtiqueta, "001");
}

// ---- The tare check ------------------------------------------------------------

TEST_F(LotePesagem, ATypedTareMustBeTheProductsToTheCent) {
  // Product 101: the tare query's total for one piece.
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  TaraEmUso(f);
  f->NumEdit4->SetValue(1);
  // Taken from the form's own calculation, so the cases are offsets from the right tare. It must
  // be above 0, or the check would compare against nothing.
  const double esperada = f->CalculaTaraProduto("101", 1);
  ASSERT_GT(esperada, 0);
  struct Caso {
    const char* nome;
    double digitada;
    bool fixa;
    bool aceita;
    bool fora_de_uso = false;
  };
  // The first three cases test the comparison itself. The last two are 5 off and pass all the
  // same, because a fixed tare or a field out of use skips it.
  const std::vector<Caso> casos = {
      {"the same tare", esperada, false, true},
      {"a tare that rounds to the same cent", esperada + 0.004, false, true},
      {"a tare a cent off", esperada + 0.01, false, false},
      {"a fixed tare field lets any tare pass", esperada + 5, true, true},
      {"a tare field out of use lets any tare pass", esperada + 5, false, true, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    mensagens.clear();
    f->vErro = false;
    f->chktarafixa->Checked = c.fixa;
    f->NumEdit2->Enabled = !c.fora_de_uso;
    // Opened for each case, so its state afterwards tells the outcome: still open when the tare is
    // accepted, gone when it is refused.
    Database1().StartTransaction();
    Exec("SELECT 1");
    EXPECT_EQ(f->validaTaraProduto(c.digitada), c.aceita);
    EXPECT_EQ(f->vErro, !c.aceita);
    EXPECT_EQ(Database1().InTransaction(), c.aceita) << "a wrong tare rolls the recording back";
    // An accepted tare leaves the transaction open, and it must be closed before the next case
    // starts its own.
    if (Database1().InTransaction()) Database1().Rollback();
    EXPECT_EQ(Mensagens(), c.aceita ? "" : "Atenção! A Tara informada para o Produto esta incorreta! A Tara correta é: " +
                                               rtl::FloatToStr(esperada) + " (18)");
  }
}

TEST_F(LotePesagem, ThreeDecimalsOfTareRoundToTheSameCent) {
  // A computed 1.2301 against a typed 1.234: both are 1.23.
  Exec("ALTER TABLE morvo_ven.produto ALTER COLUMN embalagem_individual TYPE numeric(12,4);"
       "UPDATE morvo_ven.produto SET embalagem_individual = 0.6301, embalagem_coletiva = 0.6 WHERE "
       "sequencial_produto = 101");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  TaraEmUso(f);
  f->NumEdit4->SetValue(1);
  f->chktarafixa->Checked = false;
  ASSERT_DOUBLE_EQ(f->CalculaTaraProduto("101", 1), 1.2301);
  EXPECT_TRUE(f->validaTaraProduto(1.234)) << Mensagens();
  // 1.236 rounds to 1.24, a cent above the 1.23 of the computed tare, so it is refused.
  EXPECT_FALSE(f->validaTaraProduto(1.236));
  // The message gives the computed tare unrounded and with a decimal comma: rounding belongs to
  // the comparison, not to the text.
  EXPECT_EQ(Mensagens(), "Atenção! A Tara informada para o Produto esta incorreta! A Tara correta é: 1,2301 (18)");
}

}  // namespace
