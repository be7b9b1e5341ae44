// The run the medium transit guides share on the Tranzo certificates' page
// model over RDprint2: header values, the order's observation joined to
// Memo1 for the print, the product band, the fill line, "OBS:" and the
// memo's lines, and the last frame. Memo1 holds the guide's own end text
// again on every way out, an exception included, unless the guide rewrites
// it for good. Each guide gives its geometry, page set-up, date, observation
// text and frame.
#pragma once

#include <cstdint>
#include <string>

#include "host/print_request.h"
#include "platform/rtl/datetime.h"
#include "printing/certificates/U_CertificadoTranzo.h"

// Memo1 rewritten for good: its trimmed text followed by `pares` copies of
// " X", divided into lines as the memo divides it; past `linhas` lines only
// the first `linhas` stay (MantemLinhas).
void ReescreveMemo1(host::Memo& memo, int pares, int linhas);

// The guide frame of lines 27 to 39 with "CARIMBO OFICIAL" that the Kestrova
// and Plumette-beef guides print. Kestrova's own: the split's data in place
// of four items, the copies only when set, and the city.
struct MolduraCarimbo {
  std::string notas, remetente, consignatario, embarcador;
  double peso, quantidade;
  rtl::DateTime data;
  bool kestrova;
};
void ImprimeMolduraCarimbo(TF_CertificadoInspecao& j, host::ReportComponent& rd, const MolduraCarimbo& m);

class GuiaTransitoMedia {
 public:
  void Roda();

 protected:
  // Where "OBS:" goes, how far right its text starts, and their font set.
  struct Observacao {
    int coluna, deslocamento;
    uint16_t fonte;
  };
  GuiaTransitoMedia(TF_CertificadoInspecao*& janela, const BandaMedia& banda, Observacao obs);
  virtual ~GuiaTransitoMedia() = default;

  // Settings and page set-up; nothing is printed yet.
  virtual void Prepara() = 0;
  // On the first row: consignee, sender and shipper, each the edit when its
  // trimmed text is not empty, else the column.
  virtual void ValoresCabecalho();
  // The memo's text with the first row's (not blank) order observation.
  virtual std::string Juncao() = 0;
  virtual rtl::DateTime Data() = 0;
  virtual std::string TextoObservacao(const std::string& linha) = 0;
  virtual void Moldura() = 0;
  // What Memo1 holds at the end, from its text at the start.
  virtual std::string MemoFinal(const std::string& salvo) { return salvo; }
  // False for a guide that joins nothing to Memo1 and rewrites it for good
  // (ReescreveMemo): Juncao and MemoFinal are then not called.
  virtual bool MemoDevolvido() const { return true; }
  // After the fill line, before the memo's lines are printed.
  virtual void ReescreveMemo() {}
  // After a run that ended well.
  virtual void Encerra() {}

  TF_CertificadoInspecao& J() { return *janela_; }
  host::ReportComponent& Rd() { return J().RDprint2(); }
  host::Query& Q() { return J().Q_Relatorio(); }
  std::string Col(const char* coluna);
  // "DIVERSOS" when the window's flag is set, else the value.
  std::string Diversos(const std::string& valor);

  PaginaMedia b_;
  std::string consignatario_, remetente_, embarcador_;
  rtl::DateTime data_{};

 private:
  void Corpo();
  void Observacoes();

  TF_CertificadoInspecao*& janela_;
  const BandaMedia& banda_;
  Observacao obs_;
};
