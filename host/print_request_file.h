// The print request file: what the user typed into a certificate window, as
// an INI file the host reads before it calls a printing entry point.
//
//   [Window]                 ; the window's edits and memos by component name
//   Edit2=FRIGORIFICO BOA CARNE LTDA
//   Edit3="PLACA: ABC-1234"   ; quotes keep outer blanks
//   Memo1.1=first line of the observation
//   Memo1.2=second line       ; Memo1.1, Memo1.2, ...: its hard lines in order
//   Memo1.Width=72           ; the memo's word wrap, in characters (72)
//   [Product 1]              ; the product lines, in file order
//   DESCRICAO=CARNE BOVINA CONGELADA
//   PESO=1234.5              ; '.' or ',' before the decimals, no thousands
//   VOLUME=48
//   NATUREZA=CAIXAS
//   [RDprint1]               ; page set-up of a report component, by setting name
//   TamanhoQteLinhas=44
//
// An edit left out keeps the window's default. Everything is checked before
// the window changes: an unknown section, key or component, a value that
// does not parse, a missing or unreadable file throw std::runtime_error
// naming the file, the section and the key.
#pragma once

#include <string>

namespace host {

class StandAloneWindow;
class CertificateWindow;
struct CertificateRequest;

// Fills the stand-alone window from the file; the component set-up is
// applied to the window's components.
void ReadStandAloneRequest(const std::string& path, StandAloneWindow& window);

// The certificate window's request:
//
//   [Window]                 ; text edits by name (edSerie, edit_notas, EdtSIF, ...),
//   edVias=3                 ; the copies, CheckBox1=0|1, CheckBox2=0|1,
//   AdrockDateTimeEdit3=14:30 ; the sealing time, edit_data_emissao=20/02/2024,
//   Memo1.1=...              ; Memo1's lines and Memo1.Width as above
//   [Request]
//   Romaneio=101             ; the load list
//   Pedidos=501,502          ; the orders chosen in DBGrid2
//   Documento=1              ; 0 transit guide, 1 certificate, 2 additional certificate
//   NumeroDocumento=4711     ; and DeslocamentoColuna, VarianteFormulario
//
// The same checks as the stand-alone request; the load list and at least one
// order are required. The window and `request` change only when all is well.
void ReadCertificateRequest(const std::string& path, CertificateWindow& window, CertificateRequest& request);

// A number as a request file writes it, or false.
bool ParseRequestNumber(const std::string& text, double& value);

}  // namespace host
