#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// dlerror() reports the last failure of any thread's dl call since its last reading:
// a call and the reading of its message are one step.
std::mutex& LoaderMessageLock() {
  static std::mutex lock;
  return lock;
}

std::string LoaderMessage(const std::string& fallback) {
  const char* message = dlerror();
  return message && *message ? message : fallback;
}

}  // namespace

TSharedLibrary::TSharedLibrary(const std::string& soname) : soname_(soname) {
  std::lock_guard guard(LoaderMessageLock());
  handle_ = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw TSharedLibraryError(LoaderMessage(soname + ": cannot be opened"));
}

void* TSharedLibrary::Symbol(const char* name) const {
  std::lock_guard guard(LoaderMessageLock());
  dlerror();
  void* symbol = dlsym(handle_, name);
  if (!symbol) throw TSharedLibraryError(LoaderMessage(soname_ + ": undefined symbol: " + name));
  return symbol;
}
