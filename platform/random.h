// The pseudo-random generator: a 32-bit linear congruential generator
// with fixed constants, so that a seed always gives the same numbers.
#pragma once

#include <cstdint>

struct RandomGenerator {
    uint32_t state;
};

// Sets the state to the seed.
void random_seed(RandomGenerator* generator, uint16_t seed);

// Moves the state to state * 22695477 + 1 (mod 2^32) and returns bits
// 16 to 30 of the new state: 0 to 32767.
int random_next(RandomGenerator* generator);
