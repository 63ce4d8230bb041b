#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vxpfixture {

// Appends little-endian values to a byte buffer.
class ByteWriter {
public:
    void u8(std::uint8_t v) { m_bytes.push_back(v); }
    void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
    void i16(std::int16_t v) { put(static_cast<std::uint16_t>(v), 2); }
    void i32(std::int32_t v) { put(static_cast<std::uint32_t>(v), 4); }
    void u32(std::uint32_t v) { put(v, 4); }
    void u64(std::uint64_t v) { put(v, 8); }
    void f32(float v) { put(std::bit_cast<std::uint32_t>(v), 4); }
    void f64(double v) { put(std::bit_cast<std::uint64_t>(v), 8); }
    // text as it is, cut or padded with `pad` to exactly `width` bytes
    void text(const std::string& text, std::size_t width, char pad = ' ')
    {
        for (std::size_t i = 0; i < width; ++i)
            u8(static_cast<std::uint8_t>(i < text.size() ? text[i] : pad));
    }
    void fill(std::size_t count, std::uint8_t byte) { m_bytes.insert(m_bytes.end(), count, byte); }
    void append(const std::vector<unsigned char>& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }

    std::size_t size() const { return m_bytes.size(); }
    const std::vector<unsigned char>& bytes() const { return m_bytes; }
    std::vector<unsigned char> take() { return std::move(m_bytes); }

private:
    void put(std::uint64_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<unsigned char> m_bytes;
};

} // namespace vxpfixture
