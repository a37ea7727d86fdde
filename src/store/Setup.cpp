#include "store/Setup.h"

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "store/Ciphers.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"

const std::array<TUserAgent, 7> UserAgents = {{
    {"Mozilla Firefox 3.6.x",
     "Mozilla/5.0 (Windows; U; Windows NT 6.1; sk; rv:1.9.2.8) Gecko/20100722 Firefox/3.6.8"},
    // The final blank belongs to the text: it is stored and sent as it stands.
    {"Mozilla Firefox 3.0.x",
     "Mozilla/5.0 (Windows; U; Windows NT 6.1; sk; rv:1.9.0.3) Gecko/2008092414 Firefox/3.0.3 "},
    {"Opera 10.x", "Opera/9.80 (Windows NT 6.1; U; en) Presto/2.5.24 Version/10.54"},
    {"Opera 9.x", "Opera/9.10 (Windows NT 5.1; U; en)"},
    {"MS Internet Explorer 8.0", "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1)"},
    {"MS Internet Explorer 7.0", "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; SV1)"},
    {"MS Internet Explorer 6.0", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"},
}};

namespace {

constexpr const char* kSetup = "Setup";

}  // namespace

// The profile document trims every value it reads, so the final blank of the 3.0.x text does
// not come back from the file; a stored text is therefore also known by its trimmed form.
int UserAgentIndexOf(std::string_view text) {
  for (size_t i = 0; i < UserAgents.size(); ++i)
    if (text == UserAgents[i].text) return static_cast<int>(i);
  for (size_t i = 0; i < UserAgents.size(); ++i)
    if (TrimBlanks(text) == TrimBlanks(UserAgents[i].text)) return static_cast<int>(i);
  return 0;
}

const char* UserAgentText(int index) {
  if (index < 0 || static_cast<size_t>(index) >= UserAgents.size()) index = 0;
  return UserAgents[static_cast<size_t>(index)].text;
}

TSetupValues ReadSetup(const TMemStreamIniFile& doc) {
  const TSetupValues d;  // the defaults
  TSetupValues v;
  v.Update = doc.ReadBool(kSetup, "Update", d.Update);
  v.Security = doc.ReadBool(kSetup, "Security", d.Security);
  v.Pass = DecryptPassword(doc.ReadString(kSetup, "Pass", ""));
  v.Tray = doc.ReadBool(kSetup, "Tray", d.Tray);
  v.MinToTray = doc.ReadBool(kSetup, "MinToTray", d.MinToTray);
  v.ConfirmExit = doc.ReadBool(kSetup, "ConfirmExit", d.ConfirmExit);
  v.ConfirmExitAlways = doc.ReadBool(kSetup, "ConfirmExitAlways", d.ConfirmExitAlways);
  v.ConfirmSend = doc.ReadBool(kSetup, "ConfirmSend", d.ConfirmSend);
  v.SMSTextMemory = doc.ReadBool(kSetup, "SMSTextMemory", d.SMSTextMemory);
  v.SMSNumMemory = doc.ReadBool(kSetup, "SMSNumMemory", d.SMSNumMemory);
  v.UserAgentIndex = UserAgentIndexOf(doc.ReadString(kSetup, "UserAgent", UserAgentText(0)));
  v.Proxy = doc.ReadBool(kSetup, "Proxy", d.Proxy);
  v.ProxyServer = doc.ReadString(kSetup, "ProxyServer", "");
  v.ProxyPort = doc.ReadInteger(kSetup, "ProxyPort", d.ProxyPort);
  v.ProxyUser = doc.ReadString(kSetup, "ProxyUser", "");
  v.ProxyPass = DecryptPassword(doc.ReadString(kSetup, "ProxyPass", ""));
  v.History = doc.ReadBool(kSetup, "History", d.History);
  v.AfterSend_Clear = doc.ReadBool(kSetup, "AfterSend_Clear", d.AfterSend_Clear);
  v.AfterSend_Color = doc.ReadBool(kSetup, "AfterSend_Color", d.AfterSend_Color);
  v.SaveAllways = doc.ReadBool(kSetup, "SaveAllways", d.SaveAllways);
  return v;
}

void WriteSetup(TMemStreamIniFile& doc, const TSetupValues& v) {
  doc.WriteBool(kSetup, "Update", v.Update);
  doc.WriteBool(kSetup, "Tray", v.Tray);
  doc.WriteBool(kSetup, "MinToTray", v.MinToTray);
  doc.WriteString(kSetup, "UserAgent", UserAgentText(v.UserAgentIndex));
  doc.WriteBool(kSetup, "ConfirmExit", v.ConfirmExit);
  doc.WriteBool(kSetup, "ConfirmExitAlways", v.ConfirmExitAlways);
  doc.WriteBool(kSetup, "ConfirmSend", v.ConfirmSend);
  doc.WriteBool(kSetup, "History", v.History);
  doc.WriteBool(kSetup, "AfterSend_Clear", v.AfterSend_Clear);
  doc.WriteBool(kSetup, "AfterSend_Color", v.AfterSend_Color);
  doc.WriteBool(kSetup, "Security", v.Security);
  doc.WriteBool(kSetup, "SMSTextMemory", v.SMSTextMemory);
  doc.WriteBool(kSetup, "SMSNumMemory", v.SMSNumMemory);
  doc.WriteBool(kSetup, "SaveAllways", v.SaveAllways);
  doc.WriteBool(kSetup, "Proxy", v.Proxy);
  doc.WriteString(kSetup, "ProxyServer", v.ProxyServer);
  doc.WriteInteger(kSetup, "ProxyPort", v.ProxyPort);
  doc.WriteString(kSetup, "ProxyUser", v.ProxyUser);
  doc.WriteString(kSetup, "ProxyPass", EncryptPassword(v.ProxyPass));
  doc.WriteString(kSetup, "Pass", EncryptPassword(v.Pass));
}

std::string SetupRefusal(const TSetupValues& v) {
  if (HoldsLineBreakOrNul(v.ProxyServer))
    return Utf8ToCp1250("Proxy server nesmie obsahovať zlom riadka ani znak NUL!");
  if (HoldsLineBreakOrNul(v.ProxyUser))
    return Utf8ToCp1250("Meno pre proxy server nesmie obsahovať zlom riadka ani znak NUL!");
  return {};
}
