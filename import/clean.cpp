#include "import/clean.h"

#include <algorithm>
#include <cstring>

#include "platform/utf8.h"

namespace {

constexpr char cp437_box_vertical = static_cast<char>(0xB3);
const char utf8_box_vertical[] = "\xE2\x94\x82";   // U+2502
constexpr size_t utf8_box_vertical_length = 3;
constexpr int tab_stop = 8;
constexpr wchar_t byte_order_mark = 0xFEFF;

bool is_dropped_control(wchar_t c)
{
    return (c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c <= 0x9F);
}

// Copies [p, stop) to o with every bar made the box line; returns where
// the copy ends.
char* copy_with_box_lines(const char* p, const char* stop, Encoding encoding, char* o)
{
    if (encoding == encoding_cp437) {
        for (; p < stop; p++)
            *o++ = *p == '|' ? cp437_box_vertical : *p;
        return o;
    }
    for (; p < stop; p++) {
        if (*p == '|') {
            std::memcpy(o, utf8_box_vertical, utf8_box_vertical_length);
            o += utf8_box_vertical_length;
        } else {
            *o++ = *p;
        }
    }
    return o;
}

} // namespace

void clean_code_points(std::wstring* text, Encoding encoding)
{
    bool drop_mark = encoding == encoding_utf8;
    auto dropped = [drop_mark](wchar_t c) { return is_dropped_control(c) || (drop_mark && c == byte_order_mark); };
    // Most text holds nothing to clean.
    if (std::none_of(text->begin(), text->end(), [&](wchar_t c) { return c == '\b' || dropped(c); }))
        return;
    // The text is rewritten over itself: each character read writes at
    // most one, at or before where it was read. A backspace moves the
    // print position back over the line; a character put where one
    // stands already overstrikes it.
    size_t line_start = 0;
    size_t end = 0;        // the line so far is [line_start, end)
    size_t position = 0;   // where the next character goes
    for (wchar_t c : *text) {
        if (c == '\n') {
            (*text)[end++] = c;
            line_start = end;
            position = end;
        } else if (c == '\b') {
            if (position > line_start)
                position--;
        } else if (dropped(c)) {
            continue;
        } else if (position < end) {
            if (c != '_')
                (*text)[position] = c;
            position++;
        } else {
            (*text)[end++] = c;
            position = end;
        }
    }
    text->resize(end);
}

void clean_lines(const std::string& text, Encoding encoding, std::string* out)
{
    // A tab takes at most 8 columns, and a box line at most three bytes
    // where a bar took one.
    size_t tabs = static_cast<size_t>(std::count(text.begin(), text.end(), '\t'));
    size_t bars = encoding == encoding_utf8 ? static_cast<size_t>(std::count(text.begin(), text.end(), '|')) : 0;
    out->resize(text.size() + tabs * (tab_stop - 1) + bars * (utf8_box_vertical_length - 1));
    char* start = &(*out)[0];
    char* o = start;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* line_end = lf ? lf : end;
        char* line_start = o;
        // The columns of the line so far, up to measured: in code page
        // 437 its bytes; in UTF-8 counted only where a tab needs them.
        Utf8Columns line;
        utf8_columns_start(&line);
        size_t columns = 0;
        char* measured = line_start;
        // The line's stretches between tabs, copied with every bar made
        // a box line.
        while (p < line_end) {
            const char* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(line_end - p)));
            const char* stop = tab ? tab : line_end;
            o = copy_with_box_lines(p, stop, encoding, o);
            p = stop;
            if (tab != nullptr) {
                if (encoding == encoding_cp437)
                    columns = static_cast<size_t>(o - line_start);
                else
                    columns += utf8_columns_add(&line, measured, static_cast<size_t>(o - measured));
                size_t spaces = tab_stop - columns % tab_stop;
                std::memset(o, ' ', spaces);
                o += spaces;
                columns += spaces;
                if (encoding == encoding_utf8)
                    utf8_columns_add(&line, o - spaces, spaces);
                measured = o;
                p++;
            }
        }
        while (o > line_start && o[-1] == ' ')
            o--;
        if (lf == nullptr)
            break;
        // Nothing kept yet: a blank line at the start.
        if (o != start)
            *o++ = '\n';
        p = lf + 1;
    }
    while (o != start && o[-1] == '\n')
        o--;
    out->resize(static_cast<size_t>(o - start));
}
