/*
 * Holds titles by plain pointer under one rule: a title has a single owner. Insert and SetItems
 * check the index and look for duplicates first, then call TomaPosse, then store the pointer, so a
 * refused title stays with its caller. On the way out, a pointer leaves the vector before
 * ui::Component::Free runs on its title.
 */
#include "billing/gbCobranca.h"

#include <fmt/format.h>

#include "platform/rtl/exceptions.h"

TgbTituloList::~TgbTituloList() { Clear(); }

// Here limite is the highest index allowed: Count() for Insert, which may append, and Count() - 1
// for the others, which refuses any index on an empty list.
void TgbTituloList::ConfereIndice(int Index, int limite) const {
  if (Index < 0 || Index > limite) throw rtl::Exception(fmt::format("List index out of bounds ({})", Index));
}

void TgbTituloList::TomaPosse(TgbTitulo* ATitulo) {
  if (ATitulo && ATitulo->Owner()) ATitulo->Owner()->RemoveComponent(ATitulo);
}

int TgbTituloList::Add(const TgbTitulo& ATitulo) {
  // Owned frees the half-made copy should Assign throw.
  ui::Owned<TgbTitulo> copia(new TgbTitulo(nullptr));
  copia->Assign(ATitulo);
  itens_.push_back(copia.release());
  return Count() - 1;
}

int TgbTituloList::AddNovo(ui::Owned<TgbTitulo> ATitulo) {
  TomaPosse(ATitulo.get());
  itens_.push_back(ATitulo.release());
  return Count() - 1;
}

void TgbTituloList::Insert(int Index, TgbTitulo* ATitulo) {
  ConfereIndice(Index, Count());
  if (ATitulo && IndexOf(ATitulo) >= 0) throw rtl::Exception("O título já está na lista");
  TomaPosse(ATitulo);
  itens_.insert(itens_.begin() + Index, ATitulo);
}

TgbTitulo* TgbTituloList::Items(int Index) const {
  ConfereIndice(Index, Count() - 1);
  return itens_[static_cast<size_t>(Index)];
}

void TgbTituloList::SetItems(int Index, TgbTitulo* ATitulo) {
  ConfereIndice(Index, Count() - 1);
  TgbTitulo*& item = itens_[static_cast<size_t>(Index)];
  // Must come before the duplicate check, which would find the title in its own slot and refuse
  // it.
  if (item == ATitulo) return;
  if (ATitulo && IndexOf(ATitulo) >= 0) throw rtl::Exception("O título já está na lista");
  TomaPosse(ATitulo);
  TgbTitulo* antigo = item;
  // The slot takes the new title first, so it does not point at a freed one while Free runs.
  item = ATitulo;
  ui::Component::Free(antigo);
}

int TgbTituloList::Remove(TgbTitulo* ATitulo) {
  const int i = IndexOf(ATitulo);
  if (i < 0) return -1;
  itens_.erase(itens_.begin() + i);
  ui::Component::Free(ATitulo);
  return i;
}

int TgbTituloList::IndexOf(const TgbTitulo* ATitulo) const {
  // Compares addresses, so another title with equal contents is not a match.
  for (size_t i = 0; i < itens_.size(); ++i)
    if (itens_[i] == ATitulo) return static_cast<int>(i);
  return -1;
}

void TgbTituloList::Clear() {
  // Taken off the list before each goes, so a title that fails to free
  // cannot be freed again.
  while (!itens_.empty()) {
    TgbTitulo* t = itens_.back();
    itens_.pop_back();
    ui::Component::Free(t);
  }
}

TgbCobranca::TgbCobranca(ui::Component* AOwner) : ui::Component(AOwner) {}
