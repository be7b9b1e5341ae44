// TF_Recepcao_Produto_Detalhe: the window in which one product reception is
// worked. A record editor over the reception list's MainTable: the list
// makes it once, when it is made, and opens it for a new or an existing
// header; every header control is bound to F_Recepcao_Produto.DS_MainTable,
// so the header row is the list's and every save passes the list's header
// validation.
//
// One class over several files: the members of each concern stand in a
// section of their own below, their bodies in
// U_Recepcao_Produto_Detalhe_<concern>.cpp. User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/library.h"
#include "devices/Rotinas.h"
#include "devices/U_RFID.h"
#include "devices/U_RotinaBalanca.h"
#include "forms/base/C_DetailGrid5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/client_socket.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/media_player.h"
#include "platform/ui/serial_port.h"
#include "platform/ui/std_controls.h"
#include "reception/CodigoBarras.h"
#include "reception/U_Recepcao_Produto_Quantidade_Etiqueta.h"

class TF_Recepcao_Produto;
class TF_Recepcao_Produto_Sequencia;
class TF_FramePaletizar;

class TF_Recepcao_Produto_Detalhe : public TF_DetailGrid5 {
 public:
  // `lista` is the reception list whose DS_MainTable the header controls
  // show; it must outlive the window (it owns it).
  TF_Recepcao_Produto_Detalhe(ui::Component* owner, TF_Recepcao_Produto* lista);
  ~TF_Recepcao_Produto_Detalhe() override;
  std::string_view ClassName() const override { return "TF_Recepcao_Produto_Detalhe"; }

 private:
  // Window state, in the order of the window's data model.
  std::string nomeTerminal;
  bool pesagemAtiva = false;
  bool vconfirmou_peso_transferencia = true;
  bool v_gera_etiqueta = false;
  TParametrizacaoPeriferico parametroPeriferico;
  double vIdIdioma = 0;
  double v_id_linha_producao = 0;
  double vSequencial_produto_composto = 0;
  std::string DadosEntrada;
  std::string v_tara_recepcao;
  double v_apuracao_estoque = 0;
  std::string TempSQL;
  double campo = 0;
  long double Peso_Gravar = 0, peso_minimo = 0, pesoGancheiraLancado = 0;
  long double p_pesoCarretilha = 0, p_pesoGancheira = 0, p_tara_embalagem = 0, p_tara_caixa = 0, p_tara_total_und = 0;
  bool NovaPesagem = false;
  double codigoPesagemAntigo = 0;
  int vArredondaPesoGancheira = 0;
  int vQuantidadePecaGancheira = 1;
  int vNovoProdMaterial = 0;
  rtl::DateTime data_abate{};
  int16_t contadorPesagens = 0;
  long double nPesoAnterior = 0;
  int RastrSequencia = 0;
  int RastrBanda = 0;
  double RastrID = 0;
  std::unique_ptr<TBalanca> objBalanca;
  bool v_gerada_automatico_ordem_transferencia = false;

 public:
  // The weighing's state that the recording reads (set by the weighing and
  // the label readings).
  bool vUtilizaGancheira = false;
  bool retornoFuncaoLDE = false;
  long double peso_item = 0;
  double vIdLayoutEtiqueta = 0;
  rtl::DateTime v_dataAbate{};
  bool ativo = false;
  bool inicializando = false;
  bool vLoginManual = false;
  bool informouCaixa = false;
  bool verifica_produto_composto = false;
  int vProdutoTerceiro = 0;
  int vObrigatorioOC = 0;
  int vObrigatorioDoc = 0;
  int permite_enderecar_camara = 0;
  int contador_caixas = 0;
  std::string UltimaTag;
  bool terminal_utiliza_rfid = false;
  bool produto_utiliza_rfid = false;
  std::string v_registroAbateRfid;
  std::string v_id_tagRfid;

  // Header panel, every data-aware control on the list's DS_MainTable.
  ui::Panel* Panel1;
  ui::DBText* DBText6;
  ui::Edit* edtTipoRecepcao;
  ui::DBDateEdit* AdrockDBDateTimeEdit1;
  ui::DBEdit* DBEdit1;
  ui::SpeedButton* B_Entidade;
  ui::DBText* DBText1;
  ui::Label* Label33;
  ui::DBEdit* dbPecuarista;
  ui::SpeedButton* btnPecuarista;
  ui::DBText* DBTextPecuarista;
  ui::Label* Label2;
  ui::DBEdit* DBEdit2;
  ui::SpeedButton* B_Pedido;
  ui::Label* Label10;
  ui::DBEdit* DBEdit6;
  ui::DBEdit* DBEdit8;
  ui::SpeedButton* B_OrdemCompra;
  ui::Panel* pnlTipoDocumento;
  ui::DBRadioGroup* rgTipoDocumento;
  ui::Label* Label3;
  ui::Panel* pnlNota;
  ui::DBEdit* DBEdit3;
  ui::Label* Label4;
  ui::DBEdit* DBEdit4;
  ui::SpeedButton* btnNota;
  ui::Panel* pnlRomaneio;
  ui::DBEdit* dbRomaneio;
  ui::SpeedButton* btnRomaneio;
  ui::Panel* pnlPedExportacao;
  ui::DBEdit* dbPedExportacao;
  ui::Panel* pnlOvExportacao;
  ui::DBEdit* dbOvExportacao;
  ui::SpeedButton* btnOvExportacao;
  ui::Panel* pnlPedLocalExportacao;
  ui::DBEdit* dbPedLocal;
  ui::SpeedButton* btnPedLocal;
  ui::DBRadioGroup* rgFormaEntrada;
  ui::DBEdit* dbAlmoxarifado;
  ui::SpeedButton* B_Almoxarifado;
  ui::DBEdit* dbDestino;
  ui::SpeedButton* b_Destino;
  ui::DBEdit* DBEdit5;
  ui::SpeedButton* SpeedButton1;
  ui::DBEdit* DBEdit10;
  ui::DBEdit* edtPesagem;
  ui::SpeedButton* btnPesagem;
  ui::Label* lblPesagem;
  ui::DBMemo* DBMemo1;
  ui::DBEdit* DBEdit7;
  ui::Panel* pnlProcedencia;
  ui::DBEdit* dbProcedencia;
  ui::SpeedButton* btnProcedencia;
  ui::DBText* dbtProcedencia;

  // Control panel.
  ui::Panel* pnlControles;
  ui::Panel* pnlSIF;
  ui::Edit* edtSif;

  // Work area: the item grids and the weighing group.
  ui::Panel* pnlClient;
  ui::GroupBox* GroupBoxProdutos;
  ui::DBGrid* GridProdutos;
  ui::Panel* pnlContador;
  ui::GroupBox* GroupBoxMateriais;
  ui::DBGrid* GridMateriais;
  ui::GroupBox* GroupBoxPesagem;
  ui::Panel* pnlPesagemConfirmada;
  ui::Label* lblPesagemRealizada;
  ui::Label* lblRetirePeca;

  // Toolbar, besides the base's.
  ui::SpeedButton* b_Detalhe;
  ui::SpeedButton* btnEstornar;

  // Queries of the window.
  data::Query Q_Funcionario;
  data::Query Q_Parametros;
  data::Query Q_Item_Recepcao_Produto;
  data::DataSource DS_Item_Recepcao_Produto;
  data::Query Q_Item_Recepcao_Material;
  data::DataSource DS_Item_Recepcao_Material;

  // ---- Header routines (U_Recepcao_Produto_Detalhe_Cabecalho.cpp) ----
  // True when a load list of that number exists, or transfer consistency
  // rows name it.
  bool ExisteRomaneio(double seqRomaneio);
  // The next box number.
  double BuscaProximaSequenceCaixa();
  // True when the reception's close date is set; false when it is not or
  // there is no such reception.
  bool RecepcaoEncerrada(double id);
  bool CategoriaPorFaixaPeso(double codigo_categoria);
  // The supplier's SIF, 0 when it has none; a supplier row must exist
  // (EDatabaseError otherwise).
  int SifFornecedor(std::string_view codigo_entidade);
  // Reopens the products and materials grids for the header's reception.
  void AtualizaGradesItens();

  // ---- Show and close (U_Recepcao_Produto_Detalhe_Show.cpp) ----
  void FormCreate(ui::Component* sender) override;
  void FormShow(ui::Component* sender) override;
  void FormClose(ui::Component* sender, ui::CloseAction& action) override;
  void FormDestroy();
  // The label-printer port kept between openings.
  ui::Panel* pnlPortaImpressora;
  ui::Edit* edtIdioma;
  ui::ComboBox* cbPortaImpressora;
  ui::Panel* pnlLayoutIndustrializado;
  ui::CheckBox* cbPesoAutomatico;
  ui::CheckBox* cbGancheira;
  ui::SpinEdit* SpinGancheira;
  ui::CheckBox* cbImprimeEtq;
  ui::CheckBox* cbPaletizar;
  ui::Label* lblBalancaSelecionada;
  data::Query qryParametroBalancaLeitor;
  data::Query qryBalanca;

  // ---- Station devices (U_Recepcao_Produto_Detalhe_Dispositivos.cpp) ----
  ui::SerialPort* ComPortLeitor;
  ui::DataPacket* ComDataPacket1;
  ui::SerialPort* ComPortBalanca;
  ui::DataPacket* ComDataPacketBalanca;
  ui::ClientSocket* ssClientBalanca;
  ui::ClientSocket* ssClient;
  ui::MediaPlayer* PlayerOK;
  ui::SpeedButton* SpeedButton2;  // "&Balança"
  ui::SpeedButton* SpeedButton3;  // "S&canner"
  // Opens the scale (serial, or starts a weighing on the IP scale) and the
  // reader as the station's parameters say.
  void AbreBalanca();
  void ConfiguraLeitor();
  // Closes the scale's serial port or its socket.
  void FechaBalanca(ui::Component* porta);
  void IniciaPesagem();
  void ConfiguraBalancaGenerica();
  void FocaLeitorTeclado();
  // Brings the scale up for a weighing; a serial port that cannot be opened
  // raises "Não foi possível abrir a porta de comunicação: " + its name.
  void AtivaBalanca(bool ativar);
  void AtualizaStatusBalanca();
  // The serial reader discards null characters while a read is handled.
  void PausaLeitor();
  void RetomaLeitor();
  void SpeedButton2Click(ui::Component* sender);
  void SpeedButton3Click(ui::Component* sender);

  // ---- Weighing area controls and their layout
  //      (U_Recepcao_Produto_Detalhe_PainelPesagem.cpp) ----
  ui::Panel* pnlTopoCodBar;
  ui::Edit* edtCodBar;
  ui::Panel* pnlCategoriaRecepcao;
  ui::DBEdit* DBEditCategoria;
  ui::SpeedButton* SpeedButton4;
  ui::Panel* pnlProduto;
  ui::Label* lblNumeroCaixa;
  ui::Edit* edtNumeroCaixa;
  ui::SpeedButton* btnNumeroCaixa;
  ui::Label* lblProduto;
  ui::NumEdit* edProduto;
  ui::SpeedButton* B_Produto;
  ui::Label* L_Produto;
  ui::Label* lblTara;
  ui::NumEdit* edtTara;
  ui::NumEdit* edPeso;
  ui::Label* lblPecas;
  ui::NumEdit* edPecas;
  ui::Label* lblDataAbate;
  ui::DateEdit* cxDataAbate;
  ui::Label* lblDataValidade;
  ui::DateEdit* cxDataValidade;
  ui::Label* lblNumeroLote;
  ui::Edit* EdtNumeroLote;
  ui::Label* Label25;  // "Grupo"
  ui::Label* Label26;  // "Família"
  ui::Label* lblDescricaoGrupo;
  ui::Label* lblDescricaoFamilia;
  ui::Label* lblPeso;
  ui::Panel* LedProduto;
  ui::SpeedButton* B_Pesagem;
  ui::Panel* pnlMaterial;
  ui::NumEdit* edMaterial;
  ui::Label* L_Material;
  ui::NumEdit* edPesoMaterial;
  ui::Panel* LedMaterial;
  ui::SpeedButton* b_PesagemMaterial;
  void AplicaPainelPesagem();
  void AplicaNumeroCaixaObrigatorio();

  // ---- Weighing a product: scale input, the category, box-number, product
  //      and weight fields (U_Recepcao_Produto_Detalhe_Pesagem.cpp) ----
  void ComDataPacketBalancaPacket(ui::Component* sender, const std::string& str);
  void ssClientBalancaRead(ui::Component* sender, ui::ClientSocket& socket);
  void DBEditCategoriaExit(ui::Component* sender);
  void btnNumeroCaixaClick(ui::Component* sender);
  void edtNumeroCaixaExit(ui::Component* sender);
  void edtNumeroCaixaKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void B_ProdutoClick(ui::Component* sender);
  void edProdutoExit(ui::Component* sender);
  void edProdutoKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void edPesoChange(ui::Component* sender);
  void edPesoExit(ui::Component* sender);
  void edPesoKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void rgFormaEntradaExit(ui::Component* sender);
  // True (after its message) when the header's warehouse holds no active
  // stock of the product field's product.
  bool AlmoxarifadoInativoProduto();
  bool ProdutoPesoPadraoAutomatico(double codigo_produto);
  // The latest block-history row of the material is a block.
  bool MaterialBloqueado(const rtl::Variant& codigo_material);
  // Group and family names of a material, for the two labels given.
  void GrupoFamiliaMaterial(const rtl::Variant& codigo_material, ui::Label* grupo, ui::Label* familia);
  void LigaPesagem();

  // ---- Confirming a product weighing (U_Recepcao_Produto_Detalhe_ConfirmaPesagem.cpp) ----
  data::Query Q_VerificaProdutoComposto{core::Databases()};
  data::Query Q_ProdutoTerceiro{core::Databases()};
  data::Query Q_Produto_C_Osso{core::Databases()};
  data::Query Q_LocalizaProdutoPeso{core::Databases()};
  data::Query Q_EtqExpProdutoPeso{core::Databases()};
  // A transferred box held until its weight is confirmed on the scale.
  int v_qtdEtiquetasT = 0;
  int v_tmh_NumeroCaixaT = 0;
  std::string v_numero_caixaT;
  double v_sequencial_produtoT = 0, v_quantidadeT = 0, v_tara_totalT = 0, v_tara_embalagemT = 0, v_tara_caixaT = 0;
  rtl::DateTime v_data_producaoT{};
  rtl::Variant v_DestinoRecepcaoT, v_Id_IdiomaT;
  bool v_ImprimirEtiquetaT = false, v_PalletizarAutomaticoT = false;
  bool vconfirmou_peso() const { return vconfirmou_peso_transferencia; }
  // F5, the automatic confirmation and a Prix packet (as the sender).
  void B_PesagemClick(ui::Component* sender);
  // Composes and records one own label per box or component of the current
  // weighing; true when the last one was recorded.
  bool ExecutaPesagemProduto();
  // The own-label text of a weighed box: box number (8 digits, 11 with the
  // company prefix), EAN (13), grams (7, wider from 10 000 kg), "3", the
  // reception date as YYMMDD, "01", "A". A box number that is not a number
  // raises EConvertError.
  static std::string TextoEtiquetaPesagem(const std::string& numero_caixa, bool prefixo, const std::string& ean,
                                          double peso_kg, rtl::DateTime data_recepcao);
  // The weight of one box: per piece on a hook, rounded by `Redonda` or to
  // grams; a bone-in product rounded alike; others as weighed.
  static double PesoCaixaPesagem(long double peso, bool gancheira, int pecas, bool com_osso, bool arredonda);
  // The box number of a weighed box of product `codigo`: the typed one, a
  // new one, or for a return read with "Leitor" the shipped box of that
  // weight. Aborts silently after its message.
  std::string NumeroCaixaPesagem(const std::string& codigo);
  // The composition rows of the weighed product (parent statement first).
  void AbreProdutoComposto(const std::string& codigo);
  // The tracked piece of a type "R" weighing asked and checked; false after
  // its message, with a new weighing armed.
  bool PecaRastreadaPesagem();
  // The tracked piece of this reception by sequence, side, product and
  // slaughter day; when found it becomes the window's tracked piece.
  bool LocalizaPecaRastreada(double sequencial, const std::string& sequencia, const std::string& banda,
                             rtl::DateTime abate);
  // The product code that narrows an own label's EAN: the composition row
  // the last weighing stands on (0 when none).
  double ProdutoDaComposicao();
  // Step of the own-label road: the box kept for the next confirmation.
  void SeguraTransferencia(int etiquetas, int tamanhoNumeroCaixa, const std::string& numeroCaixa,
                           const std::string& codigoProduto, double sequencial, double quantidade, double taraTotal,
                           double taraEmbalagem, double taraCaixa, rtl::DateTime producao, const rtl::Variant& destino,
                           const rtl::Variant& idioma, bool imprimir, bool palletizar);
  // The label-quantity dialog records through the weighing; its "Detalhes"
  // is the toolbar's.
  class GeradorPesagem : public TGeradorEtiquetas {
   public:
    explicit GeradorPesagem(TF_Recepcao_Produto_Detalhe& janela) : janela_(janela) {}
    bool GravaItem() override { return janela_.ExecutaPesagemProduto(); }
    void Detalhes() override;

   private:
    TF_Recepcao_Produto_Detalhe& janela_;
  };
  GeradorPesagem geradorPesagem{*this};
  void LigaConfirmaPesagem();

  // ---- Raw materials (U_Recepcao_Produto_Detalhe_Material.cpp) ----
  ui::SpeedButton* btnMaterial;
  ui::NumEdit* edtTaraMaterial;
  ui::Label* lblGrupoMaterial;
  ui::Label* lblFamiliaMaterial;
  void edMaterialExit(ui::Component* sender);
  void edMaterialKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void btnMaterialClick(ui::Component* sender);
  void b_PesagemMaterialClick(ui::Component* sender);
  void edPesoMaterialChange(ui::Component* sender);
  void edPesoMaterialExit(ui::Component* sender);
  void edPesoMaterialKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  bool AlmoxarifadoInativoMaterial();
  void CriaMaterial();

  // ---- Scale readings and the automatic confirmation
  //      (U_Recepcao_Produto_Detalhe_Balanca.cpp) ----
  // The fixed-format models ("TOLEDO", "LIDER", "DIGITRON").
  void LeituraFixa(const std::string& vString);
  // A generic frame through objBalanca, after the station's wait.
  void LeituraGenerica(const std::string& vString);
  // The text between start and end of the last complete pair; "" when none.
  static std::string RetornaValor(const std::string& texto, const std::string& inicio, const std::string& fim);
  void ConfirmaPesagemAutomatica();
  void ComPortBalancaAfterOpen(ui::Component* sender);
  void ComPortBalancaAfterClose(ui::Component* sender);
  TBalanca& Balanca() { return *objBalanca; }
  void LigaBalanca();

  // ---- Layout by type, entry form and document
  //      (U_Recepcao_Produto_Detalhe_Layout.cpp) ----
  void AplicaTipoRecepcao();
  void AplicaFormaEntrada();
  void AplicaTipoDocumento();
  void HabilitaAlmoxarifadoDestino();
  void TravaDocumentoTransferencia();
  void rgTipoDocumentoClick(ui::Component* sender);
  void rgFormaEntradaChange(ui::Component* sender);

  // ---- The palletizing frame's place (U_Recepcao_Produto_Detalhe_Paletizar.cpp) ----
  ui::Panel* pnlPaletizar;
  TF_FramePaletizar* F_FramePaletizar1;
  // The frame set up for the reception and the product of the grid's row.
  void PreparaFramePaletizar();
  // F3, F8 and F7 reach the frame's buttons while its panel shows.
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);

  // ---- Header field checks and lookups (U_Recepcao_Produto_Detalhe_Campos.cpp) ----
  void DBEdit1Exit(ui::Component* sender);
  void dbAlmoxarifadoExit(ui::Component* sender);
  void DBEdit5Exit(ui::Component* sender);
  void DBEdit3Exit(ui::Component* sender);
  void dbRomaneioExit(ui::Component* sender);
  void dbDestinoExit(ui::Component* sender);
  void dbPecuaristaExit(ui::Component* sender);
  void dbProcedenciaExit(ui::Component* sender);
  void B_EntidadeClick(ui::Component* sender);
  void B_PedidoClick(ui::Component* sender);
  void B_OrdemCompraClick(ui::Component* sender);
  void btnNotaClick(ui::Component* sender);
  void B_AlmoxarifadoClick(ui::Component* sender);
  void SpeedButton1Click(ui::Component* sender);
  void b_DestinoClick(ui::Component* sender);
  void btnRoaneioClick(ui::Component* sender);
  void btnPecuaristaClick(ui::Component* sender);
  void btnProcedenciaClick(ui::Component* sender);
  void SpeedButton4Click(ui::Component* sender);

  // ---- Documents and special receptions (U_Recepcao_Produto_Detalhe_Documentos.cpp) ----
  ui::Panel* pnlTopoProdutos;
  ui::SpeedButton* btnRecepcionaExp;
  ui::Panel* pnlImportacaoProdutosArmazenagem;
  ui::SpeedButton* btnRecepcaoProdutoArmazenagem;
  ui::Label* lbInformation;
  ui::Gauge* ggProgresso;
  ui::Panel* pnlPedidoLocalVenda;
  ui::DBEdit* edtPedidoVenda;
  ui::SpeedButton* btnPedidoVenda;
  ui::DBText* DBText2;
  ui::CheckBox* ckbPedidoVenda;
  ui::OpenDialog* OpenDialog1;
  data::Query Q_Armazem;
  void VerificarOrdemTransferencia(double id_recepcao_produto);
  void BloqueiaRecepcaoOrdemTransferencia();
  void ValidaNumeroNotaTransferencia();
  void VerificaCaixaRastreada(const std::string& numero_caixa);
  void localizaArmazenagem(bool abortar_processo);
  void GerarConsistenciaArmazenagem(const std::string& numero_caixa, double id_recepcao_produto);
  void AtualizaBotaoRecepcionaExp();
  void btnRecepcionaExpClick(ui::Component* sender);
  void dbOvExportacaoExit(ui::Component* sender);
  void btnOvExportacaoClick(ui::Component* sender);
  void dbPedLocalExit(ui::Component* sender);
  void btnPedLocalClick(ui::Component* sender);
  void btnPedidoVendaClick(ui::Component* sender);
  void edtPedidoVendaExit(ui::Component* sender);
  void ckbPedidoVendaClick(ui::Component* sender);
  void btnPesagemClick(ui::Component* sender);
  void edtPesagemExit(ui::Component* sender);

  // ---- Supplier labels (U_Recepcao_Produto_Detalhe_EtiquetaFornecedor.cpp)
  // ---- What one supplier label gave, each value with its "missing" flag.
  struct ValoresEtiquetaFornecedor {
    std::string codigo_produto;
    double sequencial_produto = 0, dias_validade = 0;
    rtl::DateTime data_producao{}, data_validade{};
    double peso_liquido = 0, peso_bruto = 0, quantidade = 0, tara_total = 0;
    bool falta_produto = false, falta_producao = false, falta_validade = false, falta_liquido = false,
         falta_bruto = false, falta_quantidade = false, falta_tara = false;
  };
  // The layout's field rows for the header's entity and the label length.
  data::Query qryParametrosCodigoBarraFornecedor{core::Databases()};
  data::Query qryLocalizaMaterialFornecedor{core::Databases()};
  data::Query qryValidaEtqFornecedor{core::Databases()};
  // Opens the supplier layout for the entity, the label length and one field
  // (every field when `campo` is empty).
  void LocalizaParametrosFornecedores(double codEntidade, double Tamanho, std::string_view campo);
  // The label's characters rearranged as day "/" month "/" year by the
  // format's letters: "D" a day digit, "M" a month digit, any other (also
  // "d", "m") a year digit; a format longer than the text adds nothing.
  static std::string FormataDataFornecedor(std::string_view texto, std::string_view formato);
  // The values of a label by its supplier's layout, the re-read check first.
  // False after a refusal (its message shown, DadosEntrada cleared, nothing
  // written). A product code or date that does not convert raises
  // EConvertError.
  bool LeEtiquetaFornecedor(const std::string& etiqueta, ValoresEtiquetaFornecedor& v);
  // The dialog for what the label left missing; false when cancelled.
  bool ConfirmaEtiquetaFornecedor(ValoresEtiquetaFornecedor& v);
  // Records the supplier label in DadosEntrada as a new box: true when
  // recorded or the code was empty.
  bool ProcessaEtiquetaFornecedor();

  // ---- Own labels and the document's boxes
  // (U_Recepcao_Produto_Detalhe_EtiquetaPropria.cpp) ----
  data::Query Q_ValidaAlmoxarifadoNotaEntrada{core::Databases()};
  // The box among the plant's box rows and the document's expected boxes,
  // first row first (the expected boxes first in a transfer).
  data::Query Q_LocalizaCaixa{core::Databases()};
  data::Query Q_LocalizaProduto{core::Databases()};
  void AbreLocalizaCaixa(const std::string& numero_caixa);
  // The product whose EAN (left-padded to 13) ends, else starts, with `ean`,
  // restricted to `codigo_produto` unless that is 0. An EAN that is empty or
  // not all digits finds nothing: it would match any product.
  bool LocalizaProdutoEan(const std::string& ean, double codigo_produto);
  // The box against the boxes the header's document announces; in "Manual"
  // it fills product, weight and pieces from the expected box. False after
  // its message. A document type other than "R", "P", "N" is refused.
  bool ValidaCaixaDocumento(int formaEntrada, const std::string& numero_caixa);
  // The header's warehouse against the first item of the supplier's entry
  // invoice; a divergent warehouse shows its error, clears the field and
  // aborts silently.
  bool VerificaAlmoxarifadoNota();
  // The weight or number a label text carries: its last 7 characters in a
  // company of country 5860, else the whole text; 0 when not a number.
  double PesoEtiqueta(std::string_view peso);
  // Records the box in DadosEntrada read by its barcode layout: every check
  // of the box against the reception, then GravaItemRecepcao. Its result.
  bool ProcessaEtiquetaPropria();

  // ---- Codes read (U_Recepcao_Produto_Detalhe_Leitor.cpp) ----
  // A typed or read code classified (own label, layout, supplier label) and
  // recorded; true when a box was recorded.
  bool ProcessaCodigoBarras(const std::string& texto);
  void ComDataPacket1Packet(ui::Component* sender, const std::string& str);
  void edtCodBarExit(ui::Component* sender);
  // Ctrl+Shift+R (or F3) in "Leitor": a code typed into an input box.
  void TeclaCodigoManual(uint16_t key, ui::ShiftState shift);

  // ---- Recording a received item: layouts, item rows, hooks, box labels and
  //      the automatic pallet (U_Recepcao_Produto_Detalhe_Gravacao.cpp) ----
  data::Query Q_ParametoCodigoBarras{core::Databases()};
  data::Query Q_AddItemRecepcao{core::Databases()};
  data::Query Q_CaixaRecepcionada{core::Databases()};
  data::Query Q_InserirGancheira{core::Databases()};
  data::UpdateSql Upd_InserirGancheira;
  data::Query Q_LinhaProduto{core::Databases()};
  data::Query Q_BuscaPallet{core::Databases()};
  data::Query Q_Similar{core::Databases()};
  data::Query Q_Tara{core::Databases()};
  // Opens Q_ParametoCodigoBarras on the layout of that code length, one
  // field (an empty name: every field).
  void LocalizaParametros(double campo_chave, std::string_view coluna_relacionada);
  // The whole layout of that code length (empty: none).
  codigo_barras::Layout LayoutCodigoBarras(double campo_chave);
  bool TestaReal(std::string_view linha) { return codigo_barras::TestaReal(linha); }
  double Redonda(double valor) { return codigo_barras::Redonda(valor); }
  // The OK sound, or the default beep; never fails.
  void TocaSomOk();
  // Records qtdEtiquetas boxes of one product in one transaction, then
  // their hook, labels and pallets; sets retornoFuncaoLDE when all were
  // recorded. Any failure rolls the whole call back and shows
  // "Problemas ao Gravar o Item da Recepção!" with the error.
  void GravaItemRecepcao(int qtdEtiquetas, int tamanhoNumeroCaixa, const std::string& numeroCaixa, double peso,
                         double sequencialProduto, double quantidade, double taraTotal, double taraEmbalagem,
                         double taraCaixa, rtl::DateTime dataProducao, const rtl::Variant& destino,
                         const rtl::Variant& idioma, bool imprimirEtiqueta, bool palletizarAutomatico);
  void exibirMensagemPesagemRealizada();
  // The item insert's statement, set once.
  void PreparaAddItemRecepcao();
  bool UsaGancheira();
  void SpinGancheiraExit(ui::Component* sender);
  // A hook row for that product in the caller's transaction; its id.
  double CriaGancheira(double sequencialProduto);
  // Starts a one-label job: the hook's label when idGancheira is not 0,
  // otherwise the box label of the item.
  void ImprimeEtiquetaItem(double idItem, double idGancheira);
  // Q_CaixaRecepcionada on the box row of a recorded item.
  void AbreCaixaRecepcionada(double idItem);
  void AbreLinhaProduto(double sequencial_produto);
  bool PaletizaAutomatico(double sequencial_produto);
  void AdicionaCaixaPalletAutomatico(double idItem);
  // The product's tare (with trolley and hook for bone-in carcasses); fills
  // the p_* tare fields.
  long double CalculaTaraProduto(const std::string& codigo);
  long double TaraCarretilhaParametro();
  // The entry form's letter: "L", "B", "M", "P" or "A".
  std::string LetraFormaEntrada() const;

  // ---- Label layout, print and palletize switches, read counter and GRF
  //      pictures (U_Recepcao_Produto_Detalhe_Comandos.cpp) ----
  ui::Edit* edtLayoutEtiqueta;
  ui::Label* txtEtiqueta;
  ui::Label* txtContador;
  ui::Label* lblContador;
  ui::Button* btnContador;
  ui::SpeedButton* btnCarregarGRF;
  // Chooses the product's box-label layout (vIdLayoutEtiqueta) and tells
  // whether its box labels are printed; the destination is not used.
  bool DefineLayoutEtiqueta(double sequencial_produto, double destino);
  void edtLayoutEtiquetaExit(ui::Component* sender);
  void cbPaletizarClick(ui::Component* sender);
  void cbPortaImpressoraChange(ui::Component* sender);
  void btnContadorClick(ui::Component* sender);
  // One label less on the read counter (the reversal window calls it).
  void ContadorCaixa();
  void btnCarregarGRFClick(ui::Component* sender);
  // The GRF packages of the box-label and pallet layouts (key list 33).
  data::Query Q_PalletGRF{core::Databases()};
  data::Query Q_GRF{core::Databases()};
  void AbrePacotesGRF();

  // ---- Language and layout lookups, key commands, "Novo" and the entry-form
  //      click (U_Recepcao_Produto_Detalhe_Painel.cpp) ----
  ui::SpeedButton* b_Psqidioma;
  ui::Label* lblDescIdioma;
  ui::SpeedButton* btnLayoutEtiqueta;
  ui::MenuItem* Produto1;
  ui::MenuItem* Peso1;
  ui::MenuItem* Confirma1;
  void edtIdiomaExit(ui::Component* sender);
  void edtIdiomaKeyPress(ui::Component* sender, char32_t& key);
  void edtIdiomaKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void b_PsqidiomaClick(ui::Component* sender);
  void btnLayoutEtiquetaClick(ui::Component* sender);
  void edtLayoutEtiquetaKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void edtLayoutEtiquetaKeyPress(ui::Component* sender, char32_t& key);
  void Produto1Click(ui::Component* sender);
  void Peso1Click(ui::Component* sender);
  void Confirma1Click(ui::Component* sender);
  void B_NovoClick(ui::Component* sender) override;
  // Counter panel, the version-2 refusal of "Manual" and the Prix caption.
  void rgFormaEntradaClick(ui::Component* sender);

  // ---- RFID tags of the antenna (U_Recepcao_Produto_Detalhe_RFID.cpp) ----
  void ssClientRead(ui::Component* sender, ui::ClientSocket& socket);
  // Shows the socket's error text; the window goes on.
  void ssClientError(ui::Component* sender, ui::ClientSocket& socket, ui::SocketErrorEvent event, int& codigo);
  // Links the last tag read to the item's box row; raises when no usable tag
  // was read or the tag is in use.
  void VinculaTagCaixa(double idItem);

  // ---- Pallet labels and the storage-return file
  //      (U_Recepcao_Produto_Detalhe_LeituraPallet.cpp) ----
  // The storage warehouse's return layout, its fields by position.
  data::Query Q_LayoutRetornoArmazenagem{core::Databases()};
  // The expected boxes of a pallet for the list's company.
  data::Query Q_PALLET{core::Databases()};
  // Records the own label in DadosEntrada, or, in a transfer or purchase, a
  // pallet label "P" + id as its unreceived boxes, stopping at the first
  // that is not recorded. True when the last box handled was recorded (false
  // for a pallet with nothing to receive); a pallet id that is no number
  // raises EConvertError.
  bool ProcessaLeituraPallet();
  // The storage-return file: every line's length checked before any box is
  // recorded, then each line's barcode recorded as a label read.
  void btnRecepcaoProdutoArmazenagemClick(ui::Component* sender);

  // ---- The item dialogs and the reversal window
  //      (U_Recepcao_Produto_Detalhe_ItensRecebidos.cpp) ----
  ui::MenuItem* Detalhes1;
  ui::MenuItem* Estornar1;
  // "&Detalhes": the received boxes of the product (or the weighings of the
  // material) of the grid's current row, then the grid reread.
  void b_DetalheClick(ui::Component* sender);
  // "&Estornar": the reversal window, then the products grid reread.
  void btnEstornarClick(ui::Component* sender);

 private:
  TF_Recepcao_Produto* lista_;
  data::Query& Consulta(data::Query& q, std::string_view sql);
  // Each concern makes its own components, called by the constructor.
  void CriaDispositivos();
  // The controls' places (U_Recepcao_Produto_Detalhe_Disposicao.cpp).
  void DispoeJanela();
  void CriaPainelPesagem();
  void CriaDocumentos();
  void CriaPaletizar();
  void CriaComandos();
  void CriaPainel();
  void CriaLeitor();
  // The box counter grows after a box that passed its checks; `resultado` back.
  bool Contado(bool resultado);
  // The header's warehouse among the company's, else the product's written
  // into the header; false when none or on any error.
  bool AlmoxarifadoRecepcao(const std::string& codigoProduto);
  // The header destination's id for this station (cold rooms or not); Null when none.
  rtl::Variant DestinoRecepcao();
  // A tracked piece's sequence, side and slaughter day asked and checked.
  bool PecaRastreada(double sequencial);
  // The label language of edtIdioma; false after its message.
  bool IdiomaEtiqueta(rtl::Variant& idioma);
  void CriaRFID();
  void CriaItensRecebidos();
  void LigaCampos();
  // The header row being edited or inserted.
  bool Editando() const;
  // The header's value of a column as text ("" for null).
  std::string Cabecalho(std::string_view coluna) const;
  // Writes a header column when the row is being edited or inserted.
  void DefineCabecalho(std::string_view coluna, const rtl::Variant& valor);
  // The entry form's item index, written to the header when it is edited.
  void DefineFormaEntrada(int indice);
  // The list's MORVO_VEN.PARAMETROS value (0 when missing).
  int ParametroLista(std::string_view coluna) const;
  // The name of the header's warehouse among the list company's active
  // ones; Null when it is not one of them.
  rtl::Variant NomeAlmoxarifado();
  // The key of the list company's order with that number; Null when none.
  rtl::Variant SequencialPedido(const rtl::Variant& numero);
};

extern ui::Ref<TF_Recepcao_Produto_Detalhe> F_Recepcao_Produto_Detalhe;
// The company prefix of new box numbers ("000" formatted, or empty), set at
// every show.
extern std::string PrefixoEmpresaCaixa;
// The station's RFID antenna, filled at every show.
extern TReaderRFID LeitorRFID;
extern int ModeloLeitorRFID;
