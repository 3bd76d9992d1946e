// The checking tool's measure over arbitrary entries and screens, and
// its quick pass over arbitrary file bytes: the measure agrees with a
// walk over every byte, and on the same read taken as the text of a
// UTF-8 data file gives the answer its ASCII shadow gets; the quick
// pass, by either instruction set, passes over exactly the reads that
// surely fit.
#include <string>

#include "audit/fitting_reads.h"
#include "audit/oversize.h"
#include "fuzz_input.h"
#include "platform/byte_masks.h"
#include "support/audit_model.h"
#include "support/utf8_shadow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in = {data, size};
    ScreenSize screen;
    screen.width = static_cast<unsigned char>(1 + take_byte(&in) % 255);
    screen.height = static_cast<unsigned char>(1 + take_byte(&in) % 255);
    AuditLimits limits = audit_limits(screen);
    std::string bytes = take_rest(&in);

    // Each read as the line buffer would hold it.
    size_t pos = 0;
    while (pos < bytes.size()) {
        ModelRead read = audit_model_read(bytes, pos);
        FUZZ_CHECK(entry_is_oversized(read.text.c_str(), limits) == walked_oversized(read.text, limits));
        std::string shadow = utf8_shadow(read.text);
        FUZZ_CHECK(entry_is_oversized_utf8(read.text.c_str(), limits) == walked_oversized(shadow, limits));
        pos = read.next;
    }

    // The quick pass sees the file's bytes as stored, a Ctrl-Z among
    // them, and stops before it. Without the scanners it passes over
    // nothing, and there is nothing more to check.
    if (!byte_masks_built)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    int length = static_cast<int>(bytes.size());
    FittingReads narrow = pass_fitting_reads_with(p, length, limits, false);
    FUZZ_CHECK(fitting_reads_fault(bytes, limits, narrow).empty());
    if (cpu_has_avx2_and_bit_counts()) {
        FittingReads wide = pass_fitting_reads_with(p, length, limits, true);
        FUZZ_CHECK(fitting_reads_fault(bytes, limits, wide).empty());
    }
    return 0;
}
