// Printing a label of a job: the layout row, and a ZPL layout through the
// label engine with the job's label parameters.
#include <cmath>
#include <functional>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/U_EtiquetaZPL.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "devices/U_GeraEtiquetaProducao_interno.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using etiqueta_interno::Consulta;

namespace {

using data::FieldType;

// A null or empty variant stays null; anything else as a number.
rtl::Variant NumeroOuNulo(const rtl::Variant& v) { return v.IsNullOrEmpty() ? rtl::Variant::Null() : v; }

}  // namespace

// Prints the job's main or secondary layout and picks the path by the layout row: NOVO_LAYOUT 1
// goes to the label engine, 0 or null to the file of the older layouts.
bool TGeraEtiquetaTesteira::ImprimirEtiqueta(bool secundaria) {
  double id = etiqueta.idLayoutImpressao;
  if (secundaria) {
    // Without a secondary layout there is nothing to print, which counts as success and leaves
    // etiquetaImpressa as the main label set it.
    if (std::trunc(etiqueta.idLayoutImpressaoSecundaria) <= 0) return true;
    id = etiqueta.idLayoutImpressaoSecundaria;
  }
  auto layout = Consulta(dataBaseNameThread,
                         "SELECT ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT FROM MORVO_VEN.LAYOUT_EXP"
                         " WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP");
  layout->ParamByName("ID_LAYOUT_EXP").SetAsFloat(id);
  layout->Open();
  if (layout->IsEmpty()) {
    Mensagem("Verifique a existência do Layout Informado(" + rtl::FloatToStr(id) + ")!", 20);
    // A layout that does not exist ends the whole job, not just this label, since the next labels
    // would ask for the same one.
    throw etiqueta_interno::FimDoTrabalho{};
  }
  const bool novo = !layout->FieldByName("NOVO_LAYOUT").IsNull() && layout->FieldByName("NOVO_LAYOUT").AsInteger() == 1;
  const std::string sqlLayout = layout->FieldByName("SQL").AsString();
  // Releases the layout query before printing, which may take long; the values needed later were
  // copied out above.
  layout.reset();
  if (novo) {
    etiquetaImpressa = ImprimirComMotor(id, sqlLayout);
  } else {
    etiquetaImpressa = ImprimirArquivo(id);
  }
  return etiquetaImpressa;
}

// The label parameters that the query text `sql` names, each with its type
// and value; older layouts (`novo` false) get the dates and companies their
// way and none of the new layouts' own names.
void TGeraEtiquetaTesteira::ParametrosDaEtiqueta(bool novo, const std::string& sql, TParametrosEtiquetaList& lista) {
  const TEtiqueta& e = etiqueta;
  // Company of the production line, or the job's own when there is no line. If the line has no
  // company, older layouts fall back to the job's while new layouts get null.
  auto empresaDaLinha = [&]() -> rtl::Variant {
    if (e.idLinhaProducao == 0) return NumeroOuNulo(e.codigoEmpresa);
    rtl::Variant v = BuscaValor("MORVO_PCP.LINHA_PRODUCAO", "CODIGO_EMPRESA", "ID_LINHA_PRODUCAO", "",
                                rtl::Variant(e.idLinhaProducao));
    if (v.IsNullOrEmpty() && !novo) return NumeroOuNulo(e.codigoEmpresa);
    return v;
  };
  // Key of the settings row for this terminal, compared in capitals and passed as text; null when
  // the terminal has no row.
  auto maquina = [&]() -> rtl::Variant {
    auto q = Consulta(dataBaseNameThread,
                      "SELECT ID_PARAMETRO_BALANCA FROM MORVO_PCP.PARAMETRO_BALANCA WHERE upper(ESTACAO) = :ESTACAO");
    q->ParamByName("ESTACAO").SetAsString(rtl::UpperCase(NomeTerminal()));
    q->Open();
    return q->IsEmpty() ? rtl::Variant::Null() : rtl::Variant(q->Fields(0).AsString());
  };
  // Which layouts may use a name: any layout, only new ones, or only internal labels on new ones.
  // A name used outside its group is left unbound here.
  enum Uso { Todos, SoNovo, SoInternaNova };
  struct Parametro {
    const char* nome;
    FieldType tipo;
    // A function instead of a value, so that the lookups behind MAQUINA and the company names run
    // only when the query asks for them.
    std::function<rtl::Variant()> valor;
    Uso uso = Todos;
  };
  const bool interna = e.etiquetaInterna && novo;
  // Some names depend on the kind of layout. DATA_VALIDADE loses its time of day for older
  // layouts, 45000.75 becoming 45000. EMPRESA is the product code as text on internal labels of
  // new layouts and the company number elsewhere. REPRESENTANTE and QUANTIDADE_ETIQUETAS both
  // carry the number of internal labels. A new entry needs the type its column expects, because
  // ImprimirArquivo binds with it.
  const Parametro tabela[] = {
      {"ID_LOTE_ENTRADA", FieldType::Float, [&] { return NumeroOuNulo(e.idLoteEntrada); }},
      {"NUMERO_CAIXA", FieldType::String, [&] { return rtl::Variant(e.numeroCaixa); }},
      {"ID_IDIOMA", FieldType::Float, [&] { return NumeroOuNulo(e.idIdioma); }},
      {"MAQUINA", FieldType::String, maquina},
      {"DATA_IMPRESSA", FieldType::DateTime, [&] { return rtl::Variant(e.dataImpressa); }},
      {"DATA_PRODUCAO", FieldType::DateTime, [&] { return rtl::Variant(e.dataProducao); }},
      {"DATA", FieldType::DateTime, [&] { return rtl::Variant(e.dataProducao); }, SoNovo},
      {"PESO", FieldType::Float, [&] { return rtl::Variant(e.pesoLiquido); }},
      {"NUMERO_LOTE", FieldType::Float, [&] { return rtl::Variant(e.numeroLote); }},
      {"DATA_VALIDADE", FieldType::DateTime,
       [&] { return rtl::Variant(novo ? e.dataValidade : rtl::DateTime{std::trunc(e.dataValidade.value)}); }},
      {"QUANTIDADE", FieldType::Float, [&] { return rtl::Variant(static_cast<double>(e.qtdPC)); }},
      {"CODIGO_PRODUTO", FieldType::String, [&] { return rtl::Variant(e.codigoProduto); }},
      {"TARA_CAIXA", FieldType::Float, [&] { return rtl::Variant(e.taraCaixa); }},
      {"TARA_EMBALAGEM", FieldType::Float, [&] { return rtl::Variant(e.taraEmbalagem); }},
      {"PESO_BRUTO", FieldType::Float, [&] { return rtl::Variant(e.pesoBruto); }},
      {"PESO_LIQUIDO", FieldType::Float, [&] { return rtl::Variant(e.pesoLiquido); }},
      {"SEQUENCIAL_PRODUTO", FieldType::Float, [&] { return rtl::Variant(e.sequencialProduto); }},
      {"CODIGO_EMPRESA", FieldType::Float, empresaDaLinha},
      {"EMPRESA", interna ? FieldType::String : FieldType::Float,
       [&] { return interna ? rtl::Variant(e.codigoProduto) : empresaDaLinha(); }},
      {"CLIENTE", FieldType::Float, [&] { return NumeroOuNulo(e.codigoCliente); }},
      {"CODIGO_FABRICA", FieldType::String, [&] { return rtl::Variant(e.codigoFabricaCodBar); }},
      {"PRODUTO_SIMILAR", FieldType::String, [&] { return e.codigoProdutoSimilar; }},
      {"SEQUENCIAL_PRODUTO_SIMILAR", FieldType::Float, [&] { return NumeroOuNulo(e.sequencialProdutoSimilar); }},
      {"ID_CARCACA_PESAGEM", FieldType::Float, [&] { return NumeroOuNulo(e.idCarcacaPesagem); }},
      {"CRACHA", FieldType::String, [&] { return rtl::Variant(e.cracha); }},
      {"DATA_ABATE", FieldType::DateTime, [&] { return e.dataAbate; }},
      {"EMPRESA_CONECTADA", FieldType::Float, [] { return EmpresaAtual(); }},
      {"ID_PALLET", FieldType::Float, [&] { return NumeroOuNulo(e.idPallet); }},
      {"ID_GANCHEIRA", FieldType::Float, [&] { return NumeroOuNulo(e.idGancheira); }},
      {"BANDA", FieldType::Integer, [&] { return rtl::Variant(e.banda); }},
      {"RASTREABILIDADE", FieldType::String, [&] { return rtl::Variant(e.rastreabilidade); }, SoNovo},
      {"ID_TABELA_PCP", FieldType::Float, [&] { return NumeroOuNulo(e.idTabelaPcp); }, SoNovo},
      {"ID_ITEM_TABELA_PCP", FieldType::Float, [&] { return NumeroOuNulo(e.idItemTabelaPcp); }, SoNovo},
      {"REPRESENTANTE", FieldType::Integer, [&] { return rtl::Variant(quantidadeEtiquetasInternas); }, SoInternaNova},
      {"QUANTIDADE_ETIQUETAS", FieldType::Integer, [&] { return rtl::Variant(quantidadeEtiquetasInternas); },
       SoInternaNova},
      {"CODIGO_BARRA", FieldType::String, [&] { return rtl::Variant(e.codigoBarrasEtiquetaInterna); }, SoInternaNova},
  };
  // Used only to find the parameter names in the text; it is never opened, so it needs no database
  // name.
  data::Query nomes(core::Databases());
  nomes.SQL().SetText(sql);
  for (const Parametro& p : tabela) {
    if ((p.uso == SoNovo && !novo) || (p.uso == SoInternaNova && !interna)) continue;
    // The value function runs here, after the name was found, so an error in a lookup reaches the
    // caller only for a parameter in use.
    if (nomes.Params().FindParam(p.nome)) lista.Add(new TParametrosEtiqueta{p.nome, p.valor(), p.tipo});
  }
}

// Prints a new layout through the label engine. An exception becomes a message and a false result,
// so the caller sees a label that was not printed and not an error.
bool TGeraEtiquetaTesteira::ImprimirComMotor(double id, const std::string& sqlLayout) {
  const TEtiqueta& e = etiqueta;
  const bool interna = e.etiquetaInterna;
  try {
    // The names the layout's own query uses, also when the job's query
    // replaces it.
    TParametrosEtiquetaList lista;
    ParametrosDaEtiqueta(true, sqlLayout, lista);
    if (interna && e.Q_ParametrosAdicionais) {
      // The query belongs to the caller, so it is read on the user-interface thread. Synchronize
      // waits for the call to finish, which keeps the captured references to lista and e valid.
      // The rows are added as text after the parameters found above.
      Synchronize([&] {
        data::Query* q = e.Q_ParametrosAdicionais;
        for (q->First(); !q->Eof(); q->Next())
          lista.Add(new TParametrosEtiqueta{q->FieldByName("parametro").AsString(),
                                            rtl::Variant(q->FieldByName("valor").AsString()), FieldType::String});
      });
    }
    // Gets both the layout's key and the job's own query text, which may be empty, together with
    // the parameters gathered from the layout's query.
    return ImprimirEtiquetaZPL(&lista, e.portaImpressora, e.sqlFixaImpressao, id, "");
  } catch (const std::exception& erro) {
    Mensagem(erro.what(), 20);
    return false;
  }
}
