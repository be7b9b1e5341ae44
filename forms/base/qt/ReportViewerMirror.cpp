/*
 * Shows a ReportViewer in Qt: a widget paints the current page from a cached image, and a mirror
 * keeps its scroll bars and the viewer in step. Refreshes copy the viewer's state to the bars,
 * while resizing, bar moves and the wheel go the other way, through Host().Input. Fit sizes the
 * viewer and decides which bars it needs; UpdateState asks for it again when page or zoom change.
 * The flag syncing_ keeps values set by a refresh from coming back as scrolling by the person.
 */
#include "forms/base/qt/ReportViewerMirror.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "forms/base/ReportViewer.h"
#include "platform/ui/qt/mirror.h"
#include "platform/ui/qt/qt_driver.h"

namespace {

const QColor kBackground(0x80, 0x80, 0x80);
const QColor kShadowColor(0x40, 0x40, 0x40);
const QColor kBorderColor(0x20, 0x20, 0x20);
constexpr int kShadow = 3;

// Page numbers start at 1 and the vector at 0, so page 3 is pages[2]. Null stands for no page to
// show, as before a report has run, and callers must test for it.
const report::Page* CurrentPage(const ReportViewer& v) {
  const int page = v.AbsolutePageNo();
  if (page <= 0 || page > v.PageCount()) return nullptr;
  return &v.Document().pages[static_cast<size_t>(page - 1)];
}

}  // namespace

// --- the widget -------------------------------------------------------------

ReportViewerWidget::ReportViewerWidget(QWidget* parent)
    : QWidget(parent), vert_(new QScrollBar(Qt::Vertical, this)), horz_(new QScrollBar(Qt::Horizontal, this)) {
  vert_->hide();
  horz_->hide();
  // Tells Qt not to clear the widget before painting, so paintEvent has to cover the whole area
  // itself, which its first fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportViewerWidget::SetBars(bool vert, bool horz) {
  if (vert == vert_shown_ && horz == horz_shown_) return;
  vert_shown_ = vert;
  horz_shown_ = horz;
  PlaceBars();
  update();
}

// The area left for the page beside the bars now shown, never negative even when the widget is
// smaller than a bar.
QSize ReportViewerWidget::Room() const {
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return QSize(std::max(0, width() - (vert_shown_ ? extent : 0)), std::max(0, height() - (horz_shown_ ? extent : 0)));
}

void ReportViewerWidget::PlaceBars() {
  const QSize room = Room();
  vert_->setGeometry(room.width(), 0, width() - room.width(), room.height());
  horz_->setGeometry(0, room.height(), room.width(), height() - room.height());
  vert_->setVisible(vert_shown_);
  horz_->setVisible(horz_shown_);
}

// The page's place in widget coordinates. Scrolling moves it left and up, so its corner may be
// negative; without a page the rectangle is empty.
QRect ReportViewerWidget::PageRect() const {
  ReportViewer* v = viewer_.get();
  const report::Page* page = v ? CurrentPage(*v) : nullptr;
  if (!page) return QRect();
  int w = 0, h = 0;
  report::PagePixelSize(*page, v->Scale(), w, h);
  const QSize room = Room();
  int x = ReportViewer::kMargin - v->HorzScroll();
  // A page narrower than the room stands in the middle of it.
  if (w + 2 * ReportViewer::kMargin < room.width()) x = (room.width() - w) / 2;
  return QRect(x, ReportViewer::kMargin - v->VertScroll(), w, h);
}

// Draws the page only when document, page or scale differ from the cached image, so scrolling just
// moves the same picture. The image stays the widget's own and may be replaced by the next call.
const QImage* ReportViewerWidget::PageImage() {
  ReportViewer* v = viewer_.get();
  const report::Page* page = v ? CurrentPage(*v) : nullptr;
  if (!page) return nullptr;
  const CacheKey key{v->DocumentNumber(), v->AbsolutePageNo(), v->Scale()};
  if (key == key_ && !image_.isNull()) return &image_;
  // The old image goes before the new one is drawn, so a failure can't leave the wrong page on the
  // screen. As the image then stays null, the next paint tries again despite the equal key.
  image_ = QImage();
  key_ = key;
  try {
    // The QImage built on this buffer only points into it, and the buffer goes at the end of the
    // block; copy() gives image_ its own pixels.
    const report::PageImage page_image = v->CurrentPageImage();
    ++renders_;
    // Both are 32-bit native-endian premultiplied ARGB.
    image_ = QImage(page_image.data.data(), page_image.width, page_image.height, page_image.stride,
                    QImage::Format_ARGB32_Premultiplied)
                 .copy();
  } catch (const std::exception&) {
    // A page that cannot be drawn leaves the background; painting never fails.
  }
  return image_.isNull() ? nullptr : &image_;
}

void ReportViewerWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  const QImage* image = PageImage();
  if (!image) return;
  const QRect page = PageRect();
  // Keeps the page and its shadow out of the corner between the two bars, which neither bar
  // covers.
  p.setClipRect(QRect(QPoint(0, 0), Room()));
  p.fillRect(page.translated(kShadow, kShadow), kShadowColor);
  p.drawImage(page.topLeft(), *image);
  p.setPen(kBorderColor);
  // drawRect's outline reaches one pixel past the width and height, so moving only the top left
  // corner out by one puts the border just outside the image on all four sides.
  p.drawRect(page.adjusted(-1, -1, 0, 0));
}

void ReportViewerWidget::resizeEvent(QResizeEvent*) {
  PlaceBars();
  if (on_resize) on_resize();
}

// --- the mirror -------------------------------------------------------------

namespace {

using ui::qt::FlowKind;
using ui::qt::Size;

class ReportViewerMirror : public ui::qt::Mirror {
 public:
  using Mirror::Mirror;

  void Create(QWidget* parent) override {
    widget_ = new ReportViewerWidget(parent);
    widget_->SetViewer(Viewer());
    widget_->on_resize = [this] { Fit(); };
    // valueChanged also fires when Sync sets a value, and syncing_ tells that apart from a move by
    // the person.
    QObject::connect(widget_->VertBar(), &QScrollBar::valueChanged, widget_, [this](int value) {
      if (!syncing_) ScrollTo(true, value);
    });
    QObject::connect(widget_->HorzBar(), &QScrollBar::valueChanged, widget_, [this](int value) {
      if (!syncing_) ScrollTo(false, value);
    });
    SetWidget(widget_);
  }

  void Update() override {
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    UpdateState();
    widget_->update();
  }

  // The viewer pages, zooms and scrolls without notifications.
  void UpdateState() override {
    ReportViewer* v = Viewer();
    if (!v) return;
    // refit_posted_ lets only one Fit wait in the queue, however many refreshes come before it
    // runs. With widget_ as the context, Qt drops the call if the widget is deleted first.
    if (!(Fitting(*v) == fitted_) && !refit_posted_) {
      // A new page or zoom may want the bars otherwise; the room changes
      // once the refresh under way is over.
      refit_posted_ = true;
      QMetaObject::invokeMethod(
          widget_,
          [this] {
            refit_posted_ = false;
            Fit();
          },
          Qt::QueuedConnection);
    }
    widget_->SetBars(vert_bar_, horz_bar_);
    syncing_ = true;
    Sync(widget_->VertBar(), v->MaxVertScroll(), v->VertScroll(), widget_->Room().height());
    Sync(widget_->HorzBar(), v->MaxHorzScroll(), v->HorzScroll(), widget_->Room().width());
    syncing_ = false;
    // Repaints only when something visible has changed, since refreshes may come without any
    // change to the page.
    const Shown shown{v->DocumentNumber(), v->AbsolutePageNo(), v->Scale(), v->HorzScroll(), v->VertScroll(),
                      v->Width, v->Height};
    if (!(shown == shown_)) {
      shown_ = shown;
      widget_->update();
    }
  }

  Size Natural() const override { return Size{200, 150}; }
  FlowKind Kind() const override { return FlowKind::Block; }

  bool Wheel(QWidget*, QWheelEvent& e) override {
    const QPoint d = e.angleDelta();
    const bool across = (e.modifiers() & Qt::ShiftModifier) || (d.y() == 0 && d.x() != 0);
    int& rest = across ? wheel_x_ : wheel_y_;
    // Fine wheels and touchpads send parts of a notch, which add up here. At 120 units a notch,
    // three events of 50 make 150: one notch is scrolled and 30 is kept for the next event.
    rest += d.y() != 0 ? d.y() : d.x();
    const int notches = rest / QWheelEvent::DefaultDeltasPerStep;
    rest -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches == 0) return true;
    // Turning the wheel away from oneself goes up the page.
    const int steps = -notches * std::max(1, QApplication::wheelScrollLines());
    ui::Ref<ReportViewer> v(Viewer());
    Host().Input([v, steps, across] {
      if (!v || !v->Showing() || !v->EnabledInTree()) return;
      if (across)
        v->ScrollHorz(steps);
      else
        v->ScrollVert(steps);
    });
    return true;
  }

 private:
  // What decides whether the page needs bars, besides the widget's size.
  struct Fitted {
    ZoomType zoom = ZoomType::PageWidth;
    int percentage = 0;
    // No page has the number -1, so until the first Fit a page on show counts as changed and asks
    // for one.
    int page = -1;
    double width = 0, height = 0;  // millimetres
    friend bool operator==(const Fitted&, const Fitted&) = default;
  };
  struct Shown {
    unsigned document = 0;
    int page = 0;
    double scale = 0;
    int horz = 0, vert = 0, width = 0, height = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
  };

  ReportViewer* Viewer() const { return dynamic_cast<ReportViewer*>(GetControl()); }

  static Fitted Fitting(const ReportViewer& v) {
    Fitted f{v.ZoomSetting(), v.ZoomPercentage(), v.AbsolutePageNo()};
    if (const report::Page* page = CurrentPage(v)) {
      f.width = page->width;
      f.height = page->height;
    }
    return f;
  }

  // Gives the viewer the room the widget has for the page: a bar shows
  // where the page does not fit, and takes its room from the page. Bars
  // only come in here, never go, so a page that fits only without a bar
  // settles with it.
  void Fit() {
    ui::Ref<ReportViewer> v(Viewer());
    if (!v || !widget_) return;
    const QSize full = widget_->size();
    const int extent = widget_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget_);
    Host().Input([&] {
      bool vert = false, horz = false;
      // Each bar takes room and may so call for the other. With 800 by 600 and bars of 16, a tall
      // page first adds the vertical bar; at width 784 it may need the horizontal one too; the
      // third pass sets 784 by 584 and stops. Three passes are enough, as each bar can come in
      // only once.
      for (int pass = 0; v && pass < 3; ++pass) {
        v->Width = std::max(0, full.width() - (vert ? extent : 0));
        v->Height = std::max(0, full.height() - (horz ? extent : 0));
        const bool need_vert = vert || v->MaxVertScroll() > 0;
        const bool need_horz = horz || v->MaxHorzScroll() > 0;
        if (need_vert == vert && need_horz == horz) break;
        vert = need_vert;
        horz = need_horz;
      }
      vert_bar_ = vert;
      horz_bar_ = horz;
      // Recorded after the sizing, so the next refresh finds nothing changed and doesn't post
      // another Fit.
      if (v) fitted_ = Fitting(*v);
    });
    if (widget_) widget_->SetBars(vert_bar_, horz_bar_);
  }

  static void Sync(QScrollBar* bar, int max, int value, int room) {
    // The range comes before the value, because setValue cuts the value to the range in force.
    if (bar->maximum() != max || bar->minimum() != 0) bar->setRange(0, max);
    bar->setSingleStep(ReportViewer::kScrollStep);
    bar->setPageStep(std::max(1, room));
    if (bar->value() != value) bar->setValue(value);
    bar->setEnabled(max > 0);
  }

  // A bar moved by the person: the viewer scrolls there in its own steps,
  // and the bar then shows where the viewer went.
  void ScrollTo(bool vertical, int target) {
    ui::Ref<ReportViewer> v(Viewer());
    Host().Input([v, vertical, target] {
      if (!v || !v->Showing() || !v->EnabledInTree()) return;
      const int now = vertical ? v->VertScroll() : v->HorzScroll();
      const int max = vertical ? v->MaxVertScroll() : v->MaxHorzScroll();
      const int step = ReportViewer::kScrollStep;
      if (target == now) return;
      int steps;
      // The viewer moves in whole steps, so at either end one more is added to cover a remainder.
      // With a step of 20 and the page at 50, going to the top gives 3 steps, 60 pixels, and the
      // viewer stops at 0.
      if (target <= 0)
        steps = -(now / step + 1);
      else if (target >= max)
        steps = (max - now) / step + 1;
      else
        steps = static_cast<int>(std::lround(static_cast<double>(target - now) / step));
      // A short move can round to no step at all, such as 5 pixels with a step of 20; one step in
      // its direction is taken so that the bar still has an effect.
      if (steps == 0) steps = target > now ? 1 : -1;
      if (vertical)
        v->ScrollVert(steps);
      else
        v->ScrollHorz(steps);
    });
  }

  ReportViewerWidget* widget_ = nullptr;
  bool vert_bar_ = false;
  bool horz_bar_ = false;
  bool syncing_ = false;
  bool refit_posted_ = false;
  Fitted fitted_;
  Shown shown_;
  int wheel_x_ = 0;
  int wheel_y_ = 0;
};

}  // namespace

// Null means the control isn't a ReportViewer and gets no mirror from here.
std::unique_ptr<ui::qt::Mirror> MakeReportViewerMirror(ui::Control& control) {
  if (!dynamic_cast<ReportViewer*>(&control)) return nullptr;
  return std::make_unique<ReportViewerMirror>(control);
}

void AddReportViewerMirror(ui::qt::QtDriver& driver) { driver.AddMirrorFactory(MakeReportViewerMirror); }
