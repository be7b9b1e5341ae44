// The stock-return window's show and close, its header checks and lookups,
// the entry form's layout and the window-wide keys.
#include <filesystem>
#include <functional>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/io/ini_file.h"
#include "platform/io/path_map.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"
#include "platform/ui/keys.h"
#include "reception/Auxiliares.h"
#include "reception/Consulta.h"
#include "reception/DetalheComum.h"
#include "reception/U_FramePaletizar.h"
#include "reception/U_Mensagem_Expedicao.h"
#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"
#include "reception/U_Recepcao_Produto.h"

using Janela = TF_RecepcaoProdutoDetalheRetornoEstoque;

namespace {

using reception::auxiliar::kArquivoPortaImpressora;

using reception::auxiliar::Caractere;

}  // namespace

// True while the header row is being changed or inserted. The exit handlers below test it before
// they write looked-up values back to the row.
bool Janela::Editando() const {
  const data::DataSetState s = lista_->MainTable.State();
  return s == data::DataSetState::Edit || s == data::DataSetState::Insert;
}

// A missing or blank company reads as 0, so the queries that take this value still get a valid
// number.
double Janela::Empresa() const {
  const rtl::Variant e = lista_->EmpresaEscolhida();
  return e.IsNullOrEmpty() ? 0 : e.AsDouble();
}

// Reads a column of the list window's current header row as text. The row belongs to lista_, not
// to this window.
std::string Janela::Cabecalho(std::string_view coluna) const {
  return lista_->MainTable.FieldByName(coluna).AsString();
}

// Returns 0 when the parameter query is closed, has no row or holds null. Callers compare with 1,
// so a setting that can't be read counts as switched off.
int Janela::ParametroLista(std::string_view coluna) const {
  const data::Query& q = lista_->Q_Parametros;
  if (!q.Active() || q.IsEmpty() || q.FieldByName(coluna).IsNull()) return 0;
  return q.FieldByName(coluna).AsInteger();
}

// objBalanca has to exist before FormShow, because loading a scale of routine "G" dereferences it
// in ConfiguraBalancaGenerica.
void Janela::FormCreate(ui::Component* sender) {
  TF_DetailGrid5::FormCreate(sender);
  objBalanca = std::make_unique<TBalanca>();
}

// Resets the session, then loads in order of dependence: scale rows, peripheral parameters,
// reader, entry form, items and pallet frame. Later steps read what earlier ones stored, so the
// order matters.
void Janela::FormShow(ui::Component* sender) {
  data::Query& t = lista_->MainTable;
  // A reception with no closing date starts on the date field. One already closed starts on the
  // products grid.
  if (t.FieldByName("Data Encerramento").IsNull())
    FirstTabField = edtDataRecepcao;
  else
    FirstTabField = grdProdutos;
  TF_DetailGrid5::FormShow(sender);
  vNovoProduto = 0;
  vApuracaoEstoque = 0;
  vQuantidadePecaGancheira = 1;
  vUtilizaGancheira = false;
  // Must be true before FormaEntrada and AbreItensRecepcao run: the first returns at once without
  // it, and the scroll handler skips the pallet grid.
  vAtivo = true;
  vPesagemLiberada = false;
  pnlImpressora->Visible = ckbImprimeEtiqueta->Checked();
  cmbPortaImpressora->ItemIndex = 0;

  // Reopened for the chosen company. ImprimeEtiquetaCaixa later takes the hook layout from this
  // query.
  Q_ParametrosProducao.Close();
  Q_ParametrosProducao.ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa());
  Q_ParametrosProducao.Open();
  {
    const data::Query& p = lista_->Q_Parametros;
    const bool linha = p.Active() && !p.IsEmpty();
    // Kept as text because MostrarCamposPesagem compares it with "B". Without a parameter row it
    // is empty, which leaves the tare field visible.
    vTaraRecepcao = linha ? p.FieldByName("TARA_RECEPCAO").AsString() : "";
    vArredondaPesoGancheira = ParametroLista("ARREDONDA_PESO_GANCHEIRA");
  }

  // Lists the scales set up for this company and this workstation. The first row becomes the
  // starting choice.
  qryBalanca.Close();
  qryBalanca.ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa());
  qryBalanca.ParamByName("NOME_ESTACAO").SetAsString(NomeTerminal());
  qryBalanca.Open();
  qryBalanca.First();
  // Taken from the first row only and not refreshed when another scale is picked. It decides
  // whether destinations with or without a chamber are accepted in edtDestinoExit and offered in
  // Pesquisa.
  vPermiteEnderecarCamara =
      !qryBalanca.IsEmpty() && qryBalanca.FieldByName("PERMITE_ENDERECAR_CAMARA").AsInteger() == 1;
  // With no scale row the key is null, and cmbBalancaExit then returns without doing anything.
  cmbBalanca->SetKeyValue(qryBalanca.IsEmpty() ? rtl::Variant::Null()
                                               : qryBalanca.FieldByName("ID_PARAMETRO_BALANCA_ITEM").Value());
  // The combo is open to the user only when there is a real choice, that is two rows or more.
  cmbBalanca->Enabled = qryBalanca.RecordCount() >= 2;
  // Has to come before PreparaLeitor and FormaEntrada, which both read parametroPeriferico.
  CarregaParametrosBalanca();
  PreparaLeitor();

  // The sound is optional: a missing file, or an error while checking or opening it, just disables
  // the player and the window goes on opening.
  try {
    PlayerOK->Enabled = std::filesystem::exists(io::MapPath(PlayerOK->FileName()));
  } catch (const std::exception&) {
    PlayerOK->Enabled = false;
  }
  if (PlayerOK->Enabled()) {
    try {
      PlayerOK->Open();
    } catch (const std::exception&) {
      PlayerOK->Enabled = false;
    }
  }

  vDadosEntrada.clear();
  FormaEntrada();
  AbreItensRecepcao();
  cbPaletizar->Checked = false;
  // Called directly so the panels follow the unchecked box. With the box clear the handler hides
  // the pallet panel and returns before it reaches PreparaFrame, which is why the frame is
  // prepared separately on the next line.
  cbPaletizarClick(cbPaletizar);
  PreparaFrame();

  reception::Consulta q(
      "SELECT /*PRG #316*/ P.IMPRIME_EMPRESA FROM MORVO_PCP.PARAMETRO_NUMERO_ETIQUETA P "
      "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
  q.Open();
  // Only a stored value of exactly 1 turns the prefix on; no row or a null leaves it empty.
  const bool imprime = !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsInteger() == 1;
  // Pads the company to three digits: company 7 gives "007" and company 12 gives "012".
  PrefixoEmpresaCaixa = imprime ? rtl::FormatFloat("000", EmpresaAtual().AsDouble()) : std::string();
}

void Janela::ConfiguraBalancaGenerica() { reception::ConfiguraBalancaGenerica(*objBalanca, parametroPeriferico); }

// Loads the peripheral settings for the row qryBalanca stands on, so a caller that wants another
// scale must move the query first, as cmbBalancaExit does. With no row, item 0 is asked for.
void Janela::CarregaParametrosBalanca() {
  const int item = qryBalanca.IsEmpty() ? 0 : qryBalanca.FieldByName("ID_PARAMETRO_BALANCA_ITEM").AsInteger();
  parametroPeriferico = CarregarParametrizacaoPerifericoItem(static_cast<int>(Empresa()), NomeTerminal(), item);
  // Routine "G" is configured from the parameters just loaded, and before the port is opened.
  if (parametroPeriferico.TipoRotinaBalanca == "G") ConfiguraBalancaGenerica();
  // The routine shows its own box when the port cannot be opened.
  if (parametroPeriferico.balancaComunicacao == "S") AbrirPortaBalanca(ComPortBalanca, parametroPeriferico);
  // The start and stop characters come from the same parameters and mark where one reading in the
  // serial stream begins and ends.
  ComDataPacketBalanca->StartString = Caractere(parametroPeriferico.CaracterInicio);
  ComDataPacketBalanca->StopString = Caractere(parametroPeriferico.CaracterFim);
}

// Reader type "L" is served by the bar code panel, shown only in entry form 0, while type "S"
// opens a serial port. The first line repeats the rule FormaEntrada applies to the same panel.
void Janela::PreparaLeitor() {
  pnlTopoCodBar->Visible = rgFormaEntrada->ItemIndex() == 0 && parametroPeriferico.TipoLeitor == "L";
  if (parametroPeriferico.TipoLeitor == "S") AbrirPortaLeitor(ComPortLeitor, ComDataPacketLeitor, parametroPeriferico);
}

// Switches to the scale chosen in the combo: moves the query to it, closes the old port, loads the
// new settings and lays the form out again.
void Janela::cmbBalancaExit(ui::Component*) {
  if (!qryBalanca.Active() || cmbBalanca->KeyValue().IsNull()) return;
  qryBalanca.Locate("ID_PARAMETRO_BALANCA_ITEM", cmbBalanca->KeyValue());
  // A failure to close the old port is swallowed so that the new scale still gets loaded.
  try {
    FechaBalanca(ComPortBalanca);
  } catch (const std::exception&) {
  }
  CarregaParametrosBalanca();
  FormaEntrada();
}

void Janela::FormClose(ui::Component* sender, ui::CloseAction& action) {
  // Lowered before the base close so that FormaEntrada and the grid's scroll handler hold back
  // while the window is going away.
  vAtivo = false;
  TF_DetailGrid5::FormClose(sender, action);
  // The base class refused the close. The window stays in use, so the flag goes back up and
  // neither ports nor fields are touched.
  if (action == ui::CloseAction::None) {
    vAtivo = true;
    return;
  }
  // The two ports are closed in separate try blocks, so an error on the reader doesn't leave the
  // scale's port open.
  try {
    FecharPorta(ComPortLeitor);
  } catch (const std::exception&) {
  }
  try {
    FechaBalanca(ComPortBalanca);
  } catch (const std::exception&) {
  }
  // Reopening the list's table makes it show what was saved here. An error is reported through the
  // application handler and the remaining steps still run.
  try {
    lista_->MainTable.Close();
    lista_->MainTable.Open();
  } catch (const std::exception& e) {
    ui::Application::Current().HandleException(this, e);
  }
  // Only entry form 1, the weighing form, has its box, product and pieces fields emptied.
  if (rgFormaEntrada->ItemIndex() == 1) {
    edtNumeroCaixa->Text = "";
    edtProduto->Text = "";
    edtPecas->Text = "";
  }
  try {
    io::IniFile ini(io::MapPath(kArquivoPortaImpressora));
    ini.WriteString(Name(), "PORTIMPRESSORA", cmbPortaImpressora->Text());
  } catch (const std::exception&) {
    // Not read back by this window.
  }
}

// ---- Header fields ----

void Janela::edtNumeroDocumentoExit(ui::Component*) {
  // Checks the typed invoice against the sales invoices and shows its series. While the header is
  // being edited it also copies the invoice's data into the row.
  data::Query& t = lista_->MainTable;
  const std::string nota = rtl::Trim(t.FieldByName("NOTA_SAIDA").AsString());
  if (nota.empty()) {
    lblSerie->Caption = "";
    return;
  }
  // Chooses which invoices count as valid: with the setting at 1 the status must be 'I' or 'R',
  // otherwise it must be 'C'. The lookup in Pesquisa uses the same rule, so the two need to change
  // together.
  const bool exige = ParametroLista("EXIGE_RECEPCAO_CANCELAMENTO") == 1;
  // The invoice must belong to the chosen entity, either as issuing company (matched by tax
  // number) or as customer. One number can exist in several series; the newest date sorts first
  // and only that first row is used.
  reception::Consulta q(
      "SELECT /*PRG #316*/ N.NOTA_SAIDA, N.SERIE, N.DATA_SAIDA, N.VALOR_TOTAL, N.SEQUENCIAL_NOTA_SAIDA "
      "FROM MORVO_MAT.NOTA_SAIDA N WHERE ((:EXIGE = 1 AND N.SITUACAO IN ('I', 'R')) OR "
      "(:EXIGE <> 1 AND N.SITUACAO = 'C')) AND (N.ESPECIE = 'NFe' OR N.ID_CUPOM IS NOT NULL) "
      "AND N.NOTA_SAIDA = :NOTA_SAIDA AND (N.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM MORVO_FIS.EMPRESA F "
      "JOIN MORVO_VEN.ENTIDADE E ON E.CPF_CNPJ = F.CGC WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE) "
      "OR N.CODIGO_CLIENTE IN (SELECT C.CODIGO_CLIENTE FROM MORVO_FIN.CLIENTE C JOIN MORVO_VEN.ENTIDADE E "
      "ON E.ID_ENTIDADE = C.ID_ENTIDADE WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)) ORDER BY N.DATA_SAIDA DESC");
  q.ParamByName("EXIGE").SetAsInteger(exige ? 1 : 0);
  q.ParamByName("NOTA_SAIDA").SetAsString(nota);
  q.ParamByName("CODIGO_ENTIDADE").SetAsString(Cabecalho("Código Entidade"));
  q.Open();
  if (q.IsEmpty()) {
    ui::MessageDlg("Documento Fiscal " + nota +
                       (exige ? ", não localizado. O Documento deverá estar Autorizado ou Denegado."
                              : ", não localizado. O Documento deverá estar Cancelado."),
                   ui::MsgDlgType::Error, ui::mbOK);
    // Focus returns to the field and Abort, a silent exception, stops whatever called this
    // handler, so no invoice data reaches the row.
    if (edtNumeroDocumento->CanFocus()) edtNumeroDocumento->SetFocus();
    rtl::Abort();
  }
  lblSerie->Caption = q.FieldByName("SERIE").AsString();
  // Outside edit mode the series is only displayed and the row is left unchanged.
  if (!Editando()) return;
  t.FieldByName("SERIE_NOTA_SAIDA").SetValue(q.FieldByName("SERIE").Value());
  t.FieldByName("SEQUENCIAL_NOTA_SAIDA").SetValue(q.FieldByName("SEQUENCIAL_NOTA_SAIDA").Value());
  // The entry number and the document both repeat the invoice number, so the columns agree after
  // each accepted change.
  t.FieldByName("Número Nota Entrada").SetValue(t.FieldByName("NOTA_SAIDA").Value());
  t.FieldByName("DOCUMENTO").SetValue(t.FieldByName("NOTA_SAIDA").Value());
  t.FieldByName("Série").SetValue(q.FieldByName("SERIE").Value());
}

void Janela::edtEntidadeExit(ui::Component*) {
  // Refreshes the entity's name from its code, only while the row is being edited.
  if (!Editando()) return;
  data::Query& t = lista_->MainTable;
  t.FieldByName("Nome Entidade")
      .SetValue(
          BuscaValor("MORVO_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "", t.FieldByName("Código Entidade").Value()));
}

void Janela::edtAlmoxarifadoExit(ui::Component*) {
  // A blank code also blanks the description. A code not found for this company clears both
  // columns and aborts, so an invalid code doesn't stay in the row.
  if (!Editando()) return;
  data::Query& t = lista_->MainTable;
  if (rtl::Trim(t.FieldByName("Código Almoxarifado").AsString()).empty()) {
    t.FieldByName("Descrição Almoxarifado").Clear();
    return;
  }
  // The search is limited to the chosen company, so a warehouse code of another company counts as
  // not found.
  const rtl::Variant nome =
      BuscaValor("MORVO_MAT.V_ALMOXARIFADO", "Nome", "Codigo_Almoxarifado",
                 "CODIGO_EMPRESA = " + rtl::FormatFloat("0", Empresa()), t.FieldByName("Código Almoxarifado").Value());
  if (nome.IsNullOrEmpty()) {
    ui::MessageDlg("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", ui::MsgDlgType::Error, ui::mbOK);
    t.FieldByName("Código Almoxarifado").Clear();
    t.FieldByName("Descrição Almoxarifado").Clear();
    rtl::Abort();
  }
  t.FieldByName("Descrição Almoxarifado").SetValue(nome);
}

// Unlike the entity and warehouse handlers, this one puts the row in edit mode itself when a code
// has to be resolved.
void Janela::edtDestinoExit(ui::Component*) {
  data::Query& t = lista_->MainTable;
  const data::Field& codigo = t.FieldByName("CODIGO_DESTINO");
  // Null, blanks and the number 0 all mean that no destination was given.
  const bool vazio = codigo.IsNull() || rtl::Trim(codigo.AsString()).empty() || codigo.AsFloat() == 0;
  if (!Editando() && vazio) return;
  if (vazio) {
    if (!Editando()) t.Edit();
    t.FieldByName("DESCRICAO_DESTINO_RECEPCAO").Clear();
    t.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").Clear();
    return;
  }
  // Only active destinations match, and the chamber test follows vPermiteEnderecarCamara: 1 asks
  // for destinations tied to a chamber, 0 for those without one.
  reception::Consulta q(
      "SELECT /*PRG #316*/ D.ID_DESTINO_RECEPCAO_PRODUTO, D.CODIGO_DESTINO, D.DESCRICAO "
      "FROM MORVO_VEN.DESTINO_RECEPCAO_PRODUTO D WHERE D.CODIGO_DESTINO = :CODIGO_DESTINO AND D.ATIVO = 1 "
      "AND ((:CAMARA = 1 AND D.ID_CAMARA IS NOT NULL) OR (:CAMARA = 0 AND D.ID_CAMARA IS NULL))");
  q.ParamByName("CODIGO_DESTINO").SetAsFloat(codigo.AsFloat());
  q.ParamByName("CAMARA").SetAsInteger(vPermiteEnderecarCamara ? 1 : 0);
  q.Open();
  if (!Editando()) t.Edit();
  // All three destination columns are cleared together, so an id or description from an earlier
  // choice can't remain beside a rejected code.
  if (q.IsEmpty()) {
    ui::MessageDlg("ATENÇÃO! Destino não localizado. Por favor verifique.", ui::MsgDlgType::Error, ui::mbOK);
    t.FieldByName("DESCRICAO_DESTINO_RECEPCAO").Clear();
    t.FieldByName("CODIGO_DESTINO").Clear();
    t.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").Clear();
    if (edtDestino->CanFocus()) edtDestino->SetFocus();
    rtl::Abort();
  }
  // Read by position, so these lines depend on the column order of the SELECT above: id, code,
  // description.
  t.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").SetValue(q.Fields(0).Value());
  t.FieldByName("CODIGO_DESTINO").SetValue(q.Fields(1).Value());
  t.FieldByName("DESCRICAO_DESTINO_RECEPCAO").SetValue(q.Fields(2).Value());
}

void Janela::edtIdiomaExit(ui::Component*) {
  // Works on the edit box, not on the header row. An unknown language only empties the caption and
  // shows a message; the typed code stays and nothing is aborted.
  const std::string codigo = rtl::Trim(edtIdioma->Text());
  if (codigo.empty()) {
    txtIdioma->Caption = "< Nenhum >";
    return;
  }
  // Not a number: the conversion error goes to the error window.
  const double numero = rtl::StrToFloat(codigo);
  const rtl::Variant descricao = BuscaValor("MORVO_PCP.IDIOMA", "DESCRICAO", "ID_IDIOMA", "", numero);
  txtIdioma->Caption = descricao.IsNullOrEmpty() ? std::string() : descricao.AsString();
  if (descricao.IsNullOrEmpty()) MensagemExpedicao("Idioma informado não encontrado!", 25);
}

// ---- Entry form ----

void Janela::FormaEntrada() {
  // Lays the window out for the chosen entry form: index 1 is weighing, the other is reading by
  // bar code. It does nothing while the window is inactive.
  if (!vAtivo) return;
  vLoginManual = false;
  if (rgFormaEntrada->ItemIndex() == 1) {
    pnlTopoCodBar->Visible = false;
    gbPesagem->Visible = true;
    pnlModeloBalanca->Visible = true;
    MostrarCamposPesagem();
    return;
  }
  // The rest is the bar code form. The weighing options are unchecked as well as disabled, so none
  // of them stays in force while its panel is hidden.
  pnlTopoCodBar->Visible = parametroPeriferico.TipoLeitor == "L";
  gbPesagem->Visible = false;
  ckbPesagemAutomatica->Checked = false;
  ckbPesagemAutomatica->Enabled = false;
  ckbGancheira->Checked = false;
  ckbGancheira->Enabled = false;
  pnlModeloBalanca->Visible = false;
  // With this box clear DefineLayoutEtiqueta returns false, whatever layout is configured.
  ckbImprimeEtiqueta->Checked = false;
  spnGancheira->Enabled = false;
}

void Janela::MostrarCamposPesagem() {
  // Shows the weighing fields that the parameters turn on and moves the others to close the gaps.
  vNovoProduto = 0;
  // Shows or hides a label with its field according to one parameter. A hidden field is also
  // emptied, so an old value can't linger unseen; the result drives the placement below.
  auto mostra = [this](std::string_view parametro, ui::Control* rotulo, ui::Control* campo, auto limpa) {
    const bool visivel = ParametroLista(parametro) == 1;
    rotulo->Visible = visivel;
    campo->Visible = visivel;
    if (!visivel) limpa();
    return visivel;
  };
  const bool abate = mostra("UTILIZA_DATA_ABATE_RECEPCAO", lblDataAbate, edtDataAbate,
                            [this] { edtDataAbate->SetValue(rtl::Variant::Null()); });
  const bool validade = mostra("UTILIZA_DATA_VALIDADE_RECEPCAO", lblDataValidade, edtDataValidade,
                               [this] { edtDataValidade->SetValue(rtl::Variant::Null()); });
  const bool lote =
      mostra("UTILIZA_NUMERO_LOTE_RECEPCAO", lblNumeroLote, edtNumeroLote, [this] { edtNumeroLote->Text = ""; });
  // Mode "B" does without a typed tare, so the field is hidden and emptied.
  if (vTaraRecepcao == "B") {
    lblTara->Visible = false;
    edtTara->Visible = false;
    edtTara->Text = "";
    edtDataAbate->Top = edtPecas->Top();
    lblDataAbate->Top = lblPecas->Top();
    edtPecas->Top = 45;
    lblPecas->Top = 49;
  } else {
    lblTara->Visible = true;
    edtTara->Visible = true;
  }
  // With the expiry date hidden, the slaughter date takes its place on the left.
  if (!validade && edtPecas->Visible()) {
    edtDataAbate->Left = edtDataValidade->Left();
    lblDataAbate->Left = 203;
  }
  // If either date is missing there is room for the lot number in the upper rows.
  if (!abate || !validade) {
    lblNumeroLote->Top = 75;
    lblNumeroLote->Left = 20;
    edtNumeroLote->Top = 69;
    edtNumeroLote->Left = 83;
  }
  // The box shrinks only when the lot is hidden and at least one date is too. With the slaughter
  // date on and the other two off, the height becomes 105; with both dates on it is left as it is.
  if (!(abate && validade) && !lote) {
    gbPesagem->Height = 105;
    for (ui::Control* c : std::initializer_list<ui::Control*>{lblGrupo, txtGrupo, lblFamilia, txtFamilia}) c->Top = 74;
  }
}

// ---- Products grid ----

void Janela::AbreItensRecepcao() {
  // The query is closed first so that it runs again with the current reception's id.
  Q_ItemRecepcaoProduto.Close();
  Q_ItemRecepcaoProduto.ParamByName("ID_RECEPCAO_PRODUTO")
      .SetAsFloat(lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat());
  Q_ItemRecepcaoProduto.Open();
}

// Returns 0 when there is no item row. The pallet calls in this window pass that value on as the
// product.
double Janela::ProdutoAtual() const {
  const data::Query& q = Q_ItemRecepcaoProduto;
  return q.Active() && !q.IsEmpty() ? q.FieldByName("SEQUENCIAL_PRODUTO").AsFloat() : 0;
}

// Runs when the items query changes row: shows the row's totals, locks or frees the header fields
// and refreshes the pallet grid.
void Janela::Q_ItemRecepcaoProdutoAfterScroll(data::DataSet& d) {
  const bool linhas = !d.IsEmpty();
  // An empty list gives zero totals instead of reading a field from a row that isn't there.
  auto total = [&d, linhas](const char* coluna) { return linhas ? d.FieldByName(coluna).AsFloat() : 0.0; };
  txtTotalPeso->Caption = rtl::FormatFloat(",#0.000", total("TOTAL_PESO"));
  txtTotalPecas->Caption = rtl::FormatFloat(",#0", total("TOTAL_PC"));
  txtTotalCaixas->Caption = rtl::FormatFloat(",#0", total("TOTAL_CAIXA"));
  // The entity, the invoice and the date stay as they were for the boxes read.
  const bool livre = d.IsEmpty();
  // Locked while the reception has at least one item and free again once the list is empty. The
  // lookup buttons follow, otherwise Pesquisa could still change the entity or invoice.
  for (ui::DBEdit* e : {edtEntidade, edtNumeroDocumento}) e->ReadOnly = !livre;
  edtDataRecepcao->ReadOnly = !livre;
  btnEntidade->Enabled = livre;
  btnNumeroDocumento->Enabled = livre;
  // Skipped while the window is closing or not yet set up.
  if (vAtivo)
    F_FramePaletizar1->AtualizaGridPallet(ProdutoAtual(), 1, 0,
                                          lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat());
}

// ---- Keys ----

void Janela::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  // F2 and F6 jump to product and gross weight only while the weighing box is visible. The pallet
  // keys need the pallet panel and an enabled button, so a key can't do what its button forbids.
  if (gbPesagem->Visible()) {
    if (key == ui::VK_F2 && edtProduto->CanFocus()) edtProduto->SetFocus();
    if (key == ui::VK_F6 && edtPesoBruto->CanFocus()) edtPesoBruto->SetFocus();
  }
  if (!pnlPaletizar->Visible()) return;
  TF_FramePaletizar& f = *F_FramePaletizar1;
  if (key == ui::VK_F3 && f.btnEncerrarPallet->Enabled()) {
    f.btnEncerrarPallet->Click();
    // The pallet grid is read again after the close so it shows the new state.
    f.AtualizaGridPallet(ProdutoAtual(), 1, 0, lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat());
  } else if (key == ui::VK_F8 && f.btnEtiquetaPallet->Enabled()) {
    f.btnEtiquetaPallet->Click();
  } else if (key == ui::VK_F7 && f.btnEnderecarPallet->Enabled()) {
    f.btnEnderecarPallet->Click();
  }
}

// F3 in a field acts like a click on its lookup button, and Pesquisa ignores it if that button is
// disabled.
void Janela::TeclaPesquisa(ui::SpeedButton* botao, uint16_t key) {
  if (key == ui::VK_F3) Pesquisa(botao);
}

// ---- Lookups ----

namespace {

struct Pesquisada {
  const char* sql;
  int resultado, padrao, operador;
};

}  // namespace

// Shared by all the lookup buttons. The branch for the button sets the SQL, the target and the
// exit handler; the common end opens the search, stores the pick and runs that handler. A new
// lookup needs a branch here, as unknown buttons return silently.
void Janela::Pesquisa(ui::SpeedButton* botao) {
  if (!botao->Enabled()) return;
  data::Query& t = lista_->MainTable;
  const std::string empresa = rtl::FormatFloat("0", Empresa());
  ValoresParametros valores;
  ui::WinControl* campo = nullptr;
  std::string coluna;
  std::string sql;
  // resultado matches the place of the wanted column in the SELECT: the code comes second in most
  // lookups, while invoice and box number come first and set it to 1. Reordering a column list
  // means checking this number.
  int resultado = 2, padrao = 1, operador = 1;
  std::function<void()> saida;
  if (botao == btnEntidade) {
    campo = edtEntidade, coluna = "Código Entidade", operador = 3, saida = [this] { edtEntidadeExit(edtEntidade); };
    sql =
        "SELECT /*PRG #316*/ E.CPF_CNPJ \"CPF/CNPJ\", E.CODIGO_ENTIDADE \"Código\", E.NOME \"Razão Social\", "
        "E.NOME_FANTASIA \"Fantasia\", T.DESCRICAO \"Tipo\" FROM MORVO_VEN.ENTIDADE E "
        "JOIN MORVO_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = E.ID_ENTIDADE "
        "JOIN MORVO_VEN.TIPO_ENTIDADE T ON T.CODIGO_TIPO_ENTIDADE = R.CODIGO_TIPO_ENTIDADE "
        "WHERE T.CODIGO_TIPO_ENTIDADE IN (1, 3)";
  } else if (botao == btnNumeroDocumento) {
    // The invoice list is filtered by entity, so without one there would be nothing to search.
    if (rtl::Trim(Cabecalho("Código Entidade")).empty()) {
      ui::MessageDlg("Atenção! É necessário infiormar uma Entidade. Por favor verifique.", ui::MsgDlgType::Error,
                     ui::mbOK);
      if (edtEntidade->CanFocus()) edtEntidade->SetFocus();
      rtl::Abort();
    }
    campo = edtNumeroDocumento, coluna = "NOTA_SAIDA", resultado = 1,
    saida = [this] { edtNumeroDocumentoExit(edtNumeroDocumento); };
    sql =
        "SELECT /*PRG #316*/ N.NOTA_SAIDA \"Nota\", N.SERIE \"Série\", N.DATA_SAIDA \"Data Saída\", "
        "N.VALOR_TOTAL \"Valor\" FROM MORVO_MAT.NOTA_SAIDA N WHERE ((:EXIGE = 1 AND N.SITUACAO IN ('I', 'R')) OR "
        "(:EXIGE <> 1 AND N.SITUACAO = 'C')) AND (N.ESPECIE = 'NFe' OR N.ID_CUPOM IS NOT NULL) "
        "AND (N.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM MORVO_FIS.EMPRESA F JOIN MORVO_VEN.ENTIDADE E "
        "ON E.CPF_CNPJ = F.CGC WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE) OR N.CODIGO_CLIENTE IN "
        "(SELECT C.CODIGO_CLIENTE FROM MORVO_FIN.CLIENTE C JOIN MORVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE "
        "WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE))";
    valores = {{"EXIGE", ParametroLista("EXIGE_RECEPCAO_CANCELAMENTO") == 1 ? 1 : 0},
               {"CODIGO_ENTIDADE", Cabecalho("Código Entidade")}};
  } else if (botao == btnAlmoxarifado) {
    campo = edtAlmoxarifado, coluna = "Código Almoxarifado", saida = [this] { edtAlmoxarifadoExit(edtAlmoxarifado); };
    sql =
        "SELECT /*PRG #316*/ A.NOME \"Nome\", A.CODIGO_ALMOXARIFADO \"Código\" FROM MORVO_MAT.V_ALMOXARIFADO A "
        "WHERE A.CODIGO_EMPRESA = " +
        empresa;
  } else if (botao == btnDestino) {
    // Uses the same active and chamber conditions as edtDestinoExit, so that a destination picked
    // here is also accepted there.
    campo = edtDestino, coluna = "CODIGO_DESTINO", saida = [this] { edtDestinoExit(edtDestino); };
    sql = std::string(
              "SELECT /*PRG #316*/ D.DESCRICAO \"Descrição\", D.CODIGO_DESTINO \"Código\" "
              "FROM MORVO_VEN.DESTINO_RECEPCAO_PRODUTO D WHERE D.ATIVO = 1 AND D.ID_CAMARA IS ") +
          (vPermiteEnderecarCamara ? "NOT NULL" : "NULL");
  } else if (botao == btnIdioma) {
    campo = edtIdioma, saida = [this] { edtIdiomaExit(edtIdioma); };
    sql = "SELECT /*PRG #316*/ I.DESCRICAO \"Descrição\", I.ID_IDIOMA \"Código\" FROM MORVO_PCP.IDIOMA I";
  } else if (botao == btnProduto) {
    campo = edtProduto, saida = [this] { edtProdutoExit(edtProduto); };
    // Offers only products from boxes of the order behind the chosen invoice. DISTINCT is needed
    // because several boxes can hold the same product.
    sql =
        "SELECT /*PRG #316*/ DISTINCT P.DESCRICAO \"Descrição\", P.CODIGO_PRODUTO \"Produto\" "
        "FROM MORVO_VEN.ITEM_PEDIDO_LOTE IPL JOIN MORVO_VEN.ITEM_PEDIDO IP "
        "ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO JOIN MORVO_MAT.NOTA_SAIDA N "
        "ON N.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO JOIN MORVO_PCP.LOTE_ENTRADA L "
        "ON L.ID_LOTE_ENTRADA = IPL.ID_LOTE_ENTRADA JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = "
        "L.SEQUENCIAL_PRODUTO "
        "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA";
    valores = {{"SEQUENCIAL_NOTA_SAIDA", t.FieldByName("SEQUENCIAL_NOTA_SAIDA").Value()}};
  } else if (botao == btnNumeroCaixa) {
    campo = edtNumeroCaixa, resultado = 1, saida = [this] { edtNumeroCaixaExit(edtNumeroCaixa); };
    // Boxes already in this reception are left out. The subquery drops null box numbers because a
    // single null inside NOT IN would make the condition reject every box.
    sql =
        "SELECT /*PRG #316*/ IPL.NUMERO_CAIXA \"Numero Caixa\", P.CODIGO_PRODUTO \"Código Produto\", IPL.PESO "
        "\"Peso\", "
        "IPL.QUANTIDADE \"Quantidade\" FROM MORVO_VEN.ITEM_PEDIDO_LOTE IPL JOIN MORVO_PCP.LOTE_ENTRADA L "
        "ON L.ID_LOTE_ENTRADA = IPL.ID_LOTE_ENTRADA JOIN MORVO_VEN.ITEM_PEDIDO IP "
        "ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO JOIN MORVO_MAT.NOTA_SAIDA N "
        "ON N.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = "
        "L.SEQUENCIAL_PRODUTO "
        "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND IPL.NUMERO_CAIXA NOT IN "
        "(SELECT I.NUMERO_CAIXA FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I WHERE I.ID_RECEPCAO_PRODUTO = "
        ":ID_RECEPCAO_PRODUTO "
        "AND I.NUMERO_CAIXA IS NOT NULL) AND (:CODIGO_PRODUTO IS NULL OR P.CODIGO_PRODUTO = :CODIGO_PRODUTO)";
    // The product narrows the list only if it equals the code held in vCodigoPesagemAntigo. With
    // 1200 in both, the parameter is "1200"; if the field changes to 1300 it goes as null and
    // boxes of all the invoice's products appear.
    const bool filtra = edtProduto->Value() > 0 && !vCodigoPesagemAntigo.IsNullOrEmpty() &&
                        vCodigoPesagemAntigo.AsDouble() == edtProduto->Value();
    valores = {
        {"SEQUENCIAL_NOTA_SAIDA", t.FieldByName("SEQUENCIAL_NOTA_SAIDA").Value()},
        {"ID_RECEPCAO_PRODUTO", t.FieldByName("ID_RECEPCAO_PRODUTO").Value()},
        {"CODIGO_PRODUTO", filtra ? rtl::Variant(rtl::FormatFloat("0", edtProduto->Value())) : rtl::Variant::Null()}};
  } else {
    return;
  }
  if (campo->CanFocus()) campo->SetFocus();
  const rtl::Variant v = F_PesquisaGlobal5->Open(sql, resultado, padrao, operador, pgWordSearch, "", valores);
  // Null means nothing was picked: the target keeps its value and the exit handler isn't run.
  if (v.IsNull()) return;
  // Lookups with a column write to the header row, which must be in edit mode first. The others
  // fill the control itself, by number or by text according to its class.
  if (!coluna.empty()) {
    if (!Editando()) t.Edit();
    t.FieldByName(coluna).SetValue(v);
  } else if (auto* numero = dynamic_cast<ui::NumEdit*>(campo)) {
    numero->SetValue(v.AsDouble());
  } else if (auto* texto = dynamic_cast<ui::Edit*>(campo)) {
    texto->Text = v.AsString();
  }
  // The exit handler is run by hand so that a picked value gets the same checks and descriptions
  // as a typed one. It can abort.
  saida();
}
