#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::cli {

// JSON written as it is produced, for documents too large to be built first: members and
// elements one a line, indented by two spaces a level, "{}" and "[]" for empty containers,
// strings in UTF-8 with only quotes, backslashes and control characters escaped, floating
// numbers in the shortest form that reads back the same (a whole one as "1.0", one that is not
// finite as null). The text goes to the sink in pieces of about 64 KiB; Finish ends it.
class JsonWriter {
public:
    using Sink = std::function<void(std::string_view)>;

    explicit JsonWriter(Sink sink);

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The name of the next member of the open object.
    JsonWriter& Key(std::string_view key);
    // Throws Error when the text is not valid UTF-8.
    void String(std::string_view text);
    void Float(double value);
    void Integer(long long value);
    void Boolean(bool value);
    void Null();
    // An array of strings.
    void Strings(const std::vector<std::string>& texts);
    // Ends the text with a line break and hands the rest of it to the sink.
    void Finish();

private:
    // The comma after the previous member or element, and the new line of the next.
    void NextMember();
    void BeforeValue();
    void NewLine();
    void AfterValue();
    void End(char bracket);
    void Flush();

    Sink m_sink;
    std::string m_buffer;
    // The open containers, innermost last: whether each is still empty.
    std::vector<bool> m_levels;
    bool m_afterKey = false;
};

} // namespace quillon::cli
