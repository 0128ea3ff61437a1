#include "update/CptoZip.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <thread>

namespace quillon {
namespace {

using test::TempDir;

// Pumps the component's calls on this thread until the background save has reported its end.
void PumpUntilDone(TCptoZip& zip, const bool& done) {
    for (int i = 0; i < 2000 && !done; ++i)
        zip.CheckSynchronize(std::chrono::milliseconds(10));
}

TEST(CptoZip, BackgroundSaveDeliversEventsOnTheOwnersThread) {
    TempDir dir;
    test::WriteBytes(dir / "a.bin", test::NoisyBytes(200000));
    test::WriteBytes(dir / "b.txt", "b");
    TCptoZip zip;
    zip.MultiThreaded = true;
    ASSERT_EQ(zip.AddFile(dir / "a.bin"), 0);
    ASSERT_EQ(zip.AddFile(dir / "b.txt"), 1);

    const auto owner = std::this_thread::get_id();
    std::vector<std::string> started;
    std::uint64_t lastProgress = 0;
    bool offThread = false, done = false;
    zip.OnCompressNewFile = [&](TZipFile&, TZipFileEntry& e) {
        offThread |= std::this_thread::get_id() != owner;
        started.push_back(e.Name());
    };
    zip.OnCompressing = [&](TZipFile&, TZipFileEntry&, std::uint64_t bytes) {
        offThread |= std::this_thread::get_id() != owner;
        lastProgress = bytes;
    };
    zip.OnSaveAsDone = [&] {
        offThread |= std::this_thread::get_id() != owner;
        done = true;
    };
    zip.SaveAs(dir / "bg.zip");
    EXPECT_THROW(zip.SaveAs(dir / "again.zip"), EZipFile);
    PumpUntilDone(zip, done);

    ASSERT_TRUE(done);
    EXPECT_FALSE(offThread);
    EXPECT_EQ(started, (std::vector<std::string>{"a.bin", "b.txt"}));
    EXPECT_EQ(lastProgress, 1u);
    EXPECT_EQ(zip.LastSaveError(), "");
    EXPECT_FALSE(zip.Busy());
    // The archive's own events are put back after the save.
    EXPECT_FALSE(zip.Zip().OnCompressing);
    EXPECT_EQ(test::Run("unzip -tq '" + (dir / "bg.zip") + "' > /dev/null"), 0);
}

TEST(CptoZip, FailedBackgroundSaveStillReportsItsEnd) {
    TempDir dir;
    test::WriteBytes(dir / "a.txt", "a");
    TCptoZip zip;
    zip.MultiThreaded = true;
    zip.AddFile(dir / "a.txt");
    bool done = false;
    zip.OnSaveAsDone = [&] { done = true; };
    zip.SaveAs(dir / "missing/bg.zip");
    PumpUntilDone(zip, done);
    EXPECT_TRUE(done);
    EXPECT_NE(zip.LastSaveError().find("No such file or directory"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing/bg.zip"));
}

TEST(CptoZip, DestroyingDuringABackgroundSaveDoesNotHang) {
    TempDir dir;
    test::WriteBytes(dir / "a.bin", test::NoisyBytes(500000));
    auto zip = std::make_unique<TCptoZip>();
    zip->MultiThreaded = true;
    zip->AddFile(dir / "a.bin");
    int calls = 0;
    zip->OnCompressing = [&](TZipFile&, TZipFileEntry&, std::uint64_t) { ++calls; };
    zip->SaveAs(dir / "bg.zip");
    zip.reset();
    EXPECT_EQ(calls, 0);
}

TEST(CptoZip, ExtractUsesTheComponentsEventsAndOpenReplacesTheArchive) {
    TempDir dir;
    test::WriteBytes(dir / "a.bin", test::NoisyBytes(100000));
    TCptoZip zip;
    zip.AddFile(dir / "a.bin");
    std::uint64_t compressed = 0;
    zip.OnCompressing = [&](TZipFile&, TZipFileEntry&, std::uint64_t n) { compressed = n; };
    zip.SaveAs(dir / "a.zip");
    EXPECT_EQ(compressed, 100000u);

    TCptoZip reader;
    reader.Open(dir / "a.zip");
    std::string newFile;
    std::uint64_t extracted = 0;
    reader.OnExtactingNewFile = [&](TZipFile&, TZipFileEntry& e) { newFile = e.Name(); };
    reader.OnExtracting = [&](TZipFile&, TZipFileEntry&, std::uint64_t n) { extracted = n; };
    std::filesystem::create_directory(dir / "out");
    reader.Extract(0, "", dir / "out");
    EXPECT_EQ(newFile, "a.bin");
    EXPECT_EQ(extracted, 100000u);
    reader.Clear();
    EXPECT_EQ(reader.Count(), 0);
}

} // namespace
} // namespace quillon
