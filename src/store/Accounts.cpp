#include "store/Accounts.h"

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "core/IsmsGate.h"
#include "store/Ciphers.h"
#include "store/MemStreamIniFile.h"
#include "store/Merge.h"
#include "store/Profile.h"

namespace {

constexpr const char* kKonta = "Konta";

std::string Key(const char* prefix, size_t i) { return prefix + std::to_string(i); }

}  // namespace

std::vector<TPKonto> ReadAccounts(const TMemStreamIniFile& doc) {
  std::vector<TPKonto> accounts;
  const int count = doc.ReadCount(kKonta, "Pocet");
  for (int n = 0; n < count; ++n) {
    const size_t i = static_cast<size_t>(n);
    TPKonto k;
    k.Login = doc.ReadString(kKonta, Key("Item", i), "");
    k.Name = doc.ReadString(kKonta, Key("ItemN", i), k.Login);
    k.Password = DecryptPassword(doc.ReadString(kKonta, Key("ItemP", i), ""));
    k.TypeID = doc.ReadInteger(kKonta, Key("ItemT", i), 0);
    // An account of a type without an engine cannot be used; it is dropped here and so
    // disappears from the profile at the next write.
    if (IsKnownGatewayId(k.TypeID)) accounts.push_back(std::move(k));
  }
  return accounts;
}

void WriteAccounts(TMemStreamIniFile& doc, const std::vector<TPKonto>& accounts) {
  doc.EraseSection(kKonta);
  for (size_t i = 0; i < accounts.size(); ++i) {
    const TPKonto& k = accounts[i];
    doc.WriteString(kKonta, Key("Item", i), k.Login);
    doc.WriteString(kKonta, Key("ItemP", i), EncryptPassword(k.Password));
    doc.WriteString(kKonta, Key("ItemN", i), k.Name);
    doc.WriteInteger(kKonta, Key("ItemT", i), k.TypeID);
  }
  doc.WriteInteger(kKonta, "Pocet", static_cast<int>(accounts.size()));
}

TAccountRefusal CheckAccount(const std::vector<TPKonto>& accounts, TPKonto& account, int except) {
  using F = TAccountRefusal::Field;
  account.Name = std::string(TrimBlanks(account.Name));
  account.Login = std::string(TrimBlanks(account.Login));
  if (HoldsLineBreakOrNul(account.Name))
    return {F::Name, Utf8ToCp1250("Názov konta nesmie obsahovať zlom riadka ani znak NUL!")};
  if (HoldsLineBreakOrNul(account.Login))
    return {F::Login,
            Utf8ToCp1250("Prihlasovacie meno nesmie obsahovať zlom riadka ani znak NUL!")};
  for (size_t i = 0; i < accounts.size(); ++i)
    if (static_cast<int>(i) != except && accounts[i].Name == account.Name)
      return {F::None, Utf8ToCp1250("Konto s takýmto názvom už existuje!")};
  if (account.Name.empty()) return {F::Name, Utf8ToCp1250("Musíte zadať názov konta!")};
  if (account.Login.empty()) return {F::Login, Utf8ToCp1250("Musíte zadať prihlasovacie meno!")};
  if (account.Password.empty())
    return {F::Password, Utf8ToCp1250("Musíte zadať prihlasovacie heslo!")};
  return {};
}

TMergeMark AccountMark(const TPKonto& account) {
  TMergeHash key;
  key.Add(account.Name);
  TMergeHash print;
  print.Add(account.Name).Add(account.Login).Add(account.Password).Add(int64_t(account.TypeID));
  return {key.Value(), print.Value()};
}

std::vector<TPKonto> MergeAccounts(const std::vector<TMergeMark>& base,
                                   const std::vector<TPKonto>& mine,
                                   const std::vector<TPKonto>& theirs) {
  return MergeItems(base, mine, theirs, AccountMark);
}
