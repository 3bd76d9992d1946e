/*
 * Draws numbers from state the caller holds and seeds first.
 */
#include "platform/random.h"

void random_seed(RandomGenerator* generator, uint16_t seed)
{
    generator->state = seed;
}

int random_next(RandomGenerator* generator)
{
    generator->state = generator->state * 22695477u + 1u;
    // Seed 1 makes state 22695478, so this returns 346.
    return static_cast<int>((generator->state >> 16) & 0x7FFF);
}
