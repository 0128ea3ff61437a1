#pragma once

#include <string>
#include <string_view>

namespace quillon {

// The one copy of a text that every holder of an equal text shares; it lives until the program
// ends, so the reference stays valid after the holder that asked for it is gone. Safe to call
// from several threads.
const std::string& InternText(std::string_view text);

// A text held as a pointer to its shared copy: many objects that hold the same few texts (names
// of properties, texts of the defaults file) pay for each text once. Copying is a pointer copy.
class SharedText {
public:
    SharedText() = default;
    explicit SharedText(std::string_view text) : m_text(&InternText(text)) {}

    // Holds text from now on; an equal text keeps the copy already held.
    SharedText& operator=(std::string_view text) {
        if (text != *m_text)
            m_text = &InternText(text);
        return *this;
    }

    // The text.
    const std::string& Str() const { return *m_text; }

    // True for the empty text.
    bool Empty() const { return m_text->empty(); }

    // The empty text that default holders point to; constant-initialised, so holders made while
    // other statics are constructed are valid too.
    static const std::string kEmpty;

private:
    const std::string* m_text = &kEmpty;
};

} // namespace quillon
