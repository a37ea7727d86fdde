#pragma once
// Small shared routines of the gateways and the windows. Texts are Windows-1250 bytes.

#include <QString>

// The folder of the program file, with a trailing "/".
QString AppDir();
// The folder for the program's data (profiles, settings.xml, request logs), with a trailing
// "/": POSLIK_DATA_DIR when it is set, else AppDir().
QString DataDir();
