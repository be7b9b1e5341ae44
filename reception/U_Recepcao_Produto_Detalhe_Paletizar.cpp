// The palletizing frame's place in the detail window and its hotkeys.
#include <memory>

#include "platform/ui/keys.h"
#include "reception/U_FramePaletizar.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {

// The product of the products grid's current row; 0 without rows.
double ProdutoAtual(const data::Query& itens) {
  // The closed query is tested before its rows are. A row with a null product also gives 0, so
  // callers cannot tell it from an empty grid.
  if (!itens.Active() || itens.IsEmpty()) return 0;
  const data::Field& f = itens.FieldByName("SEQUENCIAL_PRODUTO");
  return f.IsNull() ? 0 : f.AsFloat();
}

}  // namespace

void TF_Recepcao_Produto_Detalhe::CriaPaletizar() {
  pnlPaletizar = ui::New<ui::Panel>(this, "pnlPaletizar", pnlClient);
  pnlPaletizar->Visible = false;
  F_FramePaletizar1 = ui::New<TF_FramePaletizar>(this, "F_FramePaletizar1", pnlPaletizar);
  F_FramePaletizar1->Align = ui::Align::Client;
  // The addressing window reads the same serial port as this window's reader.
  auto retomar = std::make_shared<bool>(false);
  // Both callbacks share one flag, held by a shared pointer because it must outlive this function.
  // It records whether the reader was open, so a port that was closed beforehand is not reopened.
  F_FramePaletizar1->LiberaLeitor = [this, retomar] {
    *retomar = ComPortLeitor->Connected();
    if (*retomar) ComPortLeitor->Close();
  };
  F_FramePaletizar1->RetomaLeitor = [this, retomar] {
    if (*retomar) RetomaLeitor();
    *retomar = false;
  };
  OnKeyDown = [this](ui::Component* s, uint16_t& key, ui::ShiftState shift) { FormKeyDown(s, key, shift); };
}

// 0 stands in for a missing company, product or reception, so the frame can be prepared with an
// empty list.
void TF_Recepcao_Produto_Detalhe::PreparaFramePaletizar() {
  const data::Query& t = lista_->MainTable;
  const double id = t.Active() && !t.IsEmpty() ? t.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat() : 0;
  const rtl::Variant empresa = lista_->EmpresaEscolhida();
  F_FramePaletizar1->PrepararFrame(empresa.IsNull() ? 0 : empresa.AsDouble(), ProdutoAtual(Q_Item_Recepcao_Produto), 1,
                                   0, id, "R");
}

// TeclaCodigoManual gets each key first, even while the pallet panel is hidden; the pallet keys
// work only while it shows.
void TF_Recepcao_Produto_Detalhe::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState shift) {
  TeclaCodigoManual(key, shift);
  if (!pnlPaletizar->Visible()) return;
  TF_FramePaletizar& f = *F_FramePaletizar1;
  if (key == ui::VK_F3) {
    // Leaving here also skips the reload below, which is needed only after the close button has
    // run.
    if (!f.btnEncerrarPallet->Enabled()) return;
    f.btnEncerrarPallet->Click();
    const data::Query& t = lista_->MainTable;
    f.AtualizaGridPallet(ProdutoAtual(Q_Item_Recepcao_Produto), 1, 0,
                         t.Active() && !t.IsEmpty() ? t.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat() : 0);
  } else if (key == ui::VK_F8) {
    if (f.btnEtiquetaPallet->Enabled()) f.btnEtiquetaPallet->Click();
  } else if (key == ui::VK_F7) {
    if (f.btnEnderecarPallet->Enabled()) f.btnEnderecarPallet->Click();
  }
}
