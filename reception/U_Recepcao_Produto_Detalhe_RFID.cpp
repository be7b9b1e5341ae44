// The antenna's tags and their link to a recorded box.
#include <string>

#include "devices/U_RFID.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/client_socket.h"
#include "reception/Consulta.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

// Keeps the last tag the antenna reported and links it to the entry lot of a recorded box.
// CriaRFID hooks the socket's events, each read may replace UltimaTag, and VinculaTagCaixa later
// passes that value to LiberarTagRFID and empties it. A tag therefore has to arrive before the
// link is made.
void TF_Recepcao_Produto_Detalhe::CriaRFID() {
  ssClient->OnRead = [this](ui::Component* s, ui::ClientSocket& socket) { ssClientRead(s, socket); };
  ssClient->OnError = [this](ui::Component* s, ui::ClientSocket& socket, ui::SocketErrorEvent e, int& codigo) {
    ssClientError(s, socket, e, codigo);
  };
}

void TF_Recepcao_Produto_Detalhe::ssClientRead(ui::Component*, ui::ClientSocket& socket) {
  std::string tag;
  if (socket.ReceiveLength() > 0) {
    const rtl::Variant lida = LerTagRFID(rtl::Variant(socket.ReceiveText()), rtl::Variant(UltimaTag), LeitorRFID);
    // A null or empty answer becomes an empty string, which the length test below drops, so
    // UltimaTag keeps its value.
    tag = lida.IsNull() || lida.IsEmpty() ? std::string() : lida.AsString();
  }
  // One character is noise; more than 128 is no tag.
  if (tag.size() >= 2 && tag.size() <= 128 && tag != UltimaTag) UltimaTag = tag;
}

void TF_Recepcao_Produto_Detalhe::ssClientError(ui::Component*, ui::ClientSocket&, ui::SocketErrorEvent, int& codigo) {
  const int erro = codigo;
  // The code is copied first because the message still needs it after the caller's variable is
  // zeroed.
  codigo = 0;
  MensagemErroSocket(erro);
}

void TF_Recepcao_Produto_Detalhe::VinculaTagCaixa(double idItem) {
  reception::Consulta caixa(
      "SELECT /*PRG #315*/ L.ID_LOTE_ENTRADA FROM MORVO_PCP.LOTE_ENTRADA L "
      "WHERE L.ID_ITEM_RECEPCAO_PRODUTO = :ID ORDER BY L.ID_LOTE_ENTRADA");
  caixa.ParamByName("ID").SetAsFloat(idItem);
  caixa.Open();
  // Several lots give the lowest ID, by the query's order; no lot gives 0 and leaves the tag
  // untouched.
  const double idLote = caixa.IsEmpty() ? 0 : caixa.Fields(0).AsFloat();
  if (idLote <= 0) return;
  // "0" is the value FormCreate sets and counts as no tag.
  if (UltimaTag.empty() || UltimaTag == "0")
    throw rtl::Exception(
        "ATENÇÃO!  Não foi possível fazer a leitura da Tag. Verifique se a carretilha está próximo ao leitor  ou se "
        "a Tag não está danificada!");
  VerificarTagAlocada(rtl::Variant(UltimaTag));
  struct Som {
    TF_Recepcao_Produto_Detalhe* d;
    ~Som() { d->TocaSomOk(); }
  } som{this};
  const rtl::Variant empresa = lista_->EmpresaEscolhida();
  LiberarTagRFID(UltimaTag, empresa.IsNull() ? 0 : empresa.AsDouble(), 0, idLote, 0, 0);
  // Reached only when LiberarTagRFID returns; after an exception the tag is still there for
  // another try.
  UltimaTag.clear();
}
