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

// The blanks between the word that ends at before and the one that
// starts at after, as they are put between them.
size_t gap_width(WordFlow flow, size_t before, size_t after)
{
    return after <= flow.typed_until ? words_width(flow.text + before, after - before) : 1;
}

// Where a display line of room columns that starts at flow.text[at]
// ends: after the last word that fits, or within the first word when
// even that one does not (then *cut is set).
size_t fill(WordFlow flow, size_t at, size_t room, bool* cut)
{
    size_t used = 0;
    size_t end = at;
    size_t word = at;
    while (word < flow.length) {
        size_t word_end = words_end(flow.text, flow.length, word);
        size_t gap = end == at ? 0 : gap_width(flow, end, word);
        size_t width = words_width(flow.text + word, word_end - word);
        if (used + gap + width > room)
            break;
        used += gap + width;
        end = word_end;
        word = words_skip_space(flow.text, flow.length, word_end);
    }
    *cut = end == at;
    if (*cut)
        end = at + words_cut(flow.text + at, words_end(flow.text, flow.length, at) - at, room);
    return end;
}

// Appends the words of flow.text[at, end), with the blanks between them.
void put_words(Layout* layout, WordFlow flow, size_t at, size_t end)
{
    std::string* out = layout->out;
    while (at < end) {
        size_t word_end = words_end(flow.text, end, at);
        out->append(flow.text + at, word_end - at);
        size_t next = words_skip_space(flow.text, end, word_end);
        if (next >= end)
            break;
        if (next <= flow.typed_until)
            out->append(flow.text + word_end, next - word_end);
        else
            *out += ' ';
        at = next;
    }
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

void layout_flow(Layout* layout, WordFlow flow, size_t first_indent, size_t rest_indent, bool ends_entry)
{
    size_t at = words_skip_space(flow.text, flow.length, 0);
    size_t indent = first_indent;
    while (at < flow.length) {
        // The indentation leaves room for a character at least.
        size_t room = layout_room(layout, false);
        indent = indent < room ? indent : room - 1;
        bool cut = false;
        size_t end = fill(flow, at, room - indent, &cut);
        if (ends_entry && !cut && words_skip_space(flow.text, flow.length, end) == flow.length) {
            // The words left would end the entry here, where the room
            // is the last display line's.
            size_t last = layout_room(layout, true);
            indent = indent < last ? indent : last - 1;
            end = fill(flow, at, last - indent, &cut);
        }
        start_display_line(layout, indent);
        put_words(layout, flow, at, end);
        at = cut ? end : words_skip_space(flow.text, flow.length, end);
        indent = rest_indent;
    }
}
