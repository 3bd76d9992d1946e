#include "import/convert.h"

#include "import/clean.h"
#include "import/wrap.h"

namespace {

// Working text, kept from one entry to the next so that its room is
// reused.
std::wstring code_points;
std::string cp437;
std::string lines;

} // namespace

ConvertOutcome convert_entry(const std::string& raw, bool bars_split_lines, FitBound bound, ConvertedEntry* entry)
{
    entry->read_as = charset_decode(raw.data(), raw.size(), &code_points);
    if (bars_split_lines) {
        for (wchar_t& c : code_points) {
            if (c == '|')
                c = '\n';
        }
    }
    clean_code_points(&code_points);
    cp437.clear();
    entry->no_form = charset_to_cp437(code_points.data(), code_points.size(), &cp437);
    clean_lines(cp437, &lines);
    if (lines.empty()) {
        entry->text.clear();
        return convert_empty;
    }
    return wrap_entry(lines, bound, &entry->text) ? convert_fits : convert_too_large;
}
