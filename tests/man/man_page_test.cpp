// The manual pages as the build fills them in: plain ASCII roff that
// groff formats with every warning on and none given, with the sections
// a user looks for.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const char* const pages[] = {"pithies.1", "psieve.1", "paudit.1", "pimport.1"};

std::string page_path(const char* page)
{
    return std::string(MAN_PAGES_DIR) + "/" + page;
}

TEST(ManPage, should_format_without_a_warning_from_groff)
{
    for (const char* page : pages) {
        std::string source = read_file(page_path(page));
        ASSERT_FALSE(source.empty()) << page;
        for (unsigned char c : source)
            ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << page << " holds byte " << int(c);
        EXPECT_EQ(source.find('@'), std::string::npos) << page << " holds a placeholder the build left";
        RunResult formatted = run_program({GROFF_PROGRAM, "-ww", "-man", "-Tutf8", "-z", page_path(page)});
        EXPECT_EQ(formatted.exit_code, 0) << page;
        EXPECT_EQ(formatted.err, "") << page;
    }
}

TEST(ManPage, should_have_the_sections_a_user_looks_for)
{
    const char* const sections[] = {
        ".SH NAME\n", ".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH OPTIONS\n", ".SH \"THE DATA FILE\"\n",
        ".SH \"SCREEN SIZE\"\n", ".SH \"EXIT STATUS\"\n", ".SH FILES\n", ".SH EXAMPLES\n", ".SH \"SEE ALSO\"\n",
    };
    for (const char* page : pages) {
        std::string source = read_file(page_path(page));
        size_t at = 0;
        for (const char* section : sections) {
            size_t found = source.find(section, at);
            EXPECT_NE(found, std::string::npos) << page << " lacks " << section << "or has it out of order";
            if (found != std::string::npos)
                at = found;
        }
    }
}

} // namespace
