// Names of keys, mouse actions and accessibility roles, and the conversions between
// Windows virtual-key codes (what captured input and stored files use), the toolkit's key
// codes and the codes the exported players test. Safe to call from any thread.
#pragma once

#include <cstdint>

#include <wx/string.h>

// Modifier bits in the top byte of a key stroke or mouse action value.
enum : uint32_t
{
    KX_MOD_ALT = 1,
    KX_MOD_CTRL = 2,
    KX_MOD_SHIFT = 4,
};

struct KXVirtualKeyPair
{
    int nVirtualKey;
    int nKeyCode;
};

wxString kxGetKeyName(int key_code, int* out_key_code = nullptr);
wxString kxGetMouseActionName(int action);
wxString kxFormatKeyStroke(uint32_t key_stroke, const wxString& separator);
wxString kxFormatMouseAction(uint32_t mouse_action, const wxString& separator);
wxString kxGetAccessibleRoleName(int role);

const KXVirtualKeyPair* kxGetVirtualKeyTable(int* count);
int kxVirtualKeyToKeyCode(int virtual_key);
int kxKeyCodeToVirtualKey(int key_code);
uint32_t kxConvertModifiers(uint32_t modifiers);
int kxKeyCodeToPlayerKeyCode(int key_code);
