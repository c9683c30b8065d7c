// The screen as it stood a moment ago: a thread of its own grabs the whole screen each time
// something on it has been drawn (the Damage extension on the root), so that an input its
// program reacted to before the input could be pictured (a press taken by a program's own
// grab, as an open menu's; any key) is still shown with the screen from before it.
//
// The thread also hears of each press and key itself (raw XInput 2 events, which come whatever
// grab is on) in order with the reports of drawing, and keeps the screen it had last grabbed
// before it heard of one: the screen as that input found it, however late the input is asked
// about and however much has been drawn since.
//
// Pictures are stamped with the caller's millisecond clock when their grab was asked and when
// it came back. Any thread may ask for a picture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class KXX11ScreenKeeper
{
public:
    struct Picture
    {
        // The clock when the grab was asked and when it had come back: the screen shown is that
        // of a moment between the two.
        std::uint32_t asked = 0;
        std::uint32_t done = 0;
        // The clock when the next grab was asked, something having been drawn since; 0 while
        // the picture is still the screen.
        std::uint32_t replaced = 0;
        int width = 0;
        int height = 0;
        // B G R x bytes, rows top first.
        std::vector<std::uint32_t> pixels;
    };

    // The windows of leaveOutPid are left out of the pictures (KXX11Desktop::LeaveOutWindowsOf).
    KXX11ScreenKeeper(std::uint32_t leaveOutPid, std::function<std::uint32_t()> clock);
    // Stops and joins the thread.
    ~KXX11ScreenKeeper();
    KXX11ScreenKeeper(const KXX11ScreenKeeper&) = delete;
    KXX11ScreenKeeper& operator=(const KXX11ScreenKeeper&) = delete;

    // Connects and starts the thread, which takes a first picture at once. False when the server
    // cannot report what is drawn; nothing runs then.
    bool Start();

    // The newest picture kept whose grab had come back by that time of the clock (unsigned
    // difference): the screen the keeper last saw before it, or, asked long after, the last
    // screen before it that stood a while. Null when there is none (every picture kept is newer).
    std::shared_ptr<const Picture> Before(std::uint32_t time) const;

    // The screen as a press or key down the server stamped with that time found it; null when
    // the keeper heard of no such input (the server cannot tell, or it came before the first
    // grab or among the oldest let go). Inputs are asked about in their order: the screens of
    // this one and of those before it are let go.
    std::shared_ptr<const Picture> TakeInput(std::uint32_t serverTime);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
