// The load-list tests with the registry: the demo load lists, the invoice
// gateway on loopback (sefaz_test_support.h) configured for company 1, and a
// load list 201 whose orders meet every road of the customer check.
#pragma once

#include <memory>
#include <string>

#include "shipping/expedicao_test_support.h"
#include "shipping/sefaz_test_support.h"

namespace shipping::testing {

// CNPJs of the customers of load list 201 that the gateway is asked about.
constexpr const char* kCnpjAtivo = "11222333000144";    // 2001, active
constexpr const char* kCnpjInativo = "44555666000177";  // 2004, not active
// SetUp sets no answer for this CNPJ, so customer 2005 gets whatever the gateway replies when it
// has none prepared.
constexpr const char* kCnpjIsento = "55666777000188";   // 2005, no registration
constexpr const char* kCnpjRemessa = "66777888000199";  // 2006, the remittance customer

// The base fixture builds the demo database. This one then adds the gateway's address, the
// customers and orders, the prepared answers and last the configuration, which needs the server's
// CA file.
class ExpedicaoComSefaz : public ExpedicaoDemo {
 protected:
  void SetUp() override {
    ExpedicaoDemo::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function only. Without this check
    // the inserts below would run against a half-built database.
    if (HasFatalFailure()) return;
    Exec("UPDATE morvo_fis.empresa SET cgc = '99888777000166' WHERE codigo_empresa = 1");
    Gateway(gateway.Servidor().Port());
    // Customer 2003 is blocked because its newest history row (902) is 'B'. Rows 903 and 904 of
    // customer 2004 carry the same localtimestamp, so the date alone cannot tell which comes last;
    // the higher id is the release 'L'. Order 2015 has no category, 2016 has one whose flag is
    // NULL but which asks for a remittance note, and 2017 has one whose flag is 0.
    Exec(R"(
      INSERT INTO morvo_ven.categoria_pedido (id_categoria_pedido, descricao, consulta_sit_cliente_sefaz,
                                              gerar_nota_remessa) VALUES
        (1, 'Venda', 1, 0), (2, 'Bonificação', 0, 0), (3, 'Venda com remessa', NULL, 1);
      INSERT INTO morvo_fin.cliente (codigo_cliente, nome_fantasia, cgc, uf, tipo_pessoa) VALUES
        (2001, 'Mercado Ativo', '11222333000144', 'SP', 'J'),
        (2002, 'José da Silva', '12345678909', 'SP', 'F'),
        (2003, 'Atacado Já Bloqueado Nome Longo', '33444555000166', 'SP', 'J'),
        (2004, 'Empório Inativo', '44555666000177', 'PR', 'J'),
        (2005, NULL, '55666777000188', 'MG', 'J'),
        (2006, 'Armazém Remessa', '66777888000199', 'SP', 'J');
      INSERT INTO morvo_fin.historico_bloqueio_cliente (id_historico_bloqueio, data, motivo, tipo,
                                                        codigo_cliente, usuario, tipo_motivo) VALUES
        (901, localtimestamp - interval '2 days', 'Antigo', 'L', 2003, 'ANA', 1),
        (902, localtimestamp - interval '1 day', 'Cobrança', 'B', 2003, 'ANA', 1),
        (903, localtimestamp - interval '1 day', 'Liberado', 'B', 2004, 'ANA', 1),
        (904, localtimestamp - interval '1 day', 'Liberado', 'L', 2004, 'ANA', 1);
      INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, local_expedicao, expedido)
        VALUES (201, 1, localtimestamp, 'L', 1), (202, 1, localtimestamp, 'L', 1);
      INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, sequencial_romaneio,
                                    codigo_cliente, id_categoria_pedido, codigo_cliente_remessa) VALUES
        (2011, 1, '1', 201, 2001, 1, NULL), (2012, 1, '2', 201, 2002, 1, NULL),
        (2013, 1, '3', 201, 2003, 1, NULL), (2014, 1, '4', 201, 2004, 1, NULL),
        (2015, 1, '5', 201, 2005, NULL, 2006), (2016, 1, '6', 201, 2001, 3, 2006),
        (2017, 1, '7', 201, 2004, 2, NULL), (2021, 1, '8', 202, 2004, 2, 2006);)");
    // A Cadastro left at its defaults stands for the active registration. The inactive one differs
    // in cSit and in its name.
    Cadastro ativo;
    gateway.Responde(kCnpjAtivo, RespostaCadastro("111", "Consulta cadastro com uma ocorrencia", {ativo}));
    Cadastro inativo;
    inativo.cSit = "0";
    inativo.xNome = "EMPORIO INATIVO LTDA";
    gateway.Responde(kCnpjInativo,
                     RespostaCadastro("111", "Consulta cadastro com uma ocorrencia", {inativo}, kCnpjInativo));
    gateway.Responde(kCnpjRemessa,
                     RespostaCadastro("111", "Consulta cadastro com uma ocorrencia", {ativo}, kCnpjRemessa));
    configuracao = std::make_unique<ConfiguracaoSefaz>(SettingsFile(), gateway.Servidor().CaFile(), 5000);
  }
  void TearDown() override {
    // Released here, while the database session of the base fixture is still open.
    configuracao.reset();
    ExpedicaoDemo::TearDown();
  }
  // Replaces the whole parameter table with one row, so a test can call it again with another port
  // without leaving two rows for company 1.
  void Gateway(int porta) {
    Exec("DELETE FROM morvo_nfe.parametros");
    Exec("INSERT INTO morvo_nfe.parametros VALUES (1, 'https://127.0.0.1', " + std::to_string(porta) +
         ", 'G1', 'edoc', '" + kSenhaGateway + "')");
  }
  // "cliente:historico|nome_arquivo|has xml" of the occurrences, in order.
  std::string Ocorrencias() {
    // The line also ends in tipo_consulta and tipo_ocorrencia run together, then the user. The
    // boolean reads true or false, and a missing file name reads "-". A NULL in one of the columns
    // without coalesce makes the whole line NULL, and string_agg leaves it out. With no
    // occurrences the result is an empty string.
    return Scalar(
        "SELECT coalesce(string_agg(codigo_cliente || ':' || historico || '|' || coalesce(nome_arquivo, '-') || '|' "
        "|| (arquivo IS NOT NULL) || '|' || tipo_consulta || tipo_ocorrencia || '|' || usuario, E'\\n' "
        "ORDER BY sequencial_ocorrencia_cliente), '') FROM morvo_fin.ocorrencia_cliente");
  }
  // "pedido:expedicao/remessa" of the load list's orders.
  std::string Situacoes(int romaneio = 201) {
    // An order with neither situation set reads "2011:-/-", and one space separates the orders.
    // The numeric sort on sequencial_pedido keeps the expected text stable.
    return Scalar(
        "SELECT string_agg(sequencial_pedido || ':' || coalesce(situacao_sefaz_expedicao, '-') || '/' || "
        "coalesce(situacao_sefaz_remessa, '-'), ' ' ORDER BY sequencial_pedido) FROM morvo_ven.pedido "
        "WHERE sequencial_romaneio = " +
        std::to_string(romaneio));
  }

  // Constructed together with the fixture, so its port and CA file are known by the time SetUp
  // asks for them. It is declared before configuracao and therefore outlives it.
  GatewaySefaz gateway;
  std::unique_ptr<ConfiguracaoSefaz> configuracao;
};

}  // namespace shipping::testing
