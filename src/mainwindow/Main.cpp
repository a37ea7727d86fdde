#include "mainwindow/Main.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QLockFile>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"
#include "core/Platform.h"
#include "core/Version.h"
#include "demo/Demo.h"
#include "flow/Connection.h"
#include "flow/Updater.h"
#include "gateways/Registry.h"
#include "mainwindow/ListEntries.h"
#include "mainwindow/MainWidgets.h"
#include "store/Accounts.h"
#include "store/Profile.h"
#include "store/WindowState.h"
#include "ui_Main.h"
#include "windows/About.h"
#include "windows/LayoutScale.h"
#include "windows/SMSAccounts.h"
#include "windows/Setup.h"
#include "windows/Upgrade.h"

const char* const kMainCaption = kVersionText;

namespace {

constexpr int kMinWideWidth = 665;
constexpr int kExtraMinWidth = 385;  // the extended window's share of the minimum wide width
constexpr int kMinHeightReserve = 115;

// A demo says so in the caption, before the profile's name.
QString Caption() {
  return QString::fromUtf8(kMainCaption) +
         (TDemo::Running() ? QStringLiteral(" – demo") : QString());
}

// The stand-in for the system-wide named mutex "Poslik": a lock file in the user's runtime
// folder that exists while a main window does. A stale one (its process is gone) is taken over.
std::unique_ptr<QLockFile> CreateInstanceLock() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  auto lock = std::make_unique<QLockFile>(QDir(dir).filePath(QStringLiteral("Poslik.lock")));
  lock->tryLock(0);  // not owned: a lock held by another start is simply left to it
  return lock;
}

}  // namespace

TfrMain::TfrMain(bool logging, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrMain>()) {
  ui->setupUi(this);
  ScaleFixedSizes(*this);
  setObjectName(QStringLiteral("frMain"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  FormCreate(logging);
}

TfrMain::~TfrMain() {
  // A check still running uses the HTTP engine and would call back into this window: it
  // reports to nobody now, and ends before the engine goes.
  for (const QPointer<TUpdater>& updater : updaters_)
    if (updater) updater->OnDone = nullptr;
  WaitForUpdaters(Config::instance().intValue("ConnectTimeout") +
                  Config::instance().intValue("ReadTimeout"));
}

void TfrMain::FormCreate(bool logging) {
  mutex_ = CreateInstanceLock();
  net_ = std::make_unique<TNetEngine>(DataDir(), logging);
  frKonta_ = std::make_unique<TfrKonta>(*this, this);
  frSetup_ = std::make_unique<TfrSetup>(*this, this);

  SetupToolbar();
  setWindowIcon(AppIcon());
  TrayIcon = new QSystemTrayIcon(TrayImage(), this);
  TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
  connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) TrayIconClick();
  });
  SetCaption(Caption());

  // The panels above the message, plus room for the message and the buttons.
  const int panels = ui->pToolbar->sizeHint().height() + ui->pKonto->sizeHint().height() +
                     ui->pSpravaHeader->sizeHint().height() + ui->pCislo->sizeHint().height() +
                     ui->pCounter->sizeHint().height();
  setMinimumHeight(std::max(panels + Scaled(kMinHeightReserve), layout()->minimumSize().height()));

  SetupLists();
  ui->Notebook2->setCurrentIndex(0);
  MarkHeaderLabel(0);
  ui->Notebook->setCurrentIndex(0);
  currentType_ = 0;

  ui->cbList->setItemDelegate(new TAccountItemDelegate(
      [](const QModelIndex& index) {
        const auto engine = FindEngine(index.data(Qt::UserRole).value<TPKonto>().TypeID);
        return engine ? WinColor(engine->GetBackColor()) : QColor();
      },
      ui->cbList));
  connect(ui->cbList, &QComboBox::currentIndexChanged, this, [this] { cbListChange(); });

  flow_ = std::make_unique<TSendFlow>(*this);
  // Changes that poslik-cli makes to the open profile show without a restart. Saves come in
  // bursts (lock file, temporary file, rename): one look after the burst.
  watcher_ = new QFileSystemWatcher(this);
  lookTimer_ = new QTimer(this);
  lookTimer_->setSingleShot(true);
  lookTimer_->setInterval(50);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, lookTimer_, qOverload<>(&QTimer::start));
  connect(lookTimer_, &QTimer::timeout, this, &TfrMain::LookAtProfile);
  ConnectComposer();
  ConnectRecipients();
  connect(ui->bStav, &QPushButton::clicked, this, &TfrMain::bStavClick);
  connect(ui->bOdoslat, &QPushButton::clicked, this, &TfrMain::bOdoslatClick);
  connect(ui->bZrusit, &QPushButton::clicked, this, &TfrMain::bZrusitClick);
  connect(ui->bOK, &QPushButton::clicked, this, &TfrMain::bOKClick);

  connect(ui->tbSwitch, &QToolButton::clicked, this, &TfrMain::tbSwitchClick);
  connect(ui->tbSetup, &QToolButton::clicked, this, &TfrMain::tbSetupClick);
  connect(ui->bUpravit, &QPushButton::clicked, this, &TfrMain::bUpravitClick);
  connect(ui->tbAbout, &QToolButton::clicked, this, &TfrMain::sbAboutClick);
  connect(ui->tbExport, &QToolButton::clicked, this, &TfrMain::tbExportClick);
  connect(ui->tbExtra, &QToolButton::clicked, this, [this] { WideWindow(ui->tbExtra); });
  for (TClickLabel* label : {ui->lAdresar, ui->lHistoria, ui->lSablony})
    connect(label, &TClickLabel::clicked, this, [this, label] { WideWindow(label); });
}

void TfrMain::SetupToolbar() {
  QStyle* s = style();
  ui->tbSwitch->setIcon(s->standardIcon(QStyle::SP_DirHomeIcon));
  ui->tbExport->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
  ui->tbSetup->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
  ui->tbAbout->setIcon(s->standardIcon(QStyle::SP_MessageBoxInformation));
  ui->sbVymazatc->setIcon(s->standardIcon(QStyle::SP_LineEditClearButton));
  ui->sbVymazat->setIcon(s->standardIcon(QStyle::SP_LineEditClearButton));
  ui->tbEx->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
  ShowExtraWindow(false);

  // Window-wide keys; each runs what its toolbar button runs.
  const struct {
    QKeySequence key;
    QToolButton* button;
  } keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), ui->tbSwitch},
              {QKeySequence(Qt::CTRL | Qt::Key_N), ui->tbSetup},
              {QKeySequence(Qt::CTRL | Qt::Key_E), ui->tbExport},
              {QKeySequence(Qt::Key_F1), ui->tbAbout}};
  for (const auto& k : keys) {
    auto* shortcut = new QShortcut(k.key, this);
    shortcut->setObjectName(QStringLiteral("sc") + k.button->objectName());
    connect(shortcut, &QShortcut::activated, k.button, &QToolButton::click);
  }
  // Enter on a focused button presses it, as Space does.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);
  // Escape on a result returns to the composer, as "OK" does.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), ui->pgStav);
  escape->setObjectName(QStringLiteral("scEscape"));
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, [this] {
    if (ui->bOK->isEnabled()) bOKClick();
  });
}

void TfrMain::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  TrayIcon->setToolTip(caption);
}

bool TfrMain::HoldsInstanceLock() const { return mutex_ && mutex_->isLocked(); }

QComboBox* TfrMain::AccountCombo() { return ui->cbList; }

int TfrMain::ComposerWidth() const {
  const QMargins m = layout()->contentsMargins();
  return ui->pLeft->maximumWidth() + m.left() + m.right();
}

bool TfrMain::IsNarrow() const { return width() == ComposerWidth(); }

void TfrMain::MainAppStart(std::unique_ptr<TMemStreamIniFile> opened) {
  SetCaption(Caption() + QStringLiteral(" [profil: ") + FromCp1250(ProfileName_) +
             QStringLiteral("]"));
  // The file's state before it is read: a change made while it is read shows as a change.
  seen_ = ProfileStampOf(ProfileName_);
  const std::unique_ptr<TMemStreamIniFile> doc =
      opened ? std::move(opened) : LoadProfile(ProfileName_);
  profileLoaded_ = !doc->LoadFailed();
  windowKeys_.emplace(*doc);
  ConvertSetup(*doc);

  const TWindowState state = ReadWindowState(*doc);
  // Stored sizes are in the design's units; the window fits into the screen it opens on.
  wideWidth_ = Scaled(std::max(kMinWideWidth, state.FormWidth));
  if (state.Adresar)
    SetWide();
  else
    SetNarrow();
  resize(width(), Scaled(state.FormHeight));
  if (state.FormLeft && state.FormTop) move(*state.FormLeft, *state.FormTop);
  FitIntoScreen(*this);

  frKonta_->Init(*doc);

  if (state.LongSMS.value_or(true)) ui->cbDlha->setChecked(true);
  if (state.SMSNum) ui->eCislo->setText(FromCp1250(*state.SMSNum));
  if (state.SMSText) SetMemoText(ui->mSprava, *state.SMSText);

  const int prefix = state.Operator;
  ui->cbPredvolba->setCurrentIndex(prefix >= 0 && prefix < ui->cbPredvolba->count() ? prefix : 0);
  // Single-recipient mode.
  ui->nCislo->setCurrentIndex(0);
  ui->tbEx->setChecked(false);

  LoadAll(*doc);
  // The conversion reaches the file; a profile that needed none is not written.
  if (doc->Changed()) StoreProfile([](TMemStreamIniFile& stored) { ConvertSetup(stored); });
  if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
  watcher_->addPath(GetProfilesDir());

  ShowExtraWindow(!IsNarrow());
  frSetup_->Init(*doc);
  mSpravaChange();
  if (settings_.Update) StartUpdateCheck();
}

void TfrMain::LookAtProfile() {
  if (!profileLoaded_) return;
  const TProfileStamp now = ProfileStampOf(ProfileName_);
  if (now == seen_ || now.Size < 0) return;
  seen_ = now;
  const std::unique_ptr<TMemStreamIniFile> doc = LoadProfileQuietly(ProfileName_);
  if (doc->LoadFailed()) return;  // being replaced, or damaged: the next save will tell
  windowKeys_.emplace(*doc);
  TakeStoredLists(*doc);
  frKonta_->TakeStored(*doc);
}

void TfrMain::SetAccounts(const std::vector<TPKonto>& accounts, const std::string& selected) {
  FillAccountCombo(*ui->cbList, accounts, selected);
  AccountsChanged(!accounts.empty());
}

std::string TfrMain::SelectedAccountName() const { return ToCp1250(ui->cbList->currentText()); }

void TfrMain::AccountsChanged(bool anyAccount) {
  ui->bStav->setEnabled(anyAccount);
  ui->bOdoslat->setEnabled(anyAccount);
  cbListChange();
}

void TfrMain::ApplySettings(const TSetupValues& values) {
  settings_ = values;
  TrayIcon->setVisible(values.Tray);
  minToTray_ = values.Tray && values.MinToTray;
  ApplyConnection(*net_, values);
}

void TfrMain::StartUpdateCheck() { DownLoadNewVersion(); }

void TfrMain::DownLoadNewVersion() {
  if (!IsOnline()) return;
  std::erase_if(updaters_, [](const QPointer<TUpdater>& updater) { return updater.isNull(); });
  try {
    auto* updater = new TUpdater(*net_);
    updater->OnDone = [this](TUpdater* sender, bool success, const std::string& reply) {
      OnUpdaterDone(sender, success, reply);
    };
    updaters_.emplace_back(updater);
    updater->Start();
  } catch (...) {
    // A check that cannot be started is no news for the user.
  }
}

void TfrMain::OnUpdaterDone(TUpdater*, bool success, const std::string& reply) {
  if (!success) return;
  const std::optional<TNewRelease> release = ReadUpdateDescription(reply);
  if (!release) return;
  TfrUpgrade frUpgrade(this);
  frUpgrade.ShowRelease(*release);
  runModal_(frUpgrade);
}

// Without an account nothing of the last one's type stays: no type, no Telekom options, the
// counters of no gateway.
void TfrMain::ShowNoAccount() {
  currentType_ = -1;
  currentEngine_.reset();
  ui->lTypKonta->clear();
  for (QWidget* w : {static_cast<QWidget*>(ui->cbFlash), static_cast<QWidget*>(ui->cbDorucenka),
                     static_cast<QWidget*>(ui->cbArchived), static_cast<QWidget*>(ui->lEZK)})
    w->setVisible(false);
  RefreshRecipientLabel();
  cbDlhaClick();
}

void TfrMain::cbListChange() {
  const int index = ui->cbList->currentIndex();
  if (index < 0) {
    ShowNoAccount();
    return;
  }
  const TPKonto account = ui->cbList->itemData(index).value<TPKonto>();
  currentType_ = account.TypeID;
  currentEngine_ = FindEngine(account.TypeID);
  if (!currentEngine_) return;  // the accounts manager lists only accounts with an engine
  const ISMSEngine& engine = *currentEngine_;
  ui->lTypKonta->setText(QStringLiteral("[") + FromCp1250(engine.GetName()) + QStringLiteral("]"));

  ui->cbFlash->setVisible(engine.CanFlash());
  ui->cbFlash->setChecked(ui->cbFlash->isChecked() && engine.CanFlash());
  const bool telekom = account.TypeID == gwTelekom;
  ui->cbDorucenka->setVisible(telekom);
  ui->cbArchived->setVisible(telekom);
  ui->lEZK->setVisible(telekom);
  ui->cbDlha->setVisible(engine.CanLongSMS());
  ui->cbDlha->setChecked(ui->cbDlha->isChecked() && engine.CanLongSMS());
  RefreshRecipientLabel();
  if (!ui->cbFlash->isEnabled()) ui->cbDlha->setEnabled(true);
  cbDlhaClick();
}

void TfrMain::LiftWidthLimits() {
  setMinimumWidth(0);
  setMaximumWidth(QWIDGETSIZE_MAX);
}

void TfrMain::SetWide() {
  LiftWidthLimits();
  ui->pExt->show();
  resize(wideWidth_, height());
  setMinimumWidth(ComposerWidth() + Scaled(kExtraMinWidth));
}

void TfrMain::SetNarrow() {
  LiftWidthLimits();
  ui->pExt->hide();
  resize(ComposerWidth(), height());
  setFixedWidth(ComposerWidth());
}

void TfrMain::ShowExtraWindow(bool shown) {
  ui->tbExtra->setChecked(shown);
  ui->tbExtra->setIcon(style()->standardIcon(shown ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight));
  ui->tbExtra->setToolTip(shown ? QStringLiteral("Skryť rozšírené okno")
                                : QStringLiteral("Zobraziť rozšírené okno"));
}

void TfrMain::WideWindow(QObject* sender) {
  LiftWidthLimits();
  if (sender == ui->tbExtra) {
    if (IsNarrow()) {
      SetWide();
    } else {
      wideWidth_ = width();
      SetNarrow();
    }
    ShowExtraWindow(!IsNarrow());
    return;
  }
  const int page = sender == ui->lAdresar ? 0 : sender == ui->lHistoria ? 1 : 2;
  ui->Notebook2->setCurrentIndex(page);
  if (IsNarrow()) SetWide();
  // A label on a wide window leaves its width alone; the limits go back as they were.
  setMinimumWidth(ComposerWidth() + Scaled(kExtraMinWidth));
  ShowExtraWindow(true);
  MarkHeaderLabel(page);
  UpdateCount();
}

void TfrMain::MarkHeaderLabel(int page) {
  TClickLabel* const labels[] = {ui->lAdresar, ui->lHistoria, ui->lSablony};
  for (int i = 0; i < 3; ++i) {
    QFont f = labels[i]->font();
    f.setPointSize(i == page ? 9 : 7);
    labels[i]->setFont(f);
  }
}

QTreeWidget* TfrMain::ListOfPage(int page) const {
  switch (page) {
    case 1:
      return ui->lvHistory;
    case 2:
      return ui->lvSablony;
    default:
      return ui->lvAdresar;
  }
}

void TfrMain::SaveState(bool withLongSMS) {
  if (!IsNarrow()) wideWidth_ = width();
  TWindowState state;
  state.Adresar = ui->tbExtra->isChecked();
  if (ui->cbList->count() > 0) state.Konto = SelectedAccountName();
  state.Operator = ui->cbPredvolba->currentIndex();
  state.FormWidth = Unscaled(wideWidth_);
  state.FormHeight = Unscaled(height());
  state.FormLeft = x();
  state.FormTop = y();
  if (settings_.SMSNumMemory) state.SMSNum = ToCp1250(ui->eCislo->text());
  if (settings_.SMSTextMemory) state.SMSText = MemoText(ui->mSprava);
  if (withLongSMS) state.LongSMS = ui->cbDlha->isChecked();
  // Nothing to store: the file is as this window last saw it, and holds these lists and keys.
  if (!ListsChanged() && windowKeys_ && windowKeys_->Hold(state) &&
      ProfileStampOf(ProfileName_) == seen_)
    return;
  StoreProfile([this, &state](TMemStreamIniFile& doc) {
    SaveAll(doc);
    WriteWindowState(doc, state);
  });
}

void TfrMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitIntoScreen(*this);
}

void TfrMain::closeEvent(QCloseEvent* event) {
  bool close = true;
  if (settings_.ConfirmExit &&
      (settings_.ConfirmExitAlways || !ui->mSprava->toPlainText().isEmpty())) {
    close = platform::dialogs().message(
                Utf8ToCp1250("Ukončenie programu"), Utf8ToCp1250("Určite chcete ukončiť program"),
                platform::MsgKind::Question, platform::Buttons::YesNo) == platform::Answer::Yes;
  }
  SaveState(true);
  if (close)
    event->accept();
  else
    event->ignore();
}

void TfrMain::tbSwitchClick() {
  SaveState(false);
  TfrProfile dialog(this);
  if (!runProfileDialog_(dialog)) return;
  ProfileName_ = dialog.SelectedProfile();
  MainAppStart();
}

void TfrMain::bUpravitClick() { runModal_(*frKonta_); }

void TfrMain::tbSetupClick() { runModal_(*frSetup_); }

void TfrMain::sbAboutClick() {
  TfrAbout frAbout(this);
  runModal_(frAbout);
}

void TfrMain::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Hide the taskbar entry only while the tray icon can bring the window back.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && minToTray_ &&
      TrayIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable())
    QTimer::singleShot(0, this, &QWidget::hide);
}

void TfrMain::TrayIconClick() {
  if (isVisible() && !isMinimized()) {
    showMinimized();
  } else {
    BringToFront();
  }
}

void TfrMain::BringToFront() {
  if (isMinimized() || !isVisible()) showNormal();
  raise();
  activateWindow();
}
