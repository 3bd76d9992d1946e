// Texts the tests build their cases from.
#pragma once

#include <string>
#include <vector>

// count copies of c.
inline std::string times(int count, char c)
{
    return std::string(static_cast<size_t>(count), c);
}

// count copies of piece, one after the other.
inline std::string repeat(const std::string& piece, int count)
{
    std::string out;
    for (int i = 0; i < count; i++)
        out += piece;
    return out;
}

// text with a to z turned into A to Z, as the tools show a data file's
// name.
inline std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

// The lines of text, each without its LF; an LF at the end starts no
// line of its own.
inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
