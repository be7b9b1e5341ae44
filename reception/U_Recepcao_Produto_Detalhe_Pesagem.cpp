// Weighing a product in the detail window: what the scale sends, the
// category, the box number, the product and the weight fields.
#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/U_MensagemPadrao.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"
#include "platform/ui/keys.h"
#include "reception/Auxiliares.h"
#include "reception/Consulta.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {

// Takes a product from its category, box number or code to a weight ready to confirm. LigaPesagem
// ties the fields to their handlers; the lookups write a value and then call the matching exit
// handler themselves. edProdutoExit is the centre: it loads the product, sets minimum weight, tare
// and decimals, and ends by laying out the panel again. Scale readings arrive by packet or by
// socket and go to the reading routines, while edPesoChange compares the weight with the minimum
// that the product left behind.
constexpr const char* kPesoPadraoAutomatico =
    "Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a entrada com uma forma "
    "diferente de Peso Padrão! Verifique as Informações Complementares do Produto";
constexpr const char* kMaterialBloqueado = "Não é possível realizar esta operação com um material bloqueado !";

// A product code as the product table keeps it: whole, without zeros in front.
using reception::auxiliar::Codigo;

using reception::auxiliar::Foca;

}  // namespace

// Needs the controls from CriaPainelPesagem to exist already, since it writes into them.
void TF_Recepcao_Produto_Detalhe::LigaPesagem() {
  auto saida = [this](ui::WinControl* c, void (TF_Recepcao_Produto_Detalhe::*h)(ui::Component*)) {
    c->OnExit = [this, h](ui::Component* s) { (this->*h)(s); };
  };
  auto tecla = [this](ui::WinControl* c,
                      void (TF_Recepcao_Produto_Detalhe::*h)(ui::Component*, uint16_t&, ui::ShiftState)) {
    c->OnKeyDown = [this, h](ui::Component* s, uint16_t& k, ui::ShiftState sh) { (this->*h)(s, k, sh); };
  };
  saida(DBEditCategoria, &TF_Recepcao_Produto_Detalhe::DBEditCategoriaExit);
  saida(edtNumeroCaixa, &TF_Recepcao_Produto_Detalhe::edtNumeroCaixaExit);
  saida(edProduto, &TF_Recepcao_Produto_Detalhe::edProdutoExit);
  saida(rgFormaEntrada, &TF_Recepcao_Produto_Detalhe::rgFormaEntradaExit);
  tecla(edtNumeroCaixa, &TF_Recepcao_Produto_Detalhe::edtNumeroCaixaKeyDown);
  tecla(edProduto, &TF_Recepcao_Produto_Detalhe::edProdutoKeyDown);
  // Weight and pieces share their handlers, which read edPeso whichever of the two raised the
  // event.
  for (ui::NumEdit* e : {edPeso, edPecas}) {
    saida(e, &TF_Recepcao_Produto_Detalhe::edPesoExit);
    tecla(e, &TF_Recepcao_Produto_Detalhe::edPesoKeyDown);
    e->OnChange = [this](ui::Component* s) { edPesoChange(s); };
  }
  btnNumeroCaixa->OnClick = [this](ui::Component* s) { btnNumeroCaixaClick(s); };
  B_Produto->OnClick = [this](ui::Component* s) { B_ProdutoClick(s); };
}

// ---- Scale input ----

void TF_Recepcao_Produto_Detalhe::ComDataPacketBalancaPacket(ui::Component* sender, const std::string& str) {
  // A reading is dropped only when both hold: the form is not the scale and the transfer weight is
  // already confirmed. Until that confirmation, the other forms accept readings too.
  if (rgFormaEntrada->ItemIndex() != 1 && vconfirmou_peso_transferencia) return;
  if (parametroPeriferico.TipoRotinaBalanca != "G")
    LeituraFixa(str);
  else
    LeituraGenerica(str);
  // Lets the window show the reading before a confirmation starts. Other events can run inside
  // this call, so state read earlier may have changed afterwards.
  ui::Application::Current().ProcessMessages();
  // A Prix scale only answers a weight request: its answer confirms.
  if (parametroPeriferico.protocoloBalancaPrix == 1) {
    // The visible panel decides whether the product or the material is confirmed. A null sender is
    // replaced by the packet component.
    if (pnlProduto->Visible())
      B_PesagemClick(sender ? sender : ComDataPacketBalanca);
    else
      b_PesagemMaterialClick(sender ? sender : ComDataPacketBalanca);
  }
}

void TF_Recepcao_Produto_Detalhe::ssClientBalancaRead(ui::Component*, ui::ClientSocket& socket) {
  if (parametroPeriferico.balancaComunicacao != "I") return;
  if (rgFormaEntrada->ItemIndex() != 1 && vconfirmou_peso_transferencia) {
    socket.ReceiveText();  // nobody weighs: what arrived is dropped
    return;
  }
  // The time is noted before the text is assembled, so data that yields no reading yet still
  // counts as a sign from the scale. The status and the weight change only with a non-empty
  // reading.
  objBalanca->UltimaLeituraBalanca = rtl::Now();
  const std::string quadro = objBalanca->geraStringLeitura(socket.ReceiveText());
  if (quadro.empty()) return;
  AtualizaStatusBalanca();
  LeituraGenerica(quadro);
}

// ---- Category ----

void TF_Recepcao_Produto_Detalhe::DBEditCategoriaExit(ui::Component*) {
  const std::string categoria = Cabecalho("CODIGO_CATEGORIA");
  // Empty or non-numeric text becomes 0 and takes the branch without a category, which frees the
  // product and blanks the description.
  const double codigo = rtl::StrToFloatDef(categoria, 0);
  auto produto_livre = [this] {
    edProduto->Enabled = true;
    edProduto->Color = ui::colors::White;
    B_Produto->Enabled = true;
  };
  if (codigo > 0) {
    const rtl::Variant descricao =
        BuscaValor("MORVO_VEN.CATEGORIA_RECEPCAO_PRODUTO", "DESCRICAO", "CODIGO_CATEGORIA", "", categoria);
    if (descricao.IsNull()) {
      // An unknown category only brings the message: the description and the product's lock stay
      // as they were.
      MensagemPadrao("Categoria não localizada!", 25, false);
    } else {
      DefineCabecalho("DESCRICAO_CATEGORIA", descricao);
      if (CategoriaPorFaixaPeso(codigo)) {
        // The product is chosen from the weight at the confirmation. The
        // product exit lays the panel out again, so the field is locked after it.
        edProduto->Text = "";
        // With the field just emptied, the exit takes its path for code 0: no product is queried,
        // but the caption is cleared and the panel laid out.
        edProdutoExit(edProduto);
        edProduto->Enabled = false;
        B_Produto->Enabled = false;
        peso_minimo = 0;
        edProduto->Color = ui::colors::BtnFace;
      } else {
        produto_livre();
      }
    }
  } else {
    produto_livre();
    DefineCabecalho("DESCRICAO_CATEGORIA", rtl::Variant::Null());
  }
  Foca(edtTara);
}

// ---- Box number ----

void TF_Recepcao_Produto_Detalhe::btnNumeroCaixaClick(ui::Component*) {
  Foca(edtNumeroCaixa);
  const data::Query& t = lista_->MainTable;
  const std::string tipo = Cabecalho("TIPO_DOCUMENTO");
  // The document type picks both the filter and its parameters, which must match by name. A
  // romaneio or export order has to be filled in first; without it the user is sent to that field.
  std::string condicao;
  ValoresParametros valores;
  if (tipo == "R") {
    if (t.FieldByName("NUMERO_ROMANEIO").IsNull()) {
      MensagemPadrao("Informe o Romaneio antes!", 22, false);
      // Focusing can throw, for instance when the field cannot take the focus. The message has
      // already been shown, so the failure is swallowed.
      try {
        Foca(dbRomaneio);
      } catch (const std::exception&) {
      }
      return;
    }
    condicao = "C.SEQUENCIAL_ROMANEIO = :DOCUMENTO";
    valores.emplace_back("DOCUMENTO", t.FieldByName("NUMERO_ROMANEIO").Value());
  } else if (tipo == "P") {
    if (t.FieldByName("SEQUENCIAL_PEDIDO_EXPORTACAO").IsNull()) {
      MensagemPadrao("Informe o Pedido Exportação antes!", 22, false);
      try {
        Foca(dbPedExportacao);
      } catch (const std::exception&) {
      }
      return;
    }
    condicao = "C.SEQUENCIAL_PEDIDO = :DOCUMENTO";
    valores.emplace_back("DOCUMENTO", t.FieldByName("SEQUENCIAL_PEDIDO_EXPORTACAO").Value());
  } else if (tipo == "N") {
    // The note number comes from the header as text, so the column is converted for the
    // comparison. The series is part of the key, as the number alone may repeat between series.
    condicao = "TO_CHAR(C.NUMERO_NOTA_SAIDA) = :DOCUMENTO AND C.SERIE = :SERIE";
    valores.emplace_back("DOCUMENTO", rtl::Variant(Cabecalho("Número Nota Entrada")));
    valores.emplace_back("SERIE", rtl::Variant(Cabecalho("Série")));
  } else {
    // No document to list the boxes of.
    return;
  }
  // Offers only boxes not yet tied to a reception item, narrowed to the chosen document.
  const rtl::Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG #315*/ C.NUMERO_CAIXA \"Caixa\", P.CODIGO_PRODUTO \"Produto\", P.DESCRICAO \"Descrição\", "
      "C.PESO \"Peso\" FROM MORVO_VEN.CONSISTENCIA_ITEM_RECEPCAO C "
      "JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO "
      "WHERE C.ID_ITEM_RECEPCAO_PRODUTO IS NULL AND " +
          condicao,
      1, 2, 3, pgWordSearch, "", valores);
  if (v.IsNull()) return;
  edtNumeroCaixa->Text = v.AsString();
  // Setting the text does not run the exit by itself, so it is called here to validate the chosen
  // box as if it had been typed.
  edtNumeroCaixaExit(edtNumeroCaixa);
}

void TF_Recepcao_Produto_Detalhe::edtNumeroCaixaKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_F3) btnNumeroCaixa->Click();
}

void TF_Recepcao_Produto_Detalhe::edtNumeroCaixaExit(ui::Component*) {
  const std::string caixa = edtNumeroCaixa->Text();
  if (!caixa.empty()) {
    // Logged before the validation, so that refused boxes are recorded as well.
    if (ParametroLista("ATIVA_CONTROLE_LOG_ETIQUETA") == 1)
      GravaLogLeituraEtiqueta(Cabecalho("ID_RECEPCAO_PRODUTO"), caixa, nomeTerminal, RECEPCAO);
    if (ValidaCaixaDocumento(rgFormaEntrada->ItemIndex(), caixa)) {
      // A locked weight field that already holds a weight leaves nothing to type, so the weighing
      // is confirmed at once. The test must precede the next call, which rewrites the field's
      // enabled state.
      if (!edPeso->Enabled() && edPeso->Value() != 0) B_Pesagem->Click();
      AplicaNumeroCaixaObrigatorio();
    }
    return;
  }
  for (ui::Label* l : {L_Produto, lblDescricaoFamilia, lblDescricaoGrupo}) l->Caption = "";
  // Without a box number the product is entered by hand, so everything opens first. The call after
  // it may then lock weight and pieces again for a user who must give the box.
  for (ui::Control* c : std::initializer_list<ui::Control*>{edProduto, edPeso, edPecas, B_Produto}) c->Enabled = true;
  AplicaNumeroCaixaObrigatorio();
}

// ---- Product ----

void TF_Recepcao_Produto_Detalhe::B_ProdutoClick(ui::Component*) {
  Foca(edProduto);
  std::string sql =
      "SELECT /*PRG #315*/ NVL(P.DESCRICAO_FATURAMENTO, P.DESCRICAO) \"Produto\", P.CODIGO_PRODUTO \"Código\" "
      "FROM MORVO_VEN.PRODUTO P";
  ValoresParametros valores;
  // Type R offers only the products traced to this reception. edProdutoExit applies the same
  // condition to a typed code, so the two must stay alike.
  if (Cabecalho("Tipo Recepção") == "R") {
    sql +=
        " WHERE P.SEQUENCIAL_PRODUTO IN (SELECT R.SEQUENCIAL_PRODUTO FROM MORVO_PCP.RECEPCAO_ITEM_RASTREADO R "
        "WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO)";
    valores.emplace_back("ID_RECEPCAO_PRODUTO", lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  }
  const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch, "", valores);
  if (v.IsNull()) return;
  edProduto->SetValue(rtl::StrToFloatDef(v.AsString(), 0));
  edProdutoExit(edProduto);
}

void TF_Recepcao_Produto_Detalhe::edProdutoKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_F3) B_Produto->Click();
}

// True means the product may only enter by standard weight. Form 3 is that very form, so it is
// answered without a query.
bool TF_Recepcao_Produto_Detalhe::ProdutoPesoPadraoAutomatico(double codigo_produto) {
  if (rgFormaEntrada->ItemIndex() == 3) return false;
  reception::Consulta q(
      "SELECT /*PRG #315*/ 1 FROM MORVO_VEN.PRODUTO P WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO "
      "AND NVL(P.PERMITE_PESO_PADRAO, 0) = 1 AND P.TIPO_PESO_PADRAO = 'A'");
  q.ParamByName("CODIGO_PRODUTO").SetValue(Codigo(codigo_produto));
  q.Open();
  return !q.IsEmpty();
}

// The newest history row decides, with the higher id winning on equal dates. A material blocked
// and later given a row of another type is therefore free, as is one without history.
bool TF_Recepcao_Produto_Detalhe::MaterialBloqueado(const rtl::Variant& codigo_material) {
  if (codigo_material.IsNull()) return false;
  reception::Consulta q(
      "SELECT /*PRG #1497*/ H.TIPO FROM MORVO_MAT.HISTORICO_BLOQUEIO_MATERIAL H "
      "WHERE H.CODIGO_MATERIAL = :CODIGO_MATERIAL ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO_MATERIAL DESC");
  q.ParamByName("CODIGO_MATERIAL").SetValue(codigo_material);
  q.Open();
  return !q.IsEmpty() && q.Fields(0).AsString() == "B";
}

// The left joins still return a row for a material without group or family. A group is matched by
// its own code and the family's together, so joining on the group code alone could bring the wrong
// name.
void TF_Recepcao_Produto_Detalhe::GrupoFamiliaMaterial(const rtl::Variant& codigo_material, ui::Label* grupo,
                                                       ui::Label* familia) {
  reception::Consulta q(
      "SELECT /*PRG #315*/ G.NOME GRUPO, F.NOME FAMILIA FROM MORVO_MAT.MATERIAL M "
      "LEFT JOIN MORVO_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA "
      "LEFT JOIN MORVO_MAT.GRUPO G ON G.CODIGO_GRUPO = M.CODIGO_GRUPO AND G.CODIGO_FAMILIA = M.CODIGO_FAMILIA "
      "WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL");
  q.ParamByName("CODIGO_MATERIAL").SetValue(codigo_material);
  q.Open();
  grupo->Caption = q.IsEmpty() ? std::string() : q.FieldByName("GRUPO").AsString();
  familia->Caption = q.IsEmpty() ? std::string() : q.FieldByName("FAMILIA").AsString();
}

// The refusals leave before the final steps, so the label layout and the panel keep their former
// state. A code of 0 and a product not found do go on to the end, with the product's sequence at
// 0.
void TF_Recepcao_Produto_Detalhe::edProdutoExit(ui::Component*) {
  const double codigo = edProduto->Value();
  double sequencial = 0;
  if (codigo == 0) {
    L_Produto->Caption = "";
    peso_minimo = 0;
  } else {
    const std::string tipo = Cabecalho("Tipo Recepção");
    if (tipo == "C" && ProdutoPesoPadraoAutomatico(codigo)) {
      MensagemPadrao(kPesoPadraoAutomatico, 16, false);
      return;
    }
    // Zeroes weight and tare so that values meant for another product are not confirmed with the
    // refused one.
    auto recusa_produto = [this] {
      edPeso->SetValue(0);
      edtTara->SetValue(0);
      Foca(edProduto);
    };
    // The minimum weight is 15% of the gross weight: 20 gives 3, and a null gives 0. Each tare has
    // its own NVL because a single null would make the whole sum null.
    std::string sql =
        "SELECT /*PRG #315*/ P.SEQUENCIAL_PRODUTO, P.DESCRICAO, NVL(P.PESO_BRUTO * 0.15, 0) PESO_MINIMO, "
        "NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) APURACAO_QUANTIDADE_EXPEDIDA, P.FORMA_MOVIMENTACAO, "
        "P.CODIGO_MATERIAL, NVL(P.UTILIZA_GANCHEIRA, 0) UTILIZA_GANCHEIRA, "
        "NVL(P.QUANTIDADE_CAIXA_PALLET, 0) QUANTIDADE_CAIXA_PALLET, NVL(P.PESO_LIQUIDO, 0) PESO_LIQUIDO, "
        "NVL(P.TARA_PRODUCAO, 0) + NVL(P.TARA_CARRETILHA, 0) + NVL(P.TARA_GANCHEIRA, 0) TARA_PADRAO "
        "FROM MORVO_VEN.PRODUTO P WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO";
    const bool rastreado = tipo == "R";
    // Type R takes precedence: its products are checked against the traceability list and not
    // against the standard weight, even when the header's form is P.
    const bool padrao = !rastreado && Cabecalho("Forma Entrada") == "P";
    if (rastreado)
      sql +=
          " AND P.SEQUENCIAL_PRODUTO IN (SELECT R.SEQUENCIAL_PRODUTO FROM MORVO_PCP.RECEPCAO_ITEM_RASTREADO R "
          "WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO)";
    if (padrao) sql += " AND NVL(P.PERMITE_PESO_PADRAO, 0) = 1 AND P.TIPO_PESO_PADRAO = 'A'";
    reception::Consulta q(sql);
    q.ParamByName("CODIGO_PRODUTO").SetValue(Codigo(codigo));
    if (rastreado)
      q.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value());
    q.Open();
    // An empty result means something different under each filter, so the two filtered cases are
    // handled before the general message for a product not found.
    if (q.IsEmpty() && rastreado) {
      MensagemPadrao(
          "Produto não existe no mapeamento de rastreabilidade!\r\rPressione <F3> para consultar os produtos válidos.",
          12, false);
      Foca(edProduto);
      return;
    }
    if (q.IsEmpty() && padrao) {
      ui::MessageDlg(
          "Este Produto não está marcado como Peso Padrão Automático! Verifique as Informações Complementares no "
          "Cadastro do Produto!",
          ui::MsgDlgType::Warning, ui::mbOK);
      recusa_produto();
      return;
    }
    if (padrao) {
      edPeso->SetValue(q.FieldByName("PESO_LIQUIDO").AsFloat());
      edtTara->SetValue(q.FieldByName("TARA_PADRAO").AsFloat());
    }
    rtl::Variant material;
    if (q.IsEmpty()) {
      MensagemPadrao("Produto não encontrado!", 24, false);
    } else {
      L_Produto->Caption = q.FieldByName("DESCRICAO").AsString();
      sequencial = q.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
      material = q.FieldByName("CODIGO_MATERIAL").Value();
      peso_minimo = q.FieldByName("PESO_MINIMO").AsFloat();
      v_apuracao_estoque = q.FieldByName("APURACAO_QUANTIDADE_EXPEDIDA").AsFloat();
      produto_utiliza_rfid = q.FieldByName("FORMA_MOVIMENTACAO").AsString() == "R";
      // This refusal comes before codigoPesagemAntigo is stored, so the refused code does not
      // count as the last product weighed.
      if (produto_utiliza_rfid && !terminal_utiliza_rfid) {
        ui::MessageDlg(
            "Este produto tem a forma de movimentação configurada para utilizar RFID, \r\nporém o terminal não está "
            "parametrizado para uso de Leitor RFID. Verifique!",
            ui::MsgDlgType::Warning, ui::mbOK);
        recusa_produto();
        return;
      }
      // Leaving the field again with the same code skips this reset, which would otherwise wipe a
      // tare already typed. A new code starts from 0, or from the calculated tare when
      // v_tara_recepcao is P.
      if (codigo != codigoPesagemAntigo) {
        edtTaraMaterial->SetValue(0);
        edtTara->SetValue(v_tara_recepcao == "P" ? static_cast<double>(CalculaTaraProduto(Codigo(codigo))) : 0.0);
      }
      codigoPesagemAntigo = codigo;
      GrupoFamiliaMaterial(material, lblDescricaoGrupo, lblDescricaoFamilia);
      vUtilizaGancheira = q.FieldByName("UTILIZA_GANCHEIRA").AsInteger() == 1;
      vQuantidadePecaGancheira = q.FieldByName("QUANTIDADE_CAIXA_PALLET").AsInteger();
      bool com_osso = false;
      // The query is needed only when rounding is on and the checkbox has not settled the matter
      // already. It is closed first so that it runs again with the new code.
      if (vArredondaPesoGancheira == 1 && !cbGancheira->Checked()) {
        Q_Produto_C_Osso.Close();
        Q_Produto_C_Osso.ParamByName("CODIGO_PRODUTO").SetValue(Codigo(codigo));
        Q_Produto_C_Osso.Open();
        com_osso = !Q_Produto_C_Osso.IsEmpty();
      }
      // One decimal applies only with rounding on and either the checkbox marked or the product
      // found by the query; other products go back to three.
      edPeso->Decimals = vArredondaPesoGancheira == 1 && (cbGancheira->Checked() || com_osso) ? 1 : 3;
    }
    if (MaterialBloqueado(material)) {
      // The focus is read before the dialog opens, because the dialog takes it away.
      const bool no_produto = edProduto->Focused();
      const bool na_caixa = edtNumeroCaixa->Focused();
      ui::MessageDlg(kMaterialBloqueado, ui::MsgDlgType::Error, ui::mbOK);
      if (no_produto)
        Foca(edProduto);
      else if (na_caixa)
        Foca(edtNumeroCaixa);
      edtNumeroCaixa->Text = "";
      for (ui::NumEdit* e : {edProduto, edtTara, edPeso, edPecas}) e->Text = "";
      // Leaves by exception, so the label layout, the spin value and the panel are not updated for
      // a blocked material.
      rtl::Abort();
    }
  }
  DefineLayoutEtiqueta(sequencial, rtl::StrToFloatDef(Cabecalho("ID_DESTINO_RECEPCAO_PRODUTO"), 0));
  // Falls back to 1 when UsaGancheira says no, whatever quantity the product carries.
  SpinGancheira->SetValue(UsaGancheira() ? vQuantidadePecaGancheira : 1);
  AplicaPainelPesagem();
}

// True means the entry must be refused, and the user has already been told why. A missing stock
// row or a null flag counts as inactive, just like 0.
bool TF_Recepcao_Produto_Detalhe::AlmoxarifadoInativoProduto() {
  reception::Consulta q(
      "SELECT /*PRG #315*/ E.ATIVO FROM MORVO_MAT.ESTOQUE E "
      "JOIN MORVO_VEN.PRODUTO P ON P.CODIGO_MATERIAL = E.CODIGO_MATERIAL "
      "WHERE E.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
  q.ParamByName("CODIGO_ALMOXARIFADO").SetValue(rtl::StrToFloatDef(Cabecalho("Código Almoxarifado"), 0));
  q.ParamByName("CODIGO_PRODUTO").SetValue(Codigo(edProduto->Value()));
  q.Open();
  if (!q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsInteger() != 0) return false;
  MensagemPadrao("O almoxarifado " + dbAlmoxarifado->Text() + " não está ativo para o Produto " + edProduto->Text() +
                     "! Verifique os dados no cadastro de Produto !",
                 14, false);
  return true;
}

// ---- Weight field ----

void TF_Recepcao_Produto_Detalhe::edPesoChange(ui::Component*) {
  const int forma = rgFormaEntrada->ItemIndex();
  const double peso = edPeso->Value();
  // In these forms the weight does not come from the scale, so the button and the indicator follow
  // the field itself.
  if (forma == 2 || forma == 3) {
    B_Pesagem->Enabled = peso != 0;
    LedProduto->Color = peso != 0 ? ui::colors::Lime : ui::colors::Gray;
  }
  if (parametroPeriferico.protocoloBalancaPrix == 1 && peso <= 0)
    lblPeso->Caption = "Aguardando Pesagem...";
  else
    lblPeso->Caption = rtl::FormatFloat("###0.000", peso);
  // Falling below the minimum is taken as the start of another weighing: with a minimum of 3, a
  // weight of 2.9 triggers it and 3 does not. With a minimum of 0, only a negative weight does.
  if (peso < static_cast<double>(peso_minimo)) {
    pnlPesagemConfirmada->Visible = false;
    NovaPesagem = true;
  }
}

void TF_Recepcao_Produto_Detalhe::edPesoExit(ui::Component*) {
  const double peso = edPeso->Value();
  if (peso > 0 && Cabecalho("Tipo Recepção") == "C" && ProdutoPesoPadraoAutomatico(edProduto->Value())) {
    MensagemPadrao(kPesoPadraoAutomatico, 16, false);
    return;
  }
  // Form P is left out because there Enter confirms, in edPesoKeyDown. A marked cbPesoAutomatico
  // also skips the confirmation on exit.
  if (peso > 0 && Cabecalho("Forma Entrada") != "P" && !cbPesoAutomatico->Checked()) ConfirmaPesagemAutomatica();
  vNovoProdMaterial = 1;
}

// Enter leaves the mark at 0 and any other key sets it to 1. For form P, Enter with a positive
// weight also confirms, as leaving the field does not.
void TF_Recepcao_Produto_Detalhe::edPesoKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  vNovoProdMaterial = key == ui::VK_RETURN ? 0 : 1;
  if (key == ui::VK_RETURN && edPeso->Value() > 0 && Cabecalho("Forma Entrada") == "P") B_Pesagem->Click();
}

// The new form can change whether the user may type a weight, so the lock is worked out again once
// the choice is left.
void TF_Recepcao_Produto_Detalhe::rgFormaEntradaExit(ui::Component*) { AplicaNumeroCaixaObrigatorio(); }
