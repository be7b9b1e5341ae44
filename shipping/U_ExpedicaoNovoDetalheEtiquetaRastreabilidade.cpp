/*
 * Collects the six traceability labels of one animal into a session work table and closes the
 * window once they are all there. A label typed in the field or sent by the serial reader ends up
 * in ProcessaEtiquetaRastreabilidade, which completes it, splits it into record, piece and side,
 * validates it and stores it as a row. The counts and duplicate checks query the table itself
 * rather than the grid's dataset, so a row has to be written before the next label is judged.
 * FormShow has to run before reading starts, because it picks reader or keyboard input and loads
 * the rows already in the table.
 */
#include "shipping/U_ExpedicaoNovoDetalheEtiquetaRastreabilidade.h"

#include <exception>

#include "core/library.h"
#include "forms/base/Bases5.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "shipping/EtiquetaRegistroAbate.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

// 2 sides x 3 pieces = 6 rows. Both the completion test and the automatic close compare against
// this value.
constexpr int kEtiquetasAnimal = 6;  // two sides, three pieces each

// The load-list window's reader type.
std::string TipoLeitorRastreabilidade() {
  // A missing window, a closed or empty query and a null field all give "", which differs from the
  // "S" tested in FormShow, so the labels are then typed.
  if (!F_ExpedicaoNovo) return "";
  const data::DataSet& p = F_ExpedicaoNovo->Q_ParametroBalanca;
  if (!p.Active() || p.IsEmpty() || p.FieldByName("tipo_leitor").IsNull()) return "";
  return p.FieldByName("tipo_leitor").AsString();
}

// A query of this window on the host's session.
void PreparaConsultaRastreabilidade(data::Query& q, std::string_view sql) {
  q.SetDatabaseName(core::kDataBase);
  q.SQL().SetText(std::string(sql));
}

// Binds the record to whichever of the three parameters the statement has. The record id is
// mandatory; piece and side are looked up first, so one helper serves the duplicate check with all
// three, the quartering check without a side and the animal checks with the id alone.
void LigaRegistroRastreabilidade(data::Query& q, const TRegistroAbate& r) {
  // A 13-digit id is far above the 32-bit limit of 2147483647, so it must be bound as a 64-bit
  // value.
  q.ParamByName("ID_REGISTRO_ABATE").SetAsLargeInt(r.idRegistroAbate);
  if (q.Params().FindParam("TIPO_PECA")) q.ParamByName("TIPO_PECA").SetAsInteger(r.tipoPeca);
  if (q.Params().FindParam("BANDA")) q.ParamByName("BANDA").SetAsInteger(r.banda);
}

void MensagemRastreabilidade(const std::string& texto, int fonte) { MostraMensagemExpedicao(texto, fonte); }

}  // namespace

// Builds the controls and wires the dataset, but opens neither the query nor the serial port; both
// wait for FormShow.
TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade(ui::Component* owner)
    : TF_Single_Form5(owner), Q_EtiquetaRastreabilidade(core::Databases()) {
  SetName("F_ExpedicaoNovoDetalheEtiquetaRastreabilidade");
  Caption = "Leitura Etiquetas Rastreabilidade";
  Position = ui::FormPosition::ScreenCenter;
  Width = 420;
  Height = 360;
  B_Sair->Visible = false;

  b_estornar = CriaBotao(this, "b_estornar", ToolBar1, "&Ctr+F2 - Estonar Última Leitura", "");
  EstornarUltimaEtiqueta1 = CriaItem(this, PopupMenu3, "EstornarUltimaEtiqueta1", "Estornar Última Etiqueta",
                                     ui::MakeShortCut(ui::VK_F2, ui::ssCtrl));

  lblEtiquetaRastreabilidade = ui::New<ui::Label>(this, "lblEtiquetaRastreabilidade", this);
  lblEtiquetaRastreabilidade->Caption = "Etiqueta";
  lblEtiquetaRastreabilidade->Left = 8;
  lblEtiquetaRastreabilidade->Top = 48;
  edtEtiquetaRastreabilidade = ui::New<ui::Edit>(this, "edtEtiquetaRastreabilidade", this);
  edtEtiquetaRastreabilidade->CharCase = ui::CharCase::Upper;
  edtEtiquetaRastreabilidade->Left = 8;
  edtEtiquetaRastreabilidade->Top = 64;
  edtEtiquetaRastreabilidade->Width = 250;

  PreparaConsultaRastreabilidade(Q_EtiquetaRastreabilidade,
                                 "SELECT ID_REGISTRO_ABATE, TIPO_PECA, DESCRICAO_TIPO_PECA, BANDA"
                                 "  FROM MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP");
  Q_EtiquetaRastreabilidade.SetName("Q_EtiquetaRastreabilidade");
  upd_EtiquetaRastreabilidade.SetName("upd_EtiquetaRastreabilidade");
  upd_EtiquetaRastreabilidade.InsertSQL().SetText(
      "INSERT INTO MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP (ID_REGISTRO_ABATE, TIPO_PECA, DESCRICAO_TIPO_PECA, BANDA)"
      " VALUES (:ID_REGISTRO_ABATE, :TIPO_PECA, :DESCRICAO_TIPO_PECA, :BANDA)");
  // The OLD_ parameters carry the values a row had before the edit, so the row is still found when
  // the edit changes one of its three key columns.
  upd_EtiquetaRastreabilidade.ModifySQL().SetText(
      "UPDATE MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP"
      "   SET ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE, TIPO_PECA = :TIPO_PECA,"
      "       DESCRICAO_TIPO_PECA = :DESCRICAO_TIPO_PECA, BANDA = :BANDA"
      " WHERE ID_REGISTRO_ABATE = :OLD_ID_REGISTRO_ABATE AND TIPO_PECA = :OLD_TIPO_PECA AND BANDA = :OLD_BANDA");
  upd_EtiquetaRastreabilidade.DeleteSQL().SetText(
      "DELETE FROM MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP"
      " WHERE ID_REGISTRO_ABATE = :OLD_ID_REGISTRO_ABATE AND TIPO_PECA = :OLD_TIPO_PECA AND BANDA = :OLD_BANDA");
  // With cached updates a Post or Delete stays in memory until ApplyUpdates runs the matching
  // statement of the update object.
  Q_EtiquetaRastreabilidade.SetCachedUpdates(true);
  Q_EtiquetaRastreabilidade.SetUpdateObject(&upd_EtiquetaRastreabilidade);
  DS_EtiquetaRastreabilidade.SetDataSet(&Q_EtiquetaRastreabilidade);

  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1", this);
  DBGrid1->Left = 8;
  DBGrid1->Top = 96;
  DBGrid1->Width = 400;
  DBGrid1->Height = 220;
  DBGrid1->SetDataSource(&DS_EtiquetaRastreabilidade);
  // TIPO_PECA has no column here, only its description, yet the query must keep selecting it
  // because the update and delete statements use it as part of the key.
  DBGrid1->AddColumn("ID_REGISTRO_ABATE", "Registro Abate", 140);
  DBGrid1->AddColumn("DESCRICAO_TIPO_PECA", "Tipo Peça", 120);
  DBGrid1->AddColumn("BANDA", "Banda", 60);

  ComPortLeitor = ui::New<ui::SerialPort>(this, "ComPortLeitor");
  ComDataPacketLeitor = ui::New<ui::DataPacket>(this, "ComDataPacketLeitor");
  ComDataPacketLeitor->SetComPort(ComPortLeitor);

  edtEtiquetaRastreabilidade->OnExit = [this](ui::Component* s) { edtEtiquetaRastreabilidadeExit(s); };
  ComDataPacketLeitor->OnPacket = [this](ui::Component* s, const std::string& t) { ComDataPacketLeitorPacket(s, t); };
  // The button and the Ctrl+F2 menu item share one handler, so both undo in the same way.
  b_estornar->OnClick = [this](ui::Component* s) { b_estornarClick(s); };
  EstornarUltimaEtiqueta1->OnClick = [this](ui::Component* s) { b_estornarClick(s); };
}

// Members are destroyed before the base class part, so the grid is cut off from the data source,
// and the source from the query, while all of them still exist.
TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::~TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade() {
  DBGrid1->SetDataSource(nullptr);
  DS_EtiquetaRastreabilidade.SetDataSet(nullptr);
}

void TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  ComDataPacketLeitor->StartString = "";
  // A packet ends at CR LF, so each line from the reader arrives as one label.
  ComDataPacketLeitor->StopString = "\r\n";
  TF_ExpedicaoNovoDetalhe* estacao = F_ExpedicaoNovoDetalhe.get();
  // The reader is used when the port is still closed, the configured type is "S" and the station
  // window exists, since the station does the opening. In the other cases the field accepts
  // typing.
  if (!ComPortLeitor->Connected() && TipoLeitorRastreabilidade() == "S" && estacao) {
    estacao->abrirConexaoLeitor(*ComPortLeitor, *ComDataPacketLeitor);
    // Labels come from the reader.
    edtEtiquetaRastreabilidade->ReadOnly = true;
    edtEtiquetaRastreabilidade->Color = ui::colors::BtnFace;
  } else {
    edtEtiquetaRastreabilidade->ReadOnly = false;
    edtEtiquetaRastreabilidade->Color = ui::colors::White;
  }
  // Closing first forces a fresh read, so the grid shows the rows the table holds now and not
  // those of an earlier showing.
  Q_EtiquetaRastreabilidade.Close();
  Q_EtiquetaRastreabilidade.Open();
}

// A typed label is handled when focus leaves the field. Leaving it blank does nothing, so the user
// can move to the grid or the buttons freely.
void TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::edtEtiquetaRastreabilidadeExit(ui::Component*) {
  const std::string etiqueta = rtl::Trim(edtEtiquetaRastreabilidade->Text.Get());
  if (!etiqueta.empty()) ProcessaEtiquetaRastreabilidade(etiqueta);
}

void TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::ComDataPacketLeitorPacket(ui::Component*,
                                                                              const std::string& str) {
  // A reader line may carry noise and nulls around the label.
  std::string etiqueta;
  // Nulls are dropped wherever they occur, before trimming: "\0 ABC\0" becomes " ABC" and then
  // "ABC". A packet with nothing left is ignored.
  for (char c : str)
    if (c != '\0') etiqueta += c;
  etiqueta = rtl::Trim(etiqueta);
  if (!etiqueta.empty()) ProcessaEtiquetaRastreabilidade(etiqueta);
}

// Removes the dataset's current row and writes the deletion to the table at once, so the next
// count no longer includes it. With no rows there is nothing to undo.
void TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::b_estornarClick(ui::Component*) {
  if (!Q_EtiquetaRastreabilidade.Active() || Q_EtiquetaRastreabilidade.IsEmpty()) return;
  Q_EtiquetaRastreabilidade.Delete();
  Q_EtiquetaRastreabilidade.ApplyUpdates();
  // Clears the cached changes that ApplyUpdates has just written, so they are not applied again
  // with the next label.
  Q_EtiquetaRastreabilidade.CommitUpdates();
}

bool TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::leituraEtiquetasRastreabilidadeConcluida() {
  return LinhasLidas() == kEtiquetasAnimal;
}

// Counts with a query of its own, leaving the grid's dataset and its cursor untouched. COUNT(*)
// returns one row even for an empty table, so the field can be read without a test.
int TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::LinhasLidas() {
  data::Query q(core::Databases());
  PreparaConsultaRastreabilidade(q, "SELECT COUNT(*) LINHAS FROM MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP");
  q.Open();
  return q.FieldByName("LINHAS").AsInteger();
}

std::string TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::CompletaEtiquetaRastreabilidade(
    std::string_view etiqueta) {
  // Trimming and upper-casing come first, so text from the reader, which bypasses the field's
  // upper-case setting, reaches the completion in the same form as typed text.
  return shipping::CompletaEtiquetaRegistroAbate(rtl::UpperCase(rtl::Trim(etiqueta)),
                                                 shipping::CompletaEtiqueta::ZerosAposR);
}

TRegistroAbate TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::InterpretaEtiquetaRastreabilidade(
    const std::string& etiqueta) {
  using shipping::FalhaEtiquetaRegistroAbate;
  // The label is already complete: read it as it stands, letting a label of
  // another first character through when its piece is 1 to 3, and any digit
  // as a side.
  const shipping::LeituraEtiquetaRegistroAbate lida =
      shipping::LeEtiquetaRegistroAbate(etiqueta, {shipping::CompletaEtiqueta::Nunca, true, false});
  // The record keeps its zero defaults unless the reading succeeds; no partly read values are
  // copied on a refusal.
  TRegistroAbate r;
  switch (lida.falha) {
    case FalhaEtiquetaRegistroAbate::Nenhuma:
      r.idRegistroAbate = lida.etiqueta.id_registro_abate;
      r.tipoPeca = lida.etiqueta.tipo_peca;
      r.banda = lida.etiqueta.banda;
      r.descricaoTipoPeca = std::string(shipping::DescricaoTipoPeca(r.tipoPeca));
      return r;
    case FalhaEtiquetaRegistroAbate::Formato: MensagemRastreabilidade("Código de Barras Inválido!", 18); return r;
    case FalhaEtiquetaRegistroAbate::Registro:
      MensagemRastreabilidade("Código de Barras Inválido! Informe somente números para o campo registro abate.", 18);
      break;
    case FalhaEtiquetaRegistroAbate::Peca:
      MensagemRastreabilidade("Código de Barras Inválido! Informe somente números para o campo peça", 18);
      break;
    case FalhaEtiquetaRegistroAbate::Banda:
      MensagemRastreabilidade(
          "Código de Barras Inválido! Permitido somente os caracteres 1, 2, A e B para o campo banda", 18);
      break;
  }
  edtEtiquetaRastreabilidade->Text = "";
  return r;
}

// True when the same record, piece and side is already in the work table, or when the piece has a
// quartering that was not reversed. The second test ignores the side: a live quartering of piece 2
// blocks the piece 2 labels of both sides, and one of type 4 blocks all the labels of that record.
bool TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::EtiquetaRastreabilidadeJaLida(const TRegistroAbate& registro) {
  data::Query q(core::Databases());
  PreparaConsultaRastreabilidade(q,
                                 "SELECT COUNT(*) LINHAS FROM MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP"
                                 " WHERE ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE AND TIPO_PECA = :TIPO_PECA"
                                 "   AND BANDA = :BANDA");
  LigaRegistroRastreabilidade(q, registro);
  q.Open();
  if (q.FieldByName("LINHAS").AsInteger() > 0) return true;
  // A piece already quartered, or the whole carcass quartered as one piece (type 4).
  data::Query quarteio(core::Databases());
  PreparaConsultaRastreabilidade(quarteio,
                                 "SELECT COUNT(*) LINHAS FROM MORVO_PCP.QUARTEIO"
                                 " WHERE ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE AND DATA_ESTORNO IS NULL"
                                 "   AND (TIPO_PECA = 4 OR TIPO_PECA = :TIPO_PECA)");
  LigaRegistroRastreabilidade(quarteio, registro);
  quarteio.Open();
  return quarteio.FieldByName("LINHAS").AsInteger() > 0;
}

// The checks run in a fixed order and stop at the first failure, so one message is shown: already
// read, unknown record, no carcass weighing, different animal.
bool TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::ValidaEtiquetaRastreabilidade(const TRegistroAbate& registro) {
  if (EtiquetaRastreabilidadeJaLida(registro)) {
    MensagemRastreabilidade("Esta Etiqueta já foi lida!", 18);
    return false;
  }
  data::Query abate(core::Databases());
  // The left join tells two refusals apart: no row means the record does not exist, while a row
  // with a null ID_CARCACA_PESAGEM means it exists but was never weighed.
  PreparaConsultaRastreabilidade(abate,
                                 "SELECT RA.ID_REGISTRO_ABATE, CP.ID_CARCACA_PESAGEM"
                                 "  FROM MORVO_PEC.REGISTRO_ABATE RA"
                                 "  LEFT JOIN MORVO_PEC.CARCACA_PESAGEM CP ON CP.ID_REGISTRO_ABATE = RA.ID_REGISTRO_ABATE"
                                 " WHERE RA.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE"
                                 " ORDER BY CP.ID_CARCACA_PESAGEM NULLS LAST");
  LigaRegistroRastreabilidade(abate, registro);
  abate.Open();
  if (abate.IsEmpty()) {
    MensagemRastreabilidade("Atenção! Etiqueta inexistente!", 18);
    return false;
  }
  if (abate.FieldByName("ID_CARCACA_PESAGEM").IsNull()) {
    MensagemRastreabilidade("Não foi encontrada a pesagem da carcaça para essa etiqueta lida !", 18);
    return false;
  }
  // The first accepted label fixes the animal. With an empty table the count is 0 and any record
  // passes; after that, a label with another record id finds the earlier rows and is refused.
  data::Query outro(core::Databases());
  PreparaConsultaRastreabilidade(outro,
                                 "SELECT COUNT(*) LINHAS FROM MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP"
                                 " WHERE ID_REGISTRO_ABATE <> :ID_REGISTRO_ABATE");
  LigaRegistroRastreabilidade(outro, registro);
  outro.Open();
  if (outro.FieldByName("LINHAS").AsInteger() > 0) {
    MensagemRastreabilidade("Atenção! Todas as etiquetas devem pertencer ao mesmo animal!", 18);
    return false;
  }
  return true;
}

void TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade::ProcessaEtiquetaRastreabilidade(std::string_view lida) {
  try {
    const std::string etiqueta = CompletaEtiquetaRastreabilidade(lida);
    edtEtiquetaRastreabilidade->Text = etiqueta;
    // Kept before validation, so ultimaEtiquetaRastreabilidadeLida also returns a label that was
    // refused.
    vUltimaEtiquetaRastreabilidadeLida = etiqueta;
    const TRegistroAbate registro = InterpretaEtiquetaRastreabilidade(etiqueta);
    if (ValidaEtiquetaRastreabilidade(registro)) {
      data::Query& q = Q_EtiquetaRastreabilidade;
      if (!q.Active()) q.Open();
      q.Append();
      q.FieldByName("ID_REGISTRO_ABATE").SetAsLargeInt(registro.idRegistroAbate);
      q.FieldByName("TIPO_PECA").SetAsInteger(registro.tipoPeca);
      q.FieldByName("DESCRICAO_TIPO_PECA").SetAsString(registro.descricaoTipoPeca);
      q.FieldByName("BANDA").SetAsInteger(registro.banda);
      q.Post();
      // Written at once: the weighing counts the table, not this window.
      q.ApplyUpdates();
      q.CommitUpdates();
    }
    // Cleared for accepted and refused labels alike, so leaving the field later does not process
    // the same text twice.
    edtEtiquetaRastreabilidade->Text = "";
    // Returning focus is a convenience; a failure here is swallowed so that it cannot stop the
    // count and the close below.
    try {
      if (edtEtiquetaRastreabilidade->CanFocus()) edtEtiquetaRastreabilidade->SetFocus();
    } catch (const std::exception&) {
    }
    if (LinhasLidas() == kEtiquetasAnimal) Close();
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    MensagemRastreabilidade(e.what(), 12);
  }
}
