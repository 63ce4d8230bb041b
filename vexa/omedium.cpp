#include "vexa/omedium.h"

#include <limits>
#include <memory>

namespace vexa {

double OMedium::index(int) const
{
    return 0.0;
}

OHMedium* OHMedium::clone() const
{
    return new OHMedium(*this);
}

void OHMedium::update(int)
{
    // A homogeneous medium has nothing to recompute.
}

double OHMedium::index(int wavelengthIndex) const
{
    if (wavelengthIndex < 0 || static_cast<std::size_t>(wavelengthIndex) >= indices.size())
        return std::numeric_limits<double>::quiet_NaN();
    return indices[static_cast<std::size_t>(wavelengthIndex)];
}

void OHMedium::setIndices(std::vector<double> values)
{
    indices.clear();
    indices = std::move(values);
}

OMediaList::~OMediaList()
{
    deleteAll();
}

OHMedium* OMediaList::addHomogeneous(const std::vector<double>& values)
{
    // Room in the list first, so a failed allocation leaves the list as it was.
    items.reserve(items.size() + 1);
    auto medium = std::make_unique<OHMedium>();
    medium->setIndices(values);
    items.push_back(medium.get());
    return medium.release();
}

void OMediaList::deleteAll()
{
    for (OMedium* m : items)
        delete m;
    items.clear();
}

} // namespace vexa
