// The profile dialog, shown offscreen and driven by control name; its messages are answered
// by the scripted dialogs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "core/CodePage.h"
#include "store/Profile.h"
#include "support/GuiSupport.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"
#include "windows/Profile.h"

using platform::Answer;
using platform::Buttons;
using platform::MsgKind;

namespace {

class ProfileDialog : public ::testing::Test {
 protected:
  ScopedDataDir data;
  ScopedScriptedPlatform platform;

  // A profile file; protected with the password when one is given. stalePassword stores a
  // password without protecting the profile.
  void MakeProfile(const char* name, const char* password = nullptr, bool stalePassword = false) {
    const std::string n = W(name);
    auto doc = LoadProfile(n);
    if (password) {
      doc->WriteString("Setup", "Pass", EncryptPassword(W(password)));
      doc->WriteBool("Setup", "Security", !stalePassword);
    }
    doc->WriteString("Setup", "Marker", n);
    ASSERT_TRUE(SaveProfile(n, *doc));
  }
  bool Exists(const char* name) { return QFile::exists(GetProfileFileName(W(name))); }

  template <class T>
  T* Get(TfrProfile& d, const char* name) {
    T* w = d.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QComboBox* Profiles(TfrProfile& d) { return Get<QComboBox>(d, "cbProfiles"); }
  QComboBox* Actions(TfrProfile& d) { return Get<QComboBox>(d, "cbActions"); }
  QLineEdit* Edit(TfrProfile& d, const char* name) { return Get<QLineEdit>(d, name); }
  void Click(TfrProfile& d, const char* name) { Get<QPushButton>(d, name)->click(); }
  int Page(TfrProfile& d) { return Get<QStackedWidget>(d, "nActionCards")->currentIndex(); }
  QStringList Listed(TfrProfile& d) {
    QStringList names;
    for (int i = 0; i < Profiles(d)->count(); ++i) names << Profiles(d)->itemText(i);
    return names;
  }
  void ExpectOneMessage(const char* heading, const char* text, MsgKind kind) {
    const auto messages = platform.dialogs().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].heading, W(heading));
    EXPECT_EQ(messages[0].text, W(text));
    EXPECT_EQ(messages[0].kind, kind);
    platform.dialogs().calls.clear();
  }
  void Create(TfrProfile& d, const QString& name, const QString& password = {}) {
    Actions(d)->setCurrentIndex(TfrProfile::acCreate);
    Edit(d, "leNewProfile")->setText(name);
    Edit(d, "leNewProfilePassword")->setText(password);
    Click(d, "bNovyOK");
  }
};

TEST_F(ProfileDialog, WithoutProfilesCreatesDomovAndOpensIt) {
  TfrProfile d;
  d.show();
  EXPECT_EQ(Actions(d)->currentIndex(), TfrProfile::acCreate);
  EXPECT_EQ(Page(d), TfrProfile::acCreate);
  EXPECT_FALSE(Profiles(d)->isEnabled());
  EXPECT_FALSE(Actions(d)->isEnabled());

  Edit(d, "leNewProfile")->setText(U("Domov"));
  Click(d, "bNovyOK");
  EXPECT_TRUE(platform.dialogs().messages().empty());
  EXPECT_TRUE(Exists("Domov"));
  EXPECT_EQ(Listed(d), QStringList{U("Domov")});
  EXPECT_EQ(Profiles(d)->currentText(), U("Domov"));
  EXPECT_TRUE(Profiles(d)->isEnabled());
  EXPECT_TRUE(Actions(d)->isEnabled());
  EXPECT_EQ(Actions(d)->currentIndex(), TfrProfile::acOpen);
  EXPECT_EQ(Page(d), TfrProfile::acOpen);
  EXPECT_TRUE(Edit(d, "leNewProfile")->text().isEmpty());
  EXPECT_FALSE(Edit(d, "lePassword")->isEnabled()) << "no password was given";
  EXPECT_FALSE(d.isHidden()) << "creating keeps the dialog open";

  Click(d, "bOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.SelectedProfile(), "Domov");
  EXPECT_EQ(ReadLastProfile(), "Domov");
}

TEST_F(ProfileDialog, CreatingTrimsTheNameAndRefusesEmptyAndDuplicateNames) {
  MakeProfile("Domov");
  TfrProfile d;
  d.show();

  Create(d, U("  Pr\u00e1ca  "));
  EXPECT_TRUE(platform.dialogs().messages().empty());
  EXPECT_TRUE(Exists("Práca"));
  EXPECT_EQ(Profiles(d)->currentText(), U("Pr\u00e1ca"));

  Create(d, U("   "));
  ExpectOneMessage("Vytvorenie profilu", "Musíte zadať názov profilu!", MsgKind::Warning);
  EXPECT_TRUE(Edit(d, "leNewProfile")->text().isEmpty()) << "the field shows the trimmed name";

  Create(d, U("domov"));
  ExpectOneMessage("Vytvorenie profilu", "Takýto profil už existuje!", MsgKind::Warning);
  EXPECT_FALSE(Exists("domov"));
  EXPECT_EQ(Listed(d), (QStringList{U("Domov"), U("Pr\u00e1ca")}));
}

TEST_F(ProfileDialog, NamesThatAreNoPlainFileNamesCreateAndRenameNothing) {
  MakeProfile("Domov");
  const char* names[] = {"../Mimo", "a/b", "..", "x\\y", "tab\tname"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TfrProfile d;
    d.show();
    Create(d, U(name));
    ExpectOneMessage("Vytvorenie profilu", "Nepodarilo sa vytvoriť profil!", MsgKind::Error);

    Actions(d)->setCurrentIndex(TfrProfile::acRename);
    Edit(d, "leNewName")->setText(U(name));
    Click(d, "bRename");
    ExpectOneMessage("Premenovanie profilu", "Nepodarilo sa premenovať profil!", MsgKind::Error);
    EXPECT_EQ(Listed(d), QStringList{U("Domov")});
  }
  EXPECT_TRUE(Exists("Domov"));
  EXPECT_FALSE(QFile::exists(data.path() + U("Mimo.dat")));
  EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), QStringList{})
      << "nothing lands beside the profiles folder";
}

TEST_F(ProfileDialog, ProtectedProfileOpensOnlyWithItsPassword) {
  MakeProfile("Tajny", "heslo");
  TfrProfile d;
  d.show();
  EXPECT_EQ(Profiles(d)->currentText(), U("Tajny"));
  EXPECT_TRUE(d.ProfileProtected());
  EXPECT_TRUE(Edit(d, "lePassword")->isEnabled());
  EXPECT_TRUE(Edit(d, "leNewNamePassword")->isEnabled());
  EXPECT_TRUE(Edit(d, "leDeletePassword")->isEnabled());

  Edit(d, "lePassword")->setText(U("zle"));
  Click(d, "bOK");
  ExpectOneMessage("Načítanie profilu", "Neplatné heslo!", MsgKind::Warning);
  EXPECT_TRUE(Edit(d, "lePassword")->text().isEmpty());
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_TRUE(ReadLastProfile().empty());

  Edit(d, "lePassword")->setText(U("heslo"));
  Click(d, "bOK");
  EXPECT_TRUE(platform.dialogs().messages().empty());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.SelectedProfile(), "Tajny");
}

TEST_F(ProfileDialog, ProfileCreatedWithPasswordIsProtected) {
  TfrProfile d;
  d.show();
  Create(d, U("S"), U("abc"));
  EXPECT_TRUE(IsProfileProtected("S"));
  EXPECT_TRUE(Edit(d, "lePassword")->isEnabled());
  EXPECT_TRUE(Edit(d, "leNewProfilePassword")->text().isEmpty());
  Edit(d, "lePassword")->setText(U("abc"));
  Click(d, "bOK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  auto doc = LoadProfile("S");
  EXPECT_EQ(doc->ReadString("Setup", "Pass", ""), EncryptPassword("abc"));
  EXPECT_NE(doc->ReadString("Setup", "Pass", ""), "abc");
  // The file is sealed with the password and holds it in no form.
  QFile file(GetProfileFileName("S"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string raw = file.readAll().toStdString();
  EXPECT_TRUE(IsSealedFile(raw));
  EXPECT_EQ(raw.find(EncryptPassword("abc")), std::string::npos);
}

// A later run holds no key: OK opens a sealed profile with its password, and one of the older
// form, which it seals; a sealed file that was changed is told and keeps the dialog open.
TEST_F(ProfileDialog, OpensSealedProfilesAndThoseOfTheOlderForm) {
  MakeProfile("Tajny", "heslo");
  {
    TMemStreamIniFile older;
    older.WriteBool("Setup", "Security", true);
    older.WriteString("Setup", "Pass", EncryptPassword("stare"));
    std::string bytes = older.SaveToStream();
    ASSERT_TRUE(ApplyProfileCipher(bytes, MakeProfileKey()));
    QFile file(GetProfileFileName("Stary"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
  }
  ForgetProfileKeys();
  auto open = [this](const char* name, const char* password) {
    auto d = std::make_unique<TfrProfile>();
    d->show();
    Profiles(*d)->setCurrentText(U(name));
    EXPECT_TRUE(d->ProfileProtected()) << name;
    Edit(*d, "lePassword")->setText(U(password));
    Click(*d, "bOK");
    return d;
  };
  EXPECT_NE(open("Tajny", "zle")->result(), QDialog::Accepted);
  ExpectOneMessage("Načítanie profilu", "Neplatné heslo!", MsgKind::Warning);
  EXPECT_EQ(open("Tajny", "heslo")->result(), QDialog::Accepted);
  EXPECT_EQ(LoadProfile("Tajny")->ReadString("Setup", "Marker", ""), "Tajny");

  EXPECT_NE(open("Stary", "zle")->result(), QDialog::Accepted);
  ExpectOneMessage("Načítanie profilu", "Neplatné heslo!", MsgKind::Warning);
  EXPECT_EQ(open("Stary", "stare")->result(), QDialog::Accepted);
  QFile stary(GetProfileFileName("Stary"));
  ASSERT_TRUE(stary.open(QIODevice::ReadOnly));
  EXPECT_TRUE(IsSealedFile(stary.readAll().toStdString()));
  EXPECT_TRUE(platform.dialogs().messages().empty());

  QFile tajny(GetProfileFileName("Tajny"));
  ASSERT_TRUE(tajny.open(QIODevice::ReadWrite));
  QByteArray bytes = tajny.readAll();
  bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 1);
  tajny.seek(0);
  tajny.write(bytes);
  tajny.close();
  ForgetProfileKeys();
  const auto d = open("Tajny", "heslo");
  EXPECT_NE(d->result(), QDialog::Accepted);
  EXPECT_FALSE(d->isHidden());
  ExpectOneMessage("Načítavanie profilu", "Nepodarilo sa načítať súbor profilu s nastaveniami!",
                   MsgKind::Error);
}

TEST_F(ProfileDialog, RenameChecksThePasswordOnlyOfAProtectedProfile) {
  MakeProfile("Volny", "stare", /*stalePassword=*/true);
  MakeProfile("Tajny", "heslo");
  TfrProfile d;
  d.show();
  auto rename = [&](const char* from, const char* to, const char* password) {
    Profiles(d)->setCurrentText(U(from));
    Actions(d)->setCurrentIndex(TfrProfile::acRename);
    Edit(d, "leNewName")->setText(U(to));
    Edit(d, "leNewNamePassword")->setText(U(password));
    Click(d, "bRename");
  };

  rename("Volny", "Prazdniny", "");
  EXPECT_TRUE(platform.dialogs().messages().empty()) << "an unprotected profile needs no password";
  EXPECT_TRUE(Exists("Prazdniny"));
  EXPECT_FALSE(Exists("Volny"));
  EXPECT_EQ(Profiles(d)->currentText(), U("Prazdniny"));
  EXPECT_TRUE(Edit(d, "leNewName")->text().isEmpty());

  rename("Tajny", "Iny", "zle");
  ExpectOneMessage("Premenovanie profilu", "Chybné heslo!\r\nProfil nemôže byť premenovaný.",
                   MsgKind::Warning);
  EXPECT_TRUE(Exists("Tajny"));
  EXPECT_FALSE(Exists("Iny"));

  rename("Tajny", "TAJNY", "heslo");
  ExpectOneMessage("Premenovanie profilu", "Takýto profil už existuje!", MsgKind::Warning);

  rename("Tajny", "Iny", "heslo");
  EXPECT_TRUE(platform.dialogs().messages().empty());
  EXPECT_TRUE(Exists("Iny"));
  EXPECT_FALSE(Exists("Tajny"));
  EXPECT_TRUE(IsProfileProtected("Iny"));

  rename("Iny", "", "heslo");
  ExpectOneMessage("Premenovanie profilu", "Musíte zadať názov profilu!", MsgKind::Warning);
}

TEST_F(ProfileDialog, DeleteAsksAndChecksThePasswordOfAProtectedProfile) {
  MakeProfile("Volny", "stare", /*stalePassword=*/true);
  MakeProfile("Tajny", "heslo");
  TfrProfile d;
  d.show();
  auto remove = [&](const char* name, const char* password) {
    Profiles(d)->setCurrentText(U(name));
    Actions(d)->setCurrentIndex(TfrProfile::acDelete);
    Edit(d, "leDeletePassword")->setText(U(password));
    Click(d, "bZmazat");
  };

  remove("Tajny", "zle");
  ExpectOneMessage("Odstránenie profilu", "Chybné heslo!\r\nProfil nemôže byť odstránený.",
                   MsgKind::Warning);
  EXPECT_TRUE(Exists("Tajny"));

  platform.dialogs().answers = {Answer::No};
  remove("Volny", "");
  const auto asked = platform.dialogs().messages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].heading, W("Odstránenie profilu"));
  EXPECT_EQ(asked[0].text, W("Naozaj chcete odstrániť profil a jeho nastavenia ?\r\n"
                             "(vrátane kontaktov, histórie a šablón )"));
  EXPECT_EQ(asked[0].kind, MsgKind::Question);
  EXPECT_EQ(asked[0].buttons, Buttons::YesNo);
  EXPECT_TRUE(Exists("Volny")) << "No deletes nothing";
  platform.dialogs().calls.clear();

  platform.dialogs().answers = {Answer::Yes};
  remove("Volny", "");
  EXPECT_FALSE(Exists("Volny"));
  EXPECT_EQ(Listed(d), QStringList{U("Tajny")});
  EXPECT_EQ(Actions(d)->currentIndex(), TfrProfile::acOpen);

  platform.dialogs().answers = {Answer::Yes};
  remove("Tajny", "heslo");
  EXPECT_FALSE(Exists("Tajny"));
  EXPECT_TRUE(Listed(d).isEmpty());
  EXPECT_EQ(Actions(d)->currentIndex(), TfrProfile::acCreate);
  EXPECT_EQ(Page(d), TfrProfile::acCreate);
  EXPECT_FALSE(Profiles(d)->isEnabled());
  EXPECT_FALSE(Actions(d)->isEnabled());
  EXPECT_TRUE(Edit(d, "leDeletePassword")->text().isEmpty());
}

TEST_F(ProfileDialog, ListIsSortedIgnoringCaseAndPreselectsTheLastProfile) {
  MakeProfile("gama");
  MakeProfile("Alfa");
  MakeProfile("beta");
  {
    TfrProfile d;
    EXPECT_EQ(Listed(d), (QStringList{U("Alfa"), U("beta"), U("gama")}));
    EXPECT_EQ(Profiles(d)->currentText(), U("Alfa")) << "without settings.xml the first one";
  }
  WriteLastProfile("beta");
  {
    TfrProfile d;
    EXPECT_EQ(Profiles(d)->currentText(), U("beta"));
  }
  WriteLastProfile("Zmazany");
  {
    TfrProfile d;
    EXPECT_EQ(Profiles(d)->currentText(), U("Alfa"));
  }
}

TEST_F(ProfileDialog, EachActionShowsItsPageAndOnlyCreatingLocksTheProfileList) {
  MakeProfile("Domov");
  TfrProfile d;
  d.show();
  const QString pages[] = {U("pgOpen"), U("pgCreate"), U("pgRename"), U("pgDelete")};
  const char* buttons[] = {"bOK", "bNovyOK", "bRename", "bZmazat"};
  int shortHeight = 0, tallHeight = 0;
  for (int action = 0; action < 4; ++action) {
    SCOPED_TRACE(action);
    Actions(d)->setCurrentIndex(action);
    auto* cards = Get<QStackedWidget>(d, "nActionCards");
    EXPECT_EQ(cards->currentWidget()->objectName(), pages[action]);
    EXPECT_EQ(Profiles(d)->isEnabled(), action != TfrProfile::acCreate);
    EXPECT_TRUE(Get<QPushButton>(d, buttons[action])->isDefault());
    (action == 1 || action == 2 ? tallHeight : shortHeight) = cards->height();
  }
  EXPECT_GE(shortHeight, 68);
  EXPECT_GE(tallHeight, 106);
  EXPECT_GT(tallHeight, shortHeight);
}

}  // namespace

namespace {

// The profile dialog masks its passwords as the other windows do, with "•".
TEST_F(ProfileDialog, PasswordsAreMaskedAsInTheOtherWindows) {
  TfrProfile d;
  const QList<QLineEdit*> fields = d.findChildren<QLineEdit*>();
  int passwords = 0;
  for (QLineEdit* field : fields) {
    if (field->echoMode() != QLineEdit::Password) continue;
    ++passwords;
    field->setText(QStringLiteral("ab"));
    EXPECT_EQ(field->displayText(), QString::fromUtf8("••")) << field->objectName().toStdString();
  }
  EXPECT_EQ(passwords, 4);
}

}  // namespace
