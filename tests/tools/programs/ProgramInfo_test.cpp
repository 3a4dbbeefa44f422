// What each installed program says about itself: --help on standard output
// with exit status 0, --version as "NAME VERSION". The man pages are made
// from exactly these two answers.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/RunCommand.h"

namespace {

struct Program {
    const char* name;
    const char* path; ///< below the build folder
};

void PrintTo(const Program& program, std::ostream* out)
{
    *out << program.name;
}

const Program kPrograms[] = {
    {"marblewick", "/hosts/desktop/marblewick"},
    {"marblewick-level", "/tools/level/marblewick-level"},
    {"marblewick-save", "/tools/save/marblewick-save"},
};

class ProgramInfo : public testing::TestWithParam<Program> {
protected:
    /// What the program printed on standard output alone.
    static testsupport::CommandResult standardOutput(const std::string& arguments)
    {
        return testsupport::runCommand("{ " + program() + " " + arguments + " 2>/dev/null; }");
    }
    /// What the program printed on standard error alone.
    static testsupport::CommandResult standardError(const std::string& arguments)
    {
        return testsupport::runCommand("{ " + program() + " " + arguments + " 2>&1 >/dev/null; }");
    }
    static std::string program() { return std::string(MW_BINARY_DIR) + GetParam().path; }
};

TEST_P(ProgramInfo, HelpGoesToStandardOutputAndSucceeds)
{
    for (const char* flag : {"--help", "-h"}) {
        const testsupport::CommandResult help = standardOutput(flag);
        EXPECT_EQ(help.status, 0) << flag;
        EXPECT_NE(help.output.find("usage"), std::string::npos) << flag << ":\n" << help.output;
        const testsupport::CommandResult onError = standardError(flag);
        EXPECT_EQ(onError.output, "") << flag << " wrote to standard error";
    }
}

TEST_P(ProgramInfo, VersionPrintsTheNameAndTheBuildsVersion)
{
    const testsupport::CommandResult version = standardOutput("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string(GetParam().name) + " " MARBLEWICK_VERSION "\n");
}

TEST_P(ProgramInfo, AMistakenCallStillFailsOnStandardError)
{
    const testsupport::CommandResult wrong = standardError("--no-such-option");
    EXPECT_NE(wrong.status, 0);
    EXPECT_FALSE(wrong.output.empty());
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramInfo, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

} // namespace
