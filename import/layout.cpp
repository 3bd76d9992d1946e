#include "import/layout.h"

#include "import/words.h"
#include "platform/ascii.h"
#include "platform/utf8.h"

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
// or where the room ends when no blank does (then *cut is set). Every
// byte is a column.
size_t fill(const char* text, size_t length, size_t at, size_t room, bool* cut)
{
    size_t end = at + words_fit(length - at, room);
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

// Whether a display line may end at the blank text[at] (the blanks
// around it dropped, but one with a combining mark on it, which starts
// the next display line as text): a run of blanks that is part of a
// cluster with what comes before it is no place to break, and neither
// is a lone blank with a mark on it.
bool blank_break_at(const LineBreaks& breaks, const char* text, size_t length, size_t at)
{
    size_t start = at;
    while (start > 0 && text[start - 1] == ' ')
        start--;
    size_t end = at;
    while (end < length && text[end] == ' ')
        end++;
    return breaks_cluster_at(breaks, start) &&
           (breaks_cluster_at(breaks, end) || (end - start >= 2 && breaks_cluster_at(breaks, end - 1)));
}

// The same for UTF-8 text that is not ASCII, measured in columns, after
// indent blanks: at the last blank that lets it fit (the one just past
// the room too) or the last place next to a wide character where the
// line may break, whichever comes later; where no such place is, after
// the last grapheme cluster that fits, or the first one alone where not
// even that does (then *cut is set).
size_t fill_measured(const LineBreaks& breaks, const char* text, size_t length, size_t at, size_t indent,
                     size_t room, bool* cut)
{
    Utf8Columns line;
    utf8_columns_start(&line);
    if (indent > 0)
        utf8_next_unit(&line, " ", 1);
    size_t columns = 0;
    size_t fit = at;   // the end of the last cluster that fits
    for (size_t p = at; p < length;) {
        Utf8Unit unit = utf8_next_unit(&line, text + p, length - p);
        if (columns + static_cast<size_t>(unit.columns) > room)
            break;
        columns += static_cast<size_t>(unit.columns);
        p += static_cast<size_t>(unit.length);
        if (breaks_cluster_at(breaks, p))
            fit = p;
    }
    *cut = false;
    if (fit == length)
        return length;
    if (fit == at) {
        size_t end = at + 1;
        while (!breaks_cluster_at(breaks, end))
            end++;
        *cut = true;
        return end;
    }
    for (size_t end = fit; end > at; end--) {
        if (text[end] == ' ' ? blank_break_at(breaks, text, length, end) : breaks_wide_break_at(breaks, end))
            return end;
    }
    *cut = true;
    return fit;
}

// The end of text[at, end) without the blanks it ends with.
size_t trimmed(const char* text, size_t at, size_t end)
{
    while (end > at && text[end - 1] == ' ')
        end--;
    return end;
}

} // namespace

void layout_start(Layout* layout, std::string* out, FitBound bound, Encoding encoding)
{
    out->clear();
    layout->out = out;
    layout->bound = bound;
    layout->encoding = encoding;
    layout->lines = 0;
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
    bool measured = layout->encoding == encoding_utf8 && !ascii_only(text, length);
    if (measured)
        breaks_find(text, length, &layout->breaks);
    auto fill_line = [&](size_t at, size_t indent, size_t room, bool* cut) {
        return measured ? fill_measured(layout->breaks, text, length, at, indent, room - indent, cut)
                        : fill(text, length, at, room - indent, cut);
    };
    size_t at = 0;
    size_t indent = first_indent;
    while (at < length) {
        // The indentation leaves room for a character at least.
        size_t room = layout_room(layout, false);
        indent = indent < room ? indent : room - 1;
        bool cut = false;
        size_t end = fill_line(at, indent, room, &cut);
        if (ends_entry && end == length) {
            // The words left end the entry here, where the room is the
            // last display line's.
            size_t last = layout_room(layout, true);
            indent = indent < last ? indent : last - 1;
            end = fill_line(at, indent, last, &cut);
        }
        start_display_line(layout, indent);
        layout->out->append(text + at, trimmed(text, at, end) - at);
        at = end;
        // The blanks where it ends go, but a blank a mark is drawn on.
        while (!cut && at < length && text[at] == ' ' && (!measured || breaks_cluster_at(layout->breaks, at + 1)))
            at++;
        indent = rest_indent;
    }
}
