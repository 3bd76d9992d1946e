#include "import/recode.h"

#include <cerrno>

namespace {

const char* const replacement_character = "\xEF\xBF\xBD";

} // namespace

bool recode_open(Recoder* recoder, const char* from)
{
    recoder->cd = iconv_open("UTF-8", from);
    recoder->invalid = 0;
    return recoder->cd != reinterpret_cast<iconv_t>(-1);
}

void recode_close(Recoder* recoder)
{
    iconv_close(recoder->cd);
    recoder->cd = reinterpret_cast<iconv_t>(-1);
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
        // A byte that cannot be read (EILSEQ), or a character the end
        // of the input cuts short (EINVAL).
        out->append(replacement_character);
        size_t skipped = error == EINVAL ? in_left : 1;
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
