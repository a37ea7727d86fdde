#pragma once
// Test certificates, made with OpenSSL when first asked for and written to a temporary
// folder that lives until the test program ends: a test CA, a server certificate that it
// signed for 127.0.0.1 and localhost, and a second CA that signed nothing (an untrusted root).

#include <string>

namespace fakes {

struct TestPki {
  std::string caFile;          // PEM: the CA that signed the server certificate
  std::string otherCaFile;     // PEM: an unrelated CA
  std::string serverCertFile;  // PEM: the server certificate
  std::string serverKeyFile;   // PEM: its private key

  // The one set of the run; aborts the test program when OpenSSL fails to make it.
  static const TestPki& instance();
};

}  // namespace fakes
