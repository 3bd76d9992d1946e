#include "audit/fitting_reads.h"

#include "platform/byte_masks.h"

#include <cstring>

#if PITHIES_SIMD

namespace {

// Bytes are looked at 64 at a time, one bit of a mask for each.
constexpr int chunk_size = byte_mask_width;

// Passes over reads from passed->bytes on, measuring each exactly as
// entry_is_oversized does, until the reads passed reach until. False
// when it stopped short, before a read it cannot pass.
bool pass_exactly(const unsigned char* bytes, int length, AuditLimits limits, int until, FittingReads* passed)
{
    // The read being measured: where it and its current display line
    // start, the CRs of that display line (they are dropped, so they do
    // not count), its longest display line and its bars so far. Each
    // byte that matters updates them without a branch on its kind, since
    // bars, CRs and LFs come in no order a processor could guess.
    int read_start = passed->bytes;
    int line_start = read_start;
    int crs = 0;
    int longest = 0;
    int bars = 0;
    for (int base = read_start; base < length; base += chunk_size) {
        // No LF within a read's reach: the read stops short of it.
        if (base - read_start > audit_read_size)
            return false;
        // The bytes that matter to the exact measure: bars, and control
        // bytes up to Ctrl-Z (NUL, LF and CR among them; the others
        // change nothing).
        uint64_t mask = bar_or_control_mask(bytes + base, length - base);
        while (mask != 0) {
            int at = base + __builtin_ctzll(mask);
            mask &= mask - 1;
            unsigned char c = bytes[at];
            // A NUL cuts the read's text short, and a Ctrl-Z ends the data.
            if (c == '\0' || c == 0x1A)
                return false;
            bool is_bar = c == '|';
            bool is_lf = c == '\n';
            bool ends_display_line = is_bar || is_lf;
            int display_length = at + is_lf - line_start - crs;
            int new_longest = display_length > longest ? display_length : longest;
            longest = ends_display_line ? new_longest : longest;
            line_start = ends_display_line ? at + 1 : line_start;
            crs = ends_display_line ? 0 : crs + (c == '\r');
            bars += is_bar;
            bool stop = at + 1 - read_start > audit_read_size || longest > limits.width_limit ||
                        bars + 1 > limits.height_limit;
            if (is_lf && stop) {
                int read_length = at + 1 - read_start;
                bool whole = read_length <= audit_read_size;
                passed->oversized =
                    whole && (longest > limits.width_limit || bars + 1 > limits.height_limit) ? read_length : 0;
                return false;
            }
            passed->count += is_lf;
            passed->bytes = is_lf ? at + 1 : passed->bytes;
            if (passed->bytes >= until)
                return true;
            read_start = is_lf ? at + 1 : read_start;
            longest = is_lf ? 0 : longest;
            bars = is_lf ? 0 : bars;
        }
    }
    return false;
}

// What the quick pass knows of the read it is in.
struct QuickState {
    int read_start;   // where the read being measured begins
    int run;          // bytes since the last bar or LF
    int bars;         // at least the bars since read_start
};

// Takes one chunk's masks into the state and passes over the reads
// that end in it. False, with nothing changed, when the chunk may hold
// or touch a read that does not fit, or holds a Ctrl-Z, where the data
// end. Whether a chunk holds a bar or an LF is as good as random, so
// nothing here branches on it but the rare refusal: the masks are
// or-ed with a bit that keeps the bit scans defined, and results are
// picked with masks.
__attribute__((always_inline)) inline bool vouch_for_chunk(EndMasks m, int base, AuditLimits limits,
                                                           QuickState* state, FittingReads* passed)
{
    constexpr uint64_t top = uint64_t{1} << 63;
    int lf_count = count_bits(m.lfs);
    int chunk_bars = count_bits(m.ends) - lf_count;
    // A chunk without a bar or an LF counts one byte short here; the
    // next chunk, or the exact measure after the last, sees the rest.
    int first_gap = state->run + __builtin_ctzll(m.ends | top);
    // The bars and the bytes are counted from the start of the last
    // chunk that held an LF, which is never less than from the read's
    // own start.
    int counted_bars = state->bars + chunk_bars;
    if ((first_gap >= limits.width_limit) | (counted_bars + 1 > limits.height_limit) |
        (base + chunk_size - state->read_start > audit_read_size))
        return false;
    if (m.ctrl_z)
        return false;
    int no_end = -static_cast<int>(m.ends == 0);
    state->run = __builtin_clzll(m.ends | 1) + (no_end & (state->run + 1));
    int has_lf = -static_cast<int>(m.lfs != 0);
    int last_lf = 63 - __builtin_clzll(m.lfs | 1);
    passed->count += lf_count;
    state->read_start += has_lf & (base + last_lf + 1 - state->read_start);
    state->bars = (has_lf & chunk_bars) | (~has_lf & counted_bars);
    return true;
}

// Chunks judged together where the data are plain: four of them.
constexpr int group_size = 4 * chunk_size;

// What a run of plain groups carries from one to the next.
struct GroupState {
    int run;     // bytes since the last bar or LF
    int bars;    // bars in the group before: at least those of the read in progress
    int count;   // reads passed over
};

// Takes a group of four chunks that follows a group with an LF in it (or
// starts where its reads are known to be short) and passes over the reads
// that end in it, when it is plain: no Ctrl-Z, an end in every chunk and
// an LF in the group, every display line that reaches across a chunk's
// start within the width, and the bars of the group and of the one
// before within the height. Every read that ends in such a group began
// in it or in the group before, so none is longer than 512 bytes. Where
// vouch_for_chunk would vouch for each chunk in turn, this finds it with
// nothing carried from chunk to chunk but the run across each chunk's
// start. False, with nothing changed, otherwise.
__attribute__((always_inline)) inline bool take_plain_group(const GroupMasks& g, AuditLimits limits,
                                                            GroupState* state)
{
    constexpr uint64_t top = uint64_t{1} << 63;
    int before = state->run;
    int widest = 0;
    int lf_count = 0;
    int end_count = 0;
    int no_end = 0;
#pragma GCC unroll 4
    for (int i = 0; i < 4; i++) {
        int gap = before + __builtin_ctzll(g.ends[i] | top);
        widest = gap > widest ? gap : widest;
        no_end |= g.ends[i] == 0;
        before = __builtin_clzll(g.ends[i] | 1);
        lf_count += count_bits(g.lfs[i]);
        end_count += count_bits(g.ends[i]);
    }
    int bars = end_count - lf_count;
    if ((widest >= limits.width_limit) | no_end | g.ctrl_z | (lf_count == 0) |
        (state->bars + bars + 1 > limits.height_limit))
        return false;
    state->run = before;
    state->bars = bars;
    state->count += lf_count;
    return true;
}

// After a run of plain groups that ended at base: where the read in
// progress begins, just after the last LF of the last group.
int after_last_lf(const unsigned char* bytes, int base)
{
    const void* lf = memrchr(bytes + base - group_size, '\n', group_size);
    return static_cast<int>(static_cast<const unsigned char*>(lf) - bytes) + 1;
}

// Passes over whole chunks whose reads surely fit, judged on bars and
// LFs alone: the distance between them bounds every display line from
// above (CRs and a NUL only ever make the measure smaller), and so does
// the count of bars since the read began bound its display lines. Every
// display line within one chunk is shorter than 64, so only the ones
// that reach across chunks need a look; this needs a width_limit of at
// least 64. Runs of plain groups of chunks are passed over whole, the
// rest chunk by chunk. Returns the end of the first chunk it could not
// vouch for, or length when fewer than 64 bytes are left;
// passed->bytes is then where the read that chunk belongs to begins.
// The masks come from chunk_masks and group_masks, for the instruction
// set of the caller, into which all of it is inlined.
template <typename ChunkMasksOf, typename GroupMasksOf>
__attribute__((always_inline)) inline int pass_quickly_by(const unsigned char* bytes, int length,
                                                          AuditLimits limits, FittingReads* passed,
                                                          ChunkMasksOf chunk_masks, GroupMasksOf group_masks)
{
    // Kept in locals, so that they can stay in registers.
    FittingReads now = *passed;
    QuickState state = {now.bytes, 0, 0};
    int base = state.read_start;
    for (; length - base >= chunk_size; base += chunk_size) {
        // A read in progress short enough that a group may end it.
        if (length - base >= group_size && base + group_size - state.read_start <= audit_read_size) {
            GroupState groups = {state.run, state.bars, now.count};
            int start = base;
            while (length - base >= group_size && take_plain_group(group_masks(bytes + base), limits, &groups))
                base += group_size;
            if (base > start) {
                state = QuickState{after_last_lf(bytes, base), groups.run, groups.bars};
                now.count = groups.count;
                if (length - base < chunk_size)
                    break;
            }
        }
        if (!vouch_for_chunk(chunk_masks(bytes + base), base, limits, &state, &now))
            break;
    }
    now.bytes = state.read_start;
    *passed = now;
    return length - base >= chunk_size ? base + chunk_size : length;
}

__attribute__((flatten)) int pass_quickly(const unsigned char* bytes, int length, AuditLimits limits,
                                          FittingReads* passed)
{
    return pass_quickly_by(
        bytes, length, limits, passed, [](const unsigned char* p) { return end_lf_masks(p); },
        [](const unsigned char* p) { return end_lf_masks_of_group(p); });
}

#if defined(__x86_64__)
// The same with AVX2 and the bit-counting instructions that come with it.
__attribute__((target("avx2,popcnt,lzcnt,bmi,bmi2"), flatten)) int pass_quickly_avx2(const unsigned char* bytes,
                                                                                   int length, AuditLimits limits,
                                                                                   FittingReads* passed)
{
    return pass_quickly_by(
        bytes, length, limits, passed,
        [](const unsigned char* p) __attribute__((target("avx2"))) { return end_lf_masks_avx2(p); },
        [](const unsigned char* p) __attribute__((target("avx2"))) { return end_lf_masks_of_group_avx2(p); });
}

#endif

} // namespace

FittingReads pass_fitting_reads_with(const unsigned char* bytes, int length, AuditLimits limits, bool wide)
{
    FittingReads passed = {0, 0, 0};
    bool quick = limits.width_limit >= chunk_size;
    for (;;) {
        int until = length;
        if (quick) {
#if defined(__x86_64__)
            until = wide ? pass_quickly_avx2(bytes, length, limits, &passed) : pass_quickly(bytes, length, limits, &passed);
#else
            (void)wide;
            until = pass_quickly(bytes, length, limits, &passed);
#endif
        }
        // A read with no LF within its reach is left to the line buffer
        // at once: one search for the LF costs less than the exact
        // measure of all its bytes.
        int left = length - passed.bytes;
        if (std::memchr(bytes + passed.bytes, '\n', static_cast<size_t>(left < audit_read_size ? left : audit_read_size)) == nullptr)
            return passed;
        if (!pass_exactly(bytes, length, limits, until, &passed) || passed.bytes >= length)
            return passed;
    }
}

#else // PITHIES_SIMD

FittingReads pass_fitting_reads_with(const unsigned char*, int, AuditLimits, bool)
{
    return FittingReads{0, 0, 0};
}

#endif // PITHIES_SIMD

namespace {

const bool has_avx2 = cpu_has_avx2_and_bit_counts();

} // namespace

FittingReads pass_fitting_reads(const unsigned char* bytes, int length, AuditLimits limits)
{
    return pass_fitting_reads_with(bytes, length, limits, has_avx2);
}
