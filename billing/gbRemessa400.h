// The 400-position remittance and return files that banks 341 and 653 share:
// one layout, the banks differing only in the own code and printed name
// their checks and messages use. What the records say of a bank comes from
// each title's own bank.
#pragma once

#include <string_view>
#include <vector>

#include "billing/gbRemessaCampos.h"

namespace data {
class StringList;
}
class TgbCobranca;

namespace gbcob {

// Writes the header, one detail per title and the trailer into `remessa`
// (cleared first) and returns true. Throws "Titulo não pertence ao banco %s
// - %s" (own code and name) for a title of another bank and "Ocorrência
// inválida em remessa - Nosso número: %s / Seu número: %s" for an occurrence
// without a code; the records written so far stay in the list.
bool GerarRemessa400(std::string_view codigo, std::string_view nome, TgbCobranca& cobranca, data::StringList& remessa);
// Clears the titles and reads the return into the collection: DataArquivo,
// NumeroArquivo and one new title per detail line ("1" at position 1)
// between the header and the trailer. Throws "O retorno está vazio. Não há
// dados para processar", NomeArquivo + " não é um arquivo de retorno de
// cobrança", "Este não é um retorno de cobrança do banco %s - %s", the
// missing-trailer error, and the conversion errors of a field that is not a
// number (titles read before that line stay).
bool LerRetorno400(std::string_view codigo, std::string_view nome, TgbCobranca& cobranca,
                   const data::StringList& retorno);

// The header, detail and trailer layouts.
std::vector<LayoutRegistro> LayoutsRemessa400();

}  // namespace gbcob
