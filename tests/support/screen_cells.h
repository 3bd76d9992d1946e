// A row of the emulator's screen as a terminal user reads it: each
// cell's character with the combining characters drawn in it, a wide
// character once for its two cells, any code point (an emoji too).
#pragma once

#include <string>
#include <vterm.h>

#include "platform/utf8.h"
#include "support/emulator.h"

// Row y (1-based) as UTF-8, without trailing blanks.
inline std::string row_characters(const Emulator& e, int y)
{
    std::string text;
    for (int x = 1; x <= e.columns; x++) {
        VTermScreenCell cell = {};
        vterm_screen_get_cell(e.screen, VTermPos{y - 1, x - 1}, &cell);
        // The second cell of a wide character holds no character.
        if (cell.chars[0] == static_cast<uint32_t>(-1))
            continue;
        if (cell.chars[0] == 0) {
            text += ' ';
            continue;
        }
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; i++) {
            char bytes[4];
            text.append(bytes, static_cast<size_t>(utf8_encode(static_cast<int32_t>(cell.chars[i]), bytes)));
        }
    }
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}
