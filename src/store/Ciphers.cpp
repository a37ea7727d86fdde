#include "store/Ciphers.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <QByteArray>
#include <algorithm>
#include <utility>

#include "core/Config.h"

std::string MakeProfileKey() { return Cfg("ProfileKeyText"); }

namespace {

// XORs text with plain RC4 keyed by the password cipher's key; false if no key could be made.
bool ApplyPasswordCipher(std::string& text) {
  std::string key;
  if (!Sha1Digest(Cfg("PasswordCipherKey"), key)) return false;
  TRC4(key).Apply(text.data(), text.size());
  return true;
}

}  // namespace

std::string EncryptPassword(std::string_view plain) {
  std::string bytes(plain);
  if (bytes.empty() || !ApplyPasswordCipher(bytes)) return {};
  const QByteArray encoded =
      QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())).toBase64();
  return encoded.toStdString();
}

std::string DecryptPassword(std::string_view stored) {
  // Base64 as written comes in whole groups of four; anything else is not ours.
  if (stored.empty() || stored.size() % 4 != 0) return {};
  const auto result = QByteArray::fromBase64Encoding(
      QByteArray(stored.data(), qsizetype(stored.size())), QByteArray::AbortOnBase64DecodingErrors);
  if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok) return {};
  std::string bytes = result.decoded.toStdString();
  if (!ApplyPasswordCipher(bytes)) return {};
  return bytes;
}

// ---- The sealed file ----------------------------------------------------------------------

namespace {

constexpr unsigned char kSealMagic[8] = {0x89, 'P', 'o', 's', 'l', 'i', 'k', '\n'};
constexpr unsigned char kSealVersion = 1;
constexpr unsigned char kArgon2id = 1;
constexpr unsigned char kXChaCha20Poly1305 = 1;
constexpr size_t kCheckedHeader = 76;  // the bytes the header's digest covers
// Cost of a new seal: RFC 9106's choice for memory-constrained use, about a quarter of a
// second; a file asking for far more is refused rather than let hold the machine.
constexpr uint32_t kPasses = 3;
constexpr uint32_t kMemoryKiB = 64 * 1024;
constexpr uint32_t kMaxPasses = 64;
constexpr uint32_t kMaxMemoryKiB = 1024 * 1024;
// The numbers under which the master key gives the cipher's key and the password check.
constexpr char kSubkeyContext[crypto_kdf_CONTEXTBYTES] = {'P', 'o', 's', 'l', 'i', 'k', 'P', 'F'};
constexpr uint64_t kCipherKeyId = 1;
constexpr uint64_t kCheckId = 2;

static_assert(sizeof(TSealParams::Salt) == crypto_pwhash_SALTBYTES);
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == 24);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);
static_assert(kSealHeaderSize == kCheckedHeader + 16);

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

void PutU32(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t GetU32(const unsigned char* at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(at[i]) << (8 * i);
  return value;
}

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// The digest that ends the header, over its first bytes.
std::array<unsigned char, 16> HeaderDigest(const unsigned char* header) {
  std::array<unsigned char, 16> digest{};
  crypto_generichash(digest.data(), digest.size(), header, kCheckedHeader, nullptr, 0);
  return digest;
}

}  // namespace

TSealParams NewSealParams() {
  TSealParams params;
  params.Passes = kPasses;
  params.MemoryKiB = kMemoryKiB;
  if (SodiumReady()) randombytes_buf(params.Salt.data(), params.Salt.size());
  return params;
}

TSealKey::~TSealKey() { Clear(); }

TSealKey::TSealKey(const TSealKey& other)
    : params_(other.params_),
      cipherKey_(other.cipherKey_),
      check_(other.check_),
      valid_(other.valid_) {}

TSealKey& TSealKey::operator=(const TSealKey& other) {
  if (this != &other) {
    params_ = other.params_;
    cipherKey_ = other.cipherKey_;
    check_ = other.check_;
    valid_ = other.valid_;
  }
  return *this;
}

void TSealKey::Clear() {
  sodium_memzero(cipherKey_.data(), cipherKey_.size());
  sodium_memzero(check_.data(), check_.size());
  valid_ = false;
}

bool TSealKey::Derive(std::string_view password, const TSealParams& params) {
  Clear();
  params_ = params;
  if (!SodiumReady() || params.Passes < crypto_pwhash_OPSLIMIT_MIN || params.Passes > kMaxPasses ||
      size_t(params.MemoryKiB) * 1024 < crypto_pwhash_MEMLIMIT_MIN ||
      params.MemoryKiB > kMaxMemoryKiB)
    return false;
  unsigned char master[crypto_kdf_KEYBYTES];
  valid_ = crypto_pwhash(master, sizeof master, password.data(), password.size(),
                         params.Salt.data(), params.Passes, size_t(params.MemoryKiB) * 1024,
                         crypto_pwhash_ALG_ARGON2ID13) == 0 &&
           crypto_kdf_derive_from_key(cipherKey_.data(), cipherKey_.size(), kCipherKeyId,
                                      kSubkeyContext, master) == 0 &&
           crypto_kdf_derive_from_key(check_.data(), check_.size(), kCheckId, kSubkeyContext,
                                      master) == 0;
  sodium_memzero(master, sizeof master);
  if (!valid_) Clear();
  return valid_;
}

bool IsSealedFile(std::string_view file) {
  return file.size() >= sizeof kSealMagic &&
         std::equal(std::begin(kSealMagic), std::end(kSealMagic), Bytes(file));
}

bool ReadSealParams(std::string_view file, TSealParams& params) {
  if (!SodiumReady() || !IsSealedFile(file) ||
      file.size() < kSealHeaderSize + crypto_aead_xchacha20poly1305_ietf_ABYTES)
    return false;
  const unsigned char* h = Bytes(file);
  const std::array<unsigned char, 16> digest = HeaderDigest(h);
  if (sodium_memcmp(digest.data(), h + kCheckedHeader, digest.size()) != 0) return false;
  if (h[8] != kSealVersion || h[9] != kArgon2id || h[10] != kXChaCha20Poly1305 || h[11] != 0)
    return false;
  params.Passes = GetU32(h + 12);
  params.MemoryKiB = GetU32(h + 16);
  std::copy(h + 20, h + 36, params.Salt.begin());
  return params.Passes >= crypto_pwhash_OPSLIMIT_MIN && params.Passes <= kMaxPasses &&
         size_t(params.MemoryKiB) * 1024 >= crypto_pwhash_MEMLIMIT_MIN &&
         params.MemoryKiB <= kMaxMemoryKiB;
}

bool SealProfile(std::string_view text, const TSealKey& key, std::string& file) {
  if (!SodiumReady() || !key.Valid()) return false;
  std::string out(kSealHeaderSize + text.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  auto* h = reinterpret_cast<unsigned char*>(out.data());
  std::copy(std::begin(kSealMagic), std::end(kSealMagic), h);
  h[8] = kSealVersion;
  h[9] = kArgon2id;
  h[10] = kXChaCha20Poly1305;
  h[11] = 0;
  PutU32(h + 12, key.params_.Passes);
  PutU32(h + 16, key.params_.MemoryKiB);
  std::copy(key.params_.Salt.begin(), key.params_.Salt.end(), h + 20);
  unsigned char* nonce = h + 36;
  randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
  std::copy(key.check_.begin(), key.check_.end(), h + 60);
  const std::array<unsigned char, 16> digest = HeaderDigest(h);
  std::copy(digest.begin(), digest.end(), h + kCheckedHeader);
  unsigned long long sealed = 0;
  if (crypto_aead_xchacha20poly1305_ietf_encrypt(h + kSealHeaderSize, &sealed, Bytes(text),
                                                 text.size(), h, kSealHeaderSize, nullptr, nonce,
                                                 key.cipherKey_.data()) != 0)
    return false;
  out.resize(kSealHeaderSize + size_t(sealed));
  file = std::move(out);
  return true;
}

TUnseal UnsealProfile(std::string_view file, const TSealKey& key, std::string& text) {
  TSealParams params;
  if (!ReadSealParams(file, params)) return TUnseal::Damaged;
  const unsigned char* h = Bytes(file);
  if (!key.Valid() || !(key.params_ == params) ||
      sodium_memcmp(key.check_.data(), h + 60, key.check_.size()) != 0)
    return TUnseal::WrongKey;
  const size_t sealed = file.size() - kSealHeaderSize;
  std::string out(sealed - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  unsigned long long opened = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(out.data()), &opened, nullptr, h + kSealHeaderSize,
          sealed, h, kSealHeaderSize, h + 36, key.cipherKey_.data()) != 0) {
    Wipe(out);
    return TUnseal::Damaged;
  }
  out.resize(size_t(opened));
  text = std::move(out);
  return TUnseal::Opened;
}

void Wipe(std::string& text) {
  sodium_memzero(text.data(), text.size());
  text.clear();
}
