/*
 * Opens an extension with the platform's dynamic loader and looks up its entry points by name, in
 * one variant for Windows and one for other systems. openMexLibrary resets the caller's struct
 * first and fills it only once mexFunction is found, so after a false return its members are null
 * and no handle is held. closeMexLibrary unloads the code, after which entry and version must not
 * be called.
 */
#include "mexLoader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace quillon::standalone {

#if defined(_WIN32)

namespace {

std::string lastErrorText() {
  // Read first, because the calls below may replace the thread's last error.
  const DWORD code = GetLastError();
  char* text = nullptr;
  // The system allocates the buffer, hence the address of text, and LocalFree has to release it.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length ? std::string(text, length) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

}  // namespace

// The libraries an extension imports are looked up in its own folder first,
// then where the program and the system keep theirs; a missing one is an
// error, not a dialog. Systems without those search flags fall back to the
// extension's folder in place of the program's.
bool openMexLibrary(const std::string& path, MexLibrary* library, std::string* error) {
  *library = MexLibrary{};
  std::string native = path;
  for (char& c : native) {
    if (c == '/') c = '\\';
  }
  char full[MAX_PATH];
  const DWORD fullLength = GetFullPathNameA(native.c_str(), MAX_PATH, full, nullptr);
  // The search flag for the extension's own folder needs a full path; if none is obtained or it
  // does not fit, the path stays as given.
  if (fullLength > 0 && fullLength < MAX_PATH) native = full;
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE handle = LoadLibraryExA(
      native.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (handle == nullptr && GetLastError() == ERROR_INVALID_PARAMETER) {
    handle = LoadLibraryExA(native.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  if (handle == nullptr && error) *error = path + ": " + lastErrorText();
  SetErrorMode(previousMode);
  if (handle == nullptr) return false;
  auto entry = reinterpret_cast<MexEntry>(
      reinterpret_cast<void (*)(void)>(GetProcAddress(handle, "mexFunction")));
  if (entry == nullptr) {
    if (error) *error = "no mexFunction in " + path;
    FreeLibrary(handle);
    return false;
  }
  library->handle = handle;
  library->entry = entry;
  library->version = reinterpret_cast<const char* (*)(void)>(
      reinterpret_cast<void (*)(void)>(GetProcAddress(handle, "mexVersion")));
  return true;
}

void closeMexLibrary(MexLibrary* library) {
  if (library->handle) FreeLibrary(static_cast<HMODULE>(library->handle));
  *library = MexLibrary{};
}

#else

bool openMexLibrary(const std::string& path, MexLibrary* library, std::string* error) {
  *library = MexLibrary{};
  // RTLD_NOW makes an unresolved function fail here instead of in the middle of a call; RTLD_LOCAL
  // keeps the symbols of one extension from resolving those of another.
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
  // Null when the extension exports no mexVersion, which is not a failure.
  library->version = reinterpret_cast<const char* (*)(void)>(dlsym(handle, "mexVersion"));
  return true;
}

void closeMexLibrary(MexLibrary* library) {
  if (library->handle) dlclose(library->handle);
  *library = MexLibrary{};
}

#endif

}  // namespace quillon::standalone
