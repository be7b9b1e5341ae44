// The destination-market stage of a read box: when its order item names a
// market, the carcass the box was cut from must meet that market's rules
// (origin, Chile classification, pH, maturation, age and anomalies).
#include <string>

#include "platform/rtl/format.h"
#include "shipping/EtapasValidacao.h"

namespace etapas {

namespace {

// Shows the message, ends the transaction with false and then throws Encerrada, so no later check
// runs once one has refused. Because it never returns, callers need no return or else after it;
// code following a refusal can rely on the tested condition being false.
[[noreturn]] void RecusaDestino(TF_ExpedicaoNovoDetalhe& f, const std::string& texto, int fonte = 16) {
  Diz(f, texto, fonte, true);
  f.FinalizaTransacao(false);
  throw Encerrada{};
}

// Closes before setting the parameter, so the next open runs for this carcass. Opening also puts
// the cursor on the first row, which both the pH and the maturation steps rely on when they read
// fields directly.
void AbrePH(TF_ExpedicaoNovoDetalhe& f, const rtl::Variant& registro) {
  f.Q_VerificaPH.Close();
  f.Q_VerificaPH.ParamByName("ID_REGISTRO_ABATE").SetValue(registro);
  f.Q_VerificaPH.Open();
}

}  // namespace

// Returns normally when the item names no market or when every check that applies has passed; a
// refusal leaves through the exception thrown by RecusaDestino. Q_Itens must already stand on the
// item being shipped, and Q_LoteEntrada must hold the lot of the box just read.
void MercadoDestino(TF_ExpedicaoNovoDetalhe& f) {
  data::Query& criterio = f.Q_ItemPedidoCriterio;
  criterio.Close();
  criterio.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(f.Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  criterio.Open();
  // A missing criterion row and a null market mean the same thing: there are no market rules to
  // check, so none of the carcass queries is opened.
  if (!Tem(criterio) || criterio.FieldByName("ID_DESTINO_ABATE").IsNull()) return;
  const rtl::Variant mercado = criterio.FieldByName("ID_DESTINO_ABATE").Value();
  // 1.
  const bool ue = f.verifica_habilitado_ue();
  // This row stays open to the end: its flag columns switch the pH, maturation, age and anomaly
  // steps on, and its limits and names feed their messages.
  data::Query& destino = f.Q_VerificaDestino;
  destino.Close();
  destino.ParamByName("ID_DESTINO_ABATE").SetValue(mercado);
  destino.Open();
  data::Query& carcaca = f.Q_LocalizaRegistroAbate;
  carcaca.Close();
  // Without an entry lot the parameter becomes 0, so the query still runs and the empty test below
  // decides.
  carcaca.ParamByName("ID_LOTE_ENTRADA")
      .SetValue(Tem(f.Q_LoteEntrada) ? f.Q_LoteEntrada.FieldByName("ID_LOTE_ENTRADA").Value() : rtl::Variant(0));
  carcaca.Open();
  // 2.
  if (carcaca.IsEmpty())
    RecusaDestino(f,
           "A etiqueta lida não foi gerada pela pesagem de Quarteio!\rNão é "
           "possível obter dados necessários para "
           "validação de exigências do destino informado no Item do Pedido "
           "!\rEsta etiqueta não pode ser expedida!");
  // Read only after the empty test. It is the key under which pH, maturation and anomaly records
  // are looked up later.
  const rtl::Variant registro = carcaca.FieldByName("ID_REGISTRO_ABATE").Value();
  // 3.
  std::string desclassificacao;
  // The text is filled by reference and doubles as the verdict: empty means the lot is accepted,
  // otherwise it is quoted in the refusal.
  f.DesclassificacaoDestinoAbate(carcaca.FieldByName("ID_LOTE_ABATE").AsInteger(), static_cast<int>(mercado.AsDouble()),
                                 desclassificacao);
  if (!desclassificacao.empty())
    RecusaDestino(f,
           "Operação não permitida!\rEsta carcaça pertence a um lote "
           "desclassificado para o Mercado de Destino " +
               desclassificacao + "!");
  // 4. The carcass's origin.
  ConsultaEstacao procedencia("Q_DestinoProcedencia");
  // The lookup is by the pair of market and origin. No row means the pair was never set up, and
  // the message sends the user to the register; a row with PERMITIR at 0 is an explicit
  // prohibition and gets its own message.
  procedencia.ParamByName("ID_DESTINO_ABATE").SetValue(mercado);
  procedencia.ParamByName("ID_DESTINO_PROCEDENCIA").SetValue(carcaca.FieldByName("ID_DESTINO_PROCEDENCIA").Value());
  procedencia.Open();
  if (procedencia.IsEmpty())
    RecusaDestino(f,
           "Não está parametrizado as procedências do Mercado Destino Informado "
           "no Item deste Pedido.\rAcesse o "
           "cadastro de \"Destino Abate\" e informe as procedências permitidas!!!",
           18);
  if (Numero(procedencia, "PERMITIR") == 0)
    RecusaDestino(f, "O Mercado Destino \"" + Texto(destino, "SIGLA") + "\" - " + Texto(destino, "DESCRICAO") +
                  " da O.V. não permite carcaça habilitada para \"" + Texto(procedencia, "SIGLA_PROCEDENCIA") +
                  "\" - " + Texto(procedencia, "DESCRICAO_PROCEDENCIA"));
  // The flag belongs to the pair row, not to the market, so one market may demand the
  // classification for one origin and not for another.
  if (Numero(procedencia, "EXIGE_CLASSIFICACAO_CHILE") == 1) {
    // Each half carries its own classification: banda 1 reads column A, any other value reads
    // column B.
    const std::string classificacao = Texto(carcaca, f.banda == 1 ? "CLASSIFICACAO_CHILE_A" : "CLASSIFICACAO_CHILE_B");
    f.Q_ClassificacaoChile.Close();
    f.Q_ClassificacaoChile.ParamByName("ID_DESTINO_PROCEDENCIA")
        .SetValue(carcaca.FieldByName("ID_DESTINO_PROCEDENCIA").Value());
    f.Q_ClassificacaoChile.ParamByName("ID_DESTINO_ABATE").SetValue(mercado);
    f.Q_ClassificacaoChile.ParamByName("CLASSIFICACAO").SetAsString(classificacao);
    f.Q_ClassificacaoChile.Open();
    // The query works as a list of permitted combinations, so finding a row is the permission
    // itself.
    if (f.Q_ClassificacaoChile.IsEmpty())
      RecusaDestino(f, "O Mercado Destino \"" + Texto(destino, "DESCRICAO") +
                    "\" da O.V. não permite a Classificação Chile \"" + classificacao + "\"");
  }
  // 5. pH.
  if (Numero(destino, "PH") == 1) {
    AbrePH(f, registro);
    data::Query& ph = f.Q_VerificaPH;
    // With ue set, the measured values are compared with numeric limits; otherwise only the
    // recorded classification text counts.
    if (ue) {
      // The first record's maturation chooses the limits every record must
      // meet.
      const bool maturado = !ph.IsEmpty() && Numero(ph, "MATURACAO") == 1;
      const double minimo = Numero(destino, maturado ? "MINIMO_PH_MATURADO" : "MINIMO_PH");
      const double limite = Numero(destino, maturado ? "LIMITE_PH_MATURADO" : "LIMITE_PH");
      for (ph.First(); !ph.Eof(); ph.Next()) {
        const double valor = Numero(ph, "VALOR_PH");
        // Both limits are accepted values. With limits 5.4 and 6.0, a reading of 6.0 passes and
        // 6.1 refuses the carcass, even if the other readings fit.
        if (valor < minimo || valor > limite)
          RecusaDestino(f, "Esta carcaça não está classificada por PH!\rPH Carcaça = " + Texto(ph, "VALOR_PH") + "\r" +
                        "PH Mercado Destino = " + rtl::FloatToStr(minimo) + " e " + rtl::FloatToStr(limite));
      }
    } else {
      const double modelo = Numero(destino, "MODELO_RASTREABILIDADE");
      const std::string resultado = ph.IsEmpty() ? "" : Texto(ph, "RESULTADO_CLASSIFICACAO");
      // Model 2 and above accept nothing but "EX", so a carcass without a pH record, whose result
      // is empty here, is refused too. Model 1 refuses only "NE", so an empty result passes; below
      // 1 neither test applies.
      if (modelo >= 2 && resultado != "EX")
        RecusaDestino(f,
               "Esta carcaça não está classificada como \"EX\" - Exportável na "
               "Digitação de PH. \rE o destino "
               "informado no Item do Pedido exige que o PH seja verificado.!!");
      if (modelo == 1 && resultado == "NE")
        RecusaDestino(f,
               "Esta carcaça não está classificada como \"EX\" ou \"NR\" - "
               "Exportável ou Não Exportável na Digitação "
               "de PH. \rE o destino informado no Item do Pedido exige que "
               "o PH seja verificado.!!");
    }
  }
  // 6. Maturation.
  if (Numero(destino, "TEMPO_MATURACAO") == 1) {
    // Opened again because the pH step may have been skipped, or its loop may have left the cursor
    // past the last row.
    AbrePH(f, registro);
    data::Query& ph = f.Q_VerificaPH;
    if (ph.IsEmpty() || Numero(ph, "MATURACAO") == 0)
      RecusaDestino(f,
             "A Carcaça pertence a uma Câmara que NÃO está marcada como "
             "Maturada na Digitação de PH!!\rE o destino "
             "informado no Item do Pedido exige o tempo de maturação!");
    const double exigidas = Numero(destino, "QTDE_TEMPO_MATURACAO");
    // Equality is enough: with 24 hours required, 24 passes and 23.5 is refused.
    if (Numero(ph, "HORAS") < exigidas)
      RecusaDestino(f, "A quantidade de tempo de maturação - " + rtl::FloatToStr(exigidas) +
                    " hora(s) -  é maior que o intervalo entre o fechamento e "
                    "a abertura da câmara (" +
                    Texto(ph, "CAMARA") + ") - " + rtl::FloatToStr(Numero(ph, "HORAS")) + " hora(s) -. " + "\r" +
                    "E o destino informado no Item do Pedido exige que seja "
                    "maior ou igual.!!");
  }
  // 7. Age bracket.
  if (Numero(destino, "EXIGENCIA_CRONOLOGIA") == 1) {
    const double minima = Numero(carcaca, "IDADE_MINIMA"), maxima = Numero(carcaca, "IDADE_MAXIMA");
    // The carcass's whole bracket must lie within the market's. Against 18 to 30 months, a carcass
    // of 20 to 30 passes, while 20 to 36 fails on its upper end alone.
    if (minima < Numero(destino, "MES_MININO_CRONOLOGIA") || maxima > Numero(destino, "MES_MAXIMO_CRONOLOGIA"))
      RecusaDestino(f, "Esta carcaça possui uma cronologia(" + rtl::FloatToStr(minima) + " - " + rtl::FloatToStr(maxima) +
                    ") não válida para o Destino informado no Item do Pedido " + "que prevê Cronologia de \"" +
                    Texto(destino, "MES_MININO_CRONOLOGIA") + " à " + Texto(destino, "MES_MAXIMO_CRONOLOGIA") + "\". " +
                    "\r" +
                    "O destino informado no Item do Pedido exige que a "
                    "Cronologia seja válida!!");
  }
  // 8. Anomalies.
  if (Numero(destino, "CLASSIFICADO_ABATE") == 1 || ue) {
    // When ue is set this check runs even if the market's own flag is off.
    data::Query& d = f.Q_VerificaDesclassificacao;
    d.Close();
    d.ParamByName("ID_DESTINO_ABATE").SetValue(mercado);
    d.ParamByName("ID_REGISTRO_ABATE").SetValue(registro);
    d.Open();
    std::string motivos;
    // Gathers every reason before refusing, so the operator sees them in one message, joined as
    // "A, B".
    for (d.First(); !d.Eof(); d.Next()) motivos += (motivos.empty() ? "" : ", ") + Texto(d, "DESCRICAO");
    if (!motivos.empty())
      RecusaDestino(f, "Esta carcaça foi desclassificada para o Mercado Destino \"" + Texto(destino, "SIGLA") + "\" !" + "\r" +
                    "Motivos: " + motivos);
  }
}

}  // namespace etapas
