// A certificate window for the layouts' tests: queries of rows in memory
// (the last row stays current past the end, as the host's queries keep it),
// edits with the window's defaults and a report component that records
// every print.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/print_request.h"
#include "printing/testing/janela_avulsa_fake.h"

namespace printing_testing {

// `n` times the character `c`.
inline std::string Repete(int n, char c) { return std::string(static_cast<size_t>(n), c); }

// Number and text are stored apart: SetText("3") leaves Value() at 0, so a test sets `valor` for
// code that reads the number and `texto` for code that reads the text.
class NumEditFake : public host::NumEdit {
 public:
  double valor = 0;
  std::string texto;
  const char* Text() const override { return texto.c_str(); }
  void SetText(const char* t) override { texto = t; }
  double Value() const override { return valor; }
};
class DataFake : public host::DateEdit {
 public:
  double data = 0;
  double Date() const override { return data; }
};
class HoraFake : public host::TimeEdit {
 public:
  double hora = 0;
  double Time() const override { return hora; }
};
class CheckFake : public host::CheckBox {
 public:
  bool marcado = false;
  bool Checked() const override { return marcado; }
};
class RadioFake : public host::RadioGroup {
 public:
  // Starts at 1, not 0; a test that needs another choice sets it before the run.
  int indice = 1;
  int32_t ItemIndex() const override { return indice; }
};
class GradeFake : public host::DBGrid {
 public:
  // Bookmarks in selection order. For a ConsultaFake a bookmark is the row's index from 0, so {0,
  // 2} marks its first and third rows. GotoBookmark takes an index past the end without complaint,
  // and the next FieldByName then throws.
  std::vector<int64_t> marcas;
  int32_t SelectedCount() const override { return static_cast<int32_t>(marcas.size()); }
  int64_t SelectedBookmark(int32_t i) const override { return marcas.at(static_cast<size_t>(i)); }
};

using Linha = std::map<std::string, std::string>;

// The accessors hand out references to the members, so a test fills the members before a run and
// reads what the layout left there afterwards. Assigning a fresh window restores the defaults and
// drops rows and recorded prints, while the object keeps its address.
class JanelaCertificadoFake : public TF_CertificadoInspecao {
 public:
  // Column names in the rows must be upper-case, because FieldByName upper-cases the name it looks
  // up. First() on an empty query sets its end flag, and adding rows does not clear it, so call
  // First() again after filling one.
  ConsultaFake empresa, relatorio, pedidos, imprime_dados, sif;
  // Each report keeps its own prints and its own page count from 1, so a text sent to one is not
  // found in the other.
  RelatorioGravado rd1, rd2;
  GradeFake grade;
  RadioFake documento;
  EditFake serie, grau2, grau1, notas, consignatario, destino, ponto, marca, origem, remetente_split,
      embarcador_split, edt_sif, obs_geral, embarcador, remetente;
  NumEditFake vias;
  CheckFake validade, desdobramento;
  HoraFake hora_lacre;
  MemoFake db_memo, memo;
  DataFake data_emissao;
  // Kept between runs on the same window: a second run starts with the values the first one left.
  std::string cons_inicial, cons_atual, dest_inicial, dest_atual, cons_primeira, dest_primeira;

  JanelaCertificadoFake() {
    serie.texto = "0";
    grau2.texto = "GRAUS";
    grau1.texto = "0";
    validade.marcado = true;
    rd1.linhas = 50;
    rd1.colunas = 153;
    // A row answers for the columns listed here, and asking for another one throws "no field".
    empresa.linhas.push_back({{"CIDADE", "CHAPECÓ - SC"}, {"NOME_EMPRESA", "Frigorífico Morvo Ltda"}});
    // "0" reads as the integer 0 and as not null, whereas an empty text would read as null.
    imprime_dados.linhas.push_back({{"IMPRIME_DADOS_CERTIFICADO", "0"}, {"SOMA_FRETE_NOTA", "0"}});
  }

  host::Query& Q_Empresa() override { return empresa; }
  host::ReportComponent& RDprint1() override { return rd1; }
  host::Query& Q_Relatorio() override { return relatorio; }
  host::DBGrid& DBGrid2() override { return grade; }
  host::Query& Q_Pedidos() override { return pedidos; }
  host::Query& Q_Verifica_Imprime_Dados() override { return imprime_dados; }
  host::Query& Q_SIF() override { return sif; }
  host::ReportComponent& RDprint2() override { return rd2; }
  host::RadioGroup& AdrockRadioGroup1() override { return documento; }
  host::Edit& edSerie() override { return serie; }
  host::Edit& edGrau2() override { return grau2; }
  host::NumEdit& edVias() override { return vias; }
  host::Edit& edGrau1() override { return grau1; }
  host::Edit& edit_notas() override { return notas; }
  host::Edit& edit_consignatario() override { return consignatario; }
  host::Edit& edit_destino() override { return destino; }
  host::CheckBox& CheckBox1() override { return validade; }
  host::TimeEdit& AdrockDateTimeEdit3() override { return hora_lacre; }
  host::Edit& edtPontoEmbarque() override { return ponto; }
  host::Edit& edtMarca() override { return marca; }
  host::Edit& edtEstabelecimentoOrigem() override { return origem; }
  // Not the same edit as edit_remetente below; a test must fill the one its layout reads. The
  // embarcador pair is split likewise.
  host::Edit& edtRemetente() override { return remetente_split; }
  host::Edit& edtEmbarcador() override { return embarcador_split; }
  host::CheckBox& CheckBox2() override { return desdobramento; }
  host::Edit& EdtSIF() override { return edt_sif; }
  host::Memo& DBMemo1() override { return db_memo; }
  host::Memo& Memo1() override { return memo; }
  host::Edit& edObsGeral() override { return obs_geral; }
  host::Edit& edit_embarcador() override { return embarcador; }
  host::Edit& edit_remetente() override { return remetente; }
  host::DateEdit& edit_data_emissao() override { return data_emissao; }

  // The pointer is into the member string, so the next set of the same value can invalidate it;
  // copy the text to keep it. The setters copy theirs and need a non-null pointer.
  const char* ConsignatarioInicial() const override { return cons_inicial.c_str(); }
  void ConsignatarioInicial(const char* v) override { cons_inicial = v; }
  const char* ConsignatarioAtual() const override { return cons_atual.c_str(); }
  void ConsignatarioAtual(const char* v) override { cons_atual = v; }
  const char* DestinoInicial() const override { return dest_inicial.c_str(); }
  void DestinoInicial(const char* v) override { dest_inicial = v; }
  const char* DestinoAtual() const override { return dest_atual.c_str(); }
  void DestinoAtual(const char* v) override { dest_atual = v; }
  const char* ConsignatarioPrimeiraLinha() const override { return cons_primeira.c_str(); }
  void ConsignatarioPrimeiraLinha(const char* v) override { cons_primeira = v; }
  const char* DestinoPrimeiraLinha() const override { return dest_primeira.c_str(); }
  void DestinoPrimeiraLinha(const char* v) override { dest_primeira = v; }
};

}  // namespace printing_testing
