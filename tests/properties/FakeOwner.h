#pragma once

#include "model/properties/PropertyOwner.h"

#include <map>
#include <vector>

namespace quillon::testing {

// An element stand-in: a defaults version, a scheme and physical factors set by the test.
class FakeOwner : public PropertyOwner {
public:
    TDefVersion* GetDefaultsVersion() const override { return version; }
    long double GetConversionFactor(int kind, long double fallback) override {
        kindsAsked.push_back(kind);
        auto it = factors.find(kind);
        return it == factors.end() ? fallback : it->second;
    }
    void SetModified() override { ++modifiedCount; }
    SchemeCode GetScheme() const override { return SchemeOfNumber(scheme); }
    int FillCodeList(TDefVersion&, const std::string& mapIdent, const ItemFilter& filter,
                     ChoiceList& list) override {
        list = choices;
        lastMapIdent = mapIdent;
        lastItemFilter = filter;
        return static_cast<int>(list.size());
    }

    TDefValues* FindDefaultsFor(TDefVersion&) override { return values; }
    bool ReadDefaultCell(TDefVersion&, const TFilterGUID& filter, TDefProperty& defaults,
                         const std::string& ident, std::string& text) override {
        lastFilter = filter;
        lastDefaults = &defaults;
        text = cell;
        return found;
    }

    TDefVersion* version = nullptr;
    TDefValues* values = nullptr;
    std::string cell;
    bool found = false;
    TFilterGUID lastFilter;
    TDefProperty* lastDefaults = nullptr;
    int scheme = 0;
    std::map<int, long double> factors;
    std::vector<int> kindsAsked;
    int modifiedCount = 0;
    ChoiceList choices;
    std::string lastMapIdent;
    ItemFilter lastItemFilter;
};

} // namespace quillon::testing
