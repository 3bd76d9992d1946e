// The screen's size, as the console reports it: all that the rules on
// whether an entry fits need to know of the console.
#pragma once

struct ScreenSize {
    unsigned char width;    // columns, 1 to console_max_dimension (255)
    unsigned char height;   // rows, 1 to console_max_dimension (255)
};
