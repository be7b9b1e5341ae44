// The booked rows of a read box: the item-lot block, the shelf place, the
// pallet, the confirmed weight of a stock lot, and the weight shares of a
// composed box.
#include <cstdlib>

#include "core/U_Morvo.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace {

using Escalado = __int128;

// The value in ten-thousandths, exactly as the decimal it was typed as.
Escalado EscalaMoeda(double v) { return rtl::Currency::FromDouble(v).Scaled(); }

// n / d rounded to the nearest integer; halves to even when `par`, else away from zero.
Escalado Divide(Escalado n, Escalado d, bool par) {
  // Moving the sign to n keeps d positive, which the remainder test and the tie test below both
  // count on. Traced for 25 / 10: q is 2 and r is 5, so 2 * r equals d, a tie. With `par` the even
  // 2 stays, without it the result is 3.
  if (d < 0) n = -n, d = -d;
  Escalado q = n / d, r = n % d;
  // C++ division cuts toward zero, so a negative n leaves a negative remainder. This step turns q
  // into the floor and brings r into 0 to d - 1: for -7 / 5, q = -1 and r = -2 become q = -2 and r
  // = 3, and rounding then gives -1.
  if (r < 0) r += d, q -= 1;
  const Escalado dobro = 2 * r;
  if (dobro > d || (dobro == d && (!par || (q % 2 != 0)))) q += 1;
  return q;
}

// The 128-bit value is narrowed to 64 bits first, so it must fit there. It is divided only here,
// at the very end, so that the sums before it stay in whole thousandths.
double DeMilesimos(Escalado v) { return static_cast<double>(static_cast<int64_t>(v)) / 1000.0; }

}  // namespace

// Shares the weight out in whole thousandths, one share per percentage and in the same order. Each
// share is rounded by itself and the first one then absorbs the difference, so the shares add up
// to the weight. 10 kg at three times 33.3333 gives 3333 each, 9999 in all, and the first becomes
// 3334: 3.334, 3.333, 3.333.
std::vector<double> PartesPeso(double peso, const std::vector<double>& percentuais) {
  // peso and percentages in ten-thousandths: share in thousandths =
  // peso * pct / (100 * 10^4 * 10^4 / 10^3).
  const Escalado p = EscalaMoeda(peso);
  std::vector<Escalado> partes;
  Escalado soma = 0;
  for (double pct : percentuais) {
    partes.push_back(Divide(p * EscalaMoeda(pct), Escalado(100) * 10000 * 10, false));
    soma += partes.back();
  }
  // p / 10 is the whole weight in thousandths. The correction applies whatever the percentages add
  // up to: 10 kg at 50 and 40 gives 5 and 4, and the first ends at 6. The test is needed because
  // an empty list has no front().
  if (!partes.empty()) partes.front() += Divide(p, 10, false) - soma;
  std::vector<double> saida;
  for (Escalado v : partes) saida.push_back(DeMilesimos(v));
  return saida;
}

// One percentage of the weight in hundredths, with no correction against the other parts. Both
// factors carry 10^4, so the product divided by 10^8 is already in hundredths. Ties go to the even
// one: 12.5 % of 10.2 is 127.5 and gives 1.28, while 12.5 % of 10.6 is 132.5 and gives 1.32.
double ParteCentesimos(double percentual, double peso) {
  const Escalado centesimos = Divide(EscalaMoeda(percentual) * EscalaMoeda(peso), Escalado(100) * 10000 * 100, true);
  return static_cast<double>(static_cast<int64_t>(centesimos)) / 100.0;
}

// Writes one booked row and returns the id it drew for it, which GravaPartesComposicao uses to
// link later rows to the first. The query is a member reused from row to row, so each branch below
// must set its parameter or clear it; one left out could carry over the previous row's value. It
// neither opens nor ends a transaction, and a failing statement throws to the caller.
double TF_ExpedicaoNovoDetalhe::GravaLinhaItemLote(const LinhaItemLote& linha) {
  data::Query& q = Q_Item_Lote;
  const double id = ProximoValorSequencia("MORVO_VEN.SQ_ITEM_PEDIDO_LOTE");
  q.ParamByName("ACEITA").SetAsInteger(linha.aceita ? 1 : 0);
  q.ParamByName("ENCERRA").SetAsInteger(linha.encerra ? 1 : 0);
  q.ParamByName("ID_ITEM_PEDIDO_LOTE").SetAsFloat(id);
  // The item comes from the current read, not from `linha`, so `leitura` must already describe the
  // box being booked.
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(leitura.item_pedido);
  q.ParamByName("ID_LOTE").SetAsString(linha.id_lote);
  q.ParamByName("PESO").SetAsFloat(linha.peso);
  q.ParamByName("QUANTIDADE").SetAsFloat(linha.quantidade);
  q.ParamByName("NUMERO_CAIXA").SetAsString(linha.numero_caixa);
  data::Param& producao = q.ParamByName("DATA_PRODUCAO");
  // A default-built date stands for "no date" and is written as null. No value sets the
  // parameter's type in that case, so it is given by hand.
  if (linha.data_producao == rtl::DateTime{}) {
    producao.SetDataType(data::FieldType::DateTime);
    producao.Clear();
  } else {
    producao.SetAsDateTime(linha.data_producao);
  }
  q.ParamByName("CODIGO_PRODUTO").SetAsString(linha.codigo_produto);
  q.ParamByName("IMPORTADO").SetAsInteger(ArquivoImportacao ? 1 : 0);
  // The box's store; else, weighing, the line's production store; else none.
  data::Param& almox = q.ParamByName("CODIGO_ALMOXARIFADO");
  // The type is set before the choice because the last branch leaves the parameter null.
  almox.SetDataType(data::FieldType::String);
  if (leitura.almoxarifado != 0) {
    almox.SetAsString(rtl::Variant(leitura.almoxarifado).AsString());
  } else if (rbEmbarqueBalanca->Checked && Q_LinhaProducao.Active() && !Q_LinhaProducao.IsEmpty() &&
             !Q_LinhaProducao.FieldByName("codigo_almoxarifado_producao").IsNull()) {
    almox.SetAsString(Q_LinhaProducao.FieldByName("codigo_almoxarifado_producao").AsString());
  } else {
    almox.Clear();
  }
  q.ParamByName("DATA_MOVIMENTACAO").SetAsDateTime(DataHoraServidor());
  // Every kind records the station, so no row keeps an earlier booking's name.
  q.ParamByName("NOME_TERMINAL").SetAsString(nomeTerminal);
  data::Param& capote = q.ParamByName("ID_ITEM_PEDIDO_LOTE_CAPOTE");
  // Zero means the row belongs to no other row. The first part of a composed box is written this
  // way, and the later parts carry its id.
  if (linha.id_capote != 0) {
    capote.SetAsFloat(linha.id_capote);
  } else {
    capote.SetDataType(data::FieldType::Float);
    capote.Clear();
  }
  q.ParamByName("TARA").SetAsFloat(valorTara);
  // One of these four modes being on is enough to set the flag.
  const bool gancheira = pesandoGancheira || multiplas_etiquetas || vLendoPalletTendal || vExpedidoPesandoCapoteSemEtiqueta;
  q.ParamByName("LENDOGANCHEIRA").SetAsInteger(gancheira ? 1 : 0);
  q.ParamByName("TARA_TOTAL").SetAsFloat(0);
  // Only the booked box's own stock lot takes the tare; none without one.
  data::Param& lote = q.ParamByName("ID_LOTE_ENTRADA");
  if (linha.id_lote_entrada != 0) {
    lote.SetAsFloat(linha.id_lote_entrada);
  } else {
    lote.SetDataType(data::FieldType::Float);
    lote.Clear();
  }
  q.ExecSQL();
  return id;
}

// Runs the shelf statement for one box, stamped with the server's time rather than the station's
// clock, so stations with differing clocks write comparable times.
void TF_ExpedicaoNovoDetalhe::LiberaPrateleira(std::string_view numero_caixa) {
  Q_ItemPrateleira.ParamByName("NUMERO_CAIXA").SetAsString(std::string(numero_caixa));
  Q_ItemPrateleira.ParamByName("DATA").SetAsDateTime(DataHoraServidor());
  Q_ItemPrateleira.ExecSQL();
}

// Works on the lot that Q_LoteEntrada currently holds, so that query must have been opened for the
// box beforehand. A closed or empty query, or a lot without a pallet, ends it quietly.
void TF_ExpedicaoNovoDetalhe::DesmontaPalletCaixa() {
  if (!Q_LoteEntrada.Active() || Q_LoteEntrada.IsEmpty() || Q_LoteEntrada.FieldByName("ID_PALLET").IsNull()) return;
  const rtl::Variant pallet = Q_LoteEntrada.FieldByName("ID_PALLET").Value();
  // A pallet without the setting is not taken apart.
  const rtl::Variant automatico = BuscaValor("MORVO_PCP.PALLET", "DESMONTAR_AUTOMATICO", "ID_PALLET", "", pallet);
  if (automatico.IsNull() || automatico.AsInteger() != 1) return;
  try {
    Q_DesmontaPallet.ParamByName("ID_PALLET").SetValue(pallet);
    Q_DesmontaPallet.ExecSQL();
  } catch (const std::exception& e) {
    // The caller gets the original text with the pallet's context added on a new line. The
    // exception's own type is not kept.
    throw rtl::Exception(std::string(e.what()) + "\r" + "Desmontagem de Pallet comprometida.");
  }
}

// True means the lot has a row in the query, and the operator has then been told which load list
// took it. The message is optional: without a `mostra` callback the answer is the same. Callers
// that refuse on true need no message of their own.
bool TF_ExpedicaoNovoDetalhe::PecaJaExpedida(std::string_view id_lote) {
  Q_PecaJaExpedida.Close();
  Q_PecaJaExpedida.ParamByName("ID_LOTE_ENTRADA").SetAsString(std::string(id_lote));
  Q_PecaJaExpedida.Open();
  if (Q_PecaJaExpedida.IsEmpty()) return false;
  if (operador.mostra)
    operador.mostra("Etiqueta " + Q_PecaJaExpedida.FieldByName("PECA").AsString() + " já expedida no Romaneio " +
                        Q_PecaJaExpedida.FieldByName("SEQUENCIAL_ROMANEIO").AsString() + ".",
                    20, true);
  return true;
}

void TF_ExpedicaoNovoDetalhe::setarPesoExpedidoLoteEntrada(int id_lote_entrada, double peso_expedido) {
  Q_SetaPesoExpedido.ParamByName("ID_LOTE_ENTRADA").SetAsInteger(id_lote_entrada);
  Q_SetaPesoExpedido.ParamByName("PESO_EXPEDIDO").SetAsFloat(peso_expedido);
  Q_SetaPesoExpedido.ExecSQL();
}

namespace {

// LIKE text matching what begins with `prefixo`, its wildcards taken literally.
std::string ComecaCom(std::string_view prefixo) {
  // Each wildcard gets a '!' before it, and so does '!' itself, which would otherwise escape the
  // character after it: "AB_1" becomes "AB!_1%". The LIKE that takes this text has to declare '!'
  // as its escape. An empty prefix gives "%", which matches every non-null text.
  std::string s;
  for (char c : prefixo) {
    if (c == '%' || c == '_' || c == '!') s += '!';
    s += c;
  }
  return s + "%";
}

struct Candidata {
  double id_lote = 0, sequencial_produto = 0, peso = 0;
  std::string numero_caixa;
  bool expedido = false;
  double parte = 0;  // the piece's weight
};

}  // namespace

// Books a composed box as one row per part. It loads the lots whose label begins like the scanned
// one, works out each lot's weight, checks the parts if asked, then writes the rows. False means
// FinalizaTransacao has undone an open transaction; true leaves it open for the caller to end. A
// negative `lote_tara` puts the tare on each part's own lot, zero on none, and another value on
// that lot for every part.
bool TF_ExpedicaoNovoDetalhe::GravaPartesComposicao(const std::vector<ParteComposicao>& partes, double principal,
                                                     bool verifica, bool confirma_peso, double lote_tara, bool aceita,
                                                     bool encerra) {
  const std::string etiqueta = rtl::Trim(CodBarra);
  Q_EtiquetasComposicaoCapote.Close();
  Q_EtiquetasComposicaoCapote.ParamByName("CODIGO_EMPRESA")
      .SetValue(F_ExpedicaoNovo->Q_Empresa.FieldByName("codigo_empresa").Value());
  // Only the first 15 characters are compared, so the sibling labels are found too. A shorter code
  // is used whole.
  Q_EtiquetasComposicaoCapote.ParamByName("CODIGO_ETIQUETA").SetAsString(ComecaCom(etiqueta.substr(0, 15)));
  Q_EtiquetasComposicaoCapote.ParamByName("SEQUENCIAL_PRODUTO_PRINCIPAL").SetAsFloat(principal);
  Q_EtiquetasComposicaoCapote.Open();
  std::vector<Candidata> candidatas;
  std::vector<double> percentuais;
  for (data::Query& q = Q_EtiquetasComposicaoCapote; !q.Eof(); q.Next()) {
    Candidata c;
    c.id_lote = q.FieldByName("ID_LOTE_ENTRADA").AsFloat();
    c.sequencial_produto = q.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
    c.peso = q.FieldByName("PESO").AsFloat();
    c.numero_caixa = q.FieldByName("NUMERO_CAIXA").AsString();
    c.expedido = q.FieldByName("EXPEDIDO").AsInteger() == 1;
    candidatas.push_back(c);
    // Filled in step with `candidatas`, so the same index names a lot and its percentage in the
    // loop below.
    percentuais.push_back(q.FieldByName("PERCENTUAL_PESO").AsFloat());
  }
  // With a stable weight each piece takes its share of it; else its lot's weight.
  const double peso_passado = peso_liquido_estabilizado != 0 ? peso : 0;
  // The shares cover all the lots found, not only those named in `partes`, and the rounding
  // difference falls on the first lot read. 10 kg at 60 and 40 gives 6 and 4. A zero `peso` also
  // counts as no weight, and the lots then keep their own.
  const std::vector<double> partes_peso = PartesPeso(peso_passado, percentuais);
  for (size_t i = 0; i < candidatas.size(); ++i)
    candidatas[i].parte = peso_passado == 0 ? candidatas[i].peso : partes_peso[i];
  // Takes the first lot of the product in query order. The pointer leads into `candidatas`, which
  // must not grow from here on.
  auto acha = [&](double produto) -> const Candidata* {
    for (const Candidata& c : candidatas)
      if (c.sequencial_produto == produto) return &c;
    return nullptr;
  };
  // An empty text means the operator has already been told, as PecaJaExpedida does. Returning its
  // result lets each check leave the method in one statement.
  auto falha = [this](const std::string& texto) {
    if (!texto.empty() && operador.mostra) operador.mostra(texto, 20, true);
    FinalizaTransacao(false);
    return false;
  };
  // All parts are checked before the first row is written. Without `verifica`, a part with no lot
  // is not refused: the loop below books it under the scanned code.
  if (verifica) {
    for (const ParteComposicao& p : partes) {
      const Candidata* c = acha(p.sequencial_produto);
      if (!c)
        return falha("Etiqueta não localizada para o produto " + p.codigo_produto + " pertencente a composição capote!");
      if (PecaJaExpedida(rtl::Variant(c->id_lote).AsString())) return falha("");
      if (c->expedido) return falha("Etiqueta " + c->numero_caixa + " já expedida!");
    }
  }
  // Stays zero until the first row is written, so that row has no parent and the others all point
  // to it.
  double primeira = 0;
  for (const ParteComposicao& p : partes) {
    const Candidata* c = acha(p.sequencial_produto);
    LinhaItemLote linha;
    linha.aceita = aceita;
    linha.encerra = encerra;
    // A part with a lot is booked under that lot's box number and weight. Otherwise it takes the
    // scanned code and its own percentage of `peso`, rounded to hundredths.
    if (c) {
      linha.id_lote = linha.numero_caixa = c->numero_caixa;
      linha.peso = c->parte;
    } else {
      linha.id_lote = linha.numero_caixa = CodBarra;
      linha.peso = ParteCentesimos(p.percentual, peso);
    }
    linha.codigo_produto = p.codigo_produto;
    linha.quantidade = xquantidade;
    linha.data_producao = leitura.data_producao;
    linha.id_capote = primeira;
    // The tare goes to the lot of what is booked: the part's, else the box's.
    linha.id_lote_entrada = lote_tara < 0 ? (c ? c->id_lote : 0) : lote_tara;
    const double id = GravaLinhaItemLote(linha);
    if (primeira == 0) primeira = id;
    // The weight is confirmed only on a real lot, with the same figure that was just booked, and
    // only when the setting is 1.
    if (confirma_peso && c && v_confirma_peso_expedicao == 1)
      setarPesoExpedidoLoteEntrada(static_cast<int>(c->id_lote), linha.peso);
  }
  return true;
}
