// The root of the project, its slides and their objects: the modified flag that tells the
// document whether anything needs saving.
#pragma once

class CKXBase
{
public:
    CKXBase() = default;
    // A copy is a new, unsaved thing: it never inherits the flag.
    CKXBase(const CKXBase&) {}
    CKXBase& operator=(const CKXBase&) { return *this; }
    virtual ~CKXBase();

    virtual bool IsModified() const { return m_modified; }
    virtual void SetModified(bool modified) { m_modified = modified; }

private:
    bool m_modified = false;
};
