/*
 * Tests a person's age, political index and display name, then the portraits drawn for persons.
 * Names are duplicated on the record heap, and Destroy has to give them back. The portrait tests
 * install a recording double through SetPortraitTextures; Person::Portrait then fills or restores
 * a cache slot chosen by the person's id, and the double's call log shows which loads, restores
 * and releases took place. That cache belongs to no single person and outlives a test, so the
 * fixture empties it before it takes the double away.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "world/person.h"
#include "world/record_heap.h"

namespace vt {
namespace {

TEST(PersonTest, AgeCountsWholeYearsSinceTheGameStart) {
    Person person{};
    person.startAge = 40;
    const std::uint32_t start = 2451544;
    EXPECT_EQ(person.Age(start, start), 40);
    // A year counts as 365 days with no leap days: 729 / 365 gives 1 and 730 / 365 gives 2, so the
    // person turns 42 on day 730.
    EXPECT_EQ(person.Age(start, start + 729), 41);
    EXPECT_EQ(person.Age(start, start + 730), 42);
    EXPECT_EQ(person.Age(start, start + 364), 40);
}

TEST(PersonTest, PoliticIndexGivesTheCentreOnTheBounds) {
    // Both thresholds belong to the centre: -0.4 and 0.4 give 1, while -0.41 gives 0 and 0.41
    // gives 2.
    const struct {
        float politic;
        int index;
    } cases[] = {{-1.0f, 0}, {-0.41f, 0}, {-0.4f, 1}, {0.0f, 1}, {0.4f, 1}, {0.41f, 2}, {1.0f, 2}};
    for (const auto& c : cases) {
        Person person{};
        person.politic = c.politic;
        EXPECT_EQ(person.PoliticIndex(), c.index) << c.politic;
    }
}

class PersonNames : public ::testing::Test {
protected:
    // The tests store StrDup copies in the person, so the texts are freed here even when an
    // assertion ends a test early.
    void TearDown() override { person.Destroy(); }
    Person person{};
};

TEST_F(PersonNames, DisplayNameInEitherOrder) {
    person.firstName = StrDup("Ada");
    person.lastName = StrDup("Brandt");
    EXPECT_STREQ(person.DisplayName(false), "Ada Brandt");
    EXPECT_STREQ(person.DisplayName(true), "Brandt Ada");
}

// One unusable name is enough for the fixed name: first a last name never set, then an empty one,
// then a freed first name beside a good last name.
TEST_F(PersonNames, DisplayNameWithAMissingNameIsTheFixedName) {
    person.firstName = StrDup("Ada");
    EXPECT_STREQ(person.DisplayName(false), "Mr Ambrell");
    person.lastName = StrDup("");
    EXPECT_STREQ(person.DisplayName(true), "Mr Ambrell");
    StrFree(person.firstName);
    StrSet(person.lastName, "Brandt");
    EXPECT_STREQ(person.DisplayName(false), "Mr Ambrell");
}

TEST_F(PersonNames, DisplayNameIsCutToThirtyOneCharacters) {
    person.firstName = StrDup("Maximiliana-Konstantina");
    person.lastName = StrDup("Oberhausen-Wittelsbach");
    const std::string name = person.DisplayName(false);
    // The first name takes 23 characters and the space one more, which leaves 7 for the last name:
    // "Maximiliana-Konstantina Oberhau".
    EXPECT_EQ(name, std::string("Maximiliana-Konstantina Oberhausen-Wittelsbach").substr(0, 31));
}

TEST(PersonTest, DestroyFreesTheFourTexts) {
    // Taken before the first StrDup, so equality at the end also covers lastName and thirdText,
    // which are not checked one by one.
    const std::size_t before = RecordHeapBytesInUse();
    Person person{};
    person.firstName = StrDup("Ada");
    person.lastName = StrDup("Brandt");
    person.thirdText = StrDup("Minister");
    person.fourthText = StrDup("Notes");
    person.Destroy();
    EXPECT_FALSE(person.firstName);
    EXPECT_FALSE(person.fourthText);
    EXPECT_EQ(RecordHeapBytesInUse(), before);
}

// Textures that record what the portraits ask of them. A texture's file loads unless its path is
// listed as missing; the world never looks inside a Texture, so the double hands out its own
// records under that name.
class RecordingTextures final : public PortraitTextures {
public:
    // A missing file still gets a record, with device false. Create therefore never returns null
    // here, and a failed load shows only through HasDeviceTexture.
    struct Fake {
        std::string path;
        std::uint32_t flags;
        bool device;
        int restores = 0;
        bool released = false;
    };

    Texture* Create(const char* path, std::uint32_t flags) override {
        calls.push_back(std::string("create ") + path);
        fakes.push_back(Fake{path, flags, !missing.count(path)});
        // The record's address serves as the handle, which Of turns back into the record.
        return reinterpret_cast<Texture*>(&fakes.back());
    }
    void Restore(Texture* texture) override {
        Fake& fake = Of(texture);
        calls.push_back("restore " + fake.path);
        ++fake.restores;
        // The file is looked up again, so a test may change the missing set between two calls.
        fake.device = !missing.count(fake.path);
    }
    bool HasDeviceTexture(const Texture* texture) const override {
        return reinterpret_cast<const Fake*>(texture)->device;
    }
    bool Holds(const Texture* texture) const override { return !freedByDisplay.count(texture); }
    void Release(Texture* texture) override {
        calls.push_back("release " + Of(texture).path);
        // The record is marked, not erased, so a test can still read its path after the release.
        Of(texture).released = true;
    }

    static Fake& Of(Texture* texture) { return *reinterpret_cast<Fake*>(texture); }

    std::set<std::string> missing;
    std::set<const Texture*> freedByDisplay;  // the display's end freed them: no longer to touch
    std::vector<std::string> calls;
    std::deque<Fake> fakes;  // stable addresses
};

class PortraitTest : public ::testing::Test {
protected:
    void SetUp() override { SetPortraitTextures(&textures); }
    void TearDown() override {
        // This has to come before the double is removed, because releasing a slot calls into it. A
        // slot left filled would also carry a pointer into this test's records over to the next
        // test.
        ReleasePortraits();
        SetPortraitTextures(nullptr);
    }

    Person PersonWithPicture(std::int32_t id, std::int32_t picture) {
        Person person{};
        person.personId = id;
        person.pictureNumber = picture;
        return person;
    }

    RecordingTextures textures;
};

TEST_F(PortraitTest, ALoadedPictureIsRestoredNotCreatedAgain) {
    const Person person = PersonWithPicture(12, 345);
    Texture** slot = person.Portrait(true);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(*slot, nullptr);
    EXPECT_EQ(RecordingTextures::Of(*slot).path, "Graphics\\People\\pic345.png");
    EXPECT_EQ(RecordingTextures::Of(*slot).flags, kHiResPortraitFlags);

    EXPECT_EQ(person.Portrait(true), slot) << "the same cache slot every time";
    EXPECT_EQ(RecordingTextures::Of(*slot).restores, 1);
    EXPECT_EQ(textures.calls, (std::vector<std::string>{"create Graphics\\People\\pic345.png",
                                                        "restore Graphics\\People\\pic345.png"}));
}

TEST_F(PortraitTest, PictureNumberZeroLoadsTheNoPicturePortrait) {
    const Person person = PersonWithPicture(3, 0);
    Texture** slot = person.Portrait(false);
    ASSERT_NE(*slot, nullptr);
    EXPECT_EQ(RecordingTextures::Of(*slot).path, "Graphics\\People\\pic20000.png");
    // Asking with false gives flags of 0, where true gives kHiResPortraitFlags.
    EXPECT_EQ(RecordingTextures::Of(*slot).flags, 0u);
    EXPECT_EQ(textures.calls.size(), 1u) << "no attempt at pic0";
    EXPECT_EQ(person.pictureNumber, 0) << "the shared record is not changed by a display";
}

TEST_F(PortraitTest, APictureThatFailsToLoadFallsBackToTheNoPicturePortraitOnce) {
    textures.missing.insert("Graphics\\People\\pic77.png");
    const Person person = PersonWithPicture(5, 77);
    Texture** slot = person.Portrait(false);
    ASSERT_NE(*slot, nullptr);
    EXPECT_EQ(RecordingTextures::Of(*slot).path, "Graphics\\People\\pic20000.png");
    // pic77 was asked for first and so is the front record; the fallback went into the same slot
    // after it.
    EXPECT_TRUE(textures.fakes.front().released) << "the failed texture is not kept";
    EXPECT_EQ(person.pictureNumber, 77);

    textures.calls.clear();
    person.Portrait(false);
    EXPECT_EQ(textures.calls, (std::vector<std::string>{"restore Graphics\\People\\pic20000.png"}))
        << "later calls keep the fallback";
}

TEST_F(PortraitTest, NoFurtherAttemptWhenEvenTheNoPicturePortraitIsMissing) {
    textures.missing.insert("Graphics\\People\\pic20000.png");
    const Person person = PersonWithPicture(6, 20000);
    Texture** slot = person.Portrait(false);
    ASSERT_NE(*slot, nullptr);
    // The slot holds a texture that has no device texture, so a filled slot alone does not prove
    // that a picture was loaded.
    EXPECT_FALSE(textures.HasDeviceTexture(*slot));
    EXPECT_EQ(textures.calls, (std::vector<std::string>{"create Graphics\\People\\pic20000.png"}));
}

// The display frees every texture when a game's screens or the program end; the persons (freed
// later, with the World) must not restore or release what it freed.
TEST_F(PortraitTest, APortraitTheDisplayFreedIsForgottenNotRestoredOrReleased) {
    const Person person = PersonWithPicture(4, 345);
    Texture** slot = person.Portrait(false);
    // From here Holds answers false for this texture, although the slot still points at it.
    textures.freedByDisplay.insert(*slot);
    textures.calls.clear();

    EXPECT_EQ(person.Portrait(false), slot);
    EXPECT_EQ(textures.calls, (std::vector<std::string>{"create Graphics\\People\\pic345.png"}))
        << "made afresh, the freed one untouched";
    // The slot now holds the second texture, which has to be marked as freed as well before the
    // release.
    textures.freedByDisplay.insert(*slot);
    textures.calls.clear();
    ReleasePortraits();
    EXPECT_TRUE(textures.calls.empty()) << "nothing freed twice";
    EXPECT_EQ(*slot, nullptr);
}

TEST_F(PortraitTest, AnIdOutsideTheCacheHasNoSlot) {
    // The ids just outside 0..kPersonCount - 1; the last valid one is tried below.
    for (std::int32_t id : {-1, kPersonCount}) {
        const Person person = PersonWithPicture(id, 345);
        EXPECT_EQ(person.Portrait(false), nullptr) << id;
    }
    EXPECT_TRUE(textures.calls.empty());
    EXPECT_NE(PersonWithPicture(kPersonCount - 1, 345).Portrait(false), nullptr);
}

TEST_F(PortraitTest, ReleasingTheCacheReleasesEveryTextureAndLoadsAfresh) {
    const Person a = PersonWithPicture(1, 10);
    const Person b = PersonWithPicture(2, 11);
    Texture** slotA = a.Portrait(false);
    b.Portrait(false);

    ReleasePortraits();
    // The slot itself stays usable after the release; only the pointer inside it is cleared.
    EXPECT_EQ(*slotA, nullptr);
    EXPECT_TRUE(textures.fakes[0].released);
    EXPECT_TRUE(textures.fakes[1].released);

    a.Portrait(false);
    EXPECT_EQ(textures.calls.back(), "create Graphics\\People\\pic10.png");
}

}  // namespace
}  // namespace vt
