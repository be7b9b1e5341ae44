// The paginating run of a report: bands in order, page breaks, page footers
// at the bottom, groups, aggregates, sub-details and sub-reports.
#include <algorithm>
#include <map>
#include <set>

#include "platform/report/report.h"
#include "platform/report/text_layout.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace report {

namespace {

// Slack in millimetres for page-break comparisons, so that rounding in summed heights does not
// push a band that fits exactly onto a new page.
constexpr double kEpsilon = 1e-6;

// One report being laid out: the top report or a sub-report inside a band.
struct Flow {
  Report* report = nullptr;
  double x = 0;      // left edge on the page
  double width = 0;
  bool header_active = false;  // its column header prints again on new pages
  int column = 0;              // detail columns: next column of the row
  // Where the current row of detail columns began. Its columns all start here, while y_ moves down
  // to the deepest one.
  double row_top = 0;
};

// `rows` counts each accumulated row, `values` just those with a value. For 10, null and 20, Count
// prints 3 and Average is 30 / 2 = 15.
struct Accumulator {
  double sum = 0;
  int64_t rows = 0;
  int64_t values = 0;
  bool has_extreme = false;
  rtl::Variant minimum, maximum;
};

// A printable that passed its visibility checks, measured before the band is placed. PlaceBand
// keeps pointers to pieces, so the vector must not grow once they are all collected.
struct Piece {
  Printable* printable;
  double height;  // as measured
  double shift = 0;
  const SubReport* anchor_sub = nullptr;  // set when it moves with a sub-report
};

// The picture applies to dates and numbers. Booleans and text ignore it, and null or empty values
// give an empty string.
std::string FormatValue(const rtl::Variant& v, const std::string& picture) {
  if (v.IsNullOrEmpty()) return "";
  if (v.Type() == rtl::VarType::Date) return rtl::FormatDateTime(picture, v.AsDateTime());
  if (v.IsNumeric() && v.Type() != rtl::VarType::Boolean) return rtl::FormatFloat(picture, v.AsDouble());
  return v.AsString();
}

// Values of mixed or other types compare as text, where "10" comes before "9".
bool VariantLess(const rtl::Variant& a, const rtl::Variant& b) {
  if (a.IsNumeric() && b.IsNumeric()) return a.AsDouble() < b.AsDouble();
  if (a.Type() == rtl::VarType::Date && b.Type() == rtl::VarType::Date) return a.AsDateTime() < b.AsDateTime();
  return a.AsString() < b.AsString();
}

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  return rtl::StringReplace(s, from, to, rtl::rfReplaceAll);
}

class Engine {
 public:
  explicit Engine(Report& top) : top_(top) {}
  Document Run();

 private:
  // Runs one report inside `flow`; false when it has no rows and must not
  // print empty (nothing was placed).
  bool RunFlow(Flow& flow);
  void PlaceDetail(Flow& flow);
  void StartGroups(Flow& flow, size_t from, std::vector<rtl::Variant>& keys);
  void EndGroups(Flow& flow, size_t from);
  void PlaceBand(Flow& flow, Band* band, RowSource* rows, bool detail = false);

  void NewPage();
  void FinishPage(bool last);
  Page& CurrentPage() { return doc_.pages[page_index_]; }

  double Measure(Printable& p, RowSource* rows);
  void Emit(Printable& p, RowSource* rows, double x, double y, double height);
  std::string TextOf(Printable& p, RowSource* rows);
  std::string SystemText(const SystemData& s, int page, int pages) const;

  void CollectCalcs(Report& report, std::vector<CalcText*>& out);
  void ResetCalcs(const std::vector<CalcText*>& calcs, const Group* group, bool all);
  void Accumulate(const std::vector<CalcText*>& calcs, RowSource* rows);
  std::string CalcTextOf(const CalcText& c);

  Report& top_;
  Flow top_flow_;
  Document doc_;
  TextLayout text_;
  rtl::DateTime run_time_;
  // -1 until the first NewPage; a top report that prints nothing leaves it there.
  int page_index_ = -1;
  // Next free position from the top of the page. Parent bands and sub-reports share it, which is
  // how one continues where the other stopped.
  double y_ = 0;
  // Where the bands start below the page and column headers. A band at this height gains nothing
  // from another page break.
  double body_top_ = 0;
  // Lowest position a band may reach before it breaks: above the bottom margin and the page
  // footer.
  double limit_ = 0;
  bool starting_page_ = false;  // page bands and repeated headers: never break
  // Open reports, from the top one to the innermost sub-report; NewPage repeats their column
  // headers in this order.
  std::vector<Flow*> flows_;
  // RunFlow holds a reference to its entry while nested sub-reports add theirs, so this needs a
  // container such as std::map, whose references survive insertion.
  std::map<const Report*, std::vector<CalcText*>> calcs_;
  std::map<const CalcText*, Accumulator> accumulators_;
  // Indexes instead of pointers, because both the pages and their items move in memory as the
  // vectors grow.
  struct Deferred {
    int page;
    size_t item;
    const SystemData* system;
  };
  std::vector<Deferred> deferred_;
};

Document Engine::Run() {
  run_time_ = rtl::Now();
  doc_.title = top_.title;
  top_flow_.report = &top_;
  top_flow_.x = top_.page.margins.left;
  top_flow_.width = top_.PrintableWidth();
  RunFlow(top_flow_);
  // No page exists when the top report has no rows and must not print empty; the document then has
  // a title and no pages.
  if (page_index_ >= 0) FinishPage(true);
  const int pages = static_cast<int>(doc_.pages.size());
  // The number of pages is known only now, so texts that show it are written again. Emit records
  // an entry just before it appends a TextItem, which is why std::get finds that type.
  for (const Deferred& d : deferred_)
    std::get<TextItem>(doc_.pages[d.page].items[d.item]).text = SystemText(*d.system, d.page + 1, pages);
  return std::move(doc_);
}

bool Engine::RunFlow(Flow& flow) {
  Report& r = *flow.report;
  const bool is_top = &flow == &top_flow_;
  // Runs before `source` is read, so the handler can still replace it.
  if (r.before_print) r.before_print(r);
  RowSource* rows = r.source;
  // A report without a source counts as having one row: its detail prints once and the loop below
  // ends.
  bool has_rows = true;
  if (rows) {
    rows->First();
    has_rows = !rows->Eof();
  }
  if (!has_rows && !r.print_if_empty) {
    if (r.after_print) r.after_print(r);
    return false;
  }
  std::vector<CalcText*>& calcs = calcs_[&r];
  // The same sub-report runs again for each band that holds it, so the list and its totals start
  // afresh every time.
  calcs.clear();
  CollectCalcs(r, calcs);
  ResetCalcs(calcs, nullptr, true);

  // Pushed before the first page opens, with header_active still false: NewPage then leaves the
  // column header alone and it prints below the title.
  flows_.push_back(&flow);
  flow.header_active = false;
  flow.column = 0;
  if (is_top) NewPage();
  PlaceBand(flow, r.FindBand(BandKind::Title), rows);
  PlaceBand(flow, r.FindBand(BandKind::ColumnHeader), rows);
  // Set only once the header is placed. If placing it broke the page with the flag already set,
  // NewPage would print the header and the band would follow a second time.
  flow.header_active = true;

  if (has_rows) {
    const auto& groups = r.Groups();
    std::vector<rtl::Variant> keys(groups.size());
    StartGroups(flow, 0, keys);
    for (;;) {
      PlaceDetail(flow);
      // Must read the row before Next moves on, and before EndGroups, so that the footers' totals
      // include the group's last row.
      Accumulate(calcs, rows);
      if (!rows) break;
      rows->Next();
      if (rows->Eof()) break;
      // Finds the outermost group whose key changed; groups.size() means none did. From keys (A,
      // 1) to (B, 1) the level is 0, so the inner group restarts too although its own value is the
      // same.
      size_t level = groups.size();
      for (size_t i = 0; i < groups.size(); ++i)
        if (!(rows->Value(groups[i]->field) == keys[i])) {
          level = i;
          break;
        }
      if (level < groups.size()) {
        // Footers show the group's last row.
        rows->Prior();
        EndGroups(flow, level);
        // Returns to the new group's first row, from which StartGroups takes the keys and the
        // headers their texts.
        rows->Next();
        StartGroups(flow, level, keys);
      }
    }
    EndGroups(flow, 0);
  }
  PlaceBand(flow, r.FindBand(BandKind::Summary), rows);
  // Popped after the summary, so that a page break there still repeats this report's column
  // header.
  flows_.pop_back();
  if (r.after_print) r.after_print(r);
  return true;
}

// Opens the groups from `from` inwards. Each one stores its key for the next comparison and
// restarts the totals tied to it before its header prints.
void Engine::StartGroups(Flow& flow, size_t from, std::vector<rtl::Variant>& keys) {
  Report& r = *flow.report;
  const auto& groups = r.Groups();
  for (size_t i = from; i < groups.size(); ++i) {
    keys[i] = r.source ? r.source->Value(groups[i]->field) : rtl::Variant::Null();
    ResetCalcs(calcs_[&r], groups[i].get(), false);
    // Breaks only when something already stands below the page's headers, so a group that starts a
    // page does not leave an empty one behind.
    if (groups[i]->new_page && y_ > body_top_ + kEpsilon) NewPage();
    PlaceBand(flow, &groups[i]->Header(), r.source);
  }
}

void Engine::EndGroups(Flow& flow, size_t from) {
  Report& r = *flow.report;
  const auto& groups = r.Groups();
  // Innermost first: with three groups and `from` 1, footer 2 prints, then footer 1. Testing
  // before decrementing keeps the unsigned index from wrapping at zero.
  for (size_t i = groups.size(); i-- > from;) PlaceBand(flow, &groups[i]->Footer(), r.source);
}

void Engine::PlaceDetail(Flow& flow) {
  Report& r = *flow.report;
  PlaceBand(flow, r.FindBand(BandKind::Detail), r.source, true);
  for (const auto& sub : r.SubDetails()) {
    // A sub-detail without a source prints once per row of the report and reads its fields from
    // that row.
    if (!sub->source) {
      PlaceBand(flow, sub.get(), r.source);
      continue;
    }
    // Sub-detail sources are read from their first row again for each row of the report.
    sub->source->First();
    if (sub->source->Eof()) {
      if (sub->print_if_empty) PlaceBand(flow, sub.get(), sub->source);
      continue;
    }
    while (!sub->source->Eof()) {
      PlaceBand(flow, sub.get(), sub->source);
      sub->source->Next();
    }
  }
}

// Places one band in steps: ask the handlers, measure, work out shifts, break the page if needed,
// emit the fixed pieces, then run the sub-reports in turn. RunFlow calls this for its bands and
// this calls RunFlow for sub-reports, so the two recurse, and y_ carries the position between
// them.
void Engine::PlaceBand(Flow& flow, Band* band, RowSource* rows, bool detail) {
  if (!band || !band->visible) return;
  bool print = true;
  if (band->before_print) band->before_print(*band, print);
  if (!print || !band->visible) return;

  std::vector<Piece> pieces;
  for (const auto& owned : band->Printables()) {
    Printable* p = owned.get();
    if (!p->visible) continue;
    bool print_it = true;
    // Runs before Measure, since a handler may change the text and so the height.
    if (p->before_print) p->before_print(*p, print_it);
    if (!print_it || !p->visible) continue;
    pieces.push_back({p, Measure(*p, rows)});
  }
  // Growth moves the printables shifted relative to a grown one; a chain of
  // anchors adds up, a cycle is cut.
  auto find = [&pieces](const Printable* p) -> Piece* {
    for (Piece& piece : pieces)
      if (piece.printable == p) return &piece;
    return nullptr;
  };
  for (Piece& piece : pieces) {
    std::set<const Printable*> seen{piece.printable};
    const Printable* anchor = piece.printable->shift_relative_to;
    while (anchor && !seen.count(anchor)) {
      seen.insert(anchor);
      Piece* a = find(anchor);
      // An anchor that is hidden or sits in another band has no piece; the chain stops there with
      // the shift gathered so far.
      if (!a) break;
      // The end of a sub-report is unknown until it has run, so the piece is marked here and
      // placed after it, keeping any shift found on the way.
      if (auto* sub = dynamic_cast<const SubReport*>(a->printable)) {
        piece.anchor_sub = sub;
        break;
      }
      // Adds the anchor's growth over its designed height. If A grows by 7 and B, anchored to A,
      // by 3, a piece anchored to B moves down 10.
      piece.shift += a->height - a->printable->height;
      anchor = a->printable->shift_relative_to;
    }
  }

  const Report& r = *flow.report;
  double x = flow.x;
  const bool columns = detail && r.columns > 1;
  // Any other band ends the row of columns and starts at y_, which is already below the deepest
  // column.
  if (!columns) flow.column = 0;
  // Without a set width the columns share the flow equally: 190 mm in two columns gives 95 each.
  double column_width = columns ? (r.column_width > 0 ? r.column_width : flow.width / r.columns) : 0;

  std::vector<const Piece*> subs;
  double static_bottom = band->height;
  // Space the band must find on this page in order to start. A sub-report asks for no more than
  // its top, since it can run over pages: with one at 10 and a label ending at 5, `need` is 10
  // even if the band is 40 high.
  double need = 0;
  for (const Piece& piece : pieces) {
    const Printable& p = *piece.printable;
    if (dynamic_cast<const SubReport*>(&p)) {
      subs.push_back(&piece);
      need = std::max(need, p.top);
    } else if (!piece.anchor_sub) {
      static_bottom = std::max(static_bottom, p.top + piece.shift + piece.height);
      need = std::max(need, p.top + piece.shift + piece.height);
    }
  }
  if (subs.empty()) need = static_bottom;

  double y = y_;
  if (columns) {
    if (flow.column == 0) flow.row_top = y_;
    y = flow.row_top;
    x = flow.x + flow.column * column_width;
  }
  // With limit_ at 280 and `need` 20, a band at 260 still fits and one at 265 breaks. A band
  // already at the top of the body stays and overflows, as a new page would offer no more room; a
  // later column breaks even there, since it can move to the first column.
  if (!starting_page_ && y + need > limit_ + kEpsilon && (y > body_top_ + kEpsilon || flow.column > 0)) {
    NewPage();
    flow.column = 0;
    // NewPage has printed the headers and moved y_ below them, so the positions worked out before
    // the break no longer hold.
    flow.row_top = y_;
    y = y_;
    x = flow.x;
  }
  // Breaking above left it room on this page; it moves down to the foot.
  if (band->at_page_foot && !columns && subs.empty() && !starting_page_) y = std::max(y, limit_ - need);

  // Texts are made here, after a possible break, so a page number in the band names the page it
  // lands on. Pieces tied to a sub-report wait until it has ended.
  for (const Piece& piece : pieces)
    if (!piece.anchor_sub && !dynamic_cast<const SubReport*>(piece.printable))
      Emit(*piece.printable, rows, x + piece.printable->left, y + piece.printable->top + piece.shift, piece.height);

  if (subs.empty()) {
    if (columns) {
      // Follows the deepest column: heights of 8 and 12 from a row top of 50 leave y_ at 62, where
      // the next row starts.
      y_ = std::max(y_, y + static_bottom);
      if (++flow.column >= r.columns) flow.column = 0;
    } else {
      y_ = y + static_bottom;
    }
    return;
  }

  // Sub-reports flow on from their place, possibly over pages; what moves
  // with them follows where they ended.
  const int start_page = page_index_;
  double end = y + static_bottom;
  for (const Piece* sub_piece : subs) {
    auto* sub = static_cast<SubReport*>(sub_piece->printable);
    // Still on the first page, the sub-report starts at its designed top, or lower if an earlier
    // one reached further. After a break that top means nothing and it goes on from y_.
    if (page_index_ == start_page) y_ = std::max(y_, y + sub->top);
    // A local is enough: RunFlow takes its address off flows_ before it returns.
    Flow child;
    child.report = &sub->report();
    child.x = x + sub->left;
    child.width = sub->width;
    // A sub-report that prints nothing leaves y_ at its top, so the pieces tied to it move up into
    // its place.
    RunFlow(child);
    double sub_end = y_;
    double after = sub_end;
    for (const Piece& piece : pieces) {
      if (piece.anchor_sub != sub) continue;
      const Printable& p = *piece.printable;
      // Keeps the designed gap below the sub-report: with top 10 and height 20, a piece designed
      // at 35 lands 5 below the actual end.
      double py = sub_end + std::max(0.0, p.top - (sub->top + sub->height)) + piece.shift;
      if (!starting_page_ && py + piece.height > limit_ + kEpsilon && py > body_top_ + kEpsilon) {
        NewPage();
        sub_end = y_;
        py = y_;
      }
      Emit(*piece.printable, rows, x + p.left, py, piece.height);
      after = std::max(after, py + piece.height);
    }
    after = std::max(after, sub_end + std::max(0.0, band->height - (sub->top + sub->height)));
    y_ = after;
    // `end` was worked out on the starting page, so it counts only while the band is still there.
    end = page_index_ == start_page ? std::max(end, after) : after;
  }
  y_ = end;
}

// Closes the current page and opens the next, leaving y_ below the repeated headers. Page size,
// margins, page header and footer come from the top report, even when a sub-report causes the
// break.
void Engine::NewPage() {
  if (page_index_ >= 0) FinishPage(false);
  Page page;
  page.width = top_.page.Width();
  page.height = top_.page.Height();
  doc_.pages.push_back(std::move(page));
  ++page_index_;
  // A row of columns cannot continue over a break, since its row_top belongs to the old page.
  for (Flow* f : flows_) f->column = 0;
  y_ = top_.page.margins.top;
  Band* footer = top_.FindBand(BandKind::PageFooter);
  double reserve = footer && footer->visible ? footer->height : 0;
  // The same height at which FinishPage puts a visible footer: on a 297 mm page with a bottom
  // margin of 10 and a footer of 15, both are 272.
  limit_ = top_.page.Height() - top_.page.margins.bottom - reserve;
  // Keeps PlaceBand from breaking, and so from calling NewPage again, while headers that may not
  // fit are printed.
  starting_page_ = true;
  if (page_index_ > 0 || top_.page_header_on_first_page)
    PlaceBand(top_flow_, top_.FindBand(BandKind::PageHeader), top_.source);
  for (Flow* f : flows_)
    if (f->header_active) PlaceBand(*f, f->report->FindBand(BandKind::ColumnHeader), f->report->source);
  starting_page_ = false;
  body_top_ = y_;
}

// Called before page_index_ moves on, so the footer and its page number belong to the page being
// closed. The footer goes below limit_, hence the suspended breaks and the restored y_.
void Engine::FinishPage(bool last) {
  Band* footer = top_.FindBand(BandKind::PageFooter);
  if (!footer || (last && !top_.page_footer_on_last_page)) return;
  bool was_starting = starting_page_;
  double saved_y = y_;
  starting_page_ = true;
  y_ = top_.page.Height() - top_.page.margins.bottom - footer->height;
  PlaceBand(top_flow_, footer, top_.source);
  starting_page_ = was_starting;
  y_ = saved_y;
}

// Only a stretching memo grows, and never below its designed height. The text is fetched again in
// Emit, so the row must stay the same in between.
double Engine::Measure(Printable& p, RowSource* rows) {
  if (auto* memo = dynamic_cast<Memo*>(&p); memo && memo->stretch) {
    double h = text_.Height(memo->font, TextOf(p, rows), memo->width, true);
    return std::max(memo->height, h);
  }
  return p.height;
}

std::string Engine::TextOf(Printable& p, RowSource* rows) {
  if (auto* label = dynamic_cast<Label*>(&p)) return label->caption;
  if (auto* data = dynamic_cast<DataText*>(&p)) {
    // A printable's own source wins over the band's rows.
    RowSource* src = data->source ? data->source : rows;
    if (!src || data->field.empty()) return "";
    if (data->display_format.empty()) return src->Text(data->field);
    return FormatValue(src->Value(data->field), data->display_format);
  }
  if (auto* memo = dynamic_cast<Memo*>(&p)) {
    if (memo->field.empty()) return memo->lines;
    RowSource* src = memo->source ? memo->source : rows;
    return src ? src->Text(memo->field) : "";
  }
  if (auto* calc = dynamic_cast<CalcText*>(&p)) return CalcTextOf(*calc);
  // The total is unknown during layout, so 0 goes in and Run rewrites the items that show it.
  if (auto* sys = dynamic_cast<SystemData*>(&p)) return SystemText(*sys, page_index_ + 1, 0);
  return "";
}

std::string Engine::SystemText(const SystemData& s, int page, int pages) const {
  const rtl::FormatSettings& settings = rtl::DefaultFormatSettings();
  std::string value;
  switch (s.kind) {
    case SystemDataKind::Date:
      // run_time_ is taken once per run, so date and time agree on every page.
      value = rtl::FormatDateTime(s.display_format.empty() ? settings.short_date_format : s.display_format, run_time_);
      break;
    case SystemDataKind::Time:
      value = rtl::FormatDateTime(s.display_format.empty() ? settings.long_time_format : s.display_format, run_time_);
      break;
    case SystemDataKind::DateTime:
      value = rtl::FormatDateTime(s.display_format.empty()
                                      ? settings.short_date_format + " " + settings.long_time_format
                                      : s.display_format,
                                  run_time_);
      break;
    case SystemDataKind::PageNumber:
      value = s.display_format.empty() ? rtl::IntToStr(page) : rtl::FormatFloat(s.display_format, page);
      break;
    case SystemDataKind::PageCount:
      value = s.display_format.empty() ? rtl::IntToStr(pages) : rtl::FormatFloat(s.display_format, pages);
      break;
    case SystemDataKind::PageOfPages: {
      std::string picture = s.display_format.empty() ? "Página {page} de {pages}" : s.display_format;
      value = ReplaceAll(ReplaceAll(picture, "{pages}", rtl::IntToStr(pages)), "{page}", rtl::IntToStr(page));
      break;
    }
    case SystemDataKind::ReportTitle:
      value = top_.title;
      break;
  }
  return s.text + value;
}

void Engine::Emit(Printable& p, RowSource* rows, double x, double y, double height) {
  Page& page = CurrentPage();
  double width = p.width;
  if (auto* text = dynamic_cast<TextPrintable*>(&p)) {
    TextItem item;
    item.text = TextOf(p, rows);
    // Fits the box to the text and keeps the aligned edge in place: a 30 mm text in a 50 mm box
    // moves right by 20 when right-aligned and by 10 when centred.
    if (text->auto_size) {
      width = text_.Width(text->font, item.text);
      if (text->alignment == Align::Right) x += p.width - width;
      if (text->alignment == Align::Center) x += (p.width - width) / 2;
    }
    item.box = {x, y, width, height};
    item.font = text->font;
    item.alignment = text->alignment;
    item.word_wrap = text->word_wrap;
    item.transparent = text->transparent;
    item.background = text->background;
    auto* sys = dynamic_cast<SystemData*>(&p);
    if (sys && (sys->kind == SystemDataKind::PageCount || sys->kind == SystemDataKind::PageOfPages))
      deferred_.push_back({page_index_, page.items.size(), sys});
    // Follows the deferred entry, which took items.size() as the index this item is about to get.
    page.items.push_back(std::move(item));
  } else if (auto* image = dynamic_cast<Image*>(&p)) {
    if (image->picture) page.items.push_back(PictureItem{{x, y, width, height}, image->picture, image->fit});
  } else if (auto* shape = dynamic_cast<Shape*>(&p)) {
    switch (shape->type) {
      case ShapeType::HorizontalLine:
        page.items.push_back(LineItem{x, y + height / 2, x + width, y + height / 2, shape->pen});
        break;
      case ShapeType::VerticalLine:
        page.items.push_back(LineItem{x + width / 2, y, x + width / 2, y + height, shape->pen});
        break;
      default: {
        ShapeItem item;
        item.box = {x, y, width, height};
        item.kind = shape->type == ShapeType::Ellipse     ? ShapeKind::Ellipse
                    : shape->type == ShapeType::RoundRect ? ShapeKind::RoundRect
                                                          : ShapeKind::Rectangle;
        item.pen = shape->pen;
        item.filled = shape->filled;
        item.fill = shape->fill;
        page.items.push_back(item);
      }
    }
  } else if (auto* line = dynamic_cast<Line*>(&p)) {
    page.items.push_back(LineItem{x, y, x + width, y + height, line->pen});
  }
  // Comes last, so it lies over the item, and uses the adjusted x and width: the frame of an
  // auto-sized text follows the text. An image without a picture still gets its frame.
  if (p.frame.Any()) {
    const Pen& pen = p.frame.pen;
    double r = x + width, b = y + height;
    if (p.frame.top) page.items.push_back(LineItem{x, y, r, y, pen});
    if (p.frame.bottom) page.items.push_back(LineItem{x, b, r, b, pen});
    if (p.frame.left) page.items.push_back(LineItem{x, y, x, b, pen});
    if (p.frame.right) page.items.push_back(LineItem{r, y, r, b, pen});
  }
}

// Covers the report's own bands. The totals of a sub-report are collected when it runs as a flow
// of its own.
void Engine::CollectCalcs(Report& report, std::vector<CalcText*>& out) {
  auto from = [&out](Band* band) {
    if (!band) return;
    for (const auto& p : band->Printables())
      if (auto* calc = dynamic_cast<CalcText*>(p.get())) out.push_back(calc);
  };
  for (BandKind kind : {BandKind::Title, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::Detail,
                        BandKind::Summary, BandKind::PageFooter})
    from(report.FindBand(kind));
  for (const auto& g : report.Groups()) {
    from(&g->Header());
    from(&g->Footer());
  }
  for (const auto& sub : report.SubDetails()) from(sub.get());
}

void Engine::ResetCalcs(const std::vector<CalcText*>& calcs, const Group* group, bool all) {
  for (CalcText* c : calcs)
    if (all || (group && c->reset_group == group)) accumulators_[c] = Accumulator{};
}

void Engine::Accumulate(const std::vector<CalcText*>& calcs, RowSource* rows) {
  for (CalcText* c : calcs) {
    Accumulator& a = accumulators_[c];
    // Counted before the field is looked at, so Count works without a field and includes rows
    // whose value is null.
    ++a.rows;
    RowSource* src = c->source ? c->source : rows;
    if (!src || c->field.empty()) continue;
    rtl::Variant v = src->Value(c->field);
    if (v.IsNullOrEmpty()) continue;
    ++a.values;
    // Converts to a number only for the kinds that add up, so Minimum and Maximum can also take
    // text and dates.
    if (c->kind == CalcKind::Sum || c->kind == CalcKind::Average) a.sum += v.AsDouble();
    if (!a.has_extreme) {
      // The first value seeds both extremes, so no artificial starting value can end up in the
      // result.
      a.minimum = a.maximum = v;
      a.has_extreme = true;
    } else {
      if (VariantLess(v, a.minimum)) a.minimum = v;
      if (VariantLess(a.maximum, v)) a.maximum = v;
    }
  }
}

std::string Engine::CalcTextOf(const CalcText& c) {
  const Accumulator& a = accumulators_[&c];
  rtl::Variant v;
  switch (c.kind) {
    case CalcKind::Sum: v = rtl::Variant(a.sum); break;
    case CalcKind::Count: v = rtl::Variant(a.rows); break;
    // Without any value the result is a default Variant, which avoids dividing by zero.
    case CalcKind::Average: v = a.values ? rtl::Variant(a.sum / static_cast<double>(a.values)) : rtl::Variant(); break;
    case CalcKind::Minimum: v = a.minimum; break;
    case CalcKind::Maximum: v = a.maximum; break;
  }
  if (c.display_format.empty()) return v.AsString();
  return FormatValue(v, c.display_format);
}

}  // namespace

// A new Engine for each call, so no totals or positions carry over; the handlers and the data
// sources run again.
Document Report::Prepare() {
  Engine engine(*this);
  return engine.Run();
}

}  // namespace report
