// Plain models of the checking tool: its measure, the reads that feed
// it, and what it must list for a whole data file.
#pragma once

#include <algorithm>
#include <string>

#include "audit/fitting_reads.h"
#include "audit/oversize.h"
#include "support/text_model.h"

// The measure as a walk over every byte, the plainest way to say it.
inline bool walked_oversized(const std::string& text, AuditLimits limits)
{
    int longest = 0;
    int count = 1;
    int start = 0;
    int i = 0;
    while (i < static_cast<int>(text.size()) && text[static_cast<size_t>(i)] != '\0' && i < 1024) {
        if (text[static_cast<size_t>(i)] == '|') {
            longest = std::max(longest, i - start);
            start = i + 1;
            count++;
        }
        i++;
    }
    longest = std::max(longest, i - start);
    return longest > limits.width_limit || count > limits.height_limit;
}

// One read as the checking tool's text reader makes it from bytes at
// pos: at most 1023 bytes.
inline ModelRead audit_model_read(const std::string& bytes, size_t pos)
{
    return text_mode_read(bytes, pos, 1023);
}

// What is wrong with passed as pass_fitting_reads's answer for bytes as
// stored (a Ctrl-Z among them ends the data), or an empty string when
// nothing is: each read passed over must fit and lie before the Ctrl-Z,
// and the read it stopped at must be one the line buffer has to take,
// or, when passed gives it as oversized, one that is, whole.
inline std::string fitting_reads_fault(const std::string& bytes, AuditLimits limits, FittingReads passed)
{
    std::string data = text_mode_data(bytes);
    size_t pos = 0;
    for (int i = 0; i < passed.count; i++) {
        ModelRead read = audit_model_read(data, pos);
        if (!read.complete)
            return "passed over an unfinished read " + std::to_string(i);
        if (walked_oversized(read.text, limits))
            return "passed over an oversized read " + std::to_string(i);
        pos = read.next;
    }
    if (static_cast<size_t>(passed.bytes) != pos)
        return "passed " + std::to_string(passed.bytes) + " bytes, the reads take " + std::to_string(pos);
    // At the end of the bytes, or at the Ctrl-Z, where the line buffer
    // finds the end of the data.
    if (pos == data.size())
        return "";
    ModelRead next = audit_model_read(data, pos);
    bool left_for_the_line_buffer = !next.complete || next.text.back() != '\n' ||
                                    walked_oversized(next.text, limits) || next.next - pos > 1023 ||
                                    next.text.find('\0') != std::string::npos;
    if (!left_for_the_line_buffer)
        return "stopped at a read that fits at " + std::to_string(pos);
    // A read given as oversized must be one, whole, as long as said.
    if (passed.oversized != 0) {
        bool whole = next.complete && next.text.back() == '\n' && next.text.find('\0') == std::string::npos;
        if (!whole || !walked_oversized(next.text, limits) ||
            next.next - pos != static_cast<size_t>(passed.oversized))
            return "gave " + std::to_string(passed.oversized) + " bytes at " + std::to_string(pos) +
                   " as an oversized read";
    }
    return "";
}

struct ModelAudit {
    std::string listing;   // "Line #n:  ...", as the tool prints it, for each oversized read
    int count = 0;
};

// What the tool must list for a data file on an 80 x 25 screen: the
// text read as text (CRs dropped, nothing from the first Ctrl-Z on) in
// reads of at most 1023 bytes that end at a LF; each read taken up to
// its first NUL and judged by its longest display line (its LF counted)
// and their number.
ModelAudit audit_by_model(const std::string& data);
