#pragma once

#include <array>
#include <cstddef>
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

    // Holds text itself, which must live until the program ends (a text that InternText or
    // SharedTexts::Intern returned): no look-up of its copy.
    static SharedText OfShared(const std::string& text) {
        SharedText held;
        if (!text.empty())
            held.m_text = &text;
        return held;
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

// A fixed number of texts that go together (the identifier and caption of a property, the source
// of a default), held as a pointer to one shared copy of the whole record: the same rules as for
// SharedText, at the cost of one pointer for all N texts.
template <std::size_t N> class SharedTexts {
public:
    using Record = std::array<std::string, N>;
    using Views = std::array<std::string_view, N>;

    SharedTexts() = default;
    explicit SharedTexts(const Views& texts) : m_record(&Intern(texts)) {}

    // Holds a record that Intern returned (one that lives to the end of the program).
    static SharedTexts OfInterned(const Record& interned) {
        SharedTexts held;
        held.m_record = &interned;
        return held;
    }

    // Holds texts from now on; an equal record keeps the copy already held.
    SharedTexts& operator=(const Views& texts) {
        if (!Holds(texts))
            m_record = &Intern(texts);
        return *this;
    }

    // The text at index.
    const std::string& operator[](std::size_t index) const { return (*m_record)[index]; }

    // The one copy of the record; lives until the program ends, safe from several threads.
    static const Record& Intern(const Views& texts);

private:
    bool Holds(const Views& texts) const {
        for (std::size_t i = 0; i < N; ++i)
            if ((*m_record)[i] != texts[i])
                return false;
        return true;
    }

    // The record of empty texts that default holders point to; made on first use, so holders
    // made while other statics are constructed are valid too.
    static const Record& EmptyRecord() {
        static const Record empty;
        return empty;
    }

    const Record* m_record = &EmptyRecord();
};

extern template class SharedTexts<1>;
extern template class SharedTexts<2>;
extern template class SharedTexts<3>;

} // namespace quillon
