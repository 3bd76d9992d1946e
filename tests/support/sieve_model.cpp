/*
 * Cuts the text-mode text after each LF and sorts the entries into two outputs, each judged with
 * its LF still on.
 */
#include "support/sieve_model.h"

#include "support/text_model.h"

ModelSort sort_by_model(const std::string& data)
{
    ModelSort sorted;
    std::string entry;
    auto judge = [&] {
        std::string& out = counted_bad(entry, 72, 21) ? sorted.bad : sorted.ok;
        for (char c : entry)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        sorted.entries++;
        entry.clear();
    };
    for (char c : text_mode_text(data)) {
        entry += c;
        if (c == '\n')
            judge();
    }
    // A last entry without LF still counts; text ending in LF adds none.
    if (!entry.empty())
        judge();
    return sorted;
}
