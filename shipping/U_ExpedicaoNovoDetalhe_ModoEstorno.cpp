// Reversal mode: the switch between shipping and reversing, the right and
// the quantity dialog that authorise a reversal run, and the emptying of the
// traceability entries.
#include <exception>
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/ui/dialogs.h"
#include "shipping/Rotinas.h"
#include "shipping/SqlEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoNovoDetalheQtdeEstorno.h"
#include "shipping/U_Verifica_Senha.h"

namespace {

struct LiberaSenha {
  ~LiberaSenha() {
    if (TF_Verifica_Senha* f = F_Verifica_Senha.get()) ui::Component::Free(f);
    F_Verifica_Senha = nullptr;
  }
};

struct LiberaQuantidade {
  ~LiberaQuantidade() {
    if (TF_ExpedicaoNovoDetalheQtdeEstorno* f = F_ExpedicaoNovoDetalheQtdeEstorno.get()) ui::Component::Free(f);
    F_ExpedicaoNovoDetalheQtdeEstorno = nullptr;
  }
};

// PERMITE_ESTORNO_EXPEDICAO of the user's employee row; 0 without one.
int PermiteEstorno(std::string_view usuario) {
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().SetText(std::string(*shipping::SqlEstacao("Q_PermiteEstorno")));
  q.ParamByName("USUARIO").SetAsString(std::string(usuario));
  q.Open();
  return q.IsEmpty() || q.FieldByName("PERMITE_ESTORNO_EXPEDICAO").IsNull()
             ? 0
             : q.FieldByName("PERMITE_ESTORNO_EXPEDICAO").AsInteger();
}

}  // namespace

void TF_ExpedicaoNovoDetalhe::LigaModoEstorno() {
  B_Processo->OnClick = [this](ui::Component* s) { B_ProcessoClick(s); };
  Estornar1->OnClick = [this](ui::Component* s) { B_ProcessoClick(s); };
}

void TF_ExpedicaoNovoDetalhe::B_ProcessoClick(ui::Component*) {
  // 5, whatever happens before it; an error skips only the list.
  struct Fim {
    TF_ExpedicaoNovoDetalhe* f;
    int excecoes = std::uncaught_exceptions();
    ~Fim() noexcept(false) {
      const bool erro = std::uncaught_exceptions() > excecoes;
      try {
        if (!erro && f->ListaEtiquetaRastreabilidade)
          f->LimparListaEtiquetaRastreabilidade(*f->ListaEtiquetaRastreabilidade);
        if (F_ExpedicaoNovo && F_ExpedicaoNovo->versao_controle_estoque == 1) {
          if (f->rbEmbarqueLeitor->Checked)
            f->rbEmbarqueLeitorClick(f->rbEmbarqueLeitor);
          else if (f->rbEmbarqueBalanca->Checked)
            f->rbEmbarqueBalancaClick(f->rbEmbarqueBalanca);
        }
        if (f->EditCodBarra->CanFocus()) f->EditCodBarra->SetFocus();
      } catch (...) {
        // The first error is the one the operator sees.
        if (!erro) throw;
      }
    }
  } fim{this};
  // 1.
  UltimaTag = rtl::Variant::Null();
  NumEdit4->SetValue(1);
  // 2.
  const std::string alvo = IIF(Estorno, true, "EXPEDIÇÃO", "ESTORNO").AsString();
  if (ui::MessageBox("Deseja realmente passar para o modo \"" + alvo + "\" ?", ".:: Confirmação ::.",
                     ui::MB_ICONWARNING | ui::MB_YESNO) != ui::IDYES)
    return;
  // 3.
  if (Estorno) {
    Estorno = false;
    B_Processo->Caption = "E&stornar";
    Caption = "Detalhes da Expedição";
    pnlEstorno->Visible = false;
    AjustaModoEmbarque();
    return;
  }
  // 4.
  bool autorizado = false;
  {
    LiberaSenha libera;
    F_Verifica_Senha = ui::Create<TF_Verifica_Senha>(&core::App());
    F_Verifica_Senha->ShowModal();
    if (F_Verifica_Senha->Conectou) {
      const std::string usuario = F_Verifica_Senha->Usuario->Text();
      if (AutorizaEstorno(usuario)) {
        UsuarioEstorno = usuario;
        autorizado = true;
      }
    }
  }
  if (!autorizado) return;
  Estorno = true;
  B_Processo->Caption = "E&xpedir";
  Caption = "Detalhes do Estorno";
  pnlEstorno->Visible = true;
  AjustaModoEmbarque();
}

bool TF_ExpedicaoNovoDetalhe::AutorizaEstorno(std::string_view usuario) {
  // 1.
  if (PermiteEstorno(usuario) != 1) {
    ui::MessageDlg("O Usuário não tem permissão para efetuar a operação de Estorno!", ui::MsgDlgType::Error, ui::mbOK);
    return false;
  }
  // 2.
  quantidadeEstorno = 0;
  quantidadeEstornada = 0;
  codigoMotivoEstorno = 0;
  // 3.
  LiberaQuantidade libera;
  F_ExpedicaoNovoDetalheQtdeEstorno = ui::Create<TF_ExpedicaoNovoDetalheQtdeEstorno>(&core::App());
  if (!Q_Totalizacao_Romaneio.Active()) AtualizaTotalizacaoRomaneio();
  F_ExpedicaoNovoDetalheQtdeEstorno->totalPermitidoEstorno =
      Q_Totalizacao_Romaneio.IsEmpty() ? 0 : Q_Totalizacao_Romaneio.FieldByName("QUANTIDADE_ETIQUETA").AsInteger();
  // 4.
  if (F_ExpedicaoNovoDetalheQtdeEstorno->ShowModal() != ui::mrOk) return false;
  quantidadeEstorno = F_ExpedicaoNovoDetalheQtdeEstorno->Quantidade();
  codigoMotivoEstorno = F_ExpedicaoNovoDetalheQtdeEstorno->Motivo();
  return true;
}

void TF_ExpedicaoNovoDetalhe::LimparListaEtiquetaRastreabilidade(
    std::vector<std::unique_ptr<TProdutoGancheira>>& lista) {
  while (!lista.empty()) {
    // The weighing's current entry may be one of these; it must not outlive it.
    if (vPProdutoGancheira == lista.back().get()) vPProdutoGancheira = nullptr;
    lista.pop_back();
  }
}
