// The file cipher on its own, without the configuration: a program that only deciphers a
// profile file with a given key text links nothing else of the store.
#include <openssl/evp.h>

#include <algorithm>
#include <utility>

#include "store/Ciphers.h"

TRC4::TRC4(std::string_view key) {
  for (size_t n = 0; n < s_.size(); ++n) s_[n] = static_cast<uint8_t>(n);
  if (key.empty()) return;
  uint8_t j = 0;
  for (size_t n = 0; n < s_.size(); ++n) {
    j = static_cast<uint8_t>(j + s_[n] + static_cast<uint8_t>(key[n % key.size()]));
    std::swap(s_[n], s_[j]);
  }
}

void TRC4::Apply(char* data, size_t size) {
  uint8_t i = i_, j = j_;
  for (size_t n = 0; n < size; ++n) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + s_[i]);
    std::swap(s_[i], s_[j]);
    data[n] =
        static_cast<char>(static_cast<uint8_t>(data[n]) ^ s_[static_cast<uint8_t>(s_[i] + s_[j])]);
  }
  i_ = i;
  j_ = j;
}

bool Sha1Digest(std::string_view data, std::string& digest) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), md, &size, EVP_sha1(), nullptr) != 1 || size != 20)
    return false;
  digest.assign(reinterpret_cast<const char*>(md), size);
  return true;
}

TProfileCipher::TProfileCipher(std::string_view keyText) {
  std::string key;
  valid_ = Sha1Digest(keyText, key);
  if (valid_) rc4_ = TRC4(key);
}

void TProfileCipher::Apply(char* data, size_t size) {
  while (valid_ && size > 0) {
    const size_t inBlock = position_ % kProfileCipherBlock;
    if (inBlock == 0) rc4_.RestartIndices();
    const size_t n = std::min(size, kProfileCipherBlock - inBlock);
    rc4_.Apply(data, n);
    data += n;
    size -= n;
    position_ += n;
  }
}

bool ApplyProfileCipher(std::string& data, std::string_view keyText) {
  TProfileCipher cipher(keyText);
  cipher.Apply(data.data(), data.size());
  return cipher.Valid();
}

std::string DefaultProfileKey() {
  std::string key;
  int x = 31;
  for (int i = 0; i < 10; ++i) {
    x = (x * 41 + 17 + i) % 89;
    key += static_cast<char>(x + 35);
  }
  return key;
}
