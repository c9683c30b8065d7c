// Precompiled header of the GUI libraries: the base set plus the wx toolkit.
#pragma once

#include "pch/pellora_base_pch.h"

#include <wx/wx.h>
#include <wx/aui/aui.h>
#include <wx/docview.h>
#include <wx/propgrid/propgrid.h>
