// Closing and reopening a reception from the list: the open pallets, the
// inconsistencies, the incomplete labels, the outside integration, the
// header's change in the list's cache, the webhook document and only then
// the apply, so that a document the service refused never leaves a closed
// (or reopened) row in the database, now or at the list's next save.
#include <memory>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Inconsistencias.h"
#include "reception/Webhooks_API_RecebimentoProdutos.h"

namespace {

// The caption is also the state B_EncerraClick reads: this exact text, ampersand included, means
// the row can be closed, and a different caption means reopening. If the button's text changes,
// this constant must change with it.
constexpr const char* kEncerrar = "En&cerrar";
constexpr const char* kEtiquetasIncompletas =
    "Operação não permitida! Existem existe(m) etiqueta(s) incompleta(s) para esta Recepção. Verifique!";
constexpr const char* kNotaFechada = "Não é possível desfazer o Encerramento, pois a Nota de Entrada já esta Fechada!";

std::unique_ptr<data::Query> NovaConsulta() {
  auto q = std::make_unique<data::Query>(core::Databases());
  q->SetDatabaseName(core::kDataBase);
  return q;
}

}  // namespace

void TF_Recepcao_Produto::MontaEncerramento() {
  // Controls are wired in pairs to one handler, so both ways of closing pass through the same
  // caption test.
  B_Encerra->OnClick = [this](ui::Component* s) { B_EncerraClick(s); };
  Encerrar1->OnClick = [this](ui::Component* s) { B_EncerraClick(s); };
  B_Imprime->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };
  Imprime2->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };
  B_RelDivergencias->OnClick = [this](ui::Component* s) { B_RelDivergenciasClick(s); };
  RelatrioDivergncia1->OnClick = [this](ui::Component* s) { B_RelDivergenciasClick(s); };
  MontaRelatorioRecepcao();
}

// Answers true when nothing is left to justify. For types "N" and "R" it has the server generate
// the reception's history and then counts it; other types return true with no history made.
bool TF_Recepcao_Produto::VerificaSeExisteJustificativa(double v_id_recepcao) {
  const std::string tipo = MainTable.FieldByName("TIPO_DOCUMENTO").AsString();
  if (tipo != "N" && tipo != "R") return true;
  auto q = NovaConsulta();
  q->SQL().Add(" BEGIN /*PRG #314*/ ");
  q->SQL().Add("   morvo_ven.pkg_historico_recepcao_produto.gera_historico_recepcao(:id_recepcao_produto); ");
  // The block commits by itself, so the generated history stays even when the close is given up
  // afterwards.
  q->SQL().Add("   COMMIT; ");
  q->SQL().Add(" END; ");
  q->ParamByName("id_recepcao_produto").SetAsFloat(v_id_recepcao);
  q->ExecSQL();
  // Closed first so that Open runs again with this id and sees the rows just generated.
  Q_HistoricoRecepcaoProduto.Close();
  Q_HistoricoRecepcaoProduto.ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(v_id_recepcao);
  Q_HistoricoRecepcaoProduto.Open();
  return Q_HistoricoRecepcaoProduto.FieldByName("QUANTIDADE").AsFloat() <= 0;
}

// Counts again without generating the history anew, so it sees what the operator justified in the
// window. Operations other than "ENCERRAR" and types other than "N" and "R" pass without a count.
bool TF_Recepcao_Produto::PermiteEncerrar(const std::string& v_operacao, double v_id_recepcao) {
  const std::string tipo = MainTable.FieldByName("TIPO_DOCUMENTO").AsString();
  if (tipo != "N" && tipo != "R") return true;
  if (v_operacao != "ENCERRAR") return true;
  Q_HistoricoRecepcaoProduto.Close();
  Q_HistoricoRecepcaoProduto.ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(v_id_recepcao);
  Q_HistoricoRecepcaoProduto.Open();
  return Q_HistoricoRecepcaoProduto.FieldByName("QUANTIDADE").AsFloat() <= 0;
}

void TF_Recepcao_Produto::VerificaEtiquetasIncompletas(double v_id_recepcao) {
  auto q = NovaConsulta();
  q->SQL().Add("SELECT /*PRG #314*/ COUNT(1) QUANTIDADE");
  q->SQL().Add("  FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I, MORVO_VEN.PRODUTO P");
  q->SQL().Add(" WHERE P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");
  q->SQL().Add("   AND I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
  // Both flags must be 1 and a null counts as 0, so an incomplete box blocks the close only if its
  // product uses the label update.
  q->SQL().Add("   AND NVL(I.INCOMPLETA, 0) = 1 AND NVL(P.UTILIZA_ATUALIZACAO_ETQ_RECP, 0) = 1");
  q->ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(v_id_recepcao);
  q->Open();
  if (q->Fields(0).AsFloat() > 0) {
    ui::MessageDlg(kEtiquetasIncompletas, ui::MsgDlgType::Warning, ui::mbOK);
    // The method returns nothing: Abort is what stops Encerra, before the header has been touched.
    rtl::Abort();
  }
}

// Returns normally when the resource does not exist, which callers take as success. A failure
// leaves as an exception carrying the common prefix, and both callers then give the change back.
void TF_Recepcao_Produto::EnviaWebhookRecepcao(const std::string& id_recepcao, const std::string& operacao) {
  if (!RecursoIntegracaoExiste("QuorvineWebhooks", "RecebimentoProdutos")) return;
  try {
    auto modulo = std::make_unique<TRecebimentoProdutos>();
    // The global pointer is set only for the duration of the call. It is cleared on both ways out
    // because modulo destroys the object at the end of this block.
    RecebimentoProdutos = modulo.get();
    std::string resposta;
    try {
      resposta = modulo->Post_RecebimentoProdutos(id_recepcao, "N", operacao, "N");
    } catch (...) {
      RecebimentoProdutos = nullptr;
      throw;
    }
    RecebimentoProdutos = nullptr;
    // Thrown inside the outer try so that a refusal gets the prefix too: "recusado" reaches the
    // operator as "Erro ao comunicar com o WebHooks \rrecusado".
    if (resposta != "OK") throw rtl::Exception(resposta);
  } catch (const std::exception& e) {
    throw rtl::Exception(std::string("Erro ao comunicar com o WebHooks \r") + e.what());
  }
}

void TF_Recepcao_Produto::B_EncerraClick(ui::Component*) {
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  const double id = MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat();
  const std::string id_texto = MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsString();
  if (B_Encerra->Caption() == kEncerrar)
    Encerra(id, id_texto);
  else
    DesfazEncerramento(id, id_texto);
}

void TF_Recepcao_Produto::Encerra(double id, const std::string& id_texto) {
  if (ui::MessageDlg("Confirma encerramento ?", ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;

  // Open pallets holding boxes of the reception, one row per pallet and product.
  std::vector<rtl::Variant> pallets;
  std::string lista;
  {
    auto q = NovaConsulta();
    // DISTINCT works on pallet and product together, so a pallet holding two products comes twice:
    // pallets 5 (two products) and 6 (one) are listed as "5, 5, 6". The repeated id does no harm
    // in the IN below.
    q->SQL().Add("SELECT /*PRG #314*/ DISTINCT P.ID_PALLET, IRP.ID_RECEPCAO_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO");
    q->SQL().Add("  FROM MORVO_PCP.PALLET P, MORVO_VEN.ITEM_RECEPCAO_PRODUTO IRP, MORVO_VEN.PRODUTO PR");
    q->SQL().Add(" WHERE IRP.ID_PALLET = P.ID_PALLET AND PR.SEQUENCIAL_PRODUTO = IRP.SEQUENCIAL_PRODUTO");
    q->SQL().Add("   AND P.SITUACAO = 'I' AND IRP.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
    q->SQL().Add(" ORDER BY P.ID_PALLET, PR.CODIGO_PRODUTO");
    q->ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(id);
    q->Open();
    for (; !q->Eof(); q->Next()) {
      if (!lista.empty()) lista += ", ";
      lista += q->FieldByName("ID_PALLET").AsString();
      pallets.push_back(q->FieldByName("ID_PALLET").Value());
    }
  }
  if (!lista.empty()) {
    const std::string pergunta = "Antes de Encerrar a Recepção é necessário Encerrar os seguintes Pallets: " + lista +
                                 ".\r\rDeseja encerrá-los agora ?";
    if (ui::MessageDlg(pergunta, ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo) != ui::mrYes) return;
    // The ids go in as binds, one statement for them all.
    auto q = NovaConsulta();
    std::string nomes;
    // Three rows give ":P0, :P1, :P2"; the second loop binds the same names by the same index.
    for (size_t i = 0; i < pallets.size(); ++i) nomes += (i ? ", :P" : ":P") + std::to_string(i);
    q->SQL().Add("UPDATE /*PRG #314*/ MORVO_PCP.PALLET SET SITUACAO = 'C'");
    q->SQL().Add(" WHERE ID_PALLET IN (" + nomes + ")");
    for (size_t i = 0; i < pallets.size(); ++i) q->ParamByName("P" + std::to_string(i)).SetValue(pallets[i]);
    // The pallets are closed before the remaining checks, and a later return or Abort in this
    // method does not reopen them.
    q->ExecSQL();
  }

  // The window's result is not read. Whether the close goes on is decided by the new count in
  // PermiteEncerrar, which ends it without a message if something is still unjustified.
  if (!VerificaSeExisteJustificativa(id)) {
    auto* janela = ui::Create<TF_Recepcao_Produto_Inconsistencias>(this, this);
    F_Recepcao_Produto_Inconsistencias = janela;
    try {
      janela->ShowModal();
    } catch (...) {
      F_Recepcao_Produto_Inconsistencias = nullptr;
      janela->Free();
      throw;
    }
    F_Recepcao_Produto_Inconsistencias = nullptr;
    janela->Free();
  }
  if (!PermiteEncerrar("ENCERRAR", id)) return;
  VerificaEtiquetasIncompletas(id);
  // Runs before Edit, so a false answer leaves the header unchanged in both the cache and the
  // database.
  if (IntegracaoProtheusAtiva() && !ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, id_texto, 0, "")) return;

  MainTable.Edit();
  MainTable.FieldByName("Data Encerramento").SetAsDateTime(DataHoraServidor());
  MainTable.FieldByName("Usuário Encerramento").SetAsString(UsuarioAtual());
  MainTable.FieldByName("Data Desfaz Encerramento").Clear();
  MainTable.FieldByName("Usuario Desfaz Encerramento").Clear();
  // Post only reaches the list's cache; the database row stays open until AplicaCabecalho. That
  // gap is what lets the webhook refuse the change first.
  MainTable.Post();

  try {
    EnviaWebhookRecepcao(id_texto, "I");
  } catch (const std::exception& e) {
    DesfazNoCache();
    ui::MessageDlg(e.what(), ui::MsgDlgType::Error, ui::mbOK);
    return;
  }
  AplicaCabecalho(true);
  // Reached only after a successful commit, since AplicaCabecalho throws again when it fails.
  MantemLinhaAtual();
}

void TF_Recepcao_Produto::DesfazEncerramento(double id, const std::string& id_texto) {
  if (ui::MessageDlg("Confirma desfazer encerramento ?", ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo) !=
      ui::mrYes)
    return;
  if (MainTable.FieldByName("TIPO_DOCUMENTO").AsString() == "N") {
    auto q = NovaConsulta();
    q->SQL().Add("SELECT /*PRG #314*/ NE.SITUACAO, P.RECEPCAO_FISICA");
    q->SQL().Add("  FROM MORVO_VEN.RECEPCAO_PRODUTO RP");
    q->SQL().Add("  JOIN MORVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = RP.ID_ENTIDADE");
    q->SQL().Add("  JOIN MORVO_MAT.NOTA_ENTRADA NE ON NE.NOTA_ENTRADA = RP.NUMERO_NOTA_ENTRADA");
    q->SQL().Add("   AND NE.SERIE = RP.SERIE AND NE.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR");
    q->SQL().Add("  LEFT JOIN MORVO_MAT.NOTA_ENTRADA_PARAMETROS P ON P.CODIGO_EMPRESA = RP.CODIGO_EMPRESA");
    q->SQL().Add(" WHERE RP.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
    q->ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(id);
    q->Open();
    // Both conditions must hold. The LEFT JOIN gives a null RECEPCAO_FISICA for a company without
    // parameters, and then, as when no invoice is found, the reopening goes on.
    if (!q->IsEmpty() && q->FieldByName("SITUACAO").AsString() == "F" &&
        q->FieldByName("RECEPCAO_FISICA").AsString() == "O") {
      ui::MessageDlg(kNotaFechada, ui::MsgDlgType::Warning, ui::mbOK);
      rtl::Abort();
    }
  }
  // With "DESFAZER" the answer is true for each document type, so unjustified rows do not hold
  // back a reopening.
  if (!PermiteEncerrar("DESFAZER", id)) return;
  if (IntegracaoProtheusAtiva() && !ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, id_texto, 2, "")) return;

  MainTable.Edit();
  MainTable.FieldByName("Data Encerramento").Clear();
  MainTable.FieldByName("Usuário Encerramento").Clear();
  MainTable.FieldByName("Data Desfaz Encerramento").SetAsDateTime(DataHoraServidor());
  MainTable.FieldByName("Usuario Desfaz Encerramento").SetAsString(UsuarioAtual());
  // The printed mark is cleared in the same Post, so it is given back together with the dates if
  // the service refuses.
  MainTable.FieldByName("IMPRESSO").SetAsInteger(0);
  MainTable.Post();

  try {
    EnviaWebhookRecepcao(id_texto, "D");
  } catch (const std::exception& e) {
    DesfazNoCache();
    ui::MessageDlg(e.what(), ui::MsgDlgType::Error, ui::mbOK);
    return;
  }
  AplicaCabecalho(false);
  MantemLinhaAtual();
}

// Writes the cached header in a transaction, starting one only if none is open. On failure it
// rolls back, cancels the cached change and throws again, so the caller's next step is skipped.
// mostra_erro only decides whether the message is also shown here.
void TF_Recepcao_Produto::AplicaCabecalho(bool mostra_erro) {
  data::Database* db = MainTable.GetDatabase();
  try {
    if (db && !db->InTransaction()) db->StartTransaction();
    MainTable.ApplyUpdates();
    if (db && db->InTransaction()) db->Commit();
    // The cached change is marked as written only after the commit; done earlier, a failed commit
    // would leave nothing for CancelUpdates to take back.
    MainTable.CommitUpdates();
  } catch (const std::exception& e) {
    // A lost connection fails the rollback too; the server has undone the
    // transaction by itself then.
    try {
      if (db && db->InTransaction()) db->Rollback();
    } catch (const std::exception&) {
    }
    MainTable.CancelUpdates();
    if (mostra_erro) ui::MessageDlg(e.what(), ui::MsgDlgType::Error, ui::mbOK);
    throw;
  }
  // The list has not moved to another record, so the scroll handler is called by hand to bring the
  // controls in line with the changed row.
  MainTableAfterScroll(MainTable);
}

// A change the service refused is given back in the cache: left logged, the
// next save of any row of the list would write it without its document.
void TF_Recepcao_Produto::DesfazNoCache() {
  MainTable.RevertRecord();
  MainTableAfterScroll(MainTable);
}

// Reads the list again and returns to the same reception. If the row is no longer in the list the
// bookmark is not valid and the cursor stays where Open left it. Errors are swallowed here: the
// header has been committed by then.
void TF_Recepcao_Produto::MantemLinhaAtual() {
  try {
    const data::Bookmark marca = MainTable.GetBookmark();
    MainTable.Close();
    MainTable.Open();
    if (MainTable.BookmarkValid(marca)) MainTable.GotoBookmark(marca);
  } catch (const std::exception&) {
  }
}
