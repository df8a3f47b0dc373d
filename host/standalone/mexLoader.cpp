#include "mexLoader.h"

#include <dlfcn.h>

namespace quillon::standalone {

bool openMexLibrary(const std::string& path, MexLibrary* library, std::string* error) {
  *library = MexLibrary{};
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error) *error = dlerror();
    return false;
  }
  auto entry = reinterpret_cast<MexEntry>(dlsym(handle, "mexFunction"));
  if (entry == nullptr) {
    if (error) *error = "no mexFunction in " + path;
    dlclose(handle);
    return false;
  }
  library->handle = handle;
  library->entry = entry;
  library->version = reinterpret_cast<const char* (*)(void)>(dlsym(handle, "mexVersion"));
  return true;
}

void closeMexLibrary(MexLibrary* library) {
  if (library->handle) dlclose(library->handle);
  *library = MexLibrary{};
}

}  // namespace quillon::standalone
