#include "import/paragraph.h"

#include <cstring>

#include "import/words.h"

namespace {

// Blanks after a line's first word that set what follows in a column of
// its own: more than the two that may end a sentence.
constexpr size_t column_gap = 3;

// A line's second word, for a line that may hang over others.
struct SecondWord {
    size_t offset;   // 0: the line has one word
    size_t column;
    bool after_gap;  // column_gap blanks or more before it
};

SecondWord second_word(const char* line, const char* line_end)
{
    size_t length = static_cast<size_t>(line_end - line);
    size_t first_end = words_end(line, length, words_skip_space(line, length, 0));
    size_t second = words_skip_space(line, length, first_end);
    if (second == length)
        return SecondWord{0, 0, false};
    return SecondWord{second, words_width(line, second), second - first_end >= column_gap};
}

bool is_last_line(const char* line_end, const char* end)
{
    return line_end == end || line_end + 1 == end || line_end[1] == '\n';
}

} // namespace

const char* paragraph_line_end(const char* line, const char* end)
{
    const void* lf = std::memchr(line, '\n', static_cast<size_t>(end - line));
    return lf ? static_cast<const char*>(lf) : end;
}

size_t paragraph_indent(const char* line, const char* line_end)
{
    const char* p = line;
    while (p < line_end && *p == ' ')
        p++;
    return static_cast<size_t>(p - line);
}

Paragraph paragraph_at(const char* line, const char* end)
{
    const char* line_end = paragraph_line_end(line, end);
    size_t indent = paragraph_indent(line, line_end);
    SecondWord second = second_word(line, line_end);
    Paragraph p = {line, line_end, 1, indent, indent, 0};
    if (second.after_gap) {
        p.rest_indent = second.column;
        p.hang = second.offset;
    }
    if (is_last_line(line_end, end))
        return p;
    const char* next = line_end + 1;
    const char* next_end = paragraph_line_end(next, end);
    size_t rest = paragraph_indent(next, next_end);
    if (second_word(next, next_end).after_gap)
        return p;
    bool lined_up = second.offset > 0 && second.column == rest;
    if ((second.after_gap || rest > indent) && !lined_up)
        return p;
    p.rest_indent = rest;
    p.hang = lined_up ? second.offset : 0;
    for (;;) {
        p.end = next_end;
        p.lines++;
        if (is_last_line(next_end, end))
            break;
        next = next_end + 1;
        next_end = paragraph_line_end(next, end);
        if (paragraph_indent(next, next_end) != rest || second_word(next, next_end).after_gap)
            break;
    }
    return p;
}

bool paragraph_is_prose(const Paragraph& paragraph, size_t room)
{
    if (paragraph.lines < 2)
        return false;
    int short_lines = 0;
    const char* line = paragraph.start;
    for (int i = 0; i + 1 < paragraph.lines; i++) {
        const char* line_end = paragraph_line_end(line, paragraph.end);
        size_t indent = paragraph_indent(line, line_end);
        if (words_width(line + indent, static_cast<size_t>(line_end - line) - indent) * 2 < room)
            short_lines++;
        line = line_end + 1;
    }
    return short_lines * 2 < paragraph.lines - 1;
}
