/*
 * Adds labels, fields, totals and system values to a report band. Each public function lets Coloca
 * create the object and set its place, height and font size, then fills in what its own kind
 * needs. The reference returned is to the object in the band, so a caller can go on adjusting it.
 */
#include "reception/Relatorio_Pecas.h"

namespace reception {

namespace {

// T can be any printable that has a position, a size and a font; the style supplies the height and
// font size, so one report keeps a single look.
template <class T>
T& Coloca(report::Band& band, const EstiloRelatorio& estilo, double left, double top, double width) {
  auto& p = band.Add<T>();
  p.left = left;
  p.top = top;
  p.width = width;
  p.height = estilo.altura;
  p.font.size = estilo.fonte;
  return p;
}

}  // namespace

report::Label& Rotulo(report::Band& band, const EstiloRelatorio& estilo, std::string texto, double left, double top,
                      double width, bool negrito, report::Align alinha) {
  auto& l = Coloca<report::Label>(band, estilo, left, top, width);
  l.caption = std::move(texto);
  l.font.bold = negrito;
  l.alignment = alinha;
  return l;
}

report::DataText& Texto(report::Band& band, const EstiloRelatorio& estilo, const char* campo, report::RowSource* fonte,
                        double left, double top, double width, const char* formato) {
  auto& t = Coloca<report::DataText>(band, estilo, left, top, width);
  // The object takes the field's name, so it can be found by that name.
  t.name = campo;
  t.field = campo;
  t.source = fonte;
  t.display_format = formato;
  return t;
}

report::CalcText& Soma(report::Band& band, const EstiloRelatorio& estilo, const char* campo, report::CalcKind tipo,
                       double left, double top, double width, const char* formato, report::Group* grupo) {
  auto& c = Coloca<report::CalcText>(band, estilo, left, top, width);
  // The prefix keeps a total apart from the Texto of the same field: "PESO" is named "CalcPESO".
  c.name = std::string("Calc") + campo;
  c.field = campo;
  c.kind = tipo;
  c.display_format = formato;
  c.reset_group = grupo;
  c.alignment = report::Align::Right;
  return c;
}

report::SystemData& DadoDoSistema(report::Band& band, const EstiloRelatorio& estilo, report::SystemDataKind tipo,
                                  double left, double top, double width) {
  auto& d = Coloca<report::SystemData>(band, estilo, left, top, width);
  d.kind = tipo;
  return d;
}

}  // namespace reception
