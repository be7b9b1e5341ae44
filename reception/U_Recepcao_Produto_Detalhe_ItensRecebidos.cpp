// The detail window's item dialogs ("&Detalhes") and its reversal window
// ("&Estornar"), each followed by the item grid read again.
#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/Bases5.h"
#include "platform/rtl/text.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Detalhe_Item.h"
#include "reception/U_Recepcao_Produto_Detalhe_Material_Item.h"
#include "reception/U_Recepcao_Produto_Estornar.h"

// The button and the popup item of each action share one handler, so a change in b_DetalheClick or
// btnEstornarClick reaches both.
void TF_Recepcao_Produto_Detalhe::CriaItensRecebidos() {
  Detalhes1 = CriaItem(this, PopupMenu1, "Detalhes1", "Detalhes");
  Estornar1 = CriaItem(this, PopupMenu1, "Estornar1", "Estornar");
  b_Detalhe->OnClick = [this](ui::Component* s) { b_DetalheClick(s); };
  Detalhes1->OnClick = [this](ui::Component* s) { b_DetalheClick(s); };
  btnEstornar->OnClick = [this](ui::Component* s) { btnEstornarClick(s); };
  Estornar1->OnClick = [this](ui::Component* s) { btnEstornarClick(s); };
  btnRecepcaoProdutoArmazenagem->OnClick = [this](ui::Component* s) { btnRecepcaoProdutoArmazenagemClick(s); };
}

namespace {

// Frees a dialog made per use however the action ends, clearing its global.
template <class T>
struct Libera {
  // Held by reference, so the destructor sees the dialog the global points to at that moment and
  // can reset the global itself. A null global frees nothing.
  ui::Ref<T>& global;
  ~Libera() {
    if (T* d = global.get()) ui::Component::Free(d);
    global = nullptr;
  }
};

}  // namespace

// Opens the product or the material dialog, depending on which group box is visible, for the
// current row of that grid. After the dialog closes, the grid is read again and put back on the
// same row.
void TF_Recepcao_Produto_Detalhe::b_DetalheClick(ui::Component*) {
  const bool leitor = LetraFormaEntrada() == "L";
  if (leitor) PausaLeitor();
  // Resumes the reader on every way out, including the early returns for an empty grid and an
  // exception from a dialog. It is declared before Libera, so the dialog is already freed when the
  // reader starts again.
  struct Retoma {
    TF_Recepcao_Produto_Detalhe* d;
    bool leitor;
    ~Retoma() {
      if (leitor) d->RetomaLeitor();
    }
  } retoma{this, leitor};
  const rtl::Variant id = lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value();
  const double recepcao = id.IsNullOrEmpty() ? 0 : id.AsDouble();
  const bool encerrada = RecepcaoEncerrada(recepcao);
  if (GroupBoxProdutos->Visible()) {
    if (!Q_Item_Recepcao_Produto.Active() || Q_Item_Recepcao_Produto.IsEmpty()) return;
    // Copied before the dialog opens, because the query is closed and reopened afterwards and
    // Locate needs the key to find the row again.
    const double produto = Q_Item_Recepcao_Produto.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
    F_Recepcao_Produto_Detalhe_Item = ui::Create<TF_Recepcao_Produto_Detalhe_Item>(&core::App(), lista_);
    {
      Libera<TF_Recepcao_Produto_Detalhe_Item> libera{F_Recepcao_Produto_Detalhe_Item};
      F_Recepcao_Produto_Detalhe_Item->Abre(recepcao, produto,
                                            Q_Item_Recepcao_Produto.FieldByName("CODIGO_PRODUTO").AsString() + " - " +
                                                Q_Item_Recepcao_Produto.FieldByName("DESCRICAO").AsString());
      F_Recepcao_Produto_Detalhe_Item->B_Exclui->Enabled = !encerrada;
      F_Recepcao_Produto_Detalhe_Item->B_Altera->Enabled = !encerrada;
      F_Recepcao_Produto_Detalhe_Item->ShowModal();
    }
    Q_Item_Recepcao_Produto.Close();
    Q_Item_Recepcao_Produto.Open();
    Q_Item_Recepcao_Produto.Locate("SEQUENCIAL_PRODUTO", rtl::Variant(produto));
    // Must follow the reopening, as it decides by whether the grid has rows: when the last box of
    // a type E reception was deleted, the document fields become editable again.
    TravaDocumentoTransferencia();
  } else if (GroupBoxMateriais->Visible()) {
    if (!Q_Item_Recepcao_Material.Active() || Q_Item_Recepcao_Material.IsEmpty()) return;
    const rtl::Variant material = Q_Item_Recepcao_Material.FieldByName("CODIGO_MATERIAL").Value();
    F_Recepcao_Produto_Detalhe_Material_Item =
        ui::Create<TF_Recepcao_Produto_Detalhe_Material_Item>(&core::App(), lista_);
    {
      Libera<TF_Recepcao_Produto_Detalhe_Material_Item> libera{F_Recepcao_Produto_Detalhe_Material_Item};
      // The dialog title uses the name from the material table; a material without one is passed
      // on as an empty string.
      const rtl::Variant nome = BuscaValor("MORVO_MAT.MATERIAL", "NOME", "CODIGO_MATERIAL", "", material);
      F_Recepcao_Produto_Detalhe_Material_Item->Abre(recepcao, material.AsDouble(),
                                                     nome.IsNullOrEmpty() ? std::string() : nome.AsString());
      F_Recepcao_Produto_Detalhe_Material_Item->B_Exclui->Enabled = !encerrada;
      F_Recepcao_Produto_Detalhe_Material_Item->ShowModal();
    }
    Q_Item_Recepcao_Material.Close();
    Q_Item_Recepcao_Material.Open();
    Q_Item_Recepcao_Material.Locate("CODIGO_MATERIAL", material);
  }
}

void TF_Recepcao_Produto_Detalhe::btnEstornarClick(ui::Component*) {
  UltimaTag.clear();
  // A serial port is taken exclusively: the reversal reads the station's
  // reader while it shows, and the window takes it back afterwards.
  const bool leitor = ComPortLeitor->Connected();
  if (leitor) ComPortLeitor->Close();
  F_Recepcao_Produto_Estornar = ui::Create<TF_Recepcao_Produto_Estornar>(&core::App(), this, lista_);
  // Shared by the normal and the failing path. The reader is resumed just when it was connected on
  // entry, and after the reversal window is freed, so that both do not hold the port together. The
  // lock on the transfer document is worked out again from the reread grid.
  auto depois = [this, leitor] {
    if (TF_Recepcao_Produto_Estornar* e = F_Recepcao_Produto_Estornar.get()) ui::Component::Free(e);
    F_Recepcao_Produto_Estornar = nullptr;
    UltimaTag.clear();
    if (leitor) RetomaLeitor();
    if (Q_Item_Recepcao_Produto.Active()) {
      Q_Item_Recepcao_Produto.Close();
      Q_Item_Recepcao_Produto.Open();
      TravaDocumentoTransferencia();
    }
  };
  try {
    F_Recepcao_Produto_Estornar->ShowModal();
  } catch (...) {
    // Released, tag cleared and grid reread before the error goes on.
    try {
      // A standard exception raised while cleaning up is dropped here, so that the caller receives
      // the error that ended the dialog and not a later one.
      depois();
    } catch (const std::exception&) {
    }
    throw;
  }
  depois();
}
