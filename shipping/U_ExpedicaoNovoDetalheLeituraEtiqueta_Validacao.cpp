// The check of one label of the multi-label dialog: a stock box, or the
// traceability label of a carcass piece checked against deboning, the
// carcass weighing, the quartering already done, the yield family and the
// station's production parameters. Every refusal shows its own message.
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "shipping/EtiquetaRegistroAbate.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

// The newest stock lot of a box number.
void AbreLoteDialogo(ConsultaEstacao& q, const std::string& numero) {
  // The NVLs give 0 for a null flag or item id, so callers compare plain numbers. Callers read the
  // first row alone, and the descending id makes that the newest lot: an older cancelled lot of
  // the same number has no say.
  q.SQL().SetText(
      "SELECT LE.ID_LOTE_ENTRADA, NVL(LE.EXPEDIDO, 0) EXPEDIDO, NVL(LE.CANCELADO, 0) CANCELADO,"
      "       NVL(LE.ID_ITEM_RECEPCAO_PRODUTO, 0) ID_ITEM_RECEPCAO_PRODUTO"
      "  FROM MORVO_PCP.LOTE_ENTRADA LE"
      " WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA"
      " ORDER BY LE.ID_LOTE_ENTRADA DESC");
  q.ParamByName("NUMERO_CAIXA").SetAsString(numero);
  q.Open();
}

// Best effort: a failed focus change is swallowed, so the refusal whose message was just shown
// still returns false to its caller.
void FocaCampoDialogo(ui::WinControl* c) {
  try {
    if (c->CanFocus()) c->SetFocus();
  } catch (const std::exception&) {
  }
}

}  // namespace

// Looks the label up, sends it down the box road or the carcass road, then searches the list for a
// duplicate. The traceability number and the reception item are cleared first so that neither is
// carried over from the previous label.
bool TF_ExpedicaoNovoDetalheLeituraEtiqueta::validaEtiqueta(std::string_view vCodigoBarras) {
  numero_rastreabilidade.clear();
  id_item_recepcao_produto = 0;
  std::string etiqueta = rtl::UpperCase(rtl::Trim(vCodigoBarras));
  etiqueta_validada = etiqueta;

  ConsultaEstacao lote("Q_LoteEtiquetaLida");
  AbreLoteDialogo(lote, etiqueta);
  if (!lote.IsEmpty() && lote.FieldByName("ID_ITEM_RECEPCAO_PRODUTO").AsFloat() > 0)
    id_item_recepcao_produto = lote.FieldByName("ID_ITEM_RECEPCAO_PRODUTO").AsInteger();

  // A label starting with R goes to the carcass check unless its newest lot holds a reception
  // item; then it is handled as a box. "00000000061" is a box by its first character, and an empty
  // label takes this road too.
  if (etiqueta.empty() || etiqueta[0] != 'R' || id_item_recepcao_produto > 0) {
    if (lote.IsEmpty()) {
      MostraMensagemExpedicao("Caixa não Localizada!", 19);
      return false;
    }
    if (lote.FieldByName("EXPEDIDO").AsInteger() == 1) {
      MostraMensagemExpedicao("Caixa Expedida no Sistema!", 19);
      return false;
    }
    if (lote.FieldByName("CANCELADO").AsInteger() == 1) {
      MostraMensagemExpedicao("Caixa Cancelada no Sistema!", 19);
      return false;
    }
  } else if (!ValidaEtiquetaRastreabilidade(etiqueta)) {
    return false;
  }

  // The search uses etiqueta_validada, which the carcass check replaces with the completed label:
  // a typed "R123" is sought as "R000000000000123". As it runs last, a box that is listed and has
  // since been shipped is reported as shipped.
  if (Q_Etq.Locate("CODBAR_ETIQUETA", rtl::Variant(etiqueta_validada))) {
    MostraMensagemExpedicao("Etiqueta já lida no Sistema!", 19);
    return false;
  }
  return true;
}

// The label may come back longer than it went in. The first refusal ends the checks; record, side
// and piece are stored midway, so the fields describe an accepted piece only after a true result.
bool TF_ExpedicaoNovoDetalheLeituraEtiqueta::ValidaEtiquetaRastreabilidade(std::string& etiqueta) {
  using shipping::FalhaEtiquetaRegistroAbate;
  // It is the field that is tested, not the argument, so a direct caller must fill the field
  // first.
  if (rtl::Trim(edtCodBarManual->Text.Get()).empty()) {
    MostraMensagemExpedicao("É necessário informar o Código de Barras da Carcaça!", 18);
    return false;
  }
  edtCodBarManual->Text = etiqueta;
  {
    ConsultaEstacao lote("Q_LoteEtiquetaLida");
    AbreLoteDialogo(lote, etiqueta);
    if (!lote.IsEmpty() && lote.FieldByName("CANCELADO").AsInteger() == 1) {
      MostraMensagemExpedicao("Etiqueta Cancelada no Sistema!", 19);
      return false;
    }
  }

  // A short code typed by hand is completed with zeros after its "R".
  const bool manual = cbCodBarManual->Checked;
  // Manual entry puts zeros after the R: "R123" becomes R, twelve zeros and 123, read as record 1,
  // side 2, piece 3. Without it the label stays as read, and a short one ends in the format
  // refusal below.
  const shipping::LeituraEtiquetaRegistroAbate lida = shipping::LeEtiquetaRegistroAbate(
      etiqueta, {manual ? shipping::CompletaEtiqueta::ZerosAposPrimeiro : shipping::CompletaEtiqueta::Nunca, false,
                 false});
  if (lida.codigo != etiqueta) {
    etiqueta = lida.codigo;
    edtCodBarManual->Text = etiqueta;
  }
  // Format is singled out before the general test of lida, which would otherwise answer a
  // malformed label with an exception instead of a message.
  if (lida.falha == FalhaEtiquetaRegistroAbate::Formato) {
    MostraMensagemExpedicao("Código de barra inválido !", 28);
    edtCodBarManual->Text = "";
    FocaCampoDialogo(edtCodBarManual);
    return false;
  }
  // A record, side or piece that is no number is a conversion error, as the
  // plant has always seen it.
  if (!lida) throw rtl::EConvertError("'" + etiqueta + "' is not a valid integer value");
  id_registro_abate = static_cast<double>(lida.etiqueta.id_registro_abate);
  banda = lida.etiqueta.banda;
  tipo_peca = lida.etiqueta.tipo_peca;

  TF_ExpedicaoNovoDetalhe* f = F_ExpedicaoNovoDetalhe.get();
  if (!f) return false;
  auto liga_peca = [&](data::Query& q) {
    q.ParamByName("ID_REGISTRO_ABATE").SetAsLargeInt(lida.etiqueta.id_registro_abate);
    q.ParamByName("TIPO_PECA").SetAsInteger(tipo_peca);
    q.ParamByName("BANDA").SetAsInteger(banda);
  };

  // Closed before the parameters change so that Open runs the query again for this piece; the
  // station's queries stay open between labels.
  f->Q_VerificaDesossa.Close();
  liga_peca(f->Q_VerificaDesossa);
  f->Q_VerificaDesossa.Open();
  if (!f->Q_VerificaDesossa.IsEmpty()) {
    MostraMensagemExpedicao(
        "Etiqueta inválida !!!\r" + etiqueta + "\rEla já foi lida na \"Entrada da Desossa\"", 25, true);
    return false;
  }

  ConsultaEstacao abate("Q_RegistroAbate");
  abate.ParamByName("ID_REGISTRO_ABATE").SetAsLargeInt(lida.etiqueta.id_registro_abate);
  abate.Open();
  if (abate.IsEmpty()) {
    MostraMensagemExpedicao("Não foi encontrada a pesagem da carcaça para essa etiqueta lida !", 18);
    edtCodBarManual->Text = "";
    FocaCampoDialogo(edtCodBarManual);
    return false;
  }
  id_carcaca_pesagem = abate.FieldByName("ID_CARCACA_PESAGEM").AsFloat();
  const std::string sexo_etiqueta = abate.FieldByName("SEXO").AsString();
  ConsultaEstacao produto("Q_SexoProdutoEtiqueta");
  // Any sex but 'M', null included, reads as FEMEA, and so does a product not found. The words
  // must be spelled as Q_RegistroAbate returns them, because the two are compared as text.
  produto.SQL().SetText(
      "SELECT CASE WHEN PR.SEXO = 'M' THEN 'MACHO' ELSE 'FEMEA' END SEXO"
      "  FROM MORVO_VEN.PRODUTO PR WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO");
  produto.ParamByName("CODIGO_PRODUTO").SetAsString(CodigoProduto);
  produto.Open();
  const std::string sexo_produto = produto.IsEmpty() ? "FEMEA" : produto.FieldByName("SEXO").AsString();
  if (f->Q_Parametro_Venda.Active() && !f->Q_Parametro_Venda.IsEmpty() &&
      f->Q_Parametro_Venda.FieldByName("validar_sexo_produto_expedicao").AsInteger() == 1 &&
      sexo_etiqueta != sexo_produto) {
    MostraMensagemExpedicao("Operação não permitida!  Esta etiqueta de rastreabilidade esta com o sexo: " +
                                sexo_etiqueta + "\r" + " não confere com o sexo informado no cadastro do produto : " +
                                sexo_produto,
                            18, true);
    return false;
  }

  // The first row of the quartering state decides.
  f->Q_VerificaRastreabilidade.Close();
  liga_peca(f->Q_VerificaRastreabilidade);
  f->Q_VerificaRastreabilidade.Open();
  if (!f->Q_VerificaRastreabilidade.IsEmpty()) {
    const std::string origem = rtl::Trim(f->Q_VerificaRastreabilidade.FieldByName("ORIGEM").AsString());
    // Origins A, H and P let the piece go on with the box number it already has. With no row it
    // also goes on, the number left empty by validaEtiqueta. E means already shipped, and other
    // origins get the quartering message.
    if (origem == "A" || origem == "H" || origem == "P") {
      numero_rastreabilidade = f->Q_VerificaRastreabilidade.FieldByName("NUMERO_CAIXA").AsString();
    } else {
      if (origem == "E")
        MostraMensagemExpedicao("Esta Carcaça já foi expedida!!", 28);
      else
        MostraMensagemExpedicao("Esta Carcaça já foi entrada pela Pesagem do Quarteio!!", 20);
      edtCodBarManual->Text = "";
      FocaCampoDialogo(edtCodBarManual);
      return false;
    }
  }

  f->Q_ParametroRendimento.Close();
  f->Q_ParametroRendimento.ParamByName("CODIGO_PRODUTO").SetAsString(CodigoProduto);
  f->Q_ParametroRendimento.ParamByName("TIPO_PECA").SetAsInteger(tipo_peca);
  f->Q_ParametroRendimento.Open();
  if (f->Q_ParametroRendimento.IsEmpty()) {
    const char* familia = tipo_peca == 1                    ? "Traseiro"
                          : tipo_peca == 2 || tipo_peca == 9 ? "PA"
                          : tipo_peca == 3                    ? "Dianteiro"
                                                              : nullptr;
    if (familia)
      MostraMensagemExpedicao(std::string("Produto não pertence a família do ") + familia +
                                  "!. Verifique no Parâmetros de Rendimento!!",
                              12);
    return false;
  }
  if (!f->validaQuartoTraseiro(tipo_peca, banda, id_registro_abate,
                               f->Q_ParametroRendimento.FieldByName("SEQUENCIAL_PRODUTO").AsFloat()))
    return false;

  // Parameters are read once and kept open, so a change in the table is seen after AbreParametros
  // runs again. entrada and saida refer to fields of this dataset and are read at the end, so it
  // must stay open until then.
  if (!f->Q_Parametros.Active()) f->AbreParametros();
  const data::Field& entrada = f->Q_Parametros.FieldByName("TIPO_MOV_QUARTEIO_ENTRADA");
  const data::Field& saida = f->Q_Parametros.FieldByName("TIPO_MOV_QUARTEIO_SAIDA");
  if (f->Q_Parametros.IsEmpty() || entrada.IsNull()) {
    MostraMensagemExpedicao(
        "Informe o Tipo de Movimento de Entrada do Quarteio no Cadastro de Parâmetros de Produção!! !", 12);
    return false;
  }
  if (saida.IsNull()) {
    MostraMensagemExpedicao("Informe o Tipo de Movimento de Saída do Quarteio no Cadastro de Parâmetros de Produção!!",
                            12);
    return false;
  }
  const data::DataSet& linha = f->Q_LinhaProducao;
  if (!linha.Active() || linha.IsEmpty() || linha.FieldByName("ID_ENDERECO_ALMOXARIFADO").IsNull()) {
    MostraMensagemExpedicao("É necessário informar o Endereço do Almoxarifado na Linha de Produção!!", 12);
    return false;
  }
  ConsultaEstacao endereco("Q_AlmoxarifadoEndereco");
  endereco.ParamByName("ID_ENDERECO_ALMOXARIFADO").SetAsFloat(linha.FieldByName("ID_ENDERECO_ALMOXARIFADO").AsFloat());
  endereco.Open();
  if (endereco.IsEmpty()) {
    MostraMensagemExpedicao("Endereço do Almoxarifado Inválido!!", 20);
    return false;
  }
  // Copied after the last refusal, so a rejected label leaves these station values as they were.
  // etiqueta_validada takes the completed label, which validaEtiqueta then looks for in the list.
  tipo_movimento_entrada = entrada.AsFloat();
  tipo_movimento_saida = saida.AsFloat();
  id_endereco_almox = linha.FieldByName("ID_ENDERECO_ALMOXARIFADO").AsFloat();
  codigo_almox = endereco.FieldByName("CODIGO_ALMOXARIFADO").AsFloat();
  etiqueta_validada = etiqueta;
  return true;
}
