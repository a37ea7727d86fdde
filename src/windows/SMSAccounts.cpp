#include "windows/SMSAccounts.h"

#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "core/Platform.h"
#include "gateways/Registry.h"
#include "store/Merge.h"
#include "store/Profile.h"
#include "store/WindowState.h"
#include "ui_SMSAccounts.h"
#include "windows/LayoutScale.h"
#include "windows/MainHost.h"
#include "windows/PasswordMask.h"
#include "windows/SMSAccountDetail.h"
#include "windows/SortArrow.h"
#include "windows/WinColors.h"

namespace {

constexpr int kRecordRole = Qt::UserRole;
constexpr int kColumns = 3;

QString TypeName(int typeId) {
  const auto engine = FindEngine(typeId);
  return engine ? FromCp1250(engine->GetName()) : QString();
}

// Selects in combo the item whose text equals text without regard to letter case, else the
// first item.

}  // namespace

TfrKonta::TfrKonta(IMainHost& host, QWidget* parent)
    : QDialog(parent), host_(host), ui(std::make_unique<Ui::TfrKonta>()) {
  ui->setupUi(this);
  ScaleFixedSizes(*this);
  FormCreate();
}

TfrKonta::~TfrKonta() = default;

void TfrKonta::FormCreate() {
  sortColumn_ = -1;
  sortAscending_ = false;
  collator_.setCaseSensitivity(Qt::CaseSensitive);

  for (const auto& engine : EngineRegistry())
    ui->cbTyp->addItem(FromCp1250(engine->GetName()), engine->GetTypeID());

  QTreeWidget* list = ui->lvKonta;
  for (int column = 0; column < kColumns; ++column)
    list->setColumnWidth(column, Scaled(column == 2 ? 190 : 140));
  list->header()->setSectionsClickable(true);
  list->header()->setSortIndicatorShown(false);
  list->installEventFilter(this);
  list->viewport()->installEventFilter(this);
  MaskPasswordFields(*this);
  QPalette warning = ui->lUpozornenie->palette();
  warning.setColor(QPalette::WindowText, Qt::red);
  ui->lUpozornenie->setPalette(warning);

  connect(ui->cbTyp, &QComboBox::currentIndexChanged, this, &TfrKonta::cbTypChange);
  connect(list, &QTreeWidget::itemSelectionChanged, this, &TfrKonta::lvKontaSelectItem);
  connect(list->header(), &QHeaderView::sectionClicked, this, &TfrKonta::lvKontaColumnClick);
  connect(ui->bPridat, &QPushButton::clicked, this, &TfrKonta::bPridatClick);
  connect(ui->bZmenit, &QPushButton::clicked, this, &TfrKonta::bZmenitClick);
  connect(ui->bZmazat, &QPushButton::clicked, this, &TfrKonta::bZmazatClick);
  connect(ui->bPodrobnosti, &QPushButton::clicked, this, &TfrKonta::bPodrobnostiClick);
  connect(ui->bOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrKonta::Init() { Init(*LoadProfile(host_.ProfileName())); }

void TfrKonta::Init(const TMemStreamIniFile& doc) {
  ui->cbTyp->setCurrentIndex(0);
  cbTypChange();
  LoadList(doc);
}

void TfrKonta::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TfrKonta::FormClose() { SaveList(); }

// --- records and rows ---

QTreeWidgetItem* TfrKonta::SelectedRow() const {
  const QList<QTreeWidgetItem*> rows = ui->lvKonta->selectedItems();
  return rows.isEmpty() ? nullptr : rows.first();
}

TPKonto TfrKonta::RecordOf(const QTreeWidgetItem* row) {
  return row->data(0, kRecordRole).value<TPKonto>();
}

std::vector<TPKonto> TfrKonta::Accounts() const {
  std::vector<TPKonto> accounts;
  for (int i = 0; i < ui->lvKonta->topLevelItemCount(); ++i)
    accounts.push_back(RecordOf(ui->lvKonta->topLevelItem(i)));
  return accounts;
}

// The row carries its record; the password lives only there, never in a column.
void TfrKonta::ShowRow(QTreeWidgetItem* row, const TPKonto& account) {
  row->setText(0, FromCp1250(account.Name));
  row->setText(1, FromCp1250(account.Login));
  row->setText(2, TypeName(account.TypeID));
  row->setData(0, kRecordRole, QVariant::fromValue(account));
  PaintRow(row);
}

void TfrKonta::AddRow(const TPKonto& account) {
  auto* row = new QTreeWidgetItem();
  row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
  ShowRow(row, account);
  ui->lvKonta->addTopLevelItem(row);
}

void TfrKonta::ClearKonta() { ui->lvKonta->clear(); }

// --- the profile ---

void TfrKonta::LoadList() { LoadList(*LoadProfile(host_.ProfileName())); }

void TfrKonta::LoadList(const TMemStreamIniFile& doc) {
  ClearKonta();
  const std::vector<TPKonto> accounts = ReadAccounts(doc);
  for (const TPKonto& account : accounts) AddRow(account);
  if (QTreeWidgetItem* first = ui->lvKonta->topLevelItem(0)) first->setSelected(true);
  loaded_ = MergeMarks(accounts, AccountMark);
  loadFailed_ = doc.LoadFailed();
  host_.SetAccounts(accounts, ReadWindowState(doc).Konto.value_or(""));
}

// This window's changes go into the accounts as the file holds them now: what another
// process added, changed or removed meanwhile stays, and nothing is written when nothing
// changed. A profile that did not load is never written.
void TfrKonta::SaveList() {
  std::vector<TPKonto> accounts = Accounts();
  if (!loadFailed_) {
    std::vector<TPKonto> merged = accounts;
    const TChangeOutcome outcome = ChangeProfile(host_.ProfileName(), [&](TMemStreamIniFile& doc) {
      const std::vector<TPKonto> stored = ReadAccounts(doc);
      merged = MergeAccounts(loaded_, accounts, stored);
      if (merged != stored) WriteAccounts(doc, merged);
      return true;
    });
    if (outcome != TChangeOutcome::Failed) {
      loaded_ = MergeMarks(merged, AccountMark);
      if (merged != accounts) ShowAccounts(merged);
      accounts = std::move(merged);
    }
  }
  host_.SetAccounts(accounts, host_.SelectedAccountName());
}

void TfrKonta::TakeStored(const TMemStreamIniFile& doc) {
  if (loadFailed_ || doc.LoadFailed()) return;
  const std::vector<TPKonto> stored = ReadAccounts(doc);
  const std::vector<TPKonto> accounts = Accounts();
  const std::vector<TPKonto> merged = MergeAccounts(loaded_, accounts, stored);
  // What this window changed and has not stored yet is still its own change.
  loaded_ = MergeMarks(stored, AccountMark);
  if (merged == accounts) return;
  ShowAccounts(merged);
  host_.SetAccounts(merged, host_.SelectedAccountName());
}

// Refills the list, keeping the selected account selected.
void TfrKonta::ShowAccounts(const std::vector<TPKonto>& accounts) {
  const QTreeWidgetItem* selected = SelectedRow();
  const std::string name = selected ? RecordOf(selected).Name : std::string();
  const QSignalBlocker quiet(ui->lvKonta);  // the edits keep what the user typed
  ClearKonta();
  for (const TPKonto& account : accounts) {
    AddRow(account);
    if (!name.empty() && account.Name == name)
      ui->lvKonta->topLevelItem(ui->lvKonta->topLevelItemCount() - 1)->setSelected(true);
  }
}

// --- the account type ---

void TfrKonta::cbTypChange() {
  const auto engine = FindEngine(ui->cbTyp->currentData().toInt());
  if (!engine) return;
  TfSMSAccountDetail* detail = ui->fDetail;
  detail->SetTitle(FromCp1250(engine->GetName()));
  detail->SetDescription(FromCp1250(engine->GetDescription()));
  detail->SetInfo(FromCp1250(engine->GetInfo()));
  detail->SetWebSite(FromCp1250(engine->GetWebSite()));
  detail->SetAccentColor(engine->GetColor());
  detail->SetBackColor(engine->GetBackColor());
}

void TfrKonta::bPodrobnostiClick() {
  const bool show = ui->fDetail->isHidden();
  ui->fDetail->setHidden(!show);
  ui->bPodrobnosti->setText(show ? QStringLiteral("Skryť podrobnosti")
                                 : QStringLiteral("Zobraziť podrobnosti"));
  adjustSize();
}

// --- editing ---

void TfrKonta::lvKontaSelectItem() {
  const QTreeWidgetItem* row = SelectedRow();
  if (!row) return;
  const TPKonto account = RecordOf(row);
  ui->leVMeno->setText(FromCp1250(account.Name));
  ui->lePMeno->setText(FromCp1250(account.Login));
  ui->lePHeslo->setText(FromCp1250(account.Password));
  const int type = ui->cbTyp->findData(account.TypeID);
  if (type >= 0) ui->cbTyp->setCurrentIndex(type);
  cbTypChange();
}

TPKonto TfrKonta::RecordFromEdits() const {
  TPKonto account;
  account.Name = ToCp1250(ui->leVMeno->text());
  account.Login = ToCp1250(ui->lePMeno->text());
  account.Password = ToCp1250(ui->lePHeslo->text());
  account.TypeID = ui->cbTyp->currentData().toInt();
  return account;
}

void TfrKonta::ShowMessage(const std::string& text) {
  platform::dialogs().message("Poslik", text, platform::MsgKind::Plain, platform::Buttons::Ok);
}

// The shared checks (which trim the name and login as they will be stored); a refused entry
// gets the focus. A row may keep its own name.
bool TfrKonta::Accepted(TPKonto& account, QTreeWidgetItem* row) {
  const int except = row ? ui->lvKonta->indexOfTopLevelItem(row) : -1;
  const TAccountRefusal refusal = CheckAccount(Accounts(), account, except);
  if (refusal.Message.empty()) return true;
  ShowMessage(refusal.Message);
  using F = TAccountRefusal::Field;
  switch (refusal.Focus) {
    case F::Name:
      ui->leVMeno->setFocus();
      break;
    case F::Login:
      ui->lePMeno->setFocus();
      break;
    case F::Password:
      ui->lePHeslo->setFocus();
      break;
    case F::None:
      break;
  }
  return false;
}

void TfrKonta::ResetEdits() {
  ui->leVMeno->clear();
  ui->lePMeno->clear();
  ui->lePHeslo->clear();
  ui->cbTyp->setCurrentIndex(0);
  cbTypChange();
}

void TfrKonta::bPridatClick() {
  TPKonto account = RecordFromEdits();
  if (!Accepted(account, nullptr)) return;
  AddRow(account);
  ResetEdits();
  SaveList();
}

void TfrKonta::bZmenitClick() {
  QTreeWidgetItem* row = SelectedRow();
  if (!row) return;
  TPKonto account = RecordFromEdits();
  if (!Accepted(account, row)) return;
  ShowRow(row, account);
  ResetEdits();
  SaveList();
  ui->lvKonta->viewport()->update();
}

// The list would select the neighbour of a deleted row while the fields stay empty, and a
// second Delete would take that account without a word: after a delete no row is selected.
void TfrKonta::bZmazatClick() {
  QTreeWidgetItem* row = SelectedRow();
  if (!row) return;
  {
    const QSignalBlocker quiet(ui->lvKonta);
    delete row;
    ui->lvKonta->clearSelection();
    ui->lvKonta->setCurrentItem(nullptr);
  }
  ResetEdits();
  SaveList();
}

// --- sorting ---

void TfrKonta::UpdateSortArrows() {
  for (int column = 0; column < kColumns; ++column) {
    const int direction =
        column != sortColumn_ ? saNone : (sortAscending_ ? saAscending : saDescending);
    SetSortArrow(ui->lvKonta, column, direction);
  }
}

int TfrKonta::lvKontaCompare(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const {
  const int order = collator_.compare(a->text(sortColumn_), b->text(sortColumn_));
  const int sign = (order > 0) - (order < 0);
  return sortAscending_ ? sign : -sign;
}

void TfrKonta::lvKontaColumnClick(int column) {
  sortAscending_ = !sortAscending_;
  if (column != sortColumn_) {
    sortColumn_ = column;
    sortAscending_ = true;
  }
  UpdateSortArrows();

  QTreeWidget* list = ui->lvKonta;
  QTreeWidgetItem* selected = SelectedRow();
  QList<QTreeWidgetItem*> rows;
  while (list->topLevelItemCount() > 0) rows.append(list->takeTopLevelItem(0));
  std::stable_sort(rows.begin(), rows.end(),
                   [this](const auto* a, const auto* b) { return lvKontaCompare(a, b) < 0; });
  {
    const QSignalBlocker quiet(list);  // the selection is only put back
    list->addTopLevelItems(rows);
    if (selected) selected->setSelected(true);
  }
  UpdateRowColors();
}

// --- drag and drop ---

bool TfrKonta::lvKontaDragOver(const QObject* source) const { return source == ui->lvKonta; }

void TfrKonta::lvKontaDragDrop(QTreeWidgetItem* target) {
  QTreeWidget* list = ui->lvKonta;
  QTreeWidgetItem* dragged = SelectedRow();
  if (!dragged) return;
  const int from = list->indexOfTopLevelItem(dragged);
  const int onto = target ? list->indexOfTopLevelItem(target) : -1;
  if (dragged != target) {
    list->takeTopLevelItem(from);
    // With the dragged row taken out, the target's former index lies directly after the
    // target when the row came from above it, and directly before it when from below.
    if (onto < 0)
      list->addTopLevelItem(dragged);
    else
      list->insertTopLevelItem(onto, dragged);
  }
  list->setCurrentItem(dragged);
  sortColumn_ = -1;
  UpdateSortArrows();
  UpdateRowColors();
}

// --- drawing ---

// The row's cells in its type's colour: darker in the sorted column, lighter elsewhere.
void TfrKonta::PaintRow(QTreeWidgetItem* row) const {
  const auto engine = FindEngine(RecordOf(row).TypeID);
  if (!engine) return;
  const TColor back = engine->GetBackColor();
  for (int column = 0; column < kColumns; ++column) {
    const TColor shade = column == sortColumn_ ? DarkenColor(back, 3) : LightenColor(back, 10);
    row->setBackground(column, WinColor(shade));
  }
}

void TfrKonta::UpdateRowColors() {
  for (int i = 0; i < ui->lvKonta->topLevelItemCount(); ++i) PaintRow(ui->lvKonta->topLevelItem(i));
}

// --- events of the list ---

bool TfrKonta::eventFilter(QObject* watched, QEvent* event) {
  QTreeWidget* list = ui->lvKonta;
  if (watched == list && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    bZmazatClick();
    return true;
  }
  if (watched == list->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (lvKontaDragOver(drag->source()))
          drag->acceptProposedAction();
        else
          drag->ignore();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!lvKontaDragOver(drop->source())) {
          drop->ignore();
          return true;
        }
        lvKontaDragDrop(list->itemAt(drop->position().toPoint()));
        // A copy action keeps the view from removing the dragged row after the drop.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}
