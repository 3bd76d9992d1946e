/*
 * Takes one entry from raw bytes to code points, to the data file's encoding, to laid-out lines
 * and to wrapped text, each stage reading the buffer in entry that the one before it filled.
 */
#include "import/convert.h"

#include "import/clean.h"
#include "import/wrap.h"

ConvertOutcome convert_entry(Charsets* charsets, const std::string& raw, bool bars_split_lines, FitBound bound,
                             Encoding encoding, ConvertedEntry* entry)
{
    std::wstring& code_points = entry->code_points;
    entry->read_as = charset_decode(charsets, raw.data(), raw.size(), &code_points);
    if (bars_split_lines) {
        for (wchar_t& c : code_points) {
            if (c == '|')
                c = '\n';
        }
    }
    clean_code_points(&code_points, encoding);
    entry->encoded.clear();
    // Set here because the UTF-8 branch never sets it, and entry still holds the count of the
    // entry before.
    entry->no_form = 0;
    if (encoding == encoding_cp437)
        entry->no_form = charset_to_cp437(charsets, code_points.data(), code_points.size(), &entry->encoded);
    else
        charset_to_utf8(code_points.data(), code_points.size(), &entry->encoded);
    clean_lines(entry->encoded, encoding, &entry->lines);
    if (entry->lines.empty()) {
        // wrap_entry is not reached on this path, so the text of the entry before would otherwise
        // stay.
        entry->text.clear();
        return convert_empty;
    }
    return wrap_entry(entry->lines, bound, encoding, &entry->text) ? convert_fits : convert_too_large;
}
