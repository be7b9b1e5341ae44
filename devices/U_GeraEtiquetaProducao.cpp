/*
 * Runs each request for box labels as a thread of its own that validates, records and prints label
 * by label, then frees itself. A job enters a shared list before it starts and leaves it in its
 * destructor, and waiting for the jobs or stopping them works through that list. Jobs that do not
 * use the printer's spooler run one at a time under a common lock. Everything on screen is reached
 * through Synchronize.
 */
#include "devices/U_GeraEtiquetaProducao.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "core/library.h"
#include "devices/U_GeraEtiquetaProducao_interno.h"
#include "devices/U_MensagemPadrao.h"
#include "platform/data/query.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/std_controls.h"

namespace {

// The library's running jobs (each plug-in links its own copy).
struct Trabalhos {
  // Guards `jobs`, which is changed by the threads that create jobs and by whichever thread
  // destroys them.
  std::mutex mutex;
  std::vector<TGeraEtiquetaTesteira*> jobs;
};
Trabalhos& Registro() {
  // Built on first use, so it is ready however early another static object asks for it.
  static Trabalhos t;
  return t;
}

// Made at load with the lock; LibExit lets the queued jobs end before
// anything goes: each is the label of a box already recorded, and stopping it
// before it prints would lose that label without a word.
struct NaCarga {
  NaCarga() {
    TravaEtiqueta();
    core::AddLibExitStep([] { AguardarTrabalhosEtiqueta(0); });
  }
} na_carga;

}  // namespace

TFixCriticalSection& TravaEtiqueta() {
  static TFixCriticalSection trava;
  return trava;
}

int TrabalhosEtiquetaEmAndamento() {
  std::lock_guard<std::mutex> g(Registro().mutex);
  return static_cast<int>(Registro().jobs.size());
}

void AguardarTrabalhosEtiqueta(int restantes) {
  // Jobs call Synchronize until their end, so this wait has to keep serving those calls; a plain
  // wait on the thread they need would block both sides.
  rtl::ServeSynchronizeUntil([restantes] { return TrabalhosEtiquetaEmAndamento() <= restantes; });
}

void PararTrabalhosEtiqueta() {
  std::lock_guard<std::mutex> g(Registro().mutex);
  // Only asks: each job tests the flag before its next label, so one already begun is completed.
  // Holding the mutex keeps the jobs alive meanwhile, because their destructor needs it too.
  for (TGeraEtiquetaTesteira* t : Registro().jobs) t->Terminate();
}

TGeraEtiquetaTesteira* TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& etq, bool etqInterna) {
  auto* job = new TGeraEtiquetaTesteira(etq, etqInterna);
  {
    std::lock_guard<std::mutex> g(Registro().mutex);
    // Listed before Start: a short job could otherwise finish and free itself first, and its dead
    // pointer would then be added and waited on forever.
    Registro().jobs.push_back(job);
  }
  try {
    job->Start();
  } catch (...) {
    delete job;  // never left in the list LibExit waits on
    throw;
  }
  // The job frees itself when it ends, so the caller cannot count on this pointer staying valid.
  return job;
}

// Created suspended, so nothing runs before the fields are set. For an internal label the
// requested quantity moves aside and the pass runs once: a request for 5 leaves
// quantidadeEtiquetasInternas at 5 and qtdEtiquetas at 1.
TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna) : rtl::Thread(true), etiqueta(etq) {
  if (etqInterna) {
    etiqueta.etiquetaInterna = true;
    quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
    etiqueta.qtdEtiquetas = 1;
  } else {
    etiqueta.Q_ParametrosAdicionais = nullptr;
    etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
    etiqueta.etiquetaInterna = false;
  }
  dataBaseNameThread = rtl::Trim(etiqueta.dataBaseName);
  if (dataBaseNameThread.empty()) dataBaseNameThread = "data_base";
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() {
  // The job owns this list from its creation, even if it never starts; the caller must not delete
  // it.
  delete etiqueta.listaLoteAbate;
  {
    std::lock_guard<std::mutex> g(Registro().mutex);
    auto& jobs = Registro().jobs;
    jobs.erase(std::remove(jobs.begin(), jobs.end(), this), jobs.end());
  }
  // Sent after the job has left the list and the mutex is free, so a waiter that wakes counts
  // without it.
  rtl::NotifySynchronizeWaiters();
}

void TGeraEtiquetaTesteira::Execute() {
  FreeOnTerminate = true;
  // Decided once and kept, so Enter and Leave stay paired. The lock covers the whole pass,
  // messages and pauses included.
  const bool travou = !etiqueta.usaSpoolImpressora;
  if (travou) TravaEtiqueta().Enter();
  try {
    Passada();
  } catch (const etiqueta_interno::FimDoTrabalho&) {
    // The step showed its message.
  } catch (const std::exception& e) {
    // Never silent: the labels not made are dropped, and the operator is told.
    try {
      // Showing the message can fail as well; its own guard makes sure the lock below is still
      // released.
      Mensagem("Problemas ao gerar Etiqueta Testeira! \r" + std::string(e.what()), 12);
    } catch (...) {
    }
  } catch (...) {
  }
  FprocessoTerminado = true;
  if (travou) TravaEtiqueta().Leave();
}

void TGeraEtiquetaTesteira::Passada() {
  FprocessoTerminado = false;
  etiqueta.iteracaoEtiquetas = 0;
  if (etiqueta.qtdEtiquetas <= 0) etiqueta.qtdEtiquetas = 1;
  if (etiqueta.BarraStatus || etiqueta.BarraProgressao) {
    const std::string texto = "Etiquetas : 1 de " + std::to_string(etiqueta.qtdEtiquetas);
    // The controls belong to the user-interface thread. Capturing by reference is sound here
    // because Synchronize returns only after the block has run.
    Synchronize([&] {
      if (ui::StatusBar* b = etiqueta.BarraStatus) {
        b->ClearPanels();
        b->SimplePanel = true;
        b->SimpleText = texto;
      }
      if (ui::Gauge* g = etiqueta.BarraProgressao) {
        g->MaxValue = etiqueta.qtdEtiquetas;
        g->Progress = 0;
      }
    });
  }
  for (int i = 1; i <= etiqueta.qtdEtiquetas; ++i) {
    if (Terminated()) return;
    ++etiqueta.iteracaoEtiquetas;
    // A number given by the caller serves the first label only: for 3 labels starting with "123",
    // the second and third get new ones. "ISENTO", in any case, stays on all of them.
    if (rtl::UpperCase(etiqueta.numeroCaixa) != "ISENTO" && (etiqueta.numeroCaixa.empty() || i > 1))
      etiqueta.numeroCaixa = GerarNumeroCaixa();
    validouEtq = true;
    etiqueta.retornoValidacaoTesteira = true;
    etiquetaCancelada = false;
    reprocessouAnterior = false;
    if (etiqueta.validaTesteira) {
      ValidarEtiqueta();
      // The return's weight and count go down before the result is looked at; a refused label then
      // ends the whole pass, not just this turn.
      if (etiqueta.etiquetaRetornoMateriaPrima) {
        etiqueta.pesoRetornoMateriaPrima -= etiqueta.pesoLiquido;
        etiqueta.qtdeEtiquetaRetorno -= 1;
        if (!validouEtq) return;
      }
    }
    if (validouEtq && etiqueta.geraLoteEntrada) {
      etiqueta.producao = 1;
      GravarLoteEntrada();
    }
    if (etiqueta.atualizaLoteAbate == 1) GravarLotesAbate();
    if (validouEtq && etiqueta.atualizaPrateleira) AlocarPrateleira();
    if (validouEtq && etiqueta.imprimeTesteira) {
      std::vector<std::pair<rtl::Variant, rtl::Variant>> marcas;
      // The earlier marks are kept before printing, as they are what a failed print is put back
      // to.
      if (etiqueta.seta2ViaImpressa) marcas = MarcarSegundaVia();
      bool impresso = ImprimirEtiqueta(false);
      // The second call is made only if the first one printed, and the copy counts as printed only
      // when both did.
      if (impresso) impresso = ImprimirEtiqueta(true);
      if (etiqueta.seta2ViaImpressa) {
        // The copy is recorded only once it printed; a failed one leaves each
        // row's mark as it was.
        if (impresso)
          GravarSegundaVia();
        else
          RestaurarSegundaVia(marcas);
      }
    }
    etiqueta.retornoValidacaoTesteira = validouEtq;
    Progresso();
    if (validouEtq && (etiquetaImpressa || !etiqueta.imprimeTesteira))
      ConfirmarPesagem();
    else
      etiqueta.retornoValidacaoTesteira = etiquetaImpressa;
  }
}

void TGeraEtiquetaTesteira::MostrarMensagem() {
  Synchronize([this] { MensagemPadrao(mensagemSincronizada, tamanhoFonteMsg, disparaSomErro); });
}

void TGeraEtiquetaTesteira::Mensagem(const std::string& texto, int tamanhoFonte) {
  mensagemSincronizada = texto;
  tamanhoFonteMsg = tamanhoFonte;
  disparaSomErro = true;
  MostrarMensagem();
}

void TGeraEtiquetaTesteira::Progresso() {
  // A screen or query that fails to refresh must not stop labels still to be made, so its error is
  // dropped.
  auto chamada = [this](const std::function<void()>& fn) {
    try {
      Synchronize(fn);
    } catch (...) {
    }
  };
  if (etiqueta.BarraProgressao) chamada([this] { etiqueta.BarraProgressao->AddProgress(1); });
  if (etiqueta.BarraStatus) {
    const std::string texto = "Etiquetas Impressas: " + std::to_string(etiqueta.iteracaoEtiquetas) + " de " +
                              std::to_string(etiqueta.qtdEtiquetas);
    chamada([this, texto] { etiqueta.BarraStatus->SimpleText = texto; });
  }
  auto reabre = [](data::Query* q) {
    q->Close();
    q->Open();
  };
  if (etiqueta.Q_Rastreabilidade) chamada([&] { reabre(etiqueta.Q_Rastreabilidade); });
  if (etiqueta.Q_Resumo) chamada([&] { reabre(etiqueta.Q_Resumo); });
  if (etiqueta.Q_BuscaPallet) {
    try {
      Synchronize([&] { reabre(etiqueta.Q_BuscaPallet); });
    } catch (...) {
      Mensagem("Problemas com a impressão da Etiqueta Pallet!", 20);
    }
  }
  if (etiqueta.Q_SaldoProducao)
    chamada([&] {
      data::Query* q = etiqueta.Q_SaldoProducao;
      // Reopening moves the query to its first row, so the current product is remembered and found
      // again afterwards.
      const std::string produto = q->FieldByName("CODIGO_PRODUTO").AsString();
      q->Close();
      q->Open();
      if (!produto.empty()) q->Locate("CODIGO_PRODUTO", rtl::Variant(produto));
      if (q->IsEmpty()) q->Close();
    });
}

void TGeraEtiquetaTesteira::ConfirmarPesagem() {
  if (etiqueta.pnlConfirmaPesagem) Synchronize([this] { etiqueta.pnlConfirmaPesagem->Visible = true; });
  // Sleeps on the job's thread, so the panel stays visible for 800 ms while the screen keeps
  // responding.
  rtl::DefaultClock().Sleep(800);
  if (etiqueta.pnlConfirmaPesagem) Synchronize([this] { etiqueta.pnlConfirmaPesagem->Visible = false; });
}
