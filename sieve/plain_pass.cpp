#include "sieve/plain_pass.h"

#include <cstdint>

#include "platform/byte_masks.h"

#if PITHIES_SIMD

namespace {

constexpr int chunk_size = byte_mask_width;

// What the pass knows of the entry it is in.
struct PlainState {
    int run_start;      // where the run in progress began
    int bars;           // at least the bars of the entry in progress
    uint64_t cr_carry;  // 1 when the byte before the chunk is a CR
};

// Takes the masks of the chunk at base into the state and passes over
// the entries whose LF lies in it. False, with nothing changed, when the
// chunk may hold or touch an entry that does not fit or is not stored
// as written.
//
// In an entry stored as written, the only CR is the one before its LF,
// so the length of each run as the rule counts it (CR dropped, opening
// bar and LF counted) is the distance from where the run begins (the
// entry's first byte, or a bar) to the bar or LF that ends it. A bar at
// the very start of an entry is taken as a run of its own here: that
// leaves the lengths right and counts one run too many, which only
// makes the pass more careful. Every run that begins and ends in one
// chunk is shorter than 64, so only the one that reaches into the chunk
// needs a look. Whether a chunk holds a bar or an LF is as good as
// random, so nothing but the rare refusal branches on it: the rest are
// picks the compiler makes without a jump.
__attribute__((always_inline)) inline bool vouch_for_chunk(ByteMasks m, int base, int width, int height,
                                                           PlainState* state, PlainEntries* passed)
{
    constexpr uint64_t top = uint64_t{1} << 63;
    uint64_t ends = m.bars | m.lfs;
    // With no end in the chunk this counts one byte short; the check at
    // the next chunk, or the exact path after the last, sees the rest.
    int first_run = base + __builtin_ctzll(ends | top) - state->run_start;
    int chunk_bars = count_bits(m.bars);
    // The bars from the start of the last chunk that held an LF: never
    // fewer than those of an entry that ends in this chunk.
    int counted_bars = state->bars + chunk_bars;
    // Each LF has a CR just before it and each CR an LF just after it.
    bool stored_as_written = ((m.crs << 1) | state->cr_carry) == m.lfs;
    if (!stored_as_written | (m.ctrl_zs != 0) | (first_run >= width) | (counted_bars >= height - 1))
        return false;
    // The run in progress at the chunk's end began at its last bar, or
    // just after its last LF, or before the chunk when it has neither.
    int last_end = 63 - __builtin_clzll(ends | 1);
    int after_lf = static_cast<int>((m.lfs >> last_end) & 1);
    state->run_start = ends != 0 ? base + last_end + after_lf : state->run_start;
    int last_lf = 63 - __builtin_clzll(m.lfs | 1);
    passed->count += count_bits(m.lfs);
    passed->bytes = m.lfs != 0 ? base + last_lf + 1 : passed->bytes;
    state->bars = m.lfs != 0 ? chunk_bars : counted_bars;
    state->cr_carry = m.crs >> 63;
    return true;
}

// Passes over the chunks it can vouch for (vouch_for_chunk), from
// passed->bytes on, and returns the end of the first one it could not,
// or length when fewer than 64 bytes are left. The masks come from
// chunk_masks, for the instruction set of the caller, into which all of
// it is inlined.
template <typename ChunkMasksOf>
__attribute__((always_inline)) inline int pass_quickly_by(const unsigned char* bytes, int length,
                                                          PlainEntries* passed, SieveLimits limits,
                                                          ChunkMasksOf chunk_masks)
{
    // Kept in a local, so that it can stay in registers.
    PlainEntries now = *passed;
    PlainState state = {now.bytes, 0, 0};
    int width = limits.width_limit;
    int height = limits.height_limit;
    int base = now.bytes;
    for (; length - base >= chunk_size; base += chunk_size) {
        if (!vouch_for_chunk(chunk_masks(bytes + base), base, width, height, &state, &now))
            break;
    }
    *passed = now;
    return length - base >= chunk_size ? base + chunk_size : length;
}

__attribute__((flatten)) int pass_quickly(const unsigned char* bytes, int length, PlainEntries* passed,
                                          SieveLimits limits)
{
    return pass_quickly_by(bytes, length, passed, limits, [](const unsigned char* p) { return bar_lf_cr_masks(p); });
}

#if defined(__x86_64__)
// The same with AVX2 and the bit-counting instructions that come with it.
__attribute__((target("avx2,popcnt,lzcnt,bmi,bmi2"), flatten)) int pass_quickly_avx2(const unsigned char* bytes,
                                                                                   int length, PlainEntries* passed,
                                                                                   SieveLimits limits)
{
    return pass_quickly_by(bytes, length, passed, limits, [](const unsigned char* p) __attribute__((target("avx2"))) {
        return bar_lf_cr_masks_avx2(p);
    });
}
#endif

} // namespace

int pass_plain_entries_with(const unsigned char* bytes, int length, PlainEntries* passed, SieveLimits limits,
                            bool wide)
{
    if (limits.width_limit < chunk_size)
        return length;
#if defined(__x86_64__)
    if (wide)
        return pass_quickly_avx2(bytes, length, passed, limits);
#else
    (void)wide;
#endif
    return pass_quickly(bytes, length, passed, limits);
}

#else // PITHIES_SIMD

int pass_plain_entries_with(const unsigned char*, int length, PlainEntries*, SieveLimits, bool)
{
    return length;
}

#endif // PITHIES_SIMD

namespace {

const bool has_avx2 = cpu_has_avx2_and_bit_counts();

} // namespace

int pass_plain_entries(const unsigned char* bytes, int length, PlainEntries* passed, SieveLimits limits)
{
    return pass_plain_entries_with(bytes, length, passed, limits, has_avx2);
}
