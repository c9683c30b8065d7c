// The presentation program that automation starts as "Powerpoint.Application": an object
// model of our own that keeps presentations in memory, saves them as .pptx packages and opens
// .pptx packages. It offers the members the PowerPoint wrappers send; any other member answers
// as an unknown one does.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

#include "platform/office/presentation/kxpresentationdata.h"

class KXDispatch;

// A new application object carrying one reference.
KXDispatch* kxCreatePresentationApplication();
// Makes automation start the model as "Powerpoint.Application"; repeated calls do nothing.
void kxRegisterPresentationProgram();

// Pictures of a slide ("Export" of a slide: file, filter name, width and height in pixels)
// and of shapes ("Export" of a shape or shape range: file, PpShapeFormat). Drawing needs the
// graphics layer above this one, which installs the painters; until then the members fail.
using KXSlidePainter = std::function<bool(const kxppt::Presentation&, const kxppt::Slide&, const wxString& path,
                                          const wxString& filter, long width, long height, wxString& error)>;
using KXShapePainter = std::function<bool(const kxppt::Presentation&, const std::vector<kxppt::ShapePtr>& shapes,
                                          const wxString& path, long filter, wxString& error)>;
void kxSetPresentationPainters(KXSlidePainter slide, KXShapePainter shape);
