#pragma once
// The ciphers of the profile store: the file cipher that enciphers a whole profile file, and
// the password cipher that every stored password goes through. Texts are Windows-1250 bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// RC4 with its state open, because the file cipher restarts the output indices per block.
class TRC4 {
 public:
  // The standard key schedule over the key's bytes.
  explicit TRC4(std::string_view key);
  // XORs size bytes with the next keystream bytes.
  void Apply(char* data, size_t size);
  // Sets the output indices i and j back to 0; the permutation stays.
  void RestartIndices() { i_ = j_ = 0; }

 private:
  std::array<uint8_t, 256> s_{};
  uint8_t i_ = 0;
  uint8_t j_ = 0;
};

// The 20-byte SHA-1 digest of data; false if the digest could not be computed.
bool Sha1Digest(std::string_view data, std::string& digest);

// The file cipher: RC4 keyed with the SHA-1 digest of keyText, over blocks of
// kProfileCipherBlock bytes; the permutation carries over from block to block while i and j
// restart at 0 (a text of at most one block is plain RC4). Enciphering and deciphering are
// the same operation. False, data unchanged, if the key could not be made.
constexpr size_t kProfileCipherBlock = 8192;
bool ApplyProfileCipher(std::string& data, std::string_view keyText);

// The built-in profile key text, computed by a fixed recurrence ("MTiMW5TnmE").
std::string DefaultProfileKey();
// The key text of the profile files: the configuration value "ProfileKeyText", whose
// built-in default is DefaultProfileKey().
std::string MakeProfileKey();

// The password cipher, keyed by the configuration value "PasswordCipherKey": plain RC4 from
// a fresh state per call, then Base64 (RFC 4648, no line breaks). One password always gives
// the same stored text, so password checks compare enciphered texts. Empty stays empty;
// stored text that is not well-formed Base64 reads back as empty.
std::string EncryptPassword(std::string_view plain);
std::string DecryptPassword(std::string_view stored);
