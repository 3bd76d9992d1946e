/*
 * Walks a data file's text read by read and lists each read that does not fit the screen.
 */
#include "support/audit_model.h"

ModelAudit audit_by_model(const std::string& data)
{
    ModelAudit audit;
    // A longest display line of 72 still fits; 73, or a 20th display line, gets the read listed.
    const AuditLimits screen_80_by_25 = {72, 19};
    std::string stored = text_mode_data(data);
    unsigned long line_number = 0;
    size_t pos = 0;
    while (pos < stored.size()) {
        ModelRead read = audit_model_read(stored, pos);
        pos = read.next;
        // Nothing but CRs left: no read.
        if (read.text.empty())
            continue;
        line_number++;
        if (walked_oversized(read.text, screen_80_by_25)) {
            audit.listing += "Line #" + std::to_string(line_number) + ":  " + read.text.substr(0, read.text.find('\0')) + "\n";
            audit.count++;
        }
    }
    return audit;
}
