#include "support/sieve_model.h"

#include <algorithm>

ModelSort sort_by_model(const std::string& data)
{
    ModelSort sorted;
    std::string entry;
    auto judge = [&] {
        size_t longest = 0;
        size_t runs = 0;
        size_t run = 0;
        for (size_t i = 0; i < entry.size(); i++) {
            if (i == 0 || entry[i] == '|') {
                runs++;
                run = 0;
            }
            longest = std::max(longest, ++run);
        }
        std::string& out = longest >= 72 || runs >= 21 ? sorted.bad : sorted.ok;
        for (char c : entry)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        sorted.entries++;
        entry.clear();
    };
    for (char c : data) {
        if (c == 0x1A)
            break;
        if (c == '\r')
            continue;
        entry += c;
        if (c == '\n')
            judge();
    }
    if (!entry.empty())
        judge();
    return sorted;
}
