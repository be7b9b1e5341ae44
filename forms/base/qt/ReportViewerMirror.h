// The preview's page on screen: the Qt renderer's mirror of ReportViewer.
//
// The widget paints the page the viewer answers (CurrentPageImage) at the
// viewer's scale and scroll offsets, on a grey background, kMargin pixels
// from the edges (centred across when the page is narrower than the room),
// with a thin border and a shadow; while there is no page only the
// background shows. The page image is kept per page and scale, so a repaint
// renders nothing.
//
// The viewer's Width and Height follow the room the widget has for the page
// (its size less the scroll bars it shows), so the fitting zooms fit the
// window as it is. Scroll bars show when the page is larger than that room,
// in step with VertScroll and HorzScroll. The wheel scrolls (with Shift
// across); the bars and the wheel move the page only as operator input
// through the renderer, in the viewer's own steps. The widget never takes
// the keyboard: keys stay with the window's page field.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>

#include "forms/base/ReportViewer.h"

class QScrollBar;

namespace ui {
class Control;
}
namespace ui::qt {
class Mirror;
class QtDriver;
}  // namespace ui::qt

class ReportViewerWidget : public QWidget {
 public:
  explicit ReportViewerWidget(QWidget* parent);

  void SetViewer(ReportViewer* viewer) { viewer_ = viewer; }
  ReportViewer* Viewer() const { return viewer_.get(); }

  QScrollBar* VertBar() const { return vert_; }
  QScrollBar* HorzBar() const { return horz_; }
  // Shows or hides the bars and places them along the edges.
  void SetBars(bool vert, bool horz);
  // The room for the page: the widget less the bars it shows.
  QSize Room() const;
  // Where the page is drawn, in the widget's pixels; empty while there is
  // no page.
  QRect PageRect() const;
  // How many times a page was rendered for painting.
  int Renders() const { return renders_; }

  // Runs after every change of the widget's size.
  std::function<void()> on_resize;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct CacheKey {
    unsigned document = 0;
    int page = 0;
    double scale = 0;
    friend bool operator==(const CacheKey&, const CacheKey&) = default;
  };
  const QImage* PageImage();
  void PlaceBars();

  ui::Ref<ReportViewer> viewer_;
  QScrollBar* vert_;
  QScrollBar* horz_;
  bool vert_shown_ = false;
  bool horz_shown_ = false;
  QImage image_;
  CacheKey key_;
  int renders_ = 0;
};

// The mirror of a ReportViewer; null for every other control.
std::unique_ptr<ui::qt::Mirror> MakeReportViewerMirror(ui::Control& control);
// Lets `driver` show report viewers with the mirror above.
void AddReportViewerMirror(ui::qt::QtDriver& driver);
