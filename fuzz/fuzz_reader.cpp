// Feeds arbitrary bytes to the project reader. Besides the sanitizers'
// findings, anything but one of the reader's own messages, and a system
// whose chain does not hang together, count as findings.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "io/projectreader.h"
#include "vexa/oguide.h"
#include "vexa/oimage.h"
#include "vexa/omedium.h"
#include "vexa/onode.h"
#include "vexa/oobject.h"
#include "vexa/osource.h"
#include "vexa/ostop.h"
#include "vexa/osystem.h"

namespace {

bool isReaderMessage(const char* text)
{
    using namespace io::readermessages;
    return std::strcmp(text, fileDamaged) == 0 || std::strcmp(text, unsupportedFeatures) == 0 ||
           std::strcmp(text, diffractiveElements) == 0;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Every link both ways, the node count, the stop on a node of the chain,
// a medium and one index per wavelength on every guide.
void checkChain(const vexa::OSystem& s)
{
    check(s.object && s.image && s.source && s.stop);
    check(s.object->guideIn == nullptr && s.image->guideOut == nullptr);
    const std::size_t wavelengths = s.source->wavelengths.size();
    check(s.source->weights.size() == wavelengths);
    auto* apertureStop = dynamic_cast<const vexa::OApertureStop*>(s.stop.get());
    bool stopFound = apertureStop == nullptr || apertureStop->node == nullptr;
    std::uint32_t between = 0;
    const vexa::ONode* n = s.object.get();
    while (n != s.image.get()) {
        const vexa::OGuide* g = n->guideOut;
        check(g && g->from == n && g->to && g->to->guideIn == g && g->alignment);
        check(g->direction == 1 || g->direction == -1);
        auto* medium = dynamic_cast<const vexa::OHMedium*>(g->medium);
        check(medium && medium->indices.size() == wavelengths);
        n = g->to;
        if (n != s.image.get()) {
            check(n->getElement() != nullptr);
            ++between;
            check(between <= s.nodeCount);
        }
        stopFound = stopFound || (apertureStop && apertureStop->node == n);
    }
    check(between == s.nodeCount);
    check(stopFound);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vexa::OSystem system;
    try {
        io::ProjectReader().read(&system, data, size);
    } catch (const std::runtime_error& e) {
        check(isReaderMessage(e.what()));
        check(system.object == nullptr && system.media.size() == 0);
        return 0;
    }
    checkChain(system);
    return 0;
}
