// The medium certificates Tranzo, Tranzo-para and Ferlinx: a band of product
// rows, a fill line, the body observation (and the degrees line of the Tranzo
// forms), and a frame at the foot of every page; "CONTINUA..." on the pages a
// full band closes.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "host/print_request.h"

void ImprimeCertificadoTranzo(TF_CertificadoInspecao*& janela);
void ImprimeCertificadoTranzoPara(TF_CertificadoInspecao*& janela);
void ImprimeCertificadoFerlinx(TF_CertificadoInspecao*& janela);

// The page model these certificates share with the medium transit guides:
// the band of product rows from the first line, the layout's page break when
// a band is full (line and page totals then restart), and the fill line.
struct BandaMedia {
  int primeira_linha, linhas_pagina;
  int descricao, peso, largura_peso, quantidade, largura_quantidade, natureza;
  uint16_t fonte_valores;  // weight, quantity and kind of volume; 0 the default font
  int coluna_preenche, tamanho_preenche;
  uint16_t fonte_preenche;
  const char* coluna_quantidade = "QUANTIDADE";
  const char* coluna_natureza = "NATUREZA_VOLUME";
  int largura_descricao = 0;  // 0: the whole description
};

class PaginaMedia {
 public:
  // `quebra` prints the frame and starts the new page.
  PaginaMedia(TF_CertificadoInspecao& j, host::ReportComponent& rd, const BandaMedia& g, std::function<void()> quebra)
      : linha(g.primeira_linha), j_(j), rd_(rd), g_(g), quebra_(std::move(quebra)) {}

  int Usadas() const { return linha - g_.primeira_linha; }
  bool NoInicio() const { return linha == g_.primeira_linha; }
  // The page break when the band is full.
  void TestaPagina();
  // The rows of Q_Relatorio from where it stands, VerificaDiversos after each;
  // `antes`, when given, runs before each row's page test.
  void Produtos(const std::function<void()>& antes = nullptr);
  // When `condicao` holds: the page break if due, then the fill line unless
  // the page is still empty.
  void Preenche(bool condicao);

  int linha, ultima_linha = 0;
  double peso = 0, quantidade = 0;
  // When set, runs after each product row (the query already on the next
  // row, `linha` past the product) and before VerificaDiversos.
  std::function<void()> apos_linha;

 private:
  TF_CertificadoInspecao& j_;
  host::ReportComponent& rd_;
  const BandaMedia& g_;
  std::function<void()> quebra_;
};
