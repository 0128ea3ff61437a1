#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// A list of text lines kept in one buffer: reading a large text into lines costs two allocations
// instead of one per line. Lines are read as string views that stay valid until the list changes.
class TextLines {
public:
    TextLines() = default;
    TextLines(std::initializer_list<std::string_view> lines);
    explicit TextLines(const std::vector<std::string>& lines);
    TextLines(const TextLines&) = default;
    TextLines& operator=(const TextLines&) = default;
    // Moving leaves the source empty, with a stamp of its own.
    TextLines(TextLines&& other) noexcept;
    TextLines& operator=(TextLines&& other) noexcept;

    // Replaces the lines with those of text, split at CR, LF or CR LF (a final line break adds no
    // empty line).
    void AssignText(std::string text);

    void push_back(std::string_view line);
    void clear();
    std::size_t size() const { return m_spans.size(); }
    bool empty() const { return m_spans.empty(); }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(m_text).substr(m_spans[i].first, m_spans[i].second);
    }

    // A number that changes whenever the lines change: lists with equal stamps hold equal lines,
    // so an index built from the lines stays valid while the stamp does.
    std::uint64_t Stamp() const { return m_stamp; }

    // The lines as separate strings.
    std::vector<std::string> ToVector() const;

    class const_iterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        const_iterator(const TextLines* lines, std::size_t i) : m_lines(lines), m_i(i) {}
        std::string_view operator*() const { return (*m_lines)[m_i]; }
        const_iterator& operator++() {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }

    private:
        const TextLines* m_lines;
        std::size_t m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    bool operator==(const TextLines& other) const;
    bool operator==(const std::vector<std::string>& other) const;

private:
    std::string m_text;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_spans; // offset, length
    std::uint64_t m_stamp = 0;

    void Changed();
};

} // namespace quillon
