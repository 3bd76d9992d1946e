// Letter case as the programs know it: only a to z change.
#pragma once

// c with a to z turned into A to Z; every other value unchanged.
constexpr int ascii_upper(int c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}
