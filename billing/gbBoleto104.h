// The slip of bank 104: one logo per band, no CIP boxes, the typed line in
// the payer's receipt header and the bank's service note below it.
#pragma once

#include "billing/gbBoleto5.h"

class TBoleto104 : public TBoleto {
 public:
  TBoleto104();
};

// The 104 layout's table: the general one with its changes.
TGeometriaBoleto GeometriaBoleto104();
