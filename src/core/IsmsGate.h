#pragma once
// The gateway interface that every service engine implements, the gateway type ids, the
// table of each gateway's fixed facts, and the shared result codes.

#include <cstdint>
#include <string>

// A Windows colour value: 0x00BBGGRR, blue in the high byte.
using TColor = std::uint32_t;

// The gateway type ids as accounts store them; 1 and 3 are not used.
enum TGatewayId : int {
  gwOrangeportal = 0,
  gwTelekom = 2,
  gwThree = 4,
  gwGoSMS = 5,
  gwSMSBrana = 6,
  gwO2SK = 7,
  gwFishText = 8,
};

// Whether an account's stored type id names one of the gateways.
bool IsKnownGatewayId(int typeId);

// What never changes about a gateway: the answers to the constant operations of ISMSEngine
// and how its engine behaves in the shared frame.
struct TGatewayFacts {
  TGatewayId TypeID;
  const char* Name;  // UTF-8
  // UTF-8 texts; "{Key}" stands for the configuration value Key (a domain, a price list).
  const char* Description;
  const char* Info;
  const char* WebSiteKey;  // the configuration key of the bare host name
  TColor Color;
  TColor BackColor;
  int SMSLength;
  int PartLength;
  int LongSMSLength;
  int FlashSMSLength;
  bool CanFlash;
  bool CanLongSMS;
  bool CanBulk;
  bool CancelUnassigns;  // Cancel unassigns the result handlers instead of doing nothing
};

// The operation an engine last started; its worker reads it to choose what to do.
enum TEngineState {
  esNone = 0,  // after creation
  esLogin = 1,
  esLogout = 2,
  esSend = 3,
  esSecurityCode = 4,  // Three.ie: the login goes on with the security code the user typed
};

// Credit values carry these sentinels besides real amounts; handlers compare exactly.
inline constexpr long double CREDIT_UNKNOWN = -1.0L;        // the reply held no readable value
inline constexpr long double CREDIT_AUTH_FAILED = -2.0L;    // login name or password refused
inline constexpr long double CREDIT_SERVICE_ERROR = -3.0L;  // another error of the service

// Send status bytes; some gateways add their own values above these.
inline constexpr std::uint8_t ssSent = 0;
inline constexpr std::uint8_t ssNoCredit = 1;
inline constexpr std::uint8_t ssFailed = 2;  // also the value before a send has an outcome
inline constexpr std::uint8_t ssBadNumber = 3;

// What the rest of the program learns of a gateway. Texts are Windows-1250 bytes.
// Operations 1 to 14 return constants of the engine class; Logout and Cancel act on it.
class ISMSEngine {
 public:
  virtual ~ISMSEngine() = default;

  virtual int GetTypeID() const = 0;
  virtual std::string GetName() const = 0;
  virtual std::string GetDescription() const = 0;
  virtual std::string GetInfo() const = 0;
  virtual std::string GetWebSite() const = 0;  // bare host name
  virtual TColor GetColor() const = 0;
  virtual TColor GetBackColor() const = 0;
  virtual int GetSMSLength() const = 0;
  virtual int GetPartLength() const = 0;
  virtual int GetLongSMSLength() const = 0;
  virtual int GetFlashSMSLength() const = 0;
  virtual bool CanFlash() const = 0;
  virtual bool CanLongSMS() const = 0;
  virtual bool CanBulk() const = 0;
  virtual void Logout() = 0;
  virtual void Cancel() = 0;
};
