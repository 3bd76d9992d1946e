#include "import/wrap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "import/layout.h"
#include "import/paragraph.h"
#include "import/words.h"

namespace {

// How one paragraph is laid out.
enum Shape {
    shape_as_typed,   // every line fits as it stands
    shape_shifted,    // every line fits with the same number of blanks less
    shape_refilled,   // prose, flowed anew
    shape_wrapped,    // its breaks kept, a line too long wrapped by itself
};

struct Plan {
    Shape shape;
    size_t shift;   // shape_shifted: the blanks each line loses
};

Plan plan_paragraph(const Layout* layout, const Paragraph& paragraph, const char* end)
{
    size_t over = 0;
    size_t least_indent = paragraph.first_indent;
    const char* line = paragraph.start;
    for (int i = 0; i < paragraph.lines; i++) {
        const char* line_end = paragraph_line_end(line, paragraph.end);
        size_t width = words_width(layout->encoding, line, static_cast<size_t>(line_end - line));
        size_t room = layout_room_ahead(layout, i, line_end == end);
        if (width > room)
            over = std::max(over, width - room);
        least_indent = std::min(least_indent, paragraph_indent(line, line_end, layout->encoding));
        if (i + 1 < paragraph.lines)
            line = line_end + 1;
    }
    if (over == 0)
        return Plan{shape_as_typed, 0};
    if (over <= least_indent)
        return Plan{shape_shifted, over};
    bool prose = paragraph_is_prose(paragraph, static_cast<size_t>(layout->bound.middle_line), layout->encoding);
    return Plan{prose ? shape_refilled : shape_wrapped, 0};
}

void put_lines(Layout* layout, const Paragraph& paragraph, size_t shift)
{
    const char* line = paragraph.start;
    for (int i = 0; i < paragraph.lines; i++) {
        const char* line_end = paragraph_line_end(line, paragraph.end);
        size_t indent = paragraph_indent(line, line_end, layout->encoding);
        layout_put(layout, indent - shift, line + indent, static_cast<size_t>(line_end - line) - indent);
        if (i + 1 < paragraph.lines)
            line = line_end + 1;
    }
}

// Where lines are flowed, an indentation of more than half a middle
// display line would leave too little room: it goes, on every line of
// the paragraph that has it.
size_t kept_indent(const Layout* layout, size_t indent)
{
    return indent * 2 <= static_cast<size_t>(layout->bound.middle_line) ? indent : 0;
}

// Each line as it stands where it fits, and wrapped by itself where it
// does not, going on at the rest's indentation.
void wrap_lines(Layout* layout, const Paragraph& paragraph, const char* end)
{
    size_t rest_indent = kept_indent(layout, paragraph.rest_indent);
    const char* line = paragraph.start;
    for (int i = 0; i < paragraph.lines; i++) {
        const char* line_end = paragraph_line_end(line, paragraph.end);
        size_t indent = paragraph_indent(line, line_end, layout->encoding);
        size_t length = static_cast<size_t>(line_end - line) - indent;
        size_t kept = kept_indent(layout, indent);
        bool last = line_end == end;
        if (kept + words_width(layout->encoding, line + indent, length) <= layout_room(layout, last))
            layout_put(layout, kept, line + indent, length);
        else
            layout_flow(layout, line + indent, length, kept, rest_indent, last);
        if (i + 1 < paragraph.lines)
            line = line_end + 1;
    }
}

// The first of two blanks in a row in [p, end), or null. Eight pairs
// at a time: a byte of x is zero where a blank stands at that place and
// the next, and the sum below has a byte's top bit set for some byte
// exactly when x has a zero byte.
const char* two_blanks(const char* p, const char* end)
{
    const uint64_t blanks = 0x2020202020202020u;
    const uint64_t ones = 0x0101010101010101u;
    const uint64_t tops = 0x8080808080808080u;
    while (end - p > 8) {
        uint64_t here;
        uint64_t next;
        std::memcpy(&here, p, 8);
        std::memcpy(&next, p + 1, 8);
        uint64_t x = (here ^ blanks) | (next ^ blanks);
        if (((x - ones) & ~x & tops) != 0)
            break;
        p += 8;
    }
    for (; end - p > 1; p++) {
        if (p[0] == ' ' && p[1] == ' ')
            return p;
    }
    return nullptr;
}

// Appends text[0, length) with each run of blanks made one blank. Most
// words stand one blank apart already: the stretches between the runs
// of two or more go in whole.
void append_with_single_blanks(std::string* out, const char* text, size_t length)
{
    const char* p = text;
    const char* end = text + length;
    while (p < end) {
        const char* two = two_blanks(p, end);
        const char* stop = two ? two + 1 : end;
        out->append(p, static_cast<size_t>(stop - p));
        p = stop;
        while (p < end && *p == ' ')
            p++;
    }
}

// Whether two lines of UTF-8 text are joined with nothing between them:
// where the first ends or the second starts with a wide character, as
// in Chinese and Japanese, which put no blank between words.
bool joined_closely(Encoding encoding, const std::string& before, const char* next, size_t length)
{
    return encoding == encoding_utf8 &&
           (words_ends_wide(before.data(), before.size()) || words_starts_wide(next, length));
}

// The words of the paragraph joined by one blank, in words; a hanging
// first line keeps the blanks after its first word, where the rest keep
// their indentation under its second.
void join_words(const Paragraph& paragraph, bool keep_hang, Encoding encoding, std::string* words)
{
    words->clear();
    const char* line = paragraph.start;
    for (int i = 0; i < paragraph.lines; i++) {
        const char* line_end = paragraph_line_end(line, paragraph.end);
        const char* text = line + paragraph_indent(line, line_end, encoding);
        if (i == 0 && keep_hang) {
            words->append(text, paragraph.hang - paragraph.first_indent);
            text = line + paragraph.hang;
        }
        size_t length = static_cast<size_t>(line_end - text);
        if (i > 0 && !joined_closely(encoding, *words, text, length))
            *words += ' ';
        append_with_single_blanks(words, text, length);
        if (i + 1 < paragraph.lines)
            line = line_end + 1;
    }
}

void refill(Layout* layout, const Paragraph& paragraph, const char* end, std::string* words)
{
    size_t rest = kept_indent(layout, paragraph.rest_indent);
    join_words(paragraph, paragraph.hang > 0 && rest == paragraph.rest_indent, layout->encoding, words);
    layout_flow(layout, words->data(), words->size(), kept_indent(layout, paragraph.first_indent), rest,
                paragraph.end == end);
}

void lay_out_paragraph(Layout* layout, const Paragraph& paragraph, const char* end, std::string* words)
{
    Plan plan = plan_paragraph(layout, paragraph, end);
    switch (plan.shape) {
    case shape_as_typed:
    case shape_shifted:
        put_lines(layout, paragraph, plan.shift);
        break;
    case shape_refilled:
        refill(layout, paragraph, end, words);
        break;
    case shape_wrapped:
        wrap_lines(layout, paragraph, end);
        break;
    }
}

// Puts the lines as they stand into out, when every one fits its
// display line, as most do; says whether they did, with *lines set to
// how many there are.
bool put_as_they_stand(const char* text, const char* end, FitBound bound, Encoding encoding, std::string* out,
                       int* lines)
{
    out->clear();
    for (int i = 0;; i++) {
        *lines = i + 1;
        const char* line_end = paragraph_line_end(text, end);
        bool last = line_end == end;
        int room = last ? bound.last_line : i == 0 ? bound.first_line : bound.middle_line;
        size_t length = static_cast<size_t>(line_end - text);
        if (!words_fit_in(encoding, text, length, static_cast<size_t>(room)))
            return false;
        out->append(text, length);
        if (last)
            return true;
        *out += '|';
        text = line_end + 1;
    }
}

} // namespace

bool wrap_entry(const std::string& text, FitBound bound, Encoding encoding, std::string* out)
{
    const char* line = text.data();
    const char* end = line + text.size();
    // Lines that stand as they are fit their display lines: what is left
    // to hold is the count of lines and of bytes.
    int lines = 0;
    if (put_as_they_stand(line, end, bound, encoding, out, &lines))
        return lines <= bound.lines && out->size() <= static_cast<size_t>(bound.bytes);
    Layout layout;
    layout_start(&layout, out, bound, encoding);
    std::string words;   // a paragraph's words, for refilling it
    for (;;) {
        if (line == end || *line == '\n') {
            layout_put(&layout, 0, line, 0);
            if (line == end)
                break;
            line++;
            continue;
        }
        Paragraph paragraph = paragraph_at(line, end, encoding);
        lay_out_paragraph(&layout, paragraph, end, &words);
        if (paragraph.end == end)
            break;
        line = paragraph.end + 1;
    }
    return fit_entry_holds(out->data(), out->size(), bound, encoding);
}
