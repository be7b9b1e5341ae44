// The steps the certificate and transit-guide layouts share over the
// certificate window (host/print_request.h), and its method VerificaDiversos.
//
// A layout names a step and passes its own positions, widths and font sets;
// no layout writes a step again. Steps that print take the report component
// to print on and pass the colour "none". Steps that read the database run
// their statement in a query of their own on "Data_Base", used once and
// freed; none commits, so the batch stamps join the host's open transaction.
// A database error reaches the caller unchanged unless the step says
// otherwise; a missing column of a window query throws as the window does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/print_request.h"
#include "platform/rtl/datetime.h"
#include "printing/certificates/U_PassosImpressao.h"

// Prints `texto` at that line and column with the font set, colour "none".
void Imprime(host::ReportComponent& rd, int linha, int coluna, std::string_view texto, uint16_t fonte = 64);

// The DIVERSOS decision, after each product row (Q_Relatorio on the next
// row): the comparison values follow the first row's under METODO_C, the
// current values are kept on every call, and the decision is taken once,
// at the first call (both consignee and destination differ, two orders or
// more).
void VerificaDiversos(TF_CertificadoInspecao& j);

// How an edit counts as filled: its trimmed text not empty, or its text as
// typed not empty (an edit of blanks counts for the second only).
enum class TesteEdit { NaoEmBranco, NaoVazio };
bool EditPreenchido(host::Edit& edit, TesteEdit teste);

// The edit's text when it passes the test, else the column of Q_Relatorio's
// current row as text.
std::string ValorEditOuColuna(TF_CertificadoInspecao& j, host::Edit& edit, const char* coluna, TesteEdit teste);

// The edit's text when not empty; else "DIVERSOS" when the run prints
// DIVERSOS; else `valor` (what the layout kept, or the row's column).
std::string ValorDiversos(TF_CertificadoInspecao& j, host::Edit& edit, std::string_view valor);

// The items a transfer split replaces.
enum class ItemDesdobramento { PontoEmbarque, Marca, EstabelecimentoOrigem, Remetente, Embarcador };
// With CheckBox2 checked the split's edit as typed (also empty); else the
// item's column of the current row.
std::string DadosDesdobramento(TF_CertificadoInspecao& j, ItemDesdobramento item);
// The same with what the layout prints unchecked given by the layout.
std::string DadosDesdobramento(TF_CertificadoInspecao& j, ItemDesdobramento item, std::string_view desmarcado);
bool Desdobramento(TF_CertificadoInspecao& j);

struct Posicao {
  int linha, coluna;
};

// The invoices: edit_notas when not empty, else NOTAS of the row.
std::string TextoNotas(TF_CertificadoInspecao& j);
// The printed texts of the conditional items; none when not printed.
std::optional<std::string> TextoGraus(TF_CertificadoInspecao& j, bool condicional);
std::optional<std::string> TextoHoraLacre(TF_CertificadoInspecao& j, bool condicional);
std::optional<std::string> TextoVias(TF_CertificadoInspecao& j, bool condicional);

// The invoices (TextoNotas) and the series (edSerie), each at its position.
void ImprimeNotas(TF_CertificadoInspecao& j, host::ReportComponent& rd, Posicao notas, Posicao serie,
                  uint16_t fonte = 64);
// edGrau1 + " " + edGrau2; when conditional, only when edGrau1 is not "0".
void ImprimeGraus(TF_CertificadoInspecao& j, host::ReportComponent& rd, Posicao p, bool condicional,
                  uint16_t fonte = 64);
// The sealing time in the long time format; when conditional, only when not
// zero.
void ImprimeHoraLacre(TF_CertificadoInspecao& j, host::ReportComponent& rd, Posicao p, bool condicional,
                      uint16_t fonte = 64);
// edVias formatted "00"; when conditional, only when above zero.
void ImprimeVias(TF_CertificadoInspecao& j, host::ReportComponent& rd, Posicao p, bool condicional,
                 uint16_t fonte = 64);

// Where a layout takes the emission date from when edit_data_emissao holds
// none.
enum class DataReserva { ColunaDataEmissao, Hoje, Faturamento, Servidor };
rtl::DateTime DataEmissao(TF_CertificadoInspecao& j, DataReserva reserva);

// The place of the place-and-date footer.
enum class OrigemLocal {
  EmpresaAlinhada30,         // CIDADE of Q_Empresa right-aligned to 30
  EmpresaVirgulaAlinhada30,  // the same with "," appended before aligning
  RelatorioAlinhado24,       // CIDADE of Q_Relatorio's row right-aligned to 24
  RelatorioVirgulaAlinhado24,
  Relatorio20,               // the first 20 characters of that column
  Empresa,                   // CIDADE of Q_Empresa as it stands
  Relatorio,                 // CIDADE of the row as it stands
  Nenhum,
};
std::string LocalDocumento(TF_CertificadoInspecao& j, OrigemLocal origem);

// The four items of the place-and-date footer as printed.
struct TextosLocalData {
  std::string local, dia, mes, ano;
};
TextosLocalData LocalData(TF_CertificadoInspecao& j, OrigemLocal origem, rtl::DateTime data, bool ano_quatro_digitos);

struct PosicoesLocalData {
  std::optional<Posicao> local;
  Posicao dia, mes, ano;
};
// The place (when it has a position and the origin gives one), the day
// "DD", the month's Portuguese name and the year, "YYYY" or "YY".
void ImprimeLocalData(TF_CertificadoInspecao& j, host::ReportComponent& rd, OrigemLocal origem,
                      const PosicoesLocalData& p, rtl::DateTime data, uint16_t fonte, bool ano_quatro_digitos);

// The observation of the document, by variant.
enum class VarianteObservacao {
  A,   // Trim(Trim(Memo1) + " " + OBSERVACAO_CERTIFICADO of the row)
  A2,  // Trim(Memo1 + " " + OBSERVACAO_CERTIFICADO of the row)
  B,   // JuntaLinhas of the general, body and order memos; "OBS: " in front
  C,   // Trim(Memo1 + " " + OBSERVACAO_CERTIFICADO of Q_Pedidos' row)
  M,   // Memo1 alone
  G,   // OBSERVACAO_CERTIFICADO of the row alone
};
// How variant B joins its pieces.
enum class JuncaoB { SemSeparador, Branco, SoMemo };
std::string MontaObservacao(TF_CertificadoInspecao& j, VarianteObservacao variante,
                            JuncaoB juncao = JuncaoB::SemSeparador);

// The `n` characters of `texto` from the character `posicao` on (1-based),
// trimmed and without line breaks.
std::string PecaFixa(std::string_view texto, long posicao, int n);
// DivideObservacao, consecutive pieces: the first `n` characters, trimmed
// and without line breaks; they leave `texto`.
std::string PecaConsecutiva(std::string& texto, int n);
// Fixed pieces: three pieces of `n` characters from 1, n + 1 and 2n + 1,
// each trimmed and without line breaks; a piece is absent when not printed:
// the first when the trimmed text is empty, the second when it is n or
// shorter, the third when it is 2n or shorter.
std::vector<std::optional<std::string>> PecasFixas(std::string_view texto, int n);
// Padded pieces (variant B): the first `n` characters padded with "*" to
// `n`, untrimmed; they leave `texto`. Called while the text is not empty.
std::string PecaPreenchida(std::string& texto, int n);

// `quantidade` copies of `caractere` at `coluna` on each line from `de` to
// `ate`.
void PreencheLinhas(host::ReportComponent& rd, char32_t caractere, int quantidade, int coluna, int de, int ate,
                    uint16_t fonte);

// The page break of a layout: its frame, "CONTINUA..." when it has a
// position for it, the new page. The layout resets its own counters.
template <typename Moldura>
void QuebraPagina(host::ReportComponent& rd, Moldura&& moldura, std::optional<Posicao> continua,
                  uint16_t fonte = 64) {
  moldura();
  if (continua) Imprime(rd, continua->linha, continua->coluna, "CONTINUA...", fonte);
  rd.Novapagina();
}

// The edibility of the products invoiced: for one order (the SEQUENCIAL_PEDIDO
// of the row on which Q_Relatorio stands, read as a number), or for the
// orders of key 0 (read as an integer). `tag` follows the SELECT word.
// Without a row: "Não há produtos para imprimir!" in an error box, then the
// silent abort.
enum class EscopoComestivel { Pedido, Pedidos };
double VerificaComestivel(TF_CertificadoInspecao& j, EscopoComestivel escopo, std::string_view tag = "");

// "G" for the transit guide (radio index 0), else "C".
std::string TipoDocumentoLote(TF_CertificadoInspecao& j);

// Stamps the batches of the current row's order and product that carry the
// order company's own S.I.F. with the document type and NumeroDocumento.
// `tag` follows the loop's SELECT word, `tag_update` the UPDATE word.
void CarimbaLotesLinha(TF_CertificadoInspecao& j, std::string_view tag, std::string_view tag_update = "");
// The same for every order of key 0, once; nothing when Q_Relatorio is empty.
void CarimbaLotesPedidos(TF_CertificadoInspecao& j, std::string_view tag);

// The S.I.F. list of the page blocks: Q_SIF closed and opened again, then,
// for each of its rows, `prefixo` + SIF at `lista` with DeslocamentoColuna
// added, DeslocamentoColuna moving 5 on after each entry. The label, when
// given, prints at its place (plus the offset) once Q_SIF is open. The
// offset is put back afterwards, also when Q_SIF fails.
void ListaSIF(TF_CertificadoInspecao& j, std::optional<std::pair<Posicao, std::string_view>> rotulo, Posicao lista,
              std::string_view prefixo);

// Q_Relatorio's current product row at a layout's columns (descricao, peso,
// quantidade, natureza and the two widths): description, weight, quantity
// and packing, through `imprime(coluna, texto)`; the row's weight and
// quantity join the page totals.
template <class Colunas, class Imprime>
void LinhaProdutoPagina(host::Query& q, const Colunas& c, Imprime imprime, double& peso_pagina,
                        double& quantidade_pagina) {
  const double peso = q.FieldByName("PESO").AsFloat();
  const double quantidade = q.FieldByName("QUANTIDADE").AsFloat();
  imprime(c.descricao, std::string(q.FieldByName("DESCRICAO").AsString()));
  imprime(c.peso, FormataPeso(peso, c.largura_peso));
  imprime(c.quantidade, FormataQuantidade(quantidade, c.largura_quantidade));
  imprime(c.natureza, std::string(q.FieldByName("NATUREZA_VOLUME").AsString()));
  quantidade_pagina += quantidade;
  peso_pagina += peso;
}

// The legal name of company 3.
std::string RazaoSocialEmpresa3();
// The "SORBELIM" rule on Q_Relatorio's current row: when its REMETENTE is
// exactly "SORBELIM", the sender becomes company 3's legal name (empty
// without a company 3) and the shipper "FRIGORIFICO KESTROVA LTDA", and the
// result is true; otherwise nothing is set.
bool RemetenteSorbelim(TF_CertificadoInspecao& j, std::string& remetente, std::string& embarcador);

// The memo keeps its first `n` lines as it shows them: its text is cut
// right after the n-th line, as deleting the later lines from the last one
// back leaves it. Nothing changes when it shows `n` lines or fewer.
void MantemLinhas(host::Memo& memo, int n);

// edit_data_emissao's date; without one the company's latest invoice date
// (CODIGO_EMPRESA of the row), today when the database gives none or fails.
// The failure is swallowed: its statement's savepoint keeps the transaction.
rtl::DateTime DataFaturamento(TF_CertificadoInspecao& j);
// The billing-date query alone, for a company: today on no date or failure.
rtl::DateTime DataFaturamentoEmpresa(int empresa);
