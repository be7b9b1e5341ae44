// The six-label window on the test plant: labels typed and from a serial
// reader on a pseudo-terminal, the checks of each label, the last one undone
// with Ctrl+F2, and the rows private to the session that read them.
#include "shipping/U_ExpedicaoNovoDetalheEtiquetaRastreabilidade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io/testing/device_peers.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_MensagemExpedicaoNovo.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::PlantaExpedicao;

// The six labels of animal 12345, side A then side B.
const std::vector<std::string> kAnimal = {"R0000000012345A1", "R0000000012345A2", "R0000000012345A3",
                                          "R0000000012345B1", "R0000000012345B2", "R0000000012345B3"};

class EtiquetasAnimal : public PlantaExpedicao {
 protected:
  void SetUp() override {
    PlantaExpedicao::SetUp();
    // 12345 and 777 weighed; 555 slaughtered but not weighed.
    Exec(
        "INSERT INTO morvo_pec.registro_abate (id_registro_abate, codigo_empresa) VALUES (12345, 1), (777, 1), (555, 1);"
        "INSERT INTO morvo_pec.carcaca_pesagem (id_carcaca_pesagem, id_registro_abate, peso) VALUES "
        "(1, 12345, 250), (2, 777, 240)");
  }
  // The window made as the weighing makes it, owned by the station.
  TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade* Janela6(const std::string& leitor = "L",
                                                          const std::string& porta = "") {
    Exec("UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = '" + leitor + "', porta_leitor = " +
         (porta.empty() ? std::string("NULL") : "'" + porta + "'"));
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    F_ExpedicaoNovo->Q_ParametroBalanca.Close();
    F_ExpedicaoNovo->Q_ParametroBalanca.Open();
    return ui::Create<TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade>(f);
  }
  // Every message of the station's message window, recorded with its size.
  void EsperaMensagens(size_t n) {
    for (size_t i = 0; i < n; ++i)
      driver->OnForm(shipping::testing::kMensagem, [this](ui::Operator& op) {
        auto& m = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
        mensagens.push_back(m.PanelMsg->Caption.Get() + " (" + std::to_string(m.PanelMsg->Font.Size.Get()) + ")");
        op.Press(ui::VK_RETURN);
      });
  }
  static void Digita(ui::Operator& op, const std::string& etiqueta) {
    op.Type("edtEtiquetaRastreabilidade", etiqueta);
    op.Press(ui::VK_TAB);
  }
  std::string Mensagens() const {
    std::string s;
    for (const std::string& m : mensagens) s += (s.empty() ? "" : " | ") + m;
    return s;
  }
  // The session's rows, as the host's session sees them.
  std::string Linhas() {
    return HostScalar(
        "SELECT string_agg(id_registro_abate || '/' || tipo_peca || '/' || banda || '/' || "
        "coalesce(descricao_tipo_peca, '-'), ' ' ORDER BY banda, tipo_peca) "
        "FROM morvo_ven.item_pedido_lote_quarteio_tmp");
  }
  std::vector<std::string> mensagens;
};

TEST_F(EtiquetasAnimal, SixTypedLabelsCloseTheWindowAndStayTheSessionsOwn) {
  TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade* w = Janela6();
  bool aberta_na_sexta = true;
  driver->OnForm("F_ExpedicaoNovoDetalheEtiquetaRastreabilidade", [&](ui::Operator& op) {
    EXPECT_FALSE(w->edtEtiquetaRastreabilidade->ReadOnly) << "a keyboard reader types";
    EXPECT_FALSE(w->B_Sair->Visible);
    // A short label is completed after its own "R".
    Digita(op, "R12345A2");
    EXPECT_EQ(w->ultimaEtiquetaRastreabilidadeLida(), "R0000000012345A2");
    for (const std::string& e : {kAnimal[0], kAnimal[2], kAnimal[3], kAnimal[4]}) Digita(op, e);
    EXPECT_TRUE(w->ModalRunning());
    EXPECT_FALSE(w->leituraEtiquetasRastreabilidadeConcluida());
    Digita(op, kAnimal[5]);
    aberta_na_sexta = w->ModalRunning();
  });
  w->ShowModal();
  EXPECT_FALSE(aberta_na_sexta) << "closed by itself after the sixth";
  EXPECT_TRUE(w->leituraEtiquetasRastreabilidadeConcluida());
  EXPECT_EQ(w->ultimaEtiquetaRastreabilidadeLida(), "R0000000012345B3");
  EXPECT_EQ(Linhas(),
            "12345/1/1/Traseiro 12345/2/1/P.A. 12345/3/1/Dianteiro "
            "12345/1/2/Traseiro 12345/2/2/P.A. 12345/3/2/Dianteiro");
  EXPECT_EQ(Mensagens(), "");

  // Another session of the same user sees none of them.
  db::testing::Handle outra = OpenHandle();
  PGresult* r = PQexec(outra.get(), "SELECT count(*) FROM morvo_ven.item_pedido_lote_quarteio_tmp");
  ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
  EXPECT_STREQ(PQgetvalue(r, 0, 0), "0");
  PQclear(r);
  ui::Component::Free(w);
  driver->Finish();
}

TEST_F(EtiquetasAnimal, EachRefusedLabelGetsItsMessageAndStoresNothing) {
  // Piece 3 of side B already quartered; the quartering of piece 2 reversed.
  Exec(
      "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, data_estorno) VALUES "
      "(1, 12345, 3, 2, NULL), (2, 12345, 2, 2, current_date)");
  struct Caso {
    std::string etiqueta;
    std::vector<std::string> mensagens;  // empty: accepted
  };
  const std::string inexistente = "Atenção! Etiqueta inexistente! (18)";
  const std::vector<Caso> casos = {
      {kAnimal[0], {}},
      {kAnimal[0], {"Esta Etiqueta já foi lida! (18)"}},
      {"R0000000099999A1", {inexistente}},
      {"R0000000000555A1", {"Não foi encontrada a pesagem da carcaça para essa etiqueta lida ! (18)"}},
      {"R0000000000777A1", {"Atenção! Todas as etiquetas devem pertencer ao mesmo animal! (18)"}},
      {kAnimal[5], {"Esta Etiqueta já foi lida! (18)"}},  // quartered
      {kAnimal[4], {}},                                   // its quartering reversed
      // The parse's refusals leave no record, which the checks then refuse.
      {"X000000001234514", {"Código de Barras Inválido! (18)", inexistente}},
      {"R0000000012345A12", {"Código de Barras Inválido! (18)", inexistente}},
      {"R00000000123X5A1",
       {"Código de Barras Inválido! Informe somente números para o campo registro abate. (18)", inexistente}},
      {"R0000000012345AX", {"Código de Barras Inválido! Informe somente números para o campo peça (18)", inexistente}},
      {"R0000000012345C1",
       {"Código de Barras Inválido! Permitido somente os caracteres 1, 2, A e B para o campo banda (18)",
        inexistente}},
      // A whole-carcass piece passes, without a name, and counts as one of the six.
      {"R0000000012345A4", {}},
  };
  size_t total = 0;
  for (const Caso& c : casos) total += c.mensagens.size();
  EsperaMensagens(total);
  TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade* w = Janela6();
  driver->OnForm("F_ExpedicaoNovoDetalheEtiquetaRastreabilidade", [&](ui::Operator& op) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.etiqueta);
      mensagens.clear();
      const std::string antes = Linhas();
      Digita(op, c.etiqueta);
      std::string esperado;
      for (const std::string& m : c.mensagens) esperado += (esperado.empty() ? "" : " | ") + m;
      EXPECT_EQ(Mensagens(), esperado);
      if (!c.mensagens.empty()) EXPECT_EQ(Linhas(), antes);
      EXPECT_EQ(w->edtEtiquetaRastreabilidade->Text.Get(), "");
    }
    op.CloseWindow();
  });
  w->ShowModal();
  EXPECT_EQ(Linhas(), "12345/1/1/Traseiro 12345/4/1/- 12345/2/2/P.A.");
  EXPECT_FALSE(w->leituraEtiquetasRastreabilidadeConcluida());
  ui::Component::Free(w);
  driver->Finish();
}

TEST_F(EtiquetasAnimal, CtrlF2UndoesTheLastLabelAndDoesNothingOnAnEmptyGrid) {
  TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade* w = Janela6();
  driver->OnForm("F_ExpedicaoNovoDetalheEtiquetaRastreabilidade", [&](ui::Operator& op) {
    op.Press(ui::VK_F2, ui::ssCtrl);
    EXPECT_EQ(Linhas(), "");
    EXPECT_TRUE(w->ModalRunning());
    Digita(op, kAnimal[0]);
    Digita(op, kAnimal[1]);
    op.Press(ui::VK_F2, ui::ssCtrl);
    EXPECT_EQ(Linhas(), "12345/1/1/Traseiro");
    // The label undone may be read again.
    Digita(op, kAnimal[1]);
    EXPECT_EQ(Linhas(), "12345/1/1/Traseiro 12345/2/1/P.A.");
    op.CloseWindow();
  });
  w->ShowModal();
  EXPECT_EQ(Mensagens(), "");
  ui::Component::Free(w);
  driver->Finish();
}

TEST_F(EtiquetasAnimal, ReaderLinesTornAtEveryByteWithNoiseFillTheAnimal) {
  io::testing::PtyPair leitor;
  leitor.MapAs("COM9");
  EsperaMensagens(2);
  TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade* w = Janela6("S", "COM9");
  bool aberta_na_sexta = true;
  driver->OnForm("F_ExpedicaoNovoDetalheEtiquetaRastreabilidade", [&](ui::Operator&) {
    ASSERT_TRUE(w->ComPortLeitor->Connected());
    EXPECT_TRUE(w->edtEtiquetaRastreabilidade->ReadOnly) << "labels come from the reader";
    EXPECT_EQ(w->edtEtiquetaRastreabilidade->Color.Get(), ui::colors::BtnFace);
    // A line the reader garbled is refused and the next ones go on.
    leitor.Trickle(core::App().Loop(), std::string("\0 \0", 3) + "R0000000012345A1X\r\n");
    for (const std::string& e : kAnimal) {
      leitor.Trickle(core::App().Loop(), std::string("\0 \0", 3) + e + std::string("\0\r\n", 3));
      if (!w->ModalRunning()) break;
    }
    aberta_na_sexta = w->ModalRunning();
  });
  w->ShowModal();
  EXPECT_FALSE(aberta_na_sexta);
  EXPECT_EQ(Mensagens(), "Código de Barras Inválido! (18) | Atenção! Etiqueta inexistente! (18)");
  EXPECT_TRUE(w->leituraEtiquetasRastreabilidadeConcluida());
  EXPECT_EQ(w->ultimaEtiquetaRastreabilidadeLida(), kAnimal[5]);
  ui::Component::Free(w);
  driver->Finish();
}

}  // namespace
