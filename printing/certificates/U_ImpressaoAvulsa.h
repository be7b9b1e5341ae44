// What the stand-alone certificate and transit guide share: a run over the
// stand-alone window with its header values read once, page totals, the
// product row and today's date items. Each layout adds its geometry.
#pragma once

#include <cstdint>
#include <string>

#include "host/print_request.h"

class ExecucaoAvulsa {
 public:
  ExecucaoAvulsa(TF_CertificadoInspecaoAvulsa*& janela, int primeira_linha);

  // Rewinds Q_Certificado_Avulsa and reads consignee, destination, sender
  // and shipper, which stay as read for the whole run.
  void Inicia();
  bool FimProdutos() const { return janela_->Q_Certificado_Avulsa().Eof(); }
  // The current product row at the current row (weight at column 76,
  // width 15); adds it to the page totals, moves the query on, keeps the
  // row as the last printed and goes one row down.
  void ImprimeProduto(int col_descricao, int col_volume, int largura_volume, int col_natureza);
  // Today's day ("dd"), month name and year (`formato_ano`) in font set 16.
  void ImprimeData(int linha, int col_dia, int col_mes, int col_ano, const char* formato_ano);
  // New page: back to the first row, page totals cleared.
  void NovaPagina();

  void Imp(int linha, int coluna, const std::string& texto, uint16_t fonte = 64);
  TF_CertificadoInspecaoAvulsa& Janela() { return *janela_; }
  int Usadas() const { return linha - primeira_linha_; }

  std::string consignatario, destino, remetente, embarcador;
  double total_peso = 0, total_volume = 0;
  int linha;
  int ultima_linha = 0;  // 0 until a product row is printed

 private:
  TF_CertificadoInspecaoAvulsa*& janela_;
  int primeira_linha_;
};
