// A borderless one-line notice shown for as long as a KXBusyInfo lives, for blocking work on
// the GUI thread. No buttons; it cannot be cancelled.
#pragma once

#include <wx/frame.h>

class wxStaticText;

class KXInfoFrame : public wxFrame
{
public:
    KXInfoFrame(wxWindow* parent, const wxString& message);

    void SetMessage(const wxString& text);
    wxStaticText* GetText() const { return m_text; }

private:
    wxStaticText* m_text = nullptr;
};

class KXBusyInfo : public wxObject
{
public:
    // Shows the notice and paints it before returning.
    explicit KXBusyInfo(const wxString& message, wxWindow* parent = nullptr);
    // Hides the notice and asks it to close; the toolkit destroys it later.
    ~KXBusyInfo() override;
    KXBusyInfo(const KXBusyInfo&) = delete;
    KXBusyInfo& operator=(const KXBusyInfo&) = delete;

    // Keeps the window's size and the text's position.
    void SetMessage(const wxString& text);
    KXInfoFrame* GetFrame() const { return m_frame; }

private:
    KXInfoFrame* m_frame = nullptr;
};
