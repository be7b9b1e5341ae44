// Checks the tests of the preview's page on screen share: whether the
// widget shows the viewer's current page, and how much of a picture is ink.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWheelEvent>

#include "forms/base/ReportViewer.h"
#include "forms/base/qt/ReportViewerMirror.h"

namespace report_viewer_testing {

inline QImage Grab(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Every visible pixel of every seventh row of the page, against the page
// the viewer answers, where the widget says it draws it.
inline ::testing::AssertionResult ShowsCurrentPage(ReportViewerWidget& view) {
  ReportViewer* viewer = view.Viewer();
  if (!viewer || viewer->AbsolutePageNo() == 0) return ::testing::AssertionFailure() << "the viewer has no page";
  const QImage shot = Grab(view);
  const QRect at = view.PageRect();
  const report::PageImage page = viewer->CurrentPageImage();
  const QRect room(QPoint(0, 0), view.Room());
  int compared = 0;
  for (int y = 0; y < page.height; y += 7)
    for (int x = 0; x < page.width; ++x) {
      const QPoint p = at.topLeft() + QPoint(x, y);
      if (!room.contains(p)) continue;
      ++compared;
      const QRgb want = page.Pixel(x, y) & 0xFFFFFF, got = shot.pixel(p) & 0xFFFFFF;
      if (want != got)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " of page " << viewer->AbsolutePageNo()
                                             << " shows " << std::hex << got << ", the page has " << want;
    }
  if (compared == 0) return ::testing::AssertionFailure() << "no part of the page is in sight";
  return ::testing::AssertionSuccess();
}

// Pixels of `r` darker than mid grey, and pure white ones.
struct Ink {
  int dark = 0;
  int white = 0;
  int total = 0;
};
inline Ink InkOf(const QImage& img, const QRect& r) {
  Ink ink;
  const QRect in = r.intersected(img.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) {
      const QRgb c = img.pixel(x, y);
      ++ink.total;
      if (qGray(c) < 100) ++ink.dark;
      if ((c & 0xFFFFFF) == 0xFFFFFF) ++ink.white;
    }
  return ink;
}

// A turn of the mouse wheel over the middle of `w`, as Qt delivers it.
inline void Wheel(QWidget& w, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QPointF at = w.rect().center();
  QWheelEvent e(at, w.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&w, &e);
}

}  // namespace report_viewer_testing
