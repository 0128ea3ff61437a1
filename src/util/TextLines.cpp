#include "util/TextLines.h"

#include "util/Text.h"

#include <algorithm>
#include <atomic>

namespace quillon {
namespace {

// Stamps are unique over all lists, so a copy shares its source's stamp only while both hold the
// same lines. Stamp 0 belongs to every empty list that was never changed.
std::atomic<std::uint64_t> g_lastStamp{0};

} // namespace

TextLines::TextLines(TextLines&& other) noexcept
    : m_text(std::move(other.m_text)), m_spans(std::move(other.m_spans)), m_stamp(other.m_stamp) {
    other.clear();
}

TextLines& TextLines::operator=(TextLines&& other) noexcept {
    if (this != &other) {
        m_text = std::move(other.m_text);
        m_spans = std::move(other.m_spans);
        m_stamp = other.m_stamp;
        other.clear();
    }
    return *this;
}

void TextLines::Changed() {
    m_stamp = ++g_lastStamp;
}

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
    std::string_view all(m_text);
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t brk = std::min(FindLineBreak(all, start), all.size());
        m_spans.emplace_back(static_cast<std::uint32_t>(start),
                             static_cast<std::uint32_t>(brk - start));
        start = brk + (all.substr(brk, 2) == "\r\n" ? 2 : 1);
    }
    Changed();
}

void TextLines::push_back(std::string_view line) {
    m_spans.emplace_back(static_cast<std::uint32_t>(m_text.size()),
                         static_cast<std::uint32_t>(line.size()));
    m_text.append(line);
    Changed();
}

void TextLines::clear() {
    m_text.clear();
    m_spans.clear();
    Changed();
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
