// A locked, capacity-bounded cache from a resource id to a shared-data handle (an image, a
// file handle, a bitmap), most recently used first. It lives in core, header-only, because
// its users sit on several layers: the resources tables of the model, the slide canvas and
// anything built over graphics bitmaps; core is the lowest layer they all reach.
//
// Values are handles whose copies share their data, so Get hands out a copy and the cache
// keeps its own; a value leaves the cache as a released handle (a temporary file goes when
// its last handle goes). Every operation takes the cache's own lock, so any thread may call.
#pragma once

#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <utility>

#include <wx/thread.h>

template <class V>
class CKXLRUCache
{
public:
    static constexpr std::uint32_t kUnlimited = std::numeric_limits<std::uint32_t>::max();

    explicit CKXLRUCache(std::uint32_t capacity = kUnlimited) : m_capacity(capacity) {}
    CKXLRUCache(const CKXLRUCache&) = delete;
    CKXLRUCache& operator=(const CKXLRUCache&) = delete;

    // A copy of the value, or an empty value when absent; touch makes the entry the most recent.
    V Get(int key, bool touch)
    {
        wxCriticalSectionLocker lock(m_lock);
        auto it = m_index.find(key);
        if (it == m_index.end())
            return V();
        if (touch)
            m_entries.splice(m_entries.begin(), m_entries, it->second);
        return it->second->second;
    }

    // Calls visit with the stored value under the cache's lock; false when absent. For values
    // whose handles must not be shared between threads: the visitor copies what it needs.
    template <class F>
    bool Visit(int key, bool touch, F&& visit)
    {
        wxCriticalSectionLocker lock(m_lock);
        auto it = m_index.find(key);
        if (it == m_index.end())
            return false;
        if (touch)
            m_entries.splice(m_entries.begin(), m_entries, it->second);
        visit(static_cast<const V&>(it->second->second));
        return true;
    }

    // The stored value itself, valid until the entry leaves; the entry becomes the most recent.
    V* Peek(int key)
    {
        wxCriticalSectionLocker lock(m_lock);
        auto it = m_index.find(key);
        if (it == m_index.end())
            return nullptr;
        m_entries.splice(m_entries.begin(), m_entries, it->second);
        return &it->second->second;
    }

    void Put(int key, const V& value)
    {
        wxCriticalSectionLocker lock(m_lock);
        auto it = m_index.find(key);
        if (it != m_index.end()) {
            m_entries.erase(it->second);
            m_index.erase(it);
        }
        m_entries.emplace_front(key, value);
        m_index[key] = m_entries.begin();
        if (m_entries.size() > m_capacity)
            DropLast();
    }

    // Stores what make returns, made under the lock: for values whose handles must not be
    // shared between threads, no handle of the stored value then lives outside the cache.
    template <class F>
    void PutMade(int key, F&& make)
    {
        wxCriticalSectionLocker lock(m_lock);
        Put(key, make());
    }

    // Stores the caller's handle, its only one, and empties it: the handle is copied and let go
    // under the lock, so no handle of the stored value lives outside the cache and its data is
    // not copied. False, the handle left to the caller, when the cache can hold nothing.
    bool Adopt(int key, V& value)
    {
        wxCriticalSectionLocker lock(m_lock);
        if (m_capacity == 0)
            return false;
        Put(key, value);
        value = V();
        return true;
    }

    void Remove(int key)
    {
        wxCriticalSectionLocker lock(m_lock);
        auto it = m_index.find(key);
        if (it == m_index.end())
            return;
        m_entries.erase(it->second);
        m_index.erase(it);
    }

    // Shrinking drops one entry only; later puts trim one more each, so a lowered capacity is
    // reached gradually instead of releasing many handles at once.
    void SetCapacity(std::uint32_t capacity)
    {
        wxCriticalSectionLocker lock(m_lock);
        m_capacity = capacity;
        if (m_entries.size() > m_capacity)
            DropLast();
    }

    // Stores the capacity and drops least recently used entries until the count fits.
    void ShrinkTo(std::uint32_t capacity)
    {
        wxCriticalSectionLocker lock(m_lock);
        m_capacity = capacity;
        while (m_entries.size() > m_capacity)
            DropLast();
    }

    void Clear()
    {
        wxCriticalSectionLocker lock(m_lock);
        m_index.clear();
        m_entries.clear();
    }

    bool Contains(int key) const
    {
        wxCriticalSectionLocker lock(m_lock);
        return m_index.contains(key);
    }

    std::size_t GetCount() const
    {
        wxCriticalSectionLocker lock(m_lock);
        return m_entries.size();
    }

    std::uint32_t GetCapacity() const
    {
        wxCriticalSectionLocker lock(m_lock);
        return m_capacity;
    }

private:
    using Entry = std::pair<int, V>;

    void DropLast()
    {
        m_index.erase(m_entries.back().first);
        m_entries.pop_back();
    }

    std::list<Entry> m_entries;
    std::map<int, typename std::list<Entry>::iterator> m_index;
    std::uint32_t m_capacity;
    mutable wxCriticalSection m_lock;
};
