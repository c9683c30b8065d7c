// A window's default font and colours, asked of the theme once instead of on every paint and
// text measure: GTK answers each of those with a style lookup, which the frames and toolbars
// paid hundreds of times over while a project window opened. Forgotten when the system's
// colours change, so that a new theme is asked again.
#pragma once

#include <optional>

#include <wx/event.h>
#include <wx/window.h>

class KXDefaultAttributesCache
{
public:
    explicit KXDefaultAttributesCache(wxWindow* window)
    {
        window->Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
            m_attributes.reset();
            event.Skip();
        });
    }
    KXDefaultAttributesCache(const KXDefaultAttributesCache&) = delete;
    KXDefaultAttributesCache& operator=(const KXDefaultAttributesCache&) = delete;

    template <class Lookup>
    const wxVisualAttributes& Get(Lookup&& lookup) const
    {
        if (!m_attributes)
            m_attributes = lookup();
        return *m_attributes;
    }

private:
    mutable std::optional<wxVisualAttributes> m_attributes;
};

// A toolkit window class that takes its default font and colours from the cache above: every
// paint of a window asks it for all three, once for the erase and again for the paint.
template <class Window>
class KXThemeCachedWindow : public Window
{
public:
    using Window::Window;

    wxVisualAttributes GetDefaultAttributes() const override
    {
        return m_defaultAttributes.Get([this] { return Window::GetDefaultAttributes(); });
    }

private:
    KXDefaultAttributesCache m_defaultAttributes{this};
};
