#include "import/encoding.h"

#include "platform/ascii.h"

namespace {

// Whether a and b are the same but for the case of a to z, whatever the
// locale.
bool same_name(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; a++, b++) {
        if (ascii_upper(static_cast<unsigned char>(*a)) != ascii_upper(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

} // namespace

bool encoding_from_name(const char* name, Encoding* encoding)
{
    struct Named {
        const char* name;
        Encoding encoding;
    };
    static const Named names[] = {
        {"utf-8", encoding_utf8},
        {"utf8", encoding_utf8},
        {"cp437", encoding_cp437},
        {"ibm437", encoding_cp437},
    };
    for (const Named& n : names) {
        if (same_name(name, n.name)) {
            *encoding = n.encoding;
            return true;
        }
    }
    return false;
}
