#pragma once

#include "model/elements/ElementKinds.h"
#include "model/elements/TElement.h"
#include "model/elements/TVYRArray.h"
#include "model/properties/TVYRList.h"
#include "model/properties/TVYRString.h"
#include "model/properties/TVYRfloat.h"

namespace quillon::testing {

// A fuel chain head with the chain's choices.
class TestHead : public TElement {
public:
    int GetKind() const override { return kKindFuelChain1; }
    void CreateProperties() override {
        Add<TvyrCountry>("Country of origin", "CountryOrigin");
        Add<TvyrFuelTypeProduced>("Fuel type", "FuelTypeProduced");
        Add<TvyrFeedstockType>("Feedstock", "FeedstockType");
    }
};

// A process module whose emissions and factors the test sets; kind 8 (crop production) unless
// told otherwise, with a yield, a list choice, a text and a table of fertilisers.
class TestModule : public TElement {
public:
    int GetKind() const override { return kind; }
    void CreateProperties() override {
        yield = Add<TVYRfloat>("Yield", "CropYield", 3);
        fuel = Add<TvyrFueltype>("Fuel", "Fuel");
        note = Add<TVYRString>("Note", "Note");
        fertilisers = AddArray("Fertilisers", *FindRowClass("Fertiliser"));
    }
    long double GetModuleEmissions() override { return emissions; }
    long double GetYield() override { return yieldFactor; }
    long double GetAllocationFactor() override { return allocation; }

    int kind = 8;
    long double emissions = 0;
    long double yieldFactor = 1;
    long double allocation = 1;
    TVYRfloat* yield = nullptr;
    TvyrFueltype* fuel = nullptr;
    TVYRString* note = nullptr;
    TVYRArray* fertilisers = nullptr;
};

// A fertiliser row with a type and an amount.
class TestFertiliser : public TvyrFertiliser {
public:
    TestFertiliser(const RowClassInfo& info, TVYRElement* owner) : TvyrFertiliser(info, owner) {}
    void CreateProperties() override {
        Add<TVYRString>("Type", "FertType");
        Add<TVYRfloat>("Amount", "FertAmount", 3);
    }
};

// Registers the test classes for kinds 5, 8 and 16 and the fertiliser row.
inline void RegisterTestClasses() {
    RegisterElementClass(kKindFuelChain1, [] { return std::make_unique<TestHead>(); });
    RegisterElementClass(8, [] { return std::make_unique<TestModule>(); });
    RegisterElementClass(16, [] {
        auto m = std::make_unique<TestModule>();
        m->kind = 16;
        return m;
    });
    FindRowClass("Fertiliser")->create = [](TVYRElement* owner) {
        return std::make_unique<TestFertiliser>(*FindRowClass("Fertiliser"), owner);
    };
}

} // namespace quillon::testing
