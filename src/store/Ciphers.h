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
// The same cipher over a text that comes in pieces: each Apply goes on where the last ended.
class TProfileCipher {
 public:
  explicit TProfileCipher(std::string_view keyText);
  // False when the key could not be made; Apply then changes nothing.
  bool Valid() const { return valid_; }
  void Apply(char* data, size_t size);

 private:
  TRC4 rc4_{std::string_view()};
  size_t position_ = 0;
  bool valid_ = false;
};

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

// ---- The sealed file of a protected profile --------------------------------------------
//
// A protected profile's file holds its text encrypted and authenticated with a key derived
// from its password, so that the file tells nothing without the password and a wrong
// password or a changed byte is told, never read as some other text. Numbers little-endian:
//
//   0  8 bytes  "\x89Poslik\n"
//   8  1        format version: 1
//   9  1        key derivation: 1 = Argon2id (version 1.3), 32-byte master key
//  10  1        cipher: 1 = XChaCha20-Poly1305 (IETF), 16-byte tag
//  11  1        0
//  12  4        Argon2id passes
//  16  4        Argon2id memory in KiB
//  20 16        salt
//  36 24        nonce
//  60 16        password check: a second key derived from the master key
//  76 16        BLAKE2b digest of bytes 0 to 75, which tells a damaged header from a wrong
//               password
//  92 ...       the text encrypted, with its tag; bytes 0 to 91 are authenticated with it
//
// The cipher's key and the password check come from the master key through BLAKE2b with
// their own numbers, so the check shows whether a password is right without telling the key.

inline constexpr size_t kSealHeaderSize = 92;

// The derivation's parameters, as the header holds them.
struct TSealParams {
  uint32_t Passes = 0;
  uint32_t MemoryKiB = 0;
  std::array<unsigned char, 16> Salt{};
  bool operator==(const TSealParams&) const = default;
};

// The parameters of a new seal: a fresh random salt; 3 passes over 64 MiB.
TSealParams NewSealParams();

// How opening a sealed file went (see UnsealProfile).
enum class TUnseal { Opened, WrongKey, Damaged };

// The key of a sealed file, derived from its password. Wiped when it ends.
class TSealKey {
 public:
  TSealKey() = default;
  ~TSealKey();
  TSealKey(const TSealKey& other);
  TSealKey& operator=(const TSealKey& other);

  // Derives the key from password (Windows-1250 bytes) with params; false when that failed
  // (the memory it needs could not be had). Every copy made on the way is wiped.
  bool Derive(std::string_view password, const TSealParams& params);
  bool Valid() const { return valid_; }
  const TSealParams& Params() const { return params_; }

 private:
  friend bool SealProfile(std::string_view text, const TSealKey& key, std::string& file);
  friend TUnseal UnsealProfile(std::string_view file, const TSealKey& key, std::string& text);
  void Clear();

  TSealParams params_;
  std::array<unsigned char, 32> cipherKey_{};
  std::array<unsigned char, 16> check_{};
  bool valid_ = false;
};

// Whether the bytes of a file begin as a sealed file does.
bool IsSealedFile(std::string_view file);
// The derivation's parameters from a sealed file's header; false when the header is damaged
// or names a format, derivation or cost that this program does not read.
bool ReadSealParams(std::string_view file, TSealParams& params);
// The file of text sealed with key under a fresh nonce; false if sealing failed.
bool SealProfile(std::string_view text, const TSealKey& key, std::string& file);
// Opens a sealed file with key (derived with the file's parameters): Opened with its text,
// WrongKey when the key is not the file's (the password check differs), Damaged when the
// header is damaged or the text fails its authentication.
TUnseal UnsealProfile(std::string_view file, const TSealKey& key, std::string& text);

// Overwrites the text's bytes with zeros in a way no optimiser removes, then empties it.
void Wipe(std::string& text);
