// Masks of the bytes that mark out entries and the data in 64 bytes of a
// data file, one bit a byte (bit i for the byte at p + i), for the
// scanners that judge many entries at a time. Every vector instruction
// the programs use is here: an SSE2 form (byte by byte where the
// processor has no SSE2), and AVX2 forms for callers compiled for AVX2
// that have checked the processor.
//
// The build's PITHIES_SIMD switch (on unless the build says otherwise)
// decides whether those scanners are built at all. With it off, nothing
// here is compiled but byte_masks_built, the scanners pass over nothing,
// and every entry is judged by itself on the exact path.
#pragma once

#include <cstdint>

#include "platform/ascii.h"

#if !defined(PITHIES_SIMD)
#define PITHIES_SIMD 1
#endif

// Whether the scanners that judge many entries at a time are built.
constexpr bool byte_masks_built = PITHIES_SIMD != 0;

#if PITHIES_SIMD

#if defined(__SSE2__)
#include <cpuid.h>
#include <immintrin.h>
#endif

// Bytes a mask covers.
constexpr int byte_mask_width = 64;

// Which of the 64 bytes are bars, LFs, CRs and Ctrl-Zs.
struct ByteMasks {
    uint64_t bars;
    uint64_t lfs;
    uint64_t crs;
    uint64_t ctrl_zs;
};

// The set bits of x, counted in a few steps without a branch (the
// baseline processor has no instruction for it; with popcnt enabled the
// compiler turns this into that instruction).
inline int count_bits(uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

#if defined(__SSE2__)
// The bytes of x equal to those of wanted, as 16 bits.
inline uint64_t matches_of_16(__m128i x, __m128i wanted)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, wanted)));
}
#endif

// The masks of the 64 bytes at p. A mask the caller does not use costs
// nothing once this is inlined.
inline ByteMasks bar_lf_cr_masks(const unsigned char* p)
{
    ByteMasks m = {0, 0, 0, 0};
#if defined(__SSE2__)
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i ctrl_z = _mm_set1_epi8(static_cast<char>(ascii_ctrl_z));
    for (int i = 0; i < byte_mask_width; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        m.bars |= matches_of_16(x, bar) << i;
        m.lfs |= matches_of_16(x, lf) << i;
        m.crs |= matches_of_16(x, cr) << i;
        m.ctrl_zs |= matches_of_16(x, ctrl_z) << i;
    }
#else
    for (int i = 0; i < byte_mask_width; i++) {
        m.bars |= static_cast<uint64_t>(p[i] == '|') << i;
        m.lfs |= static_cast<uint64_t>(p[i] == '\n') << i;
        m.crs |= static_cast<uint64_t>(p[i] == '\r') << i;
        m.ctrl_zs |= static_cast<uint64_t>(p[i] == ascii_ctrl_z) << i;
    }
#endif
    return m;
}

// Which of the 64 bytes at p end a display line (bars and LFs), which
// are LFs, and whether any of them is a Ctrl-Z: all that a scanner that
// counts bars as ends less LFs needs, in fewer steps than four masks.
struct EndMasks {
    uint64_t ends;
    uint64_t lfs;
    bool ctrl_z;
};

inline EndMasks end_lf_masks(const unsigned char* p)
{
    EndMasks m = {0, 0, false};
#if defined(__SSE2__)
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i ctrl_z = _mm_set1_epi8(static_cast<char>(ascii_ctrl_z));
    __m128i any_ctrl_z = _mm_setzero_si128();
    for (int i = 0; i < byte_mask_width; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i lfs = _mm_cmpeq_epi8(x, lf);
        m.lfs |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lfs))) << i;
        __m128i ends = _mm_or_si128(lfs, _mm_cmpeq_epi8(x, bar));
        m.ends |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(ends))) << i;
        any_ctrl_z = _mm_or_si128(any_ctrl_z, _mm_cmpeq_epi8(x, ctrl_z));
    }
    m.ctrl_z = _mm_movemask_epi8(any_ctrl_z) != 0;
#else
    for (int i = 0; i < byte_mask_width; i++) {
        m.ends |= static_cast<uint64_t>(p[i] == '|' || p[i] == '\n') << i;
        m.lfs |= static_cast<uint64_t>(p[i] == '\n') << i;
        m.ctrl_z = m.ctrl_z || p[i] == ascii_ctrl_z;
    }
#endif
    return m;
}

// The end and LF masks of the four chunks of 256 bytes at p, and
// whether any of the bytes is a Ctrl-Z.
struct GroupMasks {
    uint64_t ends[4];
    uint64_t lfs[4];
    bool ctrl_z;
};

inline GroupMasks end_lf_masks_of_group(const unsigned char* p)
{
    GroupMasks g;
    g.ctrl_z = false;
#pragma GCC unroll 4
    for (int i = 0; i < 4; i++) {
        EndMasks m = end_lf_masks(p + i * byte_mask_width);
        g.ends[i] = m.ends;
        g.lfs[i] = m.lfs;
        g.ctrl_z |= m.ctrl_z;
    }
    return g;
}

// Which of the first available bytes at p (all 64 when there are that
// many) are bars or control bytes up to Ctrl-Z, NUL, LF, CR and Ctrl-Z
// among them.
inline uint64_t bar_or_control_mask(const unsigned char* p, int available)
{
#if defined(__SSE2__)
    if (available >= byte_mask_width) {
        uint64_t mask = 0;
        for (int i = 0; i < byte_mask_width; i += 16) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(ascii_ctrl_z))), x);
            __m128i bar = _mm_cmpeq_epi8(x, _mm_set1_epi8('|'));
            mask |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, bar)))) << i;
        }
        return mask;
    }
#endif
    uint64_t mask = 0;
    int n = available < byte_mask_width ? available : byte_mask_width;
    for (int i = 0; i < n; i++)
        mask |= static_cast<uint64_t>(p[i] <= ascii_ctrl_z || p[i] == '|') << i;
    return mask;
}

#if defined(__x86_64__)
// The top bits of the 32 bytes of x, as 32 bits.
__attribute__((target("avx2"), always_inline)) inline uint64_t bits_of_32(__m256i x)
{
    return static_cast<uint32_t>(_mm256_movemask_epi8(x));
}

// The bytes of x equal to those of wanted, as 32 bits.
__attribute__((target("avx2"), always_inline)) inline uint64_t matches_of_32(__m256i x, __m256i wanted)
{
    return bits_of_32(_mm256_cmpeq_epi8(x, wanted));
}

// The same masks 32 bytes at a time, on processors that have AVX2.
__attribute__((target("avx2"), always_inline)) inline ByteMasks bar_lf_cr_masks_avx2(const unsigned char* p)
{
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i bar = _mm256_set1_epi8('|');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i ctrl_z = _mm256_set1_epi8(static_cast<char>(ascii_ctrl_z));
    return ByteMasks{matches_of_32(low, bar) | matches_of_32(high, bar) << 32,
                     matches_of_32(low, lf) | matches_of_32(high, lf) << 32,
                     matches_of_32(low, cr) | matches_of_32(high, cr) << 32,
                     matches_of_32(low, ctrl_z) | matches_of_32(high, ctrl_z) << 32};
}

// The end and LF masks 32 bytes at a time, on processors that have AVX2.
__attribute__((target("avx2"), always_inline)) inline EndMasks end_lf_masks_avx2(const unsigned char* p)
{
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i bar = _mm256_set1_epi8('|');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i ctrl_z = _mm256_set1_epi8(static_cast<char>(ascii_ctrl_z));
    __m256i low_lfs = _mm256_cmpeq_epi8(low, lf);
    __m256i high_lfs = _mm256_cmpeq_epi8(high, lf);
    __m256i low_ends = _mm256_or_si256(low_lfs, _mm256_cmpeq_epi8(low, bar));
    __m256i high_ends = _mm256_or_si256(high_lfs, _mm256_cmpeq_epi8(high, bar));
    __m256i ctrl_zs = _mm256_or_si256(_mm256_cmpeq_epi8(low, ctrl_z), _mm256_cmpeq_epi8(high, ctrl_z));
    return EndMasks{bits_of_32(low_ends) | bits_of_32(high_ends) << 32,
                    bits_of_32(low_lfs) | bits_of_32(high_lfs) << 32, _mm256_testz_si256(ctrl_zs, ctrl_zs) == 0};
}

// The same for a group, with one look for a Ctrl-Z in all of it.
__attribute__((target("avx2"), always_inline)) inline GroupMasks end_lf_masks_of_group_avx2(const unsigned char* p)
{
    const __m256i bar = _mm256_set1_epi8('|');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i ctrl_z = _mm256_set1_epi8(static_cast<char>(ascii_ctrl_z));
    GroupMasks g;
    __m256i ctrl_zs = _mm256_setzero_si256();
#pragma GCC unroll 4
    for (int i = 0; i < 4; i++) {
        __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i * byte_mask_width));
        __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i * byte_mask_width + 32));
        __m256i low_lfs = _mm256_cmpeq_epi8(low, lf);
        __m256i high_lfs = _mm256_cmpeq_epi8(high, lf);
        __m256i low_ends = _mm256_or_si256(low_lfs, _mm256_cmpeq_epi8(low, bar));
        __m256i high_ends = _mm256_or_si256(high_lfs, _mm256_cmpeq_epi8(high, bar));
        ctrl_zs = _mm256_or_si256(ctrl_zs, _mm256_or_si256(_mm256_cmpeq_epi8(low, ctrl_z), _mm256_cmpeq_epi8(high, ctrl_z)));
        g.ends[i] = bits_of_32(low_ends) | bits_of_32(high_ends) << 32;
        g.lfs[i] = bits_of_32(low_lfs) | bits_of_32(high_lfs) << 32;
    }
    g.ctrl_z = _mm256_testz_si256(ctrl_zs, ctrl_zs) == 0;
    return g;
}
#endif

#endif // PITHIES_SIMD

// Whether the processor has AVX2 and the bit-counting instructions that
// the AVX2 scanners are compiled for; false wherever they are not built.
#if PITHIES_SIMD && defined(__x86_64__)
inline bool cpu_has_avx2_and_bit_counts()
{
    // LZCNT is asked of the processor itself: not every compiler has a
    // name for it in __builtin_cpu_supports. It is bit 5 of ECX in the
    // extended leaf 0x80000001.
    unsigned eax, ebx, ecx, edx;
    bool lzcnt = __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) && (ecx & (1u << 5)) != 0;
    return lzcnt && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
}
#else
inline bool cpu_has_avx2_and_bit_counts()
{
    return false;
}
#endif
