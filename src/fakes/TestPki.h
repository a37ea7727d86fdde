#pragma once
// Certificates for the HTTPS fakes, made with OpenSSL: a CA, a server certificate that it
// signed for 127.0.0.1 and localhost, and a second CA that signed nothing (an untrusted root).
// The tests take a set made on first use in a temporary folder that lives until the program
// ends; the demo makes its own set in its data folder and has the fakes serve that one.

#include <optional>
#include <string>

namespace fakes {

struct TestPki {
  std::string caFile;          // PEM: the CA that signed the server certificate
  std::string otherCaFile;     // PEM: an unrelated CA
  std::string serverCertFile;  // PEM: the server certificate
  std::string serverKeyFile;   // PEM: its private key

  // A fresh set written into folder (which exists); nullopt when OpenSSL or a file fails.
  static std::optional<TestPki> MakeIn(const std::string& folder);
  // The set HTTPS fakes serve: the one given to Use, else the temporary set of the run
  // (made when first asked for; the program aborts when OpenSSL fails to make it).
  static TestPki instance();
  // Makes pki the set instance() gives to fakes started from now on (nullopt: the temporary
  // set again); returns the set given before.
  static std::optional<TestPki> Use(std::optional<TestPki> pki);
};

}  // namespace fakes
