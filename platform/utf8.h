// The text of a UTF-8 data file: its mark, its characters and ill-formed
// parts one at a time, and the columns a display line of it takes on a
// terminal. Every program measures a UTF-8 display line here, so that
// the viewer, the tools and the import agree on what fits.
//
// The measure, for the bytes of one display line (after the bar that
// opens it, up to the next bar or the line end):
// - a byte 00-7F counts 1 and ends any ill-formed part before it;
// - a well-formed character counts its width from libunistring's
//   uc_width for the encoding "UTF-8" (never the locale's): 2 for wide
//   characters, 0 for combining marks and other zero-width characters,
//   1 otherwise; a character with no width there counts 1, shown as
//   U+FFFD;
// - a zero-width character with nothing before it on the line that
//   draws a cell (the line's start, or just after CR, LF, BS or BEL)
//   counts 1, drawn on a blank cell of its own;
// - U+FEFF counts 0 and draws nothing wherever it stands, and is
//   passed over when the next character looks at what came before it;
// - U+FE0F counts 1 right after something that counts exactly 1 and
//   draws a cell, since terminals then draw the pair two columns wide;
// - a C1 control (U+0080-U+009F) and every ill-formed part (Unicode's
//   maximal subparts) count 1 each, shown as U+FFFD.
// So a display line never counts more columns than it has bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// The UTF-8 byte-order mark, EF BB BF: a data file that starts with it
// is a UTF-8 data file. The mark is the file's, never an entry's.
constexpr char utf8_mark[] = "\xEF\xBB\xBF";
constexpr size_t utf8_mark_length = 3;

// Whether bytes (length of them) begin with the mark.
bool utf8_has_mark(const char* bytes, size_t length);

// The code of an ill-formed part, and what stands in for it on screen.
constexpr int32_t utf8_ill_formed = -1;
constexpr int32_t utf8_replacement = 0xFFFD;

// One well-formed sequence, or one maximal subpart of an ill-formed one.
struct Utf8Sequence {
    int length;    // bytes, 1 to 4
    int32_t code;  // the code point, or utf8_ill_formed
    bool cut;      // the bytes ended inside a sequence that more could complete
};

// Decodes the unit at the start of bytes; length must be at least 1.
// A byte 00-7F is always a unit of its own.
Utf8Sequence utf8_decode(const unsigned char* bytes, size_t length);

// Decodes length bytes of UTF-8 into code points, one wchar_t each, in
// out, which has room for length of them. True, with *count set, when
// the bytes are well-formed UTF-8 throughout by Unicode's rules (no
// overlong form, no surrogate, nothing above U+10FFFF, no five- or
// six-byte form, nothing cut short); false at the first part that is
// not, with out holding nothing of use.
bool utf8_decode_all(const char* bytes, size_t length, wchar_t* out, size_t* count);

// Writes code (a Unicode scalar value) to out as UTF-8; returns the
// count, 1 to 4.
int utf8_encode(int32_t code, char* out);

// What comes before the next character on a display line, as far as
// its columns depend on it.
enum Utf8Before : uint8_t {
    utf8_before_nothing,  // the line's start, or CR, LF, BS or BEL
    utf8_before_single,   // something that counts exactly 1 and draws a cell
    utf8_before_other,    // anything else: a wide character, a joined mark
};

// How one unit of a display line shows.
struct Utf8Unit {
    int length;      // the bytes it takes, 1 to 4
    int columns;     // 0, 1 or 2
    int32_t shown;   // an ASCII byte's value (the console draws control
                     // bytes as their glyphs), the character, U+FFFD, or
                     // utf8_shown_nothing
    bool own_cell;   // a zero-width character drawn on a blank of its own
};

// Utf8Unit::shown of U+FEFF, which draws nothing.
constexpr int32_t utf8_shown_nothing = -1;

// The measure of one display line, carried across the pieces that it
// comes in.
struct Utf8Columns {
    Utf8Before before;
    uint8_t held;              // bytes of a sequence cut by a piece's end
    unsigned char hold[3];
};

// Starts a display line (or a piece that is measured as one).
void utf8_columns_start(Utf8Columns* line);

// The next unit of text that is held whole (length at least 1): a
// sequence cut by the end of the bytes is an ill-formed part, counted 1
// and shown as U+FFFD. Moves line->before on; ignores line->held.
Utf8Unit utf8_next_unit(Utf8Columns* line, const char* bytes, size_t length);

// The columns of the next length bytes of the same display line. A
// sequence that the end of the bytes cuts is held, and counted with the
// bytes of the next call, so a character across two reads is one.
uint64_t utf8_columns_add(Utf8Columns* line, const char* bytes, size_t length);

// Ends the display line: a sequence still held counts 1.
uint64_t utf8_columns_end(Utf8Columns* line);

// The columns of one display line held whole.
uint64_t utf8_line_columns(const char* bytes, size_t length);

// Whether one display line held whole takes at most limit columns, as
// utf8_line_columns would count them. It looks no further than it must:
// a line of at most limit bytes fits, and it stops as soon as the
// columns so far are over the limit or, with the bytes left counted as
// a column each, within it.
bool utf8_line_fits(const char* bytes, size_t length, uint64_t limit);
