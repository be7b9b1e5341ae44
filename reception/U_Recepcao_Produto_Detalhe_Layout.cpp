// How the reception type, the entry form and the document type lay the
// detail window out. The rules stand as tables; positions are the form's.
#include <memory>

#include "core/U_Login.h"
#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"
#include "reception/Auxiliares.h"
#include "reception/Consulta.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {

using reception::auxiliar::kSemPermissao;

// Where the document-type group and the document stand for a type.
enum class Documento { Ao_lado, Oculto, Transferencia, Armazenagem, Rastreado };
// Regra leaves the warehouse to the company parameter (free, or fixed to the default);
// Desabilitado locks it whatever the parameter says.
enum class Almoxarifado { Regra, Desabilitado };

struct LayoutTipo {
  char tipo;
  bool pedido;       // the order-number group is visible
  int ordem_compra;  // 0 hidden, 1 visible, 2 visible and disabled
  Almoxarifado almoxarifado;
  Documento documento;
};

// One row per reception type. For example, 'R' hides the order-number group, shows the
// purchase-order row disabled and locks the warehouse. A type without a row skips the whole
// per-type step of AplicaTipoRecepcao, so a new type needs a row here and a case in the switch
// there.
constexpr LayoutTipo kLayouts[] = {
    {'A', false, 0, Almoxarifado::Regra, Documento::Armazenagem},
    {'C', false, 1, Almoxarifado::Regra, Documento::Ao_lado},
    {'D', true, 0, Almoxarifado::Regra, Documento::Ao_lado},
    {'E', false, 1, Almoxarifado::Regra, Documento::Transferencia},
    {'M', false, 1, Almoxarifado::Desabilitado, Documento::Ao_lado},
    {'R', false, 2, Almoxarifado::Desabilitado, Documento::Rastreado},
    {'X', false, 0, Almoxarifado::Regra, Documento::Ao_lado},
};

// The size test comes first, so an empty or longer text matches nothing and gives null. The
// pointer refers to the constant table and needs no release.
const LayoutTipo* LayoutDe(const std::string& tipo) {
  for (const LayoutTipo& l : kLayouts)
    if (tipo.size() == 1 && l.tipo == tipo[0]) return &l;
  return nullptr;
}

// Changes Enabled as well as the colour; ReadOnly is set just on controls that are edits. Compare
// SomenteLeitura, which leaves Enabled alone, so a field disabled earlier stays disabled after it.
void Editavel(ui::WinControl* c, bool editavel) {
  c->Enabled = editavel;
  if (auto* e = dynamic_cast<ui::CustomEdit*>(c)) e->ReadOnly = !editavel;
  c->Color = editavel ? ui::colors::White : ui::colors::BtnFace;
}

void SomenteLeitura(ui::CustomEdit* c, bool so_leitura) {
  c->ReadOnly = so_leitura;
  c->Color = so_leitura ? ui::colors::BtnFace : ui::colors::White;
}

void Posiciona(ui::Control* c, int left, int top) {
  c->Left = left;
  c->Top = top;
}

}  // namespace

// Guards the header writes in this file: the layout is also applied to a reception that is merely
// being viewed, whose dataset must not be written.
bool TF_Recepcao_Produto_Detalhe::Editando() const {
  const data::DataSetState s = lista_->MainTable.State();
  return s == data::DataSetState::Edit || s == data::DataSetState::Insert;
}

// An inactive table, an absent column and a null all come back as an empty string, so callers can
// compare letters without checking first but cannot tell these cases apart.
std::string TF_Recepcao_Produto_Detalhe::Cabecalho(std::string_view coluna) const {
  const data::Query& t = lista_->MainTable;
  if (!t.Active()) return {};
  const data::Field* f = t.FindField(coluna);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// Outside edit and insert the value is dropped silently, which lets the layout code call it
// without asking for the state.
void TF_Recepcao_Produto_Detalhe::DefineCabecalho(std::string_view coluna, const rtl::Variant& valor) {
  if (!Editando()) return;
  lista_->MainTable.FieldByName(coluna).SetValue(valor);
}

// Writes the button's stored value to the header while it is being edited, and moves the group in
// either case. The column is set before the index, so code that reacts to the index finds the
// header up to date.
void TF_Recepcao_Produto_Detalhe::DefineFormaEntrada(int indice) {
  if (Editando()) lista_->MainTable.FieldByName("Forma Entrada").SetText(rgFormaEntrada->ButtonValue(indice));
  rgFormaEntrada->ItemIndex = indice;
}

// No parameter row, an absent column and a null all count as 0, so a test such as == 1 reads a
// missing parameter as switched off.
int TF_Recepcao_Produto_Detalhe::ParametroLista(std::string_view coluna) const {
  const data::Query& p = lista_->Q_Parametros;
  if (!p.Active() || p.IsEmpty()) return 0;
  const data::Field* f = p.FindField(coluna);
  return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Lays the window out for the header's reception type. The steps depend on their order: step 3
// enables the header fields again so that locks from a previous type do not linger, step 5 applies
// the type's own row, and step 6 overrides both for 'R'. Nothing happens until the window is
// active.
void TF_Recepcao_Produto_Detalhe::AplicaTipoRecepcao() {
  if (!ativo) return;
  const std::string tipo = Cabecalho("Tipo Recepção");
  const bool v2 = lista_->VERSAO_CONTROLE_ESTOQUE == 2;
  const bool inserindo = lista_->MainTable.State() == data::DataSetState::Insert;
  const LayoutTipo* layout = LayoutDe(tipo);

  // 1. Export button and the entry-form group.
  pnlTopoProdutos->Visible = tipo == "X";
  if (tipo == "A") localizaArmazenagem(false);
  rgFormaEntrada->Enabled = tipo != "X";

  // 2. Entry-form buttons.
  if (!v2) {
    // This reception type index forces the first entry form and locks the group, also for a
    // reception that already exists.
    if (lista_->rgTipoRecepcao->ItemIndex() == 2) {
      DefineFormaEntrada(0);
      rgFormaEntrada->Enabled = false;
    } else {
      rgFormaEntrada->SetButtonEnabled(0, tipo != "M");
      rgFormaEntrada->SetButtonEnabled(3, tipo == "C");
      // A new material reception starts on button 1, since button 0 has just been disabled for
      // 'M'; the other types start on 0.
      if (inserindo) DefineFormaEntrada(tipo == "M" ? 1 : 0);
    }
  } else if (inserindo) {
    DefineFormaEntrada(0);
  }

  // 3. The header fields a type may lock again below.
  for (ui::WinControl* c :
       std::initializer_list<ui::WinControl*>{DBEdit1, DBEdit4, DBEdit6, DBEdit8, DBEdit5, DBEdit10, DBMemo1})
    c->Enabled = true;
  for (ui::Control* c : std::initializer_list<ui::Control*>{B_Entidade, B_OrdemCompra, SpeedButton1, btnRomaneio})
    c->Enabled = true;

  // 4. Document panels, captions and the plate with its truck-scale ticket.
  AplicaTipoDocumento();
  Label25->Visible = true;
  Label26->Visible = true;
  pnlSIF->Visible = false;
  // The plate becomes read-only and the weighing ticket controls appear when the parameter asks
  // for it and the plate field is enabled. It reads the field's current state, so it has to be
  // called again after DBEdit10 is enabled or disabled.
  auto regra_placa = [this] {
    const bool ticket = DBEdit10->Enabled() && ParametroLista("SOLICITA_PLACA_RECEPCAO") == 1;
    if (DBEdit10->Enabled()) SomenteLeitura(DBEdit10, ticket);
    for (ui::Control* c : std::initializer_list<ui::Control*>{lblPesagem, edtPesagem, btnPesagem}) c->Visible = ticket;
  };
  regra_placa();

  // 5. Per type.
  auto regra_almoxarifado = [&] {
    // With the parameter at 1, the default warehouse is written to a header in edit and the
    // field's exit handler is run on it, as if the user had typed it; then the field is locked.
    // With another value the user chooses freely.
    if (ParametroLista("UTILIZA_ALMOX_PADRAO_RECEPCAO") != 1) {
      Editavel(dbAlmoxarifado, true);
      B_Almoxarifado->Enabled = true;
      return;
    }
    if (Editando()) {
      lista_->MainTable.FieldByName("Código Almoxarifado")
          .SetValue(lista_->Q_Parametros.FieldByName("ALMOXARIFADO_PADRAO_RECEPCAO").Value());
      dbAlmoxarifadoExit(dbAlmoxarifado);
    }
    SomenteLeitura(dbAlmoxarifado, true);
    B_Almoxarifado->Enabled = false;
  };
  auto documento_ao_lado = [&] {
    rgTipoDocumento->Enabled = false;
    pnlTipoDocumento->Visible = true;
    if (inserindo) DefineCabecalho("TIPO_DOCUMENTO", "N");
    // The four document panels share one position because AplicaTipoDocumento shows at most one of
    // them at a time.
    Posiciona(Label3, 301, 133);
    for (ui::Control* p : std::initializer_list<ui::Control*>{pnlNota, pnlRomaneio, pnlPedExportacao, pnlOvExportacao})
      Posiciona(p, 359, 128);
  };
  // Takes the positions as arguments because type 'A' places the document 25 pixels higher than
  // the others: 108 and 103 instead of 133 and 128.
  auto documento_oculto = [&](int left_label, int top_label, int left_painel, int top_painel) {
    if (inserindo) DefineCabecalho("TIPO_DOCUMENTO", "N");
    pnlTipoDocumento->Visible = false;
    Posiciona(Label3, left_label, top_label);
    for (ui::Control* p : std::initializer_list<ui::Control*>{pnlNota, pnlRomaneio, pnlPedExportacao, pnlOvExportacao})
      Posiciona(p, left_painel, top_painel);
  };
  // The counter depends on the entry form, so step 2 must have settled the group's index before
  // this runs. The weighing box follows the category panel: a panel 40 high gives 150.
  auto produtos = [&] {
    GroupBoxProdutos->Visible = true;
    GroupBoxProdutos->Align = ui::Align::Client;
    pnlContador->Visible = rgFormaEntrada->ItemIndex() == 0;
    GroupBoxMateriais->Visible = false;
    GroupBoxPesagem->Height = pnlCategoriaRecepcao->Height() + 110;
  };
  // Undoes the locks that 'D' and 'M' put on the packing list and the destination, which would
  // otherwise remain after a change of type.
  auto documento_editavel = [&] {
    DBEdit3->Enabled = true;
    if (btnNota->Visible()) btnNota->Enabled = true;
    Editavel(dbRomaneio, true);
    DBEdit4->Visible = true;
    Label4->Visible = true;
    Editavel(dbDestino, true);
    b_Destino->Enabled = true;
  };

  if (layout) {
    for (ui::Control* c : std::initializer_list<ui::Control*>{Label2, DBEdit2, B_Pedido}) c->Visible = layout->pedido;
    // Value 2 shows the row and then disables what step 3 enabled; value 1 leaves it enabled, and
    // 0 hides it.
    for (ui::Control* c : std::initializer_list<ui::Control*>{Label10, DBEdit6, DBEdit8, B_OrdemCompra}) {
      c->Visible = layout->ordem_compra != 0;
      if (layout->ordem_compra == 2) c->Enabled = false;
    }
    if (layout->almoxarifado == Almoxarifado::Regra) {
      regra_almoxarifado();
    } else {
      dbAlmoxarifado->Enabled = false;
      B_Almoxarifado->Enabled = false;
    }
    Documento doc = layout->documento;
    // Version 2 ignores the document column of the table: the group is hidden for every type that
    // has a row.
    if (v2) doc = Documento::Oculto;
    switch (doc) {
      case Documento::Ao_lado:
        documento_ao_lado();
        break;
      case Documento::Oculto:
        documento_oculto(31, 133, 89, 128);
        break;
      case Documento::Armazenagem:
        // An empty document type also differs from "N" and so puts the group beside the document.
        if (Cabecalho("TIPO_DOCUMENTO") != "N")
          documento_ao_lado();
        else
          documento_oculto(31, 108, 89, 103);
        break;
      case Documento::Transferencia:
        // A null country code counts as different from 5860 and takes the first branch, where the
        // user may choose the document type and a new reception starts with "R".
        if (lista_->codigoPaisEmpresa.IsNull() || lista_->codigoPaisEmpresa.AsInteger() != 5860) {
          rgTipoDocumento->Enabled = true;
          pnlTipoDocumento->Visible = true;
          if (inserindo) DefineCabecalho("TIPO_DOCUMENTO", "R");
          Posiciona(Label3, 301, 133);
          for (ui::Control* p :
               std::initializer_list<ui::Control*>{pnlNota, pnlRomaneio, pnlPedExportacao, pnlOvExportacao})
            Posiciona(p, 359, 128);
        } else {
          documento_oculto(31, 133, 89, 128);
        }
        break;
      case Documento::Rastreado:
        documento_ao_lado();
        break;
    }
    // Type 'X' hides the order row, so its controls are left where they stand.
    if (layout->tipo != 'X') {
      Posiciona(Label10, 17, Label10->Top());
      DBEdit6->Left = 93;
      DBEdit8->Left = 136;
      B_OrdemCompra->Left = 200;
    }
    switch (layout->tipo) {
      case 'A':
      case 'E':
        documento_editavel();
        produtos();
        break;
      case 'C':
        documento_editavel();
        produtos();
        pnlSIF->Visible = ParametroLista("SOLICITA_SIF_COMPRA_PRODUTOS") == 1;
        break;
      case 'D':
        DBEdit3->Enabled = true;
        dbRomaneio->Enabled = false;
        dbRomaneio->Color = ui::colors::BtnFace;
        DBEdit4->Visible = true;
        Editavel(dbDestino, true);
        b_Destino->Enabled = true;
        produtos();
        break;
      case 'M':
        Editavel(dbRomaneio, true);
        DBEdit4->Visible = true;
        SomenteLeitura(dbDestino, true);
        b_Destino->Enabled = false;
        GroupBoxProdutos->Visible = false;
        GroupBoxMateriais->Visible = true;
        GroupBoxMateriais->Align = ui::Align::Client;
        GroupBoxPesagem->Height = pnlCategoriaRecepcao->Height() + 110;
        // A material reception has no destination, so the three columns are emptied together;
        // clearing just one would leave a code, a description and an id that disagree.
        if (Editando()) {
          for (const char* c : {"CODIGO_DESTINO", "DESCRICAO_DESTINO_RECEPCAO", "ID_DESTINO_RECEPCAO_PRODUTO"})
            lista_->MainTable.FieldByName(c).Clear();
        }
        break;
      // Little is done here because step 6 sets the rest for this type, after the entry form has
      // been applied.
      case 'R':
        rgTipoDocumento->Enabled = false;
        break;
      case 'X':
        pnlSIF->Visible = false;
        documento_editavel();
        produtos();
        break;
    }
  }

  // 6. Tracked product.
  if (tipo == "R") {
    // Has to come before the settings below, which override it: for the first entry form it
    // resumes the reader, unticks the automatic weight and disables the hook box, and the
    // following lines close the port, tick the weight and enable the box.
    AplicaFormaEntrada();
    Panel1->Enabled = true;
    b_Detalhe->Enabled = true;
    for (ui::Control* c : std::initializer_list<ui::Control*>{AdrockDBDateTimeEdit1,
                                                              DBEdit1,
                                                              DBEdit6,
                                                              DBEdit8,
                                                              B_OrdemCompra,
                                                              B_Entidade,
                                                              B_Almoxarifado,
                                                              b_Destino,
                                                              SpeedButton1,
                                                              rgFormaEntrada,
                                                              dbAlmoxarifado,
                                                              dbDestino,
                                                              DBEdit5,
                                                              DBEdit10,
                                                              dbRomaneio,
                                                              btnRomaneio,
                                                              DBMemo1,
                                                              DBEdit3,
                                                              btnNota,
                                                              DBEdit4})
      c->Enabled = false;
    // DBEdit10 has just been disabled, so this second call hides the ticket controls that step 4
    // may have shown.
    regra_placa();
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{pnlOvExportacao, pnlPedExportacao, pnlRomaneio, Label2, DBEdit2, B_Pedido,
                                             Label25, Label26, pnlTopoProdutos, pnlMaterial})
      c->Visible = false;
    produtos();
    cbGancheira->Enabled = true;
    SpinGancheira->Enabled = cbGancheira->Checked();
    FecharPorta(ComPortLeitor);
    edPeso->ReadOnly = true;
    cbPesoAutomatico->Checked = true;
    cbImprimeEtq->Checked = true;
    cbImprimeEtq->Enabled = false;
    cbPortaImpressora->ItemIndex = cbPortaImpressora->Items().IndexOf("TSPRN");
    if (edProduto->CanFocus()) edProduto->SetFocus();
  }

  // 7. Export and sales-order panels.
  pnlPedLocalExportacao->Visible = tipo == "X";
  pnlPedidoLocalVenda->Visible = tipo == "A";
  // The box mirrors whether the header holds a sales order. Its handler is called directly, so the
  // dependent controls are set even when the tick did not change.
  ckbPedidoVenda->Checked = !Cabecalho("SEQUENCIAL_PEDIDO_VENDA").empty();
  ckbPedidoVendaClick(ckbPedidoVenda);

  // 8. Label printer.
  const bool etiqueta = (tipo == "C" || tipo == "D" || tipo == "E" || tipo == "X") && cbImprimeEtq->Checked();
  pnlPortaImpressora->Visible = etiqueta;
  pnlLayoutIndustrializado->Visible = etiqueta;

  // 9. The document type's own handler puts the header into edit.
  if (!v2) {
    rgTipoDocumento->SetButtonEnabled(1, tipo != "X");
    // A header still in browse goes into edit here, after the writes of step 5 that Editando
    // guards. The handler also runs AplicaTipoDocumento again, so the panels match the type those
    // writes may have changed.
    rgTipoDocumentoClick(rgTipoDocumento);
  }

  // 10. Weighing panel and grids.
  AplicaPainelPesagem();
  AtualizaGradesItens();

  // 11. Slaughter date, validity and lot.
  struct Opcional {
    const char* parametro;
    ui::Control* campo;
    ui::Control* rotulo;
  };
  const Opcional opcionais[] = {{"UTILIZA_DATA_ABATE_RECEPCAO", cxDataAbate, lblDataAbate},
                                {"UTILIZA_DATA_VALIDADE_RECEPCAO", cxDataValidade, lblDataValidade},
                                {"UTILIZA_NUMERO_LOTE_RECEPCAO", EdtNumeroLote, lblNumeroLote}};
  // A field that is switched off is emptied as well as hidden, so that no value typed under
  // another type stays behind unseen. The casts choose how: null for a date, empty text for an
  // edit. Type 'R' hides all three whatever the parameters say.
  for (const Opcional& o : opcionais) {
    const bool visivel = ParametroLista(o.parametro) == 1 && tipo != "R";
    o.campo->Visible = visivel;
    o.rotulo->Visible = visivel;
    if (!visivel) {
      if (auto* d = dynamic_cast<ui::DateEdit*>(o.campo)) d->SetValue(rtl::Variant::Null());
      if (auto* e = dynamic_cast<ui::Edit*>(o.campo)) e->Text = "";
    }
  }

  // 12.
  TravaDocumentoTransferencia();

  // 13. Livestock supplier on the order row.
  bool pecuarista = false;
  // The parameter is queried just for this type index; for the others the supplier controls are
  // hidden without a trip to the database. No parameter row counts as no.
  if (lista_->rgTipoRecepcao->ItemIndex() == 3) {
    reception::Consulta q(
        "SELECT /*PRG #315*/ NVL(P.SOLICITA_PECUARISTA_RECEPCAO, 0) FROM MORVO_VEN.PARAMETROS P "
        "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
    q.Open();
    pecuarista = !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{Label33, dbPecuarista, btnPecuarista, DBTextPecuarista})
    c->Visible = pecuarista;
  if (pecuarista) {
    Posiciona(Label33, 301, 108);
    Posiciona(dbPecuarista, 362, 105);
    Posiciona(btnPecuarista, 467, 105);
    Posiciona(DBTextPecuarista, 490, 108);
  }
}

// Sets up weighing and reading for the chosen entry form. Forms 0 and 4 work with the reader and
// resume it, 1 and 3 close its port and keep the weight read-only, and 2 lets the weight be typed,
// for products after a check of the user's right. Common state is reset first, so that each case
// needs to set just what differs.
void TF_Recepcao_Produto_Detalhe::AplicaFormaEntrada() {
  if (!ativo) return;
  const std::string tipo = Cabecalho("Tipo Recepção");
  LedProduto->Color = ui::colors::Gray;
  B_Pesagem->Enabled = false;
  pnlImportacaoProdutosArmazenagem->Visible = false;
  const int forma = rgFormaEntrada->ItemIndex();
  cbPesoAutomatico->Enabled = forma == 1;
  codigoPesagemAntigo = 0;
  pnlTopoCodBar->Visible = forma == 0 && parametroPeriferico.TipoLeitor == "L";

  auto gancheira = [this] {
    cbGancheira->Enabled = true;
    SpinGancheira->Enabled = cbGancheira->Checked();
  };
  auto caixa_pesagem = [this](bool visivel) {
    GroupBoxPesagem->Visible = visivel;
    GroupBoxPesagem->Enabled = visivel;
  };
  switch (forma) {
    case 0:
    case 4: {
      cbPesoAutomatico->Checked = false;
      vLoginManual = false;
      // A type 'E' reception whose parameter asks for confirmation shows the weighing box although
      // the reader is in use, but disabled, with the automatic weight left selectable.
      const bool confirma = tipo == "E" && ParametroLista("CONFIRMAR_PESO_TRANSFERENCIA") == 1;
      GroupBoxPesagem->Visible = confirma;
      if (confirma) {
        GroupBoxPesagem->Enabled = false;
        cbPesoAutomatico->Enabled = true;
        pnlProduto->Enabled = false;
      }
      SpinGancheira->SetValue(1);
      SpinGancheira->Enabled = false;
      cbGancheira->Checked = false;
      cbGancheira->Enabled = false;
      RetomaLeitor();
      AplicaPainelPesagem();
      FocaLeitorTeclado();
      // Form 4 is form 0 plus the import panel, which was hidden at the top for the other forms.
      if (forma == 4) pnlImportacaoProdutosArmazenagem->Visible = true;
      break;
    }
    case 1:
      vLoginManual = false;
      caixa_pesagem(true);
      pnlProduto->Visible = true;
      pnlProduto->Enabled = true;
      gancheira();
      FecharPorta(ComPortLeitor);
      edPeso->ReadOnly = true;
      edPeso->SetValue(0);
      edPesoMaterial->ReadOnly = true;
      // With this protocol value the weighing starts as soon as the form is chosen, and the
      // caption tells the user that the scale is awaited.
      if (parametroPeriferico.protocoloBalancaPrix == 1) {
        IniciaPesagem();
        lblPeso->Caption = "Aguardando Pesagem...";
      }
      AplicaPainelPesagem();
      break;
    case 2:
      if (dbRomaneio->CanFocus()) dbRomaneio->SetFocus();
      cbPesoAutomatico->Checked = false;
      gancheira();
      edPeso->ReadOnly = false;
      edPeso->SetValue(0);
      if (tipo != "M") {
        AplicaPainelPesagem();
        // The right is asked for just in an open reception and once per stay in manual entry:
        // vLoginManual remembers the grant until another entry form resets it.
        if (Cabecalho("Data Encerramento").empty() && !vLoginManual) {
          // Keeps this value when no login is shown because the user is already connected, so a
          // refusal then still brings the message. A cancelled login goes back without one.
          int resultado = TF_Login::kNaoDecidido;
          if (!lista_->vLoginConectou) {
            auto* login = ui::Create<TF_Login>(this);
            F_Login = login;
            try {
              login->Edit1->Enabled = false;
              login->ShowModal();
              resultado = login->MrResult;
            } catch (...) {
              // The global is cleared and the dialog freed on the failing path too, before the
              // error goes on, so F_Login does not point to a freed form.
              F_Login = nullptr;
              login->Free();
              throw;
            }
            F_Login = nullptr;
            login->Free();
          }
          // Reopened after the login, so that PESO_MANUAL is read afresh and not from a result
          // fetched before it.
          Q_Funcionario.Close();
          Q_Funcionario.Open();
          const bool pode = lista_->vLoginConectou && !Q_Funcionario.IsEmpty() &&
                            Q_Funcionario.FieldByName("PESO_MANUAL").AsInteger() == 1;
          if (pode) {
            vLoginManual = true;
            // While the window is still initialising, the grant is remembered but the box, the
            // port and the weight are left alone.
            if (!inicializando) {
              caixa_pesagem(true);
              FecharPorta(ComPortLeitor);
              edPeso->ReadOnly = false;
              edPeso->SetValue(0);
            }
          } else {
            if (resultado != TF_Login::kCancelado) ui::MessageDlg(kSemPermissao, ui::MsgDlgType::Error, ui::mbOK);
            // Without the right, both the group and an editable header go back to the first entry
            // form, so manual entry is not left selected.
            DefineFormaEntrada(0);
            if (GroupBoxProdutos->Visible()) GroupBoxProdutos->Align = ui::Align::Client;
            if (GroupBoxMateriais->Visible()) GroupBoxMateriais->Align = ui::Align::Client;
          }
        }
      } else {
        // Materials are weighed by hand without the login or the right that products need.
        caixa_pesagem(true);
        FecharPorta(ComPortLeitor);
        edPesoMaterial->ReadOnly = false;
        AplicaPainelPesagem();
        if (GroupBoxPesagem->Enabled() && pnlMaterial->Enabled() && edMaterial->CanFocus()) {
          try {
            edMaterial->SetFocus();
          } catch (const std::exception&) {
            // The material field may not take the focus yet.
          }
        }
      }
      break;
    case 3:
      vLoginManual = false;
      caixa_pesagem(true);
      gancheira();
      FecharPorta(ComPortLeitor);
      edPeso->ReadOnly = true;
      edPeso->SetValue(0);
      edProduto->Text = "";
      edPesoMaterial->ReadOnly = true;
      AplicaPainelPesagem();
      break;
    default:
      break;
  }
  cbPaletizar->Visible = true;
}

void TF_Recepcao_Produto_Detalhe::rgFormaEntradaChange(ui::Component*) {
  AplicaFormaEntrada();
  AplicaNumeroCaixaObrigatorio();
}

// Stores the chosen document type in the header, which it puts into edit if needed, and then shows
// the matching panel. AplicaTipoRecepcao calls it as well, so it also runs without a click.
void TF_Recepcao_Produto_Detalhe::rgTipoDocumentoClick(ui::Component*) {
  data::Query& t = lista_->MainTable;
  // A closed reception opened for view is only looked at.
  if (!t.Active() || t.IsEmpty() || lista_->Encerrou) {
    AplicaTipoDocumento();
    return;
  }
  if (!Editando()) t.Edit();
  // Follows the order of the group's buttons. "O" has no entry, and an index outside the three,
  // such as -1 for no selection, leaves the column as it is.
  static constexpr const char* kValores[] = {"R", "N", "P"};
  const int i = rgTipoDocumento->ItemIndex();
  if (i >= 0 && i < 3) t.FieldByName("TIPO_DOCUMENTO").SetText(kValores[i]);
  AplicaTipoDocumento();
}

// Shows the panel of the header's document type and, while the header is being edited, clears the
// columns of the other types so that a reception refers to one document. In version 2 the invoice
// panel is shown whatever the column holds.
void TF_Recepcao_Produto_Detalhe::AplicaTipoDocumento() {
  const std::string d = Cabecalho("TIPO_DOCUMENTO");
  const bool v2 = lista_->VERSAO_CONTROLE_ESTOQUE == 2;
  pnlNota->Visible = d == "N" || v2;
  pnlRomaneio->Visible = d == "R" && !v2;
  pnlPedExportacao->Visible = d == "P" && !v2;
  pnlOvExportacao->Visible = d == "O" && !v2;

  // The columns of the other documents are cleared.
  struct Limpeza {
    const char* documento;
    std::initializer_list<const char*> colunas;
  };
  static const Limpeza kLimpezas[] = {
      {"N", {"NUMERO_ROMANEIO", "SEQUENCIAL_PEDIDO_EXPORTACAO", "ID_ORDEM_VENDA"}},
      {"R", {"Número Nota Entrada", "Série", "SEQUENCIAL_PEDIDO_EXPORTACAO", "ID_ORDEM_VENDA"}},
      {"P", {"Número Nota Entrada", "Série", "NUMERO_ROMANEIO", "ID_ORDEM_VENDA"}},
      {"O", {"Número Nota Entrada", "Série", "NUMERO_ROMANEIO", "SEQUENCIAL_PEDIDO_EXPORTACAO"}},
  };
  // Version 2 uses the "N" row even if the column holds "R": the packing list number, export order
  // and sales order are cleared, and the invoice number and series kept.
  const std::string chave = v2 ? "N" : d;
  if (chave == "N") btnNota->Visible = true;
  // For a reception being viewed the panels have been switched by now, and its data stay
  // untouched.
  if (!Editando()) return;
  for (const Limpeza& l : kLimpezas) {
    if (chave != l.documento) continue;
    for (const char* c : l.colunas) {
      data::Field& f = lista_->MainTable.FieldByName(c);
      if (!f.IsNull()) f.Clear();
    }
  }
}

void TF_Recepcao_Produto_Detalhe::HabilitaAlmoxarifadoDestino() {
  const std::string tipo = Cabecalho("Tipo Recepção");
  if (tipo == "R") return;
  const bool padrao = ParametroLista("UTILIZA_ALMOX_PADRAO_RECEPCAO") == 1;
  const bool editando = lista_->MainTable.State() == data::DataSetState::Edit;
  // Type 'X' locks these fields once an existing reception is being edited; in the other states,
  // insert included, they are free.
  const bool livre = editando ? tipo != "X" : true;
  if (!padrao) {
    dbAlmoxarifado->Enabled = livre;
    B_Almoxarifado->Enabled = livre;
    SomenteLeitura(dbAlmoxarifado, !livre);
  } else {
    // With the default warehouse in force the field stays locked, even where the destination is
    // free.
    SomenteLeitura(dbAlmoxarifado, true);
    B_Almoxarifado->Enabled = false;
  }
  dbDestino->Enabled = livre;
  b_Destino->Enabled = livre;
  dbPedLocal->Enabled = livre;
}

// Works out which document fields of a type 'E' reception may still change; other types are left
// as they are. Without items everything is open. With items, an open reception keeps its number
// fields editable, but entry form "L" locks the document type and "B" does not. Other forms, and a
// closed reception with items, lock it all. Run it again whenever items are added or removed.
void TF_Recepcao_Produto_Detalhe::TravaDocumentoTransferencia() {
  if (Cabecalho("Tipo Recepção") != "E") return;
  const std::string forma = Cabecalho("Forma Entrada");
  const bool aberta = Cabecalho("Usuário Encerramento").empty() && Cabecalho("Data Encerramento").empty();
  // A query that is not open counts as having no items, so the fields are unlocked until it has
  // been opened and this is run again.
  const bool sem_itens = !Q_Item_Recepcao_Produto.Active() || Q_Item_Recepcao_Produto.IsEmpty();
  if (sem_itens || (forma == "B" && aberta)) {
    Editavel(DBEdit3, true);
    Editavel(DBEdit4, true);
    btnNota->Enabled = true;
    rgTipoDocumento->Enabled = true;
    rgTipoDocumento->Color = ui::colors::White;
  } else if (forma == "L" && aberta) {
    Editavel(DBEdit3, true);
    Editavel(DBEdit4, true);
    btnNota->Enabled = true;
    rgTipoDocumento->Enabled = false;
  } else {
    SomenteLeitura(DBEdit3, true);
    SomenteLeitura(DBEdit4, true);
    btnNota->Enabled = false;
    rgTipoDocumento->Enabled = false;
  }
}
