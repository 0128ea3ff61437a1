#include "util/SharedText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace quillon;

TEST(SharedText, EqualTextsShareOneCopyThatOutlivesItsHolders) {
    const std::string* first;
    {
        std::string built = std::string("Crop") + "Yield";
        SharedText a(built);
        first = &a.Str();
        built = "changed";
        EXPECT_EQ("CropYield", a.Str());
    }
    SharedText b("CropYield");
    EXPECT_EQ(first, &b.Str());
    EXPECT_EQ("CropYield", *first);

    SharedText c("cropyield");
    EXPECT_NE(&b.Str(), &c.Str());
    EXPECT_EQ("cropyield", c.Str());

    // Assigning changes only the holder assigned to.
    SharedText d = b;
    d = "Other";
    EXPECT_EQ("CropYield", b.Str());
    EXPECT_EQ("Other", d.Str());
    d = "";
    EXPECT_TRUE(d.Empty());
    EXPECT_TRUE(SharedText().Empty());
    EXPECT_EQ(&SharedText().Str(), &d.Str());

    // A text with a zero byte is kept whole.
    SharedText z(std::string_view("a\0b", 3));
    EXPECT_EQ(3u, z.Str().size());
}

TEST(SharedText, ThreadsAskingAtOnceGetTheSameCopies) {
    constexpr int kThreads = 4;
    constexpr int kTexts = 2000;
    std::vector<std::vector<const std::string*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kTexts; ++i)
                seen[t].push_back(&InternText("shared text " + std::to_string(i)));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kTexts; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ("shared text " + std::to_string(i), *seen[0][i]);
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(seen[0][i], seen[t][i]);
    }
}

TEST(SharedTexts, RecordsAreSharedWholeAndToldApartByEveryText) {
    SharedTexts<3> a({"7.4", "C", "wheat"});
    SharedTexts<3> b({"7.4", "C", "wheat"});
    EXPECT_EQ(&a[0], &b[0]);
    EXPECT_EQ("wheat", b[2]);

    struct Case {
        std::array<std::string_view, 3> texts;
    } cases[] = {
        {{"7.4", "C", "wheat "}},
        {{"7.4", "", "wheat"}},
        {{"", "7.4", "wheat"}},
        // Where one text ends and the next begins matters.
        {{"7.4C", "", "wheat"}},
        {{"7.", "4C", "wheat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.texts[0]) + "|" + std::string(c.texts[1]) + "|" +
                     std::string(c.texts[2]));
        SharedTexts<3> other(c.texts);
        EXPECT_NE(&a[0], &other[0]);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(c.texts[i], other[i]);
    }

    // Assigning changes only the holder assigned to; all empty is the default record.
    b = {b[0], "T", b[2]};
    EXPECT_EQ("C", a[1]);
    EXPECT_EQ("T", b[1]);
    EXPECT_EQ("7.4", b[0]);
    b = {"", "", ""};
    EXPECT_EQ(&SharedTexts<3>()[0], &b[0]);
}

// Texts asked for again from the same place are found quickly by where they lie; a different
// text at that place must still get its own copy.
TEST(SharedText, ANewTextWhereAnotherLayIsItsOwn) {
    char buffer[] = "Yield";
    const std::string& first = InternText(buffer);
    EXPECT_EQ(&first, &InternText(buffer));
    buffer[0] = 'F';
    EXPECT_EQ("Field", InternText(buffer));
    EXPECT_EQ("Yield", first);

    std::string ident = "Crop";
    std::string caption = "Yield";
    SharedTexts<2> before({ident, caption});
    ident[0] = 'D';
    SharedTexts<2> after({ident, caption});
    EXPECT_EQ("Drop", after[0]);
    EXPECT_EQ("Crop", before[0]);
    caption.resize(2);
    EXPECT_EQ("Yi", SharedTexts<2>({ident, caption})[1]);
}

// Texts made afresh for each question lie elsewhere each time and are found by their bytes;
// long texts alike at both ends but not in the middle are still told apart.
TEST(SharedTexts, FreshCopiesFindTheirRecordAndTextsAlikeAtTheEndsStayApart) {
    const std::string head = "Typical value for the whole chain, ";
    const std::string tail = " of the defaults document";
    std::vector<const std::string*> firsts;
    for (char middle : {'a', 'b', 'c'}) {
        std::string detail = head + middle + tail;
        firsts.push_back(&SharedTexts<3>::Intern({"12.5", "C", detail})[2]);
        EXPECT_EQ(detail, *firsts.back());
    }
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < firsts.size(); ++i) {
            auto fresh = std::make_unique<std::string>(head + char('a' + i) + tail);
            EXPECT_EQ(firsts[i], &SharedTexts<3>::Intern({"12.5", "C", *fresh})[2]) << i;
        }
}
