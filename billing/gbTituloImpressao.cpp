// The outputs of a title's slip: preview, print, PDF file and pictures.
// Every call makes its own layout and frees it before returning, also when
// it fails.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "billing/gbBoleto021.h"
#include "billing/gbBoleto104.h"
#include "billing/gbBoleto5.h"
#include "billing/gbBoleto5SemRegistro.h"
#include "billing/gbTitulo.h"
#include "core/settings.h"
#include "forms/base/C_Relatorio_Default5.h"
#include "platform/io/printing.h"
#include "platform/report/printer.h"
#include "platform/report/render.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace {

// The scheduler the library prints through (the label engine's setting).
std::string ServidorDeImpressao() { return core::PrintServerSetting(); }

// A name part as it enters a file name: every character other than an
// ASCII letter, a digit or "-" becomes "_", so a title's texts never
// reach another folder.
std::string ParteDoNome(std::string_view texto) {
  std::string nome;
  for (size_t i = 0; i < texto.size();) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    size_t tamanho = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    nome += ok ? static_cast<char>(c) : '_';
    i += std::min(tamanho, texto.size() - i);
  }
  return nome;
}

std::string PastaTemporaria() {
  std::error_code ec;
  std::filesystem::path pasta = std::filesystem::temp_directory_path(ec);
  if (ec) throw rtl::Exception("Não há pasta temporária: " + ec.message());
  return pasta.string();
}

// Writes the pages under a temporary name in the file's folder and renames
// it over the file: a link planted at the name is replaced, never followed,
// and a failed write leaves nothing.
void GravaPdf(const report::Document& doc, const std::string& arquivo) {
  std::string temporario = arquivo + ".XXXXXX";
  const int fd = mkstemp(temporario.data());
  if (fd < 0) throw rtl::Exception("Não foi possível criar o arquivo " + arquivo + ": " + std::strerror(errno));
  ::close(fd);
  try {
    report::WritePdf(doc, temporario);
    if (std::rename(temporario.c_str(), arquivo.c_str()) != 0)
      throw rtl::Exception("Não foi possível gravar o arquivo " + arquivo + ": " + std::strerror(errno));
  } catch (...) {
    std::remove(temporario.c_str());
    throw;
  }
}

void Previsualiza(TBoletoLayout& boleto, ui::Component* dono) {
  ui::Owned<TF_VisualizaRelatorio> preview(ui::Create<TF_VisualizaRelatorio>(dono));
  preview->ZoomInicial = boleto.PreviewPaginaInteira ? 1 : 0;  // "Página Inteira" or the preview's default
  preview->Execute(boleto.QuickRep);
}

void Imprime(TBoletoLayout& boleto) {
  report::PrintJob job;
  job.printer = boleto.QuickRep.printer;
  job.copies = 1;
  report::CupsSpooler spooler(ServidorDeImpressao());
  report::PrintDocument(boleto.QuickRep.Prepare(), job, spooler);
}

}  // namespace

std::unique_ptr<TBoletoLayout> TgbTitulo::CriarBoletoPreenchido() {
  const std::string& codigo = Cedente.ContaBancaria.Banco.Codigo();
  if (codigo == "399" && CobrancaRegistrada == 0) {
    auto b = std::make_unique<TBoletoSemRegistro>();
    PreencherBoletoSemRegistro(*b);
    return b;
  }
  if (codigo == "104") {
    auto b = std::make_unique<TBoleto104>();
    PreencherBoleto104(*b);
    return b;
  }
  if (codigo == "021") {
    auto b = std::make_unique<TBoleto021>();
    PreencherBoleto021(*b);
    return b;
  }
  auto b = std::make_unique<TBoleto>();
  PreencherBoleto(*b);
  return b;
}

void TgbTitulo::SelecionarImpressoraPDF(report::Report& ARelatorio) {
  for (const std::string& impressora : io::CupsClient(ServidorDeImpressao()).Printers())
    if (rtl::AnsiUpperCase(impressora).find("PDF") != std::string::npos) {
      if (ARelatorio.printer != impressora) ARelatorio.printer = impressora;
      return;
    }
}

void TgbTitulo::Visualizar() {
  std::unique_ptr<TBoletoLayout> boleto = CriarBoletoPreenchido();
  Previsualiza(*boleto, this);
}

void TgbTitulo::Imprimir() {
  std::unique_ptr<TBoletoLayout> boleto = CriarBoletoPreenchido();
  Imprime(*boleto);
}

std::string TgbTitulo::GerarPDF(std::string_view Operacao, std::string_view OrigemGeracao,
                                data::StringList& MensagemInstrucao) {
  std::string digitos;
  for (char c : rtl::DateTimeToStr(rtl::Now()))
    if (c >= '0' && c <= '9') digitos += c;
  const std::string arquivo = (std::filesystem::path(PastaTemporaria()) /
                               ("Tit" + ParteDoNome(NossoNumero) + ParteDoNome(NumeroDocumento) + digitos + ".pdf"))
                                  .string();
  std::unique_ptr<TBoletoLayout> boleto = CriarBoletoPreenchido();
  MensagemInstrucao.Clear();
  const std::string linhas = boleto->Texto("txtInstrucoes").lines;
  if (!linhas.empty()) MensagemInstrucao.SetText(linhas);
  if (OrigemGeracao != "A") SelecionarImpressoraPDF(boleto->QuickRep);
  GravaPdf(boleto->QuickRep.Prepare(), arquivo);
  if (!Operacao.empty() && Operacao[0] == 'I') Imprime(*boleto);
  if (!Operacao.empty() && Operacao[0] == 'V') Previsualiza(*boleto, this);
  return arquivo;
}

std::unique_ptr<report::Picture> TgbTitulo::ImagemBoleto() {
  TBoleto boleto;
  PreencherBoleto(boleto);
  const report::Document doc = boleto.QuickRep.Prepare();
  const report::PageImage pagina = report::RenderPage(doc, 0, 1.0);
  return std::make_unique<report::Picture>(report::MonochromePicture(pagina, 0, 0, pagina.width, pagina.height));
}

std::unique_ptr<report::Picture> TgbTitulo::ImagemFichaCompensacao() {
  TBoleto boleto;
  PreencherBoleto(boleto);
  const report::PageImage pagina = report::RenderPage(boleto.QuickRep.Prepare(), 0, 1.0);
  const int w = pagina.width, h = pagina.height;
  // The form's rectangle at its own scale, left-aligned in a white picture
  // of the stated size: stretching it would break the bars' proportions.
  return std::make_unique<report::Picture>(report::MonochromePicture(pagina, 35, 720, w, h - 719, 762 - 35, h - 720));
}
