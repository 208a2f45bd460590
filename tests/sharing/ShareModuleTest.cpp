// The sharing module's loader and its C boundary: the module is found where
// it is looked for; one missing, broken or of another kind is one line that
// names it, and the game goes on without a sharer; a module and a program
// of two builds refuse each other in words, never by a crash.
#include "apps/desktop/ShareModule.h"
#include "apps/desktop/ScoreClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A scratch folder of the test's own, gone after it.
struct Scratch {
    fs::path dir;
    Scratch() {
        // mkdtemp writes the folder's real name over the six X's in place, so it needs a string it
        // may change.
        std::string name = (fs::temp_directory_path() / "vindle-share-XXXXXX").string();
        if (!::mkdtemp(name.data())) throw std::runtime_error("no scratch folder");
        dir = name;
    }
    ~Scratch() {
        // With an error code to fill, remove_all reports a failed removal there instead of
        // throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path file(const std::string& name, const std::string& text) const {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // text is on disk before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
};

TEST(ShareModule, TheFirstPlaceThatHoldsOneIsOpenedAndSaidWhereNot) {
    Scratch s;
    // Neither this folder nor the next is ever created, so a search there fails because nothing
    // exists, not because a file is bad.
    const fs::path none = s.dir / "none" / sharing::kShareModuleName;
    const fs::path elsewhere = s.dir / "elsewhere" / sharing::kShareModuleName;
    const fs::path text = s.file("text.so", "not a module\n");
    struct Case {
        const char* what;
        std::vector<fs::path> places;
        bool opens;
        std::string error; // how the line starts
    };
    const Case cases[] = {
        {"the build's module, after a place that has none",
         {none, VINDLE_TEST_SHARE_MODULE},
         true,
         ""},
        {"nowhere",
         {none, elsewhere},
         false,
         "no vindle4-share.so in " + none.parent_path().string() + " or " +
             elsewhere.parent_path().string()},
        {"no shared object", {text}, false, text.string()},
        {"a broken one is said, not passed over for a good one",
         {text, VINDLE_TEST_SHARE_MODULE},
         false,
         text.string()},
        {"a shared object of another kind",
         {VINDLE_TEST_NO_ENTRY},
         false,
         std::string(VINDLE_TEST_NO_ENTRY) + " is no sharing module of this game"},
        {"the program's folder unknown", {}, false, "no vindle4-share.so in the program's folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sharing::ShareModule m = sharing::openShareModule(c.places);
        EXPECT_EQ(m.post != nullptr, c.opens) << m.error;
        if (c.opens) {
            EXPECT_EQ(m.error, "");
        } else {
            // rfind from position 0 can match only at the very start, so this asks whether the
            // line begins with c.error; what follows, such as the loader's own words, is left
            // open.
            EXPECT_EQ(m.error.rfind(c.error, 0), 0u) << m.error;
            EXPECT_EQ(m.error.find('\n'), std::string::npos) << m.error;
        }
    }
}

TEST(ShareModule, IsLookedForBesideTheProgramThenWhereItIsInstalled) {
    const std::vector<fs::path> places = sharing::shareModulePlaces();
    // The lines below index both places, so a wrong count has to end the test here.
    ASSERT_EQ(places.size(), 2u);
    // On Linux this link names the running test program, so the expected folder doesn't depend on
    // the working directory.
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(places[0], here / sharing::kShareModuleName);
    EXPECT_EQ(places[1],
              (here / VINDLE_SHARE_MODULE_DIR / sharing::kShareModuleName).lexically_normal());
}

TEST(ShareModule, AProgramOfAnotherBuildIsRefusedInWords) {
    const sharing::ShareModule m = sharing::openShareModule({VINDLE_TEST_SHARE_MODULE});
    ASSERT_NE(m.post, nullptr) << m.error;
    struct Case {
        const char* what;
        unsigned version;
        std::size_t size;
        const char* whyNot; // what the module writes back
    };
    // Each case spoils one of the two fields and keeps the other right, so each check is proved
    // alone. The second size ends just where whyNot begins.
    const Case cases[] = {
        {"another version", VINDLE4_SHARE_POST_VERSION + 1, sizeof(Vindle4SharePost),
         "the sharing module is of another build than the game"},
        // A smaller struct has no room for the line: nothing is written.
        {"a smaller struct", VINDLE4_SHARE_POST_VERSION, offsetof(Vindle4SharePost, whyNot),
         "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All other fields stay zero: the module has to refuse on version or size before it needs
        // any of them.
        Vindle4SharePost post{};
        post.version = c.version;
        post.size = c.size;
        // A marker: if it is still there after the call, the module wrote nothing into the line.
        std::strcpy(post.whyNot, "untouched");
        EXPECT_EQ(m.post(&post), 0);
        EXPECT_STREQ(post.whyNot, c.whyNot);
    }
}

// Stand-ins for the module's entry: what the client makes of what it says.
int saysNothing(Vindle4SharePost*) {
    // whyNot is left as the client handed it over, so the words the test expects must come from
    // the client.
    return 0;
}
int claimsTooMuch(Vindle4SharePost* post) {
    const char body[] = R"({"rank":3,"mode":"red"})";
    // Copies the 23 characters of the body without its closing zero. The spaces after it fill the
    // buffer to its capacity, and JSON allows them, so a client that cuts the claimed size down to
    // the capacity still reads rank 3.
    std::memcpy(post->answer, body, sizeof body - 1);
    std::memset(post->answer + sizeof body - 1, ' ', post->answerCapacity - (sizeof body - 1));
    post->status = 201;
    post->answerSize = post->answerCapacity + 1000;
    return 1;
}
int endsNoLine(Vindle4SharePost* post) {
    // Every byte is filled and no zero ends the line. The client must stop by itself, and the test
    // expects one character less than the array holds.
    std::memset(post->whyNot, 'x', sizeof post->whyNot);
    return 0;
}

TEST(ShareModule, TheClientTrustsNoLengthTheModuleGives) {
    struct Case {
        const char* what;
        Vindle4SharePostFunction* post;
        std::string whyNot;
        int rank;
    };
    const Case cases[] = {
        {"a module of another build that says nothing", saysNothing,
         "the sharing module is of another build than the game", 0},
        {"an answer longer than the room given", claimsTooMuch, "", 3},
        {"a line with no end", endsNoLine, std::string(sizeof(Vindle4SharePost::whyNot) - 1, 'x'),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sharing::ScoreClient client(sharing::parseShareAddress("http://127.0.0.1:9"), c.post);
        const game::SharedScore got = client.share("replay");
        EXPECT_EQ(got.whyNot, c.whyNot);
        EXPECT_EQ(got.rank, c.rank);
    }
}

} // namespace
