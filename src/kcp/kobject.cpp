/*
 * Keeps each object's list of distinct holder addresses and deletes the object when a release
 * leaves that list empty.
 */
#include "kcp/kobject.h"

#include <algorithm>

void KObject::hold(const void* holder) {
    if (!isHeldBy(holder)) m_holders.push_back(holder);
}

std::size_t KObject::release(const void* holder) {
    auto it = std::find(m_holders.begin(), m_holders.end(), holder);
    // Releasing an address that is not listed changes nothing but still answers the current count.
    if (it != m_holders.end()) m_holders.erase(it);
    return m_holders.size();
}

bool KObject::isHeldBy(const void* holder) const {
    return std::find(m_holders.begin(), m_holders.end(), holder) != m_holders.end();
}

void KReleaseObject(KObject* object, const void* holder) {
    if (object && object->release(holder) == 0) delete object;
}

void KDeleteIfUnheld(KObject* object) {
    if (object && object->holderCount() == 0) delete object;
}
