/*
 * Checks how controls bound to dataset fields show, edit and write those fields, by playing an
 * operator's typing, keys and clicks on a form. The fixture holds a two-row in-memory dataset, a
 * data source and a form; most tests bind controls through Add and hand a script to Run. The
 * scripts compare things that change at different moments: the control's own text, the field and
 * the dataset's state. Expectations after Run look at what outlived the closing of the window.
 * Tests that need other records, such as a lookup list, load a local dataset with a source of its
 * own.
 */
#include "platform/ui/db_controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_test_support.h"
#include "platform/ui/std_controls.h"

namespace ui {
namespace {

using data::DataSetState;
using data::FieldType;
using rtl::Variant;

// A reception header as the detail windows edit it.
class DataControlsTest : public testing::UiTest {
 protected:
  // The first row has a value in every field; the second leaves the memo, the date and the weight
  // null, so a move between them shows controls filled and empty. The tests count on starting at
  // the first row.
  void SetUp() override {
    testing::Load(header,
                  {{"ID_RECEPCAO", FieldType::Integer},
                   {"PLACA_VEICULO", FieldType::String, 8},
                   {"OBSERVACAO", FieldType::Memo},
                   {"DATA_RECEPCAO", FieldType::DateTime},
                   {"PESO", FieldType::Float},
                   {"FORMA_ENTRADA", FieldType::String, 1},
                   {"TIPO_DOCUMENTO", FieldType::String, 1},
                   {"IMPRESSO", FieldType::Integer},
                   {"CODIGO_EMPRESA", FieldType::Integer}},
                  {{Variant(314), Variant("ABC1234"), Variant("primeira linha\r\nsegunda"),
                    Variant(rtl::EncodeDate(2024, 3, 1)), Variant(10.5), Variant("B"), Variant("N"), Variant(0),
                    Variant(2)},
                   {Variant(315), Variant("BBB5678"), Variant::Null(), Variant::Null(), Variant::Null(),
                    Variant("L"), Variant("R"), Variant(1), Variant(9)}});
    source.SetDataSet(&header);
    form = Create<testing::TF_DataForm>(&app);
  }

  // Binds the source first, then the field. The order of the Add calls matters: the tests expect
  // Enter and Tab to go from a control to the one added after it.
  template <class T>
  T* Add(const char* name, const char* field, WinControl* parent = nullptr) {
    T* c = New<T>(form, name, parent ? parent : form);
    c->SetDataSource(&source);
    c->SetDataField(field);
    return c;
  }

  // Runs before the fixture's members are destroyed, so the forms and their controls go while the
  // shared source and dataset still exist.
  void TearDown() override { testing::FreeForms(app); }

  // Runs the form modally with the script, which closes it at the end.
  void Run(std::function<void(Operator&)> script) { testing::RunModal(driver, *form, std::move(script)); }

  // An empty name stands for no active control, so a failed expectation prints a text instead of
  // following a null pointer.
  static std::string Focus(Operator& op) {
    WinControl* a = op.Window().ActiveControl();
    return a ? a->Name() : "";
  }
  // Reads the field itself, not a control, so text still waiting in an edit does not show here.
  std::string Text(const char* field) const { return header.FieldByName(field).AsString(); }

  // Declared before the source that points at it, so it is destroyed after that source.
  data::MemDataSet header;
  data::DataSource source;
  testing::TF_DataForm* form;
};

// Follows typed text on its way to the record. The edit hands its text over when Enter moves the
// focus on; the memo keeps the focus until the window closes, so its text waits for the Post.
TEST_F(DataControlsTest, TypingPutsTheDatasetIntoEditAndTheFieldChangesWhenTheFocusLeaves) {
  auto* placa = Add<DBEdit>("DBEditPlaca", "PLACA_VEICULO");
  auto* obs = Add<DBMemo>("DBMemoObs", "OBSERVACAO");
  EXPECT_EQ(placa->Text(), "ABC1234");
  EXPECT_EQ(obs->Lines().Count(), 2);
  Run([&](Operator& op) {
    // Typing into a named edit replaces what it showed, so nothing of ABC1234 remains. The field
    // holds 8 characters, and the ninth one typed is dropped.
    op.Type("DBEditPlaca", "xyz9a99xx");
    EXPECT_EQ(header.State(), DataSetState::Edit) << "auto-edit";
    EXPECT_EQ(placa->Text(), "xyz9a99x") << "the field's size limits the typing";
    EXPECT_EQ(Text("PLACA_VEICULO"), "ABC1234") << "nothing written before the focus leaves";
    op.Press(VK_RETURN);
    EXPECT_EQ(Focus(op), "DBMemoObs");
    EXPECT_EQ(Text("PLACA_VEICULO"), "xyz9a99x");
    // Brings the caret to the end, so that Enter and the typing add a third line after the
    // existing two.
    op.Press(VK_END);
    op.Press(VK_RETURN);  // a memo keeps Enter
    op.Type("terceira");
    EXPECT_EQ(Text("OBSERVACAO"), "primeira linha\r\nsegunda");
  });
  EXPECT_EQ(Text("OBSERVACAO"), "primeira linha\r\nsegunda") << "closing the window leaves no control";
  header.Post();  // asks the controls to write first
  EXPECT_EQ(Text("OBSERVACAO"), "primeira linha\r\nsegunda\r\nterceira");
  EXPECT_EQ(Text("PLACA_VEICULO"), "xyz9a99x");
}

// Each case blocks one condition that typing needs, tries to type, and lifts the block again so
// that the next case starts clean.
TEST_F(DataControlsTest, TypingIsRefusedWhenTheDatasetCannotTakeIt) {
  auto* placa = Add<DBEdit>("DBEditPlaca", "PLACA_VEICULO");
  // Gives Enter a control to move to, so the refused edit is also left and would write anything it
  // had wrongly taken.
  Add<DBEdit>("DBEditOutro", "FORMA_ENTRADA");
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<void()> undo;
  };
  const Case cases[] = {
      {"AutoEdit off", [&] { source.AutoEdit = false; }, [&] { source.AutoEdit = true; }},
      {"read-only edit", [&] { placa->ReadOnly = true; }, [&] { placa->ReadOnly = false; }},
      {"read-only field", [&] { header.FieldByName("PLACA_VEICULO").SetReadOnly(true); },
       [&] { header.FieldByName("PLACA_VEICULO").SetReadOnly(false); }},
      {"read-only dataset", [&] { header.ReadOnly = true; }, [&] { header.ReadOnly = false; }},
      {"no data source", [&] { placa->SetDataSource(nullptr); }, [&] { placa->SetDataSource(&source); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    Run([&](Operator& op) {
      op.Type("DBEditPlaca", "ZZZ");
      op.Press(VK_BACK);
      EXPECT_FALSE(placa->Modified);
      EXPECT_EQ(header.State(), DataSetState::Browse);
      op.Press(VK_RETURN);
    });
    // Undone before the checks: in the last case the edit has no source, and it can show the
    // field's text again only once the source is back.
    c.undo();
    EXPECT_EQ(Text("PLACA_VEICULO"), "ABC1234");
    EXPECT_EQ(placa->Text(), "ABC1234");
  }
  // With AutoEdit off a record already in edit still takes typing.
  source.AutoEdit = false;
  // AutoEdit governs only the step from browsing to editing; here code has already taken that
  // step.
  header.Edit();
  Run([&](Operator& op) { op.Type("DBEditPlaca", "ZZZ"); });
  // The script ended with the focus still in the edit, so it is this Post that collects ZZZ.
  header.Post();
  EXPECT_EQ(Text("PLACA_VEICULO"), "ZZZ");
}

// A refused conversion must change nothing: 12a brings up the message, the focus stays and the
// field remains 314. Once the text is 12, the same Enter writes it and moves on.
TEST_F(DataControlsTest, AValueTheFieldRefusesKeepsTheFocus) {
  Add<DBEdit>("DBEditId", "ID_RECEPCAO");
  Add<DBEdit>("DBEditPlaca", "PLACA_VEICULO");
  // Announced before the script runs, because the message comes up in the middle of it.
  driver.ExpectMessage(MsgDlgType::Error, "'12a' is not a valid integer value for field 'ID_RECEPCAO'.");
  Run([&](Operator& op) {
    op.Type("DBEditId", "12a");
    op.Press(VK_RETURN);
    EXPECT_EQ(Focus(op), "DBEditId");
    EXPECT_EQ(header.FieldByName("ID_RECEPCAO").AsInteger(), 314);
    op.Type("DBEditId", "12");
    op.Press(VK_RETURN);
    EXPECT_EQ(Focus(op), "DBEditPlaca");
  });
  EXPECT_EQ(header.FieldByName("ID_RECEPCAO").AsInteger(), 12);
}

TEST_F(DataControlsTest, AnEditTypesThroughItsFieldsEditMask) {
  struct Row {
    const char* mask;
    const char* typed;
    const char* shown;    // while typing
    const char* written;  // the field after leaving
  };
  // The middle part of a mask tells whether its literal characters are stored. With 0 the space in
  // "xyz 9a99" is dropped and the field gets 7 characters; with 1 it is kept, and the 8 characters
  // just fit the field. A leading > turns the letters to upper case.
  const Row rows[] = {
      {"LLL 0A00;0;_", "xyz9a99", "xyz 9a99", "xyz9a99"},
      {"LLL 0A00;1;_", "xyz9a99", "xyz 9a99", "xyz 9a99"},
      {">LLL 0A00;0;_", "xyz9a99", "XYZ 9A99", "XYZ9A99"},
      {"lll-9999;1;_", "\b", "___-____", ""},  // nothing in any position: an empty text
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mask);
    // The previous pass wrote the field without posting. Cancelling drops that value, so each mask
    // starts from the stored record.
    header.Cancel();
    header.First();
    header.FieldByName("PLACA_VEICULO").SetEditMask(r.mask);
    auto* placa = Add<DBEdit>("DBEditPlaca", "PLACA_VEICULO");
    Add<DBEdit>("DBEditId", "ID_RECEPCAO");
    EXPECT_TRUE(placa->IsMasked());
    Run([&](Operator& op) {
      op.Type("DBEditPlaca", r.typed);
      EXPECT_EQ(placa->DisplayText(), r.shown);
      op.Press(VK_TAB);
      EXPECT_EQ(Focus(op), "DBEditId");
    });
    EXPECT_EQ(Text("PLACA_VEICULO"), r.written);
    // Both edits are freed so that the next pass can add controls under the same names.
    placa->Free();
    form->Find<DBEdit>("DBEditId")->Free();
  }
  // The field's text laid out in the mask when shown.
  header.Cancel();
  header.FieldByName("PLACA_VEICULO").SetEditMask("LLL 0A00;0;_");
  auto* placa = Add<DBEdit>("DBEditPlaca", "PLACA_VEICULO");
  EXPECT_EQ(placa->Text(), "ABC 1234");
  EXPECT_EQ(placa->TextFor(header.FieldByName("PLACA_VEICULO")), "ABC 1234");
  // The mask belongs to the field, so clearing it there is enough to unmask an edit that is
  // already bound.
  header.FieldByName("PLACA_VEICULO").SetEditMask("");
  header.Next();
  EXPECT_FALSE(placa->IsMasked());
  EXPECT_EQ(placa->Text(), "BBB5678");
}

// QQ fills two of the three letters the mask requires, so Tab is refused and the field stays as it
// was. Escape brings back the field's text, laid out as "ABC 1234", and a complete text lets the
// focus go.
TEST_F(DataControlsTest, AnIncompleteMaskedTextKeepsTheFocusUntilFilledOrDropped) {
  header.FieldByName("PLACA_VEICULO").SetEditMask("LLL 0A00;0;_");
  auto* placa = Add<DBEdit>("DBEditPlaca", "PLACA_VEICULO");
  Add<DBEdit>("DBEditId", "ID_RECEPCAO");
  driver.ExpectMessage(MsgDlgType::Error, "Invalid input value. Use escape key to abandon changes.");
  Run([&](Operator& op) {
    op.Type("DBEditPlaca", "QQ");
    op.Press(VK_TAB);
    EXPECT_EQ(Focus(op), "DBEditPlaca");
    EXPECT_EQ(Text("PLACA_VEICULO"), "ABC1234");
    op.Press(VK_ESCAPE);
    EXPECT_EQ(placa->Text(), "ABC 1234");
    op.Press(VK_TAB);
    EXPECT_EQ(Focus(op), "DBEditId");
  });
  EXPECT_EQ(Text("PLACA_VEICULO"), "ABC1234");
}

TEST_F(DataControlsTest, APostTakesWhatIsTypedWithoutLeavingAndEscDropsIt) {
  auto* placa = Add<DBEdit>("DBEditPlaca", "PLACA_VEICULO");
  auto* grava = New<SpeedButton>(form, "B_Grava", form);
  // The handler only posts; the text reaches the field because the dataset asks its controls for
  // pending text first.
  grava->OnClick = [&](Component*) { header.Post(); };
  Run([&](Operator& op) {
    op.Type("DBEditPlaca", "QQQ1111");
    op.Click("B_Grava");  // a speed button leaves the focus where it is
    EXPECT_EQ(Focus(op), "DBEditPlaca");
    EXPECT_EQ(header.State(), DataSetState::Browse);
    EXPECT_EQ(Text("PLACA_VEICULO"), "QQQ1111");
    op.Type("DBEditPlaca", "WWW");
    op.Press(VK_ESCAPE);
    EXPECT_EQ(placa->Text(), "QQQ1111");
    EXPECT_FALSE(placa->Modified);
  });
  // Ends any edit that the abandoned typing left open. The value posted earlier must survive it.
  header.Cancel();
  EXPECT_EQ(Text("PLACA_VEICULO"), "QQQ1111");
}

TEST_F(DataControlsTest, TheFocusedEditShowsTheEditTextTheOthersTheDisplayText) {
  // The display flag shows which text a control asked for: the prefix appears only while the edit
  // is without the focus.
  header.FieldByName("PLACA_VEICULO").OnGetText = [](data::Field& f, std::string& text, bool display) {
    text = display ? "Placa " + f.AsString() : f.AsString();
  };
  auto* placa = Add<DBEdit>("DBEditPlaca", "PLACA_VEICULO");
  auto* peso = Add<DBEdit>("DBEditPeso", "PESO");
  // Set after the edit was bound, and the edit must still take it up: 10.5 reads "10,500", with a
  // comma as the decimal sign.
  header.FieldByName("PESO").SetDisplayFormat("#,0.000");
  EXPECT_EQ(placa->Text(), "Placa ABC1234");
  EXPECT_EQ(peso->Text(), "10,500");
  Run([&](Operator& op) {
    op.Focus("DBEditPlaca");
    EXPECT_EQ(placa->Text(), "ABC1234");
    op.Press(VK_TAB);
    EXPECT_EQ(placa->Text(), "Placa ABC1234");
    header.FieldByName("PLACA_VEICULO").OnGetText = nullptr;
    // The second row's weight is null, which must read as an empty text and not as a formatted
    // zero.
    header.Next();
    EXPECT_EQ(placa->Text(), "BBB5678");
    EXPECT_EQ(peso->Text(), "");
  });
}

// A list window and a detail window hang on the same source, so the current record and each
// written field must show in both without code linking the forms.
TEST_F(DataControlsTest, FormsSharingOneDataSourceFollowEachOther) {
  auto* lista = Create<testing::TF_DataForm>(&app, "F_Lista");
  auto* grid = New<DBGrid>(lista, "DBGrid1", lista);
  grid->AddColumn("ID_RECEPCAO", "Código");
  grid->AddColumn("PLACA_VEICULO", "Placa Veículo");
  grid->SetDataSource(&source);
  auto* texto = New<DBText>(lista, "DBTextPlaca", lista);
  texto->SetDataSource(&source);
  texto->SetDataField("PLACA_VEICULO");
  lista->Show();
  // The list stays open under an operator of its own, apart from the one that Run gives the detail
  // form.
  Operator op_lista = driver.Operate(*lista);

  form->SetName("F_Detalhe");
  auto* placa = Add<DBEdit>("DBEditPlaca", "PLACA_VEICULO");
  Add<DBEdit>("DBEditForma", "FORMA_ENTRADA");
  auto* grava = New<SpeedButton>(form, "B_Grava", form);
  grava->OnClick = [&](Component*) { header.Post(); };

  // Rows count from 0 here, so 1 picks the second record, BBB5678.
  op_lista.PickRow("DBGrid1", 1);
  EXPECT_EQ(texto->Caption(), "BBB5678");
  EXPECT_EQ(placa->Text(), "BBB5678") << "the hidden detail window follows too";
  Run([&](Operator& op) {
    op.Type("DBEditPlaca", "CCC0001");
    // Typed text is private to the edit. The other window changes only after Enter writes the
    // field, which is still before the post.
    EXPECT_EQ(texto->Caption(), "BBB5678");
    op.Press(VK_RETURN);
    EXPECT_EQ(texto->Caption(), "CCC0001") << "the list sees the field as soon as it is written";
    EXPECT_EQ(grid->DrawCell(1, 1).text, "CCC0001");
    op.Click("B_Grava");
  });
  EXPECT_EQ(header.State(), DataSetState::Browse);
  op_lista.PickRow("DBGrid1", 0);
  EXPECT_EQ(placa->Text(), "ABC1234");
  // The current record is the first again, yet the grid must paint the row it left with the posted
  // value.
  EXPECT_EQ(grid->DrawCell(1, 1).text, "CCC0001");
  driver.Finish();
}

// A choice stays in its control until the focus moves on, so each step makes a new choice and then
// checks the field of the control just left.
TEST_F(DataControlsTest, CheckBoxRadioGroupAndComboWriteTheirChoiceWhenLeft) {
  auto* impresso = Add<DBCheckBox>("DBImpresso", "IMPRESSO");
  impresso->ValueChecked = "1";
  impresso->ValueUnchecked = "0";
  auto* forma = Add<DBRadioGroup>("DBFormaEntrada", "FORMA_ENTRADA");
  forma->Items().Assign({"Leitor", "Balança", "Manual"});
  // Values pair with the captions by position: the field's B is at index 1, which selects
  // "Balança".
  forma->Values().Assign({"L", "B", "M"});
  auto* tipo = Add<DBComboBox>("DBTipoDocumento", "TIPO_DOCUMENTO");
  tipo->Style = ComboStyle::DropDownList;
  tipo->Items().Assign({"R", "N", "P"});
  // Gives the combo, the last of the choices, a control to lose the focus to.
  Add<DBEdit>("DBEditPlaca", "PLACA_VEICULO");
  EXPECT_FALSE(impresso->Checked);
  EXPECT_EQ(forma->ItemIndex, 1);
  EXPECT_EQ(tipo->ItemIndex, 1);
  Run([&](Operator& op) {
    op.Check("DBImpresso", true);
    EXPECT_EQ(header.State(), DataSetState::Edit);
    EXPECT_EQ(Text("IMPRESSO"), "0");
    op.Select("DBFormaEntrada", 2);
    EXPECT_EQ(Text("IMPRESSO"), "1");
    EXPECT_EQ(Text("FORMA_ENTRADA"), "B");
    op.Select("DBTipoDocumento", 2);
    EXPECT_EQ(Text("FORMA_ENTRADA"), "M");
    EXPECT_EQ(Text("TIPO_DOCUMENTO"), "N");
    op.Focus("DBEditPlaca");
    EXPECT_EQ(Text("TIPO_DOCUMENTO"), "P");
  });
  header.Post();
  // The second record holds 1, L and R, which stand for a ticked box and the first entry of both
  // lists.
  header.Next();
  EXPECT_TRUE(impresso->Checked);
  EXPECT_EQ(forma->ItemIndex, 0);
  EXPECT_EQ(tipo->ItemIndex, 0);
  header.Edit();
  header.FieldByName("FORMA_ENTRADA").SetAsString("P");
  EXPECT_EQ(forma->ItemIndex, -1) << "a value no choice stands for";
  // The fourth caption has no partner among the three values, so index 3 falls back to the caption
  // itself.
  forma->Items().Add("Peso Padrão");
  EXPECT_EQ(forma->ButtonValue(3), "Peso Padrão") << "a choice without a value stands for its caption";
}

TEST_F(DataControlsTest, ReadOnlyChoicesKeepTheFieldAndTheDatasetBrowsing) {
  auto* impresso = Add<DBCheckBox>("DBImpresso", "IMPRESSO");
  impresso->ValueChecked = "1";
  impresso->ValueUnchecked = "0";
  auto* forma = Add<DBRadioGroup>("DBFormaEntrada", "FORMA_ENTRADA");
  forma->Items().Assign({"Leitor", "Balança", "Manual"});
  forma->Values().Assign({"L", "B", "M"});
  auto* tipo = Add<DBComboBox>("DBTipoDocumento", "TIPO_DOCUMENTO");
  tipo->Style = ComboStyle::DropDownList;
  tipo->Items().Assign({"R", "N", "P"});
  Add<DBEdit>("DBEditPlaca", "PLACA_VEICULO");
  // Holds references to the base control and its ReadOnly property, so one loop can serve three
  // control types.
  struct Case {
    const char* name;
    Property<bool>& read_only;
    FieldControl& control;
    std::function<void(Operator&)> choose;
  };
  const Case cases[] = {
      {"DBImpresso", impresso->ReadOnly, *impresso, [](Operator& op) { op.Check("DBImpresso", true); }},
      {"DBFormaEntrada", forma->ReadOnly, *forma, [](Operator& op) { op.Select("DBFormaEntrada", 2); }},
      {"DBTipoDocumento", tipo->ReadOnly, *tipo, [](Operator& op) { op.Select("DBTipoDocumento", 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Checked while still writable, so that the refusal below can come only from ReadOnly.
    EXPECT_TRUE(c.control.CanModify());
    c.read_only = true;
    EXPECT_FALSE(c.control.CanModify());
    Run([&](Operator& op) {
      c.choose(op);
      EXPECT_EQ(header.State(), DataSetState::Browse);
      // Leaving is when a choice would be written, so a choice taken by mistake would reach the
      // field here and fail the checks after the loop.
      op.Focus("DBEditPlaca");
    });
    c.read_only = false;
  }
  EXPECT_FALSE(impresso->Checked);
  EXPECT_EQ(forma->ItemIndex, 1);
  EXPECT_EQ(tipo->ItemIndex, 1);
  EXPECT_EQ(Text("IMPRESSO"), "0");
  EXPECT_EQ(Text("FORMA_ENTRADA"), "B");
  EXPECT_EQ(Text("TIPO_DOCUMENTO"), "N");
}

TEST_F(DataControlsTest, CheckBoxStateFollowsTheFieldsText) {
  data::MemDataSet flags;
  testing::Load(flags, {{"ATIVO", FieldType::String, 5}, {"MARCADO", FieldType::Boolean}}, {{Variant::Null(), Variant::Null()}});
  data::DataSource flags_source(&flags);
  auto* ativo = New<DBCheckBox>(form, "DBAtivo", form);
  ativo->SetDataSource(&flags_source);
  ativo->SetDataField("ATIVO");
  // A semicolon separates texts that mean the same state. Case is ignored, accented letters
  // included, so "sim" and "NÃO" both match.
  ativo->ValueChecked = "S;Sim";
  ativo->ValueUnchecked = "N;Não";
  struct Row {
    Variant value;
    bool allow_grayed;
    CheckState expected;
  };
  // A text in neither list grays the box even where graying by hand is off. A null is grayed only
  // with AllowGrayed, and otherwise reads as unchecked.
  const Row rows[] = {
      {Variant("S"), false, CheckState::Checked},     {Variant("sim"), false, CheckState::Checked},
      {Variant("N"), false, CheckState::Unchecked},   {Variant("NÃO"), false, CheckState::Unchecked},
      {Variant("X"), false, CheckState::Grayed},      {Variant::Null(), false, CheckState::Unchecked},
      {Variant::Null(), true, CheckState::Grayed},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value.AsString());
    ativo->AllowGrayed = r.allow_grayed;
    flags.Edit();
    flags.FieldByName("ATIVO").SetValue(r.value);
    flags.Post();
    EXPECT_EQ(ativo->State(), r.expected);
  }
  // A person's toggle writes the first text of the list; a Boolean field true or false.
  auto* marcado = New<DBCheckBox>(form, "DBMarcado", form);
  marcado->SetDataSource(&flags_source);
  marcado->SetDataField("MARCADO");
  form->Show();
  marcado->UserClick();
  // The last row of the table left this on; without it, clicks go back and forth between two
  // states.
  ativo->AllowGrayed = false;
  // Starting from a null shown as unchecked, the two clicks tick and untick the box, so the field
  // ends with N and not with "Não".
  ativo->UserClick();
  ativo->UserClick();
  marcado->SetFocus();
  flags.Post();
  EXPECT_EQ(flags.FieldByName("ATIVO").AsString(), "N");
  EXPECT_TRUE(flags.FieldByName("MARCADO").AsBoolean());
}

TEST_F(DataControlsTest, LookupComboShowsTheListFieldAndWritesTheKeyField) {
  data::MemDataSet empresas;
  testing::Load(empresas, {{"CODIGO_EMPRESA", FieldType::Integer}, {"RAZAO_SOCIAL", FieldType::String, 40}},
                {{Variant(1), Variant("( 01) Frigorífico Norte")},
                 {Variant(2), Variant("( 02) Frigorífico Sul")},
                 {Variant(3), Variant("( 03) Entreposto Leste")}});
  data::DataSource ds_empresas(&empresas);
  auto* empresa = Add<DBLookupComboBox>("DBLookupEmpresa", "CODIGO_EMPRESA");
  empresa->KeyField = "CODIGO_EMPRESA";
  // The combo shows the first field of this list; the key that is written comes from KeyField.
  empresa->ListField = "RAZAO_SOCIAL;CODIGO_EMPRESA";
  empresa->SetListSource(&ds_empresas);
  int closeups = 0;
  // The expectation sits inside the handler to prove the order: the key is already in the header's
  // field when the list closes.
  empresa->OnCloseUp = [&](Component*) {
    ++closeups;
    EXPECT_EQ(header.FieldByName("CODIGO_EMPRESA").AsInteger(), 3) << "written before the close-up";
  };
  // An assertion, because the later steps pick rows by position and mean nothing if the list did
  // not load.
  ASSERT_EQ(empresa->Items().Count(), 3);
  EXPECT_EQ(empresa->Text(), "( 02) Frigorífico Sul");
  EXPECT_EQ(empresas.RecNo(), 2) << "the list stands on the chosen row";
  Run([&](Operator& op) {
    op.Select("DBLookupEmpresa", 2);
    EXPECT_EQ(header.State(), DataSetState::Edit);
    EXPECT_EQ(header.FieldByName("CODIGO_EMPRESA").AsInteger(), 3) << "at once, not when leaving";
    EXPECT_EQ(empresa->Text(), "( 03) Entreposto Leste");
    EXPECT_EQ(empresas.FieldByName("CODIGO_EMPRESA").AsInteger(), 3);
  });
  EXPECT_EQ(closeups, 1);
  // Cancelling restores key 2 in the header, and both the shown text and the list's current row
  // must follow it back.
  header.Cancel();
  EXPECT_EQ(empresa->Text(), "( 02) Frigorífico Sul");
  EXPECT_EQ(empresas.RecNo(), 2);
  header.Next();  // a company the list does not have
  EXPECT_EQ(empresa->ItemIndex, -1);
  EXPECT_EQ(empresa->Text(), "");
  // The key is kept although no row matches it, so a record is not altered by merely being shown.
  EXPECT_EQ(empresa->KeyValue(), Variant(9));
  empresas.First();
  EXPECT_EQ(empresas.RecNo(), 1) << "the list moving by itself is left alone";
  EXPECT_EQ(empresa->KeyValue(), Variant(9));
}

TEST_F(DataControlsTest, LookupComboWithoutAFieldKeepsAKeyOfItsOwn) {
  data::MemDataSet empresas;
  testing::Load(empresas, {{"CODIGO_EMPRESA", FieldType::Integer}, {"RAZAO_SOCIAL", FieldType::String, 40}},
                {{Variant(1), Variant("Norte")}, {Variant(2), Variant("Sul")}});
  data::DataSource ds_empresas(&empresas);
  // Not bound through Add, so there is no field behind it and the chosen key lives in the combo
  // alone.
  auto* empresa = New<DBLookupComboBox>(form, "DBLookupComboBox1", form);
  empresa->KeyField = "CODIGO_EMPRESA";
  empresa->ListField = "RAZAO_SOCIAL";
  empresa->SetListSource(&ds_empresas);
  // A floating-point 2.0 must find the integer key 2: keys match by value, not by the type they
  // are held in.
  empresa->SetKeyValue(Variant(2.0));
  EXPECT_EQ(empresa->Text(), "Sul");
  EXPECT_EQ(empresas.RecNo(), 2);
  Run([&](Operator& op) { op.Select("DBLookupComboBox1", 0); });
  EXPECT_EQ(empresa->KeyValue(), Variant(1));
  EXPECT_EQ(empresas.FieldByName("RAZAO_SOCIAL").AsString(), "Norte");
  EXPECT_EQ(header.State(), DataSetState::Browse);
  empresas.Close();
  // Opens the list again without rows, and the combo must drop its old items and text.
  empresas.CreateDataSet();
  EXPECT_EQ(empresa->Items().Count(), 0);
  EXPECT_EQ(empresa->Text(), "");
}

TEST_F(DataControlsTest, DateAndNumberEditsCheckAndWriteTheirValues) {
  auto* data = Add<DBDateEdit>("DBDataRecepcao", "DATA_RECEPCAO");
  auto* peso = Add<DBNumEdit>("DBPeso", "PESO");
  peso->Decimals = 3;
  peso->DisplayFormat = "#,0.000 kg";
  header.Next();
  header.Prior();  // shown again with the decimals set
  EXPECT_EQ(data->Text(), "01/03/2024");
  EXPECT_EQ(peso->Text(), "10,500");
  EXPECT_EQ(peso->DisplayText(), "10,500 kg");
  // February 2024 has 29 days, so this text has the right form but names no date, and the focus
  // stays.
  driver.ExpectMessage(MsgDlgType::Error, "'31/02/2024' is not a valid date.");
  Run([&](Operator& op) {
    op.Type("DBDataRecepcao", "31/02/2024");
    op.Press(VK_RETURN);
    EXPECT_EQ(Focus(op), "DBDataRecepcao");
    op.Type("DBDataRecepcao", "05/03/2024");
    op.Press(VK_RETURN);
    EXPECT_EQ(header.FieldByName("DATA_RECEPCAO").AsDateTime(), rtl::EncodeDate(2024, 3, 5));
    // The comma is the decimal sign, so the field receives 1250.75. Away from the focus the
    // display format adds the thousands dot, a third decimal and the unit.
    op.Type("DBPeso", "1250,75");
    op.Press(VK_RETURN);
    EXPECT_DOUBLE_EQ(header.FieldByName("PESO").AsFloat(), 1250.75);
    EXPECT_EQ(peso->DisplayText(), "1.250,750 kg");
    op.Focus("DBDataRecepcao");
    op.Press(VK_BACK);  // the text was all selected
    // Moving on writes the emptied text, which a date field must store as null.
    op.Focus("DBPeso");
    EXPECT_TRUE(header.FieldByName("DATA_RECEPCAO").IsNull());
  });
}

TEST_F(DataControlsTest, TextFollowsScrollsAndClosing) {
  auto* texto = New<DBText>(form, "DBTextPlaca", form);
  texto->SetDataSource(&source);
  // A source without a field name gives nothing to show; the text appears once the field is named.
  EXPECT_EQ(texto->Caption(), "");
  texto->SetDataField("PLACA_VEICULO");
  EXPECT_EQ(texto->Caption(), "ABC1234");
  header.Last();
  EXPECT_EQ(texto->Caption(), "BBB5678");
  header.Close();
  EXPECT_EQ(texto->Caption(), "");
  // A closed dataset has no field to offer, so the control must let go of the one it had.
  EXPECT_EQ(texto->Field(), nullptr);
}

TEST_F(DataControlsTest, ControlGridShowsTheCurrentRecordInItsPanel) {
  data::MemDataSet criterios;
  testing::Load(criterios, {{"CAMPO", FieldType::String, 30}, {"VALOR1", FieldType::String, 40}},
                {{Variant("PLACA"), Variant("A")}, {Variant("SERIE"), Variant("B")}, {Variant("DATA"), Variant("C")},
                 {Variant("PESO"), Variant("D")}});
  data::DataSource ds_criterios(&criterios);
  auto* grade = New<DBCtrlGrid>(form, "DBCtrlGrid1", form);
  // Two panels over four records, so reaching the third record forces the grid to scroll.
  grade->RowCount = 2;
  // The controls sit in the grid and name only a field; their source comes from the grid below.
  auto* campo = New<DBComboBox>(form, "DBComboBox1", grade);
  campo->SetDataField("CAMPO");
  auto* valor = New<DBEdit>(form, "DBEdit1", grade);
  valor->SetDataField("VALOR1");
  grade->SetDataSource(&ds_criterios);
  EXPECT_EQ(valor->DataSource(), &ds_criterios) << "the grid gives its source to its controls";
  EXPECT_EQ(valor->Text(), "A");
  Run([&](Operator& op) {
    op.Type("DBEdit1", "X");
    // Picks the third record, counted from 0. The grid then shows records 1 and 2, so the top
    // record is 1 and the current panel is the second, index 1.
    op.PickRow("DBCtrlGrid1", 2);
    EXPECT_EQ(Focus(op), "DBEdit1") << "the focused control moves with the panel";
    EXPECT_EQ(criterios.RecNo(), 3);
    EXPECT_EQ(valor->Text(), "C");
    EXPECT_EQ(campo->Text(), "DATA");
    EXPECT_EQ(grade->TopRecord(), 1);
    EXPECT_EQ(grade->PanelIndex(), 1);
    // An assertion, because the next line follows this pointer.
    ASSERT_NE(grade->RecordView(0), nullptr);
    EXPECT_EQ(grade->RecordView(0)->FieldByName("VALOR1").AsString(), "X") << "written and posted by the move";
    // The arrows must reach the grid itself and not the edit. Two steps up lead from the third
    // record to the first, and the view scrolls back with them.
    op.Focus("DBCtrlGrid1");
    op.Press(VK_UP);
    op.Press(VK_UP);
    EXPECT_EQ(criterios.RecNo(), 1);
    EXPECT_EQ(grade->TopRecord(), 0);
  });
  EXPECT_EQ(criterios.FieldByName("VALOR1").AsString(), "X");
}

}  // namespace
}  // namespace ui
