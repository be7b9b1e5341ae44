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

std::string CaixaDialogo(int n) {
  std::string s = std::to_string(n);
  return std::string(11 - s.size(), '0') + s;
}

class DialogoEtiquetas : public PlantaExpedicao {
 protected:
  // Every message of the station's message window, recorded with its size.
  void Registra() {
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
    d->Q_Etq.EmptyDataSet();
    d->qtd_registros = pecas;
    d->edtQuantidadePecas->SetValue(pecas);
    d->CodigoProduto = "101";
    d->edtCodBarManual->Text = primeira;
    d->edtCodBarManualExit(d->edtCodBarManual);
    d->Show();
    // As after a serial reader's showing: manual entry off (F12 turns it on).
    d->cbCodBarManual->Checked = false;
    return d;
  }
  // A label typed into the manual field and left with Tab.
  static void Le(ui::Operator& op, const std::string& etiqueta) {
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
  std::string Mensagens() const {
    std::string s;
    for (const std::string& m : mensagens) s += (s.empty() ? "" : " | ") + m;
    return s;
  }
  std::vector<std::string> mensagens;
  ui::ScriptedDriver::Script mensagem_;
};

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

TEST_F(DialogoEtiquetas, RefusedBoxesLeaveTheListAndTheCountsAsTheyWere) {
  NovaCx(61);
  NovaCx(62, 1);
  NovaCx(63, 0, 1);
  Registra();
  struct Caso {
    std::string etiqueta;
    std::string mensagem;
  };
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
    EXPECT_EQ(Lista(d), (std::vector<std::string>{"1:" + CaixaDialogo(61)}));
    EXPECT_EQ(d->lblLidas->Caption.Get(), "001");
    EXPECT_EQ(d->edtCodBarManual->Text.Get(), "");
    EXPECT_TRUE(d->Visible);
  }
  driver->Finish();
}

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
  op.Click("SpeedButton2");
  EXPECT_FALSE(d->Visible);
  EXPECT_EQ(d->ModalResult.Get(), ui::mrOk);
  EXPECT_EQ(Lista(d).size(), 2u);
  driver->Finish();
}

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

  op.Click("SpeedButton1");
  EXPECT_FALSE(d->Visible);
  EXPECT_EQ(d->ModalResult.Get(), ui::mrCancel);
  EXPECT_TRUE(d->Q_Etq.IsEmpty());

  // The next read is a new one: its close box is refused again.
  mensagens.clear();
  d = Dialogo(CaixaDialogo(62), 3);
  driver->Operate(*d).CloseWindow();
  EXPECT_EQ(Mensagens(), recusa);
  EXPECT_TRUE(d->Visible);
  driver->Finish();
}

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
    F_ExpedicaoNovo->Q_ParametroBalanca.Close();
    F_ExpedicaoNovo->Q_ParametroBalanca.Open();
    f->CheckBoxManual->Checked = c.manual_estacao;
    TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = F_ExpedicaoNovoDetalheLeituraEtiqueta.get();
    d->cbCodBarManual->Checked = false;
    d->Hide();
    f->NumEdit3->Text = "101";
    d->Show();
    EXPECT_EQ(d->cbCodBarManual->Checked, c.marcado);
    EXPECT_EQ(d->cbCodBarManual->Enabled, c.habilitado);
    EXPECT_EQ(d->edtCodBarManual->ReadOnly, !c.marcado);
    EXPECT_EQ(d->CodigoProduto, "101");
    EXPECT_TRUE(d->ckbImprimirEtiquetaParaCadaPeca->Checked);
    d->ModalResult = ui::mrCancel;
    d->Close();
  }
  driver->Finish();
}

}  // namespace
