// The steps behind paramLikCurv that its tests reach; not part of the
// installed package.
#ifndef QUILLON_GRAPHICAL_PARAMLIKCURVINTERNAL_H
#define QUILLON_GRAPHICAL_PARAMLIKCURVINTERNAL_H

#include <cstddef>

namespace quillon {
namespace internal {

// Runs task(context, t, worker) for t = 0 to nTasks-1 on up to `threads`
// threads (the calling thread is worker 0, the others 1 to threads-1), each
// task exactly once, in any order. A thread the system cannot start leaves
// its tasks to the others; built with QUILLON_SERIAL every task runs on the
// calling thread.
void runTasks(int nTasks, int threads, void (*task)(void* context, int t, int worker),
              void* context);

// The value of one term: -log P(label | neighbours) for the log potentials
// a0 and a1 of the node's two states, and the two probabilities.
struct TermValue {
  double minusLogP;
  double p0;
  double p1;
};
TermValue termValue(double a0, double a1, int label);

}  // namespace internal
}  // namespace quillon

#endif  // QUILLON_GRAPHICAL_PARAMLIKCURVINTERNAL_H
