#include "import/charset.h"

#include <cstring>
#include <initializer_list>

#include "platform/ascii.h"
#include "platform/utf8.h"

namespace {

const iconv_t closed = reinterpret_cast<iconv_t>(-1);
const locale_t no_locale = static_cast<locale_t>(nullptr);

// A private-use code point: no locale names it, so transliterating it
// gives the locale's "default missing" text.
constexpr wchar_t unnamed_character = 0xE000;

iconv_t open_cp437(const char* suffix)
{
    // glibc knows code page 437 by both names.
    for (const char* name : {"IBM437", "CP437"}) {
        std::string full = std::string(name) + suffix;
        iconv_t cd = iconv_open(full.c_str(), "WCHAR_T");
        if (cd != closed)
            return cd;
    }
    return closed;
}

locale_t make_fixed_locale()
{
    locale_t fixed = newlocale(LC_CTYPE_MASK, "C.UTF-8", no_locale);
    if (fixed == no_locale)
        fixed = newlocale(LC_CTYPE_MASK, "C", no_locale);
    return fixed;
}

// Transliterates one character, with the thread in the fixed locale for
// the conversion alone. False when even transliteration has nothing for
// it.
bool transliterate(Charsets* charsets, wchar_t c, std::string* out)
{
    char buffer[64];
    char* in = reinterpret_cast<char*>(&c);
    size_t in_left = sizeof c;
    char* op = buffer;
    size_t out_left = sizeof buffer;
    locale_t before = charsets->locale != no_locale ? uselocale(charsets->locale) : no_locale;
    iconv(charsets->to_cp437_translit, nullptr, nullptr, nullptr, nullptr);
    size_t done = iconv(charsets->to_cp437_translit, &in, &in_left, &op, &out_left);
    if (before != no_locale)
        uselocale(before);
    if (done == static_cast<size_t>(-1) || in_left != 0)
        return false;
    out->assign(buffer, static_cast<size_t>(op - buffer));
    return true;
}

const Transliteration& transliteration_of(Charsets* charsets, wchar_t c)
{
    Transliteration& slot = charsets->transliterations[static_cast<unsigned>(c) % charset_transliteration_slots];
    if (slot.character == c)
        return slot;
    std::string written;
    bool no_form = !transliterate(charsets, c, &written) || written == charsets->missing_mark;
    if (no_form)
        written = "?";
    // Control bytes would break the data file; none is ever wanted.
    std::string kept;
    for (char b : written) {
        unsigned char u = static_cast<unsigned char>(b);
        if (u >= 0x20 && u != 0x7F)
            kept += b;
    }
    slot.character = c;
    slot.no_form = no_form;
    slot.length = static_cast<unsigned char>(kept.size() < sizeof slot.bytes ? kept.size() : sizeof slot.bytes);
    std::memcpy(slot.bytes, kept.data(), slot.length);
    return slot;
}

// Asks iconv for code page 437's byte for c and keeps the answer in
// slot.
__attribute__((noinline)) int learn_cp437_form(Charsets* charsets, wchar_t c, Cp437Form* slot)
{
    char byte = 0;
    char* in = reinterpret_cast<char*>(&c);
    size_t in_left = sizeof c;
    char* op = &byte;
    size_t out_left = 1;
    iconv(charsets->to_cp437, nullptr, nullptr, nullptr, nullptr);
    size_t done = iconv(charsets->to_cp437, &in, &in_left, &op, &out_left);
    bool written = done != static_cast<size_t>(-1) && in_left == 0 && op == &byte + 1;
    slot->character = c;
    slot->byte = written ? static_cast<unsigned char>(byte) : -1;
    return slot->byte;
}

// Code page 437's byte for c, or -1 where it has none: iconv is asked
// once for each character, and its answer kept.
inline int cp437_form_of(Charsets* charsets, wchar_t c)
{
    Cp437Form* slot = &charsets->forms[static_cast<unsigned>(c) % charset_form_slots];
    return slot->character == c ? slot->byte : learn_cp437_form(charsets, c, slot);
}

// Converts into text, which has room for a code point a byte. With
// lenient, a byte that cannot be read becomes the code point of its
// value; without, it makes the whole read fail.
bool decode_with(iconv_t cd, const char* bytes, size_t length, bool lenient, std::wstring* text)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    size_t in_left = length;
    char* start = reinterpret_cast<char*>(&(*text)[0]);
    char* op = start;
    size_t out_left = length * sizeof(wchar_t);
    while (in_left > 0) {
        if (iconv(cd, &in, &in_left, &op, &out_left) != static_cast<size_t>(-1))
            break;
        if (!lenient)
            return false;
        wchar_t c = static_cast<unsigned char>(*in);
        std::memcpy(op, &c, sizeof c);
        op += sizeof c;
        out_left -= sizeof c;
        in++;
        in_left--;
    }
    text->resize(static_cast<size_t>(op - start) / sizeof(wchar_t));
    return true;
}

} // namespace

bool charset_open(Charsets* charsets)
{
    charsets->locale = make_fixed_locale();
    charsets->from_windows_1252 = iconv_open("WCHAR_T", "WINDOWS-1252");
    charsets->to_cp437 = open_cp437("");
    charsets->to_cp437_translit = open_cp437("//TRANSLIT");
    std::memset(charsets->transliterations, 0, sizeof charsets->transliterations);
    for (Cp437Form& slot : charsets->forms)
        slot = Cp437Form{-1, -1};
    if (charsets->from_windows_1252 == closed || charsets->to_cp437 == closed ||
        charsets->to_cp437_translit == closed) {
        charset_close(charsets);
        return false;
    }
    if (!transliterate(charsets, unnamed_character, &charsets->missing_mark))
        charsets->missing_mark.clear();
    return true;
}

void charset_close(Charsets* charsets)
{
    for (iconv_t* cd : {&charsets->from_windows_1252, &charsets->to_cp437,
                        &charsets->to_cp437_translit}) {
        if (*cd != closed)
            iconv_close(*cd);
        *cd = closed;
    }
    if (charsets->locale != no_locale)
        freelocale(charsets->locale);
    charsets->locale = no_locale;
}

CharsetRead charset_decode(Charsets* charsets, const char* bytes, size_t length, std::wstring* text)
{
    text->resize(length);
    if (ascii_only(bytes, length)) {
        for (size_t i = 0; i < length; i++)
            (*text)[i] = static_cast<unsigned char>(bytes[i]);
        return charset_read_utf8;
    }
    // Read by Unicode's rules, which the C library's UTF-8 does not keep:
    // it takes five- and six-byte forms and code points above U+10FFFF.
    size_t count = 0;
    if (utf8_decode_all(bytes, length, &(*text)[0], &count)) {
        text->resize(count);
        return charset_read_utf8;
    }
    text->resize(length);
    decode_with(charsets->from_windows_1252, bytes, length, true, text);
    return charset_read_windows_1252;
}

long charset_to_cp437(Charsets* charsets, const wchar_t* text, size_t length, std::string* out)
{
    long no_form = 0;
    size_t at = 0;
    while (at < length) {
        // A character with a form is one byte, so the rest fits in
        // that much room.
        size_t base = out->size();
        out->resize(base + (length - at));
        char* start = &(*out)[base];
        char* o = start;
        int byte = 0;
        while (at < length && (byte = cp437_form_of(charsets, text[at])) >= 0) {
            *o++ = static_cast<char>(byte);
            at++;
        }
        out->resize(base + static_cast<size_t>(o - start));
        if (at == length)
            break;
        const Transliteration& t = transliteration_of(charsets, text[at]);
        out->append(t.bytes, t.length);
        if (t.no_form)
            no_form++;
        at++;
    }
    return no_form;
}

void charset_to_utf8(const wchar_t* text, size_t length, std::string* out)
{
    // No character takes more than four bytes.
    size_t base = out->size();
    out->resize(base + 4 * length);
    char* start = &(*out)[base];
    char* o = start;
    for (size_t i = 0; i < length; i++) {
        auto c = static_cast<int32_t>(text[i]);
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
            continue;
        }
        // No code point that is no character gets here from a
        // decoding; should one come, it is written as U+FFFD.
        bool scalar = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        o += utf8_encode(scalar ? c : utf8_replacement, o);
    }
    out->resize(base + static_cast<size_t>(o - start));
}
