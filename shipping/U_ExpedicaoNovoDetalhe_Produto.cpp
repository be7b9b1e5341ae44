// The product field of the weighing panel: leaving it loads the product,
// checks that it belongs to a hanging line, arranges the label switches,
// recomputes the tare and decides whether the weight must be confirmed.
#include <cmath>
#include <string>

#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"
#include "shipping/AuxiliaresEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

using shipping::auxiliar::DesligaArquivo;

// A closed or empty parameter set counts as no, so the callers then clear the label check box;
// with the parameter at 1 the operator's mark survives the change of product.
bool Mantem(const data::DataSet& venda) {
  return venda.Active() && !venda.IsEmpty() && venda.FieldByName("MANTER_MARCADO_F4_EXPEDICAO").AsInteger() == 1;
}

}  // namespace

void TF_ExpedicaoNovoDetalhe::NumEdit3Exit(ui::Component* sender) {
  // 1. The field's value is committed, unless the item list asks. Clearing
  // the focus leaves the field again: that exit is this one.
  static bool saindo = false;
  // This return comes before the guard object exists, so the nested exit leaves the flag up; the
  // outer call's guard lowers it on the way out, also when a query or a message throws.
  if (saindo) return;
  struct Guarda {
    ~Guarda() { saindo = false; }
  } guarda;
  saindo = true;
  // The value must be read after this line, because taking the focus away is what commits the
  // typed text. A call from the grid keeps the focus where it is.
  if (sender != DBGrid1) SetActiveControl(nullptr);
  const double codigo = NumEdit3->Value();
  const std::string texto = rtl::FormatFloat("0", codigo);
  // 2.
  Q_DetalhesProduto.Close();
  Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString(texto);
  Q_DetalhesProduto.Open();
  // Both product flags are false for an unknown code, so such a code gets none of the exemptions
  // that follow.
  const bool achou = !Q_DetalhesProduto.IsEmpty();
  const bool sem_etiqueta = achou && Q_DetalhesProduto.FieldByName("PRODUTO_SEM_ETIQUETA").AsInteger() == 1;
  const bool tendal = achou && Q_DetalhesProduto.FieldByName("PERMITE_TENDAL").AsInteger() == 1;
  // 3.
  if (!sem_etiqueta || !Panel5->Visible) {
    const bool serial = F_ExpedicaoNovo->Q_ParametroBalanca.Active() &&
                        !F_ExpedicaoNovo->Q_ParametroBalanca.IsEmpty() &&
                        F_ExpedicaoNovo->Q_ParametroBalanca.FieldByName("tipo_leitor").AsString() == "S";
    lblCodBarra->Visible = rbEmbarqueLeitor->Checked && !serial;
    EditCodBarra->Visible = rbEmbarqueLeitor->Checked && !serial;
  } else {
    lblCodBarra->Visible = false;
    EditCodBarra->Visible = false;
    if (cbLeituraDePallets->Visible) {
      // The box is unticked before it is hidden, otherwise pallet reading would stay on with no
      // control to turn it off.
      cbLeituraDePallets->Checked = false;
      cbLeituraDePallets->Visible = false;
    }
  }
  const int pecas = static_cast<int>(std::trunc(NumEdit4->Value()));
  // A code of zero takes the other branch even in scale mode, which clears the description.
  if (rbEmbarqueBalanca->Checked && codigo != 0) {
    // 4.1
    if (panel_rastreabilidade->Visible) {
      if (achou && !tendal && !sem_etiqueta) {
        CheckBox_LerEtiqueta->Checked = true;
        CheckBox_LerEtiqueta->Enabled = false;
      } else {
        if (!Mantem(Q_Parametro_Venda)) CheckBox_LerEtiqueta->Checked = false;
        CheckBox_LerEtiqueta->Enabled = true;
      }
    }
    if (achou) {
      if (Q_DetalhesProduto.FieldByName("ORIGEM").AsString() != "T") {
        MostraMensagemExpedicao("Este Produto não pertence à uma Linha de Produto \"Tendal\"!", 26, true);
        DesligaArquivo(this);
        NumEdit3->SetValue(0);
      } else if (codigo != old_produto) {
        // Reached when the code differs from the one of the last exit: leaving the field again
        // with the same product keeps the tare typed meanwhile and the label setup.
        Label18->Caption = Q_DetalhesProduto.FieldByName("DESCRICAO").AsString();
        DesligaArquivo(this, true);
        if (TaraNaoFixada()) {
          NumEdit2->SetValue(CalculaTaraProduto(texto, pecas));
          CalculaValorTara();
        }
        ConfiguraImpressaoEtiqueta(texto);
      }
    } else {
      ui::MessageDlg("Produto Inexistente!", ui::MsgDlgType::Error, ui::mbOK);
      DesligaArquivo(this);
      if (NumEdit3->CanFocus()) NumEdit3->SetFocus();
    }
    DefineConfirmaPesoExpedicao(texto);
  } else {
    // 5.
    Label18->Caption = "";
    if (NumEdit4->Value() == 0) NumEdit4->SetValue(1);
    if (F_ExpedicaoNovo->versao_controle_estoque == 2 && codigo != 0 && achou) {
      Label18->Caption = Q_DetalhesProduto.FieldByName("DESCRICAO").AsString();
      if (tendal) {
        if (!Mantem(Q_Parametro_Venda)) CheckBox_LerEtiqueta->Checked = false;
        CheckBox_LerEtiqueta->Enabled = true;
      }
      if (TaraNaoFixada()) {
        const bool cco = Q_DetalhesProduto.FieldByName("TIPO_CLASSIFICACAO").AsString() == "CCO";
        // With v_confirma_peso_expedicao at 1, a CCO class or a product without labels gets the
        // product's tare; other combinations, such as 1 with a labelled product of another class,
        // get zero.
        if (v_confirma_peso_expedicao == 1 && (cco || sem_etiqueta)) {
          NumEdit2->SetValue(CalculaTaraProduto(texto, pecas));
          CalculaValorTara();
        } else {
          NumEdit2->SetValue(0);
        }
      }
    }
  }
  // 6-7.
  if (codigo != 0 && F_ExpedicaoNovo->versao_controle_estoque != 2) ExibePainelRastreabilidade();
  // Stored last, because the comparison in the scale branch needs the code of the previous exit.
  old_produto = codigo;
}
