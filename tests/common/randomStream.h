// The C library's generator as the tests see it: the values an extension
// will draw after a given seed, and their scale on this platform.
#ifndef QUILLON_TESTS_COMMON_RANDOMSTREAM_H
#define QUILLON_TESTS_COMMON_RANDOMSTREAM_H

#include <cstdlib>
#include <vector>

namespace quillon::test {

// The next `count` values of rand() after srand(seed); the generator is left
// seeded with `seed` again, so the code under test sees exactly these values.
inline std::vector<int> streamFrom(unsigned seed, int count) {
  std::srand(seed);
  std::vector<int> values(static_cast<size_t>(count));
  for (int& r : values) r = std::rand();
  std::srand(seed);
  return values;
}

// r / (RAND_MAX + 1): a draw in [0, 1) on the platform's scale.
inline double scaled(int r) { return r / (RAND_MAX + 1.0); }

}  // namespace quillon::test

#endif  // QUILLON_TESTS_COMMON_RANDOMSTREAM_H
