// The slip of bank 021: the Banestes logo in every band and the ASBACE key
// below the instructions of each form band.
#pragma once

#include "billing/gbBoleto5.h"

class TBoleto021 : public TBoleto {
 public:
  TBoleto021();
};

TGeometriaBoleto GeometriaBoleto021();
