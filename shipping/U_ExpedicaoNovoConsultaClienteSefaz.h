// TF_ExpedicaoNovoConsultaClienteSefaz ("Consulta Cliente Sefaz"): checks
// every customer that will receive goods on a load list against the state
// taxpayer registry (TF_SEFAZ) before its shipping starts, shows one line per
// order in a coloured table, blocks customers whose registration is not
// active, records an occurrence with the registry's answer for each query and
// marks each order with its customer's situation ("H", "B", or "N" when the
// registry could not be asked).
//
// The start of shipping creates it with the load-list window as owner,
// calls gerenciaConsultaClienteSefaz and reads bloqueado, qtdeNaoConsultado
// and sMsg. The check runs once per call, when the window is shown; a check
// ended by an error closes the window and gerenciaConsultaClienteSefaz
// raises that error. A failure of one company's query or of the rows that
// follow it only marks that line "***ERRO NA CONSULTA A SEFAZ***".
//
// Rows are written on the shared session as they go (no transaction of its
// own). User-interface thread only.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "forms/base/C_Single_Form5.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"

class TF_SEFAZ;

class TF_ExpedicaoNovoConsultaClienteSefaz : public TF_Single_Form5 {
 public:
  explicit TF_ExpedicaoNovoConsultaClienteSefaz(ui::Component* owner);
  ~TF_ExpedicaoNovoConsultaClienteSefaz() override;
  std::string_view ClassName() const override { return "TF_ExpedicaoNovoConsultaClienteSefaz"; }

  ui::Panel* pnlTop;
  ui::Label* lblConsultandoRomaneio;
  ui::Gauge* barraProgressoConsulta;
  ui::RichEdit* redtResultado;

  bool bloqueado = false;        // at least one customer is blocked
  double romaneioConsulta = 0;   // the load list
  double qtdeNaoConsultado = 0;  // orders the registry could not be asked about
  std::string sMsg;              // the blocked customers' codes, one per line

  // Runs the check of the load list when it has orders whose category asks
  // for it (the window shown modally); else nobody is blocked. Raises the
  // error that ended a check.
  void gerenciaConsultaClienteSefaz(double romaneio);
  void executaConsultaSefaz();
  // The user's right to release orders the registry could not check, then
  // the re-login; a user without it gets a warning and the silent abort.
  bool validarPedidosSemConsulta();

  void FormCreate(ui::Component* sender) override;
  void FormDestroy(ui::Component* sender) override;
  void FormShow(ui::Component* sender) override;
  virtual void FormActivate(ui::Component* sender);

 private:
  void ConsultaClientesRomaneio(double romaneio);
  // The customer's latest block-history row blocks.
  bool ClienteBloqueado(double codigo_cliente);
  void GravaOcorrencia(double codigo_cliente, const std::string& cgc, const std::string& historico,
                       const std::string& xml);
  void GravaBloqueio(double codigo_cliente);
  void GravaSituacaoPedido(double sequencial_pedido, int tipo_consulta, const std::string& situacao);

  TF_SEFAZ* sefaz_ = nullptr;
  bool consulta_pendente_ = false;
  std::exception_ptr erro_;
};

extern ui::Ref<TF_ExpedicaoNovoConsultaClienteSefaz> F_ExpedicaoNovoConsultaClienteSefaz;
