// Letter case as the programs know it: only a to z change.
#pragma once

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
