#include "windows/Setup.h"

#include <QKeyEvent>

#include "core/CodePage.h"
#include "core/Platform.h"
#include "store/Profile.h"
#include "ui_Setup.h"
#include "windows/LayoutScale.h"
#include "windows/MainHost.h"
#include "windows/PasswordMask.h"

namespace {

// Sets a flag for the life of the object.
class GuardScope {
 public:
  explicit GuardScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~GuardScope() { flag_ = false; }
  GuardScope(const GuardScope&) = delete;
  GuardScope& operator=(const GuardScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

TfrSetup::TfrSetup(IMainHost& host, QWidget* parent)
    : QDialog(parent), host_(host), ui(std::make_unique<Ui::TfrSetup>()) {
  ui->setupUi(this);
  ScaleFixedSizes(*this);
  for (const TUserAgent& agent : UserAgents)
    ui->cbBrowser->addItem(QString::fromLatin1(agent.name));
  MaskPasswordFields(*this);
  ui->ePort->installEventFilter(this);
  ShowValues(TSetupValues{});

  connect(ui->cbUpdate, &QCheckBox::toggled, this, &TfrSetup::cbUpdateClick);
  connect(ui->ePort, &QLineEdit::textChanged, this, &TfrSetup::ePortChange);
  for (QCheckBox* box : {ui->cbPass, ui->cbTray, ui->cbExit, ui->cbClear, ui->cbProxy})
    connect(box, &QCheckBox::toggled, this, &TfrSetup::UpdateEnabledStates);
  connect(ui->bOK, &QPushButton::clicked, this, [this] {
    if (Save()) accept();
  });
  connect(ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);
  UpdateEnabledStates();
}

TfrSetup::~TfrSetup() = default;

void TfrSetup::Init() { Load(); }

void TfrSetup::Init(const TMemStreamIniFile& doc) { Load(&doc); }

void TfrSetup::Load(const TMemStreamIniFile* doc) {
  if (SaveGuard) return;
  const GuardScope guard(SaveGuard);
  ui->cbPass->setChecked(false);
  if (doc)
    ShowValues(ReadSetup(*doc));
  else
    ShowValues(ReadSetup(*LoadProfile(host_.ProfileName())));
  Apply();
  UpdateEnabledStates();
}

bool TfrSetup::Save() {
  if (SaveGuard) return false;
  const TSetupValues values = Values();
  // A text the profile cannot hold is refused before anything is stored or applied.
  if (const std::string refusal = SetupRefusal(values); !refusal.empty()) {
    platform::dialogs().message("Poslik", refusal, platform::MsgKind::Plain, platform::Buttons::Ok);
    return false;
  }
  const GuardScope guard(SaveGuard);
  ChangeProfile(host_.ProfileName(), [&values](TMemStreamIniFile& doc) {
    WriteSetup(doc, values);
    return true;
  });
  Apply();
  UpdateEnabledStates();
  return true;
}

void TfrSetup::Apply() { host_.ApplySettings(Values()); }

void TfrSetup::ShowValues(const TSetupValues& v) {
  ui->cbUpdate->setChecked(v.Update);
  ui->cbPass->setChecked(v.Security);
  ui->eHeslo->setText(FromCp1250(v.Pass));
  ui->cbTray->setChecked(v.Tray);
  ui->cbMin->setChecked(v.MinToTray);
  ui->cbExit->setChecked(v.ConfirmExit);
  ui->rbAlways->setChecked(v.ConfirmExitAlways);
  ui->rbOnly->setChecked(!v.ConfirmExitAlways);
  ui->cbSend->setChecked(v.ConfirmSend);
  ui->cbMemory->setChecked(v.SMSTextMemory);
  ui->cbMemory2->setChecked(v.SMSNumMemory);
  ui->cbBrowser->setCurrentIndex(UserAgentIndexOf(UserAgentText(v.UserAgentIndex)));
  ui->cbProxy->setChecked(v.Proxy);
  ui->leProxy->setText(FromCp1250(v.ProxyServer));
  ui->ePort->setText(QString::number(v.ProxyPort));
  ui->leUser->setText(FromCp1250(v.ProxyUser));
  ui->lePHeslo->setText(FromCp1250(v.ProxyPass));
  ui->cbHistory->setChecked(v.History);
  ui->cbClear->setChecked(v.AfterSend_Clear);
  ui->cbColor->setChecked(v.AfterSend_Color);
  ui->rbSaveAllways->setChecked(v.SaveAllways);
  ui->rbSaveOnly->setChecked(!v.SaveAllways);
}

TSetupValues TfrSetup::Values() const {
  TSetupValues v;
  v.Update = ui->cbUpdate->isChecked();
  v.Security = ui->cbPass->isChecked();
  v.Pass = ToCp1250(ui->eHeslo->text());
  v.Tray = ui->cbTray->isChecked();
  v.MinToTray = ui->cbMin->isChecked();
  v.ConfirmExit = ui->cbExit->isChecked();
  v.ConfirmExitAlways = ui->rbAlways->isChecked();
  v.ConfirmSend = ui->cbSend->isChecked();
  v.SMSTextMemory = ui->cbMemory->isChecked();
  v.SMSNumMemory = ui->cbMemory2->isChecked();
  v.UserAgentIndex = std::max(0, ui->cbBrowser->currentIndex());
  v.Proxy = ui->cbProxy->isChecked();
  v.ProxyServer = ToCp1250(ui->leProxy->text());
  v.ProxyPort = GetPort();
  v.ProxyUser = ToCp1250(ui->leUser->text());
  v.ProxyPass = ToCp1250(ui->lePHeslo->text());
  v.History = ui->cbHistory->isChecked();
  v.AfterSend_Clear = ui->cbClear->isChecked();
  v.AfterSend_Color = ui->cbColor->isChecked();
  v.SaveAllways = ui->rbSaveAllways->isChecked();
  return v;
}

int TfrSetup::GetPort() const {
  bool ok = false;
  const int port = ui->ePort->text().toInt(&ok);
  return ok ? port : 80;
}

void TfrSetup::UpdateEnabledStates() {
  ui->eHeslo->setEnabled(ui->cbPass->isChecked());
  ui->cbMin->setEnabled(ui->cbTray->isChecked());
  ui->rbOnly->setEnabled(ui->cbExit->isChecked());
  ui->rbAlways->setEnabled(ui->cbExit->isChecked());
  ui->cbColor->setEnabled(!ui->cbClear->isChecked());
  const bool proxy = ui->cbProxy->isChecked();
  for (QWidget* w :
       std::initializer_list<QWidget*>{ui->leProxy, ui->ePort, ui->lPort, ui->leUser, ui->lePHeslo})
    w->setEnabled(proxy);
}

void TfrSetup::cbUpdateClick() {
  if (SaveGuard || !ui->cbUpdate->isChecked()) return;
  host_.StartUpdateCheck();
}

void TfrSetup::ePortChange() {
  const QString text = ui->ePort->text();
  QString digits;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  if (digits != text) ui->ePort->setText(digits);
}

// Keys that type a character are filtered; keys that move, delete forward or belong to the
// dialog (Tab, Return, Escape) type none and pass.
bool TfrSetup::ePortKeyPress(const QKeyEvent& key) {
  if (key.modifiers() & Qt::ControlModifier)
    return key.key() == Qt::Key_C || key.key() == Qt::Key_V || key.key() == Qt::Key_X;
  switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      return true;
    default:
      break;
  }
  const QString text = key.text();
  if (text.isEmpty()) return true;
  return text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
}

void TfrSetup::showEvent(QShowEvent* event) {
  Load();  // the window always opens with the stored state
  QDialog::showEvent(event);
}

// Values abandoned with "Zrušiť", Escape or the close button are put back to the stored
// state, so that nothing but Save ever changes what the program uses.
void TfrSetup::done(int result) {
  if (result == QDialog::Rejected) Load();
  QDialog::done(result);
}

bool TfrSetup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->ePort && event->type() == QEvent::KeyPress &&
      !ePortKeyPress(*static_cast<QKeyEvent*>(event)))
    return true;  // dropped
  return QDialog::eventFilter(watched, event);
}
