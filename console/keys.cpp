#include "console/keys.h"

namespace {

// PC scan codes of the extended keys a terminal can send.
enum ScanCode {
    scan_unknown = 0,   // a sequence that names no key we know
    scan_shift_tab = 15,
    scan_f1 = 59,       // F1 to F10 are 59 to 68
    scan_home = 71,
    scan_up = 72,
    scan_page_up = 73,
    scan_left = 75,
    scan_center = 76,
    scan_right = 77,
    scan_end = 79,
    scan_down = 80,
    scan_page_down = 81,
    scan_insert = 82,
    scan_delete = 83,
    scan_f11 = 133,
    scan_f12 = 134,
};

constexpr unsigned char escape = 0x1B;
// A control sequence longer than this is cut off and taken as one key.
constexpr int longest_sequence = 32;

KeyDecode plain(int consumed, int code)
{
    return KeyDecode{consumed, code, -1};
}

KeyDecode extended(int consumed, int scan)
{
    return KeyDecode{consumed, 0, scan};
}

// Keys named by a final letter: ESC [ x or ESC O x, with or without
// modifier parameters.
int scan_for_letter(unsigned char letter)
{
    switch (letter) {
    case 'A': return scan_up;
    case 'B': return scan_down;
    case 'C': return scan_right;
    case 'D': return scan_left;
    case 'E': return scan_center;
    case 'F': return scan_end;
    case 'H': return scan_home;
    case 'P': return scan_f1;
    case 'Q': return scan_f1 + 1;
    case 'R': return scan_f1 + 2;
    case 'S': return scan_f1 + 3;
    case 'Z': return scan_shift_tab;
    default: return scan_unknown;
    }
}

// Keys named by a number: ESC [ n ~.
int scan_for_number(int n)
{
    switch (n) {
    case 1: case 7: return scan_home;
    case 2: return scan_insert;
    case 3: return scan_delete;
    case 4: case 8: return scan_end;
    case 5: return scan_page_up;
    case 6: return scan_page_down;
    case 11: case 12: case 13: case 14: case 15: return scan_f1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return scan_f1 + 5 + (n - 17);
    case 23: return scan_f11;
    case 24: return scan_f12;
    default: return scan_unknown;
    }
}

// ESC [ parameters intermediates final.
KeyDecode decode_csi(const unsigned char* bytes, int count, bool final)
{
    if (count < 3)
        return final ? extended(count, scan_unknown) : KeyDecode{0, 0, -1};
    // The Linux console's F1 to F5: ESC [ [ A to E.
    if (bytes[2] == '[') {
        if (count < 4)
            return final ? extended(count, scan_unknown) : KeyDecode{0, 0, -1};
        bool f_key = bytes[3] >= 'A' && bytes[3] <= 'E';
        return extended(4, f_key ? scan_f1 + (bytes[3] - 'A') : scan_unknown);
    }
    // The first parameter, when the parameters start with a number.
    int first_number = -1;
    bool in_first = true;
    int i = 2;
    for (; i < count && i < longest_sequence; i++) {
        unsigned char b = bytes[i];
        if (b >= 0x40 && b <= 0x7E)
            break;
        if (b < 0x20 || b > 0x3F)
            return extended(i, scan_unknown);   // not part of a sequence
        if (in_first && b >= '0' && b <= '9') {
            if (first_number < 1000)
                first_number = (first_number < 0 ? 0 : first_number * 10) + (b - '0');
        } else {
            in_first = false;
        }
    }
    if (i >= longest_sequence)
        return extended(i, scan_unknown);
    if (i >= count)
        return final ? extended(count, scan_unknown) : KeyDecode{0, 0, -1};
    unsigned char letter = bytes[i];
    int consumed = i + 1;
    if (letter == '~')
        return extended(consumed, scan_for_number(first_number));
    // A number in front of a letter is a modifier (1;5A); only 1 or none
    // fits a key, since anything else in front of R is a cursor report.
    if (first_number > 1)
        return extended(consumed, letter == 'R' ? scan_unknown : scan_for_letter(letter));
    return extended(consumed, scan_for_letter(letter));
}

} // namespace

KeyDecode key_decode(const unsigned char* bytes, int count, bool final)
{
    if (count <= 0)
        return KeyDecode{0, 0, -1};
    if (bytes[0] != escape)
        return plain(1, bytes[0]);
    if (count == 1)
        return final ? plain(1, escape) : KeyDecode{0, 0, -1};
    if (bytes[1] == '[')
        return decode_csi(bytes, count, final);
    if (bytes[1] == 'O') {
        if (count == 2)
            return final ? plain(1, escape) : KeyDecode{0, 0, -1};
        return extended(3, scan_for_letter(bytes[2]));
    }
    // ESC and then an ordinary byte: the Esc key, and that byte next.
    return plain(1, escape);
}

bool cursor_report_find(const unsigned char* bytes, int count, int columns, int rows, CursorReport* report)
{
    for (int start = 0; start < count; start++) {
        if (bytes[start] != escape || start + 1 >= count || bytes[start + 1] != '[')
            continue;
        int numbers[2] = {0, 0};
        int which = 0;
        int digits = 0;
        int i = start + 2;
        for (; i < count; i++) {
            unsigned char b = bytes[i];
            if (b >= '0' && b <= '9' && digits < 5) {
                numbers[which] = numbers[which] * 10 + (b - '0');
                digits++;
            } else if (b == ';' && which == 0 && digits > 0) {
                which = 1;
                digits = 0;
            } else {
                break;
            }
        }
        if (i < count && bytes[i] == 'R' && which == 1 && digits > 0) {
            int row = numbers[0];
            int column = numbers[1];
            bool on_screen = row >= 1 && column >= 1 && (rows == 0 || row <= rows) && (columns == 0 || column <= columns);
            *report = CursorReport{start, i + 1 - start, row, column, on_screen};
            return true;
        }
    }
    return false;
}
