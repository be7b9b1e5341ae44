/*
 * Runs the source over an in-memory dataset of three records, which the fixture loads afresh for
 * each test. Single cursor moves come first, then display text, then closed and missing datasets,
 * and last a whole report run. Several checks read the dataset as well as the source, because the
 * two share one cursor.
 */
#include "forms/base/DataSetReportSource.h"

#include <gtest/gtest.h>

#include "forms/base/relatorios_test_support.h"
#include "platform/report/report.h"
#include "platform/report/report_test_util.h"
#include "platform/rtl/exceptions.h"

namespace {

using relatorios::testing::Carrega;
using rtl::Variant;

class DataSetReportSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The second record's PESO is null, so a null field of an open dataset gets tested too.
    Carrega(ds, {{"CODIGO", data::FieldType::Integer}, {"NOME", data::FieldType::String, 20}, {"PESO", data::FieldType::Float}},
            {{Variant(1), Variant("Costela"), Variant(12.5)},
             {Variant(2), Variant("Picanha"), Variant::Null()},
             {Variant(3), Variant("Fraldinha"), Variant(3.25)}});
  }
  data::MemDataSet ds;
};

TEST_F(DataSetReportSourceTest, FollowsTheCursorContractOnTheDatasetItself) {
  DataSetReportSource fonte(&ds);
  // Starting on the last record makes First() visibly move the dataset, to record 1.
  ds.Last();
  fonte.First();
  EXPECT_FALSE(fonte.Eof());
  EXPECT_EQ(ds.RecNo(), 1);
  // The lower-case name finds CODIGO, so the field lookup ignores case.
  EXPECT_EQ(fonte.Value("codigo").AsInteger(), 1);
  fonte.Next();
  fonte.Next();
  EXPECT_EQ(fonte.Text("NOME"), "Fraldinha");
  fonte.Next();  // past the last: Eof, still on it
  EXPECT_TRUE(fonte.Eof());
  EXPECT_EQ(fonte.Value("CODIGO").AsInteger(), 3);
  fonte.Prior();
  EXPECT_FALSE(fonte.Eof());
  EXPECT_EQ(fonte.Value("CODIGO").AsInteger(), 2);
  EXPECT_TRUE(fonte.Value("PESO").IsNull());
  fonte.Prior();
  fonte.Prior();  // the first row stays
  EXPECT_EQ(fonte.Value("CODIGO").AsInteger(), 1);
  EXPECT_THROW(fonte.Value("NAO_EXISTE"), rtl::Exception);
}

TEST_F(DataSetReportSourceTest, TextIsTheFieldsDisplayText) {
  // With this format 12.5 comes out with three decimals and a decimal comma, as 12,500.
  ds.FieldByName("PESO").SetDisplayFormat("#,0.000");
  ds.FieldByName("NOME").OnGetText = [](data::Field& f, std::string& text, bool) { text = "<" + f.AsString() + ">"; };
  DataSetReportSource fonte(&ds);
  fonte.First();
  EXPECT_EQ(fonte.Text("PESO"), "12,500");
  EXPECT_EQ(fonte.Text("NOME"), "<Costela>");
}

TEST_F(DataSetReportSourceTest, AClosedOrMissingDatasetHasNoRows) {
  DataSetReportSource sem;
  sem.First();
  EXPECT_TRUE(sem.Eof());
  EXPECT_TRUE(sem.Value("CODIGO").IsNull());
  // Here the dataset is set but closed, while `sem` has none at all; both must read as a source
  // without rows.
  ds.Close();
  DataSetReportSource fechado(&ds);
  fechado.First();
  EXPECT_TRUE(fechado.Eof());
  EXPECT_EQ(fechado.Text("NOME"), "");
}

TEST_F(DataSetReportSourceTest, AReportPrintsEveryRecordAndLeavesTheDatasetAtTheEnd) {
  DataSetReportSource fonte(&ds);
  report::Report r;
  r.source = &fonte;
  report::DataText& nome = r.Detail().Add<report::DataText>();
  nome.field = "NOME";
  report::Document doc = r.Prepare();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(report::testing::PageTexts(doc.pages[0]), (std::vector<std::string>{"Costela", "Picanha", "Fraldinha"}));
  EXPECT_TRUE(ds.Eof());
  // Eof does not move the dataset off the last record, so RecNo stays at 3.
  EXPECT_EQ(ds.RecNo(), 3);
}

}  // namespace
