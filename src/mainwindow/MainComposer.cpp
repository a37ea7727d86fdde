// The main window's composer and recipient fields.
#include <QApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "core/IsmsGate.h"
#include "flow/Composer.h"
#include "mainwindow/ListEntries.h"
#include "mainwindow/Main.h"
#include "mainwindow/MainWidgets.h"
#include "store/Accounts.h"
#include "ui_Main.h"
#include "windows/NumberFields.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Puts to into the memo in place of from, keeping caret and selection. Equal lengths (the
// usual case: letters swapped for letters) change only the characters that differ.
void ReplaceKeepingCaret(QPlainTextEdit* memo, const QString& from, const QString& to) {
  const QTextCursor before = memo->textCursor();
  const int anchor = before.anchor(), position = before.position();
  if (from.size() == to.size()) {
    QTextCursor edit(memo->document());
    edit.beginEditBlock();
    for (qsizetype i = 0; i < from.size();) {
      if (from[i] == to[i]) {
        ++i;
        continue;
      }
      qsizetype end = i;
      while (end < from.size() && from[end] != to[end]) ++end;
      edit.setPosition(static_cast<int>(i));
      edit.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
      edit.insertText(to.mid(i, end - i));
      i = end;
    }
    edit.endEditBlock();
  } else {
    memo->setPlainText(to);
  }
  const int last = static_cast<int>(to.size());
  QTextCursor after(memo->document());
  after.setPosition(std::min(anchor, last));
  after.setPosition(std::min(position, last), QTextCursor::KeepAnchor);
  memo->setTextCursor(after);
}

// A core text's plain letters, as the memo shows them.
QString Stripped(const QString& shown) { return FromCp1250(RemoveDiacritics(ToCp1250(shown))); }

bool IsBulkChar(QChar c) {
  return IsDigitChar(c) || c == QLatin1Char('+') || c == QLatin1Char(',');
}

}  // namespace

// ---- The composer -------------------------------------------------------------------------

void TfrMain::ConnectComposer() {
  connect(ui->mSprava->document(), &QTextDocument::contentsChange, this,
          [this](int position, int, int added) {
            lastEdit_ = {position, added};
          });
  connect(ui->mSprava, &QPlainTextEdit::textChanged, this, &TfrMain::mSpravaChange);
  // The previews of the history and the templates refresh the counters too.
  connect(ui->mHistory, &QPlainTextEdit::textChanged, this, &TfrMain::mSpravaChange);
  connect(ui->mSablony, &QPlainTextEdit::textChanged, this, &TfrMain::mSpravaChange);
  connect(ui->cbDlha, &QCheckBox::toggled, this, &TfrMain::cbDlhaClick);
  connect(ui->cbFlash, &QCheckBox::toggled, this, &TfrMain::cbFlashClick);
  connect(ui->sbVymazat, &QToolButton::clicked, this, &TfrMain::bVymazatClick);
  connect(ui->bHust, &QPushButton::clicked, this, &TfrMain::bHustClick);
  ui->mSprava->installEventFilter(this);
  ui->mSprava->viewport()->installEventFilter(this);
  ui->mSprava->setAcceptDrops(true);
}

void TfrMain::SetMessage(const std::string& text) {
  QScopedValueRollback guard(settingMessage_, true);
  SetMemoText(ui->mSprava, text);
}

std::string TfrMain::MessageText() const { return MemoText(ui->mSprava); }

// A memo with a maximum length refuses what would exceed it: the end of the insertion goes.
void TfrMain::EnforceMessageLimit() {
  if (settingMessage_) return;
  QTextDocument* doc = ui->mSprava->document();
  const int length = doc->characterCount() - 1;
  const int excess = length - maxLength_;
  if (excess <= 0) return;
  const int end = std::min(lastEdit_.position + lastEdit_.added, length);
  const int cut = std::min({excess, lastEdit_.added, end});
  if (cut <= 0) return;
  QTextCursor c(doc);
  c.setPosition(end - cut);
  c.setPosition(end, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  ui->mSprava->setTextCursor(c);
}

void TfrMain::RestoreMessageColor() {
  const QColor normal = QApplication::palette(ui->mSprava).color(QPalette::Text);
  if (ui->mSprava->palette().color(QPalette::Text) == normal) return;
  QPalette p = ui->mSprava->palette();
  p.setColor(QPalette::Text, normal);
  ui->mSprava->setPalette(p);
}

void TfrMain::mSpravaChange() {
  if (inMessageChange_) return;  // our own edits below
  QScopedValueRollback guard(inMessageChange_, true);
  EnforceMessageLimit();
  // An edit is held to the limit once; later runs (and our own edits) do not cut again.
  const auto forgetEdit = qScopeGuard([this] { lastEdit_ = {}; });
  ui->bHust->setText(U("Zhustiť text"));
  RestoreMessageColor();

  const QString shown = ui->mSprava->toPlainText();
  const QString plain = Stripped(shown);
  if (plain != shown) ReplaceKeepingCaret(ui->mSprava, shown, plain);

  const TComposerCounters c = ComposerCounters(
      {currentEngine_.get(), FromWidgetText(plain), maxLength_, ui->cbDlha->isChecked(), IsBulk(),
       ToCp1250(ui->eMCislo->text()), ToCp1250(ui->cbPredvolba->currentText())});
  for (QWidget* w : {static_cast<QWidget*>(ui->bHust), static_cast<QWidget*>(ui->bSablona),
                     static_cast<QWidget*>(ui->sbVymazat)})
    w->setEnabled(c.Length > 0);
  ui->lSMS->setText(FromCp1250(c.SmsLabel));
  ui->lZnaky->setText(FromCp1250(c.CharsLabel));
  ui->lEZK->setText(FromCp1250(c.TzkLabel));
  if (!IsBulk()) {
    ui->iOperator->setPixmap(OperatorLogoPixmap(c.Logo));
    ui->iOperator->setProperty("logo", static_cast<int>(c.Logo));
  }
}

void TfrMain::cbDlhaClick() {
  const ISMSEngine* engine = currentEngine_.get();
  if (ui->cbDlha->isChecked()) {
    ui->cbFlash->setEnabled(false);
    ui->cbFlash->setChecked(false);
  } else {
    ui->cbFlash->setEnabled(engine && engine->CanFlash());
  }
  maxLength_ = MessageLimit(engine, ui->cbFlash->isChecked(), ui->cbDlha->isChecked());
  std::string text = MessageText();
  if (CutToLimit(text, maxLength_)) SetMessage(text);
  mSpravaChange();
}

void TfrMain::cbFlashClick() {
  if (ui->cbFlash->isChecked()) ui->cbDlha->setChecked(false);
  ui->cbDlha->setEnabled(!ui->cbFlash->isChecked());
  cbDlhaClick();
  mSpravaChange();
}

void TfrMain::bVymazatClick() {
  SetMessage({});
  RestoreMessageColor();
}

void TfrMain::bHustClick() {
  if (ui->bHust->text() == U("Vrátiť späť")) {
    ui->bHust->setText(U("Zhustiť text"));
    SetMessage(undoText_);
    undoText_.clear();
    return;
  }
  undoText_ = JoinLines(MessageText());
  SetMessage(Squeeze(undoText_));
  ui->bHust->setText(U("Vrátiť späť"));
}

void TfrMain::GreyMessage() {
  QPalette p = ui->mSprava->palette();
  p.setColor(QPalette::Text, QColor(128, 128, 128));
  ui->mSprava->setPalette(p);
}

void TfrMain::ClearMessage() { SetMessage({}); }

bool TfrMain::mSpravaDragOver(const QObject* source) const {
  return source && (source == ui->lvHistory || source == ui->lvSablony);
}

void TfrMain::mSpravaDragDrop(const QObject* source) {
  if (source == ui->lvHistory)
    mihPouzitClick();
  else if (source == ui->lvSablony)
    lvSablonyDblClick();
}

// ---- The recipients -------------------------------------------------------------------------

void TfrMain::ConnectRecipients() {
  connect(ui->eCislo, &QLineEdit::textChanged, this, &TfrMain::eCisloChange);
  connect(ui->eMCislo, &QLineEdit::textChanged, this, &TfrMain::eMCisloChange);
  connect(ui->cbPredvolba, &QComboBox::currentIndexChanged, this, &TfrMain::cbPredvolbaChange);
  connect(ui->iOperator, &TClickLabel::clicked, this, &TfrMain::iOperatorClick);
  connect(ui->sbVymazatc, &QToolButton::clicked, this, &TfrMain::bVymazatCClick);
  connect(ui->tbEx, &QToolButton::clicked, this, &TfrMain::sbExClick);
  for (QWidget* w : {static_cast<QWidget*>(ui->eCislo), static_cast<QWidget*>(ui->eMCislo),
                     static_cast<QWidget*>(ui->cbPredvolba)}) {
    w->installEventFilter(this);
    w->setAcceptDrops(true);
  }
}

bool TfrMain::IsBulk() const { return ui->nCislo->currentIndex() == 1; }

TRecipientFields TfrMain::Recipients() const {
  return {IsBulk(), ToCp1250(ui->cbPredvolba->currentText()), ToCp1250(ui->eCislo->text()),
          ToCp1250(ui->eMCislo->text())};
}

TSendOptions TfrMain::SendOptions() const {
  return {!ui->cbFlash->isHidden() && ui->cbFlash->isChecked(),
          !ui->cbArchived->isHidden() && ui->cbArchived->isChecked(),
          !ui->cbDorucenka->isHidden() && ui->cbDorucenka->isChecked()};
}

// Which keys the number fields take: digits (and "+" and "," in the bulk field, but no "," at
// the start or after another), Backspace, Ctrl+A, C, V and X; keys that type nothing pass.
bool TfrMain::KeyAccepted(QObject* field, const QKeyEvent& key) const {
  return NumberKeyAccepted(key, [&](QChar c) {
    if (field == ui->eCislo) return IsDigitChar(c);
    if (!IsBulkChar(c)) return false;
    if (c != QLatin1Char(',')) return true;
    const int caret = ui->eMCislo->cursorPosition();
    return caret > 0 && ui->eMCislo->text()[caret - 1] != QLatin1Char(',');
  });
}

void TfrMain::ShowContactWhere(const std::function<bool(const std::string&)>& matches) {
  ui->lAdresat->clear();
  for (const ListEntry& contact : ListEntries(ui->lvAdresar)) {
    if (contact.SubItems.empty() || contact.SubItems[0].empty()) continue;  // no number
    if (matches(contact.SubItems[0])) {
      ui->lAdresat->setText(FromCp1250(contact.Caption));
      return;
    }
  }
}

void TfrMain::RefreshRecipientLabel() {
  if (IsBulk()) {
    const std::string bulk = ToCp1250(ui->eMCislo->text());
    ShowContactWhere([&](const std::string& n) { return RemoveSpaces(n) == bulk; });
  } else {
    const std::string number =
        ToCp1250(ui->cbPredvolba->currentText()) + ToCp1250(ui->eCislo->text());
    ShowContactWhere([&](const std::string& n) { return RemoveSpaces(n) == number; });
  }
}

void TfrMain::eCisloChange() {
  FilterField(ui->eCislo, IsDigitChar);
  ui->sbVymazatc->setEnabled(!ui->eCislo->text().isEmpty() || !ui->eMCislo->text().isEmpty());
  const std::string number =
      ToCp1250(ui->cbPredvolba->currentText()) + ToCp1250(ui->eCislo->text());
  ShowContactWhere([&](const std::string& n) { return RemoveSpaces(n) == number; });
}

void TfrMain::eMCisloChange() {
  FilterField(ui->eMCislo, IsBulkChar);
  ui->sbVymazatc->setEnabled(!ui->eCislo->text().isEmpty() || !ui->eMCislo->text().isEmpty());
  const std::string bulk = ToCp1250(ui->eMCislo->text());
  ShowContactWhere([&](const std::string& n) { return RemoveSpaces(n) == bulk; });
  mSpravaChange();
}

void TfrMain::cbPredvolbaChange() {
  LookUpRecipientName();
  mSpravaChange();
}

void TfrMain::SelectPrefix(int index) {
  if (ui->cbPredvolba->currentIndex() == index)
    cbPredvolbaChange();
  else
    ui->cbPredvolba->setCurrentIndex(index);  // runs cbPredvolbaChange
}

void TfrMain::iOperatorClick() {
  SelectPrefix((ui->cbPredvolba->currentIndex() + 1) % ui->cbPredvolba->count());
}

void TfrMain::bVymazatCClick() {
  SelectPrefix(0);
  ui->eCislo->clear();
  ui->eMCislo->clear();
}

void TfrMain::sbExClick() {
  bVymazatCClick();
  const bool toBulk = !IsBulk();
  ui->nCislo->setCurrentIndex(toBulk ? 1 : 0);
  ui->tbEx->setChecked(toBulk);
  mSpravaChange();
}

bool TfrMain::eCisloDragOver(const QObject* source) const {
  return source && source == ui->lvAdresar;
}

void TfrMain::eCisloDragDrop(const QObject* source) {
  if (eCisloDragOver(source)) miaPouzitKontaktClick();
}

// ---- Using a contact, a history entry or a template ---------------------------------------

// A single number that starts with one of the prefixes goes into the single-recipient
// fields; anything else, or several numbers, into the bulk field.
void TfrMain::UseRecipients(const std::string& numbers) {
  bVymazatCClick();
  const int prefix = numbers.size() >= 4 && numbers.find(',') == std::string::npos
                         ? ui->cbPredvolba->findText(FromCp1250(numbers.substr(0, 4)))
                         : -1;
  if (prefix >= 0) {
    // The number after its prefix (the display form puts blanks in it).
    ui->eCislo->setText(FromCp1250(RemoveSpaces(numbers.substr(4))));
    SelectPrefix(prefix);
    ui->nCislo->setCurrentIndex(0);
    ui->tbEx->setChecked(false);
  } else {
    ui->eMCislo->setText(FromCp1250(RemoveSpaces(numbers)));
    ui->nCislo->setCurrentIndex(1);
    ui->tbEx->setChecked(true);
  }
  mSpravaChange();
}

void TfrMain::miaPouzitKontaktClick() {
  const QList<QTreeWidgetItem*> selected = ui->lvAdresar->selectedItems();
  if (selected.size() > 1) {
    miaPouzitMasClick();
    return;
  }
  if (selected.size() != 1) return;
  const ListEntry contact = ListItemEntry(selected[0]);
  UseRecipients(contact.SubItems.empty() ? std::string() : contact.SubItems[0]);
}

void TfrMain::miaPouzitMasClick() {
  if (ui->lvAdresar->selectedItems().isEmpty()) return;
  ui->eCislo->clear();
  std::string bulk = ToCp1250(ui->eMCislo->text());
  for (int i = 0; i < ui->lvAdresar->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = ui->lvAdresar->topLevelItem(i);
    if (!item->isSelected()) continue;
    const ListEntry contact = ListItemEntry(item);
    if (!bulk.empty() && bulk.back() != ',') bulk += ',';
    bulk += RemoveSpaces(contact.SubItems.empty() ? std::string() : contact.SubItems[0]);
  }
  ui->eMCislo->setText(FromCp1250(bulk));
  ui->eMCislo->end(false);
  ui->nCislo->setCurrentIndex(1);
  ui->tbEx->setChecked(true);
  mSpravaChange();
}

void TfrMain::mihPouzitClick() {
  const QTreeWidgetItem* item = FirstSelected(ui->lvHistory);
  if (!item) return;
  const ListEntry entry = ListItemEntry(item);
  if (entry.SubItems.size() < 3) return;
  ui->cbDlha->setChecked(true);
  SetMessage(entry.SubItems[2]);
  const QString account = FromCp1250(entry.SubItems[1]);
  for (int i = 0; i < ui->cbList->count(); ++i) {
    if (ui->cbList->itemText(i).compare(account, Qt::CaseInsensitive) != 0) continue;
    if (ui->cbList->currentIndex() == i)
      cbListChange();
    else
      ui->cbList->setCurrentIndex(i);  // runs cbListChange
    break;
  }
  UseRecipients(entry.SubItems[0]);
}

void TfrMain::lvSablonyDblClick() {
  const QTreeWidgetItem* item = FirstSelected(ui->lvSablony);
  if (!item) return;
  const ListEntry entry = ListItemEntry(item);
  if (entry.SubItems.empty()) return;
  ui->cbDlha->setChecked(true);
  SetMessage(entry.SubItems[0]);
  UseRecipients(entry.Caption);
}

// ---- Keys and drops -------------------------------------------------------------------------

bool TfrMain::eventFilter(QObject* watched, QEvent* event) {
  if (ListEvent(watched, event)) return true;
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == ui->mSprava)  // no line break can be typed
      return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == ui->eCislo || watched == ui->eMCislo) return !KeyAccepted(watched, *key);
    return false;
  }
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QWidget::eventFilter(watched, event);
  const bool onMessage = watched == ui->mSprava->viewport() || watched == ui->mSprava;
  const bool onNumber =
      watched == ui->eCislo || watched == ui->eMCislo || watched == ui->cbPredvolba;
  if (!onMessage && !onNumber) return QWidget::eventFilter(watched, event);
  auto* drop = static_cast<QDropEvent*>(event);
  const QObject* source = drop->source();
  AnswerDrop(drop, onMessage ? mSpravaDragOver(source) : eCisloDragOver(source), [&] {
    if (onMessage)
      mSpravaDragDrop(source);
    else
      eCisloDragDrop(source);
  });
  return true;
}
