// Where the detail window's controls stand: the header's rows of captions
// and fields (the document panels' places follow the reception type, in
// U_Recepcao_Produto_Detalhe_Layout.cpp), the controls at the left, and the
// weighing, the grids and the palletizing frame in the rest.
#include <initializer_list>

#include "reception/Auxiliares.h"
#include "reception/U_FramePaletizar.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {

constexpr int kRotulo = 17;   // the header's captions
constexpr int kCampo = 93;    // its fields
constexpr int kRotulo2 = 296;  // the right-hand column's captions
constexpr int kCampo2 = 359;   // and fields

using reception::auxiliar::Caixa;

// A caption of its own for a header field that has none.
ui::Label* Legenda(ui::Component* dono, ui::WinControl* pai, std::string_view nome, std::string_view texto, int left,
                   int top) {
  auto* l = ui::New<ui::Label>(dono, nome, pai);
  l->Caption = std::string(texto);
  l->Font.Size = 7;
  Caixa(l, left, top + 4);
  return l;
}

}  // namespace

void TF_Recepcao_Produto_Detalhe::DispoeJanela() {
  Width = 1024;
  Height = 760;
  Panel1->Align = ui::Align::Top;
  Panel1->Height = 316;
  pnlControles->Align = ui::Align::Left;
  pnlControles->Width = 210;
  pnlClient->Align = ui::Align::Client;

  ui::WinControl* p = Panel1;
  // The captions in the header's small type: the fields stand where the
  // reception types put them, close after their captions.
  for (ui::Label* l : {Label33, Label2, Label10, Label3, Label4}) l->Font.Size = 7;
  int y = 6;
  Legenda(this, p, "lblCodigo", "Código", kRotulo, y);
  Caixa(DBText6, kCampo, y + 4, 70, 17);
  Caixa(edtTipoRecepcao, 170, y, 120);
  Legenda(this, p, "lblDataRecepcao", "Data", kRotulo2, y);
  Caixa(AdrockDBDateTimeEdit1, kCampo2, y, 110);
  y += 24;
  Legenda(this, p, "lblEntidade", "Entidade", kRotulo, y);
  Caixa(DBEdit1, kCampo, y, 70);
  Caixa(B_Entidade, 165, y, 23, 22);
  Caixa(DBText1, 192, y + 4, 420, 17);
  y += 24;
  Caixa(Label33, kRotulo, y + 4);
  Caixa(dbPecuarista, kCampo, y, 70);
  Caixa(btnPecuarista, 165, y, 23, 22);
  Caixa(DBTextPecuarista, 192, y + 4, 420, 17);
  y += 24;
  Caixa(Label2, kRotulo, y + 4);
  Caixa(DBEdit2, kCampo, y, 100);
  Caixa(B_Pedido, 195, y, 23, 22);
  y += 24;
  Caixa(Label10, kRotulo, y + 4);
  Caixa(DBEdit6, kCampo, y, 40);
  Caixa(DBEdit8, 136, y, 62);
  Caixa(B_OrdemCompra, 200, y, 23, 22);
  // The document row: the type beside the document, or the document alone
  // (the reception type moves them).
  y = 128;
  Caixa(pnlTipoDocumento, kRotulo, y - 2, 270, 34);
  pnlTipoDocumento->BevelOuter = ui::BevelCut::None;
  rgTipoDocumento->Align = ui::Align::Client;
  rgTipoDocumento->Columns = 3;
  Caixa(Label3, kRotulo2, y + 5);
  for (ui::Panel* d : {pnlNota, pnlRomaneio, pnlPedExportacao, pnlOvExportacao, pnlPedLocalExportacao}) {
    Caixa(d, kCampo2, y, 260, 26);
    d->BevelOuter = ui::BevelCut::None;
  }
  Caixa(DBEdit3, 0, 0, 90);
  Caixa(Label4, 98, 4);
  Caixa(DBEdit4, 130, 0, 40);
  Caixa(btnNota, 172, 0, 23, 22);
  Caixa(dbRomaneio, 0, 0, 90);
  Caixa(btnRomaneio, 92, 0, 23, 22);
  Caixa(dbPedExportacao, 0, 0, 90);
  Caixa(dbOvExportacao, 0, 0, 90);
  Caixa(btnOvExportacao, 92, 0, 23, 22);
  Caixa(dbPedLocal, 0, 0, 90);
  Caixa(btnPedLocal, 92, 0, 23, 22);
  y = 162;
  Caixa(rgFormaEntrada, kRotulo, y, 600, 36);
  rgFormaEntrada->Columns = 5;
  y = 205;
  Legenda(this, p, "lblAlmoxarifado", "Almoxarifado", kRotulo, y);
  Caixa(dbAlmoxarifado, kCampo, y, 60);
  Caixa(B_Almoxarifado, 155, y, 23, 22);
  Legenda(this, p, "lblDestino", "Destino", kRotulo2, y);
  Caixa(dbDestino, kCampo2, y, 60);
  Caixa(b_Destino, kCampo2 + 62, y, 23, 22);
  y += 24;
  Legenda(this, p, "lblTransportadora", "Transportad.", kRotulo, y);
  Caixa(DBEdit5, kCampo, y, 60);
  Caixa(SpeedButton1, 155, y, 23, 22);
  Legenda(this, p, "lblPlaca", "Placa", kRotulo2, y);
  Caixa(DBEdit10, kCampo2, y, 90);
  y += 24;
  Legenda(this, p, "lblPesagemCaminhao", "Pesagem", kRotulo, y);
  Caixa(edtPesagem, kCampo, y, 60);
  Caixa(btnPesagem, 155, y, 23, 22);
  Caixa(lblPesagem, 182, y + 4);
  Legenda(this, p, "lblCertificado", "Certificado", kRotulo2, y);
  Caixa(DBEdit7, kCampo2, y, 140);
  y += 24;
  Legenda(this, p, "lblObservacao", "Observação", kRotulo, y);
  Caixa(DBMemo1, kCampo, y, 520, 30);
  Caixa(pnlProcedencia, kRotulo, 314, 600, 24);
  Caixa(dbProcedencia, 76, 1, 60);
  Caixa(btnProcedencia, 138, 1, 23, 22);
  Caixa(dbtProcedencia, 165, 5, 400, 17);

  for (ui::Control* c : std::initializer_list<ui::Control*>{pnlTopoProdutos, pnlTopoCodBar, GroupBoxPesagem})
    c->Align = ui::Align::Top;
  // The weighing: the category on top, the large weight at the right, the
  // box, the product and the confirmation, then tare, weight, pieces, dates
  // and lot, then group and family.
  GroupBoxPesagem->Width = 800;
  // The category's row as high as its field: the group's own heading takes
  // the rest of the height the entry forms give it.
  pnlCategoriaRecepcao->Align = ui::Align::Top;
  pnlCategoriaRecepcao->Height = 30;
  GroupBoxPesagem->Height = pnlCategoriaRecepcao->Height() + 110;
  lblPeso->Align = ui::Align::Right;
  lblPeso->AutoSize = false;
  lblPeso->Width = 220;
  lblPeso->Alignment = ui::Alignment::Right;
  lblPeso->Font.Size = 28;
  lblPeso->Font.Style = ui::FontStyle::Bold;
  pnlProduto->Align = ui::Align::Client;
  pnlMaterial->Align = ui::Align::Client;
  Caixa(DBEditCategoria, 8, 4, 80);
  Caixa(SpeedButton4, 90, 4, 23, 22);
  Caixa(lblNumeroCaixa, 8, 0);
  Caixa(edtNumeroCaixa, 8, 13, 92);
  Caixa(btnNumeroCaixa, 102, 13, 23, 22);
  Caixa(lblProduto, 130, 0);
  Caixa(edProduto, 130, 13, 78);
  Caixa(B_Produto, 210, 13, 23, 22);
  Caixa(L_Produto, 234, 17, 180, 17);
  Caixa(lblTara, 8, 36);
  Caixa(edtTara, 8, 49, 80);
  auto* peso = ui::New<ui::Label>(this, "lblCampoPeso", pnlProduto);
  peso->Caption = "Peso <F6>";
  Caixa(peso, 100, 36);
  Caixa(edPeso, 100, 49, 90);
  Caixa(lblPecas, 200, 36);
  Caixa(edPecas, 200, 49, 60);
  Caixa(lblDataAbate, 270, 36);
  Caixa(cxDataAbate, 270, 49, 110);
  Caixa(lblDataValidade, 390, 36);
  Caixa(cxDataValidade, 390, 49, 110);
  Caixa(lblNumeroLote, 510, 36);
  Caixa(EdtNumeroLote, 510, 49, 120);
  Caixa(Label25, 8, 74);
  Caixa(lblDescricaoGrupo, 50, 74, 190, 17);
  Caixa(Label26, 250, 74);
  Caixa(lblDescricaoFamilia, 300, 74, 190, 17);
  Caixa(LedProduto, 420, 17, 16, 16);
  Caixa(B_Pesagem, 440, 12, 128, 24);
  GridProdutos->Align = ui::Align::Client;
  GridMateriais->Align = ui::Align::Client;
  // The read labels' counter under the products.
  pnlContador->Align = ui::Align::Bottom;
  pnlContador->Height = 32;
  Caixa(lblContador, 8, 9);
  Caixa(txtContador, 110, 9);
  Caixa(btnContador, 200, 3, 120, 26);
  // The palletizing frame at the right of the weighing and the grids.
  pnlPaletizar->Align = ui::Align::Right;
  pnlPaletizar->Width = 380;
}
