// The whole sorting tool over arbitrary data files, run in this process
// in a folder of its own: it ends with success, and its two outputs
// together hold every entry of the data as a text-mode read gives it,
// each in the output its judgement names, in file order, each LF
// written as CR LF. A data file that starts with the UTF-8 mark is
// judged as UTF-8 text after it, and both outputs start with the mark.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "fuzz_input.h"
#include "platform/text_file.h"
#include "platform/utf8.h"
#include "sieve/exit_codes.h"
#include "sieve/judge.h"
#include "sieve/sieve.h"
#include "support/text_model.h"

namespace {

void put_file(const char* name, const std::string& bytes)
{
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    close(fd);
}

std::string file_bytes(const char* name)
{
    std::string bytes;
    int fd = open(name, O_RDONLY);
    FUZZ_CHECK(fd >= 0);
    char block[65536];
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0)
        bytes.append(block, static_cast<size_t>(n));
    close(fd);
    return bytes;
}

size_t count_of(const std::string& s, char c)
{
    size_t count = 0;
    const char* p = s.data();
    const char* end = p + s.size();
    while ((p = static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(end - p)))) != nullptr) {
        count++;
        p++;
    }
    return count;
}

// An output as text: every CR is the first half of a CR LF, and every
// LF the second half of one.
std::string as_text(const std::string& stored)
{
    size_t pairs = 0;
    for (size_t at = stored.find('\r'); at != std::string::npos; at = stored.find('\r', at + 1)) {
        FUZZ_CHECK(at + 1 < stored.size() && stored[at + 1] == '\n');
        pairs++;
    }
    FUZZ_CHECK(count_of(stored, '\n') == pairs);
    return without_crs(stored);
}

char folder[] = "/tmp/sieve-fuzz-XXXXXX";

void remove_folder()
{
    for (const char* name : {"pithies.dat", "pithies.ok", "pithies.bad"})
        unlink(name);
    rmdir(folder);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
        std::abort();
    std::atexit(remove_folder);
    // The spinner and the messages are of no interest here.
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0)
        std::abort();
    close(null);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in = {data, size};
    unsigned shape = take_byte(&in);
    // Repeated a few times; or put after a filler that ends shift bytes
    // before the end of the reader's first block, so that the body
    // crosses into the next one; or, in a data file large enough that
    // the outputs are written behind the reads, before the end of the
    // first of the larger blocks that follow. The filler is long lines
    // that are bad on any screen, cheap to sort and to check.
    std::string stored;
    if (shape & 0x80) {
        size_t shift = (take_u16(&in) % 4096);
        size_t edge = static_cast<size_t>(text_read_block_size);
        if (shape & 0x40)
            edge += static_cast<size_t>(text_read_behind_block_size);
        size_t filler = edge - shift;
        const std::string line = std::string(3999, 'x') + "\r\n";
        stored.reserve(filler + in.size);
        while (stored.size() + line.size() <= filler)
            stored += line;
        size_t rest = filler - stored.size();
        if (rest == 1)
            stored += "\n";
        else if (rest >= 2)
            stored += std::string(rest - 2, 'x') + "\r\n";
    }
    std::string body = take_rest(&in);
    size_t repeats = shape & 0x80 ? 1 : 1 + shape % 4;
    for (size_t i = 0; i < repeats; i++)
        stored += body;
    put_file("pithies.dat", stored);

    char program[] = "psieve";
    char path[] = "pithies.dat";
    char* argv[] = {program, path, nullptr};
    FUZZ_CHECK(sieve_main(2, argv) == sieve_exit_sorted);
    std::fflush(stdout);

    // Judged on the screen the tool saw.
    SieveLimits limits = sieve_limits(screen_size());
    bool utf8 = utf8_has_mark(stored.data(), stored.size());
    std::string text = text_mode_text(utf8 ? stored.substr(utf8_mark_length) : stored);
    std::string ok = file_bytes("pithies.ok");
    std::string bad = file_bytes("pithies.bad");
    if (utf8) {
        FUZZ_CHECK(utf8_has_mark(ok.data(), ok.size()) && utf8_has_mark(bad.data(), bad.size()));
        ok.erase(0, utf8_mark_length);
        bad.erase(0, utf8_mark_length);
    }
    ok = as_text(ok);
    bad = as_text(bad);
    size_t ok_at = 0;
    size_t bad_at = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        size_t end = lf == std::string::npos ? text.size() : lf + 1;
        int length = static_cast<int>(end - start);
        bool is_bad = utf8 ? entry_is_bad_utf8(text.data() + start, length, limits)
                           : entry_is_bad(text.data() + start, length, limits);
        std::string& output = is_bad ? bad : ok;
        size_t& at = is_bad ? bad_at : ok_at;
        FUZZ_CHECK(output.compare(at, end - start, text, start, end - start) == 0);
        at += end - start;
        start = end;
    }
    FUZZ_CHECK(ok_at == ok.size() && bad_at == bad.size());
    return 0;
}
