// The medium guides' window: its memo divides a text it is given into lines
// at its line breaks, as the host's memo does, so a text a guide sets shows
// in the memo's lines.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "printing/testing/janela_media_fake.h"

namespace printing_testing {

class MemoJanela : public MemoFake {
 public:
  void SetText(const char* t) override { Define(t); }
};

class JanelaGuiaMedia : public JanelaMedia {
 public:
  MemoJanela memo_janela;
  host::Memo& Memo1() override { return memo_janela; }

  // Each line of a page's band, from `primeira`, `n` lines: P a product, *
  // the fill line (`preenche` stars at column `coluna_preenche`), O "OBS:"
  // with its text, o "OBS:" alone, t the text alone, . nothing, ? anything
  // else.
  std::string Faixa(int pagina, int primeira, int n, int coluna, int coluna_texto, int coluna_preenche,
                    int preenche) const {
    std::string out;
    for (int l = primeira; l < primeira + n; ++l) {
      const std::string a = Texto(pagina, l, coluna), b = Texto(pagina, l, coluna_texto);
      if (a.rfind("PRODUTO", 0) == 0) {
        out += 'P';
      } else if (Texto(pagina, l, coluna_preenche) == Repete(preenche, '*')) {
        out += '*';
      } else if (a == "OBS:" && b != "<none>") {
        out += 'O';
      } else if (a == "OBS:") {
        out += 'o';
      } else if (a == "<none>") {
        out += b == "<none>" ? '.' : 't';
      } else {
        out += '?';
      }
    }
    return out;
  }
};

// A private copy of the settings file without the lines of a key, in the
// same folder; gone with the object.
class ConfiguracaoSem {
 public:
  ConfiguracaoSem(const std::string& origem, const std::string& chave)
      : arquivo_(std::filesystem::path(origem).parent_path().string() + "/sem_" + chave + "_" +
                 std::to_string(getpid()) + ".ini") {
    std::ifstream in(origem);
    std::ofstream out(arquivo_);
    for (std::string l; std::getline(in, l);)
      if (l.rfind(chave, 0) != 0) out << l << "\n";
    out.close();
    chmod(arquivo_.c_str(), 0600);
  }
  ~ConfiguracaoSem() { std::filesystem::remove(arquivo_); }
  const std::string& Arquivo() const { return arquivo_; }

 private:
  std::string arquivo_;
};

}  // namespace printing_testing
