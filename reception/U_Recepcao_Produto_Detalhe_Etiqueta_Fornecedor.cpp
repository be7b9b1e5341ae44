// The supplier-label dialog: the values a supplier's label left missing.
#include "reception/U_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor.h"

#include "forms/base/Bases5.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"
#include "platform/ui/keys.h"
#include "reception/Consulta.h"

// Lets the operator complete the values a supplier's label did not give. habilitaEdts opens the
// rows to be filled, and an open row can be reached by its function key and, for most values, must
// be filled before Ok is accepted. Checks fail through Aviso, which leaves by exception, so a
// failed Ok keeps the dialog open. The outcome is left in Confirmado, which is cleared on show and
// on cancel and set once all checks have passed.
ui::Ref<TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor> F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor;

namespace {

constexpr ui::Color kAmareloClaro = 0xFFFF80;  // RGB 255, 255, 128

// Shows the warning, puts the operator in the field and then raises EAbort. It does not return, so
// callers need no return after it, and the focus has to be moved before the exception.
void Aviso(std::string_view texto, ui::WinControl* campo) {
  ui::MessageDlg(texto, ui::MsgDlgType::Warning, ui::mbOK);
  if (campo->CanFocus()) campo->SetFocus();
  rtl::Abort();
}

}  // namespace

// Builds the controls in code, one row per value, and connects the handlers. The key shown on a
// row's button is only a caption; FormKeyDown holds the actual assignment, so both must change
// together. The supplier's code is kept for the product search.
TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor(
    ui::Component* owner, std::string codigo_entidade)
    : TF_Single_Form5(owner), codigo_entidade_(std::move(codigo_entidade)) {
  SetName("F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor");
  Caption = "Etiqueta do Fornecedor";
  // The form receives keys before the focused field does, which FormKeyDown needs for the function
  // keys.
  KeyPreview = true;

  // One row per value: caption, field, key button.
  int topo = 56;
  // The pointers come in by reference, so the call sets the form's own members, and the type of
  // the field to create is taken from the member's declaration. Each call moves topo down by 28:
  // the first row is at 56, the second at 84 and the seventh at 224.
  auto linha = [&](ui::Label*& rotulo, std::string_view nome_rotulo, std::string_view titulo, auto*& campo,
                   std::string_view nome_campo, ui::SpeedButton*& botao, std::string_view nome_botao,
                   std::string_view tecla) {
    rotulo = ui::New<ui::Label>(this, nome_rotulo, this);
    rotulo->Caption = std::string(titulo);
    rotulo->Left = 8;
    rotulo->Top = topo;
    campo = ui::New<std::remove_pointer_t<std::remove_reference_t<decltype(campo)>>>(this, nome_campo, this);
    campo->Left = 110;
    campo->Top = topo;
    botao = ui::New<ui::SpeedButton>(this, nome_botao, this);
    botao->Caption = std::string(tecla);
    botao->Left = 240;
    botao->Top = topo;
    topo += 28;
  };
  linha(Label1, "Label1", "Produto", edtProduto, "edtProduto", B_Produto, "B_Produto", "F2");
  lblProduto = ui::New<ui::Label>(this, "lblProduto", this);
  lblProduto->Left = 270;
  // This is the top of the first row, so the description stands beside the product code. It must
  // follow if the starting value of topo changes.
  lblProduto->Top = 56;
  linha(Label2, "Label2", "Data Produção", edtDataProducao, "edtDataProducao", B_DataProducao, "B_DataProducao", "F3");
  linha(Label3, "Label3", "Data Validade", edtDataValidade, "edtDataValidade", B_DataValidade, "B_DataValidade", "F4");
  linha(Label4, "Label4", "Peso Líquido", edtPesoLiquido, "edtPesoLiquido", B_PesoLiquido, "B_PesoLiquido", "F5");
  linha(Label5, "Label5", "Peso Bruto", edtPesoBruto, "edtPesoBruto", B_PesoBruto, "B_PesoBruto", "F6");
  linha(Label6, "Label6", "Quantidade", edtQuantidade, "edtQuantidade", B_Quantidade, "B_Quantidade", "F7");
  linha(Label7, "Label7", "Tara Total", edtTaraTotal, "edtTaraTotal", B_TaraTotal, "B_TaraTotal", "F8");
  edtPesoLiquido->Decimals = 3;
  edtPesoBruto->Decimals = 3;
  edtQuantidade->Decimals = 0;
  edtTaraTotal->Decimals = 3;

  B_Ok = CriaBotao(this, "B_Ok", ToolBar1, "&Ok-F9", "Confirmar Leitura");
  B_Ok->OnClick = [this](ui::Component* s) { B_OkClick(s); };
  siLang_F_Single_Form5->AddText("B_Sair", "Caption", {"&Cancelar-F10", "&Cancelar-F10", "&Cancelar-F10"});
  siLang_F_Single_Form5->AddText("B_Sair", "Hint", {"Cancelar", "Cancelar", "Cancelar"});

  B_Produto->OnClick = [this](ui::Component* s) { B_ProdutoClick(s); };
  edtProduto->OnExit = [this](ui::Component* s) { edtProdutoExit(s); };
  // Each other key button puts the operator in its field, whole text selected.
  auto foca = [](ui::CustomEdit* campo) {
    // The field pointer is captured by value because the handler outlives the call to foca.
    return [campo](ui::Component*) {
      campo->SetFocus();
      campo->SelectAll();
    };
  };
  B_DataProducao->OnClick = foca(edtDataProducao);
  B_DataValidade->OnClick = foca(edtDataValidade);
  B_PesoLiquido->OnClick = foca(edtPesoLiquido);
  B_PesoBruto->OnClick = foca(edtPesoBruto);
  B_Quantidade->OnClick = foca(edtQuantidade);
  B_TaraTotal->OnClick = foca(edtTaraTotal);
  OnKeyDown = [this](ui::Component* s, uint16_t& key, ui::ShiftState shift) { FormKeyDown(s, key, shift); };
}

// Opens or closes each row as a whole: field, colour and key button. B_OkClick tests Enabled, so
// these flags also decide which values it demands.
void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::habilitaEdts(bool pEdtProduto, bool pEdtDataProducao,
                                                                   bool pEdtDataValidade, bool pEdtPesoLiquido,
                                                                   bool pEdtPesoBruto, bool pEdtQuantidade,
                                                                   bool pEdtTara) {
  const std::pair<ui::CustomEdit*, ui::SpeedButton*> linhas[] = {
      {edtProduto, B_Produto},         {edtDataProducao, B_DataProducao}, {edtDataValidade, B_DataValidade},
      {edtPesoLiquido, B_PesoLiquido}, {edtPesoBruto, B_PesoBruto},       {edtQuantidade, B_Quantidade},
      {edtTaraTotal, B_TaraTotal}};
  // The flags are matched to the rows above by position, so both lists must keep the same order
  // and length.
  const bool flags[] = {pEdtProduto,   pEdtDataProducao, pEdtDataValidade, pEdtPesoLiquido,
                        pEdtPesoBruto, pEdtQuantidade,   pEdtTara};
  for (size_t i = 0; i < std::size(linhas); ++i) {
    linhas[i].first->Enabled = flags[i];
    linhas[i].first->Color = flags[i] ? kAmareloClaro : ui::colors::BtnFace;
    linhas[i].second->Enabled = flags[i];
  }
}

void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  // The dialog may be shown more than once, so the answer from the last time is cleared before
  // anything that could abort.
  Confirmado = false;
  // Fills in the description of a product code that was set before the dialog opened. An unknown
  // code brings up the warning already at this point.
  edtProdutoExit(edtProduto);
  // Ok is placed first and the cancel button is set against its right edge, so the order of these
  // two lines matters.
  B_Ok->Left = 1;
  B_Sair->Left = B_Ok->Left() + B_Ok->Width();
}

// Translates a function key into a click on the matching button. F9 and F10 act at once and other
// keys leave early, so botao is set whenever the last line is reached.
void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  ui::SpeedButton* botao = nullptr;
  switch (key) {
    case ui::VK_F2:
      botao = B_Produto;
      break;
    case ui::VK_F3:
      botao = B_DataProducao;
      break;
    case ui::VK_F4:
      botao = B_DataValidade;
      break;
    case ui::VK_F5:
      botao = B_PesoLiquido;
      break;
    case ui::VK_F6:
      botao = B_PesoBruto;
      break;
    case ui::VK_F7:
      botao = B_Quantidade;
      break;
    case ui::VK_F8:
      botao = B_TaraTotal;
      break;
    case ui::VK_F9:
      B_Ok->Click();
      return;
    case ui::VK_F10:
      B_Sair->Click();
      return;
    default:
      return;
  }
  // The key of a closed row does nothing, so the keyboard cannot reach a value that habilitaEdts
  // locked.
  if (botao->Enabled()) botao->Click();
}

// Searches the products linked to this supplier's materials. If nothing is chosen the result is
// null and the typed code stays.
void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::B_ProdutoClick(ui::Component*) {
  edtProduto->SetFocus();
  edtProduto->SelectAll();
  const rtl::Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG #315*/ P.CODIGO_PRODUTO \"Código\", P.DESCRICAO "
      "\"Descrição\", "
      "M.CODIGO_MATERIAL_FORNECEDOR \"Material Fornecedor\" FROM "
      "MORVO_VEN.PRODUTO P "
      "JOIN MORVO_MAT.V_MATERIAL_FORNECEDOR M ON M.CODIGO_MATERIAL = "
      "P.CODIGO_MATERIAL "
      "WHERE M.CODIGO_ENTIDADE = :CODIGO_ENTIDADE",
      1, 2, 3, pgWordSearch, "", {{"CODIGO_ENTIDADE", rtl::Variant(codigo_entidade_)}});
  if (v.IsNull()) return;
  edtProduto->Text = v.AsString();
  // The code was set by the program, so the exit handler is called to check it and refresh the
  // description.
  edtProdutoExit(edtProduto);
}

// Returns false and leaves descricao untouched if the product does not exist. Both the exit
// handler and Ok use it as the validity test.
bool TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::Descricao(const std::string& codigo, std::string& descricao) {
  reception::Consulta q(
      "SELECT /*PRG #315*/ P.DESCRICAO FROM "
      "MORVO_VEN.PRODUTO P WHERE P.CODIGO_PRODUTO = :CODIGO");
  q.ParamByName("CODIGO").SetValue(codigo);
  q.Open();
  if (q.IsEmpty()) return false;
  descricao = q.Fields(0).AsString();
  return true;
}

// An empty code is allowed here and just clears the description, so the operator can leave the
// field. B_OkClick is where a missing product is refused.
void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::edtProdutoExit(ui::Component*) {
  const std::string codigo = rtl::Trim(edtProduto->Text());
  std::string descricao;
  if (codigo.empty()) {
    lblProduto->Caption = "";
    return;
  }
  if (!Descricao(codigo, descricao)) Aviso("Produto Inválido!", edtProduto);
  lblProduto->Caption = descricao;
}

// Checks the open rows from top to bottom and stops at the first that fails, because Aviso raises
// an exception. Closed rows are not asked for, since the operator could not fill them.
void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::B_OkClick(ui::Component*) {
  auto valor = [](ui::NumEdit* e) { return e->Value(); };
  if (edtProduto->Enabled() && rtl::Trim(edtProduto->Text()).empty())
    Aviso("É Necessário Informar o Produto!", edtProduto);
  // A default DateTime stands for no date, so an empty field fails this comparison.
  if (edtDataProducao->Enabled() && edtDataProducao->Date() <= rtl::DateTime{})
    Aviso("É Necessário Informar a Data de Produção!", edtDataProducao);
  if (edtPesoLiquido->Enabled() && valor(edtPesoLiquido) <= 0)
    Aviso("É Necessário Informar o Peso Liquido!", edtPesoLiquido);
  if (edtPesoBruto->Enabled() && valor(edtPesoBruto) <= 0) Aviso("É Necessário Informar o Peso Bruto!", edtPesoBruto);
  if (edtQuantidade->Enabled() && valor(edtQuantidade) <= 0)
    Aviso("É Necessário Informar a Quantidade!", edtQuantidade);
  if (edtTaraTotal->Enabled() && valor(edtTaraTotal) <= 0) Aviso("É Necessário Informar a Tara Total!", edtTaraTotal);
  std::string descricao;
  // The product is looked up even when its row is closed, so a code that was filled in beforehand
  // must exist too.
  if (!Descricao(rtl::Trim(edtProduto->Text()), descricao)) Aviso("Produto Inválido!", edtProduto);
  // These two lines come last so that a failed check neither confirms nor closes the dialog.
  Confirmado = true;
  ModalResult = ui::mrOk;
}

// Clears the confirmation before the base form does its own work for the button.
void TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor::B_SairClick(ui::Component* sender) {
  Confirmado = false;
  TF_Single_Form5::B_SairClick(sender);
}
