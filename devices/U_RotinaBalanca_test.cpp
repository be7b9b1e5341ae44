#include "devices/U_RotinaBalanca.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(TBalancaFrames, CutByStartCharacterAndLength) {
  TBalanca b;
  b.CaracterInicioString = 2;  // STX
  const std::string corpo24 = "E 000125 kg ABCDEFGHIJKL";
  ASSERT_EQ(corpo24.size(), 24u);
  EXPECT_EQ(b.geraStringLeitura("xy"), "");
  EXPECT_EQ(b.geraStringLeitura("\x02" + corpo24), "");
  EXPECT_EQ(b.Buffer(), "\x02" + corpo24);  // the noise before STX is gone
  EXPECT_EQ(b.geraStringLeitura("Z"), corpo24 + "Z");
  EXPECT_EQ(b.Buffer(), "");

  TBalanca c;
  c.CaracterInicioString = 2;
  c.TamanhoBuffer = 5;
  EXPECT_EQ(c.geraStringLeitura("ab"), "");  // fewer than n: kept as it is
  EXPECT_EQ(c.Buffer(), "ab");
  EXPECT_EQ(c.geraStringLeitura("cdefg"), "");  // no start character: left alone
  EXPECT_EQ(c.Buffer(), "abcdefg");
  EXPECT_EQ(c.geraStringLeitura("\x02"
                                "12345\x02"
                                "678"),
            "12345");
  EXPECT_EQ(c.Buffer(),
            "\x02"
            "678");
  // Characters, not bytes.
  EXPECT_EQ(c.geraStringLeitura("çãé"), "678çã");
  EXPECT_EQ(c.Buffer(), "é");
  // A character of two bytes that came while the buffer was still short.
  TBalanca d;
  d.CaracterInicioString = 2;
  d.TamanhoBuffer = 5;
  EXPECT_EQ(d.geraStringLeitura("\x02" "é"), "");
  EXPECT_EQ(d.geraStringLeitura("abc"), "");
  EXPECT_EQ(d.geraStringLeitura("d"), "éabcd");
}

TEST(TBalancaFrames, TheBufferKeepsItsLast200Characters) {
  struct Row {
    int16_t tamanho;
    size_t quadro;
  };
  // A length below 1 is the default frame: a negative one once let a
  // noisy line grow the buffer without end.
  for (const Row& r : {Row{10, 10}, Row{0, 25}, Row{-1, 25}, Row{-32768, 25}}) {
    SCOPED_TRACE(r.tamanho);
    TBalanca b;
    b.CaracterInicioString = 2;
    b.TamanhoBuffer = r.tamanho;
    b.geraStringLeitura(std::string(450, 'x'));
    EXPECT_EQ(b.Buffer().size(), 200u);
    b.geraStringLeitura(
        "\x02"
        "123");
    EXPECT_EQ(b.Buffer(),
              "\x02"
              "123");  // what came before the start goes first
    const std::string resto(r.quadro - 3, '4');
    EXPECT_EQ(b.geraStringLeitura(resto), "123" + resto);
  }
}

TEST(TBalancaFrames, AFrameBegunAtTheFrontOfTheBuffer) {
  struct Caso {
    const char* nome;
    int16_t tamanho;
    std::vector<std::string> pedacos;
    std::vector<std::string> quadros;  // what each piece returns
    std::string resto;                 // the buffer afterwards
  };
  const Caso casos[] = {
      {"as many bytes as the frame: not yet", 5, {"\x02", "12", "34", "5"}, {"", "", "", "12345"}, ""},
      {"the next frame begun in the same piece",
       5,
       {"\x02" "1234", "5\x02", "67"},
       {"", "12345", ""},
       "\x02" "67"},
      {"noise after the frame", 5, {"\x02" "12345ab"}, {"12345"}, "ab"},
      {"fifteen bytes", 15, {"\x02" "ABCD", "EFGH", "IJKL", "MNO"}, {"", "", "", "ABCDEFGHIJKLMNO"}, ""},
      {"sixteen bytes", 16, {"\x02" "ABCD", "EFGH", "IJKL", "MNOP"}, {"", "", "", "ABCDEFGHIJKLMNOP"}, ""},
      {"sixteen bytes and more", 16, {"\x02" "ABCDEFGHIJKLMNO", "PQ"}, {"", "ABCDEFGHIJKLMNOP"}, "Q"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TBalanca b;
    b.CaracterInicioString = 2;
    b.TamanhoBuffer = c.tamanho;
    for (size_t i = 0; i < c.pedacos.size(); ++i) {
      const std::string quadro = b.geraStringLeitura(c.pedacos[i]);
      EXPECT_EQ(quadro, c.quadros[i]) << "piece " << i + 1;
      EXPECT_EQ(quadro.c_str()[quadro.size()], '\0');
    }
    EXPECT_EQ(b.Buffer(), c.resto);
  }
}

TEST(TBalancaFrames, ALongLineInPiecesOfEveryShortLengthGivesEveryFrame) {
  // Thousands of bytes, so the buffer fills to its end, is moved back and
  // grows, in pieces of 1 to 17 bytes; noise now and then between frames.
  for (size_t maior = 1; maior <= 17; ++maior) {
    SCOPED_TRACE(maior);
    std::string linha;
    std::vector<std::string> esperados;
    for (int i = 0; i < 400; ++i) {
      if (i % 7 == 3) linha += "\r\n ";
      const std::string corpo = (i % 4 ? "E " : "O ") + std::to_string(1000000 + i * 37) + "\r\n";
      linha += "\x02" + corpo;
      esperados.push_back(corpo);
    }
    TBalanca b;
    b.CaracterInicioString = 2;
    b.TamanhoBuffer = 11;
    std::vector<std::string> lidos;
    for (size_t at = 0, k = 0; at < linha.size(); ++k) {
      const size_t n = std::min(linha.size() - at, 1 + (k * 5 + maior) % maior);
      const std::string quadro = b.geraStringLeitura(std::string_view(linha).substr(at, n));
      at += n;
      if (!quadro.empty()) lidos.push_back(quadro);
    }
    EXPECT_EQ(lidos, esperados);
  }
}

TEST(TBalancaFrames, AFrameOfTwoHundredCharactersIsTheLongestTheBufferKeeps) {
  // Byte by byte: at n bytes after the start character the frame is still
  // short; past 200 the start character is the first to go.
  struct Caso {
    int16_t tamanho;
    bool lido;
  };
  for (const Caso& c : {Caso{199, true}, Caso{200, true}, Caso{201, false}}) {
    SCOPED_TRACE(c.tamanho);
    TBalanca b;
    b.CaracterInicioString = 2;
    b.TamanhoBuffer = c.tamanho;
    const std::string linha = "\x02" + std::string(static_cast<size_t>(c.tamanho) + 5, '7');
    std::string lido;
    for (char ch : linha) {
      const std::string quadro = b.geraStringLeitura(std::string(1, ch));
      if (!quadro.empty()) lido = quadro;
      ASSERT_LE(b.Buffer().size(), 200u);
    }
    EXPECT_EQ(lido, c.lido ? std::string(static_cast<size_t>(c.tamanho), '7') : "");
  }
}

TEST(TBalancaFrames, StrayContinuationBytesDoNotGrowTheBuffer) {
  // Bytes 0x80-0xBF alone are no character: a line full of them, a byte at a
  // time, once grew the buffer without end.
  struct Row {
    int caracter_inicio;
    std::string ruido;
  };
  for (const Row& r : {Row{0xD4, std::string(3000, '\xB3')}, Row{2, "\xC3" + std::string(3000, '\xA9')},
                       Row{0xD4, "\xC3\x94" + std::string(3000, '\xB3')}}) {
    SCOPED_TRACE(r.caracter_inicio);
    TBalanca b;
    b.CaracterInicioString = r.caracter_inicio;
    b.TamanhoBuffer = -44;
    for (char c : r.ruido) {
      b.geraStringLeitura(std::string(1, c));
      ASSERT_LE(b.Buffer().size(), 800u);
    }
    // A frame after the noise is still read.
    const std::string inicio = r.caracter_inicio == 2 ? std::string("\x02") : std::string("\xC3\x94");
    EXPECT_EQ(b.geraStringLeitura(inicio + std::string(25, '5')), std::string(25, '5'));
  }
}

// A parser with the generic settings of a station: stability character 'E'
// at 1, a 6-character weight at 3 with 2 decimals.
TBalanca Generica() {
  TBalanca b;
  b.PosicaoCaracterEstabilizacao = 1;
  b.CaracterPesoEstavel = "E";
  b.PosicaoInicioPeso = 3;
  b.TamanhoPeso = 6;
  b.CasasDecimaisPeso = 2;
  b.UtilizaEstabilizacaoBalanca = 1;
  return b;
}

TEST(TBalancaParse, WeightFields) {
  struct Caso {
    const char* campo;
    double peso;  // with 10.00 read before
    bool processada;
  };
  const Caso casos[] = {
      {"0012,5", 1.25, true},  // the first comma is dropped
      {"-00125", 10.0, true},  // a sign keeps the previous weight
      {" 0125 ", 1.25, true},  // blanks around are no fault
      {"001.25", 1.25, true},  // one point is dropped as a separator
      {"0.1.25", 10.0, true},  // a second point: not a number under the comma
      {"01 25 ", 10.0, true},  // a blank inside
      {"00A125", 10.0, true},  // a letter
      {"1,2,50", 10.0, true},  // a second comma
      {"987654", 9876.54, true},
      {"00:125", 10.0, true},  // the characters either side of the digits
      {"00/125", 10.0, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    TBalanca b = Generica();
    b.processarString("E 001000\r\n");
    ASSERT_DOUBLE_EQ(b.Peso(), 10.0);
    b.processarString("E "s + c.campo + "\r\n");
    EXPECT_DOUBLE_EQ(b.Peso(), c.peso);
    EXPECT_EQ(b.StringProcessada, c.processada);
  }
}

// Frames of 8 to 16 plain characters take a quicker reading; one character
// more with the frame length set cuts them back through the general steps,
// which must read them the same way.
TEST(TBalancaParse, TheQuickReadingOfAShortFrameMatchesTheGeneralOne) {
  struct Caso {
    const char* nome;
    std::string quadro;
    int16_t posicao_peso, tamanho_peso, posicao_letra;
    std::string letra;
  };
  const Caso casos[] = {
      {"usual", "E 1234567\r\n", 3, 7, 1, "E"},
      {"unstable", "O 1234567\r\n", 3, 7, 1, "E"},
      {"seven characters", "E 12345", 3, 5, 1, "E"},
      {"eight", "E 123456", 3, 6, 1, "E"},
      {"sixteen", "E 12345678901234", 9, 8, 1, "E"},
      {"seventeen", "E 123456789012345", 10, 8, 1, "E"},
      {"no line breaks", "E 12345678", 3, 8, 1, "E"},
      {"one carriage return", "E 1234567\r", 3, 7, 1, "E"},
      {"eight line breaks", "E 12\r\n\r\n\r\n\r\n", 3, 2, 1, "E"},
      {"a break inside the last word", "E 123\r45678", 3, 6, 1, "E"},
      {"a break before the stability character", "E 123456\r7E", 3, 6, 10, "E"},
      {"a break inside the first word's own bytes", "E\n1234567890", 3, 8, 1, "E"},
      {"a tab at the end", "E 1234567\r\t", 3, 7, 1, "E"},
      {"a character of two bytes in the first word", "E\xC2\xB5" "1234567890", 3, 8, 1, "E"},
      {"a character of two bytes where the words overlap", "E 12\xC2\xB5" "456789", 3, 6, 1, "E"},
      {"the field into the breaks", "E 1234567\r\n", 3, 8, 1, "E"},
      {"the field past the frame's end", "E 12345678901234", 16, 8, 1, "E"},
      {"the field ending before the eighth byte", "E 12345 XXXX", 3, 5, 1, "E"},
      {"the field from the first position", "12345678\r\n", 0, 8, 9, "E"},
      {"a field of nine", "E 123456789", 3, 9, 1, "E"},
      {"a field of one", "E      7\r\n", 8, 1, 1, "E"},
      {"no field", "E 1234567\r\n", 3, 0, 1, "E"},
      {"blanks in the field", "E  123456\r\n", 3, 7, 1, "E"},
      {"a point in the field", "E 1234.56\r\n", 3, 7, 1, "E"},
      {"the stability character past the breaks", "E 1234567\r\n", 3, 7, 10, "\r"},
      {"the stability character at the last text byte", "E 1234567E\r\n", 3, 7, 10, "E"},
      {"no stability position", "E 1234567\r\n", 3, 7, 0, "E"},
      {"a stability text of two", "EE1234567\r\n", 3, 7, 1, "EE"},
      {"an empty stability text", "E 1234567\r\n", 3, 7, 1, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto parser = [&] {
      TBalanca b = Generica();
      b.PosicaoCaracterEstabilizacao = c.posicao_letra;
      b.CaracterPesoEstavel = c.letra;
      b.PosicaoInicioPeso = c.posicao_peso;
      b.TamanhoPeso = c.tamanho_peso;
      b.CasasDecimaisPeso = 3;
      // The frame length counts characters.
      b.TamanhoBuffer = static_cast<int16_t>(
          std::count_if(c.quadro.begin(), c.quadro.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
      return b;
    };
    TBalanca rapido = parser(), geral = parser();
    for (int vez = 0; vez < 2; ++vez) {  // the second frame meets a weight read before
      rapido.processarString(c.quadro);
      geral.processarString(c.quadro + "X");
      EXPECT_EQ(rapido.Peso(), geral.Peso()) << "frame " << vez + 1;
      EXPECT_EQ(rapido.PesoEstavel(), geral.PesoEstavel()) << "frame " << vez + 1;
      EXPECT_EQ(rapido.StringProcessada, geral.StringProcessada) << "frame " << vez + 1;
    }
  }
  // The usual frame really reads (the table is no comparison of two misses).
  TBalanca b = Generica();
  b.TamanhoPeso = 7;
  b.CasasDecimaisPeso = 3;
  b.TamanhoBuffer = 11;
  b.processarString("E 1234567\r\n");
  EXPECT_DOUBLE_EQ(b.Peso(), 1234.567);
  EXPECT_TRUE(b.PesoEstavel());
  b.processarString("O 0000500\r\n");
  EXPECT_DOUBLE_EQ(b.Peso(), 0.5);
  EXPECT_FALSE(b.PesoEstavel());
}

TEST(TBalancaParse, PositionsCountCharactersAndLineBreaksGoFirst) {
  TBalanca b = Generica();
  b.processarString("E 00\r\n1250");  // a line break inside the frame
  EXPECT_DOUBLE_EQ(b.Peso(), 12.5);
  EXPECT_TRUE(b.PesoEstavel());
  b.PosicaoCaracterEstabilizacao = 2;
  b.PosicaoInicioPeso = 4;
  b.CaracterPesoEstavel = "É";
  b.processarString("çÉ 002500");
  EXPECT_DOUBLE_EQ(b.Peso(), 25.0);
  EXPECT_TRUE(b.PesoEstavel());
  b.processarString("çE 003500");
  EXPECT_DOUBLE_EQ(b.Peso(), 35.0);
  EXPECT_FALSE(b.PesoEstavel());
  // A field longer than the quick reading takes.
  b.PosicaoInicioPeso = 1;
  b.TamanhoPeso = 18;
  b.processarString("000000000000012345");
  EXPECT_DOUBLE_EQ(b.Peso(), 123.45);
}

TEST(TBalancaParse, FrameLength) {
  TBalanca b = Generica();
  b.TamanhoBuffer = 25;
  b.processarString("E 001000" + std::string(17, ' '));
  EXPECT_DOUBLE_EQ(b.Peso(), 10.0);
  EXPECT_TRUE(b.PesoEstavel());
  // Cut to 25 characters first: the weight is read, the tail ignored.
  b.processarString("O 002000" + std::string(17, ' ') + "E 99");
  EXPECT_DOUBLE_EQ(b.Peso(), 20.0);
  EXPECT_FALSE(b.PesoEstavel());
  // Shorter: the previous weight and stability stay, nothing new.
  b.processarString("E 003000" + std::string(12, ' '));
  EXPECT_DOUBLE_EQ(b.Peso(), 20.0);
  EXPECT_FALSE(b.PesoEstavel());
  EXPECT_FALSE(b.StringProcessada);
}

TEST(TBalancaParse, StabilityByEqualReadings) {
  struct Caso {
    int verificacoes;
    bool prt1;
    std::vector<bool> estavel;  // after each of five equal frames
  };
  const Caso casos[] = {
      {3, false, {false, false, false, true, true}},  // the fourth equal reading (count 3)
      {0, false, {false, false, false, false, false}},
      {0, true, {true, true, true, true, true}},
      {1, false, {false, true, true, true, true}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.verificacoes);
    TBalanca b = Generica();
    b.UtilizaEstabilizacaoBalanca = 0;
    b.QuantidadeVerificacoesPeso = static_cast<int16_t>(c.verificacoes);
    b.UtilizaProtocoloPrt1 = c.prt1;
    for (size_t i = 0; i < c.estavel.size(); ++i) {
      b.processarString("O 000150");
      EXPECT_DOUBLE_EQ(b.Peso(), 1.5);
      EXPECT_EQ(b.PesoEstavel(), c.estavel[i]) << "frame " << i + 1;
    }
    b.processarString("O 000151");  // another weight starts the count again
    EXPECT_FALSE(b.PesoEstavel() && !c.prt1);
  }
}

TEST(TBalancaParse, StabilityCharacter) {
  TBalanca b = Generica();
  b.processarString("\r\nE 000150");  // line breaks do not move the positions
  EXPECT_TRUE(b.PesoEstavel());
  b.processarString("O 000150");
  EXPECT_FALSE(b.PesoEstavel());
  b.processarString("");
  EXPECT_DOUBLE_EQ(b.Peso(), 1.5);  // an empty frame reads as the previous weight
  EXPECT_FALSE(b.PesoEstavel());
  b.processarString(rtl::Variant::Null());
  EXPECT_DOUBLE_EQ(b.Peso(), 1.5);
}

TEST(TBalancaParse, PrixFrames) {
  TBalanca b;
  b.ProtocoloCapturaPeso = 2;
  b.UtilizaEstabilizacaoBalanca = 1;
  struct Passo {
    const char* quadro;
    double peso;
    bool processada;
  };
  const Passo passos[] = {
      {"[U 12.5]", 0, false},   // unstable, first of its weight
      {"[ 12.5]", 0, false},    // second equal frame
      {"[ 12.5]", 12.5, true},  // third: accepted
      // Ignored frames: nothing processed, the weight back to the one before
      // the accepted frame (callers act on StringProcessada).
      {"[ 12.5]]", 0, false},  // a second closing bracket
      {"[ 1.2.5]", 0, false},  // a second point
      {"[ 1U2.5]", 0, false},  // 'U' inside
      {"[ 12.5]", 12.5, true},
      {"[-3.0]", 12.5, false},  // a new weight waits for its three frames
      {"[-3.0]", 12.5, false},
      {"[-3.0]", -3.0, true},
  };
  for (const Passo& p : passos) {
    SCOPED_TRACE(p.quadro);
    b.processarString(p.quadro);
    EXPECT_DOUBLE_EQ(b.Peso(), p.peso);
    EXPECT_EQ(b.StringProcessada, p.processada);
  }
  EXPECT_TRUE(b.PesoEstavel());  // a leading minus or digit is stable
  b.processarString("[U-3.0]");
  EXPECT_FALSE(b.PesoEstavel());
}

TEST(TBalancaParse, WeighingSequenceNumbers) {
  TBalanca b;
  b.FormaEnvioPeso = 1;
  b.PosicaoInicioIndicadorPesagem = 1;
  b.TamanhoPeso = 6;
  b.CasasDecimaisPeso = 2;
  b.UtilizaEstabilizacaoBalanca = 1;
  b.processarString("17 001250\r\n");
  EXPECT_DOUBLE_EQ(b.Peso(), 0);  // a new weighing starts at zero
  EXPECT_TRUE(b.PesoEstavel());
  EXPECT_TRUE(b.StringProcessada);
  EXPECT_EQ(b.TamanhoIndicadorPesagem, 3);
  EXPECT_EQ(b.PosicaoInicioPeso, 4);
  b.processarString("17 001250\r\n");
  EXPECT_DOUBLE_EQ(b.Peso(), 12.5);  // read right after the blank
  EXPECT_TRUE(b.PesoEstavel());
  EXPECT_TRUE(b.StringProcessada);
  b.processarString("17 001300");
  EXPECT_DOUBLE_EQ(b.Peso(), 13.0);
  b.processarString("1024 001300");  // the next weighing, a longer number
  EXPECT_DOUBLE_EQ(b.Peso(), 0);
  EXPECT_EQ(b.PosicaoInicioPeso, 6);
  b.processarString("X7 001400");  // an unreadable number counts as the same weighing
  EXPECT_DOUBLE_EQ(b.Peso(), 14.0);
  EXPECT_EQ(b.PosicaoInicioPeso, 4);
}

}  // namespace
