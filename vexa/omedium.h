#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vexa {

// A material that fills a space of the chain. It knows nothing of the
// direction of travel: the sign of the index belongs to the guide.
class OMedium {
public:
    OMedium() = default;
    OMedium(const OMedium& other) = default;
    virtual ~OMedium() = default;
    OMedium& operator=(const OMedium&) = delete;

    virtual std::unique_ptr<OMedium> clone() const = 0;
    virtual void update(int wavelengthIndex) = 0;
    // Refractive index at a wavelength index (position in OSource::wavelengths).
    virtual double index(int wavelengthIndex) const;

    void setName(std::string text) { name = std::move(text); }

    std::string name;      // glass name, Windows-1251, up to seven characters
    std::string catalogue; // one character whose code is the catalogue number 0..11
};

// Homogeneous medium: one refractive index per wavelength of the source.
class OHMedium : public OMedium {
public:
    OHMedium() = default;
    OHMedium(const OHMedium& other) = default;

    std::unique_ptr<OMedium> clone() const override;
    void update(int wavelengthIndex) override;
    // NaN for a position outside indices (a file with no wavelengths has
    // no index to give), so the paraxial values become NaN, never garbage.
    double index(int wavelengthIndex) const override;
    void setIndices(std::vector<double> values);

    std::vector<double> indices; // refractive index per wavelength index
};

// Owns every medium of a system; guides only point into it.
class OMediaList {
public:
    OMediaList() = default;
    OMediaList(const OMediaList&) = delete;
    OMediaList& operator=(const OMediaList&) = delete;
    ~OMediaList(); // deleteAll

    // A new homogeneous medium with a copy of the indices, appended; the
    // list keeps it and the caller gets an observer.
    OHMedium* addHomogeneous(const std::vector<double>& indices);
    // Deletes the media in list order and empties the list.
    void deleteAll();

    std::size_t size() const { return items.size(); }
    OMedium* operator[](std::size_t i) const { return items[i].get(); }

    std::vector<std::unique_ptr<OMedium>> items; // in the order they were made
};

} // namespace vexa
