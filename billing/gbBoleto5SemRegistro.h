// The unregistered slip ("CNR") of bank 399: logos of 399 and 356, a
// Parcela box beside the due date, the beneficiary's address on the payer's
// receipt and the older vocabulary. No bar-code repaint of its own.
#pragma once

#include "billing/gbBoleto5.h"

class TBoletoSemRegistro : public TBoletoLayout {
 public:
  TBoletoSemRegistro();
};

TGeometriaBoleto GeometriaBoletoSemRegistro();
