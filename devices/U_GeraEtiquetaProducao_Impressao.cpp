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
rtl::Variant Numero(const rtl::Variant& v) { return v.IsNullOrEmpty() ? rtl::Variant::Null() : v; }

}  // namespace

bool TGeraEtiquetaTesteira::ImprimirEtiqueta(bool secundaria) {
  double id = etiqueta.idLayoutImpressao;
  if (secundaria) {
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
    throw etiqueta_interno::FimDoTrabalho{};
  }
  const bool novo = !layout->FieldByName("NOVO_LAYOUT").IsNull() && layout->FieldByName("NOVO_LAYOUT").AsInteger() == 1;
  const std::string sqlLayout = layout->FieldByName("SQL").AsString();
  layout.reset();
  if (novo) {
    etiquetaImpressa = ImprimirComMotor(id, sqlLayout);
  } else {
    // Layouts described field by field are not printed by this build.
    Mensagem("O Layout Informado(" + rtl::FloatToStr(id) +
                 ") não é um layout ZPL e não pode ser impresso nesta estação. Por favor, verifique!",
             20);
    etiquetaImpressa = false;
  }
  return etiquetaImpressa;
}

bool TGeraEtiquetaTesteira::ImprimirComMotor(double id, const std::string& sqlLayout) {
  const TEtiqueta& e = etiqueta;
  auto empresaDaLinha = [&]() -> rtl::Variant {
    if (e.idLinhaProducao == 0) return Numero(e.codigoEmpresa);
    return BuscaValor("MORVO_PCP.LINHA_PRODUCAO", "CODIGO_EMPRESA", "ID_LINHA_PRODUCAO", "",
                      rtl::Variant(e.idLinhaProducao));
  };
  auto maquina = [&]() -> rtl::Variant {
    auto q = Consulta(dataBaseNameThread,
                      "SELECT ID_PARAMETRO_BALANCA FROM MORVO_PCP.PARAMETRO_BALANCA WHERE upper(ESTACAO) = :ESTACAO");
    q->ParamByName("ESTACAO").SetAsString(rtl::UpperCase(NomeTerminal()));
    q->Open();
    return q->IsEmpty() ? rtl::Variant::Null() : rtl::Variant(q->Fields(0).AsString());
  };
  struct Parametro {
    const char* nome;
    FieldType tipo;
    std::function<rtl::Variant()> valor;
    bool soInterna = false;
  };
  const bool interna = e.etiquetaInterna;
  const Parametro tabela[] = {
      {"ID_LOTE_ENTRADA", FieldType::Float, [&] { return Numero(e.idLoteEntrada); }},
      {"NUMERO_CAIXA", FieldType::String, [&] { return rtl::Variant(e.numeroCaixa); }},
      {"ID_IDIOMA", FieldType::Float, [&] { return Numero(e.idIdioma); }},
      {"MAQUINA", FieldType::String, maquina},
      {"DATA_IMPRESSA", FieldType::DateTime, [&] { return rtl::Variant(e.dataImpressa); }},
      {"DATA_PRODUCAO", FieldType::DateTime, [&] { return rtl::Variant(e.dataProducao); }},
      {"DATA", FieldType::DateTime, [&] { return rtl::Variant(e.dataProducao); }},
      {"PESO", FieldType::Float, [&] { return rtl::Variant(e.pesoLiquido); }},
      {"NUMERO_LOTE", FieldType::Float, [&] { return rtl::Variant(e.numeroLote); }},
      {"DATA_VALIDADE", FieldType::DateTime, [&] { return rtl::Variant(e.dataValidade); }},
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
      {"CLIENTE", FieldType::Float, [&] { return Numero(e.codigoCliente); }},
      {"CODIGO_FABRICA", FieldType::String, [&] { return rtl::Variant(e.codigoFabricaCodBar); }},
      {"PRODUTO_SIMILAR", FieldType::String, [&] { return e.codigoProdutoSimilar; }},
      {"SEQUENCIAL_PRODUTO_SIMILAR", FieldType::Float, [&] { return Numero(e.sequencialProdutoSimilar); }},
      {"ID_CARCACA_PESAGEM", FieldType::Float, [&] { return Numero(e.idCarcacaPesagem); }},
      {"CRACHA", FieldType::String, [&] { return rtl::Variant(e.cracha); }},
      {"DATA_ABATE", FieldType::DateTime, [&] { return e.dataAbate; }},
      {"EMPRESA_CONECTADA", FieldType::Float, [] { return EmpresaAtual(); }},
      {"ID_PALLET", FieldType::Float, [&] { return Numero(e.idPallet); }},
      {"ID_GANCHEIRA", FieldType::Float, [&] { return Numero(e.idGancheira); }},
      {"BANDA", FieldType::Integer, [&] { return rtl::Variant(e.banda); }},
      {"RASTREABILIDADE", FieldType::String, [&] { return rtl::Variant(e.rastreabilidade); }},
      {"ID_TABELA_PCP", FieldType::Float, [&] { return Numero(e.idTabelaPcp); }},
      {"ID_ITEM_TABELA_PCP", FieldType::Float, [&] { return Numero(e.idItemTabelaPcp); }},
      {"REPRESENTANTE", FieldType::Integer, [&] { return rtl::Variant(quantidadeEtiquetasInternas); }, true},
      {"QUANTIDADE_ETIQUETAS", FieldType::Integer, [&] { return rtl::Variant(quantidadeEtiquetasInternas); }, true},
      {"CODIGO_BARRA", FieldType::String, [&] { return rtl::Variant(e.codigoBarrasEtiquetaInterna); }, true},
  };
  try {
    // The names the layout's own query uses, also when the job's query
    // replaces it.
    data::Query nomes(core::Databases());
    nomes.SQL().SetText(sqlLayout);
    TParametrosEtiquetaList lista;
    for (const Parametro& p : tabela) {
      if (p.soInterna && !interna) continue;
      if (nomes.Params().FindParam(p.nome)) lista.Add(new TParametrosEtiqueta{p.nome, p.valor(), p.tipo});
    }
    if (interna && e.Q_ParametrosAdicionais) {
      Synchronize([&] {
        data::Query* q = e.Q_ParametrosAdicionais;
        for (q->First(); !q->Eof(); q->Next())
          lista.Add(new TParametrosEtiqueta{q->FieldByName("parametro").AsString(),
                                            rtl::Variant(q->FieldByName("valor").AsString()), FieldType::String});
      });
    }
    return ImprimirEtiquetaZPL(&lista, e.portaImpressora, e.sqlFixaImpressao, id, "");
  } catch (const std::exception& erro) {
    Mensagem(erro.what(), 20);
    return false;
  }
}
