#include "host/print_entries.h"

namespace host {

namespace {

constexpr PrintEntry kEntries[] = {
    // The stand-alone documents fit the window's own page.
    {"ex_impressao_certificado_sanitario_avulso_plumette", PrintWindowKind::CertificadoAvulsa, "RDprint1", 44, 136},
    {"ex_impressao_guia_transito_avulso_plumette", PrintWindowKind::CertificadoAvulsa, "RDprint1", 44, 136},
    // The full-page certificates write down to line 50 and up to column 153.
    {"ex_impressao_certificado_sanitario_gelvado", PrintWindowKind::Certificado, "RDprint1", 50, 153},
    {"ex_ImpressaoCertificadoSanitarioGelvadoPellor", PrintWindowKind::Certificado, "RDprint1", 50, 153},
    // The medium certificates write down to line 40 and from column 126 of
    // RDprint2, past the window's 92 columns.
    {"ex_impressao_certificado_sanitario_kestrova", PrintWindowKind::Certificado, "RDprint2", 40, 126},
    {"ex_impressao_certificado_sanitario_kestrovanorte", PrintWindowKind::Certificado, "RDprint2", 40, 126},
    {"ex_impressao_certificado_sanitario_plumette", PrintWindowKind::Certificado, "RDprint2", 40, 126},
    {"ex_impressao_certificado_sanitario_tranzo", PrintWindowKind::Certificado, "RDprint2", 40, 126},
    {"ex_impressao_certificado_sanitario_tranzo_para", PrintWindowKind::Certificado, "RDprint2", 40, 126},
    {"ex_impressao_certificado_sanitario_ferlinx", PrintWindowKind::Certificado, "RDprint2", 40, 126},
    // The medium transit guides: Tranzo's year at column 132, Durmela's frame
    // down to line 54 of its 68.
    {"ex_impressao_guia_transito_tranzo", PrintWindowKind::Certificado, "RDprint2", 40, 133},
    {"ex_impressao_guia_transito_tranzo_para", PrintWindowKind::Certificado, "RDprint2", 40, 133},
    {"ex_impressao_guia_transito_helvanto", PrintWindowKind::Certificado, "RDprint2", 40, 133},
    {"ex_impressao_guia_transito_durmela", PrintWindowKind::Certificado, "RDprint2", 68, 133},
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
