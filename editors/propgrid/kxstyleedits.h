// One edited row of the Style group applied to a copy of a style part: the pages that edit a
// style (an object's, the project's closed captions') give each edit a new own part made here.
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>
#include <wx/variant.h>

class CKXDropShadow;
class CKXFillStyle;
class CKXLineStyle;
class CKXResourceItemInfo;
class CKXTextStyle;

// Whether the row changes one field of an existing part ("style.fill.color", ...); the part
// rows themselves ("style.fill"), the base style and the buttons are not.
bool kxIsStyleFieldRow(const wxString& name);

// A copy of the part with the row's field set to value; null when the part is missing or not of
// the kind the row needs (solid fill, gradient fill, image fill, solid line, shadow shown), or
// the row is not one of the part's. image: the picture of "style.fill.image_id", already the
// project's own.
std::unique_ptr<CKXFillStyle> kxEditedFill(const CKXFillStyle* fill, const wxString& name, const wxVariant& value,
                                           CKXResourceItemInfo* image);
std::unique_ptr<CKXLineStyle> kxEditedLine(const CKXLineStyle* line, const wxString& name, const wxVariant& value);
std::unique_ptr<CKXTextStyle> kxEditedText(const CKXTextStyle* text, const wxString& name, const wxVariant& value);
std::unique_ptr<CKXDropShadow> kxEditedShadow(const CKXDropShadow* shadow, const wxString& name,
                                              const wxVariant& value);

// The dash pattern of a list of integers: one byte each, limited to 1..127 (a line draws no
// dash or gap of zero length).
std::vector<signed char> kxDashPatternFromValue(const wxVariant& value);
// The English face name of a font row's value: its text, or a position in the page's font list
// (empty outside it).
wxString kxFontFaceFromValue(const wxVariant& value);
