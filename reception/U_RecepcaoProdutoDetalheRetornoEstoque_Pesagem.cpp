// How a returned box reaches its recording: the box and product fields, the
// scale's frames and the confirmation that composes the box's own-label
// code, the reader's packets and the barcode field, the scale and reader
// ports, and the item-detail and reversal buttons.
#include <cmath>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/SomErro.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"
#include "platform/ui/keys.h"
#include "reception/Auxiliares.h"
#include "reception/Consulta.h"
#include "reception/U_Mensagem_Expedicao.h"
#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe_Item.h"
#include "reception/U_Recepcao_Produto_Estornar.h"
#include "reception/U_Recepcao_Produto_Quantidade_Etiqueta.h"

using Janela = TF_RecepcaoProdutoDetalheRetornoEstoque;

namespace {

using reception::auxiliar::kAdvertencia;

}  // namespace

// ---- Small rules ----

std::string Janela::CodigoPesagem(const std::string& numeroCaixa, bool prefixo, const std::string& ean, double pesoKg,
                                  rtl::DateTime dataRecepcao) {
  // Converting to a number drops existing zeros before padding: box 1234567 becomes 00001234567
  // with a company code and 01234567 without. A weight of 12.345 kg is written as 0012345, so it
  // reads back correctly only under a layout with 3 decimals. With a 13-digit EAN the code is 40
  // or 37 characters long. The layout is looked up by that length, so changing any part here needs
  // a matching parameter record. A non-numeric box number throws.
  const double caixa = rtl::StrToFloat(rtl::Trim(numeroCaixa));
  return rtl::FormatFloat(prefixo ? "00000000000" : "00000000", caixa) + ean +
         rtl::FormatFloat("0000000", std::round(pesoKg * 1000)) + "3" + rtl::FormatDateTime("yymmdd", dataRecepcao) +
         "01";
}

// A count of zero or less is taken as 1, so the division holds. 10 kg in 3 pieces gives 3.333, or
// 3.3 with one decimal. On exact ties the three-decimal form goes to the even digit: 8.25 / 4 =
// 2.0625 becomes 2.062.
double Janela::PesoPeca(double peso, int pecas, bool umaDecimal) {
  const double d = peso / (pecas > 0 ? pecas : 1);
  if (umaDecimal) return ArredondarDecimais(d, 1);
  return std::nearbyint(d * 1000) / 1000;  // halves to even (default rounding mode)
}

// 0 means "no usable weight", and GravaCaixaRetorno refuses it for a box weighed without a hook.
// Both limits are themselves excluded: exactly 1 and exactly 300 give 0.
double Janela::PesoGravar(double liquido) {
  if (liquido <= 1 || liquido >= 300) return 0;
  return rtl::RoundTo(liquido, 4);
}

// Reads the closing date from the database, not from the header on screen. An unknown id counts as
// not closed.
bool Janela::RecepcaoEncerrada(double id) {
  reception::Consulta q(
      "SELECT /*PRG #316*/ R.DATA_ENCERRAMENTO FROM MORVO_VEN.RECEPCAO_PRODUTO R "
      "WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
  q.ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(id);
  q.Open();
  return !q.IsEmpty() && !q.Fields(0).IsNull();
}

// True when a hook record is to be made: scale entry, hook mode and label printing switched on,
// and a product that uses hooks. The last part comes from vUtilizaGancheira, which edtProdutoExit
// sets, so the answer refers to the product last loaded there.
bool Janela::verificaGancheira() {
  return rgFormaEntrada->ItemIndex() == 1 && ckbGancheira->Checked() && ckbImprimeEtiqueta->Checked() &&
         vUtilizaGancheira;
}

void Janela::TocaSomOk() { TocaSomHabilitado(*PlayerOK); }

// ---- The box and the product ----

bool Janela::validaCaixa(int16_t forma, const std::string& numeroCaixa) {
  // The box must have left under the outgoing document named in the header, either through an
  // order's items or through a sales coupon; the two halves of the union cover these two ways.
  // CAIXAJALIDA looks at the current reception only. GravaCaixaRetorno depends on this check as
  // well as the box field.
  data::Query& t = lista_->MainTable;
  reception::Consulta q(
      "SELECT /*PRG #316*/ IPL.NUMERO_CAIXA, P.CODIGO_PRODUTO, IPL.PESO, IPL.QUANTIDADE, "
      "CASE WHEN EXISTS (SELECT 1 FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I WHERE I.ID_RECEPCAO_PRODUTO = "
      ":ID_RECEPCAO_PRODUTO AND I.NUMERO_CAIXA = IPL.NUMERO_CAIXA) THEN 1 ELSE 0 END CAIXAJALIDA "
      "FROM MORVO_VEN.ITEM_PEDIDO_LOTE IPL JOIN MORVO_PCP.LOTE_ENTRADA L ON L.ID_ITEM_PEDIDO_LOTE = "
      "IPL.ID_ITEM_PEDIDO_LOTE AND L.NUMERO_CAIXA = IPL.NUMERO_CAIXA JOIN MORVO_VEN.ITEM_PEDIDO IP "
      "ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO JOIN MORVO_VEN.PEDIDO PE "
      "ON PE.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO JOIN MORVO_MAT.NOTA_SAIDA N "
      "ON N.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = "
      "L.SEQUENCIAL_PRODUTO WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND IPL.NUMERO_CAIXA = "
      ":NUMERO_CAIXA "
      "UNION "
      "SELECT L.NUMERO_CAIXA, P.CODIGO_PRODUTO, L.PESO, L.QUANTIDADE, "
      "CASE WHEN EXISTS (SELECT 1 FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I WHERE I.ID_RECEPCAO_PRODUTO = "
      ":ID_RECEPCAO_PRODUTO AND I.NUMERO_CAIXA = L.NUMERO_CAIXA) THEN 1 ELSE 0 END "
      "FROM MORVO_MAT.NOTA_SAIDA N JOIN MORVO_PDV.CUPOM C ON C.ID_CUPOM = N.ID_CUPOM JOIN MORVO_PDV.CUPOM_ITEM CI "
      "ON CI.ID_CUPOM = C.ID_CUPOM JOIN MORVO_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = CI.ID_LOTE_ENTRADA "
      "JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
      "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA AND L.NUMERO_CAIXA = :NUMERO_CAIXA");
  q.ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(t.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat());
  q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetValue(t.FieldByName("SEQUENCIAL_NOTA_SAIDA").Value());
  q.ParamByName("NUMERO_CAIXA").SetAsString(numeroCaixa);
  q.Open();
  // Also the result when the header has no document yet, since comparing with null matches no row.
  if (q.IsEmpty()) {
    MensagemExpedicao("Atenção!\rCaixa não encontrada no sistema ou não foi expedido para o documento informado!", 14);
    return false;
  }
  if (q.FieldByName("CAIXAJALIDA").AsInteger() == 1) {
    MensagemExpedicao("Atenção!\rEsta Caixa ja foi recepcionada!", 28);
    return false;
  }
  // With the scale the operator types just the box, so pieces and product are filled in from what
  // was shipped. The exit handler is then called by hand, because it loads the tare and the
  // minimum weight that the weighing needs.
  if (forma == 1) {
    edtPecas->SetValue(q.FieldByName("QUANTIDADE").AsFloat());
    edtProduto->SetValue(rtl::StrToFloat(rtl::Trim(q.FieldByName("CODIGO_PRODUTO").AsString())));
    edtProdutoExit(edtProduto);
  }
  return true;
}

// Early feedback and, with the scale, the filling of the product. The result can be ignored here
// because GravaCaixaRetorno checks the box again.
void Janela::edtNumeroCaixaExit(ui::Component*) {
  const std::string caixa = rtl::Trim(edtNumeroCaixa->Text());
  if (!caixa.empty()) validaCaixa(static_cast<int16_t>(rgFormaEntrada->ItemIndex()), caixa);
}

// Loads what a weighing depends on: tare, minimum weight, hook use and count, and the decimals of
// the weight field. The product must have been shipped in the header's document. Both refusals
// return early and leave the hook count as it was; product 0 skips the loading and goes straight
// to that count.
void Janela::edtProdutoExit(ui::Component*) {
  data::Query& t = lista_->MainTable;
  if (edtProduto->Value() > 0) {
    const std::string nota = rtl::Trim(t.FieldByName("NOTA_SAIDA").AsString());
    if (nota.empty()) {
      ui::MessageDlg("ATENÇÃO! É necessário informar o Número do Documento. Por favor verifique.",
                     ui::MsgDlgType::Warning, ui::mbOK);
      if (edtNumeroDocumento->CanFocus()) edtNumeroDocumento->SetFocus();
      return;
    }
    reception::Consulta q(
        "SELECT /*PRG #316*/ P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, P.PERMITE_PESO_PADRAO, "
        "P.TIPO_PESO_PADRAO, NVL(P.TARA_PRODUCAO, 0) + NVL(P.TARA_CARRETILHA, 0) + NVL(P.TARA_GANCHEIRA, 0) "
        "TARA_TOTAL, "
        "P.PESO_LIQUIDO, NVL(P.PESO_BRUTO * 0.15, 0) PESO_MINIMO_PRODUTO, P.APURACAO_QUANTIDADE_EXPEDIDA, "
        "P.UTILIZA_GANCHEIRA, P.QUANTIDADE_CAIXA_PALLET, G.NOME GRUPO, F.NOME FAMILIA "
        "FROM MORVO_VEN.PRODUTO P LEFT JOIN MORVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
        "LEFT JOIN MORVO_MAT.GRUPO G ON G.CODIGO_GRUPO = M.CODIGO_GRUPO "
        "LEFT JOIN MORVO_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA "
        "WHERE TRIM(P.CODIGO_PRODUTO) = :CODIGO_PRODUTO AND EXISTS (SELECT 1 FROM MORVO_VEN.ITEM_PEDIDO_LOTE IPL "
        "JOIN MORVO_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = IPL.ID_LOTE_ENTRADA JOIN MORVO_VEN.ITEM_PEDIDO IP "
        "ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO JOIN MORVO_VEN.PEDIDO PE "
        "ON PE.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO JOIN MORVO_MAT.NOTA_SAIDA N "
        "ON N.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO WHERE L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
        "AND N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA)");
    q.ParamByName("CODIGO_PRODUTO").SetAsString(rtl::FormatFloat("0", edtProduto->Value()));
    q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetValue(t.FieldByName("SEQUENCIAL_NOTA_SAIDA").Value());
    q.Open();
    if (q.IsEmpty()) {
      ui::MessageDlg("O Produto informado não foi expedido no documento " + nota + ". Por Favor verifique.",
                     ui::MsgDlgType::Warning, ui::mbOK);
      // Clears the figures and the name so that the refused product isn't shown with those of the
      // one before.
      edtPesoBruto->SetValue(0);
      edtTara->SetValue(0);
      txtProduto->Caption = "";
      if (edtProduto->CanFocus()) edtProduto->SetFocus();
      return;
    }
    edtTara->SetValue(q.FieldByName("TARA_TOTAL").AsFloat());
    txtProduto->Caption = q.FieldByName("DESCRICAO").AsString();
    // 15% of the registered gross weight: a product of 20 kg needs a reading above 3 kg. Without a
    // registered weight the minimum is 0.
    vPesoMinimoProduto = q.FieldByName("PESO_MINIMO_PRODUTO").AsFloat();
    vApuracaoEstoque = q.FieldByName("APURACAO_QUANTIDADE_EXPEDIDA").AsFloat();
    const double codigo = rtl::StrToFloat(rtl::Trim(q.FieldByName("CODIGO_PRODUTO").AsString()));
    // A change of product allows a new weighing; loading the same one again does not, so a box
    // still on the scale isn't confirmed twice. PreparaNovaLeitura sets the remembered code to 0
    // to force the change.
    if (vCodigoPesagemAntigo.IsNullOrEmpty() || vCodigoPesagemAntigo.AsDouble() != codigo) {
      vNovaPesagem = true;
      vCodigoPesagemAntigo = codigo;
    }
    txtGrupo->Caption = q.FieldByName("GRUPO").AsString();
    txtFamilia->Caption = q.FieldByName("FAMILIA").AsString();
    vUtilizaGancheira = q.FieldByName("UTILIZA_GANCHEIRA").AsInteger() == 1;
    vQuantidadePecaGancheira = q.FieldByName("QUANTIDADE_CAIXA_PALLET").AsFloat();
    int decimais = 3;
    // With the rounding parameter on, hooks and products of a bone-in line are weighed to one
    // decimal, the rest to three. ExecutaPesagem later reads the field's Decimals to decide
    // whether to round.
    if (vArredondaPesoGancheira == 1) {
      if (ckbGancheira->Checked()) {
        decimais = 1;
      } else {
        if (Q_ProdutoComOsso.SQL().Count() == 0) {
          Q_ProdutoComOsso.SetDatabaseName(core::kDataBase);
          Q_ProdutoComOsso.SQL().Add(
              "SELECT /*PRG #316*/ 1 FROM MORVO_VEN.PRODUTO P JOIN MORVO_VEN.LINHA_PRODUTO L "
              "ON L.ID_LINHA_PRODUTO = P.ID_LINHA_PRODUTO WHERE TRIM(P.CODIGO_PRODUTO) = :CODIGO_PRODUTO "
              "AND L.CARNE_COM_OSSO = 1");
        }
        Q_ProdutoComOsso.Close();
        Q_ProdutoComOsso.ParamByName("CODIGO_PRODUTO").SetAsString(rtl::FormatFloat("0", codigo));
        Q_ProdutoComOsso.Open();
        decimais = Q_ProdutoComOsso.IsEmpty() ? 3 : 1;
      }
    }
    edtPesoBruto->Decimals = decimais;
  }
  // Placed outside the block so that it also runs for product 0. Without a hook the count goes
  // back to 1, which keeps tares and labels to a single box.
  spnGancheira->SetValue(verificaGancheira() ? static_cast<int>(std::trunc(vQuantidadePecaGancheira)) : 1);
}

// ---- Scale frames ----

void Janela::ComDataPacketBalancaPacket(ui::Component*, const std::string& str) { LeituraPesoGenerica(str); }

// Handles one frame from the scale. vPesagemLiberada says whether the weight field has the focus,
// and vNovaPesagem whether the load on the scale may still be confirmed. ExecutaPesagem clears the
// latter, and a reading at or below the minimum sets it again, so a box left on the scale is
// recorded once.
void Janela::LeituraPesoGenerica(const std::string& texto) {
  if (!gbPesagem->Visible()) return;
  try {
    // With nothing on the scale the field shows the tare as a negative figure: a tare of 1.2 shows
    // -1.2.
    const double taraNegativa = edtProduto->Value() > 0 ? -edtTara->Value() : 0;
    if (vPesagemLiberada && edtProduto->Value() != 0) {
      rtl::DefaultClock().Sleep(parametroPeriferico.TempoEspera);
      // The frame has to be parsed first; the weight and the stable flag read below are taken from
      // it.
      objBalanca->processarString(texto);
      const double w = objBalanca->Peso();
      if (objBalanca->PesoEstavel()) {
        // Above the minimum the focus goes to the weight field, so that Enter can confirm in
        // manual mode. At or below it the load is taken as removed and the next weighing is
        // allowed.
        if (w > vPesoMinimoProduto) {
          if (!ckbPesagemAutomatica->Checked() && rgFormaEntrada->ItemIndex() == 1 && edtPesoBruto->CanFocus()) {
            edtPesoBruto->SetFocus();
            edtPesoBruto->SelectAll();
          }
        } else {
          vNovaPesagem = true;
        }
        if (w <= 0) {
          edtPesoBruto->SetValue(taraNegativa);
        } else {
          const double liquido = w - edtTara->Value();
          // Kept apart from the field on purpose of timing: ExecutaPesagem zeroes edtPesoBruto
          // before the recording runs, and GravaCaixaRetorno then takes the weight from here.
          vPesoGravar = PesoGravar(liquido);
          edtPesoBruto->SetValue(liquido);
          // Lamp and button come on for a load not yet confirmed and with a net weight other than
          // zero. In automatic mode the confirmation follows at once, provided the gross reading
          // exceeds the minimum.
          if (vNovaPesagem) {
            const bool aceso = edtPesoBruto->Value() != 0;
            LedProduto->Color = aceso ? ui::colors::Lime : ui::colors::Gray;
            btnPesagem->Enabled = aceso;
            if (ckbPesagemAutomatica->Checked() && w > vPesoMinimoProduto) ConfirmaPesagemAutomatica();
          } else {
            btnPesagem->Enabled = false;
          }
        }
      } else {
        // While the reading moves, the raw weight is shown without taking off the tare, and
        // nothing can be confirmed. An unstable zero already allows the next weighing.
        edtPesoBruto->SetValue(w);
        if (w == 0 && !vNovaPesagem) vNovaPesagem = true;
        LedProduto->Color = ui::colors::Gray;
        btnPesagem->Enabled = false;
      }
    } else if (edtProduto->Value() != 0) {
      edtPesoBruto->SetValue(taraNegativa);
    }
  } catch (const rtl::EAbort&) {
    // An abort isn't a scale error, so it passes on without the message below.
    throw;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Erro na Rotina de Pesagem Genérica. Erro:") + e.what(), ui::MsgDlgType::Error,
                   ui::mbOK);
  }
}

void Janela::edtPesoBrutoChange(ui::Component*) {
  txtPesoLiquido->Caption = rtl::FormatFloat("###0.000", edtPesoBruto->Value());
}

// Frames are weighed only from here until the field is left.
void Janela::edtPesoBrutoEnter(ui::Component*) { vPesagemLiberada = true; }

void Janela::edtPesoBrutoExit(ui::Component*) {
  // Cleared before the confirmation, which may put the focus back on this field and so release the
  // weighing again. In the opposite order that release would be lost.
  vPesagemLiberada = false;
  if (edtPesoBruto->Value() > 0) ConfirmaPesagemAutomatica();
  vNovoProduto = 1;
}

void Janela::edtPesoBrutoKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  // 0 records that the field is being left with Enter, and ConfirmaPesagemAutomatica then brings
  // the focus back for the next weighing. With any other key the operator moves on.
  vNovoProduto = key == ui::VK_RETURN ? 0 : 1;
}

void Janela::ConfirmaPesagemAutomatica() {
  if (!gbPesagem->Visible()) return;
  // Goes through the button, not straight to ExecutaPesagem, so that the quantity dialog and the
  // clearing of the box number apply here too.
  if (btnPesagem->Enabled() && vNovaPesagem) btnPesagem->Click();
  if (!ckbPesagemAutomatica->Checked() && vNovoProduto == 0 && rgFormaEntrada->ItemIndex() == 1 &&
      edtPesoBruto->CanFocus()) {
    edtPesoBruto->SetFocus();
    edtPesoBruto->SelectAll();
  }
}

// Two ways to the same recording: with entry form P and label printing on, a dialog decides and
// calls back GravaItem; otherwise ExecutaPesagem runs directly.
void Janela::btnPesagemClick(ui::Component*) {
  if (Cabecalho("Forma Entrada") == "P" && ckbImprimeEtiqueta->Checked()) {
    // The dialog records through the weighing; its "Detalhes" is the toolbar's.
    struct Gerador : TGeradorEtiquetas {
      Janela& j;
      explicit Gerador(Janela& janela) : j(janela) {}
      bool GravaItem() override { return j.ExecutaPesagem(); }
      void Detalhes() override { j.b_DetalheClick(j.b_Detalhe); }
    } gerador(*this);
    // The dialog holds a pointer to the local gerador, so it has to be freed before this block
    // ends, both normally and on an exception.
    auto* dlg = ui::Create<TF_Recepcao_Produto_Quantidade_Etiqueta>(this, &gerador, lista_->EmpresaEscolhida());
    try {
      dlg->ShowModal();
    } catch (...) {
      dlg->Free();
      throw;
    }
    dlg->Free();
  } else {
    ExecutaPesagem();
  }
  vContadorPesagens = 0;
  // Cleared whether or not the recording worked, as the next weighing needs its own box number.
  edtNumeroCaixa->Text = "";
  if (edtNumeroCaixa->CanFocus()) edtNumeroCaixa->SetFocus();
}

bool Janela::AlmoxarifadoInativo() {
  const std::string almox = Cabecalho("Código Almoxarifado");
  const std::string produto = rtl::FormatFloat("0", edtProduto->Value());
  reception::Consulta q(
      "SELECT /*PRG #316*/ E.ATIVO FROM MORVO_MAT.ESTOQUE E JOIN MORVO_VEN.PRODUTO P "
      "ON P.CODIGO_MATERIAL = E.CODIGO_MATERIAL WHERE E.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO "
      "AND TRIM(P.CODIGO_PRODUTO) = :CODIGO_PRODUTO");
  q.ParamByName("CODIGO_ALMOXARIFADO").SetAsString(almox);
  q.ParamByName("CODIGO_PRODUTO").SetAsString(produto);
  q.Open();
  // Anything but a stock record with a non-zero flag counts as inactive, including no record for
  // this product and warehouse. The message is shown here, so the caller just returns.
  if (!q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsInteger() != 0) return false;
  MensagemExpedicao("O almoxarifado " + almox + " não está ativo para o Produto " + produto +
                        "! Verifique os dados no cadastro de Produto !",
                    14);
  return true;
}

// Turns a weighing into a barcode of the house's own form and sends it through
// ProcessaCodigoBarras, so weighed and scanned boxes share the same checks and the same recording.
// Returns what the recording returned, or false if a check here stops it.
bool Janela::ExecutaPesagem() {
  if (edtDataValidade->Visible() && !edtDataValidade->IsEmpty()) {
    // Compared with the slaughter date if one was given, otherwise with today's date on the server
    // without its time. An expiry equal to the reference is accepted.
    const rtl::DateTime referencia =
        !edtDataAbate->IsEmpty() ? edtDataAbate->Date() : rtl::DateTime{std::floor(DataHoraServidor().value)};
    if (edtDataValidade->Date().value < referencia.value) {
      ui::MessageDlg("Operação Não Permitida! A Data Validade deve ser maior ou igual a Data Abate.",
                     ui::MsgDlgType::Error, ui::mbOK);
      if (edtDataValidade->CanFocus()) edtDataValidade->SetFocus();
      return false;
    }
  }
  // A stock return weighs the product itself: its composition is one row.
  if (AlmoxarifadoInativo()) return false;
  // The weighing is closed before the recording starts, so that further frames of the same load
  // can't confirm it again.
  vNovaPesagem = false;
  LedProduto->Color = ui::colors::Gray;
  btnPesagem->Enabled = false;
  if (edtPesoBruto->Value() <= 0) return false;
  const std::string produto = rtl::FormatFloat("0", edtProduto->Value());
  reception::Consulta ean(
      "SELECT /*PRG #316*/ TRIM(E.CODIGO_EAN) FROM MORVO_VEN.PRODUTO_EAN E JOIN MORVO_VEN.PRODUTO P "
      "ON P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO WHERE TRIM(P.CODIGO_PRODUTO) = :CODIGO_PRODUTO "
      "AND (E.CODIGO_EMPRESA = :CODIGO_EMPRESA OR E.CODIGO_EMPRESA IS NULL) ORDER BY E.CODIGO_EMPRESA NULLS LAST");
  ean.ParamByName("CODIGO_PRODUTO").SetAsString(produto);
  ean.ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa());
  ean.Open();
  // The company's own EAN sorts before the general one, whose company is null, and only the first
  // row is used.
  const std::string codigoEan = ean.IsEmpty() ? std::string() : rtl::Trim(ean.Fields(0).AsString());
  if (codigoEan.empty()) {
    MensagemExpedicao("Código EAN do produto " + produto + " não cadastrado para a empresa " +
                          rtl::FormatFloat("0", Empresa()) + "!" + "\r" +
                          "Acesse o cadastro de Produtos e cadastre para continuar!",
                      19);
    return false;
  }
  vInformouCaixa = false;
  const std::string caixa = rtl::Trim(edtNumeroCaixa->Text());
  if (caixa.empty()) {
    ui::MessageBox("É necessário informar o número da caixa.\r\nProcesso abortado!", kAdvertencia, ui::MB_ICONERROR);
    return false;
  }
  double d = edtPesoBruto->Value();
  // The whole weight is kept here while d may become the weight of a piece; GravaCaixaRetorno
  // needs the whole to work out the last piece of a hook.
  vPesoItem = edtPesoBruto->Value();
  // 0 makes the recording leave the origin product empty.
  vSequencialProdutoComposto = 0;
  const bool umaDecimal = vArredondaPesoGancheira == 1;
  // In hook mode the code carries the weight of one piece: 10 kg in 4 pieces gives 2.5. Without a
  // hook the full weight stays, rounded to one decimal if edtProdutoExit chose that for the
  // product.
  if (ckbGancheira->Checked()) {
    d = PesoPeca(static_cast<double>(vPesoItem), spnGancheira->Value(), umaDecimal);
  } else if (edtPesoBruto->Decimals() == 1 && umaDecimal) {
    d = PesoPeca(d, 1, true);
  }
  const std::string codigo = CodigoPesagem(caixa, !PrefixoEmpresaCaixa.empty(), codigoEan, d,
                                           lista_->MainTable.FieldByName("Data Recepção").AsDateTime());
  // Must come after the code is composed, since the weight is read from this field up to that
  // point.
  edtPesoBruto->SetValue(0);
  const bool gravou = ProcessaCodigoBarras(codigo);
  vInformouCaixa = false;
  if (edtProduto->Enabled()) {
    try {
      // A failure to reopen the scale is only a warning: the box has already been handled, and its
      // result is still returned below.
      ReativaBalanca();
    } catch (const std::exception& e) {
      ui::MessageDlg(e.what(), ui::MsgDlgType::Warning, ui::mbOK);
    }
  } else {
    for (ui::CustomEdit* e : std::initializer_list<ui::CustomEdit*>{edtProduto, edtPecas}) e->Text = "";
    for (ui::Label* l : {txtProduto, txtFamilia, txtGrupo}) l->Caption = "";
    if (edtProduto->CanFocus()) edtProduto->SetFocus();
  }
  return gravou;
}

// ---- Codes ----

void Janela::LocalizaParametroCodigoBarras(std::string_view coluna, double comprimento) {
  // The statement is built on first use and then just reopened for another length. The calls here
  // pass an empty column name because they want the layout as a whole.
  if (Q_ParametoCodigoBarras.SQL().Count() == 0) {
    PreparaParametroCodigoBarras(Q_ParametoCodigoBarras);
    Q_ParametoCodigoBarras.SetName("Q_ParametoCodigoBarras");
  }
  AbreParametroCodigoBarras(Q_ParametoCodigoBarras, comprimento, coluna);
}

// Copies the parameter rows for this length into a Layout, so the cutting of fields no longer
// depends on the query's position. A length without parameters gives an empty layout;
// ProcessaCodigoBarras and the reader's handler refuse such codes beforehand.
codigo_barras::Layout Janela::LayoutCodigoBarras(double comprimento) {
  LocalizaParametroCodigoBarras("", comprimento);
  codigo_barras::Layout layout;
  data::Query& q = Q_ParametoCodigoBarras;
  for (q.First(); !q.Eof(); q.Next())
    layout.campos.push_back({rtl::Trim(q.FieldByName("COLUNA_RELACIONADA").AsString()),
                             q.FieldByName("POSICAO").AsInteger(), q.FieldByName("QTD_DIGITOS").AsInteger()});
  return layout;
}

namespace {

std::string SemLayout(size_t n) {
  return "É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra!\n\rCódigo de Barras lido "
         "com " +
         std::to_string(n) + " posições.";
}

}  // namespace

bool Janela::ProcessaCodigoBarras(const std::string& texto) {
  bool resultado = false;
  // Looked up with its full length: no final "A" and no blanks taken out.
  vDadosEntrada = rtl::Trim(texto);
  const size_t n = rtl::Length(vDadosEntrada);
  LocalizaParametroCodigoBarras("", static_cast<double>(n));
  if (!Q_ParametoCodigoBarras.IsEmpty()) {
    vInformouCaixa = true;
    resultado = GravaCaixaRetorno();
  } else {
    MensagemExpedicao(SemLayout(n), 14);
  }
  // Emptied on success and failure alike, so a later GravaCaixaRetorno doesn't record the same box
  // again.
  vDadosEntrada.clear();
  FocaCodigoBarras();
  return resultado;
}

// The reader's counterpart of ProcessaCodigoBarras. It also saves a header still being inserted,
// since the item rows need it to exist, and brackets the recording with PausaLeitor and
// RetomaLeitor.
void Janela::ComDataPacketLeitorPacket(ui::Component*, const std::string& str) {
  vDadosEntrada = rtl::Trim(str);
  const size_t n = rtl::Length(vDadosEntrada);
  LocalizaParametroCodigoBarras("", static_cast<double>(n));
  if (Q_ParametoCodigoBarras.IsEmpty()) {
    MensagemExpedicao(SemLayout(n), 14);
    return;
  }
  if (lista_->MainTable.State() == data::DataSetState::Insert) {
    Grava();
    lista_->MainTable.Edit();
  }
  PausaLeitor();
  if (gbProdutos->Enabled() && grdProdutos->CanFocus()) grdProdutos->SetFocus();
  vInformouCaixa = true;
  GravaCaixaRetorno();
  RetomaLeitor();
  vDadosEntrada.clear();
}

void Janela::edtCodBarExit(ui::Component*) {
  const std::string codigo = rtl::Trim(edtCodBar->Text());
  // Leaving the field empty does nothing, so the operator can tab through it. The text is cleared
  // after processing even on a refusal; otherwise leaving the field again would send the same code
  // twice.
  if (codigo.empty()) return;
  ProcessaCodigoBarras(codigo);
  edtCodBar->Text = "";
}

void Janela::FocaCodigoBarras() {
  try {
    // Only for entry by reader with type L, which delivers its codes into this field. Errors are
    // dropped because a lost focus is no reason to stop a recording that is already done.
    if (rgFormaEntrada->ItemIndex() == 0 && parametroPeriferico.TipoLeitor == "L" && pnlTopoCodBar->Visible() &&
        edtCodBar->Enabled() && edtCodBar->CanFocus())
      edtCodBar->SetFocus();
  } catch (const std::exception&) {
  }
}

// ---- Ports ----

void Janela::AtivaBalanca(bool ativar) {
  // Does nothing when entry is by reader, so callers needn't check the mode themselves.
  if (rgFormaEntrada->ItemIndex() != 1) return;
  if (ativar) {
    try {
      if (!ComPortBalanca->Connected()) ComPortBalanca->Open();
      // Drops frames that arrived earlier, which would otherwise be taken as the weight now on the
      // scale.
      ComPortBalanca->ClearBuffer(true, true);
    } catch (const std::exception&) {
      ui::MessageDlg("Não foi possível abrir a porta de comunicação: " + ComPortBalanca->Port(),
                     ui::MsgDlgType::Warning, ui::mbOK);
    }
  }
  AtualizaStatusBalanca();
}

void Janela::AtualizaStatusBalanca() {
  if (!gbPesagem->Visible()) return;
  // An open port isn't enough: without a packet handler no frame reaches the weighing, so both are
  // needed to show the scale as active.
  LedProduto->Hint =
      ComPortBalanca->Connected() && ComDataPacketBalanca->OnPacket ? "Balança Ativada." : "Balança Desativada.";
}

void Janela::ReativaBalanca() {
  try {
    AtivaBalanca(true);
    if (rgFormaEntrada->ItemIndex() == 0 && !ckbPesagemAutomatica->Checked()) vNovaPesagem = true;
    vPesagemAtiva = true;
  } catch (...) {
    // The flag is set back before the error goes on; the callers here turn it into a warning.
    vPesagemAtiva = false;
    throw;
  }
}

void Janela::FechaBalanca(ui::Component* porta) {
  // Switched off before the port is closed and restored if closing fails, so the flag keeps
  // matching the port.
  vPesagemAtiva = false;
  try {
    FecharPorta(porta);
  } catch (...) {
    vPesagemAtiva = true;
    throw;
  }
}

void Janela::PausaLeitor() {
  try {
    ComPortLeitor->DiscardNull = true;
  } catch (const std::exception&) {
  }
}

void Janela::RetomaLeitor() {
  try {
    // Type S reads through the serial port, which PreparaNovaLeitura closes for scale entry, so it
    // may have to be reopened. The buffer is emptied before the flag is cleared, which discards
    // codes scanned in the meantime.
    if (parametroPeriferico.TipoLeitor == "S") {
      if (!ComPortLeitor->Connected()) ComPortLeitor->Open();
      ComPortLeitor->ClearBuffer(true, true);
    }
    ComPortLeitor->DiscardNull = false;
  } catch (const std::exception&) {
  }
}

// Puts the screen back to its starting state for the current entry form. GravaCaixaRetorno calls
// it after each row when palletizing is automatic; the item id it passes isn't used.
void Janela::PreparaNovaLeitura(double) {
  if (!vAtivo) return;
  LedProduto->Color = ui::colors::Gray;
  btnPesagem->Enabled = false;
  // No product matches 0, so the next one loaded counts as new and may be weighed.
  vCodigoPesagemAntigo = 0;
  FormaEntrada();
  if (rgFormaEntrada->ItemIndex() == 0) {
    ckbPesagemAutomatica->Checked = false;
    // Hook mode doesn't apply to the reader. The count goes back to 1 along with the check box, so
    // tares and labels are worked out for a single box.
    spnGancheira->SetValue(1);
    spnGancheira->Enabled = false;
    ckbGancheira->Checked = false;
    ckbGancheira->Enabled = false;
    pnlModeloBalanca->Visible = false;
    cmbBalanca->Visible = false;
    RetomaLeitor();
    MostrarCamposPesagem();
    FocaCodigoBarras();
    return;
  }
  gbPesagem->Visible = true;
  ckbGancheira->Enabled = true;
  spnGancheira->Enabled = ckbGancheira->Checked();
  pnlModeloBalanca->Visible = true;
  cmbBalanca->Visible = true;
  try {
    // The reader's port is closed first, then the scale is closed and opened afresh. The weight
    // field becomes read-only in between, so its value comes from the scale and not from typing.
    FecharPorta(ComPortLeitor);
    FechaBalanca(ComPortBalanca);
    edtPesoBruto->ReadOnly = true;
    edtPesoBruto->SetValue(0);
    ReativaBalanca();
  } catch (const std::exception&) {
    ui::MessageDlg("Não foi possível abrir a porta de comunicação: " + ComPortBalanca->Port() + "\r" +
                       "Verifique as configurações dos parâmetros da Balança!",
                   ui::MsgDlgType::Warning, ui::mbOK);
  }
}

// ---- Item detail and reversal ----

void Janela::b_DetalheClick(ui::Component*) {
  const bool leitor = Cabecalho("Forma Entrada") == "L";
  if (leitor) PausaLeitor();
  if (gbProdutos->Visible()) {
    // Remembered before the dialog opens, because reloading the list afterwards loses the current
    // row; the Locate below uses it to return there.
    const double produto = ProdutoAtual();
    auto* dlg = ui::Create<TF_Recepcao_Produto_Detalhe_Item>(this, lista_);
    try {
      const double id = lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat();
      const std::string nome = Q_ItemRecepcaoProduto.Active() && !Q_ItemRecepcaoProduto.IsEmpty()
                                   ? Q_ItemRecepcaoProduto.FieldByName("CODIGO_DESCRICAO_PRODUTO").AsString()
                                   : std::string();
      dlg->Abre(id, produto, nome);
      // A closed reception can still be looked at, but its items can be neither deleted nor
      // changed.
      if (RecepcaoEncerrada(id)) {
        dlg->B_Exclui->Enabled = false;
        dlg->B_Altera->Enabled = false;
      }
      dlg->ShowModal();
    } catch (...) {
      dlg->Free();
      // Without this the reader would stay paused after an error in the dialog.
      if (leitor) RetomaLeitor();
      throw;
    }
    dlg->Free();
    AbreItensRecepcao();
    Q_ItemRecepcaoProduto.Locate("SEQUENCIAL_PRODUTO", produto);
  }
  if (leitor) RetomaLeitor();
}

void Janela::btnEstornarClick(ui::Component*) {
  auto* dlg = ui::Create<TF_Recepcao_Produto_Estornar>(this, lista_->detalhe(), lista_);
  try {
    dlg->ShowModal();
  } catch (...) {
    dlg->Free();
    // The list is reloaded on an error too, as part of the reversal may already have been
    // recorded. A list that was never opened is left closed.
    if (Q_ItemRecepcaoProduto.Active()) AbreItensRecepcao();
    throw;
  }
  dlg->Free();
  if (Q_ItemRecepcaoProduto.Active()) AbreItensRecepcao();
}
