// Feeds arbitrary bytes to the profile document as the text of a deciphered profile file,
// runs the older-layout conversion on it and checks that the text form survives a reload;
// and to the reader of a sealed file and the test for a protected profile's text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/Ciphers.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"
#include "store/ProfileSeal.h"

namespace {

std::string Reloaded(const std::string& text) {
  TMemStreamIniFile doc;
  doc.LoadFromStream(text);
  return doc.SaveToStream();
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// A key of the cheapest cost the reader takes, made once.
const TSealKey& FuzzKey() {
  static const TSealKey key = [] {
    TSealParams params;
    params.Passes = 1;
    params.MemoryKiB = 8;
    TSealKey k;
    Check(k.Derive("fuzz", params));
    return k;
  }();
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // As a sealed file: refused or opened, its header read within its bytes.
  std::string opened;
  const TUnseal unsealed = UnsealProfile(bytes, FuzzKey(), opened);
  Check(unsealed == TUnseal::Opened || opened.empty());
  IsProtectedProfileText(bytes);

  TMemStreamIniFile doc;
  doc.LoadFromStream(bytes);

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
