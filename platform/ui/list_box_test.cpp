/*
 * Checks the comma text functions on bare StringLists, and ListBox on a form. The comma text tests
 * run tables of items and texts, one of them in both directions. The ListBox tests share a form
 * with two lists, whose handlers write each click and the index it saw to eventos, so that one
 * comparison checks both the order of events and the selection at that moment.
 */
#include "platform/ui/list_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

struct CasoVirgulas {
  std::vector<std::string> itens;
  const char* texto;
};

TEST(CommaText, ItemsWithBlanksCommasOrQuotesStandQuoted) {
  // These texts are the exact form that CommaText writes, so each row is checked writing and
  // reading back. The row with one empty item differs from the first row, which has no items at
  // all.
  const CasoVirgulas casos[] = {
      {{}, ""},
      {{"CODIGO"}, "CODIGO"},
      {{"CODIGO", "NOME desc"}, "CODIGO,\"NOME desc\""},
      {{"a,b", "x\"y", "z"}, "\"a,b\",\"x\"\"y\",z"},
      {{""}, "\"\""},
      {{"A", "", "B"}, "A,,B"},
      {{"\"NOME\""}, "\"\"\"NOME\"\"\""},
  };
  for (const CasoVirgulas& c : casos) {
    SCOPED_TRACE(c.texto);
    StringList l;
    l.Assign(c.itens);
    EXPECT_EQ(CommaText(l), c.texto);
    StringList de_volta;
    SetCommaText(de_volta, c.texto);
    EXPECT_EQ(de_volta.Lines(), c.itens);
  }
}

TEST(CommaText, ReadingSplitsAtBlanksOutsideQuotes) {
  // Texts that can be read but that CommaText would write differently: "NOME desc" comes back as
  // two items, which would be written with a comma.
  const CasoVirgulas casos[] = {
      {{"NOME"}, "\"NOME\""},
      {{"NOME", "desc"}, "NOME desc"},
      {{"A", "B"}, "  A ,  B  "},
      {{"A", ""}, "A,"},
      {{"NOME desc", "CODIGO"}, "\"NOME desc\", CODIGO"},
  };
  for (const CasoVirgulas& c : casos) {
    SCOPED_TRACE(c.texto);
    StringList l;
    // An item already in the list shows that reading replaces the content and does not add to it.
    l.Add("velho");
    SetCommaText(l, c.texto);
    EXPECT_EQ(l.Lines(), c.itens);
  }
}

class ListBoxTest : public testing::UiTest {
 protected:
  void SetUp() override {
    form = Create<Form>(&app);
    form->SetName("F_Lista");
    lista = New<ListBox>(form, "ListBox1", form);
    outro = New<ListBox>(form, "ListBox2", form);
    // The index is read when the event fires, so the text shows that the selection had moved
    // before the click.
    lista->OnClick = [this](Component*) { eventos.push_back("click " + std::to_string(lista->ItemIndex())); };
    lista->OnDblClick = [this](Component*) { eventos.push_back("dblclick " + std::to_string(lista->ItemIndex())); };
  }
  void TearDown() override { form->Free(); }

  Form* form;
  ListBox* lista;
  ListBox* outro;
  std::vector<std::string> eventos;
};

TEST_F(ListBoxTest, ASortedListKeepsItsOrderWhateverAddsItems) {
  lista->Items().Assign(std::vector<std::string>{"NOME", "codigo", "ATIVO"});
  lista->Sorted = true;
  EXPECT_EQ(lista->Items().Lines(), (std::vector<std::string>{"ATIVO", "codigo", "NOME"}));
  lista->Items().Add("DATA");
  lista->Items().Add("BAIRRO");
  EXPECT_EQ(lista->Items().Lines(), (std::vector<std::string>{"ATIVO", "BAIRRO", "codigo", "DATA", "NOME"}));
  outro->Items().Add("Z");
  outro->Items().Add("A");
  EXPECT_EQ(outro->Items().Lines(), (std::vector<std::string>{"Z", "A"}));  // unsorted keeps the order
}

TEST_F(ListBoxTest, ClicksSelectAndDoubleClicksFollowTheClick) {
  lista->Items().Assign(std::vector<std::string>{"A", "B", "C"});
  // The script is set up before ShowModal and has to close the window itself, so that the modal
  // run can end.
  driver.OnForm("F_Lista", [&](Operator& op) {
    op.Select("ListBox1", 2);
    op.DoubleClick("ListBox1");
    op.Focus("ListBox1");
    op.Press(VK_UP);
    op.Press(VK_HOME);
    op.Press(VK_HOME);  // already there: nothing
    op.Press(VK_END);
    op.CloseWindow();
  });
  form->ShowModal();
  driver.Finish();
  EXPECT_EQ(eventos, (std::vector<std::string>{"click 2", "click 2", "dblclick 2", "click 1", "click 0", "click 2"}));

  lista->ItemIndex = 7;  // no such item
  EXPECT_EQ(lista->ItemIndex(), -1);
  lista->ItemIndex = 1;
  // Deleting item 2 leaves two items, so index 1 still holds; deleting item 1 leaves one, and
  // index 1 is then past the end.
  lista->Items().Delete(2);
  EXPECT_EQ(lista->ItemIndex(), 1);
  lista->Items().Delete(1);
  EXPECT_EQ(lista->ItemIndex(), -1);  // the selected item went
}

TEST_F(ListBoxTest, NoSuchItemOrADisabledListRefusesAPick) {
  lista->Items().Add("A");
  lista->Enabled = false;
  EXPECT_FALSE(lista->UserSelect(0));
  lista->Enabled = true;
  EXPECT_FALSE(lista->UserSelect(1));
}

}  // namespace
}  // namespace ui
