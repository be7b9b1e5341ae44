// The palletizing frame: the pallet list, the pallet for the next box, and
// closing and labelling pallets.
#include "reception/U_FramePaletizar.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "platform/data/database.h"
#include "platform/io/path_map.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_column.h"
#include "reception/Auxiliares.h"
#include "reception/Consulta.h"
#include "reception/U_EnderecamentoPallet.h"

namespace {

// The list and the search share the limits: origin 'R', the product, and the
// reception or the return lot when their switch is 1.
constexpr const char* kLimites =
    "   AND P.ORIGEM = 'R' "
    "   AND P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO "
    "   AND (:RECEPCAO = 0 OR P.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO) "
    "   AND (:DEVOLUCAO = 0 OR P.ID_LOTE_DEVOLUCAO = :ID_LOTE_DEVOLUCAO) ";

// The column's component name is the view's name followed by the field, so ID_PALLET becomes
// grbPalletDBTableView1ID_PALLET. A field listed twice would therefore ask for the same name
// twice.
void NovaColuna(ui::Component* dono, ui::DBTableView* view, const char* campo, const char* titulo, int largura) {
  ui::AddReadOnlyColumn(dono, view, std::string("grbPalletDBTableView1") + campo, campo, titulo, largura);
}

// The text is added to the statement and does not replace what is there, so a query goes through
// here once, in the constructor. Calling it again on the same query would run the two statements
// together.
void NaBase(data::Query& q, const std::string& sql) {
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add(sql);
}

using reception::auxiliar::Sessao;

void MostraErro(const std::string& texto) { ui::MessageDlg(texto, ui::MsgDlgType::Error, ui::mbOK); }

// True when the query is open and has a row to read. Active is tested first, so a query that was
// never opened counts as having no row, and callers can then fall back to a default.
bool Aberto(const data::Query& q) { return q.Active() && !q.IsEmpty(); }

}  // namespace

// Builds the controls and writes the statements but opens no query: the list stays empty until
// PrepararFrame supplies the product and its limits. Q_SQL and Q_SQL2 get their database here and
// no text.
TF_FramePaletizar::TF_FramePaletizar(ui::Component* owner)
    : ui::Frame(owner),
      Q_Pallet(core::Databases()),
      Q_BuscaPallet(core::Databases()),
      Q_LayoutPallet(core::Databases()),
      Q_Parametros(core::Databases()),
      Q_Arquivos(core::Databases()),
      Q_Campos(core::Databases()),
      Q_SQL(core::Databases()),
      Q_SQL2(core::Databases()) {
  SetName("F_FramePaletizar");

  GroupBox1 = ui::New<ui::GroupBox>(this, "GroupBox1", this);
  GroupBox1->Caption = "Paletização";
  // Grid and code share one cursor through this source. The row the operator moves to is the row
  // the button handlers read from Q_Pallet.
  DS_Pallet.SetDataSet(&Q_Pallet);
  grbPallet = ui::New<ui::GridControl>(this, "grbPallet", GroupBox1);
  grbPalletDBTableView1 = ui::New<ui::DBTableView>(this, "grbPalletDBTableView1");
  grbPalletDBTableView1->Editing = false;
  grbPallet->SetView(grbPalletDBTableView1);
  grbPalletDBTableView1->SetDataSource(&DS_Pallet);
  NovaColuna(this, grbPalletDBTableView1, "ID_PALLET", "Pallet", 60);
  NovaColuna(this, grbPalletDBTableView1, "CAPACIDADE", "Cap.", 40);
  NovaColuna(this, grbPalletDBTableView1, "ETIQUETAS_PALLET", "Qntd", 40);
  NovaColuna(this, grbPalletDBTableView1, "RESTANTE", "Restante", 50);
  NovaColuna(this, grbPalletDBTableView1, "CAMARA", "Câmara", 120);
  NovaColuna(this, grbPalletDBTableView1, "ENDERECO", "Endereço", 120);

  Panel1 = ui::New<ui::Panel>(this, "Panel1", GroupBox1);
  // The pallets' grid fills the frame above its three buttons.
  GroupBox1->Align = ui::Align::Client;
  Panel1->Align = ui::Align::Bottom;
  Panel1->Height = 36;
  grbPallet->Align = ui::Align::Client;
  btnEncerrarPallet = ui::New<ui::Button>(this, "btnEncerrarPallet", Panel1);
  btnEncerrarPallet->Caption = "F3 - Encerrar";
  btnEncerrarPallet->OnClick = [this](ui::Component* s) { btnEncerrarPalletClick(s); };
  btnEnderecarPallet = ui::New<ui::Button>(this, "btnEnderecarPallet", Panel1);
  btnEnderecarPallet->Caption = "F7 - Endereçar";
  btnEnderecarPallet->OnClick = [this](ui::Component* s) { btnEnderecarPalletClick(s); };
  btnEtiquetaPallet = ui::New<ui::Button>(this, "btnEtiquetaPallet", Panel1);
  btnEtiquetaPallet->Caption = "F8 - Etiqueta";
  btnEtiquetaPallet->OnClick = [this](ui::Component* s) { btnEtiquetaPalletClick(s); };

  // The box count is taken from LOTE_ENTRADA at each load; with a capacity of 40 and 3 box rows,
  // RESTANTE is 37. The two LEFT JOINs keep pallets that have no address yet, while the plain join
  // drops a pallet whose product row is missing. ORDEM is 0 for situation 'I' and 1 otherwise,
  // which puts open pallets first and then sorts by descending number within each group.
  NaBase(Q_Pallet,
         "SELECT P.ID_PALLET, PR.QUANTIDADE_CAIXA_PALLET CAPACIDADE, "
         "       (SELECT COUNT(*) FROM MORVO_PCP.LOTE_ENTRADA L WHERE L.ID_PALLET "
         "= P.ID_PALLET) ETIQUETAS_PALLET, "
         "       PR.QUANTIDADE_CAIXA_PALLET - "
         "       (SELECT COUNT(*) FROM MORVO_PCP.LOTE_ENTRADA L WHERE L.ID_PALLET "
         "= P.ID_PALLET) RESTANTE, "
         "       C.DESCRICAO CAMARA, E.DESCRICAO ENDERECO, "
         "       CASE WHEN P.SITUACAO = 'I' THEN 0 ELSE 1 END ORDEM, P.SITUACAO "
         "  FROM MORVO_PCP.PALLET P "
         "  JOIN MORVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = "
         "P.SEQUENCIAL_PRODUTO "
         "  LEFT JOIN MORVO_MAT.ENDERECO_ALMOXARIFADO E "
         "    ON E.ID_ENDERECO_ALMOXARIFADO = P.ID_ENDERECO_ALMOXARIFADO "
         "  LEFT JOIN MORVO_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA "
         " WHERE 1 = 1 " +
             std::string(kLimites) + " ORDER BY ORDEM, P.ID_PALLET DESC");
  // Moving to another row switches the close and label buttons without a reload, because the row
  // already carries its SITUACAO.
  Q_Pallet.AfterScroll = [this](data::DataSet& d) { Q_PalletAfterScroll(d); };

  // The newest open pallet, locked for the caller's recording: another station filling
  // the same pallet waits for it and then sees the boxes (and the closing) it added.
  NaBase(Q_BuscaPallet,
         "SELECT P.ID_PALLET "
         "  FROM MORVO_PCP.PALLET P "
         " WHERE P.SITUACAO = 'I' " +
             std::string(kLimites) + " ORDER BY P.ID_PALLET DESC FOR UPDATE");
  // Until a search sets them, no reception or return-lot limit.
  Q_BuscaPallet.ParamByName("RECEPCAO").SetAsInteger(0);
  Q_BuscaPallet.ParamByName("DEVOLUCAO").SetAsInteger(0);
  Q_BuscaPallet.ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(0);
  Q_BuscaPallet.ParamByName("ID_LOTE_DEVOLUCAO").SetAsFloat(0);

  // Printing takes just the layout number from this row and reads ATIVO again through Q_Arquivos.
  // The LEFT JOIN keeps the company's row even when its layout number matches no layout.
  NaBase(Q_LayoutPallet,
         "/*PRG# 4902*/ SELECT P.LAYOUT_PALLET_HOMOGENEO, L.ATIVO ATIVO_HOMOGENEO "
         "  FROM MORVO_PCP.PARAMETROS P "
         "  LEFT JOIN MORVO_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = "
         "P.LAYOUT_PALLET_HOMOGENEO "
         " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  NaBase(Q_Parametros,
         "SELECT P.DESMONTAR_PALLET_LER_ETQ_EXP, P.CODIGO_EMPRESA "
         "  FROM MORVO_PCP.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  NaBase(Q_Arquivos,
         "/*PRG# 4902*/ SELECT ID_LAYOUT_EXP, DESCRICAO, PREFIXO, EXTENSAO, "
         "TIPO, ID_IDIOMA, ATIVO "
         "  FROM MORVO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :ID_LAYOUT");
  // The sort matters to GeraSQLFormatado, which appends one column per row in cursor order: record
  // order first, then field order inside the record.
  NaBase(Q_Campos,
         "/*PRG# 4902*/ SELECT R.ORDEM ORDEM_REGISTRO, R.FIXO, "
         "C.ID_LAYOUT_EXP_CAMPO, C.ORDEM, C.TIPO, "
         "       C.FORMATO, C.TAMANHO, C.CONTEUDO, C.NOME, C.ELIMINA_ESPACO_VAZIO "
         "  FROM MORVO_VEN.LAYOUT_EXP_REGISTRO R "
         "  JOIN MORVO_VEN.LAYOUT_EXP_CAMPO C ON C.ID_LAYOUT_EXP_REGISTRO = "
         "R.ID_LAYOUT_EXP_REGISTRO "
         " WHERE R.ID_LAYOUT_EXP = :ID_LAYOUT ORDER BY R.ORDEM, C.ORDEM");
  Q_SQL.SetDatabaseName(core::kDataBase);
  Q_SQL2.SetDatabaseName(core::kDataBase);

  // No list is loaded yet, so there is no row to act on. The close and label buttons follow the
  // current row later; the addressing button waits for AtualizaGridPallet.
  btnEncerrarPallet->Enabled = false;
  btnEnderecarPallet->Enabled = false;
  btnEtiquetaPallet->Enabled = false;
}

// The members are destroyed after this body, Q_Pallet among them. Dropping the handler first means
// that a scroll event raised while the query goes away cannot call back into a frame that is being
// torn down.
TF_FramePaletizar::~TF_FramePaletizar() { Q_Pallet.AfterScroll = nullptr; }

// Loads the company's parameter rows before the list. NovoPallet takes its automatic-dismantling
// flag from them and ImprimeEtiquetaPallet its layout number, and both keep using these rows until
// the next call here, so a changed parameter needs another PrepararFrame.
void TF_FramePaletizar::PrepararFrame(double codigo_empresa, double sequencial_produto, int recepcao, int devolucao,
                                      double vId, std::string_view vOrigem) {
  origem = std::string(vOrigem);
  for (data::Query* q : {&Q_Parametros, &Q_LayoutPallet}) {
    q->Close();
    q->ParamByName("CODIGO_EMPRESA").SetAsFloat(codigo_empresa);
    q->Open();
  }
  AbrePallets(sequencial_produto, recepcao, devolucao, vId);
}

// Routes vId to one of the two keys and zeroes the other. With recepcao 1 and vId 10 the reception
// key is 10 and the lot key 0; with recepcao 0, devolucao 1 and vId 55 it is the reverse. When
// both switches are 0 the key is still set, but the statement ignores it and lists the product's
// pallets of origin 'R'.
void TF_FramePaletizar::AbrePallets(double sequencial_produto, int recepcao, int devolucao, double vId) {
  Q_Pallet.Close();
  Q_Pallet.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(sequencial_produto);
  Q_Pallet.ParamByName("RECEPCAO").SetAsInteger(recepcao);
  Q_Pallet.ParamByName("DEVOLUCAO").SetAsInteger(devolucao);
  Q_Pallet.ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(recepcao <= 0 ? 0 : vId);
  Q_Pallet.ParamByName("ID_LOTE_DEVOLUCAO").SetAsFloat(recepcao <= 0 ? vId : 0);
  Q_Pallet.Open();
}

// The buttons are set here explicitly, so an empty result turns them off too, whether or not the
// reload raised a scroll event. Addressing depends on the list having a pallet at all, not on the
// row's situation, which is why AjustaBotoesLinha leaves that button alone.
void TF_FramePaletizar::AtualizaGridPallet(double sequencial_produto, int recepcao, int devolucao, double vId) {
  AbrePallets(sequencial_produto, recepcao, devolucao, vId);
  AjustaBotoesLinha();
  btnEnderecarPallet->Enabled = !Q_Pallet.IsEmpty();
}

// Closing and labelling exclude each other: situation 'I' allows closing, any other value allows
// the label, and without a row both are off.
void TF_FramePaletizar::AjustaBotoesLinha() {
  const bool linha = Aberto(Q_Pallet);
  const bool aberto = linha && Q_Pallet.FieldByName("SITUACAO").AsString() == "I";
  btnEncerrarPallet->Enabled = linha && aberto;
  btnEtiquetaPallet->Enabled = linha && !aberto;
}

void TF_FramePaletizar::Q_PalletAfterScroll(data::DataSet&) { AjustaBotoesLinha(); }

// Looks for an open pallet under a row lock and inserts one when none is found. Reception 10 with
// lot 0 searches by reception; reception 0 with lot 55 searches by lot. The box count plays no
// part: a full pallet is still returned while its SITUACAO is 'I', so it must be closed before the
// next box can go elsewhere.
double TF_FramePaletizar::RetornaPallet(double SequencialProduto, double CodigoAlmoxarifado, double id_recepcao_produto,
                                        double id_lote_devolucao) {
  Q_BuscaPallet.Close();
  Q_BuscaPallet.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(SequencialProduto);
  if (id_recepcao_produto == 0 && id_lote_devolucao > 0) {
    Q_BuscaPallet.ParamByName("RECEPCAO").SetAsInteger(0);
    Q_BuscaPallet.ParamByName("DEVOLUCAO").SetAsInteger(1);
    Q_BuscaPallet.ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(0);
    Q_BuscaPallet.ParamByName("ID_LOTE_DEVOLUCAO").SetAsFloat(id_lote_devolucao);
  } else if (id_recepcao_produto > 0 && id_lote_devolucao == 0) {
    Q_BuscaPallet.ParamByName("RECEPCAO").SetAsInteger(1);
    Q_BuscaPallet.ParamByName("DEVOLUCAO").SetAsInteger(0);
    Q_BuscaPallet.ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(id_recepcao_produto);
    Q_BuscaPallet.ParamByName("ID_LOTE_DEVOLUCAO").SetAsFloat(0);
  }
  Q_BuscaPallet.Open();
  // The number is read before the query closes. Zero stands for nothing found, which is why the
  // test below asks for more than zero.
  const double achado = Q_BuscaPallet.IsEmpty() ? 0 : Q_BuscaPallet.FieldByName("ID_PALLET").AsFloat();
  // Closing the query drops the result, not the row lock. Inside the caller's transaction the lock
  // lasts until that transaction ends.
  Q_BuscaPallet.Close();
  if (achado > 0) return achado;
  // The origin has to be the 'R' that kLimites filters on. With another code the next search would
  // miss this pallet and open a new one for each box.
  return NovoPallet(SequencialProduto, CodigoAlmoxarifado, id_recepcao_produto, id_lote_devolucao, "R");
}

// The number comes from a sequence before the insert, so a rolled-back pallet leaves a gap in the
// numbering and its number is not handed out again.
double TF_FramePaletizar::NovoPallet(double SequencialProduto, double CodigoAlmoxarifado, double id_recepcao_produto,
                                     double id_lote_devolucao, std::string_view Origem) {
  const double id = ProximoValorSequencia("MORVO_PCP.SQ_PALLET");
  reception::Consulta q(
      "BEGIN "
      "  INSERT INTO MORVO_PCP.PALLET (ID_PALLET, SEQUENCIAL_PRODUTO, "
      "DATA_ABERTURA, USUARIO_ABERTURA, SITUACAO, "
      "    CODIGO_ALMOXARIFADO, CODIGO_CLIENTE, ID_CAMARA, ID_ORDEM_VENDA, "
      "DESMONTAR_AUTOMATICO, ID_DESTINO_ABATE, "
      "    TIPO, TARA_PALLET, TARA_RACK, TARA_STRECH, TARA_CANTONEIRA, "
      "ID_RECEPCAO_PRODUTO, ID_LOTE_DEVOLUCAO, "
      "    ORIGEM, NOME_TERMINAL) "
      "  VALUES (:ID_PALLET, :SEQUENCIAL_PRODUTO, SYSDATE, :USUARIO_ABERTURA, "
      "'I', "
      "    :CODIGO_ALMOXARIFADO, NULL, NULL, NULL, :DESMONTAR_AUTOMATICO, "
      "NULL, "
      "    'N', 0, 0, 0, 0, :ID_RECEPCAO_PRODUTO, :ID_LOTE_DEVOLUCAO, "
      "    :ORIGEM, :NOME_TERMINAL); "
      "END;");
  q.ParamByName("ID_PALLET").SetAsFloat(id);
  q.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(SequencialProduto);
  q.ParamByName("USUARIO_ABERTURA").SetAsString(rtl::Trim(UsuarioAtual()));
  q.ParamByName("CODIGO_ALMOXARIFADO").SetAsFloat(CodigoAlmoxarifado);
  // Without a loaded parameter row, as before PrepararFrame, the flag is stored as 0.
  q.ParamByName("DESMONTAR_AUTOMATICO")
      .SetAsInteger(Aberto(Q_Parametros) ? Q_Parametros.FieldByName("DESMONTAR_PALLET_LER_ETQ_EXP").AsInteger() : 0);
  // A key of zero or less is stored as NULL: reception 10 with lot 0 writes 10 and NULL.
  for (auto [nome, valor] :
       {std::pair{"ID_RECEPCAO_PRODUTO", id_recepcao_produto}, std::pair{"ID_LOTE_DEVOLUCAO", id_lote_devolucao}}) {
    data::Param& p = q.ParamByName(nome);
    // The type is set before the value because a cleared parameter has no number from which its
    // type could be taken.
    p.SetDataType(data::FieldType::Float);
    if (valor > 0)
      p.SetAsFloat(valor);
    else
      p.Clear();
  }
  q.ParamByName("ORIGEM").SetAsString(std::string(Origem));
  q.ParamByName("NOME_TERMINAL").SetAsString(NomeTerminal());
  // The caller's recording transaction keeps the pallet with its boxes: only a
  // transaction begun here is committed here.
  data::Database& db = Sessao();
  // This must be asked before StartTransaction; afterwards the answer would be yes in both cases
  // and the caller's transaction would be committed here.
  const bool propria = !db.InTransaction();
  if (propria) db.StartTransaction();
  try {
    q.ExecSQL();
    if (propria) db.Commit();
  } catch (...) {
    // A failed commit may already have ended the transaction, hence the second test. Inside a
    // caller's transaction nothing is undone here: the exception goes up and the caller decides on
    // the rollback.
    if (propria && db.InTransaction()) db.Rollback();
    throw;
  }
  return id;
}

// The box check and the question use the list's current row, while the update uses id_pallet, so
// both must be the same pallet. The box count is the one from the last load; boxes recorded since
// then show after AtualizaGridPallet.
void TF_FramePaletizar::EncerrarPallet(double id_pallet, double codigo_empresa, std::string_view porta) {
  if (!Aberto(Q_Pallet) || Q_Pallet.FieldByName("ETIQUETAS_PALLET").AsFloat() <= 0) {
    MostraErro(
        "Atenção! Não é possível encerrar um pallet que ainda não começou a "
        "ser produzido!");
    return;
  }
  if (ui::MessageDlg("Deseja encerrar o Pallet: " + Q_Pallet.FieldByName("ID_PALLET").AsString() +
                         " e emitir a etiqueta do mesmo?",
                     ui::MsgDlgType::Confirmation, ui::mbYesNo) != ui::mrYes)
    return;
  // Situation 'C' takes the pallet out of RetornaPallet's search, so the product's next box goes
  // to another pallet.
  reception::Consulta q(
      "BEGIN UPDATE MORVO_PCP.PALLET SET SITUACAO = 'C' "
      "WHERE ID_PALLET = :ID_PALLET; END;");
  q.ParamByName("ID_PALLET").SetAsFloat(id_pallet);
  q.ExecSQL();
  // The label comes after the update, so a layout that prints SITUACAO shows 'C'. If the layout is
  // refused, the pallet stays closed and its label can be printed later from the list.
  ImprimeEtiquetaPallet(id_pallet, codigo_empresa, porta);
}

// Checks the layout again at each print, then fills a job description for one pallet label. The
// company argument is unnamed because the job takes EmpresaAtual().
void TF_FramePaletizar::ImprimeEtiquetaPallet(double id_pallet, double, std::string_view porta_impressora) {
  const double layout = Aberto(Q_LayoutPallet) ? Q_LayoutPallet.FieldByName("LAYOUT_PALLET_HOMOGENEO").AsFloat() : 0;
  Q_Arquivos.Close();
  Q_Arquivos.ParamByName("ID_LAYOUT").SetAsFloat(layout);
  Q_Arquivos.Open();
  // A missing layout ends here as well: with no row, ATIVO reads as 0 and the number as empty
  // text, which gives the message "O Layout ()".
  if (Q_Arquivos.FieldByName("ATIVO").AsInteger() == 0) {
    MostraErro("O Layout (" + Q_Arquivos.FieldByName("ID_LAYOUT_EXP").AsString() +
         ") encontra-se inativo! Por favor, verifique! ");
    return;
  }
  TEtiqueta etq{};
  etq.imprimeTesteira = true;
  etq.geraLoteEntrada = false;
  etq.validaTesteira = false;
  etq.qtdEtiquetas = 1;
  etq.sqlFixaImpressao.clear();
  etq.portaImpressora = std::string(porta_impressora);
  etq.idLayoutImpressao = layout;
  etq.idPallet = rtl::Variant(id_pallet);
  etq.codigoEmpresa = EmpresaAtual();
  etq.numeroCaixa = "ISENTO";
  etq.usaSpoolImpressora = false;
  TGeraEtiquetaTesteira::CriarEtq(etq, false);
}

// Handles one row of Q_Campos per call, so the caller walks the cursor. The first column opens the
// text with SELECT and later ones follow a comma; no FROM is added. Nothing here empties TempSQL,
// so a second build must start by clearing it.
void TF_FramePaletizar::GeraSQLFormatado() {
  const std::string tipo = rtl::Trim(Q_Campos.FieldByName("TIPO").AsString());
  if (tipo == "U") return;  // constant fields and value fields of kind "V" only
  // A NULL number counts as 0, which also makes the two flags below false.
  auto inteiro = [this](const char* nome) {
    data::Field& f = Q_Campos.FieldByName(nome);
    return f.IsNull() ? 0 : f.AsInteger();
  };
  campo = inteiro("ORDEM_REGISTRO");
  bool unicode = false;
  const std::string entrada =
      CampoLayoutSQL(Q_SQL, tipo, Q_Campos.FieldByName("FORMATO").AsString(), inteiro("TAMANHO"),
                     Q_Campos.FieldByName("CONTEUDO").AsString(), inteiro("ELIMINA_ESPACO_VAZIO") == 1,
                     static_cast<int>(campo), inteiro("FIXO") == 1, unicode);
  // A field that yields no text is skipped, so no stray comma gets into the column list.
  if (rtl::Trim(entrada).empty()) return;
  TempSQL += TempSQL.empty() ? "SELECT " + entrada : ", \r" + entrada;
}

bool TF_FramePaletizar::TestaPortaImpressao(std::string_view porta) {
  if (rtl::Trim(porta).empty()) return false;
  std::string caminho;
  // A port name that cannot be mapped is answered as not available, like one that cannot be
  // opened.
  try {
    caminho = io::MapPath(porta);
  } catch (const std::exception&) {
    return false;
  }
  // There is no O_CREAT, so a missing file stays missing and the answer is false. O_NONBLOCK keeps
  // the open from waiting on a device that is not ready, O_NOCTTY keeps a terminal line from
  // becoming the process's controlling terminal, and O_CLOEXEC keeps the descriptor out of
  // programs started meanwhile.
  const int fd = ::open(caminho.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Passes the list's own current row, which keeps the pallet named in the question and the pallet
// updated the same.
void TF_FramePaletizar::btnEncerrarPalletClick(ui::Component*) {
  EncerrarPallet(Q_Pallet.FieldByName("ID_PALLET").AsFloat(), Q_Parametros.FieldByName("CODIGO_EMPRESA").AsFloat(),
                 porta_impressora);
}

void TF_FramePaletizar::btnEnderecarPalletClick(ui::Component*) {
  if (LiberaLeitor) LiberaLeitor();
  // The destructor gives the reader back on every way out of the handler, an exception from the
  // window included. It is declared before janela, and locals are destroyed in reverse order, so
  // the window is gone before the reader takes the port again.
  struct Retoma {
    const std::function<void()>& retoma;
    ~Retoma() {
      if (retoma) retoma();
    }
  } retoma{RetomaLeitor};
  F_EnderecamentoPallet = ui::Create<TF_EnderecamentoPallet>(this);
  // Frees the window at the end of the handler, also when ShowModal throws.
  ui::Owned<TF_EnderecamentoPallet> janela(F_EnderecamentoPallet.get());
  janela->ShowModal();
}

void TF_FramePaletizar::btnEtiquetaPalletClick(ui::Component*) {
  // Tests the situation again although the button is off for an open pallet: the handler can be
  // called directly, and Click() runs it on a disabled button too. An empty list ends in the same
  // message.
  if (Aberto(Q_Pallet) && Q_Pallet.FieldByName("SITUACAO").AsString() != "I") {
    ImprimeEtiquetaPallet(Q_Pallet.FieldByName("ID_PALLET").AsFloat(),
                          Q_Parametros.FieldByName("CODIGO_EMPRESA").AsFloat(), porta_impressora);
    return;
  }
  MostraErro(
      "Atenção! Somente é possível realizar a Impressão de Pallets "
      "Completos/Encerrados.");
}
