#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace vexa {

// Little-endian reads over a byte buffer it does not own. Every read names
// its width; bytes past the end of the buffer read as 0, so no read can
// leave the buffer and a short file simply yields zeros.
class ByteCursor {
public:
    ByteCursor(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
    std::int8_t i8() { return static_cast<std::int8_t>(take(1)); }
    std::int16_t i16() { return static_cast<std::int16_t>(take(2)); }
    std::int32_t i32() { return static_cast<std::int32_t>(take(4)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
    std::uint64_t u64() { return take(8); }
    float f32() { return std::bit_cast<float>(static_cast<std::uint32_t>(take(4))); }
    double f64() { return std::bit_cast<double>(take(8)); }

    // Passes over count bytes without looking at them.
    void skip(std::uint64_t count)
    {
        m_position = count > ~std::uint64_t{0} - m_position ? ~std::uint64_t{0} : m_position + count;
    }

    // Offset of the next unread byte; may lie past the end after a skip.
    std::uint64_t position() const { return m_position; }
    // True when every further read can only give zeros.
    bool atEnd() const { return m_position >= m_size; }

private:
    // The next `width` bytes (at most 8) as a little-endian unsigned value.
    std::uint64_t take(int width)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            value |= std::uint64_t{byteAt(m_position)} << (8 * i);
            skip(1);
        }
        return value;
    }
    unsigned char byteAt(std::uint64_t offset) const
    {
        return offset < m_size ? m_data[offset] : 0;
    }

    const unsigned char* m_data;
    std::size_t m_size;
    std::uint64_t m_position = 0;
};

} // namespace vexa
