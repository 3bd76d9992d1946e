// The import over arbitrary input: the collection is read as the tool
// reads it (in the fortune format or one entry a line, as UTF-8 or in a
// named character set) on an arbitrary screen, and every entry written
// is a data file's entry that fits: no control byte, CR or LF in it, and
// the viewer, psieve and paudit, by their own rules, all take it there.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "fuzz_input.h"
#include "import/charset.h"
#include "import/convert.h"
#include "import/fit.h"
#include "import/fortune.h"
#include "import/recode.h"
#include "support/real_rules.h"

namespace {

const char* const character_sets[] = {"UTF-16", "ISO-8859-1", "SHIFT_JIS", "UTF-8"};
constexpr int character_set_count = sizeof character_sets / sizeof character_sets[0];
Recoder recoders[character_set_count];
const char delimiters[] = {'%', '%', '%', '#', '|', '-', '*', '~'};

MemoryFile input;
FortuneReader reader;
FortuneEntry entry;
ConvertedEntry converted;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!charset_open())
        std::abort();
    for (int i = 0; i < character_set_count; i++) {
        if (!recode_open(&recoders[i], character_sets[i]))
            std::abort();
    }
    input = memory_file_create("import-input");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in = {data, size};
    unsigned options = take_byte(&in);
    int width = fit_min_width + static_cast<int>(take_byte(&in) % (fit_max_size - fit_min_width + 1));
    int height = fit_min_height + static_cast<int>(take_byte(&in) % (fit_max_size - fit_min_height + 1));
    bool one_per_line = options & 1;
    Recoder* recoder = options & 2 ? &recoders[(options >> 2) % character_set_count] : nullptr;
    char delimiter = delimiters[(options >> 4) % sizeof delimiters];
    memory_file_put(input, take_rest(&in));
    if (lseek(input.fd, 0, SEEK_SET) != 0)
        std::abort();

    FitBound bound = fit_bound(width, height);
    fortune_start(&reader, input.fd, delimiter, one_per_line, recoder);
    if (fortune_looks_binary(&reader))
        return 0;
    for (;;) {
        FortuneStep step = fortune_next(&reader, &entry);
        FUZZ_CHECK(step != fortune_failed);
        if (step == fortune_end)
            break;
        FUZZ_CHECK(entry.raw.size() <= fortune_entry_cap + 128 * 1024);
        if (entry.oversized)
            continue;
        ConvertOutcome outcome = convert_entry(entry.raw, one_per_line, bound, &converted);
        if (outcome != convert_fits)
            continue;
        const std::string& text = converted.text;
        FUZZ_CHECK(!text.empty());
        for (char c : text) {
            unsigned char u = static_cast<unsigned char>(c);
            FUZZ_CHECK(u >= 0x20 && u != 0x7F);
        }
        FUZZ_CHECK(fit_entry_holds(text.data(), text.size(), bound));
        RealVerdicts verdicts = real_verdicts(text, width, height);
        FUZZ_CHECK(verdicts.viewer_reads_whole);
        FUZZ_CHECK(verdicts.viewer_shows);
        FUZZ_CHECK(verdicts.sieve_keeps);
        FUZZ_CHECK(verdicts.audit_passes);
    }
    return 0;
}
