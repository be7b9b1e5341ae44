// Closing the current order item by hand, within the container tolerance,
// and the opening of manual shipping.
#include <cstdint>
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"
#include "shipping/Auxiliares.h"
#include "shipping/AuxiliaresEstacao.h"
#include "shipping/SqlEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoNovoManual.h"
#include "shipping/U_Verifica_Senha.h"

namespace {

constexpr const char* kAdvertencia = ".:: Advertência ::.";

using shipping::auxiliar::NumeroOuZero;

using shipping::auxiliar::Empresa;

// Weights, tolerances and percentages in ten-thousandths; a bound is the
// fraction `valor / escala` of that unit, so 2 % of 1000,0001 kg stays exact.
struct Faixa {
  // The defaults describe a range holding only zero, so a Faixa must be filled before it is
  // tested. The wide type leaves room for a 64-bit weight multiplied by a scale of 1 000 000.
  __int128 minimo = 0, maximo = 0, escala = 1;
  // Scales the shipped weight up instead of dividing the bounds down, so nothing is rounded at the
  // edges. Both bounds are accepted.
  bool Contem(int64_t expedido) const {
    const __int128 e = static_cast<__int128>(expedido) * escala;
    return e >= minimo && e <= maximo;
  }
  // For display only: converting to double may round, which is why Contem never uses this path. A
  // bound of 9 800 000 000 000 at scale 1 000 000 is shown as 980 kg with three decimals.
  static std::string Texto(__int128 valor, __int128 escala) {
    return rtl::FormatFloat("###,###,##0.000", static_cast<double>(valor) / static_cast<double>(escala) / 10000.0);
  }
};

// Type "P" reads a tolerance in weight; any other type, including the empty one used when there is
// no parameter row, reads a percentage. Without a row that percentage is 0, so both bounds equal
// the ordered weight exactly.
Faixa FaixaTolerancia(double pedido, const data::Query& parametros) {
  const bool linha = parametros.Active() && !parametros.IsEmpty();
  auto valor = [&](const char* coluna) { return linha ? NumeroOuZero(parametros.FieldByName(coluna)) : 0.0; };
  const std::string tipo = linha ? parametros.FieldByName("TIPO_TOLERANCIA_EXPEDICAO").AsString() : "";
  const __int128 p = rtl::Currency::FromDouble(pedido).Scaled();
  Faixa f;
  if (tipo == "P") {
    const __int128 t = rtl::Currency::FromDouble(valor("PESO_TOLERANCIA_EXPEDICAO")).Scaled();
    // The scale stays 1 here: 1000 kg with a 5 kg tolerance gives 9 950 000 to 10 050 000, that is
    // 995 to 1005 kg.
    f.minimo = p - t;
    f.maximo = p + t;
    return f;
  }
  // 100 % is 1 000 000 ten-thousandths of a percent.
  const __int128 pct = rtl::Currency::FromDouble(valor("PERCENT_TOLERANCIA_EXPEDICAO")).Scaled();
  f.escala = 1000000;
  // For 1000 kg and 2 %, p is 10 000 000 and pct is 20 000, so the minimum is 10 000 000 times 980
  // 000. A shipped 980 kg, scaled by Contem, gives the same number and is accepted.
  f.minimo = p * (f.escala - pct);
  f.maximo = p * (f.escala + pct);
  return f;
}

// The first container product of the order switches the tolerance: no row,
// no tolerance; a non-zero DESATIVAR_TOLERANCIA_EXPEDICAO, none either.
bool ToleranciaAplica(double pedido) {
  // Here pedido is the order's key, not the ordered weight that FaixaTolerancia receives under the
  // same name.
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().SetText(std::string(*shipping::SqlEstacao("Q_ToleranciaContainer")));
  q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  q.Open();
  return !q.IsEmpty() && NumeroOuZero(q.FieldByName("DESATIVAR_TOLERANCIA_EXPEDICAO")) == 0;
}

// Releases the password dialog however the closing ends.
struct LiberaSenhaEncerramento {
  // Runs on every return and on exceptions. The global pointer is cleared after the release so
  // that nothing can reach the freed dialog through it.
  ~LiberaSenhaEncerramento() {
    if (TF_Verifica_Senha* f = F_Verifica_Senha.get()) {
      f->encerra_item = false;
      ui::Component::Free(f);
    }
    F_Verifica_Senha = nullptr;
  }
};

}  // namespace

void TF_ExpedicaoNovoDetalhe::LigaEncerramento() {
  B_Encerra->OnClick = [this](ui::Component* s) { B_EncerraClick(s); };
  Encerra1->OnClick = [this](ui::Component* s) { B_EncerraClick(s); };
  B_Manual->OnClick = [this](ui::Component* s) { B_ManualClick(s); };
  Manual1->OnClick = [this](ui::Component* s) { B_ManualClick(s); };
}

// Asks for an authorised user first, then checks invoicing, reading mode and tolerance in that
// order, and only then closes the item. Each failed check shows its own message and returns with
// the item unchanged; the logs and the screen refresh come after the closing.
void TF_ExpedicaoNovoDetalhe::B_EncerraClick(ui::Component*) {
  // 1.
  const double pedido_kg = NumeroOuZero(Q_Itens.FieldByName("QUANTIDADE_PESO_PEDIDO"));
  const double expedido_kg = NumeroOuZero(Q_Itens.FieldByName("PESO_TOTAL"));
  // 2.
  LiberaSenhaEncerramento libera;
  F_Verifica_Senha = ui::Create<TF_Verifica_Senha>(&core::App());
  F_Verifica_Senha->encerra_item = true;
  F_Verifica_Senha->ShowModal();
  // Leaving the dialog without connecting ends the closing silently; a connected user without the
  // right gets a message instead.
  if (!F_Verifica_Senha->Conectou) return;
  // 3.
  if (!F_Verifica_Senha->Usuario_Liberado()) {
    ui::MessageBox("Usuário não tem permissão para executar essa operação!", kAdvertencia,
                   ui::MB_ICONWARNING | ui::MB_OK);
    if (F_ExpedicaoNovo && !F_ExpedicaoNovo->arquivo_balanca.empty()) {
      b_Liga->Enabled = false;
      b_Liga->StateOn = false;
    }
    return;
  }
  // 4.
  const std::string aprovador = F_Verifica_Senha->Usuario->Text();
  try {
    // Both keys are copied because Q_Itens is closed and reopened further down, and they are
    // needed to find the same rows again.
    const double item = NumeroOuZero(Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO"));
    const double pedido = NumeroOuZero(Q_Itens.FieldByName("SEQUENCIAL_PEDIDO"));
    data::Query verifica(core::Databases());
    verifica.SetDatabaseName(core::kDataBase);
    verifica.SQL().SetText(std::string(*shipping::SqlEstacao("Q_SituacaoItem")));
    verifica.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    verifica.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
    verifica.Open();
    const std::string modo = verifica.FieldByName("MODO_EMBARQUE").AsString();
    const std::string situacao = verifica.FieldByName("SITUACAO").AsString();

    const bool tolerancia = ToleranciaAplica(pedido);
    Faixa faixa;
    // The range is computed before the situation and mode checks, but its verdict is given after
    // them, so an invoiced order is reported as such even when its weight is also out of range.
    if (tolerancia) {
      Q_ParametroExportacao.Close();
      Q_ParametroExportacao.ParamByName("codigo_empresa").SetAsInteger(Empresa());
      Q_ParametroExportacao.Open();
      faixa = FaixaTolerancia(pedido_kg, Q_ParametroExportacao);
    }
    if (situacao == "F") {
      ui::MessageBox("O pedido selecionado já se encontra faturado, por favor verifique!", kAdvertencia,
                     ui::MB_ICONWARNING | ui::MB_OK);
      return;
    }
    if (modo != "L") {
      ui::MessageBox("A Forma de Expedição do item selecionado está setado como \"Sem Leitor\", por favor verifique!",
                     kAdvertencia, ui::MB_ICONWARNING | ui::MB_OK);
      return;
    }
    // The flag is tested first because without a tolerance the range still has its defaults and
    // would reject any non-zero weight.
    if (tolerancia && !faixa.Contem(rtl::Currency::FromDouble(expedido_kg).Scaled())) {
      ui::MessageBox("A quantidade Expedida está fora da margem de tolerância aceitável(" +
                         Faixa::Texto(faixa.minimo, faixa.escala) + " a " + Faixa::Texto(faixa.maximo, faixa.escala) +
                         "), por favor verifique!",
                     kAdvertencia, ui::MB_ICONWARNING | ui::MB_OK);
      return;
    }

    Q_IdentificaExpedicaoTriangular.Close();
    Q_IdentificaExpedicaoTriangular.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
    Q_IdentificaExpedicaoTriangular.Open();
    // Reduces the field to 0 or 1, so any value other than 1 counts as not triangular.
    const int triangular = Q_IdentificaExpedicaoTriangular.FieldByName("TRIANGULAR").AsInteger() == 1 ? 1 : 0;
    Q_IdentificaExpedicaoTriangular.Close();
    // One block that commits at its end: either the item is closed and
    // recomputed or nothing changed; the log follows it.
    Q_Encerra_Item.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
    Q_Encerra_Item.ParamByName("TRIANGULAR").SetAsInteger(triangular);
    Q_Encerra_Item.ExecSQL();

    const std::string descricao = "(ENCERRAMENTO) - PRODUTO : " + Q_Itens.FieldByName("CODIGO_PRODUTO").AsString() +
                                  " - PEDIDO : " + Q_Pedidos.FieldByName("NUMERO_PEDIDO").AsString();
    // The same text is logged twice, once under the user who authorised the closing and once under
    // the station's current user. If the block above throws, control goes to the handlers and
    // neither entry is written.
    GravaLogItemPedido(descricao, aprovador, 0, item);
    GravaLogItemPedido(descricao, UsuarioAtual(), 0, item);

    if (!LendoMultiplasEtiquetas && !vLendoPalletTendal) {
      if (v_forma_faturamento == "P") {
        AbrePedidos();
        // Reopening loses the position, so the order, and below it the item, are located again by
        // the keys saved earlier.
        Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(pedido));
      }
      Q_Itens.Close();
      Q_Itens.Open();
      Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(item));
      AtualizaTotalizacaoRomaneio();
    }
  } catch (const rtl::EAbort&) {
    // Caught ahead of the general handler so that an abort reaches the caller instead of ending in
    // the error box.
    throw;
  } catch (const std::exception& e) {
    ui::MessageBox(e.what(), "", ui::MB_ICONERROR | ui::MB_OK);
  }
}

// Checks the permission, prepares the reader, runs the manual window modally and tidies the reader
// afterwards. Labels are processed while the window is open, through the callback given to it, not
// after it closes.
void TF_ExpedicaoNovoDetalhe::B_ManualClick(ui::Component*) {
  // 1.
  if (!LePermissaoCodBarManual()) {
    ui::MessageDlg("Atenção! O Usuário não tem permissão para informar Manualmente o Código de Barras",
                   ui::MsgDlgType::Information, ui::mbOK);
    return;
  }
  // 2.
  if (NumEdit4->Value() == 0) NumEdit4->SetValue(1);
  // 3.
  std::string tipo;
  int feedback = 0;
  LeTipoLeitor(tipo, feedback);
  if (tipo == "S") DescartaNulosLeitor();
  // 4. The window hands each confirmed label to the station's reading roads.
  {
    // Its destructor frees the window and switches ExpedicaoManual off even if a reading throws.
    // The enclosing block makes that happen before the reader type is read again in step 5.
    struct Manual {
      TF_ExpedicaoNovoDetalhe* f;
      ~Manual() {
        if (TF_ExpedicaoNovoManual* m = F_ExpedicaoNovoManual.get()) ui::Component::Free(m);
        F_ExpedicaoNovoManual = nullptr;
        f->ExpedicaoManual = false;
      }
    } manual{this};
    ExpedicaoManual = true;
    F_ExpedicaoNovoManual = ui::Create<TF_ExpedicaoNovoManual>(this);
    F_ExpedicaoNovoManual->Caption = Estorno ? "Estorno Manual" : "Expedição Manual";
    // Must be set before ShowModal, since it is how the window passes labels to this form.
    // Capturing this is sound because the guard frees the window before the handler returns.
    F_ExpedicaoNovoManual->EntregaEstacao = [this](const EntregaManual& e) {
      if (e.gancheira)
        lerEtiquetaGancheira(e.etiqueta, 0);
      else
        ExecutaLeituraManual(e.etiqueta);
    };
    F_ExpedicaoNovoManual->ShowModal();
  }
  // 5.
  LeTipoLeitor(tipo, feedback);
  if (tipo == "S") LimpaBufferLeitor();
}
