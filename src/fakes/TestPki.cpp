#include "fakes/TestPki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace fakes {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Makes keys and certificates and writes them; the first step that fails is kept, and every
// step after it does nothing.
class Maker {
 public:
  const char* failed = nullptr;

  Key NewKey() {
    if (failed) return {};
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key) failed = "key generation";
    return key;
  }

  // A certificate for key, named cn, signed by issuerKey (the issuer's certificate, or none
  // for a self-signed one).
  Cert NewCert(EVP_PKEY* key, const char* cn, long serial, X509* issuer, EVP_PKEY* issuerKey,
               bool isCa) {
    if (failed) return {};
    Cert cert(X509_new());
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Poslik tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn),
                               -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (isCa) {
      AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
      AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
      AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
      AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
      AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
      AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
      AddExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
      AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    if (!failed && !X509_sign(cert.get(), issuerKey, EVP_sha256())) failed = "certificate signing";
    return cert;
  }

  void WriteCert(const std::string& path, X509* cert) {
    if (failed) return;
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f || !PEM_write_X509(f, cert)) failed = "writing a certificate";
    if (f) std::fclose(f);
  }

  void WriteKey(const std::string& path, EVP_PKEY* key) {
    if (failed) return;
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f || !PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr))
      failed = "writing a key";
    if (f) std::fclose(f);
  }

 private:
  void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    if (failed) return;
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext || !X509_add_ext(cert, ext, -1)) failed = "certificate extension";
    X509_EXTENSION_free(ext);
  }
};

std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

std::optional<TestPki>& Chosen() {
  static std::optional<TestPki> chosen;
  return chosen;
}

TestPki Temporary() {
  static QTemporaryDir dir;  // removed when the program ends
  std::optional<TestPki> pki;
  if (dir.isValid()) pki = TestPki::MakeIn(dir.path().toStdString());
  if (!pki) {
    std::fprintf(stderr, "test PKI: making the certificates failed\n");
    std::abort();
  }
  return *pki;
}

}  // namespace

std::optional<TestPki> TestPki::MakeIn(const std::string& folder) {
  const std::string base = folder + "/";
  TestPki pki{base + "ca.pem", base + "other-ca.pem", base + "server.pem", base + "server.key"};

  Maker m;
  const Key caKey = m.NewKey();
  const Cert ca = m.NewCert(caKey.get(), "Poslik test CA", 1, nullptr, caKey.get(), true);
  const Key serverKey = m.NewKey();
  const Cert server = m.NewCert(serverKey.get(), "localhost", 2, ca.get(), caKey.get(), false);
  const Key otherKey = m.NewKey();
  const Cert other =
      m.NewCert(otherKey.get(), "Unrelated test CA", 3, nullptr, otherKey.get(), true);

  m.WriteCert(pki.caFile, ca.get());
  m.WriteCert(pki.otherCaFile, other.get());
  m.WriteCert(pki.serverCertFile, server.get());
  m.WriteKey(pki.serverKeyFile, serverKey.get());
  if (m.failed) {
    std::fprintf(stderr, "test PKI: %s failed\n", m.failed);
    return std::nullopt;
  }
  return pki;
}

TestPki TestPki::instance() {
  {
    std::lock_guard lock(Lock());
    if (Chosen()) return *Chosen();
  }
  static const TestPki temporary = Temporary();
  return temporary;
}

std::optional<TestPki> TestPki::Use(std::optional<TestPki> pki) {
  std::lock_guard lock(Lock());
  std::swap(Chosen(), pki);
  return pki;
}

}  // namespace fakes
