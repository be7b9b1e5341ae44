// TF_ExpedicaoNovoRomaneioDetalhe: "Detalhes Romaneio", the header of a
// load list completed when the load is closed: carrier, freight mode,
// vehicle and plates, driver and deliverers, seals, hooks and pallets,
// delivery sector, truck weighing, CT-e order, fiscal seal, container and
// the national sanitary certificates (CSN) of the load.
//
// It edits the current row of F_ExpedicaoNovo's Q_Romaneio directly (its
// controls are bound to DS_Romaneio), so F_ExpedicaoNovo must exist while
// it does. The closing creates it into F_ExpedicaoNovoRomaneioDetalhe, sets
// `usuario` and calls AlteraRegistro(Q_Romaneio); saving posts the row
// (the header checks run), writes it and posts the shipping document "I",
// all in one transaction. User-interface thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/std_controls.h"
#include "shipping/C_DetailGrid2.h"

class TF_ExpedicaoNovoRomaneioDetalhe : public TF_DetailGrid2 {
 public:
  explicit TF_ExpedicaoNovoRomaneioDetalhe(ui::Component* owner);
  ~TF_ExpedicaoNovoRomaneioDetalhe() override;
  std::string_view ClassName() const override { return "TF_ExpedicaoNovoRomaneioDetalhe"; }

  std::string usuario;  // the approving user; the session's user when empty

  // Header.
  ui::Panel* Panel1;
  ui::DBText* DBText_Numero;  // SEQUENCIAL_ROMANEIO
  ui::DBDateEdit* DBDate_Data;
  ui::DBDateEdit* DBDate_DataSaida;
  ui::DBEdit* DBEdit2;  // carrier code
  ui::SpeedButton* b_transportadora;
  ui::DBText* DBText_Transportadora;
  ui::DBRadioGroup* DBRadioTransporte;  // "Terceiros" TE, "Próprio" PR
  data::Query Q_ModalidadePadrao;
  data::DataSource DS_ModalidadePadrao;
  ui::DBLookupComboBox* dblkModalidadeFrete;
  ui::DBEdit* edt_veiculo;
  ui::SpeedButton* b_veiculo;
  ui::DBText* DBText_Veiculo;
  ui::DBEdit* dbEdtPlaca;
  data::Query Q_UF;
  ui::DBComboBox* cmbUF;
  ui::DBEdit* DBEdit_Marca;
  ui::DBEdit* DBEdit_Carreta1;
  ui::DBEdit* DBEdit_Carreta2;
  ui::DBEdit* DBEdit5;  // driver code
  ui::SpeedButton* b_motorista;
  ui::DBText* DBText_Motorista;
  ui::DBEdit* DBEditEntregador;
  ui::SpeedButton* b_entregador;
  ui::DBText* DBText_Entregador;
  ui::DBEdit* DBE_Entregador2;
  ui::SpeedButton* b_entregador2;
  ui::DBText* DBText_Entregador2;
  ui::DBEdit* DBEdit6;  // seal
  ui::Label* lblLacreAgencia;
  ui::DBEdit* DBEdit12;
  ui::Label* lblLacreNavio;
  ui::DBEdit* dbEdtLacreNavio;
  ui::Label* lblLacreInsp;
  ui::DBEdit* dbEdtLacreInsp;
  ui::DBEdit* DBEdit_HorarioLacre;
  ui::DBEdit* DBEdit_Certificado;
  ui::DBEdit* DBEdit4;  // hooks
  ui::DBEdit* DBEdit7;  // pallets
  ui::Label* lblContainer;
  ui::DBEdit* DBEdit11;
  ui::Label* lblCarregamento;
  ui::DBEdit* DBEdit_Carregamento;
  ui::DBEdit* DBEdit1;  // delivery sector code
  ui::SpeedButton* b_setor_entrega;
  ui::DBText* DBText_Setor;
  ui::DBEdit* DBEdit8;  // weighing
  ui::SpeedButton* btn_pesagem;
  ui::Label* lblPedidoCTe;
  ui::DBEdit* edtPedidoCTe;
  ui::SpeedButton* btnPesquisaPedidoCTe;
  ui::Label* lblSeloFiscal;
  ui::DBEdit* DBEdit_SeloNumero;
  ui::DBEdit* DBEdit_SeloDigito;
  ui::Label* lblSerie;
  ui::DBEdit* DBEdit_SeloSerie;
  ui::DBText* DBText_Regiao;
  // Tabs.
  ui::PageControl* PageControl1;
  ui::TabSheet* tsCarga;
  data::Query Q_Pedido;
  data::DataSource DS_Pedido;
  ui::DBGrid* DBGrid1;
  ui::Label* lblQuantidadePedidos;  // "Quantidade de Pedidos : "
  ui::DBText* DBText_Quantia;
  ui::TabSheet* tsCertificado;
  data::Query Q_Certificado;
  data::UpdateSql UpdateSQLCertificado;
  data::DataSource DS_Certificado;
  ui::DBGrid* DBGrid2;
  ui::Button* btn_Adiciona;
  ui::Button* btn_excluir;
  // The other queries.
  data::Query Q_Container;
  data::Query Q_Parametros;
  data::Query Q_Empresa;
  data::Query Q_Cliente;
  data::Query Q_PermissaoFuncionario;

  void FormShow(ui::Component* sender) override;
  void FormKeyPress(ui::Component* sender, char32_t& key) override;
  void B_GravaClick(ui::Component* sender) override;
  // Inside the save's transaction: the shipping document "I" when the
  // webhook resource is configured; any failure raises "Erro ao comunicar
  // com o WebHooks \r" + its reason, which rolls the save back.
  void CommitRomaneioDetalhe(bool exclusao);
  void ExibePedidoCTe(bool visivel);
  void Q_PedidoAfterOpen(data::DataSet& dataset);

  // Exits of the code edits.
  void DBEdit2Exit(ui::Component* sender);
  void DBEdit5Exit(ui::Component* sender);
  void DBEditEntregadorExit(ui::Component* sender);
  void DBE_Entregador2Exit(ui::Component* sender);
  void DBEdit6Exit(ui::Component* sender);
  void DBEdit1Exit(ui::Component* sender);
  void DBEdit8Exit(ui::Component* sender);
  void edtPedidoCTeExit(ui::Component* sender);
  void edt_veiculoExit(ui::Component* sender);

  // Certificates.
  void btn_AdicionaClick(ui::Component* sender);
  void btn_excluirClick(ui::Component* sender);
  void DBGrid2ColExit(ui::Component* sender);
  void Q_CertificadoAfterInsert(data::DataSet& dataset);
  void Q_CertificadoBeforePost(data::DataSet& dataset);
  void Q_CertificadoAfterPost(data::DataSet& dataset);

 private:
  // One lookup button: its code edit, the lookup and where the result goes.
  enum class Janela { Pesquisa1, Pesquisa5 };
  struct Pesquisa {
    ui::SpeedButton* botao;
    ui::DBEdit* edicao;
    Janela janela;
    std::vector<std::string> sql;
    int coluna_resultado;
    int coluna_padrao;  // lookup 5's preset column, operator "Iniciado"
    std::string campo;
    void (TF_ExpedicaoNovoRomaneioDetalhe::*saida)(ui::Component*);
  };
  void LigaPesquisas();
  void Pesquisa_(const Pesquisa& p);
  data::Field& Campo(std::string_view nome) const;
  // The employee's name into `campo_nome`; a found one must be active.
  void NomeFuncionario(std::string_view campo_codigo, std::string_view campo_nome, std::string_view quem);
  void HabilitaPlaca(bool placa, bool uf);

  std::string versaoXmlNFE;
  std::vector<Pesquisa> pesquisas_;
};

extern ui::Ref<TF_ExpedicaoNovoRomaneioDetalhe> F_ExpedicaoNovoRomaneioDetalhe;
