// The fuzz driver shared by every deliverable: builds a call from the input
// (half the time any arguments at all, half the time the deliverable's own
// form), calls mexFunction through the standalone host, and stops with a
// report when the call broke one of the host's rules:
// a failed call changes no argument, returns nothing and leaves nothing
// alive; a successful one leaves only its results alive and releases its
// host memory; neither frees what it does not own.
#include <cstdio>
#include <cstdlib>

#include "fuzzInput.h"

using namespace quillon::fuzz;

namespace {

[[noreturn]] void broken(const char* rule) {
  std::fprintf(stderr, "host rule broken: %s\n", rule);
  std::abort();
}

void checkCall(FuzzCall& call) {
  std::vector<mxArray*> copies;
  for (mxArray* a : call.args) copies.push_back(mxDuplicateArray(a));
  const int liveBefore = liveArrayCount();
  const int blocksBefore = liveBlockCount();

  mxArray* plhs[16] = {};
  std::vector<const mxArray*> prhs(call.args.begin(), call.args.end());
  CallResult result =
      callMex(mexFunction, call.nlhs, plhs, static_cast<int>(prhs.size()), prhs.data());

  int results = 0;
  for (mxArray* a : plhs) results += a != nullptr;
  if (result.badReleases) broken("released memory it did not own");
  if (liveBlockCount() != blocksBefore || result.unreleasedBlocks) broken("host memory left");
  if (result.strayArrays) broken("arrays left neither returned nor destroyed");
  if (liveArrayCount() != liveBefore + results) broken("arrays alive beyond the results");
  if (result.failed) {
    if (results) broken("results set by a failed call");
    if (result.message.empty()) broken("error without a message");
  }
  const bool mayChange = !result.failed && mayChangeArguments(call.nlhs);
  for (size_t k = 0; k < call.args.size(); ++k) {
    if (!mayChange && !sameArray(call.args[k], copies[k])) broken("argument changed");
    mxDestroyArray(copies[k]);
  }
  for (mxArray* a : plhs) mxDestroyArray(a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  FuzzCall call;
  if (in.flag()) {
    buildStructuredCall(in, call);
  } else {
    const int nrhs = in.below(18);
    call.nlhs = in.below(8);
    for (int k = 0; k < nrhs; ++k) call.args.push_back(fuzzArray(in));
  }
  checkCall(call);
  for (mxArray* a : call.args) mxDestroyArray(a);
  return 0;
}
