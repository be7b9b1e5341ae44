// The weighing area's controls, and how the entry form lays them out.
#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/ui/graphics.h"
#include "reception/Consulta.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {

// Builds the weighing controls and then decides, from the reception type and the entry form, which
// of them show, which accept input and where they stand. CriaPainelPesagem has to run first,
// because the layout methods dereference the pointers it fills. AplicaPainelPesagem sets common
// defaults and lets the entry form, then type R, then the hidden dates and the category override
// them, so its steps depend on their order. AplicaNumeroCaixaObrigatorio decides separately
// whether weight and pieces can be typed.
template <class T>
T* Controle(ui::Component* dono, std::string_view nome, ui::WinControl* pai, std::string_view titulo = {}) {
  auto* c = ui::New<T>(dono, nome, pai);
  if (!titulo.empty()) c->Caption = std::string(titulo);
  return c;
}

}  // namespace

// Each panel is created before the controls that take it as parent. pnlClient, GroupBoxPesagem and
// lista_ must already be set, since they serve here as parents and as the category field's data
// source.
void TF_Recepcao_Produto_Detalhe::CriaPainelPesagem() {
  pnlTopoCodBar = Controle<ui::Panel>(this, "pnlTopoCodBar", pnlClient);
  edtCodBar = Controle<ui::Edit>(this, "edtCodBar", pnlTopoCodBar);
  pnlCategoriaRecepcao = Controle<ui::Panel>(this, "pnlCategoriaRecepcao", GroupBoxPesagem);
  DBEditCategoria = Controle<ui::DBEdit>(this, "DBEditCategoria", pnlCategoriaRecepcao);
  DBEditCategoria->SetDataSource(&lista_->DS_MainTable);
  DBEditCategoria->SetDataField("CODIGO_CATEGORIA");
  SpeedButton4 = Controle<ui::SpeedButton>(this, "SpeedButton4", pnlCategoriaRecepcao);
  pnlCategoriaRecepcao->Height = 40;
  // The group's height derives from the category panel: 40 + 110 gives 150. AplicaPainelPesagem
  // uses the same sum when it shortens the group, so the two must change together.
  GroupBoxPesagem->Height = pnlCategoriaRecepcao->Height() + 110;

  pnlProduto = Controle<ui::Panel>(this, "pnlProduto", GroupBoxPesagem);
  lblNumeroCaixa = Controle<ui::Label>(this, "lblNumeroCaixa", pnlProduto, "Nº Caixa");
  edtNumeroCaixa = Controle<ui::Edit>(this, "edtNumeroCaixa", pnlProduto);
  btnNumeroCaixa = Controle<ui::SpeedButton>(this, "btnNumeroCaixa", pnlProduto);
  lblProduto = Controle<ui::Label>(this, "lblProduto", pnlProduto, "Produto <F2>");
  edProduto = Controle<ui::NumEdit>(this, "edProduto", pnlProduto);
  edProduto->Decimals = 0;
  B_Produto = Controle<ui::SpeedButton>(this, "B_Produto", pnlProduto);
  L_Produto = Controle<ui::Label>(this, "L_Produto", pnlProduto);
  lblTara = Controle<ui::Label>(this, "lblTara", pnlProduto, "Tara");
  edtTara = Controle<ui::NumEdit>(this, "edtTara", pnlProduto);
  edtTara->Decimals = 3;
  edPeso = Controle<ui::NumEdit>(this, "edPeso", pnlProduto);
  // Three decimals is only the starting value: edProdutoExit switches this field between 1 and 3
  // for each product it finds.
  edPeso->Decimals = 3;
  lblPecas = Controle<ui::Label>(this, "lblPecas", pnlProduto, "Peças");
  edPecas = Controle<ui::NumEdit>(this, "edPecas", pnlProduto);
  edPecas->Decimals = 0;
  lblDataAbate = Controle<ui::Label>(this, "lblDataAbate", pnlProduto, "Data Abate");
  cxDataAbate = Controle<ui::DateEdit>(this, "cxDataAbate", pnlProduto);
  lblDataValidade = Controle<ui::Label>(this, "lblDataValidade", pnlProduto, "Data Validade");
  cxDataValidade = Controle<ui::DateEdit>(this, "cxDataValidade", pnlProduto);
  lblNumeroLote = Controle<ui::Label>(this, "lblNumeroLote", pnlProduto, "Número Lote");
  EdtNumeroLote = Controle<ui::Edit>(this, "EdtNumeroLote", pnlProduto);
  EdtNumeroLote->MaxLength = 30;
  Label25 = Controle<ui::Label>(this, "Label25", pnlProduto, "Grupo");
  Label26 = Controle<ui::Label>(this, "Label26", pnlProduto, "Família");
  lblDescricaoGrupo = Controle<ui::Label>(this, "lblDescricaoGrupo", pnlProduto);
  lblDescricaoFamilia = Controle<ui::Label>(this, "lblDescricaoFamilia", pnlProduto);
  // The parent is the group and not pnlProduto, so hiding the product panel does not take the
  // weight display with it.
  lblPeso = Controle<ui::Label>(this, "lblPeso", GroupBoxPesagem, "0.00");
  LedProduto = Controle<ui::Panel>(this, "LedProduto", pnlProduto);
  B_Pesagem = Controle<ui::SpeedButton>(this, "B_Pesagem", pnlProduto, "     F5 - Confirma");
  B_Pesagem->Hint = "Confirma pesagem";
  // Starts locked. edPesoChange opens it for forms 2 and 3 once there is a weight, and
  // AplicaPainelPesagem opens it for form 1 on a Prix scale.
  B_Pesagem->Enabled = false;
  pnlMaterial = Controle<ui::Panel>(this, "pnlMaterial", GroupBoxPesagem);
  edMaterial = Controle<ui::NumEdit>(this, "edMaterial", pnlMaterial);
  edMaterial->Decimals = 0;
  L_Material = Controle<ui::Label>(this, "L_Material", pnlMaterial);
  edPesoMaterial = Controle<ui::NumEdit>(this, "edPesoMaterial", pnlMaterial);
  edPesoMaterial->Decimals = 3;
  LedMaterial = Controle<ui::Panel>(this, "LedMaterial", pnlMaterial);
  b_PesagemMaterial = Controle<ui::SpeedButton>(this, "b_PesagemMaterial", pnlMaterial, "Confirma");
  // Entering a weight field starts a weighing.
  for (ui::NumEdit* e : {edPeso, edPecas, edPesoMaterial}) e->OnEnter = [this](ui::Component*) { IniciaPesagem(); };
}

// Runs again whenever edProdutoExit reaches its end, so a state set on these controls before that
// call can be overwritten here.
void TF_Recepcao_Produto_Detalhe::AplicaPainelPesagem() {
  const std::string tipo = Cabecalho("Tipo Recepção");
  const int forma = rgFormaEntrada->ItemIndex();
  constexpr int kColuna1 = 8, kColuna2 = 130;
  // Moves the product's four controls as one block. Column 130 puts the button at 210 and the
  // description at 234; column 8 puts them at 88 and 112.
  auto produto_na_coluna = [&](int left) {
    lblProduto->Left = left;
    edProduto->Left = left;
    B_Produto->Left = left + 80;
    L_Produto->Left = left + 104;
  };
  auto numero_caixa = [&](bool visivel) {
    for (ui::Control* c : std::initializer_list<ui::Control*>{lblNumeroCaixa, edtNumeroCaixa, btnNumeroCaixa})
      c->Visible = visivel;
  };
  // Defaults that the cases below only correct where they differ. None of the cases shows the
  // pieces field again.
  lblPecas->Visible = false;
  edPecas->Visible = false;
  lblTara->Visible = true;
  edtTara->Visible = true;
  numero_caixa(true);
  produto_na_coluna(kColuna2);
  // Back to 0 at each layout; edPesoExit and edPesoKeyDown are what set it to 1.
  vNovoProdMaterial = 0;

  // edPeso is left out on purpose of this list: AplicaNumeroCaixaObrigatorio governs whether it is
  // enabled.
  auto campos_produto = [&](bool habilitado, ui::Color cor) {
    for (ui::WinControl* c : std::initializer_list<ui::WinControl*>{edtNumeroCaixa, edProduto, edtTara, edPecas}) {
      c->Enabled = habilitado;
      c->Color = cor;
    }
  };
  const bool prix = parametroPeriferico.protocoloBalancaPrix == 1;
  switch (forma) {
    case 0: {
      // Form 0 needs no weighing except for type E with the confirmation parameter at 1. Then the
      // product fields are greyed and locked, and the weight is highlighted as the one to fill.
      const bool confirma = tipo == "E" && ParametroLista("CONFIRMAR_PESO_TRANSFERENCIA") == 1;
      pnlProduto->Visible = confirma;
      if (confirma) {
        pnlProduto->Enabled = true;
        campos_produto(false, ui::colors::Menu);
        edPeso->Color = ui::colors::InfoBk;
      }
      pnlMaterial->Visible = false;
      break;
    }
    case 1: {
      pnlProduto->Visible = tipo != "M";
      if (tipo != "M") {
        pnlProduto->Enabled = true;
        campos_produto(true, ui::colors::White);
      }
      pnlMaterial->Visible = tipo == "M";
      // The text is cleared along with the visibility, so a tare typed earlier does not stay
      // behind in a hidden field.
      if (v_tara_recepcao == "B") {
        lblTara->Visible = false;
        edtTara->Visible = false;
        edtTara->Text = "";
      }
      // Types A, C, E and X show the box number only with the first document option chosen, and
      // type D shows it regardless. Type C with the second option, for example, has no box number,
      // and the product moves to column 8 in its place.
      const bool com_caixa =
          (tipo == "A" || tipo == "C" || tipo == "E" || tipo == "X") ? rgTipoDocumento->ItemIndex() == 0 : tipo == "D";
      numero_caixa(com_caixa);
      if (!com_caixa) produto_na_coluna(kColuna1);
      // On this protocol the confirm button opens as soon as a product or material code is in,
      // without waiting for a weight.
      if (prix) {
        if (pnlProduto->Visible() && edProduto->Value() > 0) B_Pesagem->Enabled = true;
        if (pnlMaterial->Visible() && edMaterial->Value() > 0) b_PesagemMaterial->Enabled = true;
      }
      break;
    }
    // The box number keeps its default and stays visible, which is why the product stands in the
    // second column.
    case 2:
      pnlProduto->Visible = tipo != "M";
      if (tipo != "M") pnlProduto->Enabled = true;
      pnlMaterial->Visible = tipo == "M";
      if (tipo == "M") edMaterial->Enabled = true;
      lblTara->Visible = false;
      edtTara->Visible = false;
      edtTara->Text = "";
      produto_na_coluna(kColuna2);
      break;
    case 3:
      pnlProduto->Visible = true;
      pnlProduto->Enabled = true;
      pnlMaterial->Visible = false;
      numero_caixa(false);
      produto_na_coluna(kColuna1);
      break;
    // A form outside 0 to 3 keeps both panels' visibility as it was; only the defaults above
    // apply.
    default:
      break;
  }

  // Comes after the switch so that it wins over whatever the entry form showed. The dates and the
  // lot are emptied as well as hidden.
  if (tipo == "R") {
    numero_caixa(false);
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{lblDescricaoGrupo, lblDescricaoFamilia, lblDataAbate, cxDataAbate,
                                             lblDataValidade, cxDataValidade, lblNumeroLote, EdtNumeroLote})
      c->Visible = false;
    cxDataAbate->SetValue(rtl::Variant::Null());
    cxDataValidade->SetValue(rtl::Variant::Null());
    EdtNumeroLote->Text = "";
    GroupBoxProdutos->Align = ui::Align::Client;
  }
  // With the validity date hidden, the slaughter date slides into its place. Form 2 keeps the
  // positions.
  if (forma != 2 && !cxDataValidade->Visible()) cxDataAbate->Left = cxDataValidade->Left();
  const bool alguma_data_oculta = !cxDataAbate->Visible() || !cxDataValidade->Visible();
  if (alguma_data_oculta && forma != 2) EdtNumeroLote->Left = kColuna1;
  // With the lot hidden too, the group loses 24: from 150 to 126 for a category panel of 40.
  if (alguma_data_oculta && !EdtNumeroLote->Visible())
    GroupBoxPesagem->Height = pnlCategoriaRecepcao->Height() + 110 - 24;
  const std::string categoria = Cabecalho("CODIGO_CATEGORIA");
  // Has to come last, because form 1 paints the product field white. std::stod throws on empty
  // text, hence the test before it.
  if (!categoria.empty() && CategoriaPorFaixaPeso(std::stod(categoria))) edProduto->Color = ui::colors::BtnFace;
}

// Only form 2 consults the user's flag. A user without an employee row, or with the flag null or
// 0, may type the weight; any other value locks weight and pieces, leaving them to the box number.
void TF_Recepcao_Produto_Detalhe::AplicaNumeroCaixaObrigatorio() {
  bool habilitado = true;
  if (rgFormaEntrada->ItemIndex() == 2) {
    reception::Consulta q(
        "SELECT /*PRG #1497*/ NVL(F.OBRIGA_NUMERO_CAIXA_RECEPCAO, 0) FROM MORVO_RH.FUNCIONARIO F "
        "WHERE F.USERNAME = USER");
    q.Open();
    habilitado = q.IsEmpty() || q.Fields(0).AsInteger() == 0;
  }
  edPeso->Enabled = habilitado;
  edPecas->Enabled = habilitado;
}
