// The multi-label dialog on the test plant, through the scripted driver: the
// station hands it the first label and shows it without waiting; the
// operator reads the rest, changes the pieces, tries the close box, OK and
// Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"
#include "shipping/U_MensagemExpedicaoNovo.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::NovaCaixa;
using shipping::testing::PlantaExpedicao;

// Left-pads to the eleven digits of a box number: 61 gives "00000000061". An int prints in at most
// eleven characters, so the count of zeros cannot go below zero.
std::string CaixaDialogo(int n) {
  std::string s = std::to_string(n);
  return std::string(11 - s.size(), '0') + s;
}

// Drives the dialog through the scripted driver. Message windows are answered by scripts queued
// beforehand, so a test calls Registra, then EsperaMensagens with the number of windows it will
// cause, then Dialogo. What the windows showed gathers in mensagens until a test clears it.
class DialogoEtiquetas : public PlantaExpedicao {
 protected:
  // Every message of the station's message window, recorded with its size.
  void Registra() {
    // The text is taken from Label14 when that is visible and from PanelMsg otherwise, giving
    // entries such as "Caixa não Localizada! (19)". Return is pressed after the recording, to
    // dismiss the window so that the check that raised it can go on. A window of another type
    // would throw at the cast.
    mensagem_ = [this](ui::Operator& op) {
      auto& m = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
      const bool quebra = m.Label14->Visible;
      mensagens.push_back((quebra ? m.Label14->Caption.Get() : m.PanelMsg->Caption.Get()) + " (" +
                          std::to_string(quebra ? m.Label14->Font.Size.Get() : m.PanelMsg->Font.Size.Get()) + ")");
      op.Press(ui::VK_RETURN);
    };
  }
  void EsperaMensagens(int n) {
    for (int i = 0; i < n; ++i) driver->OnForm(shipping::testing::kMensagem, mensagem_);
  }
  void NovaCx(int id, int expedido = 0, int cancelado = 0) {
    NovaCaixa c;
    c.id = id;
    c.expedido = expedido;
    c.cancelado = cancelado;
    Insere(c);
  }
  // The station shown, then the dialog handed its first label as the
  // reading roads do, for `pecas` pieces of product 101.
  TF_ExpedicaoNovoDetalheLeituraEtiqueta* Dialogo(const std::string& primeira, int pecas) {
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    f->Show();
    f->NumEdit3->Text = "101";
    TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = F_ExpedicaoNovoDetalheLeituraEtiqueta.get();
    EXPECT_NE(d, nullptr);
    // The form is reused between calls in one test, so the list is emptied here for the second
    // reading to start from nothing.
    d->Q_Etq.EmptyDataSet();
    d->qtd_registros = pecas;
    d->edtQuantidadePecas->SetValue(pecas);
    d->CodigoProduto = "101";
    // The exit handler is called by hand because the dialog is not shown yet and no focus can
    // leave the field. With "" nothing is listed, which leaves the dialog open and empty for
    // labels given later.
    d->edtCodBarManual->Text = primeira;
    d->edtCodBarManualExit(d->edtCodBarManual);
    d->Show();
    // As after a serial reader's showing: manual entry off (F12 turns it on).
    d->cbCodBarManual->Checked = false;
    return d;
  }
  // A label typed into the manual field and left with Tab.
  static void Le(ui::Operator& op, const std::string& etiqueta) {
    // Tab moves the focus on, and leaving the field is what starts the check. The field must
    // accept typing, so tests press F12 for manual entry first.
    op.Type("edtCodBarManual", etiqueta);
    op.Press(ui::VK_TAB);
  }
  std::vector<std::string> Lista(TF_ExpedicaoNovoDetalheLeituraEtiqueta* d) {
    std::vector<std::string> v;
    for (d->Q_Etq.First(); !d->Q_Etq.Eof(); d->Q_Etq.Next())
      v.push_back(d->Q_Etq.FieldByName("ID_ETIQUETA").AsString() + ":" +
                  d->Q_Etq.FieldByName("CODBAR_ETIQUETA").AsString());
    return v;
  }
  // Joined with " | " so that a comparison with one text also fails when a second message came up;
  // no message gives an empty string.
  std::string Mensagens() const {
    std::string s;
    for (const std::string& m : mensagens) s += (s.empty() ? "" : " | ") + m;
    return s;
  }
  std::vector<std::string> mensagens;
  ui::ScriptedDriver::Script mensagem_;
};

// Follows the whole count: the first label gives 001 read and 002 left, the second 002 and 001,
// and the third brings the rest to 000 and closes the dialog without OK being pressed.
TEST_F(DialogoEtiquetas, ThreePiecesCloseItWithOkOnTheThirdLabel) {
  for (int id : {61, 62, 63}) NovaCx(id);
  TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = Dialogo(CaixaDialogo(61), 3);
  EXPECT_TRUE(d->Visible);
  EXPECT_FALSE(d->Modal()) << "shown without waiting";
  EXPECT_EQ(d->FormStyle.Get(), ui::FormStyle::StayOnTop);
  EXPECT_EQ(d->lblLidas->Caption.Get(), "001");
  EXPECT_EQ(d->lblRestantes->Caption.Get(), "002");
  EXPECT_EQ(d->edtCodBarManual->Text.Get(), "") << "the first label taken in";

  // The station stays live behind it.
  ui::Operator estacao = driver->Operate(*F_ExpedicaoNovoDetalhe);
  estacao.Type("EditCodBarra", "X");
  EXPECT_EQ(F_ExpedicaoNovoDetalhe->EditCodBarra->Text.Get(), "X");
  F_ExpedicaoNovoDetalhe->EditCodBarra->Text = "";
  EXPECT_TRUE(d->Visible);

  ui::Operator op = driver->Operate(*d);
  ASSERT_FALSE(d->cbCodBarManual->Checked);
  op.Press(ui::VK_F12);  // manual entry
  ASSERT_TRUE(d->cbCodBarManual->Checked);
  EXPECT_FALSE(d->edtCodBarManual->ReadOnly);
  Le(op, CaixaDialogo(62));
  EXPECT_TRUE(d->Visible);
  EXPECT_EQ(d->lblLidas->Caption.Get(), "002");
  EXPECT_EQ(d->lblRestantes->Caption.Get(), "001");
  Le(op, CaixaDialogo(63));
  EXPECT_FALSE(d->Visible) << "closed by itself";
  EXPECT_EQ(d->ModalResult.Get(), ui::mrOk);
  EXPECT_EQ(Lista(d), (std::vector<std::string>{"1:" + CaixaDialogo(61), "2:" + CaixaDialogo(62),
                                                "3:" + CaixaDialogo(63)}));
  EXPECT_EQ(d->lblRestantes->Caption.Get(), "000");
  driver->Finish();
}

// Box 61 is listed, 62 is shipped, 63 is cancelled and 69 has no lot, so the cases reach the
// duplicate search and the three box refusals.
TEST_F(DialogoEtiquetas, RefusedBoxesLeaveTheListAndTheCountsAsTheyWere) {
  NovaCx(61);
  NovaCx(62, 1);
  NovaCx(63, 0, 1);
  Registra();
  struct Caso {
    std::string etiqueta;
    std::string mensagem;
  };
  // The 61 with spaces around it shows that the label is trimmed before the lot lookup and the
  // list search: untrimmed it would match no lot and give "Caixa não Localizada!".
  const std::vector<Caso> casos = {
      {CaixaDialogo(61), "Etiqueta já lida no Sistema! (19)"},
      {" " + CaixaDialogo(61) + " ", "Etiqueta já lida no Sistema! (19)"},
      {CaixaDialogo(62), "Caixa Expedida no Sistema! (19)"},
      {CaixaDialogo(63), "Caixa Cancelada no Sistema! (19)"},
      {CaixaDialogo(69), "Caixa não Localizada! (19)"},
  };
  EsperaMensagens(static_cast<int>(casos.size()));
  TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = Dialogo(CaixaDialogo(61), 3);
  ui::Operator op = driver->Operate(*d);
  op.Press(ui::VK_F12);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.etiqueta);
    mensagens.clear();
    Le(op, c.etiqueta);
    EXPECT_EQ(Mensagens(), c.mensagem);
    // After a refusal the list still holds the first label alone, the count stays at 001 and the
    // field is cleared, ready for the next read.
    EXPECT_EQ(Lista(d), (std::vector<std::string>{"1:" + CaixaDialogo(61)}));
    EXPECT_EQ(d->lblLidas->Caption.Get(), "001");
    EXPECT_EQ(d->edtCodBarManual->Text.Get(), "");
    EXPECT_TRUE(d->Visible);
  }
  driver->Finish();
}

// Two labels are read out of four pieces. Lowering to 1 is below the 2 read and is refused,
// leaving the count at 4; lowering to 2 is exactly the number read and is taken.
TEST_F(DialogoEtiquetas, PiecesMayBeLoweredToTheCountReadButNotBelowIt) {
  for (int id : {61, 62}) NovaCx(id);
  Registra();
  EsperaMensagens(1);
  TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = Dialogo(CaixaDialogo(61), 4);
  ui::Operator op = driver->Operate(*d);
  op.Press(ui::VK_F12);
  Le(op, CaixaDialogo(62));
  op.Press(ui::VK_F8);
  ASSERT_EQ(d->ActiveControl(), d->edtQuantidadePecas);

  op.Type("edtQuantidadePecas", "1");
  op.Press(ui::VK_TAB);
  EXPECT_EQ(Mensagens(), "A Quantidade Informada não pode ser Menor que a Lida! (19)");
  EXPECT_EQ(d->ActiveControl(), d->edtQuantidadePecas) << "the focus stays";
  EXPECT_EQ(d->qtd_registros, 4);

  op.Type("edtQuantidadePecas", "2");
  op.Press(ui::VK_TAB);
  EXPECT_EQ(d->qtd_registros, 2);
  EXPECT_EQ(d->lblRestantes->Caption.Get(), "000");
  // Reaching 000 by lowering the quantity does not close the dialog, unlike reading the last
  // label; SpeedButton2, the OK button, has to do it.
  op.Click("SpeedButton2");
  EXPECT_FALSE(d->Visible);
  EXPECT_EQ(d->ModalResult.Get(), ui::mrOk);
  EXPECT_EQ(Lista(d).size(), 2u);
  driver->Finish();
}

// One label against three pieces: OK is refused, the message carries both counts, and the label
// already read is kept so that the reading can go on.
TEST_F(DialogoEtiquetas, OkWithPiecesMissingIsRefusedAndKeepsTheDialog) {
  NovaCx(61);
  Registra();
  EsperaMensagens(1);
  TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = Dialogo(CaixaDialogo(61), 3);
  driver->Operate(*d).Click("SpeedButton2");
  EXPECT_EQ(Mensagens(),
            "Foram lidas 1 etiquetas. Porém foram informadas 3 peças, Cancele a operação ou complete a leitura! (12)");
  EXPECT_TRUE(d->Visible);
  EXPECT_EQ(Lista(d).size(), 1u);
  driver->Finish();
}

TEST_F(DialogoEtiquetas, TheCloseBoxIsRefusedAndCancelEmptiesTheList) {
  for (int id : {61, 62}) NovaCx(id);
  Registra();
  EsperaMensagens(2);
  const std::string recusa =
      "Você deve confirmar no botão \"OK\" ou cancelar o processo no botão \"Cancela\" para sair desse tela! (20)";
  TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = Dialogo(CaixaDialogo(61), 3);
  ui::Operator op = driver->Operate(*d);
  op.CloseWindow();
  EXPECT_EQ(Mensagens(), recusa);
  EXPECT_TRUE(d->Visible);
  EXPECT_EQ(Lista(d).size(), 1u);

  // Cancel may leave with labels read, and it empties the list so that none of them remains for
  // the station.
  op.Click("SpeedButton1");
  EXPECT_FALSE(d->Visible);
  EXPECT_EQ(d->ModalResult.Get(), ui::mrCancel);
  EXPECT_TRUE(d->Q_Etq.IsEmpty());

  // The next read is a new one: its close box is refused again.
  mensagens.clear();
  // The same form is used again after mrCancel. The earlier answer must not linger, or the close
  // box would be let through this time.
  d = Dialogo(CaixaDialogo(62), 3);
  driver->Operate(*d).CloseWindow();
  EXPECT_EQ(Mensagens(), recusa);
  EXPECT_TRUE(d->Visible);
  driver->Finish();
}

// The manual box is checked when the station's is, and then it cannot be changed; with reader type
// L it is checked but can be unchecked; with S alone it stays off. The field is read-only just
// when the box is off.
TEST_F(DialogoEtiquetas, ShowingFollowsTheStationsManualBoxAndTheReaderType) {
  NovaCx(61);
  Exec("UPDATE morvo_ven.produto SET multiplas_etq_expedicao_imp = 1 WHERE codigo_produto = '101'");
  struct Caso {
    bool manual_estacao;
    const char* leitor;
    bool marcado, habilitado;
  };
  for (const Caso& c : {Caso{true, "S", true, false}, Caso{false, "L", true, true}, Caso{false, "S", false, true}}) {
    SCOPED_TRACE(std::string(c.manual_estacao ? "manual" : "") + c.leitor);
    Exec(std::string("UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = '") + c.leitor + "'");
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    // Reopened so that the query picks up the reader type just written by the UPDATE.
    F_ExpedicaoNovo->Q_ParametroBalanca.Close();
    F_ExpedicaoNovo->Q_ParametroBalanca.Open();
    f->CheckBoxManual->Checked = c.manual_estacao;
    TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = F_ExpedicaoNovoDetalheLeituraEtiqueta.get();
    // Unchecked and hidden first, so that the state seen afterwards comes from this showing and
    // not from the previous case.
    d->cbCodBarManual->Checked = false;
    d->Hide();
    f->NumEdit3->Text = "101";
    d->Show();
    EXPECT_EQ(d->cbCodBarManual->Checked, c.marcado);
    EXPECT_EQ(d->cbCodBarManual->Enabled, c.habilitado);
    EXPECT_EQ(d->edtCodBarManual->ReadOnly, !c.marcado);
    EXPECT_EQ(d->CodigoProduto, "101");
    EXPECT_TRUE(d->ckbImprimirEtiquetaParaCadaPeca->Checked);
    // A close without an answer is refused with a message window, and no script is queued for one
    // here; mrCancel lets it pass.
    d->ModalResult = ui::mrCancel;
    d->Close();
  }
  driver->Finish();
}

// ---- Traceability labels of carcass pieces ---------------------------------

class DialogoCarcaca : public DialogoEtiquetas {
 protected:
  // The base sets up the plant before rows are added to it. Families are given for pieces 1 and 3
  // but not for 2, which is why label A2 is refused until a test adds family 72. Movements 21 and
  // 22 and address 1 are the values an accepted piece takes with it.
  void SetUp() override {
    DialogoEtiquetas::SetUp();
    // Animal 12345 (male) and record 1 weighed, 555 not; product 101 a male
    // product of material 5001, which the hind and fore quarter families
    // take; the tendal line's address in the shipping store.
    Exec(
        "INSERT INTO morvo_pec.registro_abate (id_registro_abate, codigo_empresa, sexo) VALUES "
        "(12345, 1, 'M'), (1, 1, 'M'), (555, 1, 'M');"
        "INSERT INTO morvo_pec.carcaca_pesagem (id_carcaca_pesagem, id_registro_abate, peso) VALUES "
        "(41, 12345, 250), (42, 1, 240);"
        "UPDATE morvo_ven.produto SET sexo = 'M', codigo_material = 5001 WHERE sequencial_produto = 101;"
        "INSERT INTO morvo_pcp.familia (id_familia, descricao, referencia_rastreabilidade) VALUES "
        "(71, 'Traseiro', 1), (73, 'Dianteiro', 3);"
        "INSERT INTO morvo_pcp.familia_materia_prima (id_familia, codigo_material) VALUES (71, 5001), (73, 5001);"
        "UPDATE morvo_pcp.parametros SET tipo_mov_quarteio_entrada = 21, tipo_mov_quarteio_saida = 22;"
        "INSERT INTO morvo_mat.endereco_almoxarifado (id_endereco_almoxarifado, busca, codigo_almoxarifado) "
        "VALUES (1, 'EXP-1', 10)");
    Registra();
  }
  // The station's own messages (the hind-quarter rule) recorded the same way.
  void RegistraEstacao() {
    // Replaces the station's way of showing a message, so its text lands in the same list without
    // a window and needs no queued script. The station form must exist, so Dialogo is called
    // first.
    F_ExpedicaoNovoDetalhe->operador.mostra = [this](const std::string& t, int fonte, bool) {
      mensagens.push_back(t + " (" + std::to_string(fonte) + ")");
    };
  }
};

// Runs the cases against one dialog and one database: antes sets up the refusal, the label is
// read, and depois puts the data back so that the next case meets only its own condition.
TEST_F(DialogoCarcaca, EachRefusalOfATraceabilityLabelHasItsMessage) {
  const std::string peca = "R0000000012345A1";
  struct Caso {
    const char* nome;
    std::string antes, depois;  // the fixture and its undoing
    std::string etiqueta;
    std::string mensagem;
    bool limpa_parametros = false;  // the station re-reads its parameters
  };
  // In the deboned case row 60 has origin Q, which on its own gives the quartering message, so the
  // deboning check has to run first. The returned lot 902 is not cancelled, so it passes the first
  // lot lookup and is caught by the quartering state. In the hind quarter case row 64 is for piece
  // 2 while the label is piece 1, so the refusal comes from validaQuartoTraseiro.
  const std::vector<Caso> casos = {
      {"cancelled", "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, numero_caixa, cancelado) VALUES "
                    "(900, 'R0000000012345A1', 1)",
       "DELETE FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 900", peca, "Etiqueta Cancelada no Sistema! (19)"},
      {"short without manual entry", "", "", "R00000000123451", "Código de barra inválido ! (28)"},
      {"unknown record", "", "", "R0000000099999A1",
       "Não foi encontrada a pesagem da carcaça para essa etiqueta lida ! (18)"},
      {"no carcass weighing", "", "", "R0000000000555A1",
       "Não foi encontrada a pesagem da carcaça para essa etiqueta lida ! (18)"},
      {"deboned",
       "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, id_lote_entrada, origem) "
       "VALUES (60, 12345, 1, 1, 901, 'Q');"
       "INSERT INTO morvo_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada) VALUES (61, 901)",
       "DELETE FROM morvo_pec.pesagem_desossa; DELETE FROM morvo_pcp.quarteio", peca,
       "Etiqueta inválida !!!\rR0000000012345A1\rEla já foi lida na \"Entrada da Desossa\" (25)"},
      {"other sex", "UPDATE morvo_ven.parametros SET validar_sexo_produto_expedicao = 1;"
                    "UPDATE morvo_pec.registro_abate SET sexo = 'F' WHERE id_registro_abate = 12345",
       "UPDATE morvo_ven.parametros SET validar_sexo_produto_expedicao = 0;"
       "UPDATE morvo_pec.registro_abate SET sexo = 'M' WHERE id_registro_abate = 12345",
       peca,
       "Operação não permitida!  Esta etiqueta de rastreabilidade esta com o sexo: FEMEA\r não confere com o sexo "
       "informado no cadastro do produto : MACHO (18)",
       true},
      {"quartered at shipping", "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, "
                                "origem) VALUES (62, 12345, 1, 1, 'E')",
       "DELETE FROM morvo_pcp.quarteio", peca, "Esta Carcaça já foi expedida!! (28)"},
      {"quartered by weighing", "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, "
                                "origem) VALUES (63, 12345, 1, 1, 'Q')",
       "DELETE FROM morvo_pcp.quarteio", peca, "Esta Carcaça já foi entrada pela Pesagem do Quarteio!! (20)"},
      {"returned by a customer", "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, numero_caixa, expedido, "
                                 "cancelado, id_item_lote_devolucao) VALUES (902, 'R0000000012345A1', 0, 0, 77)",
       "DELETE FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 902", peca,
       "Esta Carcaça já foi entrada pela Pesagem do Quarteio!! (20)"},
      {"no tip family", "", "", "R0000000012345A2",
       "Produto não pertence a família do PA!. Verifique no Parâmetros de Rendimento!! (12)"},
      {"no hind family", "UPDATE morvo_pcp.familia SET referencia_rastreabilidade = 5 WHERE id_familia = 71",
       "UPDATE morvo_pcp.familia SET referencia_rastreabilidade = 1 WHERE id_familia = 71", peca,
       "Produto não pertence a família do Traseiro!. Verifique no Parâmetros de Rendimento!! (12)"},
      {"hind quarter after its tip",
       "UPDATE morvo_ven.produto SET quarto_traseiro = 1 WHERE sequencial_produto = 101;"
       "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, origem, data_estorno) "
       "VALUES (64, 12345, 2, 1, 'Q', current_date)",
       "UPDATE morvo_ven.produto SET quarto_traseiro = 0 WHERE sequencial_produto = 101;"
       "DELETE FROM morvo_pcp.quarteio",
       peca,
       "Operação não permitida! Não é possivel produzir quarto traseiro dessa carcaça pois a etiqueta de P.A já foi "
       "baixada (15)"},
      {"no entry movement", "UPDATE morvo_pcp.parametros SET tipo_mov_quarteio_entrada = NULL",
       "UPDATE morvo_pcp.parametros SET tipo_mov_quarteio_entrada = 21", peca,
       "Informe o Tipo de Movimento de Entrada do Quarteio no Cadastro de Parâmetros de Produção!! ! (12)", true},
      {"no exit movement", "UPDATE morvo_pcp.parametros SET tipo_mov_quarteio_saida = NULL",
       "UPDATE morvo_pcp.parametros SET tipo_mov_quarteio_saida = 22", peca,
       "Informe o Tipo de Movimento de Saída do Quarteio no Cadastro de Parâmetros de Produção!! (12)", true},
      {"address of no store", "UPDATE morvo_mat.endereco_almoxarifado SET codigo_almoxarifado = NULL",
       "UPDATE morvo_mat.endereco_almoxarifado SET codigo_almoxarifado = 10", peca,
       "Endereço do Almoxarifado Inválido!! (20)"},
  };
  // One message window each, but the hind-quarter rule's: the station's own.
  for (size_t i = 0; i + 1 < casos.size(); ++i) EsperaMensagens(1);
  // Starts with no first label, so the list is empty throughout and can be checked as such after
  // each case.
  TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = Dialogo("", 10);
  RegistraEstacao();
  ui::Operator op = driver->Operate(*d);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (!c.antes.empty()) Exec(c.antes);
    // The station keeps its parameter queries open, so cases that change parameters have them read
    // again, once after the change and once after its undoing.
    if (c.limpa_parametros) F_ExpedicaoNovoDetalhe->AbreParametros();
    mensagens.clear();
    // With manual entry off a short label is not completed with zeros, so the fifteen characters
    // of the second case fail on format.
    ASSERT_TRUE(d->edtCodBarManual->ReadOnly);
    d->edtCodBarManual->Text = c.etiqueta;  // as a reader leaves it
    d->edtCodBarManualExit(d->edtCodBarManual);
    EXPECT_EQ(Mensagens(), c.mensagem);
    EXPECT_TRUE(d->Q_Etq.IsEmpty());
    EXPECT_EQ(d->edtCodBarManual->Text.Get(), "");
    if (!c.depois.empty()) Exec(c.depois);
    if (c.limpa_parametros) F_ExpedicaoNovoDetalhe->AbreParametros();
  }
  // A side or piece that is no number is a conversion error out of the check.
  d->edtCodBarManual->Text = "R0000000012345X1";
  // The field is filled beforehand because a blank one is refused before the label is parsed. The
  // check is called directly, so the exception comes straight to the test and not through the exit
  // handler.
  EXPECT_THROW(d->validaEtiqueta("R0000000012345X1"), rtl::EConvertError);
  driver->Finish();
}

TEST_F(DialogoCarcaca, AcceptedPiecesCarryWhatTheWeighingNeeds) {
  // The tip of side B already has its box from an earlier quartering.
  Exec(
      "INSERT INTO morvo_pcp.familia (id_familia, descricao, referencia_rastreabilidade) VALUES (72, 'PA', 2);"
      "INSERT INTO morvo_pcp.familia_materia_prima (id_familia, codigo_material) VALUES (72, 5001);"
      "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, numero_caixa, expedido, cancelado) "
      "VALUES (903, '00000000903', 0, 0);"
      "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, id_lote_entrada, origem) "
      "VALUES (65, 12345, 2, 2, 903, 'A')");
  EsperaMensagens(1);
  TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = Dialogo("R0000000012345A1", 3);
  ui::Operator op = driver->Operate(*d);
  op.Press(ui::VK_F12);
  // Piece 9 on side 2 finds the quartering row stored for piece 2, whose origin A lets it pass and
  // hands over box 00000000903. Family 72 with reference 2 likewise serves piece 9.
  Le(op, "R0000000012345B9");
  // Typed by hand, "R123" is R, twelve zeros and 123: record 1, side 2, fore quarter.
  Le(op, "R0000000012345A1");
  EXPECT_EQ(Mensagens(), "Etiqueta já lida no Sistema! (19)");
  // The repeated label was not counted, so this is the third piece. The list keeps the completed
  // form.
  Le(op, "R123");
  EXPECT_FALSE(d->Visible) << "the third piece closes it";
  EXPECT_EQ(d->ModalResult.Get(), ui::mrOk);
  struct Linha {
    std::string etiqueta, numero;
    double registro;
    int banda, peca;
    double carcaca;
  };
  // The first and third rows have no earlier quartering and so an empty number. Sides A and B are
  // stored as 1 and 2; weighing 41 belongs to record 12345 and 42 to record 1.
  const std::vector<Linha> esperadas = {{"R0000000012345A1", "", 12345, 1, 1, 41},
                                        {"R0000000012345B9", "00000000903", 12345, 2, 9, 41},
                                        {"R000000000000123", "", 1, 2, 3, 42}};
  ASSERT_EQ(d->Q_Etq.RecordCount(), 3);
  d->Q_Etq.First();
  for (const Linha& l : esperadas) {
    SCOPED_TRACE(l.etiqueta);
    data::DataSet& q = d->Q_Etq;
    EXPECT_EQ(q.FieldByName("CODBAR_ETIQUETA").AsString(), l.etiqueta);
    EXPECT_EQ(q.FieldByName("NUMERO_RASTREABILIDADE").AsString(), l.numero);
    EXPECT_EQ(q.FieldByName("ID_REGISTRO_ABATE").AsFloat(), l.registro);
    EXPECT_EQ(q.FieldByName("BANDA").AsInteger(), l.banda);
    EXPECT_EQ(q.FieldByName("TIPO_PECA").AsInteger(), l.peca);
    EXPECT_EQ(q.FieldByName("ID_CARCACA_PESAGEM").AsFloat(), l.carcaca);
    EXPECT_EQ(q.FieldByName("ID_ENDERECO_ALMOXARIFADO").AsFloat(), 1);
    EXPECT_EQ(q.FieldByName("TIPO_MOVIMENTO_ENTRADA").AsFloat(), 21);
    EXPECT_EQ(q.FieldByName("TIPO_MOVIMENTO_SAIDA").AsFloat(), 22);
    q.Next();
  }
  driver->Finish();
}

}  // namespace
