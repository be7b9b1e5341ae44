/*
 * Extends the base window's tool bar with a divider and four buttons, gives them texts in three
 * languages and orders a grid's query on a title click. The texts go into siLang_F_Single_Form5,
 * the table of the base class, so inherited and new buttons change language together. B_Localiza
 * is the one button that gets a handler here.
 */
#include "forms/base/C_Consult_Form5.h"

#include "forms/base/Bases5.h"
#include "forms/base/SqlTexto.h"

TF_Consult_Form5::TF_Consult_Form5(ui::Component* owner) : TF_Single_Form5(owner) {
  SetName("F_Consult_Form5");
  BorderIcons = ui::biSystemMenu | ui::biMinimize | ui::biMaximize;
  B_Sair->Hint = "Fechar a janela";

  ToolButton1 = ui::New<ui::ToolButton>(this, "ToolButton1", ToolBar1);
  ToolButton1->Style = ui::ToolButtonStyle::Divider;
  B_Localiza = CriaBotao(this, "B_Localiza", ToolBar1, "&Localizar", "Localiza um registro");
  b_detalhe = CriaBotao(this, "b_detalhe", ToolBar1, "&Detalhes", "Exibir detalhes do item selecionado");
  b_imprime = CriaBotao(this, "b_imprime", ToolBar1, "&Imprime", "Imprimir os dados da consulta");
  b_grafico = CriaBotao(this, "b_grafico", ToolBar1, "&Gráfico", "Exibir o gráfico da consulta");
  b_grafico->Visible = false;
  PrintDialog1 = ui::New<ui::PrintDialog>(this, "PrintDialog1");

  ui::TextTable* t = siLang_F_Single_Form5;
  // The texts stand in the order Portuguese, Spanish, English, which are languages 1, 2 and 3.
  // B_Sair is entered again because its hint differs from the base's; setting the property alone
  // would not outlast a change of language.
  t->AddText("B_Sair", "Hint", {"Fechar a janela", "Cerrar la ventana", "Close the window"});
  t->AddText("B_Localiza", "Caption", {"&Localizar", "En&contrar", "&Find"});
  t->AddText("B_Localiza", "Hint", {"Localiza um registro", "Encuentra un registro", "Finds a record"});
  t->AddText("b_detalhe", "Caption", {"&Detalhes", "&Detalles", "&Details"});
  t->AddText("b_detalhe", "Hint",
             {"Exibir detalhes do item selecionado", "Mostrar detalles del ítem seleccionado",
              "Show the details of the selected item"});
  t->AddText("b_imprime", "Caption", {"&Imprime", "&Imprime", "&Print"});
  t->AddText("b_imprime", "Hint",
             {"Imprimir os dados da consulta", "Imprimir los datos de la consulta", "Print the data of the query"});
  t->AddText("b_grafico", "Caption", {"&Gráfico", "&Gráfico", "&Chart"});
  t->AddText("b_grafico", "Hint",
             {"Exibir o gráfico da consulta", "Mostrar el gráfico de la consulta", "Show the chart of the query"});

  // The lambda calls a virtual method, so a descendant's override runs without binding the event
  // again.
  B_Localiza->OnClick = [this](ui::Component* s) { B_LocalizaClick(s); };
}

void TF_Consult_Form5::B_LocalizaClick(ui::Component*) { SetActiveControl(nullptr); }

void TF_Consult_Form5::CliqueTitulo(ui::GridColumn& column) {
  // ConsultaDaGrade gives null for a grid with no query behind it, and the click then does
  // nothing.
  if (data::Query* query = ConsultaDaGrade(column.Grid())) OrdenaConsulta(*query, column.FieldName(), kOrdemConsulta);
}
