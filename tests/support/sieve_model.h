// What the sorting tool must write for a data file on an 80 x 25
// screen, by a plain model of its rules.
#pragma once

#include <string>

struct ModelSort {
    std::string ok;
    std::string bad;
    int entries = 0;
};

// The text read as text (CRs dropped, nothing from the first Ctrl-Z on),
// cut at each LF, each entry judged by its longest run and its number
// of runs, each LF written as CR LF.
ModelSort sort_by_model(const std::string& data);
