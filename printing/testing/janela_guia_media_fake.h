// The medium guides' window: its memo divides a text it is given into lines
// at its line breaks, as the host's memo does, so a text a guide sets shows
// in the memo's lines.
#pragma once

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
};

}  // namespace printing_testing
