// New boxes of a weighing: their numbers, the recording block that writes
// each box's entry lot and quartering rows, and the composition children
// without label that every recording writes first.
#include <string>

#include "core/U_Morvo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/U_ExpedicaoNovo.h"

using namespace etapas;

namespace {

using F = TF_ExpedicaoNovoDetalhe;

// A closed or empty dataset, an unknown column and a null value all give nullptr, so callers can
// ask a query that may not be open and test one pointer. The field belongs to the dataset's
// current row, so use it before the dataset moves or closes.
const data::Field* CampoLote(const data::DataSet& d, const char* campo) {
  if (!d.Active() || d.IsEmpty()) return nullptr;
  const data::Field* c = d.FindField(campo);
  return c && !c->IsNull() ? c : nullptr;
}

// Absence reads as 0, so a flag compared with 1 is off when its query is closed. Where 0 and
// absent must differ, the caller asks CampoLote as well, as for ID_LINHA_PRODUCAO.
double NumeroLote(const data::DataSet& d, const char* campo) {
  const data::Field* c = CampoLote(d, campo);
  return c ? c->AsFloat() : 0;
}

// Every parameter is set on every execution: a null keeps its type, so the
// server reads it as the column it goes to.
void LigaNumero(data::Query& q, const char* nome, double valor) { q.ParamByName(nome).SetAsFloat(valor); }
// The value is set even when null is wanted, because setting gives the parameter its type. Clear
// must come second: the other way round, the set would overwrite the null.
void LigaNumeroNulo(data::Query& q, const char* nome, double valor, bool nulo) {
  data::Param& p = q.ParamByName(nome);
  p.SetAsFloat(valor);
  if (nulo) p.Clear();
}
// An empty string is bound as null, so passing "" is how a caller empties a text column.
void LigaTexto(data::Query& q, const char* nome, const std::string& valor) {
  data::Param& p = q.ParamByName(nome);
  p.SetAsString(valor);
  if (valor.empty()) p.Clear();
}
void LigaData(data::Query& q, const char* nome, rtl::DateTime valor, bool nulo = false) {
  data::Param& p = q.ParamByName(nome);
  p.SetAsDateTime(valor);
  if (nulo) p.Clear();
}

// The piece type as the lot keeps it: a tip read as 9 is a tip (2).
double TipoPecaGravado(int tipo, bool& nulo) {
  // Types 1 to 3 pass unchanged. A 7 sets nulo and returns 0, and the caller must then bind null
  // instead of that 0.
  nulo = false;
  if (tipo >= 1 && tipo <= 3) return tipo;
  if (tipo == 9) return 2;
  nulo = true;
  return 0;
}

// The layout's code goes between the two halves, so layout 61 begins "Layout (61) parametrizado".
const char* const kLayoutInativo1 = "Layout (";
const char* const kLayoutInativo2 =
    ") parametrizado nos Parâmetros de Produção, encontrasse \"Inativo\", alterar o Layout no cadastro de Parâmetros "
    "de Produção!";

// Cleared on every way out of the children's recording.
struct CapoteSemEtiqueta {
  // Held by reference, so the form must outlive this object. As a local of one of the form's
  // methods it also runs when an exception unwinds the loop.
  F& f;
  ~CapoteSemEtiqueta() { f.vExpedidoPesandoCapoteSemEtiqueta = false; }
};

}  // namespace

// Supplies the mask, the factory flag and the SIF to NumeroCaixaNovo and GravaCaixaNova. Neither
// of them opens this query: left closed, numbers fall back to the eight-digit mask without factory
// code and the SIF is written as null.
void TF_ExpedicaoNovoDetalhe::AbreParametroNumeroEtiqueta() {
  Q_ParametroNumeroEtiqueta.Close();
  Q_ParametroNumeroEtiqueta.ParamByName("codigo_empresa").SetValue(EmpresaRomaneio());
  Q_ParametroNumeroEtiqueta.Open();
}

// Joins a masked sequence value and, when IMPRIME_EMPRESA is 1, the factory code. With no mask,
// sequence value 1234 and factory "7" it gives "00001234" + "007" = "00001234007".
// vEmpresaEtiqueta must be filled beforehand.
std::string TF_ExpedicaoNovoDetalhe::NumeroCaixaNovo() {
  const data::Field* formato = CampoLote(Q_ParametroNumeroEtiqueta, "FORMATO_NUMERO_CAIXA");
  std::string mascara = formato ? rtl::Trim(formato->AsString()) : std::string();
  if (mascara.empty()) mascara = "00000000";
  const bool com_fabrica = NumeroLote(Q_ParametroNumeroEtiqueta, "IMPRIME_EMPRESA") == 1;
  // Drawn before the factory code is checked, so a call that throws has already used up a number.
  const double n = ProximoValorSequencia("MORVO_PCP.SQ_NUMERO_CAIXA");
  std::string numero = rtl::FormatFloat(mascara, n);
  if (com_fabrica) {
    const std::string fabrica = rtl::Trim(vEmpresaEtiqueta);
    double codigo = 0;
    if (!rtl::TryStrToFloat(fabrica, codigo))
      throw rtl::EConvertError("'" + fabrica + "' is not a valid floating point value");
    numero += rtl::FormatFloat("000", codigo);
  }
  return numero;
}

// Replaces the form's address by one of the given store. When the store has none,
// id_endereco_almox keeps what it held.
void TF_ExpedicaoNovoDetalhe::CarregaEnderecoAlmoxarifado(double codigo_almoxarifado) {
  Q_enderecoAlmoxarifado.Close();
  Q_enderecoAlmoxarifado.ParamByName("codigo_almoxarifado").SetAsFloat(codigo_almoxarifado);
  Q_enderecoAlmoxarifado.Open();
  if (!Q_enderecoAlmoxarifado.IsEmpty())
    id_endereco_almox = Q_enderecoAlmoxarifado.FieldByName("ID_ENDERECO_ALMOXARIFADO").AsInteger();
  Q_enderecoAlmoxarifado.Close();
}

// Fills whichever of address and store is still 0: the address from the production line, then the
// store from the address. With both at 0 and a line at address 1 of store 10, it ends with 1 and
// 10. False means the address led to no store.
bool TF_ExpedicaoNovoDetalhe::ResolveAlmoxarifado() {
  if (id_endereco_almox == 0) {
    if (const data::Field* e = CampoLote(Q_LinhaProducao, "ID_ENDERECO_ALMOXARIFADO"))
      id_endereco_almox = e->AsInteger();
  }
  // A store already set is taken as it is, without comparing it with the address.
  if (codigo_almox != 0) return true;
  ConsultaEstacao q("Q_AlmoxarifadoEndereco");
  q.ParamByName("ID_ENDERECO_ALMOXARIFADO").SetAsInteger(id_endereco_almox);
  q.Open();
  if (q.IsEmpty()) return false;
  codigo_almox = q.FieldByName("CODIGO_ALMOXARIFADO").AsInteger();
  return true;
}

// Binds one box to Q_GravaRastreabilidade and runs it once, leaving the lot and quartering ids in
// caixa for the caller. False means the layout was refused and the message already shown; a
// database error leaves as an exception, and ending the transaction is the caller's work.
bool TF_ExpedicaoNovoDetalhe::GravaCaixaNova(CaixaNova& caixa) {
  // Quartering layout: an inactive one refuses the box before anything is drawn or written.
  if (!Q_Parametros.Active()) AbreParametros();
  const data::Field* layout = CampoLote(Q_Parametros, "LAYOUT_QUARTEIO");
  double idioma = 0;
  if (layout) {
    // NumeroLote turns a missing flag into 0, so a layout without an active flag is refused too.
    // With no layout set the check is skipped and the language stays 0, which is bound as null
    // further down.
    if (NumeroLote(Q_Parametros, "LAYOUT_QUARTEIO_ATIVO") == 0) {
      etiqueta_lida = false;
      Diz(*this, kLayoutInativo1 + layout->AsString() + kLayoutInativo2, 10);
      etapas::Desliga(*this);
      CodBarra.clear();
      gravou = false;
      return false;
    }
    idioma = IdiomaLayout(layout->AsFloat());
  }

  data::Query& q = Q_GravaRastreabilidade;
  // A caller that needs the id earlier draws it itself, as GravaComposicaoSemEtiqueta does, and it
  // is kept. Use a new CaixaNova for each box, or the old lot id is kept too.
  if (caixa.id_lote_entrada == 0) caixa.id_lote_entrada = ProximoValorSequencia("MORVO_PCP.SQ_LOTE_ENTRADA");
  caixa.id_quarteio = caixa.insere_quarteio ? ProximoValorSequencia("MORVO_PCP.SQ_QUARTEIO") : 0;

  // The composite box this one is cut from, or the lot it points back to.
  LigaNumero(q, "PRODUTO_COMPOSTO", caixa.composto ? 1 : 0);
  // Both branches bind the same names. A parameter added to one must be added to the other, or the
  // box after a composite one would be written with that one's value.
  if (caixa.composto) {
    LigaNumero(q, "ID_LOTE_ENTRADA_COMPOSTO", V_ID_LOTE_ENTRADA_COMPOSTO);
    LigaTexto(q, "ESPECIE_MOVIMENTO_COMPOSICAO", V_ESPECIE_MOVIMENRO_COMPOSICAO);
    LigaNumero(q, "PESO_COMPOSICAO", V_PESO_COMPOSICAO);
    const std::string tipo = rtl::Trim(V_TIPO_MOVIMENTO_COMPOSTO);
    // An empty type is bound as null, while a text that is no number becomes 0.
    LigaNumeroNulo(q, "TIPO_MOVIMENTO_COMPOSICAO", rtl::StrToFloatDef(tipo, 0), tipo.empty());
    LigaTexto(q, "NUMERO_CAIXA_COMPOSICAO", V_NUMERO_CAIXA_COMPOSICAO);
    LigaNumero(q, "ID_PARAMETRO_LOTE_COMPOSICAO", V_ID_PARAMETRO_LOTE_COMPOSICAO);
    LigaNumero(q, "QUANTIDADE_COMPOSICAO", V_QUANTIDADE_COMPOSICAO);
    LigaNumero(q, "CODIGO_ALMOXARIFADO_COMPOSICAO", V_CODIGO_ALMOXARIFADO_COMPOSICAO);
  } else {
    LigaNumeroNulo(q, "ID_LOTE_ENTRADA_COMPOSTO", caixa.id_lote_anterior, caixa.id_lote_anterior == 0);
    LigaTexto(q, "ESPECIE_MOVIMENTO_COMPOSICAO", "");
    for (const char* nome : {"PESO_COMPOSICAO", "TIPO_MOVIMENTO_COMPOSICAO", "ID_PARAMETRO_LOTE_COMPOSICAO",
                             "QUANTIDADE_COMPOSICAO", "CODIGO_ALMOXARIFADO_COMPOSICAO"})
      LigaNumeroNulo(q, nome, 0, true);
    LigaTexto(q, "NUMERO_CAIXA_COMPOSICAO", "");
  }
  // The composite box's line is never known here.
  LigaNumeroNulo(q, "ID_LINHA_PRODUCAO_COMPOSICAO", 0, true);

  LigaNumero(q, "ID_LOTE_ENTRADA", caixa.id_lote_entrada);
  LigaNumero(q, "INSERE_QUARTEIO", caixa.insere_quarteio ? 1 : 0);
  LigaNumero(q, "ID_QUARTEIO", caixa.id_quarteio);

  // Warehouse rule: an order of a third party's goods names the store.
  double almoxarifado = codigo_almox;
  // Either flag is enough, but the order must also name a store; otherwise the station's own store
  // stands.
  const bool terceiro = (NumeroLote(Q_Pedidos, "RETORNO_BENEF_TERCEIRO") == 1 ||
                         NumeroLote(Q_Pedidos, "ALMOXARIFADO_EXP_CARNE_OSSO") == 1) &&
                        CampoLote(Q_Pedidos, "CODIGO_ALMOXARIFADO_TERCEIRO");
  if (terceiro) {
    almoxarifado = NumeroLote(Q_Pedidos, "CODIGO_ALMOXARIFADO_TERCEIRO");
    // Must run before ID_ENDERECO_ALMOXARIFADO is bound, because it changes id_endereco_almox. The
    // store itself changes just in the local variable; codigo_almox is left alone.
    CarregaEnderecoAlmoxarifado(almoxarifado);
  }
  LigaNumero(q, "CODIGO_ALMOXARIFADO", almoxarifado);
  LigaNumero(q, "ID_ENDERECO_ALMOXARIFADO", id_endereco_almox);

  LigaNumero(q, "SEQUENCIAL_PRODUTO", caixa.sequencial_produto);
  LigaNumeroNulo(q, "ID_CARCACA_PESAGEM", id_carcaca_pesagem, id_carcaca_pesagem == 0);
  LigaNumeroNulo(q, "ID_REGISTRO_ABATE", id_registro_abate, id_registro_abate == 0);
  LigaNumeroNulo(q, "BANDA", banda, banda == 0);
  LigaTexto(q, "HISTORICO_ESTOQUE", historico_estoque);
  bool sem_tipo = false;
  const double tipo = TipoPecaGravado(tipo_peca, sem_tipo);
  LigaNumeroNulo(q, "TIPO_PECA", tipo, sem_tipo);
  LigaNumero(q, "PESO", caixa.peso);
  LigaNumero(q, "TARA", valorTara);
  LigaNumeroNulo(q, "ID_LINHA_PRODUCAO", NumeroLote(Q_LinhaProducao, "ID_LINHA_PRODUCAO"),
               !CampoLote(Q_LinhaProducao, "ID_LINHA_PRODUCAO"));
  LigaTexto(q, "NUMERO_CAIXA", caixa.numero_caixa);
  // The code is trimmed first, so " RSE " gives "P" even for a quartering box.
  LigaTexto(q, "FORMA_PESAGEM", caixa.forma_quarteio && rtl::Trim(CodBarra) != "RSE" ? "Q" : "P");
  LigaNumero(q, "SEQUENCIAL_PEDIDO",
         caixa.sequencial_pedido != 0 ? caixa.sequencial_pedido : NumeroLote(Q_Pedidos, "SEQUENCIAL_PEDIDO"));
  LigaTexto(q, "NOME_TERMINAL", nomeTerminal);

  LigaTexto(q, "ESPECIE_MOVIMENTO", "PED");
  LigaNumero(q, "TIPO_MOVIMENTO", tipo_movimento_entrada);
  LigaNumero(q, "QUANTIDADE", caixa.quantidade);
  LigaNumero(q, "TIPO_EMBALAGEM", 1);
  LigaNumero(q, "TARA_TOTAL", caixa.tara_total);
  LigaNumero(q, "REIMPRESSAO", 0);
  LigaNumero(q, "PRODUCAO", 1);
  LigaNumero(q, "REPROCESSAMENTO", 0);
  LigaNumero(q, "TARA_EMBALAGEM", taraEmbalagem);
  LigaNumero(q, "TARA_CAIXA", taraCaixa);
  LigaNumeroNulo(q, "ID_IDIOMA", idioma, idioma == 0);
  const data::Field* sif = CampoLote(Q_ParametroNumeroEtiqueta, "SIF");
  LigaTexto(q, "CODIGO_SIF", sif ? rtl::Trim(sif->AsString()) : std::string());
  LigaNumero(q, "PRODUTO_SEM_COD_BARRA", NumeroLote(Q_DetalhesProduto, "PRODUTO_SEM_ETIQUETA"));

  // Dates rule.
  const rtl::DateTime producao = AdrockDateTimeEdit1->Date();
  LigaNumero(q, "GRAVA_DATA_ABATE", gravarDataabateLoteEntrada ? 1 : 0);
  // Follows the flag bound just above: without it the date is null, with it the production date is
  // sent.
  LigaData(q, "DATA_ABATE", producao, !gravarDataabateLoteEntrada);
  // Looked up by the product code shown in NumEdit3. A product of 30 days expires at the
  // production date plus 30; one without days expires on the production date itself.
  const rtl::Variant dias =
      BuscaValor("MORVO_VEN.PRODUTO", "DIAS_VALIDADE", "CODIGO_PRODUTO", "", rtl::FormatFloat("0", NumEdit3->Value()));
  LigaData(q, "DATA_VALIDADE", producao + (dias.IsNullOrEmpty() ? 0 : dias.AsDouble()));
  LigaData(q, "DATA_IMPRESSA", producao);

  q.ExecSQL();
  return true;
}

// Records, labels and books each unlabelled child in turn. The state of Q_ComposicaoSemEtiqueta
// afterwards tells whether there were children: closed after a composite read, open and empty when
// the product has none.
void TF_ExpedicaoNovoDetalhe::GravaComposicaoSemEtiqueta() {
  Q_ComposicaoSemEtiqueta.Close();
  // Set before the first return, so the factory code is ready for box numbers even when there is
  // no child to record.
  vEmpresaEtiqueta = CodigoFabrica();
  if (LeuProdutoCompostoBalanca) return;
  // The query shares the weighed net weight among the children: 10 kg at 50, 30 and 20 % gives 5,
  // 3 and 2 kg.
  Q_ComposicaoSemEtiqueta.ParamByName("sequencial_produto").SetAsFloat(NumeroLote(Q_Itens, "SEQUENCIAL_PRODUTO"));
  Q_ComposicaoSemEtiqueta.ParamByName("peso").SetAsFloat(peso_liquido_estabilizado);
  Q_ComposicaoSemEtiqueta.ParamByName("quantidade").SetAsFloat(NumEdit4->Value());
  Q_ComposicaoSemEtiqueta.Open();
  if (Q_ComposicaoSemEtiqueta.IsEmpty()) return;

  // Zero marks that no child has been recorded yet; the loop tests it to find the first.
  V_ID_LOTE_ENTRADA_COMPOSTO = 0;
  vNaoImprimirEtiqueta = false;
  if (!ResolveAlmoxarifado()) {
    etiqueta_lida = false;
    Diz(*this, "Endereço do Almoxarifado Inválido!!", 20);
    etapas::Desliga(*this);
    CodBarra.clear();
    FinalizaTransacao(false);
    return;
  }
  if (!validaTaraProduto(NumEdit2->Value())) return;

  CapoteSemEtiqueta fim{*this};
  data::DataSet& filhos = Q_ComposicaoSemEtiqueta;
  // No step in the header: Next runs in the body, after the child has been recorded and its label
  // routine called.
  for (filhos.First(); !filhos.Eof();) {
    vExpedidoPesandoCapoteSemEtiqueta = true;
    CaixaNova caixa;
    caixa.numero_caixa = NumeroCaixaNovo();
    caixa.composto = LeuProdutoCompostoBalanca;
    // Drawn here and not left to GravaCaixaNova, because the first child's id is needed before the
    // write: that child points to its own lot.
    caixa.id_lote_entrada = ProximoValorSequencia("MORVO_PCP.SQ_LOTE_ENTRADA");
    caixa.sequencial_produto = filhos.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
    caixa.peso = filhos.FieldByName("PESO_PECA").AsFloat();
    caixa.quantidade = filhos.FieldByName("QUANTIDADE_PECA").AsFloat();
    caixa.tara_total = tara_produto;
    caixa.forma_quarteio = CheckBox_LerEtiqueta->Checked;
    // Every child points back to the first child's lot.
    if (V_ID_LOTE_ENTRADA_COMPOSTO == 0) V_ID_LOTE_ENTRADA_COMPOSTO = caixa.id_lote_entrada;
    caixa.id_lote_anterior = V_ID_LOTE_ENTRADA_COMPOSTO;
    if (!GravaCaixaNova(caixa)) break;
    gerou_quarteio = true;
    // The label and the booking work on the box just written; whether it
    // was booked is this child's alone.
    numero_caixa_rastreabilidade = caixa.numero_caixa;
    v_expediu_quarteio = false;
    ImprimeEtiquetaPesagem(caixa.numero_caixa);
    vNaoImprimirEtiqueta = true;
    B_Confirma->Enabled = true;
    filhos.Next();
    // If the second of three children is not booked, two lots exist and the third draws no number.
    if (!v_expediu_quarteio) break;
  }
}
