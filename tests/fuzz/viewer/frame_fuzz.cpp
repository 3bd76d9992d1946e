// The window's measure and fit test over arbitrary entries, titles and
// screens, of code page 437 and of UTF-8 data files: the frame is as
// wide as the widest display line (its bytes, or its columns) or the
// title and as tall as the lines, a UTF-8 entry's frame is never wider
// than the same bytes' as code page 437, and a frame that fits, placed
// as the window places it, lies on the screen with its spare row below.
#include <cstring>
#include <string>

#include "console/model.h"
#include "fuzz_input.h"
#include "platform/utf8.h"
#include "viewer/entry.h"
#include "viewer/window_display.h"

namespace {

ConsoleModel model;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in = {data, size};
    bool utf8 = take_byte(&in) & 1;
    int width = 1 + static_cast<int>(take_byte(&in) % console_max_dimension);
    int height = 1 + static_cast<int>(take_byte(&in) % console_max_dimension);
    // Titles as the window makes them, under 30 bytes; entries as the
    // entry buffer holds them.
    std::string title = take_bytes(&in, take_byte(&in) % 30);
    std::string entry = take_bytes(&in, entry_buffer_size - 1);
    title = title.c_str();
    entry = entry.c_str();

    FrameSize frame = frame_measure(title.c_str(), entry.c_str(), utf8);

    int bars = 0;
    int widest = static_cast<int>(title.size()) + 2;
    size_t line = 0;
    for (size_t i = 0; i <= entry.size(); i++) {
        if (i < entry.size() && entry[i] != '|')
            continue;
        size_t length = i - line;
        int run = static_cast<int>(utf8 ? utf8_line_columns(entry.data() + line, length) : length);
        if (i == entry.size())
            run++;   // the NUL
        widest = run > widest ? run : widest;
        if (i < entry.size())
            bars++;
        line = i + 1;
    }
    FUZZ_CHECK(frame.depth == 4 + bars);
    FUZZ_CHECK(frame.span == widest + 6);
    FrameSize bytes = frame_measure(title.c_str(), entry.c_str(), false);
    FUZZ_CHECK(frame.span <= bytes.span && frame.depth == bytes.depth);

    bool fits = frame_fits(frame, width, height);
    FUZZ_CHECK(fits == (width - (frame.span + 1) >= 2 && height - (frame.depth + 1) >= 4));
    if (!fits)
        return 0;
    int left = (width - frame.span - 1) / 2;
    int right = left + frame.span;
    int top = (height - frame.depth - 1) / 2;
    int bottom = top + frame.depth;
    FUZZ_CHECK(left >= 1 && right <= width && top >= 1 && bottom + 1 <= height);
    model_init(&model, width, height, 1, 1);
    FUZZ_CHECK(model_set_window(&model, left, top, right, bottom + 1));
    FUZZ_CHECK(model_set_window(&model, left + 1, top + 1, right - 1, bottom - 1));
    return 0;
}
