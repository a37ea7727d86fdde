#pragma once
// The profile files: one enciphered file per profile, named after the profile, in the folder
// "profiles" of the data folder; settings.xml with the last profile chosen; the escaping of
// line breaks in stored texts; the conversion of the older profile layout.
//
// Profile names are Windows-1250 texts; the file's name on disk is their UTF-8 form plus
// ".dat". A name that is not a plain file name (see IsValidProfileName) is refused by every
// routine. No routine throws: failures are return values and the messages below.

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/Ciphers.h"
#include "store/MemStreamIniFile.h"

// Whether name can name a profile: not empty, not "." or "..", no "/" or "\", no NUL or other
// control character, a Windows-1250 text that maps to a file name and back, and short enough
// for a file name.
bool IsValidProfileName(const std::string& name);

// DataDir() + "profiles/", made when missing. When the folder neither exists nor can be
// made, shows the fatal message and runs the fatal-exit handler, which ends the program.
QString GetProfilesDir();
// GetProfilesDir() + the name's UTF-8 form + ".dat"; empty for a refused name.
QString GetProfileFileName(const std::string& name);

// Reads and deciphers the profile's file into a fresh document. A missing file is created
// empty (no message). A file that cannot be created or read, a refused name or a missing
// profiles folder show "Načítavanie profilu" and give an empty document marked LoadFailed().
std::unique_ptr<TMemStreamIniFile> LoadProfile(const std::string& name);
// Enciphers the document into the profile's file atomically: the old file stays whole until
// the new one is complete. Refuses a document whose load failed and a refused name. Every
// failure shows "Ukladanie profilu" and returns false.
bool SaveProfile(const std::string& name, const TMemStreamIniFile& doc);

// The password check of a protected profile: the cipher text of the typed password
// (Windows-1250) against the stored one ("Setup" "Pass"), as read from the document.
bool ProfilePasswordMatches(const std::string& storedCipher, const std::string& typed);
bool ProfilePasswordMatches(const TMemStreamIniFile& doc, const std::string& typed);

// The names of the profile files in folder that match mask (callers pass "*.dat"): files
// only, hidden ones included, extension ".dat" in any case, name up to the last ".", in the
// file system's order. Files whose names are no valid profile names are left out.
std::vector<std::string> ListProfiles(const QString& folder, const QString& mask);
// "Setup"/"Security" of that profile (false for a refused name).
bool IsProfileProtected(const std::string& name);
// The only profile when there is exactly one and it is not protected; else empty.
std::string FindAutoProfile();

// The last profile chosen in the profile dialog, from DataDir() + "settings.xml" (UTF-8);
// empty, silently, when the file, the element or a valid name is missing.
std::string ReadLastProfile();
// Replaces settings.xml with one naming this profile; failures are ignored silently.
void WriteLastProfile(const std::string& name);

// Every CR LF becomes "|||" before a text is stored; every "|||" becomes CR LF after it is
// read. Lone CR or LF are left alone.
std::string EscapeLineBreaks(std::string_view text);
std::string UnescapeLineBreaks(std::string_view text);

// Converts a profile of the older layout, run on every profile right after it is loaded:
// "Adresar" becomes the list "Kontakty", old history dates "hh:nn:ss dd.mm.yyyy" become
// "dd.mm.yyyy hh:nn:ss", and "Setup"/"Version" is set to 41.
void ConvertSetup(TMemStreamIniFile& doc);

// What GetProfilesDir runs after its fatal message; by default it ends the program.
// Returns the previous handler; an empty handler restores the default. A test seam.
using FatalExitHandler = std::function<void()>;
FatalExitHandler SetFatalExitHandler(FatalExitHandler handler);
