#pragma once
// The file form of a profile's text, and the keys of the protected profiles for the run.
//
// A protected profile ("Setup"/"Security" on and a password in "Setup"/"Pass") is stored as
// a sealed file (store/Ciphers.h): its text without the password, encrypted with a key
// derived from the password. Every other profile keeps today's form, the text enciphered
// with the profile key. A document in memory holds "Pass" as the password cipher's text for
// every profile, so that the settings window and the password checks read it as before;
// the sealed file never holds the password in any form.
//
// A sealed file is read with the key held for its path: held once its password has been
// given (UnlockSealedFile) or once this process has written it.

#include <QString>
#include <string>
#include <string_view>

// The profile text of a profile file's bytes, in place: today's form deciphered with the
// profile key; a sealed file opened with the key held for path, its password put back into
// the text as "Setup"/"Pass". False when the bytes cannot be read so (nothing held, another
// password, a damaged file).
bool DecodeProfileFile(const QString& path, std::string& bytes);
// The file bytes of a profile text, in place (the text is wiped): sealed when the text is
// that of a protected profile, else today's form. The key is the one held for path when the
// password is still the same; for a new or changed password a key with a fresh salt, held
// once ProfileFileWritten(path) says that the bytes took the file's place (until then the
// file is the one of the key held before). False when the key or the file could not be made.
bool EncodeProfileFile(const QString& path, std::string& text);
// The bytes that EncodeProfileFile last made for path are the file now.
void ProfileFileWritten(const QString& path);

enum class TUnlock {
  Opened,         // the password is the file's; its key is held for the run
  WrongPassword,  // the password is not the file's
  Damaged,        // the file is no sealed file this program can read, or was changed
};
// Derives the key of the sealed file bytes (read from path) from the typed password
// (Windows-1250) and holds it when it opens the file.
TUnlock UnlockSealedFile(const QString& path, std::string_view bytes, const std::string& typed);
// Whether typed is the password of the sealed file bytes, without holding anything.
bool IsSealPassword(std::string_view bytes, const std::string& typed);

// Forgets every held key, wiping it, as the end of the program does.
void ForgetProfileKeys();

// Whether a profile text is that of a protected profile: "Setup"/"Security" on and a
// non-empty password in "Setup"/"Pass".
bool IsProtectedProfileText(std::string_view text);
