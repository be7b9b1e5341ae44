// The label language's and layout's lookups and key filters, the F2/F5/F6
// commands, "Novo" of the item panel and the entry-form click.
#include <string>

#include "core/U_Morvo.h"
#include "devices/U_MensagemPadrao.h"
#include "forms/base/Bases5.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "reception/Auxiliares.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {

using reception::auxiliar::kNenhum;

// Digits and backspace only.
void AceitaSoDigito(char32_t &key) {
  // A key set to 0 is swallowed: "7" passes, while "a", a comma or a minus sign never reaches the
  // field.
  if (!((key >= U'0' && key <= U'9') || key == ui::VK_BACK)) key = 0;
}

// F3 clicks the lookup button when it is visible and enabled.
void F3Pesquisa(ui::SpeedButton *b, uint16_t key) {
  if (key == ui::VK_F3 && b->Visible() && b->Enabled()) b->Click();
}

// Focus and select a field that can take the focus.
void SelecionaSePode(ui::NumEdit *campo) {
  // Returning quietly here lets Produto1Click and Peso1Click try the product and the material
  // field in turn without knowing which panel is in use.
  if (!campo->CanFocus()) return;
  campo->SetFocus();
  campo->SelectAll();
}

}  // namespace

// Creates the lookup buttons and the language caption, and ties the code fields to their key
// filters. F2, F6 and F5 are shortcuts of items in PopupMenu1, so the keys and the menu run the
// same handlers.
void TF_Recepcao_Produto_Detalhe::CriaPainel() {
  b_Psqidioma = ui::New<ui::SpeedButton>(this, "b_Psqidioma", pnlPortaImpressora);
  b_Psqidioma->OnClick = [this](ui::Component *s) { b_PsqidiomaClick(s); };
  lblDescIdioma = ui::New<ui::Label>(this, "lblDescIdioma", pnlPortaImpressora);
  lblDescIdioma->Caption = kNenhum;
  edtIdioma->OnExit = [this](ui::Component *s) { edtIdiomaExit(s); };
  edtIdioma->OnKeyPress = [this](ui::Component *s, char32_t &k) { edtIdiomaKeyPress(s, k); };
  edtIdioma->OnKeyDown = [this](ui::Component *s, uint16_t &k, ui::ShiftState st) { edtIdiomaKeyDown(s, k, st); };
  btnLayoutEtiqueta = ui::New<ui::SpeedButton>(this, "btnLayoutEtiqueta", pnlLayoutIndustrializado);
  btnLayoutEtiqueta->OnClick = [this](ui::Component *s) { btnLayoutEtiquetaClick(s); };
  edtLayoutEtiqueta->OnKeyPress = [this](ui::Component *s, char32_t &k) { edtLayoutEtiquetaKeyPress(s, k); };
  edtLayoutEtiqueta->OnKeyDown = [this](ui::Component *s, uint16_t &k, ui::ShiftState st) {
    edtLayoutEtiquetaKeyDown(s, k, st);
  };
  Produto1 = CriaItem(this, PopupMenu1, "Produto1", "Produto", ui::VK_F2);
  Produto1->OnClick = [this](ui::Component *s) { Produto1Click(s); };
  Peso1 = CriaItem(this, PopupMenu1, "Peso1", "Peso", ui::VK_F6);
  Peso1->OnClick = [this](ui::Component *s) { Peso1Click(s); };
  Confirma1 = CriaItem(this, PopupMenu1, "Confirma1", "Confirma", ui::VK_F5);
  Confirma1->OnClick = [this](ui::Component *s) { Confirma1Click(s); };
}

// ---- Label language ----

void TF_Recepcao_Produto_Detalhe::edtIdiomaExit(ui::Component *) {
  // An empty code is valid and shows the "none" caption without a query.
  const std::string codigo = rtl::Trim(edtIdioma->Text());
  if (codigo.empty()) {
    lblDescIdioma->Caption = kNenhum;
    return;
  }
  // Text that cannot be read as a number is looked up as -1 instead of raising an error. A null
  // description is taken as an unknown language and reported.
  const rtl::Variant descricao =
      BuscaValor("MORVO_PCP.IDIOMA", "DESCRICAO", "ID_IDIOMA", "", rtl::Variant(rtl::StrToFloatDef(codigo, -1)));
  if (descricao.IsNull()) {
    MensagemPadrao("Idioma informado não encontrado!", 25, false);
    return;
  }
  lblDescIdioma->Caption = descricao.AsString();
}

void TF_Recepcao_Produto_Detalhe::edtIdiomaKeyPress(ui::Component *, char32_t &key) { AceitaSoDigito(key); }

void TF_Recepcao_Produto_Detalhe::edtIdiomaKeyDown(ui::Component *, uint16_t &key, ui::ShiftState) {
  F3Pesquisa(b_Psqidioma, key);
}

void TF_Recepcao_Produto_Detalhe::b_PsqidiomaClick(ui::Component *) {
  if (edtIdioma->CanFocus()) edtIdioma->SetFocus();
  const rtl::Variant v = F_PesquisaGlobal5->Open(
      "select /*PRG #315*/ descricao \"Descrição\", "
      "id_idioma \"Código\" from morvo_pcp.idioma",
      2, 1, 1, pgWordSearch, "");
  // Null means the search was left without a choice, and the field keeps its code. The direct call
  // to edtIdiomaExit afterwards fetches the description, since assigning the text does not move
  // the focus.
  if (v.IsNull()) return;
  edtIdioma->Text = v.AsString();
  edtIdiomaExit(edtIdioma);
}

// ---- Label layout ----

void TF_Recepcao_Produto_Detalhe::btnLayoutEtiquetaClick(ui::Component *) {
  if (edtLayoutEtiqueta->CanFocus()) edtLayoutEtiqueta->SetFocus();
  // The search offers only active layouts of the company chosen in the list window. With no
  // company chosen the filter becomes "codigo_empresa = 0"; FormatFloat writes the code without
  // decimals, so company 1 gives "codigo_empresa = 1".
  const rtl::Variant empresa = lista_->EmpresaEscolhida();
  const rtl::Variant v = F_PesquisaGlobal5->Open(
      " SELECT id_layout_exp \"Código\", descricao \"Descrição\" FROM "
      "morvo_ven.layout_exp WHERE ativo = 1 AND "
      "codigo_empresa = " +
          rtl::FormatFloat("0", empresa.IsNull() ? 0 : empresa.AsDouble()),
      1, 2, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  edtLayoutEtiqueta->Text = v.AsString();
  edtLayoutEtiquetaExit(edtLayoutEtiqueta);
}

void TF_Recepcao_Produto_Detalhe::edtLayoutEtiquetaKeyDown(ui::Component *, uint16_t &key, ui::ShiftState) {
  F3Pesquisa(btnLayoutEtiqueta, key);
}

void TF_Recepcao_Produto_Detalhe::edtLayoutEtiquetaKeyPress(ui::Component *, char32_t &key) { AceitaSoDigito(key); }

// ---- Key commands ----

void TF_Recepcao_Produto_Detalhe::Produto1Click(ui::Component *) {
  // Set before the focus moves, because leaving edPesoMaterial runs edPesoMaterialExit, which
  // confirms a weight above zero; the flag is then already 1 during that confirmation.
  vNovoProdMaterial = 1;
  // If both fields could take the focus, the material field would keep it, being tried last.
  SelecionaSePode(edProduto);
  SelecionaSePode(edMaterial);
}

// Same pattern as Produto1Click: a weight field that cannot take the focus is skipped.
void TF_Recepcao_Produto_Detalhe::Peso1Click(ui::Component *) {
  SelecionaSePode(edPeso);
  SelecionaSePode(edPesoMaterial);
}

// The focused weight field decides which weighing is confirmed, and its button must be enabled.
// With the focus elsewhere, F5 does nothing.
void TF_Recepcao_Produto_Detalhe::Confirma1Click(ui::Component *) {
  if (edPeso->Focused() && B_Pesagem->Enabled()) B_Pesagem->Click();
  if (edPesoMaterial->Focused() && b_PesagemMaterial->Enabled()) b_PesagemMaterial->Click();
}

// ---- New record ----

void TF_Recepcao_Produto_Detalhe::B_NovoClick(ui::Component *sender) {
  // When Editando() holds, the header is put into edit state before the inherited step starts the
  // new record.
  if (Editando()) lista_->MainTable.Edit();
  TF_DetailGrid5::B_NovoClick(sender);
  // The dates and the lot are emptied so that the values of the previous item are not carried into
  // the new one. Hidden fields are left untouched.
  if (cxDataAbate->Visible()) cxDataAbate->SetValue(rtl::Variant::Null());
  if (cxDataValidade->Visible()) cxDataValidade->SetValue(rtl::Variant::Null());
  if (EdtNumeroLote->Visible()) EdtNumeroLote->Clear();
}

// ---- Entry form ----

void TF_Recepcao_Produto_Detalhe::rgFormaEntradaClick(ui::Component *sender) {
  // The group marks its choice; the header still holds the form it had.
  const std::string anterior = Cabecalho("Forma Entrada");
  // Stock control version 2 does not accept the third form (index 2). The choice is undone in the
  // header, when it is being edited, and in the group itself.
  if (lista_->VERSAO_CONTROLE_ESTOQUE == 2 && rgFormaEntrada->ItemIndex() == 2) {
    ui::MessageDlg("Operação não permitida para a Versão 2 de Controle de Estoque!", ui::MsgDlgType::Error, ui::mbOK);
    if (Editando()) lista_->MainTable.FieldByName("Forma Entrada").SetText(anterior);
    // Finds the button whose value equals the form the header had. If the second button matches,
    // the index is 1; if none does, it stays -1 and no button is marked.
    int indice = -1;
    for (int i = 0; i < rgFormaEntrada->Items().Count(); ++i)
      if (rgFormaEntrada->ButtonValue(i) == anterior) indice = i;
    // The earlier value is kept and put back, rather than simply setting true, so that a call made
    // while ativo was already false leaves it false.
    const bool era = ativo;
    ativo = false;  // putting the choice back is no new click
    rgFormaEntrada->ItemIndex = indice;
    ativo = era;
    if (rgFormaEntrada->CanFocus()) rgFormaEntrada->SetFocus();
    // Leaving here skips rgFormaEntradaChange and the counter panel below, which therefore stay as
    // they were for the earlier form.
    return;
  }
  // The Prix caption follows the form; the counter panel shows in "Leitor"
  // only.
  rgFormaEntradaChange(sender);
  pnlContador->Visible = rgFormaEntrada->ItemIndex() == 0;
}
