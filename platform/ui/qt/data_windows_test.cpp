// Data-aware controls on screen: an edit and a grid over one data source,
// driven through Qt. They are mirrored as the controls they derive from;
// their text is whatever the model shows of the dataset.
#include <QLineEdit>
#include <QTableView>

#include "platform/data/data_source.h"
#include "platform/data/mem_dataset.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/qt/qt_test_support.h"
#include "platform/ui/std_controls.h"

namespace ui::qt {
namespace {

using testing::QtUiTest;

class TF_Veiculos : public Form {
 public:
  TF_Veiculos(Component* owner, data::DataSource* source) : Form(owner) {
    SetName("F_Veiculos");
    Caption = "Veículos";
    // OnKeyPress below belongs to the form but has to act on keys typed into a control inside it;
    // KeyPreview is set for that.
    KeyPreview = true;
    L_Placa = New<Label>(this, "L_Placa", this);
    L_Placa->Caption = "&Placa";
    DBE_Placa = New<DBEdit>(this, "DBE_Placa", this);
    DBE_Placa->SetDataSource(source);
    DBE_Placa->SetDataField("PLACA");
    L_Placa->SetFocusControl(DBE_Placa);
    DBG_Veiculos = New<DBGrid>(this, "DBG_Veiculos", this);
    DBG_Veiculos->AddColumn("PLACA", "Placa", 80);
    DBG_Veiculos->AddColumn("MOTORISTA", "Motorista", 160);
    DBG_Veiculos->SetDataSource(source);
    B_Fechar = New<Button>(this, "B_Fechar", this);
    B_Fechar->Caption = "&Fechar";
    B_Fechar->Cancel = true;
    B_Fechar->ModalResult = mrCancel;
    // Enter hands the focus on.
    OnKeyPress = [this](Component*, char32_t& key) {
      // Leaves the key alone unless it is Enter, some control is active and that control isn't a
      // DataGrid, which keeps Enter for itself.
      if (key != '\r' || !ActiveControl() || dynamic_cast<DataGrid*>(ActiveControl())) return;
      // `key` is a reference, so zeroing it swallows the Enter before the focus moves on.
      key = 0;
      SelectNext(ActiveControl(), true, true);
    };
  }
  Label* L_Placa;
  DBEdit* DBE_Placa;
  DBGrid* DBG_Veiculos;
  Button* B_Fechar;
};

class DataWindowsTest : public QtUiTest {
 public:
  DataWindowsTest() {
    veiculos.AddField("PLACA", data::FieldType::String, 8);
    veiculos.AddField("MOTORISTA", data::FieldType::String, 30);
    veiculos.CreateDataSet();
    for (auto [placa, motorista] : {std::pair{"ABC1234", "João"}, std::pair{"XYZ9876", "Maria"}}) {
      veiculos.Append();
      veiculos.FieldByName("PLACA").SetValue(rtl::Variant(placa));
      veiculos.FieldByName("MOTORISTA").SetValue(rtl::Variant(motorista));
      veiculos.Post();
    }
    veiculos.First();
  }
  // Copies the list, so that Free may change app.Forms() during the loop. The forms are gone
  // before `source` and `veiculos`, which are members and are destroyed after this body.
  ~DataWindowsTest() override {
    for (Form* f : std::vector<Form*>(app.Forms())) f->Free();
  }

  data::MemDataSet veiculos;
  data::DataSource source{&veiculos};
};

TEST_F(DataWindowsTest, AnEditAndAGridFollowTheirDataset) {
  auto* f = Create<TF_Veiculos>(&app, &source);
  // These look the widgets up at each call because they are defined before ShowModal puts the form
  // on screen. `cell` reads the Qt model behind the grid, not the dataset, so it tells what the
  // grid shows.
  auto edit = [&] { return static_cast<QLineEdit*>(WidgetOf(*f->DBE_Placa)); };
  auto grid = [&] { return static_cast<QTableView*>(WidgetOf(*f->DBG_Veiculos)); };
  auto cell = [&](int row, int column) { return grid()->model()->index(row, column).data().toString(); };
  Steps({
      [&] {
        EXPECT_EQ(edit()->text(), "ABC1234");
        EXPECT_EQ(cell(1, 1), "Maria");
        // Picking a row scrolls the dataset; the edit follows.
        Click(grid()->viewport(), grid()->visualRect(grid()->model()->index(1, 0)).center());
        EXPECT_EQ(veiculos.FieldByName("PLACA").AsString(), "XYZ9876");
        EXPECT_EQ(edit()->text(), "XYZ9876");
        Press(*f, Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(f->ActiveControl(), f->DBE_Placa);
        // Home and Shift+End select the whole plate, so typing replaces it. Nine characters are
        // typed into a field of size 8, and the last "z" is refused.
        Press(*f, Qt::Key_Home);
        Press(*f, Qt::Key_End, Qt::ShiftModifier);
        Type(*f, "qwe1a23zz");
        EXPECT_EQ(veiculos.State(), data::DataSetState::Edit);
        EXPECT_EQ(f->DBE_Placa->Text(), "qwe1a23z");  // the field's size
        EXPECT_EQ(edit()->text(), "qwe1a23z");
        EXPECT_EQ(cell(1, 0), "XYZ9876");  // written when the focus leaves
        // Enter goes through the form's OnKeyPress, which moves the focus to the grid; leaving the
        // edit writes its text to the field, and the grid's cell follows.
        Press(*f, Qt::Key_Return);
        EXPECT_EQ(f->ActiveControl(), f->DBG_Veiculos);
        EXPECT_EQ(veiculos.FieldByName("PLACA").AsString(), "qwe1a23z");
        EXPECT_EQ(cell(1, 0), "qwe1a23z");
        Shot(*f, "veiculos");
        Click(*f->B_Fechar);
      },
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
}

}  // namespace
}  // namespace ui::qt
