// Raw materials weighed into a reception: the material panel, its tare and
// the confirmation through the database package.
#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/U_MensagemPadrao.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"
#include "platform/ui/keys.h"
#include "reception/Auxiliares.h"
#include "reception/Consulta.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {

using reception::auxiliar::Codigo;

using reception::auxiliar::Foca;

}  // namespace

// Builds the panel's lookup button, tare field and two captions in code, then ties the panel's
// events to the handlers below. The confirm button starts disabled; with the third entry form
// chosen, edPesoMaterialChange enables it once a weight is there.
void TF_Recepcao_Produto_Detalhe::CriaMaterial() {
  btnMaterial = ui::New<ui::SpeedButton>(this, "btnMaterial", pnlMaterial);
  edtTaraMaterial = ui::New<ui::NumEdit>(this, "edtTaraMaterial", pnlMaterial);
  edtTaraMaterial->Decimals = 3;
  lblGrupoMaterial = ui::New<ui::Label>(this, "lblGrupoMaterial", pnlMaterial);
  lblFamiliaMaterial = ui::New<ui::Label>(this, "lblFamiliaMaterial", pnlMaterial);
  b_PesagemMaterial->Caption = "     F5 - Confirma";
  b_PesagemMaterial->Hint = "Confirma pesagem";
  b_PesagemMaterial->Enabled = false;

  btnMaterial->OnClick = [this](ui::Component* s) { btnMaterialClick(s); };
  b_PesagemMaterial->OnClick = [this](ui::Component* s) { b_PesagemMaterialClick(s); };
  edMaterial->OnExit = [this](ui::Component* s) { edMaterialExit(s); };
  edMaterial->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { edMaterialKeyDown(s, k, sh); };
  edPesoMaterial->OnChange = [this](ui::Component* s) { edPesoMaterialChange(s); };
  edPesoMaterial->OnExit = [this](ui::Component* s) { edPesoMaterialExit(s); };
  edPesoMaterial->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) {
    edPesoMaterialKeyDown(s, k, sh);
  };
}

// A null result means nothing was chosen and leaves the field as it was. Otherwise edMaterialExit
// is called directly, so that name, minimum weight, tare and group follow the new code at once
// instead of waiting for the focus to leave the field.
void TF_Recepcao_Produto_Detalhe::btnMaterialClick(ui::Component*) {
  Foca(edMaterial);
  const rtl::Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG #315*/ M.NOME \"Material\", M.CODIGO_MATERIAL \"Código\" FROM MORVO_MAT.MATERIAL M", 2, 1, 1,
      pgWordSearch, "");
  if (v.IsNull()) return;
  edMaterial->SetValue(v.AsDouble());
  edMaterialExit(edMaterial);
}

void TF_Recepcao_Produto_Detalhe::edMaterialKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_F3) btnMaterial->Click();
}

// Loads what depends on the material code. An empty or zero code skips the lookups and leaves the
// captions as they are, but still resets vNovoProdMaterial and, with cbGancheira checked, sets the
// weight to one decimal.
void TF_Recepcao_Produto_Detalhe::edMaterialExit(ui::Component*) {
  const double codigo = edMaterial->Value();
  if (codigo > 0) {
    const std::string texto = Codigo(codigo);
    L_Material->Caption = BuscaValor("MORVO_MAT.MATERIAL", "NOME", "CODIGO_MATERIAL", "", texto).AsString();
    // The minimum is 15% of the material's gross weight: 20 gives 3. A gross weight that is null
    // in the table, or a lookup that returns null, counts as 0.
    const rtl::Variant minimo =
        BuscaValor("MORVO_MAT.MATERIAL", "NVL(PESO_BRUTO * 0.15,0)", "CODIGO_MATERIAL", "", texto);
    peso_minimo = minimo.IsNull() ? 0 : minimo.AsDouble();
    // The tares are reset only when the code differs from the last one handled, so passing through
    // the field again with the same material keeps a tare already typed. The material tare starts
    // from TaraCarretilhaParametro when v_tara_recepcao is "P", otherwise from 0.
    if (codigo != codigoPesagemAntigo) {
      edtTara->SetValue(0);
      edtTaraMaterial->SetValue(v_tara_recepcao == "P" ? static_cast<double>(TaraCarretilhaParametro()) : 0.0);
    }
    codigoPesagemAntigo = codigo;
    GrupoFamiliaMaterial(rtl::Variant(codigo), lblGrupoMaterial, lblFamiliaMaterial);
    if (MaterialBloqueado(rtl::Variant(codigo))) {
      ui::MessageDlg("Não é possível realizar esta operação com um material bloqueado !", ui::MsgDlgType::Error,
                     ui::mbOK);
      Foca(edMaterial);
      for (ui::NumEdit* e : {edMaterial, edtTaraMaterial, edPesoMaterial}) e->Text = "";
      // Abort leaves by exception, so the lines after this block do not run and a caller such as
      // btnMaterialClick is ended too.
      rtl::Abort();
    }
  }
  vNovoProdMaterial = 0;
  if (cbGancheira->Checked()) edPesoMaterial->Decimals = 1;
}

// Acts only for the third entry form (index 2). Any weight other than zero, a negative one
// included, enables the confirm button and its lamp; going back to zero disables both.
void TF_Recepcao_Produto_Detalhe::edPesoMaterialChange(ui::Component*) {
  if (rgFormaEntrada->ItemIndex() != 2) return;
  const bool peso = edPesoMaterial->Value() != 0;
  b_PesagemMaterial->Enabled = peso;
  LedMaterial->Enabled = peso;
}

// The flag is set after the automatic confirmation, so during that call it still holds its earlier
// value: 0 if Enter was the last key pressed in the field, 1 for another key.
void TF_Recepcao_Produto_Detalhe::edPesoMaterialExit(ui::Component*) {
  if (edPesoMaterial->Value() > 0) ConfirmaPesagemAutomatica();
  vNovoProdMaterial = 1;
}

void TF_Recepcao_Produto_Detalhe::edPesoMaterialKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  vNovoProdMaterial = key == ui::VK_RETURN ? 0 : 1;
}

// Returns true, after showing the message, when the material has no stock row in the warehouse or
// when ATIVO there is null or 0. An empty or non-numeric header code is read as 0, the value the
// CASE in the query tests for.
bool TF_Recepcao_Produto_Detalhe::AlmoxarifadoInativoMaterial() {
  // A header without warehouse uses the material's own.
  reception::Consulta q(
      "SELECT /*PRG #315*/ E.ATIVO FROM MORVO_MAT.ESTOQUE E "
      "JOIN MORVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = E.CODIGO_MATERIAL "
      "WHERE E.CODIGO_MATERIAL = :CODIGO_MATERIAL AND E.CODIGO_ALMOXARIFADO = "
      "CASE WHEN :ALMOXARIFADO = 0 THEN M.CODIGO_ALMOXARIFADO ELSE :ALMOXARIFADO END");
  q.ParamByName("CODIGO_MATERIAL").SetValue(edMaterial->Value());
  q.ParamByName("ALMOXARIFADO").SetValue(rtl::StrToFloatDef(Cabecalho("Código Almoxarifado"), 0));
  q.Open();
  if (!q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsInteger() != 0) return false;
  MensagemPadrao("O almoxarifado " + dbAlmoxarifado->Text() + " não está ativo para o Material " + edMaterial->Text() +
                     "! Verifique os dados no cadastro de Materiais !",
                 14, false);
  return true;
}

// Records one weighing. With the Prix protocol it runs in two passes: a click only sets
// NovaPesagem and, if the port is connected, sends the read command; the recording below runs when
// the handler is called again with ComDataPacketBalanca as sender. With other protocols the click
// records directly.
void TF_Recepcao_Produto_Detalhe::b_PesagemMaterialClick(ui::Component* sender) {
  const bool prix = parametroPeriferico.protocoloBalancaPrix == 1;
  if (prix && sender != ComDataPacketBalanca) {
    NovaPesagem = true;
    if (ComPortBalanca->Connected()) ComPortBalanca->WriteChar(parametroPeriferico.ComandoLeituraPrix);
    return;
  }
  NovaPesagem = false;
  LedMaterial->Color = ui::colors::Gray;
  // Disabled before the checks, so a second click cannot start another recording meanwhile. The
  // two early returns below leave it disabled until another handler enables it, as
  // edPesoMaterialChange does.
  b_PesagemMaterial->Enabled = false;
  if (AlmoxarifadoInativoMaterial()) return;
  if (lista_->Encerrou && Cabecalho("Tipo Recepção") == "M") return;
  // The block below knows the reception only by its id, so pending header changes are saved first;
  // Edit then puts the table back into the editing state it was in.
  if (Editando()) {
    Grava();
    lista_->MainTable.Edit();
  }
  // The block commits by itself, so the weighing stays even if the header edit is later cancelled.
  // The weight goes as edPesoMaterial shows it, with no tare taken off here, and the quantity is
  // 0.
  reception::Consulta bloco(
      "BEGIN\n  morvo_ven.pkg_item_recepcao_material.incluir(:p_id_recepcao_produto, :p_codigo_material, :p_peso, "
      ":p_quantidade, :p_forma_entrada);\n  commit;\nEND;");
  bloco.ParamByName("p_id_recepcao_produto").SetValue(lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat());
  bloco.ParamByName("p_codigo_material").SetValue(edMaterial->Value());
  bloco.ParamByName("p_peso").SetValue(edPesoMaterial->Value());
  bloco.ParamByName("p_quantidade").SetValue(0.0);
  bloco.ParamByName("p_forma_entrada").SetValue(Cabecalho("Forma Entrada"));
  bloco.ExecSQL();
  // Must come before the fields are cleared below, since it tests the material code. The wait of
  // 4000 ms holds up the rest of this handler, including the refresh of the list.
  if (prix && edMaterial->Value() > 0) {
    rtl::DefaultClock().Sleep(4000);
    lblPeso->Caption = "Aguardando Pesagem...";
    b_PesagemMaterial->Enabled = true;
  }
  // Closed and opened again so that the row just inserted by the package appears in the list.
  Q_Item_Recepcao_Material.Close();
  Q_Item_Recepcao_Material.ParamByName("ID_RECEPCAO_PRODUTO")
      .SetValue(lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  Q_Item_Recepcao_Material.Open();
  edPesoMaterial->SetValue(0);
  // With the material field enabled, IniciaPesagem prepares the next weighing; otherwise the code
  // and its three captions are emptied here.
  if (edMaterial->Enabled()) {
    IniciaPesagem();
  } else {
    edMaterial->Text = "";
    for (ui::Label* l : {L_Material, lblGrupoMaterial, lblFamiliaMaterial}) l->Caption = "";
  }
  AplicaTipoRecepcao();
}
