/*
 * Prints a certificate page by page: item lines, then observation and fill lines, with a page
 * block closing each page. Executa drives the run, and the member's options and hooks choose its
 * variations. The current line, linha, is the state the steps share: rows and observation chunks
 * advance it, a page break takes it back to the layout's first line, and the block may be placed
 * relative to it. Page weight and quantity grow with the rows and must reach the block before a
 * break clears them.
 */
#include "printing/certificates/U_CertificadoCompacto.h"

#include "core/U_Morvo.h"
#include "devices/Rotinas.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_PassosImpressao.h"

bool CalculoMetodoC() { return LeConfiguracao("calculo_faturamento").AsString() == "METODO_C"; }

ExecucaoCompacta::ExecucaoCompacta(TF_CertificadoInspecao*& janela, const MembroCompacto& membro)
    : janela_(janela), membro_(membro) {}

void ExecucaoCompacta::Imp(int l, int coluna, std::string_view texto, uint16_t fonte) {
  Imprime(Relatorio(), l, Col(coluna), texto, fonte);
}

void ExecucaoCompacta::LinhaItem() {
  host::Query& q = Janela().Q_Relatorio();
  LinhaProdutoPagina(
      q, layout_->item, [this](int coluna, const std::string& texto) { Imp(linha, coluna, texto); }, peso_pagina,
      quantidade_pagina);
  if (const auto& v = membro_.validade) {
    const std::string validade = rtl::Trim(q.FieldByName("producao_validade_produto").AsString());
    if (!validade.empty() && Janela().CheckBox1().Checked()) {
      ++linha;
      // A text of 23 characters at width 150 is followed by 127 asterisks.
      Imp(linha, v->coluna, validade + ReplicarCaractere(U'*', v->largura - static_cast<int>(rtl::Length(validade))));
    }
  }
}

// na_observacao plays no part in the test; it only selects the member option that places
// "CONTINUA...".
void ExecucaoCompacta::QuebraSeCheia(bool na_observacao) {
  if (PaginaCheia()) QuebraPagina(na_observacao);
}

void ExecucaoCompacta::QuebraPagina(bool na_observacao) {
  // The block's move lasts in the run: "CONTINUA..." follows it.
  if (membro_.descida_bloco) linha += membro_.descida_bloco(*this);
  const bool no_item =
      na_observacao ? membro_.continua_no_item_na_observacao : membro_.continua_no_item_entre_linhas;
  ::QuebraPagina(Relatorio(), [&] { Bloco(); }, Posicao{no_item ? ultimo_item : linha, Col(membro_.coluna_continua)});
  linha = F();
  quantidade_pagina = 0;
  peso_pagina = 0;
  // The window follows: a page of observation lines only has no row to
  // write it, and its block (Yarrick's reads the window) and the run's end
  // must see that page's totals, not the last page's with rows.
  Janela().TotalQuantidade = quantidade_pagina;
  Janela().TotalPeso = peso_pagina;
}

void ExecucaoCompacta::Bloco() {
  if (membro_.reabre_sif) {
    Janela().Q_SIF().Close();
    Janela().Q_SIF().Open();
  }
  if (membro_.bloco) {
    membro_.bloco(*this);
  } else {
    BlocoTabela();
  }
}

// No value makes BlocoTabela skip the position, while an empty string is still passed to Imprime.
std::optional<std::string> ExecucaoCompacta::TextoItem(ItemBlocoCompacto item) {
  using I = ItemBlocoCompacto;
  TF_CertificadoInspecao& j = Janela();
  auto coluna = [&](const char* nome) { return std::string(j.Q_Relatorio().FieldByName(nome).AsString()); };
  // Only guarda_cabecalho makes Executa fill data_documento. A member that prints day, month or
  // year needs that option or data_do_dia, unless a hook sets the date.
  auto data = [&] { return membro_.data_do_dia ? rtl::Date() : data_documento; };
  switch (item) {
    case I::Notas: return TextoNotas(j);
    case I::Serie: return std::string(j.edSerie().Text());
    case I::PesoPagina: return FormataPeso(peso_pagina, 15);
    // The block's quantity carries three decimals, unlike the item lines.
    case I::QuantidadePagina: return FormataPeso(quantidade_pagina, 9);
    case I::Graus: return TextoGraus(j, false);
    case I::PontoEmbarque: return DadosDesdobramento(j, ItemDesdobramento::PontoEmbarque);
    case I::Marca: return DadosDesdobramento(j, ItemDesdobramento::Marca);
    case I::EstabelecimentoOrigem: {
      if (Desdobramento(j)) return DadosDesdobramento(j, ItemDesdobramento::EstabelecimentoOrigem);
      // The split has already returned above, so METODO_C hides the origin only when the split is
      // off.
      if (membro_.origem_fora_metodo_c && CalculoMetodoC()) return std::nullopt;
      const std::string origem = coluna("ESTABELECIMENTO_ORIGEM");
      if (!origem.empty()) return origem;
      return coluna("MARCA") + " - S.I.F " + coluna("SIF");
    }
    case I::Veiculo: return "RODOVIARIO - " + coluna("PLACA_VEICULO");
    case I::MeioTransporte: return coluna("MEIO_TRANSPORTE");
    case I::HoraLacre: return TextoHoraLacre(j, true);
    case I::NumeroLacre: return coluna("NUMERO_LACRE");
    case I::Remetente:
      return membro_.guarda_cabecalho ? DadosDesdobramento(j, ItemDesdobramento::Remetente, remetente)
                                      : DadosDesdobramento(j, ItemDesdobramento::Remetente);
    case I::Consignatario: {
      // ValorDiversos may return the edit's own text, which the cut in Executa does not reach, so
      // the width is applied again here.
      const std::string c = ValorDiversos(j, j.edit_consignatario(), consignatario);
      return membro_.largura_consignatario ? rtl::Copy(c, 1, static_cast<long>(membro_.largura_consignatario)) : c;
    }
    case I::Embarcador:
      return membro_.guarda_cabecalho ? DadosDesdobramento(j, ItemDesdobramento::Embarcador, embarcador)
                                      : DadosDesdobramento(j, ItemDesdobramento::Embarcador);
    case I::EmbarcadorLinha: return DadosDesdobramento(j, ItemDesdobramento::Embarcador);
    case I::EmbarcadorGuardado: return embarcador;
    case I::Rodoviario: return std::string("RODOVIARIO");
    case I::MarcaDesdobrada:
      if (!Desdobramento(j)) return std::nullopt;
      return DadosDesdobramento(j, ItemDesdobramento::Marca);
    case I::MarcaLinha:
      if (Desdobramento(j)) return std::nullopt;
      return coluna("MARCA");
    // The fallback is the current row's DESTINO; the destino kept by Executa goes only to the
    // window.
    case I::Destino: return ValorDiversos(j, j.edit_destino(), coluna("DESTINO"));
    case I::Vias: return TextoVias(j, true);
    case I::ViasSempre: return TextoVias(j, false);
    case I::Local: return LocalDocumento(j, membro_.local);
    case I::Dia: return LocalData(j, OrigemLocal::Nenhum, data(), membro_.ano_quatro_digitos).dia;
    case I::Mes: return LocalData(j, OrigemLocal::Nenhum, data(), membro_.ano_quatro_digitos).mes;
    case I::Ano: break;
  }
  return LocalData(j, OrigemLocal::Nenhum, data(), membro_.ano_quatro_digitos).ano;
}

void ExecucaoCompacta::BlocoTabela() {
  // With linha_bloco 25 and linha at 24, for example, every entry prints one line higher than the
  // table says.
  const int desvio = layout_->linha_bloco ? linha - *layout_->linha_bloco : 0;
  // Block columns go out as the table gives them, without Col, so the run's column base does not
  // shift them.
  for (const PosicaoBlocoCompacto& p : layout_->bloco)
    if (const std::optional<std::string> texto = TextoItem(p.item))
      Imprime(Relatorio(), p.linha + desvio, p.coluna, *texto, p.fonte);
}

void ExecucaoCompacta::ObservacaoPreenchida() {
  const ObservacaoCompacta& o = membro_.observacao;
  std::string observacao = MontaObservacao(Janela(), VarianteObservacao::B, o.juncao);
  // The loop ends only because PecaPreenchida takes each chunk off the front of observacao. An
  // empty observation goes straight to the fill lines.
  while (!observacao.empty()) {
    // Testing before a chunk, not after it, keeps text that ends on the page's last line from
    // opening another page.
    QuebraSeCheia(true);
    Imp(linha, o.coluna, PecaPreenchida(observacao, o.largura));
    ++linha;
  }
  // Fills through line F + N - 1 and leaves linha just below, where a page filled by rows alone
  // would leave it. With F 15 and N 22 the last fill line is 36 and linha becomes 37.
  if (linha - F() < N()) {
    PreencheLinhas(Relatorio(), U'*', o.largura, Col(o.coluna), linha, F() + N() - 1, 64);
    linha = F() + N();
  }
}

void ExecucaoCompacta::Executa() {
  TF_CertificadoInspecao& j = Janela();
  if (membro_.tag_comestivel)
    comestivel = static_cast<int>(VerificaComestivel(j, EscopoComestivel::Pedidos, *membro_.tag_comestivel));
  // layout_ is null up to here, so F(), N() and Layout() must not be used earlier in the run.
  layout_ = comestivel == 1 ? membro_.comestivel : membro_.nao_comestivel;
  k_ = membro_.coluna_base ? membro_.coluna_base() : 0;
  linha = ultimo_item = F();
  linhas = 0;
  quantidade_pagina = peso_pagina = 0;

  host::Query& q = j.Q_Relatorio();
  q.First();
  if (membro_.guarda_cabecalho) {
    consignatario = ValorEditOuColuna(j, j.edit_consignatario(), "CONSIGNATARIO", TesteEdit::NaoEmBranco);
    remetente = ValorEditOuColuna(j, j.edit_remetente(), "REMETENTE", TesteEdit::NaoEmBranco);
    embarcador = ValorEditOuColuna(j, j.edit_embarcador(), "EMBARCADOR", TesteEdit::NaoEmBranco);
    data_documento = DataEmissao(j, DataReserva::Hoje);
  } else {
    // remetente and embarcador stay empty on this path, so EmbarcadorGuardado suits only members
    // with guarda_cabecalho.
    consignatario = q.FieldByName("CONSIGNATARIO").AsString();
  }
  if (membro_.largura_consignatario)
    consignatario = rtl::Copy(consignatario, 1, static_cast<long>(membro_.largura_consignatario));
  destino = q.FieldByName("DESTINO").AsString();

  // Every selected order's batches, also those whose rows never print.
  CarimbaLotesPedidos(j, membro_.tag_carimbo);

  while (!q.Eof()) {
    if (membro_.reserva_validade ? linha + 1 - F() >= N() : PaginaCheia()) QuebraPagina(false);
    LinhaItem();
    q.Next();
    ultimo_item = linha;
    ++linha;
    ++linhas;
    // The first-row values must reach the window before VerificaDiversos, which may compare with
    // them.
    j.ConsignatarioPrimeiraLinha(consignatario.c_str());
    j.DestinoPrimeiraLinha(destino.c_str());
    j.TotalQuantidade = quantidade_pagina;
    j.TotalPeso = peso_pagina;
    VerificaDiversos(j);
  }
  if (membro_.apos_linhas) membro_.apos_linhas(*this);

  if (membro_.observacao_propria) {
    membro_.observacao_propria(*this);
  } else {
    ObservacaoPreenchida();
  }
  // Bloco does not apply the move itself, so the last block needs it here just as the others get
  // it in QuebraPagina.
  if (membro_.descida_bloco) linha += membro_.descida_bloco(*this);
  Bloco();
}

void RunCompacto(TF_CertificadoInspecao*& janela, const MembroCompacto& membro) {
  ExecucaoCompacta(janela, membro).Executa();
}
