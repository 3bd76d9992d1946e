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
