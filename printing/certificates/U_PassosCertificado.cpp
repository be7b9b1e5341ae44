/*
 * Gives the certificate layouts their common steps: choosing a text from the window's edits or
 * from the report query, cutting observations into pieces, printing at fixed rows and columns, and
 * stamping batches in the database. Coluna and the steps built on it read the current row of
 * Q_Relatorio, so that query must be open and on the wanted row. The Texto functions work out a
 * value and the matching Imprime functions print it. VerificaDiversos has to run before
 * ValorDiversos, which relies on the flag it leaves in the window object.
 */
#include "printing/certificates/U_PassosCertificado.h"

#include <stdexcept>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/Rotinas.h"
#include "platform/data/query.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "printing/certificates/U_PassosImpressao.h"

namespace {

// The query of one step on "Data_Base".
class Consulta : public data::Query {
 public:
  Consulta() : data::Query(core::Databases()) { SetDatabaseName(core::kDataBase); }
};

std::string Coluna(TF_CertificadoInspecao& j, const char* coluna) {
  return j.Q_Relatorio().FieldByName(coluna).AsString();
}

// Tags go into the statement text: they are the layouts' own constants.
std::string ComTag(std::string_view palavra, std::string_view tag) {
  // An empty tag gives the bare keyword without a trailing blank; the callers supply the blank
  // that follows.
  return tag.empty() ? std::string(palavra) : std::string(palavra) + " " + std::string(tag);
}

// The batch-stamping block; `restricao` picks the order items.
std::string BlocoCarimbo(std::string_view tag, std::string_view tag_update, std::string_view restricao) {
  // Builds an anonymous block that loops over the entry batches of the chosen order items and
  // writes document type and number into each. The text of restricao lands behind the last WHERE
  // condition, so it must begin with AND. Batches whose SIF code differs from the company's are
  // passed over. The caller binds TIPO_DOCUMENTO, NUMERO_DOCUMENTO and whatever parameters
  // restricao names.
  return "BEGIN\n"
         "  FOR REG IN (" +
         ComTag("SELECT", tag) +
         " LE.ID_LOTE_ENTRADA\n"
         "                FROM MORVO_FIS.EMPRESA E, MORVO_VEN.PEDIDO P, MORVO_VEN.ITEM_PEDIDO IP,\n"
         "                     MORVO_VEN.ITEM_PEDIDO_LOTE IPL, MORVO_PCP.LOTE_ENTRADA LE\n"
         "               WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
         "                 AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
         "                 AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
         "                 AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\n"
         "                 AND TO_CHAR(E.SIF) = LE.CODIGO_SIF\n" +
         std::string(restricao) +
         ") LOOP\n"
         "    " +
         ComTag("UPDATE", tag_update) +
         " MORVO_PCP.LOTE_ENTRADA\n"
         "       SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO, NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\n"
         "     WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;\n"
         "  END LOOP;\n"
         "END;";
}

}  // namespace

void Imprime(host::ReportComponent& rd, int linha, int coluna, std::string_view texto, uint16_t fonte) {
  rd.ImpF(linha, coluna, std::string(texto).c_str(), fonte, host::kCorNenhuma);
}

// The current consignee and destination are renewed on each call, but ImprimeDiversos is decided
// once and then held by DiversosVerificado until something resets that flag. Under METODO_C the
// initial values are first replaced by those of the first line.
void VerificaDiversos(TF_CertificadoInspecao& j) {
  if (LeConfiguracao("calculo_faturamento").AsString() == "METODO_C") {
    j.ConsignatarioInicial(j.ConsignatarioPrimeiraLinha());
    j.DestinoInicial(j.DestinoPrimeiraLinha());
  }
  j.ConsignatarioAtual(Coluna(j, "CONSIGNATARIO").c_str());
  j.DestinoAtual(Coluna(j, "DESTINO").c_str());
  if (j.DiversosVerificado) return;
  // Both consignee and destination must differ from the initial ones, and there must be at least
  // two orders. Two customers in the same town therefore do not set the flag. The string_view
  // makes these comparisons of text.
  j.ImprimeDiversos = std::string_view(j.ConsignatarioInicial()) != j.ConsignatarioAtual() &&
                      std::string_view(j.DestinoInicial()) != j.DestinoAtual() && j.QuantidadePedidos >= 2;
  j.DiversosVerificado = true;
}

// NaoVazio accepts any character, so an edit holding one blank counts as filled; the other test
// trims first and takes it as empty.
bool EditPreenchido(host::Edit& edit, TesteEdit teste) {
  const std::string_view texto = edit.Text();
  return teste == TesteEdit::NaoVazio ? !texto.empty() : !rtl::Trim(texto).empty();
}

// The test affects just the choice: a filled edit is returned as typed, with its outer blanks.
std::string ValorEditOuColuna(TF_CertificadoInspecao& j, host::Edit& edit, const char* coluna, TesteEdit teste) {
  return EditPreenchido(edit, teste) ? std::string(edit.Text()) : Coluna(j, coluna);
}

// A typed text wins over "DIVERSOS", and that wins over the caller's value.
std::string ValorDiversos(TF_CertificadoInspecao& j, host::Edit& edit, std::string_view valor) {
  if (EditPreenchido(edit, TesteEdit::NaoVazio)) return edit.Text();
  if (j.ImprimeDiversos) return "DIVERSOS";
  return std::string(valor);
}

bool Desdobramento(TF_CertificadoInspecao& j) { return j.CheckBox2().Checked(); }

namespace {
// Pairs the window's accessor for an edit with the report column that holds the same item, so that
// one table serves both sources.
struct ItemSplit {
  host::Edit& (TF_CertificadoInspecao::*edit)();
  const char* coluna;
};
ItemSplit Split(ItemDesdobramento item) {
  switch (item) {
    case ItemDesdobramento::PontoEmbarque: return {&TF_CertificadoInspecao::edtPontoEmbarque, "PONTO_EMBARQUE"};
    case ItemDesdobramento::Marca: return {&TF_CertificadoInspecao::edtMarca, "MARCA"};
    case ItemDesdobramento::EstabelecimentoOrigem:
      return {&TF_CertificadoInspecao::edtEstabelecimentoOrigem, "ESTABELECIMENTO_ORIGEM"};
    case ItemDesdobramento::Remetente: return {&TF_CertificadoInspecao::edtRemetente, "REMETENTE"};
    // The shipper leaves the switch and is answered by the return below, which also gives the
    // function a result on every path.
    case ItemDesdobramento::Embarcador: break;
  }
  return {&TF_CertificadoInspecao::edtEmbarcador, "EMBARCADOR"};
}
}  // namespace

// With the box ticked the edit decides even when it is empty; there is no fallback to the column.
std::string DadosDesdobramento(TF_CertificadoInspecao& j, ItemDesdobramento item) {
  const ItemSplit s = Split(item);
  return Desdobramento(j) ? std::string((j.*s.edit)().Text()) : Coluna(j, s.coluna);
}

// Same choice, but the value for the unticked box comes from the caller instead of the report.
std::string DadosDesdobramento(TF_CertificadoInspecao& j, ItemDesdobramento item, std::string_view desmarcado) {
  return Desdobramento(j) ? std::string((j.*Split(item).edit)().Text()) : std::string(desmarcado);
}

std::string TextoNotas(TF_CertificadoInspecao& j) {
  return EditPreenchido(j.edit_notas(), TesteEdit::NaoVazio) ? std::string(j.edit_notas().Text()) : Coluna(j, "NOTAS");
}

std::optional<std::string> TextoGraus(TF_CertificadoInspecao& j, bool condicional) {
  // The comparison is with the exact text "0"; an empty edit or "00" is still printed.
  if (condicional && std::string_view(j.edGrau1().Text()) == "0") return std::nullopt;
  return std::string(j.edGrau1().Text()) + " " + j.edGrau2().Text();
}

std::optional<std::string> TextoHoraLacre(TF_CertificadoInspecao& j, bool condicional) {
  const double hora = j.AdrockDateTimeEdit3().Time();
  // A time of 0, midnight, stands for "not filled in" when condicional is set.
  if (condicional && hora == 0) return std::nullopt;
  return rtl::TimeToStr(rtl::DateTime{hora});
}

std::optional<std::string> TextoVias(TF_CertificadoInspecao& j, bool condicional) {
  const double vias = j.edVias().Value();
  if (condicional && vias <= 0) return std::nullopt;
  // At least two digits: 3 gives "03". Without condicional a value of 0 is printed as "00".
  return rtl::FormatFloat("00", vias);
}

namespace {
// No value means no print call at all, while an empty text is still sent to the printer component.
void ImprimeSeHouver(host::ReportComponent& rd, Posicao p, const std::optional<std::string>& texto, uint16_t fonte) {
  if (texto) Imprime(rd, p.linha, p.coluna, *texto, fonte);
}
}  // namespace

void ImprimeNotas(TF_CertificadoInspecao& j, host::ReportComponent& rd, Posicao notas, Posicao serie,
                  uint16_t fonte) {
  Imprime(rd, notas.linha, notas.coluna, TextoNotas(j), fonte);
  Imprime(rd, serie.linha, serie.coluna, j.edSerie().Text(), fonte);
}

void ImprimeGraus(TF_CertificadoInspecao& j, host::ReportComponent& rd, Posicao p, bool condicional,
                  uint16_t fonte) {
  ImprimeSeHouver(rd, p, TextoGraus(j, condicional), fonte);
}

void ImprimeHoraLacre(TF_CertificadoInspecao& j, host::ReportComponent& rd, Posicao p, bool condicional,
                      uint16_t fonte) {
  ImprimeSeHouver(rd, p, TextoHoraLacre(j, condicional), fonte);
}

void ImprimeVias(TF_CertificadoInspecao& j, host::ReportComponent& rd, Posicao p, bool condicional,
                 uint16_t fonte) {
  ImprimeSeHouver(rd, p, TextoVias(j, condicional), fonte);
}

// A date in the edit wins over every reserve; 0 or less counts as not filled. DataFaturamento
// tests the same edit again, finds it unfilled here and goes on to the company's billing date.
rtl::DateTime DataEmissao(TF_CertificadoInspecao& j, DataReserva reserva) {
  const double data = j.edit_data_emissao().Date();
  if (data > 0) return rtl::DateTime{data};
  switch (reserva) {
    case DataReserva::ColunaDataEmissao: return rtl::DateTime{j.Q_Relatorio().FieldByName("DATA_EMISSAO").AsDateTime()};
    case DataReserva::Hoje: return rtl::Date();
    case DataReserva::Faturamento: return DataFaturamento(j);
    case DataReserva::Servidor: break;
  }
  return DataHoraServidor();
}

std::string LocalDocumento(TF_CertificadoInspecao& j, OrigemLocal origem) {
  // As lambdas, the two sources are read when a case asks for them, so a layout that takes the
  // city from one query does not touch the other.
  auto empresa = [&] { return std::string(j.Q_Empresa().FieldByName("CIDADE").AsString()); };
  auto relatorio = [&] { return Coluna(j, "CIDADE"); };
  switch (origem) {
    case OrigemLocal::EmpresaAlinhada30: return AlinharDireita(empresa(), 30);
    // The comma is added before aligning, so it counts within the 30 columns.
    case OrigemLocal::EmpresaVirgulaAlinhada30: return AlinharDireita(empresa() + ",", 30);
    case OrigemLocal::RelatorioAlinhado24: return AlinharDireita(relatorio(), 24);
    case OrigemLocal::RelatorioVirgulaAlinhado24: return AlinharDireita(relatorio() + ",", 24);
    case OrigemLocal::Relatorio20: return rtl::Copy(relatorio(), 1, 20);
    case OrigemLocal::Empresa: return empresa();
    case OrigemLocal::Relatorio: return relatorio();
    case OrigemLocal::Nenhum: break;
  }
  return {};
}

TextosLocalData LocalData(TF_CertificadoInspecao& j, OrigemLocal origem, rtl::DateTime data, bool ano_quatro_digitos) {
  return {LocalDocumento(j, origem), rtl::FormatDateTime("dd", data),
          NomeMes(static_cast<uint8_t>(DecodificarDataHora(data).Mes)),
          rtl::FormatDateTime(ano_quatro_digitos ? "yyyy" : "yy", data)};
}

void ImprimeLocalData(TF_CertificadoInspecao& j, host::ReportComponent& rd, OrigemLocal origem,
                      const PosicoesLocalData& p, rtl::DateTime data, uint16_t fonte, bool ano_quatro_digitos) {
  const TextosLocalData t = LocalData(j, origem, data, ano_quatro_digitos);
  // The place needs both a position and an origin; day, month and year are printed in any case.
  if (p.local && origem != OrigemLocal::Nenhum) Imprime(rd, p.local->linha, p.local->coluna, t.local, fonte);
  Imprime(rd, p.dia.linha, p.dia.coluna, t.dia, fonte);
  Imprime(rd, p.mes.linha, p.mes.coluna, t.mes, fonte);
  Imprime(rd, p.ano.linha, p.ano.coluna, t.ano, fonte);
}

// A trims the memo before joining and A2 trims the joined text alone: a memo "X" with two trailing
// blanks and the observation "Y" give "X Y" under A, but three blanks between them under A2. C
// takes the observation from the current row of Q_Pedidos, M returns the memo untouched. The
// argument juncao matters for B alone.
std::string MontaObservacao(TF_CertificadoInspecao& j, VarianteObservacao variante, JuncaoB juncao) {
  const std::string memo = j.Memo1().Text();
  switch (variante) {
    case VarianteObservacao::A: return rtl::Trim(rtl::Trim(memo) + " " + Coluna(j, "OBSERVACAO_CERTIFICADO"));
    case VarianteObservacao::A2: return rtl::Trim(memo + " " + Coluna(j, "OBSERVACAO_CERTIFICADO"));
    case VarianteObservacao::C:
      return rtl::Trim(memo + " " + j.Q_Pedidos().FieldByName("OBSERVACAO_CERTIFICADO").AsString());
    case VarianteObservacao::M: return memo;
    case VarianteObservacao::G: return Coluna(j, "OBSERVACAO_CERTIFICADO");
    case VarianteObservacao::B: break;
  }
  std::string juntas;
  if (juncao == JuncaoB::SoMemo) {
    juntas = rtl::Trim(memo);
  } else {
    const std::string sep = juncao == JuncaoB::Branco ? " " : "";
    // The separator stands even beside an empty part, so "a", "" and "c" joined with Branco give
    // two blanks between a and c.
    juntas = rtl::Trim(j.edObsGeral().Text()) + sep + rtl::Trim(memo) + sep + rtl::Trim(j.DBMemo1().Text());
  }
  std::string texto = JuntaLinhas(juntas);
  // The prefix goes before real text only, so an empty observation does not print a lone "OBS: ".
  if (!rtl::Trim(texto).empty()) texto = "OBS: " + texto;
  return texto;
}

// Positions count from 1. The cut comes before the trim, so a piece can be shorter than n but its
// start in the text does not shift.
std::string PecaFixa(std::string_view texto, long posicao, int n) {
  return RemoveQuebraLinha(rtl::Trim(rtl::Copy(texto, posicao, n)));
}

// Takes n characters off the front of texto whatever the trimmed piece's length: "AB CD" with n =
// 3 returns "AB" and leaves "CD". Repeated calls walk through the text.
std::string PecaConsecutiva(std::string& texto, int n) {
  std::string peca = PecaFixa(texto, 1, n);
  texto = rtl::Copy(texto, n + 1, static_cast<long>(texto.size()));
  return peca;
}

std::vector<std::optional<std::string>> PecasFixas(std::string_view texto, int n) {
  const long tamanho = static_cast<long>(rtl::Length(rtl::Trim(texto)));
  std::vector<std::optional<std::string>> pecas(3);
  // A piece exists when the text is longer than what the pieces before it hold. With n = 10, a
  // length of 10 fills one piece and 15 fills two, leaving the third without value; what lies past
  // 3 * n is not returned.
  const long limites[] = {0, n, 2L * n};
  for (int i = 0; i < 3; ++i)
    if (tamanho > limites[i]) pecas[static_cast<size_t>(i)] = PecaFixa(texto, 1L + i * n, n);
  return pecas;
}

std::string PecaPreenchida(std::string& texto, int n) {
  std::string peca = rtl::Copy(texto, 1, n);
  // Fills the piece up to n with asterisks, so that the rest of the printed field is closed: "ABC"
  // with n = 5 gives "ABC**", and an exhausted text gives "*****".
  peca += ReplicarCaractere(U'*', n - static_cast<int>(rtl::Length(peca)));
  texto = rtl::Copy(texto, n + 1, static_cast<long>(texto.size()));
  return peca;
}

void PreencheLinhas(host::ReportComponent& rd, char32_t caractere, int quantidade, int coluna, int de, int ate,
                    uint16_t fonte) {
  const std::string linha = ReplicarCaractere(caractere, quantidade);
  // Both end rows are included; with de greater than ate nothing is printed.
  for (int l = de; l <= ate; ++l) Imprime(rd, l, coluna, linha, fonte);
}

// Looks up the edible mark of the invoiced products, for the order of the current report row or
// for the orders of key 0. A null mark counts as 0. Without any product it shows a message and
// leaves through Abort, so the caller's printing stops and no value is returned.
double VerificaComestivel(TF_CertificadoInspecao& j, EscopoComestivel escopo, std::string_view tag) {
  Consulta q;
  q.SQL().Add(ComTag("SELECT", tag) + " DISTINCT NVL(PROD.COMESTIVEL, 0) AS COMESTIVEL");
  q.SQL().Add("  FROM MORVO_MAT.NOTA_SAIDA NOTA, MORVO_VEN.ITEM_SAIDA_PRODUTO ITEM, MORVO_VEN.PRODUTO PROD");
  q.SQL().Add(" WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA");
  q.SQL().Add("   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO");
  if (escopo == EscopoComestivel::Pedido) {
    q.SQL().Add("   AND NOTA.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(j.Q_Relatorio().FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
  } else {
    q.SQL().Add("   AND NOTA.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MORVO.CLAUSULA_IN WHERE CHAVE = 0)");
  }
  q.Open();
  if (q.IsEmpty()) {
    ui::MessageDlg("Não há produtos para imprimir!", ui::MsgDlgType::Error, ui::mbOK);
    rtl::Abort();
  }
  if (escopo == EscopoComestivel::Pedido) return q.FieldByName("COMESTIVEL").AsFloat();
  return q.FieldByName("COMESTIVEL").AsInteger();
}

// Index 0 gives "G"; any other index, also -1 for no selection, gives "C".
std::string TipoDocumentoLote(TF_CertificadoInspecao& j) { return j.AdrockRadioGroup1().ItemIndex() == 0 ? "G" : "C"; }

// Stamps the batches of one printed line: order and product come from the current row of
// Q_Relatorio, so it must run before the query moves on. NumeroDocumento must already hold the
// document's number.
void CarimbaLotesLinha(TF_CertificadoInspecao& j, std::string_view tag, std::string_view tag_update) {
  Consulta q;
  q.SQL().SetText(BlocoCarimbo(tag, tag_update,
                               "                 AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                               "                 AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"));
  q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(j.Q_Relatorio().FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
  q.ParamByName("SEQUENCIAL_PRODUTO").SetAsInteger(j.Q_Relatorio().FieldByName("SEQUENCIAL_PRODUTO").AsInteger());
  q.ParamByName("TIPO_DOCUMENTO").SetAsString(TipoDocumentoLote(j));
  q.ParamByName("NUMERO_DOCUMENTO").SetAsInteger(j.NumeroDocumento);
  q.ExecSQL();
}

void CarimbaLotesPedidos(TF_CertificadoInspecao& j, std::string_view tag) {
  // A report without rows prints no document, so no batch gets its number.
  if (j.Q_Relatorio().RecordCount() == 0) return;
  Consulta q;
  q.SQL().SetText(BlocoCarimbo(
      tag, "",
      "                 AND IP.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MORVO.CLAUSULA_IN WHERE CHAVE = 0)"));
  q.ParamByName("TIPO_DOCUMENTO").SetAsString(TipoDocumentoLote(j));
  q.ParamByName("NUMERO_DOCUMENTO").SetAsInteger(j.NumeroDocumento);
  q.ExecSQL();
}

std::string RazaoSocialEmpresa3() {
  Consulta q;
  q.SQL().Add("SELECT Razao_Social FROM MORVO_FIS.EMPRESA WHERE codigo_empresa = 3");
  q.Open();
  return q.FieldByName("Razao_Social").AsString();
}

// Cuts the memo to its first n shown lines. Wrapped lines have no break in the text, so each one
// is searched from the end of the one before: "AB CD" wrapped after AB and followed by a break and
// "EF" gives, for n = 2, the end positions 2 and 5, and "AB CD" is kept.
void MantemLinhas(host::Memo& memo, int n) {
  host::Strings& linhas = memo.Lines();
  if (linhas.Count() <= n) return;
  const std::string texto = memo.Text();
  // Each line stands in the text after the previous one, past its hard
  // break or the blank a word wrap took.
  size_t fim = 0;
  for (int i = 0; i < n; ++i) {
    // The break must be stepped over by hand because an empty line is found right where the search
    // starts; without this step blank lines would not advance fim. The pair "\r\n" is tested first
    // so that it counts as one break.
    if (i > 0) {
      if (texto.compare(fim, 2, "\r\n") == 0) {
        fim += 2;
      } else if (fim < texto.size() && (texto[fim] == '\n' || texto[fim] == '\r')) {
        ++fim;
      }
    }
    const std::string linha = linhas.Get(i);
    const size_t em = texto.find(linha, fim);
    if (em == std::string::npos) throw std::logic_error("the memo shows a line its text does not hold");
    fim = em + linha.size();
  }
  memo.SetText(texto.substr(0, fim).c_str());
}

// When the sender does not match, both output texts are left as the caller set them; otherwise
// both are replaced.
bool RemetenteSorbelim(TF_CertificadoInspecao& j, std::string& remetente, std::string& embarcador) {
  if (Coluna(j, "REMETENTE") != "SORBELIM") return false;
  remetente = RazaoSocialEmpresa3();
  embarcador = "FRIGORIFICO KESTROVA LTDA";
  return true;
}

rtl::DateTime DataFaturamento(TF_CertificadoInspecao& j) {
  const double data = j.edit_data_emissao().Date();
  if (data > 0) return rtl::DateTime{data};
  return DataFaturamentoEmpresa(j.Q_Relatorio().FieldByName("CODIGO_EMPRESA").AsInteger());
}

// Falls back to today's date when the function gives no row or a null, and also when the database
// call throws, so printing goes on without the billing date.
rtl::DateTime DataFaturamentoEmpresa(int empresa) {
  try {
    Consulta q;
    q.SQL().Add("SELECT MORVO_VEN.PKG_NOTA_SAIDA.data_faturamento(:CODIGO_EMPRESA) Data_Faturamento FROM dual");
    q.ParamByName("CODIGO_EMPRESA").SetAsInteger(empresa);
    q.Open();
    // A null date counts as no row.
    if (!q.IsEmpty() && !q.FieldByName("Data_Faturamento").IsNull()) return q.FieldByName("Data_Faturamento").AsDateTime();
  } catch (const std::exception&) {
  }
  return rtl::Date();
}

void ListaSIF(TF_CertificadoInspecao& j, std::optional<std::pair<Posicao, std::string_view>> rotulo, Posicao lista,
              std::string_view prefixo) {
  // The loop shifts DeslocamentoColuna, which belongs to the window and serves other printing too.
  // The destructor puts the old value back on every way out, including an exception from the query
  // or the printer.
  struct Restaura {
    TF_CertificadoInspecao& j;
    int32_t salvo;
    ~Restaura() { j.DeslocamentoColuna = salvo; }
  } restaura{j, j.DeslocamentoColuna};
  host::Query& sif = j.Q_SIF();
  // Closing and opening runs the query again and starts at its first row.
  sif.Close();
  sif.Open();
  if (rotulo)
    Imprime(j.RDprint1(), rotulo->first.linha, j.DeslocamentoColuna + rotulo->first.coluna, rotulo->second);
  for (; !sif.Eof(); sif.Next()) {
    Imprime(j.RDprint1(), lista.linha, j.DeslocamentoColuna + lista.coluna,
            std::string(prefixo) + sif.FieldByName("SIF").AsString());
    // Each number stands five columns right of the last: with an offset of 0 and lista.coluna 10
    // they print at 10, 15 and 20. The label was printed before the shift began.
    j.DeslocamentoColuna += 5;
  }
}
