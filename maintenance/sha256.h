// SHA-256 of a stream of bytes, through OpenSSL's libcrypto: the digest the
// manifest of a backup gives for each file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace maintenance {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Add(std::string_view bytes);
  // The digest of everything added, as 64 lower-case hexadecimal digits;
  // the hash starts afresh.
  std::string Hex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The digest of bytes.
std::string Sha256Hex(std::string_view bytes);

}  // namespace maintenance
