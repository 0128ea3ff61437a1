#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace quillon {

// The base of every error the system raises; what() is the text shown to the user.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A file could not be read or written.
class FileError : public Error {
public:
    using Error::Error;
};

// A text or file could not be parsed; offset is the byte position of the fault (or -1).
class ParseError : public Error {
public:
    ParseError(const std::string& message, std::ptrdiff_t offset)
        : Error(message), m_offset(offset) {}
    std::ptrdiff_t offset() const { return m_offset; }

private:
    std::ptrdiff_t m_offset;
};

// A text could not be converted between character encodings.
class EncodingError : public Error {
public:
    using Error::Error;
};

} // namespace quillon
