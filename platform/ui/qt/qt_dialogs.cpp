/*
 * Builds each dialog on the stack from its request, runs it with exec and translates the outcome.
 * The input, file and print dialogs write to the caller's data only after acceptance, so
 * cancelling leaves it untouched. The message box has no such refusal: it ends in a modal result
 * whichever way it closes. The print dialog only collects settings and prints nothing.
 */
#include "platform/ui/qt/qt_dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <vector>

#include "platform/ui/qt/mirror.h"

namespace ui::qt {
namespace {

// Ties a button's flag to its caption. The order of the table is the order in which buttons are
// added, and so also decides which one counts as first.
struct BoxButton {
  MsgDlgButtons button;
  const char* caption;
};

// In the order the original runtime laid them out, with its captions.
const BoxButton kButtons[] = {
    {mbYes, "&Yes"},       {mbNo, "&No"},        {mbOK, "OK"},           {mbCancel, "Cancel"},
    {mbAbort, "&Abort"},   {mbRetry, "&Retry"},  {mbIgnore, "&Ignore"},  {mbAll, "&All"},
    {mbNoToAll, "N&o to All"}, {mbYesToAll, "Yes to &All"}, {mbHelp, "&Help"}, {mbClose, "&Close"},
};

QMessageBox::Icon IconOf(MsgDlgType t) {
  switch (t) {
    case MsgDlgType::Warning: return QMessageBox::Warning;
    case MsgDlgType::Error: return QMessageBox::Critical;
    case MsgDlgType::Information: return QMessageBox::Information;
    case MsgDlgType::Confirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int RunMessageBox(const MessageRequest& r, const std::string& app_title) {
  QMessageBox box;
  box.setIcon(IconOf(r.type));
  box.setWindowTitle(ToQString(r.caption.empty() ? app_title : r.caption));
  box.setText(ToQString(r.text));
  box.setTextFormat(Qt::PlainText);
  // A request without buttons would leave a box with no known answer, so it gets OK.
  const MsgDlgButtons buttons = r.buttons ? r.buttons : mbOK;
  std::vector<std::pair<QPushButton*, int>> made;
  QPushButton* def = nullptr;
  for (const BoxButton& b : kButtons) {
    if (!(buttons & b.button)) continue;
    // All buttons share one role, which keeps Qt from regrouping them by role.
    QPushButton* p = box.addButton(QString::fromUtf8(b.caption), QMessageBox::ActionRole);
    const int result = ButtonResult(b.button);
    made.emplace_back(p, result);
    // With default_result 0 the first button made is the default. Otherwise it is the one with
    // that result, and if none has it the choice is left to Qt.
    if (!def && (r.default_result == 0 || r.default_result == result)) def = p;
  }
  if (def) box.setDefaultButton(def);
  int cancel = mrCancel;
  // Only the first of the three that is present counts. For Yes and No, Escape answers as No; for
  // Abort, Retry and Ignore none matches, so no escape button is set and mrCancel stays as the
  // fallback.
  for (MsgDlgButtons c : {mbCancel, mbNo, mbOK}) {
    if (!(buttons & c)) continue;
    cancel = ButtonResult(c);
    for (auto& [p, result] : made)
      if (result == cancel) box.setEscapeButton(p);
    break;
  }
  box.exec();
  for (auto& [p, result] : made)
    if (box.clickedButton() == p) return result;
  return cancel;
}

bool RunInputBox(const InputRequest& r, std::string& value) {
  QInputDialog d;
  d.setWindowTitle(ToQString(r.caption));
  d.setLabelText(ToQString(r.prompt));
  d.setTextValue(ToQString(value));
  d.setTextEchoMode(r.password ? QLineEdit::Password : QLineEdit::Normal);
  if (d.exec() != QDialog::Accepted) return false;
  value = FromQString(d.textValue());
  return true;
}

std::string QtFileFilter(const std::string& filter) {
  const QStringList parts = ToQString(filter).split('|');
  QStringList out;
  // Parts are taken in pairs, and a last name without patterns is dropped: "A|*.x;*.y|B" gives "A
  // (*.x *.y)". Semicolons become spaces because Qt separates patterns that way.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    out << parts[i] + " (" + patterns + ")";
  }
  return FromQString(out.join(";;"));
}

bool RunFileDialog(FileDialogRequest& r) {
  QFileDialog d;
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setWindowTitle(ToQString(r.title));
  d.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a name that does not exist yet, while opening requires an existing file.
  d.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!r.filter.empty()) d.setNameFilter(ToQString(QtFileFilter(r.filter)));
  QString ext = ToQString(r.default_ext);
  // ".xls" becomes "xls", and a lone "." leaves nothing to set.
  if (ext.startsWith('.')) ext.remove(0, 1);
  if (!ext.isEmpty()) d.setDefaultSuffix(ext);
  if (!r.initial_dir.empty()) d.setDirectory(ToQString(r.initial_dir));
  if (!r.file_name.empty()) d.selectFile(ToQString(r.file_name));
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
  r.file_name = FromQString(d.selectedFiles().first());
  return true;
}

bool RunPrintDialog(PrintDialogRequest& r) {
  QDialog d;
  d.setWindowTitle(QObject::tr("Print"));
  auto* form = new QFormLayout(&d);
  auto* printer = new QLineEdit(ToQString(r.printer), &d);
  auto* copies = new QSpinBox(&d);
  // Spin boxes clamp what they are given, so a request for 5000 copies shows 999, and accepting
  // writes 999 back.
  copies->setRange(1, 999);
  copies->setValue(std::max(1, r.copies));
  auto* from = new QSpinBox(&d);
  auto* to = new QSpinBox(&d);
  from->setRange(0, 9999);
  to->setRange(0, 9999);
  from->setValue(r.from_page);
  to->setValue(r.to_page);
  form->addRow(QObject::tr("&Printer:"), printer);
  form->addRow(QObject::tr("&Copies:"), copies);
  form->addRow(QObject::tr("&From page:"), from);
  form->addRow(QObject::tr("&To page:"), to);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  form->addRow(buttons);
  if (d.exec() != QDialog::Accepted) return false;
  r.printer = FromQString(printer->text());
  r.copies = copies->value();
  r.from_page = from->value();
  r.to_page = to->value();
  return true;
}

}  // namespace ui::qt
