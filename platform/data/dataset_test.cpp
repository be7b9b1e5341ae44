// States, events, navigation, fields and cached updates of the dataset
// model, on the in-memory dataset (no server needed).
#include "platform/data/dataset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/mem_dataset.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace data {
namespace {

using rtl::Variant;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// A small table: ID, NOME (20 characters), VALOR.
class Table : public ::testing::Test {
 protected:
  // Leaves the dataset open in Browse on the first of its three rows. Tests that loop over cases
  // call this by hand between them, so state that could leak from one case to the next has to be
  // reset here.
  void SetUp() override {
    // Tests that loop over cases start each case on a fresh table.
    std::destroy_at(&ds);
    // The new object takes the old one's storage, so handlers and flags set by the previous case
    // are gone and Field references taken earlier are dead. The fixture's destructor destroys ds
    // again, so a destroy must be followed by this construct.
    std::construct_at(&ds);
    events.clear();
    ds.SetName("Q_Teste");
    ds.AddField("ID", FieldType::Integer);
    ds.AddField("NOME", FieldType::String, 20);
    ds.AddField("VALOR", FieldType::Float);
    // Opens the dataset. The fields have to be defined before it, because persistent fields can be
    // added only while closed.
    ds.CreateDataSet();
    Add(1, "Ana", 10.5);
    Add(2, "bruno", 20);
    Add(3, "Carla", 30);
    // Add leaves the cursor on the row it appended; the tests count from row 1.
    ds.First();
  }

  // Goes through Append and Post like a caller would, so it fires events and, once cached updates
  // are on, logs an insert. The new row stays current afterwards, which some tests rely on.
  void Add(int id, const char* nome, double valor) {
    ds.Append();
    ds.FieldByName("ID").SetAsInteger(id);
    ds.FieldByName("NOME").SetAsString(nome);
    ds.FieldByName("VALOR").SetAsFloat(valor);
    ds.Post();
  }

  // Records every event of the dataset from now on.
  void Record() {
    // Makes one handler per name. The name is kept as a pointer, which is fine for the string
    // literals passed below. OnCalcFields and OnPostError are not hooked, so they cannot show up
    // in the expected lists.
    auto note = [this](const char* name) { return [this, name](DataSet&) { events.push_back(name); }; };
    ds.BeforeOpen = note("BeforeOpen");
    ds.AfterOpen = note("AfterOpen");
    ds.BeforeClose = note("BeforeClose");
    ds.AfterClose = note("AfterClose");
    ds.BeforeInsert = note("BeforeInsert");
    ds.AfterInsert = note("AfterInsert");
    ds.BeforeEdit = note("BeforeEdit");
    ds.AfterEdit = note("AfterEdit");
    ds.BeforePost = note("BeforePost");
    ds.AfterPost = note("AfterPost");
    ds.BeforeCancel = note("BeforeCancel");
    ds.AfterCancel = note("AfterCancel");
    ds.BeforeDelete = note("BeforeDelete");
    ds.AfterDelete = note("AfterDelete");
    ds.BeforeScroll = note("BeforeScroll");
    ds.AfterScroll = note("AfterScroll");
    ds.OnNewRecord = note("OnNewRecord");
  }

  // Returns the ID values in display order and puts the cursor back. It scrolls, so a pending edit
  // would be posted or cancelled by the call, and handlers set by Record would note the scrolling
  // too.
  std::vector<std::string> Ids() {
    std::vector<std::string> out;
    Bookmark b = ds.GetBookmark();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName("ID").AsString());
    // Bookmark 0 means no row, so there is no place to return to.
    if (b) ds.GotoBookmark(b);
    ds.EnableControls();
    return out;
  }

  MemDataSet ds;
  std::vector<std::string> events;
};

// Runs each operation on a fresh table and compares the complete event list, so an extra event or
// a wrong order fails as much as a missing one.
TEST_F(Table, EveryOperationFiresItsEventsInOrder) {
  using Steps = std::function<void(MemDataSet&)>;
  struct Case {
    const char* what;
    Steps before;  // brings the dataset to the starting state, unrecorded
    Steps op;
    std::vector<std::string> events;
    DataSetState state;
  };
  // Two lists need explaining. Next on an untouched insert gives six events: four from the implied
  // Cancel, which scrolls back to a real row, then BeforeScroll and AfterScroll of the move
  // itself. A Locate that finds nothing gives BeforeScroll alone, since that event comes before
  // the outcome is known and AfterScroll needs an actual move.
  const Case cases[] = {
      {"close", nullptr, [](MemDataSet& d) { d.Close(); }, {"BeforeClose", "AfterClose"}, DataSetState::Inactive},
      {"next", nullptr, [](MemDataSet& d) { d.Next(); }, {"BeforeScroll", "AfterScroll"}, DataSetState::Browse},
      {"next at the end still scrolls", [](MemDataSet& d) { d.Last(); }, [](MemDataSet& d) { d.Next(); },
       {"BeforeScroll", "AfterScroll"}, DataSetState::Browse},
      {"insert", nullptr, [](MemDataSet& d) { d.Insert(); },
       {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}, DataSetState::Insert},
      {"append", nullptr, [](MemDataSet& d) { d.Append(); },
       {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}, DataSetState::Insert},
      {"edit", nullptr, [](MemDataSet& d) { d.Edit(); }, {"BeforeEdit", "AfterEdit"}, DataSetState::Edit},
      {"post an edit", [](MemDataSet& d) { d.Edit(); }, [](MemDataSet& d) { d.Post(); }, {"BeforePost", "AfterPost"},
       DataSetState::Browse},
      {"cancel an edit", [](MemDataSet& d) { d.Edit(); }, [](MemDataSet& d) { d.Cancel(); },
       {"BeforeCancel", "AfterCancel"}, DataSetState::Browse},
      {"cancel an insert", [](MemDataSet& d) { d.Insert(); }, [](MemDataSet& d) { d.Cancel(); },
       {"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}, DataSetState::Browse},
      {"delete", nullptr, [](MemDataSet& d) { d.Delete(); },
       {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}, DataSetState::Browse},
      {"scrolling posts a changed record",
       [](MemDataSet& d) {
         // The write is what makes the scroll post. Without a change the pending edit would be
         // cancelled instead, as in the untouched insert case.
         d.Edit();
         d.FieldByName("NOME").SetAsString("x");
       },
       [](MemDataSet& d) { d.Next(); }, {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"},
       DataSetState::Browse},
      {"scrolling cancels an untouched insert", [](MemDataSet& d) { d.Insert(); }, [](MemDataSet& d) { d.Next(); },
       {"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll", "BeforeScroll", "AfterScroll"},
       DataSetState::Browse},
      {"insert while editing posts first",
       [](MemDataSet& d) {
         // This edit has to be settled before the new row can start, which is why the two post
         // events come ahead of BeforeInsert.
         d.Edit();
         d.FieldByName("VALOR").SetAsFloat(1);
       },
       [](MemDataSet& d) { d.Insert(); },
       {"BeforePost", "AfterPost", "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"},
       DataSetState::Insert},
      {"edit of an empty dataset inserts", [](MemDataSet& d) { d.EmptyDataSet(); }, [](MemDataSet& d) { d.Edit(); },
       {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}, DataSetState::Insert},
      {"locate found", nullptr, [](MemDataSet& d) { d.Locate("ID", 3); }, {"BeforeScroll", "AfterScroll"},
       DataSetState::Browse},
      {"locate not found", nullptr, [](MemDataSet& d) { d.Locate("ID", 9); }, {"BeforeScroll"},
       DataSetState::Browse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.before) c.before(ds);
    events.clear();
    // Handlers go on after the preparation step, so its events stay out of the list.
    Record();
    c.op(ds);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(ds.State(), c.state);
  }
}

// For each operation, makes its before-event throw and checks that state, position and row count
// are what they were just before the attempt.
TEST_F(Table, AnExceptionInABeforeEventAbortsAndKeepsTheState) {
  std::function<void(DataSet&)> refuse = [](DataSet&) { throw rtl::Exception("no"); };
  struct Op {
    const char* what;
    // A pointer to the member lets the table name which event should refuse.
    std::function<void(DataSet&)> DataSet::*event;
    std::function<void(MemDataSet&)> before;
    std::function<void(MemDataSet&)> op;
    DataSetState state;
  };
  // The last value is the state the refused operation starts from and must stay in: a refused Post
  // remains in Edit, a refused Cancel in Insert.
  const Op ops[] = {
      {"edit", &DataSet::BeforeEdit, nullptr, [](MemDataSet& d) { d.Edit(); }, DataSetState::Browse},
      {"insert", &DataSet::BeforeInsert, nullptr, [](MemDataSet& d) { d.Insert(); }, DataSetState::Browse},
      {"post",
       &DataSet::BeforePost,
       [](MemDataSet& d) {
         d.Edit();
         d.FieldByName("NOME").SetAsString("novo");
       },
       [](MemDataSet& d) { d.Post(); }, DataSetState::Edit},
      {"cancel", &DataSet::BeforeCancel, [](MemDataSet& d) { d.Insert(); }, [](MemDataSet& d) { d.Cancel(); },
       DataSetState::Insert},
      {"delete", &DataSet::BeforeDelete, nullptr, [](MemDataSet& d) { d.Delete(); }, DataSetState::Browse},
      {"scroll", &DataSet::BeforeScroll, nullptr, [](MemDataSet& d) { d.Next(); }, DataSetState::Browse},
      {"close", &DataSet::BeforeClose, nullptr, [](MemDataSet& d) { d.Close(); }, DataSetState::Browse},
  };
  for (const auto& o : ops) {
    SCOPED_TRACE(o.what);
    SetUp();
    if (o.before) o.before(ds);
    // Taken after the preparation, because the cancel case is already inside an insert by now. The
    // count leaves out that pending row and is still 3.
    int rec = ds.RecNo(), count = ds.RecordCount();
    ds.*(o.event) = refuse;
    EXPECT_THROW(o.op(ds), rtl::Exception);
    EXPECT_EQ(ds.State(), o.state);
    EXPECT_EQ(ds.RecNo(), rec);
    EXPECT_EQ(ds.RecordCount(), count);
    // The refusal has to go before the clean-up: it would stop the Cancel below in the cancel
    // case, and the scrolling inside Ids in the scroll case.
    ds.*(o.event) = nullptr;
    // Drops the edit or insert still pending in the post and cancel cases, so that Ids sees just
    // the posted rows.
    ds.Cancel();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2", "3"}));
  }

  // A failing BeforeOpen leaves the dataset closed.
  SetUp();
  ds.Close();
  ds.BeforeOpen = refuse;
  // CreateDataSet opens through the normal path, so BeforeOpen can refuse it. The field
  // definitions outlived the Close above and need no repeating.
  EXPECT_THROW(ds.CreateDataSet(), rtl::Exception);
  EXPECT_FALSE(ds.Active());

  // A failing OnNewRecord undoes the insert.
  SetUp();
  // This event comes after BeforeInsert and BeforeScroll, when the insert is already under way.
  // Staying put is not enough here: the pending row must be taken out again and the state returned
  // to Browse.
  ds.OnNewRecord = refuse;
  EXPECT_THROW(ds.Append(), rtl::Exception);
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  EXPECT_EQ(ds.RecordCount(), 3);
}

TEST_F(Table, NavigatesWithEofBofRecNoAndMoveBy) {
  EXPECT_TRUE(ds.Bof());
  EXPECT_FALSE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 1);
  // Moving back from the first row stays there and keeps Bof set; it is not an error.
  ds.Prior();
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.RecNo(), 1);
  ds.Next();
  EXPECT_FALSE(ds.Bof());
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
  // From row 2 of 3 there is one row left to move, so the result is 1 and not 5. Running past the
  // end is what sets Eof; merely arriving on the last row with Next does not, or the loop in Ids
  // would miss that row.
  EXPECT_EQ(ds.MoveBy(5), 1);
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 3);
  ds.Next();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 3);
  ds.Prior();
  EXPECT_EQ(ds.RecNo(), 2);
  // The same at the other end: from row 2, five back moves one row, and the result keeps the sign
  // of the direction.
  EXPECT_EQ(ds.MoveBy(-5), -1);
  EXPECT_TRUE(ds.Bof());
  ds.Last();
  EXPECT_TRUE(ds.Eof());
  ds.SetRecNo(2);
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "bruno");
  EXPECT_EQ(ds.RecordCount(), 3);
  EXPECT_FALSE(ds.IsEmpty());

  // An empty dataset is at both ends at once, has record number 0, and its fields read as Null
  // instead of raising.
  ds.EmptyDataSet();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Eof());
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.RecNo(), 0);
  EXPECT_TRUE(ds.FieldByName("ID").IsNull());
  ds.Insert();
  EXPECT_FALSE(ds.IsEmpty()) << "a record being inserted makes the dataset non-empty";
  // The two counts differ on purpose while inserting: the pending row makes IsEmpty false, but
  // RecordCount counts posted rows.
  EXPECT_EQ(ds.RecordCount(), 0);
}

TEST_F(Table, InsertGoesBeforeTheCurrentRecordAppendAtTheEnd) {
  ds.Next();
  // With ID 2 current, the new row takes its place as number 2 and pushes it to 3. The Append that
  // follows ignores the current row, which gives 1, 9, 2, 3, 8.
  ds.Insert();
  ds.FieldByName("ID").SetAsInteger(9);
  ds.Post();
  EXPECT_EQ(ds.RecNo(), 2);
  ds.Append();
  ds.FieldByName("ID").SetAsInteger(8);
  ds.Post();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "9", "2", "3", "8"}));
}

TEST_F(Table, BookmarksFindTheirRowsAndRefuseDeletedOnes) {
  ds.Next();
  Bookmark b = ds.GetBookmark();
  ds.Last();
  ds.GotoBookmark(b);
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
  // The bookmark belongs to the row, not to the position, so it must not slide to the neighbour
  // that becomes current after the delete.
  ds.Delete();
  EXPECT_FALSE(ds.BookmarkValid(b));
  EXPECT_THAT([&] { ds.GotoBookmark(b); }, ThrowsMessage<rtl::EDatabaseError>(StrEq("Q_Teste: Record not found")));
}

TEST_F(Table, LocateAndLookupHonourTheirOptions) {
  struct Case {
    const char* what;
    const char* fields;
    std::vector<Variant> values;
    LocateOptions options;
    int found;  // ID, or 0 when not found
  };
  // The number case gives "10,5" as text with a decimal comma and must match the stored 10.5, so
  // values are converted before comparing. The "nome" case shows that key field names ignore case
  // whatever the options. No row has an empty NOME, so the Null key finds none.
  const Case cases[] = {
      {"exact", "NOME", {"bruno"}, 0, 2},
      {"exact is case-sensitive", "NOME", {"BRUNO"}, 0, 0},
      {"case-insensitive", "nome", {"BRUNO"}, loCaseInsensitive, 2},
      {"partial", "NOME", {"Car"}, loPartialKey, 3},
      {"partial needs the case", "NOME", {"car"}, loPartialKey, 0},
      {"partial and case-insensitive", "NOME", {"car"}, loCaseInsensitive | loPartialKey, 3},
      {"number from text", "VALOR", {"10,5"}, 0, 1},
      {"two fields", "ID;NOME", {3, "Carla"}, 0, 3},
      {"two fields, one differs", "ID;NOME", {3, "Ana"}, 0, 0},
      {"null matches nothing here", "NOME", {Variant::Null()}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one table because Locate changes no data. Starting on row 1 lets a miss be
    // recognised by ID still being 1.
    ds.First();
    bool found = ds.Locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.found != 0);
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), c.found ? c.found : 1) << "not found keeps the record";
  }
  // Starts away from Ana's row, so a Lookup that moved the cursor would show in RecNo.
  ds.Last();
  EXPECT_EQ(ds.Lookup("NOME", "Ana", "VALOR").AsDouble(), 10.5);
  EXPECT_EQ(ds.RecNo(), 3) << "lookup does not move";
  EXPECT_TRUE(ds.Lookup("NOME", "ninguem", "VALOR").IsNull());
  // An unknown key field is a mistake in the call and raises, unlike a value that is not found,
  // which returns false.
  EXPECT_THROW(ds.Locate("NAO_EXISTE", 1), rtl::EDatabaseError);
}

TEST_F(Table, FieldsAreFoundByNameWithoutRegardToCase) {
  // Compares addresses: both ways must reach the same Field object, not an equal one.
  EXPECT_EQ(&ds.FieldByName("nome"), &ds.Fields(1));
  EXPECT_EQ(ds.FindField("Nada"), nullptr);
  EXPECT_THAT([&] { ds.FieldByName("Nada"); },
              ThrowsMessage<rtl::EDatabaseError>(StrEq("Q_Teste: Field 'Nada' not found")));
  EXPECT_EQ(ds.Fields(2).Index(), 2);
  EXPECT_EQ(ds.Fields(2).FieldName(), "VALOR");
  EXPECT_EQ(ds.FieldByName("NOME").Size(), 20);
}

// Enough fields that names share slots of the index, some with accents, which
// match as AnsiUpperCase folds them.
TEST(DataSetFields, ManyAndAccentedNamesAreFoundWithoutRegardToCase) {
  MemDataSet ds;
  std::vector<std::string> names = {"Ação", "PREÇO", "Código", "ÿ"};
  // Four names plus forty make 44 fields, so CAMPO_39 sits at index 43.
  for (int i = 0; i < 40; ++i) names.push_back("CAMPO_" + std::to_string(i));
  for (const auto& n : names) ds.AddField(n, FieldType::Integer);
  ds.CreateDataSet();
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(ds.FindField(names[i]), &ds.Fields(static_cast<int>(i)));
    EXPECT_EQ(ds.FindField(rtl::AnsiLowerCase(names[i])), &ds.Fields(static_cast<int>(i)));
  }
  // Case is folded but accents are kept: "AÇÃO" finds field 0 while "ACAO" finds none. The other
  // misses try a number just past the last field, an empty name and a trailing space.
  const struct {
    const char* name;
    int index;
  } cases[] = {{"AÇÃO", 0}, {"ação", 0}, {"preço", 1}, {"CÓDIGO", 2}, {"Ÿ", 3}, {"campo_39", 43},
               {"ACAO", -1}, {"PRECO", -1}, {"CAMPO_40", -1}, {"", -1}, {"CAMPO_3 ", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ds.FindField(c.name), c.index < 0 ? nullptr : &ds.Fields(c.index));
  }
  ds.Close();
  // Duplicates are judged by the same folding as lookups, so "ação" collides with "Ação".
  EXPECT_THROW(ds.AddField("ação", FieldType::Integer), rtl::EDatabaseError) << "the same name again";
  const Field* closed = ds.FindField("código");
  ASSERT_NE(closed, nullptr) << "closed: the persistent fields";
  EXPECT_EQ(closed->FieldName(), "Código");
  EXPECT_EQ(ds.FindField("ÇODIGO"), nullptr);
}

TEST_F(Table, WritingNeedsEditModeAndAWritableField) {
  EXPECT_THAT([&] { ds.FieldByName("NOME").SetAsString("x"); },
              ThrowsMessage<rtl::EDatabaseError>(StrEq("Q_Teste: Dataset not in edit or insert mode")));
  // From here the dataset can be edited and the refusal comes from the field alone; VALOR stays
  // writable.
  ds.FieldByName("NOME").SetReadOnly(true);
  ds.Edit();
  EXPECT_THROW(ds.FieldByName("NOME").SetAsString("x"), rtl::EDatabaseError);
  EXPECT_FALSE(ds.FieldByName("NOME").CanModify());
  EXPECT_TRUE(ds.FieldByName("VALOR").CanModify());
  // Set while an edit is pending. The Cancel still goes through, and the refusal comes with the
  // next Edit.
  ds.ReadOnly = true;
  ds.Cancel();
  EXPECT_THAT([&] { ds.Edit(); },
              ThrowsMessage<rtl::EDatabaseError>(StrEq("Q_Teste: Cannot modify a read-only dataset")));
}

TEST_F(Table, FieldConversionsFollowTheRuntime) {
  ds.Edit();
  Field& id = ds.FieldByName("ID");
  Field& nome = ds.FieldByName("NOME");
  Field& valor = ds.FieldByName("VALOR");
  EXPECT_THROW(valor.SetAsString("1.234,5"), rtl::EConvertError) << "no thousands separators";
  valor.SetAsString("2,25");
  EXPECT_DOUBLE_EQ(valor.AsFloat(), 2.25);
  EXPECT_EQ(valor.AsString(), "2,25");
  EXPECT_EQ(valor.AsInteger(), 2);
  // Empty text clears a numeric field to Null and is not a conversion error. Reading the Null back
  // gives 0 as a number and empty text as a string.
  valor.SetAsString("");
  EXPECT_TRUE(valor.IsNull());
  EXPECT_EQ(valor.AsFloat(), 0);
  EXPECT_EQ(valor.AsString(), "");
  // 7.5 lies halfway between 7 and 8 and goes to the even one. The value is converted on the way
  // in, so the field then holds an Integer, not the Double it was given.
  id.SetValue(Variant(7.5));
  EXPECT_EQ(id.AsInteger(), 8) << "to even";
  EXPECT_EQ(id.Value().Type(), rtl::VarType::Integer);
  EXPECT_THAT([&] { id.SetAsString("abc"); },
              ThrowsMessage<rtl::EConvertError>(StrEq("'abc' is not a valid integer value for field 'ID'")));
  // The text is longer than the 20 characters NOME was defined with. It is cut without an error,
  // ending in the middle of "longo".
  nome.SetAsString("um texto bem mais longo que vinte");
  EXPECT_EQ(nome.AsString(), "um texto bem mais lo") << "cut to the field's size";
  // The number is stored as the text "12", since the field's type decides what is held, and is
  // parsed again when read as an integer.
  nome.SetAsInteger(12);
  EXPECT_EQ(nome.Value().Type(), rtl::VarType::String);
  EXPECT_EQ(nome.AsInteger(), 12);
  nome.Clear();
  EXPECT_TRUE(nome.IsNull());
}

TEST_F(Table, TextAndDisplayTextUseFormatsAndEvents) {
  Field& valor = ds.FieldByName("VALOR");
  EXPECT_EQ(valor.DisplayText(), "10,5");
  // The pattern is written with a point for decimals and a comma for thousands, but the output
  // uses the runtime's separators: 10.5 becomes "10,500".
  valor.SetDisplayFormat("#,##0.000");
  EXPECT_EQ(valor.DisplayText(), "10,500");
  EXPECT_EQ(valor.Text(), "10,500") << "without an edit format the edit text follows the display format";
  Field& nome = ds.FieldByName("NOME");
  // Only the opening mark depends on the flag, so "[Ana)" below is the expected text for display
  // and "(Ana)" the one for editing.
  nome.OnGetText = [](Field& f, std::string& text, bool display) { text = (display ? "[" : "(") + f.AsString() + ")"; };
  EXPECT_EQ(nome.DisplayText(), "[Ana)");
  EXPECT_EQ(nome.Text(), "(Ana)");
  std::string set;
  // With this handler set, SetText leaves the storing to it: "Bia" arrives as typed and the field
  // ends up with "Bia!".
  nome.OnSetText = [&](Field& f, std::string_view text) { f.SetAsString(std::string(text) + "!"); };
  ds.Edit();
  nome.SetText("Bia");
  EXPECT_EQ(nome.AsString(), "Bia!");
  EXPECT_EQ(nome.DisplayLabel(), "NOME");
  nome.SetDisplayLabel("Nome do cliente");
  EXPECT_EQ(nome.DisplayName(), "Nome do cliente");
}

TEST_F(Table, OnValidateSeesTheNewValueAndCanRefuseIt) {
  Field& valor = ds.FieldByName("VALOR");
  std::vector<std::string> seen;
  // The handler reads the proposed value through the field itself, before it is final. Throwing
  // puts the old value back and skips OnChange, so -1 leaves a validate entry but no change entry,
  // and the field still holds 5.
  valor.OnValidate = [&](Field& f) {
    seen.push_back("validate " + f.AsString());
    if (f.AsFloat() < 0) throw rtl::Exception("negativo");
  };
  valor.OnChange = [&](Field& f) { seen.push_back("change " + f.AsString()); };
  ds.Edit();
  valor.SetAsFloat(5);
  EXPECT_THROW(valor.SetAsFloat(-1), rtl::Exception);
  EXPECT_EQ(valor.AsFloat(), 5);
  EXPECT_EQ(seen, (std::vector<std::string>{"validate 5", "change 5", "validate -1"}));
}

TEST_F(Table, RequiredFieldsStopThePostAndOnPostErrorDecides) {
  ds.FieldByName("NOME").SetRequired(true);
  ds.Append();
  ds.FieldByName("ID").SetAsInteger(4);
  EXPECT_THAT([&] { ds.Post(); }, ThrowsMessage<rtl::EDatabaseError>(StrEq("Field 'NOME' must have a value")));
  // A failed post keeps the record pending, so the user can complete it. The next Post below works
  // on this same row.
  EXPECT_EQ(ds.State(), DataSetState::Insert);

  int tries = 0;
  // Fills in the missing value and asks for another attempt inside the same Post call. The second
  // attempt passes, which is why the handler runs once.
  ds.OnPostError = [&](DataSet& d, rtl::EDatabaseError&, DataAction& action) {
    ++tries;
    d.FieldByName("NOME").SetAsString("Davi");
    action = DataAction::Retry;
  };
  ds.Post();
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  EXPECT_EQ(ds.RecordCount(), 4);

  // Abort replaces the database error with EAbort, and the record stays in Insert.
  ds.OnPostError = [](DataSet&, rtl::EDatabaseError&, DataAction& action) { action = DataAction::Abort; };
  ds.Append();
  EXPECT_THROW(ds.Post(), rtl::EAbort);
  EXPECT_EQ(ds.State(), DataSetState::Insert);
}

TEST_F(Table, OldAndNewValuesWhileEditingAndInserting) {
  Field& nome = ds.FieldByName("NOME");
  ds.Edit();
  nome.SetAsString("Ana Maria");
  EXPECT_EQ(nome.OldValue().AsString(), "Ana");
  EXPECT_EQ(nome.NewValue().AsString(), "Ana Maria");
  ds.Post();
  // Old values last beyond the post only when cached updates keep them; here the posted text
  // becomes the new base.
  EXPECT_EQ(nome.OldValue().AsString(), "Ana Maria") << "without cached updates a post is final";
  ds.Insert();
  // A row being inserted has no earlier version, so its old value is Null, and it already counts
  // as Inserted before being posted.
  EXPECT_TRUE(nome.OldValue().IsNull());
  EXPECT_EQ(ds.RecordUpdateStatus(), UpdateStatus::Inserted);
}

TEST(DataSetFields, BlobFieldsKnowWhenTheyWereWritten) {
  MemDataSet ds;
  ds.AddField("ID", FieldType::Integer);
  ds.AddField("FOTO", FieldType::Graphic);
  ds.CreateDataSet();
  ds.Append();
  EXPECT_FALSE(ds.FieldByName("FOTO").Modified());
  // The length is given because the data holds a zero byte. Built from the literal alone, the
  // string would stop after four of the six bytes.
  ds.FieldByName("FOTO").SetAsString(std::string("\x89PNG\0\x01", 6));
  EXPECT_TRUE(ds.FieldByName("FOTO").Modified());
  EXPECT_EQ(ds.FieldByName("FOTO").AsString().size(), 6u);
  ds.Post();
  // The flag covers one edit: Post clears it, and the next Edit starts with it clear although the
  // field has content.
  EXPECT_FALSE(ds.FieldByName("FOTO").Modified());
  ds.Edit();
  EXPECT_FALSE(ds.FieldByName("FOTO").Modified());
}

TEST(DataSetFields, CalculatedAndLookupFieldsFollowTheRecord) {
  MemDataSet cidades;
  cidades.AddField("COD", FieldType::Integer);
  cidades.AddField("NOME", FieldType::String, 30);
  cidades.CreateDataSet();
  for (auto [cod, nome] : {std::pair{1, "Cuiabá"}, std::pair{2, "Goiânia"}}) {
    cidades.Append();
    cidades.FieldByName("COD").SetAsInteger(cod);
    cidades.FieldByName("NOME").SetAsString(nome);
    cidades.Post();
  }

  // Declared after cidades, so it is destroyed first, while the dataset its lookup field points to
  // still exists.
  MemDataSet ds;
  ds.AddField("PESO", FieldType::Float);
  ds.AddField("COD_CIDADE", FieldType::Integer);
  ds.AddCalculatedField("PESO_KG", FieldType::String, 20);
  // COD_CIDADE of this dataset is matched against COD in cidades, and NOME of the row found is the
  // value.
  ds.AddLookupField("CIDADE", FieldType::String, 30, "COD_CIDADE", &cidades, "COD", "NOME");
  int calcs = 0;
  // A calculated field is written here without Edit, as the CalcFields state permits it.
  ds.OnCalcFields = [&](DataSet& d) {
    ++calcs;
    EXPECT_EQ(d.State(), DataSetState::CalcFields);
    d.FieldByName("PESO_KG").SetAsString(rtl::FormatFloat("0.000", d.FieldByName("PESO").AsFloat()) + " Kg");
  };
  ds.CreateDataSet();
  ds.Append();
  ds.FieldByName("PESO").SetAsFloat(10.003);
  ds.FieldByName("COD_CIDADE").SetAsInteger(2);
  // Nothing has been posted yet: with AutoCalcFields on, writing PESO alone reruns the
  // calculation.
  EXPECT_EQ(ds.FieldByName("PESO_KG").AsString(), "10,003 Kg") << "recalculated while editing";
  EXPECT_EQ(ds.FieldByName("CIDADE").AsString(), "Goiânia");
  ds.Post();
  ds.Append();
  ds.FieldByName("COD_CIDADE").SetAsInteger(9);
  ds.Post();
  EXPECT_TRUE(ds.FieldByName("CIDADE").IsNull());
  ds.First();
  EXPECT_EQ(ds.FieldByName("CIDADE").AsString(), "Goiânia");
  EXPECT_EQ(ds.FieldByName("PESO_KG").AsString(), "10,003 Kg");
  // How often the handler runs is left open; the test asks just that it ran.
  EXPECT_GT(calcs, 0);
  EXPECT_EQ(ds.FieldCount(), 4);
  EXPECT_TRUE(ds.FieldByName("PESO_KG").Calculated());

  cidades.Close();
  // Scrolling works the record out again, which is when the closed lookup dataset is noticed.
  ds.First();
  EXPECT_TRUE(ds.FieldByName("CIDADE").IsNull()) << "a closed lookup dataset gives null";
}

TEST_F(Table, OpenFiresAfterScrollOnlyWhenThereAreRows) {
  MemDataSet src;
  src.AddField("ID", FieldType::Integer);
  src.CreateDataSet();
  ds.Close();
  // Without its own definitions the dataset takes the columns of the source. Keeping them would
  // fail the open, since the source has no NOME or VALOR.
  ds.ClearFields();
  Record();
  ds.CopyFrom(src);
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeOpen", "AfterOpen"}));
  src.Append();
  src.FieldByName("ID").SetAsInteger(1);
  src.Post();
  events.clear();
  // The dataset is open this time, so the copy closes it first and the close events lead the list.
  ds.CopyFrom(src);
  EXPECT_EQ(events,
            (std::vector<std::string>{"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen", "AfterScroll"}));
}

// ---- cached updates ---------------------------------------------------------

// The same table with cached updates; applying records what would be sent.
class Cached : public Table {
 protected:
  void SetUp() override {
    Table::SetUp();
    sent.clear();
    fail_on.clear();
    // Turned on after the three rows are posted, so they count as read and the log starts empty.
    ds.SetCachedUpdates(true);
    // Plays the server's part. Each line joins the old ID with the new NOME, so an insert, which
    // has no old value, reads "insert ->Dora". A refused change throws before it is noted and is
    // missing from sent.
    ds.OnUpdateRecord = [this](DataSet& d, UpdateKind kind, UpdateAction& action) {
      const char* k = kind == UpdateKind::Insert ? "insert" : kind == UpdateKind::Modify ? "modify" : "delete";
      std::string line = std::string(k) + " " + d.FieldByName("ID").OldValue().AsString() + "->" +
                         d.FieldByName("NOME").NewValue().AsString();
      if (fail_on == line) throw rtl::EDatabaseError("ORA-00001: unique constraint violated");
      sent.push_back(line);
      // The action has to be set to Applied; a handler that returns without doing so makes the
      // apply fail.
      action = UpdateAction::Applied;
    };
  }

  // Edits row 2, deletes row 1, appends row 4.
  void Change() {
    // The order of changes, row 2, row 1, row 4, differs from the display order on purpose, so the
    // tests can tell which one the log follows.
    ds.Locate("ID", 2);
    ds.Edit();
    ds.FieldByName("NOME").SetAsString("Bruno");
    ds.Post();
    ds.First();
    ds.Delete();
    Add(4, "Dora", 40);
  }

  std::vector<std::string> sent;
  std::string fail_on;
};

TEST_F(Cached, PostsAndDeletesStayInTheLogUntilApplied) {
  EXPECT_FALSE(ds.UpdatesPending());
  Change();
  EXPECT_TRUE(ds.UpdatesPending());
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Ids(), (std::vector<std::string>{"2", "3", "4"}));
  ds.Locate("ID", 2);
  EXPECT_EQ(ds.RecordUpdateStatus(), UpdateStatus::Modified);
  EXPECT_EQ(ds.FieldByName("NOME").OldValue().AsString(), "bruno");
  // A second edit of a row already logged keeps its place and its first old value. One modify is
  // sent for it, with the final text "Bruno2".
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("Bruno2");
  ds.Post();
  EXPECT_EQ(ds.FieldByName("NOME").OldValue().AsString(), "bruno") << "old value stays the one read";

  ds.ApplyUpdates();
  EXPECT_EQ(sent, (std::vector<std::string>{"modify 2->Bruno2", "delete 1->Ana", "insert ->Dora"}));
  EXPECT_TRUE(ds.UpdatesPending()) << "applying keeps the log until it is committed";
  // Forgetting the log makes the present values the new base, so the old value moves from "bruno"
  // to "Bruno2".
  ds.CommitUpdates();
  EXPECT_FALSE(ds.UpdatesPending());
  EXPECT_EQ(ds.FieldByName("NOME").OldValue().AsString(), "Bruno2");
  EXPECT_EQ(ds.RecordUpdateStatus(), UpdateStatus::Unmodified);
}

TEST_F(Cached, CancelUpdatesPutsEveryRowBackWhereItWas) {
  Change();
  ds.Locate("ID", 3);
  // Adds an inserted row in the middle, between 2 and 3. Cancelling must take it and row 4 out and
  // bring deleted row 1 back to the front, not to the end.
  ds.Insert();
  ds.FieldByName("ID").SetAsInteger(5);
  ds.Post();
  ds.CancelUpdates();
  EXPECT_FALSE(ds.UpdatesPending());
  EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2", "3"}));
  ds.Locate("ID", 2);
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "bruno");
}

// A refused change given back: only that row reverts, the others' changes
// are still sent by the next apply.
TEST_F(Cached, RevertRecordGivesBackOnlyTheCurrentRow) {
  Change();
  ds.Locate("ID", 2);
  ds.RevertRecord();
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "bruno");
  EXPECT_EQ(ds.RecordUpdateStatus(), UpdateStatus::Unmodified);
  ds.Locate("ID", 4);
  // Reverting a row that was inserted removes it, since it has no values as read to return to.
  ds.RevertRecord();
  EXPECT_EQ(Ids(), (std::vector<std::string>{"2", "3"}));
  ds.ApplyUpdates();
  EXPECT_EQ(sent, (std::vector<std::string>{"delete 1->Ana"}));
}

TEST_F(Cached, AFailedApplyRaisesAndKeepsTheLogAndTheRows) {
  Change();
  // Refuses the second of three changes: the first has gone out by then and the third is not
  // attempted.
  fail_on = "delete 1->Ana";
  EXPECT_THROW(ds.ApplyUpdates(), rtl::EDatabaseError);
  EXPECT_EQ(sent, (std::vector<std::string>{"modify 2->Bruno"}));
  EXPECT_TRUE(ds.UpdatesPending());
  EXPECT_EQ(Ids(), (std::vector<std::string>{"2", "3", "4"}));
  // The caller rolled back; the next apply sends everything again.
  sent.clear();
  fail_on.clear();
  // The first change goes out again too, because a rollback would have undone it along with the
  // rest.
  ds.ApplyUpdates();
  EXPECT_EQ(sent, (std::vector<std::string>{"modify 2->Bruno", "delete 1->Ana", "insert ->Dora"}));
}

TEST_F(Cached, OnUpdateErrorChoosesWhatHappens) {
  struct Case {
    UpdateAction action;
    std::vector<std::string> sent;
    bool raises_abort;
  };
  // Skip and Applied both carry on to the insert, so their lists are equal; Abort stops at the
  // refused delete and raises EAbort.
  const Case cases[] = {
      {UpdateAction::Skip, {"modify 2->Bruno", "insert ->Dora"}, false},
      {UpdateAction::Abort, {"modify 2->Bruno"}, true},
      {UpdateAction::Applied, {"modify 2->Bruno", "insert ->Dora"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    SetUp();
    Change();
    // Set after SetUp, which clears it.
    fail_on = "delete 1->Ana";
    ds.OnUpdateError = [&](DataSet&, rtl::EDatabaseError& e, UpdateKind kind, UpdateAction& action) {
      EXPECT_EQ(kind, UpdateKind::Delete);
      EXPECT_STREQ(e.what(), "ORA-00001: unique constraint violated");
      action = c.action;
    };
    if (c.raises_abort)
      EXPECT_THROW(ds.ApplyUpdates(), rtl::EAbort);
    else
      ds.ApplyUpdates();
    EXPECT_EQ(sent, c.sent);
  }

  SetUp();
  Change();
  fail_on = "delete 1->Ana";
  ds.OnUpdateError = [&](DataSet&, rtl::EDatabaseError&, UpdateKind, UpdateAction& action) {
    // The refusal is lifted before asking for the retry; otherwise the same change would fail
    // again and come straight back here. The delete is then sent once, in its own place.
    fail_on.clear();
    action = UpdateAction::Retry;
  };
  ds.ApplyUpdates();
  EXPECT_EQ(sent, (std::vector<std::string>{"modify 2->Bruno", "delete 1->Ana", "insert ->Dora"}));
}

TEST_F(Cached, AnInsertDeletedBeforeApplyingIsForgotten) {
  Add(9, "Ivo", 1);
  ds.Delete();
  // The server never heard of the row, so deleting it cancels out its insert and leaves nothing to
  // send.
  EXPECT_FALSE(ds.UpdatesPending());
  ds.OnUpdateRecord = [](DataSet&, UpdateKind, UpdateAction&) {};
  // Changes the row that became current after the delete, so the log has an entry for the apply to
  // hand to the idle handler.
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("x");
  ds.Post();
  EXPECT_THAT([&] { ds.ApplyUpdates(); },
              ThrowsMessage<rtl::EDatabaseError>(StrEq("Q_Teste: Update failed")))
      << "a handler that applied nothing fails";
}

}  // namespace
}  // namespace data
