// The box number of a label and the second-copy marks of its box rows.
#include <cmath>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "devices/U_GeraEtiquetaProducao_interno.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace etiqueta_interno {

// Builds a query on the given database with a marker comment ahead of the statement. It is neither
// bound nor opened; the caller does that and owns the result.
std::unique_ptr<data::Query> Consulta(const std::string& database, std::string_view sql) {
  auto q = std::make_unique<data::Query>(core::Databases());
  q->SetDatabaseName(database);
  q->SQL().Add("/*PRG #8214*/");
  q->SQL().Add(std::string(sql));
  return q;
}

// Binds a number or a date. The type is set first so that a null or empty value still goes out as
// a typed NULL. Types other than DateTime pass through AsDouble, so text parameters are set
// directly by the callers.
void Vincular(data::Query& q, const std::string& nome, data::FieldType tipo, const rtl::Variant& v) {
  data::Param& p = q.ParamByName(nome);
  p.SetDataType(tipo);
  if (v.IsNullOrEmpty())
    p.Clear();
  else if (tipo == data::FieldType::DateTime)
    p.SetValue(rtl::Variant(v.AsDateTime()));
  else
    p.SetValue(rtl::Variant(v.AsDouble()));
}

}  // namespace etiqueta_interno

using etiqueta_interno::Consulta;
using etiqueta_interno::Vincular;

// Takes the next sequence value and formats it by the rules of the line's company. An empty result
// covers both a company without parameters and an error.
std::string TGeraEtiquetaTesteira::GerarNumeroCaixa() {
  try {
    // A failed lookup is ignored and the job keeps the factory code it already had. On success the
    // code is replaced in the job's record, where the label parameter CODIGO_FABRICA reads it too.
    try {
      auto linha = Consulta(dataBaseNameThread,
                            "SELECT codigo_fabrica FROM MORVO_PCP.LINHA_PRODUCAO WHERE id_linha_producao = :ID");
      linha->ParamByName("ID").SetAsFloat(etiqueta.idLinhaProducao);
      linha->Open();
      etiqueta.codigoFabricaCodBar = linha->IsEmpty() ? "" : linha->Fields(0).AsString();
    } catch (const std::exception&) {
    }
    const rtl::Variant empresa = BuscaValor("MORVO_PCP.LINHA_PRODUCAO", "CODIGO_EMPRESA", "ID_LINHA_PRODUCAO", "",
                                            rtl::Variant(etiqueta.idLinhaProducao));
    auto p = Consulta(dataBaseNameThread,
                      "SELECT p.formato_numero_caixa, p.imprime_empresa"
                      "  FROM MORVO_PCP.PARAMETRO_NUMERO_ETIQUETA p"
                      "  JOIN MORVO_FIS.EMPRESA e ON e.codigo_empresa = p.codigo_empresa"
                      " WHERE p.codigo_empresa = :EMPRESA");
    p->ParamByName("EMPRESA").SetDataType(data::FieldType::Float);
    p->ParamByName("EMPRESA").SetValue(empresa);
    p->Open();
    // Checked before the sequence is touched, so a company without parameters uses up no number.
    if (p->IsEmpty()) return "";
    const std::string formato = p->Fields(0).AsString();
    const bool imprimeEmpresa = !p->Fields(1).IsNull() && p->Fields(1).AsInteger() == 1;
    const double valor = ProximoValorSequencia("MORVO_PCP.SQ_NUMERO_CAIXA");
    // With no format, value 1234 becomes 00001234; with imprimeEmpresa and factory code 12 it
    // becomes 00001234012.
    std::string numero = rtl::FormatFloat(formato.empty() ? "00000000" : formato, valor);
    if (imprimeEmpresa) numero += rtl::FormatFloat("000", rtl::StrToFloat(etiqueta.codigoFabricaCodBar));
    return numero;
  } catch (const std::exception&) {
    return "";
  }
}

std::vector<std::pair<rtl::Variant, rtl::Variant>> TGeraEtiquetaTesteira::MarcarSegundaVia() {
  std::vector<std::pair<rtl::Variant, rtl::Variant>> marcas;
  auto q =
      Consulta(dataBaseNameThread,
               "SELECT id_lote_entrada, segunda_via FROM MORVO_PCP.LOTE_ENTRADA WHERE numero_caixa = :NUMERO_CAIXA");
  q->ParamByName("NUMERO_CAIXA").SetAsString(etiqueta.numeroCaixa);
  q->Open();
  // The old marks must be read before the update below overwrites them, since RestaurarSegundaVia
  // depends on them.
  for (; !q->Eof(); q->Next()) marcas.emplace_back(q->Fields(0).Value(), q->Fields(1).Value());
  auto u = Consulta(dataBaseNameThread,
                    "UPDATE MORVO_PCP.LOTE_ENTRADA SET segunda_via = 1 WHERE numero_caixa = :NUMERO_CAIXA");
  u->ParamByName("NUMERO_CAIXA").SetAsString(etiqueta.numeroCaixa);
  u->ExecSQL();
  return marcas;
}

// Records the reason and the terminal for the job's one lot entry, whereas the marks above go by
// box number. A missing reason is stored as NULL.
void TGeraEtiquetaTesteira::GravarSegundaVia() {
  auto q = Consulta(dataBaseNameThread,
                    "INSERT INTO MORVO_PCP.SEGUNDA_VIA (ID_LOTE_ENTRADA, ID_MOTIVO_SEGUNDA_VIA, ESTACAO)"
                    " VALUES (:ID_LOTE_ENTRADA, :ID_MOTIVO_SEGUNDA_VIA, :ESTACAO)");
  Vincular(*q, "ID_LOTE_ENTRADA", data::FieldType::Float, etiqueta.idLoteEntrada);
  Vincular(*q, "ID_MOTIVO_SEGUNDA_VIA", data::FieldType::Float, etiqueta.idMotivoSegundaVia);
  q->ParamByName("ESTACAO").SetAsString(etiqueta.nomeTerminal);
  q->ExecSQL();
}

void TGeraEtiquetaTesteira::RestaurarSegundaVia(const std::vector<std::pair<rtl::Variant, rtl::Variant>>& marcas) {
  // Restores row by row through the key, as the rows of one box may have had different marks. A
  // mark that was null goes back to NULL through Vincular.
  for (const auto& [id, marca] : marcas) {
    auto u = Consulta(dataBaseNameThread,
                      "UPDATE MORVO_PCP.LOTE_ENTRADA SET segunda_via = :SEGUNDA_VIA WHERE id_lote_entrada = :ID");
    Vincular(*u, "SEGUNDA_VIA", data::FieldType::Float, marca);
    Vincular(*u, "ID", data::FieldType::Float, id);
    u->ExecSQL();
  }
}
