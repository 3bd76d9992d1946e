// Character sets: an entry's bytes read as UTF-8 (by Unicode's rules,
// platform/utf8.h) or Windows-1252 (through the C library's iconv), and
// text written in code page 437 with iconv's forms and transliteration,
// each asked for once a character, or in UTF-8 as it is.
//
// Transliteration in the C library follows the LC_CTYPE locale of the
// thread that converts, so the conversions keep a fixed locale of their
// own, C.UTF-8 (or C where the system lacks it), and switch the thread
// to it only while they transliterate: the same input gives the same
// data file whatever locale the user or the program around them is in.
#pragma once

#include <cstddef>
#include <iconv.h>
#include <locale.h>
#include <string>

// Code points, one wchar_t each: the C library's wide characters are
// UCS-4.
static_assert(sizeof(wchar_t) == 4, "wide characters hold a whole code point");

// What transliteration made of one character, kept by code point.
struct Transliteration {
    wchar_t character;   // 0: the slot is free (NUL never gets here)
    bool no_form;        // nothing had a form: written as ?
    unsigned char length;
    char bytes[48];
};

// Slots of the transliteration cache: transliteration is slow, and the
// same few characters come up again and again.
constexpr int charset_transliteration_slots = 4096;

// Code page 437's byte for one character, as iconv gives it, kept by
// code point: iconv is asked once for each character met.
struct Cp437Form {
    wchar_t character;   // -1: the slot is free
    int byte;            // the byte, or -1 where code page 437 has none
};

constexpr int charset_form_slots = 4096;

// The conversions one import works with, and what they have learned.
// Each thread that converts has its own.
struct Charsets {
    iconv_t from_windows_1252;
    iconv_t to_cp437;              // characters that have a form there
    iconv_t to_cp437_translit;     // with the fixed locale's transliteration
    locale_t locale;               // the fixed locale; 0 where none could be made
    // What transliteration writes for a character that no rule names
    // (the locale's "default missing" text); empty where there is none.
    std::string missing_mark;
    Transliteration transliterations[charset_transliteration_slots];
    Cp437Form forms[charset_form_slots];
};

// Makes the fixed locale and opens the conversions. False when the C
// library cannot convert to code page 437 (as CP437 or IBM437), or from
// UTF-8 or Windows-1252; nothing is left open then.
bool charset_open(Charsets* charsets);

// Closes the conversions and frees the fixed locale.
void charset_close(Charsets* charsets);

enum CharsetRead {
    charset_read_utf8,
    charset_read_windows_1252,
};

// Reads length bytes as UTF-8 when they are valid UTF-8 throughout (no
// overlong form, surrogate, code point above U+10FFFF, five- or six-byte
// form or cut sequence anywhere), and as Windows-1252 otherwise; there its five unassigned bytes read as
// the C1 control characters of the same value, as Windows reads them.
// Replaces the code points in text.
CharsetRead charset_decode(Charsets* charsets, const char* bytes, size_t length, std::wstring* text);

// Appends length code points to out in code page 437. A character with
// a form there is written as it is; one without goes through the C
// library's transliteration (a curly quote becomes ", a dash --, the
// euro sign EUR). Transliteration never writes a control byte: what it
// would is left out. Returns how many characters had no form at all
// and became ?.
long charset_to_cp437(Charsets* charsets, const wchar_t* text, size_t length, std::string* out);

// Appends length code points to out in UTF-8: every character as it is,
// and U+FFFD for a code point that is no Unicode scalar value (a
// surrogate, or beyond U+10FFFF), which charset_decode never gives.
void charset_to_utf8(const wchar_t* text, size_t length, std::string* out);
