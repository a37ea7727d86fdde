#include "store/Ciphers.h"

#include <openssl/evp.h>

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
