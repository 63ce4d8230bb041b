#include "vexa/omedium.h"

#include <limits>
#include <memory>

namespace vexa {

double OMedium::index(int) const
{
    return 0.0;
}

std::unique_ptr<OMedium> OHMedium::clone() const
{
    return std::make_unique<OHMedium>(*this);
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
    auto medium = std::make_unique<OHMedium>();
    medium->setIndices(values);
    OHMedium* observer = medium.get();
    items.push_back(std::move(medium)); // a failed push_back leaves the list as it was
    return observer;
}

void OMediaList::deleteAll()
{
    for (auto& m : items)
        m.reset();
    items.clear();
}

} // namespace vexa
