/*
 * Decides whether a received box may leave its pallet and reopens the pallet when that is needed.
 * One query brings the pallet's state and the number of another incomplete pallet for the same
 * product, return lot and reception; these two values choose between a plain yes, a question and
 * an error. The update runs on the shared session without a commit, so the caller's rollback also
 * undoes the reopening.
 */
#include "reception/EstornoPallet.h"

#include <string>

#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"
#include "reception/Consulta.h"

bool LiberaPalletEstorno(double id_item_recepcao_produto) {
  // NVL on both sides lets two null lots or receptions match, which a plain equality would not.
  // The outer NVL turns "no other pallet" into 0, the value tested below.
  reception::Consulta pallet(
      "SELECT /*PRG #316*/ P.SITUACAO, P.ID_PALLET, NVL((SELECT MAX(O.ID_PALLET) FROM MORVO_PCP.PALLET O WHERE "
      "O.ID_PALLET <> P.ID_PALLET AND O.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND O.ORIGEM = 'R' AND O.SITUACAO = "
      "'I' AND NVL(O.ID_LOTE_DEVOLUCAO, 0) = NVL(P.ID_LOTE_DEVOLUCAO, 0) AND NVL(O.ID_RECEPCAO_PRODUTO, 0) = "
      "NVL(P.ID_RECEPCAO_PRODUTO, 0)), 0) EXISTE_PALLET_POSTERIOR FROM MORVO_PCP.PALLET P JOIN "
      "MORVO_VEN.ITEM_RECEPCAO_PRODUTO IRP ON IRP.ID_PALLET = P.ID_PALLET WHERE IRP.ID_ITEM_RECEPCAO_PRODUTO = "
      ":ID_ITEM_RECEPCAO_PRODUTO");
  pallet.ParamByName("ID_ITEM_RECEPCAO_PRODUTO").SetAsFloat(id_item_recepcao_produto);
  pallet.Open();
  // The join goes through the item's ID_PALLET, so an item on no pallet gives no row.
  if (pallet.IsEmpty()) return true;
  const std::string situacao = pallet.FieldByName("SITUACAO").AsString();
  if (situacao == "I") return true;
  const double id = pallet.FieldByName("ID_PALLET").AsFloat();
  const double posterior = pallet.FieldByName("EXISTE_PALLET_POSTERIOR").AsFloat();
  if (situacao == "C" && posterior == 0) {
    if (ui::MessageDlg(
            "Atenção! Esta operação irá reabrir o Pallet (" + rtl::FormatFloat("0", id) + "). Deseja reabrir ?",
            ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
      return false;
    reception::Consulta reabre("BEGIN UPDATE MORVO_PCP.PALLET SET SITUACAO = 'I' WHERE ID_PALLET = :ID_PALLET; END;");
    reabre.ParamByName("ID_PALLET").SetAsFloat(id);
    reabre.ExecSQL();
    return true;
  }
  ui::MessageDlg("Atenção! Não é possível estornar esta etiqueta pois já existe o Pallet (" +
                     rtl::FormatFloat("0", posterior) + ") iniciado. Encerre ou Estorne o mesmo para prosseguir!",
                 ui::MsgDlgType::Error, ui::mbOK);
  return false;
}
