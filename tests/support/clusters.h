// The grapheme clusters of UTF-8 text as libunistring finds them over
// the whole of it (u8_grapheme_breaks): what a layout must never split.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <unigbrk.h>

// The clusters of text but those that are a blank alone.
inline std::vector<std::string> clusters_but_blanks(const std::string& text)
{
    std::vector<std::string> clusters;
    std::string breaks(text.size(), '\0');
    if (!text.empty())
        u8_grapheme_breaks(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &breaks[0]);
    for (size_t at = 0; at < text.size();) {
        size_t end = at + 1;
        while (end < text.size() && breaks[end] == 0)
            end++;
        std::string cluster = text.substr(at, end - at);
        if (cluster != " ")
            clusters.push_back(cluster);
        at = end;
    }
    return clusters;
}

// The clusters but blanks of each line of text, lines ended by
// separator, one after the other.
inline std::vector<std::string> clusters_of_lines(const std::string& text, char separator)
{
    std::vector<std::string> clusters;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        for (const std::string& c : clusters_but_blanks(text.substr(start, end == std::string::npos ? end : end - start)))
            clusters.push_back(c);
        if (end == std::string::npos)
            return clusters;
        start = end + 1;
    }
}

// Whether laying out text (lines ended by LF) as laid_out (display lines
// joined by |) split a grapheme cluster of text: a display line but the
// first starts (after its blanks) with a character that starts no
// cluster of text, each line of which starts one, unless a blank before
// it on that display line stands for the blank its cluster starts with
// (a blank that a combining mark is drawn on). Every character but the
// blanks must be kept in order. Two lines joined may make one cluster of
// what were two (a combining mark at the start of a line put after a
// blank); that splits nothing.
inline bool clusters_split(const std::string& text, const std::string& laid_out)
{
    std::vector<bool> starts(text.size() + 1, true);
    for (size_t line = 0; line < text.size();) {
        size_t end = text.find('\n', line);
        end = end == std::string::npos ? text.size() : end;
        std::string breaks(end - line, '\0');
        if (end > line)
            u8_grapheme_breaks(reinterpret_cast<const uint8_t*>(text.data() + line), end - line, &breaks[0]);
        for (size_t i = 1; i < breaks.size(); i++)
            starts[line + i] = breaks[i] != 0;
        line = end + 1;
    }
    std::vector<size_t> kept;   // where each character but blanks stands in text
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != ' ' && text[i] != '\n')
            kept.push_back(i);
    }
    size_t seen = 0;
    bool line_start = true;
    bool blank_before = false;   // at the start of a display line, after a blank
    for (char c : laid_out) {
        if (c == '|') {
            line_start = true;
            blank_before = false;
        } else if (c == ' ') {
            blank_before = line_start;
        } else {
            if (line_start && seen > 0) {
                if (seen >= kept.size())
                    return true;
                size_t at = kept[seen];
                bool on_its_blank = blank_before && at > 0 && text[at - 1] == ' ' && starts[at - 1];
                if (!starts[at] && !on_its_blank)
                    return true;
            }
            line_start = false;
            seen++;
        }
    }
    return false;
}
