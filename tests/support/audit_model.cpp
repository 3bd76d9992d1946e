#include "support/audit_model.h"

#include <algorithm>

ModelAudit audit_by_model(const std::string& data)
{
    ModelAudit audit;
    unsigned long line_number = 0;
    std::string read;
    auto judge = [&] {
        line_number++;
        std::string text = read.substr(0, read.find('\0'));
        int longest = 0, lines = 1, start = 0;
        for (int i = 0; i <= static_cast<int>(text.size()); i++) {
            if (i == static_cast<int>(text.size()) || text[static_cast<size_t>(i)] == '|') {
                longest = std::max(longest, i - start);
                start = i + 1;
                if (i < static_cast<int>(text.size()))
                    lines++;
            }
        }
        if (longest > 72 || lines > 19) {
            audit.listing += "Line #" + std::to_string(line_number) + ":  " + text + "\n";
            audit.count++;
        }
        read.clear();
    };
    for (char c : data) {
        if (c == 0x1A)
            break;
        if (c == '\r')
            continue;
        read += c;
        if (c == '\n' || read.size() == 1023)
            judge();
    }
    if (!read.empty())
        judge();
    return audit;
}
