#pragma once
// The gateway interface that every service engine implements, the shared result codes, and
// the registry of one constant engine per gateway type.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A Windows colour value: 0x00BBGGRR, blue in the high byte.
using TColor = std::uint32_t;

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
