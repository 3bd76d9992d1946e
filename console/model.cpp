#include "console/model.h"

#include <cstring>

#include "console/console_config.h"
#include "platform/utf8.h"

namespace {

int clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

void mark_rows(ConsoleModel* m, int top, int bottom)
{
    if (m->dirty_top == 0 || top < m->dirty_top)
        m->dirty_top = top;
    if (bottom > m->dirty_bottom)
        m->dirty_bottom = bottom;
}

ConsoleCell& cell_at(ConsoleModel* m, int x, int y)
{
    return m->cells[y - 1][x - 1];
}

// The cell becomes a blank in the attribute it has.
void blank_cell(ConsoleModel* m, int x, int y)
{
    ConsoleCell& cell = cell_at(m, x, y);
    cell = ConsoleCell{' ', cell.attr, cell_byte, 0, 0};
    m->dirty[y - 1][x - 1] = true;
    mark_rows(m, y, y);
}

// Before a cell changes: the other half of the wide character it holds
// is blanked, so that no half is left without the other.
void release(ConsoleModel* m, int x, int y)
{
    unsigned char kind = cell_at(m, x, y).kind;
    if (kind == cell_wide && x < m->width)
        blank_cell(m, x + 1, y);
    else if (kind == cell_wide_right && x > 1)
        blank_cell(m, x - 1, y);
}

void put_cell(ConsoleModel* m, int x, int y, ConsoleCell cell)
{
    release(m, x, y);
    m->cells[y - 1][x - 1] = cell;
    m->dirty[y - 1][x - 1] = true;
}

void store(ConsoleModel* m, int x, int y, unsigned char ch)
{
    put_cell(m, x, y, ConsoleCell{ch, m->attr, cell_byte, 0, 0});
}

void blank_row(ConsoleModel* m, int y)
{
    for (int x = m->left; x <= m->right; x++)
        store(m, x, y, ' ');
}

// Blanks, whole, every wide character that the window's left or right
// edge cuts, so that what moves inside the window moves whole.
void cut_at_window_edges(ConsoleModel* m)
{
    for (int y = m->top; y <= m->bottom; y++) {
        if (cell_at(m, m->left, y).kind == cell_wide_right) {
            release(m, m->left, y);
            blank_cell(m, m->left, y);
        }
        if (cell_at(m, m->right, y).kind == cell_wide) {
            release(m, m->right, y);
            blank_cell(m, m->right, y);
        }
    }
}

void scroll_window_up(ConsoleModel* m)
{
    cut_at_window_edges(m);
    size_t span = static_cast<size_t>(m->right - m->left + 1);
    for (int y = m->top; y < m->bottom; y++) {
        std::memcpy(&m->cells[y - 1][m->left - 1], &m->cells[y][m->left - 1], span * sizeof(ConsoleCell));
        std::memset(&m->dirty[y - 1][m->left - 1], 1, span);
    }
    blank_row(m, m->bottom);
    mark_rows(m, m->top, m->bottom);
}

// After a cell: past the window's right column the cursor goes to the
// next row, and below its bottom row the window scrolls.
void wrap_cursor(ConsoleModel* m)
{
    if (m->x > m->right) {
        m->x = m->left;
        m->y++;
    }
    if (m->y > m->bottom) {
        scroll_window_up(m);
        m->y = m->bottom;
    }
}

void write_byte(ConsoleModel* m, unsigned char byte)
{
    switch (byte) {
    case 7:
        m->bells++;
        break;
    case 8:
        if (m->x > m->left)
            m->x--;
        break;
    case 10:
        m->y++;
        break;
    case 13:
        m->x = m->left;
        break;
    default:
        if (m->x >= m->left && m->x <= m->right && m->y >= m->top && m->y <= m->bottom) {
            store(m, m->x, m->y, byte);
            mark_rows(m, m->y, m->y);
        }
        m->x++;
        break;
    }
    wrap_cursor(m);
}

bool is_teletype_move(int32_t code)
{
    return code == 7 || code == 8 || code == 10 || code == 13;
}

// Whether a unit joins the cell before it: a zero-width character that
// has no cell of its own (U+FE0F that widens its cell among them).
bool joins_cell(const Utf8Unit& unit)
{
    return !unit.own_cell && (unit.columns == 0 || unit.shown == 0xFE0F);
}

// Stores a character of the text at the cursor: length bytes from
// offset, columns 1 or 2 wide, and moves the cursor past it.
void store_character(ConsoleModel* m, size_t offset, size_t length, int columns)
{
    unsigned char kind = columns == 2 ? cell_wide : cell_char;
    if (columns == 2 && m->x == m->right) {
        if (m->left == m->right) {
            kind = cell_squeezed;
            columns = 1;
        } else {
            // It would cross the right column: it goes to the next row whole.
            m->x = m->right + 1;
            wrap_cursor(m);
        }
    }
    int x = m->x;
    int y = m->y;
    put_cell(m, x, y, ConsoleCell{' ', m->attr, kind, static_cast<uint16_t>(offset), static_cast<uint16_t>(length)});
    if (columns == 2)
        put_cell(m, x + 1, y, ConsoleCell{' ', m->attr, cell_wide_right, 0, 0});
    mark_rows(m, y, y);
    m->x += columns;
    wrap_cursor(m);
}

// Blanks every cell that shows a character of the text before.
void forget_text(ConsoleModel* m)
{
    for (int y = 1; y <= m->height; y++) {
        for (int x = 1; x <= m->width; x++) {
            if (cell_at(m, x, y).kind != cell_byte)
                blank_cell(m, x, y);
        }
    }
}

} // namespace

void model_init(ConsoleModel* m, int width, int height, int x, int y)
{
    m->width = clamp(width, 1, console_max_dimension);
    m->height = clamp(height, 1, console_max_dimension);
    m->left = 1;
    m->top = 1;
    m->right = m->width;
    m->bottom = m->height;
    m->x = clamp(x, 1, m->width);
    m->y = clamp(y, 1, m->height);
    m->attr = console_start_attribute;
    m->bells = 0;
    m->cursor_moved = false;
    m->text = nullptr;
    // Only the screen in use is ever looked at, so only its cells are
    // filled: a run that never paints touches a few pages of the copy,
    // not all of it.
    for (int row = 0; row < m->height; row++) {
        for (int col = 0; col < m->width; col++)
            m->cells[row][col] = ConsoleCell{' ', console_start_attribute, cell_byte, 0, 0};
    }
    model_mark_clean(m);
}

bool model_set_window(ConsoleModel* m, int left, int top, int right, int bottom)
{
    if (left < 1 || left > right || right > m->width || top < 1 || top > bottom || bottom > m->height)
        return false;
    m->left = left;
    m->top = top;
    m->right = right;
    m->bottom = bottom;
    m->x = left;
    m->y = top;
    m->cursor_moved = true;
    return true;
}

void model_clear_window(ConsoleModel* m)
{
    for (int y = m->top; y <= m->bottom; y++)
        blank_row(m, y);
    mark_rows(m, m->top, m->bottom);
    m->x = m->left;
    m->y = m->top;
    m->cursor_moved = true;
}

void model_set_text_color(ConsoleModel* m, int color)
{
    m->attr = static_cast<unsigned char>((m->attr & 0x70) | (color & 0x8F));
}

void model_set_text_background(ConsoleModel* m, int color)
{
    m->attr = static_cast<unsigned char>((m->attr & 0x8F) | ((color & 7) << 4));
}

void model_goto_xy(ConsoleModel* m, int x, int y)
{
    if (x < 1 || y < 1 || x > m->right - m->left + 1 || y > m->bottom - m->top + 1)
        return;
    m->x = m->left + x - 1;
    m->y = m->top + y - 1;
    m->cursor_moved = true;
}

int model_where_x(const ConsoleModel* m)
{
    return m->x - m->left + 1;
}

int model_where_y(const ConsoleModel* m)
{
    return m->y - m->top + 1;
}

void model_write(ConsoleModel* m, const unsigned char* bytes, size_t count)
{
    for (size_t i = 0; i < count; i++)
        write_byte(m, bytes[i]);
    m->cursor_moved = true;
}

void model_write_utf8(ConsoleModel* m, const char* text, size_t start, size_t length)
{
    if (text != m->text) {
        if (m->text != nullptr)
            forget_text(m);
        m->text = text;
    }
    if (start >= console_text_limit)
        return;
    size_t end = length < console_text_limit - start ? start + length : console_text_limit;
    Utf8Columns line;
    utf8_columns_start(&line);
    for (size_t at = start; at < end;) {
        Utf8Unit base = utf8_next_unit(&line, text + at, end - at);
        // The zero-width characters that join it, as far as a cell holds
        // them; the cell counts their columns all the same.
        size_t taken = static_cast<size_t>(base.length);
        size_t kept = taken;
        int columns = base.columns;
        while (at + taken < end) {
            Utf8Columns after = line;
            Utf8Unit next = utf8_next_unit(&after, text + at + taken, end - at - taken);
            if (!joins_cell(next))
                break;
            line = after;
            if (kept == taken && taken + static_cast<size_t>(next.length) <= console_cell_text_max)
                kept += static_cast<size_t>(next.length);
            taken += static_cast<size_t>(next.length);
            columns += next.columns;
        }
        bool ascii = base.shown >= 0 && base.shown < 0x80;
        if (ascii && (taken == 1 || is_teletype_move(base.shown)))
            write_byte(m, static_cast<unsigned char>(base.shown));
        else if (columns > 0)
            store_character(m, at, kept, columns > 2 ? 2 : columns);
        at += taken;
    }
    m->cursor_moved = true;
}

void model_copy(ConsoleModel* to, const ConsoleModel* from)
{
    static_assert(offsetof(ConsoleModel, cells) < offsetof(ConsoleModel, dirty), "the cells come before the marks");
    std::memcpy(static_cast<void*>(to), from, offsetof(ConsoleModel, cells));
    size_t row = static_cast<size_t>(from->width);
    for (int y = 0; y < from->height; y++) {
        std::memcpy(to->cells[y], from->cells[y], row * sizeof(ConsoleCell));
        std::memcpy(to->dirty[y], from->dirty[y], row);
    }
}

void model_mark_clean(ConsoleModel* m)
{
    for (int row = 0; row < m->height; row++)
        std::memset(m->dirty[row], 0, static_cast<size_t>(m->width));
    m->dirty_top = 0;
    m->dirty_bottom = 0;
}
