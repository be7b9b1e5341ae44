// One slaughtered animal on the shipping test plant, for the carcass-label
// checks and the quartering at shipping: a bovine (record 12345678, male)
// weighed into the shipping store, its side A on slaughter line 1; hind
// quarters (103) and tips (104) by their yield families; an active
// production order of line 1 that makes 103 for the species; movement types
// and the line's warehouse address.
#pragma once

#include <string>

#include "platform/rtl/variant.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace shipping::testing {

inline constexpr const char* kAnimalNaPlanta =
    "INSERT INTO morvo_mat.material (codigo_material, descricao) VALUES (900, 'Traseiro'), (901, 'Ponta');"
    "UPDATE morvo_ven.produto SET codigo_material = 900, quarto_traseiro = 1, sexo = 'M', tipo_peca = 1 "
    " WHERE sequencial_produto = 103;"
    "INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha_produto, "
    " dias_validade, codigo_material, sexo, tipo_peca) VALUES "
    " (104, '104', 'Ponta de agulha', 2, 10, 901, 'M', 2), (130, '130', 'Carcaça bovina', 2, 5, NULL, 'M', 0);"
    "INSERT INTO morvo_pcp.familia (id_familia, descricao, referencia_rastreabilidade) VALUES "
    " (1, 'Traseiros', 1), (2, 'Pontas', 2);"
    "INSERT INTO morvo_pcp.familia_materia_prima (id_familia, codigo_material) VALUES (1, 900), (2, 901);"
    "INSERT INTO morvo_pec.especie (id_especie, descricao, sequencial_produto) VALUES (1, 'Bovino', 130);"
    "INSERT INTO morvo_pec.linha_abate (id_linha_abate, descricao) VALUES (1, 'Linha A'), (2, 'Linha B');"
    "INSERT INTO morvo_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, tipo_abate) VALUES (1, 1, 'P');"
    "INSERT INTO morvo_pec.lote_abate (id_lote_abate, id_ordem_compra_gado) VALUES (1, 1);"
    "INSERT INTO morvo_pec.registro_abate (id_registro_abate, id_lote_abate, codigo_empresa, data_abate, sexo, "
    " id_especie) VALUES (12345678, 1, 1, current_date - 2, 'M', 1);"
    "INSERT INTO morvo_pec.carcaca_pesagem (id_carcaca_pesagem, id_registro_abate, peso, codigo_almoxarifado, "
    " id_linha_abate_a) VALUES (5001, 12345678, 250, 10, 1);"
    "INSERT INTO morvo_mat.endereco_almoxarifado (id_endereco_almoxarifado, busca, descricao, "
    " codigo_almoxarifado) VALUES (1, 'E1', 'Doca', 10);"
    "UPDATE morvo_pcp.parametros SET tipo_mov_quarteio_entrada = 10, tipo_mov_quarteio_saida = 11;"
    "UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = 1, validar_sexo_produto_expedicao = 1;"
    "INSERT INTO morvo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, origem) "
    " VALUES (90, 1, 1, 'T');"
    "INSERT INTO morvo_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, data_hora, "
    " situacao) VALUES (1, 90, current_date, 'A');"
    "INSERT INTO morvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto) "
    " VALUES (901, 90, 103);"
    "INSERT INTO morvo_pcp.parametro_quarteio_especie (id_parametro_quarteio_especie, sequencial_produto, "
    " id_especie) VALUES (1, 103, 1)";

// The station in scale mode (set without its click's own work) with the
// traceability panel shown and the read-label box ticked.
inline void BalancaComRastreio(TF_ExpedicaoNovoDetalhe& f) {
  auto clique = f.rbEmbarqueBalanca->OnClick;
  f.rbEmbarqueBalanca->OnClick = nullptr;
  f.rbEmbarqueBalanca->Checked = true;
  f.rbEmbarqueBalanca->OnClick = clique;
  f.panel_rastreabilidade->Visible = true;
  f.CheckBox_LerEtiqueta->Checked = true;
}

// Product `produto` in the product field and its details open, the station's
// parameters read and production line 1 chosen.
inline void ProdutoDaPesagem(TF_ExpedicaoNovoDetalhe& f, const std::string& produto) {
  f.NumEdit3->Text = produto;
  f.Q_DetalhesProduto.Close();
  f.Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString(produto);
  f.Q_DetalhesProduto.Open();
  f.AbreParametros();
  f.AbreLinhasProducao();
  f.DBLookupLinhaProducao->SetKeyValue(rtl::Variant(1));
}

}  // namespace shipping::testing
