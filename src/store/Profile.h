#pragma once
// The profile files: one enciphered file per profile, named after the profile, in the folder
// "profiles" of the data folder; settings.xml with the last profile chosen; the escaping of
// line breaks in stored texts; the conversion of the older profile layout.
//
// Profile names are Windows-1250 texts; the file's name on disk is their UTF-8 form plus
// ".dat". A name that is not a plain file name (see IsValidProfileName) is refused by every
// routine. No routine throws: failures are return values and the messages below.
//
// Several processes may work on one profile at once (the window and poslik-cli). A profile
// file is only ever replaced whole, so a reader sees either the old or the new file; every
// change goes through ChangeProfile, which makes lock, read, change, save, unlock one step.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/Ciphers.h"
#include "store/MemStreamIniFile.h"
#include "store/ProfileSeal.h"

// Why a text cannot name a profile.
enum class TProfileNameProblem {
  None,
  Empty,
  NotAFileName,   // ".", "..", a "/" or "\", a NUL or another control character
  TooLong,        // its file, or the save's temporary file beside it, would pass the limit
  NotInCodePage,  // typed text that Windows-1250 cannot hold exactly
};
TProfileNameProblem ProfileNameProblem(const std::string& name);
// The same for a name as the user typed it: it must also survive the way into Windows-1250
// unchanged, or two names ("中国", "日本") would both become "??".
TProfileNameProblem ProfileNameProblem(const QString& typed);
// The longest name, in bytes of its UTF-8 form, whose files fit the file system.
size_t MaxProfileNameBytes();
// Whether name can name a profile: not empty, not "." or "..", no "/" or "\", no NUL or other
// control character, a Windows-1250 text that maps to a file name and back, and short enough
// for its files' names.
bool IsValidProfileName(const std::string& name);

// DataDir() + "profiles/", made when missing. When the folder neither exists nor can be
// made, shows the fatal message and runs the fatal-exit handler, which ends the program.
QString GetProfilesDir();
// GetProfilesDir() + the name's UTF-8 form + ".dat"; empty for a refused name.
QString GetProfileFileName(const std::string& name);

// Reads and deciphers the profile's file into a fresh document (ProfileSeal.h: a protected
// profile's sealed file reads once its password has been given to UnlockProfile, or once this
// process wrote it; else, or when it was changed, it fails as a file that cannot be read).
// A missing file is created empty (no message). A file that cannot be created or read, one
// that is no regular file (a
// FIFO is refused without waiting on it), a non-empty file that does not decipher to profile
// text (a NUL in it, or no section line: another key, or no profile at all), a refused name
// or a missing profiles folder show "Načítavanie profilu" and give an empty document marked
// LoadFailed(). Reading takes no lock.
std::unique_ptr<TMemStreamIniFile> LoadProfile(const std::string& name);
// The same without any message: for a process that looks at what another one wrote.
std::unique_ptr<TMemStreamIniFile> LoadProfileQuietly(const std::string& name);

// What tells one state of a profile's file from the next: every save makes a new file.
struct TProfileStamp {
  uint64_t Device = 0, Inode = 0;
  int64_t Size = -1, ModifiedNs = 0;
  bool operator==(const TProfileStamp&) const = default;
};
// The stamp of the profile's file now (all zero with size -1 when it cannot be looked at).
TProfileStamp ProfileStampOf(const std::string& name);
// Enciphers the document into the profile's file (sealed for a protected profile)
// atomically, under the profile's lock: the
// new text goes to a temporary file beside it (which replaces any left by a killed save),
// reaches the disk and then takes the old file's place. Refuses a document whose load failed
// and a refused name. Every failure shows "Ukladanie profilu" and returns false.
bool SaveProfile(const std::string& name, const TMemStreamIniFile& doc);

// How a change of a stored profile went.
enum class TChangeOutcome {
  Saved,      // the file holds the change
  Unchanged,  // the change altered nothing, or was abandoned: nothing was written
  Failed,     // the profile could not be read, locked or written; the store has said why
};
// One change of the stored profile that no other process's change can interleave with: takes
// the profile's lock (a lock file beside it, held by an open file, so a process that dies
// leaves nothing locked), reads the file as it is now, lets change apply this process's
// change to that document, writes it back only when that altered its text, and unlocks.
// change returns false to abandon. A missing profile is created as LoadProfile creates it.
// change must not load or save a profile itself. When stamp is given it receives the file's
// stamp as it is when the lock is released: a state that holds this process's changes.
TChangeOutcome ChangeProfile(const std::string& name,
                             const std::function<bool(TMemStreamIniFile&)>& change,
                             TProfileStamp* stamp = nullptr);
// How long a change waits for another process's change of the same profile to end.
inline constexpr int kProfileLockWaitMs = 20000;

// The password check of a protected profile of the older form: the cipher text of the typed
// password (Windows-1250) against the stored one ("Setup" "Pass"), as read from the document.
bool ProfilePasswordMatches(const std::string& storedCipher, const std::string& typed);
bool ProfilePasswordMatches(const TMemStreamIniFile& doc, const std::string& typed);

// Opens a protected profile for this run with the password typed (Windows-1250): a sealed
// file's key is derived from it and held, so that the profile loads and saves as any other;
// a protected profile of the older form is checked against its stored password and sealed
// at once. An unprotected profile opens without a password. Damaged (the file cannot be
// read, or a sealed file was changed) has shown the load message.
TUnlock UnlockProfile(const std::string& name, const std::string& typed);
// Whether typed is the password of the protected profile, holding nothing and writing
// nothing (the checks before renaming and deleting).
bool CheckProfilePassword(const std::string& name, const std::string& typed);

// The names of the profile files in folder that match mask (callers pass "*.dat"): files
// only, hidden ones included, extension ".dat" in any case, name up to the last ".", in the
// file system's order. Files whose names are no valid profile names are left out.
std::vector<std::string> ListProfiles(const QString& folder, const QString& mask);
// Whether that profile asks for its password: a sealed file always, a file of the older form
// by its "Setup"/"Security" (false for a refused name).
bool IsProfileProtected(const std::string& name);
// Whether that profile's file is a sealed one, which reads only once unlocked (UnlockProfile).
bool IsProfileSealed(const std::string& name);
// The only profile when there is exactly one and it is not protected; else empty. The
// document read to decide is handed to opened, when given, so that it is read only once.
std::string FindAutoProfile(std::unique_ptr<TMemStreamIniFile>* opened = nullptr);

// The last profile chosen in the profile dialog, from DataDir() + "settings.xml" (UTF-8);
// empty, silently, when the file, the element or a valid name is missing.
std::string ReadLastProfile();
// Replaces settings.xml with one naming this profile; failures are ignored silently.
void WriteLastProfile(const std::string& name);

// Every CR LF becomes "|||" before a text is stored; every "|||" becomes CR LF after it is
// read. Lone CR or LF are left alone.
std::string EscapeLineBreaks(std::string_view text);
std::string UnescapeLineBreaks(std::string_view text);
// Whether a text holds a CR, LF or NUL. A name, login, group or setting that does cannot be
// stored (the escaping keeps only a message's CR LF pairs) and is refused where it is typed.
bool HoldsLineBreakOrNul(std::string_view text);
// EscapeLineBreaks of text appended to out.
void AppendEscapedLineBreaks(std::string& out, std::string_view text);

// Converts a profile of the older layout, run on every profile right after it is loaded:
// "Adresar" becomes the list "Kontakty", old history dates "hh:nn:ss dd.mm.yyyy" become
// "dd.mm.yyyy hh:nn:ss", and "Setup"/"Version" is set to 41.
void ConvertSetup(TMemStreamIniFile& doc);

// What GetProfilesDir runs after its fatal message; by default it ends the program.
// Returns the previous handler; an empty handler restores the default. A test seam.
using FatalExitHandler = std::function<void()>;
FatalExitHandler SetFatalExitHandler(FatalExitHandler handler);
