// Character sets, through the C library's iconv: an entry's bytes read
// as UTF-8 or Windows-1252, and text written in code page 437 with
// transliteration.
//
// Transliteration in the C library follows the LC_CTYPE locale, so the
// conversions run in one fixed locale, C.UTF-8 (or C where the system
// lacks it), whatever locale the user has: the same input gives the
// same data file everywhere.
#pragma once

#include <cstddef>
#include <string>

// Code points, one wchar_t each: the C library's wide characters are
// UCS-4.
static_assert(sizeof(wchar_t) == 4, "wide characters hold a whole code point");

// Sets the fixed locale and opens the conversions. False when the C
// library cannot convert to code page 437 (as CP437 or IBM437), or from
// UTF-8 or Windows-1252.
bool charset_open();

enum CharsetRead {
    charset_read_utf8,
    charset_read_windows_1252,
};

// Reads length bytes as UTF-8 when they are valid UTF-8 throughout, and
// as Windows-1252 otherwise; there its five unassigned bytes read as
// the C1 control characters of the same value, as Windows reads them.
// Replaces the code points in text.
CharsetRead charset_decode(const char* bytes, size_t length, std::wstring* text);

// Appends length code points to out in code page 437. A character with
// a form there is written as it is; one without goes through the C
// library's transliteration (a curly quote becomes ", a dash --, the
// euro sign EUR). Transliteration never writes a control byte: what it
// would is left out. Returns how many characters had no form at all
// and became ?.
long charset_to_cp437(const wchar_t* text, size_t length, std::string* out);
