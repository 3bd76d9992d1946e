/*
 * Implements the console functions on a screen in memory and a string of keys. Drawing calls
 * change one shared ConsoleModel, and read_key hands out the given keys in order without blocking.
 * The first key call of a run also copies the screen aside, so that a test can look at what was
 * shown when the program first turned to its input. model_console_start must come before the rest,
 * as it sets up the model, the keys and the wait flag.
 */
#include "support/model_console.h"

#include <cstring>
#include <memory>

#include "console/console.h"

namespace {

struct ModelConsole {
    ConsoleModel screen;
    ConsoleModel waiting;
    ConsoleModel before_exit_screen;
    bool waited;
    ScreenSize size;
    std::string keys;
    size_t next_key;
};

ModelConsole& console()
{
    static std::unique_ptr<ModelConsole> held = std::make_unique<ModelConsole>();
    return *held;
}

void note_wait()
{
    ModelConsole& c = console();
    if (c.waited)
        return;
    c.waited = true;
    model_copy(&c.waiting, &c.screen);
    // Everything on it counts as not yet painted, so that a render shows
    // it all on a blank terminal.
    model_mark_changed(&c.waiting, 1, 1, c.waiting.width, c.waiting.height);
}

} // namespace

void model_console_start(int width, int height, int x, int y, const std::string& keys)
{
    ModelConsole& c = console();
    model_init(&c.screen, width, height, x, y);
    // Takes the size from the model after model_init, not from the arguments, and narrows it to a
    // byte: a side above 255 would wrap.
    c.size = ScreenSize{static_cast<unsigned char>(c.screen.width), static_cast<unsigned char>(c.screen.height)};
    c.waited = false;
    c.keys = keys;
    c.next_key = 0;
}

const ConsoleModel& model_console_screen()
{
    return console().screen;
}

bool model_console_waited()
{
    return console().waited;
}

// Belongs to the current run only once model_console_waited is true: a new start leaves the copy
// of an earlier run in place.
ConsoleModel& model_console_waiting_screen()
{
    return console().waiting;
}

ScreenSize screen_size()
{
    return console().size;
}

bool set_window(int left, int top, int right, int bottom)
{
    return model_set_window(&console().screen, left, top, right, bottom);
}

void clear_window()
{
    model_clear_window(&console().screen);
}

void set_text_color(int color)
{
    model_set_text_color(&console().screen, color);
}

void set_text_background(int color)
{
    model_set_text_background(&console().screen, color);
}

void goto_xy(int x, int y)
{
    model_goto_xy(&console().screen, x, y);
}

int where_x()
{
    return model_where_x(&console().screen);
}

int where_y()
{
    return model_where_y(&console().screen);
}

void console_write_char(int byte)
{
    // A byte passed as a negative char comes out as 128 to 255: -126 is stored as 130.
    unsigned char stored = static_cast<unsigned char>(byte);
    model_write(&console().screen, &stored, 1);
}

void console_write_text(const char* text)
{
    model_write(&console().screen, reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

void console_write_utf8(const char* text, size_t start, size_t length)
{
    model_write_utf8(&console().screen, text, start, length);
}

void console_flush()
{
}

bool console_can_draw_window()
{
    return true;
}

// The exit screen is drawn and then forgotten: nothing here can end the
// program by a signal.
void console_begin_exit_screen()
{
    model_copy(&console().before_exit_screen, &console().screen);
}

void console_end_exit_screen()
{
    model_copy(&console().screen, &console().before_exit_screen);
}

int key_pressed()
{
    note_wait();
    // Says yes even when the keys are used up; read_key then gives key_end_of_input.
    return 1;
}

void wait_for_key()
{
    note_wait();
}

int read_key()
{
    note_wait();
    ModelConsole& c = console();
    if (c.next_key >= c.keys.size())
        return key_end_of_input;
    return static_cast<unsigned char>(c.keys[c.next_key++]);
}
