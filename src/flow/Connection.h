#pragma once
// The connection part of applying settings to the HTTP engine.

#include "store/Setup.h"

class TNetEngine;

// User-Agent, and the proxy or none.
void ApplyConnection(TNetEngine& net, const TSetupValues& values);
