// A label printer for the tests: what a ZPL printer makes of the bytes it
// gets (its labels, their fields with ^FH escapes decoded, the commands that
// ran) and the bar codes of those labels drawn with zint and read back with
// zbarimg, as a scanner on the plant floor would read them.
#pragma once

#include <unistd.h>
#include <zint.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace devices::testing {

struct CampoZPL {
  std::string tipo;   // the command that gives the field its kind: "A0", "BC", ...
  std::string dados;  // as printed, ^FH escapes decoded
};

struct EtiquetaZPL {
  std::vector<std::string> comandos;  // every command of the label, prefix included, as "^FO" or "~JA"
  std::vector<CampoZPL> campos;
};

struct ImpressoraZPL {
  std::vector<EtiquetaZPL> etiquetas;
  std::vector<std::string> controles;  // the control commands (~XX) anywhere in the stream
};

// Reads a printer stream: commands are a prefix and two letters; ^CC/~CC and
// ^CT/~CT change the prefixes; field data runs from ^FD to the next format
// prefix (a control command in it still runs); ^FH turns on its indicator's
// two-digit escapes for the field. Commands are named with the default
// prefixes whatever the label changed them to.
inline ImpressoraZPL LerZPL(const std::string& bytes) {
  ImpressoraZPL r;
  char formato = '^', controle = '~';
  EtiquetaZPL* atual = nullptr;
  CampoZPL campo;
  char hex = 0;
  auto valor_hex = [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
  };
  for (size_t i = 0; i < bytes.size();) {
    const char p = bytes[i];
    if ((p != formato && p != controle) || i + 2 >= bytes.size()) {
      ++i;
      continue;
    }
    std::string nome = bytes.substr(i + 1, 2);
    for (char& c : nome) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t fim = i + 3;
    const std::string comando = std::string(1, p == formato ? '^' : '~') + nome;
    if (p == controle) r.controles.push_back(comando);
    if (atual) atual->comandos.push_back(comando);
    if (nome == "CC" || nome == "CT") {
      if (fim < bytes.size()) (nome == "CC" ? formato : controle) = bytes[fim++];
    } else if (comando == "^XA") {
      r.etiquetas.emplace_back();
      atual = &r.etiquetas.back();
      atual->comandos.push_back(comando);
    } else if (comando == "^XZ") {
      atual = nullptr;
    } else if (comando == "^FH") {
      hex = '_';
      if (fim < bytes.size() && bytes[fim] != formato && bytes[fim] != controle) hex = bytes[fim++];
    } else if (comando == "^FD") {
      std::string dados;
      while (fim < bytes.size() && bytes[fim] != formato) {
        // A control command runs wherever it stands, in field data too.
        if (bytes[fim] == controle && fim + 2 < bytes.size()) {
          std::string c = "~" + bytes.substr(fim + 1, 2);
          for (char& l : c) l = static_cast<char>(std::toupper(static_cast<unsigned char>(l)));
          r.controles.push_back(c);
        }
        if (hex && bytes[fim] == hex && fim + 2 < bytes.size() && std::isxdigit(static_cast<unsigned char>(bytes[fim + 1])) &&
            std::isxdigit(static_cast<unsigned char>(bytes[fim + 2]))) {
          dados += static_cast<char>(valor_hex(bytes[fim + 1]) * 16 + valor_hex(bytes[fim + 2]));
          fim += 3;
        } else {
          dados += bytes[fim++];
        }
      }
      campo.dados = dados;
    } else if (comando == "^FS") {
      if (atual) atual->campos.push_back(campo);
      campo = CampoZPL();
      hex = 0;
    } else if (p == formato && (nome[0] == 'A' || nome[0] == 'B')) {
      campo.tipo = nome;
    }
    i = fim;
  }
  return r;
}

// The Code 128 symbol of `dados` drawn by zint and read by zbarimg: what a
// scanner reads off the label, or empty.
inline std::string LerCodigoBarras(const std::string& dados) {
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> simbolo(ZBarcode_Create(), ZBarcode_Delete);
  simbolo->symbology = BARCODE_CODE128;
  if (ZBarcode_Encode(simbolo.get(), reinterpret_cast<const unsigned char*>(dados.data()),
                      static_cast<int>(dados.size())) >= ZINT_ERROR)
    return "";
  constexpr int kModulo = 3, kMargem = 30, kAltura = 80;
  const int largura = simbolo->width * kModulo + 2 * kMargem;
  std::string linha(static_cast<size_t>(largura), '\xff');
  for (int x = 0; x < simbolo->width; ++x)
    if ((simbolo->encoded_data[0][x >> 3] >> (x & 7)) & 1)
      for (int k = 0; k < kModulo; ++k) linha[static_cast<size_t>(kMargem + x * kModulo + k)] = '\0';
  char modelo[] = "/tmp/morvo-codigo-XXXXXX.pgm";
  const int fd = mkstemps(modelo, 4);
  if (fd < 0) return "";
  close(fd);
  {
    std::ofstream saida(modelo, std::ios::binary);
    saida << "P5 " << largura << " " << kAltura << " 255\n";
    for (int y = 0; y < kAltura; ++y) saida << linha;
  }
  std::string lido;
  if (FILE* p = popen(("zbarimg -q --raw '" + std::string(modelo) + "' 2>/dev/null").c_str(), "r")) {
    std::array<char, 256> b;
    while (fgets(b.data(), b.size(), p)) lido += b.data();
    pclose(p);
  }
  std::filesystem::remove(modelo);
  while (!lido.empty() && (lido.back() == '\n' || lido.back() == '\r')) lido.pop_back();
  return lido;
}

}  // namespace devices::testing
