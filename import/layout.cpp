#include "import/layout.h"

#include "import/words.h"

namespace {

void start_display_line(Layout* layout, size_t indent)
{
    if (layout->lines > 0)
        *layout->out += '|';
    layout->lines++;
    layout->out->append(indent, ' ');
}

// Where a display line of room columns that starts at text[at] ends:
// at the last blank that lets it fit (the one just past the room too),
// or where the room ends when no blank does (then *cut is set).
size_t fill(const char* text, size_t length, size_t at, size_t room, bool* cut)
{
    size_t end = at + words_fit(text + at, length - at, room);
    *cut = false;
    if (end == length || text[end] == ' ')
        return end;
    for (size_t blank = end; blank > at; blank--) {
        if (text[blank - 1] == ' ')
            return blank - 1;
    }
    *cut = true;
    return end;
}

// The end of text[at, end) without the blanks it ends with.
size_t trimmed(const char* text, size_t at, size_t end)
{
    while (end > at && text[end - 1] == ' ')
        end--;
    return end;
}

} // namespace

void layout_start(Layout* layout, std::string* out, FitBound bound)
{
    out->clear();
    *layout = Layout{out, bound, 0};
}

size_t layout_room(const Layout* layout, bool ends_entry)
{
    return layout_room_ahead(layout, 0, ends_entry);
}

size_t layout_room_ahead(const Layout* layout, int ahead, bool ends_entry)
{
    const FitBound& b = layout->bound;
    return static_cast<size_t>(ends_entry ? b.last_line : layout->lines + ahead == 0 ? b.first_line : b.middle_line);
}

void layout_put(Layout* layout, size_t indent, const char* text, size_t length)
{
    start_display_line(layout, indent);
    layout->out->append(text, length);
}

void layout_flow(Layout* layout, const char* text, size_t length, size_t first_indent, size_t rest_indent,
                 bool ends_entry)
{
    size_t at = 0;
    size_t indent = first_indent;
    while (at < length) {
        // The indentation leaves room for a character at least.
        size_t room = layout_room(layout, false);
        indent = indent < room ? indent : room - 1;
        bool cut = false;
        size_t end = fill(text, length, at, room - indent, &cut);
        if (ends_entry && end == length) {
            // The words left end the entry here, where the room is the
            // last display line's.
            size_t last = layout_room(layout, true);
            indent = indent < last ? indent : last - 1;
            end = fill(text, length, at, last - indent, &cut);
        }
        start_display_line(layout, indent);
        layout->out->append(text + at, trimmed(text, at, end) - at);
        at = end;
        while (!cut && at < length && text[at] == ' ')
            at++;
        indent = rest_indent;
    }
}
