// The control grid on screen: every shown panel shows its record, the
// current one with the live widgets, and clicks and keys reach the model.
// What the painted panels say is read by rendering the grid onto a device
// that keeps the texts drawn and where.
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QRegion>
#include <QTextItem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/mem_dataset.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/qt/qt_test_support.h"
#include "platform/ui/std_controls.h"

namespace ui::qt {
namespace {

using testing::QtUiTest;

// Keeps every text drawn, at its baseline's place on the device.
class TextEngine : public QPaintEngine {
 public:
  struct Drawn {
    QPoint at;
    QString text;
  };
  // Claiming all features keeps QPainter from emulating transforms itself, so texts reach
  // drawTextItem in the painter's own coordinates together with the transform in force.
  TextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  // QPainter gives up on a device whose engine returns false here, and then no text would be
  // recorded.
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  // Only the texts matter; the rest is dropped (the defaults call each other).
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawPath(const QPainterPath&) override {}
  void drawRects(const QRect*, int) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawEllipse(const QRect&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    // The point comes in the painter's logical coordinates, so it is mapped through the current
    // transform before it is kept. A text at (6, 20) drawn while the painter is moved down by 50
    // is stored at (6, 70), which is what lets a test tell one panel from the next.
    drawn.push_back({state->transform().map(p).toPoint(), item.text()});
  }
  Type type() const override { return QPaintEngine::User; }
  std::vector<Drawn> drawn;
};

class TextDevice : public QPaintDevice {
 public:
  explicit TextDevice(QSize size) : size_(size) {}
  ~TextDevice() override = default;
  QPaintEngine* paintEngine() const override { return &engine_; }
  const std::vector<TextEngine::Drawn>& Drawn() const { return engine_.drawn; }

 protected:
  // The figures agree on 96 dots per inch: a millimetre size is pixels * 25.4 / 96, written in
  // integers as 254 / 960, so 300 pixels give 79. The pixel ratio of 1 keeps recorded points in
  // the same units as the widget's rectangles.
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmWidthMM: return size_.width() * 254 / 960;
      case PdmHeightMM: return size_.height() * 254 / 960;
      case PdmNumColors: return INT_MAX;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  QSize size_;
  // It is mutable because paintEngine() is const but has to hand out an engine that collects texts
  // while painting.
  mutable TextEngine engine_;
};

// What Qt repaints of a widget on screen.
class PaintWatch : public QObject {
 public:
  // Qt drops the filter by itself when the watch is destroyed, so a watch may live on the stack of
  // a test step and end before the widget does.
  explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
  // Regions add up until the test empties `painted`. Returning false lets the event go on to the
  // widget, which still paints as usual.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
  QRegion painted;
};

// A panel per load: its plate, driver and release, with a caption beside.
class TF_Cargas : public Form {
 public:
  // The grid is sized as 300 by 50 pixels for each panel, so the positions given to the controls
  // inside must fit that box. The tests count on these numbers: three rows make a grid of 300 x
  // 150, and two rows by two columns one of 600 x 100.
  TF_Cargas(Component* owner, data::DataSource* source, int rows, int cols) : Form(owner) {
    SetName("F_Cargas");
    Caption = "Cargas";
    Width = 16 + 8 + 300 * cols + 8;
    Height = 39 + 8 + 50 * rows + 41;
    DBCG_Cargas = New<DBCtrlGrid>(this, "DBCG_Cargas", this);
    DBCG_Cargas->Left = 8;
    DBCG_Cargas->Top = 8;
    DBCG_Cargas->Width = 300 * cols;
    DBCG_Cargas->Height = 50 * rows;
    DBCG_Cargas->RowCount = rows;
    DBCG_Cargas->ColCount = cols;
    // There is one set of controls however many panels there are. They are created with the grid
    // as their last argument and placed relative to a panel; the grid moves them to the current
    // record's panel and paints the others.
    L_Placa = New<Label>(this, "L_Placa", DBCG_Cargas);
    L_Placa->Caption = "Placa";
    L_Placa->Left = 6;
    L_Placa->Top = 12;
    DBE_Placa = New<DBEdit>(this, "DBE_Placa", DBCG_Cargas);
    DBE_Placa->SetDataField("PLACA");
    DBE_Placa->Left = 44;
    DBE_Placa->Top = 8;
    DBE_Placa->Width = 90;
    DBE_Placa->Height = 21;
    DBE_Motorista = New<DBEdit>(this, "DBE_Motorista", DBCG_Cargas);
    DBE_Motorista->SetDataField("MOTORISTA");
    DBE_Motorista->Left = 140;
    DBE_Motorista->Top = 8;
    DBE_Motorista->Width = 96;
    DBE_Motorista->Height = 21;
    DBCB_Liberado = New<DBCheckBox>(this, "DBCB_Liberado", DBCG_Cargas);
    DBCB_Liberado->SetDataField("LIBERADO");
    DBCB_Liberado->Caption = "Lib.";
    DBCB_Liberado->Left = 242;
    DBCB_Liberado->Top = 10;
    DBCB_Liberado->Width = 52;
    DBCB_Liberado->Height = 17;
    // Only the grid is given the data source. The controls inside name just their field and follow
    // the grid's records.
    DBCG_Cargas->SetDataSource(source);
    B_Fechar = New<Button>(this, "B_Fechar", this);
    B_Fechar->Caption = "&Fechar";
    B_Fechar->Left = 8;
    B_Fechar->Top = 8 + 50 * rows + 8;
    B_Fechar->Width = 75;
    B_Fechar->Height = 25;
    B_Fechar->Cancel = true;
    B_Fechar->ModalResult = mrCancel;
  }
  DBCtrlGrid* DBCG_Cargas;
  Label* L_Placa;
  DBEdit* DBE_Placa;
  DBEdit* DBE_Motorista;
  DBCheckBox* DBCB_Liberado;
  Button* B_Fechar;
};

// A panel with one data-aware control of every other kind.
class TF_Abates : public Form {
 public:
  // Two rows share a height of 240, so a panel is 360 x 120 and the controls must stay within it.
  // The lowest, the memo, ends at 60 + 52 = 112, and the lookup combo reaches 226 + 126 = 352
  // across.
  TF_Abates(Component* owner, data::DataSource* source, data::DataSource* produtos) : Form(owner) {
    SetName("F_Abates");
    Caption = "Abates";
    Width = 16 + 8 + 360 + 8;
    Height = 39 + 8 + 240 + 41;
    DBCG_Abates = New<DBCtrlGrid>(this, "DBCG_Abates", this);
    DBCG_Abates->Left = 8;
    DBCG_Abates->Top = 8;
    DBCG_Abates->Width = 360;
    DBCG_Abates->Height = 240;
    DBCG_Abates->RowCount = 2;
    auto place = [](Control* c, int left, int top, int width, int height) {
      c->Left = left;
      c->Top = top;
      c->Width = width;
      c->Height = height;
    };
    DBT_Cliente = New<DBText>(this, "DBT_Cliente", DBCG_Abates);
    DBT_Cliente->SetDataField("CLIENTE");
    place(DBT_Cliente, 6, 8, 150, 15);
    DBCB_Conector = New<DBComboBox>(this, "DBCB_Conector", DBCG_Abates);
    DBCB_Conector->Style = ComboStyle::DropDownList;
    DBCB_Conector->Items().Assign(std::vector<std::string>{"E", "OU"});
    DBCB_Conector->SetDataField("CONECTOR");
    place(DBCB_Conector, 160, 4, 60, 22);
    // The field holds a code and the control shows the name found for it in the second data
    // source: a PRODUTO of 10 reads "Picanha". The list source is therefore set here, while the
    // record itself still comes through the grid.
    DBLC_Produto = New<DBLookupComboBox>(this, "DBLC_Produto", DBCG_Abates);
    DBLC_Produto->KeyField = "CODIGO";
    DBLC_Produto->ListField = "NOME";
    DBLC_Produto->SetListSource(produtos);
    DBLC_Produto->SetDataField("PRODUTO");
    place(DBLC_Produto, 226, 4, 126, 22);
    DBN_Peso = New<DBNumEdit>(this, "DBN_Peso", DBCG_Abates);
    DBN_Peso->SetDataField("PESO");
    place(DBN_Peso, 6, 32, 80, 22);
    DBD_Abate = New<DBDateEdit>(this, "DBD_Abate", DBCG_Abates);
    DBD_Abate->SetDataField("ABATE");
    place(DBD_Abate, 92, 32, 90, 22);
    DBRG_Turno = New<DBRadioGroup>(this, "DBRG_Turno", DBCG_Abates);
    DBRG_Turno->Caption = "Turno";
    // Items and Values run in parallel: the field stores the value and the screen shows the item
    // at the same position, so "T" selects "Tarde". Keep both lists in the same order and length.
    DBRG_Turno->Items().Assign(std::vector<std::string>{"Manhã", "Tarde"});
    DBRG_Turno->Values().Assign(std::vector<std::string>{"M", "T"});
    DBRG_Turno->SetDataField("TURNO");
    place(DBRG_Turno, 190, 30, 162, 80);
    DBM_Obs = New<DBMemo>(this, "DBM_Obs", DBCG_Abates);
    DBM_Obs->SetDataField("OBS");
    place(DBM_Obs, 6, 60, 176, 52);
    DBCG_Abates->SetDataSource(source);
    B_Fechar = New<Button>(this, "B_Fechar", this);
    B_Fechar->Caption = "&Fechar";
    place(B_Fechar, 8, 256, 75, 25);
    B_Fechar->Cancel = true;
    B_Fechar->ModalResult = mrCancel;
  }
  DBCtrlGrid* DBCG_Abates;
  DBText* DBT_Cliente;
  DBComboBox* DBCB_Conector;
  DBLookupComboBox* DBLC_Produto;
  DBNumEdit* DBN_Peso;
  DBDateEdit* DBD_Abate;
  DBRadioGroup* DBRG_Turno;
  DBMemo* DBM_Obs;
  Button* B_Fechar;
};

struct Carga {
  const char* placa;
  const char* motorista;
  bool liberado;
};

// Plates and drivers are all different, so a panel's texts tell which record it shows. Loads 1 and
// 2 differ in `liberado`, which the comparison of painted check boxes needs. An index here is one
// less than the record's RecNo.
const Carga kCargas[] = {
    {"ABC1234", "João", true},   {"XYZ9876", "Maria", false}, {"KLM5555", "Pedro", true},
    {"QRS2020", "Ana", false},   {"TUV7777", "Rita", false},
};

class CtrlGridTest : public QtUiTest {
 public:
  // The loop runs over a copy of the list, so it stays valid even if Free changes app.Forms().
  // This body runs before the fixture's members are destroyed, so the forms go while `cargas` and
  // `source` still exist.
  ~CtrlGridTest() override {
    for (Form* f : std::vector<Form*>(app.Forms())) f->Free();
  }

  // Builds the dataset, goes back to its first record and creates the form, without showing it.
  // Call it once per test, before anything that uses `form`; `records` may not exceed the five
  // entries of kCargas.
  TF_Cargas* Open(int records, int rows, int cols = 1) {
    cargas.AddField("PLACA", data::FieldType::String, 8);
    cargas.AddField("MOTORISTA", data::FieldType::String, 30);
    cargas.AddField("LIBERADO", data::FieldType::Boolean);
    cargas.CreateDataSet();
    for (int i = 0; i < records; ++i) Add(kCargas[i]);
    cargas.First();
    form = Create<TF_Cargas>(&app, &source, rows, cols);
    return form;
  }
  // Appends and posts one load. Tests also call it while the form is open, to see the panels
  // follow a change made by code.
  void Add(const Carga& c) {
    cargas.Append();
    cargas.FieldByName("PLACA").SetValue(rtl::Variant(c.placa));
    cargas.FieldByName("MOTORISTA").SetValue(rtl::Variant(c.motorista));
    cargas.FieldByName("LIBERADO").SetAsBoolean(c.liberado);
    cargas.Post();
  }

  QWidget* Grid() const { return WidgetOf(*form->DBCG_Cargas); }
  // Panel i of the grid, in the grid widget's coordinates.
  QRect Panel(int i) const {
    // Panels are numbered across, then down. On a 600 x 100 grid with two columns and two rows,
    // panel 3 has column 3 % 2 = 1 and row 3 / 2 = 1, so its rectangle starts at (300, 50) and
    // measures 300 x 50.
    const int cols = form->DBCG_Cargas->ColCount, rows = form->DBCG_Cargas->RowCount;
    const int w = Grid()->width() / cols, h = Grid()->height() / rows;
    return QRect((i % cols) * w, (i / cols) * h, w, h);
  }
  // The texts drawn inside panel i, live widgets and painted ones alike.
  QStringList TextsIn(int i) {
    driver.Refresh();
    TextDevice device(Grid()->size());
    // QWidget::render draws child widgets too, so the live controls land on the same device as the
    // panels the grid paints itself.
    Grid()->render(&device);
    QStringList out;
    std::set<std::pair<std::pair<int, int>, QString>> seen;  // a selection draws its text again
    // A text belongs to the panel in which its baseline starts, even if it runs on past the edge.
    // Blank texts are skipped. The set drops only a repeat of the same text at the same point;
    // equal texts at two places both count.
    for (const TextEngine::Drawn& d : device.Drawn())
      if (Panel(i).contains(d.at) && !d.text.trimmed().isEmpty() && seen.insert({{d.at.x(), d.at.y()}, d.text}).second)
        out << d.text;
    return out;
  }
  // What panel i should say for load c.
  static QStringList Says(const Carga& c) {
    return {"Placa", QString::fromUtf8(c.placa), QString::fromUtf8(c.motorista), "Lib."};
  }
  // Both lists are sorted, so the order of drawing doesn't matter, but a missing or an extra text
  // fails. Joining them gives a readable message, such as "ABC1234|João|Lib.|Placa". An empty
  // `want` demands a panel without any text.
  void ExpectPanel(int i, QStringList want) {
    SCOPED_TRACE("panel " + std::to_string(i));
    QStringList texts = TextsIn(i);
    texts.sort();
    want.sort();
    EXPECT_EQ(texts.join("|").toStdString(), want.join("|").toStdString());
  }
  // The records the panels show, in order (-1: none).
  void ExpectPanels(const std::vector<int>& records) {
    for (size_t i = 0; i < records.size(); ++i)
      ExpectPanel(static_cast<int>(i), records[i] < 0 ? QStringList() : Says(kCargas[records[i]]));
  }
  QImage Picture() {
    driver.Refresh();
    return Grid()->grab().toImage();
  }
  // Where the live edit stands, in the grid widget's coordinates.
  QRect LiveEdit() const {
    // mapTo needs the grid to be an ancestor of the edit's widget, so this also relies on the live
    // controls being children of the grid's widget.
    QWidget* e = WidgetOf(*form->DBE_Placa);
    return QRect(e->mapTo(Grid(), QPoint(0, 0)), e->size());
  }
  // The dark dots of a focus frame along the top of panel i.
  int FocusDots(const QImage& shot, int i) const {
    // Samples one row of pixels, two below the panel's top, leaving out four at either side so
    // that the vertical edges don't count. In a panel 300 wide that is x from 4 to 294. Dark means
    // a lightness under 100; the tests ask for more than 20 such dots with a frame and none
    // without.
    const QRect r = Panel(i);
    int dots = 0;
    for (int x = r.left() + 4; x < r.right() - 4; ++x) dots += shot.pixelColor(x, r.top() + 2).lightness() < 100;
    return dots;
  }
  // A spot of panel i with no control on it.
  QPoint Blank(int i) const { return Panel(i).topLeft() + QPoint(20, 40); }

  // `source` points at `cargas`, so `cargas` is declared first: members are destroyed in reverse
  // order, and the source goes before its dataset.
  data::MemDataSet cargas;
  data::DataSource source{&cargas};
  TF_Cargas* form = nullptr;
};

TEST_F(CtrlGridTest, ShowsAPanelPerRecordFromTheTop) {
  Open(5, 3);
  // Steps is given its work before ShowModal starts the dialog, and the work runs while the dialog
  // is open. The click on B_Fechar at the end is what makes ShowModal return, with mrCancel.
  Steps({
      [&] {
        ASSERT_NE(Grid(), nullptr);
        EXPECT_EQ(Grid()->size(), QSize(300, 150));
        ExpectPanels({0, 1, 2});
        EXPECT_TRUE(Panel(0).contains(LiveEdit())) << "the current record's panel holds the live edit";
        EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(*form->DBE_Placa))->text(), "ABC1234");

        const QImage shot = Picture();
        const QColor face = Grid()->palette().color(QPalette::Window);
        EXPECT_NE(shot.pixelColor(Blank(0)), face) << "the current panel is highlighted";
        EXPECT_EQ(shot.pixelColor(Blank(1)), face);
        EXPECT_EQ(shot.pixelColor(Blank(2)), face);
        // The painted check boxes say whether their load is released.
        const QRect box = QRect(WidgetOf(*form->DBCB_Liberado)->mapTo(Grid(), QPoint(0, 0)),
                                QSize(16, WidgetOf(*form->DBCB_Liberado)->height()));
        // `box` is measured on the live check box in panel 0, whose top is 0, so adding another
        // panel's top gives the same spot there. Only 16 pixels of width are compared, which takes
        // in the indicator. Load 1 is not released and load 2 is.
        const QImage unticked = shot.copy(box.translated(0, Panel(1).top()));
        const QImage ticked = shot.copy(box.translated(0, Panel(2).top()));
        EXPECT_NE(unticked, ticked);
        // The painted edit is a sunken box of the edit's colour, as the live one.
        const QRect edit = LiveEdit();
        // A point near the right end of the edit, at half height, where the short plate doesn't
        // reach. Moved down by panel 1's top, it falls on the painted edit.
        const QPoint inside = edit.topLeft() + QPoint(edit.width() - 6, edit.height() / 2);
        EXPECT_EQ(shot.pixelColor(inside + QPoint(0, Panel(1).top())),
                  WidgetOf(*form->DBE_Placa)->palette().color(QPalette::Base));
        Shot(*form, "ctrlgrid");
        Click(*form->B_Fechar);
      },
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(CtrlGridTest, AClickOnAPanelPicksItsRecordAndTheLiveWidgetsMoveThere) {
  Open(5, 3);
  Steps({
      [&] {
        // The centre of a panel 300 x 50 is at (149, 24), inside the box of DBE_Motorista. The
        // click thus lands on a painted edit, not on bare panel, and still picks the record and
        // focuses the grid instead of an edit.
        Click(Grid(), Panel(2).center());
        // RecNo counts from 1, while Record and TopRecord count from 0, so the third load is 3 in
        // one and 2 in the other.
        EXPECT_EQ(cargas.RecNo(), 3);
        EXPECT_EQ(form->DBCG_Cargas->Record(), 2);
        EXPECT_EQ(form->DBCG_Cargas->TopRecord(), 0);
        EXPECT_EQ(form->ActiveControl(), form->DBCG_Cargas) << "a click on a panel focuses the grid";
        EXPECT_TRUE(Panel(2).contains(LiveEdit()));
        EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(*form->DBE_Placa))->text(), "KLM5555");
        ExpectPanels({0, 1, 2});
        const QImage shot = Picture();
        const QColor face = Grid()->palette().color(QPalette::Window);
        EXPECT_EQ(shot.pixelColor(Blank(0)), face) << "the highlight left the first panel";
        EXPECT_NE(shot.pixelColor(Blank(2)), face);
        EXPECT_GT(FocusDots(shot, 2), 20) << "the focused grid frames its current panel";
        EXPECT_EQ(FocusDots(shot, 0), 0);
        form->B_Fechar->SetFocus();
        EXPECT_EQ(FocusDots(Picture(), 2), 0);
        // The live edit is now in panel 2, so this click reaches a real widget inside the grid and
        // not a painted one.
        Click(*form->DBE_Motorista);
        EXPECT_GT(FocusDots(Picture(), 2), 20) << "as it does while a control inside has the focus";
        Click(Grid(), Panel(1).center());
        EXPECT_EQ(cargas.RecNo(), 2);
        EXPECT_TRUE(Panel(1).contains(LiveEdit()));
        Click(*form->B_Fechar);
      },
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(CtrlGridTest, KeysMoveTheRecordAndTheShownPanelsScroll) {
  Open(5, 3);
  Steps({
      [&] {
        // The click makes record 3 current in the last shown panel and gives the grid the focus,
        // without which the keys below would go elsewhere.
        Click(Grid(), Blank(2));
        ASSERT_TRUE(QtFocusOn(*form->DBCG_Cargas));
        Press(*form, Qt::Key_Down);  // from the last shown panel
        EXPECT_EQ(cargas.RecNo(), 4);
        // The panels scroll just far enough to show the current record. Record 4 has index 3, and
        // with three panels the top must be 1 for it to sit in the last one.
        EXPECT_EQ(form->DBCG_Cargas->TopRecord(), 1);
        ExpectPanels({1, 2, 3});
        EXPECT_TRUE(Panel(2).contains(LiveEdit()));
        EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(*form->DBE_Placa))->text(), "QRS2020");
        Press(*form, Qt::Key_End);
        EXPECT_EQ(form->DBCG_Cargas->TopRecord(), 2);
        ExpectPanels({2, 3, 4});
        Press(*form, Qt::Key_Up);
        EXPECT_EQ(cargas.RecNo(), 4);
        EXPECT_TRUE(Panel(1).contains(LiveEdit())) << "moving inside the shown panels scrolls nothing";
        ExpectPanels({2, 3, 4});
        Press(*form, Qt::Key_Home);
        EXPECT_EQ(form->DBCG_Cargas->TopRecord(), 0);
        EXPECT_TRUE(Panel(0).contains(LiveEdit()));
        ExpectPanels({0, 1, 2});
        // Page Down moves by as many records as there are panels: from record 1 to 1 + 3 = 4. The
        // top then follows to 1, leaving the record in the last panel.
        Press(*form, Qt::Key_PageDown);
        EXPECT_EQ(cargas.RecNo(), 4);
        ExpectPanels({1, 2, 3});
        Click(*form->B_Fechar);
      },
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(CtrlGridTest, TypingChangesOnlyTheCurrentRecord) {
  Open(5, 3);
  Steps({
      [&] {
        Click(*form->DBE_Motorista);
        ASSERT_EQ(form->ActiveControl(), form->DBE_Motorista);
        // The click may leave the caret or a selection anywhere in the text. End puts the caret
        // after "João", so the typed text is appended.
        Press(*form, Qt::Key_End);
        Type(*form, " Silva");
        EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(*form->DBE_Motorista))->text(), "João Silva");
        EXPECT_EQ(cargas.State(), data::DataSetState::Edit);
        ExpectPanel(1, Says(kCargas[1]));  // the other panels show their records meanwhile
        // The edit keeps the focus on the record picked; what it held is posted.
        Click(Grid(), Panel(1).center());
        EXPECT_EQ(form->ActiveControl(), form->DBE_Motorista);
        EXPECT_TRUE(QtFocusOn(*form->DBE_Motorista));
        EXPECT_EQ(cargas.RecNo(), 2);
        EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(*form->DBE_Motorista))->text(), "Maria");
        ExpectPanel(0, {"Placa", "ABC1234", "João Silva", "Lib."});
        ExpectPanel(1, Says(kCargas[1]));
        ExpectPanel(2, Says(kCargas[2]));
        Click(*form->B_Fechar);
      },
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  // With the dialog closed, the dataset itself is read from start to end, to show that the edit
  // was posted to the first record and changed no other driver.
  cargas.First();
  std::vector<std::string> motoristas;
  for (; !cargas.Eof(); cargas.Next()) motoristas.push_back(cargas.FieldByName("MOTORISTA").AsString());
  EXPECT_EQ(motoristas, (std::vector<std::string>{"João Silva", "Maria", "Pedro", "Ana", "Rita"}));
}

TEST_F(CtrlGridTest, PaintedPanelsFollowWhatCodeDoesToTheControls) {
  Open(5, 3);
  Steps({
      [&] {
        PaintWatch watch(Grid());
        // Several rounds are needed because handling one batch of events may post further
        // repaints. What is left undone here would be counted against the next check.
        auto settle = [&] {
          for (int i = 0; i < 5; ++i) driver.ProcessEvents();
        };
        settle();
        // The repaints of showing the form are done by now. Emptying the region means that what
        // follows is owed to the change under test.
        watch.painted = QRegion();
        form->DBCB_Liberado->Visible = false;
        settle();
        // QRegion::contains with a rectangle asks whether the two overlap, so this passes as soon
        // as some part of panel 1 is painted again.
        EXPECT_TRUE(watch.painted.contains(Panel(1))) << "the other panels are painted again";
        ExpectPanel(1, {"Placa", "XYZ9876", "Maria"});
        // ExpectPanel renders the grid, and that sends it paint events which the watch records as
        // well, so the region has to be emptied after the texts are read.
        watch.painted = QRegion();
        settle();
        EXPECT_TRUE(watch.painted.isEmpty()) << "and then left alone";
        form->L_Placa->Caption = "Carro";
        settle();
        EXPECT_TRUE(watch.painted.contains(Panel(2)));
        ExpectPanel(2, {"Carro", "KLM5555", "Pedro"});
        // The caret blinking in the live edit repaints nothing else.
        Click(*form->DBE_Placa);
        settle();
        watch.painted = QRegion();
        // Asking the edit for an update stands in for the caret's blink, without waiting for its
        // timer. Focus and its repaints were settled before the region was emptied, so a repaint
        // reaching panel 1 could only come from these updates.
        for (int i = 0; i < 4; ++i) {
          WidgetOf(*form->DBE_Placa)->update();
          settle();
        }
        EXPECT_FALSE(watch.painted.intersects(Panel(1)));
        Click(*form->B_Fechar);
      },
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

// Each kind paints what its live widget shows of the same record.
TEST_F(CtrlGridTest, EveryKindOfControlPaintsItsRecordAsItsWidgetShowsIt) {
  data::MemDataSet produtos;
  produtos.AddField("CODIGO", data::FieldType::Integer);
  produtos.AddField("NOME", data::FieldType::String, 30);
  produtos.CreateDataSet();
  for (auto [codigo, nome] : {std::pair{10, "Picanha"}, std::pair{20, "Fraldinha"}}) {
    produtos.Append();
    produtos.FieldByName("CODIGO").SetAsInteger(codigo);
    produtos.FieldByName("NOME").SetValue(rtl::Variant(nome));
    produtos.Post();
  }
  data::DataSource ds_produtos(&produtos);
  data::MemDataSet abates;
  abates.AddField("CLIENTE", data::FieldType::String, 30);
  abates.AddField("CONECTOR", data::FieldType::String, 2);
  abates.AddField("PRODUTO", data::FieldType::Integer);
  abates.AddField("PESO", data::FieldType::Float);
  abates.AddField("ABATE", data::FieldType::DateTime);
  abates.AddField("TURNO", data::FieldType::String, 1);
  abates.AddField("OBS", data::FieldType::Memo);
  abates.CreateDataSet();
  struct Abate {
    const char* cliente;
    const char* conector;
    int produto;
    double peso;
    int dia;
    const char* turno;
    const char* obs;
  };
  // The two records differ in every field, so no text or radio state of one can pass for the
  // other's. The line break in the second OBS makes the memo draw two separate texts.
  for (const Abate& a : {Abate{"Açougue Central", "E", 20, 310.5, 4, "M", "Sem osso"},
                         Abate{"Frigorífico Sul", "OU", 10, 1250.25, 1, "T", "Linha um\r\nLinha dois"}}) {
    abates.Append();
    abates.FieldByName("CLIENTE").SetValue(rtl::Variant(a.cliente));
    abates.FieldByName("CONECTOR").SetValue(rtl::Variant(a.conector));
    abates.FieldByName("PRODUTO").SetAsInteger(a.produto);
    abates.FieldByName("PESO").SetAsFloat(a.peso);
    abates.FieldByName("ABATE").SetAsDateTime(rtl::EncodeDateTime(2024, 3, a.dia, 0, 0, 0));
    abates.FieldByName("TURNO").SetValue(rtl::Variant(a.turno));
    abates.FieldByName("OBS").SetValue(rtl::Variant(a.obs));
    abates.Post();
  }
  // Makes the first record current, so that panel 0 holds the live widgets and panel 1 is painted
  // when the form opens.
  abates.First();
  data::DataSource ds_abates(&abates);
  auto* f = Create<TF_Abates>(&app, &ds_abates, &ds_produtos);
  // The lambdas below capture `grid` by reference and may be called only once the step has set it,
  // since the widget is looked up while the form is on screen.
  QWidget* grid = nullptr;
  auto panel = [&](int i) { return QRect(0, i * grid->height() / 2, grid->width(), grid->height() / 2); };
  auto texts = [&](int i) {
    driver.Refresh();
    TextDevice device(grid->size());
    grid->render(&device);
    QStringList out;
    for (const TextEngine::Drawn& d : device.Drawn())
      if (panel(i).contains(d.at) && !d.text.trimmed().isEmpty()) out << d.text;
    out.sort();
    return out.join("|").toStdString();
  };
  // The radio item whose indicator differs from the other's is the chosen one.
  auto indicators = [&](int i) {
    const QImage shot = grid->grab().toImage();
    std::vector<QImage> out;
    for (QRadioButton* r : WidgetOf(*f->DBRG_Turno)->findChildren<QRadioButton*>()) {
      const QPoint at = r->mapTo(WidgetOf(*f->DBCG_Abates), QPoint(0, 0));
      // The live radio buttons may stand in either panel. The remainder by the panel height gives
      // their offset within a panel, and the top of panel i moves it there: with panels 120 high,
      // y = 150 becomes 30, and then 30 in panel 0. The 16 pixels cover the indicator without
      // comparing whole labels.
      out.push_back(shot.copy(QRect(QPoint(at.x(), at.y() % panel(0).height() + panel(i).top()), QSize(16, r->height()))));
    }
    return out;
  };
  Steps({
      [&] {
        grid = WidgetOf(*f->DBCG_Abates);
        ASSERT_NE(grid, nullptr);
        Shot(*f, "ctrlgrid_kinds");
        // Read before the click, while record 2 is still painted. The same panel is read again
        // once the live widgets have moved in, and the two strings must match in full, which also
        // covers PESO, not named in the list below.
        const std::string painted = texts(1);
        for (const char* want : {"Frigorífico Sul", "OU", "Picanha", "01/03/2024", "Turno", "Manhã", "Tarde",
                                 "Linha um", "Linha dois"})
          EXPECT_NE(painted.find(want), std::string::npos) << want << " in " << painted;
        EXPECT_EQ(painted.find("Açougue"), std::string::npos);
        const std::vector<QImage> painted_radios = indicators(1);
        ASSERT_EQ(painted_radios.size(), 2u);
        // The point (300, 100) lies on the painted radio group, which spans 190 to 352 across and
        // 30 to 110 down. The click has to make record 2 current.
        Click(grid, panel(1).topLeft() + QPoint(300, 100));
        ASSERT_EQ(abates.RecNo(), 2);
        EXPECT_EQ(texts(1), painted) << "the live widgets show the record as it was painted";
        // Painted, the first record chose the morning; the second, the afternoon.
        const std::vector<QImage> first = indicators(0);
        EXPECT_NE(painted_radios[0], painted_radios[1]);
        // Panel 0 is painted by now and its record has "M", so its first button is the chosen one;
        // in panel 1 it was the second. Hence the images match crosswise.
        EXPECT_EQ(first[0], painted_radios[1]);
        EXPECT_EQ(first[1], painted_radios[0]);
        Click(*f->B_Fechar);
      },
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
}

TEST_F(CtrlGridTest, PanelsFollowRowsAddedByCode) {
  Open(2, 3);
  Steps({
      [&] {
        ExpectPanels({0, 1, -1});
        const QImage before = Picture();
        const QColor face = Grid()->palette().color(QPalette::Window);
        EXPECT_EQ(before.pixelColor(Blank(2)), face);
        EXPECT_EQ(before.pixelColor(Panel(2).topLeft()), face) << "an empty panel has no edge";
        // The new record becomes current and still fits in the last panel, so nothing scrolls. The
        // fourth one, added below, has index 3 and pushes the top to 1.
        Add(kCargas[2]);
        ExpectPanels({0, 1, 2});
        EXPECT_TRUE(Panel(2).contains(LiveEdit())) << "the new record is current";
        Add(kCargas[3]);
        EXPECT_EQ(form->DBCG_Cargas->TopRecord(), 1);
        ExpectPanels({1, 2, 3});
        Click(*form->B_Fechar);
      },
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(CtrlGridTest, ColumnsOfPanelsRunAcrossThenDown) {
  // Three records in two rows of two columns leave panel 3 without a record. A click there must
  // leave the current record alone.
  Open(3, 2, 2);
  Steps({
      [&] {
        EXPECT_EQ(Grid()->size(), QSize(600, 100));
        ExpectPanels({0, 1, 2, -1});
        Click(Grid(), Panel(1).center());
        EXPECT_EQ(cargas.RecNo(), 2);
        EXPECT_TRUE(Panel(1).contains(LiveEdit()));
        Click(Grid(), Panel(3).center());  // no record there
        EXPECT_EQ(cargas.RecNo(), 2);
        Shot(*form, "ctrlgrid_columns");
        Click(*form->B_Fechar);
      },
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

}  // namespace
}  // namespace ui::qt
