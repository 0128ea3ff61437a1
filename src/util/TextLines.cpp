#include "util/TextLines.h"

namespace quillon {

TextLines::TextLines(std::initializer_list<std::string_view> lines) {
    for (auto line : lines)
        push_back(line);
}

TextLines::TextLines(const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        push_back(line);
}

void TextLines::AssignText(std::string text) {
    m_text = std::move(text);
    m_spans.clear();
    const char* base = m_text.data();
    const char* p = base;
    const char* end = p + m_text.size();
    while (p < end) {
        const char* start = p;
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        m_spans.emplace_back(static_cast<std::uint32_t>(start - base),
                             static_cast<std::uint32_t>(p - start));
        if (p < end) {
            if (*p == '\r' && p + 1 < end && p[1] == '\n')
                ++p;
            ++p;
        }
    }
}

void TextLines::push_back(std::string_view line) {
    m_spans.emplace_back(static_cast<std::uint32_t>(m_text.size()),
                         static_cast<std::uint32_t>(line.size()));
    m_text.append(line);
}

void TextLines::clear() {
    m_text.clear();
    m_spans.clear();
}

std::vector<std::string> TextLines::ToVector() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (auto line : *this)
        out.emplace_back(line);
    return out;
}

bool TextLines::operator==(const TextLines& other) const {
    if (size() != other.size())
        return false;
    for (std::size_t i = 0; i < size(); ++i)
        if ((*this)[i] != other[i])
            return false;
    return true;
}

bool TextLines::operator==(const std::vector<std::string>& other) const {
    if (size() != other.size())
        return false;
    for (std::size_t i = 0; i < size(); ++i)
        if ((*this)[i] != other[i])
            return false;
    return true;
}

} // namespace quillon
