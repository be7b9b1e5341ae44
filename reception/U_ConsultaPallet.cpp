// The pallet lookup: the addresses of stored pallets.
#include "reception/U_ConsultaPallet.h"

#include <cmath>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/rtl/format.h"
#include "platform/ui/keys.h"

// Builds the controls, then the query, and attaches the handlers last, so none of them runs before
// what it uses exists. The query is only prepared here; the list first opens when one of the
// number fields is left.
TF_ConsultaPallet::TF_ConsultaPallet(ui::Component* owner) : TF_Single_Form5(owner), Q_Pallet(core::Databases()) {
  SetName("F_ConsultaPallet");
  Caption = "Consulta Pallet";
  B_Sair->Caption = "F2-&Sair";
  siLang_F_Single_Form5->AddText("B_Sair", "Caption", {"F2-&Sair", "F2-&Salir", "F2-E&xit"});

  Label1 = ui::New<ui::Label>(this, "Label1", this);
  Label1->Caption = "Pallet";
  NumEdit1 = ui::New<ui::NumEdit>(this, "NumEdit1", this);
  // The field takes whole numbers from 0 up, and 0 is the value the query reads as "any pallet".
  NumEdit1->Decimals = 0;
  NumEdit1->AllowNegative = false;
  b_pallet = ui::New<ui::SpeedButton>(this, "b_pallet", this);
  b_pallet->Hint = "F4-Consulta";
  Label2 = ui::New<ui::Label>(this, "Label2", this);
  Label2->Caption = "Produto";
  NumEdit2 = ui::New<ui::NumEdit>(this, "NumEdit2", this);
  NumEdit2->Decimals = 0;
  NumEdit2->AllowNegative = false;
  b_produto = ui::New<ui::SpeedButton>(this, "b_produto", this);
  b_produto->Hint = "F4-Consulta";
  Label3 = ui::New<ui::Label>(this, "Label3", this);
  Label3->Caption = "<Todos>";

  DS_Pallet.SetDataSet(&Q_Pallet);
  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1", this);
  DBGrid1->SetDataSource(&DS_Pallet);
  DBGrid1->ReadOnly = true;
  DBGrid1->AddColumn("ENDERECO", "Endereço", 250);

  Q_Pallet.SetDatabaseName(core::kDataBase);
  // Each filter switches itself off at zero: pallet 0 with product '123' lists that product's
  // pallets, and pallet 45 with product '0' lists pallet 45 alone. The inner joins leave out
  // pallets without a product or an address.
  Q_Pallet.SQL().Add(
      "SELECT E.DESCRICAO ENDERECO "
      "  FROM MORVO_PCP.PALLET P "
      "  JOIN MORVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
      "  JOIN MORVO_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = P.ID_ENDERECO_ALMOXARIFADO "
      // Every pallet on an address is stored there: free-type and collective
      // addresses with room left are never marked occupied.
      " WHERE P.SITUACAO IN ('C', 'I') "
      "   AND (:ID_PALLET = 0 OR P.ID_PALLET = :ID_PALLET) "
      "   AND (:CODIGO_PRODUTO = '0' OR PR.CODIGO_PRODUTO = :CODIGO_PRODUTO) "
      " ORDER BY E.DESCRICAO, P.ID_PALLET");

  OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { FormKeyDown(s, k, sh); };
  b_pallet->OnClick = [this](ui::Component* s) { b_palletClick(s); };
  b_produto->OnClick = [this](ui::Component* s) { b_produtoClick(s); };
  NumEdit1->OnExit = [this](ui::Component* s) { NumEdit1Exit(s); };
  NumEdit2->OnExit = [this](ui::Component* s) { NumEdit2Exit(s); };
  NumEdit1->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { EditKeyDown(s, k, sh); };
  NumEdit2->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { EditKeyDown(s, k, sh); };
}

void TF_ConsultaPallet::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  // Keys other than F2 leave with `key` untouched, so the focused control still gets them; F2 is
  // set to 0 as handled.
  if (key != ui::VK_F2) return;
  key = 0;
  B_Sair->Click();
}

// Both number fields share this handler, and `sender` tells which lookup button F3 clicks.
void TF_ConsultaPallet::EditKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState) {
  if (key != ui::VK_F3) return;
  key = 0;
  (sender == NumEdit1 ? b_pallet : b_produto)->Click();
}

void TF_ConsultaPallet::b_palletClick(ui::Component*) {
  // The field gets the focus before the search, so leaving it afterwards runs its exit handler.
  // That handler reloads the list; setting the value here does not.
  if (NumEdit1->CanFocus() && NumEdit1->Showing()) NumEdit1->SetFocus();
  if (!F_PesquisaGlobal5) return;
  const rtl::Variant v = F_PesquisaGlobal5->Open(
      "SELECT ID_PALLET \"Pallet\", SITUACAO \"Situação\" FROM MORVO_PCP.PALLET WHERE SITUACAO IN ('C','I')", 1, 1, 1,
      pgSingle, "");
  // A search closed without a choice returns null or empty, and the number already in the field
  // stays.
  if (!v.IsNullOrEmpty()) NumEdit1->SetValue(v.AsDouble());
}

void TF_ConsultaPallet::b_produtoClick(ui::Component*) {
  if (NumEdit2->CanFocus() && NumEdit2->Showing()) NumEdit2->SetFocus();
  if (!F_PesquisaGlobal5) return;
  const rtl::Variant v =
      F_PesquisaGlobal5->Open("SELECT CODIGO_PRODUTO \"Produto\", DESCRICAO \"descrição\" FROM MORVO_VEN.PRODUTO", 1, 2,
                              1, pgWordSearch, "descrição");
  // The code comes back as text. One that is no number becomes 0, which means any product.
  if (!v.IsNullOrEmpty()) NumEdit2->SetValue(rtl::StrToFloatDef(v.AsString(), 0));
}

void TF_ConsultaPallet::NumEdit1Exit(ui::Component*) { AbrePallets(); }

void TF_ConsultaPallet::NumEdit2Exit(ui::Component*) {
  const double codigo = NumEdit2->Value();
  // The description is looked up with the code as whole-number text, the same form AbrePallets
  // binds, so the caption and the list speak of the same product.
  if (codigo != 0)
    Label3->Caption = BuscaValor("MORVO_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "",
                                 rtl::Variant(rtl::FormatFloat("0", std::trunc(codigo))))
                          .AsString();
  else
    Label3->Caption = "<Todos>";
  AbrePallets();
}

// Closes the query first, because new parameter values only take effect when it is opened again.
// The product goes in as text: an empty field gives "0", the very value the SQL compares with to
// skip the filter.
void TF_ConsultaPallet::AbrePallets() {
  Q_Pallet.Close();
  Q_Pallet.ParamByName("ID_PALLET").SetAsFloat(std::trunc(NumEdit1->Value()));
  Q_Pallet.ParamByName("CODIGO_PRODUTO").SetAsString(rtl::FormatFloat("0", std::trunc(NumEdit2->Value())));
  Q_Pallet.Open();
}
