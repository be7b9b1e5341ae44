// Booking a read box on its order item: the order checks, the release of a
// box onto an item already shipped (with the supervisor login), the booking
// itself with what follows it, and the tail and refresh of a read.
#include <cctype>
#include <exception>
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_Verifica_Senha.h"

namespace {

using etapas::Texto;

// Runs its action when it goes out of scope, also through an exception. While
// another error unwinds, a failing action is dropped: that error is the one the
// caller must see, and a second one thrown here would end the process.
template <class F>
struct AoSair {
  F f;
  int erros = std::uncaught_exceptions();
  ~AoSair() noexcept(false) {
    if (std::uncaught_exceptions() == erros) {
      f();
      return;
    }
    try {
      f();
    } catch (...) {
    }
  }
};
template <class F>
AoSair(F) -> AoSair<F>;

// A box read at two stations at the same moment is booked once. The booking
// takes the box's stock lot row in its own transaction and looks the box up
// again: a station that booked it meanwhile holds that row until it commits,
// so this one waits there, then finds the box shipped and refuses it as the
// validation does, rolled back. Told whenever it happens: the ten seconds of
// silence are for one station reading a label twice, which the checks before
// the booking refuse. The box is locked first, before the block locks the
// item's row for its recount, the order the reversal takes too (the box's
// row, then the item's): a booking in its own transaction waits for a box
// holding nothing, and for an item holding only its box, which no holder of
// the item waits for. false: refused.
bool ReservaCaixaUnica(TF_ExpedicaoNovoDetalhe& f, const TF_ExpedicaoNovoDetalhe::LinhaItemLote& linha) {
  if (!linha.aceita) {
    f.GravaLinhaItemLote(linha);
    return true;
  }
  data::Database* base = f.Q_Itens.GetDatabase();
  // Without the station's transaction the block ran in one of its own; this is it.
  const bool propria = base && !base->InTransaction();
  if (propria) base->StartTransaction();
  try {
    ConsultaEstacao trava("Q_TravaCaixa");
    trava.ParamByName("NUMERO_CAIXA").SetAsString(linha.numero_caixa);
    trava.Open();
    data::Query& q = f.Q_NumeroCaixa;
    q.Close();
    q.Open();
    if (!q.IsEmpty()) {
      const std::string requisicao = Texto(q, "REQUISICAO");
      const std::string texto =
          !requisicao.empty() ? etapas::TextoEtiquetaConsumida(requisicao) : etapas::TextoCaixaExpedida(q);
      f.RecusaLeitura({[&] {
                         if (f.operador.mostra) f.operador.mostra(texto, 12, false);
                       },
                       true, true, true, false});
      f.vErro = true;
      return false;
    }
    f.GravaLinhaItemLote(linha);
    // The block's commit began a new transaction, or a hook's booking left its work in it.
    if (propria && base->InTransaction()) base->Commit();
  } catch (...) {
    if (propria && base->InTransaction()) base->Rollback();
    throw;
  }
  return true;
}

}  // namespace

bool TF_ExpedicaoNovoDetalhe::VerificaPedido(bool liberacao) {
  auto recusa = [this](std::string texto, int fonte, bool quebra) {
    RecusaLeitura({[&] {
                     if (operador.mostra) operador.mostra(texto, fonte, quebra);
                   },
                   false, true, false, false});
    return false;
  };
  if (Texto(Q_Localiza, "SITUACAO_SEFAZ_EXPEDICAO") == "B")
    return recusa("Cliente com Restrição na Sefaz! Não é possível expedir este pedido!", 14, false);
  if (Texto(Q_Localiza, "SITUACAO_SEFAZ_REMESSA") == "B")
    return recusa("Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este pedido!", 12,
                  false);
  const std::string situacao = Texto(Q_Localiza, "SITUACAO_PEDIDO");
  if (!liberacao && situacao == "C") return recusa("Pedido Cancelado. Impossível expedir !", 28, false);
  if (liberacao && situacao == "F") return recusa("Pedido Faturado. Impossível expedir !", 28, false);
  if (v_forma_faturamento == "P" && Q_Localiza.FieldByName("PEDIDO_EXPEDIDO").AsInteger() == 1 && !ArquivoImportacao)
    return recusa("O Pedido " + Texto(Q_Localiza, "NUMERO_PEDIDO") + " foi liberado para faturamento." + "\r\n" +
                      "Será necessário voltar o pedido para expedição antes de expedir!",
                  20, true);
  return true;
}

void TF_ExpedicaoNovoDetalhe::validaPedidoCliente(bool aceita, bool encerra) {
  Q_Localiza.Close();
  Q_Localiza.Open();

  Q_NumeroCaixa.Close();
  Q_NumeroCaixa.ParamByName("NUMERO_CAIXA").SetAsString(leitura.numero_caixa);
  Q_NumeroCaixa.ParamByName("CODIGO_EMPRESA").SetValue(F_ExpedicaoNovo->Q_Empresa.FieldByName("codigo_empresa").Value());
  Q_NumeroCaixa.ParamByName("REMESSA_ARMAZENAGEM").SetAsInteger(vRemessaArmazenagem);
  Q_NumeroCaixa.Open();
  if (!Q_NumeroCaixa.IsEmpty()) {
    const bool exibe = Q_NumeroCaixa.FieldByName("EXIBIR_MENSAGEM_ETQ_EXPEDIDA").AsInteger() == 1;
    const std::string texto = etapas::TextoCaixaExpedida(Q_NumeroCaixa);
    RecusaLeitura({[&] {
                     if (exibe && operador.mostra) operador.mostra(texto, 12, false);
                   },
                   true, true, true, false});
    vErro = true;
    return;
  }
  if (!VerificaPedido(false)) return;

  AoSair depois{[this] {
    if (!gravou || !cbImprimeEtiquetaCliente->Checked || !cbImprimeEtiquetaCliente->Visible) {
      const rtl::Variant pedido = Q_Pedidos.Active() ? Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value() : rtl::Variant();
      if (Q_Pedidos.Active()) {
        Q_Pedidos.Close();
        Q_Pedidos.Open();
        Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", pedido);
      }
    }
    if (F_ExpedicaoNovo && F_ExpedicaoNovo->utilizaValidacaoCapacidadeCarga && Q_DadosVeiculo.Active()) {
      Q_DadosVeiculo.Close();
      Q_DadosVeiculo.Open();
    }
  }};

  const bool lote_existe = Q_LoteEntrada.Active() && !Q_LoteEntrada.IsEmpty();
  const double lote_caixa = lote_existe ? Q_LoteEntrada.FieldByName("ID_LOTE_ENTRADA").AsFloat() : 0;
  const bool rastreabilidade = vComposicaoCapote && rtl::Trim(CodBarra).starts_with("R");
  const bool lista_vazia = !ListaEtiquetaRastreabilidade || ListaEtiquetaRastreabilidade->empty();
  if (rastreabilidade && lista_vazia) {
    // The parts of the item's composition, by the label's stock lots.
    std::vector<ParteComposicao> partes;
    if (Q_Composicao.Active())
      for (Q_Composicao.First(); !Q_Composicao.Eof(); Q_Composicao.Next())
        partes.push_back({Q_Composicao.FieldByName("SEQUENCIAL_PRODUTO").AsFloat(), Texto(Q_Composicao, "CODIGO_PRODUTO"),
                          Q_Composicao.FieldByName("PERCENTUAL_PESO").AsFloat()});
    if (!GravaPartesComposicao(partes, Q_Itens.FieldByName("SEQUENCIAL_PRODUTO").AsFloat(), true, true, -1, aceita,
                               encerra))
      return;
  } else if (rastreabilidade && vPProdutoGancheira) {
    // A traceability entry being booked.
    LinhaItemLote linha;
    linha.aceita = aceita;
    linha.encerra = encerra;
    linha.id_lote = linha.numero_caixa = vPProdutoGancheira->numeroEtiqueta;
    linha.peso = vPProdutoGancheira->pesoLiquido;
    linha.codigo_produto = vPProdutoGancheira->codigoProduto;
    linha.quantidade = xquantidade;
    linha.data_producao = leitura.data_producao;
    GravaLinhaItemLote(linha);
  } else {
    LocalizaComposicaoCaixa(leitura.numero_caixa);
    if (Q_Composicao.Active() && !Q_Composicao.IsEmpty() && Q_Composicao.FieldByName("CAPOTE").AsInteger() == 1) {
      // A capote line: booked as its own parts.
      const double linha_produto = Q_Composicao.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
      Q_CapoteDaComposicao.Close();
      Q_CapoteDaComposicao.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(linha_produto);
      Q_CapoteDaComposicao.ParamByName("CODIGO_EMPRESA")
          .SetValue(F_ExpedicaoNovo->Q_Empresa.FieldByName("codigo_empresa").Value());
      Q_CapoteDaComposicao.Open();
      std::vector<ParteComposicao> partes;
      for (; !Q_CapoteDaComposicao.Eof(); Q_CapoteDaComposicao.Next())
        partes.push_back({Q_CapoteDaComposicao.FieldByName("SEQUENCIAL_PRODUTO").AsFloat(),
                          Texto(Q_CapoteDaComposicao, "CODIGO_PRODUTO"),
                          Q_CapoteDaComposicao.FieldByName("PERCENTUAL_PESO").AsFloat()});
      const bool verifica = panel_rastreabilidade->Visible && CheckBox_LerEtiqueta->Checked;
      if (!GravaPartesComposicao(partes, linha_produto, verifica, false, lote_caixa, aceita, encerra)) return;
    } else {
      LinhaItemLote linha;
      linha.aceita = aceita;
      linha.encerra = encerra;
      linha.id_lote = CodBarra;
      linha.peso = peso;
      linha.quantidade = xquantidade;
      linha.numero_caixa = leitura.numero_caixa;
      linha.data_producao = leitura.data_producao;
      linha.codigo_produto = leitura.produto_gravar;
      linha.id_lote_entrada = lote_caixa;
      if (!ReservaCaixaUnica(*this, linha)) return;
    }
  }

  if (aceita) {
    contador_caixas += 1;
    txtContador->Caption = rtl::FormatFloat("000000", contador_caixas);
    v_expediu_quarteio = true;
    if (leitura.prateleira_verificada) LiberaPrateleira(leitura.numero_caixa);
  }
  if (leitura.produto_substituido) {
    GravaLogItemPedido("(TROCA PRODUTO) - PRODUTO PEDIDO : " + Texto(Q_Itens, "CODIGO_PRODUTO") +
                           " - PRODUTO EXPEDIDO : " + leitura.produto_gravar + " - PEDIDO : " + Texto(Q_Localiza, "NUMERO_PEDIDO"),
                       UsuarioAtual(), 0, leitura.item_pedido);
  }
  xquantidade = 0;
  const std::string etiqueta = rtl::Trim(CodBarra);
  if (!cbLeituraDePallets->Checked && !etiqueta.empty() && std::toupper(static_cast<unsigned char>(etiqueta[0])) == 'P') {
    if (operador.mostra) operador.mostra("É necessário habilitar a opção \"Leitura de Pallets\" !", 20, false);
    return;
  }
  DesmontaPalletCaixa();
  SomOK();
  pnlEtiquetaExpedida->Visible = true;
  TimerEtiquetaLida->Enabled = true;
}

bool TF_ExpedicaoNovoDetalhe::LoginSupervisor(bool acima_faixa) {
  struct Libera {
    ~Libera() {
      if (TF_Verifica_Senha* f = F_Verifica_Senha.get()) ui::Component::Free(f);
      F_Verifica_Senha = nullptr;
    }
  } libera;
  F_Verifica_Senha = ui::Create<TF_Verifica_Senha>(&core::App());
  F_Verifica_Senha->Caption = "Login";
  F_Verifica_Senha->ShowModal();
  if (!F_Verifica_Senha->Conectou) {
    if (acima_faixa) FinalizaTransacao(false);
    CodBarra.clear();
    return false;
  }
  if (!F_Verifica_Senha->Usuario_Liberado()) {
    if (operador.erro) operador.erro("Usuário não tem permissão para executar essa operação!");
    RecusaLeitura({{}, true, true, true, false});
    return false;
  }
  GravaLiberacao("(LIBERACAO) - PRODUTO : " + leitura.produto_lido + " - PEDIDO : " + Texto(Q_Localiza, "NUMERO_PEDIDO"),
                 F_Verifica_Senha->Usuario->Text(), leitura.item_pedido);
  return true;
}

void TF_ExpedicaoNovoDetalhe::LiberaItemExpedido(bool acima_faixa) {
  if (!ArquivoImportacao && !(operador.liberacao && operador.liberacao())) {
    if (acima_faixa) FinalizaTransacao(false);
    gravou = false;
    CodBarra.clear();
    FinalizaLeitura();
    return;
  }
  Q_Localiza.Close();
  Q_Localiza.Open();
  if (!VerificaPedido(true)) return;
  auto opcao = [this] {
    const uint8_t r = operador.opcao_peso ? operador.opcao_peso() : 0;
    if (r == 1) {
      validaPedidoCliente(false, true);
      FinalizaTransacao(false);
    } else if (r == 3) {
      validaPedidoCliente(true, true);
      FinalizaTransacao(true);
    }
    return r;
  };
  if (acima_faixa) {
    if (F_ExpedicaoNovo && !F_ExpedicaoNovo->arquivo_balanca.empty()) {
      b_Liga->StateOn = false;
      b_Liga->Enabled = false;
    }
    uint8_t r = 0;
    if (ArquivoImportacao) {
      r = opcao();
    } else {
      if (!LoginSupervisor(true)) return;
      r = opcao();
    }
    if (r == 0) {
      CodBarra.clear();
      return;
    }
    FinalizaTransacao(false);
    CodBarra.clear();
    FinalizaLeitura();
    return;
  }
  if (ArquivoImportacao) {
    validaPedidoCliente(true, true);
    FinalizaTransacao(true);
  } else {
    if (!LoginSupervisor(false)) return;
    validaPedidoCliente(true, true);
  }
  CodBarra.clear();
  FinalizaLeitura();
}

void TF_ExpedicaoNovoDetalhe::FinalizaLeitura() {
  if (Q_Itens.Active()) Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(leitura.item_pedido));
  ConsultaEstacao existe("Q_ExisteItemLoteCaixa");
  existe.ParamByName("NUMERO_CAIXA").SetAsString(leitura.numero_caixa);
  existe.Open();
  gravou = existe.FieldByName("EXISTE").AsInteger() > 0;
}
