// Customer labels: the layout chosen for the order and product, the label
// values bound as the layout's query asks for them, new layouts through the
// ZPL engine, the reprint dialog, and the composition line a read product
// belongs to.
#include <memory>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/U_EtiquetaZPL.h"
#include "platform/io/port_output.h"
#include "platform/io/printing.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/Auxiliares.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoNovoImprimeEtiquetaCliente.h"

namespace {

using shipping::auxiliar::CampoPreenchido;

// A column that CampoPreenchido does not deliver counts as 0, so the settings read through this
// function are off unless they are filled in.
int ColunaInteira(const data::DataSet& d, std::string_view nome) {
  const data::Field* f = CampoPreenchido(d, nome);
  return f ? f->AsInteger() : 0;
}

// The values a customer label's query may ask for.
struct ValoresEtiquetaCliente {
  std::string codigo_cliente, nome_fantasia, quantidade_etiqueta, codigo_produto, numero_caixa;
  // The zeros stand for values the caller does not have, such as a reading without a lot.
  double sequencial_pedido = 0, tara = 0, peso = 0;
  rtl::DateTime data_producao{};
  int id_lote_entrada = 0, quantidade_pecas = 0;
};

// Each value the query has a parameter for (the first of that name, in any case).
void LigaValores(data::Query& q, const ValoresEtiquetaCliente& v) {
  // FindParam gives null for a name the layout does not use, and that value is skipped. A layout
  // may therefore ask for any subset of these names.
  auto p = [&](std::string_view nome) { return q.Params().FindParam(nome); };
  if (auto* x = p("CODIGO_CLIENTE")) x->SetAsString(v.codigo_cliente);
  if (auto* x = p("NOME_FANTASIA")) x->SetAsString(v.nome_fantasia);
  if (auto* x = p("QUANTIDADE_ETIQUETA")) x->SetAsString(v.quantidade_etiqueta);
  if (auto* x = p("SEQUENCIAL_PEDIDO")) x->SetAsFloat(v.sequencial_pedido);
  // An empty product is not bound at all, so the parameter stays as the layout's text created it.
  if (auto* x = p("CODIGO_PRODUTO"); x && !v.codigo_produto.empty()) x->SetAsString(v.codigo_produto);
  if (auto* x = p("NUMERO_CAIXA")) x->SetAsString(v.numero_caixa);
  if (auto* x = p("DATA_PRODUCAO")) x->SetAsDateTime(v.data_producao);
  if (auto* x = p("TARA")) x->SetAsFloat(v.tara);
  if (auto* x = p("PESO")) x->SetAsFloat(v.peso);
  if (auto* x = p("ID_LOTE_ENTRADA")) x->SetAsInteger(v.id_lote_entrada);
  if (auto* x = p("QUANTIDADE_PECAS")) x->SetAsInteger(v.quantidade_pecas);
}

// The layout's query text with fresh parameters: a value left from the last
// label must not stand in for one this label does not give.
void CarregaSql(data::Query& q, const std::string& sql) {
  // The order matters: close before changing the text, and set the text last, because it brings
  // the new parameters. Clearing them afterwards would leave LigaValores nothing to bind.
  q.Close();
  q.Params().Clear();
  q.SQL().SetText(sql);
}

}  // namespace

// The button and the second control share one handler. Both closures hold the form's pointer, so
// the form has to outlive their click events.
void TF_ExpedicaoNovoDetalhe::LigaEtiquetaCliente() {
  btnEtiquetaCliente->OnClick = [this](ui::Component* s) { btnEtiquetaClienteClick(s); };
  EtiquetaCliente1->OnClick = [this](ui::Component* s) { btnEtiquetaClienteClick(s); };
}

// The order's layout goes before the sales parameter's, and with neither the result is 0. With
// order 12, parameter 7 and bone-in layout 30, an empty product gives 12, a product of class CCO
// gives 30 if that option is on, and any other product gives 12.
double TF_ExpedicaoNovoDetalhe::LayoutEtiquetaCliente(std::string_view codigo_produto) {
  const data::Field* layout = CampoPreenchido(Q_Pedidos, "LAYOUT_ETQ_CLIENTE_EXPEDICAO");
  if (!layout) layout = CampoPreenchido(Q_Parametro_Venda, "LAYOUT_ETQ_CLIENTE_EXPEDICAO");
  double id = layout ? layout->AsFloat() : 0;
  if (codigo_produto.empty()) return id;
  const rtl::Variant classificacao = BuscaValor("MORVO_VEN.PRODUTO", "TIPO_CLASSIFICACAO", "CODIGO_PRODUTO", "",
                                                rtl::Variant(std::string(codigo_produto)));
  const data::Field* carne_osso = CampoPreenchido(Q_Parametro_Venda, "UTILIZA_LAYOUT_CARNE_OSSO_EXP");
  const data::Field* layout_osso = CampoPreenchido(Q_Parametro_Venda, "LAYOUT_CLIENTE_CARNE_OSSO");
  // All the conditions must hold. If the option is on but no bone-in layout is filled in, the
  // layout chosen above stays.
  if (!classificacao.IsNull() && classificacao.AsString() == "CCO" && carne_osso && carne_osso->AsInteger() == 1 &&
      layout_osso)
    id = layout_osso->AsFloat();
  return id;
}

// Checks the layout, binds the values to its query and hands it to one of two printers, the ZPL
// engine or the older text output. An inactive or missing layout ends with a message and no
// exception, so the caller cannot tell it from a printed label.
void TF_ExpedicaoNovoDetalhe::ImprimirEtiquetaCliente(std::string_view pCodigoCliente, std::string_view pNomeFantasia,
                                                      std::string_view pQuantidadeEtiqueta, double pSequencialPedido,
                                                      rtl::DateTime pDataProducao, std::string_view pCodigoProduto,
                                                      std::string_view pNumeroCaixa, double pTara, int pIdLoteEntrada,
                                                      double pQuantidadePecas) {
  // While this flag is set, calls are ignored without a message.
  if (EtiquetaClienteUnica) return;
  const double layout = LayoutEtiquetaCliente(pCodigoProduto);
  const rtl::Variant ativo = BuscaValor("MORVO_VEN.LAYOUT_EXP", "ATIVO", "ID_LAYOUT_EXP", "", rtl::Variant(layout));
  // A layout row that is switched off; one that does not exist is not found below.
  if (!ativo.IsNull() && ativo.AsDouble() != 1) {
    ui::MessageDlg("O Layout de etiqueta (" + rtl::FormatFloat("0", layout) + ") parametrizado nos Parâmetros de Venda, está \"Inativo\"!",
                   ui::MsgDlgType::Error, ui::mbOK);
    return;
  }
  Q_Arquivos.Close();
  Q_Arquivos.ParamByName("ID_LAYOUT_EXP").SetAsFloat(layout);
  Q_Arquivos.Open();
  if (Q_Arquivos.IsEmpty()) {
    ui::MessageDlg("Falha na Impressão Etiqueta Cliente! Layout não encontrado. Verifique! ", ui::MsgDlgType::Error,
                   ui::mbOK);
    return;
  }
  ValoresEtiquetaCliente v;
  v.codigo_cliente = pCodigoCliente;
  v.nome_fantasia = pNomeFantasia;
  v.quantidade_etiqueta = pQuantidadeEtiqueta;
  v.sequencial_pedido = pSequencialPedido;
  v.data_producao = pDataProducao;
  v.codigo_produto = pCodigoProduto;
  v.numero_caixa = pNumeroCaixa;
  v.tara = pTara;
  // The weight is not an argument: it is the form's last stabilised net weight, so it must still
  // belong to this box when the label is printed.
  v.peso = peso_liquido_estabilizado;
  v.id_lote_entrada = pIdLoteEntrada;
  // The cast cuts off decimals, so 2.9 pieces become 2.
  v.quantidade_pecas = static_cast<int>(pQuantidadePecas);
  // Kept in the form because ImprimeEtiquetaClienteAntiga needs the same text again as the inner
  // query.
  SQL_LayOut = Q_Arquivos.FieldByName("SQL").AsString();
  CarregaSql(Q_SQL, SQL_LayOut);
  // The values are bound right after the text is loaded. Both printers need them: one copies the
  // parameters, the other opens the query.
  LigaValores(Q_SQL, v);
  const data::Field* novo = CampoPreenchido(Q_Arquivos, "NOVO_LAYOUT");
  if (novo && novo->AsInteger() == 1) {
    // The query is passed on with its parameters bound but not opened.
    ImprimirEtiquetaQuery(Q_SQL, F_ExpedicaoNovo->porta_impressora, "", layout);
    return;
  }
  // The binding is passed as a function because the older path replaces the query text and with it
  // the parameters. It refers to the local values, which is sound as long as it is used only
  // during this call.
  ImprimeEtiquetaClienteAntiga(layout, v.id_lote_entrada, [&](data::Query& q) { LigaValores(q, v); });
}

// Copies name, value and type of each parameter into a list for the ZPL engine and returns the
// engine's result. The list lives until that call has returned.
bool TF_ExpedicaoNovoDetalhe::ImprimirEtiquetaQuery(data::Query& query, std::string_view porta, std::string_view sql,
                                                    double id_layout) {
  auto lista = std::make_unique<TParametrosEtiquetaList>();
  for (int i = 0; i < query.ParamCount(); ++i) {
    const data::Param& p = query.Params()[i];
    lista->Add(new TParametrosEtiqueta{p.Name(), p.Value(), p.DataType()});
  }
  return ImprimirEtiquetaZPL(lista.get(), porta, sql, id_layout, "");
}

void TF_ExpedicaoNovoDetalhe::btnEtiquetaClienteClick(ui::Component*) {
  if (!btnEtiquetaCliente->Visible()) return;
  F_ExpedicaoNovoImprimeEtiquetaCliente = ui::Create<TF_ExpedicaoNovoImprimeEtiquetaCliente>(&core::App());
  // A guard whose destructor frees the dialog and clears the global pointer, also when an
  // exception leaves the function. It is declared right after the creation, so the steps below are
  // covered.
  struct Libera {
    ~Libera() {
      if (F_ExpedicaoNovoImprimeEtiquetaCliente) F_ExpedicaoNovoImprimeEtiquetaCliente->Free();
      F_ExpedicaoNovoImprimeEtiquetaCliente = nullptr;
    }
  } libera;
  // The number field starts hidden and is shown only if the layout's query asks for NUMERO_CAIXA.
  F_ExpedicaoNovoImprimeEtiquetaCliente->MostraNumeroEtiqueta(false);
  // No product is known yet, so the bone-in layout cannot be chosen here; the order's or the sales
  // parameter's layout decides.
  const double layout = LayoutEtiquetaCliente("");
  Q_Arquivos.Close();
  Q_Arquivos.ParamByName("ID_LAYOUT_EXP").SetAsFloat(layout);
  Q_Arquivos.Open();
  // Without a layout row the query gets an empty text, and the dialog still opens.
  CarregaSql(Q_SQL, Q_Arquivos.IsEmpty() ? std::string() : Q_Arquivos.FieldByName("SQL").AsString());
  if (ExisteParametro(Q_SQL, "NUMERO_CAIXA")) F_ExpedicaoNovoImprimeEtiquetaCliente->MostraNumeroEtiqueta(true);
  F_ExpedicaoNovoImprimeEtiquetaCliente->ShowModal();
}

// The result is the position of Q_Composicao, which moves to the first similar product found in
// the composition. If there is none, the virtual composition is tried. Nothing is returned, so a
// caller does not learn of a miss. With the composition hidden nothing happens.
void TF_ExpedicaoNovoDetalhe::localizaComposicaoSimilar(std::string_view codigo_lido, double item) {
  if (!GB_Composicao->Visible()) return;
  Q_localizaComposicaoSimilares.Close();
  Q_localizaComposicaoSimilares.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
  Q_localizaComposicaoSimilares.ParamByName("CODIGO_PRODUTO").SetAsString(std::string(codigo_lido));
  Q_localizaComposicaoSimilares.Open();
  for (; !Q_localizaComposicaoSimilares.Eof(); Q_localizaComposicaoSimilares.Next())
    if (Q_Composicao.Locate("CODIGO_PRODUTO", Q_localizaComposicaoSimilares.FieldByName("CODIGO_PRODUTO").Value()))
      return;
  localizaComposicaoVirtual(codigo_lido);
}

void TF_ExpedicaoNovoDetalhe::localizaComposicaoVirtual(std::string_view codigo_lido) {
  Q_LocalizaComposicaoVirtual.Close();
  Q_LocalizaComposicaoVirtual.ParamByName("CODIGO_PRODUTO").SetAsString(std::string(codigo_lido));
  Q_LocalizaComposicaoVirtual.Open();
  // The first product that the composition contains ends the search; the order of the query's rows
  // decides between several.
  for (; !Q_LocalizaComposicaoVirtual.Eof(); Q_LocalizaComposicaoVirtual.Next())
    if (Q_Composicao.Locate("CODIGO_PRODUTO", Q_LocalizaComposicaoVirtual.FieldByName("CODIGO_PRODUTO").Value()))
      return;
}

// Opens the layout's query twice. The first result lets MontaCamposLayout build the field list in
// TempSQL, the second runs that list over the layout as an inner query and gives the lines to
// print. The caller must have loaded and bound Q_SQL and set SQL_LayOut.
void TF_ExpedicaoNovoDetalhe::ImprimeEtiquetaClienteAntiga(double id_layout, int id_lote_entrada,
                                                           const std::function<void(data::Query&)>& liga) {
  const std::string porta = F_ExpedicaoNovo->porta_impressora;
  // The output, started empty: the port's file or device, or for "TSPRN"
  // the default printer as a text device; closed on every way out.
  std::unique_ptr<io::PortOutput> arquivo;
  std::unique_ptr<io::PrinterTextDevice> impressora;
  // Used on success and on failure. After a normal end the port is closed already and only TempSQL
  // is cleared.
  auto fecha = [&] {
    TempSQL.clear();
    if (arquivo && arquivo->IsOpen()) {
      try {
        arquivo->Close();
      } catch (const std::exception&) {
        // The error that is on its way matters more.
      }
    }
  };
  try {
    if (porta == "TSPRN") {
      impressora = std::make_unique<io::PrinterTextDevice>(ServidorImpressao(), "Etiqueta Cliente");
    } else {
      arquivo = std::make_unique<io::PortOutput>();
      // The port is opened before any query runs, so one that cannot be opened fails first.
      arquivo->Open(porta);
    }
    Q_SQL.Open();
    // Emptied first, because whether it is still empty after the next call decides which query is
    // built.
    TempSQL.clear();
    MontaCamposLayout(id_layout);
    CarregaSql(Q_SQL, TempSQL.empty() ? "SELECT NULL LINHA FROM (" + SQL_LayOut + ")"
                                      : TempSQL + "   FROM (" + SQL_LayOut + ")");
    // Loading the new text dropped the parameters, and the inner query needs them again, so the
    // values are bound a second time.
    liga(Q_SQL);
    Q_SQL.Open();
    // A line that is the box's production date shows the date the operator
    // gave instead, when the company asks for slaughter dates.
    std::string producao;
    // Needs a lot, the company's setting and an enabled date field. If one is missing, the lines
    // stay as the layout gives them.
    const bool troca_data = id_lote_entrada > 0 && ColunaInteira(Q_Parametro_Venda, "SOLICITA_DATA_ABATE") == 1 &&
                            AdrockDateTimeEdit1->Enabled();
    if (troca_data) DataProducaoLoteEntrada(id_lote_entrada, producao);
    const std::string linhas = LinhasEtiqueta(
        Q_SQL,
        [&](std::string& texto) {
          // The whole text must equal the lot's production date; a date inside a longer line is
          // left alone. The search for a slash is a quick way past most other texts.
          if (!troca_data || producao.empty() || texto.find('/') == std::string::npos || texto != producao) return;
          texto = rtl::DateTimeToStr(DataProducaoInformada(rtl::StrToDateTime(producao)));
        },
        ValoresLayout);
    // The program's text is UTF-8, while the device is sent one byte per character: "ã" shrinks
    // from two bytes to one.
    const std::string saida = rtl::Utf8ToCp1252(linhas);
    if (impressora) {
      impressora->Write(saida);
      impressora->Close();
    } else {
      arquivo->Write(saida);
      // Closed here and not left to fecha, which would swallow an error raised while closing.
      arquivo->Close();
    }
    fecha();
    // Reached only when writing and closing went well, so a failed label does not count as a use
    // of the layout.
    SetaDataUtilizacaoLayout(core::kDataBase, id_layout);
  } catch (...) {
    fecha();
    throw;
  }
}

// Settles the customer label check box, finishes the reading and then prints a label if the box
// was booked. The box must be settled first, and gravou is valid only after FinalizaLeitura.
void TF_ExpedicaoNovoDetalhe::EtiquetaClienteLeitura() {
  const bool layout_empresa = CampoPreenchido(Q_Parametro_Venda, "LAYOUT_ETQ_CLIENTE_EXPEDICAO") != nullptr;
  const data::Field* impressao = CampoPreenchido(Q_Parametro_Venda, "IMPRIME_ETQ_CLIENTE_EXPEDICAO");
  const std::string modo = impressao ? impressao->AsString() : std::string();
  // With a layout on the order, or a company layout in mode "P", the lot decides through
  // EMITIR_ETIQUETA. Otherwise "N" turns the label off, and any other mode leaves the operator's
  // choice as it is.
  if ((layout_empresa && modo == "P") || CampoPreenchido(Q_Pedidos, "LAYOUT_ETQ_CLIENTE_EXPEDICAO"))
    cbImprimeEtiquetaCliente->Checked = ColunaInteira(Q_LoteEntrada, "EMITIR_ETIQUETA") == 1;
  else if (modo == "N")
    cbImprimeEtiquetaCliente->Checked = false;
  FinalizaLeitura();
  if (!gravou || !cbImprimeEtiquetaCliente->Checked() || !cbImprimeEtiquetaCliente->Visible()) return;
  auto reabre = [this] {
    // The order is remembered before the reopening, which loses the position. With the query
    // closed there is nothing to return to.
    const rtl::Variant pedido =
        Q_Pedidos.Active() ? Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value() : rtl::Variant::Null();
    AbrePedidos();
    if (!pedido.IsNull()) Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", pedido);
  };
  try {
    std::string produto;
    if (GB_Composicao->Visible()) {
      // Moves the composition to the line of the product read; the product for the label is then
      // taken from that line and not from the reading itself.
      localizaComposicaoSimilar(leitura.produto_lido, leitura.item_pedido);
      const data::Field* c = CampoPreenchido(Q_Composicao, "CODIGO_PRODUTO");
      produto = c ? c->AsString() : std::string();
    } else {
      const data::Field* c = CampoPreenchido(Q_Itens, "CODIGO_PRODUTO");
      produto = c ? c->AsString() : std::string();
    }
    const data::Field* cliente = CampoPreenchido(Q_Pedidos, "CODIGO_CLIENTE");
    const data::Field* nome = CampoPreenchido(Q_Pedidos, "CLIENTE");
    const data::Field* pedido = CampoPreenchido(Q_Pedidos, "SEQUENCIAL_PEDIDO");
    const data::Field* lote = CampoPreenchido(Q_LoteEntrada, "ID_LOTE_ENTRADA");
    // Missing customer, order or lot data is replaced by empty text or 0, so the label is still
    // attempted. Exactly one label is asked for.
    ImprimirEtiquetaCliente(cliente ? cliente->AsString() : "", nome ? nome->AsString() : "", "1",
                            pedido ? pedido->AsFloat() : 0, AdrockDateTimeEdit1->Date(), produto, leitura.numero_caixa,
                            NumEdit2->Value(), lote ? lote->AsInteger() : 0, NumEdit4->Value());
  } catch (const std::exception& e) {
    // The orders are reopened on this path too, before the throw, so a failed label leaves the
    // screen on the same order as a printed one.
    reabre();
    // The original text comes first and the note about the customer label follows on a new line.
    // The box is booked by then; what failed is the label.
    throw rtl::Exception(std::string(e.what()) + "\r" + "Erro na impressão da Etiqueta Cliente.");
  }
  reabre();
}
