// Pictures on screen: a speed button's glyph and an image's picture come as
// file bytes and show as Qt draws them; bytes that are no picture show none.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>
#include <string>
#include <vector>

#include "platform/ui/qt/qt_test_support.h"
#include "platform/ui/std_controls.h"

namespace ui::qt {
namespace {

using testing::QtUiTest;
using testing::PixelsOf;

// A PNG file of w x h pixels in one colour.
std::string Png(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so can't
  // be used in a function that returns a string.
  EXPECT_TRUE(image.save(&buffer, "PNG"));
  return bytes.toStdString();
}

class BasicMirrorsTest : public QtUiTest {
 protected:
  // Each test ends by calling Close and then Free on the form it gets from here.
  Form* NewForm() {
    auto* f = Create<Form>(&app);
    f->SetName("F_Figuras");
    f->Caption = "Figuras";
    f->Width = 300;
    f->Height = 200;
    return f;
  }
};

TEST_F(BasicMirrorsTest, ASpeedButtonShowsTheGlyphItsBytesHold) {
  const QColor red(200, 0, 0);
  Form* f = NewForm();
  auto* b = New<SpeedButton>(f, "SB_Figura", f);
  b->Left = 8;
  b->Top = 8;
  f->Show();
  driver.ProcessEvents();
  // The cast gives null for a missing widget or one of another class. The pointer is fetched once
  // and used for all rows, so the same widget has to live through every change of glyph, caption
  // and layout.
  auto* button = qobject_cast<QToolButton*>(WidgetOf(*b));
  ASSERT_NE(button, nullptr);

  struct Row {
    const char* name;
    std::string glyph;
    std::string caption;
    ButtonLayout layout;
    bool icon;
    Qt::ToolButtonStyle style;
  };
  // A picture file beside the test: a glyph holds bytes, never a path.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = (dir.path() + "/glifo.png").toStdString();
  {
    // The inner block ends the QFile's life, which flushes and closes it, so the picture is
    // complete on disk before its path is tried as a glyph.
    QFile out(QString::fromStdString(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(Png(16, 16, red)));
  }
  std::string truncated = Png(16, 16, red);
  truncated.resize(truncated.size() / 2);
  // Rows run in order on one button, so each also tests the change from the row before: "a glyph
  // again" must recover after three rows without an icon, and "no glyph" must clear the icon just
  // shown.
  const std::vector<Row> rows = {
      {"a glyph alone", Png(16, 16, red), "", ButtonLayout::GlyphLeft, true, Qt::ToolButtonIconOnly},
      {"a glyph above its caption", Png(20, 20, red), "&Sair", ButtonLayout::GlyphTop, true,
       Qt::ToolButtonTextUnderIcon},
      {"a glyph beside its caption", Png(16, 16, red), "&Sair", ButtonLayout::GlyphLeft, true,
       Qt::ToolButtonTextBesideIcon},
      {"bytes that are no picture", "not a picture at all", "", ButtonLayout::GlyphLeft, false,
       Qt::ToolButtonTextOnly},
      {"a picture cut short", truncated, "&Sair", ButtonLayout::GlyphTop, false, Qt::ToolButtonTextOnly},
      {"the path of a picture file", file, "", ButtonLayout::GlyphLeft, false,
       Qt::ToolButtonTextOnly},
      {"a glyph again", Png(16, 16, red), "", ButtonLayout::GlyphLeft, true, Qt::ToolButtonIconOnly},
      {"no glyph", "", "", ButtonLayout::GlyphLeft, false, Qt::ToolButtonTextOnly},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    b->Caption = r.caption;
    b->Layout = r.layout;
    b->Glyph = r.glyph;
    driver.Refresh();
    EXPECT_EQ(!button->icon().isNull(), r.icon);
    EXPECT_EQ(button->toolButtonStyle(), r.style);
    // The glyphs are solid red, so the count is an area: an icon size of 16 x 16 needs 256 red
    // pixels, 20 x 20 needs 400. A glyph clipped or covered by its caption would give fewer.
    const int shown = PixelsOf(button, red);
    if (r.icon) {
      const QSize size = button->iconSize();
      EXPECT_EQ(shown, size.width() * size.height()) << "the whole glyph, unscaled";
      EXPECT_GE(button->width(), size.width());
      EXPECT_GE(button->height(), size.height());
    } else {
      EXPECT_EQ(shown, 0);
    }
  }
  // The last row left the button without glyph or caption, so both are set again for the
  // screenshot.
  b->Caption = "&Sair";
  b->Layout = ButtonLayout::GlyphTop;
  b->Glyph = Png(20, 20, red);
  Shot(*f, "qt_speed_button_glyph");
  f->Close();
  f->Free();
}

TEST_F(BasicMirrorsTest, AStretchedImageCoversItsWholeControl) {
  const QColor blue(0, 0, 180);
  Form* f = NewForm();
  auto* i = New<Image>(f, "Image1", f);
  i->Align = ui::Align::Client;
  i->Stretch = true;
  i->SetPicture(Png(10, 10, blue));
  f->Show();
  driver.ProcessEvents();
  QWidget* w = WidgetOf(*i);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), WindowOf(*f)->size());
  // Unstretched, the 10 x 10 picture would give only 100 blue pixels.
  EXPECT_EQ(PixelsOf(w, blue), w->width() * w->height());
  // Bytes that are no picture leave the control empty and the window alive.
  i->SetPicture("GIF89a, or so it says");
  driver.Refresh();
  // The widget was wholly blue before, so zero shows that the old picture is dropped, not kept,
  // when the new bytes can't be read.
  EXPECT_EQ(PixelsOf(w, blue), 0);
  f->Close();
  f->Free();
}

}  // namespace
}  // namespace ui::qt
