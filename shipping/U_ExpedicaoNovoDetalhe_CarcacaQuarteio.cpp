// Quartering at shipping: a traceability code weighed at the station becomes
// a quartering row and its entry lot, written inside the transaction the
// weighing ends, after the product to produce was chosen from the active
// production order of the user's hanging line.
#include <string>

#include "core/U_Morvo.h"
#include "platform/data/database.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/EtiquetaRegistroAbate.h"
#include "shipping/U_ExpedicaoNovo.h"

using namespace etapas;

namespace {

using F = TF_ExpedicaoNovoDetalhe;

// Without the main shipping form the version counts as 1, so the weight-confirmation check at the
// head of ValidaQuarteioExpedicao, which asks for 2, does not apply.
int VersaoEstoqueQuarteio() { return F_ExpedicaoNovo ? F_ExpedicaoNovo->versao_controle_estoque : 1; }

void LimpaCodigosQuarteio(F& f) {
  f.EditCodBarra->Text = "";
  f.Edit_Carcaca->Text = "";
}

// A refusal of the product choice: its message, the scale off, the recording
// rolled back, and the code fields cleared when asked.
bool RecusaQuarteio(F& f, const std::string& texto, int fonte, bool limpa) {
  // The return value is always false, so a caller can refuse and leave in one statement: return
  // RecusaQuarteio(...). Because the rollback takes the whole recording, rows the weighing wrote
  // earlier in the same transaction go with it.
  Diz(f, texto, fonte, true);
  Desliga(f);
  if (limpa) LimpaCodigosQuarteio(f);
  f.FinalizaTransacao(false);
  return false;
}

// The product query's own text comes back on every way out of the choice,
// which borrows it for the search over substitutes.
struct TextoProdutoQuarteio {
  // A reference, not a copy: the query belongs to the form and has to outlive this guard.
  data::Query& q;
  std::string texto;
  explicit TextoProdutoQuarteio(data::Query& consulta) : q(consulta), texto(consulta.SQL().Text()) {}
  // With the text unchanged the query stays open on its current row, which GeraQuarteioExpedicao
  // later reads for the validity days and the movement form. A borrowed text is taken out only
  // after closing the query that ran with it.
  ~TextoProdutoQuarteio() {
    if (q.SQL().Text() == texto) return;
    q.Close();
    q.SQL().SetText(texto);
  }
};

// Sends a typed null. The type is named by the caller because an empty value carries none to
// derive it from.
void NuloQuarteio(data::Param& p, data::FieldType tipo) {
  p.SetDataType(tipo);
  p.Clear();
}

}  // namespace

// Swaps the item's product for the component of its composition that matches the piece on the
// label. The piece is the 16th character: in R0000012345678A3 index 15 holds '3'. With the
// composition panel hidden, a shorter code, a non-digit there or no matching component, the item's
// own product comes back, so the caller gets a product code in either case.
std::string TF_ExpedicaoNovoDetalhe::GerarQuarteioExpedicaoObterProdutoPedido(std::string_view codigo,
                                                                                std::string_view produto_item) {
  if (!GB_Composicao->Visible || codigo.size() < 16) return std::string(produto_item);
  const char peca = codigo[15];
  // Keeps the subtraction below within 0 to 9; a letter in that place would otherwise turn into a
  // meaningless piece number.
  if (peca < '0' || peca > '9') return std::string(produto_item);
  data::Query& q = Q_ObterProdutoPedido;
  q.Close();
  q.ParamByName("CODIGO_PRODUTO").SetAsString(std::string(produto_item));
  q.ParamByName("TIPO_PECA").SetAsInteger(peca - '0');
  q.Open();
  return q.IsEmpty() ? std::string(produto_item) : Texto(q, "CODIGO_PRODUTO");
}

// Decides whether the label may be quartered and which product it becomes. On true, produto holds
// the product's sequential number, and the label, slaughter, order and line queries stay
// positioned for GeraQuarteioExpedicao. On false, produto must not be used: the last refusal comes
// after it was assigned. False means either a refusal already shown and rolled back, or a piece
// quartered before, which is silent.
bool TF_ExpedicaoNovoDetalhe::ValidaQuarteioExpedicao(std::string_view codigo, std::string_view produto_item,
                                                      double& produto) {
  // Declared ahead of the first return so that its destructor covers every way out below.
  TextoProdutoQuarteio original(Q_ProdutoQuarteio);
  // 1.
  if (v_confirma_peso_expedicao != 1 && VersaoEstoqueQuarteio() == 2) {
    // Stock version 2 needs weight confirmation as well. The code fields keep their text here
    // because the trouble lies in the parameters, not in the label.
    etiqueta_lida = false;
    return RecusaQuarteio(*this,
                          "O Parâmetro \"Utiliza Quarteio na Expedição\" está Ativo, para esse caso também é "
                          "necessário ativar o Parâmetro \"Utiliza Confirmação de Peso na Expedição Tendal\".",
                          16, false);
  }
  // Trimming and upper-casing come first, so a label typed as r0000012345678a1 reads the same as a
  // scanned one.
  const auto lida = shipping::LeEtiquetaRegistroAbate(rtl::UpperCase(rtl::Trim(codigo)));
  if (!lida) return RecusaQuarteio(*this, "Código de barra inválido !", 28, true);
  // The record number travels as a double because the query parameters are floats; whole numbers
  // up to 2^53 pass through unchanged.
  const double registro = static_cast<double>(lida->id_registro_abate);
  // 2. A piece already quartered: nothing to do.
  data::Query& quarteio = Q_QUARTEIO;
  // Searches with the piece as written on the label. GeraQuarteioExpedicao searches again with the
  // piece as stored, which can differ.
  quarteio.Close();
  quarteio.ParamByName("ID_REGISTRO_ABATE").SetAsFloat(registro);
  quarteio.ParamByName("TIPO_PECA").SetAsInteger(lida->tipo_peca);
  quarteio.ParamByName("BANDA").SetAsInteger(lida->banda);
  quarteio.Open();
  // Unlike the refusals, this way out shows no message, leaves the scale alone and does not touch
  // the transaction, so rows pending from the weighing survive.
  if (!quarteio.IsEmpty()) return false;
  // 3.
  const std::string procurado = GerarQuarteioExpedicaoObterProdutoPedido(codigo, produto_item);
  // 4.
  if (!Q_LinhaProducao.Active()) AbreLinhasProducao();
  // Without a line to work on no order can be chosen. The code fields stay filled, since another
  // label would meet the same refusal.
  if (Q_LinhaProducao.IsEmpty())
    return RecusaQuarteio(*this, "\r\nUsuário sem permissão nas Linhas de Produção do Tipo Tendal! ", 20, false);
  // 5.
  data::Query& dados = Q_DadosEtiqueta;
  // Supplies the descriptions for the refusal texts and the slaughter line for the last check. It
  // may be empty, which is why each later read tests for that first.
  dados.Close();
  dados.ParamByName("ID_REGISTRO_ABATE").SetAsFloat(registro);
  dados.ParamByName("TIPO_PECA").SetAsInteger(lida->tipo_peca);
  dados.ParamByName("BANDA").SetAsInteger(lida->banda);
  dados.Open();
  // The slaughter record leads to the warehouse here and to the species further down;
  // GeraQuarteioExpedicao takes the slaughter date and the carcass weighing from the same open
  // row.
  data::Query& abate = Q_RegistroAbate;
  abate.Close();
  abate.ParamByName("ID_REGISTRO_ABATE").SetAsFloat(registro);
  abate.Open();
  data::Query& linhas = Q_LinhaProducaoRegistroAbate;
  linhas.Close();
  // The lines are searched by company and by the warehouse of the slaughter record. A missing
  // record passes on a null warehouse instead of reading a field of an empty set.
  linhas.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaEscolhida());
  linhas.ParamByName("CODIGO_ALMOXARIFADO").SetValue(abate.IsEmpty() ? rtl::Variant::Null()
                                                                     : abate.FieldByName("CODIGO_ALMOXARIFADO").Value());
  linhas.Open();
  data::Query& ordem = Q_TabelaPCP;
  // Reopens the active order for a given line. It runs once for the line found through the
  // warehouse and, when that did not settle the line, again for the one in the lookup.
  auto abre_ordem = [&ordem](const rtl::Variant& linha) {
    ordem.Close();
    ordem.ParamByName("ID_LINHA_PRODUCAO").SetValue(linha);
    ordem.Open();
  };
  // The order is opened from the first line found, before the lines are counted, so a missing
  // order is reported ahead of a user with several lines.
  abre_ordem(linhas.IsEmpty() ? rtl::Variant::Null() : linhas.FieldByName("ID_LINHA_PRODUCAO").Value());
  // 6.
  if (ordem.IsEmpty())
    return RecusaQuarteio(*this,
                          "\r\nAtenção! Não existe Ordem de Produção ativa para a linha " +
                              (linhas.IsEmpty() ? std::string() : Texto(linhas, "ID_LINHA_PRODUCAO")) + "-" +
                              (linhas.IsEmpty() ? std::string() : Texto(linhas, "DESCRICAO")) + "! ",
                          12, false);
  // 7.
  if (linhas.RecordCount() == 1) {
    // Exactly one line fits the carcass: it is put in the lookup and locked there. The order
    // already open belongs to this line, so it is not opened again. The lookup's key is what the
    // quartering row later stores as its line.
    DBLookupLinhaProducao->SetKeyValue(linhas.FieldByName("ID_LINHA_PRODUCAO").Value());
    DBLookupLinhaProducao->Enabled = false;
  } else {
    // No single line was found, so the lookup is released. The next test counts the user's own
    // lines, not those of the warehouse: with more than one the choice is ambiguous and refused.
    DBLookupLinhaProducao->Enabled = true;
    if (Q_LinhaProducao.RecordCount() > 1)
      return RecusaQuarteio(*this, "\r\nUsuário com permissão em mais de uma Linha de Produção do Tipo Tendal! ", 20,
                            true);
    // This may leave the order empty, hence the empty tests in the product search and in its
    // refusal text.
    abre_ordem(DBLookupLinhaProducao->KeyValue());
  }
  // 8.
  data::Query& produtos = Q_ProdutoQuarteio;
  // Runs the product search for order, piece, species and product code. It is called with two
  // different query texts, so both have to name these same four parameters.
  auto abre_produtos = [&](const std::string& codigo_produto) {
    produtos.Close();
    produtos.ParamByName("ID_TABELA_PCP").SetValue(ordem.IsEmpty() ? rtl::Variant::Null()
                                                                   : ordem.FieldByName("ID_TABELA_PCP").Value());
    produtos.ParamByName("TIPO_PECA").SetAsInteger(lida->tipo_peca);
    produtos.ParamByName("ID_ESPECIE").SetValue(abate.IsEmpty() ? rtl::Variant::Null()
                                                                : abate.FieldByName("ID_ESPECIE").Value());
    produtos.ParamByName("CODIGO_PRODUTO").SetAsString(codigo_produto);
    produtos.Open();
  };
  abre_produtos(procurado);
  // The first search uses the product after the composition step; the second looks for substitutes
  // of the item's own product. For instance, an item of product 103 whose order lists only its
  // substitute 105 fails the first search and ends with produto 105.
  if (produtos.IsEmpty()) {
    produtos.Close();
    // The substitute text is loaded into the same query object, so the code below reads its result
    // from one place whichever search succeeded.
    produtos.SQL().SetText(Q_ProdutoQuarteioSimilar.SQL().Text());
    abre_produtos(std::string(produto_item));
  }
  // 10.
  if (produtos.IsEmpty())
    return RecusaQuarteio(*this,
                          "Não localizado produtos a produzir na OP " +
                              (ordem.IsEmpty() ? std::string() : Texto(ordem, "ID_TABELA_PCP")) +
                              " para a materia-prima " + (dados.IsEmpty() ? "" : Texto(dados, "DESCRICAO_PRODUTO")) +
                              " (" + (dados.IsEmpty() ? "" : Texto(dados, "DESCRICAO_PECA")) + ") da Espécie " +
                              (dados.IsEmpty() ? "" : Texto(dados, "ESPECIE")) +
                              ". Verificar o cadastro da OP ou Parâmetros do Rendimento ou Parâmetros Quarteio "
                              "Produto!",
                          16, true);
  // 9.
  const std::string codigo_produto = Texto(produtos, "CODIGO_PRODUTO");
  // Assigned before the slaughter-line check, because that check needs the product number.
  produto = Numero(produtos, "SEQUENCIAL_PRODUTO");
  // With the composition panel shown, the item and the product field stay as they are, since the
  // product found is a component and not the item itself.
  if (!GB_Composicao->Visible) {
    // An item product of "0" means none was fixed beforehand, so the item list moves to the
    // product just found.
    if (produto_item == "0") Q_Itens.Locate("CODIGO_PRODUTO", rtl::Variant(codigo_produto));
    Label18->Caption = Texto(produtos, "DESCRICAO");
    NumEdit3->Text = codigo_produto;
    // The exit handler is called directly, since setting the text is not leaving the field. It
    // therefore runs even where OnExit is detached, as the tests do.
    NumEdit3Exit(NumEdit3);
  }
  if (!dados.IsEmpty() && !dados.FieldByName("ID_LINHA_ABATE").IsNull()) {
    ConsultaEstacao regras("Q_ParametroQuarteioLinha");
    regras.ParamByName("ID_LINHA_ABATE").SetValue(dados.FieldByName("ID_LINHA_ABATE").Value());
    regras.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(produto);
    regras.Open();
    if (regras.FieldByName("REGRAS").AsInteger() > 0 && regras.FieldByName("PERMITIDAS").AsInteger() == 0)
      return RecusaQuarteio(*this,
                            "\r\nOperação não permitida! A carcaça lida pertence a linha \"" +
                                Texto(dados, "DESCRICAO_LINHA_ABATE") + "\", " +
                                " que não é permitida para esse produto. ",
                            20, true);
  }
  return true;
}

// Turns the label into its quartering and leaves the transaction open, so that the weighing
// commits or undoes both together. codigo is in and out: once the piece is accepted it is
// rewritten in the plant's label pattern. A switched-off parameter or a code not starting with R
// returns without effect on the recording.
void TF_ExpedicaoNovoDetalhe::GeraQuarteioExpedicao(std::string& codigo) {
  // 1.
  if (!Q_Parametros.Active()) AbreParametros();
  // The empty test stands before codigo[0], so an empty code never has its first character
  // examined.
  if (!Tem(Q_Parametros) || Q_Parametros.FieldByName("UTILIZA_QUARTEIO_EXPEDICAO").AsInteger() != 1 ||
      codigo.empty() || codigo[0] != 'R')
    return;
  // 2.
  const std::string produto_item = Tem(Q_Itens) ? Texto(Q_Itens, "CODIGO_PRODUTO") : std::string();
  double produto = 0;
  // False needs no handling here: a refusal has already shown its message and rolled back, and a
  // piece quartered before needs nothing.
  if (!ValidaQuarteioExpedicao(codigo, produto_item, produto)) return;
  // Closes the lookup queries on each later way out, exceptions included. They have to stay open
  // until the insert, which reads the slaughter record and the order.
  struct Fecha {
    F& f;
    ~Fecha() {
      f.Q_DadosEtiqueta.Close();
      f.Q_QUARTEIO.Close();
      f.Q_RegistroAbate.Close();
      f.Q_TabelaPCP.Close();
    }
  } fecha{*this};
  // 3. The line's warehouse; a slaughter for another firm goes to its owner's.
  if (Tem(Q_LinhaProducao) && !Q_LinhaProducao.FieldByName("ID_ENDERECO_ALMOXARIFADO").IsNull())
    id_endereco_almox = Q_LinhaProducao.FieldByName("ID_ENDERECO_ALMOXARIFADO").AsInteger();
  // A line without an address leaves id_endereco_almox as it was, so the address looked up here
  // may be one set earlier in the reading.
  ConsultaEstacao endereco("Q_AlmoxarifadoEndereco");
  endereco.ParamByName("ID_ENDERECO_ALMOXARIFADO").SetAsInteger(id_endereco_almox);
  endereco.Open();
  if (endereco.IsEmpty()) {
    etiqueta_lida = false;
    Diz(*this, "Endereço do Almoxarifado Inválido!!", 20);
    etapas::Desliga(*this);
    FinalizaTransacao(false);
    return;
  }
  codigo_almox = endereco.FieldByName("CODIGO_ALMOXARIFADO").AsInteger();
  const auto lida = shipping::LeEtiquetaRegistroAbate(codigo);
  if (!lida) return;
  {
    // Comes after the line's address is resolved because it replaces both warehouse and address.
    // No row found means the line's own values stand.
    ConsultaEstacao terceiro("Q_AlmoxarifadoAbateTerceiro");
    terceiro.ParamByName("ID_REGISTRO_ABATE").SetAsFloat(static_cast<double>(lida->id_registro_abate));
    terceiro.Open();
    if (!terceiro.IsEmpty()) {
      codigo_almox = terceiro.FieldByName("CODIGO_ALMOXARIFADO").AsInteger();
      id_endereco_almox = terceiro.FieldByName("ID_ENDERECO_ALMOXARIFADO").AsInteger();
    }
  }
  // 4.
  id_registro_abate = static_cast<double>(lida->id_registro_abate);
  banda = lida->banda;
  tipo_peca = lida->tipo_peca;
  const int peca = shipping::TipoPecaGravada(tipo_peca);
  // The stored piece of a tip written 9 is 2: looking for 9 would quarter it twice.
  if (ExisteQuarteioCarcaca(id_registro_abate, peca, banda)) return;
  // From here on a failure is reported and rolled back; an exception raised above goes straight to
  // the caller.
  try {
    // 4.1
    Q_AjustaPadraoEtiqRastreada.Close();
    Q_AjustaPadraoEtiqRastreada.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaEscolhida());
    Q_AjustaPadraoEtiqRastreada.Open();
    const bool valida = Tem(Q_AjustaPadraoEtiqRastreada) &&
                        Q_AjustaPadraoEtiqRastreada.FieldByName("VALIDAR_PADRAO_ETQ_RASTREAB").AsInteger() == 1;
    // Must precede the insert, which stores the rewritten code as the box number. Under the
    // numeric pattern R0000012345678B1 becomes R000001234567821: side B is written 2 and the piece
    // stays 1.
    codigo = shipping::AjustaPadraoEtiquetaRastreada(
        codigo, valida ? Texto(Q_AjustaPadraoEtiqRastreada, "PADRAO_ETQ_RASTREAB") : std::string());
    // 4.2
    data::Database* base = Q_Itens.GetDatabase();
    // Joins the weighing's transaction when one is open and starts one otherwise. Nothing here
    // commits; that is left to FinalizaTransacao.
    if (base && !base->InTransaction()) base->StartTransaction();
    // A rollback does not give sequence numbers back, so gaps in both ids are normal.
    const double id_quarteio = ProximoValorSequencia("MORVO_PCP.SQ_QUARTEIO");
    const double id_lote = ProximoValorSequencia("MORVO_PCP.SQ_LOTE_ENTRADA");
    // 4.3
    data::Query& q = Q_GravaDados;
    data::Query& abate = Q_RegistroAbate;
    data::Query& produtos = Q_ProdutoQuarteio;
    const rtl::DateTime data_abate = Tem(abate) ? abate.FieldByName("DATA_ABATE").AsDateTime() : rtl::DateTime{};
    // One execution of this statement yields the quartering row and, for products that get one,
    // the entry lot, so the parameters serve both.
    q.ParamByName("ID_QUARTEIO").SetAsFloat(id_quarteio);
    q.ParamByName("CODIGO_ALMOXARIFADO").SetAsInteger(codigo_almox);
    q.ParamByName("ID_ENDERECO_ALMOXARIFADO").SetAsInteger(id_endereco_almox);
    q.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(produto);
    NuloQuarteio(q.ParamByName("ID_ITEM_RECEPCAO_PRODUTO"), data::FieldType::Float);
    q.ParamByName("ID_CARCACA_PESAGEM").SetValue(Tem(abate) ? abate.FieldByName("ID_CARCACA_PESAGEM").Value()
                                                            : rtl::Variant::Null());
    q.ParamByName("ID_REGISTRO_ABATE").SetAsFloat(id_registro_abate);
    q.ParamByName("BANDA").SetAsInteger(banda);
    NuloQuarteio(q.ParamByName("HISTORICO_ESTOQUE"), data::FieldType::String);
    NuloQuarteio(q.ParamByName("ID_LOTE_SAIDA"), data::FieldType::Float);
    // The query object is kept between readings, so a missing slaughter date is sent as an
    // explicit null rather than leaving the previous carcass's date in the parameter.
    if (Tem(abate) && !abate.FieldByName("DATA_ABATE").IsNull())
      q.ParamByName("DATA_ABATE").SetAsDateTime(data_abate);
    else
      NuloQuarteio(q.ParamByName("DATA_ABATE"), data::FieldType::DateTime);
    q.ParamByName("ID_TABELA_PCP").SetValue(Tem(Q_TabelaPCP) ? Q_TabelaPCP.FieldByName("ID_TABELA_PCP").Value()
                                                             : rtl::Variant::Null());
    NuloQuarteio(q.ParamByName("ID_PARAMETRO_LOTE"), data::FieldType::Float);
    NuloQuarteio(q.ParamByName("ID_ITEM_TABELA_PCP"), data::FieldType::Float);
    NuloQuarteio(q.ParamByName("ID_GANCHEIRA"), data::FieldType::Float);
    NuloQuarteio(q.ParamByName("QUANTIDADE_GANCHEIRA"), data::FieldType::Float);
    // The weight is already net, which is why the tares go in as zero.
    q.ParamByName("PESO").SetAsFloat(peso_liquido_estabilizado);
    q.ParamByName("TARA").SetAsFloat(0);
    q.ParamByName("ID_LINHA_PRODUCAO").SetValue(DBLookupLinhaProducao->KeyValue());
    q.ParamByName("ID_LOTE_ENTRADA").SetAsFloat(id_lote);
    q.ParamByName("NUMERO_CAIXA").SetAsString(codigo);
    q.ParamByName("TIPO_MOVIMENTO").SetValue(Q_Parametros.FieldByName("TIPO_MOV_QUARTEIO_ENTRADA").Value());
    q.ParamByName("ESPECIE_MOVIMENTO").SetAsString(Texto(Q_Parametros, "ESPECIE_MOV_ENTRADA"));
    // The stored piece and not tipo_peca: it is the value the duplicate test above searches for,
    // so a second reading of the label finds this row.
    q.ParamByName("TIPO_PECA").SetAsInteger(peca);
    q.ParamByName("FORMA_PESAGEM").SetAsString("Q");
    // Adding a number to a date moves it by that many days: a product with 10 validity days gives
    // the slaughter date plus 10.
    q.ParamByName("DATA_VALIDADE")
        .SetAsDateTime(data_abate + static_cast<double>(Tem(produtos) ? Numero(produtos, "DIAS_VALIDADE") : 0));
    q.ParamByName("QUANTIDADE").SetAsFloat(1);
    q.ParamByName("TIPO_EMBALAGEM").SetAsFloat(1);
    q.ParamByName("TARA_TOTAL").SetAsFloat(0);
    q.ParamByName("PRODUCAO").SetAsInteger(1);
    q.ParamByName("REIMPRESSAO").SetAsInteger(0);
    q.ParamByName("REPROCESSAMENTO").SetAsInteger(0);
    q.ParamByName("TARA_EMBALAGEM").SetAsFloat(0);
    q.ParamByName("TARA_CAIXA").SetAsFloat(0);
    const double idioma = Q_Parametros.FieldByName("LAYOUT_QUARTEIO").IsNull()
                              ? 0
                              : IdiomaLayout(Numero(Q_Parametros, "LAYOUT_QUARTEIO"));
    // Zero stands for no language, whether the layout is missing or has none, and is stored as
    // null.
    if (idioma == 0)
      NuloQuarteio(q.ParamByName("ID_IDIOMA"), data::FieldType::Float);
    else
      q.ParamByName("ID_IDIOMA").SetAsFloat(idioma);
    NuloQuarteio(q.ParamByName("CODIGO_SIF"), data::FieldType::String);
    q.ParamByName("DATA").SetAsDateTime(AdrockDateTimeEdit1->Date());
    // The form 'S' gives a quartering row with a null lot and no entry lot, even though a lot
    // number was drawn.
    q.ParamByName("FORMA_MOVIMENTACAO").SetAsString(Tem(produtos) ? Texto(produtos, "FORMA_MOVIMENTACAO") : "");
    q.ParamByName("NOME_TERMINAL").SetAsString(nomeTerminal);
    // The origin 'E' is what later makes the label check answer that this carcass was already
    // shipped.
    q.ParamByName("ORIGEM").SetAsString("E");
    q.ExecSQL();
    // Set after the insert succeeded, so a failed one leaves the previous id untouched.
    id_quarteio_pesagem = id_quarteio;
    // 4.5
    if (GB_Composicao->Visible) MostraProdutoComposicao();
  } catch (const rtl::EAbort&) {
    // EAbort is the silent stop: it passes on without a message, and without a rollback at this
    // point.
    throw;
  } catch (const std::exception& e) {
    // 4.6
    Diz(*this, "Falha ao Gerar o Quarteio para o código Rastreabilidade (" + codigo + ")!", 16);
    // The technical text follows the operator's message, and only if the station has an error
    // channel attached.
    if (operador.erro) operador.erro(e.what());
    LimpaCodigosQuarteio(*this);
    vErro = false;
    // Takes the weighing's own pending rows back along with the quartering, so neither remains
    // without the other.
    FinalizaTransacao(false);
  }
}
