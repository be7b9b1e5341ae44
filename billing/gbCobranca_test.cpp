/*
 * Checks who owns a title at each stage of its life in a list, and the starting values of a
 * collection. Ownership is watched from outside: a ui::Ref turns false once its title is freed,
 * TituloEspecial counts its destructions, and a build with AddressSanitizer also looks for leaks.
 * Titles from NovoTitulo start without a component owner and are handed to a list, which then has
 * to free them.
 */
#include "billing/gbCobranca.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billing/billing_test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using billing::testing::ErroDe;

// A title of a derived class, counting its destructions.
class TituloEspecial : public TgbTitulo {
 public:
  using TgbTitulo::TgbTitulo;
  // Counting in the destructor also catches titles freed through a TgbTitulo pointer, which is how
  // the list holds them.
  ~TituloEspecial() override { ++destruidos; }
  static inline int destruidos = 0;
};

// The caller owns the result until a list takes it over.
TgbTitulo* NovoTitulo(const std::string& nosso_numero) {
  auto* t = new TgbTitulo(nullptr);
  t->NossoNumero = nosso_numero;
  return t;
}

TEST(TgbTituloList, AddStoresAnIndependentCopy) {
  TgbTitulo origem;
  origem.NossoNumero = "123";
  // This field, the print switch and DataJuliana get values here so that the checks below can tell
  // a field Assign leaves out from one that was empty at the source.
  origem.Cedente.ContaBancaria.BancoCorrespondente = "229";
  origem.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
  origem.Cedente.ContaBancaria.Banco.SetCodigo("237");
  origem.DataJuliana = "3652";
  origem.Instrucoes.Add("NAO RECEBER APOS O VENCIMENTO");
  TgbTituloList lista;
  EXPECT_EQ(lista.Add(origem), 0);
  EXPECT_EQ(lista.Add(origem), 1);
  TgbTitulo* copia = lista.Items(0);
  EXPECT_NE(copia, &origem);
  EXPECT_EQ(copia->Owner(), nullptr);
  // The account's correspondent and print switch, and the Julian date, are not copied.
  EXPECT_EQ(copia->Cedente.ContaBancaria.BancoCorrespondente, "");
  EXPECT_EQ(copia->Cedente.ContaBancaria.ImprimirDigitoBoleto, 0);
  EXPECT_EQ(copia->DataJuliana, "");
  EXPECT_EQ(copia->Cedente.ContaBancaria.Banco.Codigo(), "237");
  // Changing the source afterwards leaves the copy as it was.
  origem.NossoNumero = "999";
  // The instructions and the bank are objects inside the title; changing them at the source shows
  // that the copy shares neither.
  origem.Instrucoes.Clear();
  origem.Cedente.ContaBancaria.Banco.SetCodigo("341");
  EXPECT_EQ(copia->NossoNumero, "123");
  EXPECT_EQ(copia->Instrucoes.Count(), 1);
  EXPECT_EQ(copia->Cedente.ContaBancaria.Banco.Codigo(), "237");
}

TEST(TgbTituloList, InsertTakesTheObjectItself) {
  TgbTituloList lista;
  TgbTitulo* a = NovoTitulo("A");
  TgbTitulo* b = NovoTitulo("B");
  lista.Insert(0, a);
  // Inserting at 0 again moves the first title up to index 1.
  lista.Insert(0, b);
  lista.Insert(2, NovoTitulo("C"));  // at Count: appends
  EXPECT_EQ(lista.Items(0), b);
  EXPECT_EQ(lista[1], a);
  EXPECT_EQ(lista.Items(2)->NossoNumero, "C");
  // The same object twice would be freed twice.
  EXPECT_EQ(ErroDe([&] { lista.Insert(0, a); }), "O título já está na lista");
  // The refusal left the list as it was.
  EXPECT_EQ(lista.Count(), 3);
}

TEST(TgbTituloList, TakingOverATitleTakesItFromItsOwner) {
  auto dono = std::make_unique<ui::Component>(nullptr);
  // The Ref is declared outside the inner block, so it outlives the list and can show whether the
  // list freed the title.
  ui::Ref<TgbTitulo> titulo = new TgbTitulo(dono.get());
  {
    TgbTituloList lista;
    lista.Insert(0, titulo.get());
    // The tie to the owner is already cut by Insert, while both the list and the title are still
    // alive.
    EXPECT_EQ(dono->ComponentCount(), 0);
    EXPECT_EQ(titulo->Owner(), nullptr);
  }
  EXPECT_FALSE(titulo);  // the list freed it, and the owner has nothing left to free
  // A title still registered with its former owner would be freed a second time here.
  dono.reset();
}

TEST(TgbTituloList, WritingAnItemFreesTheTitleItReplaces) {
  TgbTituloList lista;
  ui::Ref<TgbTitulo> antigo = NovoTitulo("A");
  lista.Insert(0, antigo.get());
  // Without the early return for the same title, the duplicate check would throw here.
  lista.SetItems(0, antigo.get());  // the same title: nothing changes
  ASSERT_TRUE(antigo);
  TgbTitulo* novo = NovoTitulo("B");
  lista.SetItems(0, novo);
  EXPECT_FALSE(antigo);
  EXPECT_EQ(lista.Items(0), novo);
  EXPECT_EQ(lista.Count(), 1);
}

TEST(TgbTituloList, RemoveAndIndexOfGoByIdentity) {
  TgbTituloList lista;
  TgbTitulo* a = NovoTitulo("X");
  // Has the same NossoNumero as the first title, so a search by content would stop at index 0
  // instead of 1.
  ui::Ref<TgbTitulo> b = NovoTitulo("X");
  lista.Insert(0, a);
  lista.Insert(1, b.get());
  // This title lives on the stack, so Remove must answer -1 without freeing it.
  TgbTitulo igual;
  igual.NossoNumero = "X";
  EXPECT_EQ(lista.IndexOf(&igual), -1);
  EXPECT_EQ(lista.Remove(&igual), -1);
  EXPECT_EQ(lista.IndexOf(b.get()), 1);
  EXPECT_EQ(lista.Remove(b.get()), 1);
  EXPECT_FALSE(b);
  EXPECT_EQ(lista.Count(), 1);
  EXPECT_EQ(lista.IndexOf(a), 0);
}

TEST(TgbTituloList, FindInstanceOfExactOrDerived) {
  TgbTituloList lista;
  lista.Insert(0, NovoTitulo("0"));
  // The list ends up with plain titles at 0 and 2 and derived ones at 1 and 3.
  lista.Insert(1, new TituloEspecial(nullptr));
  lista.Insert(2, NovoTitulo("2"));
  lista.Insert(3, new TituloEspecial(nullptr));
  struct Caso {
    const char* nome;
    int achado;
  };
  const Caso casos[] = {
      {"TgbTitulo exact from 0", lista.FindInstanceOf<TgbTitulo>(true, 0)},
      {"TgbTitulo exact from 1", lista.FindInstanceOf<TgbTitulo>(true, 1)},
      {"TgbTitulo or derived from 1", lista.FindInstanceOf<TgbTitulo>(false, 1)},
      {"TituloEspecial exact from 0", lista.FindInstanceOf<TituloEspecial>(true, 0)},
      {"TituloEspecial derived from 2", lista.FindInstanceOf<TituloEspecial>(false, 2)},
      {"TituloEspecial from the last", lista.FindInstanceOf<TituloEspecial>(true, 3)},
      {"past the end", lista.FindInstanceOf<TgbTitulo>(false, 4)},
      {"far past the end", lista.FindInstanceOf<TgbTitulo>(false, 100)},
  };
  // In the order of casos. Starting from 1, the exact search for TgbTitulo passes over the derived
  // title there and answers 2, while the search that accepts derived classes stops at 1.
  const int esperados[] = {0, 2, 1, 1, 3, 3, -1, -1};
  for (size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].nome);
    EXPECT_EQ(casos[i].achado, esperados[i]);
  }
}

TEST(TgbTituloList, IndexesOutOfRangeAreTheListsError) {
  TgbTituloList lista;
  // A temporary will do, because Add keeps a copy and not the title it is given.
  lista.Add(TgbTitulo());
  lista.Add(TgbTitulo());
  // One title serves three refused calls: the index is checked before TomaPosse and before
  // anything is stored, so none of them takes it over.
  auto* solto = new TgbTitulo(nullptr);
  struct Caso {
    const char* nome;
    std::function<void()> chamada;
    const char* erro;
  };
  const Caso casos[] = {
      {"read below", [&] { lista.Items(-1); }, "List index out of bounds (-1)"},
      {"read at Count", [&] { lista.Items(2); }, "List index out of bounds (2)"},
      {"write at Count", [&] { lista.SetItems(2, solto); }, "List index out of bounds (2)"},
      {"insert past Count", [&] { lista.Insert(3, solto); }, "List index out of bounds (3)"},
      {"insert below", [&] { lista.Insert(-1, solto); }, "List index out of bounds (-1)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(ErroDe(c.chamada), c.erro);
  }
  // The refused calls neither added nor removed a title.
  EXPECT_EQ(lista.Count(), 2);
  delete solto;  // refused everywhere, so still the caller's
}

TEST(TgbTituloList, ClearFreesEveryTitle) {
  TgbTituloList lista;
  std::vector<ui::Ref<TgbTitulo>> titulos;
  for (const char* n : {"1", "2", "3"}) {
    // The Ref is made before the list takes the title, so it can watch what Clear does to it.
    titulos.emplace_back(NovoTitulo(n));
    lista.Insert(lista.Count(), titulos.back().get());
  }
  lista.Clear();
  EXPECT_EQ(lista.Count(), 0);
  for (const auto& t : titulos) EXPECT_FALSE(t);
}

TEST(TgbCobranca, ANewCollectionIsA400PositionReturnWithoutTitles) {
  TgbCobranca c;
  EXPECT_EQ(c.ClassName(), "TgbCobranca");
  EXPECT_EQ(c.LayoutArquivo, laCNAB400);
  EXPECT_EQ(c.TipoMovimento, tmRetorno);
  EXPECT_EQ(c.Titulos.Count(), 0);
  EXPECT_EQ(c.NomeArquivo, "");
  EXPECT_EQ(c.NumeroArquivo, 0);
  EXPECT_EQ(c.DataArquivo.value, 0);
}

TEST(TgbCobranca, FreeingACollectionFreesItsTitlesAndTheirParties) {
  // The counter is static and keeps its value between tests, and the FindInstanceOf test destroys
  // titles of this class too.
  TituloEspecial::destruidos = 0;
  auto dono = std::make_unique<ui::Component>(nullptr);
  auto* cobranca = new TgbCobranca(dono.get());
  std::vector<ui::Ref<TgbTitulo>> titulos;
  for (const char* nome : {"ACOUGUE UM", "ACOUGUE DOIS", "ACOUGUE TRES"}) {
    auto* t = new TituloEspecial(nullptr);
    // Name, city, bank and instructions give each title contents of its own, so a part that is not
    // released can show in the leak check below.
    t->Sacado.Nome = nome;
    t->Sacado.Endereco.Cidade = "São Paulo";
    t->Cedente.ContaBancaria.Banco.SetCodigo("104");
    t->Instrucoes.Add("COBRAR JUROS");
    titulos.emplace_back(t);
    cobranca->Titulos.Insert(cobranca->Titulos.Count(), t);
  }
  dono.reset();  // the owner frees the collection, and it its titles
  EXPECT_EQ(TituloEspecial::destruidos, 3);
  for (const auto& t : titulos) EXPECT_FALSE(t);
#if defined(__SANITIZE_ADDRESS__)
  // A result other than 0 means leaks were found. The recoverable form does not end the process,
  // so the failure is reported like any other.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leak report is above";
#endif
}

}  // namespace
