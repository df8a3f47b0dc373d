// Every deliverable exports exactly its entry points: on Linux
// mexFunction and mexVersion, under the version node MEX, with mexVersion giving
// the host's version text; on Windows mexFunction alone, by that name.
#include <cstdio>
#include <cstring>
#include <set>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "gatewayHarness.h"

namespace quillon::test {
namespace {

const std::vector<std::string> kDeliverables = deliverableNames();

#if defined(_WIN32)

// The names in the export table of the loaded module, read from its image.
std::set<std::string> exportedNames(const MexLibrary& library) {
  std::set<std::string> names;
  // A loaded module's handle is the address where its image is mapped, so the offsets stored in
  // the headers and the export directory can be added to it directly.
  const auto* base = static_cast<const unsigned char*>(library.handle);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return names;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  // Only the 32-bit header layout is read. A 64-bit image carries another magic and gives an empty
  // set, which fails the caller's comparison instead of reading fields at wrong offsets.
  if (nt->Signature != IMAGE_NT_SIGNATURE ||
      nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
    return names;
  }
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (directory.VirtualAddress == 0) return names;
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  // The name table holds 32-bit offsets from the image base, not pointers. A function exported by
  // ordinal alone has no entry here and does not appear in the set.
  const auto* nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD k = 0; k < exports->NumberOfNames; ++k) {
    names.insert(reinterpret_cast<const char*>(base + nameOffsets[k]));
  }
  return names;
}

TEST(Exports, OnlyMexFunctionByName) {
  for (const std::string& name : kDeliverables) {
    MexLibrary library;
    std::string error;
    ASSERT_TRUE(openMexLibrary(deliverablePath(name), &library, &error)) << error;
    EXPECT_EQ(exportedNames(library), (std::set<std::string>{"mexFunction"})) << name;
    EXPECT_NE(library.entry, nullptr) << name;
    EXPECT_EQ(library.version, nullptr) << name << " exports mexVersion";
    closeMexLibrary(&library);
  }
  EXPECT_FALSE(kDeliverables.empty());
}

#else

// The defined global symbols of the dynamic table, as name@version.
std::set<std::string> exportedSymbols(const std::string& path) {
  std::set<std::string> symbols;
  const std::string command = "readelf --dyn-syms --wide '" + path + "'";
  // If the pipe cannot be opened, or readelf prints nothing, the set stays empty and the
  // comparison in the test fails.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return symbols;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    char num[32], value[64], size[32], type[32], bind[32], vis[32], ndx[32], name[512];
    // The columns are Num, Value, Size, Type, Bind, Vis, Ndx and Name. Title lines and the unnamed
    // entry 0 have fewer than eight fields and drop out here. Each width is one below its buffer's
    // size, for the terminating null.
    if (std::sscanf(line, "%31s %63s %31s %31s %31s %31s %31s %511s", num, value, size, type, bind,
                    vis, ndx, name) != 8) {
      continue;
    }
    if (std::strcmp(ndx, "UND") == 0 || std::strcmp(ndx, "ABS") == 0)
      continue;  // imports, version nodes
    if (std::strcmp(bind, "GLOBAL") != 0 && std::strcmp(bind, "WEAK") != 0) continue;  // header
    symbols.insert(name);
  }
  pclose(pipe);
  return symbols;
}

TEST(Exports, OnlyTheEntryPointsUnderVersionMex) {
  for (const std::string& name : kDeliverables) {
    EXPECT_EQ(exportedSymbols(deliverablePath(name)),
              (std::set<std::string>{"mexFunction@@MEX", "mexVersion@@MEX"}))
        << name;
  }
  EXPECT_FALSE(kDeliverables.empty());
}

TEST(Exports, VersionText) {
  for (const std::string& name : kDeliverables) {
    MexLibrary library;
    std::string error;
    ASSERT_TRUE(openMexLibrary(deliverablePath(name), &library, &error)) << error;
    // Fatal, because the next check calls through this pointer.
    ASSERT_NE(library.version, nullptr) << name;
    EXPECT_STREQ(library.version(), "MATLAB R14 native") << name;
    // Closing comes after the comparison, since the returned text may lie in the library's own
    // image.
    closeMexLibrary(&library);
  }
}

#endif

}  // namespace
}  // namespace quillon::test
