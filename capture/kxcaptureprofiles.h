// Capture profiles: named capture configurations the author picks before a capture, and the
// list of them kept under "capture.profiles" (three built-ins when nothing usable is stored),
// plus the profile the screenshot tool captures with ("capture.profile.replacescreenshot").
// The list is written by Save, which the profile list box runs when it closes and the
// singleton's destruction runs at shut-down. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "capture/kxcapturesettings.h"
#include "common/kxsingleton.h"

class wxJSONValue;

class KXCaptureProfile : public KXCaptureSettings
{
public:
    explicit KXCaptureProfile(const wxString& profileName = wxString(), const wxString& profileDescription = wxString());

    // Name and description where they are strings, then the settings; false, nothing
    // changed, for an invalid or null value.
    bool FromJSON(const wxJSONValue& value) override;
    bool ToJSON(wxJSONValue& value) const override;

    wxString GetName() const { return name; }
    wxString GetDescription() const { return description; }
    wxString GetProjectName() const { return projectName; }
    wxString GetProjectPath() const { return projectPath; }

    // The name in bold, escaped: a name is text, never markup.
    wxString GetNameHtml() const;
    // The summary the capture project dialog shows; each entry links to its editor page.
    wxString GetSummaryHtml() const;
    // The input device and source that "audiodevice" and "audioinputsource" name, "No" when
    // audio is off, "No Input Device" when no input device matches.
    wxString GetAudioInputText() const;
    static wxString YesNoText(bool yes);

    wxString name;
    wxString description;
};

// Built-in profiles by position in the built-in list.
enum
{
    kxPROFILE_NORMAL_CAPTURE = 0,
    kxPROFILE_FULL_MOTION = 1,
    kxPROFILE_RECORD_MOVIE = 2,
};

// A built-in profile with its translated name and description.
std::unique_ptr<KXCaptureProfile> kxMakeBuiltInProfile(int which);

class KXCaptureProfiles : public KXSingleton<KXCaptureProfiles>
{
    friend class KXSingleton<KXCaptureProfiles>;

public:
    // Replaces every profile object: the stored list (null elements dropped), or the three
    // built-ins when nothing usable is stored.
    void Load();
    void Save() const;
    void Clear();

    int GetCount() const { return static_cast<int>(m_profiles.size()); }
    // Null outside the list. The list owns the profile.
    KXCaptureProfile* GetAt(int index) const;
    // Outside the list: nothing.
    void RemoveAt(int index);
    // Takes the profile out at from and puts it at to of the shortened list; nothing unless
    // both are in the list and differ.
    void Move(int from, int to);
    // After index, or at the end for an index outside the list (-1 included).
    void InsertAfter(std::unique_ptr<KXCaptureProfile> profile, int index);

    void LoadReplaceScreenshotProfile();
    KXCaptureProfile* GetReplaceScreenshotProfile() const { return m_replaceScreenshot.get(); }

    // Start-up step while the stored settings version is older than the current one: profiles
    // stored before 3.6.0 gain the "Record Movie/Streaming Video" profile. Reads the stored
    // version, so it runs before the new version is recorded; makes the list when there is
    // none yet, and loads it again.
    static void UpgradeProfiles();

private:
    KXCaptureProfiles();
    ~KXCaptureProfiles() override;

    std::vector<std::unique_ptr<KXCaptureProfile>> m_profiles;
    std::unique_ptr<KXCaptureProfile> m_replaceScreenshot;
};
