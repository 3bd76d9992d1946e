#include "console/model.h"

#include <cstring>

#include "console/console_config.h"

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

void store(ConsoleModel* m, int x, int y, unsigned char ch)
{
    m->cells[y - 1][x - 1] = ConsoleCell{ch, m->attr};
    m->dirty[y - 1][x - 1] = true;
}

void blank_row(ConsoleModel* m, int y)
{
    for (int x = m->left; x <= m->right; x++)
        store(m, x, y, ' ');
}

void scroll_window_up(ConsoleModel* m)
{
    size_t span = static_cast<size_t>(m->right - m->left + 1);
    for (int y = m->top; y < m->bottom; y++) {
        std::memcpy(&m->cells[y - 1][m->left - 1], &m->cells[y][m->left - 1], span * sizeof(ConsoleCell));
        std::memset(&m->dirty[y - 1][m->left - 1], 1, span);
    }
    blank_row(m, m->bottom);
    mark_rows(m, m->top, m->bottom);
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
    if (m->x > m->right) {
        m->x = m->left;
        m->y++;
    }
    if (m->y > m->bottom) {
        scroll_window_up(m);
        m->y = m->bottom;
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
    // Only the screen in use is ever looked at, so only its cells are
    // filled: a run that never paints touches a few pages of the copy,
    // not all of it.
    for (int row = 0; row < m->height; row++) {
        for (int col = 0; col < m->width; col++)
            m->cells[row][col] = ConsoleCell{' ', console_start_attribute};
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

void model_mark_clean(ConsoleModel* m)
{
    for (int row = 0; row < m->height; row++)
        std::memset(m->dirty[row], 0, static_cast<size_t>(m->width));
    m->dirty_top = 0;
    m->dirty_bottom = 0;
}
