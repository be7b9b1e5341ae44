// The detail window's header routines that the list, the validation and the
// recording read.
#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "reception/Consulta.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

// One row from either table is enough. UNION ALL may return the same number twice, which does no
// harm because only emptiness is tested.
bool TF_Recepcao_Produto_Detalhe::ExisteRomaneio(double seqRomaneio) {
  reception::Consulta q(
      "SELECT /*PRG #315*/ R.SEQUENCIAL_ROMANEIO FROM MORVO_VEN.ROMANEIO R "
      "WHERE R.SEQUENCIAL_ROMANEIO = :SEQ_ROMANEIO "
      "UNION ALL "
      "SELECT C.SEQUENCIAL_ROMANEIO FROM MORVO_VEN.CONSISTENCIA_ITEM_RECEPCAO C "
      "WHERE C.SEQUENCIAL_ROMANEIO = :SEQ_ROMANEIO");
  q.ParamByName("SEQ_ROMANEIO").SetValue(seqRomaneio);
  q.Open();
  return !q.IsEmpty();
}

double TF_Recepcao_Produto_Detalhe::BuscaProximaSequenceCaixa() {
  return ProximoValorSequencia("MORVO_PCP.SQ_NUMERO_CAIXA");
}

bool TF_Recepcao_Produto_Detalhe::RecepcaoEncerrada(double id) {
  reception::Consulta q(
      "SELECT /*PRG #315*/ R.DATA_ENCERRAMENTO FROM MORVO_VEN.RECEPCAO_PRODUTO R "
      "WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
  q.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(id);
  q.Open();
  // A reception that is not found counts as not closed, the same as one whose closing date is
  // null.
  return !q.IsEmpty() && !q.Fields(0).IsNull();
}

bool TF_Recepcao_Produto_Detalhe::CategoriaPorFaixaPeso(double codigo_categoria) {
  reception::Consulta q(
      "SELECT /*PRG #315*/ C.CLASSIFICAR_POR_FAIXA_PESO FROM MORVO_VEN.CATEGORIA_RECEPCAO_PRODUTO C "
      "WHERE C.CODIGO_CATEGORIA = :CODIGO_CATEGORIA");
  q.ParamByName("CODIGO_CATEGORIA").SetValue(codigo_categoria);
  q.Open();
  // Only a stored 1 counts as yes; an unknown category, a null flag or another number gives false.
  return !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsFloat() == 1;
}

int TF_Recepcao_Produto_Detalhe::SifFornecedor(std::string_view codigo_entidade) {
  reception::Consulta q(
      "SELECT /*PRG #315*/ NVL(F.SIF, 0) SIF FROM MORVO_MAT.FORNECEDOR F "
      "JOIN MORVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE");
  q.ParamByName("CODIGO_ENTIDADE").SetValue(std::string(codigo_entidade));
  q.Open();
  // A missing supplier raises an error, while a supplier with a null SIF returns 0. DBEdit1Exit
  // relies on this and catches the error for entities that are not suppliers.
  if (q.IsEmpty())
    throw rtl::EDatabaseError("Fornecedor da entidade " + std::string(codigo_entidade) + " não encontrado.");
  return q.Fields(0).AsInteger();
}

void TF_Recepcao_Produto_Detalhe::AtualizaGradesItens() {
  // With the list closed there is no current reception, so a null id is bound instead of reading a
  // field.
  const rtl::Variant id =
      lista_->MainTable.Active() ? lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value() : rtl::Variant::Null();
  for (data::Query* q : {&Q_Item_Recepcao_Produto, &Q_Item_Recepcao_Material}) {
    // An open query keeps its old rows, so each one is closed before the new id is bound and then
    // opened again.
    q->Close();
    q->ParamByName("ID_RECEPCAO_PRODUTO").SetValue(id);
    q->Open();
  }
}
