#include "core/IsmsGate.h"

bool IsKnownGatewayId(int typeId) {
  switch (typeId) {
    case gwOrangeportal:
    case gwTelekom:
    case gwThree:
    case gwGoSMS:
    case gwSMSBrana:
    case gwO2SK:
    case gwFishText:
      return true;
    default:
      return false;
  }
}
