#include "import/recode.h"

#include <cerrno>

namespace {

const char* const replacement_character = "\xEF\xBF\xBD";
const iconv_t closed = reinterpret_cast<iconv_t>(-1);

// The bytes cd spells text in, a mark it puts first included; 0 where
// it cannot.
size_t spelled_length(iconv_t cd, const char* text, size_t length, unsigned char* last)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char out[32];
    char* in = const_cast<char*>(text);
    char* op = out;
    size_t out_left = sizeof out;
    if (iconv(cd, &in, &length, &op, &out_left) == static_cast<size_t>(-1) ||
        iconv(cd, nullptr, nullptr, &op, &out_left) == static_cast<size_t>(-1) || op == out)
        return 0;
    *last = static_cast<unsigned char>(op[-1]);
    return static_cast<size_t>(op - out);
}

// The set's unit is what one more letter A costs it, which leaves out
// any mark; every EBCDIC code page spells A as C1, where ASCII has A.
void learn_character_set(Recoder* recoder, const char* from)
{
    recoder->unit = 1;
    recoder->ebcdic = false;
    iconv_t back = iconv_open(from, "UTF-8");
    if (back == closed)
        return;
    unsigned char last_of_one = 0;
    unsigned char last_of_two = 0;
    size_t one = spelled_length(back, "A", 1, &last_of_one);
    size_t two = spelled_length(back, "AA", 2, &last_of_two);
    iconv_close(back);
    if (one == 0 || two <= one || two - one > 4)
        return;
    recoder->unit = static_cast<int>(two - one);
    recoder->ebcdic = recoder->unit == 1 && last_of_one == 0xC1;
}

} // namespace

bool recode_open(Recoder* recoder, const char* from)
{
    recoder->cd = iconv_open("UTF-8", from);
    recoder->invalid = 0;
    if (recoder->cd == closed)
        return false;
    learn_character_set(recoder, from);
    return true;
}

void recode_close(Recoder* recoder)
{
    iconv_close(recoder->cd);
    recoder->cd = closed;
}

void recode_start(Recoder* recoder)
{
    iconv(recoder->cd, nullptr, nullptr, nullptr, nullptr);
    recoder->pending.clear();
    recoder->invalid = 0;
}

void recode_add(Recoder* recoder, const char* bytes, size_t length, bool at_end, std::string* out)
{
    std::string& work = recoder->work;
    work.assign(recoder->pending);
    work.append(bytes, length);
    recoder->pending.clear();
    char* in = &work[0];
    size_t in_left = work.size();
    while (in_left > 0) {
        // Four bytes of UTF-8 a byte of input are enough for most
        // character sets; for the others the loop goes round again.
        size_t base = out->size();
        out->resize(base + 4 * in_left + 16);
        char* op = &(*out)[base];
        size_t out_left = out->size() - base;
        size_t done = iconv(recoder->cd, &in, &in_left, &op, &out_left);
        int error = errno;
        out->resize(static_cast<size_t>(op - out->data()));
        if (done != static_cast<size_t>(-1) || error == E2BIG)
            continue;
        if (error == EINVAL && !at_end) {
            recoder->pending.assign(in, in_left);
            return;
        }
        // A unit that cannot be read (EILSEQ), or a character the end
        // of the input cuts short (EINVAL).
        out->append(replacement_character);
        size_t unit = static_cast<size_t>(recoder->unit);
        size_t skipped = error == EINVAL || in_left < unit ? in_left : unit;
        recoder->invalid += static_cast<long>(skipped);
        in += skipped;
        in_left -= skipped;
    }
    if (at_end) {
        // Whatever the conversion keeps back until the end (a
        // character set that combines characters, say).
        char tail[64];
        char* op = tail;
        size_t out_left = sizeof tail;
        if (iconv(recoder->cd, nullptr, nullptr, &op, &out_left) != static_cast<size_t>(-1))
            out->append(tail, static_cast<size_t>(op - tail));
    }
}
