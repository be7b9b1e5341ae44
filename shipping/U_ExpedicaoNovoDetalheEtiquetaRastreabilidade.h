// TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade ("Leitura Etiquetas
// Rastreabilidade"): the six traceability labels of one animal (two sides,
// three pieces each), read before the weighing of a product that needs them
// goes on. Labels come from the window's own serial reader or are typed into
// its label field; each accepted one is a row of the session's
// MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP, written at once. The window
// closes by itself after the sixth.
//
// How the weighing uses it: with the station's own serial reader closed
// (both use the same port), make it owned by the station, ShowModal, then
// ask leituraEtiquetasRastreabilidadeConcluida and
// ultimaEtiquetaRastreabilidadeLida, then free it. The window never empties
// the table: the weighing does. Needs the station (F_ExpedicaoNovoDetalhe)
// and the load-list window while it is shown. User-interface thread only;
// the reader's packets arrive on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/base/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/menus.h"
#include "platform/ui/serial_port.h"
#include "platform/ui/std_controls.h"

// One traceability label taken apart.
struct TRegistroAbate {
  int64_t idRegistroAbate = 0;  // 13 digits: 64 bits
  int tipoPeca = 0;             // 1 "Traseiro", 2 "P.A.", 3 "Dianteiro"
  std::string descricaoTipoPeca;
  int banda = 0;  // 1 or 2
};

class TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade : public TF_Single_Form5 {
 public:
  explicit TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade(ui::Component* owner);
  ~TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade() override;
  std::string_view ClassName() const override { return "TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade"; }

  ui::SpeedButton* b_estornar;  // "&Ctr+F2 - Estonar Última Leitura"
  ui::MenuItem* EstornarUltimaEtiqueta1;  // Ctrl+F2
  ui::Label* lblEtiquetaRastreabilidade;
  ui::Edit* edtEtiquetaRastreabilidade;  // "Etiqueta"
  ui::DBGrid* DBGrid1;
  ui::SerialPort* ComPortLeitor;
  ui::DataPacket* ComDataPacketLeitor;

  // The labels read so far (the session's rows of the table), edited
  // through cached updates keyed by record, piece and side.
  data::Query Q_EtiquetaRastreabilidade;
  data::UpdateSql upd_EtiquetaRastreabilidade;
  data::DataSource DS_EtiquetaRastreabilidade;

  // True when the table holds exactly 6 rows.
  bool leituraEtiquetasRastreabilidadeConcluida();
  // The last label read, completed (empty before any).
  std::string ultimaEtiquetaRastreabilidadeLida() const { return vUltimaEtiquetaRastreabilidadeLida; }

  void FormShow(ui::Component* sender) override;
  void edtEtiquetaRastreabilidadeExit(ui::Component* sender);
  void ComDataPacketLeitorPacket(ui::Component* sender, const std::string& str);
  void b_estornarClick(ui::Component* sender);

 private:
  std::string vUltimaEtiquetaRastreabilidadeLida;

  std::string CompletaEtiquetaRastreabilidade(std::string_view etiqueta);
  // The parts of a completed label; on a refusal its message is shown and
  // the record stays empty.
  TRegistroAbate InterpretaEtiquetaRastreabilidade(const std::string& etiqueta);
  bool EtiquetaRastreabilidadeJaLida(const TRegistroAbate& registro);
  bool ValidaEtiquetaRastreabilidade(const TRegistroAbate& registro);
  void ProcessaEtiquetaRastreabilidade(std::string_view etiqueta);
  int LinhasLidas();
};
