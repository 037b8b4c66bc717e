// The suite's random numbers: the classic linear congruential generator of its Windows run-time,
// kept apart from the C library's rand so that sequences repeat for a given seed on every system:
//     x = 214013 * x + 2531011 (mod 2^32), result (x >> 16) & 0x7FFF.
// Call SuiteSrand/SuiteRand where the original code calls srand/rand. One state for the process,
// seeded 1 at start, as the C library's is.
#pragma once

#define SUITE_RAND_MAX 32767

void SuiteSrand(unsigned int seed);
// 0 .. SUITE_RAND_MAX.
int SuiteRand();
