/*
 * Wraps a libvterm terminal so that tests can read back what a program's bytes draw. feed passes
 * the bytes to libvterm, which updates its cells and calls the functions here for replies,
 * properties and bells; these record them in the Emulator. The cell queries read through cell_at
 * afresh at each call, so they show the screen as the last feed left it.
 */
#include "support/emulator.h"

#include <vterm.h>

namespace {

void collect_reply(const char* bytes, size_t length, void* user)
{
    static_cast<Emulator*>(user)->replies.append(bytes, length);
}

int on_property(VTermProp property, VTermValue* value, void* user)
{
    Emulator* e = static_cast<Emulator*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE)
        e->visible = value->boolean != 0;
    if (property == VTERM_PROP_ALTSCREEN)
        e->alternate_screen = value->boolean != 0;
    // An OSC 0 sets both the title and the icon name, so one sequence counts more than once.
    if (property == VTERM_PROP_TITLE || property == VTERM_PROP_ICONNAME)
        e->titles_set++;
    return 1;
}

int on_bell(void* user)
{
    static_cast<Emulator*>(user)->bells++;
    return 1;
}

// The slots go by position: the fourth takes property changes, the fifth the bell; libvterm skips
// null ones.
const VTermScreenCallbacks callbacks = {
    nullptr, nullptr, nullptr, on_property, on_bell, nullptr, nullptr, nullptr,
};

VTermScreenCell cell_at(const Emulator& e, int x, int y)
{
    VTermScreenCell cell = {};
    // libvterm counts from 0, row first: column 5 of row 2 is {1, 4}.
    VTermPos pos = {y - 1, x - 1};
    vterm_screen_get_cell(e.screen, pos, &cell);
    return cell;
}

int color_index(const VTermColor& color, bool foreground)
{
    // The default test comes first, since a default colour may carry an index or RGB value too; -2
    // stands for a colour given as RGB.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color))
        return -1;
    return VTERM_COLOR_IS_INDEXED(&color) ? color.indexed.idx : -2;
}

// Code points take one to four bytes, with six bits in each byte after the first: U+00E9 gives
// 0xC3 (0xC0 | 3), then 0xA9 (0x80 | 0x29).
void append_utf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

Emulator::Emulator(int columns_, int rows_) : columns(columns_), rows(rows_)
{
    vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, 1);
    // libvterm keeps the object's address for its callbacks, so an Emulator must stay where it was
    // built.
    vterm_output_set_callback(vt, collect_reply, this);
    screen = vterm_obtain_screen(vt);
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_reset(screen, 1);
}

Emulator::~Emulator()
{
    vterm_free(vt);
}

void Emulator::feed(const std::string& bytes)
{
    vterm_input_write(vt, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen);
}

std::string Emulator::take_replies()
{
    std::string taken;
    taken.swap(replies);
    return taken;
}

unsigned Emulator::glyph(int x, int y) const
{
    VTermScreenCell cell = cell_at(*this, x, y);
    return cell.chars[0] == 0 ? ' ' : cell.chars[0];
}

std::string Emulator::cell_text(int x, int y) const
{
    VTermScreenCell cell = cell_at(*this, x, y);
    // The right half of a wide character holds -1; the empty string keeps row_text from adding a
    // blank after that character.
    if (cell.chars[0] == static_cast<uint32_t>(-1))
        return std::string();
    std::string text;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; i++)
        append_utf8(text, cell.chars[i]);
    return text.empty() ? " " : text;
}

int Emulator::width(int x, int y) const
{
    return cell_at(*this, x, y).width;
}

int Emulator::foreground(int x, int y) const
{
    return color_index(cell_at(*this, x, y).fg, true);
}

int Emulator::background(int x, int y) const
{
    return color_index(cell_at(*this, x, y).bg, false);
}

bool Emulator::blinking(int x, int y) const
{
    return cell_at(*this, x, y).attrs.blink != 0;
}

std::string Emulator::row_text(int y) const
{
    std::string text;
    for (int x = 1; x <= columns; x++)
        text += cell_text(x, y);
    // Blanks the program wrote at the end go as well as empty cells.
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string Emulator::screen_text() const
{
    std::string text;
    for (int y = 1; y <= rows; y++)
        text += row_text(y) + "\n";
    return text;
}

int Emulator::cursor_x() const
{
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
    return pos.col + 1;
}

int Emulator::cursor_y() const
{
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
    return pos.row + 1;
}

std::string colored_columns(const Emulator& e, int y)
{
    std::string columns;
    for (int x = 1; x <= e.columns; x++) {
        // A colour given as RGB (-2) counts here too; columns 3 and 4 coloured give "3 4 ".
        if (e.foreground(x, y) != -1 || e.background(x, y) != -1)
            columns += std::to_string(x) + " ";
    }
    return columns;
}
