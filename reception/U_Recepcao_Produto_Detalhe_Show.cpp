// The detail window's creation, show and close steps.
#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/graphics.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

void TF_Recepcao_Produto_Detalhe::FormCreate(ui::Component* sender) {
  v_gerada_automatico_ordem_transferencia = false;
  TF_DetailGrid5::FormCreate(sender);
  UltimaTag = "0";
  objBalanca = std::make_unique<TBalanca>();
}

void TF_Recepcao_Produto_Detalhe::FormShow(ui::Component* sender) {
  data::Query& cabecalho = lista_->MainTable;

  vconfirmou_peso_transferencia = true;
  pnlPesagemConfirmada->Visible = false;
  nomeTerminal = NomeTerminal();
  {
    // The reception date keeps the lock of the list's new and edit steps.
    const bool data_livre = AdrockDBDateTimeEdit1->Enabled();
    HabilitaControles(*this, true);
    AdrockDBDateTimeEdit1->Enabled = data_livre;
  }
  vNovoProdMaterial = 0;
  v_apuracao_estoque = 0;
  vQuantidadePecaGancheira = 1;
  vUtilizaGancheira = terminal_utiliza_rfid = produto_utiliza_rfid = false;
  contador_caixas = 0;
  pnlContador->Caption = "000000";

  Q_Funcionario.Close();
  Q_Funcionario.Open();
  verifica_produto_composto = false;
  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(lista_->EmpresaEscolhida());
  Q_Parametros.Open();

  inicializando = true;
  ativo = true;
  if (Panel1->Enabled() && DBEdit1->Enabled()) SetActiveControl(DBEdit1);
  TF_DetailGrid5::FormShow(sender);

  {
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().Add(
        "SELECT /*PRG #315*/ P.TARA_RECEPCAO, P.OBRIGATORIO_ORDEM_COMPRA, P.OBRIGATORIO_DOCUMENTO, "
        "P.ARREDONDA_PESO_GANCHEIRA FROM MORVO_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
    q.Open();
    auto inteiro = [&q](int i) { return q.IsEmpty() || q.Fields(i).IsNull() ? 0 : q.Fields(i).AsInteger(); };
    v_tara_recepcao = q.IsEmpty() ? "" : q.Fields(0).AsString();
    vObrigatorioOC = inteiro(1);
    vObrigatorioDoc = inteiro(2);
    vArredondaPesoGancheira = inteiro(3);
  }

  AtualizaGradesItens();
  if (cabecalho.State() == data::DataSetState::Edit && cabecalho.FieldByName("Forma Entrada").AsString() == "M" &&
      lista_->VERSAO_CONTROLE_ESTOQUE != 2)
    rgFormaEntrada->ItemIndex = 2;
  inicializando = false;

  if (cabecalho.FieldByName("Forma Entrada").AsString() == "B" &&
      cabecalho.FieldByName("Usuário Encerramento").IsNull() && cabecalho.FieldByName("Data Encerramento").IsNull()) {
    pnlNota->Enabled = true;
    for (ui::DBEdit* e : {DBEdit3, DBEdit4}) {
      e->ReadOnly = false;
      e->Color = ui::colors::White;
    }
  }

  // An entity that is no supplier (a sending plant, a customer) has no SIF.
  const std::string entidade = cabecalho.FieldByName("Código Entidade").AsString();
  int sif = 0;
  if (!entidade.empty()) {
    try {
      sif = SifFornecedor(entidade);
    } catch (const rtl::EDatabaseError&) {
      sif = 0;
    }
  }
  edtSif->Text = std::to_string(sif);
}

void TF_Recepcao_Produto_Detalhe::FormClose(ui::Component* sender, ui::CloseAction& action) {
  ativo = false;
  TF_DetailGrid5::FormClose(sender, action);
  if (action == ui::CloseAction::None) {
    ativo = true;
    return;
  }
  // The list reads its rows again. A failure reaches the error window but
  // does not keep the window open: the header has been saved or dropped.
  try {
    lista_->MainTable.Close();
    lista_->MainTable.Open();
  } catch (const std::exception& e) {
    ui::Application::Current().HandleException(this, e);
  }
}
