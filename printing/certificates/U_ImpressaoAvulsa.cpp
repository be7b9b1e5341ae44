/*
 * Prints the product rows and date items of a stand-alone run through the window's RDprint1.
 * Inicia comes first: it rewinds the query and reads the header texts. ImprimeProduto then
 * consumes one query row per call, so the caller loops until FimProdutos and calls NovaPagina when
 * a page is full. The window is held as a reference to the caller's pointer, which must outlive
 * the run.
 */
#include "printing/certificates/U_ImpressaoAvulsa.h"

#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "printing/certificates/U_PassosImpressao.h"

ExecucaoAvulsa::ExecucaoAvulsa(TF_CertificadoInspecaoAvulsa*& janela, int primeira_linha)
    : linha(primeira_linha), janela_(janela), primeira_linha_(primeira_linha) {}

void ExecucaoAvulsa::Inicia() {
  janela_->Q_Certificado_Avulsa().First();
  consignatario = janela_->Edit2().Text();
  destino = janela_->Edit4().Text();
  remetente = janela_->Edit13().Text();
  embarcador = janela_->Edit15().Text();
}

void ExecucaoAvulsa::ImprimeProduto(int col_descricao, int col_volume, int largura_volume, int col_natureza) {
  host::Query& q = janela_->Q_Certificado_Avulsa();
  const double peso = q.FieldByName("PESO").AsFloat();
  const double volume = q.FieldByName("VOLUME").AsFloat();
  Imp(linha, col_descricao, q.FieldByName("DESCRICAO").AsString());
  Imp(linha, 76, FormataPeso(peso, 15));
  Imp(linha, col_volume, FormataQuantidade(volume, largura_volume));
  Imp(linha, col_natureza, q.FieldByName("NATUREZA").AsString());
  total_volume += volume;
  total_peso += peso;
  q.Next();
  ultima_linha = linha;
  ++linha;
}

void ExecucaoAvulsa::ImprimeData(int l, int col_dia, int col_mes, int col_ano, const char* formato_ano) {
  const rtl::DateTime hoje = rtl::Date();
  // Day, month and year come from one reading of the date, so they agree even at midnight.
  Imp(l, col_dia, rtl::FormatDateTime("dd", hoje), 16);
  Imp(l, col_mes, NomeMes(static_cast<uint8_t>(DecodificarDataHora(hoje).Mes)), 16);
  Imp(l, col_ano, rtl::FormatDateTime(formato_ano, hoje), 16);
}

// The query position, the header texts and ultima_linha carry over to the new page.
void ExecucaoAvulsa::NovaPagina() {
  janela_->RDprint1().Novapagina();
  linha = primeira_linha_;
  total_peso = 0;
  total_volume = 0;
}

void ExecucaoAvulsa::Imp(int l, int c, const std::string& texto, uint16_t fonte) {
  janela_->RDprint1().ImpF(l, c, texto.c_str(), fonte, host::kCorNenhuma);
}
