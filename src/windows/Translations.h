#pragma once
// Qt's own texts (context menus, file dialogs, the standard buttons) in the user's language.

class QCoreApplication;

// Loads Qt's translation for the default locale and, after it, ours for the standard buttons,
// which Qt's Slovak translation leaves in English. Call once, after the application object.
void InstallQtTranslations(QCoreApplication& app);
