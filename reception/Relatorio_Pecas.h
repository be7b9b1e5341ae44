// The printables the reception's reports are built from, each at its place
// in millimetres, in one font size and line height per report.
#pragma once

#include <string>

#include "platform/report/report.h"

namespace reception {

struct EstiloRelatorio {
  double altura;  // line height, millimetres
  double fonte;   // points
};

report::Label& Rotulo(report::Band& band, const EstiloRelatorio& estilo, std::string texto, double left, double top,
                      double width, bool negrito = true, report::Align alinha = report::Align::Left);
// A field of `fonte` (nullptr: the rows of the band's report).
report::DataText& Texto(report::Band& band, const EstiloRelatorio& estilo, const char* campo, report::RowSource* fonte,
                        double left, double top, double width, const char* formato = "");
// A right-aligned aggregate of the band's report rows, restarted by `grupo`.
report::CalcText& Soma(report::Band& band, const EstiloRelatorio& estilo, const char* campo, report::CalcKind tipo,
                       double left, double top, double width, const char* formato, report::Group* grupo = nullptr);

// What the run itself knows (the date, the page number).
report::SystemData& DadoDoSistema(report::Band& band, const EstiloRelatorio& estilo, report::SystemDataKind tipo,
                                  double left, double top, double width);

}  // namespace reception
