#include "import/wrap.h"

#include <cstring>

namespace {

// The display lines laid out so far.
struct Layout {
    std::string* out;
    int lines;
    size_t last_start;   // where the last display line starts in out
};

void start_display_line(Layout* layout)
{
    if (layout->lines > 0)
        *layout->out += '|';
    layout->last_start = layout->out->size();
    layout->lines++;
}

size_t leading_blanks(const char* line, size_t length)
{
    size_t n = 0;
    while (n < length && line[n] == ' ')
        n++;
    return n;
}

// Lays one line out as display lines, the first at most first_limit
// characters and the others at most rest_limit.
void wrap_line(const char* line, size_t length, size_t first_limit, size_t rest_limit, Layout* layout)
{
    std::string* out = layout->out;
    if (length <= first_limit) {
        start_display_line(layout);
        out->append(line, length);
        return;
    }
    size_t indent = leading_blanks(line, length);
    if (length - indent <= first_limit) {
        start_display_line(layout);
        out->append(first_limit - (length - indent), ' ');
        out->append(line + indent, length - indent);
        return;
    }
    size_t kept_indent = indent * 2 <= rest_limit && indent * 2 <= first_limit ? indent : 0;
    size_t limit = first_limit;
    size_t at = indent;   // the first character not laid out yet, never a blank
    for (;;) {
        size_t room = limit - kept_indent;
        start_display_line(layout);
        out->append(kept_indent, ' ');
        if (length - at <= room) {
            out->append(line + at, length - at);
            return;
        }
        // The last blank within one character past the room ends the
        // piece; with none, the word is cut at the room.
        size_t piece = room;
        for (size_t j = room; j > 0; j--) {
            if (line[at + j] == ' ') {
                piece = j;
                break;
            }
        }
        size_t next = at + piece;
        while (piece > 0 && line[at + piece - 1] == ' ')
            piece--;
        out->append(line + at, piece);
        at = next;
        while (at < length && line[at] == ' ')
            at++;
        if (at == length)
            return;
        limit = rest_limit;
    }
}

} // namespace

bool wrap_entry(const std::string& text, FitBound bound, std::string* out)
{
    out->clear();
    Layout layout = {out, 0, 0};
    const size_t first = static_cast<size_t>(bound.first_line);
    const size_t middle = static_cast<size_t>(bound.middle_line);
    const size_t last = static_cast<size_t>(bound.last_line);
    const char* p = text.data();
    const char* end = p + text.size();
    for (;;) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = lf ? lf : end;
        wrap_line(p, static_cast<size_t>(stop - p), layout.lines == 0 ? first : middle, middle, &layout);
        if (lf == nullptr)
            break;
        p = lf + 1;
    }
    // The last display line has the least room. When it is too long, it
    // is laid out again, in display lines that all have that room.
    if (out->size() - layout.last_start > last) {
        std::string tail = out->substr(layout.last_start);
        out->resize(layout.last_start > 0 ? layout.last_start - 1 : 0);
        layout.lines--;
        wrap_line(tail.data(), tail.size(), last, last, &layout);
    }
    return fit_entry_holds(out->data(), out->size(), bound);
}
