// Every deliverable that is built exports exactly mexFunction and mexVersion,
// under the version node MEX, and mexVersion gives the host's version text.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

#include "gatewayHarness.h"

namespace quillon::test {
namespace {

const char* const kDeliverables[] = {"Quillon_linkCovariates", "Quillon_chainDraw",
                                     "Quillon_condLikCurv",    "clipByOrder",
                                     "clipByQueue",            "clipByPivot"};

bool built(const std::string& name) { return std::ifstream(deliverablePath(name)).good(); }

// The defined global symbols of the dynamic table, as name@version.
std::set<std::string> exportedSymbols(const std::string& path) {
  std::set<std::string> symbols;
  const std::string command = "readelf --dyn-syms --wide '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return symbols;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    char num[32], value[64], size[32], type[32], bind[32], vis[32], ndx[32], name[512];
    if (std::sscanf(line, "%31s %63s %31s %31s %31s %31s %31s %511s", num, value, size, type, bind,
                    vis, ndx, name) != 8) {
      continue;
    }
    if (std::strcmp(ndx, "UND") == 0 || std::strcmp(ndx, "ABS") == 0) continue;  // imports, version nodes
    if (std::strcmp(bind, "GLOBAL") != 0 && std::strcmp(bind, "WEAK") != 0) continue;  // header
    symbols.insert(name);
  }
  pclose(pipe);
  return symbols;
}

TEST(Exports, OnlyTheEntryPointsUnderVersionMex) {
  int checked = 0;
  for (const char* name : kDeliverables) {
    if (!built(name)) continue;
    ++checked;
    EXPECT_EQ(exportedSymbols(deliverablePath(name)),
              (std::set<std::string>{"mexFunction@@MEX", "mexVersion@@MEX"}))
        << name;
  }
  EXPECT_GE(checked, 1);
}

TEST(Exports, VersionText) {
  for (const char* name : kDeliverables) {
    if (!built(name)) continue;
    MexLibrary library;
    std::string error;
    ASSERT_TRUE(openMexLibrary(deliverablePath(name), &library, &error)) << error;
    ASSERT_NE(library.version, nullptr) << name;
    EXPECT_STREQ(library.version(), "MATLAB R14 native") << name;
    closeMexLibrary(&library);
  }
}

}  // namespace
}  // namespace quillon::test
