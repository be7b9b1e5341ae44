// Bank 104's record layouts, the 240-position file's six and the
// 400-position file's three, for checking that each is whole. The writers
// and readers are TgbBanco104's (billing/gbCob104.h).
#pragma once

#include <vector>

#include "billing/gbRemessaCampos.h"

namespace gbcob {

std::vector<LayoutRegistro> LayoutsRemessa104();

}  // namespace gbcob
