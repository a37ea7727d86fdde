#pragma once
// The connection part of applying settings to the HTTP engine.

#include "store/Setup.h"

class TNetEngine;

// User-Agent, and the proxy or none.
void ApplyConnection(TNetEngine& net, const TSetupValues& values);

// While forbidden, ApplyConnection sets no proxy whatever the settings say: a run whose
// services all listen on this machine (the demo) keeps its requests there.
void SetProxyForbidden(bool forbidden);
