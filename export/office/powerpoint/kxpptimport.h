// The presentation import: opens a working copy of a presentation, lets the author choose slides
// and turns each into a project slide (its shapes as objects, what remains as the background
// picture, its transition and timing). GUI thread only; the presentation program is driven
// synchronously.
#pragma once

#include <vector>

#include <wx/string.h>

#include "export/office/powerpoint/kxpptimportcontext.h"

class CKXNote;
class CKXProject;
class CKXResourceItemInfo;
class CKXSlide;
class KXPptAdjustments;
class KXPptShape;
class KXPptShapes;
class KXPptSlide;
class KXPptTextRange;
class wxWindow;

// The entry of Slide > Slides From PowerPoint and of the new project from a presentation: true
// when the author confirmed the chooser, whatever happened after; false when the presentation
// could not be opened or the chooser was cancelled. The slides and resources it added are
// appended to the lists when given (the project holds them either way).
bool kxImportPowerPoint(wxWindow* parent, const wxString& path, CKXProject* project, int flag, int index,
                        std::vector<CKXSlide*>* slides, std::vector<CKXResourceItemInfo*>* resources);

bool kxOpenPresentation(KXPptImportContext& context, const wxString& path);
void kxResetPptImport(KXPptImportContext& context);
bool kxCanImportPptObjects(KXPptImportContext& context);
int kxGetPptMajorVersion(KXPptImportContext& context);

// The result codes of kxPPT_IMPORT_*.
int kxImportPptSlides(KXPptImportContext& context, CKXProject* project, std::vector<int> indices, bool newProject,
                      int insertIndex, bool asBackgrounds);
int kxImportSlideBackground(KXPptImportContext& context, const KXPptSlide& slide, bool asBackgrounds);

// Shapes, group members included at any depth.
int kxCountPptShapes(KXPptShapes shapes);
int kxImportPptShapes(KXPptImportContext& context, KXPptShapes shapes);
int kxImportPptShape(KXPptImportContext& context, KXPptShape shape);
int kxImportPptPlaceholder(KXPptImportContext& context, KXPptShape& shape);
int kxImportShapeAsPicture(KXPptImportContext& context, KXPptShape& shape);
int kxImportMediaShape(KXPptImportContext& context, KXPptShape& shape);
int kxImportShapeAsNote(KXPptImportContext& context, KXPptShape& shape);
// The adjust values of a rounded rectangle, cross or callout note; presentation programs before
// version 12 count callout tips from the shape's corner.
void kxApplyCalloutAdjustments(KXPptImportContext& context, CKXNote& note, KXPptAdjustments adjustments);

// The frame's text as note rich text; reads the presentation and changes nothing there.
wxString kxConvertTextFrameToXHTML(const KXPptImportContext& context, KXPptTextRange range);
