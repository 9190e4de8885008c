#pragma once
// Translates the designed text keys of controls and components that the form bases' generic walk
// cannot reach: tab titles, ribbon tabs, combo-box items, bar items, separators and bar captions.
// Classes are matched exactly: a subclass is left alone. One per process; its host handle also
// answers the in-house controls' text hook.

#include "platform/rtl/component.h"
#include "sdk/vcl_window.h"

namespace vcl_zm
{

class Localizer
{
public:
    explicit Localizer(void* pid) : m_pid(pid) {}

    void* pid() const { return m_pid; }

    void setControlCaptionAndHint(vcl::TControlAccess* control);
    void setComponentCaptionAndHint(TComponent* component);

    // Caption, then hint, each looked up only when not empty.
    template <class T>
    void setCaptionAndHint(T* item);

private:
    UnicodeString Text(const UnicodeString& designed) const;

    void* m_pid;
};

template <class T>
void Localizer::setCaptionAndHint(T* item)
{
    if (!item) return;
    if (!item->Caption().IsEmpty()) item->SetCaption(Text(item->Caption()));
    UnicodeString hint = item->Hint();
    if (!hint.IsEmpty()) item->SetHint(Text(hint));
}

} // namespace vcl_zm
