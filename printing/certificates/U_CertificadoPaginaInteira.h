// The full-page engine: one printed form per page, a body of product lines
// from line F and a frame of shipment data, page totals, place and date
// below it. A member of the family (a certificate or transit-guide layout)
// is data, a MembroPaginaInteira, plus a few hooks; RunPaginaInteira runs
// the one algorithm on it:
//
//   edibility of the order under Q_Relatorio picks the member's layout;
//   header values from the first row (consignee, shipper, sender, date);
//   the observation from Memo1 and the first row, b lines of W characters
//   reserved at the foot of the first page's body (e = F + N - 1 - b);
//   per row: stamp, page break when the body is full (frame, new page),
//   the product line, page totals, next row, VerificaDiversos, and after
//   row N - b the observation;
//   after the last row the observation again from the last row (unless the
//   run ended on row N - b), fill lines down to e, the observation below,
//   pages as long as text remains; the last frame.
//
// A frame reads Q_Relatorio's current row: the next page's first row at a
// break inside the loop, the last row after it (the query keeps its last
// row as current at its end). Text with no line reserved for it (over the
// bands, or rebuilt from the last row after an empty first one) gets the
// lines it needs, at most N, so the run always ends and nothing overlaps.
//
// The member's tables and hooks must outlive the run. Errors of the window
// or of the steps' statements leave the run unchanged; the silent abort of
// the edibility check comes before anything is printed or stamped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/print_request.h"
#include "printing/certificates/U_PassosCertificado.h"

// Lines and widths of one page layout.
struct GeometriaPaginaInteira {
  int primeira_linha;     // F
  int linhas_corpo;       // N
  int largura_observacao; // W
  int faixas = 8;         // the bands: 1 .. faixas lines of W characters
  int coluna_base = 0;    // added to every column of the tables
};

// Columns of a body line.
struct CorpoPaginaInteira {
  int descricao, peso, quantidade, natureza;
  int observacao, preenchimento;
  int largura_peso = 15, largura_quantidade = 10;
  char32_t caractere_preenchimento = U'x';
  int tamanho_preenchimento = 120;
};

// The items a frame may print; a member's frame table lists those it
// prints, in its order, at its positions.
enum class ItemMoldura {
  Notas, Serie, PesoPagina, QuantidadePagina, Graus, PontoEmbarque, Remetente, Marca, Consignatario,
  EstabelecimentoOrigem, Embarcador, Veiculo, Destino, HoraLacre, NumeroLacre, Vias, Local, Dia, Mes, Ano,
};

struct PosicaoMoldura {
  ItemMoldura item;
  int linha, coluna;
};

// One page layout: geometry, body columns and the frame table.
struct LayoutPaginaInteira {
  GeometriaPaginaInteira geometria;
  CorpoPaginaInteira corpo;
  std::vector<PosicaoMoldura> moldura;
};

// How a member stamps the batches: before every row, or once before the
// first row for that row's order and product.
enum class CarimboPaginaInteira { PorLinha, PrimeiraLinha };

// The frame being printed: at a break inside the row loop, at a break of the
// last page's lines, or the last one.
enum class TipoMoldura { PaginaCheia, QuebraFinal, Final };

class ExecucaoPaginaInteira;

// A member of the family. Its hooks may be empty: the engine's rule holds.
struct MembroPaginaInteira {
  const LayoutPaginaInteira* comestivel;      // the first COMESTIVEL value is 1
  const LayoutPaginaInteira* nao_comestivel;  // any other value
  DataReserva data = DataReserva::ColunaDataEmissao;  // the date without edit_data_emissao
  CarimboPaginaInteira carimbo = CarimboPaginaInteira::PorLinha;
  const char* tag_comestivel = "";      // after the edibility query's SELECT word
  const char* tag_carimbo = "";         // after the stamping loop's SELECT word
  const char* tag_carimbo_update = "";  // after its UPDATE word
  uint16_t fonte = 64;
  OrigemLocal local = OrigemLocal::EmpresaAlinhada30;
  bool ano_quatro_digitos = true;
  VarianteObservacao observacao = VarianteObservacao::A;
  bool le_remetente = true;  // the sender of the first row, else none
  // "CONTINUA..." at a page break, where the member prints it (a column of
  // the tables: the column base is added); none for the Gelvado forms.
  std::optional<Posicao> continua;

  // Page set-up on the component, before the first print: once the
  // edibility query found a row (Ombrela), or before that query, so that it
  // stays on the component after its abort too (the Tressalo guide).
  std::function<void(host::ReportComponent&)> prepara_pagina;
  bool prepara_antes_comestivel = false;
  // The text of a frame item in place of the engine's (the vehicle item,
  // the shipper, a column of its own); nullopt keeps the engine's.
  std::function<std::optional<std::optional<std::string>>(ExecucaoPaginaInteira&, ItemMoldura)> item_moldura;
  // The column of a frame item in place of its table's.
  std::function<int(ExecucaoPaginaInteira&, const PosicaoMoldura&)> coluna_moldura;
  // After the header values of the first row (Q_Relatorio on it).
  std::function<void(ExecucaoPaginaInteira&)> valores_iniciais;
  // Before each frame (a member that reopens Q_SIF, say).
  std::function<void(ExecucaoPaginaInteira&)> antes_moldura;
  // The next observation line cut from the text (the engine: the first W
  // characters trimmed, without line breaks).
  std::function<std::string(std::string&, int)> peca_observacao;
};

// The state of one run, for the hooks.
class ExecucaoPaginaInteira {
 public:
  ExecucaoPaginaInteira(TF_CertificadoInspecao*& janela, const MembroPaginaInteira& membro);
  void Executa();

  TF_CertificadoInspecao& Janela() { return *janela_; }
  host::ReportComponent& Relatorio() { return janela_->RDprint1(); }
  const LayoutPaginaInteira& Layout() const { return *layout_; }

  // Header values of the first row.
  std::string consignatario, embarcador, remetente;
  rtl::DateTime data_emissao{};
  // Page totals of the page being written.
  double peso_pagina = 0, quantidade_pagina = 0;
  TipoMoldura moldura = TipoMoldura::PaginaCheia;

 private:
  int F() const { return layout_->geometria.primeira_linha; }
  int N() const { return layout_->geometria.linhas_corpo; }
  int W() const { return layout_->geometria.largura_observacao; }
  int Col(int coluna) const { return coluna + layout_->geometria.coluna_base; }
  void Imp(int linha, int coluna, const std::string& texto);
  void Carimba();
  void LinhaProduto();
  void LinhaObservacao();
  void Moldura(TipoMoldura tipo);
  void QuebraPagina(TipoMoldura tipo);
  std::optional<std::string> TextoItem(ItemMoldura item);
  int LinhasObservacao(size_t tamanho) const;

  TF_CertificadoInspecao*& janela_;
  const MembroPaginaInteira& membro_;
  const LayoutPaginaInteira* layout_ = nullptr;
  int c_ = 0, d_ = 0, e_ = 0, b_ = 0;
  std::string observacao_;
};

// Runs the engine for a member on the window the host lent.
void RunPaginaInteira(TF_CertificadoInspecao*& janela, const MembroPaginaInteira& membro);
