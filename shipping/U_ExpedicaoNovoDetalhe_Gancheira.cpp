// A hook read whole: every box hanging on it booked (or, in reversal mode,
// reversed) in one transaction of its own when none is open, sharing the
// weighing's weight; and the hook's label by the hook layout.
#include <filesystem>
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/LeituraEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"

using namespace etapas;

// Finds the hook's boxes and feeds each one through validaEtiquetaCaixa as if it had been read by
// itself. The first box that fails stops the loop, and the closing work sits in a local object's
// destructor so that it also runs when an exception leaves the method.
void TF_ExpedicaoNovoDetalhe::lerEtiquetaGancheira(std::string_view vCodBarra, double vPeso) {
  pesandoGancheira = true;
  const std::string codigo = rtl::Trim(vCodBarra);
  // The first character is a prefix and is skipped: "G123" gives 123. A remainder that is not a
  // number gives 0.
  const double id = rtl::StrToFloatDef(rtl::Copy(codigo, 2, rtl::Length(codigo)), 0);
  Q_EtiquetasGancheira.Close();
  Q_EtiquetasGancheira.ParamByName("ID_GANCHEIRA").SetAsFloat(id);
  // Reversal looks for boxes already shipped, booking for those not yet shipped.
  Q_EtiquetasGancheira.ParamByName("EXPEDIDO").SetAsInteger(Estorno ? 1 : 0);
  Q_EtiquetasGancheira.Open();
  if (Q_EtiquetasGancheira.IsEmpty()) {
    Diz(*this, "Etiqueta de Gancheira não Localizada!", 19, true);
    etapas::Desliga(*this);
    // Cleared by hand because the object that normally does so does not exist yet on this path.
    pesandoGancheira = false;
    return;
  }
  data::Database* base = Q_Itens.GetDatabase();
  // A transaction that is already open is joined, not nested.
  if (!base->InTransaction()) base->StartTransaction();
  // Kept before the orders are closed and reopened, so the cursor can return to the same order. It
  // must be declared before termina, which holds a reference to it.
  const rtl::Variant pedido = Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value();

  // On every way out: the hook's work ended as its last box went, the orders
  // re-read, the label printed.
  struct Termina {
    TF_ExpedicaoNovoDetalhe& f;
    data::Database* base;
    const rtl::Variant& pedido;
    double id;
    // Nothing may escape from here: an exception leaving a destructor ends the program, so each
    // block swallows its own.
    ~Termina() {
      try {
        if (base->InTransaction()) {
          // gravou holds the outcome of the last box handled, and because the loop stops at the
          // first failure it speaks for the whole hook.
          if (f.gravou)
            base->Commit();
          else
            base->Rollback();
        }
      } catch (const std::exception&) {
        // A lost session keeps nothing it had not committed.
      }
      // A separate block, so a failed commit or rollback does not prevent the orders from being
      // read again.
      try {
        f.Q_Pedidos.Close();
        f.Q_Pedidos.Open();
        f.Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", pedido);
        if (!f.Estorno && f.cbImprimeEtiquetaCliente->Checked) f.ImprimeEtiquetaGancheira(id);
      } catch (const std::exception&) {
      }
      f.pesandoGancheira = false;
    }
  } termina{*this, base, pedido, id};

  for (Q_EtiquetasGancheira.First(); !Q_EtiquetasGancheira.Eof(); Q_EtiquetasGancheira.Next()) {
    // The weighing is split evenly: 120 over 4 labels gives 30 for each box.
    peso = vPeso / Q_EtiquetasGancheira.FieldByName("QTDE_ETIQUETA").AsFloat();
    CodBarra = Texto(Q_EtiquetasGancheira, "NUMERO_CAIXA");
    if (!leitura::LocalizaLayout(*this)) {
      leitura::MensagemSemLayout(*this);
      // Reset here because a previous box may have left it true, which would commit a hook that
      // was only partly handled.
      gravou = false;
      break;
    }
    validaEtiquetaCaixa();
    if (!gravou) break;
    CodBarra.clear();
  }
}

// A nonzero hook id picks the layout from the parameters and opens its files; with 0 the loop
// works on whatever Q_Arquivos already holds. A missing or inactive layout is reported and nothing
// is printed.
void TF_ExpedicaoNovoDetalhe::ImprimeEtiquetaGancheira(double id_gancheira) {
  if (id_gancheira != 0) {
    const rtl::Variant layout =
        Tem(Q_Parametros) ? Q_Parametros.FieldByName("LAYOUT_GANCHEIRA").Value() : rtl::Variant();
    if (layout.IsNull() || layout.AsDouble() == 0) {
      Diz(*this, "É necessário configurar o Layout de Etiqueta da Gancheira no Cadastro de Parâmetros de Produção!!!",
          12, true);
      return;
    }
    if (Q_Parametros.FieldByName("LAYOUT_GANCHEIRA_ATIVO").AsInteger() == 0) {
      Diz(*this,
          "O Layout (" + layout.AsString() +
              ") parametrizado nos Parãmetros de Produção, encontrasse \"Inativo\", alterar o Layout no cadastro de "
              "Parâmetros de Produção!",
          20, true);
      return;
    }
    Q_Arquivos.Close();
    Q_Arquivos.ParamByName("id_layout_exp").SetValue(layout);
    Q_Arquivos.Open();
  }
  const std::vector<std::pair<std::string, rtl::Variant>> valores = {{"ID_GANCHEIRA", rtl::Variant(id_gancheira)}};
  for (Q_Arquivos.First(); !Q_Arquivos.Eof(); Q_Arquivos.Next()) {
    const rtl::Variant id_layout = Q_Arquivos.FieldByName("ID_LAYOUT_EXP").Value();
    const std::string fabrica = CodigoFabrica();
    if (fabrica.empty()) {
      MensagemCodigoFabrica();
      ExpedicaoPesando = false;
      return;
    }
    // Starts true so that a failure before the file is written does not delete anything below.
    bool dados = true;
    try {
      SQL_LayOut = BuscaValor("MORVO_VEN.LAYOUT_EXP", "SQL", "ID_LAYOUT_EXP", "", id_layout).AsString();
      Q_SQL.Close();
      Q_SQL.SQL().SetText(SQL_LayOut);
      // Bound only if the layout's own SQL declares the parameter, since that text is configured
      // in the database and may not use it.
      if (data::Param* p = Q_SQL.Params().FindParam("ID_GANCHEIRA")) p->SetValue(rtl::Variant(id_gancheira));
      Q_SQL.Open();
      dados = EscreveArquivoEtiqueta(id_layout.AsDouble(), "", valores, false);
      EnviaArquivoImpressora(ArquivoEtiqueta(), F_ExpedicaoNovo->porta_impressora);
    } catch (const rtl::EAbort&) {
      // An abort passes on without a message and has to be caught ahead of the general handler.
      // Any other error is reported, and the loop goes on to the next file.
      throw;
    } catch (const std::exception&) {
      Diz(*this, "Não foi possível imprimir a Etiqueta da Gancheira:", 28);
    }
    ExpedicaoPesando = false;
    if (F_ExpedicaoNovo->arquivo_balanca.empty()) ligou = 1;
    if (!dados) {
      std::error_code e;
      // The error code overload keeps a file that cannot be removed from raising an exception.
      std::filesystem::remove(ArquivoEtiqueta(), e);
    }
  }
}
