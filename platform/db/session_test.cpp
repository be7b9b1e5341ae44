#include "platform/db/session.h"

#include <gtest/gtest.h>

#include "platform/db/testing/database_test.h"

namespace db {
namespace {

class SessionTest : public testing::DatabaseTest {};

TEST_F(SessionTest, Smoke) {
  Result r = Host().Execute("SELECT USER U, SYSDATE D, 1.5 N, :X X FROM DUAL", {{"X", rtl::Variant(int32_t{7})}});
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0].AsString(), "MORVO_TESTE");
  EXPECT_EQ(r.columns[1].name, "D");
  EXPECT_EQ(r.rows[0][1].Type(), rtl::VarType::Date);
}

}  // namespace
}  // namespace db
