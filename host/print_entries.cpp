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
    // The medium certificates write down to line 40 and from column 126 of
    // RDprint2, past the window's 92 columns.
    {"ex_impressao_certificado_sanitario_kestrova", PrintWindowKind::Certificado, "RDprint2", 40, 126},
    {"ex_impressao_certificado_sanitario_kestrovanorte", PrintWindowKind::Certificado, "RDprint2", 40, 126},
    {"ex_impressao_certificado_sanitario_plumette", PrintWindowKind::Certificado, "RDprint2", 40, 126},
    {"ex_impressao_certificado_sanitario_tranzo", PrintWindowKind::Certificado, "RDprint2", 40, 126},
    {"ex_impressao_certificado_sanitario_tranzo_para", PrintWindowKind::Certificado, "RDprint2", 40, 126},
    {"ex_impressao_certificado_sanitario_ferlinx", PrintWindowKind::Certificado, "RDprint2", 40, 126},
    {"ex_impressao_certificado_sanitario_gelvado_rasquel", PrintWindowKind::Certificado, "RDprint1", 47, 153},
    {"ex_impressao_certificado_sanitario_gelvado_oxvale", PrintWindowKind::Certificado, "RDprint1", 53, 151},
    {"ex_impressao_certificado_sanitario_velindra", PrintWindowKind::Certificado, "RDprint1", 49, 157},
    // Sets up its own page: the window's is enough to open on.
    {"ex_impressao_certificado_sanitario_ombrela", PrintWindowKind::Certificado, "RDprint1", 44, 136},
    // The compact certificates: Daplio, Zentro and Quassel fit the window's
    // page; Brascio writes down to line 51, its year at column 152 and its
    // lines of 150 characters from column 7; Yarrick's "FINALIZADO   " at
    // K + 140 and its block's year at D + 150.
    {"ex_impressao_certificado_sanitario_daplio", PrintWindowKind::Certificado, "RDprint1", 44, 136},
    {"ex_impressao_certificado_sanitario_brascio", PrintWindowKind::Certificado, "RDprint1", 51, 156},
    {"ex_impressao_certificado_sanitario_yarrick", PrintWindowKind::Certificado, "RDprint1", 44, 153},
    {"ex_impressao_certificado_sanitario_zentrobeef", PrintWindowKind::Certificado, "RDprint1", 44, 136},
    {"ex_impressao_certificado_sanitario_quassel_alimentos", PrintWindowKind::Certificado, "RDprint1", 44, 136},
    // The medium transit guides: Tranzo's year at column 132, Durmela's frame
    // down to line 54 of its 68.
    {"ex_impressao_guia_transito_tranzo", PrintWindowKind::Certificado, "RDprint2", 40, 133},
    {"ex_impressao_guia_transito_tranzo_para", PrintWindowKind::Certificado, "RDprint2", 40, 133},
    {"ex_impressao_guia_transito_helvanto", PrintWindowKind::Certificado, "RDprint2", 40, 133},
    {"ex_impressao_guia_transito_durmela", PrintWindowKind::Certificado, "RDprint2", 68, 133},
    // Plumette-beef's frame down to line 39, its year at column 128.
    {"ex_impressao_guia_transito_plumettebeef", PrintWindowKind::Certificado, "RDprint2", 40, 131},
    // The compact transit guides: Pellor's block down to line 40 and its
    // year at D + 143, two characters.
    {"ex_ImpressaoGuiaTransitoCalvesi", PrintWindowKind::Certificado, "RDprint1", 44, 144},
    {"ex_impressao_guia_transito_yarrick", PrintWindowKind::Certificado, "RDprint1", 44, 144},
    {"ex_impressao_guia_transito_pellor", PrintWindowKind::Certificado, "RDprint1", 44, 144},
    {"ex_impressao_guia_transito_calvesi_demerin", PrintWindowKind::Certificado, "RDprint1", 44, 144},
    // Brascio's frame down to line 51, its year at 152 and its lines of 150
    // from column 7; Zentro's frame B down to line 49.
    {"ex_impressao_guia_transito_brascio", PrintWindowKind::Certificado, "RDprint1", 51, 156},
    {"ex_impressao_guia_transito_zentrobeef", PrintWindowKind::Certificado, "RDprint1", 49, 136},
    {"ex_impressao_guia_transito_quassel_alimentos", PrintWindowKind::Certificado, "RDprint1", 44, 138},
    {"ex_ImpressaoGuiaTransitoDaplio", PrintWindowKind::Certificado, "RDprint1", 44, 137},
    // The Kestrova guides down to line 39 (34 for Kestrova-norte), the year
    // at column 128, four characters.
    {"ex_impressao_guia_transito_kestrova", PrintWindowKind::Certificado, "RDprint2", 40, 131},
    {"ex_impressao_guia_transito_kestrovanorte", PrintWindowKind::Certificado, "RDprint2", 40, 131},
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
