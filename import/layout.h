// The display lines of one entry as they are laid out: whole lines put
// as they are, and words flowed into as many display lines as they take.
#pragma once

#include <cstddef>
#include <string>

#include "import/breaks.h"
#include "import/encoding.h"
#include "import/fit.h"

struct Layout {
    std::string* out;   // the display lines so far, joined by |
    FitBound bound;
    Encoding encoding;  // of the text, and of how it is measured
    int lines;          // display lines in out
    LineBreaks breaks;  // of the UTF-8 text being flowed, where it is not ASCII
};

// Starts laying out text in encoding into out, emptied.
void layout_start(Layout* layout, std::string* out, FitBound bound, Encoding encoding);

// The columns the next display line may take: the first display line's
// room when it is the entry's first and others follow, the last one's
// when it ends the entry, a middle one's otherwise.
size_t layout_room(const Layout* layout, bool ends_entry);

// The same for the display line that comes after ahead more.
size_t layout_room_ahead(const Layout* layout, int ahead, bool ends_entry);

// Puts one display line: indent blanks, then length bytes of text.
void layout_put(Layout* layout, size_t indent, const char* text, size_t length);

// Lays the words of text (length bytes, one line: blanks between words,
// none at either end) out greedily: each display line takes as many
// words as fit its room, after first_indent blanks on the first display
// line and rest_indent on the others, with the blanks between them as
// they stand; the blanks where a display line ends go. In UTF-8 a
// display line may also end between two characters where one of them is
// wide and the line break rules allow it (breaks.h), with nothing
// dropped. A word longer than a whole display line (a run with no place
// to break) is cut where the room ends, between two grapheme clusters in
// UTF-8, and goes on in the next one. With ends_entry, the last display
// line keeps within the last one's room.
void layout_flow(Layout* layout, const char* text, size_t length, size_t first_indent, size_t rest_indent,
                 bool ends_entry);
