// A printer port's name as a station's settings row gives it, and a value
// from the database put into a ZPL label. Checks: a port name opens a mapped
// device or file that was there, or a bare file name in the working folder,
// or is refused with a PortError; nothing outside the working folder is made
// or changed, nor is a link followed. The value never adds a command to the
// label: without prefix changes the label has exactly the template's "^" and
// "~"; in a field with ^FH the printer reads the value back exactly; a value
// without special characters is put in as it is.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "devices/U_EtiquetaZPL.h"
#include "fuzz/fuzz_input.h"
#include "platform/io/path_map.h"
#include "platform/io/port_output.h"
#include "platform/rtl/text.h"

namespace {

namespace fs = std::filesystem;

std::string Ler(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The station's working folder and, beside it, what no port may reach.
struct Planta {
  fs::path raiz, estacao, fora;
  Planta() {
    char modelo[] = "/tmp/fuzz-porta-XXXXXX";
    if (!mkdtemp(modelo)) std::abort();
    raiz = modelo;
    estacao = raiz / "estacao";
    fora = raiz / "fora";
    fs::create_directories(estacao);
    fs::create_directories(fora / "dev");
    fs::create_directories(fora / "c");
    io::PathMap mapa;
    // None of this machine's own devices: only the ones made here.
    for (int i = 1; i <= 20; ++i) mapa.RemoveDevice("COM" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) mapa.RemoveDevice("LPT" + std::to_string(i));
    mapa.SetDevice("LPT3", (fora / "dev" / "lp2").string());
    mapa.SetDevice("LPT5", (fora / "lpt5").string());
    mapa.SetFolder("C:", (fora / "c").string());
    io::SetPathMap(mapa);
    Repoe();
  }
  ~Planta() {
    std::error_code e;
    fs::remove_all(raiz, e);
  }
  // Everything as it was before the input.
  void Repoe() {
    std::error_code e;
    for (const auto& d : {estacao, fora, fora / "dev", fora / "c"})
      for (const auto& x : fs::directory_iterator(d, e))
        if (!x.is_directory(e) || x.is_symlink(e)) fs::remove(x.path(), e);
    std::ofstream(fora / "alvo") << "original";
    std::ofstream(fora / "lpt5") << "";
    std::ofstream(fora / "c" / "etq.prn") << "";
    fs::create_symlink(fora / "alvo", estacao / "link");
  }
  size_t Entradas(const fs::path& d) const {
    std::error_code e;
    return static_cast<size_t>(std::distance(fs::directory_iterator(d, e), fs::directory_iterator()));
  }
};

void Porta(std::string_view nome) {
  static Planta planta;
  // In the working folder only while the port is written: the fuzzer reads
  // its inputs by relative names.
  struct Pasta {
    fs::path antes = fs::current_path();
    explicit Pasta(const fs::path& p) { fs::current_path(p); }
    ~Pasta() { fs::current_path(antes); }
  } pasta(planta.estacao);
  const std::string bytes = "^XA^XZ";
  bool aberta = false;
  std::string caminho;
  try {
    io::PortOutput saida;
    saida.Open(nome);
    caminho = saida.Path();
    saida.Write(bytes);
    saida.Close();
    aberta = true;
  } catch (const io::PortError&) {
  }
  // What is outside the working folder is as it was, or the one mapped file
  // that was there got the bytes.
  const std::string lpt5 = Ler(planta.fora / "lpt5"), etq = Ler(planta.fora / "c" / "etq.prn");
  if (Ler(planta.fora / "alvo") != "original") std::abort();
  if (planta.Entradas(planta.fora) != 4 || planta.Entradas(planta.fora / "dev") != 0 ||
      planta.Entradas(planta.fora / "c") != 1)
    std::abort();
  if (!fs::is_symlink(planta.estacao / "link")) std::abort();
  if (aberta) {
    std::string arquivo;
    if (caminho == (planta.fora / "lpt5").string()) {
      if (lpt5 != bytes) std::abort();
    } else if (caminho == (planta.fora / "c" / "etq.prn").string()) {
      if (etq != bytes) std::abort();
    } else {
      // A bare name, and the only new entry of the working folder.
      if (!io::IsPortFileName(nome, &arquivo)) std::abort();
      if (caminho != (planta.estacao / arquivo).string()) std::abort();
      if (planta.Entradas(planta.estacao) != 2 || Ler(planta.estacao / arquivo) != bytes) std::abort();
    }
  } else {
    if (!lpt5.empty() || !etq.empty() || planta.Entradas(planta.estacao) != 1) std::abort();
  }
  planta.Repoe();
}

size_t Conta(std::string_view s, char c) {
  size_t n = 0;
  for (char x : s) n += x == c;
  return n;
}

// The printer's reading of the first field's data after ^FH (indicator "_").
std::string DadoHex(std::string_view etiqueta) {
  const size_t ini = etiqueta.find("^FH^FD");
  if (ini == std::string_view::npos) std::abort();
  std::string dado;
  for (size_t i = ini + 6; i < etiqueta.size() && etiqueta[i] != '^'; ++i) {
    if (etiqueta[i] == '_') {
      if (i + 2 >= etiqueta.size()) std::abort();
      dado += static_cast<char>(std::stoi(std::string(etiqueta.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      dado += etiqueta[i];
    }
  }
  return dado;
}

void Campo(fuzz::Input& in) {
  const uint8_t modo = in.Byte();
  const std::string valor(in.Take(in.Byte()));
  const std::string molde(in.Rest());
  const std::string marca = "<<P>>";
  // A template of the fuzzer's own with the placeholder somewhere in it.
  const size_t corte = molde.empty() ? 0 : modo % (molde.size() + 1);
  const std::string modelo = molde.substr(0, corte) + marca + molde.substr(corte);
  const std::string etiqueta = SubstituirCampoZPL(modelo, marca, valor);
  const std::string acima = rtl::AnsiUpperCase(modelo);
  const bool muda_prefixo = acima.find("CC") != std::string::npos || acima.find("CT") != std::string::npos;
  if (!muda_prefixo && (Conta(etiqueta, '^') != Conta(modelo, '^') || Conta(etiqueta, '~') != Conta(modelo, '~')))
    std::abort();
  // (A template may make a letter a prefix or an escape, or leave a
  // command open just before the placeholder.)
  bool aberto = false;
  for (size_t at = acima.find(marca); at != std::string::npos; at = acima.find(marca, at + 1))
    aberto = aberto || acima.substr(at < 3 ? 0 : at - 3, at < 3 ? at : 3).find_first_of("^~") != std::string::npos;
  std::string simples;
  for (char c : valor)
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ') simples += c;
  if (!muda_prefixo && !aberto && acima.find("FH") == std::string::npos &&
      SubstituirCampoZPL(modelo, marca, simples) !=
          rtl::StringReplace(modelo, marca, simples, rtl::rfReplaceAll | rtl::rfIgnoreCase))
    std::abort();
  // The value in a field of its own with ^FH: read back as it is.
  const std::string hex = SubstituirCampoZPL("^XA^FO10,10^FH^FD" + marca + "^FS^XZ", marca, valor);
  if (DadoHex(hex) != valor) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  if (in.Byte() & 1) {
    Porta(in.Rest());
  } else {
    Campo(in);
  }
  return 0;
}
