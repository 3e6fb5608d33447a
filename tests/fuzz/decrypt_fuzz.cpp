// A saved file of the persistence utility, decrypted. Each input derives a key, so this target
// runs slowly by design.
#include "base/encryption_helper.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  keystride::EncryptionHelper::Decrypt({data, size}, "fuzz");
  return 0;
}
