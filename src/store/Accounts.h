#pragma once
// The login accounts of a profile, section "Konta": how they are kept in memory and stored.

#include <QMetaType>
#include <string>
#include <vector>

class TMemStreamIniFile;
struct TMergeMark;

// One login account. The password is plain in memory and enciphered in the profile.
struct TPKonto {
  std::string Name;      // the account's own name, unique (exact case)
  std::string Login;     // login name at the service
  std::string Password;  // password at the service
  int TypeID = 0;        // gateway type id
  bool operator==(const TPKonto&) const = default;
};
Q_DECLARE_METATYPE(TPKonto)

// Reads "Konta" with its defaults; accounts whose type has no engine are dropped.
std::vector<TPKonto> ReadAccounts(const TMemStreamIniFile& doc);
// Rewrites "Konta" whole: four entries per account in list order, then "Pocet".
void WriteAccounts(TMemStreamIniFile& doc, const std::vector<TPKonto>& accounts);

// Why an account may not be stored: the accounts manager's checks, shared by every front.
struct TAccountRefusal {
  enum class Field { None, Name, Login, Password };
  Field Focus = Field::None;  // the entry the user is sent back to
  std::string Message;        // Windows-1250; empty when the account may be stored
};
// Checks account before it is added to accounts (except -1) or replaces the account at
// index except. First its name and login become what the profile will read back: blanks and
// control characters at their ends are removed (the password stays as typed). Then, in this
// order: a NUL or line break in the name or the login, which the profile cannot hold; a
// name that another account already has (exact case); an empty name, login or password.
TAccountRefusal CheckAccount(const std::vector<TPKonto>& accounts, TPKonto& account, int except);

// An account in a merge (store/Merge.h): known by its name.
TMergeMark AccountMark(const TPKonto& account);
// The accounts as this process changed them since it read base, merged into the accounts as
// the profile holds them now.
std::vector<TPKonto> MergeAccounts(const std::vector<TMergeMark>& base,
                                   const std::vector<TPKonto>& mine,
                                   const std::vector<TPKonto>& theirs);
