// Recording in bulk: a pallet label read in a transfer or purchase becomes
// its expected boxes, and a storage warehouse's return file becomes one
// label read per line.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "platform/io/path_map.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

// Turns a pallet reading into one call of ProcessaEtiquetaPropria per box, passing each box number
// through the shared field DadosEntrada. A reading that is not a pallet label goes to that method
// unchanged. After a pallet, DadosEntrada no longer holds the label but the last box tried, and
// the result is that box's result.
bool TF_Recepcao_Produto_Detalhe::ProcessaLeituraPallet() {
  const int tipo = lista_->rgTipoRecepcao->ItemIndex();
  // The P prefix counts only for reception types 0 and 3; under another type the same text is
  // handled as an ordinary label. Testing for empty first keeps the index 0 read valid.
  if ((tipo != 0 && tipo != 3) || DadosEntrada.empty() || DadosEntrada[0] != 'P') return ProcessaEtiquetaPropria();
  const double pallet = rtl::StrToFloat(DadosEntrada.substr(1));
  // The SQL text is set on the first pallet only; later readings just bind new parameters and
  // reopen the query.
  if (Q_PALLET.SQL().Count() == 0) {
    Consulta(Q_PALLET,
             "SELECT /*PRG #315*/ C.NUMERO_CAIXA, C.ID_ITEM_RECEPCAO_PRODUTO FROM MORVO_VEN.CONSISTENCIA_ITEM_RECEPCAO "
             "C WHERE C.CODIGO_EMPRESA_DESTINO = :CODIGO_EMPRESA AND C.ID_PALLET = :ID_PALLET ORDER BY "
             "C.ID_CONSISTENCIA_ITEM_RECEPCAO");
    Q_PALLET.SetName("Q_PALLET");
  }
  Q_PALLET.Close();
  Q_PALLET.ParamByName("CODIGO_EMPRESA").SetValue(lista_->EmpresaEscolhida());
  Q_PALLET.ParamByName("ID_PALLET").SetAsFloat(pallet);
  Q_PALLET.Open();
  // The rows are read first: each box recorded marks its own row received.
  std::vector<std::string> caixas;
  for (Q_PALLET.First(); !Q_PALLET.Eof(); Q_PALLET.Next())
    if (Q_PALLET.FieldByName("ID_ITEM_RECEPCAO_PRODUTO").IsNull())
      caixas.push_back(Q_PALLET.FieldByName("NUMERO_CAIXA").AsString());
  // Stays false when the pallet is unknown or has no pending box, since the loop then never runs.
  bool resultado = false;
  for (const std::string& caixa : caixas) {
    DadosEntrada = caixa;
    resultado = ProcessaEtiquetaPropria();
    // The first refused box ends the pallet: with boxes A, B and C, a refusal of B leaves C
    // untried, and nothing here undoes A.
    if (!resultado) break;
  }
  return resultado;
}

namespace {

// The file's lines without their line ends; a file of the old programs in
// Windows-1252 is read as such.
std::vector<std::string> LinhasArquivo(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  if (!f) throw rtl::Exception("Não foi possível abrir o arquivo " + caminho);
  std::vector<std::string> linhas;
  std::string linha;
  while (std::getline(f, linha)) {
    // Binary mode can leave the carriage return of a CRLF ending on the line, where it would add
    // one to the length checked later.
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    // The encoding is decided line by line; a plain ASCII line is valid UTF-8 and passes
    // unchanged. Blank lines are kept, so an index plus one is the line number in the file.
    linhas.push_back(rtl::IsValidUtf8(linha) ? linha : rtl::Cp1252ToUtf8(linha));
  }
  return linhas;
}

}  // namespace

// Checks the header and the layout before asking for the file, then checks the length of every
// line before importing the first code.
void TF_Recepcao_Produto_Detalhe::btnRecepcaoProdutoArmazenagemClick(ui::Component*) {
  if (!btnRecepcaoProdutoArmazenagem->Enabled()) return;
  const std::string entidade = Cabecalho("Código Entidade");
  // Text that is not a number becomes 0 here, so it is refused together with zero and negative
  // codes.
  if (entidade.empty() || rtl::StrToFloatDef(entidade, 0) <= 0) {
    ui::MessageDlg("ATENÇÃO! É obrigatório informar a Entidade . Por favor verifique.", ui::MsgDlgType::Warning,
                   ui::mbOK);
    rtl::Abort();
  }
  if (Cabecalho("Número Nota Entrada").empty()) {
    ui::MessageDlg("ATENÇÃO! É obrigatório informar a Nota de Entrada . Por favor verifique.", ui::MsgDlgType::Warning,
                   ui::mbOK);
    rtl::Abort();
  }
  localizaArmazenagem(true);
  if (Q_LayoutRetornoArmazenagem.SQL().Count() == 0) {
    // The windowed sum repeats the total of the field sizes on each row: fields of 10, 13 and 7
    // give 30 on all three. One row therefore yields both the field's place and the full line
    // length.
    Consulta(
        Q_LayoutRetornoArmazenagem,
        "SELECT /*PRG #315*/ C.NOME, C.POSICAO_INICIAL, C.TAMANHO, SUM(C.TAMANHO) OVER () TAMANHO_LINHA FROM "
        "MORVO_VEN.ARMAZEM_EXPORTACAO A JOIN MORVO_VEN.LAYOUT_IMP_REGISTRO R ON R.ID_LAYOUT_IMP = "
        "A.ID_LAYOUT_INTEGRACAO_RET_RF JOIN MORVO_VEN.LAYOUT_IMP_CAMPO C ON C.ID_LAYOUT_IMP_REGISTRO = "
        "R.ID_LAYOUT_IMP_REGISTRO WHERE A.ID_ARMAZEM_EXPORTACAO = :ID_ARMAZEM_EXPORTACAO ORDER BY C.POSICAO_INICIAL");
    Q_LayoutRetornoArmazenagem.SetName("Q_LayoutRetornoArmazenagem");
  }
  Q_LayoutRetornoArmazenagem.Close();
  Q_LayoutRetornoArmazenagem.ParamByName("ID_ARMAZEM_EXPORTACAO")
      .SetValue(Q_Armazem.FieldByName("ID_ARMAZEM_EXPORTACAO").Value());
  Q_LayoutRetornoArmazenagem.Open();
  // Locate also leaves the query on the CODIGO_BARRA row, which the three reads below depend on.
  if (!Q_LayoutRetornoArmazenagem.Locate("NOME", rtl::Variant(std::string("CODIGO_BARRA")))) {
    ui::MessageDlg(
        "ATENÇÃO! É obrigatório possuir o registro CODIGO_BARRA no Layout Arquivo Retorno . Por favor verifique.",
        ui::MsgDlgType::Warning, ui::mbOK);
    rtl::Abort();
  }
  const long posicao = Q_LayoutRetornoArmazenagem.FieldByName("POSICAO_INICIAL").AsInteger();
  const long tamanho = Q_LayoutRetornoArmazenagem.FieldByName("TAMANHO").AsInteger();
  const long tamanhoLinha = Q_LayoutRetornoArmazenagem.FieldByName("TAMANHO_LINHA").AsInteger();

  // Cancelling the dialog is a normal way out, with no message and no abort.
  if (!OpenDialog1->Execute()) return;
  // The chosen name is a path of the station: mapped, never run.
  const std::string caminho = io::MapPath(OpenDialog1->FileName());
  if (!std::filesystem::is_regular_file(caminho)) {
    ui::MessageDlg("Arquivo Inexistente !", ui::MsgDlgType::Error, ui::mbOK);
    rtl::Abort();
  }

  const std::vector<std::string> contagem = LinhasArquivo(caminho);
  ggProgresso->MinValue = 0;
  ggProgresso->Progress = 0;
  ggProgresso->MaxValue = static_cast<int>(contagem.size());
  lbInformation->Caption = "Verificando integridade da estrutura do arquivo...";
  // Lets the new caption be painted before the loop keeps the interface thread busy.
  ui::Application::Current().ProcessMessages();
  {
    const std::vector<std::string> linhas = LinhasArquivo(caminho);
    for (size_t i = 0; i < linhas.size(); ++i) {
      // A line too short or too long would shift or cut the barcode field. Blank lines fail too,
      // even at the end, unless the layout's total is 0.
      if (static_cast<long>(rtl::Length(linhas[i])) != tamanhoLinha) {
        ui::MessageDlg("ATENÇÃO! A Linha " + std::to_string(i + 1) + " não possui " + std::to_string(tamanhoLinha) +
                           " caracteres.",
                       ui::MsgDlgType::Error, ui::mbOK);
        rtl::Abort();
      }
      ggProgresso->Progress = ggProgresso->Progress() + 1;
    }
  }
  lbInformation->Caption = "Importando os dados do arquivo...";
  ui::Application::Current().ProcessMessages();
  for (const std::string& linha : LinhasArquivo(caminho)) {
    const std::string codigo = rtl::Trim(rtl::Copy(linha, posicao, tamanho));
    // A line whose barcode field holds only spaces is skipped, but still counts for the gauge.
    if (!codigo.empty()) {
      ValidaNumeroNotaTransferencia();
      ProcessaCodigoBarras(codigo);
    }
    // Already full from the check: the gauge stays at its end.
    ggProgresso->Progress = std::min(ggProgresso->Progress() + 1, ggProgresso->MaxValue());
  }
}
