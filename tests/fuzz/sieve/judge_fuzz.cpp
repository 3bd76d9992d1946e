// The sorting tool's judgement over arbitrary entries and limits: the
// whole entry and the same entry in arbitrary pieces get the answer a
// plain count of its runs gives; taken as the text of a UTF-8 data
// file, whole and in the same pieces, the answer its ASCII shadow gets.
#include <string>

#include "fuzz_input.h"
#include "sieve/judge.h"
#include "support/sieve_model.h"
#include "support/utf8_shadow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in = {data, size};
    SieveLimits limits;
    limits.width_limit = static_cast<uint8_t>(take_byte(&in));
    limits.height_limit = static_cast<uint8_t>(take_byte(&in));
    unsigned piece_count = take_byte(&in) % 16;
    unsigned cuts[16];
    for (unsigned i = 0; i < piece_count; i++)
        cuts[i] = take_u16(&in);
    std::string entry = take_rest(&in);

    bool expected = counted_bad(entry, limits.width_limit, limits.height_limit);
    FUZZ_CHECK(entry_is_bad(entry.data(), static_cast<int>(entry.size()), limits) == expected);

    for (bool utf8 : {false, true}) {
        if (utf8) {
            std::string shadow = utf8_shadow(entry);
            expected = counted_bad(shadow, limits.width_limit, limits.height_limit);
            FUZZ_CHECK(entry_is_bad_utf8(entry.data(), static_cast<int>(entry.size()), limits) == expected);
        }
        EntryRuns runs;
        if (utf8)
            entry_runs_start_utf8(&runs, limits);
        else
            entry_runs_start(&runs, limits);
        size_t pos = 0;
        for (unsigned i = 0; i < piece_count && pos < entry.size(); i++) {
            size_t length = cuts[i] % (entry.size() - pos + 1);
            entry_runs_add(&runs, entry.data() + pos, static_cast<int>(length));
            pos += length;
        }
        entry_runs_add(&runs, entry.data() + pos, static_cast<int>(entry.size() - pos));
        FUZZ_CHECK(entry_runs_bad(&runs) == expected);
    }
    return 0;
}
