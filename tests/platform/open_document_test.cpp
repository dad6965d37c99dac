// Opening a document or a web address: only http and https addresses and files under the given
// folder reach the opener, and only as the one whole target.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/open_document.h"
#include "temp_folder.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// The scheme may be in either letter case, but a host must follow the two slashes. A bare host
// name without a scheme does not count as an address.
TEST(OpenDocument, OnlyWellFormedWebAddressesPass) {
    struct Case {
        const char* entry;
        bool address;
    };
    const Case cases[] = {
        {"https://example.org/forum", true},
        {"HTTP://example.org", true},
        {"http://example.org/a?b=c#d", true},
        {"http://", false},                   // no host
        {"https:///path", false},             // no host
        {"http://exa mple.org", false},       // a blank
        {"http://example.org/\nrm", false},   // a control character
        {"http://example.org\\x", false},     // a backslash
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.entry), c.address) << c.entry;
}

// Gives each test a program folder to open from and an opener that records targets, so that
// nothing is really launched.
class OpenDocumentFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder_.path() / "program" / "Docs");
        std::ofstream(folder_.path() / "program" / "Manual.html") << "<p>manual</p>";
        std::ofstream(folder_.path() / "program" / "Docs" / "Guide.txt") << "guide";
        // This file exists beside the program folder, so refusing it shows that its place is what
        // counts, not a missing file.
        std::ofstream(folder_.path() / "outside.txt") << "not ours";
    }
    fs::path Program() const { return folder_.path() / "program"; }

    TempFolder folder_;
    RecordingDocumentOpener opener_;
    // Refers to opener_ and so is declared after it: members are destroyed in reverse order, which
    // ends the replacement before the recorder goes away.
    ScopedDocumentOpener scoped_{opener_};
};

TEST_F(OpenDocumentFolderTest, FilesOpenOnlyWhenTheyAreUnderTheFolder) {
    struct Case {
        const char* entry;
        OpenRefusal refusal;
    };
    // An entry that begins like a web address but is malformed is refused as a bad address and not
    // looked up as a file, as the one with a single slash shows.
    const Case cases[] = {
        {"Manual.html", OpenRefusal::kNone},
        {"manual.HTML", OpenRefusal::kNone},  // any letter case, as every game path
        {"Docs\\Guide.txt", OpenRefusal::kNone},
        {"", OpenRefusal::kEmpty},
        {"Missing.pdf", OpenRefusal::kNotFound},
        {"Docs", OpenRefusal::kNotFound},  // a folder is no document
        {"..\\outside.txt", OpenRefusal::kNotUnderFolder},
        {"/etc/passwd", OpenRefusal::kNotUnderFolder},
        {"C:\\Manual.html", OpenRefusal::kNotUnderFolder},
        {"http:/example.org", OpenRefusal::kBadAddress},
        {"https://bad address", OpenRefusal::kBadAddress},
    };
    for (const Case& c : cases) {
        // The recorder keeps its entries between calls, so it is emptied for each case; the count
        // is then 1 for an accepted entry and 0 for a refused one.
        opener_.opened.clear();
        EXPECT_EQ(OpenDocumentOrAddress(c.entry, Program()), c.refusal) << c.entry;
        EXPECT_EQ(opener_.opened.size(), c.refusal == OpenRefusal::kNone ? 1u : 0u) << c.entry;
    }
}

TEST_F(OpenDocumentFolderTest, TheOpenerGetsTheWholePathOrTheAddressAsItIs) {
    ASSERT_EQ(OpenDocumentOrAddress("Manual.html", Program()), OpenRefusal::kNone);
    ASSERT_EQ(OpenDocumentOrAddress("https://example.org/videos", Program()), OpenRefusal::kNone);
    ASSERT_EQ(opener_.opened.size(), 2u);
    EXPECT_TRUE(fs::path(opener_.opened[0]).is_absolute());
    // equivalent asks the file system whether both paths lead to the same file, so a different
    // spelling of the path does not matter. The address below is compared as text, since it must
    // pass through unchanged.
    EXPECT_TRUE(fs::equivalent(opener_.opened[0], Program() / "Manual.html"));
    EXPECT_EQ(opener_.opened[1], "https://example.org/videos");
}

TEST_F(OpenDocumentFolderTest, AnOpenerThatCannotStartIsReported) {
    // The address itself is well formed, so the refusal can only come from the opener's failed
    // start.
    opener_.startFails = true;
    EXPECT_EQ(OpenDocumentOrAddress("https://example.org", Program()), OpenRefusal::kStartFailed);
}

}  // namespace
}  // namespace vt::test
