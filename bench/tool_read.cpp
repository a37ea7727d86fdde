// poslik-bench-read FILE: reads a profile file and deciphers it with the built-in key, and
// nothing more: the bare cost that a command reading the profile cannot go below, as a
// process of its own with as little else to load as the cipher allows.
#include <cstdio>
#include <string>

#include "store/Ciphers.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (!file) return 1;
  std::fseek(file, 0, SEEK_END);
  std::string data(size_t(std::ftell(file)), '\0');
  std::fseek(file, 0, SEEK_SET);
  const bool read = std::fread(data.data(), 1, data.size(), file) == data.size();
  std::fclose(file);
  if (!read || !ApplyProfileCipher(data, DefaultProfileKey())) return 1;
  // Something of the result goes out, so that nothing of the work can be left out.
  std::printf("%zu %d\n", data.size(), data.empty() ? 0 : int(data[data.size() / 2]));
  return 0;
}
