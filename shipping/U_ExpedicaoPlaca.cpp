/*
 * Asks for a truck's plate and looks up a weighing for it, leaving the outcome in members that the
 * opener reads after the modal window closes. Enter in MaskEdit1 clicks B_OK, whose handler runs
 * the query with sequencial_romaneio, so the opener sets that before showing.
 */
#include "shipping/U_ExpedicaoPlaca.h"

#include "core/library.h"
#include "platform/data/query.h"
#include "platform/rtl/text.h"
#include "platform/ui/keys.h"

ui::Ref<TF_ExpedicaoPlaca> F_ExpedicaoPlaca;

TF_ExpedicaoPlaca::TF_ExpedicaoPlaca(ui::Component* owner) : TFilter(owner) {
  SetName("F_ExpedicaoPlaca");
  Caption = "Placa";
  Width = 260;
  Height = 140;
  Label1 = ui::New<ui::Label>(this, "Label1", this);
  Label1->Caption = "Digite a Placa do Veículo:";
  Label1->Left = 16;
  Label1->Top = 40;
  MaskEdit1 = ui::New<ui::MaskEdit>(this, "MaskEdit1", this);
  MaskEdit1->CharCase = ui::CharCase::Upper;
  // Three letters, a space, a digit, a letter or digit, then two digits: both ABC 1234 and ABC
  // 1D23 fit in the 8 characters. The 1 keeps the space in Text, so the plate is compared with it.
  MaskEdit1->EditMask = "LLL 0A00;1;_";
  MaskEdit1->MaxLength = 8;
  MaskEdit1->Left = 16;
  MaskEdit1->Top = 58;
  MaskEdit1->Width = 100;
  MaskEdit1->TabOrder = 0;
  Label1->SetFocusControl(MaskEdit1);
  SetActiveControl(MaskEdit1);
  MaskEdit1->OnKeyDown = [this](ui::Component* s, uint16_t& key, ui::ShiftState shift) {
    MaskEdit1KeyDown(s, key, shift);
  };
}

void TF_ExpedicaoPlaca::FormKeyPress(ui::Component*, char32_t&) {}

void TF_ExpedicaoPlaca::MaskEdit1KeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_RETURN) B_OK->Click();
}

void TF_ExpedicaoPlaca::B_OKClick(ui::Component* sender) {
  TFilter::B_OKClick(sender);
  // Cleared before the blank check, so an earlier result does not survive a blank plate.
  id_pesagem = rtl::Variant::Null();
  const std::string placa = MaskEdit1->Text();
  if (rtl::Trim(placa).empty()) return;
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add("SELECT P.ID_PESAGEM FROM MORVO_PEC.PESAGEM P");
  q.SQL().Add(" WHERE NVL(P.PESO_BRUTO, 0) = 0");
  q.SQL().Add("   AND NVL(P.CANCELADO, 0) = 0");
  // Counts back 72 hours, not calendar days: on Thursday at 10:00 it reaches Monday at 10:00.
  q.SQL().Add("   AND P.DATA_CRIACAO BETWEEN SYSDATE - 3 AND SYSDATE");
  q.SQL().Add("   AND P.PLACA LIKE :PLACA");
  q.SQL().Add("   AND P.TARA > 0");
  q.SQL().Add("   AND (NOT EXISTS (SELECT 1 FROM MORVO_VEN.ROMANEIO R WHERE R.ID_PESAGEM = P.ID_PESAGEM)");
  // Lets a load list find again the weighing it is already bound to.
  q.SQL().Add("        OR EXISTS (SELECT 1 FROM MORVO_VEN.ROMANEIO R");
  q.SQL().Add(
      "                    WHERE R.ID_PESAGEM = P.ID_PESAGEM AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO))");
  q.SQL().Add(" ORDER BY P.DATA_CRIACAO, P.ID_PESAGEM DESC");
  q.ParamByName("PLACA").SetAsString(placa);
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(sequencial_romaneio.IsNull() ? 0 : sequencial_romaneio.AsDouble());
  q.Open();
  cancelou = false;
  pesagem_ok = !q.IsEmpty();
  if (pesagem_ok) id_pesagem = q.FieldByName("ID_PESAGEM").Value();
}

// Leaves id_pesagem as it was, so pesagem_ok decides whether it may be used.
void TF_ExpedicaoPlaca::B_CancelaClick(ui::Component* sender) {
  TFilter::B_CancelaClick(sender);
  pesagem_ok = false;
  cancelou = true;
}
