/*
 * Builds the JSON document of one reception from two queries and sends it through a connection
 * object that lives for a single call. Post_RecebimentoProdutos first asks whether the resource is
 * enabled, then opens the header query, feeds its id to the item query, and has Documento turn
 * both into the document. The queries must therefore be open, header first, before Documento runs.
 * Failures along the way become the returned text, and the queries are closed again at the end.
 */
#include "reception/Webhooks_API_RecebimentoProdutos.h"

#include <cmath>
#include <memory>

#include "core/Webhooks_API_Conn.h"
#include "core/library.h"
#include "platform/data/json_rows.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

TRecebimentoProdutos* RecebimentoProdutos = nullptr;

namespace {

constexpr const char* kApi = "QuorvineWebhooks";
constexpr const char* kRecurso = "RecebimentoProdutos";

// The id as the service keys it: a whole number stays whole.
nlohmann::ordered_json IdComoNumero(std::string_view texto) {
  // Text that is not a number counts as 0. "41" gives the integer 41 and "41.5" stays 41.5; the
  // 9e15 limit keeps whole values within the range a double holds exactly.
  const double v = rtl::StrToFloatDef(texto, 0);
  if (std::floor(v) == v && std::fabs(v) < 9e15) return static_cast<int64_t>(v);
  return v;
}

}  // namespace

TRecebimentoProdutos::TRecebimentoProdutos() : TRecepcaoDados(core::Databases()), TRecepcaoItem(core::Databases()) {
  TRecepcaoDados.SetName("TRecepcaoDados");
  TRecepcaoDados.SetDatabaseName(core::kDataBase);
  TRecepcaoDados.SQL().Add("SELECT rp.codigo_empresa, rp.id_recepcao_produto id_recebimento, rp.tipo_recepcao,");
  TRecepcaoDados.SQL().Add("       rp.tipo_documento,");
  // The document number falls back to the load list's number when there is no entry note.
  TRecepcaoDados.SQL().Add("       NVL(TO_CHAR(rp.numero_nota_entrada), TO_CHAR(rp.numero_romaneio)) documento,");
  TRecepcaoDados.SQL().Add(
      "       rp.serie, e.cpf_cnpj cnpj, rp.data_recepcao data, rp.id_recepcao_produto id_recepcao");
  TRecepcaoDados.SQL().Add("  FROM MORVO_VEN.RECEPCAO_PRODUTO rp");
  TRecepcaoDados.SQL().Add("  JOIN MORVO_VEN.ENTIDADE e ON e.id_entidade = rp.id_entidade");
  // With any :devolucao other than 'N' the condition is false and the query finds no row, which
  // the send reports as a reception not found.
  TRecepcaoDados.SQL().Add(" WHERE rp.id_recepcao_produto = :id_recepcao_produto AND :devolucao = 'N'");

  TRecepcaoItem.SetName("TRecepcaoItem");
  TRecepcaoItem.SetDatabaseName(core::kDataBase);
  TRecepcaoItem.SQL().Add("SELECT p.codigo_produto, SUM(i.quantidade) quantidade, SUM(i.peso) peso");
  TRecepcaoItem.SQL().Add("  FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO i");
  TRecepcaoItem.SQL().Add("  JOIN MORVO_VEN.PRODUTO p ON p.sequencial_produto = i.sequencial_produto");
  TRecepcaoItem.SQL().Add(" WHERE i.id_recepcao_produto = :id_recepcao AND :devolucao = 'N'");
  // Lines of the same product merge into one: 10 and 5 pieces go out as a single item of 15.
  TRecepcaoItem.SQL().Add(" GROUP BY p.codigo_produto");
  TRecepcaoItem.SQL().Add(" ORDER BY p.codigo_produto");
}

nlohmann::ordered_json TRecebimentoProdutos::Documento(std::string_view operacao, std::string_view id_texto) {
  nlohmann::ordered_json dados = data::RecordToJson(TRecepcaoDados);
  // The header selects the reception's id twice. This copy only feeds the item query's parameter,
  // while id_recebimento stays in the document.
  dados.erase("id_recepcao");
  dados["itens"] = data::RowsToJson(TRecepcaoItem);
  nlohmann::ordered_json doc;
  doc["documento"] = kRecurso;
  doc["operacao"] = std::string(operacao);
  doc["id_integracao"] = IdComoNumero(id_texto);
  doc["dados"] = std::move(dados);
  return doc;
}

std::string TRecebimentoProdutos::Post_RecebimentoProdutos(std::string_view AId_Recebimento_Fisico,
                                                           std::string_view ADevolucao, std::string_view AOperacao,
                                                           std::string_view AJsonRetorno) {
  std::string resultado;
  std::unique_ptr<TConexao> conexao;
  try {
    conexao = std::make_unique<TConexao>();
    // The shared pointer is valid only during this call; it is cleared before the connection is
    // destroyed on return.
    Conexao = conexao.get();
    if (!conexao->RecursoHabilitado(kApi, kRecurso)) {
      // A disabled resource counts as success, and the queries are not opened.
      resultado = "OK";
    } else {
      // The translated operation goes into the document, while RequestJson receives the caller's
      // original AOperacao.
      const std::string operacao = TConexao::RetornaOperacao(AOperacao);
      const std::string servico = conexao->RetornaNomeServico(kApi, kRecurso);
      TRecepcaoDados.Close();
      TRecepcaoDados.ParamByName("id_recepcao_produto").SetAsFloat(rtl::StrToFloatDef(AId_Recebimento_Fisico, 0));
      TRecepcaoDados.ParamByName("devolucao").SetAsString(std::string(ADevolucao));
      TRecepcaoDados.Open();
      if (TRecepcaoDados.IsEmpty()) throw rtl::Exception("Recepção não localizada, verifique.");
      TRecepcaoItem.Close();
      TRecepcaoItem.ParamByName("devolucao").SetAsString(std::string(ADevolucao));
      TRecepcaoItem.ParamByName("id_recepcao").SetValue(TRecepcaoDados.FieldByName("id_recepcao").Value());
      TRecepcaoItem.Open();
      if (TRecepcaoItem.IsEmpty())
        throw rtl::Exception("Não foi localizado item referente a recepção: " + std::string(AId_Recebimento_Fisico));
      const nlohmann::ordered_json documento = Documento(operacao, AId_Recebimento_Fisico);
      int status = 0;
      resultado =
          conexao->RequestJson(kApi, "I", servico, AId_Recebimento_Fisico, documento, status, AOperacao, AJsonRetorno);
    }
  } catch (const std::exception& e) {
    // The caller tells failure from success by the text alone, so the exception's message takes
    // the place of "OK".
    resultado = e.what();
  }
  TRecepcaoDados.Close();
  TRecepcaoItem.Close();
  Conexao = nullptr;
  return resultado;
}
