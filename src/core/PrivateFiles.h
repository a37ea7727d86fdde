#pragma once
// The files that hold what the user keeps to themself (profiles and the files a save leaves
// beside them, settings.xml, the request logs) are the user's alone: 0600, in folders of
// 0700, whatever the umask. A file or folder of ours found wider is narrowed when written.

#include <QString>

// Makes the folder, and every missing folder above it, with 0700; narrows the folder itself
// to 0700 when it exists already. True when it is a folder afterwards.
bool MakePrivateDir(const QString& path);
// Narrows an existing folder to 0700 (nothing happens to one that is not ours).
void NarrowToPrivateDir(const QString& path);

// Opens path with the open(2) flags given (O_CLOEXEC added); a file that O_CREAT creates
// gets 0600, and an existing one is narrowed to 0600. The descriptor, or -1.
int OpenPrivateFile(const QString& path, int flags);
// Narrows the open file to 0600; false when that failed.
bool MakePrivate(int fd);
