// An entry's text, and a file name in a message, on standard output.
// Entries come from a data file, in code page 437 or UTF-8, and a name
// comes from the command line or the file system: outside input both. On a
// terminal each byte or character shows as a glyph, as in the window,
// so that none reaches the terminal as a control sequence; to a pipe or
// a file the bytes go as they are.
#pragma once

#include <cstddef>

#include "platform/utf8.h"

// Writes length bytes of entry text to standard output, through stdio
// after what is already there. When standard output is a terminal, LF,
// CR, TAB, BS and BEL keep their meaning, NUL shows as a blank and
// every other byte as its code page 437 glyph (plain ASCII where the
// locale is not UTF-8), all in one write for an entry's worth of text.
// Otherwise the bytes are written unchanged.
void console_write_entry_text(const char* bytes, size_t length);

// For a program that writes entry text to a descriptor of its own:
// whether fd is a terminal, where the text goes as
// console_entry_text_glyphs (or console_utf8_entry_text_glyphs) makes
// it.
bool console_is_terminal(int fd);

// What console_write_entry_text sends a terminal for length bytes of
// entry text, in out, which has room for 3 * length bytes. Returns the
// count.
size_t console_entry_text_glyphs(const char* bytes, size_t length, char* out);

// The same for length bytes of a UTF-8 data file's text, as
// console_write_utf8_entry_text sends them to a terminal, all of them as
// one text; out has room for 3 * length bytes.
size_t console_utf8_entry_text_glyphs(const char* bytes, size_t length, char* out);

// Whether text that is not entry text (a file name in a message) reaches
// the terminal as UTF-8: the locale's character set is UTF-8.
bool console_text_is_utf8();

// What a terminal is sent for one byte of entry text: the byte itself
// for LF, CR, TAB, BS and BEL, otherwise the byte's glyph as the window
// shows it (render_glyph). Returns the count, 1 to 3.
int entry_text_glyph(unsigned char byte, bool utf8, char* out);

// The same for the text of a UTF-8 data file, measured unit by unit as
// platform/utf8.h has it, all length bytes as one text. When standard
// output is a terminal, ASCII bytes show as console_write_entry_text
// shows them, each character as itself, every C1 control and ill-formed
// part as U+FFFD and U+FEFF as nothing; where the locale is not UTF-8,
// a character that is not ASCII shows as render_unit shows it there.
// Otherwise the bytes are written unchanged.
void console_write_utf8_entry_text(const char* bytes, size_t length);

// What a terminal is sent for one unit of a UTF-8 data file's text: an
// ASCII byte as entry_text_glyph sends it, anything else as render_unit
// shows it. Returns the count, 0 to 5.
int entry_text_unit(const Utf8Unit& unit, bool utf8, char* out);

// Writes format to standard output, through stdio after what is already
// there, with name in place of its one %s (format holds no other
// conversion). When standard output is a terminal the name shows as a
// UTF-8 data file's text does, but that no byte keeps a teletype
// meaning: valid UTF-8 as itself, every C0 control and DEL as its code
// page 437 glyph, every C1 control and ill-formed part as U+FFFD (where
// the locale is not UTF-8, as render_unit shows text there), so that a
// name cannot act on the terminal. Otherwise the name's bytes are
// written unchanged.
void console_write_naming(const char* format, const char* name);
