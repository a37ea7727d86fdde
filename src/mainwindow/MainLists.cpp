// The main window's three lists: the address book, the history and the templates. Their
// loading and saving, the counter, sorting by the header, the popup menus with their keys,
// reordering by dragging, the previews, saving a template and the contact editor. Using an
// entry in the composer is with the recipients (MainComposer.cpp).
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include "core/CodePage.h"
#include "core/Platform.h"
#include "mainwindow/ListEntries.h"
#include "mainwindow/Main.h"
#include "store/Profile.h"
#include "ui_Main.h"
#include "windows/LayoutScale.h"
#include "windows/SortArrow.h"

namespace {

// When a menu item is enabled as the menu opens.
enum { kAlways, kSelection, kEntries };

constexpr int kLists = 3;
constexpr TListKind kKinds[kLists] = {TListKind::Contacts, TListKind::History,
                                      TListKind::Templates};
// The order in which the lists are loaded and saved.
constexpr int kStoreOrder[kLists] = {2, 1, 0};

std::string T(const char* utf8) { return Utf8ToCp1250(utf8); }

bool AskYesNo(const char* heading, const char* question) {
  return platform::dialogs().message(T(heading), T(question), platform::MsgKind::Question,
                                     platform::Buttons::YesNo) == platform::Answer::Yes;
}

QList<QKeySequence> Keys(std::initializer_list<QKeyCombination> keys) {
  QList<QKeySequence> list;
  for (QKeyCombination k : keys) list.append(QKeySequence(k));
  return list;
}

}  // namespace

// ---- Setting up -----------------------------------------------------------------------------

void TfrMain::SetupLists() {
  // The address book's name column takes the room the number and group leave.
  QHeaderView* contacts = ui->lvAdresar->header();
  contacts->setStretchLastSection(false);
  contacts->setSectionResizeMode(0, QHeaderView::Stretch);
  contacts->resizeSection(1, Scaled(120));
  contacts->resizeSection(2, Scaled(100));
  for (int column : {1, 2})
    ui->lvAdresar->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  ui->lvHistory->header()->resizeSection(0, Scaled(115));
  ui->lvHistory->header()->resizeSection(1, Scaled(80));
  ui->lvHistory->header()->resizeSection(2, Scaled(80));
  ui->lvSablony->header()->resizeSection(0, Scaled(90));

  for (int list = 0; list < kLists; ++list) {
    TListView* view = ListView(list);
    view->SetLook(kKinds[list], [this, list] { return Sort[list].SortColumn; });
    view->header()->setSectionsClickable(true);
    connect(view->header(), &QHeaderView::sectionClicked, this,
            [this, list](int column) { lvColumnClick(list, column); });
    view->setAcceptDrops(true);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& at) { lvContextPopup(list, at); });
  }
  connect(ui->lvAdresar, &QTreeWidget::itemDoubleClicked, this, &TfrMain::miaPouzitKontaktClick);
  connect(ui->lvHistory, &QTreeWidget::itemDoubleClicked, this, &TfrMain::mihPouzitClick);
  connect(ui->lvSablony, &QTreeWidget::itemDoubleClicked, this, &TfrMain::lvSablonyDblClick);
  connect(ui->lvHistory, &QTreeWidget::itemSelectionChanged, this, &TfrMain::lvHistorySelectItem);
  connect(ui->lvSablony, &QTreeWidget::itemSelectionChanged, this, &TfrMain::lvSablonySelectItem);
  connect(ui->bSablona, &QPushButton::clicked, this, &TfrMain::bSablonaClick);

  pmAdresar = new QMenu(this);
  pmAdresar->setObjectName(QStringLiteral("pmAdresar"));
  pmHistory = new QMenu(this);
  pmHistory->setObjectName(QStringLiteral("pmHistory"));
  pmSablony = new QMenu(this);
  pmSablony->setObjectName(QStringLiteral("pmSablony"));
  const auto enter = Keys({Qt::Key_Return, Qt::Key_Enter});
  const auto del = Keys({Qt::Key_Delete});
  const auto ctrlDel = Keys({Qt::CTRL | Qt::Key_Delete});
  AddMenuItem(0, "miaPouzit", "Použiť kontakt(y)", enter, kSelection,
              [this] { miaPouzitKontaktClick(); });
  AddMenuItem(0, "miaPouzitMas", "Pridať kontakt(y) pre hromadnú správu",
              Keys({Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}), kSelection,
              [this] { miaPouzitMasClick(); });
  AddMenuItem(0, "miaPridat", "Pridať", Keys({Qt::CTRL | Qt::Key_A}), kAlways,
              [this] { miaPridatClick(); });
  AddMenuItem(0, "miaPridatViac", "Pridať viac", Keys({Qt::SHIFT | Qt::Key_A}), kAlways,
              [this] { miaPridatViacClick(); });
  AddMenuItem(0, "miaUpravit", "Upraviť", Keys({Qt::CTRL | Qt::Key_U}), kSelection,
              [this] { miaUpravitClick(); });
  pmAdresar->addSeparator();
  AddMenuItem(0, "miaZmazat", "Odstrániť", del, kSelection, [this] { miaZmazatClick(); });
  AddMenuItem(0, "miaVymazat", "Odstrániť všetky kontakty", ctrlDel, kEntries,
              [this] { miaVymazatClick(); });

  AddMenuItem(1, "mihPouzit", "Použiť správu", enter, kSelection, [this] { mihPouzitClick(); });
  pmHistory->addSeparator();
  AddMenuItem(1, "mihZmazat", "Zmazať", del, kSelection, [this] { mihZmazatClick(); });
  AddMenuItem(1, "mihVymazat", "Vymazať celú históriu", ctrlDel, kEntries,
              [this] { mihVymazatClick(); });

  AddMenuItem(2, "misPouzit", "Použiť šablonu", enter, kSelection, [this] { lvSablonyDblClick(); });
  pmSablony->addSeparator();
  AddMenuItem(2, "misZmazat", "Zmazať", del, kSelection, [this] { misZmazatClick(); });
  AddMenuItem(2, "misVymazat", "Vymazať všetky šablóny", ctrlDel, kEntries,
              [this] { misVymazatClick(); });
}

void TfrMain::AddMenuItem(int list, const char* name, const char* caption,
                          const QList<QKeySequence>& keys, int needs, std::function<void()> run) {
  QMenu* menu = list == 0 ? pmAdresar : list == 1 ? pmHistory : pmSablony;
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcuts(keys);
  // The list's key filter runs the keys; the menu only shows them.
  action->setShortcutContext(Qt::WidgetShortcut);
  connect(action, &QAction::triggered, this, [run] { run(); });
  menuItems_[list].push_back({action, needs, std::move(run)});
}

TListView* TfrMain::ListView(int list) const { return static_cast<TListView*>(ListOfPage(list)); }

// ---- Loading, saving, counting --------------------------------------------------------------

void TfrMain::UpdateCount() {
  ui->lCount->setText(
      QStringLiteral("[%1]").arg(ListOfPage(ui->Notebook2->currentIndex())->topLevelItemCount()));
}

void TfrMain::LoadAll(const TMemStreamIniFile& doc) {
  for (int list : kStoreOrder) {
    const std::vector<ListEntry> entries = ReadListEntries(doc, ListSection(kKinds[list]));
    listsStored_[list] = MergeMarks(entries, ListEntryMark);
    listsMerged_[list].reset();
    SetListEntries(ListView(list), entries);
    ListView(list)->MarkStored();
  }
  LookUpRecipientName();
  UpdateCount();
}

void TfrMain::SaveAll(TMemStreamIniFile& doc) {
  // Under the profile's lock: a file as this window last saw it holds the lists as stored.
  const bool fileAsSeen = ProfileStampOf(ProfileName_) == seen_;
  for (int list : kStoreOrder) {
    const char* section = ListSection(kKinds[list]);
    if (!ListView(list)->Changed()) {
      // Nothing of this window's to merge: what is on disk stays and is shown.
      if (!fileAsSeen) listsMerged_[list] = ReadListEntries(doc, section);
      continue;
    }
    const std::vector<ListEntry> stored = ReadListEntries(doc, section);
    std::vector<ListEntry> merged =
        MergeListEntries(listsStored_[list], ListEntries(ListView(list)), stored);
    if (merged != stored) WriteListEntries(doc, section, merged);
    listsMerged_[list] = std::move(merged);
  }
  UpdateCount();
}

bool TfrMain::ListsChanged() const {
  for (int list = 0; list < kLists; ++list)
    if (ListView(list)->Changed()) return true;
  return false;
}

bool TfrMain::StoreProfile(const std::function<void(TMemStreamIniFile&)>& write) {
  if (!profileLoaded_) return false;  // the store has said so when it did not load
  std::optional<TWindowKeys> keys;
  const TChangeOutcome outcome = ChangeProfile(
      ProfileName_,
      [&write, &keys](TMemStreamIniFile& doc) {
        write(doc);
        keys.emplace(doc);
        return true;
      },
      &seen_);
  if (outcome != TChangeOutcome::Failed) windowKeys_ = std::move(keys);
  for (int list = 0; list < kLists; ++list) {
    if (!listsMerged_[list]) continue;
    const std::vector<ListEntry> merged = std::move(*listsMerged_[list]);
    listsMerged_[list].reset();
    if (outcome == TChangeOutcome::Failed) continue;  // still this window's own changes
    listsStored_[list] = MergeMarks(merged, ListEntryMark);
    if (merged != ListEntries(ListView(list)))
      ShowMergedList(list, merged, true);
    else
      ListView(list)->MarkStored();
  }
  return outcome != TChangeOutcome::Failed;
}

// A list that now holds entries of another process; a sorted list stays sorted (a sort that
// moves rows is a change of this window's, stored by the next save). Entries that are the
// stored ones leave the list unchanged since it was stored.
void TfrMain::ShowMergedList(int list, const std::vector<ListEntry>& entries, bool asStored) {
  SetListEntries(ListView(list), entries);
  if (asStored) ListView(list)->MarkStored();
  SortList(list);
  if (list == 0) LookUpRecipientName();
  UpdateCount();
}

void TfrMain::TakeStoredLists(const TMemStreamIniFile& doc) {
  for (int list : kStoreOrder) {
    const std::vector<ListEntry> stored = ReadListEntries(doc, ListSection(kKinds[list]));
    const std::vector<ListEntry> mine = ListEntries(ListView(list));
    const std::vector<ListEntry> merged = MergeListEntries(listsStored_[list], mine, stored);
    // What this window changed and has not stored yet is still its own change.
    listsStored_[list] = MergeMarks(stored, ListEntryMark);
    if (merged != mine)
      ShowMergedList(list, merged, merged == stored);
    else if (merged == stored)
      ListView(list)->MarkStored();
  }
}

// The contact whose number, in its display form, is the single-recipient number.
void TfrMain::LookUpRecipientName() {
  const std::string digits = ToCp1250(ui->eCislo->text());
  auto piece = [&](size_t from) { return from < digits.size() ? digits.substr(from, 3) : ""; };
  const std::string shown =
      ToCp1250(ui->cbPredvolba->currentText()) + " " + piece(0) + " " + piece(3);
  ShowContactWhere([&](const std::string& number) { return number == shown; });
}

void TfrMain::SaveAllPlus() {
  StoreProfile([this](TMemStreamIniFile& doc) { SaveAll(doc); });
}

void TfrMain::ListChanged() {
  UpdateCount();
  if (settings_.SaveAllways) SaveAllPlus();
}

// ---- Sorting --------------------------------------------------------------------------------

void TfrMain::SortList(int list) {
  const TSortState s = Sort[list];
  if (s.SortColumn < 0) return;
  TListView* view = ListView(list);
  ReorderRows(view, SortedOrder(ListEntries(view), kKinds[list], s.SortColumn, s.SortAscending));
}

void TfrMain::UpdateSortArrows(int list) {
  TListView* view = ListView(list);
  const TSortState s = Sort[list];
  for (int column = 0; column < view->columnCount(); ++column)
    SetSortArrow(view, column,
                 column != s.SortColumn ? saNone
                 : s.SortAscending      ? saAscending
                                        : saDescending);
  view->viewport()->update();  // the sort column's cells are shaded darker
}

void TfrMain::lvColumnClick(int list, int column) {
  TListView* view = ListView(list);
  for (int c = 0; c < view->columnCount(); ++c) SetSortArrow(view, c, saNone);
  TSortState& s = Sort[list];
  s.SortAscending = !s.SortAscending;
  if (column != s.SortColumn) {
    s.SortColumn = column;
    // The history's date column starts with the newest send.
    s.SortAscending = !(kKinds[list] == TListKind::History && column == 0);
  }
  UpdateSortArrows(list);
  SortList(list);
}

// ---- Menus and keys -------------------------------------------------------------------------

void TfrMain::lvContextPopup(int list, const QPoint& at) {
  TListView* view = ListView(list);
  const bool selected = !SelectedRows(view).empty();
  const bool entries = view->topLevelItemCount() > 0;
  for (const TMenuItem& item : menuItems_[list])
    item.Action->setEnabled(item.Needs == kAlways || (item.Needs == kSelection && selected) ||
                            (item.Needs == kEntries && entries));
  QMenu* menu = list == 0 ? pmAdresar : list == 1 ? pmHistory : pmSablony;
  menu->popup(view->viewport()->mapToGlobal(at));
}

bool TfrMain::ListEvent(QObject* watched, QEvent* event) {
  for (int list = 0; list < kLists; ++list) {
    TListView* view = ListView(list);
    if (watched == view && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      const QKeyCombination pressed(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
      for (const TMenuItem& item : menuItems_[list]) {
        for (const QKeySequence& k : item.Action->shortcuts()) {
          if (k[0] != pressed) continue;
          item.Run();
          return true;
        }
      }
      return false;
    }
    if (watched != view->viewport()) continue;
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    AnswerDrop(drop, lvDragOver(list, drop->source()),
               [&] { lvDragDrop(list, view->itemAt(drop->position().toPoint())); });
    return true;
  }
  return false;
}

// ---- Dragging within a list -----------------------------------------------------------------

bool TfrMain::lvDragOver(int list, const QObject* source) const {
  return source && source == ListView(list);
}

void TfrMain::lvDragDrop(int list, QTreeWidgetItem* target) {
  TListView* view = ListView(list);
  const std::vector<int> selected = SelectedRows(view);
  if (selected.empty()) return;
  const int k = target ? view->indexOfTopLevelItem(target) : -1;
  std::vector<size_t> left, moved;
  for (size_t row = 0, next = 0; row < static_cast<size_t>(view->topLevelItemCount()); ++row) {
    const bool taken = next < selected.size() && static_cast<size_t>(selected[next]) == row;
    (taken ? moved : left).push_back(row);
    if (taken) ++next;
  }
  // The rows go before the row that stands at the target's place once they are out.
  const size_t at = k < 0 || static_cast<size_t>(k) >= left.size() ? left.size() : size_t(k);
  std::vector<size_t> order(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(at));
  order.insert(order.end(), moved.begin(), moved.end());
  order.insert(order.end(), left.begin() + static_cast<std::ptrdiff_t>(at), left.end());
  ReorderRows(view, order);
  Sort[list].SortColumn = -1;
  UpdateSortArrows(list);
}

// ---- Previews -------------------------------------------------------------------------------

namespace {

// The preview shows the text of the first selected entry, when it has one.
void ShowPreview(QPlainTextEdit* memo, const QTreeWidget* list, size_t textIndex) {
  memo->clear();
  const QTreeWidgetItem* item = FirstSelected(list);
  if (!item) return;
  const ListEntry& entry = ListItemEntry(item);
  if (textIndex < entry.SubItems.size()) SetMemoText(memo, entry.SubItems[textIndex]);
}

}  // namespace

void TfrMain::lvHistorySelectItem() { ShowPreview(ui->mHistory, ui->lvHistory, 2); }

void TfrMain::lvSablonySelectItem() { ShowPreview(ui->mSablony, ui->lvSablony, 0); }

// ---- Templates ------------------------------------------------------------------------------

void TfrMain::bSablonaClick() {
  auto refuse = [](const char* text) {
    platform::dialogs().message("Poslik", T(text), platform::MsgKind::Plain, platform::Buttons::Ok);
  };
  if (ui->mSprava->toPlainText().isEmpty()) {
    refuse("Je potrebné zadať minimálne text správy!");
    return;
  }
  const std::string text = MessageText();
  const std::string digits = ToCp1250(ui->eCislo->text());
  const std::string numbers =
      DisplayNumbers(IsBulk()         ? ToCp1250(ui->eMCislo->text())
                     : digits.empty() ? std::string()
                                      : ToCp1250(ui->cbPredvolba->currentText()) + digits);
  for (const ListEntry& t : ListEntries(ui->lvSablony)) {
    if (t.Caption == numbers && !t.SubItems.empty() && t.SubItems[0] == text) {
      refuse("Takáto šablóna už existuje!");
      return;
    }
  }
  ui->lvSablony->insertTopLevelItem(0, NewListItem({numbers, {text}}));
  SortList(2);
  WideWindow(ui->lSablony);
  ListChanged();
}

// ---- Deleting -------------------------------------------------------------------------------

void TfrMain::DeleteEntries(int list, bool all, const char* heading, const char* question) {
  if (!AskYesNo(heading, question)) return;
  TListView* view = ListView(list);
  if (all) {
    view->clear();
  } else {
    const std::vector<int> selected = SelectedRows(view);
    if (selected.empty()) return;
    std::vector<size_t> kept;
    for (size_t row = 0, next = 0; row < static_cast<size_t>(view->topLevelItemCount()); ++row) {
      if (next < selected.size() && static_cast<size_t>(selected[next]) == row)
        ++next;
      else
        kept.push_back(row);
    }
    ReorderRows(view, kept);
  }
  ListChanged();
}

void TfrMain::mihZmazatClick() {
  DeleteEntries(1, false, "Odstránenie položiek histórie",
                "Naozaj chcete odstrániť označené položky histórie ?");
}

void TfrMain::mihVymazatClick() {
  DeleteEntries(1, true, "Odstránenie histórie", "Naozaj chcete odstrániť celú históriu ?");
}

void TfrMain::misZmazatClick() {
  DeleteEntries(2, false, "Odstránenie šablón", "Naozaj chcete odstrániť vyznačené šablony ?");
}

void TfrMain::misVymazatClick() {
  DeleteEntries(2, true, "Odstránenie šablón", "Naozaj chcete odstrániť všetky šablóny ?");
}

void TfrMain::miaZmazatClick() {
  DeleteEntries(0, false, "Odstránenie kontaktov", "Naozaj chcete odstrániť označené kontakty ?");
}

void TfrMain::miaVymazatClick() {
  DeleteEntries(0, true, "Odstránenie kontaktov", "Naozaj chcete odstrániť všetky kontakty ?");
}

// ---- The contact editor ---------------------------------------------------------------------

void TfrMain::RunContactEditor(bool addMode, bool several) {
  int index = -1;
  if (!addMode) {
    const std::vector<int> selected = SelectedRows(ui->lvAdresar);
    if (selected.empty()) return;
    index = selected.front();
  }
  {
    TfrKontakt frKontakt(*this, this);
    frKontakt.AddMode = addMode;
    frKontakt.AddSeveral = several;
    frKontakt.EditIndex = index;
    runModal_(frKontakt);
  }
  SortList(0);
  if (settings_.SaveAllways) SaveAllPlus();
}

void TfrMain::miaPridatClick() { RunContactEditor(true, false); }

void TfrMain::miaPridatViacClick() { RunContactEditor(true, true); }

void TfrMain::miaUpravitClick() { RunContactEditor(false, false); }

std::vector<ListEntry> TfrMain::Contacts() const { return ListEntries(ui->lvAdresar); }

void TfrMain::AddContact(const ListEntry& contact) {
  ui->lvAdresar->addTopLevelItem(NewListItem(contact));
  UpdateCount();
}

void TfrMain::SetContact(int index, const ListEntry& contact) {
  if (QTreeWidgetItem* item = ui->lvAdresar->topLevelItem(index)) SetListItem(item, contact);
  UpdateCount();
}

QStringList TfrMain::Prefixes() const {
  QStringList prefixes;
  for (int i = 0; i < ui->cbPredvolba->count(); ++i) prefixes.append(ui->cbPredvolba->itemText(i));
  return prefixes;
}
