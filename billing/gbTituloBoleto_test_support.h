// What the slip-layout tests share: a title of a bank with every field set,
// the virtual clock, and the filler reached through the title's test door.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "billing/gbBoleto021.h"
#include "billing/gbBoleto104.h"
#include "billing/gbBoleto5.h"
#include "billing/gbBoleto5SemRegistro.h"
#include "billing/gbRegistroBancos.h"
#include "billing/gbTitulo.h"
#include "platform/report/report_test_util.h"
#include "platform/ui/ui_test_support.h"

// Way into the title's layout making for tests. Preenchido goes through the choice by bank and
// registration; Geral skips it and fills the general layout whatever the bank. The caller owns the
// layout returned.
struct TesteDeBoleto {
  static std::unique_ptr<TBoletoLayout> Preenchido(TgbTitulo& t) { return t.CriarBoletoPreenchido(); }
  static std::unique_ptr<TBoleto> Geral(TgbTitulo& t) {
    auto b = std::make_unique<TBoleto>();
    t.PreencherBoleto(*b);
    return b;
  }
};

namespace billing::testing {

// A title that every layout fills: bank `codigo`, a payer with address.
inline void PreencheTitulo(TgbTitulo& t, const std::string& codigo) {
  // A reference, so the settings below land in the title's own account.
  TgbContaBancaria& conta = t.Cedente.ContaBancaria;
  conta.Banco.SetCodigo(codigo);
  conta.CodigoAgencia = "1234";
  conta.DigitoAgencia = "5";
  conta.NumeroConta = "12345";
  conta.DigitoConta = "6";
  t.Cedente.CodigoCedente = "1234567";
  t.Cedente.Nome = "Frigorífico Brevandel Ltda";
  // Nome has accents and RazaoSocial has none, so an expected text shows which of the two a filler
  // used.
  t.Cedente.RazaoSocial = "Frigorifico Brevandel Ltda";
  t.Cedente.NumeroCPFCGC = "12345678000199";
  // The address is given as one line and again in parts, because the address label and the cession
  // text draw on different ones.
  t.Cedente.EnderecoCedente = "Rua do Matadouro, 100 - Centro - Goiânia - GO";
  t.Cedente.Endereco.Rua = "Rua do Matadouro";
  t.Cedente.Endereco.Numero = "100";
  t.Cedente.Endereco.CEP = "74000000";
  t.Cedente.Endereco.Bairro = "Centro";
  t.Cedente.Endereco.Cidade = "Goiânia";
  t.Cedente.Endereco.Estado = "GO";
  t.Sacado.Nome = "Açougue São João";
  t.Sacado.TipoInscricao = tiPessoaJuridica;
  t.Sacado.NumeroCPFCGC = "98765432000110";
  t.Sacado.Endereco.Rua = "Avenida Brasil";
  t.Sacado.Endereco.Numero = "2000";
  t.Sacado.Endereco.Complemento = "Loja 3";
  t.Sacado.Endereco.CEP = "01310100";
  t.Sacado.Endereco.Bairro = "Bela Vista";
  t.Sacado.Endereco.Cidade = "São Paulo";
  t.Sacado.Endereco.Estado = "SP";
  t.Carteira = "09";
  t.NossoNumero = "12345678";
  t.NumeroDocumento = "NF4711";
  t.DataDocumento = rtl::EncodeDate(2026, 5, 4);
  // Thirty days after the document date of 4 May.
  t.DataVencimento = rtl::EncodeDate(2026, 6, 3);
  t.ValorDocumento = rtl::Currency::FromDouble(1234.56);
  // Adds to the list, so a second call on the same title would repeat the line.
  t.Instrucoes.Add("Não receber após 30 dias do vencimento");
}

class BoletoTest : public ui::testing::UiTest {
 protected:
  // The clock stands at 10:20:30 on 4 May 2026, which makes dates on the slip and the digits in
  // PDF names predictable.
  BoletoTest() { clock.SetNow(rtl::EncodeDateTime(2026, 5, 4, 10, 20, 30)); }
  void SetUp() override { RegistrarBancos(); }
  report::testing::ScratchDir pasta;
};

}  // namespace billing::testing
