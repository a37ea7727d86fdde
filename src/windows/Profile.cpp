#include "windows/Profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCollator>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <cerrno>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "core/Platform.h"
#include "core/PrivateFiles.h"
#include "store/Profile.h"
#include "ui_Profile.h"
#include "windows/LayoutScale.h"
#include "windows/PasswordMask.h"

using platform::Buttons;
using platform::MsgKind;

namespace {

// Heights of the action page: two fields for creating and renaming, one otherwise.
constexpr int kTallPage = 106;
constexpr int kShortPage = 68;

std::string TrimmedText(const std::string& s) { return std::string(TrimBlanks(s)); }

// The typed text trimmed as TrimmedText trims its Windows-1250 form.
QString TrimmedQText(const QString& s) {
  qsizetype begin = 0, end = s.size();
  while (begin < end && s[begin].unicode() <= u' ') ++begin;
  while (end > begin && s[end - 1].unicode() <= u' ') --end;
  return s.mid(begin, end - begin);
}

void Say(const char* heading, const char* text, MsgKind kind) {
  platform::dialogs().message(Utf8ToCp1250(heading), Utf8ToCp1250(text), kind, Buttons::Ok);
}

// The picture beside the fields: a person's outline in the palette's highlight colour.
QPixmap ProfilePicture(const QPalette& palette) {
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = palette.color(QPalette::Highlight);
  p.setPen(QPen(c.darker(130), 1.5));
  p.setBrush(c.lighter(150));
  p.drawEllipse(QRectF(15, 4, 18, 18));
  QPainterPath body;
  body.moveTo(6, 46);
  body.cubicTo(6, 28, 42, 28, 42, 46);
  body.closeSubpath();
  p.drawPath(body);
  return pm;
}

}  // namespace

TfrProfile::TfrProfile(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrProfile>()) {
  ui->setupUi(this);
  ScaleFixedSizes(*this);
  MaskPasswordFields(*this);
  setObjectName(QStringLiteral("frProfile"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  ui->iPicture->setPixmap(ProfilePicture(palette()));

  connect(ui->cbProfiles, &QComboBox::currentIndexChanged, this, [this] { ActiveProfileChange(); });
  connect(ui->cbActions, &QComboBox::currentIndexChanged, this, [this] { ActionChanged(); });
  connect(ui->bOK, &QPushButton::clicked, this, &TfrProfile::bOKClick);
  connect(ui->bNovyOK, &QPushButton::clicked, this, &TfrProfile::bNewOKClick);
  connect(ui->bRename, &QPushButton::clicked, this, &TfrProfile::bRenameClick);
  connect(ui->bZmazat, &QPushButton::clicked, this, &TfrProfile::bDeleteClick);

  ReloadProfiles(ReadLastProfile());
}

TfrProfile::~TfrProfile() = default;

void TfrProfile::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!profiles_.empty()) {
    ui->cbActions->setCurrentIndex(acOpen);
    ActionChanged();
    if (ui->lePassword->isEnabled())
      ui->lePassword->setFocus();
    else
      ui->bOK->setFocus();
  } else {
    ui->cbActions->setCurrentIndex(acCreate);
    ActionChanged();
    ui->leNewProfile->setFocus();
  }
  ActiveProfileChange();
}

void TfrProfile::ReloadProfiles(const std::string& name) {
  profiles_ = ListProfiles(GetProfilesDir(), QStringLiteral("*.dat"));
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(profiles_.begin(), profiles_.end(), [&](const auto& a, const auto& b) {
    return collator.compare(FromCp1250(a), FromCp1250(b)) < 0;
  });

  const QSignalBlocker blockProfiles(ui->cbProfiles);
  const QSignalBlocker blockActions(ui->cbActions);
  ui->cbProfiles->clear();
  for (const std::string& p : profiles_) ui->cbProfiles->addItem(FromCp1250(p));

  if (!profiles_.empty()) {
    ui->cbProfiles->setEnabled(true);
    ui->cbActions->setEnabled(true);
    ui->cbActions->setCurrentIndex(acOpen);
    ActionChanged();
    const auto it = std::find(profiles_.begin(), profiles_.end(), name);
    ui->cbProfiles->setCurrentIndex(
        it == profiles_.end() ? 0 : static_cast<int>(it - profiles_.begin()));
    ActiveProfileChange();
  } else {
    ProfileProtected_ = false;
    ui->cbProfiles->setEnabled(false);
    ui->cbActions->setEnabled(false);
    ui->cbActions->setCurrentIndex(acCreate);
    ActionChanged();
  }
}

void TfrProfile::ActiveProfileChange() {
  const int index = ui->cbProfiles->currentIndex();
  if (index < 0 || index >= static_cast<int>(profiles_.size())) return;
  SelectedProfile_ = profiles_[static_cast<size_t>(index)];
  // A sealed profile says so without its password; the older form by its settings.
  ProfileProtected_ = IsProfileProtected(SelectedProfile_);
  ui->lePassword->setEnabled(ProfileProtected_);
  ui->leNewNamePassword->setEnabled(ProfileProtected_);
  ui->leDeletePassword->setEnabled(ProfileProtected_);
}

void TfrProfile::ActionChanged() {
  const int action = ui->cbActions->currentIndex();
  const bool tall = action == acCreate || action == acRename;
  ui->nActionCards->setCurrentIndex(std::max(action, 0));
  // Never cut a page's fields off when the interface font is larger than the window expects.
  const int needed = ui->nActionCards->currentWidget()->sizeHint().height();
  ui->nActionCards->setFixedHeight(std::max(Scaled(tall ? kTallPage : kShortPage), needed));
  ui->cbProfiles->setEnabled(action != acCreate && !profiles_.empty());
  QPushButton* const buttons[] = {ui->bOK, ui->bNovyOK, ui->bRename, ui->bZmazat};
  for (int i = 0; i < 4; ++i) {
    buttons[i]->setAutoDefault(i == action);
    buttons[i]->setDefault(i == action);
  }
  adjustSize();
}

bool TfrProfile::IsListed(const std::string& name) const {
  const QString wanted = FromCp1250(name);
  return std::any_of(profiles_.begin(), profiles_.end(), [&](const std::string& p) {
    return FromCp1250(p).compare(wanted, Qt::CaseInsensitive) == 0;
  });
}

bool TfrProfile::PasswordMatches(const QString& typed) const {
  std::string password = ToCp1250(typed);
  const bool matches = CheckProfilePassword(SelectedProfile_, password);
  Wipe(password);
  return matches;
}

void TfrProfile::bOKClick() {
  if (ProfileProtected_) {
    std::string password = ToCp1250(ui->lePassword->text());
    const TUnlock unlocked = UnlockProfile(SelectedProfile_, password);
    Wipe(password);
    if (unlocked != TUnlock::Opened) {
      // A damaged file has been told by the store.
      if (unlocked == TUnlock::WrongPassword)
        Say("Načítanie profilu", "Neplatné heslo!", MsgKind::Warning);
      ui->lePassword->clear();
      ui->lePassword->setFocus();
      return;
    }
  }
  WriteLastProfile(SelectedProfile_);
  accept();
}

void TfrProfile::bNewOKClick() {
  const std::string name = TrimmedText(ToCp1250(ui->leNewProfile->text()));
  ui->leNewProfile->setText(FromCp1250(name));
  auto refuse = [this](const char* text, MsgKind kind) {
    Say("Vytvorenie profilu", text, kind);
    ui->leNewProfile->setFocus();
  };
  if (name.empty()) return refuse("Musíte zadať názov profilu!", MsgKind::Warning);
  if (IsListed(name)) return refuse("Takýto profil už existuje!", MsgKind::Warning);
  // A name that is no plain file name would put the file outside the profiles folder or
  // cannot be stored at all, and one that Windows-1250 cannot hold would become another
  // name: it fails as a file that cannot be created.
  if (ProfileNameProblem(TrimmedQText(ui->leNewProfile->text())) != TProfileNameProblem::None)
    return refuse("Nepodarilo sa vytvoriť profil!", MsgKind::Error);
  // Never over a file that is there already (made by another process since the list).
  const int file = OpenPrivateFile(GetProfileFileName(name), O_WRONLY | O_CREAT | O_EXCL);
  if (file < 0)
    return errno == EEXIST ? refuse("Takýto profil už existuje!", MsgKind::Warning)
                           : refuse("Nepodarilo sa vytvoriť profil!", MsgKind::Error);
  ::close(file);

  const QString password = ui->leNewProfilePassword->text();
  if (!password.isEmpty())
    ChangeProfile(name, [&password](TMemStreamIniFile& doc) {
      doc.WriteString("Setup", "Pass", EncryptPassword(ToCp1250(password)));
      doc.WriteBool("Setup", "Security", true);
      return true;
    });
  ReloadProfiles(name);
  ui->leNewProfile->clear();
  ui->leNewProfilePassword->clear();
}

void TfrProfile::bRenameClick() {
  const std::string newName = TrimmedText(ToCp1250(ui->leNewName->text()));
  ui->leNewName->setText(FromCp1250(newName));
  if (ui->cbProfiles->currentIndex() < 0)
    return Say("Premenovanie profilu", "Najprv zvoľte profil, ktorý chcete premenovať!",
               MsgKind::Warning);
  auto refuse = [this](const char* text, MsgKind kind, QWidget* focus) {
    Say("Premenovanie profilu", text, kind);
    focus->setFocus();
  };
  if (newName.empty())
    return refuse("Musíte zadať názov profilu!", MsgKind::Warning, ui->leNewName);
  if (IsListed(newName))
    return refuse("Takýto profil už existuje!", MsgKind::Warning, ui->leNewName);
  if (ProfileProtected_ && !PasswordMatches(ui->leNewNamePassword->text()))
    return refuse("Chybné heslo!\r\nProfil nemôže byť premenovaný.", MsgKind::Warning,
                  ui->leNewNamePassword);
  // As for creating: a name that is no plain file name fails like a refused move.
  if (ProfileNameProblem(TrimmedQText(ui->leNewName->text())) != TProfileNameProblem::None ||
      !QFile::rename(GetProfileFileName(SelectedProfile_), GetProfileFileName(newName)))
    return refuse("Nepodarilo sa premenovať profil!", MsgKind::Error, ui->leNewName);
  ReloadProfiles(newName);
  ui->leNewName->clear();
  ui->leNewNamePassword->clear();
}

void TfrProfile::bDeleteClick() {
  if (ui->cbProfiles->currentIndex() < 0)
    return Say("Odstránenie profilu", "Najprv zvoľte profil, ktorý chcete odstrániť!",
               MsgKind::Warning);
  if (ProfileProtected_ && !PasswordMatches(ui->leDeletePassword->text())) {
    Say("Odstránenie profilu", "Chybné heslo!\r\nProfil nemôže byť odstránený.", MsgKind::Warning);
    ui->leDeletePassword->setFocus();
    return;
  }
  const auto answer = platform::dialogs().message(
      Utf8ToCp1250("Odstránenie profilu"),
      Utf8ToCp1250("Naozaj chcete odstrániť profil a jeho nastavenia ?\r\n"
                   "(vrátane kontaktov, histórie a šablón )"),
      MsgKind::Question, Buttons::YesNo);
  if (answer != platform::Answer::Yes) return;
  if (!QFile::remove(GetProfileFileName(SelectedProfile_))) return;
  ReloadProfiles(std::string());
  ui->leDeletePassword->clear();
}

bool ExecProfileDialog(TfrProfile& dialog) { return dialog.exec() == QDialog::Accepted; }
