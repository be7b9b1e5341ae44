// TF_ExpedicaoNovoDetalhe: the shipping station, in which the boxes, hooks
// and pallets of the orders of the load-list window's current load list
// are read or weighed and booked against those orders. The start of
// shipping creates it into `F_ExpedicaoNovoDetalhe`, shows it modally and
// releases it; there is one station at a time. Its side dialogs, the
// operator message window and the manual shipping window read and write its
// state through that global. User-interface thread only; every query runs
// on the host's shared session ("Data_Base").
//
// How to add to it. This header declares the whole class once: every
// component, field, query and routine of the station, each section naming
// the file that defines its members.
//  - Bodies live in U_ExpedicaoNovoDetalhe_<Concern>.cpp, one concern per
//    file, each file owned by the work that builds it. Routines below are
//    declared only until that work defines them: nothing may call one
//    before it is defined (the plug-ins and the tests must link).
//  - A handler is bound to its component in the file that defines it, by
//    a Liga<Concern> routine that the constructor calls; add the call when
//    adding the file. The constructor makes every component.
//  - Each query's Oracle SQL is shipping/sql/<query name>.sql, written by
//    its first user and embedded at build time; a query whose file exists
//    gets its text when the window is made, and a test prepares every file
//    on the server. A query with no file yet has no text.
//  - Tables go into database/ files of the concern's own; the shared ones
//    are in 050_*.sql .. 059_*.sql.
//  - shipping/testing/ holds the test plant: a database with one company,
//    one station and one load list, and builders for more rows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/Rotinas.h"
#include "devices/U_RotinaBalanca.h"
#include "platform/data/data_source.h"
#include "platform/data/mem_dataset.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"
#include "platform/ui/client_socket.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/media_player.h"
#include "platform/ui/menus.h"
#include "platform/ui/serial_port.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/switches.h"
#include "platform/ui/timer.h"
#include "shipping/C_Form.h"

namespace report {
class Report;
class RowSource;
}
class TF_ExpedicaoNovoDetalheLeituraEtiqueta;
class TF_ExpedicaoNovoManual;

// One query of the station: on "Data_Base", named, with the text of
// shipping/sql/<name>.sql when that file exists.
class ConsultaEstacao : public data::Query {
 public:
  explicit ConsultaEstacao(std::string_view nome);
};

// A box of one traceability weighing (the list owns its entries).
struct TProdutoGancheira {
  double sequencialProduto = 0;
  std::string codigoProduto;
  std::string numeroEtiqueta;
  double percentualComposicao = 0;  // share of the net weight, percent
  double pesoLiquido = 0;           // filled while recording
};

// The working values of one box-label read, shared by the validation's
// stages and its nested booking routines.
struct LeituraCaixa {
  std::string numero_caixa;
  std::string produto_lido;    // product of the box
  std::string produto_gravar;  // product actually booked; empty leaves the row's unset
  double item_pedido = 0;      // SEQUENCIAL_ITEM_PEDIDO the box is booked on
  rtl::DateTime data_producao{};
  rtl::DateTime data_validade{};
  std::string numero_lote;
  double almoxarifado = 0;  // store of the box's stock lot, 0 when none
  bool prateleira_verificada = false;
  bool produto_substituido = false;
  bool gravou_composicao = false;
  bool item_encontrado = false;
};

// The operator's side of a booking: the station's message window, one
// callable per message function (bound to the message unit when the
// station is made; tests may script them). An unbound question answers as
// its first, declining, option.
struct OperadorEstacao {
  std::function<void(const std::string& texto, int fonte, bool quebra)> mostra;
  // The plain message with its "&Detalhes" button (the FIFO details).
  std::function<void(const std::string& texto, int fonte, bool quebra)> mostra_detalhes;
  std::function<void(const std::string& codigo, const std::string& formato, double pedida, double expedida,
                     double minima, double maxima)>
      define_dados;
  std::function<uint8_t()> opcao_peso;           // 0 reject, 1 reject and close, 3 accept
  std::function<uint8_t(bool peso)> limite_maximo;  // 0 reject, 1 reject and close, 2 accept and close
  std::function<bool()> encerrar_item, troca_produto, liberacao, diferenca_produto;
  std::function<uint8_t()> carga_maxima;  // 0 back, 3 release
  // The lookup of the item product's substitutes: the code chosen, empty when none.
  std::function<std::string(const std::string& sql, double produto_item)> pesquisa_substituto;
  // The standard error dialog.
  std::function<void(const std::string& texto)> erro;
};

// Weight shares. Each share of `peso` by the percentages, rounded to three
// decimals, the first taking what the rounding leaves; exact decimals.
std::vector<double> PartesPeso(double peso, const std::vector<double>& percentuais);
// PERCENTUAL_PESO × weight / 100, to hundredths, halves to even.
double ParteCentesimos(double percentual, double peso);

// How a station read is refused: each step is a flag.
struct Recusa {
  // The operator message, with the font size chosen for it (the caller's
  // call of the message unit); nothing is shown when empty.
  std::function<void()> mensagem;
  bool desliga_arquivo = true;  // the weight-file switch off and disabled (when a weight file is named)
  bool desfaz = true;           // the recording rolled back
  bool limpa_etiqueta = true;   // the label text cleared
  bool aborta = true;           // the silent abort ends the handler
};

// Row colours of the three lists, as pure rules. `marcada` is a selected
// row of the focused grid, drawn white.
struct LinhaPedidoCor {
  std::string situacao_sefaz_expedicao, situacao_sefaz_remessa;
  double expedido = 0, liberado = 0, tem_item_lote = 0;
};
struct LinhaItemCor {
  bool pedido_bloqueado = false;
  double expedido = 0, liberado = 0, tem_item_lote = 0, composicao = 0;
};
struct LinhaComposicaoCor {
  bool pedido_bloqueado = false;
  double quantidade_pedido = 0, quantidade_expedido = 0;
};
struct CorLinha {
  ui::Color texto = ui::colors::Black;
  ui::Color fundo = ui::colors::Default;  // Default: the grid's own
};
bool PedidoBloqueado(std::string_view situacao_sefaz_expedicao, std::string_view situacao_sefaz_remessa);
CorLinha CorLinhaPedido(const LinhaPedidoCor& linha, bool marcada);
CorLinha CorLinhaItem(const LinhaItemCor& linha, bool marcada);
CorLinha CorLinhaComposicao(const LinhaComposicaoCor& linha, bool marcada);
// A quantity of an item row: ",0.000" for a weight item ("Peso"), ",0.00"
// otherwise.
std::string FormataQuantidade(double valor, std::string_view tipo_unidade);

class TF_ExpedicaoNovoDetalhe : public TF_Single_Form {
 public:
  explicit TF_ExpedicaoNovoDetalhe(ui::Component* owner);
  ~TF_ExpedicaoNovoDetalhe() override;
  std::string_view ClassName() const override { return "TF_ExpedicaoNovoDetalhe"; }

  // ---- Components, in creation order (U_ExpedicaoNovoDetalhe.cpp) ----
  // Tool bar (B_Sair and Sair1 are the base's).
  ui::SpeedButton* b_detalhe;
  ui::SpeedButton* SpeedButton1;
  ui::SpeedButton* b_impressora;
  ui::SpeedButton* B_EstoqueFisico;
  ui::SpeedButton* B_Manual;
  ui::SpeedButton* B_Encerra;
  ui::SpeedButton* B_Processo;
  ui::SpeedButton* btnPalletsGanchos;
  ui::SpeedButton* btnEtiquetaCliente;
  ui::SpeedButton* B_Porta_Balanca;
  ui::SpeedButton* B_Porta;
  ui::SpeedButton* B_Paralisacao;
  ui::SpeedButton* B_UltimaEtiqueta;
  ui::MenuItem* N1;
  ui::MenuItem* Detalhes1;
  ui::MenuItem* Informaes1;
  ui::MenuItem* Impressora1;
  ui::MenuItem* N2;
  ui::MenuItem* EstoqueFsico1;
  ui::MenuItem* Manual1;
  ui::MenuItem* Encerra1;
  ui::MenuItem* Estornar1;
  ui::MenuItem* PalletsGanchos1;
  ui::MenuItem* N3;
  ui::MenuItem* EtiquetaCliente1;
  // Load-list heading.
  ui::Panel* Panel1;
  ui::DBText* DBText1;      // load list
  ui::DBText* DBText2;      // sales region
  ui::DBText* DBText13;     // plate
  ui::GroupBox* GroupBox1;  // "Pedido": the item totals
  ui::DBText* DBText3;      // QUANTIDADE_GERAL_UNIDADE
  ui::DBText* DBText4;      // QUANTIDADE_GERAL_PESO
  ui::DBText* DBText5;      // TOTAL_PESADO_UND
  ui::DBText* DBText6;      // TOTAL_PESADO_PESO
  ui::DBText* DBText7;      // PESO_TOTAL_GERAL
  ui::GroupBox* GroupBox5;  // "Romaneio (total)"
  ui::DBText* DBText14;
  ui::DBText* DBText15;
  ui::DBText* DBText16;
  ui::GroupBox* gbCapacidadeVeiculo;  // "Placa "
  ui::Label* Label5;                  // "Carregado"
  ui::DBText* DBText10;               // loaded
  ui::DBText* DBText11;               // capacity
  ui::DBText* DBText12;               // remaining
  // Lists.
  ui::GroupBox* GB_Pedidos;  // "Pedidos "
  ui::Label* lblF11;
  ui::DBGrid* DBGrid2;
  ui::DBMemo* DBMemo1;
  ui::GroupBox* GB_Itens;  // " Produtos "
  ui::Label* lblF12;
  ui::DBGrid* DBGrid1;
  ui::GroupBox* GB_Composicao;  // " Composição "
  ui::DBGrid* DBGrid3;
  // Weighing panel.
  ui::Panel* Panel2;
  ui::Label* Label13;     // "Lote"
  ui::NumEdit* NumEdit1;  // lot
  ui::SpeedButton* SpeedButton2;
  ui::Label* Label16;          // "Tara"
  ui::NumEdit* NumEdit2;       // tare
  ui::Label* lblFatorPesagem;  // "Fator Tara"
  ui::Label* lblFatorX;
  ui::NumEdit* nedtFatorPesagem;
  ui::CheckBox* chktarafixa;
  ui::Label* Label14;     // "Produto"
  ui::NumEdit* NumEdit3;  // product
  ui::SpeedButton* SpeedButton3;
  ui::Label* Label18;     // the product's description
  ui::Label* Label17;     // "Peças"
  ui::NumEdit* NumEdit4;  // pieces
  ui::Label* Label15;     // production date
  ui::DateEdit* AdrockDateTimeEdit1;
  ui::Label* Label19;  // "Peso Bruto"
  ui::Label* Label20;  // "Tara"
  ui::Label* Label21;  // "Líquido"
  ui::Label* Label22;  // gross
  ui::Label* Label23;  // tare
  ui::Label* Label24;  // net
  ui::SpeedButton* B_Confirma;
  ui::Lamp* LedConfirma;
  ui::SpeedButton* B_Desativa;
  ui::Switch* b_Liga;  // the weight-file switch
  ui::Label* LblPesoConfirmado;
  ui::Label* label_pesagem_desativada;
  ui::Image* Image1;  // the switch-off button's pictures: off
  ui::Image* Image2;  // and on
  ui::Label* lblF2;
  ui::Label* lblF8;
  ui::Label* lblF9;
  // Embark modes.
  ui::GroupBox* AdrockGroupBox1;
  ui::RadioButton* rbEmbarqueLeitor;
  ui::RadioButton* rbEmbarqueBalanca;
  ui::CheckBox* cbImprimeEtqAut;
  ui::CheckBox* cbPesaAutomatico;
  ui::Label* lblLinhaProducao;
  ui::DBLookupComboBox* DBLookupLinhaProducao;
  ui::Label* lblBalanca;
  ui::DBLookupComboBox* cmbBalanca;
  ui::CheckBox* cbImprimeEtiquetaCliente;
  ui::CheckBox* cbLeituraDePallets;
  // Reading area.
  ui::Panel* Panel5;
  ui::Label* lblCodBarra;
  ui::Edit* EditCodBarra;
  ui::Panel* panel_rastreabilidade;
  ui::CheckBox* CheckBoxManual;
  ui::CheckBox* CheckBox_LerEtiqueta;
  ui::Label* lblCarcaca;
  ui::Edit* Edit_Carcaca;
  ui::Panel* pnlEstorno;
  ui::Panel* pnlEtiquetaExpedida;
  ui::Panel* pnlImportacao;
  ui::Gauge* GaugeImportacao;
  ui::Label* LbImportacao;  // the import's stage (U_ExpedicaoNovoDetalhe_ArquivoArmazem.cpp)
  ui::Panel* pnlContador;
  ui::SpeedButton* btnContador;
  ui::Label* txtContador;  // boxes counted, six digits
  ui::Panel* panel_liberarfaturamento;
  ui::SpeedButton* b_liberar_faturamento;
  ui::Panel* pnlArquivoArmazem;
  ui::SpinButton* SpnArquivoArmazem;
  // Devices.
  ui::SerialPort* ComPortLeitor;
  ui::DataPacket* ComDataPacket1;
  ui::SerialPort* ComPortBalanca;
  ui::DataPacket* ComDataPacketBalanca;
  ui::ClientSocket* ssClientBalanca;
  // Timers.
  ui::Timer* ComPortLomdra;
  ui::Timer* TmrPesoConfirmado;
  ui::Timer* TimerEtiquetaLida;
  ui::Timer* TimerLeitorUSB;
  ui::Timer* TimerRFID;
  // Sounds.
  ui::MediaPlayer* PlayerOK;
  ui::MediaPlayer* PlayerPedido;
  // Other.
  ui::OpenDialog* DialogArquivoArmazem;
  std::unique_ptr<report::Report> ppRelatorio;  // made by the import's error report

  // ---- Queries, by the Part of the station that uses them ----
  // The three lists and what they show (U_ExpedicaoNovoDetalhe_Listas.cpp).
  ConsultaEstacao Q_Pedidos{"Q_Pedidos"};
  data::DataSource DS_Pedidos;
  ConsultaEstacao Q_Itens{"Q_Itens"};
  data::DataSource DS_Itens;
  ConsultaEstacao Q_Composicao{"Q_Composicao"};
  data::DataSource DS_Composicao;
  ConsultaEstacao Q_Localiza{"Q_Localiza"};
  ConsultaEstacao Q_Totalizacao_Romaneio{"Q_Totalizacao_Romaneio"};
  data::DataSource DS_Totalizacao_Romaneio;
  ConsultaEstacao Q_DadosVeiculo{"Q_DadosVeiculo"};
  data::DataSource DS_DadosVeiculos;
  ConsultaEstacao Q_DetalhesProduto{"Q_DetalhesProduto"};
  ConsultaEstacao Q_LoteEntrada{"Q_LoteEntrada"};
  ConsultaEstacao Q_MenorDataProducao{"Q_MenorDataProducao"};
  ConsultaEstacao Q_MenorDataValidade{"Q_MenorDataValidade"};
  ConsultaEstacao Q_CategoriaPedido{"Q_CategoriaPedido"};
  ConsultaEstacao Q_EmpresaCNPJ{"Q_EmpresaCNPJ"};
  ConsultaEstacao Q_ComposicaoCaixa{"Q_ComposicaoCaixa"};
  // Parameters and small look-ups of the window (U_ExpedicaoNovoDetalhe_Janela.cpp).
  ConsultaEstacao Q_Parametro_Venda{"Q_Parametro_Venda"};
  ConsultaEstacao Q_Parametros{"Q_Parametros"};
  ConsultaEstacao Q_ParametroExportacao{"Q_ParametroExportacao"};
  ConsultaEstacao Q_Funcionario{"Q_Funcionario"};
  ConsultaEstacao Q_FuncionarioSessao{"Q_FuncionarioSessao"};
  ConsultaEstacao Q_LinhaProducao{"Q_LinhaProducao"};
  data::DataSource DS_LinhaProducao;
  ConsultaEstacao Q_LinhaPadrao{"Q_LinhaPadrao"};
  ConsultaEstacao qryBalanca{"qryBalanca"};
  data::DataSource DS_Balanca;
  ConsultaEstacao Q_AdicionaLog{"Q_AdicionaLog"};
  ConsultaEstacao Q_LimpaLiberacao{"Q_LimpaLiberacao"};
  ConsultaEstacao Q_MarcaItemExpedido{"Q_MarcaItemExpedido"};
  ConsultaEstacao Q_HabilitadoUE{"Q_HabilitadoUE"};
  ConsultaEstacao Q_DesclassificacaoDestino{"Q_DesclassificacaoDestino"};
  ConsultaEstacao Q_DataProducaoLote{"Q_DataProducaoLote"};
  // Embark modes and commands.
  ConsultaEstacao Q_LiberaFaturamento{"Q_LiberaFaturamento"};
  ConsultaEstacao Q_BuscaLote{"Q_BuscaLote"};
  ConsultaEstacao Q_ParametroLote{"Q_ParametroLote"};
  ConsultaEstacao Q_Tara{"Q_Tara"};
  ConsultaEstacao Q_UltimaEtiqueta{"Q_UltimaEtiqueta"};
  // Barcode layouts (U_ExpedicaoNovoDetalhe_CodigoBarras.cpp).
  ConsultaEstacao Q_ParametoCodigoBarras{"Q_ParametoCodigoBarras"};
  // The others, by name; each Part that uses one tells its text.
  ConsultaEstacao Q_Verifica{"Q_Verifica"};
  ConsultaEstacao Q_Item_Lote{"Q_Item_Lote"};
  ConsultaEstacao Q_NumeroCaixa{"Q_NumeroCaixa"};
  ConsultaEstacao Q_Encerra_Item{"Q_Encerra_Item"};
  ConsultaEstacao Q_Estorna{"Q_Estorna"};
  ConsultaEstacao Q_LocalizaItem{"Q_LocalizaItem"};
  ConsultaEstacao Q_LocalizaCompo{"Q_LocalizaCompo"};
  ConsultaEstacao Q_ExisteCompo{"Q_ExisteCompo"};
  ConsultaEstacao Q_GeraRomaneioLog{"Q_GeraRomaneioLog"};
  ConsultaEstacao Q_NumeroCaixaEstorno{"Q_NumeroCaixaEstorno"};
  ConsultaEstacao Q_LocalizaSimilares{"Q_LocalizaSimilares"};
  ConsultaEstacao Q_VerificaParalisacao{"Q_VerificaParalisacao"};
  ConsultaEstacao Q_LiberaParalisacao{"Q_LiberaParalisacao"};
  ConsultaEstacao Q_Layout{"Q_Layout"};
  ConsultaEstacao Q_Arquivos{"Q_Arquivos"};
  ConsultaEstacao Q_SQL{"Q_SQL"};
  ConsultaEstacao Q_SQL2{"Q_SQL2"};
  ConsultaEstacao Q_Campos{"Q_Campos"};
  ConsultaEstacao Q_CarneComOsso{"Q_CarneComOsso"};
  ConsultaEstacao Q_PesoMinimo{"Q_PesoMinimo"};
  ConsultaEstacao Q_LocalizaProduto{"Q_LocalizaProduto"};
  ConsultaEstacao Q_CaixaPalletizada{"Q_CaixaPalletizada"};
  ConsultaEstacao Q_ItemPedidoCriterio{"Q_ItemPedidoCriterio"};
  ConsultaEstacao Q_ExisteCriterio{"Q_ExisteCriterio"};
  ConsultaEstacao Q_Criterio{"Q_Criterio"};
  ConsultaEstacao Q_Quantidade{"Q_Quantidade"};
  ConsultaEstacao Q_LoteEntradaH{"Q_LoteEntradaH"};
  ConsultaEstacao Q_EtiquetasPallet{"Q_EtiquetasPallet"};
  ConsultaEstacao Q_Linha{"Q_Linha"};
  ConsultaEstacao Q_VerificaPrateleira{"Q_VerificaPrateleira"};
  ConsultaEstacao Q_ItemPrateleira{"Q_ItemPrateleira"};
  ConsultaEstacao Q_UtilizaPrateleira{"Q_UtilizaPrateleira"};
  ConsultaEstacao Q_Estorna_Prateleira{"Q_Estorna_Prateleira"};
  ConsultaEstacao Q_ValidaEmpresa{"Q_ValidaEmpresa"};
  ConsultaEstacao Q_ValidaComposicao{"Q_ValidaComposicao"};
  ConsultaEstacao Q_VerificaLoteEntrada{"Q_VerificaLoteEntrada"};
  ConsultaEstacao Q_PesoEmbalagem{"Q_PesoEmbalagem"};
  ConsultaEstacao Q_GravaRastreabilidade{"Q_GravaRastreabilidade"};
  ConsultaEstacao Q_ParametroNumeroEtiqueta{"Q_ParametroNumeroEtiqueta"};
  ConsultaEstacao Q_ParametroRendimento{"Q_ParametroRendimento"};
  ConsultaEstacao Q_VerificaRastreabilidade{"Q_VerificaRastreabilidade"};
  ConsultaEstacao Q_VerificaQuarteio{"Q_VerificaQuarteio"};
  ConsultaEstacao Q_VerificaItem{"Q_VerificaItem"};
  ConsultaEstacao Q_VerificaEstorno{"Q_VerificaEstorno"};
  ConsultaEstacao Q_VerificaDestino{"Q_VerificaDestino"};
  ConsultaEstacao Q_LocalizaRegistroAbate{"Q_LocalizaRegistroAbate"};
  ConsultaEstacao Q_VerificaPH{"Q_VerificaPH"};
  ConsultaEstacao Q_VerificaDesclassificacao{"Q_VerificaDesclassificacao"};
  ConsultaEstacao Q_Cliente{"Q_Cliente"};
  ConsultaEstacao Q_Liberacao{"Q_Liberacao"};
  ConsultaEstacao Q_VerificaDesossa{"Q_VerificaDesossa"};
  ConsultaEstacao Q_RegistroQuarteio{"Q_RegistroQuarteio"};
  ConsultaEstacao Q_VerificaCaixasImportadas{"Q_VerificaCaixasImportadas"};
  ConsultaEstacao Q_EtiquetasGancheira{"Q_EtiquetasGancheira"};
  ConsultaEstacao Q_VerificaEtiquetaGancheira{"Q_VerificaEtiquetaGancheira"};
  ConsultaEstacao Q_ParametroExpedicaoTendal{"Q_ParametroExpedicaoTendal"};
  ConsultaEstacao Q_VerificaComposicao{"Q_VerificaComposicao"};
  ConsultaEstacao Q_ComposicaoCapote{"Q_ComposicaoCapote"};
  ConsultaEstacao Q_EtiquetasComposicaoCapote{"Q_EtiquetasComposicaoCapote"};
  ConsultaEstacao Q_VerificaCaixaRecepcaoProduto{"Q_VerificaCaixaRecepcaoProduto"};
  ConsultaEstacao Q_ItemPedidoLoteSemCodBarra{"Q_ItemPedidoLoteSemCodBarra"};
  ConsultaEstacao Q_LocalizaComposicao{"Q_LocalizaComposicao"};
  ConsultaEstacao Q_ComposicaoComposta{"Q_ComposicaoComposta"};
  ConsultaEstacao Q_EtiquetaExpedidaRastreabilidade{"Q_EtiquetaExpedidaRastreabilidade"};
  ConsultaEstacao Q_VerificaSIF{"Q_VerificaSIF"};
  ConsultaEstacao Q_CapoteDaComposicao{"Q_CapoteDaComposicao"};
  ConsultaEstacao Q_GravaDados{"Q_GravaDados"};
  ConsultaEstacao Q_RegistroAbate{"Q_RegistroAbate"};
  ConsultaEstacao Q_TabelaPCP{"Q_TabelaPCP"};
  ConsultaEstacao Q_ProdutoQuarteio{"Q_ProdutoQuarteio"};
  ConsultaEstacao Q_DadosEtiqueta{"Q_DadosEtiqueta"};
  ConsultaEstacao Q_QtdePalletGancho{"Q_QtdePalletGancho"};
  data::UpdateSql UPD_QtdePalletGancho;
  ConsultaEstacao Q_ValidaPalletTendal{"Q_ValidaPalletTendal"};
  ConsultaEstacao Q_LiberacaoProdutoVencido{"Q_LiberacaoProdutoVencido"};
  ConsultaEstacao Q_AjustaPadraoEtiqRastreada{"Q_AjustaPadraoEtiqRastreada"};
  ConsultaEstacao Q_ComposicaoSemEtiqueta{"Q_ComposicaoSemEtiqueta"};
  ConsultaEstacao Q_ValidaPesoProduto{"Q_ValidaPesoProduto"};
  ConsultaEstacao Q_enderecoAlmoxarifado{"Q_enderecoAlmoxarifado"};
  ConsultaEstacao Q_localizaComposicaoSimilares{"Q_localizaComposicaoSimilares"};
  ConsultaEstacao Q_ProdutoQuarteioSimilar{"Q_ProdutoQuarteioSimilar"};
  ConsultaEstacao Q_QUARTEIO{"Q_QUARTEIO"};
  ConsultaEstacao Q_ObterProdutoPedido{"Q_ObterProdutoPedido"};
  ConsultaEstacao Q_IdentificaExpedicaoTriangular{"Q_IdentificaExpedicaoTriangular"};
  ConsultaEstacao Q_LocalizaComposicaoVirtual{"Q_LocalizaComposicaoVirtual"};
  ConsultaEstacao Q_CampanhaFIFO_Vigente{"Q_CampanhaFIFO_Vigente"};
  ConsultaEstacao Q_ItemCampanhaFifo{"Q_ItemCampanhaFifo"};
  ConsultaEstacao Q_HistoricoBloqueioLoteEntrada{"Q_HistoricoBloqueioLoteEntrada"};
  ConsultaEstacao Q_LoteEntradaDevolucao{"Q_LoteEntradaDevolucao"};
  ConsultaEstacao Q_LoteEntradaBloqueio{"Q_LoteEntradaBloqueio"};
  ConsultaEstacao Q_LinhaProducaoRegistroAbate{"Q_LinhaProducaoRegistroAbate"};
  ConsultaEstacao Q_ClassificacaoChile{"Q_ClassificacaoChile"};
  // Booking a read box (U_ExpedicaoNovoDetalhe_ItemLote.cpp).
  ConsultaEstacao Q_DesmontaPallet{"Q_DesmontaPallet"};
  ConsultaEstacao Q_PecaJaExpedida{"Q_PecaJaExpedida"};
  ConsultaEstacao Q_SetaPesoExpedido{"Q_SetaPesoExpedido"};
  ConsultaEstacao Q_PrimeiraParteComposicao{"Q_PrimeiraParteComposicao"};
  ConsultaEstacao Q_LinhaIntermediaria{"Q_LinhaIntermediaria"};
  // Hook pallet lines waiting for a weighing (columns made at creation).
  data::MemDataSet cdsPalletTendal;

  // ---- Working state ----
  // Label reading and composed products.
  std::string CodBarra;
  std::string contrato_exportacao;
  std::string vProdutoGancheira, numero_etiqueta, numero_pallet, SQL_LayOut, TempSQL;
  std::string V_TIPO_MOVIMENTO_COMPOSTO, V_NUMERO_CAIXA_COMPOSICAO, V_ESPECIE_MOVIMENRO_COMPOSICAO;
  std::string nomeTerminal;
  std::string CodigoComposicao;
  std::string SQL_Localiza;
  double campo = 0, contador = 0;
  int ligou = 0, contadorLomdra = 0, contadorLider = 0, contadorToledo = 0, contadorDigitron = 0;
  int ordem_carregamento_romaneio = 0;
  bool gravou = false;
  bool Nova_Pesagem = false, etiqueta_lida = false, imprimiuEtiqueta = false, ArquivoImportacao = false, vErro = false;
  double nPeso1 = 0, nPeso2 = 0, nPeso3 = 0, nPeso4 = 0, nPeso5 = 0;
  double peso_bruto_estabilizado = 0, peso_liquido_estabilizado = 0, peso_anterior = 0, peso = 0, vPesoBrutoLE = 0;
  double peso_minimo = 0, peso_maximo = 0;
  double p_pesoCarretilha = 0, p_pesoGancheira = 0, valorTara = 0, taraCaixa = 0, taraEmbalagem = 0, tara_produto = 0;
  double id_registro_abate = 0, tipo_movimento_entrada = 0, tipo_movimento_saida = 0, id_carcaca_pesagem = 0;
  double V_ID_LOTE_ENTRADA_COMPOSTO = 0, V_PESO_COMPOSICAO = 0, V_ID_PARAMETRO_LOTE_COMPOSICAO = 0,
         V_QUANTIDADE_COMPOSICAO = 0, V_CODIGO_ALMOXARIFADO_COMPOSICAO = 0;
  double v_confirma_peso_expedicao = 0;
  bool pesagemAtiva = false;
  bool gerou_quarteio = false, v_expediu_quarteio = false;
  int id_endereco_almox = 0, codigo_almox = 0, tipo_peca = 0, banda = 0;
  std::string numero_caixa_rastreabilidade, vEmpresaEtiqueta, historico_estoque, v_mensagens_motivos, v_tipo_recepcao,
      v_sexo_produto;
  rtl::DateTime v_dataAbateEtiqueta{};
  bool gravarDataabateLoteEntrada = false;
  bool pesandoGancheira = false;
  std::unique_ptr<TBalanca> objBalanca;
  int quantidadeEstorno = 0, quantidadeEstornada = 0, codigoMotivoEstorno = 0;
  TParametrizacaoPeriferico parametroPeriferico;
  std::unique_ptr<std::vector<std::unique_ptr<ui::SerialPort>>> FListaDeBalanca;
  std::string origemOp;
  int contador_caixas = 0;
  int utiliza_quebra_frio = 0;
  bool vComposicaoCapote = false;
  TProdutoGancheira* vPProdutoGancheira = nullptr;
  std::unique_ptr<std::vector<std::unique_ptr<TProdutoGancheira>>> ListaEtiquetaRastreabilidade;
  bool EtiquetaClienteUnica = false, vPermiteLiberarProdutoVencido = false;
  rtl::Variant fixarTara;
  // The working values of the read in progress (box-label validation).
  LeituraCaixa leitura;

  // Read and written by the load-list window, the side dialogs and the
  // message window.
  bool Estorno = false;
  bool ExpedicaoManual = false;
  bool ExpedicaoPesando = false;
  bool LeuProdutoCompostoBalanca = false, multiplas_etiquetas = false;
  bool LendoMultiplasEtiquetas = false, vLendoPalletTendal = false;
  bool vExpedidoPesandoCapoteSemEtiqueta = false, vNaoImprimirEtiqueta = false;
  std::string UsuarioEstorno, codigo_barra, sql_totalizacao;
  std::string metodo;
  std::string v_forma_faturamento;
  double xquantidade = 1;
  double old_produto = 0;
  int habilita_botao = 0;
  int FeedBackLeitorSerial = 0;
  double V_ENCERRAR_ITEM_EXPEDICAO = 0;
  bool ProcessoEtiqueta = false;
  std::string BufferString, porta_impressora;
  std::string codigo_produto_msg;
  rtl::DateTime data_base_msg{};
  rtl::Variant UltimaTag;
  bool terminal_utiliza_rfid = false, produto_utiliza_rfid = false, LeuTag = false;

  // ---- Life of the window (U_ExpedicaoNovoDetalhe_Janela.cpp) ----
  void FormCreate(ui::Component* sender) override;
  // FormShow: see "Showing the station" below.
  void FormCloseQuery(ui::Component* sender, bool& can_close);
  void FormClose(ui::Component* sender, ui::CloseAction& action);
  void FormDestroy(ui::Component* sender) override;
  void B_SairClick(ui::Component* sender) override;
  // Stores `sucesso` in `gravou` and ends the shared session's transaction
  // when one is open: commit on success, roll back otherwise.
  void FinalizaTransacao(bool sucesso);
  // One row of the item log; does not commit.
  void GravaLogItemPedido(std::string_view descricao, std::string_view usuario, uint8_t liberacao, double item);
  // A supervisor's release row of the item log. The approval happened
  // whatever becomes of the box: a rollback of the box's transaction that
  // takes the row has it written again by RegravaLiberacoes, never twice.
  void GravaLiberacao(std::string_view descricao, std::string_view usuario, double item);
  // Writes again the release rows written inside a transaction since ended;
  // nothing while one is still open.
  void RegravaLiberacoes();
  struct Liberacao {
    double id = 0, item = 0;
    rtl::DateTime data{};
    std::string usuario, descricao;
  };
  std::vector<Liberacao> liberacoes_pendentes;
  // EXPEDIDO = 1 on the item and its shipped quantities recomputed, then the
  // items list re-read on that item.
  void MarcaItemExpedido(double item);
  bool verifica_habilitado_ue();
  // One of the query's parameters is named `Parametro` (ignoring case).
  bool ExisteParametro(const data::Query& Query, std::string_view Parametro);
  // Why the slaughter lot may not go to the destination; empty when it may.
  void DesclassificacaoDestinoAbate(int id_lote_abate, int id_destino_abate, std::string& texto);
  // The box's production date as text; `texto` unchanged when no such box.
  void DataProducaoLoteEntrada(double id_lote_entrada, std::string& texto);
  // A refused read, as every reading Part refuses one: the steps the flags ask.
  void RecusaLeitura(const Recusa& recusa);
  // The station's and company's parameter rows, re-read.
  void AbreParametros();
  // PERMITE_EXPEDICAO_MANUAL of the user `UsuarioAtual` names: 0 or 1, -1
  // when the user has no employee row.
  int PermissaoExpedicaoManual();
  // The session user's ENCERRAR_ITEM_EXPEDICAO, 0 without a row.
  double PermissaoEncerrarItem();
  // The user's tendal lines, and the first of them as the line chosen.
  void AbreLinhasProducao();
  // The scale items of the station, the default first.
  void AbreBalancas();

  // ---- Orders, items and composition (U_ExpedicaoNovoDetalhe_Listas.cpp) ----
  void Q_PedidosAfterScroll(data::DataSet& dataset);
  void Q_ItensAfterOpen(data::DataSet& dataset);
  void Q_ItensAfterScroll(data::DataSet& dataset);
  void Q_ComposicaoAfterOpen(data::DataSet& dataset);
  void Q_ComposicaoAfterScroll(data::DataSet& dataset);
  void Q_Totalizacao_RomaneioAfterOpen(data::DataSet& dataset);
  void Q_DadosVeiculoAfterOpen(data::DataSet& dataset);
  void Q_DetalhesProdutoAfterOpen(data::DataSet& dataset);
  void Q_LoteEntradaAfterOpen(data::DataSet& dataset);
  void Q_LocalizaBeforeOpen(data::DataSet& dataset);
  void Q_MenorDataProducaoBeforeOpen(data::DataSet& dataset);
  void Q_MenorDataValidadeBeforeOpen(data::DataSet& dataset);
  void DBGrid1DrawColumnCell(ui::Component* sender, const ui::Rect& rect, int data_col, ui::GridColumn& column,
                             ui::GridDrawState state);
  void DBGrid2DrawColumnCell(ui::Component* sender, const ui::Rect& rect, int data_col, ui::GridColumn& column,
                             ui::GridDrawState state);
  void DBGrid3DrawColumnCell(ui::Component* sender, const ui::Rect& rect, int data_col, ui::GridColumn& column,
                             ui::GridDrawState state);
  void DBGrid1CellClick(ui::GridColumn& column);
  void DBGrid3CellClick(ui::GridColumn& column);
  void DBGrid1DblClick(ui::Component* sender);
  void AbreItensPedido();
  void AtualizaTotalizacaoRomaneio();
  void AtualizaPedidoExpedido(double sequencial_pedido);
  void LocalizaComposicaoCaixa(std::string_view numero_caixa);
  void MostraProdutoItem();
  void MostraProdutoComposicao();
  bool CategoriaGeraConsistencia(double categoria);
  bool ExisteEmpresaCNPJ(std::string_view cnpj);
  // The current order's SEFAZ state is "B" (either column).
  bool PedidoAtualBloqueado();
  // The orders list of the load list, in the loading order of
  // `ordem_carregamento_romaneio`.
  void AbrePedidos();
  // Customer labels and the station's small windows.
  void b_detalheClick(ui::Component* sender);
  void SpeedButton1Click(ui::Component* sender);

  // ---- Embark modes, keys and commands ----
  void rbEmbarqueLeitorClick(ui::Component* sender);
  void rbEmbarqueBalancaClick(ui::Component* sender);
  void cbLeituraDePalletsClick(ui::Component* sender);
  void CheckBoxManualClick(ui::Component* sender);
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void NumEdit1Enter(ui::Component* sender);
  void NumEdit1Exit(ui::Component* sender);
  void NumEdit1KeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void NumEdit2Exit(ui::Component* sender);
  void NumEdit3Enter(ui::Component* sender);
  void NumEdit3KeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void NumEdit4Exit(ui::Component* sender);
  void nedtFatorPesagemExit(ui::Component* sender);
  void b_impressoraClick(ui::Component* sender);
  void B_ParalisacaoClick(ui::Component* sender);
  void B_UltimaEtiquetaClick(ui::Component* sender);
  void b_liberar_faturamentoClick(ui::Component* sender);
  void AjustaModoEmbarque();
  void ConfiguraImpressaoEtiqueta(std::string_view codigo_produto);
  double CalculaTaraProduto(std::string_view codigo_produto, int pecas);
  void CalculaValorTara();
  // Sounds and reader buffers (U_ExpedicaoNovoDetalhe_Sons.cpp).
  void SomOK();
  void SomPedido();
  void DescartaNulosLeitor();
  void LimpaBufferLeitor();

  // ---- Scales ----
  void ComDataPacketBalancaPacket(ui::Component* sender, const std::string& str);
  void ssClientBalancaRead(ui::Component* sender, ui::ClientSocket& socket);
  void ssClientBalancaError(ui::Component* sender, ui::ClientSocket& socket, ui::SocketErrorEvent event,
                            int& error_code);
  void ComPortLomdraTimer(ui::Component* sender);
  void Liga(ui::Component* sender);
  void Desliga(ui::Component* sender);
  void TmrPesoConfirmadoTimer(ui::Component* sender);
  void cmbBalancaClick(ui::Component* sender);
  void B_DesativaClick(ui::Component* sender);
  void B_Porta_BalancaClick(ui::Component* sender);
  void ProcessaLeituraBalanca(const std::string& texto);
  void LeituraBalancaLider(const std::string& texto);
  void LeituraBalancaToledo(const std::string& texto);
  void LeituraBalancaDigitron(const std::string& texto);
  void LeituraBalancaSemEstabilizacao(const std::string& texto);
  void LeituraBalancaGenerica(const std::string& texto);
  bool TestaReal(std::string_view Linha);
  std::string RetornaValor(std::string_view cIni, std::string_view cFim, std::string_view sS);
  void ConfiguraBalancaGenerica();
  void CarregaPortasBalanca();
  ui::SerialPort* PortaBalanca(int index);
  void AbreBalancaSelecionada(const TParametrizacaoPeriferico& parametros);
  void ExibeEscolhaBalanca();
  void PreparaPerifericos();
  void ConfirmaPesoAutomatico();
  bool TaraNaoFixada();
  rtl::DateTime DataProducaoInformada(rtl::DateTime data);
  bool ExibePainelRastreabilidade();
  // Weighing (U_ExpedicaoNovoDetalhe_Pesagem.cpp): the reading cycle
  // emptied, so that the next weight needs its full count of fresh readings.
  void ReiniciaLeituras();

  // ---- Barcode readers and timers ----
  void abrirConexaoLeitor(ui::SerialPort& porta, ui::DataPacket& pacote);
  void ComDataPacket1Packet(ui::Component* sender, const std::string& str);
  void TimerLeitorUSBTimer(ui::Component* sender);
  void TimerEtiquetaLidaTimer(ui::Component* sender);
  void TimerRFIDTimer(ui::Component* sender);
  void EditCodBarraChange(ui::Component* sender);
  void ComPortLeitorError(ui::Component* sender);
  void B_PortaClick(ui::Component* sender);
  bool LePermissaoCodBarManual();
  int EnviaArquivoImpressora(std::string_view arquivo, std::string_view porta);

  // ---- Stoppages (U_ExpedicaoNovoDetalhe_Paralisacao.cpp) ----
  // B_ParalisacaoClick above opens the stoppage window.

  // ---- Box-label validation and its stages ----
  void validaEtiquetaCaixa();
  bool ValidaAnaliseLaboratorial(std::string_view numero_caixa, double pedido);
  bool ValidaUsoEtiqueta();
  // Nested in the validation: they read and write `leitura`.
  bool validaComposicaoProduto(std::string_view codigo_filho, bool grava);
  void validaPedidoCliente(bool aceita, bool encerra);
  // Booking a read box (U_ExpedicaoNovoDetalhe_Pedido.cpp): the order checks
  // before a booking (`liberacao` false) or inside the release; false when
  // refused (message shown, rolled back).
  bool VerificaPedido(bool liberacao);
  // The release of a box onto an item already shipped; `acima_faixa` when
  // the weight lies above the item's upper band.
  void LiberaItemExpedido(bool acima_faixa);
  // The supervisor login of the release: true when a supervisor with the
  // right logged in (the release logged); false ends the read.
  bool LoginSupervisor(bool acima_faixa);
  // The booking decision of a plain product (U_ExpedicaoNovoDetalhe_Decisao.cpp).
  void DecisaoProdutoSimples();
  // The composed-product stage (U_ExpedicaoNovoDetalhe_Composicao.cpp).
  void DecisaoProdutoComposto();
  // The capacity and the weight limits shared by both decisions: false ends the read.
  bool VerificaCapacidade();
  bool VerificaLimitesPeso(std::string_view codigo_produto);
  // The tail after a booking attempt and the refresh of the lists.
  void FinalizaLeitura();
  void AtualizaAposLeitura();
  // One row through the item-lot block (U_ExpedicaoNovoDetalhe_ItemLote.cpp).
  struct LinhaItemLote {
    bool aceita = true, encerra = false;
    std::string id_lote, numero_caixa, codigo_produto;
    double peso = 0, quantidade = 1;
    rtl::DateTime data_producao{};
    bool com_terminal = true;
    double id_capote = 0;       // 0: null
    double id_lote_entrada = 0;  // the box's own stock lot for the tare; 0: none
  };
  double GravaLinhaItemLote(const LinhaItemLote& linha);  // the new row's key
  // A composed box booked by its parts' stock lots (the traceability label's
  // parts): all checked first, then one row each; false when a part failed
  // (rolled back, nothing booked).
  struct ParteComposicao {
    double sequencial_produto = 0;
    std::string codigo_produto;
    double percentual = 0;
  };
  // `principal`: the product whose children the parts are; `lote_tara`: the
  // stock lot the tare goes to (-1: each part's own).
  bool GravaPartesComposicao(const std::vector<ParteComposicao>& partes, double principal, bool verifica,
                             bool confirma_peso, double lote_tara, bool aceita, bool encerra);
  // The shelf place of a booked box freed.
  void LiberaPrateleira(std::string_view numero_caixa);
  // The box's pallet taken apart when it is to be.
  void DesmontaPalletCaixa();
  OperadorEstacao operador;
  bool ValidaCampanhaFifo(std::string_view numero_caixa, double produto, double item, double pedido, double empresa);
  bool AlmoxarifadoTerceiro(double codigo_almoxarifado);

  // ---- Barcode layouts and label parsing (U_ExpedicaoNovoDetalhe_CodigoBarras.cpp) ----
  // Q_ParametoCodigoBarras re-opened for the layout of key `campo_chave`
  // (a label length) and the field `coluna_relacionada` (all fields when
  // empty); it stays open with its last values.
  void LocalizaParametros(std::string_view coluna_relacionada, double campo_chave);
  // The caller frees the query.
  void LocalizaCodigoBarras(data::Query*& lote);
  bool EstornaLoteSemCodigoBarras(std::string_view etiqueta);
  bool PecaJaExpedida(std::string_view id_lote);

  // ---- Reader-mode entry ----
  void EditCodBarraKeyPress(ui::Component* sender, char32_t& key);
  void EditCodBarraExit(ui::Component* sender);
  void ExecutaLeituraManual(std::string_view etiqueta);
  void SpeedButton2Click(ui::Component* sender);
  void SpeedButton3Click(ui::Component* sender);

  // ---- Pallet and hook labels ----
  void LeEtiquetaPallet();
  bool CarregaPalletTendal();
  void PesaPalletTendal(double peso_pallet);
  void lerEtiquetaGancheira(std::string_view vCodBarra, double vPeso);
  bool CaixaPertenceGancheira(std::string_view numero_caixa);
  void ImprimeEtiquetaGancheira(double id_gancheira);

  // ---- Multiple labels ----
  void lerMultiplasEtiquetas(std::string_view vCodBarra, double vPeso);

  // ---- Item grid positioning for a read label ----
  void SetaItemPedido(std::string_view codigo_barra);

  // ---- Label files of the export layouts ----
  double IdiomaLayout(double id_layout);
  // The fields of Q_Campos a layout's column is made of, found once per open.
  struct CamposLayout {
    explicit CamposLayout(const data::DataSet& campos);
    const data::DataSet& campos;
    const data::Field &tipo, &tamanho, &registro, &conteudo;
    const data::Field* formato;  // looked up when a value column needs it
  };
  // True when the row is a value of the data query (type "V").
  bool MontaColunaLayout();
  bool MontaColunaLayout(const CamposLayout& c);
  // `numero_do_lote`: the number is a new lot's own (NumeroCaixaNovo) and is
  // printed as it stands; otherwise a handed-in number is formatted.
  void ImprimeEtiquetaPesagem(std::string_view numero_caixa, bool numero_do_lote = false);
  void ImprimeEtiquetaCaixaLida();
  void ReimprimeUltimaEtiqueta();
  // The label file every label routine writes and sends
  // (U_ExpedicaoNovoDetalhe_EtiquetaLayout.cpp).
  // "etiqueta.txt" in the current folder.
  static std::string ArquivoEtiqueta();
  // TempSQL extended by every field of export layout `id_layout`
  // (MontaColunaLayout), each counted in `campo`; ValoresLayout says which
  // entries of the select list are values of the data query.
  void MontaCamposLayout(double id_layout);
  std::vector<bool> ValoresLayout;
  // The lines of a formatting query's rows: a field's group is its name up
  // to the first "_" (X1, X1_1: one record); a new group writes the text
  // gathered so far, trimmed, as a line, and so does the end of each row; the
  // text and the group carry over between rows. Each line ends with CR LF.
  // `ajusta`, when given, may rewrite the text each time a value is taken in.
  // The columns `valores` marks are values from the database: they never
  // bring printer commands of their own (MontagemZPL).
  static std::string LinhasEtiqueta(data::DataSet& formatacao,
                                    const std::function<void(std::string&)>& ajusta = nullptr,
                                    const std::vector<bool>& valores = {});
  // The label file of export layout `id_layout` over the open data query
  // Q_SQL: the file emptied, the select list built from the layout's fields
  // (an error there deletes the file and goes on), the formatting query
  // Q_SQL2 opened (`sem_campos`: the select list of a layout without
  // fields; its parameters those of Q_SQL, then the data row's, then
  // `valores`) and its lines written. `aborta`: a formatting query that does
  // not open shows the layout's error box, switches the weight file off and
  // ends with the silent abort; otherwise its error goes on. False when the
  // data query had no row (the caller deletes the file after handling it).
  bool EscreveArquivoEtiqueta(double id_layout, std::string_view sem_campos,
                              const std::vector<std::pair<std::string, rtl::Variant>>& valores, bool aborta);
  // Q_SQL opened with the text of Q_CarneComOsso and `valores` bound where it has them.
  void AbreDadosEtiqueta(const std::vector<std::pair<std::string, rtl::Variant>>& valores);
  // The chosen production line's factory code, trimmed; empty without a line.
  std::string CodigoFabrica();
  // A box number formatted "00000000" followed by the factory code formatted "000".
  std::string NumeroCaixaEtiqueta(std::string_view numero);
  // Q_Layout of the product; an inactive or missing layout shows its message
  // (`inativo` is the verb the caller's message uses) and gives false;
  // otherwise Q_Arquivos is opened on the layout.
  bool LayoutProdutoAtivo(std::string_view codigo_produto, std::string_view inativo);
  void MensagemCodigoFabrica();
  // The weight-file switch disabled and off, when the load list names a weight file.
  void DesligaArquivoBalanca();

  // ---- Recording a weighing ----
  void B_ConfirmaClick(ui::Component* sender);
  void AdicionaEtiquetaRastreabilidade(std::string_view codigoProduto, std::string_view numeroEtiqueta,
                                       double sequencialProduto, double percentualComposicao, double pesoLiquido);
  void CarregaDataAbateCarcaca(std::string_view codigo);
  // Weight and quantity limits of a weighed product without label
  // (U_ExpedicaoNovoDetalhe_LimitePeso.cpp): the new box, whose entry lot
  // the recording wrote in the open transaction, checked against the order,
  // the product and the sales parameters, the operator asked when it falls
  // outside its band, and booked on its item. A box that is not accepted
  // leaves no lot: the weighing's pending rows are rolled back (the
  // transaction goes on) before any closing of the item is booked.
  void ValidaPesoProdutoSemEtiqueta(std::string_view codigo_produto, std::string_view numero_caixa,
                                    double sequencial_pedido, double peso_liquido, double quantidade,
                                    double codigo_almoxarifado, rtl::DateTime data_producao);
  // The box through the item-lot block, on the current row of Q_Localiza,
  // with the values of the weighing being validated.
  void GravaItemPedidoLote(bool aceita, bool encerra);
  struct PesagemSemEtiqueta {
    std::string codigo_produto, numero_caixa;
    double peso = 0, quantidade = 0, codigo_almoxarifado = 0;
    rtl::DateTime data_producao{};
  };
  PesagemSemEtiqueta pesagemSemEtiqueta;

  // ---- Carcass labels and quartering at shipping ----
  // (U_ExpedicaoNovoDetalhe_Carcaca.cpp: the carcass field and the code's
  // checks; U_ExpedicaoNovoDetalhe_CarcacaQuarteio.cpp: the quartering.)
  // A refusal clears `etiqueta_lida`, switches the scale off and rolls the
  // recording back; it returns to the caller instead of aborting, so the
  // weighing sees `etiqueta_lida` false and records nothing.
  void Edit_CarcacaExit(ui::Component* sender);
  void ValidaEtiquetaCarcaca();
  void GeraQuarteioExpedicao(std::string& codigo);
  bool ValidaQuarteioExpedicao(std::string_view codigo, std::string_view produto_item, double& produto);
  bool ExisteQuarteioCarcaca(double registro_abate, double tipo_peca_quarto, double banda_quarto);
  std::string GerarQuarteioExpedicaoObterProdutoPedido(std::string_view codigo, std::string_view produto_item);
  bool validaQuartoTraseiro(int tipo_peca_quarto, int banda_quarto, double registro_abate, double produto);
  void setarPesoExpedidoLoteEntrada(int id_lote_entrada, double peso_expedido);
  void localizaComposicaoSimilar(std::string_view codigo_lido, double item);
  void localizaComposicaoVirtual(std::string_view codigo_lido);
  // The quartering row GeraQuarteioExpedicao wrote for the weighing being
  // confirmed (0: none): the carcass check does not take it for an earlier
  // shipping of the piece. Cleared when the confirmation ends.
  double id_quarteio_pesagem = 0;

  // ---- Product field, tare check and production block ----
  void NumEdit3Exit(ui::Component* sender);
  bool validaTaraProduto(double tara_digitada);
  // Weight confirmation of a tendal product (U_ExpedicaoNovoDetalhe_ConfirmaPeso.cpp):
  // 1 when the load-list parameters ask for it, the product is classified
  // "CCO" and not listed for the company, and the station has a scale.
  void DefineConfirmaPesoExpedicao(std::string_view codigo_produto);
  int ValidaBloqueioProducao(std::string_view numero_caixa);

  // ---- Entry lots of a weighing ----
  // (U_ExpedicaoNovoDetalhe_LotePesagem.cpp)
  // Q_ParametroNumeroEtiqueta re-opened for the load list's company.
  void AbreParametroNumeroEtiqueta();
  // A new box number: the next value of MORVO_PCP.SQ_NUMERO_CAIXA in the
  // company's mask ("00000000" when empty), followed by `vEmpresaEtiqueta`
  // (the caller takes the line's factory code into it) formatted "000" when
  // the company prints it. Q_ParametroNumeroEtiqueta must be open.
  std::string NumeroCaixaNovo();
  // The composition children without label of the current item's product,
  // recorded and booked (peso_liquido_estabilizado is the net weight); they
  // were there when Q_ComposicaoSemEtiqueta is left open with rows.
  void GravaComposicaoSemEtiqueta();
  void CarregaEnderecoAlmoxarifado(double codigo_almoxarifado);
  // One new box recorded through Q_GravaRastreabilidade: what its caller
  // decides. Everything else is bound from the window on every execution
  // (warehouse, dates and quartering-layout rules, tares, carcass values,
  // line, SIF, terminal), none kept from an earlier box.
  struct CaixaNova {
    std::string numero_caixa;
    double sequencial_produto = 0;
    double peso = 0;
    double quantidade = 1;         // the quantity field; 1 for a carcass piece
    double tara_total = 0;         // tara_produto; 0 for a carcass piece
    double sequencial_pedido = 0;  // 0: the current order
    bool composto = false;         // the composite box read (V_... fields) is cancelled
    bool insere_quarteio = false;  // one quartering row of origin "E", ID_QUARTEIO drawn
    bool forma_quarteio = false;   // forma_pesagem "Q" unless the trimmed CodBarra is "RSE", else "P"
    double id_lote_anterior = 0;   // without a composite box: the lot it points back to (0: none)
    // In: 0 draws one from MORVO_PCP.SQ_LOTE_ENTRADA. Out: the lot written.
    double id_lote_entrada = 0;
    double id_quarteio = 0;  // out: the quartering row's id (0: none)
  };
  // False when the quartering layout is inactive: its message (10), the
  // weight-file switch off, CodBarra cleared, `etiqueta_lida` and `gravou`
  // false, nothing written; the caller ends its recording. A database error
  // propagates (the block leaves none of its rows).
  bool GravaCaixaNova(CaixaNova& caixa);
  // The box's store before its recording: `id_endereco_almox` 0 takes the
  // line's address (when it has one); `codigo_almox` 0 takes that address's
  // store. False when the address has no store (nothing shown: the caller
  // refuses with "Endereço do Almoxarifado Inválido!!").
  bool ResolveAlmoxarifado();

  // ---- Closing an order item; reversal mode ----
  void B_EncerraClick(ui::Component* sender);
  void B_ManualClick(ui::Component* sender);
  void B_ProcessoClick(ui::Component* sender);
  bool AutorizaEstorno(std::string_view usuario);
  void LimparListaEtiquetaRastreabilidade(std::vector<std::unique_ptr<TProdutoGancheira>>& lista);

  // ---- Warehouse-file import ----
  void SpnArquivoArmazemClick(ui::Component* sender);
  // (U_ExpedicaoNovoDetalhe_ArquivoArmazem.cpp) The refused boxes' report,
  // previewed; ppRelatorio keeps it until the next one.
  void RelatorioCaixasRejeitadas();
  // The entries read from the file and the refused boxes, in memory from
  // one import to the next; the report reads the second.
  data::MemDataSet cdsArquivoArmazem;
  data::MemDataSet cdsErroCaixa;
  std::unique_ptr<report::RowSource> fonteRelatorio;
  // The orders of a booked box marked shipped (or reopened), committed.
  ConsultaEstacao Q_EncerraPedidoArmazem{"Q_EncerraPedidoArmazem"};

  // ---- Customer labels ----
  void ImprimirEtiquetaCliente(std::string_view pCodigoCliente, std::string_view pNomeFantasia,
                               std::string_view pQuantidadeEtiqueta, double pSequencialPedido,
                               rtl::DateTime pDataProducao, std::string_view pCodigoProduto,
                               std::string_view pNumeroCaixa, double pTara, int pIdLoteEntrada,
                               double pQuantidadePecas);
  void btnEtiquetaClienteClick(ui::Component* sender);
  bool ImprimirEtiquetaQuery(data::Query& query, std::string_view porta, std::string_view sql, double id_layout);
  // (U_ExpedicaoNovoDetalhe_EtiquetaCliente.cpp) The customer layout of the
  // current order (else the sales parameter's), or the bone-in layout for a
  // "CCO" product when the company uses one; 0 when none.
  double LayoutEtiquetaCliente(std::string_view codigo_produto);
  // The tail of a box read after its booking attempt: the customer-label
  // switch by the box's product, the item and `gravou` found again, and the
  // customer label of a booked box; the orders are re-read on the current one
  // either way, and a printing error goes on with the customer-label note.
  void EtiquetaClienteLeitura();
  // An old layout's lines to the printer port over Q_SQL (the layout's query
  // with its values bound by `liga`).
  void ImprimeEtiquetaClienteAntiga(double id_layout, int id_lote_entrada,
                                    const std::function<void(data::Query&)>& liga);

  // ---- Station side windows and small commands ----
  void B_EstoqueFisicoClick(ui::Component* sender);
  void btnPalletsGanchosClick(ui::Component* sender);
  void btnContadorClick(ui::Component* sender);
  void PermissoesPalletGancho(int& ganchos, int& pallets);
  void AtualizaGravarDataAbate();

  // ---- Showing the station (U_ExpedicaoNovoDetalhe_Exibicao.cpp) ----
  // Each showing prepares the window from the parameters, the lists and the
  // devices; the embark modes, keys and tare are in _Modos.cpp, the scales'
  // set-up in _Balancas.cpp, the reader's in _Leitor.cpp.
  void FormShow(ui::Component* sender) override;
  // Each player enabled exactly when its sound file exists; an enabled
  // player is opened (errors leave it disabled).
  void PreparaSons();
  // The station's TIPO_LEITOR and ENVIAR_FEEDBACK_LEITOR_SERIAL (station and
  // company bound); empty and 0 without a row.
  void LeTipoLeitor(std::string& tipo, int& feedback);
  // Scale mode's start: the company's default tendal lot (else the error
  // box and the lot field focused), the production day in the date field,
  // then the weight-file switch shown or the first scale item opened and
  // weighing on. `ao_mudar_modo`: the parameters are re-read and the date
  // has no time.
  void IniciaPesagem(bool ao_mudar_modo);
  // Reader mode's layout: the customer-label switch, button and pop-up
  // entry by the company's or the order customer's layout, the production
  // line hidden, weighing and the weight-file switch off, a closed serial
  // reader opened.
  void DisposicaoLeitor();

 private:
  // Each concern file binds its handlers (called by the constructor).
  void LigaJanela();
  void LigaListas();
  void LigaParalisacao();
  void LigaExibicao();
  void LigaModos();
  void LigaBalancas();
  void LigaLeitor();
  void LigaPesagem();
  void LigaEtiquetaLayout();
  // Box-label validation (U_ExpedicaoNovoDetalhe_Validacao.cpp): the operator's side.
  void LigaValidacao();
  // The read itself, inside validaEtiquetaCaixa's clean-up.
  void LeEtiquetaCaixa();
  // Reading roads (U_ExpedicaoNovoDetalhe_Leitura.cpp): the barcode field's
  // exit and the serial reader's packets.
  void LigaLeitura();
  void LigaEncerramento();
  void LigaModoEstorno();
  void LigaArquivoArmazem();
  // Side windows and small commands (U_ExpedicaoNovoDetalhe_JanelasLaterais.cpp).
  void LigaJanelasLaterais();
  // Customer labels (U_ExpedicaoNovoDetalhe_EtiquetaCliente.cpp).
  void LigaEtiquetaCliente();
  // Recording a weighing (U_ExpedicaoNovoDetalhe_Confirma.cpp).
  void LigaConfirma();
  // Carcass labels and quartering (U_ExpedicaoNovoDetalhe_Carcaca.cpp).
  void LigaCarcaca();
};

// The station, while it exists.
extern ui::Ref<TF_ExpedicaoNovoDetalhe> F_ExpedicaoNovoDetalhe;
// The user may type barcodes by hand (set when the station is shown).
extern bool PermiteCodBarManual;
// The current order's category is a storage remittance.
extern int vRemessaArmazenagem;
// A third party's product is being shipped by hand.
extern int vProdutoTerceiroManual;
// The manual shipping window, while it is open.
extern ui::Ref<TF_ExpedicaoNovoManual> F_ExpedicaoNovoManual;
