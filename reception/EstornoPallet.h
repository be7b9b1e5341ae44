// The pallet rule of a received box taken out again, shared by the products
// dialog's deletion and the reversal window: a box on a complete pallet may
// only leave when no later pallet of the same product and reception has been
// started, and then only by reopening its pallet. Shared session, user-
// interface thread.
#pragma once

// True when the box of that reception item may be taken out: it is on no
// pallet or on an incomplete one ("I"), or its complete pallet has no later
// open pallet and the operator agrees to reopen it (it is then set back to
// "I" in the caller's transaction, never committed here). False after the
// operator's No, or after the error naming the later pallet; nothing changes
// then. Database errors go on.
bool LiberaPalletEstorno(double id_item_recepcao_produto);

// The block statement that frees the first RFID tag (lowest id) linked to a
// box row of the reception item :ID_ITEM_RECEPCAO_PRODUTO; before the item's
// deletion, which takes its box rows with it.
inline constexpr const char* kLiberaTagItem =
    "UPDATE MORVO_PCP.TAG_RFID SET ID_LOTE_ENTRADA = NULL WHERE ID_TAG_RFID = (SELECT MIN(T.ID_TAG_RFID) FROM "
    "MORVO_PCP.TAG_RFID T JOIN MORVO_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = T.ID_LOTE_ENTRADA WHERE "
    "L.ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO); ";
