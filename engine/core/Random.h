#pragma once
// The platform's 48-bit generator: lrand48 draws, seedable so a run repeats exactly.
#include <cstdlib>

namespace engine {

inline long rand48() { return ::lrand48(); }   // non-negative, 31 bits
inline void seedRandom(long seed) { ::srand48(seed); }

}  // namespace engine
