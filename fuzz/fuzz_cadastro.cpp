// Taxpayer-registry answers: the gateway's body as the query reads it (an
// old code page taken as such), its status, reason and registration, then the
// choice among the registrations; the city and customer lookups of the
// database answered from the first bytes. Checks: the reading never raises,
// every text it gives is UTF-8, the answer's status is kept, the result
// agrees with the registration chosen and the address shown is the address
// kept. The character-reference decoding gets the same text on its own.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "shipping/U_SEFAZ.h"

namespace {

void Utf8(const std::string &s) {
  if (!rtl::IsValidUtf8(s)) std::abort();
}

void Textos(const TXMLCadastro &c) {
  for (const std::string *s :
       {&c.SituacaoRetorno, &c.MotivoRetorno, &c.SituacaoCadastro, &c.Nome, &c.Fantasia, &c.CNPJ, &c.IE, &c.Endereco,
        &c.Numero, &c.Bairro, &c.Cidade, &c.CEP, &c.UF, &c.RegimeApuracao, &c.CNAE})
    Utf8(*s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t modo = in.Byte();
  const std::string cidade(in.Take(in.Byte() % 24));
  const std::string inscricao(in.Take(in.Byte() % 20));
  const std::string_view corpo = in.Rest();
  // As the query takes the body.
  const std::string xml = rtl::IsValidUtf8(corpo) ? std::string(corpo) : rtl::Cp1252ToUtf8(corpo);
  Utf8(xml);

  TF_SEFAZ::TBaseCadastro base;
  const bool cidade_falha = modo & 1;
  base.Cidade = [&](const std::string &, const std::string &) -> std::string {
    if (cidade_falha) throw rtl::Exception("a cidade não foi lida");
    // What the table holds is the database's own text.
    return rtl::IsValidUtf8(cidade) ? cidade : rtl::Cp1252ToUtf8(cidade);
  };
  base.InscricaoCliente = [&] { return inscricao; };

  TXMLCadastro lido;
  try {
    lido = TF_SEFAZ::LeRespostaCadastro(xml, base);
  } catch (...) {
    std::abort();
  }
  Textos(lido);
  if (lido.XML != xml) std::abort();
  const bool excecao = TF_SEFAZ::FindString("EXCEPTION", xml) || TF_SEFAZ::FindString("EspdManNFeException", xml);
  if (excecao) {
    if (!lido.SituacaoRetorno.empty() || lido.MotivoRetorno.find_first_of("|;") != std::string::npos) std::abort();
  } else if (lido.SituacaoRetorno != TF_SEFAZ::GetValueTag("cStat", xml) && !cidade_falha) {
    std::abort();
  }

  TF_SEFAZ::TRespostaCadastro r;
  try {
    r = TF_SEFAZ::AvaliaCadastro(lido, base);
  } catch (const rtl::Exception &) {
    // Only the lookups of several registrations may fail, and only when told
    // to.
    if (!cidade_falha || lido.SituacaoRetorno != "112") std::abort();
    return 0;
  }
  const TXMLCadastro &x = r.Cadastro;
  Textos(x);
  if (x.XML != xml || x.SituacaoRetorno != lido.SituacaoRetorno || x.MotivoRetorno != lido.MotivoRetorno) std::abort();
  const bool uma = lido.SituacaoRetorno == "111", varias = lido.SituacaoRetorno == "112";
  if (!uma && !varias) {
    if (r.Resultado != TF_SEFAZ::kOutraResposta || r.Mostrado) std::abort();
  } else if (varias && xml.find("<infCad>") == std::string::npos) {
    if (r.Resultado != TF_SEFAZ::kAtivo || r.Mostrado) std::abort();
  } else {
    if ((r.Resultado == TF_SEFAZ::kAtivo) != (x.SituacaoCadastro == "1")) std::abort();
    if (r.Resultado != TF_SEFAZ::kAtivo && r.Resultado != TF_SEFAZ::kInativo) std::abort();
  }
  if (uma && !r.Mostrado) std::abort();
  if (r.Mostrado) {
    const TXMLCadastro &m = *r.Mostrado;
    Textos(m);
    if (m.Endereco != x.Endereco || m.Numero != x.Numero || m.Bairro != x.Bairro || m.Cidade != x.Cidade ||
        m.CEP != x.CEP)
      std::abort();
  }

  // References decoded: UTF-8 stays UTF-8, a reference is never longer than
  // its text, and a text without one is left as it is.
  const std::string decodificado = DecodificaEntidadesHtml(xml);
  Utf8(decodificado);
  if (decodificado.size() > xml.size()) std::abort();
  if (xml.find('&') == std::string::npos && decodificado != xml) std::abort();
  return 0;
}
