// Loading a large defaults document: the full load into the node tree against pugixml's bare
// parse of the same bytes.
#include "defaults/Defaults.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>

namespace {

// About 20 MB: 6 versions, each with 60 code lists of 250 rows, 40 lookups of 900 lines and
// 30 modules with 3 value sets of 20 properties.
const std::string& LargeDocument() {
    static const std::string doc = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<VYR>\r\n"
                        "<versions Lastmodification=\"20261215000000\">\r\n";
        for (int v = 0; v < 6; ++v) {
            s += "<version MinAppVersionMajor=\"1\" MinAppVersionMinor=\"0\" ident=\"20" +
                 std::to_string(10 + v) + "0101000000\">\r\n<References>";
            for (int r = 0; r < 200; ++r)
                s += "Reference " + std::to_string(r) + ", Annex V part C \\x3Bnote\\x3E\r\n";
            s += "</References>\r\n<maps>\r\n";
            for (int m = 0; m < 60; ++m) {
                s += "<map ident=\"List" + std::to_string(m) +
                     "\" subcols=\"code,EUnion,FuelEF,Comment\">";
                for (int r = 0; r < 250; ++r)
                    s += "6431970E-35A6-4F45-AE42-" + std::to_string(100000000000 + r) +
                         "=|Item number " + std::to_string(r) + " (C\xF4te)|C" + std::to_string(r) +
                         "|1|0.0831|Some longer comment text\r\n";
                s += "</map>\r\n";
            }
            s += "</maps>\r\n<lookups>\r\n";
            for (int l = 0; l < 40; ++l) {
                s += "<lookup ident=\"Lookup" + std::to_string(l) +
                     "\" FilterLists=\"List1,List2\">";
                for (int r = 0; r < 900; ++r)
                    s += std::to_string(r % 300) + "," + std::to_string(r / 300) + ";*," +
                         std::to_string(r) + "=" + std::to_string(r * 0.37) + "|" +
                         std::to_string(r % 200) + "|detail\r\n";
                s += "</lookup>\r\n";
            }
            s += "</lookups>\r\n<modules>\r\n";
            for (int m = 0; m < 30; ++m) {
                s += "<module ident=\"Module" + std::to_string(m) + "\">";
                for (int n = 1; n <= 3; ++n) {
                    s += "<values ident=\"" + std::to_string(n) + "\">";
                    for (int p = 0; p < 20; ++p) {
                        s += "<prop ident=\"Prop" + std::to_string(p) + "\">";
                        for (int r = 0; r < 20; ++r)
                            s += std::to_string(r) + ",*,3=" + std::to_string(r * 1.5) +
                                 "|T|3|typical value\r\n";
                        s += "</prop>";
                    }
                    s += "</values>";
                }
                s += "</module>\r\n";
            }
            s += "</modules>\r\n<chains modules=\"FuelChain1,CropProduction1,FeedstockTrans\">";
            for (int c = 0; c < 200; ++c)
                s += std::to_string(c % 20) + ",-1," + std::to_string(c) + ",*=1:0,1,2\r\n";
            s += "</chains>\r\n</version>\r\n";
        }
        s += "</versions>\r\n</VYR>\r\n";
        return s;
    }();
    return doc;
}

void BM_BareParse(benchmark::State& state) {
    const std::string& bytes = LargeDocument();
    for (auto _ : state) {
        pugi::xml_document doc;
        auto res =
            doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_latin1);
        benchmark::DoNotOptimize(res);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}

void BM_FullLoad(benchmark::State& state) {
    const std::string& bytes = LargeDocument();
    for (auto _ : state) {
        quillon::TDefDefaults defaults("bench.xml");
        defaults.LoadFromXmlText(bytes);
        benchmark::DoNotOptimize(defaults.Versions().Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
