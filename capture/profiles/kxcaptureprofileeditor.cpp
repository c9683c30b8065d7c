/*
 * Edits one capture profile in a modal dialog. LoadProfile copies the profile into the controls
 * and SaveProfile copies them back, so the profile stays untouched until Save is pressed. The
 * lists must be filled before a value can be selected in them, which is why LoadProfile calls
 * FillLists itself. The cursor highlight goes through a working copy that feeds the preview, and
 * the update handlers keep the enabled state of dependent controls in step with the check boxes
 * and the capture mode.
 */
#include "capture/profiles/kxcaptureprofileeditor.h"

#include <cmath>

#include <portaudio.h>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

#include "capture/kxcaptureprofiles.h"
#include "core/kxvaluetext.h"
#include "widgets/kxaudiocalibrationdlg.h"
#include "widgets/kximagepreview.h"
#include "widgets/kxinputuictrl.h"

namespace {

// The list entry whose text is the value's, or none.
void SelectText(wxComboBox* list, const wxString& text)
{
    // A text not in the list gives wxNOT_FOUND, which clears the selection; SaveProfile then
    // leaves the stored value alone.
    list->SetSelection(list->FindString(text, true));
}

// The id is tested first so that the table is not read at an index without a codec, such as the -1
// of an empty selection.
bool IsLossyCodec(int index)
{
    const KXVideoCodecEntry* table = kxGetVideoCodecTable();
    return kxGetVideoCodecAt(index) != 0 && !table[index].lossless;
}

} // namespace

KXCaptureProfileEditor::KXCaptureProfileEditor(KXCaptureProfile* profile, wxWindow* parent, wxWindowID id,
                                               const wxString& title, const wxPoint& pos, const wxSize& size,
                                               long style)
    : KXCaptureProfileEditorUI(parent, id, title.empty() ? _("Capture Profile Editor") : title, pos, size, style),
      m_profile(profile)
{
    const KXVideoCodecEntry* table = kxGetVideoCodecTable();
    // The entries follow the order of the table up to its closing id of 0, so a list index is also
    // a table index; ApplyCodec and SaveProfile rely on that, and sorting the list would break it.
    for (int i = 0; table[i].id != 0; ++i)
        m_videoCodec->Append(
            wxString::Format("%s (%s)", wxGetTranslation(table[i].name), table[i].lossless ? _("Lossless") : _("Lossy")));
    m_videoCodec->SetSelection(0);
    m_quality->SetToolTip(_("Set the video quality, the higher value, the higher quality and recorded data size. "
                            "Value in range [1- 30]"));

    // IncTo keeps the largest width and the largest height separately: pages of 300x200 and
    // 250x400 give 300x400. The tab row is added on top, so no page is cut when selected.
    wxSize pages;
    for (size_t i = 0; i < m_notebook->GetPageCount(); ++i)
        pages.IncTo(m_notebook->GetPage(i)->GetBestSize());
    m_notebook->SetMinSize(pages + wxSize(0, m_notebook->GetTabCtrlHeight()));
    // By the client area: the frame's size is not known before the window manager tells it.
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // Escape does not close the dialog.
    SetEscapeId(wxID_NONE);
    SelectPage(0);
}

void KXCaptureProfileEditor::SelectPage(int page)
{
    if (page >= 0 && static_cast<size_t>(page) < m_notebook->GetPageCount())
        m_notebook->SetSelection(static_cast<size_t>(page));
}

// Runs its body once, though both OnInitDialog and LoadProfile call it; a second pass would double
// every entry.
void KXCaptureProfileEditor::FillLists()
{
    if (m_listsFilled)
        return;
    m_listsFilled = true;
    const int hostApi = Pa_GetDefaultHostApi();
    // Entry i of the list is m_devices[i], so a device goes into both or neither. "Default" is
    // appended after them and therefore has the index m_devices.size().
    for (const KXAudioDevice& device : KXAudioDeviceMan::Get().GetInputDevices())
        if (device.hostApiIndex == hostApi) {
            m_devices.push_back(device);
            m_inputDevice->Append(device.GetDisplayName());
        }
    m_inputDevice->Enable(!m_devices.empty());
    m_inputDevice->Append(_("Default"));
    for (int rate : kxGetBitrates())
        m_bitRate->Append(kxFormatBitrate(rate));
    for (int rate : kxGetSampleRates())
        m_sampleRate->Append(kxFormatSampleRate(rate));
    for (int count : kxGetChannelCounts())
        m_channels->Append(kxFormatChannels(count));
    m_shape->Append(_("Circle"));
    m_shape->Append(_("Square"));
}

void KXCaptureProfileEditor::OnInitDialog(wxInitDialogEvent& event)
{
    FillLists();
    LoadProfile();
    event.Skip();
}

// May run more than once, as each call sets the controls afresh from the profile. Values the
// controls cannot show are left for SaveProfile to keep.
void KXCaptureProfileEditor::LoadProfile()
{
    if (!m_profile)
        return;
    FillLists();
    const KXCaptureProfile& p = *m_profile;
    wxWindowUpdateLocker freeze(this);
    // ChangeValue, unlike SetValue, sends no text event.
    m_name->ChangeValue(p.name);
    m_description->ChangeValue(p.description);
    if (p.capmode == 0)
        m_smartCapture->SetValue(true);
    else if (p.capmode == 1)
        m_fullMotion->SetValue(true);
    // Read back after the buttons are set, so it holds what they really show even for a mode that
    // neither stands for.
    m_loadedSmartCapture = m_smartCapture->GetValue();
    m_autopan->SetValue(p.autopan);
    m_panningSpeed->SetValue(p.autopanspeed);

    const KXMediaSettings& video = p.videoSettings;
    // The rate is the inverse of the time base, rounded: 1001/30000 shows as 30. A zero numerator
    // would divide by zero, so the control then keeps its value.
    if (video.timeBaseNum != 0)
        m_frameRate->SetValue(static_cast<int>(std::lround(double(video.timeBaseDen) / video.timeBaseNum)));
    long param = 0;
    if (KXMediaSettings::GetParam(video.videoParams, "gop_size", param))
        m_keyFrames->SetValue(static_cast<int>(param));
    // Quality shows the stored value even for a codec the list lacks, so Save keeps it.
    if (KXMediaSettings::GetParam(video.videoParams, "qmin", param))
        m_quality->SetValue(static_cast<int>(32 - param));
    m_videoCodec->SetSelection(kxFindVideoCodec(video.videoCodec));
    ApplyCodec();

    m_autoFMRDnD->SetValue(p.autoFMRDnD);
    m_autoFMRWheel->SetValue(p.autoFMRWheel);
    m_recordAudio->SetValue(p.recordaudio);
    // Starts at "Default", which remains when the stored device is not found. A device with fewer
    // than two sources matches by its index alone; with several, the source must match too.
    m_loadedDevice = static_cast<int>(m_devices.size());
    if (p.audiodevice >= 0)
        for (size_t i = 0; i < m_devices.size(); ++i)
            if (m_devices[i].deviceIndex == p.audiodevice
                && (m_devices[i].sourceCount < 2 || m_devices[i].sourceIndex == p.audioinputsource)) {
                m_loadedDevice = static_cast<int>(i);
                break;
            }
    m_inputDevice->SetSelection(m_loadedDevice);
    long bitRate = -1;
    KXMediaSettings::GetParam(p.audioSettings.audioParams, "bit_rate", bitRate);
    SelectText(m_bitRate, kxFormatBitrate(static_cast<int>(bitRate)));
    SelectText(m_sampleRate, kxFormatSampleRate(p.audioSettings.sampleRate));
    SelectText(m_channels, kxFormatChannels(p.audioSettings.channels));

    // Any recorded cursor ticks the box, a custom one (2) as well as a plain one (1); SaveProfile
    // tells them apart by the stored value.
    m_recordCursor->SetValue(p.cursorcaptype != 0);
    m_showMouseInFMR->SetValue(p.rendercursor);
    m_clickSound->SetValue(p.clicksound);
    m_simpleCursorPath->SetValue(p.cursorsimplepath);
    // The preview handler changes this copy while the author tries things out, so the profile's
    // own highlight is not disturbed by a cancelled edit.
    m_highlightCopy = p.cursorHighlight;
    ShowHighlight();

    m_useHotkeys->SetValue(p.hkusehotkey);
    m_hkPause->SetKeyValue(p.hkpause);
    m_hkStop->SetKeyValue(p.hkstop);
    m_hkCancel->SetKeyValue(p.hkcancel);
    m_hkManualCapture->SetKeyValue(p.hkmanualcapture);
    m_hkCapInAdvance->SetKeyValue(p.hkcap4nextstep);
    m_hkFullMotionStart->SetKeyValue(p.hkfullmotionstart);
    m_hkFullMotionStop->SetKeyValue(p.hkfullmotionstop);

    m_annotMouse->SetValue(p.annotMouse);
    m_simMouse->SetValue(p.simMouse);
    m_mouseCorrect->SetValue(p.annotMouseSuccess);
    m_mouseHint->SetValue(p.annotMouseHint);
    m_mouseIncorrect->SetValue(p.annotMouseFailure);
    m_annotKey->SetValue(p.annotKey);
    m_simKey->SetValue(p.simKey);
    m_keyCorrect->SetValue(p.annotKeySuccess);
    m_keyHint->SetValue(p.annotKeyHint);
    m_keyIncorrect->SetValue(p.annotKeyFailure);
    m_insideActiveArea->SetValue(p.annotInsideActiveArea);
    m_automation->SetValue(p.enableAutomation);
}

// The highlight controls and the preview from the working copy.
void KXCaptureProfileEditor::ShowHighlight()
{
    // Type -1 means no highlight, 1 is the square, and anything else shows as the circle. The
    // colour is split in two: the picker gets it opaque, the opacity control gets its alpha.
    m_highlight->SetValue(m_highlightCopy.type != -1);
    m_shape->SetSelection(m_highlightCopy.type == 1 ? 1 : 0);
    m_colour->SetColour(m_highlightCopy.GetOpaqueColour());
    m_opacity->SetValue(m_highlightCopy.colour.Alpha());
    m_size->SetValue(m_highlightCopy.size);
    ShowPreview();
}

void KXCaptureProfileEditor::ShowPreview()
{
    const CKXGraphicsBitmap bitmap = m_highlightCopy.CreateBitmap();
    // A highlight that yields no bitmap clears the preview instead of leaving the previous picture
    // there.
    m_preview->SetBitmap(bitmap.GetWidth() > 0 ? wxBitmap(bitmap.ConvertToImage()) : wxBitmap());
    m_preview->Refresh();
    m_preview->Update();
}

// Called after loading and at each codec change. Without a listed codec it leaves the quality
// controls as they are; otherwise it enables them for lossy codecs and shows the quality stored in
// the profile again.
void KXCaptureProfileEditor::ApplyCodec()
{
    const int index = m_videoCodec->GetSelection();
    if (kxGetVideoCodecAt(index) == 0)
        return;
    const bool lossy = IsLossyCodec(index);
    m_qualityLabel->Enable(lossy);
    m_quality->Enable(lossy);
    long qmin = 0;
    if (m_profile && KXMediaSettings::GetParam(m_profile->videoSettings.videoParams, "qmin", qmin))
        m_quality->SetValue(static_cast<int>(32 - qmin));
}

// Writes straight into the profile and returns false when there is none. Settings the dialog
// cannot express, such as an unlisted codec, an absent device or a custom cursor, are kept unless
// the author chose something else.
bool KXCaptureProfileEditor::SaveProfile()
{
    if (!m_profile)
        return false;
    KXCaptureProfile& p = *m_profile;
    p.name = m_name->GetValue();
    p.description = m_description->GetValue();
    // A mode the buttons do not offer (webcam) stays until the author picks one; GTK keeps
    // one button of a group set, so only a change of the buttons counts.
    if ((p.capmode == 0 || p.capmode == 1) || m_smartCapture->GetValue() != m_loadedSmartCapture)
        p.capmode = m_smartCapture->GetValue() ? 0 : 1;
    p.autoFMRDnD = m_autoFMRDnD->GetValue();
    p.autoFMRWheel = m_autoFMRWheel->GetValue();
    p.autopan = m_autopan->GetValue();
    p.autopanspeed = m_panningSpeed->GetValue();
    p.msgcat |= 3;

    KXMediaSettings& video = p.videoSettings;
    // The time base is one frame long: a rate of 25 is stored as 1/25.
    video.timeBaseNum = 1;
    video.timeBaseDen = m_frameRate->GetValue();
    video.videoParams["gop_size"] = static_cast<long>(m_keyFrames->GetValue());
    // No selection: a codec the table lacks stays as stored.
    if (const int codec = kxGetVideoCodecAt(m_videoCodec->GetSelection()); codec != 0)
        video.videoCodec = codec;
    // Both limits get the same number, which pins the quantizer: quality 20 stores 12 for qmin and
    // qmax. A quality above 30 leaves the stored limits alone.
    if (m_quality->GetValue() <= 30) {
        video.videoParams["qmin"] = static_cast<long>(32 - m_quality->GetValue());
        video.videoParams["qmax"] = static_cast<long>(32 - m_quality->GetValue());
    }

    p.recordaudio = m_recordAudio->GetValue();
    const int device = m_inputDevice->GetSelection();
    // With three devices the indexes 0 to 2 are devices and 3 is "Default". A stored device that
    // was not found is also shown as 3, so an unchanged 3 must not overwrite it.
    if (device >= 0 && static_cast<size_t>(device) < m_devices.size()) {
        p.audiodevice = m_devices[static_cast<size_t>(device)].deviceIndex;
        p.audioinputsource = m_devices[static_cast<size_t>(device)].sourceIndex;
    } else if (device != m_loadedDevice || p.audiodevice < 0) {
        // "Default"; a stored device this machine lacks stays until the author picks another.
        p.audiodevice = -1;
        p.audioinputsource = -1;
    }
    // The bit rate, like the sample rate and the channel count below, is written when an entry is
    // selected and its text parses to a positive number. A stored value the list does not offer
    // thus survives a save.
    if (const int rate = kxParseBitrate(m_bitRate->GetStringSelection()); m_bitRate->GetSelection() >= 0 && rate > 0)
        p.audioSettings.audioParams["bit_rate"] = static_cast<long>(rate);
    if (const int rate = kxParseSampleRate(m_sampleRate->GetStringSelection()); m_sampleRate->GetSelection() >= 0 && rate > 0)
        p.audioSettings.sampleRate = rate;
    if (const int channels = kxParseChannels(m_channels->GetStringSelection()); m_channels->GetSelection() >= 0 && channels > 0)
        p.audioSettings.channels = channels;

    // A custom cursor (2) stays while the cursor is recorded.
    if (!m_recordCursor->GetValue())
        p.cursorcaptype = 0;
    else if (p.cursorcaptype == 0)
        p.cursorcaptype = 1;
    p.rendercursor = m_showMouseInFMR->GetValue();
    p.clicksound = m_clickSound->GetValue();
    p.cursorsimplepath = m_simpleCursorPath->GetValue();
    // Taken from the controls rather than from m_highlightCopy, which follows them only when the
    // preview handler runs.
    if (m_highlight->GetValue()) {
        p.cursorHighlight.type = m_shape->GetSelection() == 1 ? 1 : 0;
        p.cursorHighlight.SetColourKeepAlpha(m_colour->GetColour());
        // The picker gives no opacity, so the alpha is set separately from its own control.
        const wxColour c = p.cursorHighlight.colour;
        p.cursorHighlight.colour.Set(c.Red(), c.Green(), c.Blue(), static_cast<unsigned char>(m_opacity->GetValue()));
        p.cursorHighlight.size = m_size->GetValue();
    } else {
        // Colour and size stay stored, so switching the highlight on again later brings them back.
        p.cursorHighlight.type = -1;
    }

    p.annotMouse = m_annotMouse->GetValue();
    p.simMouse = m_simMouse->GetValue();
    p.annotMouseSuccess = m_mouseCorrect->GetValue();
    p.annotMouseHint = m_mouseHint->GetValue();
    p.annotMouseFailure = m_mouseIncorrect->GetValue();
    p.annotKey = m_annotKey->GetValue();
    p.simKey = m_simKey->GetValue();
    p.annotKeySuccess = m_keyCorrect->GetValue();
    p.annotKeyHint = m_keyHint->GetValue();
    p.annotKeyFailure = m_keyIncorrect->GetValue();
    p.annotInsideActiveArea = m_insideActiveArea->GetValue();
    p.enableAutomation = m_automation->GetValue();

    p.hkusehotkey = m_useHotkeys->GetValue();
    p.hkpause = m_hkPause->GetKeyValue();
    p.hkstop = m_hkStop->GetKeyValue();
    p.hkcancel = m_hkCancel->GetKeyValue();
    p.hkmanualcapture = m_hkManualCapture->GetKeyValue();
    p.hkcap4nextstep = m_hkCapInAdvance->GetKeyValue();
    p.hkfullmotionstart = m_hkFullMotionStart->GetKeyValue();
    p.hkfullmotionstop = m_hkFullMotionStop->GetKeyValue();
    return true;
}

// A selected device is returned as a pointer into m_devices, which stays valid because FillLists
// fills that vector once. "Default" or no selection falls through to the default host API's input
// device, where an index of -1 counts as none.
const KXAudioDevice* KXCaptureProfileEditor::GetCalibrationDevice() const
{
    if (m_devices.empty())
        return nullptr;
    const int selected = m_inputDevice->GetSelection();
    if (selected >= 0 && static_cast<size_t>(selected) < m_devices.size())
        return &m_devices[static_cast<size_t>(selected)];
    const KXAudioDevice* device = KXAudioDeviceMan::Get().GetInputDevice(Pa_GetDefaultHostApi());
    return device && device->deviceIndex != -1 ? device : nullptr;
}

void KXCaptureProfileEditor::OnBtnCalibrateInput(wxCommandEvent&)
{
    const KXAudioDevice* device = GetCalibrationDevice();
    if (!device) {
        wxMessageBox(_("Could not find audio input device"), wxMessageBoxCaptionStr, wxOK, this);
        return;
    }
    // The dialog gets both the device and its source, since one device can have several inputs.
    CKXAudioInputCalibrationDialog dialog(this, wxID_ANY, _("Calibrate Audio Input"), wxDefaultPosition,
                                          wxSize(371, 257), wxDEFAULT_DIALOG_STYLE);
    dialog.SetInputDevice(device->deviceIndex, device->sourceIndex);
    dialog.CentreOnParent();
    dialog.ShowModal();
}

// wxWidgets sends update events repeatedly while the dialog is open. Each such handler therefore
// works out the state from the current controls, and no change handler has to enable anything.
void KXCaptureProfileEditor::OnUpdateAutoFMR(wxUpdateUIEvent& event)
{
    event.Enable(m_smartCapture->GetValue());
}

void KXCaptureProfileEditor::OnUpdatePanningSpeed(wxUpdateUIEvent& event)
{
    event.Enable(m_autopan->GetValue());
}

// Replaces a key-frame interval set by hand: a rate of 15 puts 30 there.
void KXCaptureProfileEditor::OnFrameRateChanged(wxSpinEvent&)
{
    // One key frame every two seconds.
    m_keyFrames->SetValue(m_frameRate->GetValue() * 2);
}

void KXCaptureProfileEditor::OnVideoCodecChanged(wxCommandEvent&)
{
    ApplyCodec();
}

void KXCaptureProfileEditor::OnUpdateAudioSettings(wxUpdateUIEvent& event)
{
    event.Enable(m_recordAudio->GetValue());
}

void KXCaptureProfileEditor::OnUpdateCursorOptions(wxUpdateUIEvent& event)
{
    event.Enable(m_recordCursor->GetValue());
}

void KXCaptureProfileEditor::OnUpdateClickSound(wxUpdateUIEvent& event)
{
    event.Enable(m_smartCapture->GetValue() && m_recordCursor->GetValue());
}

void KXCaptureProfileEditor::OnUpdateSimpleCursorPath(wxUpdateUIEvent& event)
{
    event.Enable(m_smartCapture->GetValue() && m_recordCursor->GetValue());
}

void KXCaptureProfileEditor::OnUpdateHighlightOptions(wxUpdateUIEvent& event)
{
    event.Enable(m_highlight->GetValue());
}

// Serves as a change detector for the shape, colour, opacity and size controls, in place of a
// handler for each.
void KXCaptureProfileEditor::OnUpdateHighlightPreview(wxUpdateUIEvent& event)
{
    const int type = m_shape->GetSelection() == 1 ? 1 : 0;
    const wxColour picked = m_colour->GetColour();
    const int alpha = m_opacity->GetValue();
    // Without this comparison the bitmap would be built and painted again at every update event.
    if (m_highlightCopy.type == type && m_highlightCopy.GetOpaqueColour() == picked
        && m_highlightCopy.size == m_size->GetValue() && m_highlightCopy.colour.Alpha() == alpha) {
        event.Skip();
        return;
    }
    // The type becomes 0 or 1 even if the copy held -1; whether there is a highlight at all is
    // kept by the m_highlight check box.
    m_highlightCopy.type = type;
    m_highlightCopy.colour.Set(picked.Red(), picked.Green(), picked.Blue(), static_cast<unsigned char>(alpha));
    m_highlightCopy.size = m_size->GetValue();
    ShowPreview();
}

// Changes the controls and the working copy; the profile follows on Save.
void KXCaptureProfileEditor::OnBtnRestoreCursorDefaults(wxCommandEvent&)
{
    KXCaptureSettings defaults;
    // The mode comes from the stored profile, not from the buttons, so a mode switched in this
    // dialog but not yet saved has no effect here.
    const int mode = m_profile ? m_profile->capmode : -1;
    if (mode == 0 || mode == 1) {
        defaults.cursorcaptype = 1;
        defaults.rendercursor = true;
        defaults.clicksound = false;
        // The simplified path is on by default for smart capture (0) and off for full motion (1).
        defaults.cursorsimplepath = mode == 0;
    }
    m_recordCursor->SetValue(true);
    m_showMouseInFMR->SetValue(defaults.rendercursor);
    m_clickSound->SetValue(defaults.clicksound);
    m_simpleCursorPath->SetValue(defaults.cursorsimplepath);
    // ShowHighlight also resets the check box, the colour and the preview from this copy, so it
    // has to be replaced first.
    m_highlightCopy = defaults.cursorHighlight;
    ShowHighlight();
}

void KXCaptureProfileEditor::OnUpdateAnnotation(wxUpdateUIEvent& event)
{
    event.Enable(m_smartCapture->GetValue());
}

// Feedback captions need both smart capture and the simulated mouse; the key captions below follow
// the same rule with the simulated keyboard.
void KXCaptureProfileEditor::OnUpdateMouseFeedbacks(wxUpdateUIEvent& event)
{
    event.Enable(m_smartCapture->GetValue() && m_simMouse->GetValue());
}

void KXCaptureProfileEditor::OnUpdateKeyFeedbacks(wxUpdateUIEvent& event)
{
    event.Enable(m_smartCapture->GetValue() && m_simKey->GetValue());
}

void KXCaptureProfileEditor::OnUpdateHotkeys(wxUpdateUIEvent& event)
{
    event.Enable(m_useHotkeys->GetValue());
}

void KXCaptureProfileEditor::OnUpdateSmartCaptureHotkey(wxUpdateUIEvent& event)
{
    event.Enable(m_smartCapture->GetValue() && m_useHotkeys->GetValue());
}

// The default keys come from a freshly built KXCaptureSettings, so they are not repeated here. As
// with the cursor defaults, the profile changes on Save.
void KXCaptureProfileEditor::OnBtnRestoreHotkeyDefaults(wxCommandEvent&)
{
    const KXCaptureSettings defaults;
    m_useHotkeys->SetValue(true);
    m_hkPause->SetKeyValue(defaults.hkpause);
    m_hkStop->SetKeyValue(defaults.hkstop);
    m_hkCancel->SetKeyValue(defaults.hkcancel);
    m_hkManualCapture->SetKeyValue(defaults.hkmanualcapture);
    m_hkCapInAdvance->SetKeyValue(defaults.hkcap4nextstep);
    m_hkFullMotionStart->SetKeyValue(defaults.hkfullmotionstart);
    m_hkFullMotionStop->SetKeyValue(defaults.hkfullmotionstop);
}

// Leaves without SaveProfile, so the profile is as it was loaded.
void KXCaptureProfileEditor::OnBtnCancel(wxCommandEvent&)
{
    EndModal(16);
}

void KXCaptureProfileEditor::OnBtnSave(wxCommandEvent&)
{
    // Saved before the modal loop ends, so the profile is up to date when ShowModal returns 4.
    SaveProfile();
    EndModal(4);
}
