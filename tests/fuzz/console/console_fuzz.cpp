// The console's byte rules over arbitrary screens, windows and byte
// streams, and its cells of UTF-8 text. After every operation: no cell
// outside the window has changed (but the half of a wide character
// whose other half the window overwrote, now a blank), the cursor is
// inside the window, a wide character's halves stand together, every
// character cell lies in the text, and every changed cell is marked
// for painting. What the painter makes of the screen is cursor
// moves, colours, bells and glyphs only: no byte that a terminal would
// take as a control of its own. Keyboard bytes decode into keys that
// take what they say they take, and cursor reports parse as they read,
// an answer only where it names a cell of the terminal.
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/keys.h"
#include "console/model.h"
#include "console/render.h"
#include "fuzz_input.h"
#include "platform/utf8.h"

namespace {

ConsoleModel model;
ConsoleModel before;
// The text that UTF-8 writes keep their characters in.
char text[4096];
size_t text_used;

void check_after(const ConsoleModel& was)
{
    const ConsoleModel& m = model;
    FUZZ_CHECK(m.left >= 1 && m.left <= m.right && m.right <= m.width);
    FUZZ_CHECK(m.top >= 1 && m.top <= m.bottom && m.bottom <= m.height);
    FUZZ_CHECK(m.x >= m.left && m.x <= m.right && m.y >= m.top && m.y <= m.bottom);
    bool window_unchanged = was.left == m.left && was.top == m.top && was.right == m.right && was.bottom == m.bottom;
    for (int y = 1; y <= m.height; y++) {
        for (int x = 1; x <= m.width; x++) {
            const ConsoleCell& a = was.cells[y - 1][x - 1];
            const ConsoleCell& b = m.cells[y - 1][x - 1];
            bool changed = a.ch != b.ch || a.attr != b.attr || a.kind != b.kind ||
                           (b.kind != cell_byte && (a.offset != b.offset || a.length != b.length));
            bool inside = x >= m.left && x <= m.right && y >= m.top && y <= m.bottom;
            if (window_unchanged && !inside && changed)
                FUZZ_CHECK((a.kind == cell_wide || a.kind == cell_wide_right) && b.kind == cell_byte && b.ch == ' ');
            if (b.kind == cell_wide)
                FUZZ_CHECK(x < m.width && m.cells[y - 1][x].kind == cell_wide_right);
            if (b.kind == cell_wide_right)
                FUZZ_CHECK(x > 1 && m.cells[y - 1][x - 2].kind == cell_wide);
            if (b.kind != cell_byte && b.kind != cell_wide_right)
                FUZZ_CHECK(m.text == text && b.length >= 1 && b.length <= console_cell_text_max &&
                           b.offset + b.length <= text_used);
            if (changed) {
                FUZZ_CHECK(m.dirty[y - 1][x - 1]);
                FUZZ_CHECK(m.dirty_top >= 1 && m.dirty_top <= y && y <= m.dirty_bottom);
            }
        }
    }
}

// The painter's bytes: CSI sequences (ESC [ parameters, one final
// letter; without colours no SGR but SGR 0), BEL, and glyphs: printable
// ASCII, or under UTF-8 whole characters none of which is a C1 control.
void check_painted(const char* out, size_t length, bool utf8, bool colors)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(out);
    size_t i = 0;
    while (i < length) {
        unsigned char c = p[i];
        if (c == 0x1B) {
            FUZZ_CHECK(i + 1 < length && p[i + 1] == '[');
            i += 2;
            size_t parameters = i;
            while (i < length && ((p[i] >= '0' && p[i] <= '9') || p[i] == ';' || p[i] == '?'))
                i++;
            FUZZ_CHECK(i < length && ((p[i] >= 'A' && p[i] <= 'Z') || (p[i] >= 'a' && p[i] <= 'z')));
            if (!colors && p[i] == 'm')
                FUZZ_CHECK(i == parameters + 1 && p[parameters] == '0');
            i++;
        } else if (c == 0x07 || (c >= 0x20 && c < 0x7F)) {
            i++;
        } else {
            FUZZ_CHECK(utf8);
            Utf8Sequence sequence = utf8_decode(p + i, length - i);
            FUZZ_CHECK(sequence.code >= 0xA0);
            i += static_cast<size_t>(sequence.length);
        }
    }
}

void paint(bool utf8, size_t capacity, RenderState* state)
{
    static char out[65536];
    for (int round = 0; round < 100000; round++) {
        bool finished = true;
        size_t length = render_changes(&model, state, out, capacity, &finished);
        FUZZ_CHECK(length <= capacity);
        check_painted(out, length, utf8, state->colors);
        if (finished)
            break;
        FUZZ_CHECK(length > 0);
    }
    FUZZ_CHECK(model.dirty_top == 0 && model.bells == 0);
}

void check_keys(const std::string& bytes)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    int count = static_cast<int>(bytes.size());
    int at = 0;
    while (at < count) {
        KeyDecode partial = key_decode(p + at, count - at, false);
        KeyDecode key = key_decode(p + at, count - at, true);
        FUZZ_CHECK(partial.consumed >= 0 && partial.consumed <= count - at);
        FUZZ_CHECK(key.consumed >= 1 && key.consumed <= count - at);
        if (partial.consumed > 0)
            FUZZ_CHECK(partial.consumed == key.consumed && partial.code == key.code && partial.scan == key.scan);
        FUZZ_CHECK((key.scan == -1 && key.code >= 0 && key.code <= 255) || (key.code == 0 && key.scan >= 0 && key.scan <= 255));
        at += key.consumed;
    }
    // On terminals of no known size, the screen's cap, and larger.
    const int sizes[][2] = {{0, 0}, {1, 1}, {80, 25}, {255, 255}, {300, 300}};
    for (const auto& size : sizes) {
        CursorReport report;
        if (!cursor_report_find(p, count, size[0], size[1], &report))
            continue;
        FUZZ_CHECK(report.start >= 0 && report.length >= 6 && report.start + report.length <= count);
        FUZZ_CHECK(p[report.start] == 0x1B && p[report.start + report.length - 1] == 'R');
        // ESC [ row ; column R, each number of one to five digits.
        std::string inside = bytes.substr(static_cast<size_t>(report.start) + 2, static_cast<size_t>(report.length) - 3);
        size_t semicolon = inside.find(';');
        FUZZ_CHECK(semicolon >= 1 && semicolon <= 5 && inside.size() - semicolon - 1 >= 1 && inside.size() - semicolon - 1 <= 5);
        FUZZ_CHECK(inside.find_first_not_of("0123456789;") == std::string::npos);
        FUZZ_CHECK(report.row == std::atoi(inside.c_str()) && report.column == std::atoi(inside.c_str() + semicolon + 1));
        // An answer names a cell of the terminal, and only that answers.
        bool cell = report.row >= 1 && report.column >= 1 && (size[0] == 0 || report.column <= size[0]) &&
                    (size[1] == 0 || report.row <= size[1]);
        FUZZ_CHECK(report.on_screen == cell);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in = {data, size};
    unsigned setup = take_byte(&in);
    if (setup == 0xFF) {
        check_keys(take_rest(&in));
        return 0;
    }
    int width = 1 + static_cast<int>(take_byte(&in) % console_max_dimension);
    int height = 1 + static_cast<int>(take_byte(&in) % console_max_dimension);
    int x = static_cast<int>(take_byte(&in));
    int y = static_cast<int>(take_byte(&in));
    model_init(&model, width, height, x, y);
    text_used = 0;
    bool utf8 = setup & 1;
    size_t capacity = setup & 2 ? render_min_capacity + take_byte(&in) : 65536;
    RenderState state;
    render_start(&state, utf8, (setup & 4) == 0);

    for (int op = 0; op < 48 && in.size > 0; op++) {
        model_copy(&before, &model);
        unsigned kind = take_byte(&in);
        switch (kind % 9) {
        case 0: {
            int left = static_cast<int>(take_byte(&in));
            int top = static_cast<int>(take_byte(&in));
            int right = static_cast<int>(take_byte(&in));
            int bottom = static_cast<int>(take_byte(&in));
            bool taken = model_set_window(&model, left, top, right, bottom);
            FUZZ_CHECK(taken == (1 <= left && left <= right && right <= width && 1 <= top && top <= bottom && bottom <= height));
            break;
        }
        case 1:
            model_clear_window(&model);
            break;
        case 2:
            model_set_text_color(&model, static_cast<int>(take_u16(&in)) - 32768);
            break;
        case 3:
            model_set_text_background(&model, static_cast<int>(take_u16(&in)) - 32768);
            break;
        case 4: {
            int gx = static_cast<int>(take_byte(&in)) - 8;
            int gy = static_cast<int>(take_byte(&in)) - 8;
            model_goto_xy(&model, gx, gy);
            bool inside = gx >= 1 && gy >= 1 && gx <= model.right - model.left + 1 && gy <= model.bottom - model.top + 1;
            if (inside)
                FUZZ_CHECK(model_where_x(&model) == gx && model_where_y(&model) == gy);
            else
                FUZZ_CHECK(model.x == before.x && model.y == before.y);
            break;
        }
        case 5: {
            // A text as the window writes one: up to its NUL, an escape
            // sequence of its own now and then.
            std::string text = take_string(&in);
            if (kind & 0x80)
                text += "\x1B[2J";
            model_write(&model, reinterpret_cast<const unsigned char*>(text.c_str()), std::strlen(text.c_str()));
            break;
        }
        case 6:
            paint(utf8, capacity, &state);
            break;
        case 7: {
            // A display line of UTF-8 text, added to the text.
            std::string line = kind & 0x80 ? take_bytes(&in, take_u16(&in) % 1024) : take_string(&in);
            if (text_used + line.size() > sizeof text)
                break;
            std::memcpy(text + text_used, line.data(), line.size());
            model_write_utf8(&model, text, text_used, line.size());
            text_used += line.size();
            break;
        }
        default: {
            std::string bytes = kind & 0x80 ? take_bytes(&in, take_u16(&in)) : take_string(&in);
            model_write(&model, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            break;
        }
        }
        check_after(before);
    }
    paint(utf8, capacity, &state);
    return 0;
}
