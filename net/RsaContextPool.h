#pragma once
// Public-key contexts set up for one key and PKCS #1 version 1.5, kept for reuse: setting one up
// looks the algorithm up in the library's shared tables under their lock, which costs a busy
// server more than the operation itself. Each context serves one caller at a time; only one that
// has just succeeded goes back to the pool, and none made before the key last changed.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

struct evp_pkey_st;
struct evp_pkey_ctx_st;

class RsaContextPool {
 public:
  enum class Use { Encrypt, Decrypt };
  struct Lease {
    evp_pkey_ctx_st* ctx = nullptr;  // null when none could be set up
    uint64_t keyChanges = 0;
  };

  RsaContextPool(Use use, size_t mostIdle) : use_(use), mostIdle_(mostIdle) {}
  ~RsaContextPool();
  RsaContextPool(const RsaContextPool&) = delete;
  RsaContextPool& operator=(const RsaContextPool&) = delete;

  // An idle context, or one newly set up for `key`.
  Lease Take(evp_pkey_st* key);
  // Hands a context back after use: kept when `succeeded`, the key is unchanged and there is room.
  void Give(Lease lease, bool succeeded);
  // Frees every idle context; those still out are freed when they come back.
  void KeyChanged();

 private:
  Use use_;
  size_t mostIdle_;
  std::mutex mutex_;
  std::vector<evp_pkey_ctx_st*> idle_;
  uint64_t keyChanges_ = 0;
};
