// The compact engine: a page of a fixed number of item lines in the upper
// part of the form and, on every page, a page block of shipment data, page
// totals, place and date below them. A member of the family (a certificate
// or the Daplio transit guide) is data, a MembroCompacto, plus a few hooks;
// RunCompacto runs the one algorithm on it:
//
//   the edibility of the key-0 orders (members that check it; no product
//   is the silent abort, before anything is printed or stamped) picks the
//   member's layout; the first row's consignee and destination, or the
//   values a member keeps; the batches of every selected order stamped
//   once, before the first item;
//   per row: the page break when the page is full (page block, its move of
//   the current line, "CONTINUA...", new page, totals reset), the item line,
//   the page totals, next row, and the window's first-row values and page
//   totals, then VerificaDiversos;
//   the observation in padded chunks, each after the page-full test, fill
//   lines to the end of the item block; the last page block.
//
// A page block reads Q_Relatorio's current row: the next page's first row
// at a break, the last row at the end. Page totals restart on every page,
// so the window holds the last page's totals when the run returns.
//
// The member's tables and hooks must outlive the run. Errors of the window
// or of the steps' statements reach the caller unchanged; what was printed
// and stamped before stays.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/print_request.h"
#include "platform/rtl/datetime.h"
#include "printing/certificates/U_PassosCertificado.h"

// Columns of an item line, as printed: a member whose column base K is
// fixed has it (and its column shift) in its columns; one whose base is
// read at run time gives it through MembroCompacto::coluna_base.
struct ColunasItemCompacto {
  int descricao, peso, quantidade, natureza;
  int largura_peso = 15, largura_quantidade = 9;
};

// The items a page block may print; a member's block table lists those it
// prints, in its order, at its positions.
enum class ItemBlocoCompacto {
  Notas, Serie, PesoPagina, QuantidadePagina, Graus, PontoEmbarque, Marca, EstabelecimentoOrigem,
  Veiculo,         // "RODOVIARIO - " + PLACA_VEICULO
  MeioTransporte,  // MEIO_TRANSPORTE
  HoraLacre, NumeroLacre, Remetente, Consignatario, Embarcador, Destino,
  EmbarcadorLinha,     // edtEmbarcador under the split, else the row's EMBARCADOR
  EmbarcadorGuardado,  // the kept shipper, split or not
  Rodoviario,          // "RODOVIARIO"
  MarcaDesdobrada,     // edtMarca, only under the split
  MarcaLinha,          // MARCA, only without the split
  Vias,            // only above zero
  ViasSempre,      // also when zero
  Local, Dia, Mes, Ano,
};

struct PosicaoBlocoCompacto {
  ItemBlocoCompacto item;
  int linha, coluna;
  uint16_t fonte = 64;
};

// One page layout: the item block's lines, the item columns and the page
// block. The block's lines are where it prints when the current line stands
// at `linha_bloco` after the block's move; it follows the current line from
// there. Without `linha_bloco` the block prints at its fixed lines.
struct LayoutCompacto {
  int primeira_linha;  // F
  int linhas_pagina;   // N: the page is full when N lines are used
  ColunasItemCompacto item;
  std::vector<PosicaoBlocoCompacto> bloco;
  std::optional<int> linha_bloco;
};

// The observation of the padded form: variant B joined as the member joins
// it, chunks of `largura` characters padded with "*" at `coluna`, then fill
// lines of `largura` "*" at the same column.
struct ObservacaoCompacta {
  JuncaoB juncao;
  int largura;
  int coluna;
};

// Brascio's validity line under an item: the row's trimmed
// producao_validade_produto padded with "*" to `largura`, at `coluna`, when
// CheckBox1 is checked.
struct LinhaValidadeCompacta {
  int coluna;
  int largura;
};

class ExecucaoCompacta;

// A member of the family. Its hooks may be empty: the engine's rule holds.
struct MembroCompacto {
  const LayoutCompacto* comestivel;      // the edible value is 1, or no check
  const LayoutCompacto* nao_comestivel;  // any other value
  // The edibility check's program tag; none: the member runs no check.
  std::optional<std::string_view> tag_comestivel;
  std::string_view tag_carimbo;  // after the stamping loop's SELECT word
  // Consignee, sender, shipper and document date kept from the first row:
  // the edits when not blank, else the columns; the date edit_data_emissao,
  // else today. Without, the consignee is the first row's CONSIGNATARIO and
  // sender and shipper come from the current row.
  bool guarda_cabecalho = false;
  size_t largura_consignatario = 0;  // cut the consignee to it (0: whole)
  // The origin item prints only when calculo_faturamento is not METODO_C.
  bool origem_fora_metodo_c = false;
  bool data_do_dia = false;  // the block's date is today's, not the kept one
  bool ano_quatro_digitos = false;
  OrigemLocal local = OrigemLocal::Nenhum;
  ObservacaoCompacta observacao;
  std::optional<LinhaValidadeCompacta> validade;
  // The page break before a row leaves room for its validity line.
  bool reserva_validade = false;
  // The block closes and opens Q_SIF again, printing nothing from it.
  bool reabre_sif = false;
  int coluna_continua;
  // "CONTINUA..." at the last item line P instead of the current line, at
  // a break between rows and at a break in the observation.
  bool continua_no_item_entre_linhas = false;
  bool continua_no_item_na_observacao = false;

  // The column base K, read once at the start (0 when empty).
  std::function<int()> coluna_base;
  // Lines the page block moves the current line down on entry; the move
  // lasts in the run.
  std::function<int(const ExecucaoCompacta&)> descida_bloco;
  // The page block in place of the table's (a method of the window).
  std::function<void(ExecucaoCompacta&)> bloco;
  // After the last row, before the observation.
  std::function<void(ExecucaoCompacta&)> apos_linhas;
  // The observation and fill in place of the padded form.
  std::function<void(ExecucaoCompacta&)> observacao_propria;
};

// The state of one run, for the hooks.
class ExecucaoCompacta {
 public:
  ExecucaoCompacta(TF_CertificadoInspecao*& janela, const MembroCompacto& membro);
  void Executa();

  TF_CertificadoInspecao& Janela() { return *janela_; }
  host::ReportComponent& Relatorio() { return janela_->RDprint1(); }
  const LayoutCompacto& Layout() const { return *layout_; }
  int F() const { return layout_->primeira_linha; }
  int N() const { return layout_->linhas_pagina; }
  int Col(int coluna) const { return coluna + k_; }
  // Prints at the column with the run's column base added.
  void Imp(int linha, int coluna, std::string_view texto, uint16_t fonte = 64);
  bool PaginaCheia() const { return linha - F() >= N(); }
  // The page break when the page is full.
  void QuebraSeCheia(bool na_observacao);

  int comestivel = 1;  // the edibility check's value (1 without a check)
  int linha = 0;       // L: the next item, observation or fill line
  int ultimo_item = 0; // P: the last item (or validity) line printed
  int linhas = 0;      // R: rows printed in the run
  double quantidade_pagina = 0, peso_pagina = 0;  // TQ, TP
  // The first row's (or kept) values.
  std::string consignatario, destino, remetente, embarcador;
  rtl::DateTime data_documento{};

 private:
  void LinhaItem();
  void QuebraPagina(bool na_observacao);
  void Bloco();
  void BlocoTabela();
  std::optional<std::string> TextoItem(ItemBlocoCompacto item);
  void ObservacaoPreenchida();

  TF_CertificadoInspecao*& janela_;
  const MembroCompacto& membro_;
  const LayoutCompacto* layout_ = nullptr;
  int k_ = 0;
};

// Whether the configuration column calculo_faturamento is "METODO_C", read
// at each call.
bool CalculoMetodoC();

// Runs the engine for a member on the window the host lent.
void RunCompacto(TF_CertificadoInspecao*& janela, const MembroCompacto& membro);
