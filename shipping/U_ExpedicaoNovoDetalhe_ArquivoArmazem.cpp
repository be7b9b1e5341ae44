// The import of the file an outside warehouse sends of the boxes it shipped
// from the plant's storage remittance: every box is checked against the
// storage bookings, the orders and the load list, the refused ones go to a
// report, and only a file without refusals is booked through the station's
// label validation (or, in reversal mode, taken back off).
#include <string>

#include "core/U_Morvo.h"
#include "forms/base/DataSetReportSource.h"
#include "forms/base/U_Preview.h"
#include "platform/io/path_map.h"
#include "platform/report/report.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/ArquivoArmazem.h"
#include "shipping/Auxiliares.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

using shipping::auxiliar::NumeroOuZero;
std::string TextoOuVazio(const data::Field& f) { return f.IsNull() ? "" : f.AsString(); }

// Defines the two in-memory tables once; while they are active a later import keeps the structure
// and only empties the rows. The key names differ in case between the tables, but both box numbers
// hold 11 characters.
void CriaBuffers(data::MemDataSet& arquivo, data::MemDataSet& erros) {
  if (!arquivo.Active()) {
    arquivo.ClearFields();
    arquivo.AddField("numero_caixa", data::FieldType::String, 11);
    arquivo.AddField("codigo_barras", data::FieldType::String, 40);
    arquivo.AddField("sequencial_pedido", data::FieldType::Float);
    arquivo.AddField("caixa_importada", data::FieldType::Integer);
    arquivo.AddField("sequencial_item_pedido", data::FieldType::Float);
    arquivo.CreateDataSet();
  }
  if (!erros.Active()) {
    erros.ClearFields();
    erros.AddField("NUMERO_CAIXA", data::FieldType::String, 11);
    erros.AddField("MOTIVO_REJEICAO", data::FieldType::String, 500);
    erros.AddField("USUARIO", data::FieldType::String, 60);
    erros.AddField("QTDE_CAIXA", data::FieldType::Integer);
    erros.CreateDataSet();
  }
}

// Writes an order key without decimals for the messages, so 7003.0 reads "7003".
std::string Chave(double pedido) { return rtl::FormatFloat("0", pedido); }

}  // namespace

void TF_ExpedicaoNovoDetalhe::LigaArquivoArmazem() {
  SpnArquivoArmazem->OnClick = [this](ui::Component* s) { SpnArquivoArmazemClick(s); };
}

// Goes over cdsArquivoArmazem twice. The first pass only checks and notes each row's order item; a
// single row in cdsErroCaixa returns before the second pass, which books. The second pass depends
// on the item number the first one stored.
void TF_ExpedicaoNovoDetalhe::SpnArquivoArmazemClick(ui::Component*) {
  // 1.
  pnlContador->Visible = false;
  pnlImportacao->Visible = true;
  DialogArquivoArmazem->Title = "Importação de Arquivo Armazem";
  const data::DataSet& parametros = F_ExpedicaoNovo->Q_Parametros;
  const std::string pasta = parametros.Active() && !parametros.IsEmpty()
                                ? TextoOuVazio(parametros.FieldByName("DIRETORIO_ARQUIVO_ARMAZENAGEM"))
                                : "";
  // A folder the path map does not know leaves the dialog where it was.
  try {
    // The configured folder is mapped before the dialog gets it; a null, empty or missing setting
    // gives an empty start folder.
    DialogArquivoArmazem->InitialDir = pasta.empty() ? "" : io::MapPath(pasta);
  } catch (const io::PathError&) {
    DialogArquivoArmazem->InitialDir = "";
  }
  if (!DialogArquivoArmazem->Execute()) {
    ArquivoImportacao = false;
    return;
  }
  // However the import ends, no later read may pass for an imported one.
  struct Fim {
    TF_ExpedicaoNovoDetalhe* f;
    ~Fim() { f->ArquivoImportacao = false; }
  } fim{this};

  // 2.
  ArquivoImportacao = true;
  // The file is opened by its mapped path, while the name as chosen goes along as the second
  // argument. A file over the limit throws here, before the buffers are touched.
  const std::string texto = shipping::LeArquivoArmazem(io::MapPath(DialogArquivoArmazem->FileName()),
                                                       DialogArquivoArmazem->FileName(),
                                                       shipping::LimiteArquivoArmazem());
  // These are views, not copies, so texto has to stay alive and unchanged as long as the lines are
  // being read.
  const std::vector<std::string_view> linhas = shipping::LinhasArmazem(texto);
  // Counts the lines of the whole file, including one later found invalid; the closing message
  // compares the booked boxes with it.
  const int lidas = static_cast<int>(linhas.size());
  GaugeImportacao->MinValue = 0;
  GaugeImportacao->MaxValue = lidas;
  GaugeImportacao->Progress = 0;
  LbImportacao->Caption = "Importando caixas do arquivo......";
  CriaBuffers(cdsArquivoArmazem, cdsErroCaixa);
  cdsArquivoArmazem.EmptyDataSet();
  cdsErroCaixa.EmptyDataSet();

  // 3. The box number's place in a 40-character barcode.
  LocalizaParametros("NUMERO_CAIXA", 40);
  // Without a parameter row both values are 0 and go to LeLinhaArmazem that way.
  const int posicao = Q_ParametoCodigoBarras.IsEmpty() ? 0 : Q_ParametoCodigoBarras.FieldByName("POSICAO").AsInteger();
  const int digitos =
      Q_ParametoCodigoBarras.IsEmpty() ? 0 : Q_ParametoCodigoBarras.FieldByName("QTD_DIGITOS").AsInteger();
  // A barcode or key that is no number stops here, before anything is booked.
  for (std::string_view linha : linhas) {
    const std::optional<shipping::LinhaArmazem> l = shipping::LeLinhaArmazem(linha, posicao, digitos);
    if (!l) {
      MostraMensagemExpedicao("Arquivo inválido! ", 18);
      ArquivoImportacao = false;
      FinalizaTransacao(false);
      // Ends only the reading. Rows already appended stay in the buffer and pass through the
      // checks and the booking, now with ArquivoImportacao false.
      break;
    }
    cdsArquivoArmazem.Append();
    cdsArquivoArmazem.FieldByName("numero_caixa").SetAsString(l->numero_caixa);
    cdsArquivoArmazem.FieldByName("codigo_barras").SetAsString(l->codigo_barras);
    cdsArquivoArmazem.FieldByName("sequencial_pedido").SetAsFloat(l->sequencial_pedido);
    cdsArquivoArmazem.FieldByName("caixa_importada").SetAsInteger(1);
    cdsArquivoArmazem.Post();
    GaugeImportacao->Progress = GaugeImportacao->Progress + 1;
  }

  // 4.
  LbImportacao->Caption = "Importando caixas e fazendo validações......";
  GaugeImportacao->MaxValue = cdsArquivoArmazem.RecordCount();
  GaugeImportacao->Progress = 0;
  const double romaneio = F_ExpedicaoNovo->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
  const std::string usuario = UsuarioAtual();
  for (cdsArquivoArmazem.First(); !cdsArquivoArmazem.Eof(); cdsArquivoArmazem.Next()) {
    const double pedido = cdsArquivoArmazem.FieldByName("sequencial_pedido").AsFloat();
    // A row with order key 0 skips the checks and gets no item number; in step 6 its box is still
    // validated, on whichever order is current then.
    if (pedido != 0) {
      const std::string caixa = cdsArquivoArmazem.FieldByName("numero_caixa").AsString();
      Q_Pedidos.DisableControls();
      Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(pedido));
      Q_Pedidos.EnableControls();
      Q_VerificaCaixasImportadas.Close();
      Q_VerificaCaixasImportadas.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
      Q_VerificaCaixasImportadas.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
      Q_VerificaCaixasImportadas.Open();
      // No storage booking: every value counts as 0 or empty.
      const data::Query& v = Q_VerificaCaixasImportadas;
      // Both helpers read the open query at the moment they are called. A box without a storage
      // booking therefore has load list 0 and fails the load list comparison below.
      auto n = [&v](const char* c) { return v.IsEmpty() ? 0.0 : NumeroOuZero(v.FieldByName(c)); };
      auto t = [&v](const char* c) { return v.IsEmpty() ? std::string() : TextoOuVazio(v.FieldByName(c)); };
      const std::string chave = Chave(pedido);
      std::string motivo;
      bool so_gravou = true;
      // The first reason that applies is the one reported, so the order of the tests decides the
      // text. In reversal mode the first two are skipped, because the boxes to take back are
      // expected to be booked and shipped already.
      if (!Estorno && n("CONTEM_LOTE_ENTRADA") > 0) {
        motivo = "A Caixa já foi importada!";
      } else if (!Estorno && n("EXPEDIDO") == 1) {
        motivo = "A Caixa já está expedida!";
      } else if (t("SITUACAO") == "F") {
        motivo = "Para este arquivo existe uma caixa expedida para o pedido: " + chave + " que já foi faturado ";
      } else {
        // Separates the two kinds of refusal: the three reasons above only clear gravou, while
        // those below also drop the import flag and call FinalizaTransacao(false). It has no
        // effect when no reason is found.
        so_gravou = false;
        if (n("SEQUENCIAL_ROMANEIO") != romaneio)
          motivo = "No Arquivo importado existe o pedido: " + chave + " , que não se encontra no romaneio.";
        else if (n("CONTEM_PRODUTO_ITEM_PEDIDO") == 0)
          motivo = "Foi expedido o produto: " + t("DESCRICAO") + ", para o pedido: " + chave +
                   " . Este produto não existe neste pedido, verifique! ";
        else if (t("SITUACAO_SEFAZ") == "B" || t("SITUACAO_SEFAZ_REMESSA") == "B")
          motivo = "Para este arquivo existe uma caixa expedida para o pedido: " + chave + " que com Restrição! ";
      }
      // Closed only now because the reasons above still read its fields; motivo holds its own copy
      // of the text.
      Q_VerificaCaixasImportadas.Close();
      if (!motivo.empty()) {
        cdsErroCaixa.Append();
        cdsErroCaixa.FieldByName("NUMERO_CAIXA").SetAsString(caixa);
        cdsErroCaixa.FieldByName("MOTIVO_REJEICAO").SetAsString(motivo);
        cdsErroCaixa.FieldByName("USUARIO").SetAsString(usuario);
        cdsErroCaixa.Post();
        if (so_gravou) {
          gravou = false;
        } else {
          // Clearing the flag does not end the loop: the remaining boxes are still checked, so the
          // report can list all refusals of the file at once.
          ArquivoImportacao = false;
          FinalizaTransacao(false);
        }
      } else {
        // Keeps the item the station stands on after the order was located, or 0 without one. Step
        // 6 needs it to close the order, when Q_Itens may stand elsewhere.
        cdsArquivoArmazem.Edit();
        cdsArquivoArmazem.FieldByName("sequencial_item_pedido")
            .SetAsFloat(Q_Itens.Active() && !Q_Itens.IsEmpty() ? NumeroOuZero(Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO"))
                                                               : 0);
        cdsArquivoArmazem.Post();
      }
    }
    GaugeImportacao->Progress = GaugeImportacao->Progress + 1;
  }

  // 5.
  if (!cdsErroCaixa.IsEmpty()) {
    // The total goes into the last row only, 6 for six refused boxes. RelatorioCaixasRejeitadas
    // moves to that same row to read it.
    cdsErroCaixa.Last();
    cdsErroCaixa.Edit();
    cdsErroCaixa.FieldByName("QTDE_CAIXA").SetAsInteger(cdsErroCaixa.RecordCount());
    cdsErroCaixa.Post();
    // Answer 3 asks for the report; with any other answer the import ends without it.
    if (MensagemImportaArquivo() == 3) RelatorioCaixasRejeitadas();
    GaugeImportacao->Progress = 0;
    LbImportacao->Caption = "Erro na importação do Arquivo!";
    return;
  }

  // 6. Each box booked (or reversed) by the validation; its order follows.
  LbImportacao->Caption = "Encerrando o pedido ......";
  GaugeImportacao->MaxValue = cdsArquivoArmazem.RecordCount();
  GaugeImportacao->Progress = 0;
  // Fixed before the loop because the validation can end reversal mode on its own. When three
  // boxes are announced, Estorno is already false after the third, yet its order must still be
  // given 0 and not 1.
  const int novo = Estorno ? 0 : 1;
  int gravadas = 0;
  for (cdsArquivoArmazem.First(); !cdsArquivoArmazem.Eof(); cdsArquivoArmazem.Next()) {
    const double pedido = cdsArquivoArmazem.FieldByName("sequencial_pedido").AsFloat();
    const double item = NumeroOuZero(cdsArquivoArmazem.FieldByName("sequencial_item_pedido"));
    // The validation books on the current order: the file's order, not the
    // one the checks happened to end on.
    if (pedido != 0) {
      Q_Pedidos.DisableControls();
      Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(pedido));
      Q_Pedidos.EnableControls();
    }
    // The validation takes no arguments: it finds the box in CodBarra and reports a booking
    // through gravou, which is cleared first so that the previous box's result cannot count for
    // this one.
    CodBarra = rtl::Trim(cdsArquivoArmazem.FieldByName("numero_caixa").AsString());
    gravou = false;
    // A refused box has had its message; the others are still booked.
    try {
      validaEtiquetaCaixa();
    } catch (const rtl::EAbort&) {
      gravou = false;
    }
    if (gravou) ++gravadas;
    if (pedido != 0 && gravou) {
      Q_EncerraPedidoArmazem.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
      Q_EncerraPedidoArmazem.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
      Q_EncerraPedidoArmazem.ParamByName("EXPEDIDO_NOVO").SetAsInteger(novo);
      // The new and the old flag are always opposites: 1 and 0 when shipping, 0 and 1 when
      // reversing.
      Q_EncerraPedidoArmazem.ParamByName("EXPEDIDO_ANTIGO").SetAsInteger(1 - novo);
      Q_EncerraPedidoArmazem.ExecSQL();
    }
    GaugeImportacao->Progress = GaugeImportacao->Progress + 1;
  }

  // 7. M counts the boxes booked, so full success means every box.
  AbrePedidos();
  AbreItensPedido();
  std::string mensagem;
  // Tested before the comparison with lidas, since an empty file gives 0 and 0 and would otherwise
  // be announced as a success. With 3 lines read and 2 boxes booked, the last branch gives both
  // numbers.
  if (gravadas == 0)
    mensagem = "Falha na importação! ";
  else if (gravadas == lidas)
    mensagem = "Arquivo importado com sucesso!\rForam importados: " + std::to_string(lidas) + " registros";
  else
    mensagem = "Arquivo importado com sucesso!\r Registros lidos " + std::to_string(lidas) +
               "\r Registros Importados: " + std::to_string(gravadas);
  ui::MessageDlg(mensagem, ui::MsgDlgType::Information, ui::mbOK);

  // 8.
  LbImportacao->Caption = "...";
  GaugeImportacao->Progress = 0;
  // A cancelled dialog or a file with refusals returns earlier and leaves the import panel in
  // view.
  pnlImportacao->Visible = false;
  pnlContador->Visible = true;
}

// Expects cdsErroCaixa to have rows and QTDE_CAIXA to be filled in the last one, as step 5 does
// before calling it.
void TF_ExpedicaoNovoDetalhe::RelatorioCaixasRejeitadas() {
  ppRelatorio = std::make_unique<report::Report>();
  report::Report& r = *ppRelatorio;
  r.name = "ppRelatorio";
  r.title = "Relatório de Caixas Rejeitadas na Importação do Arquivo Expedição";
  // The report keeps only a plain pointer to its source, so the member must live as long as the
  // report does. Replacing the report first means an earlier one never points at a source already
  // freed.
  fonteRelatorio = std::make_unique<DataSetReportSource>(&cdsErroCaixa);
  r.source = fonteRelatorio.get();
  const double largura = r.PrintableWidth();
  auto rotulo = [](report::Band& b, const std::string& texto, double left, double top, double width, bool negrito) {
    auto& l = b.Add<report::Label>();
    l.caption = texto;
    l.left = left;
    l.top = top;
    l.width = width;
    l.font.bold = negrito;
    return &l;
  };
  report::Band& titulo = r.PageHeader();
  titulo.height = 18;
  report::Label* cabecalho = rotulo(titulo, r.title, 0, 2, largura, true);
  cabecalho->alignment = report::Align::Center;
  cabecalho->font.size = 12;
  rotulo(titulo, "Número Caixa", 0, 12, 35, true);
  // The number column is 35 wide and a gap of 3 follows, so the reason starts at 38 and takes the
  // rest of the width. The detail fields below use the same figures to stay under their headings.
  rotulo(titulo, "Motivo Rejeição", 38, 12, largura - 38, true);
  report::Band& detalhe = r.Detail();
  detalhe.height = 6;
  auto& caixa = detalhe.Add<report::DataText>();
  caixa.field = "NUMERO_CAIXA";
  caixa.width = 35;
  auto& motivo = detalhe.Add<report::Memo>();
  motivo.field = "MOTIVO_REJEICAO";
  motivo.left = 38;
  motivo.width = largura - 38;
  report::Band& rodape = r.Summary();
  rodape.height = 14;
  // The user and the total are read from the last row, the only one with QTDE_CAIXA. They become
  // fixed caption text here, so later moves of the dataset do not change them.
  cdsErroCaixa.Last();
  rotulo(rodape, "Morvo - Sistemas Corporativos ", 0, 2, 60, false);
  rotulo(rodape, "Usuário: " + cdsErroCaixa.FieldByName("USUARIO").AsString(), 62, 2, 50, false);
  rotulo(rodape, "Emissão: " + rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", DataHoraServidor()), 114, 2, 60, false);
  rotulo(rodape, "Quantidade Rejeitada: " + cdsErroCaixa.FieldByName("QTDE_CAIXA").AsString(), 0, 8, 60, true);
  ui::Owned<TF_Preview> preview(ui::Create<TF_Preview>(this));
  preview->Execute(r);
}
