#pragma once
// KObject: root of the engine's classes.
//
// Every engine object carries its class name as a text and a holder list.
// Whoever keeps a pointer to an object adds itself with hold() (never twice)
// and removes itself with release(); the one who releases deletes the object
// once nobody holds it any more. Code never calls hold/release by hand for
// its own references: it keeps a KRef<T> (kref.h), which does both.

#include <cstddef>
#include <vector>

class KObject {
public:
    explicit KObject(const char* className) : m_className(className) {}
    virtual ~KObject() = default;

    KObject(const KObject&) = delete;
    KObject& operator=(const KObject&) = delete;

    // The class-name text given at construction ("KMapControl", "kcp_pen", ...).
    const char* getClassName() const { return m_className; }

    // Adds the holder to the list unless it is already there.
    void hold(const void* holder);
    // Removes the holder from the list; answers the number of holders left.
    // Does not delete: see KReleaseObject.
    std::size_t release(const void* holder);

    bool isHeldBy(const void* holder) const;
    std::size_t holderCount() const { return m_holders.size(); }

private:
    const char* m_className;
    std::vector<const void*> m_holders;
};

// The releaser's side of the holder rule: removes the holder and deletes the
// object when no holder remains. A null object is accepted.
void KReleaseObject(KObject* object, const void* holder);

// For objects handed back by a setter after it released them: deletes the
// object when nobody holds it any more. A null object is accepted.
void KDeleteIfUnheld(KObject* object);
