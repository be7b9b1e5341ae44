// The banded report model and its run. A report repeats its detail band for
// every row of its RowSource, with group headers and footers where a
// group's field changes, between a title and a summary, on pages framed by
// a page header and a page footer. Prepare() runs it into a Document that
// the devices (render.h, printer.h) draw.
//
// Owned by its creator; bands, groups and printables are owned by the
// report. Row sources are not owned and must outlive Prepare(). One thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/document.h"
#include "platform/report/page_setup.h"
#include "platform/report/printables.h"
#include "platform/report/row_source.h"

namespace report {

enum class BandKind {
  Title,         // once, at the start (after the first page header)
  PageHeader,    // top of every page
  ColumnHeader,  // below the page header (and the title) on every page
  GroupHeader,
  Detail,        // once per row
  SubDetail,     // after each detail, over rows of its own
  GroupFooter,
  Summary,       // once, after the last row
  PageFooter,    // bottom of every page
};

class Band {
 public:
  explicit Band(BandKind kind) : kind_(kind) {}
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  BandKind Kind() const { return kind_; }

  std::string name;
  double height = 10;  // millimetres; stretching printables may make it taller
  bool visible = true;
  // Runs every time the band is about to print; clearing `print` leaves it
  // out this once (its printables' events then do not run).
  std::function<void(Band&, bool& print)> before_print;

  // Sub-detail bands only: the rows it repeats over for each row of the
  // report (nullptr: once per row); with none, `print_if_empty` prints it
  // once all the same.
  RowSource* source = nullptr;
  bool print_if_empty = false;
  // Prints at the foot of its page, just above the bottom margin (and the
  // page footer); when it does not fit below the bands before it, at the
  // foot of the next page.
  bool at_page_foot = false;

  template <class T>
  T& Add() {
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    printables_.push_back(std::move(owned));
    return ref;
  }
  // Frees the printable; printables shifted relative to it stop shifting.
  void Remove(const Printable* printable);
  Printable* Find(std::string_view name) const;
  // Z-order within the band: printables draw in the order they are held,
  // so the last one is in front.
  void BringToFront(const Printable* printable);
  void SendToBack(const Printable* printable);
  const std::vector<std::unique_ptr<Printable>>& Printables() const { return printables_; }
  // The right-most edge of the printables (left + width), 0 when none.
  double ContentRight() const;

 private:
  BandKind kind_;
  std::vector<std::unique_ptr<Printable>> printables_;
};

// Rows with the same value of `field` in a row form a group: its header
// prints before the first, its footer after the last. Groups nest in the
// order they were added, the first outermost.
class Group {
 public:
  explicit Group(std::string field);
  std::string name;
  std::string field;
  // Each group but one that begins a page's body starts on a new page.
  bool new_page = false;
  Band& Header() { return header_; }
  Band& Footer() { return footer_; }

 private:
  Band header_{BandKind::GroupHeader};
  Band footer_{BandKind::GroupFooter};
};

class Report {
 public:
  Report();
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  std::string name;
  std::string title;  // the document's title (print job, preview)
  std::string printer;  // the queue printing goes to; empty: the default destination
  PageSetup page;
  RowSource* source = nullptr;  // nullptr: a report of one row without fields
  // When the source has no rows: true prints the pages without details
  // (title, headers, summary, footers); false gives no pages at all.
  bool print_if_empty = false;
  bool page_header_on_first_page = true;
  bool page_footer_on_last_page = true;
  // The detail band side by side: `columns` across the printable width (or
  // `column_width` apart when set), filled left to right, then down.
  int columns = 1;
  double column_width = 0;

  // Before the run (the source is then not yet positioned) and after it.
  std::function<void(Report&)> before_print;
  std::function<void(Report&)> after_print;

  // The bands, created on first use with a height of 10 mm.
  Band& Title() { return Ensure(title_, BandKind::Title); }
  Band& PageHeader() { return Ensure(page_header_, BandKind::PageHeader); }
  Band& ColumnHeader() { return Ensure(column_header_, BandKind::ColumnHeader); }
  Band& Detail() { return Ensure(detail_, BandKind::Detail); }
  Band& Summary() { return Ensure(summary_, BandKind::Summary); }
  Band& PageFooter() { return Ensure(page_footer_, BandKind::PageFooter); }
  // nullptr when that band was never used; group and sub-detail kinds give nullptr.
  Band* FindBand(BandKind kind) const;

  Group& AddGroup(std::string field);
  const std::vector<std::unique_ptr<Group>>& Groups() const { return groups_; }
  // Sub-detail bands print in the order added.
  Band& AddSubDetail(RowSource* rows);
  const std::vector<std::unique_ptr<Band>>& SubDetails() const { return sub_details_; }

  double PrintableWidth() const { return page.PrintableWidth(); }

  // Runs the report: before_print, every page, after_print. Exceptions of
  // events and sources propagate; the report can be run again.
  Document Prepare();

 private:
  Band& Ensure(std::unique_ptr<Band>& band, BandKind kind);

  std::unique_ptr<Band> title_, page_header_, column_header_, detail_, summary_, page_footer_;
  std::vector<std::unique_ptr<Group>> groups_;
  std::vector<std::unique_ptr<Band>> sub_details_;
};

}  // namespace report
