// ASCII as the programs know it: letter case, where only a to z change,
// and the byte that ends a text file's data.
#pragma once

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
