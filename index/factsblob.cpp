#include "index/factsblob.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace fileindex {

namespace {

// Changes with any change of the record's fields, their order or their
// encoding.
constexpr std::uint8_t blobVersion = 3;

// A field added to the record and not to the list below would be lost on
// the way through the index, and a search from it would differ from one
// without it: the size of the record trips first (on the 64-bit standard
// library the project builds with).
#if defined(__GLIBCXX__) && __SIZEOF_POINTER__ == 8
static_assert(sizeof(search::Facts) == 240,
              "search::Facts changed: list every field in fields() below, raise blobVersion and this size");
#endif

// A record is its version, a mask with a bit for each number of the record
// that is not +0.0, and the fields in order: the numbers with their bit set
// as their eight bytes, integers and a text's length as variable-length
// integers (seven bits a byte, zigzag for a sign), the rest a byte each. A
// first search writes every file's row on one thread, and most of a
// system's numbers are zero: each byte left out is one it need not write.
constexpr std::size_t numberCount = 17;
constexpr std::size_t maskBytes = (numberCount + 7) / 8;

std::uint64_t zigzag(std::int64_t v)
{
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

std::int64_t unzigzag(std::uint64_t u)
{
    return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
}

class Writer {
public:
    // Room for a record without its title: every file stored comes through
    // here, and growing the string byte by byte cost more than the fields.
    Writer() { m_out.reserve(160); }
    void byte(std::uint8_t b) { m_out.push_back(static_cast<char>(b)); }
    void mask() { m_out.append(maskBytes, '\0'); }
    void varint(std::uint64_t v)
    {
        char bytes[10];
        std::size_t n = 0;
        while (v >= 0x80) {
            bytes[n++] = static_cast<char>(static_cast<std::uint8_t>(v) | 0x80);
            v >>= 7;
        }
        bytes[n++] = static_cast<char>(v);
        m_out.append(bytes, n);
    }
    void number(double x)
    {
        const std::size_t k = m_numbers++;
        // A number added to fields() needs numberCount raised; the decoder
        // refuses a record with fewer.
        if (k >= numberCount)
            throw std::logic_error("facts blob: more numbers than numberCount");
        const auto v = std::bit_cast<std::uint64_t>(x);
        if (v == 0)
            return;
        m_out[1 + k / 8] = static_cast<char>(static_cast<std::uint8_t>(m_out[1 + k / 8]) | (1u << (k % 8)));
        char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<char>(static_cast<std::uint8_t>(v >> (8 * i)));
        m_out.append(bytes, 8);
    }
    void integer(int v) { varint(zigzag(v)); }
    void flag(bool b) { byte(b ? 1 : 0); }
    void text(const std::string& s)
    {
        varint(s.size());
        m_out += s;
    }
    std::string take() { return std::move(m_out); }

private:
    std::string m_out;
    std::size_t m_numbers = 0;
};

// Every read past the end marks the record bad instead of reading.
class Reader {
public:
    explicit Reader(std::string_view in) : m_in(in) {}
    std::uint8_t byte()
    {
        if (m_at >= m_in.size()) {
            m_bad = true;
            return 0;
        }
        return static_cast<std::uint8_t>(m_in[m_at++]);
    }
    void mask()
    {
        if (m_in.size() - m_at < maskBytes) {
            m_bad = true;
            m_at = m_in.size();
            return;
        }
        m_mask = m_in.substr(m_at, maskBytes);
        m_at += maskBytes;
    }
    // At most ten bytes, the last of them giving no bit past the 64th.
    std::uint64_t varint()
    {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            if (m_bad)
                return 0;
            v |= std::uint64_t{b & 0x7fu} << shift;
            if (b < 0x80) {
                m_bad = m_bad || (shift == 63 && b > 1);
                return v;
            }
        }
        m_bad = true;
        return 0;
    }
    double number()
    {
        const std::size_t k = m_numbers++;
        if (m_mask.size() != maskBytes || k >= numberCount) {
            m_bad = true;
            return 0.0;
        }
        if ((static_cast<std::uint8_t>(m_mask[k / 8]) & (1u << (k % 8))) == 0)
            return 0.0;
        // One check for the eight bytes; a value cut short marks the record
        // bad, as a read past the end does.
        if (m_in.size() - m_at < 8) {
            m_bad = true;
            m_at = m_in.size();
            return 0.0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t{static_cast<std::uint8_t>(m_in[m_at + static_cast<std::size_t>(i)])}
                 << (8 * i);
        m_at += 8;
        return std::bit_cast<double>(v);
    }
    int integer()
    {
        const std::int64_t v = unzigzag(varint());
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            m_bad = true;
            return 0;
        }
        return static_cast<int>(v);
    }
    bool flag()
    {
        const std::uint8_t b = byte();
        m_bad = m_bad || b > 1;
        return b == 1;
    }
    std::string text()
    {
        const std::uint64_t n = varint();
        if (m_bad || n > m_in.size() - m_at) {
            m_bad = true;
            return {};
        }
        std::string s(m_in.substr(m_at, n));
        m_at += n;
        return s;
    }
    // Every byte read, and no bit of the mask set past the numbers.
    bool good() const
    {
        if (m_bad || m_at != m_in.size() || m_numbers != numberCount)
            return false;
        for (std::size_t k = numberCount; k < 8 * maskBytes; ++k)
            if (static_cast<std::uint8_t>(m_mask[k / 8]) & (1u << (k % 8)))
                return false;
        return true;
    }

private:
    std::string_view m_in;
    std::string_view m_mask;
    std::size_t m_at = 0;
    std::size_t m_numbers = 0;
    bool m_bad = false;
};

// One list of the fields for both directions, so that they cannot drift.
template <class IO, class F>
void fields(IO& io, F& f)
{
    io(f.hasEnds);
    io(f.coaxial);
    io(f.title);
    io(f.objectFinite);
    io(f.objectSize);
    io(f.objectPosition);
    io(f.objectFieldAngle);
    io(f.imageFinite);
    io(f.imageParaxialPlane);
    io(f.imageSize);
    io(f.imageDistance);
    io(f.imageFieldAngle);
    io(f.paraxial.frontFocalLength);
    io(f.paraxial.backFocalLength);
    io(f.paraxial.imagePosition);
    io(f.paraxial.magnification);
    io(f.paraxial.frontFocalDistance);
    io(f.afocal);
    io(f.fieldOnObjectSide);
    io(f.stopKind);
    io(f.aperture);
    io(f.entrancePupil);
    io(f.entrancePupilPosition);
    io(f.stopPosition);
    io(f.stopNodeTransmits);
    io(f.lensCount);
    io(f.reflectingNodes);
    io(f.transmittingNodes);
    io(f.conicSurfaces);
    io(f.asphericSurfaces);
    io(f.spacesLength);
    io(f.axialLength);
    io(f.minWavelength);
    io(f.maxWavelength);
}

struct Put {
    Writer& w;
    void operator()(bool b) { w.flag(b); }
    void operator()(double x) { w.number(x); }
    void operator()(int v) { w.integer(v); }
    void operator()(const std::string& s) { w.text(s); }
    void operator()(const std::optional<char>& c)
    {
        w.flag(c.has_value());
        w.byte(static_cast<std::uint8_t>(c.value_or(0)));
    }
    void operator()(search::StopPosition p) { w.byte(static_cast<std::uint8_t>(p)); }
};

struct Get {
    Reader& r;
    void operator()(bool& b) { b = r.flag(); }
    void operator()(double& x) { x = r.number(); }
    void operator()(int& v) { v = r.integer(); }
    void operator()(std::string& s) { s = r.text(); }
    void operator()(std::optional<char>& c)
    {
        const bool has = r.flag();
        const char k = static_cast<char>(r.byte());
        c = has ? std::optional(k) : std::nullopt;
    }
    void operator()(search::StopPosition& p)
    {
        const std::uint8_t b = r.byte();
        bad = bad || b > static_cast<std::uint8_t>(search::StopPosition::None);
        p = bad ? search::StopPosition::None : static_cast<search::StopPosition>(b);
    }
    bool bad = false;
};

} // namespace

std::string encodeFacts(const search::Facts& f)
{
    Writer w;
    w.byte(blobVersion);
    w.mask();
    Put put{w};
    fields(put, f);
    return w.take();
}

std::optional<search::Facts> decodeFacts(std::string_view bytes)
{
    Reader r(bytes);
    if (r.byte() != blobVersion)
        return std::nullopt;
    r.mask();
    search::Facts f;
    Get get{r};
    fields(get, f);
    if (get.bad || !r.good())
        return std::nullopt;
    return f;
}

} // namespace fileindex
