// The one progress dialog of the program.
#include "progress.h"

#include <algorithm>

#include <wx/intl.h>

namespace
{
// Reports by percent, fraction or callback all end in percent(), whose result tells the worker
// whether to go on.
const int kStyle =
    wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME | wxPD_SMOOTH | wxPD_REMAINING_TIME;
} // namespace

ProgressWindow::ProgressWindow(const wxString& title, const wxString& message, wxWindow* parent,
                               STYLE style)
    : m_Dialog(title, message.empty() ? title : message, 100, parent,
               kStyle | (style == CANCELLABLE ? wxPD_CAN_ABORT : 0)),
      m_Disabler(&m_Dialog)
{
    // The button can be missing, as in the PLAIN style.
    if (wxWindow* cancel = m_Dialog.FindWindow(wxID_CANCEL))
        cancel->SetLabel(_(L"Abbrechen"));
}

ProgressWindow::~ProgressWindow()
{
    // Hidden before the members go; the disabler, declared last, is destroyed first.
    m_Dialog.Hide();
}

bool ProgressWindow::percent(int percent)
{
    // The dialog asserts on values outside its range; estimates can overshoot.
    return m_Dialog.Update(std::clamp(percent, 0, 100));
}

bool ProgressWindow::fraction(double done)
{
    // Capped before the cast, so a huge estimate cannot overflow int; negative values and NaN give
    // 0.
    return percent(done > 0 ? int(std::min(done, 1.0) * 100) : 0);
}

std::function<bool(int)> ProgressWindow::callback()
{
    // Holds this, so the callback must not outlive the window.
    return [this](int p) { return percent(p); };
}

std::function<bool(double)> ProgressWindow::fractionCallback()
{
    return [this](double done) { return fraction(done); };
}
