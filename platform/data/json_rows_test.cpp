/*
 * Compares the exact JSON text of a small in-memory dataset, so key order, number form and null
 * form are checked together, then covers datasets with no rows.
 */
#include "platform/data/json_rows.h"

#include <gtest/gtest.h>

#include "platform/data/mem_dataset.h"
#include "platform/rtl/datetime.h"

namespace data {
namespace {

TEST(RowsToJson, WritesEachTypeAsTheWebhookDocumentsNeed) {
  MemDataSet ds;
  ds.AddField("Codigo_Empresa", FieldType::Integer);
  ds.AddField("DOCUMENTO", FieldType::String, 20);
  ds.AddField("PESO", FieldType::Float);
  ds.AddField("VALOR", FieldType::BCD);
  ds.AddField("DATA", FieldType::DateTime);
  ds.AddField("DIA", FieldType::Date);
  ds.AddField("HORA", FieldType::Time);
  ds.AddField("FOTO", FieldType::Blob);
  ds.CreateDataSet();
  ds.Append();
  ds.FieldByName("Codigo_Empresa").SetAsInteger(1);
  ds.FieldByName("DOCUMENTO").SetAsString("Nº 12 \"a\"");
  ds.FieldByName("PESO").SetAsFloat(10.003);
  ds.FieldByName("VALOR").SetAsFloat(2.5);
  ds.FieldByName("DATA").SetAsDateTime(rtl::EncodeDateTime(2024, 3, 1, 7, 5, 9));
  ds.FieldByName("DIA").SetAsDateTime(rtl::EncodeDate(2024, 3, 1));
  ds.FieldByName("HORA").SetAsDateTime(rtl::EncodeTime(23, 59, 58, 0));
  // Four bytes leave one over after the first group of three, which brings the "==" padding into
  // the test.
  ds.FieldByName("FOTO").SetAsString("abcd");
  ds.Post();
  // Only PESO is set in this row, so the other fields show what null becomes for their types; 3
  // must come out without ".0".
  ds.Append();
  ds.FieldByName("PESO").SetAsFloat(3);
  ds.Post();
  ds.First();

  EXPECT_EQ(RowsToJson(ds).dump(),
            R"([{"codigo_empresa":1,"documento":"Nº 12 \"a\"","peso":10.003,"valor":2.5,)"
            R"("data":"2024-03-01 07:05:09","dia":"2024-03-01","hora":"23:59:58","foto":"YWJjZA=="},)"
            R"({"codigo_empresa":0,"documento":"","peso":3,"valor":null,"data":null,"dia":null,"hora":null,"foto":null}])");
  EXPECT_EQ(ds.RecNo(), 1) << "back on its record";
  EXPECT_EQ(RecordToJson(ds)["peso"], 10.003);
}

// The first call meets a closed dataset and returns before moving it; the second meets an open one
// with no rows to walk.
TEST(RowsToJson, AnEmptyOrClosedDatasetIsAnEmptyArray) {
  MemDataSet ds;
  EXPECT_EQ(RowsToJson(ds).dump(), "[]");
  ds.AddField("ID", FieldType::Integer);
  ds.CreateDataSet();
  EXPECT_EQ(RowsToJson(ds).dump(), "[]");
}

}  // namespace
}  // namespace data
