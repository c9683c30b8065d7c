// The optional outside PNG optimiser: a library "MWOptimizer" in the program folder whose
// entry PNGOptimize(path, level) rewrites a PNG file in place. Every exporter that writes PNG
// pictures shares this one binding; when the library is missing, pictures stay as written.
// Loaded by absolute path only: a bare name would be searched along the library path, where
// any file of that name would be run.
//
// Not synchronised: one thread at a time uses an optimiser.
#pragma once

#include <memory>

#include <wx/string.h>

class wxDynamicLibrary;

class CKXPNGOptimizer
{
public:
    // folder: where the library lies; empty means the program folder.
    explicit CKXPNGOptimizer(const wxString& folder = wxString());
    ~CKXPNGOptimizer();
    CKXPNGOptimizer(const CKXPNGOptimizer&) = delete;
    CKXPNGOptimizer& operator=(const CKXPNGOptimizer&) = delete;

    // Loads the library once and looks its entry up again; a missing library or entry is
    // logged as a warning and leaves the optimiser idle.
    void Load();
    bool IsReady() const { return m_entry != nullptr; }
    // Hands the file to the library; level 0 or below, or no library, does nothing. False
    // only when the library was asked and refused the file (it stays as written).
    bool Optimize(const wxString& path, int level);
    // The same at any level, 0 included, for the exporters whose users' level "None" still
    // hands every picture over.
    bool OptimizeAtAnyLevel(const wxString& path, int level);
    void Unload();

private:
    using PNGOptimizeFunc = bool (*)(const char* path, int level);

    wxString m_folder;
    std::unique_ptr<wxDynamicLibrary> m_library;
    PNGOptimizeFunc m_entry = nullptr;
};
