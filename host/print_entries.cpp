#include "host/print_entries.h"

namespace host {

namespace {

constexpr PrintEntry kEntries[] = {
    // The stand-alone documents fit the window's own page.
    {"ex_impressao_certificado_sanitario_avulso_plumette", PrintWindowKind::CertificadoAvulsa, "RDprint1", 44, 136},
    {"ex_impressao_guia_transito_avulso_plumette", PrintWindowKind::CertificadoAvulsa, "RDprint1", 44, 136},
    // Tressalo's guide sets up its own page; the Gelvado guides print down to
    // line 51 and up to column 153 (the year at 150 takes four).
    {"ex_impressao_guia_transito_tressalo", PrintWindowKind::Certificado, "RDprint1", 44, 136},
    {"ex_impressao_guia_transito_gelvado", PrintWindowKind::Certificado, "RDprint1", 51, 153},
    {"ex_impressao_guia_transito_gelvado_rasquel", PrintWindowKind::Certificado, "RDprint1", 51, 153},
    {"ex_ImpressaoGuiaTransitoGelvadoPellor", PrintWindowKind::Certificado, "RDprint1", 51, 153},
    // The full-page certificates write down to line 50 and up to column 153.
    {"ex_impressao_certificado_sanitario_gelvado", PrintWindowKind::Certificado, "RDprint1", 50, 153},
    {"ex_ImpressaoCertificadoSanitarioGelvadoPellor", PrintWindowKind::Certificado, "RDprint1", 50, 153},
};

}  // namespace

const PrintEntry* FindPrintEntry(std::string_view name) {
  for (const PrintEntry& e : kEntries)
    if (name == e.name) return &e;
  return nullptr;
}

std::string PrintEntryNames() {
  std::string out;
  for (const PrintEntry& e : kEntries) out += (out.empty() ? "" : ", ") + std::string(e.name);
  return out;
}

}  // namespace host
