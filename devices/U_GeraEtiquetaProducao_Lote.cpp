// What a label job records: the box row with what goes with it, the
// slaughter-lot links, the shelf position, the slaughter record marked as
// printed; and the undo of a label that could not be finished.
#include <cmath>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "devices/U_GeraEtiquetaProducao_interno.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using etiqueta_interno::Consulta;
using etiqueta_interno::Vincular;

namespace {

using data::FieldType;

// Numero binds a plain double, so 0 is stored as 0. The overload for variants passes a null
// through Vincular as a typed null, and NuloSeZero is the choice where 0 means no value.
void Numero(data::Query& q, const char* nome, double v) { q.ParamByName(nome).SetAsFloat(v); }
// A number, or null when the variant is.
void Numero(data::Query& q, const char* nome, const rtl::Variant& v) { Vincular(q, nome, FieldType::Float, v); }
// A number, or null when it is 0.
void NuloSeZero(data::Query& q, const char* nome, double v) {
  // A 0 becomes a null typed as Float, and any other value passes unchanged: 0 is stored as null,
  // 7 as 7.
  Vincular(q, nome, FieldType::Float, v == 0 ? rtl::Variant::Null() : rtl::Variant(v));
}
// The variant form turns null, empty and 0 alike into null. The null test comes first so that
// AsDouble is asked only of a variant that holds something.
void NuloSeZero(data::Query& q, const char* nome, const rtl::Variant& v) {
  Numero(q, nome, v.IsNullOrEmpty() || v.AsDouble() == 0 ? rtl::Variant::Null() : v);
}
// Binds the date as given, time included. Where only the day must be kept, the SQL text applies
// TRUNC itself.
void Data(data::Query& q, const char* nome, const rtl::Variant& v) { Vincular(q, nome, FieldType::DateTime, v); }
void Texto(data::Query& q, const char* nome, const std::string& v) { q.ParamByName(nome).SetAsString(v); }

}  // namespace

// Records one box and what hangs from it, in a fixed order: the box row, the replaced box, the
// internal labels, the automatic production row. The later steps use the key drawn for the first.
// A failure in any of them shows a message, cancels the label with motive "05-" and ends the whole
// job through FimDoTrabalho.
void TGeraEtiquetaTesteira::GravarLoteEntrada() {
  TEtiqueta& e = etiqueta;
  e.idLoteEntradaGerado = rtl::Variant::Null();  // never an earlier label's box
  // These two fields tell CancelarEtiqueta whether this label touched a replaced box and which
  // account row it wrote. They are cleared before any step can fail, so an undo never acts on what
  // an earlier label left in them.
  reprocessouAnterior = false;
  idContaCorrenteReprocesso = rtl::Variant::Null();
  try {
    // A box without number cannot be found again: nothing is recorded.
    if (e.numeroCaixa.empty())
      throw rtl::Exception("Número da caixa não gerado! Verifique os parâmetros de número de etiqueta da empresa.");
    // The key is drawn before the insert and kept in the label, because the links, the shelf
    // position and the undo all find the box by it and not by its number.
    e.idLoteEntradaGerado = rtl::Variant(ProximoValorSequencia("MORVO_PCP.SQ_LOTE_ENTRADA"));
    // TRUNC drops the time from the production, validity and printing dates, so 2026-03-01 10:30
    // is stored as 2026-03-01 00:00. DATA_ABATE and DATA_CONGELAMENTO go in as bound. Every
    // parameter named in VALUES needs its binding below.
    auto q = Consulta(
        dataBaseNameThread,
        "INSERT INTO MORVO_PCP.LOTE_ENTRADA (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso,"
        " tipo_movimento, especie_movimento, id_parametro_lote, data_validade, quantidade, tipo_embalagem, tara_total,"
        " reimpressao, producao, reprocessamento, tara_embalagem, tara_caixa, id_tabela_pcp, id_idioma,"
        " id_item_tabela_pcp, data_impressa, data_abate, id_lote_anterior, data_congelamento, sexo, codigo_sif,"
        " id_local_producao, id_linha_producao, id_ordem_venda, id_pallet, nome_terminal, peso_padrao_real,"
        " ID_PROCESSO, AGRUPARPROCESSO, UTILIZA_PROCESSO_PRODUCAO, QTDE_VARA, ID_RECIPIENTE_INDUSTRIAL,"
        " TARA_TOTAL_VARA, PESO_RECIPIENTE, ID_RECEPCAO_ORIGEM, ID_RASTREIO_ORIGEM)"
        " VALUES (:ID_LOTE_ENTRADA, :NUMERO_CAIXA, TRUNC(:DATA_PRODUCAO), :SEQUENCIAL_PRODUTO, :PESO,"
        " :TIPO_MOVIMENTO, :ESPECIE_MOVIMENTO, :ID_PARAMETRO_LOTE, TRUNC(:DATA_VALIDADE), :QUANTIDADE,"
        " :TIPO_EMBALAGEM, :TARA_TOTAL, :REIMPRESSAO, :PRODUCAO, :REPROCESSAMENTO, :TARA_EMBALAGEM, :TARA_CAIXA,"
        " :ID_TABELA_PCP, :ID_IDIOMA, :ID_ITEM_TABELA_PCP, TRUNC(:DATA_IMPRESSA), :DATA_ABATE, :ID_LOTE_ANTERIOR,"
        " :DATA_CONGELAMENTO, :SEXO, :CODIGO_SIF, :ID_LOCAL_PRODUCAO, :ID_LINHA_PRODUCAO, :ID_ORDEM_VENDA,"
        " :ID_PALLET, :NOME_TERMINAL, :PESO_PADRAO_REAL, :ID_PROCESSO, :AGRUPARPROCESSO,"
        " :UTILIZA_PROCESSO_PRODUCAO, :QTDE_VARA, :ID_RECIPIENTE_INDUSTRIAL, :TARA_TOTAL_VARA, :PESO_RECIPIENTE,"
        " :ID_RECEPCAO_ORIGEM, :ID_RASTREIO_ORIGEM)");
    Numero(*q, "ID_LOTE_ENTRADA", e.idLoteEntradaGerado);
    Texto(*q, "NUMERO_CAIXA", e.numeroCaixa);
    q->ParamByName("DATA_PRODUCAO").SetAsDateTime(e.dataProducao);
    Numero(*q, "SEQUENCIAL_PRODUTO", e.sequencialProduto);
    Numero(*q, "PESO", e.pesoLiquido);
    Numero(*q, "TIPO_MOVIMENTO", e.tipoMovimento);
    Texto(*q, "ESPECIE_MOVIMENTO", e.especieMovimento);
    Numero(*q, "ID_PARAMETRO_LOTE", e.idParametroLote);
    q->ParamByName("DATA_VALIDADE").SetAsDateTime(e.dataValidade);
    q->ParamByName("QUANTIDADE").SetAsInteger(e.qtdPC);
    Numero(*q, "TIPO_EMBALAGEM", e.tipoEmbalagem);
    Numero(*q, "TARA_TOTAL", e.tara);
    q->ParamByName("REIMPRESSAO").SetAsInteger(e.reimpressao);
    q->ParamByName("PRODUCAO").SetAsInteger(e.producao);
    q->ParamByName("REPROCESSAMENTO").SetAsInteger(e.reprocessamento);
    Numero(*q, "TARA_EMBALAGEM", e.taraEmbalagem);
    Numero(*q, "TARA_CAIXA", e.taraCaixa);
    Numero(*q, "ID_TABELA_PCP", e.idTabelaPcp);
    // The language keeps whatever type its variant has, unlike the ids bound as Float. The next
    // line clears the parameter again when the variant is null or empty.
    q->ParamByName("ID_IDIOMA").SetValue(e.idIdioma);
    if (e.idIdioma.IsNullOrEmpty()) q->ParamByName("ID_IDIOMA").Clear();
    Numero(*q, "ID_ITEM_TABELA_PCP", e.idItemTabelaPcp);
    q->ParamByName("DATA_IMPRESSA").SetAsDateTime(e.dataImpressa);
    Data(*q, "DATA_ABATE", e.dataAbate);
    Numero(*q, "ID_LOTE_ANTERIOR", e.idLoteAnteriorRep);
    Data(*q, "DATA_CONGELAMENTO", e.dataCongelamento);
    // A null variant is replaced by empty text, so AsString is called only when there is a value.
    Texto(*q, "SEXO", e.sexo.IsNullOrEmpty() ? "" : e.sexo.AsString());
    Texto(*q, "CODIGO_SIF", e.codigoSif);
    Numero(*q, "ID_LOCAL_PRODUCAO", e.idLocalProducao);
    Numero(*q, "ID_LINHA_PRODUCAO", e.idLinhaProducao);
    Numero(*q, "ID_ORDEM_VENDA", e.idOrdemVenda);
    Numero(*q, "ID_PALLET", e.idPallet);
    Texto(*q, "NOME_TERMINAL", e.nomeTerminal);
    // For this column and the process, container and origin ids, 0 stands for no value and is
    // stored as null. The ids bound with Numero keep a 0 as it is.
    NuloSeZero(*q, "PESO_PADRAO_REAL", e.pesoPadraoReal);
    NuloSeZero(*q, "ID_PROCESSO", e.idProcesso);
    Texto(*q, "AGRUPARPROCESSO", e.agruparProcesso);
    q->ParamByName("UTILIZA_PROCESSO_PRODUCAO").SetAsInteger(e.utilizaProcessoProducao ? 1 : 0);
    Numero(*q, "QTDE_VARA", e.qtdeVara);
    NuloSeZero(*q, "ID_RECIPIENTE_INDUSTRIAL", e.idRecipienteIndustrial);
    Numero(*q, "TARA_TOTAL_VARA", e.taraTotalVara);
    Numero(*q, "PESO_RECIPIENTE", e.pesoRecipiente);
    NuloSeZero(*q, "ID_RECEPCAO_ORIGEM", e.idRecepcaoOrigem);
    NuloSeZero(*q, "ID_RASTREIO_ORIGEM", e.idRastreioOrigem);
    q->ExecSQL();

    // Only a value of exactly 1 means that this box replaces another. The block loops over the box
    // with key idLoteAnteriorRep; when there is none, the loop body does not run and no account
    // key comes back. The warehouse is the box's own or, failing that, the one of the product's
    // material. CURRVAL is read in the same session straight after INCLUIR, so it gives that
    // call's key and not one drawn by another session.
    if (e.reprocessamento == 1) {
      // The replaced box leaves stock; the account row's key is kept so that
      // undoing this label removes exactly that row.
      auto r = Consulta(
          dataBaseNameThread,
          "BEGIN\n"
          "  FOR REG IN (SELECT LE.ID_LOTE_ENTRADA, LE.SEQUENCIAL_PRODUTO,\n"
          "                     NVL(LE.CODIGO_ALMOXARIFADO, M.CODIGO_ALMOXARIFADO) CODIGO_ALMOXARIFADO,\n"
          "                     LE.NUMERO_CAIXA, LE.DATA_PRODUCAO, LE.PESO, LE.TIPO_MOVIMENTO, LE.ESPECIE_MOVIMENTO\n"
          "                FROM MORVO_PCP.LOTE_ENTRADA LE\n"
          "                JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO\n"
          "                LEFT JOIN MORVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
          "               WHERE LE.ID_LOTE_ENTRADA = :ID_LOTE_ANTERIOR) LOOP\n"
          "    UPDATE MORVO_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 1, CANCELADO = 1\n"
          "     WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;\n"
          "    MORVO_PCP.PKG_CONTA_CORRENTE_LOTE.INCLUIR(REG.ID_LOTE_ENTRADA, NULL, NULL, NULL, NULL, NULL,\n"
          "      REG.SEQUENCIAL_PRODUTO, REG.CODIGO_ALMOXARIFADO, REG.NUMERO_CAIXA, REG.DATA_PRODUCAO, REG.PESO,\n"
          "      REG.ID_LOTE_ENTRADA, REG.TIPO_MOVIMENTO, REG.ESPECIE_MOVIMENTO, NULL, 'S', 0);\n"
          "    SELECT MORVO_PCP.SQ_CONTA_CORRENTE_LOTE.CURRVAL INTO :ID_CONTA FROM DUAL;\n"
          "  END LOOP;\n"
          "END;");
      Numero(*r, "ID_LOTE_ANTERIOR", e.idLoteAnteriorRep);
      // ID_CONTA comes back from the block, so it needs a direction and a type before ExecSQL. It
      // starts cleared, since the block assigns it only inside the loop.
      r->ParamByName("ID_CONTA").SetDirection(data::ParamDirection::Output);
      r->ParamByName("ID_CONTA").SetDataType(FieldType::Float);
      r->ParamByName("ID_CONTA").Clear();
      r->ExecSQL();
      idContaCorrenteReprocesso = r->ParamByName("ID_CONTA").Value();
      // The flag follows the returned key and not the request: with no previous box found it stays
      // false, and CancelarEtiqueta leaves the marks and the account alone.
      reprocessouAnterior = !idContaCorrenteReprocesso.IsNullOrEmpty();
    }

    // The caller's query is used only inside Synchronize. Its ids are copied out first, so the
    // updates run on this job's connection without holding the query. The loop below counts on
    // Synchronize returning only after the lambda has filled the vector. A query that is not
    // active gives no ids and is not opened here.
    if (e.Q_EtiquetaInterna) {
      std::vector<rtl::Variant> internas;
      Synchronize([&] {
        data::Query* qi = e.Q_EtiquetaInterna;
        if (!qi->Active()) return;
        for (qi->First(); !qi->Eof(); qi->Next()) internas.push_back(qi->FieldByName("ID").Value());
      });
      for (const rtl::Variant& id : internas) {
        auto u = Consulta(dataBaseNameThread,
                          "UPDATE MORVO_PCP.ETIQUETA_INTERNA SET ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA"
                          " WHERE ID_ETIQUETA_INTERNA = :ID_ETIQUETA_INTERNA");
        Numero(*u, "ID_LOTE_ENTRADA", e.idLoteEntradaGerado);
        Numero(*u, "ID_ETIQUETA_INTERNA", id);
        u->ExecSQL();
      }
      // Closing and opening again makes the caller's query show the links just written. The active
      // test is repeated because this is a separate visit to the query.
      Synchronize([&] {
        data::Query* qi = e.Q_EtiquetaInterna;
        if (!qi->Active()) return;
        qi->Close();
        qi->Open();
      });
    }

    // The row notes the box as if it had been read from a line. Its text joins the pre-label
    // reading, the pieces with at least two digits and the weight times 1000: "ABC", 4 and 12.5
    // give "ABC%04%12500g".
    if (e.geraProducaoAutomatica) {
      const double id = ProximoValorSequencia("morvo_pcp.sq_producao_automatica");
      // The caller's pre-label text is kept for every label of the job.
      const std::string plc = e.PreEtiquetasLeitura + "%" + rtl::FormatFloat("00", e.PreEtiquetaQtdePecas) + "%" +
                              rtl::FloatToStr(e.pesoLiquido * 1000) + "g";
      auto a = Consulta(dataBaseNameThread,
                        "INSERT INTO morvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao,"
                        " id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc,"
                        " mensagem_erro, id_tabela_pcp, origem_automatica)"
                        " VALUES (:ID, :ID_LINHA_PRODUCAO, :ID_PRE_ETIQUETA, :ID_LOTE_ENTRADA, :DATA_PRODUCAO,"
                        " SYSDATE, USER, :STRING_PLC, :MENSAGEM_ERRO, :ID_TABELA_PCP, 0)");
      Numero(*a, "ID", id);
      Numero(*a, "ID_LINHA_PRODUCAO", e.idLinhaProducao);
      Numero(*a, "ID_PRE_ETIQUETA", e.PreEtiquetaID);
      Numero(*a, "ID_LOTE_ENTRADA", e.idLoteEntradaGerado);
      // SetAsDate binds the day alone, as the insert has no TRUNC of its own: 10:30 on 2026-03-01
      // is stored as midnight.
      a->ParamByName("DATA_PRODUCAO").SetAsDate(e.dataProducao);
      Texto(*a, "STRING_PLC", plc);
      Texto(*a, "MENSAGEM_ERRO", "Gerado Lote Entrada (Saída de Produção)");
      Numero(*a, "ID_TABELA_PCP", e.idTabelaPcp);
      a->ExecSQL();
    }
  } catch (const std::exception& erro) {
    // The text is built once, so that the user's message and the motive stored with the
    // cancellation agree.
    const std::string m = "Problemas ao gerar Etiqueta Testeira! \r" + std::string(erro.what());
    Mensagem(m, 12);
    CancelarEtiqueta("05-" + m);
    // Thrown from inside the handler, so this same catch does not take it again. It leaves the
    // method and stops the job, and further labels asked for in it are not attempted.
    throw etiqueta_interno::FimDoTrabalho{};
  }
}

// Links the slaughter lots to the box in idLoteEntradaGerado, so GravarLoteEntrada must have run
// for this label first. A label that did not pass its checks returns before the list is taken
// over.
void TGeraEtiquetaTesteira::GravarLotesAbate() {
  if (!validouEtq || !etiqueta.listaLoteAbate) return;
  // The job owns the list from here on: later labels link nothing.
  std::unique_ptr<TListaLoteAbate> lista(etiqueta.listaLoteAbate);
  // The raw pointer is cleared as soon as the unique_ptr holds the list, so it cannot be freed
  // twice. The next label of the job finds null and returns at the top.
  etiqueta.listaLoteAbate = nullptr;
  try {
    // Entries without a lot are skipped. For the rest, the update adds to an existing link and the
    // insert runs only when no row was touched: lot 10 with 3 pieces and then with 2 ends as one
    // link with 5. The key is drawn before the update, so an entry that only adds also uses up a
    // sequence value.
    for (auto& [texto, lote] : lista->itens) {
      if (!lote) continue;
      auto q = Consulta(dataBaseNameThread,
                        "DECLARE\n"
                        "  V_ID NUMBER;\n"
                        "BEGIN\n"
                        "  SELECT MORVO_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE.NEXTVAL INTO V_ID FROM DUAL;\n"
                        "  UPDATE MORVO_PCP.LOTE_ENTRADA_LOTE_ABATE\n"
                        "     SET QUANTIDADE_PECA = NVL(QUANTIDADE_PECA, 0) + :QUANTIDADE_PECA\n"
                        "   WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA AND ID_LOTE_ABATE = :ID_LOTE_ABATE;\n"
                        "  IF SQL%ROWCOUNT = 0 THEN\n"
                        "    INSERT INTO MORVO_PCP.LOTE_ENTRADA_LOTE_ABATE\n"
                        "      (ID_LOTE_ENTRADA_LOTE_ABATE, ID_LOTE_ENTRADA, ID_LOTE_ABATE, QUANTIDADE_PECA)\n"
                        "    VALUES (V_ID, :ID_LOTE_ENTRADA, :ID_LOTE_ABATE, :QUANTIDADE_PECA);\n"
                        "  END IF;\n"
                        "END;");
      Numero(*q, "QUANTIDADE_PECA", lote->quantidadePeca);
      Numero(*q, "ID_LOTE_ENTRADA", etiqueta.idLoteEntradaGerado);
      Numero(*q, "ID_LOTE_ABATE", lote->idLoteAbate);
      q->ExecSQL();
      // Each entry is freed once its link is written; the list itself goes when the method ends.
      lote.reset();
    }
  } catch (const std::exception& erro) {
    // Frees the remaining entries before the message is shown and the label is cancelled.
    lista.reset();
    const std::string m = "Problemas ao gerar Etiqueta Testeira! \r" + std::string(erro.what());
    Mensagem(m, 12);
    CancelarEtiqueta("06-" + m);
    throw etiqueta_interno::FimDoTrabalho{};
  }
}

// Puts the recorded box on a free position: kind "P" uses the shelves of the product, "A" those
// without a product, and other kinds return true with nothing done. Everything happens in one
// block sent to the database. False means only that the block failed and the label was cancelled.
// Finding no free position is not a failure: V_ID stays null, no position is written and the
// result is true.
bool TGeraEtiquetaTesteira::AlocarPrateleira() {
  const std::string tipo = etiqueta.tipoPrateleira;
  if (tipo != "P" && tipo != "A") return true;
  // The shelves in use: the product's, or the loose ones. The texts are the
  // program's own; the product is bound.
  const bool produto = tipo == "P";
  // Builds the same shelf condition for either alias. The inner queries use P2 so that they can
  // compare their shelf number with P of the outer one.
  auto escopo = [&](const char* p) {
    return std::string(p) + (produto ? ".SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO" : ".SEQUENCIAL_PRODUTO IS NULL");
  };
  const std::string posicoes =
      " FROM MORVO_PCP.ITEM_PRATELEIRA IP JOIN MORVO_PCP.PRATELEIRA P ON P.ID_PRATELEIRA = IP.ID_PRATELEIRA WHERE " +
      escopo("P");
  const std::string posicoes2 =
      " FROM MORVO_PCP.ITEM_PRATELEIRA IP2 JOIN MORVO_PCP.PRATELEIRA P2 ON P2.ID_PRATELEIRA = IP2.ID_PRATELEIRA"
      " WHERE " +
      escopo("P2");
  // Product shelves are filled by corridor and shelf number; loose ones simply by position key.
  const std::string ordem =
      produto ? " ORDER BY P.CORREDOR, P.NUMERO_PRATELEIRA, IP.ID_ITEM_PRATELEIRA" : " ORDER BY IP.ID_ITEM_PRATELEIRA";
  // While no shelf is full, the box goes to an order one above the highest occupied in the whole
  // group, so with only order 2 taken the next is 3 and the gap at 1 stays. Once a shelf number
  // has its last position taken, the lowest empty order of each number competes and the first by
  // corridor wins, which fills gaps. MAX around the single-row query always returns a row, so
  // finding nothing gives null instead of raising. The COMMIT also makes earlier work of this
  // transaction permanent.
  const std::string sql =
      "DECLARE\n"
      "  V_CHEIA NUMBER;\n"
      "  V_ID NUMBER;\n"
      "BEGIN\n"
      // Full when, for some shelf number, its last position holds a box.
      "  SELECT COUNT(*) INTO V_CHEIA" +
      posicoes + " AND IP.ID_LOTE_ENTRADA IS NOT NULL AND IP.ID_ITEM_PRATELEIRA = (SELECT MAX(IP2.ID_ITEM_PRATELEIRA)" +
      posicoes2 +
      " AND P2.NUMERO_PRATELEIRA = P.NUMERO_PRATELEIRA);\n"
      "  IF V_CHEIA > 0 THEN\n"
      "    SELECT MAX(X.ID) INTO V_ID FROM (SELECT IP.ID_ITEM_PRATELEIRA ID" +
      posicoes + " AND IP.ID_LOTE_ENTRADA IS NULL AND IP.ORDEM = (SELECT MIN(IP2.ORDEM)" + posicoes2 +
      " AND IP2.ID_LOTE_ENTRADA IS NULL AND P2.NUMERO_PRATELEIRA = P.NUMERO_PRATELEIRA) ORDER BY P.CORREDOR,"
      " P.NUMERO_PRATELEIRA, IP.ID_ITEM_PRATELEIRA FETCH FIRST 1 ROWS ONLY) X;\n"
      "  ELSE\n"
      "    SELECT MAX(X.ID) INTO V_ID FROM (SELECT IP.ID_ITEM_PRATELEIRA ID" +
      posicoes + " AND IP.ID_LOTE_ENTRADA IS NULL AND IP.ORDEM = (SELECT NVL(MAX(IP2.ORDEM), 0) + 1" + posicoes2 +
      " AND IP2.ID_LOTE_ENTRADA IS NOT NULL)" + ordem +
      " FETCH FIRST 1 ROWS ONLY) X;\n"
      "  END IF;\n"
      "  IF V_ID IS NOT NULL THEN\n"
      "    UPDATE MORVO_PCP.ITEM_PRATELEIRA SET ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA WHERE ID_ITEM_PRATELEIRA = V_ID;\n"
      "  END IF;\n"
      "  COMMIT;\n"
      "END;";
  try {
    auto q = Consulta(dataBaseNameThread, sql);
    // The parameter exists in the text only for kind "P"; the loose shelves are tested with IS
    // NULL and have nothing to bind.
    if (produto) Numero(*q, "SEQUENCIAL_PRODUTO", etiqueta.sequencialProduto);
    // The box this label recorded, never another with the same number.
    Numero(*q, "ID_LOTE_ENTRADA", etiqueta.idLoteEntradaGerado);
    q->ExecSQL();
    return true;
  } catch (const std::exception& erro) {
    // Unlike the recording steps, a failed shelf shows no message and throws nothing. The label is
    // cancelled with motive "01-" and the caller learns of it from the false.
    CancelarEtiqueta("01-" + std::string(erro.what()));
    return false;
  }
}

// Takes back what the label wrote: shelf position, box row, marks on the replaced box.
// AlocarPrateleira may already have committed, so the undo writes the opposite changes instead of
// rolling back. Each step follows the label's own settings.
void TGeraEtiquetaTesteira::CancelarEtiqueta(const std::string& motivo) {
  if (etiquetaCancelada) return;  // once per label
  // Set before the work starts, so a second call for the same label does nothing, even if the
  // first one stopped half way.
  etiquetaCancelada = true;
  const TEtiqueta& e = etiqueta;
  bool desfez = false;
  if (e.atualizaPrateleira) {
    // Frees the position by the box key. When no position was taken, or the key is null because no
    // box was recorded, the update matches no row.
    auto q = Consulta(dataBaseNameThread,
                      "UPDATE MORVO_PCP.ITEM_PRATELEIRA SET ID_LOTE_ENTRADA = NULL WHERE ID_LOTE_ENTRADA = :ID");
    Numero(*q, "ID", e.idLoteEntradaGerado);
    q->ExecSQL();
    desfez = true;
  }
  if (e.geraLoteEntrada) {
    // The package variables tell whatever reacts to the delete that this is a cancelled print, and
    // why. They live as long as the session, so the flag must return to 0 on both paths; otherwise
    // later deletes on this connection would also count as cancellations. RAISE hands the error on
    // after the reset.
    auto q = Consulta(dataBaseNameThread,
                      "BEGIN\n"
                      "  MORVO_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO := 1;\n"
                      "  MORVO_PCP.PKG_LOTE_ENTRADA.V_MOTIVO_NAO_IMPRESSAO := :MOTIVO;\n"
                      "  DELETE MORVO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID;\n"
                      "  MORVO_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO := 0;\n"
                      "EXCEPTION\n"
                      "  WHEN OTHERS THEN\n"
                      "    MORVO_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO := 0;\n"
                      "    RAISE;\n"
                      "END;");
    Texto(*q, "MOTIVO", motivo);
    Numero(*q, "ID", e.idLoteEntradaGerado);
    q->ExecSQL();
    desfez = true;
  }
  if (e.reprocessamento == 1) {
    // Only what this label did to the replaced box is undone: its marks and
    // the account row it wrote.
    if (reprocessouAnterior) {
      auto q = Consulta(dataBaseNameThread,
                        "BEGIN\n"
                        "  UPDATE MORVO_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 0, CANCELADO = 0\n"
                        "   WHERE ID_LOTE_ENTRADA = :ID_LOTE_ANTERIOR;\n"
                        "  DELETE MORVO_PCP.CONTA_CORRENTE_LOTE WHERE ID_CONTA_CORRENTE_LOTE = :ID_CONTA;\n"
                        "END;");
      Numero(*q, "ID_LOTE_ANTERIOR", e.idLoteAnteriorRep);
      Numero(*q, "ID_CONTA", idContaCorrenteReprocesso);
      q->ExecSQL();
      // The marks and the account row are gone, so the record that this label made them goes too.
      reprocessouAnterior = false;
    }
    desfez = true;
  }
  // The undo is made permanent only when one of the branches above ran. A job that only prints
  // sends no COMMIT, so the caller's open transaction stays as it was.
  if (desfez) Consulta(dataBaseNameThread, "BEGIN\n  COMMIT;\nEND;")->ExecSQL();
}

// Marks the animal's slaughter records as printed. Records match on the first four characters of
// the badge, the slaughter date and the company, so badge 1234Z also reaches 1234A and 1234B. It
// does not commit.
void TGeraEtiquetaTesteira::MarcarImpressaoAbate() {
  const TEtiqueta& e = etiqueta;
  const std::string registros =
      " WHERE SUBSTR(CRACHA, 1, 4) = SUBSTR(:CRACHA, 1, 4) AND DATA_ABATE = :DATA_ABATE"
      " AND CODIGO_EMPRESA = :CODIGO_EMPRESA";
  std::unique_ptr<data::Query> q;
  if (e.seta2ViaImpressa) {
    // A second copy is noted only on records already marked as printed, together with the database
    // user. When none of them is, ROWCOUNT is 0 and the label counts as the first print instead.
    q = Consulta(dataBaseNameThread,
                 "BEGIN\n"
                 "  UPDATE MORVO_PEC.REGISTRO_ABATE SET SEGUNDA_VIA = 1, USUARIO_SEGUNDA_VIA = TRIM(USER)" +
                     registros +
                     " AND NVL(IMPRIMIU, 0) = 1;\n"
                     "  IF SQL%ROWCOUNT = 0 THEN\n"
                     "    UPDATE MORVO_PEC.REGISTRO_ABATE SET IMPRIMIU = 1" +
                     registros +
                     ";\n"
                     "  END IF;\n"
                     "END;");
  } else {
    q = Consulta(dataBaseNameThread, "UPDATE MORVO_PEC.REGISTRO_ABATE SET IMPRIMIU = 1" + registros);
  }
  // Both branches use the same three names, so they are bound once here. In the second-copy block
  // each name occurs in two updates and takes the same value in both.
  Texto(*q, "CRACHA", e.cracha);
  Data(*q, "DATA_ABATE", e.dataAbate);
  Numero(*q, "CODIGO_EMPRESA", e.codigoEmpresa);
  q->ExecSQL();
}
