// Every text a translation import may change, taken as one JSON value and put back: the
// project information and language code, slide names, descriptions, group titles and
// accessibility texts, object texts and accessibility texts with the rectangles of objects
// that fit themselves to their text, closed captions and the expected answers of text
// events. The undo record of an import swaps such a value with the project's texts.
//
// Records of slides and objects are members keyed by their id in decimal, so a sparse or
// huge id costs no more than a small one. Applying walks the model: each slide, object,
// caption node and text listener that exists reads its own entry, and an entry that is
// missing or of another type leaves its text as it is.
#pragma once

class CKXClosedCaption;
class CKXControl;
class CKXEventManager;
class CKXProject;
class CKXSlide;
class wxJSONValue;

void kxTakeTexts(CKXProject& project, wxJSONValue& json);
void kxApplyTexts(CKXProject& project, const wxJSONValue& json);
void kxTakeTexts(CKXSlide& slide, wxJSONValue& json);
void kxApplyTexts(CKXSlide& slide, const wxJSONValue& json);
void kxTakeTexts(CKXControl& control, wxJSONValue& json);
// The rectangle of an object that fits itself to its text is set after the text, so the
// object gets back exactly the size it had.
void kxApplyTexts(CKXControl& control, const wxJSONValue& json);
void kxTakeTexts(const CKXClosedCaption& captions, wxJSONValue& json);
void kxApplyTexts(CKXClosedCaption& captions, const wxJSONValue& json);
void kxTakeTexts(const CKXEventManager& events, wxJSONValue& json);
void kxApplyTexts(CKXEventManager& events, const wxJSONValue& json);

// Whether a listener of this event type compares its value with an answer text.
bool kxIsTextAnswerEvent(int type);
