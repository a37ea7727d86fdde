#include "windows/Kontakt.h"

#include <QCollator>
#include <QKeyEvent>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "core/Platform.h"
#include "ui_Kontakt.h"
#include "windows/NumberFields.h"

namespace {

bool IsForeignChar(QChar c) { return IsDigitChar(c) || c == QLatin1Char('+'); }

}  // namespace

TfrKontakt::TfrKontakt(IContactBook& book, QWidget* parent)
    : QDialog(parent), book_(book), ui(std::make_unique<Ui::TfrKontakt>()) {
  ui->setupUi(this);
  ui->cbPredvolba->addItems(book_.Prefixes());
  for (QLineEdit* field : {ui->eCislo, ui->eMCislo}) field->installEventFilter(this);
  connect(ui->eCislo, &QLineEdit::textChanged, this,
          [this] { FilterField(ui->eCislo, IsDigitChar); });
  connect(ui->eMCislo, &QLineEdit::textChanged, this,
          [this] { FilterField(ui->eMCislo, IsForeignChar); });
  connect(ui->sbEx, &QToolButton::toggled, this, &TfrKontakt::sbExClick);
  connect(ui->bPridat, &QPushButton::clicked, this, &TfrKontakt::bPridatClick);
  connect(ui->bZmazat, &QPushButton::clicked, this, &QDialog::reject);
}

TfrKontakt::~TfrKontakt() = default;

void TfrKontakt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrKontakt::SelectFirstPrefix() { ui->cbPredvolba->setCurrentIndex(0); }

void TfrKontakt::OfferGroup(const QString& group) {
  if (group.isEmpty() || ui->cbSkupina->findText(group, Qt::MatchExactly) >= 0) return;
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  int at = 0;
  while (at < ui->cbSkupina->count() && collator.compare(ui->cbSkupina->itemText(at), group) <= 0)
    ++at;
  const QString typed = ui->cbSkupina->currentText();
  ui->cbSkupina->insertItem(at, group);
  ui->cbSkupina->setEditText(typed);  // the list changes, the text stays
}

void TfrKontakt::FormShow() {
  const std::vector<ListEntry> contacts = book_.Contacts();
  ui->cbSkupina->clear();
  for (const ListEntry& c : contacts)
    if (c.SubItems.size() > 1) OfferGroup(FromCp1250(c.SubItems[1]));

  ui->eCislo->clear();
  ui->eMCislo->clear();
  SelectFirstPrefix();
  ui->sbEx->setChecked(false);
  ui->nCislo->setCurrentIndex(0);

  const bool change = !AddMode && EditIndex >= 0 && EditIndex < static_cast<int>(contacts.size());
  setWindowTitle(change ? QStringLiteral("Upraviť kontakt") : QStringLiteral("Pridať kontakt"));
  ui->bPridat->setText(change ? QStringLiteral("Upraviť") : QStringLiteral("Pridať"));
  if (!change) {
    ui->leMeno->clear();
    ui->cbSkupina->setEditText(QString());
  } else {
    const ListEntry& contact = contacts[static_cast<size_t>(EditIndex)];
    ui->leMeno->setText(FromCp1250(contact.Caption));
    const std::string number = RemoveSpaces(ContactNumber(contact));
    // The first page holds a prefix and six digits; a longer Slovak number (13 characters)
    // opens on the foreign page, where it stays whole.
    const int prefix = number.size() == 10 && IsSlovakMobile(number) && number[0] != '+'
                           ? ui->cbPredvolba->findText(FromCp1250(number.substr(0, 4)))
                           : -1;
    if (prefix >= 0) {
      ui->cbPredvolba->setCurrentIndex(prefix);
      ui->eCislo->setText(FromCp1250(number.substr(4, 6)));
    } else {
      ui->eMCislo->setText(FromCp1250(number));
      ui->sbEx->setChecked(true);
      ui->nCislo->setCurrentIndex(1);
    }
    ui->cbSkupina->setEditText(contact.SubItems.size() > 1 ? FromCp1250(contact.SubItems[1])
                                                           : QString());
  }
  ui->leMeno->setFocus();
}

void TfrKontakt::sbExClick() { ui->nCislo->setCurrentIndex(ui->sbEx->isChecked() ? 1 : 0); }

TContactInput TfrKontakt::Input() const {
  TContactInput input;
  input.Name = ToCp1250(ui->leMeno->text());
  input.Foreign = ui->sbEx->isChecked();
  input.Prefix = ToCp1250(ui->cbPredvolba->currentText());
  input.Number = ToCp1250(input.Foreign ? ui->eMCislo->text() : ui->eCislo->text());
  input.Group = ToCp1250(ui->cbSkupina->currentText());
  return input;
}

void TfrKontakt::bPridatClick() {
  const TContactInput input = Input();
  const std::vector<ListEntry> contacts = book_.Contacts();
  const bool change = !AddMode && EditIndex >= 0 && EditIndex < static_cast<int>(contacts.size());
  if (!AddMode && !change) {  // the contact is gone
    reject();
    return;
  }
  const std::string refusal = CheckContact(contacts, input, change ? EditIndex : -1);
  if (!refusal.empty()) {
    platform::dialogs().message("Poslik", refusal, platform::MsgKind::Plain, platform::Buttons::Ok);
    return;
  }
  if (change) {
    ListEntry contact = contacts[static_cast<size_t>(EditIndex)];
    StoreContact(contact, input);
    book_.SetContact(EditIndex, contact);
  } else {
    ListEntry contact;
    StoreContact(contact, input);
    book_.AddContact(contact);
  }
  if (change || !AddSeveral) {
    accept();
    return;
  }
  // The next contact: name and numbers go, group, page and number mode stay.
  ui->eCislo->clear();
  ui->eMCislo->clear();
  ui->leMeno->clear();
  OfferGroup(FromCp1250(input.Group));
  SelectFirstPrefix();
}

bool TfrKontakt::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == ui->eCislo || watched == ui->eMCislo)) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    return !NumberKeyAccepted(*key, watched == ui->eCislo ? IsDigitChar : IsForeignChar);
  }
  return QDialog::eventFilter(watched, event);
}
