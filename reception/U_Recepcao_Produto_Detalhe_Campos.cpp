// The header fields' checks as the clerk leaves them, their lookups and the
// F3 key. Typed values are bound or go through key lists; only the program's
// own numbers are written into a lookup's text.
#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"
#include "reception/Auxiliares.h"
#include "reception/Consulta.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {

using reception::auxiliar::kAdvertencia;

using reception::auxiliar::Recusa;

using reception::auxiliar::Numero;

// The key list 0 holds the header's entity code for the order lookups.
void ListaEntidade(const std::string& codigo) {
  // Clearing first means that an empty or unreadable code leaves the list empty, and the lookups
  // that filter by it then find nothing instead of using the previous entity.
  LimpaClausulaIn(0);
  if (codigo.empty()) return;
  double valor = 0;
  try {
    // Only the leading number is read, so "12A" gives 12. Text without a leading number, or a
    // number out of range, throws and leaves the list empty.
    valor = std::stod(codigo);
  } catch (const std::exception&) {
    return;
  }
  GravaClausulaIn(0, rtl::Variant(valor));
}

}  // namespace

// Connects the exit checks, the lookup buttons and the F3 key to the header fields. The handlers
// hold the form's pointer, so they are valid only while the form exists.
void TF_Recepcao_Produto_Detalhe::LigaCampos() {
  // The form comes in as a parameter because this lambda captures nothing; the handler it installs
  // keeps its own copy of the pointer and of the method.
  auto saida = [](ui::WinControl* c, void (TF_Recepcao_Produto_Detalhe::*h)(ui::Component*),
                  TF_Recepcao_Produto_Detalhe* self) { c->OnExit = [self, h](ui::Component* s) { (self->*h)(s); }; };
  saida(DBEdit1, &TF_Recepcao_Produto_Detalhe::DBEdit1Exit, this);
  saida(dbAlmoxarifado, &TF_Recepcao_Produto_Detalhe::dbAlmoxarifadoExit, this);
  saida(DBEdit5, &TF_Recepcao_Produto_Detalhe::DBEdit5Exit, this);
  // Both carrier fields share one check, which reads the header record and not the control that
  // was left.
  saida(DBEdit7, &TF_Recepcao_Produto_Detalhe::DBEdit5Exit, this);
  saida(DBEdit3, &TF_Recepcao_Produto_Detalhe::DBEdit3Exit, this);
  saida(dbRomaneio, &TF_Recepcao_Produto_Detalhe::dbRomaneioExit, this);
  saida(dbDestino, &TF_Recepcao_Produto_Detalhe::dbDestinoExit, this);
  saida(dbPecuarista, &TF_Recepcao_Produto_Detalhe::dbPecuaristaExit, this);
  saida(dbProcedencia, &TF_Recepcao_Produto_Detalhe::dbProcedenciaExit, this);
  saida(dbOvExportacao, &TF_Recepcao_Produto_Detalhe::dbOvExportacaoExit, this);
  saida(dbPedLocal, &TF_Recepcao_Produto_Detalhe::dbPedLocalExit, this);
  saida(edtPedidoVenda, &TF_Recepcao_Produto_Detalhe::edtPedidoVendaExit, this);
  saida(edtPesagem, &TF_Recepcao_Produto_Detalhe::edtPesagemExit, this);

  auto botao = [this](ui::SpeedButton* b, void (TF_Recepcao_Produto_Detalhe::*h)(ui::Component*)) {
    b->OnClick = [this, h](ui::Component* s) { (this->*h)(s); };
  };
  botao(B_Entidade, &TF_Recepcao_Produto_Detalhe::B_EntidadeClick);
  botao(B_Pedido, &TF_Recepcao_Produto_Detalhe::B_PedidoClick);
  botao(B_OrdemCompra, &TF_Recepcao_Produto_Detalhe::B_OrdemCompraClick);
  botao(btnNota, &TF_Recepcao_Produto_Detalhe::btnNotaClick);
  botao(B_Almoxarifado, &TF_Recepcao_Produto_Detalhe::B_AlmoxarifadoClick);
  botao(SpeedButton1, &TF_Recepcao_Produto_Detalhe::SpeedButton1Click);
  botao(b_Destino, &TF_Recepcao_Produto_Detalhe::b_DestinoClick);
  botao(btnRomaneio, &TF_Recepcao_Produto_Detalhe::btnRoaneioClick);
  botao(btnPecuarista, &TF_Recepcao_Produto_Detalhe::btnPecuaristaClick);
  botao(btnProcedencia, &TF_Recepcao_Produto_Detalhe::btnProcedenciaClick);
  botao(SpeedButton4, &TF_Recepcao_Produto_Detalhe::SpeedButton4Click);
  botao(btnOvExportacao, &TF_Recepcao_Produto_Detalhe::btnOvExportacaoClick);
  botao(btnPedLocal, &TF_Recepcao_Produto_Detalhe::btnPedLocalClick);
  botao(btnPedidoVenda, &TF_Recepcao_Produto_Detalhe::btnPedidoVendaClick);
  botao(btnPesagem, &TF_Recepcao_Produto_Detalhe::btnPesagemClick);

  // F3 in a field clicks its lookup button; `sempre` clicks it even when disabled.
  struct Tecla {
    ui::WinControl* campo;
    ui::SpeedButton* botao;
    bool sempre;
  };
  // Two fields may point to the same button, as the purchase order pair and the carrier pair do.
  const Tecla teclas[] = {
      {DBEdit1, B_Entidade, true},
      {DBEdit6, B_OrdemCompra, false},
      {DBEdit8, B_OrdemCompra, false},
      {DBEdit3, btnNota, false},
      {dbAlmoxarifado, B_Almoxarifado, false},
      {DBEdit5, SpeedButton1, true},
      {DBEdit7, SpeedButton1, true},
      {dbRomaneio, btnRomaneio, false},
      {dbDestino, b_Destino, false},
      {dbPecuarista, btnPecuarista, true},
      {dbProcedencia, btnProcedencia, false},
      {edtPesagem, btnPesagem, true},
      {dbOvExportacao, btnOvExportacao, false},
      {dbPedLocal, btnPedLocal, false},
      {edtPedidoVenda, btnPedidoVenda, false},
  };
  for (const Tecla& t : teclas) {
    ui::SpeedButton* b = t.botao;
    const bool sempre = t.sempre;
    // The invoice button is judged by being visible, the other conditional buttons by being
    // enabled.
    const bool visivel = b == btnNota;
    // The values are captured by copy because the table is local and is gone when this method
    // returns.
    t.campo->OnKeyDown = [b, sempre, visivel](ui::Component*, uint16_t& key, ui::ShiftState) {
      if (key != ui::VK_F3) return;
      if (sempre || (visivel ? b->Visible() : b->Enabled())) b->Click();
    };
  }
}

// ---- Exit checks ----

void TF_Recepcao_Produto_Detalhe::DBEdit1Exit(ui::Component*) {
  data::Query& t = lista_->MainTable;
  const std::string codigo = Cabecalho("Código Entidade");
  // The name is written only while the record is being edited; when browsing, the check uses the
  // name already stored.
  if (Editando())
    t.FieldByName("Nome Entidade").SetValue(BuscaValor("MORVO_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "", codigo));
  // No name means an empty or unknown code, so there is no entity to test.
  if (Cabecalho("Nome Entidade").empty()) return;
  const rtl::Variant id = BuscaValor("MORVO_VEN.ENTIDADE", "ID_ENTIDADE", "CODIGO_ENTIDADE", "", codigo);
  // A missing id is passed as 0, and an answer of 0 from EntidadeAtiva leads to the refusal.
  if (EntidadeAtiva(id.IsNull() ? 0 : id.AsDouble()) == 0)
    Recusa("Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
  // Only a blank or zero value is filled in, so a number already typed by the clerk is kept.
  if (edtSif->Text() == "0" || edtSif->Text().empty()) {
    try {
      edtSif->Text = std::to_string(SifFornecedor(codigo));
    } catch (const rtl::EDatabaseError&) {
      // An entity that is no supplier has no SIF.
    }
  }
  localizaArmazenagem(true);
}

void TF_Recepcao_Produto_Detalhe::dbAlmoxarifadoExit(ui::Component*) {
  // While browsing nothing can have been typed, so the stored code is not checked again.
  if (!Editando()) return;
  data::Query& t = lista_->MainTable;
  const std::string codigo = Cabecalho("Código Almoxarifado");
  // Emptying the code is allowed: the description goes with it and the clerk can leave the field.
  if (codigo.empty()) {
    t.FieldByName("Descrição Almoxarifado").Clear();
    return;
  }
  const rtl::Variant nome = NomeAlmoxarifado();
  if (nome.IsNull()) {
    ui::MessageDlg("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", ui::MsgDlgType::Error, ui::mbOK);
    // Code and description are cleared together before the abort, so the record does not keep a
    // rejected code or the description of an earlier one.
    t.FieldByName("Código Almoxarifado").Clear();
    t.FieldByName("Descrição Almoxarifado").Clear();
    // The message has already been shown; the abort stops the handler without a second one.
    rtl::Abort();
  }
  t.FieldByName("Descrição Almoxarifado").SetValue(nome);
}

// Searches by code within the company chosen in the list, so a code that exists only in another
// company is not found. Null is the signal dbAlmoxarifadoExit uses to reject the code.
rtl::Variant TF_Recepcao_Produto_Detalhe::NomeAlmoxarifado() {
  const data::Field& codigo = lista_->MainTable.FieldByName("Código Almoxarifado");
  reception::Consulta q(
      "SELECT /*PRG #315*/ A.NOME FROM MORVO_MAT.V_ALMOXARIFADO A "
      "WHERE A.CODIGO_ALMOXARIFADO = :CODIGO AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q.ParamByName("CODIGO").AssignFieldValue(codigo, codigo.Value());
  q.ParamByName("CODIGO_EMPRESA").SetValue(lista_->EmpresaEscolhida());
  q.Open();
  return q.IsEmpty() ? rtl::Variant::Null() : q.Fields(0).Value();
}

void TF_Recepcao_Produto_Detalhe::DBEdit5Exit(ui::Component*) {
  data::Query& t = lista_->MainTable;
  const rtl::Variant seq = t.FieldByName("SEQUENCIAL_TRANSPORTADORA").Value();
  // The name follows the code on each exit, so a changed carrier does not keep the previous name.
  if (Editando())
    t.FieldByName("RAZAO_SOCIAL_TRANSPORTADORA")
        .SetValue(BuscaValor("MORVO_VEN.TRANSPORTADORA", "RAZAO_SOCIAL", "SEQUENCIAL_TRANSPORTADORA", "", seq));
  if (Cabecalho("RAZAO_SOCIAL_TRANSPORTADORA").empty()) return;
  // A carrier's status is kept on its entity, so the entity id is fetched before the activity
  // test.
  const rtl::Variant id = BuscaValor("MORVO_VEN.TRANSPORTADORA", "ID_ENTIDADE", "SEQUENCIAL_TRANSPORTADORA", "", seq);
  if (EntidadeAtiva(id.IsNull() ? 0 : id.AsDouble()) == 0)
    Recusa("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
}

namespace {

// The entity's entry invoices (supplier, else customer), closed ones last.
constexpr const char* kNotasEntidade =
    "FROM MORVO_MAT.NOTA_ENTRADA N "
    "JOIN MORVO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.CODIGO_CATEGORIA_NOTA_ENTRADA = N.CODIGO_CATEGORIA_NOTA_ENTRADA "
    "JOIN MORVO_MAT.NOTA_ENTRADA_PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
    "JOIN MORVO_VEN.ENTIDADE E ON E.CODIGO_ENTIDADE = ";

}  // namespace

void TF_Recepcao_Produto_Detalhe::DBEdit3Exit(ui::Component*) {
  data::Query& t = lista_->MainTable;
  if (Cabecalho("Número Nota Entrada").empty()) return;
  // The shared text ends in "E.CODIGO_ENTIDADE = ", so whatever is appended next must be the value
  // to compare, here a parameter. The invoice is matched by its supplier code when it has one,
  // otherwise by its customer code.
  reception::Consulta q(std::string("SELECT /*PRG #315*/ N.SITUACAO, P.RECEPCAO_FISICA, C.POSSUI_RECEPCAO_FISICA, "
                                    "N.SERIE ") +
                        kNotasEntidade +
                        ":CODIGO_ENTIDADE "
                        "LEFT JOIN MORVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE "
                        "LEFT JOIN MORVO_FIN.CLIENTE CL ON CL.ID_ENTIDADE = E.ID_ENTIDADE "
                        "WHERE N.NOTA_ENTRADA = :NOTA_ENTRADA "
                        "AND NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = "
                        "DECODE(N.CODIGO_FORNECEDOR, NULL, CL.CODIGO_CLIENTE, F.CODIGO_FORNECEDOR) "
                        "ORDER BY N.SITUACAO");
  q.ParamByName("CODIGO_ENTIDADE")
      .AssignFieldValue(t.FieldByName("Código Entidade"), t.FieldByName("Código Entidade").Value());
  q.ParamByName("NOTA_ENTRADA")
      .AssignFieldValue(t.FieldByName("Número Nota Entrada"), t.FieldByName("Número Nota Entrada").Value());
  q.Open();
  // An invoice that is not found raises no message here, and the series stays as it was.
  if (q.IsEmpty() || !Editando()) return;
  // Only the first row is judged, so the ORDER BY decides which invoice counts when several share
  // the number. All three conditions must hold: status F, the company parameter O and a category
  // with physical reception.
  if (q.Fields(0).AsString() == "F" && q.Fields(1).AsString() == "O" && q.Fields(2).AsInteger() == 1) {
    ui::MessageDlg("Documento Inválido! Nota Entrada informada já está Fechada! Verifique!", ui::MsgDlgType::Warning,
                   ui::mbOK);
    t.FieldByName("Número Nota Entrada").Clear();
    t.FieldByName("Série").Clear();
    rtl::Abort();
  }
  // The series comes from the same first row that passed the test.
  t.FieldByName("Série").SetValue(q.Fields(3).Value());
}

void TF_Recepcao_Produto_Detalhe::dbRomaneioExit(ui::Component*) {
  const std::string numero = Cabecalho("NUMERO_ROMANEIO");
  // An unknown number only brings a warning: the value stays and the clerk may leave the field. An
  // empty field is not looked up.
  if (numero.empty() || ExisteRomaneio(lista_->MainTable.FieldByName("NUMERO_ROMANEIO").AsFloat())) return;
  ui::MessageBox("O documento(Romaneio " + numero + ") informado não existe!", kAdvertencia, ui::MB_ICONWARNING);
}

void TF_Recepcao_Produto_Detalhe::dbDestinoExit(ui::Component*) {
  data::Query& t = lista_->MainTable;
  const data::Field& codigo = t.FieldByName("CODIGO_DESTINO");
  // A zero code is treated like an empty one.
  if (!codigo.IsNull() && codigo.AsFloat() != 0) {
    // The setting decides whether only destinations with a chamber or only those without one are
    // valid. The text appended is one of two fixed words; the typed code is bound.
    reception::Consulta q(std::string("SELECT /*PRG #315*/ D.ID_DESTINO_RECEPCAO_PRODUTO, D.CODIGO_DESTINO, "
                                      "D.DESCRICAO FROM MORVO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT D "
                                      "WHERE D.CODIGO_DESTINO = :CODIGO AND D.ATIVO = 1 AND D.ID_CAMARA IS ") +
                          (permite_enderecar_camara == 1 ? "NOT NULL" : "NULL"));
    q.ParamByName("CODIGO").AssignFieldValue(codigo, codigo.Value());
    q.Open();
    if (q.IsEmpty()) {
      ui::MessageDlg("Destino Inválido !", ui::MsgDlgType::Error, ui::mbOK);
      // The code, its description and its id describe one destination, so they are cleared
      // together.
      for (const char* c : {"DESCRICAO_DESTINO_RECEPCAO", "CODIGO_DESTINO", "ID_DESTINO_RECEPCAO_PRODUTO"})
        t.FieldByName(c).Clear();
      // Setting the focus on a control that cannot take it would fail, hence the test.
      if (dbDestino->CanFocus()) dbDestino->SetFocus();
      rtl::Abort();
    }
    // Outside an edit the code is only validated and the record is left alone.
    if (Editando()) {
      t.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").SetValue(q.Fields(0).Value());
      t.FieldByName("CODIGO_DESTINO").SetValue(q.Fields(1).Value());
      t.FieldByName("DESCRICAO_DESTINO_RECEPCAO").SetValue(q.Fields(2).Value());
    }
    return;
  }
  // Without a code, the id and description of an earlier destination must not remain.
  if (Editando()) {
    t.FieldByName("DESCRICAO_DESTINO_RECEPCAO").Clear();
    t.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").Clear();
  }
  // Reached only when the code is null or zero. A text such as "0" left in the field is refused
  // unless the reception type is M.
  if (!dbDestino->Text().empty() && Cabecalho("Tipo Recepção") != "M") {
    ui::MessageDlg("Obrigatório informar um destino para recepcionar Matéria-Prima!", ui::MsgDlgType::Warning,
                   ui::mbOK);
    if (dbDestino->CanFocus()) dbDestino->SetFocus();
    rtl::Abort();
  }
}

void TF_Recepcao_Produto_Detalhe::dbPecuaristaExit(ui::Component*) {
  data::Query& t = lista_->MainTable;
  reception::Consulta q(
      "SELECT /*PRG #315*/ P.CODIGO_PECUARISTA, E.NOME, P.ID_PECUARISTA, E.ID_ENTIDADE FROM MORVO_VEN.ENTIDADE E "
      "JOIN MORVO_PEC.PECUARISTA P ON P.ID_ENTIDADE = E.ID_ENTIDADE WHERE P.CODIGO_PECUARISTA = :CODIGO");
  q.ParamByName("CODIGO").AssignFieldValue(t.FieldByName("CODIGO_PECUARISTA"),
                                           t.FieldByName("CODIGO_PECUARISTA").Value());
  q.Open();
  // An unknown code ends the check quietly and leaves the record as it is.
  if (q.IsEmpty()) return;
  // All the values come from the row that was found, so code, name and id stay in step.
  if (Editando()) {
    t.FieldByName("CODIGO_PECUARISTA").SetValue(q.Fields(0).Value());
    t.FieldByName("Nome Pecuarista").SetValue(q.Fields(1).Value());
    t.FieldByName("ID_PECUARISTA").SetValue(q.Fields(2).Value());
  }
  // The activity test also runs when the record is not being edited, since it writes nothing.
  if (EntidadeAtiva(q.Fields(3).AsFloat()) == 0)
    Recusa("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
}

void TF_Recepcao_Produto_Detalhe::dbProcedenciaExit(ui::Component*) {
  data::Query& t = lista_->MainTable;
  const data::Field& id = t.FieldByName("ID_DESTINO_ABATE");
  // Zero counts as empty, and clearing the field is accepted without a message.
  if (id.IsNull() || id.AsFloat() == 0) {
    if (Editando()) {
      t.FieldByName("PROCEDENCIA").Clear();
      t.FieldByName("ID_DESTINO_ABATE").Clear();
    }
    return;
  }
  // A null ATIVO counts as active, so only an explicit other value rules a row out.
  reception::Consulta q(
      "SELECT /*PRG #315*/ D.DESCRICAO FROM MORVO_PEC.DESTINO_ABATE D "
      "WHERE D.ID_DESTINO_ABATE = :ID AND NVL(D.ATIVO, 1) = 1");
  q.ParamByName("ID").AssignFieldValue(id, id.Value());
  q.Open();
  if (q.IsEmpty()) {
    ui::MessageDlg("Habilitação não cadastrada ou inativa!", ui::MsgDlgType::Error, ui::mbOK);
    t.FieldByName("PROCEDENCIA").Clear();
    t.FieldByName("ID_DESTINO_ABATE").Clear();
    if (dbProcedencia->CanFocus()) dbProcedencia->SetFocus();
    rtl::Abort();
  }
  // Only the description is written, since the id is the value the clerk entered.
  if (Editando()) t.FieldByName("PROCEDENCIA").SetValue(q.Fields(0).Value());
}

// ---- Lookups ----

namespace {

// Focus, lookup, and the chosen value into the header column.
bool Pesquisa(ui::WinControl* campo, data::Query& cabecalho, std::string_view coluna, const std::string& sql,
              int resultado, int padrao, int operador) {
  // The focus goes to the field first, so the clerk is in the right place when the lookup closes.
  if (campo->CanFocus()) campo->SetFocus();
  // In the calls below, `resultado` is the position, counted from 1, of the column whose value
  // goes into the header: 2 picks the code when the name is listed first.
  const rtl::Variant v = F_PesquisaGlobal5->Open(sql, resultado, padrao, operador, pgWordSearch, "");
  // Null means nothing was chosen; the header is untouched and false tells the caller to skip its
  // exit check.
  if (v.IsNull()) return false;
  const data::DataSetState s = cabecalho.State();
  // The record enters edit only after a choice, so closing the lookup does not start an edit. A
  // record already in edit or insert keeps its state.
  if (s != data::DataSetState::Edit && s != data::DataSetState::Insert) cabecalho.Edit();
  cabecalho.FieldByName(coluna).SetValue(v);
  return true;
}

}  // namespace

void TF_Recepcao_Produto_Detalhe::B_EntidadeClick(ui::Component*) {
  std::string sql =
      "SELECT /*PRG #315*/ REPLACE(REPLACE(REPLACE(V.CPF_CNPJ, '.', ''), '-', ''), '\\', '') \"CPF/CNPJ\", "
      "V.CODIGO_ENTIDADE \"Código\", V.RAZAO_SOCIAL \"Razão Social\", V.NOME_FANTASIA \"Fantasia\", "
      "T.DESCRICAO \"Tipo\" FROM MORVO_VEN.V_ENTIDADE V "
      "JOIN MORVO_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = V.ID_ENTIDADE "
      "JOIN MORVO_VEN.TIPO_ENTIDADE T ON T.CODIGO_TIPO_ENTIDADE = R.CODIGO_TIPO_ENTIDADE "
      "WHERE T.CODIGO_TIPO_ENTIDADE IN (1, 3)";
  // For this reception type the list is narrowed to entities that have an export warehouse.
  if (lista_->rgTipoRecepcao->ItemIndex() == 5)
    sql += " AND EXISTS (SELECT 1 FROM MORVO_VEN.ARMAZEM_EXPORTACAO A WHERE A.ID_ENTIDADE = V.ID_ENTIDADE)";
  // The exit check is run by hand so that the name and the other dependent fields follow the
  // chosen code at once, without waiting for the clerk to leave the field.
  if (Pesquisa(DBEdit1, lista_->MainTable, "Código Entidade", sql, 2, 1, 3)) DBEdit1Exit(DBEdit1);
}

void TF_Recepcao_Produto_Detalhe::B_PedidoClick(ui::Component*) {
  // The list must be loaded before the lookup opens, because its SQL filters by key 0. Without an
  // entity code the list is empty and no order is offered.
  ListaEntidade(Cabecalho("Código Entidade"));
  Pesquisa(DBEdit2, lista_->MainTable, "Número Pedido",
           "SELECT /*PRG #315*/ P.NUMERO_PEDIDO \"Número Pedido\", TRUNC(P.DATA_FATURAMENTO) \"Data Faturamento\" "
           "FROM MORVO_VEN.PEDIDO P WHERE P.SITUACAO = 'F' "
           "AND P.CODIGO_CLIENTE IN (SELECT C.NUMERO FROM MORVO.CLAUSULA_IN C WHERE C.CHAVE = 0)",
           1, 1, 1);
}

void TF_Recepcao_Produto_Detalhe::B_OrdemCompraClick(ui::Component*) {
  ListaEntidade(Cabecalho("Código Entidade"));
  if (DBEdit6->CanFocus()) DBEdit6->SetFocus();
  // An order is identified by year and number, but the lookup returns a single value. The ROWID in
  // column 5 stands for both, and the query below turns it back into the two fields; this is why
  // Pesquisa is not used.
  const rtl::Variant endereco = F_PesquisaGlobal5->Open(
      "SELECT /*PRG #315*/ O.ORDEM_COMPRA \"Ordem Compra\", O.ANO \"Ano\", O.NUMERO \"Número\", "
      "O.DATA_EMISSAO \"Data Emissão\", O.ROWID \"ROWID\" FROM MORVO_MAT.ORDEM_COMPRA O "
      "WHERE O.APROVADO = 'S' AND O.DATA_BAIXA IS NULL "
      "AND O.CODIGO_FORNECEDOR IN (SELECT C.NUMERO FROM MORVO.CLAUSULA_IN C WHERE C.CHAVE = 0)",
      5, 1, 1, pgWordSearch, "");
  if (endereco.IsNull()) return;
  reception::Consulta q("SELECT /*PRG #315*/ O.ANO, O.NUMERO FROM MORVO_MAT.ORDEM_COMPRA O WHERE O.ROWID = :ENDERECO");
  q.ParamByName("ENDERECO").SetValue(endereco);
  q.Open();
  // The row may have gone between the choice and this read; the header then stays unchanged.
  if (q.IsEmpty()) return;
  data::Query& t = lista_->MainTable;
  if (!Editando()) t.Edit();
  t.FieldByName("Ano Ordem Compra").SetValue(q.Fields(0).Value());
  t.FieldByName("Número Ordem Compra").SetValue(q.Fields(1).Value());
}

void TF_Recepcao_Produto_Detalhe::btnNotaClick(ui::Component*) {
  // The invoices are listed for one entity, so there is nothing to offer until its code is filled
  // in.
  if (Cabecalho("Código Entidade").empty()) return;
  ListaEntidade(Cabecalho("Código Entidade"));
  // The shared text is completed here with a subquery in place of DBEdit3Exit's parameter. MIN
  // always yields one value, and it is null for an empty list, which matches no entity.
  const std::string sql =
      std::string(
          "SELECT /*PRG #315*/ N.NOTA_ENTRADA \"Nota\", N.SERIE \"Série\", N.DATA_ENTRADA \"Data Entrada\", "
          "N.VALOR \"Valor\" ") +
      kNotasEntidade +
      "(SELECT MIN(C.NUMERO) FROM MORVO.CLAUSULA_IN C WHERE C.CHAVE = 0) "
      "LEFT JOIN MORVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE "
      "LEFT JOIN MORVO_FIN.CLIENTE CL ON CL.ID_ENTIDADE = E.ID_ENTIDADE "
      "WHERE NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = "
      "DECODE(N.CODIGO_FORNECEDOR, NULL, CL.CODIGO_CLIENTE, F.CODIGO_FORNECEDOR)";
  // The exit check then rejects a closed invoice or fills in the series.
  if (Pesquisa(DBEdit3, lista_->MainTable, "Número Nota Entrada", sql, 1, 1, 1)) DBEdit3Exit(DBEdit3);
}

void TF_Recepcao_Produto_Detalhe::B_AlmoxarifadoClick(ui::Component*) {
  // The lookup receives finished SQL text with no parameters, so the company number is written
  // into it; it comes from the list's selection and not from a typed field.
  const std::string sql =
      "SELECT /*PRG #315*/ A.NOME \"Nome\", A.CODIGO_ALMOXARIFADO \"Código\" FROM MORVO_MAT.V_ALMOXARIFADO A "
      "WHERE A.CODIGO_EMPRESA = " +
      Numero(lista_->EmpresaEscolhida());
  if (Pesquisa(dbAlmoxarifado, lista_->MainTable, "Código Almoxarifado", sql, 2, 1, 1))
    dbAlmoxarifadoExit(dbAlmoxarifado);
}

void TF_Recepcao_Produto_Detalhe::SpeedButton1Click(ui::Component*) {
  // The inner join leaves out carriers that have no row in the entity view.
  if (Pesquisa(DBEdit5, lista_->MainTable, "SEQUENCIAL_TRANSPORTADORA",
               "SELECT /*PRG #315*/ T.RAZAO_SOCIAL \"Razão Social\", T.SEQUENCIAL_TRANSPORTADORA \"Código\" "
               "FROM MORVO_VEN.TRANSPORTADORA T JOIN MORVO_VEN.V_ENTIDADE V ON V.ID_ENTIDADE = T.ID_ENTIDADE",
               2, 1, 1))
    DBEdit5Exit(DBEdit5);
}

void TF_Recepcao_Produto_Detalhe::b_DestinoClick(ui::Component*) {
  // The chamber condition must stay the same as in dbDestinoExit; otherwise a destination offered
  // here would be refused by the check that follows.
  const std::string sql = std::string(
                              "SELECT /*PRG #315*/ D.DESCRICAO \"Descrição\", D.CODIGO_DESTINO \"Código\" "
                              "FROM MORVO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT D WHERE D.ATIVO = 1 AND D.ID_CAMARA IS ") +
                          (permite_enderecar_camara == 1 ? "NOT NULL" : "NULL");
  if (Pesquisa(dbDestino, lista_->MainTable, "CODIGO_DESTINO", sql, 2, 1, 1)) dbDestinoExit(dbDestino);
}

void TF_Recepcao_Produto_Detalhe::btnRoaneioClick(ui::Component*) {
  // Lists the same two sources that ExisteRomaneio searches, so a number picked here also passes
  // dbRomaneioExit. Newest dates come first and rows without a date go last.
  Pesquisa(dbRomaneio, lista_->MainTable, "NUMERO_ROMANEIO",
           "SELECT /*PRG #315*/ X.\"N° Romaneio\", X.\"Data\", X.\"Tipo\" FROM ("
           "SELECT DISTINCT C.SEQUENCIAL_ROMANEIO \"N° Romaneio\", C.DATA_PRODUCAO \"Data\", "
           "'Transferência' \"Tipo\" FROM MORVO_VEN.CONSISTENCIA_ITEM_RECEPCAO C "
           "WHERE C.SEQUENCIAL_ROMANEIO IS NOT NULL "
           "UNION SELECT R.SEQUENCIAL_ROMANEIO, R.DATA_SAIDA, 'Local' FROM MORVO_VEN.ROMANEIO R) X "
           "ORDER BY X.\"Data\" DESC NULLS LAST, X.\"N° Romaneio\" DESC",
           1, 1, 1);
}

void TF_Recepcao_Produto_Detalhe::btnPecuaristaClick(ui::Component*) {
  // F3 clicks this button even when it is disabled, so the handler tests it again before opening
  // the lookup.
  if (!btnPecuarista->Enabled()) return;
  // The code is the first column here, so `resultado` is 1. The exit check then fills in the name
  // and id, and tests whether the entity is active.
  if (Pesquisa(dbPecuarista, lista_->MainTable, "CODIGO_PECUARISTA",
               "SELECT /*PRG #315*/ P.CODIGO_PECUARISTA \"Código\", V.RAZAO_SOCIAL \"Razão Social\" "
               "FROM MORVO_VEN.V_ENTIDADE V JOIN MORVO_PEC.PECUARISTA P ON P.ID_ENTIDADE = V.ID_ENTIDADE",
               1, 2, 3))
    dbPecuaristaExit(dbPecuarista);
}

void TF_Recepcao_Produto_Detalhe::btnProcedenciaClick(ui::Component*) {
  // The list applies the same active condition as dbProcedenciaExit, so a row chosen here is not
  // refused as inactive, and it shows only destinations of type P.
  if (Pesquisa(dbProcedencia, lista_->MainTable, "ID_DESTINO_ABATE",
               "SELECT /*PRG #315*/ D.DESCRICAO \"Descrição\", D.ID_DESTINO_ABATE \"Código\" "
               "FROM MORVO_PEC.DESTINO_ABATE D WHERE NVL(D.ATIVO, 1) = 1 AND D.TIPO_DESTINO = 'P'",
               2, 1, 1))
    dbProcedenciaExit(dbProcedencia);
}

void TF_Recepcao_Produto_Detalhe::SpeedButton4Click(ui::Component*) {
  // The chosen category code goes into the header first, because the exit handler called
  // afterwards works on the field as it now stands.
  if (Pesquisa(DBEditCategoria, lista_->MainTable, "CODIGO_CATEGORIA",
               "SELECT /*PRG #315*/ C.CODIGO_CATEGORIA \"Código\", C.DESCRICAO \"Descrição\" "
               "FROM MORVO_VEN.CATEGORIA_RECEPCAO_PRODUTO C",
               1, 2, 1))
    DBEditCategoriaExit(DBEditCategoria);
}
