// The Style group of the Properties panel: a style's base style and its own fill, line, text
// and shadow parts, each chosen by a type value in which -1 means "inherit from the base
// style". kxAddStyleCategory builds the group, kxRefreshStyleCategory shows one style, the
// visibility functions show the children that apply to a type, and the builders make a new
// part from what the group's children hold (a switched-on part starts from what the grid
// shows). GUI thread only.
#pragma once

#include <memory>

class CKXDropShadow;
class CKXFillStyle;
class CKXLineStyle;
class CKXPropertyGridPage;
class CKXStyle;
class CKXTextStyle;
class wxPropertyGridInterface;

// Appends the group at the end of the page's top level; the eight shadow presets become the
// page's owned objects 0 to 7.
void kxAddStyleCategory(CKXPropertyGridPage& page);
void kxRefreshStyleCategory(CKXPropertyGridPage& page, const CKXStyle& style);

void kxUpdateFillVisibility(wxPropertyGridInterface& page, int type);
void kxUpdateLineVisibility(wxPropertyGridInterface& page, int type);
void kxUpdateTextVisibility(wxPropertyGridInterface& page, int type);
void kxUpdateShadowVisibility(wxPropertyGridInterface& page, int type);

// Null for a type the part has not (-1, inherit, included). Unspecified children leave the
// part's own default.
std::unique_ptr<CKXFillStyle> kxFillFromProperties(wxPropertyGridInterface& page, int type);
std::unique_ptr<CKXLineStyle> kxLineFromProperties(wxPropertyGridInterface& page, int type);
std::unique_ptr<CKXTextStyle> kxTextStyleFromProperties(wxPropertyGridInterface& page, int type);
std::unique_ptr<CKXDropShadow> kxShadowFromProperties(wxPropertyGridInterface& page, int type);
