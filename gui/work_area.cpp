#include "gui/work_area.h"

#include <algorithm>

#include "platform/controls/forms.h"

namespace
{

// The low edge of a span of the given extent inside [low, high); at low when it is longer.
int Inside(int edge, int extent, int low, int high)
{
    const long long last = static_cast<long long>(high) - extent;
    return static_cast<int>(std::max<long long>(low, std::min<long long>(edge, last)));
}

} // namespace

void FitIntoWorkArea(TForm* form)
{
    if (!form || !Screen) return;
    TMonitor* monitor = Screen->MonitorFromRect(form->BoundsRect(), mdNearest);
    if (!monitor) return;
    const TRect work = monitor->WorkareaRect();
    // The size first: the form's constraints may keep it larger than asked.
    form->SetBounds(form->Left(), form->Top(), std::min(form->Width(), work.Width()),
                    std::min(form->Height(), work.Height()));
    form->SetBounds(Inside(form->Left(), form->Width(), work.left, work.right),
                    Inside(form->Top(), form->Height(), work.top, work.bottom), form->Width(),
                    form->Height());
}
