// The full-page certificates of the plants with forms of their own, on the
// full-page engine (U_CertificadoPaginaInteira.h): the Gelvado variants
// Rasquel and Oxvale, and the Velindra and Ombrela layouts.
#pragma once

#include "host/print_request.h"

// One geometry for both edibility outcomes, today's date without a typed
// one; Rasquel prints the truck's own plate.
void ImprimeCertificadoGelvadoRasquel(TF_CertificadoInspecao*& janela);
// Oxvale also cuts the consignee, marks a missing sealing time, prints a
// two-digit year and moves some items of its first and last frames.
void ImprimeCertificadoGelvadoOxvale(TF_CertificadoInspecao*& janela);
// The Gelvado form four columns to the right with its own body and date
// line; the shipper of the inedible document by company.
void ImprimeCertificadoVelindra(TF_CertificadoInspecao*& janela);
// Sets up its own page; a fixed sender and the truck's own plate.
void ImprimeCertificadoOmbrela(TF_CertificadoInspecao*& janela);
