// The other station of a two-station race, held at a known point: on its own
// session, in a thread, it runs its statements in a transaction and holds
// what they locked until a session waits on it (bounded), then commits. The
// test starts this station's own step once `Pronta()` returns.
#pragma once

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/session.h"

namespace shipping::testing {

class OutraEstacao {
 public:
  // `consulta` reads one value on a session of the test's own (the admin's).
  OutraEstacao(db::Session& sessao, std::vector<std::string> comandos,
               std::function<std::string(const std::string&)> consulta,
               std::chrono::seconds limite = std::chrono::seconds(20))
      : thread_([this, &sessao, comandos = std::move(comandos), consulta = std::move(consulta), limite] {
          try {
            sessao.StartTransaction();
            for (const std::string& c : comandos) sessao.Execute(c);
            pronta_ = true;
            // The sessions it blocks (pg_locks is the whole cluster's: other
            // test processes included).
            const std::string espera = "SELECT count(*) FROM pg_stat_activity WHERE " +
                                       std::to_string(PQbackendPID(sessao.Handle())) +
                                       " = ANY (pg_blocking_pids(pid))";
            const auto fim = std::chrono::steady_clock::now() + limite;
            while (!(esperaram_ = consulta(espera) != "0") && std::chrono::steady_clock::now() < fim)
              std::this_thread::yield();
            sessao.Commit();
          } catch (const std::exception& e) {
            falha_ = e.what();
            pronta_ = true;
          }
        }) {}
  ~OutraEstacao() { Fim(); }
  OutraEstacao(const OutraEstacao&) = delete;
  OutraEstacao& operator=(const OutraEstacao&) = delete;

  // Returns once the statements ran (or failed).
  void Pronta() const {
    while (!pronta_) std::this_thread::yield();
  }
  // Waits for the commit; then whether a session waited on it, and its error.
  void Fim() {
    if (thread_.joinable()) thread_.join();
  }
  bool Esperaram() const { return esperaram_; }
  const std::string& Falha() const { return falha_; }

 private:
  std::atomic<bool> pronta_{false};
  std::atomic<bool> esperaram_{false};
  std::string falha_;
  std::thread thread_;
};

}  // namespace shipping::testing
