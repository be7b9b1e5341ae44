// Suppliers' labels in the detail window: the supplier's layout, the values
// it reads out of a label and the dialog for those it leaves missing.
#include "core/U_Morvo.h"
#include "devices/U_MensagemPadrao.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "reception/Consulta.h"
#include "reception/EtiquetaFornecedor.h"
#include "reception/U_FramePaletizar.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor.h"

namespace {

// Sets the SQL only while the query has none, so the text of the first call stays for good. Later
// calls may change parameters but not the statement, and a query must not be shared between two
// different statements.
void PreparaUmaVez(data::Query& q, std::string_view sql) {
  if (q.SQL().Count() > 0) return;
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add(std::string(sql));
}

using etiqueta_fornecedor::Campo;
using etiqueta_fornecedor::Data;
using etiqueta_fornecedor::Numero;

// A field's row of the open layout, or none.
Campo LeCampo(data::Query& q, const std::string& etiqueta) {
  if (q.IsEmpty()) return {};
  // A null position or length is passed on as 0, and the calculation flag counts only when it is
  // exactly 1. If the query holds several rows, the current one is used, which right after opening
  // is the first in its ORDER BY.
  const long posicao = q.FieldByName("POSICAO").IsNull() ? 0 : q.FieldByName("POSICAO").AsInteger();
  const long tamanho = q.FieldByName("TAMANHO").IsNull() ? 0 : q.FieldByName("TAMANHO").AsInteger();
  return etiqueta_fornecedor::Corta(
      etiqueta, q.FieldByName("TIPO").AsString(), q.FieldByName("FORMATO").AsString(),
      q.FieldByName("CASO_NULO").AsString(),
      !q.FieldByName("CALCULA_CAMPO").IsNull() && q.FieldByName("CALCULA_CAMPO").AsInteger() == 1, posicao, tamanho);
}

}  // namespace

// Opens the layout rows for a supplier and a label length, since the length is what tells one
// layout of a supplier from another. All callers share this one query, so each call discards the
// previous rows, and whatever is needed from them must be read before the next call.
void TF_Recepcao_Produto_Detalhe::LocalizaParametrosFornecedores(double codEntidade, double Tamanho,
                                                                 std::string_view campo) {
  data::Query& q = qryParametrosCodigoBarraFornecedor;
  PreparaUmaVez(q,
          "SELECT /*PRG #315*/ C.*, B.PERMITE_LEITURA_ETQ_REPETIDA FROM "
          "MORVO_MAT.CODBAR_FORNECEDOR B "
          "JOIN MORVO_MAT.CODBAR_FORNECEDOR_CAMPO C ON "
          "C.ID_CODBAR_FORNECEDOR = B.ID_CODBAR_FORNECEDOR "
          "JOIN MORVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = "
          "B.CODIGO_FORNECEDOR "
          "JOIN MORVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE "
          "WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE AND B.TAMANHO_CODBAR "
          "= :TAMANHO "
          "AND (C.CAMPO = :CAMPO OR :CAMPO IS NULL) ORDER BY "
          "B.ID_CODBAR_FORNECEDOR, C.ID_CODBAR_FORNECEDOR_CAMPO");
  // The query is closed before its parameters change, so that Open runs it again with the new
  // values.
  q.Close();
  q.ParamByName("CODIGO_ENTIDADE").SetValue(codEntidade);
  q.ParamByName("TAMANHO").SetValue(Tamanho);
  q.ParamByName("CAMPO").SetValue(rtl::Trim(campo));
  q.Open();
}

std::string TF_Recepcao_Produto_Detalhe::FormataDataFornecedor(std::string_view texto, std::string_view formato) {
  return etiqueta_fornecedor::FormataData(texto, formato);
}

// Fills v from the label and returns false only when the label was already read. Whatever cannot
// be obtained is marked in a falta_ flag and left to ConfirmaEtiquetaFornecedor. The order of the
// steps matters: the product supplies the shelf life and gross weight used later, and the tare
// needs both weights.
bool TF_Recepcao_Produto_Detalhe::LeEtiquetaFornecedor(const std::string& texto, ValoresEtiquetaFornecedor& v) {
  const std::string etiqueta = rtl::Trim(texto);
  const std::string entidade_texto = Cabecalho("Código Entidade");
  const double entidade = entidade_texto.empty() ? 0 : rtl::StrToFloat(entidade_texto);
  // The length is taken after trimming, so blanks around the scanned text cannot select another
  // layout.
  const double tamanho = static_cast<double>(rtl::Length(etiqueta));
  data::Query& layout = qryParametrosCodigoBarraFornecedor;

  LocalizaParametrosFornecedores(entidade, tamanho, "");
  // The repeat permission must be read now, because the field lookups below reopen the same query.
  // No layout or a null permission means that repeats are not allowed.
  const bool repete = !layout.IsEmpty() && !layout.FieldByName("PERMITE_LEITURA_ETQ_REPETIDA").IsNull() &&
                      layout.FieldByName("PERMITE_LEITURA_ETQ_REPETIDA").AsInteger() != 0;
  // The search covers the items of every reception, not just the current one, and the message
  // names the first reception in which the label was found.
  if (!repete) {
    data::Query& lida = qryValidaEtqFornecedor;
    PreparaUmaVez(lida,
            "SELECT /*PRG #315*/ I.ID_RECEPCAO_PRODUTO FROM "
            "MORVO_VEN.ITEM_RECEPCAO_PRODUTO I "
            "WHERE I.ETIQUETA_FORNECEDOR = :ETIQUETA_FORNECEDOR ORDER BY "
            "I.ID_ITEM_RECEPCAO_PRODUTO");
    lida.Close();
    lida.ParamByName("ETIQUETA_FORNECEDOR").SetValue(etiqueta);
    lida.Open();
    if (!lida.IsEmpty()) {
      MensagemPadrao("Etiqueta informada já foi lida na Recepção: " + lida.Fields(0).AsString() + "!", 28, false);
      DadosEntrada.clear();
      return false;
    }
  }

  // Reopens the layout for a single field and cuts that field out of the label, so the layout
  // query ends up on whichever field was asked for last.
  auto campo = [&](std::string_view nome) {
    LocalizaParametrosFornecedores(entidade, tamanho, nome);
    return LeCampo(layout, etiqueta);
  };

  // Product: by the supplier's own code of it.
  const Campo produto = campo("CODIGO_PRODUTO");
  // The product counts as missing until the lookup finds one, so no code, an empty code and an
  // unknown code all lead to the dialog.
  v.falta_produto = true;
  if (produto.existe) {
    // Type "C" takes the characters cut from the label; other types use the layout's caso_nulo
    // value instead.
    const std::string codigo = rtl::Trim(produto.tipo == "C" ? produto.caracteres : produto.caso_nulo);
    if (!codigo.empty()) {
      data::Query& m = qryLocalizaMaterialFornecedor;
      PreparaUmaVez(m,
              "SELECT /*PRG #315*/ P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, "
              "P.DIAS_VALIDADE, P.PESO_BRUTO "
              "FROM MORVO_VEN.PRODUTO P JOIN MORVO_MAT.V_MATERIAL_FORNECEDOR M "
              "ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
              "WHERE M.CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL_FORNECEDOR "
              "AND M.CODIGO_ENTIDADE = :CODIGO_ENTIDADE "
              "ORDER BY P.SEQUENCIAL_PRODUTO");
      m.Close();
      // The code is compared as a number, so leading zeros do not matter: "00123" looks for 123.
      m.ParamByName("CODIGO_MATERIAL_FORNECEDOR").SetValue(rtl::StrToFloat(codigo));
      m.ParamByName("CODIGO_ENTIDADE").SetValue(entidade);
      m.Open();
      if (!m.IsEmpty()) {
        v.codigo_produto = m.FieldByName("CODIGO_PRODUTO").AsString();
        v.sequencial_produto = m.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
        v.dias_validade = m.FieldByName("DIAS_VALIDADE").IsNull() ? 0 : m.FieldByName("DIAS_VALIDADE").AsFloat();
        v.peso_bruto = m.FieldByName("PESO_BRUTO").IsNull() ? 0 : m.FieldByName("PESO_BRUTO").AsFloat();
        // With type "M" the product is still asked for, even though one was found; the dialog then
        // opens with it filled in.
        v.falta_produto = produto.tipo == "M";
      }
    }
  }
  // v.peso_bruto has so far carried the product's registered weight. It is set aside and the field
  // zeroed, so that the gross weight step below decides what goes there.
  const double peso_bruto_produto = v.peso_bruto;
  v.peso_bruto = 0;

  v.data_producao = Data(campo("DATA_PRODUCAO"), v.falta_producao);

  const Campo validade = campo("DATA_VALIDADE");
  // A calculated expiry date is the production date plus the product's shelf life: 1 February 2024
  // and 30 days give 2 March 2024. Otherwise the date is read from the label.
  if (validade.existe && validade.calcula) {
    v.data_validade = v.data_producao + v.dias_validade;
    v.falta_validade = validade.tipo == "M" || v.data_validade == rtl::DateTime{};
  } else {
    v.data_validade = Data(validade, v.falta_validade);
  }

  v.peso_liquido = Numero(campo("PESO_LIQUIDO"), v.falta_liquido);

  const Campo bruto = campo("PESO_BRUTO");
  // A calculated gross weight is the one registered for the product. If that is zero, the user has
  // to supply it.
  if (bruto.existe && bruto.calcula) {
    v.peso_bruto = peso_bruto_produto;
    v.falta_bruto = bruto.tipo == "M" || v.peso_bruto == 0;
  } else {
    v.peso_bruto = Numero(bruto, v.falta_bruto);
  }

  v.quantidade = Numero(campo("QUANTIDADE"), v.falta_quantidade);

  const Campo tara = campo("TARA_TOTAL");
  // The tare can be calculated only with both weights known: 10.5 gross and 10 net give 0.5. If
  // either is zero, the label's own tare field is read, and equal weights give 0, which is asked
  // for.
  if (tara.existe && tara.calcula && v.peso_liquido != 0 && v.peso_bruto != 0) {
    v.tara_total = v.peso_bruto - v.peso_liquido;
    v.falta_tara = tara.tipo == "M" || v.tara_total == 0;
  } else {
    v.tara_total = Numero(tara, v.falta_tara);
  }
  // Comes after the flag is set, so a missing quantity is still asked for, but the dialog proposes
  // 1.
  if (v.quantidade == 0) v.quantidade = 1;
  return true;
}

// Lets the user complete the values flagged as missing. With no flag set it returns true without
// opening the dialog; on cancel it returns false and v keeps what the label gave.
bool TF_Recepcao_Produto_Detalhe::ConfirmaEtiquetaFornecedor(ValoresEtiquetaFornecedor& v) {
  if (!(v.falta_produto || v.falta_producao || v.falta_validade || v.falta_liquido || v.falta_bruto ||
        v.falta_quantidade || v.falta_tara))
    return true;
  auto* d = ui::Create<TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor>(this, Cabecalho("Código Entidade"));
  // The global pointer is valid only while the dialog lives. It is cleared before Free on both the
  // normal and the exception path, so it does not outlive the object.
  F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor = d;
  bool confirmado = false;
  try {
    d->edtProduto->Text = v.codigo_produto;
    // Empty dates are not passed to the date editors, which keep their own initial state.
    if (v.data_producao != rtl::DateTime{}) d->edtDataProducao->SetDate(v.data_producao);
    if (v.data_validade != rtl::DateTime{}) d->edtDataValidade->SetDate(v.data_validade);
    d->edtPesoLiquido->SetValue(v.peso_liquido);
    d->edtPesoBruto->SetValue(v.peso_bruto);
    d->edtQuantidade->SetValue(v.quantidade);
    d->edtTaraTotal->SetValue(v.tara_total);
    d->habilitaEdts(v.falta_produto, v.falta_producao, v.falta_validade, v.falta_liquido, v.falta_bruto,
                    v.falta_quantidade, v.falta_tara);
    d->ShowModal();
    confirmado = d->Confirmado;
    if (confirmado) {
      v.codigo_produto = rtl::Trim(d->edtProduto->Text());
      v.data_producao = d->edtDataProducao->Date();
      v.data_validade = d->edtDataValidade->Date();
      v.peso_liquido = d->edtPesoLiquido->Value();
      v.peso_bruto = d->edtPesoBruto->Value();
      v.quantidade = d->edtQuantidade->Value();
      v.tara_total = d->edtTaraTotal->Value();
      // The dialog hands back just the product code, so its sequence number has to be looked up
      // again. A code without a product gives 0.
      if (!v.codigo_produto.empty()) {
        const rtl::Variant s =
            BuscaValor("MORVO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", v.codigo_produto);
        v.sequencial_produto = s.IsNull() ? 0 : s.AsDouble();
      }
    }
  } catch (...) {
    F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor = nullptr;
    d->Free();
    throw;
  }
  F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor = nullptr;
  d->Free();
  return confirmado;
}

// Turns the label in DadosEntrada into a reception item. True means the item was stored or there
// was nothing to read; false means the label was refused or storing failed. An EAbort is passed on
// to the caller after the rollback.
bool TF_Recepcao_Produto_Detalhe::ProcessaEtiquetaFornecedor() {
  if (!Cabecalho("Data Encerramento").empty()) {
    MensagemPadrao("Recepção encerrada!\rImpossível adicionar algum item.", 20, false);
    return false;
  }
  // Pending header changes are saved first, so that the item refers to a stored reception, and the
  // list then goes back to Edit for the user to continue.
  if (Editando()) {
    Grava();
    lista_->MainTable.Edit();
  }
  // Tested after the save, so an empty entry still stores the header.
  if (DadosEntrada.empty()) return true;
  const std::string etiqueta = rtl::Trim(DadosEntrada);
  ValoresEtiquetaFornecedor v;
  if (!LeEtiquetaFornecedor(etiqueta, v)) return false;
  if (!ConfirmaEtiquetaFornecedor(v)) return false;

  // Shows the message, empties the entry for the next label and returns false, which lets each
  // check refuse in a single statement.
  auto recusa = [this](const std::string& texto, int tamanho) {
    MensagemPadrao(texto, tamanho, false);
    DadosEntrada.clear();
    return false;
  };
  // Waits until here because the product code may only have come from the dialog.
  if (!AlmoxarifadoRecepcao(v.codigo_produto)) return recusa("Almoxarifado não encontrado ou inativo !", 28);
  const rtl::Variant destino = DestinoRecepcao();
  if (destino.IsNull()) return recusa("Destino da Recepção inválido!", 18);
  data::Query& t = lista_->MainTable;
  AbreLinhaProduto(v.sequencial_produto);
  const bool palletizar = PaletizaAutomatico(v.sequencial_produto);
  const bool imprimir =
      DefineLayoutEtiqueta(v.sequencial_produto, rtl::StrToFloatDef(Cabecalho("ID_DESTINO_RECEPCAO_PRODUTO"), 0));
  rtl::Variant idioma;
  // The language matters only if a label will be printed. Giving up at this point leaves nothing
  // to undo, as the transaction below has not been started.
  if (imprimir && !IdiomaEtiqueta(idioma)) return false;
  const std::string tipo = Cabecalho("Tipo Recepção");
  // The S.I.F. is required only when both parameters are 1 and the type is "C". A blank or
  // non-numeric entry converts to 0 and counts as not given.
  if (ParametroLista("OBRIGA_SIF_COMPRA_PRODUTOS") == 1 && ParametroLista("SOLICITA_SIF_COMPRA_PRODUTOS") == 1 &&
      tipo == "C" && rtl::StrToFloatDef(rtl::Trim(edtSif->Text()), 0) == 0) {
    ui::MessageDlg("É Necessário Informar o S.I.F", ui::MsgDlgType::Warning, ui::mbOK);
    DadosEntrada.clear();
    if (edtSif->CanFocus()) edtSif->SetFocus();
    return false;
  }

  data::Database* db = t.GetDatabase();
  // A transaction already open is joined, not nested, and the commit or rollback at the end then
  // closes that one too.
  if (db && !db->InTransaction()) db->StartTransaction();
  const double idRecepcao = t.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat();
  bool gravou = false;
  try {
    // PrefixoEmpresaCaixa goes at the end despite its name: sequence 123 with "01" gives box
    // "12301".
    const std::string caixa = rtl::FormatFloat("0", BuscaProximaSequenceCaixa()) + PrefixoEmpresaCaixa;
    const double idItem = ProximoValorSequencia("MORVO_VEN.SQ_ITEM_RECEPCAO_PRODUTO");
    data::Query& q = Q_AddItemRecepcao;
    PreparaAddItemRecepcao();
    const data::Field& almox = t.FieldByName("Código Almoxarifado");
    const std::string forma = LetraFormaEntrada();
    const rtl::Variant nota = t.FieldByName("Número Nota Entrada").Value();
    double idPallet = 0;
    // A pallet is requested only if the option is ticked and its panel is visible; otherwise the
    // item is stored with pallet 0.
    if (cbPaletizar->Checked() && pnlPaletizar->Visible())
      idPallet = F_FramePaletizar1->RetornaPallet(
          v.sequencial_produto, rtl::StrToFloatDef(rtl::Trim(dbAlmoxarifado->Text()), 0), idRecepcao, 0);
    const std::string lote = rtl::Trim(EdtNumeroLote->Text());
    const double sif = rtl::StrToFloatDef(rtl::Trim(edtSif->Text()), 0);
    reception::Numero(q, "ID_ITEM_RECEPCAO_PRODUTO", idItem);
    reception::Numero(q, "ID_RECEPCAO_PRODUTO", idRecepcao);
    reception::Numero(q, "SEQUENCIAL_PRODUTO", v.sequencial_produto);
    reception::Texto(q, "NUMERO_CAIXA", caixa);
    // The last argument marks the parameter as null, so a header without a warehouse stores null
    // and not 0.
    reception::Numero(q, "CODIGO_ALMOXARIFADO", almox.IsNull() ? 0 : almox.AsFloat(), almox.IsNull());
    reception::Numero(q, "PESO", v.peso_liquido);
    reception::Numero(q, "QUANTIDADE", v.quantidade);
    // The document number is kept only for entry form "L"; items entered in another form store
    // null.
    reception::Numero(q, "NUMERO_NOTA_ENTRADA", nota.IsNull() ? 0 : nota.AsDouble(), forma != "L" || nota.IsNull());
    reception::Numero(q, "ID_PALLET", idPallet);
    reception::Data(q, "DATA_ABATE", {}, true);
    reception::Data(q, "DATA_VALIDADE", v.data_validade, !(v.data_validade > rtl::DateTime{}));
    // The lot number is stored only when the parameter enables it and the field is not blank.
    reception::Texto(q, "NUMERO_LOTE", EdtNumeroLote->Text(),
                     !(ParametroLista("UTILIZA_NUMERO_LOTE_RECEPCAO") == 1 && !lote.empty()));
    reception::Texto(q, "FORMA_ENTRADA", forma);
    reception::Texto(q, "USUARIO", UsuarioAtual());
    reception::Data(q, "DATA_PRODUCAO", v.data_producao);
    reception::Numero(q, "ID_DESTINO_RECEPCAO_PRODUTO", destino.AsDouble());
    reception::Numero(q, "TARA_EMBALAGEM", 0);
    reception::Numero(q, "TARA_CAIXA", 0);
    reception::Numero(q, "TARA_TOTAL", v.tara_total);
    reception::Numero(q, "ID_IDIOMA", idioma.IsNull() ? 0 : idioma.AsDouble());
    reception::Numero(q, "SIF", sif, sif == 0);
    // Must be the same trimmed text that LeEtiquetaFornecedor searches for, or a second reading of
    // the label would go unnoticed.
    reception::Texto(q, "ETIQUETA_FORNECEDOR", etiqueta);
    reception::Texto(q, "NOME_TERMINAL", nomeTerminal);
    reception::Numero(q, "SEQUENCIA_RASTREABILIDADE", 0, true);
    reception::Numero(q, "BANDA", 0, true);
    reception::Numero(q, "ID_RECEPCAO_ITEM_RASTREADO", 0);
    reception::Numero(q, "SEQUENCIAL_PRODUTO_ORIGEM", 0);
    reception::Numero(q, "ID_GANCHEIRA", 0);
    reception::Numero(q, "QUANTIDADE_GANCHEIRA", 0, true);
    // An invoice whose warehouse the check refuses gets no row, and nothing follows it.
    if (!VerificaAlmoxarifadoNota())
      throw rtl::Exception("O Almoxarifado da Recepção não confere com os itens da Nota " +
                           Cabecalho("Número Nota Entrada") + " Série " + Cabecalho("Série") + "!");
    // From here on the item exists inside the transaction. An exception in the tag, pallet or
    // printing steps below therefore rolls the item back as well.
    q.ExecSQL();
    exibirMensagemPesagemRealizada();
    if (terminal_utiliza_rfid && produto_utiliza_rfid) VinculaTagCaixa(idItem);
    if (pnlPaletizar->Visible()) {
      TF_FramePaletizar& f = *F_FramePaletizar1;
      // The grid is reloaded so that RESTANTE is read after the insert. At zero, a pallet not yet
      // in situation 'C' is closed, its label printed and the grid loaded again to show the
      // change.
      f.AtualizaGridPallet(v.sequencial_produto, 1, 0, idRecepcao);
      if (f.Q_Pallet.Active() && !f.Q_Pallet.IsEmpty() && f.Q_Pallet.FieldByName("RESTANTE").AsFloat() == 0 &&
          f.Q_Pallet.FieldByName("SITUACAO").AsString() != "C") {
        reception::Consulta fecha(
            "BEGIN UPDATE MORVO_PCP.PALLET SET SITUACAO = 'C' WHERE ID_PALLET = :id_pallet; END;");
        fecha.ParamByName("id_pallet").SetAsFloat(idPallet);
        fecha.ExecSQL();
        f.ImprimeEtiquetaPallet(idPallet, rtl::StrToFloatDef(Cabecalho("Código Empresa"), 0),
                                cbPortaImpressora->Text());
        f.AtualizaGridPallet(v.sequencial_produto, 1, 0, idRecepcao);
      }
    }
    // Printing and automatic palletizing work from idItem, so they have to follow the insert.
    if (imprimir) ImprimeEtiquetaItem(idItem, 0);
    if (palletizar) AdicionaCaixaPalletAutomatico(idItem);
    TocaSomOk();
    // Set last, so true is returned only when every step above went through.
    gravou = true;
  } catch (const rtl::EAbort&) {
    // An abort is rolled back without a message and rethrown, so the commit and the grid refresh
    // below are skipped.
    if (db && db->InTransaction()) db->Rollback();
    throw;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Problemas ao Gravar o Item da Recepção!\r") + e.what(), ui::MsgDlgType::Error,
                   ui::mbOK);
    if (db && db->InTransaction()) db->Rollback();
  }
  // After a failure handled above the rollback has already ended the transaction, so this commits
  // only on success.
  if (db && db->InTransaction()) db->Commit();
  // The grids are refreshed after a handled failure too, and the item list is placed on the
  // label's product.
  AtualizaGradesItens();
  if (Q_Item_Recepcao_Produto.Active()) Q_Item_Recepcao_Produto.Locate("SEQUENCIAL_PRODUTO", v.sequencial_produto);
  return gravou;
}
