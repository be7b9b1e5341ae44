// TF_FramePaletizar: the palletizing frame the reception windows embed (as
// F_FramePaletizar1). It lists the reception's pallets of the current
// product, gives the window the open pallet for its next box (opening one
// when there is none), closes a pallet and prints its label, prints a closed
// pallet's label again and opens the pallet-addressing window.
//
// The owning window sets porta_impressora, calls PrepararFrame when a product
// is chosen, RetornaPallet before recording a box and AtualizaGridPallet
// after; it maps F3, F7 and F8 to the three buttons (their Click, or the
// handlers below). Every query runs on the shared session; database errors
// are not caught here. User-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/table_view.h"

class TF_FramePaletizar : public ui::Frame {
 public:
  explicit TF_FramePaletizar(ui::Component* owner);
  ~TF_FramePaletizar() override;
  std::string_view ClassName() const override { return "TF_FramePaletizar"; }

  // Public fields.
  double sequencial_produto = 0;  // not read
  double campo = 0;               // GeraSQLFormatado's only
  std::string origem;             // the origin code given to PrepararFrame
  std::string TempSQL;            // built by GeraSQLFormatado
  std::string SQL_LayOut;         // not read
  std::string porta_impressora;   // printer port of pallet labels, set by the owner

  // Components, in creation order.
  ui::GroupBox* GroupBox1;
  ui::GridControl* grbPallet;
  ui::DBTableView* grbPalletDBTableView1;
  ui::Panel* Panel1;
  ui::Button* btnEncerrarPallet;
  ui::Button* btnEnderecarPallet;
  ui::Button* btnEtiquetaPallet;

  data::Query Q_Pallet;
  data::DataSource DS_Pallet;
  data::Query Q_BuscaPallet;
  data::Query Q_LayoutPallet;
  data::Query Q_Parametros;
  data::Query Q_Arquivos;
  data::Query Q_Campos;
  data::Query Q_SQL;
  data::Query Q_SQL2;  // no statement; not used

  // Sets the frame up for a company, a product and a reception (recepcao 1,
  // vId the reception's key) or a return lot (recepcao 0 or less, vId the
  // lot's key); vOrigem is kept in `origem`.
  void PrepararFrame(double codigo_empresa, double sequencial_produto, int recepcao, int devolucao, double vId,
                     std::string_view vOrigem);
  // Reloads the list with the same limits as PrepararFrame and sets the
  // buttons.
  void AtualizaGridPallet(double sequencial_produto, int recepcao, int devolucao, double vId);
  // The open pallet (origin "R") for the next box of the product: the highest
  // open one, else a new one. Limits the search to the return lot (reception
  // 0, lot > 0) or to the reception (reception > 0, lot 0); any other pair
  // keeps the previous search's limits. Runs inside the caller's open
  // transaction when there is one.
  double RetornaPallet(double SequencialProduto, double CodigoAlmoxarifado, double id_recepcao_produto,
                       double id_lote_devolucao);
  // Opens a pallet and returns its number (MORVO_PCP.SQ_PALLET). Inserts in
  // the caller's open transaction and commits only a transaction it began.
  double NovoPallet(double SequencialProduto, double CodigoAlmoxarifado, double id_recepcao_produto,
                    double id_lote_devolucao, std::string_view Origem);
  // Closes the list's current pallet after the operator's yes and prints its
  // label; refuses a pallet without boxes. Does not reload the list.
  void EncerrarPallet(double id_pallet, double codigo_empresa, std::string_view porta);
  // Hands the pallet's label to a one-label job on the label-job thread and
  // returns without waiting; refuses an inactive or missing pallet layout.
  // The job prints for the session's current company.
  void ImprimeEtiquetaPallet(double id_pallet, double codigo_empresa, std::string_view porta_impressora);
  // Appends Q_Campos' current field to TempSQL (constant fields and value
  // fields of kind "V"), with the column types of Q_SQL.
  void GeraSQLFormatado();
  // True when the port could be opened for reading (and was closed again).
  bool TestaPortaImpressao(std::string_view porta);

  // Set by the window that holds the frame: it gives its serial reader up
  // while the addressing window reads pallet labels on the same port, and
  // takes it back afterwards (a port is opened by one owner at a time).
  std::function<void()> LiberaLeitor, RetomaLeitor;

  // Button and list handlers.
  void btnEncerrarPalletClick(ui::Component* sender);
  void btnEnderecarPalletClick(ui::Component* sender);
  void btnEtiquetaPalletClick(ui::Component* sender);
  void Q_PalletAfterScroll(data::DataSet& dataset);

 private:
  void AbrePallets(double sequencial_produto, int recepcao, int devolucao, double vId);
  void AjustaBotoesLinha();
};
