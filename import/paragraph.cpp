#include "import/paragraph.h"

#include <cstring>

#include <unigbrk.h>

#include "import/breaks.h"
#include "import/words.h"
#include "platform/utf8.h"

namespace {

// Blanks after a line's first word that set what follows in a column of
// its own: more than the two that may end a sentence.
constexpr size_t column_gap = 3;

// Whether a line's first word marks an item of a list: a bullet (*, -
// or +), or a number of one or two digits or a letter, followed by . or ).
bool is_list_mark(const char* word, size_t length)
{
    if (length == 1)
        return *word == '*' || *word == '-' || *word == '+';
    char last = word[length - 1];
    if (length > 3 || (last != '.' && last != ')'))
        return false;
    bool number = true;
    for (size_t i = 0; i + 1 < length; i++)
        number = number && word[i] >= '0' && word[i] <= '9';
    bool letter = length == 2 && last == ')' && word[0] >= 'a' && word[0] <= 'z';
    return number || letter;
}

// A line's second word, for a line that may hang over others.
struct SecondWord {
    size_t offset;    // 0: the line has one word
    size_t column;
    bool sets_apart;  // after a list's mark, or after column_gap blanks or more
};

SecondWord second_word(const char* line, const char* line_end, Encoding encoding)
{
    size_t length = static_cast<size_t>(line_end - line);
    size_t first = words_skip_space(line, length, 0);
    size_t first_end = words_end(line, length, first);
    size_t second = words_skip_space(line, length, first_end);
    if (second == length)
        return SecondWord{0, 0, false};
    bool apart = second - first_end >= column_gap || is_list_mark(line + first, first_end - first);
    return SecondWord{second, words_width(encoding, line, second), apart};
}

// Whether a line's second word is set apart from its first (see above),
// found without measuring where it stands.
bool sets_apart(const char* line, const char* line_end)
{
    size_t length = static_cast<size_t>(line_end - line);
    size_t first = words_skip_space(line, length, 0);
    size_t first_end = words_end(line, length, first);
    if (first_end - first <= 3 && is_list_mark(line + first, first_end - first))
        return first_end < length;
    return first_end + column_gap < length && std::memcmp(line + first_end, "   ", column_gap) == 0;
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

size_t paragraph_indent(const char* line, const char* line_end, Encoding encoding)
{
    const char* p = line;
    while (p < line_end && *p == ' ')
        p++;
    size_t blanks = static_cast<size_t>(p - line);
    if (encoding != encoding_utf8 || blanks == 0 || p == line_end || static_cast<unsigned char>(*p) < 0x80)
        return blanks;
    // After a blank, only a character that extends a cluster (a mark, a
    // joiner, a spacing mark) joins it.
    Utf8Sequence next = utf8_decode(reinterpret_cast<const unsigned char*>(p), static_cast<size_t>(line_end - p));
    if (next.code == utf8_ill_formed || breaks_stands_alone(next.code) ||
        uc_is_grapheme_break(' ', static_cast<ucs4_t>(next.code)))
        return blanks;
    return blanks - 1;
}

Paragraph paragraph_at(const char* line, const char* end, Encoding encoding)
{
    const char* line_end = paragraph_line_end(line, end);
    size_t indent = paragraph_indent(line, line_end, encoding);
    SecondWord second = second_word(line, line_end, encoding);
    Paragraph p = {line, line_end, 1, indent, indent, 0};
    if (second.sets_apart) {
        p.rest_indent = second.column;
        p.hang = second.offset;
    }
    if (is_last_line(line_end, end))
        return p;
    const char* next = line_end + 1;
    const char* next_end = paragraph_line_end(next, end);
    size_t rest = paragraph_indent(next, next_end, encoding);
    if (sets_apart(next, next_end))
        return p;
    bool lined_up = second.offset > 0 && second.column == rest;
    if ((second.sets_apart || rest > indent) && !lined_up)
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
        if (paragraph_indent(next, next_end, encoding) != rest || sets_apart(next, next_end))
            break;
    }
    return p;
}

bool paragraph_is_prose(const Paragraph& paragraph, size_t room, Encoding encoding)
{
    if (paragraph.lines < 2)
        return false;
    int short_lines = 0;
    const char* line = paragraph.start;
    for (int i = 0; i + 1 < paragraph.lines; i++) {
        const char* line_end = paragraph_line_end(line, paragraph.end);
        size_t indent = paragraph_indent(line, line_end, encoding);
        if (words_width(encoding, line + indent, static_cast<size_t>(line_end - line) - indent) * 2 < room)
            short_lines++;
        line = line_end + 1;
    }
    return short_lines * 2 < paragraph.lines - 1;
}
