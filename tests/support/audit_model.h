// What the checking tool must list for a data file on an 80 x 25
// screen, by a plain model of its reads and its measure.
#pragma once

#include <string>

struct ModelAudit {
    std::string listing;   // "Line #n:  ...", as the tool prints it, for each oversized read
    int count = 0;
};

// The text read as text (CRs dropped, nothing from the first Ctrl-Z on)
// in reads of at most 1023 bytes that end at a LF; each read taken up to
// its first NUL and judged by its longest display line (its LF counted)
// and their number.
ModelAudit audit_by_model(const std::string& data);
