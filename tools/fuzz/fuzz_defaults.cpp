// libFuzzer target: the defaults reader must never crash or hang on any bytes.
#include "defaults/Defaults.h"
#include "util/Error.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillon::TDefDefaults defaults("fuzz.xml");
    try {
        defaults.LoadFromXmlText(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const quillon::Error&) {
        return 0;
    }
    // Exercise the queries on whatever was read.
    quillon::TDefVersions& versions = defaults.Versions();
    for (int i = 0; i < versions.Count(); ++i) {
        quillon::TDefVersion* v = versions.VersionByIndex(i);
        (void)v->MethodologyPeriod();
        (void)v->VersionDate();
        (void)v->ReferenceText(1);
        for (int m = 0; m < v->Maps().Count(); ++m) {
            quillon::TDefMap* map = v->Maps().Map(m);
            for (int r = 0; r < map->Count() && r < 50; ++r)
                (void)map->Cell(r, r % 4 - 1);
        }
        auto& chains = v->Chains();
        for (int c = 0; c < static_cast<int>(chains.Lines.size()) && c < 50; ++c)
            (void)chains.ChainLine(c, ";");
        (void)chains.FindChains(-1, -1, -1, -1);
    }
    (void)versions.VersionForDate(40000);
    return 0;
}
