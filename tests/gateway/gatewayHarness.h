// Calling a deliverable through the standalone host, and the invariants that
// every call must keep: a failed call changes no argument and leaves nothing
// alive; a successful call leaves only its results alive.
#ifndef QUILLON_TESTS_GATEWAY_GATEWAYHARNESS_H
#define QUILLON_TESTS_GATEWAY_GATEWAYHARNESS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "standalone/mexLoader.h"
#include "standalone/standaloneHost.h"

namespace quillon::test {

using namespace quillon::standalone;

// Every deliverable of the build, in the order of the list of deliverables.
inline std::vector<std::string> deliverableNames() {
  std::vector<std::string> names;
  const std::string all = QUILLON_DELIVERABLE_NAMES;
  for (size_t begin = 0; begin <= all.size();) {
    const size_t end = std::min(all.find(',', begin), all.size());
    names.push_back(all.substr(begin, end - begin));
    begin = end + 1;
  }
  return names;
}

inline std::string deliverablePath(const std::string& name) {
  return std::string(QUILLON_MEX_DIR) + "/" + name + QUILLON_MEX_SUFFIX;
}

// The deliverable, opened once per test program and name.
inline const MexLibrary& deliverable(const std::string& name) {
  static std::map<std::string, MexLibrary> libraries;
  MexLibrary& library = libraries[name];
  if (library.handle == nullptr) {
    std::string error;
    if (!openMexLibrary(deliverablePath(name), &library, &error)) {
      ADD_FAILURE() << "cannot open " << name << ": " << error;
      std::abort();
    }
  }
  return library;
}

// The results of one call; owns them, and destroys them when it goes.
struct Outcome {
  CallResult result;
  std::vector<mxArray*> outputs;
  Outcome() = default;
  Outcome(const Outcome&) = delete;
  Outcome& operator=(const Outcome&) = delete;
  Outcome(Outcome&& other) noexcept : result(other.result), outputs(std::move(other.outputs)) {}
  ~Outcome() {
    for (mxArray* a : outputs) mxDestroyArray(a);
  }
  mxArray* operator[](size_t k) const { return outputs.at(k); }
};

// The arguments a successful call may write: the five accumulators of the
// form of Quillon_condLikCurv with at most one result (arguments 1, 2, 14,
// 15 and 16). No other argument of any deliverable, index arrays included.
inline bool mayWriteArgument(const std::string& name, int nlhs, size_t k) {
  return name == "Quillon_condLikCurv" && nlhs <= 1 && (k <= 1 || (k >= 13 && k <= 15));
}

// Calls the deliverable and checks the host's invariants for either outcome,
// and that a successful call changed no argument it may not write.
inline Outcome callDeliverable(const std::string& name, int nlhs,
                               const std::vector<mxArray*>& inputs) {
  const MexLibrary& library = deliverable(name);
  std::vector<mxArray*> before;
  for (mxArray* a : inputs) before.push_back(mxDuplicateArray(a));
  const int liveArraysBefore = liveArrayCount();
  const int liveBlocksBefore = liveBlockCount();
  std::vector<mxArray*> slots(static_cast<size_t>(nlhs > 0 ? nlhs : 1) + 1, nullptr);
  std::vector<const mxArray*> prhs(inputs.begin(), inputs.end());
  Outcome outcome;
  outcome.result =
      callMex(library.entry, nlhs, slots.data(), static_cast<int>(prhs.size()), prhs.data());
  EXPECT_EQ(outcome.result.unreleasedBlocks, 0) << name << " left host memory unreleased";
  EXPECT_EQ(outcome.result.strayArrays, 0) << name << " left arrays neither returned nor destroyed";
  EXPECT_EQ(outcome.result.badReleases, 0) << name << " released memory it did not own";
  EXPECT_EQ(liveBlockCount(), liveBlocksBefore);
  int results = 0;
  for (size_t k = 0; k + 1 < slots.size(); ++k) {
    if (slots[k]) {
      outcome.outputs.push_back(slots[k]);
      ++results;
    }
  }
  EXPECT_EQ(slots.back(), nullptr) << name << " set a result beyond the requested ones";
  EXPECT_EQ(liveArrayCount(), liveArraysBefore + results);
  for (size_t k = 0; k < inputs.size(); ++k) {
    if (!outcome.result.failed && !mayWriteArgument(name, nlhs, k)) {
      EXPECT_TRUE(sameArray(inputs[k], before[k])) << name << " changed argument " << k + 1;
    }
    mxDestroyArray(before[k]);
  }
  return outcome;
}

// Calls the deliverable with arguments that must be rejected: the call fails
// with a message containing `expected`, no argument changes, nothing leaks.
inline void expectRejected(const std::string& name, int nlhs, const std::vector<mxArray*>& inputs,
                           const std::string& expected) {
  std::vector<mxArray*> copies;
  for (mxArray* a : inputs) copies.push_back(mxDuplicateArray(a));
  Outcome outcome = callDeliverable(name, nlhs, inputs);
  EXPECT_TRUE(outcome.result.failed) << "accepted; expected: " << expected;
  EXPECT_NE(outcome.result.message.find(expected), std::string::npos)
      << "message: " << outcome.result.message << "\nexpected: " << expected;
  EXPECT_TRUE(outcome.outputs.empty());
  EXPECT_EQ(outcome.result.arraysCreated, 0) << "a rejected call created arrays before its checks";
  // The graph structure check has a workspace of its own, released before
  // the report; nothing else takes host memory before the checks are done.
  // A call refused for memory has passed them and may hold several blocks.
  const bool graphCheck = name == "Quillon_chainDraw" || name == "Quillon_condLikCurv" ||
                          name == "Quillon_paramLikCurv";
  if (expected != "Out of memory.") {
    EXPECT_LE(outcome.result.blocksAllocated, graphCheck ? 1 : 0)
        << "a rejected call took host memory before its checks";
  }
  for (size_t k = 0; k < inputs.size(); ++k) {
    EXPECT_TRUE(sameArray(inputs[k], copies[k])) << "argument " << k + 1 << " changed";
    mxDestroyArray(copies[k]);
  }
}

// Destroys test-owned arrays at the end of a scope.
struct Arrays {
  std::vector<mxArray*> owned;
  mxArray* operator()(mxArray* a) {
    owned.push_back(a);
    return a;
  }
  ~Arrays() {
    for (mxArray* a : owned) mxDestroyArray(a);
  }
};

}  // namespace quillon::test

#endif  // QUILLON_TESTS_GATEWAY_GATEWAYHARNESS_H
