// Box-label validation: the frame every box label of every road ends in.
// It finds the box number, refuses a box of another order, company, party
// or hook, a box read twice, and then hands the box to its stages (stock
// and dates, order item and FIFO, destination market) and to the booking.
#include <optional>
#include <string>
#include <utility>

#include "core/U_Morvo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "shipping/CampoEtiquetaCaixa.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace etapas {

// The company falls back in steps: the one chosen in the combo, then the load list's, then the
// current one. A null or empty choice counts as no choice, and without the main form the current
// company answers at once.
rtl::Variant EmpresaEscolhida() {
  if (!F_ExpedicaoNovo) return EmpresaAtual();
  const rtl::Variant escolhida = F_ExpedicaoNovo->combo_empresas->KeyValue();
  return escolhida.IsNullOrEmpty() ? EmpresaRomaneio() : escolhida;
}

rtl::Variant EmpresaRomaneio() {
  if (!F_ExpedicaoNovo || !Tem(F_ExpedicaoNovo->Q_Empresa)) return EmpresaAtual();
  return F_ExpedicaoNovo->Q_Empresa.FieldByName("codigo_empresa").Value();
}

// Messages go through the replaceable operator functions. A detailed message falls back to the
// plain function when no detailed one is set, and with neither set it is dropped while the caller
// carries on.
void Diz(TF_ExpedicaoNovoDetalhe& f, const std::string& texto, int fonte, bool quebra, bool detalhes) {
  if (detalhes && f.operador.mostra_detalhes)
    f.operador.mostra_detalhes(texto, fonte, quebra);
  else if (f.operador.mostra)
    f.operador.mostra(texto, fonte, quebra);
}

// Acts only when a scale file is configured: the switch is then put off and disabled. Without a
// file name the control stays as it was, which is why the refusal tests set one.
void Desliga(TF_ExpedicaoNovoDetalhe& f) {
  if (F_ExpedicaoNovo && !F_ExpedicaoNovo->arquivo_balanca.empty()) {
    f.b_Liga->Enabled = false;
    f.b_Liga->StateOn = false;
  }
}

// Does not return. RecusaLeitura gets the three clean-up choices first, then the exception unwinds
// to validaEtiquetaCaixa, so whatever a caller needs done, such as setting vErro, has to come
// before this call.
void Encerra(TF_ExpedicaoNovoDetalhe& f, bool desliga, bool desfaz, bool limpa) {
  f.RecusaLeitura({{}, desliga, desfaz, limpa, false});
  throw Encerrada{};
}

// The message comes first, then the clean-up and the throw. The three flags after quebra are, in
// order, switch off, roll back and clear the label; the test table lists them in another order.
void Recusa(TF_ExpedicaoNovoDetalhe& f, const std::string& texto, int fonte, bool quebra, bool desliga, bool desfaz,
            bool limpa, bool detalhes) {
  Diz(f, texto, fonte, quebra, detalhes);
  Encerra(f, desliga, desfaz, limpa);
}

// Puts ! before the wildcards % and _ and before ! itself, so 4_6 becomes 4!_6. The result matches
// literally only in a LIKE whose escape character is !.
std::string Literal(std::string_view texto) {
  std::string s;
  for (char c : texto) {
    if (c == '%' || c == '_' || c == '!') s += '!';
    s += c;
  }
  return s;
}

// LocalizaParametros repositions the one shared parameter query by field name and label length, so
// the answer has to be read before the next lookup. Zero means that the layout gave no such field.
int PosicaoCampo(TF_ExpedicaoNovoDetalhe& f, const char* campo) {
  f.LocalizaParametros(campo, static_cast<double>(rtl::Length(f.CodBarra)));
  return Tem(f.Q_ParametoCodigoBarras) ? f.Q_ParametoCodigoBarras.FieldByName("POSICAO").AsInteger() : 0;
}

// Cuts the field from the untrimmed label, with the position and digit count of the layout chosen
// by that same length. A layout without the field gives an empty text.
std::string CampoEtiqueta(TF_ExpedicaoNovoDetalhe& f, const char* campo) {
  f.LocalizaParametros(campo, static_cast<double>(rtl::Length(f.CodBarra)));
  data::Query& q = f.Q_ParametoCodigoBarras;
  if (!Tem(q)) return "";
  return shipping::CorteCampo(f.CodBarra, {q.FieldByName("POSICAO").AsInteger(), q.FieldByName("QTD_DIGITOS").AsInteger()});
}

}  // namespace etapas

using namespace etapas;

// Connects the messages and questions to the real windows; a test can replace these functions
// afterwards and run the same validation without a window opening.
void TF_ExpedicaoNovoDetalhe::LigaValidacao() {
  operador.mostra = [](const std::string& t, int fonte, bool quebra) { MostraMensagemExpedicao(t, fonte, quebra); };
  operador.mostra_detalhes = [](const std::string& t, int fonte, bool quebra) {
    MostraMensagemExpedicao(t, fonte, quebra, true);
  };
  operador.define_dados = [](const std::string& codigo, const std::string& formato, double pedida, double expedida,
                             double minima, double maxima) {
    DefineDadosMensagemExpedicao(codigo, formato, pedida, expedida, minima, maxima);
  };
  operador.opcao_peso = [] { return MensagemOpcaoPeso(); };
  operador.limite_maximo = [](bool peso) { return MensagemLimiteMaximo(peso); };
  operador.encerrar_item = [] { return MensagemEncerrarItem(); };
  operador.troca_produto = [] { return MensagemTrocaProduto(); };
  operador.liberacao = [] { return MensagemLiberacao(); };
  operador.diferenca_produto = [] { return MensagemDiferencaProduto(); };
  operador.carga_maxima = [] { return MensagemCargaMaxima(); };
  operador.erro = [](const std::string& t) { ui::MessageDlg(t, ui::MsgDlgType::Error, ui::mbOK); };
}

// A hook counts when the query finds the box, in the load list's company, with a non-zero hook id;
// no row and a zero id both mean a free box.
bool TF_ExpedicaoNovoDetalhe::CaixaPertenceGancheira(std::string_view numero_caixa) {
  Q_VerificaEtiquetaGancheira.Close();
  Q_VerificaEtiquetaGancheira.ParamByName("NUMERO_CAIXA").SetAsString(rtl::Trim(numero_caixa));
  Q_VerificaEtiquetaGancheira.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaRomaneio());
  Q_VerificaEtiquetaGancheira.Open();
  return Tem(Q_VerificaEtiquetaGancheira) && Numero(Q_VerificaEtiquetaGancheira, "ID_GANCHEIRA") != 0;
}

// A refusal here does its own roll-back and sets vErro, so the caller just throws Encerrada. That
// way skips RecusaLeitura: the label text stays and the switch is not touched. With no stock lot,
// or with origin E, the rule is not applied.
bool TF_ExpedicaoNovoDetalhe::ValidaUsoEtiqueta() {
  if (!Tem(Q_LoteEntrada) || Texto(Q_LoteEntrada, "ORIGEM_ETIQUETA") == "E" ||
      Q_LoteEntrada.FieldByName("PRODUTO_SEM_ETIQUETA").AsInteger() != 1)
    return true;
  Diz(*this,
      "Atenção! Operação não permitida, o produto " + Texto(Q_LoteEntrada, "CODIGO_PRODUTO") + "-" +
          Texto(Q_LoteEntrada, "DESCRICAO") + " não está configurado para utilizar etiquetas!",
      18, true);
  vErro = true;
  FinalizaTransacao(false);
  return false;
}

// True means refused, the reverse of ValidaUsoEtiqueta. The order must have a destination and the
// analysis query a row for that destination and box; otherwise the box goes on. Result P is told
// as in process, other results as not released.
bool TF_ExpedicaoNovoDetalhe::ValidaAnaliseLaboratorial(std::string_view numero_caixa, double pedido) {
  ConsultaEstacao destino("Q_DestinoAnalise");
  destino.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  destino.Open();
  if (destino.IsEmpty() || destino.FieldByName("ID_DESTINO_ABATE").IsNull()) return false;
  ConsultaEstacao analise("Q_AnaliseLaboratorial");
  analise.ParamByName("NUMERO_CAIXA").SetAsString(std::string(numero_caixa));
  analise.ParamByName("ID_DESTINO_ABATE").SetValue(destino.FieldByName("ID_DESTINO_ABATE").Value());
  analise.Open();
  if (analise.IsEmpty()) return false;
  const std::string situacao = Texto(analise, "RESULTADO") == "P" ? " está em processo de Análise Laboratorial ["
                                                                  : " não foi liberada na Análise Laboratorial [";
  Diz(*this,
      "A caixa não pode ser expedida! A OP " + Texto(analise, "ID_TABELA_PCP") + situacao +
          Texto(analise, "DESCRICAO_RESTRICAO") + "] para o destino " + Texto(analise, "DESCRICAO_DESTINO") + " !",
      14, true);
  return true;
}

void TF_ExpedicaoNovoDetalhe::validaEtiquetaCaixa() {
  // The final clean-up, whichever way the read ends.
  auto limpeza = [this] {
    Edit_Carcaca->Text = "";
    EditCodBarra->Text = "";
    peso = 0;
  };
  // Encerrada is the normal end of a refused read and stops here, so callers learn the outcome
  // from gravou and vErro. Other exceptions, database errors and the silent abort included, pass
  // on after the same clean-up.
  try {
    LeEtiquetaCaixa();
  } catch (const Encerrada&) {
  } catch (...) {
    limpeza();
    throw;
  }
  limpeza();
}

void TF_ExpedicaoNovoDetalhe::LeEtiquetaCaixa() {
  // 1. Work left open by an earlier step is kept.
  FinalizaTransacao(true);
  // A fresh record keeps the previous label's values out of this read's stages. The commit above
  // runs even for an empty label, which ends right here.
  leitura = LeituraCaixa{};
  if (CodBarra.empty()) return;
  // 2. The messages of this read show the label and no quantities.
  if (operador.define_dados) operador.define_dados(CodBarra, "0", 0, 0, 0, 0);

  // 3. The box number.
  const std::string etiqueta = rtl::Trim(CodBarra);
  // The layout key is the length with any spaces, as in the other field lookups, while the box
  // number is cut from the trimmed text. A 40-character label asks for the layout of length 40.
  const double chave = static_cast<double>(rtl::Length(CodBarra));
  std::optional<std::string> numero;
  // Encerrada is rethrown first, so that a refusal already told is not followed by a second
  // message. Other standard exceptions in this block turn into an invalid label, handled once
  // below.
  try {
    LocalizaParametros("NUMERO_CAIXA", chave);
    if (!Tem(Q_ParametoCodigoBarras)) {
      // A label length without a box number is no box: refused, never cut to
      // nothing.
      etapas::Recusa(*this,
                     "É necessário parametrizar o Código de Barras no Parâmetros de "
                     "Código de Barra !\rChave: " +
                         Q_ParametoCodigoBarras.ParamByName("campo_chave").AsString() +
                         "\rCampo: " + Q_ParametoCodigoBarras.ParamByName("coluna_relacionada").AsString(),
                     19, true, true, true, true);
    }
    // Copied at once, because the factory lookup that follows moves the same query to another
    // field.
    const shipping::CampoCodigoBarras numero_caixa{Q_ParametoCodigoBarras.FieldByName("POSICAO").AsInteger(),
                                                   Q_ParametoCodigoBarras.FieldByName("QTD_DIGITOS").AsInteger()};
    LocalizaParametros("CODIGO_FABRICA", chave);
    std::optional<shipping::CampoCodigoBarras> fabrica;
    if (Tem(Q_ParametoCodigoBarras))
      fabrica = shipping::CampoCodigoBarras{0, Q_ParametoCodigoBarras.FieldByName("QTD_DIGITOS").AsInteger()};
    const bool imprime_empresa =
        BuscaValor("MORVO_PCP.PARAMETRO_NUMERO_ETIQUETA", "IMPRIME_EMPRESA", "CODIGO_EMPRESA", "", EmpresaAtual())
            .AsInteger() == 1;
    numero = shipping::NumeroCaixaEtiqueta(etiqueta, numero_caixa, fabrica, imprime_empresa);
  } catch (const Encerrada&) {
    throw;
  } catch (const std::exception&) {
    numero.reset();
  }
  if (!numero) etapas::Recusa(*this, "Código de barra inválido !", 28, false, true, true, true);
  leitura.numero_caixa = std::move(*numero);
  banda = shipping::BandaEtiqueta(etiqueta);
  // A reference, not a copy: clearing leitura.numero_caixa, as the lambda of step 13 does, empties
  // this name too.
  const std::string& caixa = leitura.numero_caixa;
  const double pedido = Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();

  // 4. A return order takes only the boxes of the return's reception.
  if (!Q_Pedidos.FieldByName("SQ_NOTA_SAIDA_DEVOLUCAO").IsNull()) {
    Q_VerificaCaixaRecepcaoProduto.Close();
    Q_VerificaCaixaRecepcaoProduto.ParamByName("SEQUENCIAL_NOTA_SAIDA")
        .SetValue(Q_Pedidos.FieldByName("SQ_NOTA_SAIDA_DEVOLUCAO").Value());
    Q_VerificaCaixaRecepcaoProduto.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
    Q_VerificaCaixaRecepcaoProduto.Open();
    if (Q_VerificaCaixaRecepcaoProduto.IsEmpty()) {
      etiqueta_lida = false;
      etapas::Recusa(*this,
                     "Esta etiqueta não pertence a Recepção Física da Nota "
                     "Entrada que está sendo devolvida!",
                     12, false, true, true, true);
    }
  }
  // 5. The order must be closed for shipping.
  if (Q_Pedidos.FieldByName("FECHADO").AsInteger() == 0) {
    etiqueta_lida = false;
    etapas::Recusa(*this, "Atenção o pedido não esta fechado, varifique o Cadastro do Pedido!", 14, false, true, true,
                   true);
  }
  // 6. A box of a hook goes with its hook.
  if (!pesandoGancheira && CaixaPertenceGancheira(caixa)) {
    etiqueta_lida = false;
    etapas::Recusa(*this,
                   "Esta etiqueta pertence a uma gancheira, desmonte a mesma "
                   "ou informe a etiqueta da gancheira!",
                   12, false, true, true, true);
  }
  // 7. Reversal mode undoes the booking instead.
  if (Estorno) {
    // Placed before the checks for shipped boxes, since a box to reverse is one they would refuse.
    // The reversal also leaves out the stoppage, the analysis and the stock stages, but refreshes
    // the screen like a booking.
    EstornaCaixa(*this);
    AtualizaAposLeitura();
    return;
  }
  // 8. Reading a box ends the load list's stoppage, the oldest first.
  Q_VerificaParalisacao.Close();
  Q_VerificaParalisacao.ParamByName("SEQUENCIAL_ROMANEIO")
      .SetValue(F_ExpedicaoNovo->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").Value());
  Q_VerificaParalisacao.Open();
  if (!Q_VerificaParalisacao.IsEmpty()) {
    Q_LiberaParalisacao.ParamByName("ID_PARALISACAO")
        .SetValue(Q_VerificaParalisacao.FieldByName("ID_PARALISACAO").Value());
    Q_LiberaParalisacao.ParamByName("DATA_FINAL").SetAsDateTime(rtl::Now());
    Q_LiberaParalisacao.ExecSQL();
  }
  // 9. Laboratory analysis for the order's destination.
  if (ValidaAnaliseLaboratorial(caixa, pedido)) Encerra(*this, true, true, true);
  // 10. Pieces of the read.
  if (!ExpedicaoManual && !ExpedicaoPesando) {
    // A manual or weighed shipment keeps the count it already has. Otherwise the count starts at 1
    // and is then taken from the label, with no field passed when the layout has none.
    xquantidade = 1;
    LocalizaParametros("QUANTIDADE", chave);
    std::optional<shipping::CampoCodigoBarras> quantidade;
    if (Tem(Q_ParametoCodigoBarras))
      quantidade = shipping::CampoCodigoBarras{Q_ParametoCodigoBarras.FieldByName("POSICAO").AsInteger(),
                                               Q_ParametoCodigoBarras.FieldByName("QTD_DIGITOS").AsInteger()};
    xquantidade = shipping::QuantidadeEtiqueta(etiqueta, quantidade);
  }
  // 11. The box already shipped elsewhere; twice within 10 s is silent.
  Q_NumeroCaixa.Close();
  Q_NumeroCaixa.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
  Q_NumeroCaixa.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaEscolhida());
  Q_NumeroCaixa.ParamByName("REMESSA_ARMAZENAGEM").SetAsInteger(vRemessaArmazenagem);
  Q_NumeroCaixa.Open();
  if (!Q_NumeroCaixa.IsEmpty()) {
    // A box consumed by a requisition is told whatever the flag says; for a shipped box the
    // query's flag decides, which gives the silence for quick repeats. Spoken or silent, the read
    // ends with vErro set.
    const std::string requisicao = Texto(Q_NumeroCaixa, "REQUISICAO");
    if (!requisicao.empty())
      Diz(*this, TextoEtiquetaConsumida(requisicao), 12);
    else if (Q_NumeroCaixa.FieldByName("EXIBIR_MENSAGEM_ETQ_EXPEDIDA").AsInteger() == 1)
      Diz(*this, TextoCaixaExpedida(Q_NumeroCaixa), 12);
    vErro = true;
    Encerra(*this, true, true, true);
  }
  // 12. The box already on this order.
  Q_VerificaItem.Close();
  Q_VerificaItem.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
  Q_VerificaItem.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  Q_VerificaItem.Open();
  if (!Q_VerificaItem.IsEmpty()) {
    vErro = true;
    etapas::Recusa(*this,
                   "Este produto já foi expedido no Pedido: " + Texto(Q_VerificaItem, "SEQUENCIAL_PEDIDO") + " !", 12,
                   false, true, true, true);
  }
  // 13. The box's store: another party's, or another company's.
  Q_ValidaEmpresa.Close();
  Q_ValidaEmpresa.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
  Q_ValidaEmpresa.Open();
  if (!Q_ValidaEmpresa.IsEmpty()) {
    const bool terceiro = Q_ValidaEmpresa.FieldByName("CAIXA_TERCEIRO").AsInteger() == 1;
    const bool retorno = Q_Pedidos.FieldByName("RETORNO_BENEF_TERCEIRO").AsInteger() == 1;
    // Ends the read without RecusaLeitura: the text is cleared and the switch put off, but no
    // transaction is finished here, so work done since the opening commit is neither kept nor
    // undone by this refusal.
    auto fora = [this](const std::string& texto) {
      Diz(*this, texto, 16, true);
      etapas::Desliga(*this);
      gravou = false;
      leitura.numero_caixa.clear();
      CodBarra.clear();
      id_endereco_almox = 0;
      codigo_almox = 0;
      throw Encerrada{};
    };
    if (terceiro && !retorno)
      fora("\r\rAtenção! Etiqueta pertence ao Almoxarifado de Terceiro " + Texto(Q_ValidaEmpresa, "ALMOXARIFADO") +
           " Utilize Categoria de Pedido configurada como \"Retorno "
           "Beneficiamento para Terceiros\"");
    // On a return of processing the box must lie in the very store named by the order, so a box
    // from an ordinary store is refused here too.
    if (retorno && Numero(Q_ValidaEmpresa, "CODIGO_ALMOXARIFADO") !=
                       Q_Pedidos.FieldByName("CODIGO_ALMOXARIFADO_TERCEIRO").AsFloat()) {
      // A store without a party names the order's customer.
      const bool sem_entidade = Q_ValidaEmpresa.FieldByName("COD_TERCEIRO").IsNull();
      const std::string codigo =
          sem_entidade ? Texto(Q_Pedidos, "CODIGO_CLIENTE") : Texto(Q_ValidaEmpresa, "COD_TERCEIRO");
      const std::string nome = sem_entidade ? Texto(Q_Pedidos, "CLIENTE") : Texto(Q_ValidaEmpresa, "NOME_TERCEIRO");
      fora(
          "\r\rNão é possível expedir esta etiqueta, pois a mesma não "
          "pertence ao \ralmoxarifado " +
          Texto(Q_Pedidos, "CODIGO_ALMOXARIFADO_TERCEIRO") + " do terceiro " + codigo + " - " + nome);
    }
    // Compared as numbers with the chosen company. This refusal rolls back, leaves vErro false and
    // ends with EAbort, so it passes through validaEtiquetaCaixa to the caller instead of stopping
    // there.
    if (Numero(Q_ValidaEmpresa, "CODIGO_EMPRESA_CAIXA") != EmpresaEscolhida().AsDouble()) {
      Diz(*this,
          "A caixa não pode ser expedida! Pertence ao Almoxarifado " + Texto(Q_ValidaEmpresa, "ALMOXARIFADO") +
              " da empresa " + Texto(Q_ValidaEmpresa, "CODIGO_EMPRESA_CAIXA") + " !",
          10);
      etapas::Desliga(*this);
      FinalizaTransacao(false);
      CodBarra.clear();
      vErro = false;
      rtl::Abort();
    }
  }
  // 14. A storage remittance read by the warehouse file keeps to that file.
  if (F_ExpedicaoNovo->Q_Parametros.FieldByName("UTILIZA_REMESSA_ARMAZENAGEM").AsInteger() == 1 && !ArquivoImportacao) {
    Q_VerificaCaixasImportadas.Close();
    Q_VerificaCaixasImportadas.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
    Q_VerificaCaixasImportadas.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    Q_VerificaCaixasImportadas.Open();
    if (Tem(Q_VerificaCaixasImportadas) && Numero(Q_VerificaCaixasImportadas, "CONTEM_CAIXAS_LIDAS_PEDIDO") > 0)
      etapas::Recusa(*this,
                     "Não foi possivel expedir a caixa: " + caixa +
                         ". Pois existem caixas expedidas pelo arquivo de "
                         "remessa armazenagem. Utilize a opção importação "
                         "de caixas !",
                     18, true, false, true, false);
  }
  // 15. The stock lot.
  Q_LoteEntrada.Close();
  // The lot is searched in the load list's company, not in the one of the combo that the
  // shipped-box check uses.
  Q_LoteEntrada.ParamByName("numero_caixa").SetAsString(caixa);
  Q_LoteEntrada.ParamByName("codigo_empresa").SetValue(EmpresaRomaneio());
  Q_LoteEntrada.Open();
  if (!ValidaUsoEtiqueta()) throw Encerrada{};
  // 16. Traceability labels are weighed.
  if (F_ExpedicaoNovo->versao_controle_estoque == 1 && Q_LoteEntrada.IsEmpty() && etiqueta.starts_with("R") &&
      rbEmbarqueLeitor->Checked)
    etapas::Recusa(*this,
                   "Para leitura de etiqueta de Rastreabilidade é necessário "
                   "informar a opção Balança!",
                   14, false, true, true, true);
  // 17. The stages, then the booking.
  origemOp = Tem(Q_LoteEntrada) ? Texto(Q_LoteEntrada, "ORIGEM_OP") : "";
  // No result is tested between these calls: a stage stops the read by throwing, and reaching the
  // booking means that none did.
  EstoqueDatas(*this);
  ItemFifoPallet(*this);
  MercadoDestino(*this);
  if (GB_Composicao->Visible || vComposicaoCapote)
    DecisaoProdutoComposto();
  else
    DecisaoProdutoSimples();
  // 18. The customer label of the booked box.
  EtiquetaClienteLeitura();
  AtualizaAposLeitura();
}
