// Rotinas: the shipping library's small routines of the station.
#pragma once

#include "platform/rtl/variant.h"

// IfEqual when A and B are equal by the runtime's variant "=" (rtl::VarEquals:
// numbers by value, texts converted to the other's kind), else IfDifferent;
// Null when A and B cannot be compared. Never throws.
rtl::Variant IIF(const rtl::Variant& A, const rtl::Variant& B, const rtl::Variant& IfEqual,
                 const rtl::Variant& IfDifferent);

namespace ui {
class ClientSocket;
}

// The station's network scale: waits 300 ms and serves the event loop,
// twice, on the library's clock, so a connection begun just before can
// finish; true when the socket is then connected, else the warning box
// naming host and port, and false.
bool VerificarConexaoBalanca(ui::ClientSocket& socket);
