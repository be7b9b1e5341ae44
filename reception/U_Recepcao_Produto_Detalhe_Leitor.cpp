// Codes read in the detail window: typed or from a keyboard reader (the code
// field's exit), from the serial reader's packets and the manual-code hotkey;
// each classified and handed to the recording of its kind.
#include "core/U_Morvo.h"
#include "devices/U_MensagemPadrao.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"
#include "reception/CodigoBarras.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

// Connects the two event sources to this window. The lambdas hold a plain this pointer, so neither
// component may raise its event after the window is gone.
void TF_Recepcao_Produto_Detalhe::CriaLeitor() {
  ComDataPacket1->OnPacket = [this](ui::Component* s, const std::string& str) { ComDataPacket1Packet(s, str); };
  edtCodBar->OnExit = [this](ui::Component* s) { edtCodBarExit(s); };
}

// Returns true only when the recording routine reports success. A refused own label, a length
// without layout and a failed recording all give false, after which the focus is still set for the
// next reading.
bool TF_Recepcao_Produto_Detalhe::ProcessaCodigoBarras(const std::string& texto) {
  bool resultado = false;
  DadosEntrada = rtl::Trim(texto);
  const codigo_barras::CodigoPreparado codigo = codigo_barras::PreparaCodigo(DadosEntrada);
  std::string motivo;
  if (codigo.propria) {
    motivo = codigo_barras::MotivoEtiquetaPropria(LayoutCodigoBarras(codigo.comprimento), codigo.comprimento,
                                                  !PrefixoEmpresaCaixa.empty());
    if (!motivo.empty()) {
      MensagemPadrao(codigo_barras::MensagemEtiquetaPropriaInvalida(codigo.comprimento, motivo), 19, false);
      DadosEntrada.clear();
    }
  }
  if (motivo.empty()) {
    DadosEntrada = codigo.codigo;
    if (ParametroLista("UTILIZA_LEITURA_ETQ_FORNECEDOR") == 1) {
      resultado = ProcessaEtiquetaFornecedor();
    } else {
      // The length is taken after PreparaCodigo, so "  123 456  " is looked up as 6 positions.
      // This lookup must come before ProcessaLeituraPallet, which is reached only if it found a
      // layout.
      const size_t n = rtl::Length(DadosEntrada);
      LocalizaParametros(static_cast<double>(n), "");
      if (!Q_ParametoCodigoBarras.IsEmpty()) {
        resultado = ProcessaLeituraPallet();
      } else {
        MensagemPadrao(
            "É Necessário Cadastrar o Parâmetro de Código de Barras de " + std::to_string(n) + " posições!\r", 19,
            false);
      }
      DadosEntrada.clear();
      // The reader gets the focus back at once unless a weight may still have to be confirmed,
      // which is a type E reception or the confirmation parameter being on. With the weighing
      // group disabled no weight can be typed, so the reader is chosen anyway.
      if ((Cabecalho("Tipo Recepção") != "E" && ParametroLista("CONFIRMAR_PESO_TRANSFERENCIA") != 1) ||
          !GroupBoxPesagem->Enabled())
        FocaLeitorTeclado();
    }
  }
  // Runs for refused codes as well. An unconfirmed weight takes precedence over the code field.
  if (!vconfirmou_peso_transferencia && edPeso->CanFocus())
    edPeso->SetFocus();
  else if (edtCodBar->CanFocus())
    edtCodBar->SetFocus();
  return resultado;
}

void TF_Recepcao_Produto_Detalhe::ComDataPacket1Packet(ui::Component*, const std::string& str) {
  DadosEntrada = rtl::Trim(str);
  const bool fornecedor = ParametroLista("UTILIZA_LEITURA_ETQ_FORNECEDOR") == 1;
  if (!fornecedor) {
    // The reader's text is looked up whole: no own-label cut, no blanks removed.
    const size_t n = rtl::Length(DadosEntrada);
    LocalizaParametros(static_cast<double>(n), "");
    if (Q_ParametoCodigoBarras.IsEmpty()) {
      MensagemPadrao(
          "É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra!\n\rCódigo de Barras lido "
          "com " +
              std::to_string(n) + " posições.",
          14, false);
      return;
    }
  }
  // Items belong to a stored reception, so a new header is saved first and then put back into edit
  // mode for the rest of the work.
  if (lista_->MainTable.State() == data::DataSetState::Insert) {
    Grava();
    lista_->MainTable.Edit();
  }
  PausaLeitor();
  if (GroupBoxProdutos->Enabled()) {
    if (GridProdutos->CanFocus()) GridProdutos->SetFocus();
  } else if (GroupBoxMateriais->Enabled()) {
    if (GridMateriais->CanFocus()) GridMateriais->SetFocus();
  }
  // Tells the recording that the box was read and not typed; a return is judged differently by it.
  // It has to be set before the code is processed.
  informouCaixa = true;
  // An error leaves the port discarding nulls until a packet is recorded to its end.
  if (fornecedor)
    ProcessaEtiquetaFornecedor();
  else
    ProcessaLeituraPallet();
  RetomaLeitor();
  DadosEntrada.clear();
}

void TF_Recepcao_Produto_Detalhe::edtCodBarExit(ui::Component*) {
  const std::string codigo = rtl::Trim(edtCodBar->Text());
  if (codigo.empty()) return;
  // The log gets the field's text as it was left, blanks included, while the processing below uses
  // the trimmed code.
  if (ParametroLista("ATIVA_CONTROLE_LOG_ETIQUETA") == 1)
    GravaLogLeituraEtiqueta(Cabecalho("ID_RECEPCAO_PRODUTO"), edtCodBar->Text(), nomeTerminal, RECEPCAO);
  ValidaNumeroNotaTransferencia();
  VerificaCaixaRastreada(codigo);
  ProcessaCodigoBarras(codigo);
  // Emptied so that the next exit from the field finds nothing and does not record the same code
  // again.
  edtCodBar->Text = "";
}

void TF_Recepcao_Produto_Detalhe::TeclaCodigoManual(uint16_t key, ui::ShiftState shift) {
  // Works only in the reader's entry form, the first button, and needs Ctrl and Shift together
  // with R (82) or F3.
  if (rgFormaEntrada->ItemIndex() != 0 || !(shift & ui::ssShift) || !(shift & ui::ssCtrl) ||
      (key != 82 && key != ui::VK_F3))
    return;
  const std::string codigo = ui::InputBox("Recepção Manual - Código de Barras", "Código de Barras:", "");
  if (!rtl::Trim(codigo).empty()) ProcessaCodigoBarras(codigo);
}
