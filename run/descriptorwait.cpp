#include "run/descriptorwait.h"

#include <mutex>
#include <utility>
#include <vector>

namespace run {
namespace {

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<SpareDescriptors*>& registry()
{
    static std::vector<SpareDescriptors*> holders;
    return holders;
}

} // namespace

SpareDescriptors::SpareDescriptors(std::function<void()> giveBack) : m_giveBack(std::move(giveBack))
{
    std::lock_guard lock(registryMutex());
    registry().push_back(this);
}

SpareDescriptors::~SpareDescriptors()
{
    std::lock_guard lock(registryMutex());
    std::erase(registry(), this);
}

void SpareDescriptors::askBack()
{
    // Under the lock, so that no holder goes away while it is asked.
    std::lock_guard lock(registryMutex());
    for (SpareDescriptors* holder : registry())
        holder->m_giveBack();
}

} // namespace run
