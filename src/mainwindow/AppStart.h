#pragma once
// The start of the program up to its message loop, kept out of main() so that tests can run
// it with scripted dialogs and drive the profile dialog themselves.

#include <QStringList>
#include <memory>

#include "windows/Profile.h"

class TfrMain;

// "-log" as the first argument (after the program's name) turns the request logs on.
bool LoggingRequested(const QStringList& arguments);

// Chooses the profile (the one that opens without asking, else the profile dialog), builds
// the engine registry, creates the main window, starts it with the profile and shows it.
// Null when the user cancelled the profile dialog: the program then ends without a window.
std::unique_ptr<TfrMain> StartPoslik(
    const QStringList& arguments, const ProfileDialogRunner& runProfileDialog = ExecProfileDialog);
