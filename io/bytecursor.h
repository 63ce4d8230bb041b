#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace io {

// Gives a cursor the bytes of a file it does not hold in memory.
class ByteSource {
public:
    // Bytes of the file from offset on: at least one when offset lies before
    // the file's end, none when the file ends there. They stay valid until
    // the next call.
    virtual std::span<const unsigned char> bytesFrom(std::uint64_t offset) = 0;

protected:
    ~ByteSource() = default;
};

// Little-endian reads over the bytes of one file. Every read names its
// width; bytes past the end of the file read as 0, so no read can leave the
// bytes and a short file simply yields zeros. The bytes are either all in
// memory or fetched from a source as the reads reach them, so that a skip
// costs nothing however far it goes.
class ByteCursor {
public:
    ByteCursor(const unsigned char* data, std::size_t size)
        : m_held(data), m_heldSize(data ? size : 0), m_size(m_heldSize)
    {
    }
    // A file of size bytes that source supplies.
    ByteCursor(std::uint64_t size, ByteSource& source) : m_size(size), m_source(&source) {}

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
    // The file's length in bytes.
    std::uint64_t size() const { return m_size; }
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
    unsigned char byteAt(std::uint64_t offset)
    {
        // Below m_heldFrom the difference wraps round to a large value.
        if (offset - m_heldFrom < m_heldSize)
            return m_held[offset - m_heldFrom];
        return fetch(offset);
    }
    unsigned char fetch(std::uint64_t offset)
    {
        if (offset >= m_size || m_source == nullptr)
            return 0;
        const std::span<const unsigned char> bytes = m_source->bytesFrom(offset);
        if (bytes.empty()) {
            m_size = offset; // the file ended sooner than it said
            return 0;
        }
        m_held = bytes.data();
        m_heldFrom = offset;
        // A file that grew since it was measured is read to the old length.
        m_heldSize = bytes.size() < m_size - offset ? bytes.size() : m_size - offset;
        return m_held[0];
    }

    const unsigned char* m_held = nullptr; // the bytes at hand, from offset m_heldFrom
    std::uint64_t m_heldFrom = 0;
    std::uint64_t m_heldSize = 0;
    std::uint64_t m_size;
    ByteSource* m_source = nullptr; // not owned; none when every byte is held
    std::uint64_t m_position = 0;
};

} // namespace io
