// The compact transit guides with observation lines: a fixed block of item
// lines per page, a page block of the window at every page break and once
// at the end. The run:
//
//   the first row's consignee and destination (per guide); the batches of
//   every key-0 order stamped once when Q_Relatorio has rows;
//   per row: the page break when the page is full (block, new page, page
//   totals zeroed, also in the window), the item line, the page totals,
//   next row, the window's first-row consignee and destination and page
//   totals, then VerificaDiversos;
//   one fill line of "*", then each line of Memo1 at column 6 behind six
//   blanks, "OBS : " on the first and on each page's first; the last block.
//
// These guides print no "CONTINUA...". Errors of the window and of the
// stamping reach the caller; what was printed and stamped stays.
#pragma once

#include <functional>

#include "host/print_request.h"

// How a guide takes the consignee from the first row.
enum class ConsignatarioGuia {
  Coluna,            // CONSIGNATARIO
  EditOuColuna,      // edit_consignatario as typed when not blank, else the column
  EditAparadoOuColuna,  // the same, trimmed
};

struct GuiaCompacta {
  int primeira_linha;  // F
  // Lines a page holds under the block it will get (read at every test).
  std::function<int(TF_CertificadoInspecao&)> linhas_pagina;
  int descricao, peso, quantidade, natureza;  // item columns
  int coluna_estrelas;                        // of the fill line of 73 "*"
  ConsignatarioGuia consignatario;
  // The fill line only after a row and when Memo1 has lines or fewer than
  // 9 rows were printed (else: when Memo1 has lines or the page has room).
  bool estrelas_apos_poucas_linhas = false;
  std::function<void(TF_CertificadoInspecao&)> bloco;
  int estrelas = 73;  // the fill line's length
};

void RunGuiaCompacta(TF_CertificadoInspecao& j, const GuiaCompacta& guia);

// IMPRIME_DADOS_CERTIFICADO 1 and SOMA_FRETE_NOTA 0: the short block.
bool BlocoCurtoGuia(TF_CertificadoInspecao& j);

// The guides, on the window the host lent.
void ImprimeGuiaTransitoCalvesi(TF_CertificadoInspecao*& janela);
void ImprimeGuiaTransitoYarrick(TF_CertificadoInspecao*& janela);
// Calvesi-Demerin: its own frame, with sender, shipper and guide date kept
// from the first row.
void ImprimeGuiaTransitoCalvesiDemerin(TF_CertificadoInspecao*& janela);
// Pellor's memo takes the first row's order observation for the run and
// ends as its former lines joined into one, also when the run fails.
void ImprimeGuiaTransitoPellor(TF_CertificadoInspecao*& janela);
