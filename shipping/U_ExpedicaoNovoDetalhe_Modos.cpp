// The station's embark modes (reading labels or weighing), the switches of
// the mode group, the function keys, the weighing panel's tare fields and
// the billing release.
#include <cmath>
#include <string>

#include "core/U_Morvo.h"
#include "devices/Rotinas.h"
#include "platform/io/path_map.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"
#include "shipping/AuxiliaresEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

using shipping::auxiliar::Empresa;

std::string ColunaLista(const data::DataSet& d, const char* coluna) {
  if (!d.Active() || d.IsEmpty() || d.FieldByName(coluna).IsNull()) return "";
  return d.FieldByName(coluna).AsString();
}

std::string TipoLeitorLista() { return ColunaLista(F_ExpedicaoNovo->Q_ParametroBalanca, "tipo_leitor"); }

bool RastreiaEtiquetas(const data::DataSet& venda) {
  return venda.Active() && !venda.IsEmpty() && venda.FieldByName("UTILIZA_ETIQUETA_RAST").AsInteger() == 1;
}

void Sai(ui::CustomEdit* campo) {
  if (campo->OnExit) campo->OnExit(campo);
}

using shipping::auxiliar::DesligaArquivo;

}  // namespace

void TF_ExpedicaoNovoDetalhe::LigaModos() {
  KeyPreview = true;
  rbEmbarqueLeitor->OnClick = [this](ui::Component* s) { rbEmbarqueLeitorClick(s); };
  rbEmbarqueBalanca->OnClick = [this](ui::Component* s) { rbEmbarqueBalancaClick(s); };
  for (ui::CheckBox* c : {cbImprimeEtqAut, cbPesaAutomatico, cbImprimeEtiquetaCliente, cbLeituraDePallets})
    c->OnClick = [this](ui::Component* s) { cbLeituraDePalletsClick(s); };
  for (ui::CheckBox* c : {CheckBoxManual, CheckBox_LerEtiqueta})
    c->OnClick = [this](ui::Component* s) { CheckBoxManualClick(s); };
  OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { FormKeyDown(s, k, sh); };
  NumEdit1->OnEnter = [this](ui::Component* s) { NumEdit1Enter(s); };
  NumEdit1->OnExit = [this](ui::Component* s) { NumEdit1Exit(s); };
  NumEdit1->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { NumEdit1KeyDown(s, k, sh); };
  NumEdit2->OnExit = [this](ui::Component* s) { NumEdit2Exit(s); };
  NumEdit3->OnEnter = [this](ui::Component* s) { NumEdit3Enter(s); };
  NumEdit3->OnExit = [this](ui::Component* s) { NumEdit3Exit(s); };
  NumEdit3->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { NumEdit3KeyDown(s, k, sh); };
  NumEdit4->OnExit = [this](ui::Component* s) { NumEdit4Exit(s); };
  nedtFatorPesagem->OnExit = [this](ui::Component* s) { nedtFatorPesagemExit(s); };
  b_liberar_faturamento->OnClick = [this](ui::Component* s) { b_liberar_faturamentoClick(s); };
}

void TF_ExpedicaoNovoDetalhe::AjustaModoEmbarque() {
  std::string tipo;
  int feedback = 0;
  LeTipoLeitor(tipo, feedback);
  const bool leitor = rbEmbarqueLeitor->Checked;
  Panel5->Visible = leitor;
  lblCodBarra->Visible = leitor && tipo != "S";
  EditCodBarra->Visible = leitor && tipo != "S";
  if (leitor) {
    panel_rastreabilidade->Visible = false;
    LeTipoLeitor(tipo, feedback);
    if (tipo == "S") FeedBackLeitorSerial = feedback;
    if (!ComPortLeitor->Connected() && TipoLeitorLista() == "S")
      abrirConexaoLeitor(*ComPortLeitor, *ComDataPacket1);
    else if (EditCodBarra->Enabled && EditCodBarra->CanFocus())
      EditCodBarra->SetFocus();
    const std::string tipo_expedicao = ColunaLista(F_ExpedicaoNovo->Q_Parametros, "TIPO_EXPEDICAO");
    if (tipo_expedicao == "L" && !Estorno) {
      cbLeituraDePallets->Top = 46;
      cbLeituraDePallets->Left = 657;
    }
    PreparaSons();
  } else {
    cbLeituraDePallets->Visible = false;
    cbImprimeEtiquetaCliente->Visible = false;
    btnEtiquetaCliente->Visible = false;
    PalletsGanchos1->Visible = false;
    panel_rastreabilidade->Visible = RastreiaEtiquetas(Q_Parametro_Venda);
    if (TipoLeitorLista() == "L" && panel_rastreabilidade->Visible) {
      CheckBoxManual->Checked = true;
      CheckBoxManual->Visible = false;
      if (Edit_Carcaca->CanFocus()) Edit_Carcaca->SetFocus();
    }
  }
  CodBarra.clear();
  Sai(NumEdit3);
}

namespace {

// The orders list re-read on the order that was current.
void ReabrePedidos(TF_ExpedicaoNovoDetalhe* f) {
  const rtl::Variant atual =
      f->Q_Pedidos.IsEmpty() ? rtl::Variant::Null() : f->Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value();
  f->AbrePedidos();
  if (!atual.IsNull()) f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", atual);
}

}  // namespace

void TF_ExpedicaoNovoDetalhe::DisposicaoLeitor() {
  const bool cliente = !ColunaLista(Q_Parametro_Venda, "LAYOUT_ETQ_CLIENTE_EXPEDICAO").empty() ||
                       !ColunaLista(Q_Pedidos, "LAYOUT_ETQ_CLIENTE_EXPEDICAO").empty();
  cbImprimeEtiquetaCliente->Visible = cliente;
  btnEtiquetaCliente->Visible = cliente;
  PalletsGanchos1->Visible = cliente;
  cbImprimeEtiquetaCliente->Top = 62;
  cbImprimeEtiquetaCliente->Left = 47;
  lblLinhaProducao->Visible = false;
  DBLookupLinhaProducao->Visible = false;
  pesagemAtiva = false;
  b_Liga->Enabled = false;
  b_Liga->StateOn = false;
  if (!ComPortLeitor->Connected() && TipoLeitorLista() == "S") abrirConexaoLeitor(*ComPortLeitor, *ComDataPacket1);
}

void TF_ExpedicaoNovoDetalhe::rbEmbarqueLeitorClick(ui::Component*) {
  B_UltimaEtiqueta->Enabled = false;
  cbImprimeEtqAut->Visible = false;
  cbPesaAutomatico->Visible = false;
  cbLeituraDePallets->Visible = true;
  cbLeituraDePallets->Top = 46;
  cbLeituraDePallets->Left = 47;
  DisposicaoLeitor();
  std::string tipo;
  int feedback = 0;
  LeTipoLeitor(tipo, feedback);
  if (tipo == "S") LimpaBufferLeitor();
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{NumEdit1, SpeedButton2, NumEdit2, NumEdit3, Label18, NumEdit4, Label22,
                                           Label23, Label24, nedtFatorPesagem, SpeedButton3})
    c->Enabled = false;
  NumEdit2->SetValue(0);
  NumEdit4->SetValue(1);
  Sai(NumEdit4);
  Label23->Caption = "0,0";
  ReabrePedidos(this);
  AjustaModoEmbarque();
  gravarDataabateLoteEntrada = false;
  ExibeEscolhaBalanca();
  panel_rastreabilidade->Visible = false;
}

void TF_ExpedicaoNovoDetalhe::rbEmbarqueBalancaClick(ui::Component*) {
  TF_ExpedicaoNovo& lista = *F_ExpedicaoNovo;
  const std::string tipo_leitor = TipoLeitorLista();
  if (ColunaLista(lista.Q_ParametroBalanca, "porta_leitor").empty() && tipo_leitor != "L") {
    MostraMensagemExpedicao("\r\nÉ necessário configurar a porta do Leitor no Parâmetros de Produção! ", 20, true);
  } else {
    // 2.
    if (rbEmbarqueBalanca->Checked && RastreiaEtiquetas(Q_Parametro_Venda)) {
      panel_rastreabilidade->Visible = true;
      CheckBox_LerEtiqueta->Checked = true;
      Panel5->Visible = false;
      lblCarcaca->Caption = Estorno ? "Etiqueta" : "Carcaça";
      if (!ComPortLeitor->Connected() && tipo_leitor == "S") abrirConexaoLeitor(*ComPortLeitor, *ComDataPacket1);
    } else {
      panel_rastreabilidade->Visible = false;
      Panel5->Visible = false;
      if (ComPortLeitor->Connected() && tipo_leitor == "S") ComPortLeitor->Close();
    }
    // 3.
    B_UltimaEtiqueta->Enabled = true;
    cbLeituraDePallets->Visible = false;
    cbImprimeEtiquetaCliente->Visible = false;
    btnEtiquetaCliente->Visible = false;
    PalletsGanchos1->Visible = false;
    cbImprimeEtqAut->Visible = true;
    cbPesaAutomatico->Visible = true;
    lblLinhaProducao->Visible = true;
    DBLookupLinhaProducao->Visible = true;
    const bool linha = Q_LinhaProducao.Active() && !Q_LinhaProducao.IsEmpty();
    if (!linha) MostraMensagemExpedicao("\r\nUsuário sem permissão nas Linhas de Produção do Tipo Tendal! ", 20, true);
    // 4-7.
    DescartaNulosLeitor();
    IniciaPesagem(true);
    // 8.
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{NumEdit1, SpeedButton2, NumEdit2, NumEdit3, Label18, NumEdit4, Label22,
                                             Label23, Label24, nedtFatorPesagem, SpeedButton3})
      c->Enabled = linha;
    if (linha) Nova_Pesagem = true;
    // 9-11.
    ReabrePedidos(this);
    std::string codigo = "0";
    try {
      codigo = rtl::FormatFloat("0", NumEdit3->Value());
    } catch (const std::exception&) {
    }
    ConfiguraImpressaoEtiqueta(codigo);
    if (linha && NumEdit3->CanFocus()) NumEdit3->SetFocus();
  }
  // 12.
  AjustaModoEmbarque();
  AtualizaGravarDataAbate();
  B_Confirma->Enabled = false;
  ExibeEscolhaBalanca();
}

void TF_ExpedicaoNovoDetalhe::cbLeituraDePalletsClick(ui::Component*) {
  Q_Parametros.Close();
  Q_Parametros.ParamByName("codigo_empresa").SetAsInteger(EmpresaAtual().AsInteger());
  Q_Parametros.ParamByName("possuiBalanca").SetAsInteger(qryBalanca.Active() && !qryBalanca.IsEmpty() ? 1 : 0);
  Q_Parametros.Open();
  AjustaModoEmbarque();
  panel_rastreabilidade->Visible = rbEmbarqueBalanca->Checked && RastreiaEtiquetas(Q_Parametro_Venda);
}

void TF_ExpedicaoNovoDetalhe::CheckBoxManualClick(ui::Component*) {
  const bool serial = TipoLeitorLista() == "S";
  if (CheckBoxManual->Checked) {
    Edit_Carcaca->ReadOnly = false;
    Edit_Carcaca->Color = ui::colors::White;
    Edit_Carcaca->Text = "";
    if (serial && ComPortLeitor->Connected()) ComPortLeitor->Close();
  } else {
    Edit_Carcaca->ReadOnly = true;
    Edit_Carcaca->Color = ui::colors::BtnFace;
    if (serial) {
      ComPortLeitor->LoadSettings("PORTLEITOR.INI");
      if (!ComPortLeitor->Connected()) abrirConexaoLeitor(*ComPortLeitor, *ComDataPacket1);
    }
  }
  if (Edit_Carcaca->CanFocus()) Edit_Carcaca->SetFocus();
}

void TF_ExpedicaoNovoDetalhe::ConfiguraImpressaoEtiqueta(std::string_view) {
  if (rbEmbarqueLeitor->Checked) {
    cbImprimeEtqAut->Enabled = false;
    cbImprimeEtqAut->Checked = false;
    cbImprimeEtqAut->Visible = false;
    return;
  }
  if (!Q_DetalhesProduto.Active() || Q_DetalhesProduto.IsEmpty()) return;
  if (Q_DetalhesProduto.FieldByName("PRODUTO_SEM_ETIQUETA").AsInteger() == 0) {
    cbImprimeEtqAut->Enabled = true;
    cbImprimeEtqAut->Visible = true;
    return;
  }
  const std::string impressao = ColunaLista(Q_Parametro_Venda, "IMPRIME_ETQ_CLIENTE_EXPEDICAO");
  if (impressao == "N") {
    cbImprimeEtqAut->Enabled = false;
    cbImprimeEtqAut->Checked = false;
  } else if (impressao == "U") {
    cbImprimeEtqAut->Enabled = true;
    cbImprimeEtqAut->Checked = true;
  } else if (impressao == "P") {
    cbImprimeEtqAut->Enabled = false;
    cbImprimeEtqAut->Checked = Q_DetalhesProduto.FieldByName("EMITIR_ETIQUETA").AsInteger() == 1;
  }
}

double TF_ExpedicaoNovoDetalhe::CalculaTaraProduto(std::string_view codigo_produto, int pecas) {
  p_pesoCarretilha = 0;
  p_pesoGancheira = 0;
  tara_produto = 0;
  Q_Tara.Close();
  Q_Tara.ParamByName("p_codigo_produto").SetAsString(rtl::Trim(codigo_produto));
  Q_Tara.ParamByName("p_qtd_pc").SetAsInteger(pecas);
  Q_Tara.ParamByName("p_qtd_cx").SetAsInteger(1);
  Q_Tara.Open();
  if (Q_Tara.IsEmpty()) return 0;
  if (Q_Tara.FieldByName("TIPO_CLASSIFICACAO").AsString() == "CCO") {
    if (!Q_Parametros.Active()) AbreParametros();
    const double carretilha = Q_Parametros.IsEmpty() ? 0 : Q_Parametros.FieldByName("TARA_CARRETILHA").AsFloat();
    p_pesoCarretilha = Q_Tara.FieldByName("TARA_CARRETILHA").AsFloat() > 0
                           ? Q_Tara.FieldByName("TARA_CARRETILHA").AsFloat()
                           : carretilha;
    if (Q_Tara.FieldByName("UTILIZA_GANCHEIRA").AsInteger() == 1) {
      const double gancheira = Q_Parametros.IsEmpty() ? 0 : Q_Parametros.FieldByName("TARA_GANCHEIRA").AsFloat();
      p_pesoGancheira = Q_Tara.FieldByName("TARA_GANCHEIRA").AsFloat() > 0
                            ? Q_Tara.FieldByName("TARA_GANCHEIRA").AsFloat()
                            : gancheira;
    }
  }
  taraCaixa = Q_Tara.FieldByName("PESO_EMBALAGEM").AsFloat();
  taraEmbalagem =
      Q_Tara.FieldByName("EMBALAGEM_INDIVIDUAL").AsFloat() * pecas + Q_Tara.FieldByName("EMBALAGEM_COLETIVA").AsFloat();
  tara_produto = Q_Tara.FieldByName("TARA_TOTAL").AsFloat();
  return tara_produto + p_pesoCarretilha + p_pesoGancheira;
}

void TF_ExpedicaoNovoDetalhe::CalculaValorTara() {
  if (NumEdit2->Value() < 0) {
    MostraMensagemExpedicao(
        "Valor Tara (" + rtl::FormatFloat("###,###,##0.00", NumEdit2->Value()) + ") não pode ser menor que zero!", 18);
    // A negative tare would inflate the net weight recorded: it goes back
    // to 0 for the operator to type again.
    NumEdit2->SetValue(0);
    if (NumEdit2->CanFocus()) NumEdit2->SetFocus();
  }
  valorTara = NumEdit2->Value() * nedtFatorPesagem->Value();
  Label23->Caption = rtl::FormatFloat("#000.0", valorTara);
}

void TF_ExpedicaoNovoDetalhe::NumEdit2Exit(ui::Component*) { CalculaValorTara(); }

void TF_ExpedicaoNovoDetalhe::nedtFatorPesagemExit(ui::Component*) {
  if (nedtFatorPesagem->Value() == 0) nedtFatorPesagem->SetValue(1);
  CalculaValorTara();
}

void TF_ExpedicaoNovoDetalhe::NumEdit4Exit(ui::Component*) {
  if (NumEdit4->Value() == 0) NumEdit4->SetValue(1);
  const double pecas = NumEdit4->Value();
  if (TaraNaoFixada() && NumEdit3->Value() != old_produto && pecas != xquantidade && Q_DetalhesProduto.Active() &&
      !Q_DetalhesProduto.IsEmpty()) {
    NumEdit2->SetValue(CalculaTaraProduto(Q_DetalhesProduto.FieldByName("CODIGO_PRODUTO").AsString(),
                                          static_cast<int>(std::trunc(pecas))));
    CalculaValorTara();
  }
  xquantidade = pecas;
}

void TF_ExpedicaoNovoDetalhe::NumEdit1Enter(ui::Component*) {
  b_Liga->Enabled = true;
  b_Liga->StateOn = false;
}

void TF_ExpedicaoNovoDetalhe::NumEdit1Exit(ui::Component*) {
  if (NumEdit1->Value() == 0) return;
  Q_ParametroLote.Close();
  Q_ParametroLote.ParamByName("codigo_empresa").SetAsInteger(Empresa());
  Q_ParametroLote.ParamByName("numero_lote").SetAsFloat(NumEdit1->Value());
  Q_ParametroLote.Open();
  if (!Q_ParametroLote.IsEmpty()) return;
  ui::MessageDlg("Lote Inválido!", ui::MsgDlgType::Error, ui::mbOK);
  DesligaArquivo(this);
  if (NumEdit1->CanFocus()) NumEdit1->SetFocus();
}

void TF_ExpedicaoNovoDetalhe::NumEdit1KeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_F3) SpeedButton2->Click();
}

void TF_ExpedicaoNovoDetalhe::NumEdit3Enter(ui::Component*) {
  if (metodo == "METODO_C") return;
  b_Liga->Enabled = false;
  b_Liga->StateOn = false;
}

void TF_ExpedicaoNovoDetalhe::NumEdit3KeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_F3) SpeedButton3->Click();
}

namespace {

void Foca(ui::WinControl* c) {
  if (c->CanFocus()) c->SetFocus();
}

void Alterna(ui::CheckBox* c) {
  c->Checked = !c->Checked;
  Foca(c);
}

}  // namespace

void TF_ExpedicaoNovoDetalhe::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState shift) {
  const bool painel = panel_rastreabilidade->Visible;
  switch (key) {
    case ui::VK_F2: {
      if (ColunaLista(Q_Parametro_Venda, "SOLICITA_DATA_ABATE") != "1" ||
          ColunaLista(F_ExpedicaoNovo->Q_Parametros, "TIPO_EXPEDICAO") != "B")
        return;
      if (!Q_DetalhesProduto.Active()) {
        Q_DetalhesProduto.ParamByName("CODIGO_PRODUTO").SetAsString(NumEdit3->Text.Get());
        Q_DetalhesProduto.Open();
      }
      if (ColunaLista(Q_DetalhesProduto, "TIPO_CLASSIFICACAO") != "CCO") return;
      if (AdrockDateTimeEdit1->Enabled) {
        AdrockDateTimeEdit1->Enabled = false;
      } else {
        AdrockDateTimeEdit1->Enabled = true;
        AdrockDateTimeEdit1->SetDate(DataHoraServidor());
      }
      return;
    }
    case ui::VK_F4:
      if (painel && CheckBox_LerEtiqueta->Enabled) Alterna(CheckBox_LerEtiqueta);
      return;
    case ui::VK_F5:
      if (B_Desativa->Visible && B_Confirma->Enabled && LedConfirma->Lit) B_Confirma->Click();
      return;
    case ui::VK_F6:
      if (B_Desativa->Visible) B_Desativa->Click();
      return;
    case ui::VK_F8: Foca(NumEdit4); return;
    case ui::VK_F9: Foca(NumEdit2); return;
    case ui::VK_F10:
      if (painel && CheckBoxManual->Enabled && CheckBoxManual->Visible) Alterna(CheckBoxManual);
      return;
    case ui::VK_F11: Foca(DBGrid2); return;
    case ui::VK_F12:
      if (Panel5->Visible && EditCodBarra->CanFocus()) {
        EditCodBarra->SetFocus();
      } else {
        Foca(DBGrid1);
        MostraProdutoItem();
      }
      return;
    default: break;
  }
  const bool ctrl = shift & ui::ssCtrl;
  if ((key == 'E' || key == 'e') && ctrl && (shift & ui::ssShift)) {
    key = 0;
    if (!PermiteCodBarManual) {
      MostraMensagemExpedicao("Atenção! Usuário sem permissão para Expedição Manual!!", 18);
      return;
    }
    const std::string lido = ui::InputBox("Expedição Manual - Código de Barras", "Código de Barras:", "");
    if (rtl::Trim(lido).empty()) {
      MostraMensagemExpedicao("Código de Barras não informado. Processo cancelado !", 22);
      return;
    }
    // The typed text takes the serial reader's road.
    if (ComDataPacket1->OnPacket) ComDataPacket1->OnPacket(ComDataPacket1, lido);
    return;
  }
  const bool so_ctrl = ctrl && !(shift & (ui::ssShift | ui::ssAlt));
  if (so_ctrl && (key == 'C' || key == 'V') && !PermiteCodBarManual) {
    ui::WinControl* ativo = ActiveControl();
    if (ativo != Edit_Carcaca && ativo != EditCodBarra) return;
    ui::Application::Current().Clipboard().Clear();
    const bool colar = key == 'V';
    key = 0;
    if (colar) {
      MostraMensagemExpedicao("Atenção! Usuário sem permissão para Expedição Manual!!", 18);
    }
  }
}

void TF_ExpedicaoNovoDetalhe::b_liberar_faturamentoClick(ui::Component*) {
  const rtl::Variant pedido = Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value();
  Q_LiberaFaturamento.ParamByName("sequencial_pedido").SetValue(pedido);
  Q_LiberaFaturamento.ExecSQL();
  AtualizaPedidoExpedido(pedido.AsDouble());
}
