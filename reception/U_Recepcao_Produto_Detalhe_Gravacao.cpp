// Recording received boxes: the item rows in one transaction with their hook
// and pallet, then the labels, the automatic pallet and the sound.
#include <cmath>
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/SomErro.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "devices/U_MensagemPadrao.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "reception/Auxiliares.h"
#include "reception/Consulta.h"
#include "reception/DetalheComum.h"
#include "reception/U_FramePaletizar.h"
#include "reception/U_Mensagem_Expedicao.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {

constexpr const char* kFormasEntrada[] = {"L", "B", "M", "P", "A"};

using reception::auxiliar::Sql;

using reception::Data;
using reception::Numero;
using reception::Texto;

double ComoNumero(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : v.AsDouble(); }

const char* const kPalletizacao = "\rPalletização não efetuada !";

}  // namespace

// ---- Layouts and small routines ----

void TF_Recepcao_Produto_Detalhe::LocalizaParametros(double campo_chave, std::string_view coluna_relacionada) {
  if (Q_ParametoCodigoBarras.SQL().Count() == 0) {
    PreparaParametroCodigoBarras(Q_ParametoCodigoBarras);
    Q_ParametoCodigoBarras.SetName("Q_ParametoCodigoBarras");
  }
  AbreParametroCodigoBarras(Q_ParametoCodigoBarras, campo_chave, coluna_relacionada);
}

codigo_barras::Layout TF_Recepcao_Produto_Detalhe::LayoutCodigoBarras(double campo_chave) {
  LocalizaParametros(campo_chave, "");
  codigo_barras::Layout layout;
  data::Query& q = Q_ParametoCodigoBarras;
  for (q.First(); !q.Eof(); q.Next())
    layout.campos.push_back({rtl::Trim(q.FieldByName("COLUNA_RELACIONADA").AsString()),
                             q.FieldByName("POSICAO").AsInteger(), q.FieldByName("QTD_DIGITOS").AsInteger()});
  return layout;
}

void TF_Recepcao_Produto_Detalhe::TocaSomOk() { TocaSomHabilitado(*PlayerOK); }

std::string TF_Recepcao_Produto_Detalhe::LetraFormaEntrada() const {
  const int i = rgFormaEntrada->ItemIndex();
  return i >= 0 && i < 5 ? kFormasEntrada[i] : "";
}

void TF_Recepcao_Produto_Detalhe::exibirMensagemPesagemRealizada() {
  pnlPesagemConfirmada->Top = GroupBoxPesagem->Top();
  pnlPesagemConfirmada->Left =
      static_cast<int>(std::trunc(GroupBoxPesagem->Width() / 2.0 - pnlPesagemConfirmada->Width() / 2.0));
  pnlPesagemConfirmada->Visible = rgFormaEntrada->ItemIndex() == 1;
}

// ---- Tares ----

long double TF_Recepcao_Produto_Detalhe::CalculaTaraProduto(const std::string& codigo) {
  p_pesoCarretilha = 0;
  p_pesoGancheira = 0;
  if (Q_Tara.SQL().Count() == 0)
    Sql(Q_Tara,
        "SELECT /*PRG #315*/ P.TIPO_CLASSIFICACAO, P.UTILIZA_GANCHEIRA, P.TARA_GANCHEIRA, P.TARA_CARRETILHA, "
        "NVL(E.PESO, 0) PESO_EMBALAGEM, "
        "MORVO_VEN.PESO_BRUTO_PRODUTO(P.SEQUENCIAL_PRODUTO, 0, :P_QTD_PC, :P_QTD_CX) TARA_TOTAL, "
        "MORVO_VEN.PESO_BRUTO_PRODUTO(P.SEQUENCIAL_PRODUTO, 0, :P_QTD_PC, :P_QTD_CX) - NVL(E.PESO, 0) "
        "TARA_EMBALAGEM FROM MORVO_VEN.PRODUTO P LEFT JOIN MORVO_VEN.EMBALAGEM E ON E.ID_EMBALAGEM = P.ID_EMBALAGEM "
        "WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
  const double caixas = cbGancheira->Checked() ? SpinGancheira->Value() : 1;
  Q_Tara.Close();
  Q_Tara.ParamByName("CODIGO_PRODUTO").SetAsString(rtl::Trim(codigo));
  Q_Tara.ParamByName("P_QTD_PC").SetAsFloat(1);
  Q_Tara.ParamByName("P_QTD_CX").SetAsFloat(caixas);
  Q_Tara.Open();
  if (Q_Tara.IsEmpty()) {
    p_tara_embalagem = p_tara_caixa = p_tara_total_und = 0;
    return 0;
  }
  const long double total = Q_Tara.FieldByName("TARA_TOTAL").AsFloat();
  p_tara_embalagem = Q_Tara.FieldByName("TARA_EMBALAGEM").AsFloat() / caixas;
  p_tara_caixa = Q_Tara.FieldByName("PESO_EMBALAGEM").AsFloat();
  p_tara_total_und = total / caixas;
  if (rtl::Trim(Q_Tara.FieldByName("TIPO_CLASSIFICACAO").AsString()) == "CCO") {
    TaraCarretilhaParametro();
    p_tara_embalagem = Q_Tara.FieldByName("TARA_EMBALAGEM").AsFloat() / caixas;
    p_tara_caixa = Q_Tara.FieldByName("PESO_EMBALAGEM").AsFloat();
    p_tara_total_und = total / caixas;
    const double carretilha = Q_Tara.FieldByName("TARA_CARRETILHA").AsFloat();
    if (carretilha > 0) p_pesoCarretilha = carretilha;
    if (Q_Tara.FieldByName("UTILIZA_GANCHEIRA").AsInteger() == 1) {
      p_pesoGancheira = Q_Parametros.IsEmpty() ? 0 : Q_Parametros.FieldByName("TARA_GANCHEIRA").AsFloat();
      const double gancheira = Q_Tara.FieldByName("TARA_GANCHEIRA").AsFloat();
      if (gancheira > 0) p_pesoGancheira = gancheira;
    }
  }
  return total + p_pesoCarretilha + p_pesoGancheira;
}

long double TF_Recepcao_Produto_Detalhe::TaraCarretilhaParametro() {
  p_pesoCarretilha = p_pesoGancheira = p_tara_embalagem = p_tara_caixa = p_tara_total_und = 0;
  if (!Q_Parametros.Active()) {
    Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(lista_->EmpresaEscolhida());
    Q_Parametros.Open();
  }
  p_pesoCarretilha = Q_Parametros.IsEmpty() ? 0 : Q_Parametros.FieldByName("TARA_CARRETILHA").AsFloat();
  return p_pesoCarretilha;
}

// ---- Hooks ----

bool TF_Recepcao_Produto_Detalhe::UsaGancheira() {
  const int forma = rgFormaEntrada->ItemIndex();
  return Cabecalho("Tipo Recepção") == "C" && (forma == 1 || forma == 2) && cbGancheira->Checked() &&
         cbImprimeEtq->Checked() && vUtilizaGancheira;
}

void TF_Recepcao_Produto_Detalhe::SpinGancheiraExit(ui::Component*) {
  if (UsaGancheira()) vQuantidadePecaGancheira = SpinGancheira->Value();
}

double TF_Recepcao_Produto_Detalhe::CriaGancheira(double sequencialProduto) {
  if (v_id_linha_producao == 0) {
    reception::Consulta linha(
        "SELECT /*PRG #315*/ MIN(L.ID_LINHA_PRODUCAO) FROM MORVO_PCP.LINHA_PRODUCAO L "
        "WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA AND L.TIPO_PROCESSO = 'T'");
    linha.ParamByName("CODIGO_EMPRESA").SetValue(lista_->EmpresaEscolhida());
    linha.Open();
    v_id_linha_producao = linha.Fields(0).IsNull() ? 0 : linha.Fields(0).AsFloat();
  }
  if (Q_InserirGancheira.SQL().Count() == 0) {
    Q_InserirGancheira.SetName("Q_InserirGancheira");
    Sql(Q_InserirGancheira, "select * from morvo_pcp.gancheira where 1 = 2");
    reception::PreparaGancheira(Q_InserirGancheira, Upd_InserirGancheira);
  }
  if (!Q_InserirGancheira.Active()) Q_InserirGancheira.Open();
  const double id = ProximoValorSequencia("MORVO_PCP.SQ_GANCHEIRA");
  const rtl::Variant endereco =
      BuscaValor("MORVO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT", "ID_ENDERECO_ALMOXARIFADO", "ID_DESTINO_RECEPCAO_PRODUTO",
                 "", lista_->MainTable.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").Value());
  if (endereco.IsNull() || endereco.IsEmpty() || rtl::Trim(endereco.AsString()).empty()) {
    ui::MessageDlg("Endereço Almoxarifado não localizado para o Destino Informado!", ui::MsgDlgType::Error, ui::mbOK);
    rtl::Abort();
  }
  data::Query& g = Q_InserirGancheira;
  g.Append();
  g.FieldByName("ID_GANCHEIRA").SetValue(id);
  // The product being recorded, never one looked up for another box.
  g.FieldByName("SEQUENCIAL_PRODUTO").SetValue(sequencialProduto);
  g.FieldByName("ID_ENDERECO_ALMOXARIFADO").SetValue(endereco);
  g.FieldByName("ID_LINHA_PRODUCAO")
      .SetValue(v_id_linha_producao == 0 ? rtl::Variant::Null() : rtl::Variant(v_id_linha_producao));
  g.FieldByName("DATA_CRIACAO").SetValue(DataHoraServidor());
  g.FieldByName("USUARIO_CRIACAO").SetValue(UsuarioAtual());
  reception::GravaGancheira(g);
  v_id_linha_producao = 0;
  return id;
}

// ---- Item labels ----

void TF_Recepcao_Produto_Detalhe::AbreCaixaRecepcionada(double idItem) {
  if (Q_CaixaRecepcionada.SQL().Count() == 0) {
    Q_CaixaRecepcionada.SetName("Q_CaixaRecepcionada");
    Sql(Q_CaixaRecepcionada,
        "SELECT /*--PRG #315*/ L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA, L.PESO, L.QUANTIDADE, L.DATA_PRODUCAO, "
        "L.SEQUENCIAL_PRODUTO, NVL(L.CANCELADO, 0) CANCELADO, L.ID_ITEM_PEDIDO_LOTE, L.EXPEDIDO, L.ID_ORDEM_VENDA, "
        "L.ID_IDIOMA FROM MORVO_PCP.LOTE_ENTRADA L WHERE L.ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO");
  }
  Q_CaixaRecepcionada.Close();
  Q_CaixaRecepcionada.ParamByName("ID_ITEM_RECEPCAO_PRODUTO").SetAsFloat(idItem);
  Q_CaixaRecepcionada.Open();
}

void TF_Recepcao_Produto_Detalhe::ImprimeEtiquetaItem(double idItem, double idGancheira) {
  TEtiqueta etq{};
  if (idGancheira != 0) {
    const double layout =
        Q_Parametros.Active() && !Q_Parametros.IsEmpty() ? Q_Parametros.FieldByName("LAYOUT_GANCHEIRA").AsFloat() : 0;
    if (layout == 0) {
      MensagemPadrao("É necessário configurar o Layout de Gancheira no Cadastro de \"Parâmetros da Produção\"!", 19,
                     false);
      return;
    }
    etq.idLayoutImpressao = layout;
    etq.idGancheira = rtl::Variant(idGancheira);
    etq.imprimeTesteira = cbImprimeEtq->Checked();
  } else {
    AbreCaixaRecepcionada(idItem);
    if (Q_CaixaRecepcionada.IsEmpty()) {
      MensagemPadrao(
          "Atenção! O Cadastro do produto está com a opção \"Sem Código de Barras\" marcada! \rVerificar o "
          "cadastro de produto, aba informações complementares!!!",
          23, false);
      return;
    }
    if (vIdLayoutEtiqueta == 0) {
      MensagemPadrao("É necessário configurar o Layout de Etiqueta no Cadastro de \"Parâmetros de Vendas\"!!!", 19,
                     false);
      return;
    }
    etq.imprimeTesteira = cbImprimeEtq->Checked();
    reception::EtiquetaDaCaixa(etq, Q_CaixaRecepcionada, vIdLayoutEtiqueta);
  }
  reception::EtiquetaUnica(etq, lista_->EmpresaEscolhida(), rtl::Trim(cbPortaImpressora->Text()), false);
  TGeraEtiquetaTesteira::CriarEtq(etq, false);
  v_gera_etiqueta = true;
}

// ---- The reception's automatic pallet ----

void TF_Recepcao_Produto_Detalhe::AbreLinhaProduto(double sequencial_produto) {
  if (Q_LinhaProduto.SQL().Count() == 0)
    Sql(Q_LinhaProduto,
        "SELECT /*PRG #315*/ L.SEQUENCIAL_LINHA, L.ORIGEM, L.VALIDA_PALLETIZACAO_EXPEDICAO, P.FORMA_MOVIMENTACAO, "
        "P.SEQUENCIAL_PRODUTO FROM MORVO_VEN.PRODUTO P LEFT JOIN MORVO_VEN.LINHA L "
        "ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");
  Q_LinhaProduto.Close();
  Q_LinhaProduto.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(sequencial_produto);
  Q_LinhaProduto.Open();
}

bool TF_Recepcao_Produto_Detalhe::PaletizaAutomatico(double sequencial_produto) {
  if (!Q_LinhaProduto.Active() || Q_LinhaProduto.ParamByName("SEQUENCIAL_PRODUTO").AsFloat() != sequencial_produto)
    AbreLinhaProduto(sequencial_produto);
  return reception::PaletizaNaLinha(ParametroLista("PALLETIZA_AUTOMATICO_RECEPCAO") == 1, lista_->Q_Parametros,
                                    Q_LinhaProduto);
}

void TF_Recepcao_Produto_Detalhe::AdicionaCaixaPalletAutomatico(double idItem) {
  AbreCaixaRecepcionada(idItem);
  const auto recusa = [](const std::string& texto) { MensagemPadrao(texto + kPalletizacao, 22, false); };
  if (Q_CaixaRecepcionada.IsEmpty()) return recusa("Etiqueta recepcionada () não localizada!");
  const data::Query& c = Q_CaixaRecepcionada;
  const std::string caixa = c.FieldByName("NUMERO_CAIXA").AsString();
  if (c.FieldByName("EXPEDIDO").AsInteger() == 1 || !c.FieldByName("ID_ITEM_PEDIDO_LOTE").AsString().empty())
    return recusa("A etiqueta recepcionada (" + caixa + ") está expedida no sistema!");
  if (c.FieldByName("CANCELADO").AsInteger() == 1)
    return recusa("A etiqueta recepcionada (" + caixa + ") está cancelada no sistema!");

  if (Q_BuscaPallet.SQL().Count() == 0)
    Sql(Q_BuscaPallet,
        "SELECT /*PRG #315*/ P.ID_PALLET, P.TIPO TIPO_PALLET, P.SITUACAO, P.ID_CAMARA, P.ID_ORDEM_VENDA, "
        "P.SEQUENCIAL_PRODUTO, TRIM(PR.CODIGO_PRODUTO) CODIGO_PRODUTO, P.CODIGO_CLIENTE, "
        "CASE WHEN P.TIPO = 'N' THEN (SELECT COUNT(1) FROM MORVO_PCP.LOTE_ENTRADA L "
        "WHERE L.ID_PALLET = P.ID_PALLET) END CAIXAS, PR.QUANTIDADE_CAIXA_PALLET, "
        "CASE WHEN P.CODIGO_CLIENTE IS NULL THEN NVL(PR.QUANTIDADE_CAIXA_PALLET, 0) - "
        "(SELECT COUNT(1) FROM MORVO_PCP.LOTE_ENTRADA L WHERE L.ID_PALLET = P.ID_PALLET) ELSE 0 END RESTANTE "
        "FROM MORVO_PCP.PALLET P LEFT JOIN MORVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
        "WHERE P.ID_PALLET = :ID_PALLET AND P.ID_ENDERECO_ALMOXARIFADO IS NULL");
  Q_BuscaPallet.Close();
  Q_BuscaPallet.ParamByName("ID_PALLET")
      .SetValue(lista_->Q_Parametros.FieldByName("ID_PALLET_RECEPCAO_PRODUTO").Value());
  Q_BuscaPallet.Open();
  const data::Query& p = Q_BuscaPallet;
  const std::string pallet = p.FieldByName("ID_PALLET").AsString();
  const double produtoCaixa = c.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
  if (p.FieldByName("TIPO_PALLET").AsString() == "N" && !p.FieldByName("SEQUENCIAL_PRODUTO").IsNull() &&
      p.FieldByName("SEQUENCIAL_PRODUTO").AsFloat() != produtoCaixa) {
    if (Q_Similar.SQL().Count() == 0)
      Sql(Q_Similar,
          "SELECT /*PRG #315*/ S.SEQUENCIAL_PRODUTO, TRIM(P.CODIGO_PRODUTO) CODIGO_PRODUTO "
          "FROM MORVO_VEN.PRODUTO_SIMILAR_PALLET S JOIN MORVO_VEN.PRODUTO P "
          "ON P.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO WHERE S.SEQUENCIAL_PRODUTO_FILHO = :SEQUENCIAL_PRODUTO "
          "ORDER BY S.SEQUENCIAL_PRODUTO");
    Q_Similar.Close();
    Q_Similar.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(produtoCaixa);
    Q_Similar.Open();
    if (Q_Similar.FieldByName("CODIGO_PRODUTO").AsString() != p.FieldByName("CODIGO_PRODUTO").AsString())
      return recusa("Não é possível inserir este produto no pallet " + pallet + "!\rPallet permite somente o Produto " +
                    p.FieldByName("CODIGO_PRODUTO").AsString() + "!");
  }
  if (!p.FieldByName("ID_ORDEM_VENDA").IsNull() &&
      c.FieldByName("ID_ORDEM_VENDA").AsString() != p.FieldByName("ID_ORDEM_VENDA").AsString())
    return recusa("A etiqueta recepcionada " + caixa + " não pertence ao contrato (Ordem Venda) nº " +
                  p.FieldByName("ID_ORDEM_VENDA").AsString() + " do Pallet " + pallet + "!");
  reception::Consulta bloco(
      "BEGIN \n   morvo_pcp.pkg_pallet.adiciona_caixa_pallet(:id_pallet, :id_camara, :id_lote_entrada); \nEND;");
  Numero(bloco, "id_pallet", p.FieldByName("ID_PALLET").AsFloat(), p.FieldByName("ID_PALLET").IsNull());
  Numero(bloco, "id_camara", p.FieldByName("ID_CAMARA").AsFloat(), p.FieldByName("ID_CAMARA").IsNull());
  Numero(bloco, "id_lote_entrada", c.FieldByName("ID_LOTE_ENTRADA").AsFloat());
  bloco.ExecSQL();
}

// ---- The recording ----

void TF_Recepcao_Produto_Detalhe::PreparaAddItemRecepcao() {
  if (Q_AddItemRecepcao.SQL().Count() != 0) return;
  Sql(Q_AddItemRecepcao,
      "INSERT INTO MORVO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
      "SEQUENCIAL_PRODUTO, NUMERO_CAIXA, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, FORMA_ENTRADA, USUARIO, "
      "DATA_PRODUCAO, ID_DESTINO_RECEPCAO_PRODUTO, TARA_EMBALAGEM, TARA_CAIXA, TARA_TOTAL, ID_IDIOMA, "
      "SEQUENCIA_RASTREABILIDADE, BANDA, ID_RECEPCAO_ITEM_RASTREADO, SEQUENCIAL_PRODUTO_ORIGEM, DATA_ABATE, "
      "DATA_VALIDADE, NUMERO_LOTE, ID_GANCHEIRA, QUANTIDADE_GANCHEIRA, SIF, ETIQUETA_FORNECEDOR, ID_PALLET, "
      "NUMERO_NOTA_ENTRADA, NOME_TERMINAL) VALUES (:ID_ITEM_RECEPCAO_PRODUTO, :ID_RECEPCAO_PRODUTO, "
      ":SEQUENCIAL_PRODUTO, :NUMERO_CAIXA, :CODIGO_ALMOXARIFADO, :QUANTIDADE, :PESO, :FORMA_ENTRADA, :USUARIO, "
      ":DATA_PRODUCAO, :ID_DESTINO_RECEPCAO_PRODUTO, :TARA_EMBALAGEM, :TARA_CAIXA, :TARA_TOTAL, "
      "DECODE(:ID_IDIOMA, 0, NULL, :ID_IDIOMA), :SEQUENCIA_RASTREABILIDADE, :BANDA, "
      "DECODE(:ID_RECEPCAO_ITEM_RASTREADO, 0, NULL, :ID_RECEPCAO_ITEM_RASTREADO), "
      "DECODE(:SEQUENCIAL_PRODUTO_ORIGEM, 0, NULL, :SEQUENCIAL_PRODUTO_ORIGEM), :DATA_ABATE, :DATA_VALIDADE, "
      ":NUMERO_LOTE, DECODE(:ID_GANCHEIRA, 0, NULL, :ID_GANCHEIRA), :QUANTIDADE_GANCHEIRA, :SIF, "
      ":ETIQUETA_FORNECEDOR, DECODE(:ID_PALLET, 0, NULL, :ID_PALLET), :NUMERO_NOTA_ENTRADA, :NOME_TERMINAL)");
  Q_AddItemRecepcao.SetName("Q_AddItemRecepcao");
}

void TF_Recepcao_Produto_Detalhe::GravaItemRecepcao(int qtdEtiquetas, int tamanhoNumeroCaixa,
                                                    const std::string& numeroCaixa, double peso,
                                                    double sequencialProduto, double quantidade, double taraTotal,
                                                    double taraEmbalagem, double taraCaixa, rtl::DateTime dataProducao,
                                                    const rtl::Variant& destino, const rtl::Variant& idioma,
                                                    bool imprimirEtiqueta, bool palletizarAutomatico) {
  data::Query& t = lista_->MainTable;
  data::Database* db = t.GetDatabase();
  if (db && !db->InTransaction()) db->StartTransaction();
  pesoGancheiraLancado = 0;
  double gancheira = 0;
  bool completo = false;
  const double idRecepcao = t.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat();
  const std::string forma = LetraFormaEntrada();
  const std::string tipo = Cabecalho("Tipo Recepção");
  // Later boxes get the width the box-number rule reads back: that of the
  // first box when it is wider than the NUMERO_CAIXA field (company code).
  const int largura = std::max<int>(tamanhoNumeroCaixa, static_cast<int>(rtl::Trim(numeroCaixa).size()));
  try {
    PreparaAddItemRecepcao();
    data::Query& q = Q_AddItemRecepcao;
    for (int i = 1; i <= qtdEtiquetas; ++i) {
      std::string caixa = numeroCaixa;
      if (i == 1) {
        if (UsaGancheira()) gancheira = CriaGancheira(sequencialProduto);
      } else {
        const std::string sequencia = rtl::FormatFloat("0", BuscaProximaSequenceCaixa()) + PrefixoEmpresaCaixa;
        caixa = rtl::Trim(rtl::FormatFloat(std::string(largura, '0'), rtl::StrToFloat(sequencia)));
        if (caixa.empty()) {
          ui::MessageBox("Problemas ao gerar um numero de caixa novo.\r\nProcesso não concluído na totalidade!",
                         ".:: Advertência ::.", ui::MB_ICONERROR);
          rtl::Abort();
        }
      }
      reception::Consulta duplicada(
          "SELECT /*PRG #315*/ COUNT(1) FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I "
          "WHERE I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO "
          "AND I.NUMERO_CAIXA = :NUMERO_CAIXA");
      duplicada.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(sequencialProduto);
      duplicada.ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(idRecepcao);
      duplicada.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
      duplicada.Open();
      if (duplicada.Fields(0).AsInteger() > 0) {
        MensagemPadrao("Atenção!\rEsta etiqueta já foi recepcionada!", 28, false);
        rtl::Abort();
      }
      double pesoCaixa = peso;
      if (vArredondaPesoGancheira == 0 && qtdEtiquetas > 1 && i == qtdEtiquetas)
        pesoCaixa = static_cast<double>(peso_item - pesoGancheiraLancado);

      const double idItem = ProximoValorSequencia("MORVO_VEN.SQ_ITEM_RECEPCAO_PRODUTO");
      double idPallet = 0;
      if (cbPaletizar->Checked() && pnlPaletizar->Visible())
        idPallet = F_FramePaletizar1->RetornaPallet(sequencialProduto,
                                                    rtl::StrToFloat(rtl::Trim(dbAlmoxarifado->Text())), idRecepcao, 0);
      const bool rastreado = tipo == "R";
      const bool comAbate =
          (ParametroLista("UTILIZA_DATA_ABATE_RECEPCAO") == 1 || rastreado) && tipo != "M" && data_abate.value > 0;
      const bool comValidade =
          ParametroLista("UTILIZA_DATA_VALIDADE_RECEPCAO") == 1 && cxDataValidade->Date().value != 0;
      const std::string lote = rtl::Trim(EdtNumeroLote->Text());
      const bool comLote = ParametroLista("UTILIZA_NUMERO_LOTE_RECEPCAO") == 1 && !lote.empty();
      const double sif = rtl::StrToFloatDef(rtl::Trim(edtSif->Text()), 0);
      const rtl::Variant nota = t.FieldByName("Número Nota Entrada").Value();

      Numero(q, "ID_ITEM_RECEPCAO_PRODUTO", idItem);
      Numero(q, "ID_RECEPCAO_PRODUTO", idRecepcao);
      Numero(q, "SEQUENCIAL_PRODUTO", sequencialProduto);
      Texto(q, "NUMERO_CAIXA", caixa);
      const data::Field& almox = t.FieldByName("Código Almoxarifado");
      Numero(q, "CODIGO_ALMOXARIFADO", almox.IsNull() ? 0 : almox.AsFloat(), almox.IsNull());
      Numero(q, "QUANTIDADE", quantidade);
      Numero(q, "PESO", pesoCaixa);
      Texto(q, "FORMA_ENTRADA", forma);
      Texto(q, "USUARIO", UsuarioAtual());
      Data(q, "DATA_PRODUCAO", rtl::DateOf(dataProducao));
      Numero(q, "ID_DESTINO_RECEPCAO_PRODUTO", ComoNumero(destino), destino.IsNull() || destino.IsEmpty());
      Numero(q, "TARA_EMBALAGEM", taraEmbalagem);
      Numero(q, "TARA_CAIXA", taraCaixa);
      Numero(q, "TARA_TOTAL", taraTotal);
      Numero(q, "ID_IDIOMA", ComoNumero(idioma));
      Numero(q, "SEQUENCIA_RASTREABILIDADE", RastrSequencia, !rastreado);
      Numero(q, "BANDA", RastrBanda, !rastreado);
      Numero(q, "ID_RECEPCAO_ITEM_RASTREADO", rastreado ? RastrID : 0);
      Numero(q, "SEQUENCIAL_PRODUTO_ORIGEM", vSequencial_produto_composto);
      Data(q, "DATA_ABATE", data_abate, !comAbate);
      Data(q, "DATA_VALIDADE", cxDataValidade->Date(), !comValidade);
      Texto(q, "NUMERO_LOTE", EdtNumeroLote->Text(), !comLote);
      Numero(q, "ID_GANCHEIRA", gancheira);
      Numero(q, "QUANTIDADE_GANCHEIRA", SpinGancheira->Value(), gancheira == 0);
      Numero(q, "SIF", sif, sif == 0);
      Texto(q, "ETIQUETA_FORNECEDOR", "", true);
      Numero(q, "ID_PALLET", idPallet);
      Numero(q, "NUMERO_NOTA_ENTRADA", ComoNumero(nota), forma != "L" || nota.IsNull());
      Texto(q, "NOME_TERMINAL", nomeTerminal);
      if (!q.Prepared()) q.Prepare();
      q.ExecSQL();

      exibirMensagemPesagemRealizada();
      if (terminal_utiliza_rfid && produto_utiliza_rfid) VinculaTagCaixa(idItem);
      pesoGancheiraLancado += pesoCaixa;

      if (pnlPaletizar->Visible()) {
        TF_FramePaletizar& f = *F_FramePaletizar1;
        f.AtualizaGridPallet(sequencialProduto, 1, 0, idRecepcao);
        if (f.Q_Pallet.Active() && !f.Q_Pallet.IsEmpty() && f.Q_Pallet.FieldByName("RESTANTE").AsFloat() == 0 &&
            f.Q_Pallet.FieldByName("SITUACAO").AsString() == "I") {
          reception::Consulta fecha(
              "BEGIN UPDATE MORVO_PCP.PALLET SET SITUACAO = 'C' WHERE ID_PALLET = :id_pallet; END;");
          Numero(fecha, "id_pallet", idPallet);
          fecha.ExecSQL();
          const rtl::Variant empresa = lista_->EmpresaEscolhida();
          f.ImprimeEtiquetaPallet(idPallet, ComoNumero(empresa), cbPortaImpressora->Text());
          f.AtualizaGridPallet(sequencialProduto, 1, 0, idRecepcao);
        }
      }
      if (imprimirEtiqueta && gancheira == 0) ImprimeEtiquetaItem(idItem, 0);
      if (palletizarAutomatico) AdicionaCaixaPalletAutomatico(idItem);
      TocaSomOk();
    }
    completo = true;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Problemas ao Gravar o Item da Recepção!\r") + e.what(), ui::MsgDlgType::Error,
                   ui::mbOK);
    try {
      if (db && db->InTransaction()) db->Rollback();
    } catch (const std::exception&) {
      // A lost connection has no transaction left to end.
    }
  }
  try {
    if (db && db->InTransaction()) db->Commit();
    // The hook's label only for a hook that was committed.
    if (completo && gancheira != 0) ImprimeEtiquetaItem(0, gancheira);
    AtualizaGradesItens();
    if (Q_Item_Recepcao_Produto.Active()) Q_Item_Recepcao_Produto.Locate("SEQUENCIAL_PRODUTO", sequencialProduto);
    TravaDocumentoTransferencia();
  } catch (const std::exception& e) {
    if (completo) throw;
    // After a failed recording the grid refresh may fail the same way
    // (lost connection); the operator has already seen the error.
    (void)e;
  }
  if (completo) retornoFuncaoLDE = true;
}
