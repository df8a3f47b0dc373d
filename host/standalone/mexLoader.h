// Opens an extension by its file name, as a host does, and finds its entry
// points.
#ifndef QUILLON_HOST_STANDALONE_MEXLOADER_H
#define QUILLON_HOST_STANDALONE_MEXLOADER_H

#include <string>

#include "standaloneHost.h"

namespace quillon::standalone {

struct MexLibrary {
  void* handle = nullptr;                  // dlopen handle, or HMODULE on Windows
  MexEntry entry = nullptr;                // mexFunction
  const char* (*version)(void) = nullptr;  // mexVersion, where exported
};

// False, with a reason in error, when the file cannot be opened or has no mexFunction.
bool openMexLibrary(const std::string& path, MexLibrary* library, std::string* error);
void closeMexLibrary(MexLibrary* library);

}  // namespace quillon::standalone

#endif  // QUILLON_HOST_STANDALONE_MEXLOADER_H
