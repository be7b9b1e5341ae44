// The bank rules classes the library registers at load.
#include <array>

#include "billing/gbCob001.h"
#include "billing/gbCob004.h"
#include "billing/gbCob021.h"
#include "billing/gbCob033.h"
#include "billing/gbCob094.h"
#include "billing/gbCob104.h"
#include "billing/gbCob212.h"
#include "billing/gbCob224.h"
#include "billing/gbCob237.h"
#include "billing/gbCob246.h"
#include "billing/gbCob275.h"
#include "billing/gbCob329.h"
#include "billing/gbCob341.h"
#include "billing/gbCob347.h"
#include "billing/gbCob356.h"
#include "billing/gbCob399.h"
#include "billing/gbCob409.h"
#include "billing/gbCob422.h"
#include "billing/gbCob453.h"
#include "billing/gbCob457.h"
#include "billing/gbCob479.h"
#include "billing/gbCob604.h"
#include "billing/gbCob643.h"
#include "billing/gbCob653.h"
#include "billing/gbCob707.h"
#include "billing/gbCob745.h"
#include "billing/gbCob748.h"
#include "billing/gbCob756.h"
#include "billing/gbRegistroBancos.h"

namespace {

// One row of the load table: a bank code and the function that makes that bank's rules object.
// Registering only passes the function on, so no rules object is built at load.
struct BancoDaCarga {
  const char* codigo;
  TgbFabricaRegras fabrica;
};

// Each bank class gets its own instantiation, a plain function whose address is a constant, which
// lets the table below be constexpr. T must derive from TgbRegrasBanco, or the returned pointer
// does not convert.
template <class T>
std::unique_ptr<TgbRegrasBanco> Fabrica() {
  return std::make_unique<T>();
}

// In the load order that gbRegistroBancos.h lists.
constexpr std::array<BancoDaCarga, 28> kBancosDaCarga{{
    {"707", Fabrica<TgbBanco707>}, {"237", Fabrica<TgbBanco237>}, {"001", Fabrica<TgbBanco001>},
    {"004", Fabrica<TgbBanco004>}, {"275", Fabrica<TgbBanco275>}, {"356", Fabrica<TgbBanco356>},
    {"033", Fabrica<TgbBanco033>}, {"341", Fabrica<TgbBanco341>}, {"453", Fabrica<TgbBanco453>},
    {"422", Fabrica<TgbBanco422>}, {"399", Fabrica<TgbBanco399>}, {"479", Fabrica<TgbBanco479>},
    {"409", Fabrica<TgbBanco409>}, {"347", Fabrica<TgbBanco347>}, {"653", Fabrica<TgbBanco653>},
    {"745", Fabrica<TgbBanco745>}, {"748", Fabrica<TgbBanco748>}, {"756", Fabrica<TgbBanco756>},
    {"104", Fabrica<TgbBanco104>}, {"246", Fabrica<TgbBanco246>}, {"212", Fabrica<TgbBanco212>},
    {"643", Fabrica<TgbBanco643>}, {"224", Fabrica<TgbBanco224>}, {"021", Fabrica<TgbBanco021>},
    {"604", Fabrica<TgbBanco604>}, {"329", Fabrica<TgbBanco329>}, {"457", Fabrica<TgbBanco457>},
    {"094", Fabrica<TgbBanco094>},
}};

}  // namespace

// Registers the rows in table order, each under the name NomeClasseBanco derives from its code. A
// new bank needs a row and a larger array size: too many rows do not compile, while too few leave
// entries with a null code. The test fixture calls this before each test, so one process can
// register the same names repeatedly.
void RegistrarBancos() {
  for (const BancoDaCarga& banco : kBancosDaCarga) RegistrarClasseBanco(NomeClasseBanco(banco.codigo), banco.fabrica);
}
