#pragma once
// The demo: Poslik without an account at any service. While a TDemo lives, the fake services
// of all seven gateways and the update server run in this process on free ports of
// 127.0.0.1, the configuration points at them (HTTPS ones with a CA made at start and
// trusted for this run only), the data folder's subfolder "demo" is the data folder (real
// profiles stay untouched), no proxy carries any request, and the profile "Demo" exists:
// made when missing, with one account per gateway that its fake accepts, a few contacts in
// groups and a few templates. Nothing of it outlives the object: the configuration, the
// data folder and the certificates of the fakes are what they were before.
//
//   TDemo demo;
//   if (!demo.Started()) { ... show demo.Error() ... }
//   ... run the window or a command on the profile TDemo::kProfile ...

#include <QString>
#include <memory>
#include <string>

class TDemo {
 public:
  // The profile the demo makes, and what Three.ie's demo service takes as its security
  // code (its code form states it).
  static constexpr const char* kProfile = "Demo";
  static constexpr const char* kThreeSecurityCode = "1234";
  // The data folder's subfolder that becomes the data folder.
  static constexpr const char* kFolder = "demo";

  TDemo();
  ~TDemo();
  TDemo(const TDemo&) = delete;
  TDemo& operator=(const TDemo&) = delete;

  // False when the demo could not be set up; Error() then says why (UTF-8) and nothing of
  // the demo is in place.
  bool Started() const { return Error_.empty(); }
  const std::string& Error() const { return Error_; }

  // Whether a demo is running in this process.
  static bool Running();

 private:
  struct TServices;
  std::string Error_;
  std::unique_ptr<TServices> Services_;
};
