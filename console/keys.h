// Keyboard bytes into PC key codes, and the terminal's cursor report.
// Pure functions over byte buffers; the terminal code feeds them.
#pragma once

// One decoded key. A plain key has its code (0-255) and a scan of -1;
// an extended key has code 0 and its PC scan code. consumed is how many
// bytes it took; 0 means the bytes so far begin a sequence that more
// bytes may finish.
struct KeyDecode {
    int consumed;
    int code;
    int scan;
};

// Decodes the key at the start of bytes (count > 0). With final set, no
// more bytes will come soon, so an unfinished sequence is decided now:
// a lone ESC is the Esc key (27), and a cut-off sequence is consumed
// whole as an unknown extended key.
KeyDecode key_decode(const unsigned char* bytes, int count, bool final);

// A cursor position report, ESC [ row ; column R, found in a buffer.
struct CursorReport {
    int start;    // index of its ESC
    int length;
    int row;
    int column;
    bool on_screen;   // row and column name a cell of the terminal
};

// Finds the first complete report in bytes, from a terminal of columns
// x rows (a dimension of 0: not known, any number from 1 up). Only a
// report on_screen answers a query for the cursor: one with a row or
// column of 0, or beyond the terminal, names no cell. Returns false
// when there is no report.
bool cursor_report_find(const unsigned char* bytes, int count, int columns, int rows, CursorReport* report);
