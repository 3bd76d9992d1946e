// Texts the tests build their cases from.
#pragma once

#include <string>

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
