#pragma once
// The registry: one constant engine per gateway type, used for the gateways' facts.

#include <memory>
#include <vector>

#include "core/IsmsGate.h"

using TEngineList = std::vector<std::shared_ptr<ISMSEngine>>;

// Fills the registry with one engine of each gateway, in the order Orangeportal, Telekom,
// Three.ie, GoSMS.sk, SMS-Brana.sk, O2 SK, FishText.com. Called once at start; a second call
// changes nothing. Its engines are used only for their constants and never log in. The
// registry is released with the application object.
void BuildEngineRegistry();

// The registry in its fixed order; a look-up before BuildEngineRegistry builds it first.
const TEngineList& EngineRegistry();

// The first registry engine whose type id equals typeId, or null when none does.
std::shared_ptr<ISMSEngine> FindEngine(int typeId);
