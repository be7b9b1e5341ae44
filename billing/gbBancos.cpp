// The bank rules classes the library registers at load.
#include <array>

#include "billing/gbCob707.h"
#include "billing/gbCob237.h"
#include "billing/gbCob001.h"
#include "billing/gbCob004.h"
#include "billing/gbCob275.h"
#include "billing/gbCob356.h"
#include "billing/gbCob033.h"
#include "billing/gbCob341.h"
#include "billing/gbCob453.h"
#include "billing/gbCob422.h"
#include "billing/gbCob399.h"
#include "billing/gbCob479.h"
#include "billing/gbCob409.h"
#include "billing/gbCob347.h"
#include "billing/gbCob653.h"
#include "billing/gbCob745.h"
#include "billing/gbCob748.h"
#include "billing/gbCob756.h"
#include "billing/gbCob104.h"
#include "billing/gbCob246.h"
#include "billing/gbCob212.h"
#include "billing/gbCob643.h"
#include "billing/gbCob224.h"
#include "billing/gbCob021.h"
#include "billing/gbCob604.h"
#include "billing/gbCob329.h"
#include "billing/gbCob457.h"
#include "billing/gbCob094.h"
#include "billing/gbRegistroBancos.h"

namespace {

struct BancoDaCarga {
  const char* codigo;
  TgbFabricaRegras fabrica;
};

// In the load order that gbRegistroBancos.h lists.
constexpr std::array<BancoDaCarga, 28> kBancosDaCarga{{
    {"707", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco707); }},
    {"237", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco237); }},
    {"001", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco001); }},
    {"004", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco004); }},
    {"275", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco275); }},
    {"356", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco356); }},
    {"033", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco033); }},
    {"341", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco341); }},
    {"453", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco453); }},
    {"422", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco422); }},
    {"399", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco399); }},
    {"479", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco479); }},
    {"409", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco409); }},
    {"347", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco347); }},
    {"653", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco653); }},
    {"745", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco745); }},
    {"748", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco748); }},
    {"756", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco756); }},
    {"104", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco104); }},
    {"246", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco246); }},
    {"212", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco212); }},
    {"643", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco643); }},
    {"224", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco224); }},
    {"021", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco021); }},
    {"604", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco604); }},
    {"329", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco329); }},
    {"457", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco457); }},
    {"094", [] { return std::unique_ptr<TgbRegrasBanco>(new TgbBanco094); }},
}};

}  // namespace

void RegistrarBancos() {
  for (const BancoDaCarga& banco : kBancosDaCarga) RegistrarClasseBanco(NomeClasseBanco(banco.codigo), banco.fabrica);
}
