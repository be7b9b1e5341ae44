/*
 * Prints a certificate whose layout, font and special steps come from a member description with
 * optional callbacks. Executa chooses the layout, reads the header values from the first row and
 * reserves lines for the observation at the end of the body; it then prints the rows, fills what
 * is left, prints the observation and closes with the final frame. c_ counts rows over the whole
 * run, d_ is the next line, b_ the reserved lines and e_ the last line before them. Frames print
 * the page totals, so they have to come before the totals are cleared.
 */
#include "printing/certificates/U_CertificadoPaginaInteira.h"

#include <algorithm>

#include "platform/rtl/text.h"
#include "printing/certificates/U_PassosImpressao.h"

ExecucaoPaginaInteira::ExecucaoPaginaInteira(TF_CertificadoInspecao*& janela, const MembroPaginaInteira& membro)
    : janela_(janela), membro_(membro) {}

void ExecucaoPaginaInteira::Imp(int linha, int coluna, const std::string& texto) {
  Imprime(Relatorio(), linha, Col(coluna), texto, membro_.fonte);
}

int ExecucaoPaginaInteira::LinhasObservacao(size_t tamanho) const {
  if (tamanho == 0) return 0;
  // Rounds up: 253 characters with W() = 126 give (253 + 125) / 126 = 3 lines.
  const int linhas = static_cast<int>((tamanho + static_cast<size_t>(W()) - 1) / static_cast<size_t>(W()));
  // Past the bands the text still gets its lines, at most the body.
  return std::min(linhas, N());
}

void ExecucaoPaginaInteira::Carimba() { CarimbaLotesLinha(Janela(), membro_.tag_carimbo, membro_.tag_carimbo_update); }

void ExecucaoPaginaInteira::LinhaProduto() {
  host::Query& q = Janela().Q_Relatorio();
  LinhaProdutoPagina(
      q, layout_->corpo, [this](int coluna, const std::string& texto) { Imp(d_, coluna, texto); }, peso_pagina,
      quantidade_pagina);
}

void ExecucaoPaginaInteira::LinhaObservacao() {
  // Each call must take its piece off observacao_, since the loops in Executa end only when the
  // text is empty. The last loop can also call this with no text left, when the last row's
  // observation is shorter than the lines reserved.
  const std::string linha = membro_.peca_observacao ? membro_.peca_observacao(observacao_, W())
                                                    : PecaConsecutiva(observacao_, W());
  Imp(d_, layout_->corpo.observacao, linha);
  ++d_;
}

// The page's frame, the member's continuation text, the new page; the body
// starts again and the page totals clear.
void ExecucaoPaginaInteira::QuebraPagina(TipoMoldura tipo) {
  std::optional<Posicao> continua;
  if (membro_.continua) continua = Posicao{membro_.continua->linha, Col(membro_.continua->coluna)};
  ::QuebraPagina(Relatorio(), [this, tipo] { Moldura(tipo); }, continua, membro_.fonte);
  d_ = F();
  peso_pagina = 0;
  quantidade_pagina = 0;
}

std::optional<std::string> ExecucaoPaginaInteira::TextoItem(ItemMoldura item) {
  // A member's own text comes first; when it gives none, the common text below is used.
  if (membro_.item_moldura)
    if (auto proprio = membro_.item_moldura(*this, item)) return *proprio;
  TF_CertificadoInspecao& j = Janela();
  auto coluna = [&](const char* nome) { return std::string(j.Q_Relatorio().FieldByName(nome).AsString()); };
  switch (item) {
    case ItemMoldura::Notas: return TextoNotas(j);
    case ItemMoldura::Serie: return std::string(j.edSerie().Text());
    case ItemMoldura::PesoPagina: return FormataPeso(peso_pagina, layout_->corpo.largura_peso);
    case ItemMoldura::QuantidadePagina: return FormataQuantidade(quantidade_pagina, layout_->corpo.largura_quantidade);
    case ItemMoldura::Graus: return TextoGraus(j, true);
    case ItemMoldura::PontoEmbarque: return DadosDesdobramento(j, ItemDesdobramento::PontoEmbarque);
    case ItemMoldura::Remetente: return DadosDesdobramento(j, ItemDesdobramento::Remetente, remetente);
    case ItemMoldura::Marca: return DadosDesdobramento(j, ItemDesdobramento::Marca);
    case ItemMoldura::Consignatario: return ValorDiversos(j, j.edit_consignatario(), consignatario);
    case ItemMoldura::EstabelecimentoOrigem: {
      // Order of choice: the split's value, the column as it stands, the typed SIF, then the SIF
      // column; the last two get the prefix.
      if (Desdobramento(j)) return DadosDesdobramento(j, ItemDesdobramento::EstabelecimentoOrigem);
      const std::string origem = coluna("ESTABELECIMENTO_ORIGEM");
      if (!origem.empty()) return origem;
      if (EditPreenchido(j.EdtSIF(), TesteEdit::NaoEmBranco)) return "SIF - " + std::string(j.EdtSIF().Text());
      return "SIF - " + coluna("SIF");
    }
    case ItemMoldura::Embarcador: return DadosDesdobramento(j, ItemDesdobramento::Embarcador, embarcador);
    case ItemMoldura::Veiculo: return "ROD: " + coluna("PLACAS");
    case ItemMoldura::Destino: return ValorDiversos(j, j.edit_destino(), coluna("DESTINO"));
    case ItemMoldura::HoraLacre: return TextoHoraLacre(j, true);
    case ItemMoldura::NumeroLacre: return coluna("NUMERO_LACRE");
    case ItemMoldura::Vias: return TextoVias(j, true);
    case ItemMoldura::Local: return LocalDocumento(j, membro_.local);
    case ItemMoldura::Dia: return LocalData(j, OrigemLocal::Nenhum, data_emissao, membro_.ano_quatro_digitos).dia;
    case ItemMoldura::Mes: return LocalData(j, OrigemLocal::Nenhum, data_emissao, membro_.ano_quatro_digitos).mes;
    case ItemMoldura::Ano: break;
  }
  return LocalData(j, OrigemLocal::Nenhum, data_emissao, membro_.ano_quatro_digitos).ano;
}

void ExecucaoPaginaInteira::Moldura(TipoMoldura tipo) {
  // Set first, so that it already holds the current kind of frame when the callbacks receive this
  // object.
  moldura = tipo;
  if (membro_.antes_moldura) membro_.antes_moldura(*this);
  // Read at every frame, as the form's data switch; it changes nothing here.
  Janela().Q_Verifica_Imprime_Dados().FieldByName("IMPRIME_DADOS_CERTIFICADO").AsInteger();
  for (const PosicaoMoldura& p : layout_->moldura)
    if (const std::optional<std::string> texto = TextoItem(p.item))
      Imp(p.linha, membro_.coluna_moldura ? membro_.coluna_moldura(*this, p) : p.coluna, *texto);
}

void ExecucaoPaginaInteira::Executa() {
  if (membro_.prepara_pagina && membro_.prepara_antes_comestivel) membro_.prepara_pagina(Relatorio());
  TF_CertificadoInspecao& j = Janela();
  // The order under the query as the host left it decides.
  const bool comestivel = VerificaComestivel(j, EscopoComestivel::Pedido, membro_.tag_comestivel) == 1;
  layout_ = comestivel ? membro_.comestivel : membro_.nao_comestivel;
  c_ = 0;
  d_ = F();
  e_ = F();
  b_ = 0;
  peso_pagina = quantidade_pagina = 0;
  if (membro_.prepara_pagina && !membro_.prepara_antes_comestivel) membro_.prepara_pagina(Relatorio());

  host::Query& q = j.Q_Relatorio();
  q.First();
  consignatario = ValorEditOuColuna(j, j.edit_consignatario(), "CONSIGNATARIO", TesteEdit::NaoEmBranco);
  embarcador = ValorEditOuColuna(j, j.edit_embarcador(), "EMBARCADOR", TesteEdit::NaoEmBranco);
  if (membro_.le_remetente)
    remetente = ValorEditOuColuna(j, j.edit_remetente(), "REMETENTE", TesteEdit::NaoEmBranco);
  data_emissao = DataEmissao(j, membro_.data);
  // Runs after the defaults are read, so a member can replace them.
  if (membro_.valores_iniciais) membro_.valores_iniciais(*this);

  observacao_ = MontaObservacao(j, membro_.observacao);
  b_ = LinhasObservacao(rtl::Length(observacao_));
  e_ = F() + N() - 1 - b_;

  if (membro_.carimbo == CarimboPaginaInteira::PrimeiraLinha && !q.Eof()) Carimba();
  while (!q.Eof()) {
    ++c_;
    if (membro_.carimbo == CarimboPaginaInteira::PorLinha) Carimba();
    if (c_ + b_ > N() && d_ - F() == N()) QuebraPagina(TipoMoldura::PaginaCheia);
    LinhaProduto();
    q.Next();
    ++d_;
    VerificaDiversos(j);
    // c_ is not reset at a page break, so this holds once at most, on the first page. With N() =
    // 20 and b_ = 3 the observation follows row 17 and takes the body to 20 lines; row 18 then
    // turns the page.
    if (!observacao_.empty() && c_ == N() - b_)
      while (!observacao_.empty()) LinhaObservacao();
  }

  // When the two are equal, the last row has just filled the body together with its observation,
  // so nothing is read again.
  if (c_ != N() - b_) {
    // Kept as the plant prints it: the last page's observation comes from
    // the last row, in the lines the first row's text reserved.
    observacao_ = MontaObservacao(j, membro_.observacao);
    if (b_ == 0 && !observacao_.empty()) {
      b_ = LinhasObservacao(rtl::Length(observacao_));
      e_ = F() + N() - 1 - b_;
    }
  }

  while (!observacao_.empty() || d_ - F() < N()) {
    if (d_ - F() == N() && !observacao_.empty()) {
      QuebraPagina(TipoMoldura::QuebraFinal);
      if (b_ > 0) e_ = F() + N() - 1 - b_;
    }
    if (d_ - F() < N() && d_ <= e_) {
      const CorpoPaginaInteira& k = layout_->corpo;
      PreencheLinhas(Relatorio(), k.caractere_preenchimento, k.tamanho_preenchimento, Col(k.preenchimento), d_, d_,
                     membro_.fonte);
      ++d_;
    }
    if (d_ > e_ && d_ - F() < N()) LinhaObservacao();
  }
  Moldura(TipoMoldura::Final);
}

void RunPaginaInteira(TF_CertificadoInspecao*& janela, const MembroPaginaInteira& membro) {
  // A new object for each call, so counters and totals do not carry over from one certificate to
  // the next.
  ExecucaoPaginaInteira(janela, membro).Executa();
}
