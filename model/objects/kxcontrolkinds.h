// The numbers every slide object shares with its JSON, its options and its callers: kinds,
// flag bits, show modes, result codes, and the 32-bit form of a key stroke.
#pragma once

#include <cstdint>

// The "kind" member of an object's JSON.
enum
{
    kxCONTROL_NOTE = 0,
    kxCONTROL_ACTION = 1, // legacy interaction object, converted on load
    kxCONTROL_IMAGE = 2,
    kxCONTROL_AUDIO = 3,
    kxCONTROL_VIDEO = 4,
    kxCONTROL_ANSWER = 5,
    kxCONTROL_TOGGLE = 6,
    kxCONTROL_QUESTION = 7,
    kxCONTROL_TEXTINPUT = 8,
    kxCONTROL_COMBOBOX = 9,
    kxCONTROL_BUTTON = 10,
    kxCONTROL_INPUT = 11, // mouse click, hover or key-stroke area
    kxCONTROL_FEEDBACK = 12,
    kxCONTROL_KIND_COUNT = 13,
};

// Bits of the flags word. Bits not named here are kept as read.
enum : std::uint32_t
{
    kxCTRL_TEXT_PASSWORD = 0x1,
    kxCTRL_TEXT_MULTILINE = 0x2,
    kxCTRL_TEXT_RETAIN = 0x4,
    kxCTRL_TEXT_CASESENSITIVE = 0x8,
    kxCTRL_AUTO_ACCTEXT = 0x200000,
    kxCTRL_PLAYER_HINT = 0x400000,
    kxCTRL_LOCKED = 0x1000000,
    kxCTRL_VISIBLE = 0x2000000,
    kxCTRL_AUTOFIT = 0x4000000,
    kxCTRL_KEEP_ASPECT = 0x8000000,
    kxCTRL_IGNORE_PAUSING = 0x10000000,
    kxCTRL_LOOP = 0x20000000,
    kxCTRL_DEFAULT_FLAGS = kxCTRL_VISIBLE | kxCTRL_AUTO_ACCTEXT,
};

// Playback modes in which an object shows.
enum
{
    kxSHOW_DEMO = 1,
    kxSHOW_TUTORIAL = 2,
    kxSHOW_PRACTICE = 4,
    kxSHOW_TEST = 8,
    kxSHOW_ALL = 15,
};

// Special durations.
enum
{
    kxDURATION_SLIDE_END = -1,
    kxDURATION_MEDIA = -4,
};

// Bits of CKXControl::GetDuration's mode.
enum
{
    kxDURATION_STORED = 1,
    kxDURATION_RESOLVE_MEDIA = 2,
    kxDURATION_LOOP_TO_END = 4,
    kxDURATION_RESOLVE_SLIDE = 8,
    kxDURATION_RESOLVED = 2 | 4 | 8,
};

// Text edit modes: how an object's text is laid out.
enum
{
    kxTEXTEDIT_SINGLELINE = 4,
    kxTEXTEDIT_RICH = 8,
    kxTEXTEDIT_LABEL = 12,
};

// Result codes of the object readers and the factory.
inline constexpr int kxERR_NO_MEMORY = 0x400000a;
inline constexpr int kxERR_BAD_KIND = 0x400001e;
inline constexpr int kxERR_CHILD_NOT_ADDED = 0x4000020;
inline constexpr int kxERR_LEGACY_KEY_MISSING = 0x4000021;
inline constexpr int kxERR_NOT_CONVERTED = 0x4000040;

// Modifier bits of a key value's top byte.
enum
{
    kxKEYMOD_ALT = 1,
    kxKEYMOD_CTRL = 2,
    kxKEYMOD_SHIFT = 4,
    kxKEYMOD_WIN = 8,
};

// A key stroke as one value: modifiers in the top byte, the key code below. A modifier key
// pressed alone is stored as its modifier bit with no key code.
std::uint32_t kxMakeKeyValue(int modifiers, int keyCode);
