// The owning list of titles and the collection that groups titles for a
// remittance or return file.
//
// A title in a list belongs to the list: destroying, clearing or removing
// frees it (through ui::Component::Free). A title the list takes over is
// first taken from its component owner, so that the two never both free it.
// Out-of-range indexes throw rtl::Exception "List index out of bounds (%d)".
//
// Single-threaded: the caller's thread.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "billing/gbTipos.h"
#include "billing/gbTitulo.h"
#include "platform/data/string_list.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/component.h"

class TgbTituloList {
 public:
  TgbTituloList() = default;
  ~TgbTituloList();
  TgbTituloList(const TgbTituloList&) = delete;
  TgbTituloList& operator=(const TgbTituloList&) = delete;

  int Count() const { return static_cast<int>(itens_.size()); }
  // Appends a new title filled by Assign from `ATitulo` and returns its
  // index; the caller keeps the title it passed.
  int Add(const TgbTitulo& ATitulo);
  // Appends a new title that no list holds, taking it over, and returns
  // its index: how a reader fills the list without copying each title.
  int AddNovo(ui::Owned<TgbTitulo> ATitulo);
  // Inserts the title itself at 0..Count; the list takes it over. A title
  // the list holds already is refused (it would be freed twice).
  void Insert(int Index, TgbTitulo* ATitulo);
  TgbTitulo* Items(int Index) const;
  TgbTitulo* operator[](int Index) const { return Items(Index); }
  // Puts the title at `Index`, frees the one that was there and takes the
  // new one over; writing the title already there changes nothing.
  void SetItems(int Index, TgbTitulo* ATitulo);
  // Removes that very title, frees it and returns the index it had, or -1.
  int Remove(TgbTitulo* ATitulo);
  // The index of that very title, or -1.
  int IndexOf(const TgbTitulo* ATitulo) const;
  // The first index at or after `AStartAt` whose title is exactly of class
  // T (AExact) or is a T; -1 when there is none or AStartAt is past the end.
  template <class T>
  int FindInstanceOf(bool AExact, int AStartAt = 0) const {
    for (int i = AStartAt < 0 ? 0 : AStartAt; i < Count(); ++i) {
      TgbTitulo* t = itens_[static_cast<size_t>(i)];
      if (t && (AExact ? typeid(*t) == typeid(T) : dynamic_cast<T*>(t) != nullptr)) return i;
    }
    return -1;
  }
  // Frees every title.
  void Clear();

 private:
  void ConfereIndice(int Index, int limite) const;
  void TomaPosse(TgbTitulo* ATitulo);

  std::vector<TgbTitulo*> itens_;
};

// A collection: a component, destroyed with its owner when it has one; its
// titles go with it.
class TgbCobranca : public ui::Component {
 public:
  explicit TgbCobranca(ui::Component* AOwner = nullptr);
  std::string_view ClassName() const override { return "TgbCobranca"; }

  // Writes the remittance of the titles to NomeArquivo through the rules of
  // the first title's bank, replacing the file only when they answer true
  // (atomically: a failure leaves the earlier file). TipoMovimento becomes
  // tmRemessa unless it is tmRemessaTeste. Throws "Não há títulos para gerar
  // arquivo remessa. A coleção de títulos está vazia", the dispatch's
  // messages and the rules' own; nothing is saved then.
  bool GerarRemessa();
  // Clears the titles, then reads the return file NomeArquivo: its first
  // line sets LayoutArquivo (240 or 400 characters, else laOutro) and names
  // the bank whose rules read it. False for a file of fewer than three
  // lines; true once the rules ran. Throws "O arquivo %s não foi
  // localizado", NomeArquivo + " não é um arquivo de retorno de cobrança
  // com layout CNAB240" (CNAB400, "CNAB240 ou CNAB400"), the dispatch's
  // messages and the rules' own (titles read before then stay).
  bool LerRetorno();
  // A new text report of the collection, owned by the caller; the bank
  // dispatch's messages fail it (nothing is left behind).
  std::unique_ptr<data::StringList> GerarRelatorio() const;
  std::unique_ptr<data::StringList> Relatorio() const { return GerarRelatorio(); }

  TgbTituloList Titulos;
  std::string NomeArquivo;  // the remittance file to write or the return file to read
  int32_t NumeroArquivo = 0;
  rtl::DateTime DataArquivo;
  TLayoutArquivo LayoutArquivo = laCNAB400;
  TTipoMovimento TipoMovimento = tmRetorno;
};
