// The template every process-wide service uses. Get creates the instance on first use and
// registers DestroyInstance at exit; the shut-down code destroys singletons explicitly,
// in its fixed order, before that. m_critsect doubles as the service's own lock.
#pragma once

#include <atomic>
#include <cstdlib>

#include <wx/thread.h>

template <class T>
class KXSingleton
{
public:
    KXSingleton(const KXSingleton&) {}
    KXSingleton& operator=(const KXSingleton&) { return *this; }

    // Safe from any thread. The unlocked first read is an acquire load, so a thread that
    // sees the pointer also sees the fully constructed object.
    static T* Get()
    {
        T* instance = m_pInstance.load(std::memory_order_acquire);
        if (instance)
            return instance;
        wxCriticalSectionLocker lock(m_critsect);
        instance = m_pInstance.load(std::memory_order_relaxed);
        if (!instance) {
            instance = new T();
            m_pInstance.store(instance, std::memory_order_release);
            std::atexit(&KXSingleton::DestroyInstance);
        }
        return instance;
    }

    // Only while no other thread uses the service (shut-down). Idempotent.
    static void DestroyInstance()
    {
        wxCriticalSectionLocker lock(m_critsect);
        T* instance = m_pInstance.exchange(nullptr, std::memory_order_acq_rel);
        delete static_cast<KXSingleton*>(instance);
    }

protected:
    KXSingleton() = default;
    virtual ~KXSingleton() = default;

    static inline std::atomic<T*> m_pInstance{nullptr};
    static inline wxCriticalSection m_critsect;
};
