// ASCII as the programs know it: letter case, where only a to z change,
// the byte that ends a text file's data, and text that is ASCII throughout.
#pragma once

#include <cstddef>

// Ctrl-Z: in text mode the data ends before the first one.
constexpr unsigned char ascii_ctrl_z = 0x1A;

// c with a to z turned into A to Z; every other value unchanged.
constexpr int ascii_upper(int c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// Upper-cases text in place, a to z only.
inline void ascii_upper_in_place(char* text)
{
    for (char* p = text; *p != '\0'; p++)
        *p = static_cast<char>(ascii_upper(static_cast<unsigned char>(*p)));
}

// Whether length bytes of text are ASCII throughout: text in which every
// byte is a character, and a column, in UTF-8 and code page 437 alike.
inline bool ascii_only(const char* text, size_t length)
{
    unsigned char any = 0;
    for (size_t i = 0; i < length; i++)
        any |= static_cast<unsigned char>(text[i]);
    return any < 0x80;
}
