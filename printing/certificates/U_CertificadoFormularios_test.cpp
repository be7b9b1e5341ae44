// The plants' own full-page certificates on the real server: one table of
// runs, each with the body lines of every page and the frame items it must
// show, the Gelvado layout as the reference; then what a table row cannot
// show (the empty order, the page set-up, stamping, errors).
#include "printing/certificates/U_CertificadoFormularios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "printing/certificates/U_CertificadoGelvado.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/testing/certificado_servidor_test.h"

using printing_testing::Repete;

namespace {

using Rotina = void (*)(TF_CertificadoInspecao*&);


// Dates are whole days counted from 30 December 1899, with the time of day as the fraction. 1
// March 2024 is 45352, so the 5th is 45356 and the 7th 45358.
constexpr double k5Mar2024 = 45356, k7Mar2024 = 45358;

// Order 501 holds the edible product and order 502 the inedible one, so a test picks the layout of
// a certificate by the order number it prints.
class Formularios : public printing_testing::CertificadoServidorTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since the orders are written through what it prepares.
    CertificadoServidorTest::SetUp();
    Pedido(501, 1001, {kComestivel});
    Pedido(502, 1002, {kNaoComestivel});
  }
};

struct Item {
  // Pages count from 1. Lines and columns are the printed ones, with a layout's column shift
  // already added.
  int pagina, linha, coluna;
  std::string texto;  // "<none>": nothing there
};

// Where a layout puts its body and frame.
struct Forma {
  // The body covers lines F to F + N - 1. These numbers are written out again here instead of read
  // from the layouts, so a mistaken change to a layout table fails the test.
  int primeira, linhas, coluna;  // F, N, the product column
  int moldura;                   // the frame's first line
  int peso, quantidade;          // columns of the page totals
};

const Forma kGelvadoC{16, 18, 8, 35, 80, 103};
const Forma kRasquel{17, 12, 8, 29, 85, 106};
const Forma kOxvale{20, 16, 8, 38, 77, 100};
// Velindra's columns include its shift of 4: product 8 + 4 = 12, weight 80 + 4 = 84, quantity 103
// + 4 = 107. The shift leaves the lines alone, so the frame still starts at 35.
const Forma kVelindraC{18, 16, 12, 35, 84, 107};
const Forma kVelindraN{18, 14, 12, 34, 82, 104};
const Forma kOmbrelaC{20, 16, 8, 37, 80, 103};
const Forma kOmbrelaN{24, 11, 8, 36, 78, 100};

// Each case prints one order from a fresh window and is judged in two ways: a string per page with
// one letter per body line, and a list of texts at exact positions. In the strings P is a product
// row, o a line of observations and x a line that holds neither. To add a layout behaviour, add a
// row to the table.
TEST_F(Formularios, PagesAndFrameItemsOfEachLayout) {
  struct Caso {
    const char* nome;
    Rotina rotina;
    Forma forma;
    int pedido, linhas;
    std::string primeira, ultima;  // observations of the first and the last row
    // Runs after the report rows exist and before printing, so it may change rows as well as
    // window fields and the clock.
    std::function<void()> prepara;
    // The number of strings is also the expected number of pages, and each string must be as long
    // as the body.
    std::vector<std::string> paginas;
    std::vector<Item> itens;
  };
  // The place is aligned to the right in 30 characters: 18 blanks and the 12 characters of the
  // city and state.
  const std::string cidade = std::string(18, ' ') + "CHAPECÓ - SC";
  // Longer than Oxvale's limit of 36, so a consignee that is not cut would show.
  const std::string longo(50, 'C');
  auto nada = [] {};
  // The clock on the 7th, an emission date of the 5th typed.
  auto dia7 = [this] {
    // The two dates differ on purpose: a printed 07 proves that today was used, a 05 that the
    // emission date was.
    clock.SetNow(rtl::DateTime{k7Mar2024});
    j.data_emissao.data = k5Mar2024;
  };
  auto dia7_dados = [&] {
    dia7();
    // The switch stands at 0 unless a case sets it, which is why dia7 alone serves the cases for
    // today's date.
    j.imprime_dados.linhas[0]["IMPRIME_DADOS_CERTIFICADO"] = "1";
  };
  // A memo ending in two blanks, short (its blanks show) and long (they
  // make a second line).
  auto memo_curto = [this] { j.memo.Define("MEMO  "); };
  // With its blanks the memo fills exactly 120 characters, the width of a line. Joined to "z" by
  // one more blank it makes 118 + 2 + 1 + 1 = 122 and needs two lines, as Velindra and Ombrela
  // expect. Without the trailing blanks it is 118 + 1 + 1 = 120 and fits in one, as the Gelvado
  // reference expects.
  auto memo_longo = [this] { j.memo.Define(Repete(118, 'm') + "  "); };
  // How the page strings are worked out: an observation of 121 characters wraps to two lines, so a
  // body of 16 lines has room for 14 products beside it. Thirty rows then give 14 products and the
  // observation, 16 products, and a third page with the observation alone. That yields three
  // frames in one run, which is what the cases about moved columns and dates need.
  const Caso casos[] = {
      // The reference: the Gelvado layout, the emission date of the row.
      {"Gelvado",
       ImprimeCertificadoGelvado,
       kGelvadoC,
       501,
       3,
       "",
       "",
       nada,
       {Repete(3, 'P') + Repete(15, 'x')},
       {{1, 43, 36, "ROD: ABC1D23/XYZ9876"}, {1, 50, 64, cidade}, {1, 50, 101, "20"}, {1, 50, 150, "2024"}}},
      {"Gelvado, memo ending in two blanks",
       ImprimeCertificadoGelvado,
       kGelvadoC,
       501,
       3,
       "z",
       "z",
       memo_longo,
       {Repete(3, 'P') + Repete(14, 'x') + "o"},
       {}},

      {"Rasquel, 12 rows",
       ImprimeCertificadoGelvadoRasquel,
       kRasquel,
       501,
       12,
       "",
       "",
       nada,
       {Repete(12, 'P')},
       {{1, 29, 30, "NF12"}, {1, 29, 60, "0"}, {1, 33, 37, "Chapecó - SC"}, {1, 33, 106, "Frigorífico Morvo Ltda"},
        {1, 35, 37, "MORVO"}, {1, 35, 106, "Supermercados Boa Compra Ltda"}, {1, 37, 40, "SIF - 1234"},
        {1, 37, 106, "Frigorífico Morvo Ltda"}, {1, 39, 106, "Curitiba - PR"}, {1, 41, 106, "L-77"},
        {1, 47, 64, cidade}, {1, 47, 150, "2024"}}},
      {"Rasquel, 10 rows and 200 characters", ImprimeCertificadoGelvadoRasquel, kRasquel, 501, 10, Repete(200, 'a'),
       Repete(200, 'a'), nada, {Repete(10, 'P') + "oo"}, {{1, 27, 8, Repete(120, 'a')}, {1, 28, 8, Repete(80, 'a')}}},
      {"Rasquel, 13 rows", ImprimeCertificadoGelvadoRasquel, kRasquel, 501, 13, "", "", nada,
       {Repete(12, 'P'), "P" + Repete(11, 'x')}, {{1, 29, 30, "NF13"}, {2, 29, 30, "NF13"}}},
      {"Rasquel, a load with trailers", ImprimeCertificadoGelvadoRasquel, kRasquel, 501, 1, "", "", nada,
       {"P" + Repete(11, 'x')}, {{1, 39, 34, "ROD: ABC1D23"}}},
      {"Rasquel, no typed date: today",
       ImprimeCertificadoGelvadoRasquel,
       kRasquel,
       501,
       1,
       "",
       "",
       [this] {
         // No emission date is typed here and the clock stands at 1 March, so the frame must show
         // day 01. The row's own date, the 20th in the Gelvado reference, must not appear.
         j.grau1.texto = "-18";
         // Copies print with two digits, so 2 becomes "02".
         j.vias.valor = 2;
         j.hora_lacre.hora = 0.5;
       },
       {"P" + Repete(11, 'x')},
       {{1, 29, 132, "-18 GRAUS"}, {1, 41, 49, "12:00:00"}, {1, 43, 85, "02"}, {1, 47, 101, "01"},
        {1, 47, 117, "Março"}, {1, 47, 150, "2024"}}},
      {"Rasquel, inedible: the same but the place",
       ImprimeCertificadoGelvadoRasquel,
       kRasquel,
       502,
       13,
       "",
       "",
       [this] { j.grau1.texto = "-18"; },
       {Repete(12, 'P'), "P" + Repete(11, 'x')},
       {{1, 47, 62, cidade}, {1, 47, 64, "<none>"}, {1, 29, 132, "-18 GRAUS"}, {2, 41, 106, "L-77"}}},

      {"Oxvale, 3 rows and 130 characters", ImprimeCertificadoGelvadoOxvale, kOxvale, 501, 3, Repete(130, 'a'),
       Repete(130, 'a'), nada, {Repete(3, 'P') + Repete(11, 'x') + "oo"}, {{1, 34, 8, Repete(120, 'a')}, {1, 35, 8, Repete(10, 'a')}}},
      {"Oxvale, zero time in every frame, a two-digit year, today",
       ImprimeCertificadoGelvadoOxvale,
       kOxvale,
       501,
       17,
       "",
       "",
       nada,
       {Repete(16, 'P'), "P" + Repete(15, 'x')},
       {{1, 48, 49, "XXXXXX"}, {2, 48, 49, "XXXXXX"}, {1, 53, 150, "24"}, {2, 53, 150, "24"}, {1, 53, 101, "01"},
        {1, 53, 117, "Março"}, {1, 40, 110, "Frigorífico Morvo Ltda"}, {1, 44, 40, "SIF - 1234"},
        {1, 46, 34, "ROD: ABC1D23/XYZ9876"}, {1, 50, 90, "<none>"}}},
      {"Oxvale, a sealing time", ImprimeCertificadoGelvadoOxvale, kOxvale, 501, 1, "", "",
       [this] { j.hora_lacre.hora = 0.5; }, {"P" + Repete(15, 'x')}, {{1, 48, 49, "12:00:00"}}},
      {"Oxvale, a 50-character typed consignee", ImprimeCertificadoGelvadoOxvale, kOxvale, 501, 1, "", "",
       [&] { j.consignatario.texto = longo; }, {"P" + Repete(15, 'x')}, {{1, 42, 112, Repete(36, 'C')}}},
      {"Oxvale, a long consignee of the first row, inedible",
       ImprimeCertificadoGelvadoOxvale,
       kOxvale,
       502,
       1,
       "",
       "",
       [&] { j.relatorio.linhas[0]["CONSIGNATARIO"] = longo; },
       {"P" + Repete(15, 'x')},
       {{1, 42, 115, Repete(36, 'C')}, {1, 42, 112, "<none>"}}},
      {"Oxvale, DIVERSOS is not cut",
       ImprimeCertificadoGelvadoOxvale,
       kOxvale,
       501,
       1,
       "",
       "",
       [this] { j.ImprimeDiversos = j.DiversosVerificado = true; },
       {"P" + Repete(15, 'x')},
       {{1, 42, 112, "DIVERSOS"}, {1, 46, 115, "DIVERSOS"}}},
      {"Oxvale, edible: the last frame moves destination and seal",
       ImprimeCertificadoGelvadoOxvale,
       kOxvale,
       501,
       30,
       Repete(121, 'a'),
       Repete(121, 'a'),
       [this] { j.grau1.texto = "-18"; },
       {Repete(14, 'P') + "oo", Repete(16, 'P'), Repete(14, 'x') + "oo"},
       {{1, 46, 112, "Curitiba - PR"}, {1, 48, 112, "L-77"}, {2, 46, 112, "Curitiba - PR"}, {2, 48, 112, "L-77"},
        {3, 46, 115, "Curitiba - PR"}, {3, 48, 115, "L-77"}, {3, 42, 112, "Supermercados Boa Compra Ltda"},
        {1, 38, 132, "-18 GRAUS"}, {1, 53, 64, cidade}}},
      {"Oxvale, edible: a typed destination stays",
       ImprimeCertificadoGelvadoOxvale,
       kOxvale,
       501,
       1,
       "",
       "",
       [this] { j.destino.texto = "TYPED"; },
       {"P" + Repete(15, 'x')},
       {{1, 46, 112, "TYPED"}, {1, 48, 115, "L-77"}}},
      {"Oxvale, inedible: the first frame moves the seal, the last the consignee",
       ImprimeCertificadoGelvadoOxvale,
       kOxvale,
       502,
       30,
       Repete(121, 'a'),
       Repete(121, 'a'),
       [this] { j.grau1.texto = "-18"; },
       {Repete(14, 'P') + "oo", Repete(16, 'P'), Repete(14, 'x') + "oo"},
       {{1, 48, 115, "L-77"}, {1, 42, 112, "Supermercados Boa Compra Ltda"}, {2, 48, 112, "L-77"},
        {2, 42, 112, "Supermercados Boa Compra Ltda"}, {3, 48, 112, "L-77"}, {3, 42, 115, "Supermercados Boa Compra Ltda"},
        {3, 46, 112, "Curitiba - PR"}, {1, 38, 130, "-18 GRAUS"}, {1, 53, 62, cidade}}},
      {"Oxvale, inedible: a typed consignee stays", ImprimeCertificadoGelvadoOxvale, kOxvale, 502, 1, "", "",
       [this] { j.consignatario.texto = "TYPED"; }, {"P" + Repete(15, 'x')}, {{1, 42, 112, "TYPED"}}},

      {"Velindra, inedible, company 2",
       ImprimeCertificadoVelindra,
       kVelindraN,
       502,
       14,
       "",
       "",
       [this] {
         // Set in all 14 rows, so the result does not depend on which row is current when the
         // company is read.
         for (auto& l : j.relatorio.linhas) l["CODIGO_EMPRESA"] = "2";
         // This typed shipper must lose to the name fixed for company 2; the case of another
         // company further down shows it winning.
         j.embarcador.texto = "EMB TYPED";
       },
       {Repete(14, 'P')},
       {{1, 40, 110, "FRIGORIFICO VENTRASCO S/A"}, {1, 34, 34, "NF14"}, {1, 34, 64, "0"}, {1, 36, 41, "Chapecó - SC"},
        {1, 38, 110, "Supermercados Boa Compra Ltda"}, {1, 40, 53, "SIF - 1234"}, {1, 42, 40, "ROD: ABC1D23/XYZ9876"},
        {1, 45, 110, "L-77"}, {1, 49, 66, cidade}, {1, 49, 154, "2024"}}},
      {"Velindra, inedible, company 6", ImprimeCertificadoVelindra, kVelindraN, 502, 1, "", "",
       [this] { j.relatorio.linhas[0]["CODIGO_EMPRESA"] = "6"; }, {"P" + Repete(13, 'x')},
       {{1, 40, 110, "IND. COM. ALIM. TERBALIA LTDA"}}},
      {"Velindra, inedible, another company, typed shipper", ImprimeCertificadoVelindra, kVelindraN, 502, 1, "", "",
       [this] { j.embarcador.texto = "EMB TYPED"; }, {"P" + Repete(13, 'x')}, {{1, 40, 110, "EMB TYPED"}}},
      {"Velindra, inedible, another company, blank shipper", ImprimeCertificadoVelindra, kVelindraN, 502, 1, "", "",
       [this] { j.embarcador.texto = "  "; }, {"P" + Repete(13, 'x')}, {{1, 40, 110, "Frigorífico Morvo Ltda"}}},
      {"Velindra, inedible, company 2 with the transfer split",
       ImprimeCertificadoVelindra,
       kVelindraN,
       502,
       1,
       "",
       "",
       [this] {
         // The company would choose the fixed shipper, but the frame must show the split's one:
         // the split is stronger than the value set at the start of the run.
         j.relatorio.linhas[0]["CODIGO_EMPRESA"] = "2";
         j.desdobramento.marcado = true;
         j.embarcador_split.texto = "SPLIT";
       },
       {"P" + Repete(13, 'x')},
       {{1, 40, 110, "SPLIT"}}},
      {"Velindra, edible, company 2", ImprimeCertificadoVelindra, kVelindraC, 501, 1, "", "",
       [this] { j.relatorio.linhas[0]["CODIGO_EMPRESA"] = "2"; }, {"P" + Repete(15, 'x')},
       {{1, 41, 110, "Frigorífico Morvo Ltda"}}},
      {"Velindra, edible, data switch 0: today, the 7th",
       ImprimeCertificadoVelindra,
       kVelindraC,
       501,
       1,
       "",
       "",
       dia7,
       {"P" + Repete(15, 'x')},
       {{1, 49, 57, cidade}, {1, 49, 96, "07"}, {1, 49, 112, "Março"}, {1, 49, 146, "2024"}}},
      {"Velindra, edible, data switch 1: the emission date, the 5th",
       ImprimeCertificadoVelindra,
       kVelindraC,
       501,
       1,
       "",
       "",
       dia7_dados,
       {"P" + Repete(15, 'x')},
       {{1, 49, 96, "05"}}},
      {"Velindra, inedible, data switch 0 and 1",
       ImprimeCertificadoVelindra,
       kVelindraN,
       502,
       1,
       "",
       "",
       dia7,
       {"P" + Repete(13, 'x')},
       {{1, 49, 105, "07"}, {1, 49, 119, "Março"}}},
      {"Velindra, edible, 16 rows",
       ImprimeCertificadoVelindra,
       kVelindraC,
       501,
       16,
       "",
       "",
       [this] { j.grau1.texto = "-18"; },
       {Repete(16, 'P')},
       {{1, 35, 34, "NF16"}, {1, 35, 126, "-18 GRAUS"}, {1, 37, 41, "Chapecó - SC"}, {1, 37, 110, "Frigorífico Morvo Ltda"},
        {1, 39, 41, "MORVO"}, {1, 39, 110, "Supermercados Boa Compra Ltda"}, {1, 41, 53, "SIF - 1234"},
        {1, 43, 40, "ROD: ABC1D23/XYZ9876"}, {1, 43, 110, "Curitiba - PR"}, {1, 45, 110, "L-77"},
        {1, 18, 84, FormataPeso(100.5, 15)}, {1, 18, 107, FormataQuantidade(1, 10)}, {1, 18, 126, "CAIXAS"}}},
      {"Velindra, edible, 14 rows and 150 characters", ImprimeCertificadoVelindra, kVelindraC, 501, 14,
       Repete(150, 'a'), Repete(150, 'a'), nada, {Repete(14, 'P') + "oo"}, {{1, 32, 12, Repete(120, 'a')}, {1, 33, 12, Repete(30, 'a')}}},
      {"Velindra, inedible, 14 rows", ImprimeCertificadoVelindra, kVelindraN, 502, 14, "", "", nada, {Repete(14, 'P')},
       {{1, 18, 82, FormataPeso(100.5, 15)}, {1, 18, 104, FormataQuantidade(1, 10)}, {1, 18, 123, "CAIXAS"}}},
      {"Velindra, memo ending in two blanks: three blanks",
       ImprimeCertificadoVelindra,
       kVelindraC,
       501,
       3,
       "OBS",
       "OBS",
       memo_curto,
       {Repete(3, 'P') + Repete(12, 'x') + "o"},
       {{1, 33, 12, "MEMO   OBS"}}},
      {"Velindra, the memo's blanks count in b",
       ImprimeCertificadoVelindra,
       kVelindraC,
       501,
       3,
       "z",
       "z",
       memo_longo,
       {Repete(3, 'P') + Repete(11, 'x') + "oo"},
       {{1, 32, 12, Repete(118, 'm')}, {1, 33, 12, "z"}}},

      {"Ombrela, inedible, 11 rows",
       ImprimeCertificadoOmbrela,
       kOmbrelaN,
       502,
       11,
       "",
       "",
       nada,
       {Repete(11, 'P')},
       {{1, 36, 30, "NF11"}, {1, 36, 60, "0"}, {1, 39, 37, "Chapecó - SC"}, {1, 41, 37, "MORVO"},
        {1, 41, 106, "Supermercados Boa Compra Ltda"}, {1, 43, 106, "Frigorífico Morvo Ltda"}, {1, 45, 106, "Curitiba - PR"},
        {1, 47, 110, "L-77"}, {1, 53, 52, cidade}, {1, 53, 86, "20"}, {1, 53, 105, "Fevereiro"}, {1, 53, 140, "2024"}}},
      {"Ombrela, inedible, 12 rows", ImprimeCertificadoOmbrela, kOmbrelaN, 502, 12, "", "", nada,
       {Repete(11, 'P'), "P" + Repete(10, 'x')}, {{1, 36, 30, "NF12"}}},
      {"Ombrela, inedible, 9 rows and 200 characters", ImprimeCertificadoOmbrela, kOmbrelaN, 502, 9, Repete(200, 'a'),
       Repete(200, 'a'), nada, {Repete(9, 'P') + "oo"}, {{1, 33, 8, Repete(120, 'a')}, {1, 34, 8, Repete(80, 'a')}}},
      {"Ombrela, inedible, degrees, sender, origin, trailers",
       ImprimeCertificadoOmbrela,
       kOmbrelaN,
       502,
       1,
       "",
       "",
       [this] {
         j.grau1.texto = "-18";
         // The typed sender and the typed SIF on the next line must both be ignored: the frame
         // shows the form's fixed sender and the row's "SIF - 1234".
         j.remetente.texto = "REM TYPED";
         j.edt_sif.texto = "777";
         // Half a day, printed as 12:00:00 on the vehicle's line.
         j.hora_lacre.hora = 0.5;
         j.vias.valor = 3;
       },
       {"P" + Repete(10, 'x')},
       {{1, 36, 120, "-18 GRAUS"}, {1, 39, 106, "FRIGORIFICO OMBRELA LTDA"}, {1, 43, 49, "SIF - 1234"},
        {1, 45, 36, "ROD: ABC1D23"}, {1, 45, 49, "12:00:00"}, {1, 50, 88, "03"}}},
      // Kept as the form has it: plate and sealing time share a line, so a
      // long plate runs into the time; both are printed.
      {"Ombrela, a long plate and the sealing time",
       ImprimeCertificadoOmbrela,
       kOmbrelaC,
       501,
       1,
       "",
       "",
       [this] {
         // With "ROD: " the text has 16 characters and covers columns 36 to 51, three of them from
         // column 49 on, where the time starts. The report keeps the two prints apart, so both can
         // be checked whole.
         j.relatorio.linhas[0]["PLACA_VEICULO"] = "ABCD1234567";
         j.hora_lacre.hora = 0.5;
       },
       {"P" + Repete(15, 'x')},
       {{1, 44, 36, "ROD: ABCD1234567"}, {1, 44, 49, "12:00:00"}}},
      {"Ombrela, edible, the transfer split's sender and origin",
       ImprimeCertificadoOmbrela,
       kOmbrelaC,
       501,
       1,
       "",
       "",
       [this] {
         // The split flag alone makes both fields below count; the sender would otherwise be the
         // fixed name and the origin the SIF number.
         j.desdobramento.marcado = true;
         j.remetente_split.texto = "SPLIT REM";
         j.origem.texto = "SPLIT ORIGEM";
       },
       {"P" + Repete(15, 'x')},
       {{1, 40, 106, "SPLIT REM"}, {1, 43, 49, "SPLIT ORIGEM"}}},
      {"Ombrela, edible, the origin column", ImprimeCertificadoOmbrela, kOmbrelaC, 501, 1, "", "",
       [this] { j.relatorio.linhas[0]["ESTABELECIMENTO_ORIGEM"] = "EST 9"; }, {"P" + Repete(15, 'x')},
       {{1, 43, 49, "EST 9"}, {1, 40, 106, "FRIGORIFICO OMBRELA LTDA"}}},
      {"Ombrela, edible, 20 rows with data switch 0",
       ImprimeCertificadoOmbrela,
       kOmbrelaC,
       501,
       20,
       "",
       "",
       [&] {
         // Twenty rows fill one page of 16 and leave 4, so there is one page break and one final
         // frame. The break shows today, the 7th, and the final frame the emission date, the 5th.
         // The break's frame carries NF17, the note of the first row of the next page, since that
         // row is already current when the frame is printed.
         dia7();
         j.grau1.texto = "-18";
       },
       {Repete(16, 'P'), Repete(4, 'P') + Repete(12, 'x')},
       {{1, 53, 101, "07"}, {1, 53, 115, "Março"}, {1, 53, 150, "2024"}, {2, 53, 101, "05"}, {1, 37, 30, "NF17"},
        {1, 37, 122, "-18 GRAUS"}, {1, 41, 110, "Supermercados Boa Compra Ltda"}, {1, 43, 110, "Frigorífico Morvo Ltda"},
        {1, 44, 36, "ROD: ABC1D23"}, {1, 44, 106, "Curitiba - PR"}, {1, 45, 106, "L-77"}, {1, 53, 64, cidade}}},
      {"Ombrela, edible, a page break of the last page follows the switch",
       ImprimeCertificadoOmbrela,
       kOmbrelaC,
       501,
       30,
       Repete(121, 'a'),
       Repete(121, 'a'),
       dia7,
       {Repete(14, 'P') + "oo", Repete(16, 'P'), Repete(14, 'x') + "oo"},
       {{1, 53, 101, "07"}, {2, 53, 101, "07"}, {3, 53, 101, "05"}}},
      {"Ombrela, edible, data switch 1",
       ImprimeCertificadoOmbrela,
       kOmbrelaC,
       501,
       20,
       "",
       "",
       dia7_dados,
       {Repete(16, 'P'), Repete(4, 'P') + Repete(12, 'x')},
       {{1, 53, 101, "05"}, {2, 53, 101, "05"}}},
      {"Ombrela, inedible: every frame the emission date",
       ImprimeCertificadoOmbrela,
       kOmbrelaN,
       502,
       12,
       "",
       "",
       dia7,
       {Repete(11, 'P'), "P" + Repete(10, 'x')},
       {{1, 53, 86, "05"}, {2, 53, 86, "05"}}},
      {"Ombrela, memo ending in two blanks: three blanks",
       ImprimeCertificadoOmbrela,
       kOmbrelaN,
       502,
       3,
       "OBS",
       "OBS",
       memo_curto,
       {Repete(3, 'P') + Repete(7, 'x') + "o"},
       {{1, 34, 8, "MEMO   OBS"}}},
      {"Ombrela, the memo's blanks count in b",
       ImprimeCertificadoOmbrela,
       kOmbrelaN,
       502,
       3,
       "z",
       "z",
       memo_longo,
       {Repete(3, 'P') + Repete(6, 'x') + "oo"},
       {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A fresh window for each case; typed fields, the split flag or the data switch of the case
    // before would otherwise leak into this one.
    j = printing_testing::JanelaCertificadoFake();
    // The clock outlives the window, so it is put back too: some cases move it to the 7th, and
    // others count on the 1st.
    clock.SetNow(rtl::EncodeDateTime(2024, 3, 1, 8, 0, 0));
    Linhas(c.linhas, c.primeira, c.ultima, c.pedido);
    // Has to follow Linhas, because several cases change the first row, which does not exist
    // before.
    c.prepara();
    Imprime(c.rotina);
    const Forma& f = c.forma;
    // Fatal on purpose: the loop below relies on the page count. A mismatch ends the whole test,
    // so the cases after it are not run.
    ASSERT_EQ(j.rd1.pagina, static_cast<int>(c.paginas.size()));
    for (size_t p = 0; p < c.paginas.size(); ++p) {
      const int pagina = static_cast<int>(p) + 1;
      SCOPED_TRACE(pagina);
      // Compares the whole body at once, so a row too many, a missing filler line or an
      // observation on the wrong line changes the string.
      EXPECT_EQ(Corpo(j.rd1, pagina, f.primeira, f.linhas, f.coluna), c.paginas[p]);
      // Nothing above the body nor between it and the frame.
      for (const auto& i : j.rd1.impressoes) {
        if (i.pagina == pagina) {
          EXPECT_TRUE((i.linha >= f.primeira && i.linha < f.primeira + f.linhas) || i.linha >= f.moldura) << i.linha;
        }
      }
      // Each frame carries its own page's totals.
      const int produtos = static_cast<int>(std::count(c.paginas[p].begin(), c.paginas[p].end(), 'P'));
      EXPECT_EQ(j.rd1.Texto(pagina, f.moldura, f.quantidade), FormataQuantidade(produtos, 10));
      EXPECT_EQ(j.rd1.Texto(pagina, f.moldura, f.peso), FormataPeso(100.5 * produtos, 15));
    }
    for (const Item& i : c.itens) {
      SCOPED_TRACE(std::to_string(i.pagina) + ": " + std::to_string(i.linha) + "," + std::to_string(i.coluna));
      // Compares the entire text at the position, so a cut, an added blank or a shift by one
      // column fails.
      EXPECT_EQ(j.rd1.Texto(i.pagina, i.linha, i.coluna), i.texto);
    }
    // One font code for body and frame alike, checked on each thing the case printed.
    for (const auto& i : j.rd1.impressoes) EXPECT_EQ(i.fonte, 64) << i.linha << "," << i.coluna;
  }
}

// Velindra's frame reads today's date when it is printed, not at the start.
TEST_F(Formularios, VelindraReadsTodayAtEachFrame) {
  // Seventeen rows are one more than the edible body holds, which forces exactly one page break.
  Linhas(17, "", "", 501);
  int molduras = 0;
  // The clock moves a day when the first page ends.
  j.rd1.ao_nova_pagina = [&] {
    ++molduras;
    // By now the first frame is printed, so only the later one can see the new date. A date read
    // once at the start would give 01 on both pages.
    clock.SetNow(rtl::DateTime{k7Mar2024});
  };
  Imprime(ImprimeCertificadoVelindra);
  // Makes sure the clock really moved, and just once; without the break the checks below would
  // prove little.
  EXPECT_EQ(molduras, 1);
  // The day's column is 92 in the layout plus the shift of 4. The data switch is left at 0, the
  // setting under which today's date is used.
  EXPECT_EQ(j.rd1.Texto(1, 49, 96), "01");
  EXPECT_EQ(j.rd1.Texto(2, 49, 96), "07");
}

// Runs both orders, since the page set-up belongs to the member and must not depend on edibility.
// The values are read after the run, which shows that nothing puts the old ones back.
TEST_F(Formularios, OmbrelaSetsUpItsPageAndLeavesIt) {
  for (int pedido : {501, 502}) {
    SCOPED_TRACE(pedido);
    // A new component each time, or the second order would pass on the values left by the first.
    j = printing_testing::JanelaCertificadoFake();
    Linhas(1, "", "", pedido);
    Imprime(ImprimeCertificadoOmbrela);
    EXPECT_EQ(j.rd1.linhas, 57);
    EXPECT_EQ(j.rd1.colunas, 155);
    EXPECT_EQ(j.rd1.opcoes, (std::map<int32_t, int32_t>{{1, 1}, {2, 4}}));
  }
}

// The four certificates must stop before any output or set-up when the order has no invoiced
// products, so the window, the report and the batches stay as they were.
TEST_F(Formularios, AnOrderWithoutInvoicedProductsPrintsNothingAndSetsNothing) {
  // The order exists but gets no products of its own.
  Exec("INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente) VALUES (600, 1, 1001)");
  for (Rotina r : {ImprimeCertificadoGelvadoRasquel, ImprimeCertificadoGelvadoOxvale, ImprimeCertificadoVelindra,
                   ImprimeCertificadoOmbrela}) {
    j = printing_testing::JanelaCertificadoFake();
    // The report does have a row, so the stop comes from the missing invoiced products and not
    // from an empty query.
    Linha(600, kComestivel, "PRODUTO 1");
    // The expected message is registered before the run that shows it.
    driver->ExpectMessage(ui::MsgDlgType::Error, "Não há produtos para imprimir!");
    // EAbort is the exception that ends an operation without a further error message; the one
    // above has already told the user.
    EXPECT_THROW(Imprime(r), rtl::EAbort);
    driver->Finish();
    EXPECT_TRUE(j.rd1.impressoes.empty());
    EXPECT_EQ(j.rd1.pagina, 1);
    // Fifty lines and 153 columns are the component's starting values. For Ombrela, which would
    // set 57 and 155, they prove that its page hook has not run.
    EXPECT_EQ(j.rd1.linhas, 50);
    EXPECT_EQ(j.rd1.colunas, 153);
    EXPECT_TRUE(j.rd1.opcoes.empty());
    EXPECT_TRUE(Carimbos().empty());
  }
}

// Each row stamps its batches; the statements that read and write the
// batches (kept by a row policy of the batches) carry the layout's tag on
// the loop's SELECT only.
TEST_F(Formularios, EachRowStampsItsBatchesWithTheLayoutsTag) {
  // Makes the database record the text of the statements that touch the batches. The policy calls
  // a function that stores current_query() and returns true, so no row is hidden. FORCE is needed
  // because row security otherwise skips the table's owner; SECURITY DEFINER lets the function
  // write its record with its own owner's rights; VOLATILE is required of a function that writes.
  Exec(R"(
    CREATE TABLE morvo_pcp.bloco_visto (texto text);
    CREATE FUNCTION morvo_pcp.guarda_bloco() RETURNS boolean LANGUAGE plpgsql VOLATILE SECURITY DEFINER AS $$
      BEGIN INSERT INTO morvo_pcp.bloco_visto VALUES (current_query()); RETURN true; END $$;
    ALTER TABLE morvo_pcp.lote_entrada ENABLE ROW LEVEL SECURITY;
    ALTER TABLE morvo_pcp.lote_entrada FORCE ROW LEVEL SECURITY;
    CREATE POLICY guarda ON morvo_pcp.lote_entrada USING (morvo_pcp.guarda_bloco());)");
  struct Caso {
    Rotina rotina;
    const char* tag;
  };
  // Both Gelvado variants share one tag, while Velindra and Ombrela have their own.
  const Caso casos[] = {{ImprimeCertificadoGelvadoRasquel, "6111"},
                        {ImprimeCertificadoGelvadoOxvale, "6111"},
                        {ImprimeCertificadoVelindra, "8159"},
                        {ImprimeCertificadoOmbrela, "8165"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tag);
    // Removes the stamps of the layout before, so that the ones found below come from this run.
    Exec("UPDATE morvo_pcp.lote_entrada SET tipo_documento = NULL, numero_documento = NULL");
    // Comes after the UPDATE, which touches the same table and may itself be recorded.
    Exec("DELETE FROM morvo_pcp.bloco_visto");
    j = printing_testing::JanelaCertificadoFake();
    // This number must come back in the stamps below, after the type letter.
    j.NumeroDocumento = 4711;
    j.documento.indice = 0;
    Linhas(1, "", "", 501);
    // A second order in the same run shows that stamping covers both orders, the edible and the
    // inedible, and not just the first row.
    Linhas(1, "", "", 502);
    Imprime(c.rotina);
    const std::string tag = std::string("/*PRG# ") + c.tag + "*/";
    // The loop's statement with the tag, and no statement with a tag after
    // its UPDATE word.
    EXPECT_EQ(Scalar("SELECT count(DISTINCT texto) FILTER (WHERE texto LIKE '%SELECT " + tag +
                     " LE.ID_LOTE_ENTRADA%') || ':' || count(*) FILTER (WHERE texto LIKE '%UPDATE /*%') "
                     "FROM morvo_pcp.bloco_visto"),
              "1:0");
    Exec("DELETE FROM morvo_pcp.bloco_visto");
    // One stamp for the batch of each order, both with the same type and number.
    EXPECT_EQ(Carimbos(), (std::vector<std::string>{"501111:G:4711", "502121:G:4711"}));
  }
}

// Takes away a column that the layout reads and expects the error to come out of the print routine
// instead of a certificate with a blank. The second half checks the reverse: columns Ombrela has
// no use for may be missing.
TEST_F(Formularios, MissingColumnsReachTheCaller) {
  struct Caso {
    Rotina rotina;
    const char* coluna;
  };
  // The columns follow the hooks. Rasquel and Ombrela read the truck's plate themselves, Velindra
  // reads the company, and Oxvale leaves the vehicle to the engine, whose text includes the
  // trailers' plates from PLACAS.
  const Caso casos[] = {
      {ImprimeCertificadoGelvadoRasquel, "PLACA_VEICULO"}, {ImprimeCertificadoOmbrela, "PLACA_VEICULO"},
      {ImprimeCertificadoVelindra, "CODIGO_EMPRESA"},      {ImprimeCertificadoGelvadoOxvale, "PLACAS"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.coluna);
    j = printing_testing::JanelaCertificadoFake();
    // The inedible order is needed for Velindra, which reads the company in that document alone.
    Linhas(1, "", "", 502);
    j.relatorio.linhas[0].erase(c.coluna);
    EXPECT_THROW(Imprime(c.rotina), std::exception);
  }
  // Ombrela reads neither the sender column nor the trailers' plates.
  j = printing_testing::JanelaCertificadoFake();
  Linhas(1, "", "", 502);
  // Not read because the member switches the sender off and its hook supplies the text.
  j.relatorio.linhas[0].erase("REMETENTE");
  // The vehicle text is built from the truck's own plate, so the trailers' column is not needed.
  j.relatorio.linhas[0].erase("PLACAS");
  EXPECT_NO_THROW(Imprime(ImprimeCertificadoOmbrela));
}

}  // namespace
