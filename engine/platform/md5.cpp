#include "engine/platform/md5.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "engine/platform/file_system.h"

namespace engine {

namespace {
// The library sets itself up at its first use and registers its exit cleanup then. A first use on
// a worker thread (the save writer's MD5) would order that cleanup before the worker pool is joined
// at exit, leaving the worker's per-thread state behind; so it is set up at start, on the main thread.
[[maybe_unused]] const bool kCryptoReady = OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1;
}  // namespace

struct Md5::Impl {
  EVP_MD_CTX* ctx = nullptr;
  Impl() : ctx(EVP_MD_CTX_new()) {
    // Only allocation can fail here; MD5 is always present in the default provider.
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1) {
      EVP_MD_CTX_free(ctx);
      throw std::runtime_error("MD5 digest unavailable");
    }
  }
  ~Impl() { EVP_MD_CTX_free(ctx); }
};

Md5::Md5() : impl_(std::make_unique<Impl>()) {}
Md5::~Md5() = default;
Md5::Md5(Md5&&) noexcept = default;
Md5& Md5::operator=(Md5&&) noexcept = default;

void Md5::update(std::string_view bytes) {
  if (!bytes.empty()) EVP_DigestUpdate(impl_->ctx, bytes.data(), bytes.size());
}

std::string Md5::finish() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(impl_->ctx, digest, &length);
  EVP_DigestInit_ex(impl_->ctx, EVP_md5(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 0xf]);
  }
  return out;
}

std::string md5Hex(std::string_view bytes) {
  Md5 md5;
  md5.update(bytes);
  return md5.finish();
}

std::string md5OfFile(const std::string& path, FileSystem* files) {
  FileSystem& f = files ? *files : fs();
  auto reader = f.openRead(path);
  if (!reader) return {};
  Md5 md5;
  char block[16384];
  for (;;) {
    auto got = (*reader)->read(block, sizeof block);
    if (!got) return {};
    if (*got == 0) break;
    md5.update(std::string_view(block, *got));
  }
  return md5.finish();
}

}  // namespace engine
