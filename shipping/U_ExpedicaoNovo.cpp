/*
 * Lists the load lists of a company and period with their shipping progress, and collects marked
 * rows for the report. The constructor builds controls and SQL and then attaches the handlers;
 * FormShow reads the configuration, sets the filters and calls AtualizaRomaneio, which checks them
 * and reopens Q_Romaneio. Opening binds the filters in Q_RomaneioBeforeOpen, and moving to another
 * row resets the buttons in Q_RomaneioAfterScroll. The cursor of Q_Romaneio is shared by these
 * steps, so PercorreSelecionados silences the scroll handler while it walks the marked rows.
 */
#include "shipping/U_ExpedicaoNovo.h"

#include <algorithm>
#include <vector>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/Rotinas.h"
#include "forms/base/Bases5.h"
#include "platform/io/ini_file.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/Auxiliares.h"
#include "shipping/C_EntryGrid2.h"

ui::Ref<TF_ExpedicaoNovo> F_ExpedicaoNovo;

namespace {

// Bound in place of an unticked status. It equals none of the three SITUACAO values the query can
// produce, so the IN list keeps its three parameters and that one matches nothing.
constexpr const char* kNada = "NADA";
// The period's edits: dd/mm/yyyy with the bars kept; empty is all blanks.
constexpr const char* kMascaraData = "!99/99/9999;1; ";
// Has to equal, blank for blank, the text an untouched field returns under kMascaraData, because
// AtualizaRomaneio compares the two directly. Change them together.
constexpr const char* kDataVazia = "  /  /    ";

ui::SpeedButton* Botao(TF_ExpedicaoNovo* f, std::string_view nome, std::string_view titulo, std::string_view dica) {
  ui::SpeedButton* b = CriaBotao(f, nome, f->ToolBar1, titulo, dica);
  b->Font.Color = ui::colors::Navy;
  b->Font.Style = ui::FontStyle::Bold;
  return b;
}

ui::MenuItem* Separador(TF_ExpedicaoNovo* f, std::string_view nome) { return CriaItem(f, f->PopupMenu3, nome, "-"); }

using shipping::auxiliar::NaBase;

ui::CheckBox* Situacao(TF_ExpedicaoNovo* f, ui::Panel* painel, std::string_view nome, std::string_view titulo,
                       ui::Color cor, bool marcado, int left) {
  auto* c = ui::New<ui::CheckBox>(f, nome, painel);
  c->Caption = std::string(titulo);
  c->Font.Color = cor;
  c->Checked = marcado;
  c->Left = left;
  c->Top = 30;
  c->Width = 100;
  return c;
}

}  // namespace

TF_ExpedicaoNovo::TF_ExpedicaoNovo(ui::Component* owner)
    : TF_Single_Form(owner),
      Q_Empresa(core::Databases()),
      Q_Romaneio(core::Databases()),
      Q_Parametros(core::Databases()),
      Q_ParametroBalanca(core::Databases()),
      Q_PEDIDOS_ROMANEIO(core::Databases()),
      Q_RomaneioLog(core::Databases()),
      Q_Funcionario(core::Databases()),
      Q_ValidaItem(core::Databases()),
      Q_TransacaoWebHooks(core::Databases()),
      Q_JustificativaLiberacaoCarga(core::Databases()),
      qryRemetente(core::Databases()),
      Q_InserirNotificacao(core::Databases()) {
  SetName("F_ExpedicaoNovo");
  Caption = "Expedição";
  Width = 1024;
  Height = 526;
  BorderIcons = ui::biSystemMenu | ui::biMinimize | ui::biMaximize;

  B_Sair->Hint = "Fechar a janela";
  b_contar = Botao(this, "b_contar", "&Detalhes", "Detalhes da Expedição");
  b_imprimir = Botao(this, "b_imprimir", "&Imprimir", "Imprime Relatório Expedição");
  B_EncerrarRomaneio = Botao(this, "B_EncerrarRomaneio", "Encerrar &Romaneio", "Encerra o Romaneio Selecionado");
  b_fechamento = Botao(this, "b_fechamento", "&Fechamento", "Fechamento da Carga");
  B_EstornarFechamento = Botao(this, "B_EstornarFechamento", "&Estornar Fechamento", "Estornar Fechamento da Carga");
  B_LiberarCarga = Botao(this, "B_LiberarCarga", "&Liberar Carga", "Liberação de Carga Máxima Romaneio");

  Sair1->Caption = "&Sair";
  N1 = Separador(this, "N1");
  Detalhes1 = CriaItem(this, PopupMenu3, "Detalhes1", "Detalhes");
  Imprimir1 = CriaItem(this, PopupMenu3, "Imprimir1", "Imprimir");
  EncerrarRomaneio1 = CriaItem(this, PopupMenu3, "EncerrarRomaneio1", "Encerrar Romaneio");
  Fechamento1 = CriaItem(this, PopupMenu3, "Fechamento1", "Fechamento");
  N2 = Separador(this, "N2");
  EstornarFechamento1 = CriaItem(this, PopupMenu3, "EstornarFechamento1", "Estornar Fechamento");
  N3 = Separador(this, "N3");
  LiberarCarga1 = CriaItem(this, PopupMenu3, "LiberarCarga1", "Liberar Carga");

  Panel1 = ui::New<ui::Panel>(this, "Panel1", this);
  Panel1->Align = ui::Align::Top;
  Panel1->Height = 64;
  Label1 = ui::New<ui::Label>(this, "Label1", Panel1);
  Label1->Caption = "&Empresa";
  Label1->Left = 8;
  Label1->Top = 6;
  combo_empresas = ui::New<ui::DBLookupComboBox>(this, "combo_empresas", Panel1);
  combo_empresas->Left = 8;
  combo_empresas->Top = 22;
  combo_empresas->Width = 320;
  Label2 = ui::New<ui::Label>(this, "Label2", Panel1);
  Label2->Caption = "Período";
  Label2->Left = 340;
  Label2->Top = 6;
  data_inicial = ui::New<ui::MaskEdit>(this, "data_inicial", Panel1);
  data_inicial->EditMask = kMascaraData;
  data_inicial->Left = 340;
  data_inicial->Top = 22;
  data_inicial->Width = 90;
  Label3 = ui::New<ui::Label>(this, "Label3", Panel1);
  Label3->Caption = "a";
  Label3->Font.Style = ui::FontStyle::Bold;
  Label3->Left = 436;
  Label3->Top = 26;
  data_final = ui::New<ui::MaskEdit>(this, "data_final", Panel1);
  data_final->EditMask = kMascaraData;
  data_final->Left = 450;
  data_final->Top = 22;
  data_final->Width = 90;
  // The caption colours are the key to the row colours of DBGrid1DrawColumnCell. Concluded lists
  // start unticked, so the first refresh leaves them out.
  cbPendente = Situacao(this, Panel1, "cbPendente", "Pendente", ui::colors::Black, true, 556);
  cbProcesso = Situacao(this, Panel1, "cbProcesso", "Em processo", ui::colors::Blue, true, 656);
  cbConcluido = Situacao(this, Panel1, "cbConcluido", "Concluído", ui::colors::Green, false, 756);
  rdgEspecieEmbarque = ui::New<ui::RadioGroup>(this, "rdgEspecieEmbarque", Panel1);
  rdgEspecieEmbarque->Caption = "Espécie de Embarque";
  rdgEspecieEmbarque->Items().Add("Misto");
  rdgEspecieEmbarque->Items().Add("Caixas");
  rdgEspecieEmbarque->Items().Add("Tendal");
  rdgEspecieEmbarque->ItemIndex = 0;
  rdgEspecieEmbarque->Left = 860;
  rdgEspecieEmbarque->Top = 2;
  rdgEspecieEmbarque->Width = 156;
  rdgEspecieEmbarque->Height = 58;

  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1", this);
  DBGrid1->Align = ui::Align::Client;
  DBGrid1->ReadOnly = true;
  // Multiple selection feeds Selecionados, and title clicks feed the sorting in DBGrid1TitleClick.
  DBGrid1->Options = DBGrid1->Options() | ui::dgMultiSelect | ui::dgTitleClick;
  DBGrid1->AddColumn("DATA", "Data", 80);
  DBGrid1->AddColumn("SEQUENCIAL_ROMANEIO", "Romaneio", 70);
  DBGrid1->AddColumn("PLACA_VEICULO", "Placa Veículo", 80);
  DBGrid1->AddColumn("REGIAO_NOME", "Região Venda", 150);
  DBGrid1->AddColumn("FANTASIA_REPRESENTANTE", "Vendedor", 150);
  DBGrid1->AddColumn("OBSERVACAO", "Observação", 300);
  DBGrid1->AddColumn("PEDIDOS", "Pedidos", 60).Alignment = ui::Alignment::Right;
  DBGrid1->AddColumn("EXPEDIDOS", "Expedidos", 60).Alignment = ui::Alignment::Right;

  // Queries.
  for (data::Query* q : {&Q_Empresa, &Q_Romaneio, &Q_Parametros, &Q_ParametroBalanca, &Q_PEDIDOS_ROMANEIO,
                         &Q_RomaneioLog, &Q_Funcionario, &Q_ValidaItem, &Q_TransacaoWebHooks,
                         &Q_JustificativaLiberacaoCarga, &qryRemetente, &Q_InserirNotificacao})
    NaBase(*q);

  // The name carries the code padded to two digits, so sorting by column 2 follows the code up to
  // 99: '(07)' comes before '(12)', while '(7)' would come after it. From 10 on the CASE gives
  // null, which Oracle concatenates as nothing.
  Q_Empresa.SQL().Add("SELECT /*PRG #7842*/ E.CODIGO_EMPRESA,");
  Q_Empresa.SQL().Add("       '(' || CASE WHEN E.CODIGO_EMPRESA < 10 THEN '0' END || E.CODIGO_EMPRESA || ') ' ||");
  Q_Empresa.SQL().Add("       E.RAZAO_SOCIAL RAZAO_SOCIAL");
  Q_Empresa.SQL().Add("  FROM MORVO_FIS.EMPRESA E");
  Q_Empresa.SQL().Add(" WHERE MORVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1");
  Q_Empresa.SQL().Add(" ORDER BY 2");
  DS_Empresa.SetDataSet(&Q_Empresa);
  combo_empresas->KeyField = "CODIGO_EMPRESA";
  combo_empresas->ListField = "RAZAO_SOCIAL";
  combo_empresas->SetListSource(&DS_Empresa);

  auto& r = Q_Romaneio.SQL();
  r.Add("SELECT /*PRG #7842*/ Y.* FROM (");
  r.Add("SELECT X.*,");
  // The status is derived one level above the counts and filtered one level further up, since SQL
  // cannot use a column alias in the WHERE of the same SELECT. Of 3 orders, 1 shipped gives
  // PROCESSO; 0 shipped gives PROCESSO with lots and PENDENTE without. The equality is tested
  // first, so a list with 0 orders comes out as CONCLUIDO.
  r.Add("       CASE WHEN X.EXPEDIDOS = X.PEDIDOS OR X.FATURADOS = X.PEDIDOS THEN 'CONCLUIDO'");
  r.Add("            WHEN X.EXPEDIDOS = 0 AND X.TEM_ITEM_LOTE > 0 THEN 'PROCESSO'");
  r.Add("            WHEN X.EXPEDIDOS = 0 AND X.TEM_ITEM_LOTE <= 0 THEN 'PENDENTE'");
  r.Add("            ELSE 'PROCESSO' END SITUACAO");
  r.Add("  FROM (");
  r.Add("SELECT R.*, SUBSTR(R.OBSERVACOES, 1, 250) OBSERVACAO,");
  r.Add("       (SELECT COUNT(*) FROM MORVO_VEN.PEDIDO P");
  r.Add("         WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND P.SITUACAO <> 'C') PEDIDOS,");
  // This counts the orders that have no item left with EXPEDIDO = 0. An order without items passes
  // the NOT EXISTS and counts as shipped too.
  r.Add("       (SELECT COUNT(*) FROM MORVO_VEN.PEDIDO P");
  r.Add("         WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND P.SITUACAO <> 'C'");
  r.Add("           AND NOT EXISTS (SELECT 1 FROM MORVO_VEN.ITEM_PEDIDO I");
  r.Add("                            WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND I.EXPEDIDO = 0)) EXPEDIDOS,");
  r.Add("       (SELECT COUNT(*) FROM MORVO_VEN.PEDIDO P");
  r.Add("         WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND P.SITUACAO = 'F'");
  r.Add("           AND P.EXPEDIDO = 1) FATURADOS,");
  r.Add("       (SELECT COUNT(*) FROM MORVO_VEN.PEDIDO P");
  r.Add("          JOIN MORVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO");
  r.Add("          JOIN MORVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO");
  r.Add("         WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) TEM_ITEM_LOTE,");
  // A list can hold orders of several representatives; MIN reduces them to one name, the first in
  // sort order, so the subquery returns a single value.
  r.Add("       (SELECT MIN(REP.NOME_FANTASIA) FROM MORVO_VEN.PEDIDO P");
  r.Add("          JOIN MORVO_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE");
  r.Add("         WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) FANTASIA_REPRESENTANTE,");
  r.Add("       SE.CODIGO_SETOR_ENTREGA, SE.DESCRICAO_SETOR_ENTREGA,");
  r.Add("       (SELECT COUNT(*) FROM MORVO_VEN.PEDIDO P");
  r.Add("         WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) CONSULTA_SEFAZ,");
  // The release is tied to the weighing as well as to the list. If the list gets another
  // ID_PESAGEM, the earlier release no longer matches, and a null ID_PESAGEM matches none.
  r.Add("       CASE WHEN EXISTS (SELECT 1 FROM MORVO_VEN.LOG_PERMISSAO_CARGA_EXP LP");
  r.Add("                          WHERE LP.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO");
  r.Add("                            AND LP.ID_PESAGEM = R.ID_PESAGEM) THEN 1 ELSE 0 END POSSUI_LIBERACAO_CARGA");
  r.Add("  FROM MORVO_VEN.V_ROMANEIO R");
  r.Add("  LEFT OUTER JOIN MORVO_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = R.ID_SETOR_ENTREGA");
  // The cross join sets the configuration beside each list, so CONFIG_MORVO must hold exactly one
  // row: with none the grid would be empty, with two each list would appear twice.
  r.Add("  CROSS JOIN MORVO.CONFIG_MORVO C");
  r.Add(" WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  r.Add("   AND R.SITUACAO_ROMANEIO <> 'C'");
  // Under 'R' a list leaves the grid once it has a seal number; under 'P' the seal makes no
  // difference. Another value of FORMA_FATURAMENTO would show no lists at all.
  r.Add("   AND ((R.NUMERO_LACRE IS NULL AND C.FORMA_FATURAMENTO = 'R') OR C.FORMA_FATURAMENTO = 'P')");
  // A single order in one of these states hides its whole list, not just that order.
  r.Add("   AND NOT EXISTS (SELECT 1 FROM MORVO_VEN.PEDIDO P");
  r.Add("                    WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO");
  r.Add("                      AND (P.SITUACAO = 'E'");
  r.Add("                           OR (P.SITUACAO_SINTEGRA IS NOT NULL AND P.SITUACAO_SINTEGRA IN ('N', 'B'))))");
  // DATA may carry a time. Adding 0.99999 of a day takes the upper limit to 23:59:59 of the final
  // date, so lists from that afternoon are still included.
  r.Add("   AND R.DATA BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL) + 0.99999");
  r.Add("   AND R.LOCAL_EXPEDICAO IN ('L', 'M')");
  r.Add("       ) X");
  r.Add("       ) Y");
  r.Add(" WHERE Y.SITUACAO IN (:CONCLUIDO, :PENDENTE, :PROCESSO)");
  r.Add(" ORDER BY Y.SEQUENCIAL_ROMANEIO DESC");
  // Edits to a row stay in memory until they are applied, and then go out through the statements
  // of Upd_Romaneio below. Those name the table's own columns, as the rows read here also carry
  // computed ones.
  Q_Romaneio.SetCachedUpdates(true);
  Q_Romaneio.SetUpdateObject(&Upd_Romaneio);
  // The header window edits these columns of the current row; the seal's
  // time is stored with them.
  auto& m = Upd_Romaneio.ModifySQL();
  m.Add("UPDATE MORVO_VEN.ROMANEIO SET");
  m.Add("  CODIGO_EMPRESA = :CODIGO_EMPRESA, SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA,");
  m.Add("  DATA = :DATA, OBSERVACOES = :OBSERVACOES, EXPORTACAO = :EXPORTACAO, DATA_SAIDA = :DATA_SAIDA,");
  m.Add("  FRETE = :FRETE, EMBARCACAO = :EMBARCACAO, DATA_REMESSA = :DATA_REMESSA,");
  m.Add("  PLACA_VEICULO = :PLACA_VEICULO, TIPO_TRANSPORTE = :TIPO_TRANSPORTE,");
  m.Add("  CODIGO_MOTORISTA = :CODIGO_MOTORISTA, CODIGO_ENTREGADOR = :CODIGO_ENTREGADOR,");
  m.Add("  CODIGO_ENTREGADOR2 = :CODIGO_ENTREGADOR2, SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA,");
  m.Add("  NUMERO_LACRE = :NUMERO_LACRE, HORARIO_LACRE = :HORARIO_LACRE, NUMERO_CERTIFICADO = :NUMERO_CERTIFICADO,");
  m.Add("  QUANTIDADE_GANCHO = :QUANTIDADE_GANCHO, QUANTIDADE_GANCHEIRA = :QUANTIDADE_GANCHEIRA,");
  m.Add("  ID_PESAGEM = :ID_PESAGEM, UF_PLACA = :UF_PLACA, MARCA_VEICULO = :MARCA_VEICULO,");
  m.Add("  NUMERO_CONTAINER = :NUMERO_CONTAINER, NUMERO_LACRE_AGENCIA = :NUMERO_LACRE_AGENCIA,");
  m.Add("  PLACA_CARRETA = :PLACA_CARRETA, PLACA_CARRETA2 = :PLACA_CARRETA2, CARREGAMENTO = :CARREGAMENTO,");
  m.Add("  ID_SETOR_ENTREGA = :ID_SETOR_ENTREGA, QUANTIDADE_PALLET = :QUANTIDADE_PALLET,");
  m.Add("  ID_CTE_PEDIDO = :ID_CTE_PEDIDO, CODIGO_VEICULO = :CODIGO_VEICULO,");
  m.Add("  SELO_FISCAL_NUMERO = :SELO_FISCAL_NUMERO, SELO_FISCAL_DIGITO = :SELO_FISCAL_DIGITO,");
  m.Add("  SELO_FISCAL_SERIE = :SELO_FISCAL_SERIE, LACRE_NAVIO = :LACRE_NAVIO, LACRE_INSPECAO = :LACRE_INSPECAO,");
  m.Add("  CODIGO_MODALIDADE_FRETE = :CODIGO_MODALIDADE_FRETE");
  // The OLD_ parameters hold the values as they were read. In the seal condition that follows, NVL
  // on both sides lets a list without a seal match itself, because NULL = NULL is not true in SQL.
  m.Add(" WHERE SEQUENCIAL_ROMANEIO = :OLD_SEQUENCIAL_ROMANEIO");
  // Only over the seal this station read: a list another station sealed (closed) in the
  // meantime touches no row, and the save fails with nothing written and nothing posted.
  m.Add("   AND NVL(NUMERO_LACRE, ' ') = NVL(:OLD_NUMERO_LACRE, ' ')");
  // A load list is never deleted from here: only its old seal goes back.
  Upd_Romaneio.DeleteSQL().Add("UPDATE MORVO_VEN.ROMANEIO SET NUMERO_LACRE = :OLD_NUMERO_LACRE");
  Upd_Romaneio.DeleteSQL().Add(" WHERE SEQUENCIAL_ROMANEIO = :OLD_SEQUENCIAL_ROMANEIO");
  DS_Romaneio.SetDataSet(&Q_Romaneio);
  DBGrid1->SetDataSource(&DS_Romaneio);

  auto& p = Q_Parametros.SQL();
  p.Add("SELECT /*PRG #7842*/ P.TIPO_EXPEDICAO, P.UTILIZA_PESO_MINIMO, P.TIPO_BALANCA_EXPEDICAO,");
  p.Add("       P.IMPRESSAO_ETIQUETA_AUTOMATICO, P.SLEEP_TOLEDO, P.IMPRIME_PESO_BRUTO_ROMANEIO,");
  p.Add("       P.SOLICITA_PLACA_EXPEDICAO, P.DIRETORIO_ARQUIVO_ARMAZENAGEM, P.UTILIZA_REMESSA_ARMAZENAGEM,");
  p.Add("       P.IMPRIMIR_DATA_ABATE_ETIQUETA, P.INCLUIR_DEVOLUCAO_PEPS, P.UTILIZA_SELO_FISCAL,");
  p.Add("       P.CONFIRMA_PESO_EXPEDICAO_TENDAL, P.ID_AUTO_TEXTO_EXPED_LOGISTICA, P.DESABILITAR_PESAGEM_BALANCAO,");
  p.Add("       P.EMAIL_DEST_EXPED_LOGISTICA, P.PERCENTUAL_TOLERANCIA_CARGA, A.ASSUNTO, A.MENSAGEM");
  p.Add("  FROM MORVO_VEN.PARAMETROS P");
  // An outer join, so a company with no text configured still gets its parameter row, with ASSUNTO
  // and MENSAGEM null.
  p.Add("  LEFT OUTER JOIN MORVO.AUTO_TEXTO A ON A.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO_EXPED_LOGISTICA");
  p.Add(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");

  auto& b = Q_ParametroBalanca.SQL();
  b.Add("SELECT /*PRG #7842*/ PB.*, B.NOME_MODELO_BALANCA, NVL(B.ROTINA, 'F') ROTINA,");
  b.Add("       NVL(PBI.ID_PARAMETRO_BALANCA_ITEM, 0) ID_PARAMETRO_BALANCA_ITEM");
  b.Add("  FROM MORVO_PCP.PARAMETRO_BALANCA PB");
  b.Add("  LEFT OUTER JOIN MORVO_PCP.PARAMETRO_BALANCA_ITEM PBI");
  // Picks one item per scale setup, the lowest id among those whose PADRAO is 1 or null, so the
  // join cannot multiply the rows. A setup without such an item keeps its row, with item id 0 and
  // ROTINA 'F'.
  b.Add("    ON PBI.ID_PARAMETRO_BALANCA_ITEM = (SELECT MIN(I.ID_PARAMETRO_BALANCA_ITEM)");
  b.Add("                                          FROM MORVO_PCP.PARAMETRO_BALANCA_ITEM I");
  b.Add("                                         WHERE I.ID_PARAMETRO_BALANCA = PB.ID_PARAMETRO_BALANCA");
  b.Add("                                           AND NVL(I.PADRAO, 1) = 1)");
  b.Add("  LEFT OUTER JOIN MORVO_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA");
  b.Add(" WHERE PB.CODIGO_EMPRESA = :codigo_empresa");
  b.Add("   AND PB.ESTACAO = :estacao");

  // Orders in status 'C' are left out, in step with the PEDIDOS count of the grid.
  Q_PEDIDOS_ROMANEIO.SQL().Add("SELECT /*PRG #7842*/ P.* FROM MORVO_VEN.PEDIDO P");
  Q_PEDIDOS_ROMANEIO.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND P.SITUACAO <> 'C'");
  Q_PEDIDOS_ROMANEIO.SetCachedUpdates(true);
  Q_RomaneioLog.SQL().Add("SELECT /*PRG #7842*/ L.* FROM MORVO_VEN.ROMANEIO_LOG L");
  Q_RomaneioLog.SQL().Add(" WHERE L.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  // By equality: a LIKE would read '_' as a wildcard and let the first of
  // several users decide the right.
  Q_Funcionario.SQL().Add("SELECT /*PRG #7842*/ F.ALTERAR_NOTA_SAIDA FROM MORVO_RH.FUNCIONARIO F");
  // TRIM on both sides lets a user name stored with padding blanks still match.
  Q_Funcionario.SQL().Add(" WHERE TRIM(F.USERNAME) = TRIM(:USERNAME)");
  Q_TransacaoWebHooks.SQL().Add("SELECT 1 FROM DUAL");

  LigaLiberacaoCarga();
  LigaInicioExpedicao();
  LigaValidaCabecalho();
  LigaFechamento();

  // These handlers are attached after the controls and queries are set up, so none of the property
  // settings above can start a refresh on a half-built window.
  combo_empresas->OnClick = [this](ui::Component* s) { AtualizaRomaneio(s); };
  // The refresh waits for the final date to be left, so both ends of the period can be typed
  // before it runs.
  data_final->OnExit = [this](ui::Component* s) { AtualizaRomaneio(s); };
  for (ui::CheckBox* c : {cbPendente, cbProcesso, cbConcluido})
    c->OnClick = [this](ui::Component* s) { AtualizaRomaneio(s); };
  Q_Romaneio.BeforeOpen = [this](data::DataSet& d) { Q_RomaneioBeforeOpen(d); };
  Q_Romaneio.AfterOpen = [this](data::DataSet& d) { Q_RomaneioAfterOpen(d); };
  Q_Romaneio.AfterScroll = [this](data::DataSet& d) { Q_RomaneioAfterScroll(d); };
  DBGrid1->OnDrawColumnCell = [this](ui::Component* s, const ui::Rect& rect, int col, ui::GridColumn& c,
                                     ui::GridDrawState st) { DBGrid1DrawColumnCell(s, rect, col, c, st); };
  DBGrid1->OnTitleClick = [this](ui::GridColumn& c) { DBGrid1TitleClick(c); };
  b_imprimir->OnClick = [this](ui::Component* s) { b_imprimirClick(s); };
  Imprimir1->OnClick = [this](ui::Component* s) { b_imprimirClick(s); };
}

// The queries and data sources are members, destroyed after this body has run. Controls are
// unhooked first, then the sources, then the handlers that capture this form, so that a query
// closing during destruction cannot reach the grid or call back into the window.
TF_ExpedicaoNovo::~TF_ExpedicaoNovo() {
  DBGrid1->SetDataSource(nullptr);
  combo_empresas->SetListSource(nullptr);
  DS_Romaneio.SetDataSet(nullptr);
  DS_Empresa.SetDataSet(nullptr);
  DS_JustificativaLiberacaoCarga.SetDataSet(nullptr);
  Q_Romaneio.AfterScroll = nullptr;
  Q_Romaneio.BeforeOpen = nullptr;
  Q_Romaneio.AfterOpen = nullptr;
  Q_Romaneio.BeforePost = nullptr;
}

// The order matters: AtualizaRomaneio reads the company, both dates and the status boxes, so these
// are set before it is called. Configuration flags that are null count as off, or as version 0.
void TF_ExpedicaoNovo::FormShow(ui::Component* sender) {
  TF_Single_Form::FormShow(sender);
  arquivo_balanca = LeConfiguracao("ARQUIVO_BALANCA_EXPEDICAO").AsString();
  const rtl::Variant validacao = LeConfiguracao("UTILIZA_VALIDACAO_CARGA_EXPED");
  utilizaValidacaoCapacidadeCarga = !validacao.IsNull() && validacao.AsInteger() != 0;

  const rtl::Variant empresa = EmpresaAtual();
  combo_empresas->SetKeyValue(empresa);

  // If the station has no row, porta_impressora keeps its value. Whatever it holds after this call
  // becomes the default of the INI read that follows.
  PortaImpressoraEstacao(NomeTerminal(), empresa.AsInteger(), porta_impressora);
  // A port chosen at the station wins over the scale parameters'.
  porta_impressora =
      io::IniFile(PastaTemporaria() + "PORT.INI").ReadString("F_ExpedicaoNovo", "PORT", porta_impressora);

  const rtl::Variant versao = LeConfiguracao("VERSAO_CONTROLE_ESTOQUE");
  versao_controle_estoque = versao.IsNull() ? 0 : versao.AsInteger();
  // Version 2 offers no choice of loading type: the group is put back to its first entry, Misto,
  // before it is hidden, so an earlier choice cannot linger unseen.
  if (versao_controle_estoque == 2) {
    rdgEspecieEmbarque->ItemIndex = 0;
    rdgEspecieEmbarque->Visible = false;
  } else {
    rdgEspecieEmbarque->Visible = true;
  }

  Q_Empresa.Close();
  Q_Empresa.Open();
  combo_empresas->SetKeyValue(empresa);
  // Date arithmetic is in whole days: opened on 20 March, the period runs from 5 to 20 March, both
  // ends included.
  data_inicial->Text = rtl::DateToStr(rtl::Date() - 15);
  data_final->Text = rtl::DateToStr(rtl::Date());
  data_inicial->Font.Style = Font.Style();
  data_final->Font.Style = Font.Style();

  AtualizaRomaneio(combo_empresas);

  // The same setting steers the grid's SQL: under 'P' sealed lists stay in the grid and the
  // closing button is hidden.
  b_fechamento->Visible = LeConfiguracao("FORMA_FATURAMENTO").AsString() != "P";

  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetAsInteger(Q_Empresa.FieldByName("CODIGO_EMPRESA").AsInteger());
  Q_Parametros.Open();

  // Button, separator and menu item appear together. The button's visibility also tells
  // Q_RomaneioAfterScroll whether to look for a release.
  B_LiberarCarga->Visible = utilizaValidacaoCapacidadeCarga;
  N3->Visible = utilizaValidacaoCapacidadeCarga;
  LiberarCarga1->Visible = utilizaValidacaoCapacidadeCarga;
}

// Rejects unusable filters before touching the queries. With no status ticked or the dates
// reversed, the grid is closed as well; with both dates empty, or a date that does not convert,
// the rows already shown stay. Each refusal leaves by an exception, so the caller's remaining
// statements are skipped too.
void TF_ExpedicaoNovo::AtualizaRomaneio(ui::Component*) {
  if (!cbPendente->Checked() && !cbProcesso->Checked() && !cbConcluido->Checked()) {
    ui::MessageDlg("Selecione uma opção (Pendente,Em Processo,Concluído)!", ui::MsgDlgType::Error, ui::mbOK);
    Q_Romaneio.Close();
    rtl::Abort();
  }
  if (data_inicial->Text() == kDataVazia && data_final->Text() == kDataVazia) {
    ui::MessageDlg("Data Inicial e Data Final não podem ser nulas !", ui::MsgDlgType::Error, ui::mbOK);
    rtl::Abort();
  }
  // One date without the other, or half a date, is no date: the conversion
  // error goes on.
  const rtl::DateTime inicial = rtl::StrToDate(data_inicial->Text());
  const rtl::DateTime final_ = rtl::StrToDate(data_final->Text());
  if (inicial > final_) {
    ui::MessageDlg("Data inicial não pode ser maior que a final !", ui::MsgDlgType::Error, ui::mbOK);
    data_inicial->SetFocus();
    Q_Romaneio.Close();
    rtl::Abort();
  }
  // Opening runs Q_RomaneioBeforeOpen, which is where the checked filters reach the query; no
  // parameters are set here.
  Q_Romaneio.Close();
  Q_Romaneio.Open();

  Q_Parametros.Close();
  // The company is taken from the current row of Q_Empresa here, but from the combo's key for the
  // grid and the scale, so the two have to stand on the same company.
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetAsInteger(Q_Empresa.FieldByName("CODIGO_EMPRESA").AsInteger());
  Q_Parametros.Open();

  Q_ParametroBalanca.Close();
  // The terminal name is sent in capitals and the SQL compares it by equality, so ESTACAO must be
  // stored in capitals for the row to be found.
  Q_ParametroBalanca.ParamByName("estacao").SetAsString(rtl::AnsiUpperCase(NomeTerminal()));
  Q_ParametroBalanca.ParamByName("codigo_empresa").SetAsInteger(combo_empresas->KeyValue().AsInteger());
  Q_ParametroBalanca.Open();
  // One row is enough: a station whose setup has no scale item still counts as configured, because
  // the query keeps that row.
  BalancaParametrizada = !Q_ParametroBalanca.IsEmpty();
}

// Runs on every opening, so AtualizaRomaneio and RecarregaRomaneio both get the filters as they
// stand on screen. With the first two boxes ticked, the statuses bound are PENDENTE, PROCESSO and
// NADA. A date that does not convert raises here, before the query runs.
void TF_ExpedicaoNovo::Q_RomaneioBeforeOpen(data::DataSet&) {
  Q_Romaneio.ParamByName("CODIGO_EMPRESA").SetAsInteger(combo_empresas->KeyValue().AsInteger());
  Q_Romaneio.ParamByName("DATA_INICIAL").SetAsDateTime(rtl::StrToDate(data_inicial->Text()));
  Q_Romaneio.ParamByName("DATA_FINAL").SetAsDateTime(rtl::StrToDate(data_final->Text()));
  Q_Romaneio.ParamByName("PENDENTE").SetAsString(cbPendente->Checked() ? "PENDENTE" : kNada);
  Q_Romaneio.ParamByName("PROCESSO").SetAsString(cbProcesso->Checked() ? "PROCESSO" : kNada);
  Q_Romaneio.ParamByName("CONCLUIDO").SetAsString(cbConcluido->Checked() ? "CONCLUIDO" : kNada);
}

void TF_ExpedicaoNovo::Q_RomaneioAfterOpen(data::DataSet&) {
  Q_Romaneio.FieldByName("QUANTIDADE_GANCHO").SetDisplayFormat("##,##0");
  Q_Romaneio.FieldByName("QUANTIDADE_PALLET").SetDisplayFormat("##,##0");
  Q_Romaneio.FieldByName("DATA").SetDisplayFormat("dd/mm/yyyy");
}

// Fits the buttons to the row the cursor has reached. Closing needs EXPEDIDOS equal to PEDIDOS,
// which 0 and 0 also satisfy; FATURADOS plays no part here, unlike in the status.
// ExpedicaoEncerrada queries the database, so each move costs a round trip.
void TF_ExpedicaoNovo::Q_RomaneioAfterScroll(data::DataSet&) {
  b_fechamento->Enabled =
      Q_Romaneio.FieldByName("EXPEDIDOS").AsInteger() == Q_Romaneio.FieldByName("PEDIDOS").AsInteger();
  if (B_LiberarCarga->Visible()) B_LiberarCarga->Enabled = !possuiLiberacaoCargaMaxima();
  if (ExpedicaoEncerrada(Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat())) {
    B_EncerrarRomaneio->Caption = "Desfazer Encerramento";
    B_EncerrarRomaneio->Hint = "Desfaz o Encerramento da Expedição do Romaneio Selecionado";
  } else {
    B_EncerrarRomaneio->Caption = "Encerrar &Romaneio";
    B_EncerrarRomaneio->Hint = "Encerra o Romaneio Selecionado";
  }
  // Set after both branches, so for a list with LOCAL_EXPEDICAO 'M' neither ending nor undoing is
  // offered, although the grid shows it.
  B_EncerrarRomaneio->Enabled = Q_Romaneio.FieldByName("LOCAL_EXPEDICAO").AsString() != "M";
}

// Called for each cell painted, so values come from DrawingField, the row being drawn, and not
// from the current row of Q_Romaneio. The colour has to be on the canvas before
// DefaultDrawColumnCell writes the text.
void TF_ExpedicaoNovo::DBGrid1DrawColumnCell(ui::Component*, const ui::Rect& rect, int data_col, ui::GridColumn& column,
                                             ui::GridDrawState state) {
  // Marked rows are kept as bookmarks; each is turned into a row number to compare with the row
  // being painted. The loop stops at the first match and is skipped when the grid has no source.
  ui::RowSource* linhas = DBGrid1->Source();
  bool marcada = false;
  for (int i = 0; linhas && !marcada && i < DBGrid1->SelectedRows().Count(); ++i)
    marcada =
        DBGrid1->DrawingRow() >= 0 && linhas->RowOfBookmark(DBGrid1->SelectedRows().Items(i)) == DBGrid1->DrawingRow();
  if (((state & ui::gdSelected) && (state & ui::gdFocused)) || marcada) {
    DBGrid1->Canvas().font_color = ui::colors::White;
  } else {
    const int pedidos = DBGrid1->DrawingField("PEDIDOS")->AsInteger();
    const int expedidos = DBGrid1->DrawingField("EXPEDIDOS")->AsInteger();
    const int faturados = DBGrid1->DrawingField("FATURADOS")->AsInteger();
    const int lotes = DBGrid1->DrawingField("TEM_ITEM_LOTE")->AsInteger();
    // Repeats the tests of SITUACAO in the SQL, in the same order, so colour and status agree;
    // change both together. With 3 orders, 3 shipped gives green, 0 shipped and no lots black, 1
    // shipped blue.
    if (pedidos == expedidos || pedidos == faturados)
      DBGrid1->Canvas().font_color = ui::colors::Green;
    else if (expedidos == 0 && lotes <= 0)
      DBGrid1->Canvas().font_color = ui::colors::Black;
    else
      DBGrid1->Canvas().font_color = ui::colors::Blue;
  }
  DBGrid1->DefaultDrawColumnCell(rect, data_col, column, state);
}

void TF_ExpedicaoNovo::DBGrid1TitleClick(ui::GridColumn& column) { OrdenaGridPeloTitulo(DBGrid1, column); }

// Builds a comma-separated list of keys, such as "1051,1049" for two marked rows, and opens the
// report after it. The comma goes in before every key but the first, which relies on clausula_in
// being cleared at the start. With nothing marked, Selecionados aborts and no report opens.
void TF_ExpedicaoNovo::b_imprimirClick(ui::Component*) {
  clausula_in.clear();
  PercorreSelecionados(Selecionados(), [this] {
    if (!clausula_in.empty()) clausula_in += ",";
    clausula_in += Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsString();
  });
  AbreRelatorioExpedicao();
}

// The result is never empty: with no row marked it warns and aborts, so callers need no check of
// their own.
std::vector<data::Bookmark> TF_ExpedicaoNovo::Selecionados() {
  std::vector<data::Bookmark> marcadas = DBGrid1->SelectedBookmarks();
  if (marcadas.empty()) {
    ui::MessageDlg("ATENÇÃO: É necessário selecionar o(s) romaneio(s) !", ui::MsgDlgType::Information, ui::mbOK);
    DBGrid1->SetFocus();
    rtl::Abort();
  }
  return marcadas;
}

// Calls cada once for each marked row, with Q_Romaneio standing on it. The callback must leave the
// cursor there, as moving it would make the loop skip or repeat rows. AfterScroll is taken off
// because it would run a query for every row passed, marked or not.
void TF_ExpedicaoNovo::PercorreSelecionados(const std::vector<data::Bookmark>& marcadas,
                                            const std::function<void()>& cada) {
  auto depois_da_rolagem = std::move(Q_Romaneio.AfterScroll);
  Q_Romaneio.AfterScroll = nullptr;
  Q_Romaneio.DisableControls();
  // Restores the controls and the handler in its destructor, so this also happens when cada throws
  // or aborts. It holds a reference to depois_da_rolagem, which is declared earlier and therefore
  // outlives it.
  struct Restaura {
    TF_ExpedicaoNovo* f;
    std::function<void(data::DataSet&)>& h;
    ~Restaura() {
      f->Q_Romaneio.EnableControls();
      f->Q_Romaneio.AfterScroll = std::move(h);
    }
  } restaura{this, depois_da_rolagem};
  // Walks the whole result instead of jumping to the bookmarks, so rows are handled in grid order
  // whatever the order in which they were marked.
  for (Q_Romaneio.First(); !Q_Romaneio.Eof(); Q_Romaneio.Next())
    if (std::find(marcadas.begin(), marcadas.end(), Q_Romaneio.GetBookmark()) != marcadas.end()) cada();
  Q_Romaneio.First();
}

// Rereads the lists and returns to the same one. The key is copied before Close, as the row is
// gone afterwards. A list that no longer fits the filters is not found by Locate, and the cursor
// stays where opening left it.
void TF_ExpedicaoNovo::RecarregaRomaneio() {
  const rtl::Variant atual = Q_Romaneio.Active() && !Q_Romaneio.IsEmpty()
                                 ? Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").Value()
                                 : rtl::Variant::Null();
  Q_Romaneio.Close();
  Q_Romaneio.Open();
  if (!Q_Romaneio.IsEmpty() && !atual.IsNull()) Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", atual);
}

// Writes to porta only if the station has a row for this company; otherwise the caller's value
// stands. The station name is compared as passed, without conversion to capitals.
void TF_ExpedicaoNovo::PortaImpressoraEstacao(std::string_view estacao, int empresa, std::string& porta) {
  data::Query q(core::Databases());
  NaBase(q);
  q.SQL().Add("SELECT /*PRG #7842*/ PORTA_IMPRESSORA_1 FROM MORVO_PCP.PARAMETRO_BALANCA");
  q.SQL().Add(" WHERE ESTACAO = :ESTACAO AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q.ParamByName("ESTACAO").SetAsString(std::string(estacao));
  q.ParamByName("CODIGO_EMPRESA").SetAsInteger(empresa);
  q.Open();
  if (!q.IsEmpty()) porta = q.FieldByName("PORTA_IMPRESSORA_1").AsString();
}

// A list counts as ended when none of its items has EXPEDIDO = 0, so one without items is ended as
// well. Orders are taken in whatever status, while the PEDIDOS count leaves out 'C'. COUNT returns
// a row even when nothing matches, so the field can be read without testing for an empty result.
bool TF_ExpedicaoNovo::ExpedicaoEncerrada(double sequencial_romaneio) {
  data::Query q(core::Databases());
  NaBase(q);
  q.SQL().Add("SELECT /*PRG #7842*/ COUNT(*) ABERTOS FROM MORVO_VEN.ITEM_PEDIDO I");
  q.SQL().Add("  JOIN MORVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO");
  q.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND I.EXPEDIDO = 0");
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(sequencial_romaneio);
  q.Open();
  return q.FieldByName("ABERTOS").AsInteger() == 0;
}
