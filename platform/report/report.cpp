/*
 * Holds the parts of the report model that need code: bands that own and order their printables,
 * and a Report that owns its bands and groups. Bands, groups and printables are each held by
 * unique_ptr, so the references and raw pointers handed out survive reordering and later
 * additions, and end when the owner drops the object.
 */
#include "platform/report/report.h"

#include <algorithm>

namespace report {

Printable::~Printable() = default;

// The assignment happens only once FromBytes has returned, so a throw leaves the old picture in
// place.
void Image::LoadFromBytes(std::string_view bytes) { picture = Picture::FromBytes(bytes); }

// Constructor and destructor live here because printables.h only declares Report, and unique_ptr
// needs the full type to create and delete it.
SubReport::SubReport() : report_(std::make_unique<Report>()) {}
SubReport::~SubReport() = default;

// Destroys the printable. Those that shifted with it are unhooked first, so none keeps a pointer
// to a deleted object. A pointer from elsewhere erases nothing.
void Band::Remove(const Printable* printable) {
  for (auto& p : printables_)
    if (p->shift_relative_to == printable) p->shift_relative_to = nullptr;
  std::erase_if(printables_, [printable](const auto& p) { return p.get() == printable; });
}

// Returns the first match in the band's order, so with duplicate names a reordering can change the
// result.
Printable* Band::Find(std::string_view name) const {
  for (const auto& p : printables_)
    if (p->name == name) return p.get();
  return nullptr;
}

namespace {
void MoveTo(std::vector<std::unique_ptr<Printable>>& printables, const Printable* printable, bool front) {
  auto it =
      std::find_if(printables.begin(), printables.end(), [printable](const auto& p) { return p.get() == printable; });
  if (it == printables.end()) return;
  // Ownership is taken out before the erase, which would otherwise delete the printable. The front
  // is the end of the vector: bringing A to the front turns A, B, C into B, C, A.
  std::unique_ptr<Printable> owned = std::move(*it);
  printables.erase(it);
  if (front)
    printables.push_back(std::move(owned));
  else
    printables.insert(printables.begin(), std::move(owned));
}
}  // namespace

void Band::BringToFront(const Printable* printable) { MoveTo(printables_, printable, true); }
void Band::SendToBack(const Printable* printable) { MoveTo(printables_, printable, false); }

// Hidden printables count too. An empty band gives 0.
double Band::ContentRight() const {
  double right = 0;
  for (const auto& p : printables_) right = std::max(right, p->left + p->width);
  return right;
}

Group::Group(std::string field) : field(std::move(field)) {}

Report::Report() = default;
Report::~Report() = default;

// The kind matters only on the first call; later calls return the existing band.
Band& Report::Ensure(std::unique_ptr<Band>& band, BandKind kind) {
  if (!band) band = std::make_unique<Band>(kind);
  return *band;
}

Band* Report::FindBand(BandKind kind) const {
  switch (kind) {
    case BandKind::Title: return title_.get();
    case BandKind::PageHeader: return page_header_.get();
    case BandKind::ColumnHeader: return column_header_.get();
    case BandKind::Detail: return detail_.get();
    case BandKind::Summary: return summary_.get();
    case BandKind::PageFooter: return page_footer_.get();
    // Sub-detail bands end up here, since a report can have several and no single one answers to
    // the kind.
    default: return nullptr;
  }
}

Group& Report::AddGroup(std::string field) {
  groups_.push_back(std::make_unique<Group>(std::move(field)));
  return *groups_.back();
}

Band& Report::AddSubDetail(RowSource* rows) {
  sub_details_.push_back(std::make_unique<Band>(BandKind::SubDetail));
  sub_details_.back()->source = rows;
  return *sub_details_.back();
}

}  // namespace report
