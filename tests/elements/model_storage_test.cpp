#include "ProjectFixture.h"
#include "model/elements/ProjectFile.h"
#include "util/ObjectPool.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillon;
using namespace quillon::testing;

namespace {

// Under the memory checker the model's objects come from operator new, which checks them.
constexpr const char* kNotPooled = "the model's objects come from operator new in this build";

TEST(ModelStorage, AnObjectFreedThroughItsBaseReturnsItsBlockToTheClassOfItsOwnSize) {
    if (!ModelStorage::kPooled)
        GTEST_SKIP() << kNotPooled;
    RegisterProjectTestClasses();
    struct Case {
        const char* what;
        std::size_t size;
        // Makes the object, frees it through a pointer to its base and returns its address.
        std::function<void*()> makeAndFree;
    };
    const Case cases[] = {
        {"a property with unit", sizeof(TVYRfloatWithUnit),
         [] {
             std::unique_ptr<TVYRProperty> p = std::make_unique<TVYRfloatWithUnit>(
                 nullptr, "Crop yield", "CropYield", 3, "",
                 "0.1:", &TVYRUnit::Create<TVYRUnitMassPerArea>);
             void* block = p.get();
             p.reset();
             return block;
         }},
        {"a module", sizeof(UnitModule),
         [] {
             std::unique_ptr<TElement> m = TElement::CreateRoot<UnitModule>(DefaultsMode::None);
             void* block = m.get();
             m.reset();
             return block;
         }},
    };
    static_assert(sizeof(TVYRfloatWithUnit) > sizeof(TVYRProperty) + 8);
    static_assert(sizeof(UnitModule) > sizeof(TElement) + 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        void* freed = c.makeAndFree();
        // Freed by the size of the base, the block would sit in a class of smaller blocks.
        void* next = ModelStorage::Allocate(c.size);
        EXPECT_EQ(next, freed);
        ModelStorage::Free(next, c.size);
    }
}

TEST(ModelStorage, ReadingAndClosingAProjectAgainAndAgainReusesItsBlocks) {
    if (!ModelStorage::kPooled)
        GTEST_SKIP() << kNotPooled;
    RegisterProjectTestClasses();
    TDefDefaults defaults;
    defaults.LoadFromFile(std::string(QUILLON_DATA_DIR) + "/defaults.xml");
    ProjectReadOptions options;
    options.defaults = &defaults;
    std::size_t carved = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const std::size_t before = ModelStorage::CarvedBytes();
        auto project =
            ReadProjectFile(std::string(QUILLON_DATA_DIR) + "/examples/uk-2022.ulx", "", options);
        ASSERT_TRUE(project);
        if (round == 0) {
            EXPECT_GT(ModelStorage::CarvedBytes(), before) << "the project lives in the pool";
        }
        project.reset();
        if (round == 0)
            carved = ModelStorage::CarvedBytes();
        else
            EXPECT_EQ(ModelStorage::CarvedBytes(), carved) << "every block came from a free list";
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define CHECKED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CHECKED_BUILD 1
#endif
#endif

#ifdef CHECKED_BUILD
TEST(ModelStorage, UnderTheAddressCheckerAFreedPropertyIsStillCaught) {
    EXPECT_FALSE(ModelStorage::kPooled);
    EXPECT_DEATH(
        {
            auto* p = new TVYRString(nullptr, "Note", "Note");
            delete p;
            [[maybe_unused]] volatile bool isDefault = p->IsDefault();
        },
        "heap-use-after-free");
}
#endif

} // namespace
