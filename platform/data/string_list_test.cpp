#include "platform/data/string_list.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace data {
namespace {

TEST(StringList, EditsLinesAndJoinsThemWithLineBreaks) {
  StringList l;
  l.Add("SELECT *");
  l.Add("FROM T");
  l.Insert(1, "/* x */");
  EXPECT_EQ(l.Text(), "SELECT *\r\n/* x */\r\nFROM T\r\n");
  EXPECT_EQ(l.IndexOf("from t"), 2);
  l.Delete(1);
  EXPECT_EQ(l.Count(), 2);
  l.SetText("a\r\nb\nc");
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l[2], "c");
  EXPECT_THROW(l.Delete(3), rtl::Exception);
}

TEST(StringList, NameValueLines) {
  StringList l;
  l.Add("SERVER NAME=morvo");
  l.Add("USER NAME=MORVO_DEMO");
  EXPECT_EQ(l.Value("server name"), "morvo");
  EXPECT_EQ(l.Value("PASSWORD"), "");
  l.SetValue("PASSWORD", "a=b");
  EXPECT_EQ(l.Value("PASSWORD"), "a=b");
  l.SetValue("USER NAME", "X");
  EXPECT_EQ(l[1], "USER NAME=X");
  l.SetValue("USER NAME", "");
  EXPECT_EQ(l.IndexOfName("USER NAME"), -1);
}

TEST(StringList, ChangingHookCanRefuseAndUpdatesNotifyOnce) {
  StringList l;
  int changing = 0, changed = 0;
  l.OnChanging = [&] { ++changing; };
  l.OnChange = [&] { ++changed; };
  l.BeginUpdate();
  l.Add("a");
  l.Add("b");
  EXPECT_EQ(changed, 0);
  l.EndUpdate();
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);

  l.OnChanging = [] { throw rtl::Exception("refused"); };
  EXPECT_THROW(l.Add("c"), rtl::Exception);
  EXPECT_EQ(l.Count(), 2);
}

}  // namespace
}  // namespace data
