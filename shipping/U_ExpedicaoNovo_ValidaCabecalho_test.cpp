// The header checks of a load list and of its truck weighing, on the demo
// load lists on the server.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/U_Morvo.h"
#include "platform/rtl/exceptions.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoRomaneioDetalhe.h"
#include "shipping/expedicao_test_support.h"

namespace {

using ui::MsgDlgType;

// 101 with a header that passes: plate, UF, brand, seal, the active outside
// carrier 1, the vehicle 1 and the delivery sector D1.
class ValidaCabecalho : public shipping::testing::ExpedicaoDemo {
 public:
  // The carriers already present are updated before carrier 2 is inserted, because that UPDATE has
  // no WHERE and would otherwise give carrier 2 the outside CGC as well. Carrier 2 has the digits
  // of company 2 and so belongs to the group. Employee 2 points to the inactive entity 960. Of the
  // CT-e orders 71 passes, while 72 to 75 each fail one check: issuer, closed, cancelled, balance
  // used up.
  void SetUp() override {
    ExpedicaoDemo::SetUp();
    Exec(R"(
      UPDATE morvo_fis.empresa SET cgc = '11.111.111/0001-11' WHERE codigo_empresa = 1;
      UPDATE morvo_fis.empresa SET cgc = '22.222.222/0001-22' WHERE codigo_empresa = 2;
      INSERT INTO morvo_ven.entidade (id_entidade, nome, ativa) VALUES
        (950, 'Transportes Rápido Sul Ltda', 1), (951, 'Frota Morvo', 1), (900, 'Ana', 1), (960, 'Rui', 0);
      UPDATE morvo_ven.transportadora SET id_entidade = 950, cgc = '99.888.777/0001-66';
      INSERT INTO morvo_ven.transportadora (sequencial_transportadora, razao_social, id_entidade, cgc)
        VALUES (2, 'Frota Morvo', 951, '22222222000122');
      UPDATE morvo_rh.funcionario SET id_entidade = 960 WHERE id_funcionario = 2;
      INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, tipo_classificacao)
        VALUES (201, '201', 'Traseiro com osso', 'CCO'), (202, '202', 'Dianteiro com osso', 'CCO');
      INSERT INTO morvo_pec.categoria_pesagem (id_categoria_pesagem, descricao, confere_faturamento)
        VALUES (1, 'Expedição', 1), (2, 'Outras', 0);
      UPDATE morvo_pec.pesagem SET codigo_empresa = 1, id_categoria_pesagem = 1, data_criacao = current_date;
      INSERT INTO morvo_fis.cte_pedido (id_cte_pedido, codigo_empresa, id_emitente, situacao, valor_pedido,
                                        valor_utilizado) VALUES
        (71, 1, 950, 'A', 1000, 0), (72, 1, 951, 'A', 1000, 0), (73, 1, 950, 'F', 1000, 0),
        (74, 1, 950, 'C', 1000, 0), (75, 1, 950, 'A', 1000, 1000);)");
    // The form is taken after the seed, so what it reads from here on includes these rows.
    f = Janela();
    VaiPara(f, 101);
  }
  void TearDown() override {
    // A test that stops halfway can leave its header window open. It is freed and its pointer
    // cleared here, or the next test would run with the edits counted as visible.
    if (F_ExpedicaoNovoRomaneioDetalhe) ui::Component::Free(F_ExpedicaoNovoRomaneioDetalhe.get());
    F_ExpedicaoNovoRomaneioDetalhe = nullptr;
    ExpedicaoDemo::TearDown();
  }

  data::Field& Campo(const char* nome) { return f->Q_Romaneio.FieldByName(nome); }
  // Puts the row in edit with values that pass, so a case has to change only what it is about.
  // Fields not set here keep what the stored row has.
  void Cabecalho() {
    f->Q_Romaneio.Edit();
    Campo("PLACA_VEICULO").SetAsString("ABC1D23");
    Campo("UF_PLACA").SetAsString("SP");
    Campo("MARCA_VEICULO").SetAsString("VOLVO");
    Campo("NUMERO_LACRE").SetAsString("L-77");
    Campo("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(1);
    Campo("RAZAO_SOCIAL_TRANSPORTADORA").SetAsString("Transportes Rápido Sul Ltda");
    Campo("CODIGO_MODALIDADE_FRETE").SetAsInteger(0);
  }

  // The SQL works on the shared demo data and still holds for the cases after it, whereas the
  // edits of muda are thrown away. When mensagem is nullptr the tipo is not used.
  struct Caso {
    const char* nome;
    const char* sql;                             // on the server first
    std::function<void(ValidaCabecalho&)> muda;  // on the edited row
    MsgDlgType tipo;
    const char* mensagem;  // nullptr: the post goes through
  };
  // Runs one case through a real post. The order is fixed: server data first, then the valid
  // header, then the change under test, so that the change is not overwritten by the header
  // values.
  void Verifica(const Caso& c) {
    SCOPED_TRACE(c.nome);
    if (c.sql) Exec(c.sql);
    Cabecalho();
    if (c.muda) c.muda(*this);
    if (c.mensagem) {
      // Announced before the post, because the message box comes up inside Post.
      driver->ExpectMessage(c.tipo, c.mensagem);
      // EAbort shows that the post was stopped by a refusal and not by some other error.
      EXPECT_THROW(f->Q_Romaneio.Post(), rtl::EAbort);
      // The row stays in edit with what was typed.
      EXPECT_EQ(f->Q_Romaneio.State(), data::DataSetState::Edit);
      // Both ways out discard the row, this one from edit and the other from the cached updates,
      // so the next case starts from the stored values.
      f->Q_Romaneio.Cancel();
    } else {
      EXPECT_NO_THROW(f->Q_Romaneio.Post());
      f->Q_Romaneio.CancelUpdates();
    }
    driver->Finish();
  }

  TF_ExpedicaoNovo* f = nullptr;
};

constexpr const char* kGanchosSemOsso =
    "Operação não permitida! Foi informado a quantidade de ganchos, mas o romaneio não possue carregamento de carne "
    "com osso!";
// 101 shipped with two bone-in items: 10112 loose (quantity 4) and 10113 in two lots.
constexpr const char* kSoltos =
    "UPDATE morvo_ven.pedido SET expedido = 1 WHERE sequencial_pedido = 1011;"
    "INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, quantidade,"
    "  quantidade_expedido, expedido) VALUES (10112, 1011, '201', 4, 4, 1);";
// Item 10113 has quantity 9, split into boxes of 5 and 4. The check counts lots and not pieces, so
// it adds 2 and neither 9 nor 1.
constexpr const char* kLotes =
    "UPDATE morvo_ven.pedido SET expedido = 1 WHERE sequencial_pedido = 1011;"
    "INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, quantidade,"
    "  quantidade_expedido, expedido) VALUES (10113, 1011, '202', 9, 9, 1);"
    "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, quantidade)"
    "  VALUES (11, 10113, 1, 5), (12, 10113, 2, 4);";

void Ganchos(ValidaCabecalho& t, int n) { t.Campo("QUANTIDADE_GANCHO").SetAsInteger(n); }

// The cases depend on their order, since SQL run by one stays in force for those below it. The 4
// loose pieces inserted for the -5 hooks serve the next case too, then the lots join them, and
// later the loose item is deleted to leave the lots alone. A case moved or taken out changes what
// the following ones see.
TEST_F(ValidaCabecalho, TheChecksInOrder) {
  const Caso casos[] = {
      {"a full header passes", nullptr, nullptr, MsgDlgType::Error, nullptr},
      {"no plate", nullptr, [](ValidaCabecalho& t) { t.Campo("PLACA_VEICULO").Clear(); }, MsgDlgType::Error,
       "É necessário digitar a Placa do Veículo !"},
      {"a dash is no plate", nullptr, [](ValidaCabecalho& t) { t.Campo("PLACA_VEICULO").SetAsString("-"); },
       MsgDlgType::Error, "É necessário digitar a Placa do Veículo !"},
      {"freight 9 with nothing still needs the seal", nullptr,
       [](ValidaCabecalho& t) {
         // Mode 9 switches off the plate, carrier and UF checks, so with all of these cleared the
         // seal is the first check left to refuse.
         t.Campo("CODIGO_MODALIDADE_FRETE").SetAsInteger(9);
         for (const char* c :
              {"PLACA_VEICULO", "SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL_TRANSPORTADORA", "UF_PLACA", "NUMERO_LACRE"})
           t.Campo(c).Clear();
       },
       MsgDlgType::Error, "É necessário digitar o Lacre !"},
      {"freight 9 with only the seal passes", nullptr,
       [](ValidaCabecalho& t) {
         // The same row with its seal kept. The later checks pass over a missing carrier as well,
         // so the post goes through.
         t.Campo("CODIGO_MODALIDADE_FRETE").SetAsInteger(9);
         for (const char* c : {"PLACA_VEICULO", "SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL_TRANSPORTADORA", "UF_PLACA"})
           t.Campo(c).Clear();
       },
       MsgDlgType::Error, nullptr},
      {"freight 2 needs no carrier", nullptr,
       [](ValidaCabecalho& t) {
         // The cleared code also keeps the later carrier checks quiet: it is no outside carrier,
         // and the active-entity check skips a null code.
         t.Campo("CODIGO_MODALIDADE_FRETE").SetAsInteger(2);
         t.Campo("SEQUENCIAL_TRANSPORTADORA").Clear();
       },
       MsgDlgType::Error, nullptr},
      {"no carrier", nullptr, [](ValidaCabecalho& t) { t.Campo("SEQUENCIAL_TRANSPORTADORA").Clear(); },
       MsgDlgType::Error, "É necessário selecionar a Transportadora !"},
      {"a blank UF with a plate", nullptr, [](ValidaCabecalho& t) { t.Campo("UF_PLACA").SetAsString(" "); },
       MsgDlgType::Error,
       "Atenção: Para Romaneio que possui Placa Veículo é necessário informar a UF! Por favor, verifique!"},
      {"hooks without bone-in meat", nullptr, [](ValidaCabecalho& t) { Ganchos(t, 5); }, MsgDlgType::Error,
       kGanchosSemOsso},
      {"-5 hooks count as 5 against 4 loose", kSoltos, [](ValidaCabecalho& t) { Ganchos(t, -5); }, MsgDlgType::Error,
       "Operação não permitida! Quantidade de ganchos maior que o carregamento de carne c/ osso (4)!"},
      {"-4 hooks against 4 loose pass", nullptr, [](ValidaCabecalho& t) { Ganchos(t, -4); }, MsgDlgType::Error,
       nullptr},
      {"with loose items and lots the loose sum decides", kLotes, [](ValidaCabecalho& t) { Ganchos(t, 3); },
       MsgDlgType::Error, nullptr},
      {"and refuses above it", nullptr, [](ValidaCabecalho& t) { Ganchos(t, 5); }, MsgDlgType::Error,
       "Operação não permitida! Quantidade de ganchos maior que o carregamento de carne c/ osso (4)!"},
      {"lots only: their number", "DELETE FROM morvo_ven.item_pedido WHERE sequencial_item_pedido = 10112",
       [](ValidaCabecalho& t) { Ganchos(t, 3); }, MsgDlgType::Error,
       "Operação não permitida! Quantidade de ganchos maior que o carregamento de carne c/ osso (2)!"},
      {"two hooks for two lots", nullptr, [](ValidaCabecalho& t) { Ganchos(t, 2); }, MsgDlgType::Error, nullptr},
      {"a CT-e order that does not exist", nullptr,
       [](ValidaCabecalho& t) { t.Campo("ID_CTE_PEDIDO").SetAsInteger(70); }, MsgDlgType::Information,
       "Atenção! Pedido CT-e não cadastrado."},
      {"a CT-e order of another carrier", nullptr,
       [](ValidaCabecalho& t) { t.Campo("ID_CTE_PEDIDO").SetAsInteger(72); }, MsgDlgType::Confirmation,
       "Atenção! O emitente do Pedido CT-e é diferente da transportadora informada."},
      {"a closed CT-e order", nullptr, [](ValidaCabecalho& t) { t.Campo("ID_CTE_PEDIDO").SetAsInteger(73); },
       MsgDlgType::Confirmation, "Atenção! O Pedido CT-e informado já está Fechado."},
      {"a cancelled CT-e order", nullptr, [](ValidaCabecalho& t) { t.Campo("ID_CTE_PEDIDO").SetAsInteger(74); },
       MsgDlgType::Confirmation, "Atenção! O Pedido CT-e informado foi Cancelado."},
      {"a CT-e order without balance", nullptr, [](ValidaCabecalho& t) { t.Campo("ID_CTE_PEDIDO").SetAsInteger(75); },
       MsgDlgType::Information, "Atenção! O Saldo do Pedido CT-e deve ser maior que zero."},
      {"an open CT-e order of the carrier", nullptr,
       [](ValidaCabecalho& t) { t.Campo("ID_CTE_PEDIDO").SetAsInteger(71); }, MsgDlgType::Error, nullptr},
      {"a weighing is asked for", "UPDATE morvo_ven.parametros SET solicita_placa_expedicao = 1",
       [](ValidaCabecalho& t) {
         // The form holds the parameters it read earlier, so they must be read again for the new
         // flag to take effect.
         t.f->Q_Parametros.Close();
         t.f->Q_Parametros.Open();
       },
       MsgDlgType::Warning, "É necessário informar uma pesagem para este romaneio."},
      {"with one it passes", nullptr, [](ValidaCabecalho& t) { t.Campo("ID_PESAGEM").SetAsInteger(501); },
       MsgDlgType::Error, nullptr},
      {"an inactive carrier",
       "UPDATE morvo_ven.parametros SET solicita_placa_expedicao = 0;"
       "UPDATE morvo_ven.entidade SET ativa = 0 WHERE id_entidade = 950",
       [](ValidaCabecalho& t) {
         // Needed again to see the flag back at 0. With the old value the missing weighing would
         // be refused first, as that check comes before the one for an inactive carrier.
         t.f->Q_Parametros.Close();
         t.f->Q_Parametros.Open();
       },
       MsgDlgType::Error,
       "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
      {"a carrier without a name is not looked at", nullptr,
       [](ValidaCabecalho& t) { t.Campo("RAZAO_SOCIAL_TRANSPORTADORA").Clear(); }, MsgDlgType::Error, nullptr},
      {"an inactive driver", "UPDATE morvo_ven.entidade SET ativa = 1 WHERE id_entidade = 950",
       [](ValidaCabecalho& t) {
         // Code and name are both set, because a code without a name is not checked. The case's
         // SQL has made the carrier active again, as the carrier is checked before the driver.
         t.Campo("CODIGO_MOTORISTA").SetAsInteger(2);
         t.Campo("MOTORISTA_NOME").SetAsString("Rui");
       },
       MsgDlgType::Error,
       "Atenção! Esse Mototrista encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
      {"an inactive first deliverer", nullptr,
       [](ValidaCabecalho& t) {
         // Here the driver is empty again, since the previous case's edits were cancelled; the
         // refusal can only come from the first deliverer.
         t.Campo("CODIGO_ENTREGADOR").SetAsInteger(2);
         t.Campo("ENTREGADOR_NOME").SetAsString("Rui");
       },
       MsgDlgType::Error,
       "Atenção! Esse Entregador 1 encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
      {"an inactive second deliverer", nullptr,
       [](ValidaCabecalho& t) {
         // The first deliverer is given an employee who passes, so the check gets as far as the
         // second one.
         t.Campo("CODIGO_ENTREGADOR").SetAsInteger(1);
         t.Campo("ENTREGADOR_NOME").SetAsString("Ana");
         t.Campo("CODIGO_ENTREGADOR2").SetAsInteger(2);
         t.Campo("ENTREGADOR_NOME2").SetAsString("Rui");
       },
       MsgDlgType::Error,
       "Atenção! Esse Entregador 2 encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
      {"a vehicle not found", nullptr, [](ValidaCabecalho& t) { t.Campo("CODIGO_VEICULO").SetAsInteger(99); },
       MsgDlgType::Warning, "Atenção! Veículo não localizado. Verifique!"},
      {"an inactive vehicle", "UPDATE morvo_fro.equipamento SET ativo_inativo = 'I'", nullptr, MsgDlgType::Warning,
       "Atenção! Veículo encontra-se Inativo no sistema. Verifique!"},
  };
  // One fixture serves the whole table, which is what lets the SQL of one case carry over to the
  // next.
  for (const Caso& c : casos) Verifica(c);
}

TEST_F(ValidaCabecalho, ThePostFillsTheDeliverySectorsId) {
  Cabecalho();
  // Cleared so that the 1 found after the post must have been written by the handler.
  Campo("ID_SETOR_ENTREGA").Clear();
  f->Q_Romaneio.Post();
  EXPECT_EQ(Campo("ID_SETOR_ENTREGA").AsInteger(), 1);  // D1
  f->Q_Romaneio.CancelUpdates();
  // The list still has sector code D1, which no longer exists on the server. The lookup finds
  // nothing, and the post goes through with a null id instead of the former one.
  Exec("UPDATE morvo_ven.setor_entrega SET codigo_setor_entrega = 'D9'");
  Cabecalho();
  f->Q_Romaneio.Post();
  EXPECT_TRUE(Campo("ID_SETOR_ENTREGA").IsNull());
  f->Q_Romaneio.CancelUpdates();
}

// Covers the checks that depend on visible controls, which the other table cannot reach because it
// runs without a header window.
TEST_F(ValidaCabecalho, TheHeaderWindowsEditsWhenOneIsOpen) {
  // Setting this global is enough to open the window for the checks, as they look at the pointer
  // and at the visibility of its edits. The window does not have to be shown modally.
  F_ExpedicaoNovoRomaneioDetalhe = ui::Create<TF_ExpedicaoNovoRomaneioDetalhe>(&core::App());
  const Caso casos[] = {
      {"an outside carrier needs a CT-e order", nullptr, nullptr, MsgDlgType::Information,
       "Atenção! A Transportadora informada está parametrizada para gerar Conhecimento de Transporte.\r\n"
       "É necessário informar o Pedido CT-e. "},
      {"a carrier of a group company needs none", nullptr,
       [](ValidaCabecalho& t) {
         // Its CGC differs from that of company 2 in punctuation only, so it is no outside carrier
         // and the visible CT-e edit asks for nothing.
         t.Campo("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(2);
         t.Campo("RAZAO_SOCIAL_TRANSPORTADORA").SetAsString("Frota Morvo");
       },
       MsgDlgType::Error, nullptr},
      {"with the plate edit shown the brand is asked", nullptr,
       [](ValidaCabecalho& t) { t.Campo("MARCA_VEICULO").Clear(); }, MsgDlgType::Error,
       "É necessário informar a Marca do Veículo!"},
      {"hidden CT-e controls ask nothing", nullptr,
       [](ValidaCabecalho&) { F_ExpedicaoNovoRomaneioDetalhe->ExibePedidoCTe(false); }, MsgDlgType::Error, nullptr},
  };
  // The case that hides the CT-e controls comes last, because they stay hidden in the same window
  // afterwards.
  for (const Caso& c : casos) Verifica(c);
  EXPECT_TRUE(f->TransportadoraTerceira(rtl::Variant(1)));
  EXPECT_FALSE(f->TransportadoraTerceira(rtl::Variant(2)));
  // A carrier that does not exist is not taken for an outside one.
  EXPECT_FALSE(f->TransportadoraTerceira(rtl::Variant(99)));
  // Without a header window the edits count as hidden.
  ui::Component::Free(F_ExpedicaoNovoRomaneioDetalhe.get());
  // The checks test just this pointer, so it has to be cleared along with the window.
  F_ExpedicaoNovoRomaneioDetalhe = nullptr;
  // The same valid row that was refused in the first case above now passes, the missing window
  // being the only difference.
  Verifica({"no window, no CT-e question", nullptr, nullptr, MsgDlgType::Error, nullptr});
}

// Calls the weighing check directly and compares the whole text, line breaks included, so the
// order of the lines and the early returns are tested too.
TEST_F(ValidaCabecalho, TheWeighingChecks) {
  // Weighings 601 and 605 differ only in plate and date. The older one yields the age line alone,
  // while today's yields the cancelled, tare and category lines, which shows that the age check
  // returns at once. List 108 is made the holder of 603 for the cases about a weighing already in
  // use.
  Exec(R"(
    INSERT INTO morvo_pec.pesagem (id_pesagem, codigo_empresa, placa, tara, cancelado, id_categoria_pesagem,
                                   data_criacao) VALUES
      (601, 1, 'AAA1111', 0, 1, 2, current_date - 4),
      (602, 1, 'AAA2222', 8000, 1, 1, current_date - 3),
      (603, 1, 'AAA3333', 0, 0, 1, current_date),
      (604, 1, 'AAA4444', 8000, 0, 2, current_date),
      (605, 1, 'AAA5555', 0, 1, 2, current_date);
    UPDATE morvo_ven.romaneio SET id_pesagem = 603 WHERE sequencial_romaneio = 108;)");
  // Hides the fixture's struct of the same name inside this test. An empty erro means the weighing
  // is accepted.
  struct Caso {
    const char* nome;
    const char* sql;
    int romaneio, pesagem;
    const char* erro;
  };
  // Order matters here as well. Weighing 604 with list 103 first gets the category line, then none
  // once the scale is switched off for company 1. Likewise 603 with list 101 is refused as bound
  // to 108, and after sharing is allowed only its missing tare is left.
  const Caso casos[] = {
      {"not registered", nullptr, 101, 999, "A Pesagem informada não está cadastrada!\r\n"},
      {"four days old: only that line", nullptr, 101, 601,
       "A Pesagem informada foi criada a mais de 3 dias e não pode ser utilizada! Efetue uma nova pesagem!\r\n"},
      {"three days old and cancelled", nullptr, 101, 602, "Esta Pesagem está cancelada!\r\n"},
      {"every later line", nullptr, 101, 605,
       "Esta Pesagem está cancelada!\r\nEsta Pesagem não possui a tara informada!\r\n"
       "A categoria desta Pesagem não está configurada para estar disponível no Fechamento de Expedição! "
       "Verifique!"},
      {"bound to another list and without tare: only that line", nullptr, 101, 603,
       "A Pesagem informada já está relacionada ao Romaneio: 108. Verifique!\r\n"},
      {"its own list does not count", nullptr, 108, 603, "Esta Pesagem não possui a tara informada!\r\n"},
      {"bound to L's master is accepted", nullptr, 106, 501, ""},
      {"bound to L's child is accepted",
       "UPDATE morvo_ven.romaneio SET id_pesagem = 604 WHERE sequencial_romaneio = 106", 103, 604,
       "A categoria desta Pesagem não está configurada para estar disponível no Fechamento de Expedição! "
       "Verifique!"},
      {"the category is not looked at with the truck scale off",
       "UPDATE morvo_ven.parametros SET desabilitar_pesagem_balancao = 1 WHERE codigo_empresa = 1", 103, 604, ""},
      {"several lists may share it when the company allows",
       "UPDATE morvo_ven.parametros SET permite_pesagem_mult_romaneio = 1 WHERE codigo_empresa = 1", 101, 603,
       "Esta Pesagem não possui a tara informada!\r\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.sql) Exec(c.sql);
    // Starts with text in it to prove that the check clears what the caller passes; otherwise the
    // accepted cases would still read "(antes)".
    std::string erro = "(antes)";
    f->ValidaPesagemRomaneio(erro, c.romaneio, c.pesagem);
    EXPECT_EQ(erro, c.erro);
  }
}

}  // namespace
