// Older label layouts: a query that formats every field of the layout, its
// rows written as a label file in the temporary folder, the file sent to a
// port or to the default printer's queue.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/U_EtiquetaZPL.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "devices/U_GeraEtiquetaProducao_interno.h"
#include "platform/io/path_map.h"
#include "platform/io/port_output.h"
#include "platform/io/printing.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using etiqueta_interno::Consulta;

namespace {

// Doubles single quotes so the text stays one SQL literal: D'AGUA becomes 'D''AGUA'.
std::string Literal(const std::string& s) { return "'" + rtl::StringReplace(s, "'", "''", rtl::rfReplaceAll) + "'"; }

// The box number as a file name: separators and what a name cannot hold
// become '_', so a number can never point the file elsewhere.
std::string NomeSeguro(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|' ||
        static_cast<unsigned char>(c) < 32)
      c = '_';
  // The loop leaves dots alone, so a name that is only "." or ".." is replaced whole. An empty
  // number stays empty, and the file is then called just "etiqueta_".
  if (r == "." || r == "..") r = "_";
  return r;
}

// Picks the system's temporary folder when its path is under 260 characters and the process may
// read, write and enter it, otherwise the mapped Windows folder. "MORVO/" is appended directly, so
// TempFolder has to end in a separator. A folder that cannot be created throws, which
// ImprimirArquivo turns into a message and a cancelled label.
std::string PastaEtiquetas() {
  const std::string temp = io::TempFolder();
  std::string pasta;
  if (temp.size() < 260 && access(temp.c_str(), R_OK | W_OK | X_OK) == 0)
    pasta = temp + "MORVO/";
  else
    pasta = io::MapPath("C:\\WINDOWS\\TEMP\\MORVO\\");
  std::filesystem::create_directories(pasta);
  // ImprimirArquivo appends the file name directly, so the result must end in a slash.
  if (pasta.back() != '/') pasta += '/';
  return pasta;
}

// Column types that CampoLayoutSQL formats with a number mask and fixed decimal characters.
bool Numerico(data::FieldType t) {
  using data::FieldType;
  return t == FieldType::Smallint || t == FieldType::Integer || t == FieldType::Word || t == FieldType::Float ||
         t == FieldType::Currency || t == FieldType::BCD || t == FieldType::Largeint || t == FieldType::FMTBcd;
}

}  // namespace

std::string CampoLayoutSQL(data::Query& dados, const std::string& tipo, const std::string& formato, int tamanho,
                           const std::string& conteudo, bool elimina, int registro, bool fixo, bool& unicode) {
  unicode = false;
  const std::string reg = std::to_string(registro);
  const std::string tam = std::to_string(tamanho);
  std::string entrada;
  // Constant text of the layout. With conteudo "PESO", tamanho 8 and registro 3, a fixed field
  // that keeps its blanks gives RPAD('PESO', 8) AS X3; elimina turns that into TRIM, and without
  // either flag the literal goes in as it is.
  if (tipo != "V" && tipo != "U") {
    const std::string lit = Literal(conteudo);
    if (fixo && !elimina)
      entrada = " RPAD(" + lit + ", " + tam + ") AS X" + reg;
    else if (elimina)
      entrada = " TRIM(" + lit + ") AS X" + reg;
    else
      entrada = lit + " AS X" + reg;
  } else {
    // Only a column of the data query reaches the text, quoted as a name.
    data::Field* campo = dados.FindField(conteudo);
    // Raised while the select is still being built, so a wrong field name in a layout cancels the
    // label before its file is created.
    if (!campo) throw rtl::Exception("Campo " + conteudo + " não existe no comando SQL do layout");
    const std::string col = "\"" + rtl::StringReplace(campo->FieldName(), "\"", "\"\"", rtl::rfReplaceAll) + "\"";
    const std::string fmt = Literal(formato);
    // Fixes the comma as decimal sign and the point as group separator, whatever the session uses.
    // The text also carries the parenthesis that closes TO_CHAR, so the branches below close only
    // what they opened around it.
    const std::string nls = ", 'NLS_NUMERIC_CHARACTERS='',.''')";
    // The suffix travels in the column alias (X3UNICODE), which is how ImprimirArquivo later knows
    // that the value is hexadecimal text to be decoded.
    const std::string sfx = tipo == "U" ? "UNICODE" : "";
    unicode = tipo == "U";
    const data::FieldType t = campo->DataType();
    const bool data_hora = t == data::FieldType::Date || t == data::FieldType::Time || t == data::FieldType::DateTime;
    const bool texto = t == data::FieldType::String || t == data::FieldType::Memo || t == data::FieldType::FixedChar ||
                       t == data::FieldType::WideString;
    // TO_CHAR leaves a blank for the sign: 1234.5 with mask 9G990D00 gives " 1.234,50". Each
    // branch trims it except the one for a field neither fixed nor elimina, and padding comes
    // after the trim so that the width counts only real characters.
    if (Numerico(t)) {
      if (fixo && !elimina)
        entrada = " RPAD(TRIM(TO_CHAR(" + col + ", " + fmt + nls + "), " + tam + ") AS X" + reg + sfx;
      else if (fixo)
        entrada = " TRIM(TO_CHAR(" + col + ", " + fmt + nls + ") AS X" + reg + sfx;
      else if (!elimina)
        entrada = " TO_CHAR(" + col + ", " + fmt + nls + " AS X" + reg + sfx;
      else
        entrada = " TRIM( TO_CHAR(" + col + ", " + fmt + nls + ") AS X" + reg + sfx;
    } else if (data_hora) {
      // Same choice of padding and trimming as for numbers, but a date mask takes no decimal
      // characters, so TO_CHAR is closed here.
      if (fixo && !elimina)
        entrada = " RPAD(TO_CHAR(" + col + " , " + fmt + "), " + tam + ") AS X" + reg + sfx;
      else if (fixo)
        entrada = " TRIM(TO_CHAR(" + col + " , " + fmt + ")) AS X" + reg + sfx;
      else if (!elimina)
        entrada = " TO_CHAR(" + col + " , " + fmt + ") AS X" + reg + sfx;
      else
        entrada = " TRIM( TO_CHAR(" + col + " , " + fmt + ")) AS X" + reg + sfx;
    } else if (texto) {
      // Text columns ignore formato; only the width and the trimming apply.
      if (fixo && !elimina)
        entrada = " RPAD(" + col + ", " + tam + ") AS X" + reg + sfx;
      else if (elimina)
        entrada = " TRIM(" + col + ") AS X" + reg + sfx;
      else
        entrada = " " + col + " AS X" + reg + sfx;
    }
  }
  // Still empty when the column is of a type none of the three groups covers; MontarCampoLayout
  // then leaves the field out of the select.
  return entrada;
}

void TGeraEtiquetaTesteira::MontarCampoLayout(std::string& select, data::Query& dados, const std::string& tipo,
                                              const std::string& formato, int tamanho, const std::string& conteudo,
                                              bool elimina, int registro, bool fixo) {
  bool unicode = false;
  const std::string entrada = CampoLayoutSQL(dados, tipo, formato, tamanho, conteudo, elimina, registro, fixo, unicode);
  // One "U" field is enough to switch the whole label from the file to direct sending.
  // ImprimirArquivo clears the flag when the label is done.
  if (unicode) Impressaodll = true;
  if (rtl::Trim(entrada).empty()) return;
  // The first field opens the SELECT and later ones follow a comma. The caller compares the length
  // of the text before and after to learn whether a column was added.
  select += select.empty() ? "SELECT " + entrada : ", \r" + entrada;
}

// Prints one label of an older layout: opens the data query to learn its columns, builds a second
// select that formats them, writes the rows to a file and sends it after the try block. Failures
// inside that block become a message, a cancelled label and a false result; errors raised after it
// reach the caller.
bool TGeraEtiquetaTesteira::ImprimirArquivo(double id) {
  const std::string chave = rtl::FloatToStr(id);
  bool resultado = false;
  bool escrito = false;
  std::string arquivo;
  std::string unicode;
  bool layoutAberto = false;
  std::string descricao;
  try {
    const std::string pasta = PastaEtiquetas();
    const std::string base = pasta + "etiqueta_" + NomeSeguro(etiqueta.numeroCaixa);
    arquivo = base;
    // Tries the plain name, then the name with date and time, then that name with _1 to _10, and
    // gives up when all twelve exist. An existing file is thus not overwritten, and the throw
    // leaves it in place because neither escrito nor resultado is set yet.
    for (int i = 0; std::filesystem::exists(arquivo); ++i) {
      if (i == 11) throw rtl::Exception("Arquivo de impressão " + base + " já existe");
      arquivo = base + rtl::FormatDateTime("DDMMYY_HH_NN_SS", rtl::DefaultClock().Now());
      if (i > 0) arquivo += "_" + std::to_string(i);
    }
    auto layout = Consulta(dataBaseNameThread,
                           "SELECT ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO FROM MORVO_VEN.LAYOUT_EXP"
                           " WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP");
    layout->ParamByName("ID_LAYOUT_EXP").SetAsFloat(id);
    layout->Open();
    // Lets the handler below choose its message: once the layout row was found, the error text
    // names the layout.
    layoutAberto = !layout->IsEmpty();
    descricao = layout->FieldByName("DESCRICAO").AsString();
    // A null ATIVO counts as active. The early return also skips the layout's last-use date and
    // the clean-up below, where nothing is pending yet since no file was created.
    if (!layout->FieldByName("ATIVO").IsNull() && layout->FieldByName("ATIVO").AsInteger() == 0) {
      const std::string m = "O Layout Informado(" + chave + ") encontra-se inativo! Por favor, verifique!";
      Mensagem(m, 20);
      CancelarEtiqueta("03-" + m);
      return false;
    }
    // The job's own query, when it has one, replaces the layout's. The parameters are then looked
    // up in whichever text is used.
    const std::string sqlDados = rtl::Trim(etiqueta.sqlFixaImpressao).empty() ? layout->FieldByName("SQL").AsString()
                                                                              : rtl::Trim(etiqueta.sqlFixaImpressao);
    TParametrosEtiquetaList lista;
    ParametrosDaEtiqueta(false, sqlDados, lista);
    auto dados = Consulta(dataBaseNameThread, sqlDados);
    // Binds by name and skips parameters the query lacks. Both queries need it, because the final
    // one wraps the text of dados and so repeats its parameters.
    auto ligar = [&](data::Query& q) {
      for (int i = 0; i < lista.Count(); ++i)
        if (data::Param* p = q.Params().FindParam(lista.Get(i)->nome)) {
          p->SetDataType(lista.Get(i)->tipoDados);
          p->SetValue(lista.Get(i)->valor);
        }
    };
    ligar(*dados);
    // Opened for its column names and types, which CampoLayoutSQL needs; the printed rows come
    // from the final query.
    dados->Open();
    // The record's ORDEM becomes the X number of the column, and columns with the same number form
    // one line of the label. The sort therefore has to keep the fields of a record side by side.
    auto campos =
        Consulta(dataBaseNameThread,
                 "SELECT c.TIPO, c.FORMATO, c.TAMANHO, c.CONTEUDO, c.ELIMINA_ESPACO_VAZIO, r.ORDEM, r.FIXO"
                 "  FROM MORVO_VEN.LAYOUT_EXP_CAMPO c"
                 "  JOIN MORVO_VEN.LAYOUT_EXP_REGISTRO r ON r.ID_LAYOUT_EXP_REGISTRO = c.ID_LAYOUT_EXP_REGISTRO"
                 " WHERE r.ID_LAYOUT_EXP = :ID_LAYOUT_EXP ORDER BY r.ORDEM, c.ORDEM");
    campos->ParamByName("ID_LAYOUT_EXP").SetAsFloat(id);
    campos->Open();
    std::string select;
    std::vector<bool> valores;  // per column of the final query: a value from the database, not the layout's text
    for (; !campos->Eof(); campos->Next()) {
      auto inteiro = [&](int i) { return campos->Fields(i).IsNull() ? 0 : campos->Fields(i).AsInteger(); };
      const std::string tipo = rtl::Trim(campos->Fields(0).AsString());
      const size_t antes = select.size();
      MontarCampoLayout(select, *dados, tipo, campos->Fields(1).AsString(), inteiro(2), campos->Fields(3).AsString(),
                        inteiro(4) == 1, inteiro(5), inteiro(6) == 1);
      // Fields that gave no column are skipped here too, so that index c in valores still matches
      // column c of the final query.
      if (select.size() != antes) valores.push_back(tipo == "V" || tipo == "U");
    }
    const std::string texto = dados->SQL().Text();
    // A layout without usable fields still yields one row with an empty column per data row, hence
    // blank lines instead of an SQL error.
    auto final = Consulta(dataBaseNameThread, select.empty() ? "SELECT NULL LINHA FROM (" + texto + ") D"
                                                             : select + "   FROM (" + texto + ") D");
    ligar(*final);
    final->Open();
    // No data row means no label and no file. The message lists the bound parameters to show which
    // values found nothing.
    if (final->IsEmpty()) {
      std::string m = "Etiqueta não impressa, faça a pesagem novamente.Layout (" + chave + ") ! Parametros: ";
      for (int i = 0; i < dados->Params().Count(); ++i)
        m += dados->Params()[i].Name() + " = " + dados->Params()[i].Value().AsString() + "\r";
      m += "Total parametros: " + std::to_string(dados->Params().Count());
      CancelarEtiqueta("02-" + m);
      Mensagem(m, 20);
    } else {
      std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
      if (!saida) throw rtl::Exception("Não foi possível criar o arquivo " + arquivo);
      // Cuts the name at the first underscore, so X3 and X3_1 count as the same label line.
      auto baseNome = [](const std::string& n) { return n.substr(0, n.find('_')); };
      // The values never bring printer commands of their own.
      MontagemZPL montagem;
      // Database values go in through Valor and the layout's own text through Modelo. A column
      // beyond valores, such as LINHA of a layout without fields, is treated as layout text.
      auto peca = [&](int c, std::string_view texto, std::string& em) {
        if (static_cast<size_t>(c) < valores.size() && valores[static_cast<size_t>(c)])
          montagem.Valor(texto, em);
        else
          montagem.Modelo(texto, em);
      };
      // Receives the line ends passed to montagem, so that it sees them in sequence with the
      // pieces. It is not written anywhere; the file gets its own line ends through saida.
      std::string fim;
      for (; !final->Eof(); final->Next()) {
        std::string linha;
        std::string anterior = final->FieldCount() ? baseNome(final->Fields(0).FieldName()) : "";
        for (int c = 0; c < final->FieldCount(); ++c) {
          const data::Field& f = final->Fields(c);
          if (Impressaodll) {
            // In direct mode the pieces of all rows run together in one string, with no line ends,
            // and nothing is written to the file.
            peca(c, f.FieldName().find("UNICODE") != std::string::npos ? HexParaTexto(f.AsString()) : f.AsString(),
                 unicode);
            continue;
          }
          // A change of base name ends the line: columns X1, X1_1 and X2 make two lines, the first
          // from two pieces. Trimming the joined line also drops padding at its outer ends.
          if (baseNome(f.FieldName()) != anterior) {
            saida << rtl::Utf8ToCp1252(rtl::Trim(linha)) << "\r\n";
            montagem.Modelo("\r\n", fim);
            linha.clear();
          }
          peca(c, f.AsString(), linha);
          anterior = baseNome(f.FieldName());
        }
        // The last line of a row has no following column to close it, so it is written here.
        if (!Impressaodll) {
          saida << rtl::Utf8ToCp1252(rtl::Trim(linha)) << "\r\n";
          montagem.Modelo("\r\n", fim);
        }
      }
      resultado = true;
      // Closing flushes the buffer, so the check after it also catches a write that failed late,
      // such as on a full disk.
      saida.close();
      if (!saida) resultado = false;
      if (Impressaodll) {
        try {
          EnviarParaImpressora(unicode, etiqueta.portaImpressora, true);
        } catch (const std::exception&) {
          // No message is shown here; the false result alone tells the caller.
          resultado = false;
        }
      } else {
        // Set only in file mode and only when the file is complete, so a half-written file is not
        // sent.
        escrito = resultado;
      }
    }
  } catch (const std::exception& e) {
    const std::string m = layoutAberto ? "Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r" + chave +
                                             " - " + descricao + "!" + "\r" + "\r" + e.what()
                                       : std::string(e.what());
    Mensagem(m, 9);
    CancelarEtiqueta("03-" + m);
    resultado = false;
  }
  // Runs for labels that failed as well, and before the file is sent.
  if (id != 0) SetaDataUtilizacaoLayout(dataBaseNameThread, id);
  bool enviado = Impressaodll && resultado;
  if (escrito) {
    // The two senders report in opposite ways: the spooler returns 0 for success, the port returns
    // true for failure.
    enviado = etiqueta.usaSpoolImpressora ? EnviarArquivoSpooler(arquivo, "") == 0
                                          : !EnviarArquivoPorta(arquivo, etiqueta.portaImpressora);
    // A label the printer did not take is no printed label.
    if (!enviado) {
      CancelarEtiqueta("04-Falha na impressão");
      resultado = false;
    }
  }
  // The error code overload keeps a failed removal from throwing after the label has gone out. A
  // file from a run that failed before sending stays in the folder.
  std::error_code ec;
  if (!arquivo.empty() && (escrito || resultado)) std::filesystem::remove(arquivo, ec);
  // The flag is a member and would otherwise carry over to the job's next label, whose file would
  // then stay unwritten.
  Impressaodll = false;
  // The animal's record says printed only once its label went out; an error
  // here ends the job.
  if (enviado && etiqueta.setaImpressaoClassificacaoFinalRastreabilidade && !etiqueta.cracha.empty())
    MarcarImpressaoAbate();
  return resultado;
}

// Sends the file's text to a port, a raw queue or the text printer device. The result true means
// failure. A missing file gives true without a message.
bool TGeraEtiquetaTesteira::EnviarArquivoPorta(const std::string& arquivo, const std::string& porta) {
  disparaSomErro = false;
  if (!std::filesystem::exists(arquivo)) {
    disparaSomErro = true;
    return disparaSomErro;
  }
  std::string texto;
  {
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) {
      Mensagem("Problemas ao acessar o arquivo de impressão \"" + arquivo + "\"!", 20);
      return true;
    }
    std::string linha;
    while (std::getline(in, linha)) {
      // Line ends are dropped and the lines joined: "^XA" and "^XZ" on two lines leave as
      // "^XA^XZ".
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      texto += linha;
    }
    if (in.bad()) {
      Mensagem("Problemas ao ler o arquivo de impressão \"" + arquivo + "\"!", 20);
      return true;
    }
  }
  // A file with only blank lines sends nothing, and the caller takes the false as sent.
  if (texto.empty()) return false;
  try {
    // GENERIC is matched in any case, TSPRN and PRN only in capitals. Other names are opened as a
    // port.
    if (rtl::UpperCase(porta) == "GENERIC") {
      ImprimirSpoolerRaw(porta, texto);
    } else if (porta == "TSPRN" || porta == "PRN") {
      io::PrinterTextDevice impressora(ServidorImpressao());
      impressora.WriteLine(texto);
      impressora.Close();
    } else {
      io::PortOutput saida;
      saida.Open(porta);
      // The line ends were removed while reading, so a single one is added to finish the text.
      saida.Write(texto + "\r\n");
      saida.Close();
    }
  } catch (const io::PortError& e) {
    switch (e.Step()) {
      case io::PortStep::Writing:
        Mensagem("Problemas ao enviar dados para a impressora !", 20);
        break;
      case io::PortStep::Closing:
        Mensagem("Problemas ao fechar a conexão com a impressora !", 20);
        break;
      case io::PortStep::Opening:
        Mensagem("Problemas ao abrir a porta " + porta + " da impressora !", 20);
        break;
      case io::PortStep::Naming:
        // No port of this machine by that name: nothing was opened.
        Mensagem("Problemas ao abrir conexão com a porta " + porta + " da impressora !", 20);
        break;
    }
  } catch (const std::exception&) {
    // Failures of the raw queue and the text device that are not port errors share the connection
    // message.
    Mensagem("Problemas ao abrir conexão com a porta " + porta + " da impressora !", 20);
  }
  // Returns the field, which Mensagem also sets, so its state after the messages above decides the
  // result.
  return disparaSomErro;
}

// Queues the file as one raw copy; ImprimirArquivo passes an empty name to mean the default
// printer. Only PrintError is turned into a code. Any other exception leaves the method, and
// ImprimirArquivo calls it outside its own try block.
int TGeraEtiquetaTesteira::EnviarArquivoSpooler(const std::string& arquivo, const std::string& impressora) {
  try {
    ServidorImpressao().SubmitFile(impressora, arquivo, "etiqueta", io::kRawFormat, 1);
    return 0;
  } catch (const io::PrintError& e) {
    const std::string codigo = std::to_string(e.Status());
    switch (e.Step()) {
      case io::PrintStep::Open:
        Mensagem(
            "Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou use impressão "
            "diretamente para porta da Impressora selecionando por exemplo a porta \"LPT1\"!",
            9);
        break;
      case io::PrintStep::CreateJob:
        Mensagem("Problemas ao adicionar a impressão na fila de Impressão!\r\rCódigo Técnico do Erro => " + codigo, 9);
        break;
      case io::PrintStep::Transfer:
        Mensagem(
            "Problemas ao transferir dados da impressão para fila de Impressão!\r\rCódigo Técnico do Erro => " + codigo,
            9);
        break;
      case io::PrintStep::Schedule:
        Mensagem("Problemas ao escalonar impressão na fila de Impressão!\r\rCódigo Técnico do Erro => " + codigo, 9);
        break;
    }
    // An error that carries status 0 is returned as 1, because the caller reads 0 as success.
    return e.Status() != 0 ? e.Status() : 1;
  }
}
