#include "import/clean.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char box_vertical = static_cast<char>(0xB3);
constexpr int tab_stop = 8;

bool is_dropped_control(wchar_t c)
{
    return (c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c <= 0x9F);
}

} // namespace

void clean_code_points(std::wstring* text)
{
    // Most text holds nothing to clean.
    if (std::none_of(text->begin(), text->end(), [](wchar_t c) { return c == '\b' || is_dropped_control(c); }))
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
        } else if (is_dropped_control(c)) {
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

void clean_lines(const std::string& text, std::string* out)
{
    // Every byte is one column, and only a tab takes more room.
    size_t tabs = static_cast<size_t>(std::count(text.begin(), text.end(), '\t'));
    out->resize(text.size() + tabs * (tab_stop - 1));
    char* start = &(*out)[0];
    char* o = start;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* line_end = lf ? lf : end;
        char* line_start = o;
        // The line's stretches between tabs, copied with every bar made
        // a box line.
        while (p < line_end) {
            const char* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(line_end - p)));
            const char* stop = tab ? tab : line_end;
            for (; p < stop; p++)
                *o++ = *p == '|' ? box_vertical : *p;
            if (tab != nullptr) {
                size_t spaces = tab_stop - static_cast<size_t>(o - line_start) % tab_stop;
                std::memset(o, ' ', spaces);
                o += spaces;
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
