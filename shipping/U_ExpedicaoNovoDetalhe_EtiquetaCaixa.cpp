// The station's own box labels, written from the product's export layout
// and booked through the box-label validation: the label of a weighing and
// the relabel of a box read in scale mode with traceability labels.
#include <filesystem>
#include <optional>
#include <string>

#include "core/U_Erro.h"
#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/AuxiliaresEstacao.h"
#include "shipping/CampoEtiquetaCaixa.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

using Valores = std::vector<std::pair<std::string, rtl::Variant>>;

using shipping::auxiliar::ParametroVenda;

// Closed set, empty set and unknown column all give null, so a label value that is not available
// is passed as null instead of raising an error.
rtl::Variant ValorDaColuna(const data::DataSet& d, const char* coluna) {
  if (!d.Active() || d.IsEmpty()) return rtl::Variant::Null();
  const data::Field* c = d.FindField(coluna);
  return c ? c->Value() : rtl::Variant::Null();
}

// Writes a numeric product code without decimals or separators, so 1234.0 becomes "1234" and can
// be used as a text key.
std::string Codigo(double valor) { return rtl::FormatFloat("0", valor); }

void ApagaEtiqueta() {
  // With the error code overload remove does not throw. A file that is not there is no error, and
  // any other failure is dropped.
  std::error_code e;
  std::filesystem::remove(TF_ExpedicaoNovoDetalhe::ArquivoEtiqueta(), e);
}

// Reads the key from the parameter last bound in Q_ParametoCodigoBarras, so it has to be called
// right after the lookup that found nothing, before another one is made.
void NaoParametrizado(TF_ExpedicaoNovoDetalhe& f, const std::string& coluna) {
  MostraMensagemExpedicao(
      "É necessário parametrizar o Código de Barras no Parâmetros de Código de "
      "Barra !\rChave: " +
          f.Q_ParametoCodigoBarras.ParamByName("campo_chave").AsString() + "\r" + "Campo: " + coluna,
      19, true);
}

// The similar-product flag: 1 when the order has no reader item of the
// product left to ship.
double Similar(TF_ExpedicaoNovoDetalhe& f, const std::string& produto) {
  // Without traceability labels the flag is 0 and no query is made.
  if (ParametroVenda(f, "UTILIZA_ETIQUETA_RAST") != 1) return 0;
  f.Q_Verifica.Close();
  f.Q_Verifica.ParamByName("SEQUENCIAL_PEDIDO").SetValue(ValorDaColuna(f.Q_Pedidos, "SEQUENCIAL_PEDIDO"));
  f.Q_Verifica.ParamByName("CODIGO_PRODUTO").SetAsString(produto);
  f.Q_Verifica.Open();
  return f.Q_Verifica.IsEmpty() ? 1 : 0;
}

// The read's errors: a database error in the words of the error package,
// any other with the label and the technical text.
void MostraErroLeitura(const TF_ExpedicaoNovoDetalhe& f, const std::exception& e, bool banco) {
  // Without the error package the database text is shown as it came.
  if (banco) {
    MostraMensagemExpedicao(F_Erro ? F_Erro->TraduzMensagem(e.what()) : std::string(e.what()), 18, true);
    return;
  }
  // The label is still needed here, so callers must clear CodBarra after this call and not before.
  MostraMensagemExpedicao("Não foi possível ler o código de barras: " + f.CodBarra, 28, true);
  ui::MessageDlg(std::string("Mensagem Técnica: ") + e.what(), ui::MsgDlgType::Error, ui::mbOK);
}

}  // namespace

// Makes one pass per layout row of the product: number the box, gather the label values, write the
// file if printing is on, then validate the box with the barcode taken from the label data. An
// empty numero_caixa asks for a new number; numero_do_lote says that the given number is already
// complete.
void TF_ExpedicaoNovoDetalhe::ImprimeEtiquetaPesagem(std::string_view numero_caixa, bool numero_do_lote) {
  // When several labels are being read the product comes from vProdutoGancheira, and text that is
  // no number becomes 0.
  if (LendoMultiplasEtiquetas) NumEdit3->SetValue(rtl::StrToFloatDef(vProdutoGancheira, 0));
  imprimiuEtiqueta = false;
  const std::string produto = Codigo(NumEdit3->Value());
  const bool rastreia = ParametroVenda(*this, "UTILIZA_ETIQUETA_RAST") == 1;
  const double similar = Similar(*this, produto);
  // Comes before the loop, so without an active layout no number is drawn from the sequence.
  if (!LayoutProdutoAtivo(produto, "encontra-se")) return;
  for (Q_Arquivos.First(); !Q_Arquivos.Eof(); Q_Arquivos.Next()) {
    const double id_layout = Q_Arquivos.FieldByName("ID_LAYOUT_EXP").AsFloat();
    // The file of an earlier box is never sent for this one.
    ApagaEtiqueta();
    // escrito tells that this pass wrote the file, dados that the label data had rows, and fim
    // that the loop stops after this pass.
    bool escrito = false, dados = true, fim = false;
    const std::string fabrica = CodigoFabrica();
    if (fabrica.empty()) {
      // No box number without the factory code, whether printed or not.
      MensagemCodigoFabrica();
      fim = true;
    } else {
      try {
        // Chooses among three numbers. A quartering made in scale mode uses its own, a complete
        // lot number is taken unchanged, and anything else is formatted by NumeroCaixaEtiqueta.
        // With no number given, the sequence is asked inside the loop, so two layouts use two
        // values.
        const bool quarteio = rbEmbarqueBalanca->Checked && rastreia &&
                              (panel_rastreabilidade->Visible || F_ExpedicaoNovo->versao_controle_estoque == 2) &&
                              gerou_quarteio;
        // A new lot's number has the company's mask and factory code
        // already: formatted again it would name no lot.
        if (quarteio)
          numero_etiqueta = numero_caixa_rastreabilidade;
        else if (numero_do_lote && !numero_caixa.empty())
          numero_etiqueta = std::string(numero_caixa);
        else
          numero_etiqueta = NumeroCaixaEtiqueta(numero_caixa.empty()
                                                    ? rtl::FloatToStr(ProximoValorSequencia("MORVO_PCP.SQ_NUMERO_CAIXA"))
                                                    : std::string(numero_caixa));
        const rtl::DateTime data_campo = AdrockDateTimeEdit1->Date();
        // The slaughter date is used when it is set, a parameter row exists and the parameter is
        // 1. Failing one of these, the date field decides.
        const bool data_abate =
            v_dataAbateEtiqueta.value != 0 && !F_ExpedicaoNovo->Q_Parametros.IsEmpty() &&
            F_ExpedicaoNovo->Q_Parametros.FieldByName("IMPRIMIR_DATA_ABATE_ETIQUETA").AsInteger() == 1;
        // The slaughter date goes first, then a field date that differs from today, then the
        // server's clock. If today is the 10th, a field showing the 8th prints the 8th, while one
        // showing the 10th prints the server's date and time.
        const rtl::DateTime producao = data_abate                                           ? v_dataAbateEtiqueta
                                       : rtl::DateOf(data_campo) != rtl::DateOf(rtl::Now()) ? data_campo
                                                                                            : DataHoraServidor();
        const rtl::Variant dias = BuscaValor("MORVO_VEN.PRODUTO", "DIAS_VALIDADE", "CODIGO_PRODUTO", "", produto);
        // Dates count in days, so the shelf life is simply added: 10 March plus 30 days gives 9
        // April. The base is the slaughter or field date, not the server's clock, and a product
        // without a shelf life expires on the base date.
        const rtl::DateTime validade =
            (data_abate ? v_dataAbateEtiqueta : data_campo) + (dias.IsNull() ? 0 : dias.AsDouble());
        const rtl::Variant sequencial =
            BuscaValor("MORVO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", produto);
        // Weights, tares and quantity come from the form's current weighing. With traceability
        // labels the similar product's sequence is that of the order item, otherwise that of the
        // product itself.
        const Valores v = {
            {"NUMERO_CAIXA", rtl::Variant(numero_etiqueta)},
            {"CODIGO_EMPRESA", EmpresaAtual()},
            {"DATA_PRODUCAO", rtl::Variant(producao)},
            {"DATA_VALIDADE", rtl::Variant(validade)},
            {"DATA_IMPRESSA", rtl::Variant(data_campo)},
            {"PESO", rtl::Variant(peso_liquido_estabilizado)},
            {"NUMERO_LOTE", rtl::Variant(NumEdit1->Value())},
            {"QUANTIDADE", rtl::Variant(NumEdit4->Value())},
            {"CODIGO_PRODUTO", rtl::Variant(produto)},
            {"TARA_EMBALAGEM", rtl::Variant(valorTara)},
            {"TARA_CAIXA", rtl::Variant(taraCaixa)},
            {"PESO_BRUTO", rtl::Variant(peso_bruto_estabilizado)},
            {"PESO_LIQUIDO", rtl::Variant(peso_liquido_estabilizado)},
            {"SEQUENCIAL_PRODUTO", sequencial},
            {"CLIENTE", ValorDaColuna(Q_Pedidos, "CODIGO_CLIENTE")},
            {"CODIGO_FABRICA", rtl::Variant(fabrica)},
            {"PRODUTO_SIMILAR", rtl::Variant(similar)},
            {"SEQUENCIAL_PRODUTO_SIMILAR", rastreia ? ValorDaColuna(Q_Itens, "SEQUENCIAL_PRODUTO") : sequencial},
            {"SEQUENCIAL_PEDIDO", ValorDaColuna(Q_Pedidos, "SEQUENCIAL_PEDIDO")},
            {"ORDEM_CARREGAMENTO", ValorDaColuna(Q_Pedidos, "ORDEM_CARREGAMENTO")},
        };
        // Has to run before the lines below, which read the label's rows from Q_SQL in both the
        // printing and the non-printing case.
        AbreDadosEtiqueta(v);
        // Without printing this weighing's box is still numbered and booked.
        if (cbImprimeEtqAut->Checked) {
          dados = EscreveArquivoEtiqueta(id_layout, "SELECT /*PRG #7843*/ ' ' LINHA",
                                         {{"TARA_EMBALAGEM", rtl::Variant(valorTara)}}, false);
          escrito = true;
        } else {
          dados = !Q_SQL.IsEmpty();
        }
        // The barcode of the label data becomes CodBarra further down, so the box is validated by
        // the same code its label carries. Without rows it is empty.
        codigo_barra = Q_SQL.IsEmpty() ? std::string() : Q_SQL.FieldByName("CODIGO_BARRA").AsString();
        // Set even when no file was written: it means that the label data is ready and the box may
        // be booked.
        imprimiuEtiqueta = true;
      } catch (const rtl::EAbort&) {
        // An abort is a silent stop. Caught by the general handler below, it would be reported as
        // a layout error.
        throw;
      } catch (const std::exception& e) {
        // Clearing both flags skips sending and booking for this pass, and a half-written file is
        // removed. The loop still tries the next layout.
        imprimiuEtiqueta = false;
        escrito = false;
        ApagaEtiqueta();
        DesligaArquivoBalanca();
        MostraMensagemExpedicao("Erro ao formatar Etiqueta! Verifique Lay-Out de Exportação : " +
                                    Q_Arquivos.FieldByName("ID_LAYOUT_EXP").AsString() + " - " +
                                    Q_Arquivos.FieldByName("DESCRICAO").AsString() + "!",
                                19, true);
        ui::MessageBox(std::string("Erro original : ") + e.what(), ".::Advertência::.", ui::MB_ICONERROR | ui::MB_OK);
      }
    }
    if (imprimiuEtiqueta) {
      if (LendoMultiplasEtiquetas || vLendoPalletTendal) {
        // The booking is the caller's.
        if (escrito) {
          EnviaArquivoImpressora(ArquivoEtiqueta(), F_ExpedicaoNovo->porta_impressora);
          // The layout's date of use is set after the file has been sent, so a layout that was not
          // printed keeps its old date.
          SetaDataUtilizacaoLayout(core::kDataBase, id_layout);
        }
      } else {
        // After a quartering the box is validated under the quartering number instead of the
        // barcode from the label data.
        if (gerou_quarteio) {
          CodBarra = numero_caixa_rastreabilidade;
          Edit_Carcaca->Text = "";
        } else {
          CodBarra = rtl::Trim(codigo_barra);
        }
        try {
          // The barcode parameters are looked up by the length of the code, so the final CodBarra
          // must be in place first.
          LocalizaParametros("", static_cast<double>(rtl::Length(CodBarra)));
          if (Q_ParametoCodigoBarras.IsEmpty()) {
            NaoParametrizado(*this, "");
          } else if (B_Confirma->Enabled) {
            // Marks the validation as part of a weighing. The reset after the booking block is
            // reached on refusals and errors too, because the handlers below do not rethrow.
            ExpedicaoPesando = true;
            // Booking comes before printing: gravou is read right after this call, and a refused
            // box gets no label.
            validaEtiquetaCaixa();
            // After a booked box whose product has PERMITE_TENDAL 0, label reading is switched on
            // for the operator while the traceability panel is visible.
            if (gravou && panel_rastreabilidade->Visible && Q_DetalhesProduto.Active() &&
                !Q_DetalhesProduto.IsEmpty() && Q_DetalhesProduto.FieldByName("PERMITE_TENDAL").AsInteger() == 0)
              CheckBox_LerEtiqueta->Checked = true;
            if (gravou && cbImprimeEtqAut->Checked && escrito) {
              EnviaArquivoImpressora(ArquivoEtiqueta(), F_ExpedicaoNovo->porta_impressora);
              SetaDataUtilizacaoLayout(core::kDataBase, id_layout);
            }
          }
        } catch (const rtl::EAbort&) {
          // A refused box: the validation told the operator.
        } catch (const rtl::EDatabaseError& e) {
          // The database handler stands before the general one, since the first matching handler
          // is taken and only this one asks for translated text.
          MostraErroLeitura(*this, e, true);
        } catch (const std::exception& e) {
          MostraErroLeitura(*this, e, false);
        }
        // Cleared after a refusal as well, so the next weighing cannot be booked under this box's
        // number.
        numero_caixa_rastreabilidade.clear();
        CodBarra.clear();
      }
    }
    ExpedicaoPesando = false;
    if (fim) break;
    if (F_ExpedicaoNovo->arquivo_balanca.empty()) ligou = 1;
    // A file made from label data without rows is not left on disk.
    if (!dados) ApagaEtiqueta();
  }
}

// Finds the lot behind the barcode just read, builds the label from the lot's own row instead of
// the scale, and books the box layout by layout. Outside scale mode or without traceability labels
// it just empties the carcass field.
void TF_ExpedicaoNovoDetalhe::ImprimeEtiquetaCaixaLida() {
  if (!rbEmbarqueBalanca->Checked || ParametroVenda(*this, "UTILIZA_ETIQUETA_RAST") != 1) {
    Edit_Carcaca->Text = "";
    return;
  }
  // The shared way out for a refused label. The message comes first, since it may need state that
  // the cleaning below removes; then the scale file is switched off, the barcode cleared and the
  // transaction ended with false.
  auto recusa = [this](const std::function<void()>& mensagem) {
    mensagem();
    DesligaArquivoBalanca();
    CodBarra.clear();
    FinalizaTransacao(false);
  };
  // The box number of the label.
  const double chave = static_cast<double>(rtl::Length(CodBarra));
  LocalizaParametros("NUMERO_CAIXA", chave);
  if (Q_ParametoCodigoBarras.IsEmpty()) return recusa([this] { NaoParametrizado(*this, "NUMERO_CAIXA"); });
  // Position and digits are copied out now, because the next LocalizaParametros reuses the same
  // query for the factory code.
  const shipping::CampoCodigoBarras numero_caixa{Q_ParametoCodigoBarras.FieldByName("POSICAO").AsInteger(),
                                                 Q_ParametoCodigoBarras.FieldByName("QTD_DIGITOS").AsInteger()};
  LocalizaParametros("CODIGO_FABRICA", chave);
  std::optional<shipping::CampoCodigoBarras> fabrica;
  // The factory code is optional. Only its number of digits is taken from the parameters; the
  // position is passed as 0.
  if (!Q_ParametoCodigoBarras.IsEmpty())
    fabrica = shipping::CampoCodigoBarras{0, Q_ParametoCodigoBarras.FieldByName("QTD_DIGITOS").AsInteger()};
  // Without a factory code parameter the company setting is not looked up and counts as off.
  const bool imprime_empresa =
      fabrica &&
      BuscaValor("MORVO_PCP.PARAMETRO_NUMERO_ETIQUETA", "IMPRIME_EMPRESA", "CODIGO_EMPRESA", "", EmpresaAtual())
              .AsInteger() == 1;
  // An empty result means that no box number could be taken from the code, and the label is
  // refused before the lot query runs.
  const std::optional<std::string> lida = shipping::NumeroCaixaEtiqueta(CodBarra, numero_caixa, fabrica, imprime_empresa);
  if (!lida) return recusa([] { MostraMensagemExpedicao("Código de barra inválido !", 28); });
  const std::string& caixa = *lida;

  Q_LoteEntrada.Close();
  Q_LoteEntrada.ParamByName("numero_caixa").SetAsString(caixa);
  Q_LoteEntrada.ParamByName("codigo_empresa")
      .SetValue(F_ExpedicaoNovo->Q_Empresa.FieldByName("codigo_empresa").Value());
  Q_LoteEntrada.Open();
  // Both fields are set before the empty case is handled, so a refused box does not leave the
  // previous box's origin or composed flag behind.
  origemOp = Q_LoteEntrada.IsEmpty() ? "" : Q_LoteEntrada.FieldByName("ORIGEM_OP").AsString();
  LeuProdutoCompostoBalanca =
      !Q_LoteEntrada.IsEmpty() && Q_LoteEntrada.FieldByName("PRODUTO_COMPOSTO").AsInteger() == 1;
  if (Q_LoteEntrada.IsEmpty()) {
    recusa([] { MostraMensagemExpedicao("Carcaça expedida, ou não foi passada pela Pesagem de Quarteio !", 18); });
    // The focus goes back to the carcass field for the next reading, provided the field can take
    // it at the moment.
    if (Edit_Carcaca->CanFocus()) Edit_Carcaca->SetFocus();
    return;
  }
  // Another name for the open query, not a copy of its row: the passes below read the lot through
  // it each time.
  const data::DataSet& lote = Q_LoteEntrada;
  const std::string produto = lote.FieldByName("CODIGO_PRODUTO").AsString();
  const double similar = Similar(*this, produto);
  if (!LayoutProdutoAtivo(produto, "encontrasse")) return;
  // The lot's tares, read from its row.
  const rtl::Variant id_lote = lote.FieldByName("ID_LOTE_ENTRADA").Value();
  // Looked up once, before the loop, since the lot is the same for each layout. A null tare is
  // passed on to the label as null.
  const rtl::Variant tara_embalagem =
      BuscaValor("MORVO_PCP.LOTE_ENTRADA", "TARA_EMBALAGEM", "ID_LOTE_ENTRADA", "", id_lote);
  const rtl::Variant tara_caixa = BuscaValor("MORVO_PCP.LOTE_ENTRADA", "TARA_CAIXA", "ID_LOTE_ENTRADA", "", id_lote);
  for (Q_Arquivos.First(); !Q_Arquivos.Eof(); Q_Arquivos.Next()) {
    const double id_layout = Q_Arquivos.FieldByName("ID_LAYOUT_EXP").AsFloat();
    ApagaEtiqueta();
    bool escrito = false, dados = true;
    const std::string fabrica = CodigoFabrica();
    // Without the factory code no file is written, but the box is still validated in this pass,
    // and then the loop ends.
    const bool fim = fabrica.empty();
    try {
      if (fim) {
        MensagemCodigoFabrica();
      } else {
        // The lot's number is used as stored. Formatting it again could make it differ from the
        // box in the database.
        numero_etiqueta = lote.FieldByName("NUMERO_CAIXA").AsString();
        // The lot's weight is the net weight and the gross is derived from it: 20.0 with a
        // TARA_TOTAL of 0.5 gives 20.5.
        const double peso_lote = lote.FieldByName("PESO").AsFloat();
        const Valores v = {
            {"NUMERO_CAIXA", rtl::Variant(numero_etiqueta)},
            {"CODIGO_EMPRESA", EmpresaAtual()},
            {"DATA_PRODUCAO", lote.FieldByName("DATA_PRODUCAO").Value()},
            {"DATA_VALIDADE", lote.FieldByName("DATA_VALIDADE").Value()},
            {"PESO", rtl::Variant(peso_lote)},
            {"NUMERO_LOTE", rtl::Variant(NumEdit1->Value())},
            {"QUANTIDADE", lote.FieldByName("QUANTIDADE").Value()},
            {"CODIGO_PRODUTO", rtl::Variant(produto)},
            {"TARA_EMBALAGEM", tara_embalagem},
            {"TARA_CAIXA", tara_caixa},
            {"PESO_BRUTO", rtl::Variant(peso_lote + lote.FieldByName("TARA_TOTAL").AsFloat())},
            {"PESO_LIQUIDO", rtl::Variant(peso_lote)},
            {"SEQUENCIAL_PRODUTO", lote.FieldByName("SEQUENCIAL_PRODUTO").Value()},
            {"CLIENTE", ValorDaColuna(Q_Pedidos, "CODIGO_CLIENTE")},
            {"CODIGO_FABRICA", rtl::Variant(fabrica)},
            {"PRODUTO_SIMILAR", rtl::Variant(similar)},
            {"SEQUENCIAL_PRODUTO_SIMILAR", ValorDaColuna(Q_Itens, "SEQUENCIAL_PRODUTO")},
            {"ORDEM_CARREGAMENTO", ValorDaColuna(Q_Pedidos, "ORDEM_CARREGAMENTO")},
        };
        AbreDadosEtiqueta(v);
        // The file is written whether or not automatic printing is on; the check box decides below
        // if it is sent.
        dados = EscreveArquivoEtiqueta(id_layout, "SELECT /*PRG #7843*/ NULL LINHA", {}, true);
        escrito = true;
      }
      // Each way out of the validation has to reset this flag: the normal end does it after the
      // try block, and both handlers do it before they throw.
      ExpedicaoPesando = true;
      validaEtiquetaCaixa();
      // Only a file written for this box goes to the printer.
      if (gravou && cbImprimeEtqAut->Checked && escrito) {
        EnviaArquivoImpressora(ArquivoEtiqueta(), F_ExpedicaoNovo->porta_impressora);
        SetaDataUtilizacaoLayout(core::kDataBase, id_layout);
      }
    } catch (const rtl::EAbort&) {
      ExpedicaoPesando = false;
      // Unlike in ImprimeEtiquetaPesagem, an abort goes on to the caller, so the remaining layouts
      // are not tried.
      throw;
    } catch (const std::exception& e) {
      ExpedicaoPesando = false;
      MostraErroLeitura(*this, e, false);
      // The operator has seen the error by now, so a silent abort stops the caller without a
      // second message.
      rtl::Abort();
    }
    CodBarra.clear();
    ExpedicaoPesando = false;
    if (F_ExpedicaoNovo->arquivo_balanca.empty()) ligou = 1;
    if (!dados) ApagaEtiqueta();
    if (fim) break;
  }
}
