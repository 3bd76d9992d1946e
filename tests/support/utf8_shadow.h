// The text of UTF-8 data files for the tests of the tools: random
// entries of every kind of unit, and the ASCII shadow of an entry, on
// which each tool must give the verdict it gives on the entry itself.
#pragma once

#include <random>
#include <string>

#include "platform/utf8.h"

// The entry's ASCII shadow: every unit that is not an ASCII byte
// becomes as many x as it counts columns where it stands (U+FEFF none,
// a wide character two, a combining mark none, or one on a blank of its
// own, an ill-formed part one), each display line measured from its own
// start; bars, CR, LF, NUL and every other ASCII byte stay as they are.
inline std::string utf8_shadow(const std::string& text)
{
    std::string shadow;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        size_t end = bar == std::string::npos ? text.size() : bar;
        Utf8Columns line;
        utf8_columns_start(&line);
        for (size_t at = start; at < end;) {
            Utf8Unit unit = utf8_next_unit(&line, text.data() + at, end - at);
            if (static_cast<unsigned char>(text[at]) < 0x80)
                shadow += text[at];
            else
                shadow.append(static_cast<size_t>(unit.columns), 'x');
            at += static_cast<size_t>(unit.length);
        }
        if (bar == std::string::npos)
            return shadow;
        shadow += '|';
        start = bar + 1;
    }
}

// The pieces random entries are made of: ASCII, bars, letters of many
// scripts, wide characters, emoji with and without U+FE0F, ZWJ
// sequences, combining marks, zero-width characters alone, U+FEFF, C1
// controls, control bytes, and ill-formed bytes (lone continuation
// bytes, cut sequences, overlong forms, surrogates, bytes no sequence
// has).
inline const char* const* utf8_entry_parts(size_t* count)
{
    static const char* const parts[] = {
        "a", "q", "Z", "7", " ", ".", "|", "||",
        "\xC3\xA9", "\xC3\xBC",                                      // é ü
        "\xD0\xA0\xD1\x83\xD0\xBA\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8",  // Рукописи
        "\xCE\xB3\xCE\xBD\xE1\xBF\xB6\xCE\xB8\xCE\xB9",              // γνῶθι
        "\xE5\xAD\xA6\xE3\x81\xB3",                                  // 学び
        "\xE4\xB8\xAD", "\xE6\x96\x87",                              // 中 文
        "\xE3\x82\xAB\xE3\x83\x8A",                                  // カナ
        "\xEF\xBD\xB6",                                              // halfwidth ｶ
        "\xEF\xBC\xA1",                                              // fullwidth Ａ
        "\xF0\x9F\x98\x80",                                          // 😀
        "\xE2\x9D\xA4\xEF\xB8\x8F",                                  // ❤ U+FE0F
        "\xE2\x98\xBA\xEF\xB8\x8F",                                  // ☺ U+FE0F
        "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",                          // 👍 and a skin tone
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", // a ZWJ family
        "e\xCC\x81", "\xCC\x81", "\xCC\x81\xCC\x88",                 // combining marks
        "\xE2\x80\x8D", "\xE2\x80\x8B", "\xEF\xB8\x8F",              // ZWJ, ZWSP, U+FE0F alone
        "\xEF\xBB\xBF",                                              // U+FEFF
        "\xC2\x80", "\xC2\x85", "\xC2\x9B",                          // C1 controls
        "\t", "\b", "\a", "\x01", "\x1B", "\x7F",
        "\x80", "\xBF", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\xF8\x88\x80\x80\x80", "\xFF", "\xFE",
        "\xE4\xB8", "\xF0\x9F\x98", "\xEF\xBB", "\xC3",              // cut sequences
    };
    *count = sizeof parts / sizeof parts[0];
    return parts;
}

// A random entry of at most max_bytes bytes, without LF, CR or Ctrl-Z,
// mostly as long as a display line or two, sometimes up to max_bytes.
inline std::string random_utf8_entry(std::mt19937& random, size_t max_bytes)
{
    size_t count;
    const char* const* parts = utf8_entry_parts(&count);
    size_t target = random() % 8 == 0 ? random() % (max_bytes + 1) : random() % 200;
    std::string entry;
    while (entry.size() < target) {
        // Plain letters are the most common unit, as in real text.
        const char* part = random() % 3 == 0 ? "x" : parts[random() % count];
        if (entry.size() + std::char_traits<char>::length(part) > max_bytes)
            break;
        entry += part;
    }
    return entry;
}

// length bytes of characters that take no column after a letter:
// combining acute accents, and a zero-width joiner first where length
// is odd (so length is 0 or at least 2).
inline std::string zero_width_filler(size_t length)
{
    std::string filler = length % 2 ? "\xE2\x80\x8D" : "";
    while (filler.size() < length)
        filler += "\xCC\x81";
    return filler;
}
