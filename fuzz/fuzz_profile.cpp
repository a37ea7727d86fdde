// Feeds arbitrary bytes to the profile document as the text of a deciphered profile file,
// runs the older-layout conversion on it and checks that the text form survives a reload.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/MemStreamIniFile.h"
#include "store/Profile.h"

namespace {

std::string Reloaded(const std::string& text) {
  TMemStreamIniFile doc;
  doc.LoadFromStream(text);
  return doc.SaveToStream();
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemStreamIniFile doc;
  doc.LoadFromStream(std::string_view(reinterpret_cast<const char*>(data), size));

  // A loaded document's text form reads back as itself, through text and through lines.
  const std::string loaded = doc.SaveToStream();
  Check(Reloaded(loaded) == loaded);
  TMemStreamIniFile fromLines;
  fromLines.SetStrings(doc.GetStrings());
  Check(fromLines.SaveToStream() == loaded);

  ConvertSetup(doc);
  Check(doc.ReadInteger("Setup", "Version", 0) == 41);

  // The converted document saves and reloads; after one reload the text form is stable.
  const std::string once = Reloaded(doc.SaveToStream());
  Check(Reloaded(once) == once);
  TMemStreamIniFile reread;
  reread.LoadFromStream(once);
  Check(reread.ReadInteger("Setup", "Version", 0) == 41);
  return 0;
}
