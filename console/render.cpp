#include "console/render.h"

#include <cstdio>
#include <cstring>
#include <uninorm.h>

#include "console/console_config.h"

namespace {

// RenderState::attr when the terminal is known to be in its own colours
// (SGR 0), and when nothing is known of its attribute.
constexpr int attr_plain = -1;
constexpr int attr_unknown = -2;

bool is_ascii_letter(ucs4_t code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// The plain letter a character reads as outside a UTF-8 locale: the
// first character of its full compatibility decomposition, where that
// is an ASCII letter (e with acute gives e, the feminine ordinal a),
// and s, A and a for sharp s and the ligatures AE and ae, which have
// none. 0 for any other character.
char plain_letter(ucs4_t code)
{
    switch (code) {
    case 0x00DF:
        return 's';
    case 0x00C6:
        return 'A';
    case 0x00E6:
        return 'a';
    default:
        break;
    }
    ucs4_t first = code;
    ucs4_t parts[UC_DECOMPOSITION_MAX_LENGTH];
    int tag;
    // One level at a time, down to a character that has none.
    while (uc_decomposition(first, &tag, parts) > 0)
        first = parts[0];
    return first != code && is_ascii_letter(first) ? static_cast<char>(first) : 0;
}

char ascii_stand_in(unsigned char byte)
{
    if (byte == 0)
        return ' ';
    if (byte >= 0x20 && byte <= 0x7E)
        return static_cast<char>(byte);
    if (char letter = plain_letter(cp437_glyph[byte]))
        return letter;
    if (byte == 0xB3 || byte == 0xBA)
        return '|';
    if (byte == 0xC4 || byte == 0xCD)
        return '-';
    if (byte >= 0xB3 && byte <= 0xDA)
        return '+';
    return '?';
}

int sgr_foreground(int attr)
{
    int color = attr & 0x0F;
    return color < 8 ? 30 + ansi_color[color] : 90 + ansi_color[color - 8];
}

int sgr_background(int attr)
{
    return 40 + ansi_color[(attr >> 4) & 7];
}

struct Output {
    char* data;
    size_t used;
    size_t capacity;
};

void put(Output* o, const char* text, size_t length)
{
    std::memcpy(o->data + o->used, text, length);
    o->used += length;
}

void put_text(Output* o, const char* text)
{
    put(o, text, std::strlen(text));
}

void put_move(Output* o, int x, int y)
{
    char text[24];
    int length = std::snprintf(text, sizeof text, "\x1b[%d;%dH", y, x);
    put(o, text, static_cast<size_t>(length));
}

void put_attribute(Output* o, int attr)
{
    if (attr == attr_plain) {
        put_text(o, "\x1b[0m");
        return;
    }
    char text[24];
    int length = std::snprintf(text, sizeof text, "\x1b[0;%d;%d%sm", sgr_foreground(attr),
                               sgr_background(attr), (attr & 0x80) ? ";5" : "");
    put(o, text, static_cast<size_t>(length));
}

} // namespace

void render_start(RenderState* state, bool utf8, bool colors)
{
    state->utf8 = utf8;
    state->colors = colors;
    state->x = 0;
    state->y = 0;
    // Whatever attribute the terminal was left in, the first cell sends
    // its own.
    state->attr = attr_unknown;
    state->cursor_hidden = false;
}

int render_glyph(unsigned char byte, bool utf8, char* out)
{
    if (!utf8) {
        out[0] = ascii_stand_in(byte);
        return 1;
    }
    return utf8_encode(static_cast<int32_t>(cp437_glyph[byte]), out);
}

int render_unit(const Utf8Unit& unit, bool utf8, char* out)
{
    if (unit.shown == utf8_shown_nothing)
        return 0;
    if (unit.shown < 0x80)
        return render_glyph(static_cast<unsigned char>(unit.shown), utf8, out);
    if (!utf8) {
        // A letter with marks as its plain letter, a wide one padded
        // with a blank to its columns; anything else a ? a column.
        char letter = unit.columns > 0 ? plain_letter(static_cast<ucs4_t>(unit.shown)) : 0;
        for (int i = 0; i < unit.columns; i++)
            out[i] = letter == 0 ? '?' : i == 0 ? letter : ' ';
        return unit.columns;
    }
    int used = 0;
    if (unit.own_cell)
        out[used++] = ' ';
    return used + utf8_encode(unit.shown, out + used);
}

namespace {

bool is_character(unsigned char kind)
{
    return kind == cell_char || kind == cell_wide || kind == cell_squeezed;
}

// The most a cell's glyphs take: a byte's three, or for a character
// every byte it holds, a blank before a mark of its own, a U+FFFD for
// up to three bytes, and the erase before a wide one.
size_t cell_output_bound(const ConsoleCell& cell)
{
    return is_character(cell.kind) ? cell.length + 12 : 3;
}

// The glyphs of a character cell: each unit of its bytes as render_unit
// shows it; a squeezed one as U+FFFD.
void put_character(Output* o, const ConsoleModel* m, const ConsoleCell& cell, bool utf8)
{
    char glyph[8];
    if (cell.kind == cell_squeezed) {
        Utf8Unit stand_in = {1, 1, utf8_replacement, false};
        put(o, glyph, static_cast<size_t>(render_unit(stand_in, utf8, glyph)));
        return;
    }
    const char* bytes = m->text + cell.offset;
    size_t length = cell.length;
    Utf8Columns line;
    utf8_columns_start(&line);
    for (size_t at = 0; at < length;) {
        Utf8Unit unit = utf8_next_unit(&line, bytes + at, length - at);
        put(o, glyph, static_cast<size_t>(render_unit(unit, utf8, glyph)));
        at += static_cast<size_t>(unit.length);
    }
}

// Paints the cell at (x, y): a byte, or a character with the right half
// of a wide one. After a character the terminal's cursor counts as not
// known, since its width tables may not be ours: the next cell gets a
// move of its own, and a terminal that draws the character otherwise
// misdraws that character alone.
void paint_cell(Output* o, ConsoleModel* m, RenderState* state, int x, int y)
{
    const ConsoleCell& cell = m->cells[y - 1][x - 1];
    if (state->x != x || state->y != y)
        put_move(o, x, y);
    int attr = state->colors ? cell.attr : attr_plain;
    if (state->attr != attr) {
        put_attribute(o, attr);
        state->attr = attr;
    }
    m->dirty[y - 1][x - 1] = false;
    if (!is_character(cell.kind)) {
        char glyph[4];
        unsigned char byte = cell.kind == cell_byte ? cell.ch : ' ';
        put(o, glyph, static_cast<size_t>(render_glyph(byte, state->utf8, glyph)));
        // After the last column the terminal holds a pending wrap, so
        // the next cell always gets its own move.
        state->x = x < m->width ? x + 1 : 0;
        state->y = y;
        return;
    }
    if (cell.kind == cell_wide) {
        // Both cells blank first: a terminal that draws it one column
        // wide shows a blank beside it, not what was there before.
        if (state->utf8)
            put_text(o, "\x1b[2X");
        m->dirty[y - 1][x] = false;
    }
    put_character(o, m, cell, state->utf8);
    state->x = 0;
    state->y = 0;
}

} // namespace

size_t render_changes(ConsoleModel* m, RenderState* state, char* out, size_t capacity, bool* finished)
{
    Output o{out, 0, capacity};
    // Room for one cell (a move, an SGR, a glyph) or for the closing
    // reset, move and cursor show.
    constexpr size_t step = 64;
    *finished = false;
    bool painting = m->dirty_top != 0;

    if (painting && !state->cursor_hidden) {
        put_text(&o, "\x1b[?25l");
        state->cursor_hidden = true;
    }
    while (m->dirty_top != 0) {
        int y = m->dirty_top;
        for (int x = 1; x <= m->width; x++) {
            if (!m->dirty[y - 1][x - 1])
                continue;
            // The right half of a wide character is painted with its left
            // half; alone, when only it is marked, by painting the left.
            int at = x;
            if (m->cells[y - 1][x - 1].kind == cell_wide_right && x > 1 &&
                m->cells[y - 1][x - 2].kind == cell_wide)
                at = x - 1;
            if (o.capacity - o.used < 2 * step + cell_output_bound(m->cells[y - 1][at - 1]))
                return o.used;
            paint_cell(&o, m, state, at, y);
        }
        m->dirty_top = y < m->dirty_bottom ? y + 1 : 0;
        if (m->dirty_top == 0)
            m->dirty_bottom = 0;
    }
    while (m->bells > 0 && o.capacity - o.used > step) {
        put_text(&o, "\a");
        m->bells--;
    }
    if (m->bells > 0 || o.capacity - o.used < step)
        return o.used;
    if (state->attr >= 0) {
        put_attribute(&o, attr_plain);
        state->attr = attr_plain;
    }
    // The cursor goes back only after the console moved it or painted:
    // text on standard output moves the terminal's cursor unseen by the
    // model, and a render with nothing to show must leave it alone.
    if (m->cursor_moved || painting) {
        put_move(&o, m->x, m->y);
        state->x = m->x;
        state->y = m->y;
        m->cursor_moved = false;
    }
    if (state->cursor_hidden) {
        put_text(&o, "\x1b[?25h");
        state->cursor_hidden = false;
    }
    *finished = true;
    return o.used;
}
