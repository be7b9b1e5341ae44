// The station's "&Paralização" command.
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoParalisacao.h"

void TF_ExpedicaoNovoDetalhe::LigaParalisacao() {
  B_Paralisacao->OnClick = [this](ui::Component* s) { B_ParalisacaoClick(s); };
}

void TF_ExpedicaoNovoDetalhe::B_ParalisacaoClick(ui::Component*) {
  // The owner declared next releases the window on return, also through an exception.
  F_ExpedicaoParalisacao = ui::Create<TF_ExpedicaoParalisacao>(this);
  ui::Owned<TF_ExpedicaoParalisacao> janela(F_ExpedicaoParalisacao.get());
  // Must be set before ShowModal, which returns only once the window is closed.
  janela->vSequencialPedido = Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
  janela->ShowModal();
}
