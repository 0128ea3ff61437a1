// The streaming JSON writer gives byte for byte the text that building the document with the JSON
// library and dumping it with an indent of two gives, for the values that are easy to get wrong;
// the results written through it keep their layout where the examples do not reach.
#include "cli/JsonWriter.h"
#include "cli/ResultsOutput.h"
#include "util/Error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using quillon::cli::JsonWriter;
using Json = nlohmann::ordered_json;

namespace {

// Writes a value of the library's document through the writer, member by member.
void Write(const Json& value, JsonWriter& out) {
    switch (value.type()) {
    case Json::value_t::object:
        out.BeginObject();
        for (const auto& [key, member] : value.items()) {
            out.Key(key);
            Write(member, out);
        }
        out.EndObject();
        break;
    case Json::value_t::array:
        out.BeginArray();
        for (const Json& element : value)
            Write(element, out);
        out.EndArray();
        break;
    case Json::value_t::string:
        out.String(value.get_ref<const std::string&>());
        break;
    case Json::value_t::number_float:
        out.Float(value.get<double>());
        break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        out.Integer(value.get<long long>());
        break;
    case Json::value_t::boolean:
        out.Boolean(value.get<bool>());
        break;
    default:
        out.Null();
    }
}

std::string Streamed(const Json& value) {
    std::string text;
    JsonWriter out([&text](std::string_view piece) { text.append(piece); });
    Write(value, out);
    out.Finish();
    return text;
}

std::string Dumped(const Json& value) {
    return value.dump(2) + "\n";
}

} // namespace

TEST(JsonWriter, WritesTheBytesOfTheIndentedDump) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Json value;
    } cases[] = {
        {"whole floats keep a decimal point", Json::array({0.0, 1.0, -1.0, 100.0, 1e15, 1e16})},
        {"negative zero", -0.0},
        {"small and large exponents",
         Json::array({1e-7, 1e-5, 0.0001, 0.001, 1e21, 1e22, 1.5e300, 5e-324,
                      2.2250738585072014e-308, std::numeric_limits<double>::max(),
                      -std::numeric_limits<double>::min()})},
        {"digits at the edge of the precision",
         Json::array({123456789012345678.0, 0.1, 0.2 + 0.1, 1.0 / 3, 2.0 / 3, 1e23,
                      9007199254740993.0, 1327.2807274821469, 0.30000000000000004, 123.456e-10})},
        {"floats that are not finite are null", Json::array({std::nan(""), inf, -inf})},
        {"integers",
         Json::array({0, -1, 20230, std::numeric_limits<int>::max(),
                      std::numeric_limits<int>::min(), std::numeric_limits<long long>::max(),
                      std::numeric_limits<long long>::min()})},
        {"booleans and null", Json::array({true, false, nullptr})},
        {"strings escaped",
         Json::array({"", "plain", "quote \" and backslash \\", "slash / stays", "\b\f\n\r\t",
                      std::string("\x00\x01\x1f", 3), "delete \x7f stays", "path\\2023\\Jan"})},
        {"UTF-8 passes through", Json::array({"caf\xc3\xa9", "\xe2\x82\xac 10", "\xf0\x9f\x98\x80",
                                              "\xef\xbf\xbf", "\xf4\x8f\xbf\xbf", "m\xc2\xb3"})},
        {"empty containers",
         Json::array({Json::array(), Json::object(), Json::array({Json::object()}),
                      Json::object({{"a", Json::array()}, {"b", Json::object()}})})},
        {"empty top-level containers", Json::object()},
        {"nested members keep their order",
         Json{{"zeta", 1},
              {"alpha", {{"inner", Json::array({1.5, "x", nullptr})}, {"k", false}}},
              {"key with \"quote\"", "v"},
              {"", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Streamed(c.value), Dumped(c.value));
    }
    EXPECT_EQ(Streamed(Json::array()), "[]\n");
}

TEST(JsonWriter, EscapesAtEveryOffsetOfAPlainRunMatchTheDump) {
    // Plain text is passed over eight bytes at a time: a byte to escape must be found at either
    // end of such a word and of the text, in values and in names alike.
    const std::string specials[] = {"\"", "\\", "\n", "\t", std::string(1, '\0'), "\x1f",
                                    "\x7f", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"};
    const std::string plain = "abcdefghijklmnopqrstuvwx";
    Json texts = Json::array();
    Json names = Json::array();
    for (const std::string& special : specials) {
        for (std::size_t length = 0; length <= plain.size(); ++length) {
            for (std::size_t at = 0; at <= length; ++at) {
                std::string text = plain.substr(0, at) + special + plain.substr(at, length - at);
                texts.push_back(text);
                names.push_back(Json{{text, at}});
            }
        }
    }
    EXPECT_EQ(Streamed(texts), Dumped(texts));
    EXPECT_EQ(Streamed(names), Dumped(names));
}

TEST(JsonWriter, LiteralNamesThatNeedEscapesAreEscaped) {
    std::string text;
    JsonWriter out([&text](std::string_view piece) { text.append(piece); });
    out.BeginObject();
    out.Key("plain").Integer(1);
    out.Key("say \"hi\"").Integer(2);
    out.Key("tab\there").Integer(3);
    out.Key("caf\xc3\xa9").Integer(4);
    out.EndObject();
    out.Finish();
    EXPECT_EQ(text, "{\n  \"plain\": 1,\n  \"say \\\"hi\\\"\": 2,\n  \"tab\\there\": 3,\n"
                    "  \"caf\xc3\xa9\": 4\n}\n");
    JsonWriter refusing([](std::string_view) {});
    refusing.BeginObject();
    EXPECT_THROW(refusing.Key("caf\xe9"), quillon::Error);
}

TEST(JsonWriter, DeepNestingIsIndentedTwoSpacesALevel) {
    // Every level two blanks more, however deep.
    Json value = Json::array({1});
    for (int i = 0; i < 45; ++i)
        value = Json{{"level", value}};
    EXPECT_EQ(Streamed(value), Dumped(value));
}

TEST(JsonWriter, LiteralNamesAtEveryDepthMatchTheDump) {
    // A literal name is copied whole with its line break and indentation while they fit in the
    // bytes copied, and written the long way deeper down or when it is too long: each level holds
    // an empty and a full list of strings, names that just fit and just do not fit the room kept
    // for a name, and a long one, then the next level in a list.
    std::string text;
    JsonWriter out([&text](std::string_view piece) { text.append(piece); });
    Json expected = Json::object();
    Json* level = &expected;
    const int depth = 40;
    for (int i = 0; i < depth; ++i) {
        out.BeginObject();
        out.Key("depth").Integer(i);
        out.Key("none").Strings({});
        out.Key("some").Strings({"a", "b \"c\""});
        out.Key("twenty-eight characters long").Integer(28);
        out.Key("twenty-nine characters in all").Integer(29);
        out.Key("a name longer than the room kept for it").Boolean(true);
        out.Key("next").BeginArray();
        (*level)["depth"] = i;
        (*level)["none"] = Json::array();
        (*level)["some"] = Json::array({"a", "b \"c\""});
        (*level)["twenty-eight characters long"] = 28;
        (*level)["twenty-nine characters in all"] = 29;
        (*level)["a name longer than the room kept for it"] = true;
        (*level)["next"] = Json::array({Json::object()});
        level = &(*level)["next"][0];
    }
    out.Null();
    *level = nullptr;
    for (int i = 0; i < depth; ++i) {
        out.EndArray();
        out.EndObject();
    }
    out.Finish();
    EXPECT_EQ(text, Dumped(expected));
}

TEST(JsonWriter, FloatsOfEveryMagnitudeMatchTheDump) {
    // Random bit patterns cover every exponent, subnormals and both signs.
    std::mt19937_64 random(30);
    Json list = Json::array();
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        list.push_back(value);
    }
    ASSERT_EQ(Streamed(list), Dumped(list));
}

TEST(JsonWriter, RepeatedFloatsMatchTheDump) {
    // Floats that come again are written from what the writer keeps of them: more values than
    // it keeps, in random order, so that each place is taken by many values in turn.
    std::mt19937_64 random(256);
    std::vector<double> pool;
    for (int i = 0; i < 12000; ++i)
        pool.push_back(std::uniform_real_distribution<double>(-1e6, 1e6)(random));
    pool.push_back(0.0);
    pool.push_back(-0.0);
    Json list = Json::array();
    for (int i = 0; i < 60000; ++i)
        list.push_back(pool[random() % pool.size()]);
    ASSERT_EQ(Streamed(list), Dumped(list));
}

TEST(JsonWriter, WholeFloatsMatchTheDump) {
    // Whole numbers take a shorter way than other floats: every one near a power of two or ten,
    // where the digits or the library's choice of form change, and many between.
    Json list = Json::array();
    auto add = [&list](double value) {
        for (double v : {value, -value, value - 1, value + 1})
            list.push_back(v);
    };
    for (int k = 0; k <= 17; ++k)
        add(std::pow(10.0, k));
    for (int k = 0; k <= 60; ++k)
        add(std::ldexp(1.0, k));
    for (int i = 0; i <= 3000; ++i)
        list.push_back(static_cast<double>(i));
    std::mt19937_64 random(15);
    for (int i = 0; i < 20000; ++i)
        add(std::floor(std::pow(10.0, std::uniform_real_distribution<double>(0, 15.5)(random))));
    list.push_back(-0.0);
    ASSERT_EQ(Streamed(list), Dumped(list));
}

TEST(JsonWriter, LongDocumentsReachTheSinkInPieces) {
    Json list = Json::array();
    for (int i = 0; i < 20000; ++i)
        list.push_back({{"index", i}, {"text", "some words " + std::to_string(i)}});
    // A single text longer than a piece, with escapes at both ends.
    list.insert(list.begin() + 10000, "\t" + std::string(300000, 'x') + "\"");
    std::string text;
    int pieces = 0;
    JsonWriter out([&](std::string_view piece) {
        text.append(piece);
        ++pieces;
    });
    Write(list, out);
    out.Finish();
    EXPECT_EQ(text, Dumped(list));
    EXPECT_GT(pieces, 2);
}

TEST(JsonWriter, RefusesTextThatIsNotUtf8) {
    const char* cases[] = {
        "caf\xe9",              // a Latin-1 byte
        "\xc3",                 // cut short at the end
        "\xc3(",                // a lead byte without its continuation
        "\xc0\xaf",             // an overlong slash
        "\xe0\x80\xaf",         // an overlong three-byte form
        "\xed\xa0\x80",         // a surrogate
        "\xf4\x90\x80\x80",     // beyond U+10FFFF
        "\xf8\x88\x80\x80\x80", // a five-byte form
        "\x80",                 // a continuation byte alone
    };
    for (const char* text : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_THROW(static_cast<void>(Json(text).dump(2)), nlohmann::json::type_error);
        JsonWriter out([](std::string_view) {});
        EXPECT_THROW(out.String(text), quillon::Error);
        // Plain ASCII is passed over eight bytes at a time: the fault must be seen anywhere in
        // such a word and after it.
        const std::string plain = "abcdefghijklmnopq";
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            std::string longer = plain.substr(0, at) + text + plain.substr(at);
            EXPECT_THROW(out.String(longer), quillon::Error) << at;
        }
    }
}

TEST(ResultsJson, LoneHeadAndProjectWithoutChains) {
    // A head without modules has no terms and an empty module list; a project without chains
    // an empty chain list.
    quillon::ChainResult lone;
    lone.yearCode = 20230;
    lone.monthCode = 3;
    lone.caption = "Lone \"head\"";
    lone.path = "P\\2023";
    lone.quantity = 1000;
    lone.carbonIntensity = 0.5L;
    lone.methodologyPeriod = 2;
    lone.ghgReady = true;
    std::string text;
    quillon::cli::ResultsJsonWriter out([&text](std::string_view piece) { text.append(piece); });
    out.BeginProject("a.ulx");
    out.Chain(lone);
    out.EndProject();
    out.BeginProject("b.ulx");
    out.EndProject();
    out.Finish();
    EXPECT_EQ(text, R"({
  "projects": [
    {
      "file": "a.ulx",
      "chains": [
        {
          "year_code": 20230,
          "month_code": 3,
          "caption": "Lone \"head\"",
          "path": "P\\2023",
          "fuel_type": "",
          "feedstock": "",
          "country": "",
          "process": "",
          "quantity": 1000.0,
          "quantity_output": 0.0,
          "chain_total": 0.0,
          "carbon_intensity": 0.5,
          "ghg_saving": 0.0,
          "max_carbon_intensity": 0.0,
          "accuracy_level": 0,
          "methodology_period": 2,
          "ghg_ready": true,
          "biodiversity_ready": false,
          "cstock_ready": false,
          "red_ready": false,
          "terms": null,
          "warnings": [],
          "modules": []
        }
      ]
    },
    {
      "file": "b.ulx",
      "chains": []
    }
  ]
}
)");
}
