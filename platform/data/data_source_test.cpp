/*
 * Runs sources and links against a MemDataSet, with a small Edit control on top of FieldDataLink.
 * The tests follow typed text from the control through the post into the dataset and out to other
 * controls, then check the events a source reports, what happens while controls are disabled, and
 * how links let go when a dataset closes or is destroyed.
 */
#include "platform/data/data_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/mem_dataset.h"

namespace data {
namespace {

// A data-aware edit as the window layer will build one: shows its field's
// text, and writes what the user typed when the dataset asks.
class Edit {
 public:
  // The name and handlers are set before the source: SetSource refreshes the link at once, so on
  // an open dataset the field is found and text filled before the constructor ends.
  Edit(DataSource& source, const char* field) {
    link.SetFieldName(field);
    link.OnDataChange = [this] {
      ++shown;
      text = link.GetField() ? link.GetField()->DisplayText() : "";
    };
    // GetField() needs no null test, as UpdateData calls this only when the link has a field.
    link.OnUpdateData = [this] { link.GetField()->SetText(text); };
    link.OnEditingChange = [this] { ++editing_changes; };
    link.SetSource(&source);
  }
  // The user types: auto-edit first, then the control holds the text.
  bool Type(const std::string& t) {
    if (!link.Edit()) return false;
    // Must follow link.Edit(): entering edit sends a whole-record change, which would overwrite
    // the text and clear the modified mark.
    text = t;
    link.SetModified();
    return true;
  }

  FieldDataLink link;
  std::string text;
  int shown = 0;
  int editing_changes = 0;
};

class Shared : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.AddField("ID", FieldType::Integer);
    ds.AddField("PLACA", FieldType::String, 8);
    ds.CreateDataSet();
    for (auto [id, placa] : {std::pair{1, "AAA1234"}, std::pair{2, "BBB5678"}}) {
      ds.Append();
      ds.FieldByName("ID").SetAsInteger(id);
      ds.FieldByName("PLACA").SetAsString(placa);
      ds.Post();
    }
    // Back to row 1, so each test starts browsing on AAA1234.
    ds.First();
    source.SetDataSet(&ds);
  }

  MemDataSet ds;
  DataSource source;
};

TEST_F(Shared, TwoFormsFollowOneSourceAndSeeEachOthersEdits) {
  Edit list_form(source, "PLACA");    // the list window's grid cell
  // The lower-case name finds the same field, so the lookup ignores case.
  Edit detail_form(source, "placa");  // the detail window's edit, same source
  EXPECT_EQ(list_form.text, "AAA1234");
  EXPECT_EQ(detail_form.text, "AAA1234");
  EXPECT_EQ(source.LinkCount(), 2);

  ASSERT_TRUE(detail_form.Type("CCC9999"));
  EXPECT_EQ(ds.State(), DataSetState::Edit) << "auto-edit";
  EXPECT_EQ(list_form.editing_changes, 1);
  EXPECT_EQ(list_form.text, "AAA1234") << "nothing written before the post";
  // The post asks both controls for their text, but only detail_form is marked modified, so only
  // it writes. list_form gets the new value from the resulting events.
  ds.Post();
  EXPECT_EQ(ds.FieldByName("PLACA").AsString(), "CCC9999");
  EXPECT_EQ(list_form.text, "CCC9999");
  EXPECT_EQ(detail_form.text, "CCC9999");

  ds.Next();
  EXPECT_EQ(list_form.text, "BBB5678");
  EXPECT_EQ(detail_form.text, "BBB5678");
}

TEST_F(Shared, AutoEditOffAndReadOnlyFieldsKeepTheDatasetBrowsing) {
  Edit edit(source, "PLACA");
  source.AutoEdit = false;
  EXPECT_FALSE(edit.Type("X"));
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  // AutoEdit is on again, so this refusal comes from the field's read-only flag through CanModify.
  source.AutoEdit = true;
  ds.FieldByName("PLACA").SetReadOnly(true);
  EXPECT_FALSE(edit.Type("X"));
  EXPECT_EQ(ds.State(), DataSetState::Browse);
}

TEST_F(Shared, SourceEventsReportStateAndDataChanges) {
  std::vector<std::string> seen;
  source.OnStateChange = [&](DataSource& s) { seen.push_back("state " + std::to_string(int(s.State()))); };
  source.OnDataChange = [&](DataSource&, Field* f) { seen.push_back(f ? "data " + f->FieldName() : "data"); };
  ds.Edit();
  ds.FieldByName("ID").SetAsInteger(5);
  ds.Post();
  // Edit gives "state 2" and a whole-record "data", the assignment gives "data ID", and Post gives
  // "state 1" and "data".
  EXPECT_EQ(seen, (std::vector<std::string>{"state 2", "data", "data ID", "state 1", "data"}));
}

TEST_F(Shared, DisabledControlsHearOnceWhenEnabled) {
  Edit edit(source, "PLACA");
  int before = edit.shown;
  ds.DisableControls();
  ds.Next();
  ds.First();
  ds.Next();
  EXPECT_EQ(edit.shown, before);
  EXPECT_EQ(edit.text, "AAA1234");
  ds.EnableControls();
  // Three moves while disabled show nothing; enabling reloads once, on row 2 where the last Next
  // ended.
  EXPECT_EQ(edit.shown, before + 1);
  EXPECT_EQ(edit.text, "BBB5678");
}

TEST(DataSourceLifetime, AnyOfTheThreeMayGoFirst) {
  auto ds = std::make_unique<MemDataSet>();
  ds->AddField("ID", FieldType::Integer);
  ds->CreateDataSet();
  auto source = std::make_unique<DataSource>(ds.get());
  FieldDataLink link;
  bool active = false;
  link.OnActiveChange = [&] { active = link.Active(); };
  link.SetFieldName("ID");
  link.SetSource(source.get());
  EXPECT_TRUE(active);
  EXPECT_NE(link.GetField(), nullptr);
  // The order run here is dataset, source, link. The link turns inactive and loses its field,
  // while the source stays alive without a dataset.
  ds.reset();
  EXPECT_FALSE(active);
  EXPECT_EQ(source->GetDataSet(), nullptr);
  EXPECT_EQ(link.GetField(), nullptr);
  source.reset();
  EXPECT_EQ(link.Source(), nullptr);
}

TEST(DataSourceLifetime, AFieldLinkFindsTheNewFieldAfterAReopen) {
  MemDataSet src;
  src.AddField("ID", FieldType::Integer);
  src.CreateDataSet();
  MemDataSet ds;  // no fields of its own: they are made at every opening
  ds.CopyFrom(src);
  DataSource source(&ds);
  FieldDataLink link;
  link.SetFieldName("ID");
  link.SetSource(&source);
  Field* first = link.GetField();
  ASSERT_NE(first, nullptr);
  ds.Close();
  EXPECT_EQ(link.GetField(), nullptr);
  ds.CopyFrom(src);
  // Compared with the dataset's current field, not with `first`: the old field is gone, and a new
  // one could even have the same address.
  EXPECT_EQ(link.GetField(), &ds.FieldByName("ID"));
}

}  // namespace
}  // namespace data
