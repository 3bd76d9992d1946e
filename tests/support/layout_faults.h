// What a reader would hold against the layout of an entry, found from
// the entry's lines before the layout (in the data file's encoding, LF
// between lines, as the cleaning leaves them) and the display lines after it (joined
// by |), within the paragraphs the import finds (paragraph_at). Each
// display line belongs to the paragraph of the input line its first
// character comes from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <unigbrk.h>

#include "import/paragraph.h"
#include "import/words.h"

struct LayoutFaults {
    // A display line of one or two words between two longer display
    // lines of the same paragraph, that the layout made (it is not a
    // whole input line as it stood).
    int orphans;
    // Two consecutive display lines of one paragraph whose indentations
    // differ where the input's do not: the paragraph's first display
    // line has the first line's indentation, every one after it that of
    // the rest.
    int stair_steps;
    // The characters but blanks, in order, are the input's.
    bool characters_kept;
};

namespace layout_faults_detail {

inline std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// The blanks a line starts with; in UTF-8 not the last of them where a
// combining mark (or another character that joins the one before it)
// follows, since the blank it is drawn on shows as part of the text.
inline size_t indentation(const std::string& line, Encoding encoding)
{
    size_t n = line.find_first_not_of(' ');
    if (n == std::string::npos)
        return line.size();
    if (encoding == encoding_utf8 && n > 0 && static_cast<unsigned char>(line[n]) >= 0x80) {
        std::string breaks(line.size() - (n - 1), '\0');
        u8_grapheme_breaks(reinterpret_cast<const uint8_t*>(line.data() + n - 1), breaks.size(), &breaks[0]);
        if (breaks[1] == 0)
            return n - 1;
    }
    return n;
}

// The columns of a line without its indentation and trailing blanks.
inline size_t trimmed_length(const std::string& line, Encoding encoding)
{
    size_t last = line.find_last_not_of(' ');
    if (last == std::string::npos)
        return 0;
    size_t first = indentation(line, encoding);
    return words_width(encoding, line.data() + first, last + 1 - first);
}

inline int word_count(const std::string& line)
{
    int words = 0;
    for (size_t i = 0; i < line.size(); i++)
        words += line[i] != ' ' && (i == 0 || line[i - 1] == ' ');
    return words;
}

} // namespace layout_faults_detail

inline LayoutFaults layout_faults(const std::string& lines, const std::string& text, Encoding encoding)
{
    using namespace layout_faults_detail;
    LayoutFaults faults = {0, 0, true};
    std::vector<std::string> input = split(lines, '\n');
    std::vector<std::string> shown = split(text, '|');

    // Each input line's paragraph, and each paragraph's two indentations.
    struct Indents {
        size_t first;   // the first line's indentation
        size_t rest;    // the others'
    };
    std::vector<Indents> paragraphs;
    std::vector<int> paragraph_of(input.size(), -1);
    const char* end = lines.data() + lines.size();
    size_t at_line = 0;
    for (const char* line = lines.data(); at_line < input.size();) {
        if (input[at_line].empty()) {
            line++;
            at_line++;
            continue;
        }
        Paragraph p = paragraph_at(line, end, encoding);
        for (int i = 0; i < p.lines; i++)
            paragraph_of[at_line++] = static_cast<int>(paragraphs.size());
        paragraphs.push_back(Indents{p.first_indent, p.rest_indent});
        line = p.end + 1;
    }

    // The characters but blanks, each with its input line.
    std::string kept_in;
    std::vector<size_t> line_of;
    for (size_t l = 0; l < input.size(); l++) {
        for (char c : input[l]) {
            if (c != ' ') {
                kept_in += c;
                line_of.push_back(l);
            }
        }
    }
    std::string kept_out;
    struct Shown {
        int paragraph;   // -1: an empty display line
        bool first;      // the paragraph's first display line
        bool whole;      // a whole input line as it stood, indentation apart
        size_t indent;
        size_t length;
        int words;
    };
    std::vector<Shown> display;
    int previous_paragraph = -1;
    for (const std::string& d : shown) {
        Shown s = {-1, false, false, indentation(d, encoding), trimmed_length(d, encoding), word_count(d)};
        size_t at = kept_out.size();
        for (char c : d) {
            if (c != ' ')
                kept_out += c;
        }
        if (at < kept_out.size() && at < line_of.size()) {
            size_t l = line_of[at];
            s.paragraph = paragraph_of[l];
            s.first = s.paragraph != previous_paragraph;
            s.whole = d.substr(s.indent) == input[l].substr(indentation(input[l], encoding));
            previous_paragraph = s.paragraph;
        }
        display.push_back(s);
    }
    faults.characters_kept = kept_out == kept_in;

    for (size_t i = 0; i + 1 < display.size(); i++) {
        const Shown& a = display[i];
        const Shown& b = display[i + 1];
        if (a.paragraph < 0 || a.paragraph != b.paragraph)
            continue;
        const Indents& p = paragraphs[static_cast<size_t>(a.paragraph)];
        size_t input_a = a.first ? p.first : p.rest;
        if (input_a == p.rest && a.indent != b.indent)
            faults.stair_steps++;
        if (i > 0) {
            const Shown& before = display[i - 1];
            if (before.paragraph == a.paragraph && !a.whole && a.words <= 2 && a.length < before.length &&
                a.length < b.length)
                faults.orphans++;
        }
    }
    return faults;
}
