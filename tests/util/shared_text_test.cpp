#include "util/SharedText.h"

#include <gtest/gtest.h>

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
