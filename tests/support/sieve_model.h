// What the sorting tool must write for a data file on an 80 x 25
// screen, by a plain model of its rules.
#pragma once

#include <string>

struct ModelSort {
    std::string ok;
    std::string bad;
    int entries = 0;
};

// The judgement by a plain count: runs start at the first character
// and at each later bar, and the entry is bad when a run reaches the
// width limit or the runs reach the height limit. No characters, no
// runs, never bad.
inline bool counted_bad(const std::string& entry, unsigned width_limit, unsigned height_limit)
{
    if (entry.empty())
        return false;
    size_t longest = 0;
    size_t runs = 0;
    size_t run = 0;
    for (size_t i = 0; i < entry.size(); i++) {
        if (i == 0 || entry[i] == '|') {
            runs++;
            run = 0;
        }
        run++;
        longest = run > longest ? run : longest;
    }
    return longest >= width_limit || runs >= height_limit;
}

// The text read as text (CRs dropped, nothing from the first Ctrl-Z on),
// cut at each LF, each entry judged by its longest run and its number
// of runs, each LF written as CR LF.
ModelSort sort_by_model(const std::string& data);
