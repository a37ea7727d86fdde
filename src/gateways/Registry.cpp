#include "gateways/Registry.h"

#include <QCoreApplication>

#include "gateways/smsFishText.h"
#include "gateways/smsGoSMS.h"
#include "gateways/smsO2SK.h"
#include "gateways/smsOrangeportal.h"
#include "gateways/smsSMSBrana.h"
#include "gateways/smsTelekom.h"
#include "gateways/smsThree.h"

namespace {

TEngineList& Registry() {
  static TEngineList list;
  return list;
}

bool built = false;

// The registry's engines are QObjects: they go with the application object, not later.
void ReleaseRegistry() {
  Registry().clear();
  built = false;
}

}  // namespace

void BuildEngineRegistry() {
  if (built) return;
  built = true;
  Registry() = {
      std::make_shared<TOrangeEngine>(),   std::make_shared<TTelekomEngine>(),
      std::make_shared<TThreeEngine>(),    std::make_shared<TGoSMSEngine>(),
      std::make_shared<TSMSBranaEngine>(), std::make_shared<TO2SKEngine>(),
      std::make_shared<TFishTextEngine>(),
  };
  qAddPostRoutine(ReleaseRegistry);
}

const TEngineList& EngineRegistry() {
  BuildEngineRegistry();
  return Registry();
}

std::shared_ptr<ISMSEngine> FindEngine(int typeId) {
  for (const auto& engine : EngineRegistry())
    if (engine->GetTypeID() == typeId) return engine;
  return nullptr;
}
