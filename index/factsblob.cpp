#include "index/factsblob.h"

#include <bit>
#include <cstdint>

namespace fileindex {

namespace {

// Changes with any change of the record's fields or their order.
constexpr std::uint8_t blobVersion = 2;

// A field added to the record and not to the list below would be lost on
// the way through the index, and a search from it would differ from one
// without it: the size of the record trips first (on the 64-bit standard
// library the project builds with).
#if defined(__GLIBCXX__) && __SIZEOF_POINTER__ == 8
static_assert(sizeof(search::Facts) == 240,
              "search::Facts changed: list every field in fields() below, raise blobVersion and this size");
#endif

class Writer {
public:
    // Room for a record without its title: every file stored comes through
    // here, and growing the string byte by byte cost more than the fields.
    Writer() { m_out.reserve(256); }
    void byte(std::uint8_t b) { m_out.push_back(static_cast<char>(b)); }
    void u64(std::uint64_t v)
    {
        char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<char>(static_cast<std::uint8_t>(v >> (8 * i)));
        m_out.append(bytes, 8);
    }
    void number(double x) { u64(std::bit_cast<std::uint64_t>(x)); }
    void integer(int v) { u64(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    void flag(bool b) { byte(b ? 1 : 0); }
    void text(const std::string& s)
    {
        u64(s.size());
        m_out += s;
    }
    std::string take() { return std::move(m_out); }

private:
    std::string m_out;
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
    std::uint64_t u64()
    {
        // One check for the eight bytes; a value cut short marks the record
        // bad, as a read past the end does.
        if (m_in.size() - m_at < 8) {
            m_bad = true;
            m_at = m_in.size();
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t{static_cast<std::uint8_t>(m_in[m_at + static_cast<std::size_t>(i)])}
                 << (8 * i);
        m_at += 8;
        return v;
    }
    double number() { return std::bit_cast<double>(u64()); }
    int integer() { return static_cast<int>(static_cast<std::int64_t>(u64())); }
    bool flag()
    {
        const std::uint8_t b = byte();
        m_bad = m_bad || b > 1;
        return b == 1;
    }
    std::string text()
    {
        const std::uint64_t n = u64();
        if (m_bad || n > m_in.size() - m_at) {
            m_bad = true;
            return {};
        }
        std::string s(m_in.substr(m_at, n));
        m_at += n;
        return s;
    }
    bool good() const { return !m_bad && m_at == m_in.size(); }

private:
    std::string_view m_in;
    std::size_t m_at = 0;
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
    Put put{w};
    fields(put, f);
    return w.take();
}

std::optional<search::Facts> decodeFacts(std::string_view bytes)
{
    Reader r(bytes);
    if (r.byte() != blobVersion)
        return std::nullopt;
    search::Facts f;
    Get get{r};
    fields(get, f);
    if (get.bad || !r.good())
        return std::nullopt;
    return f;
}

} // namespace fileindex
