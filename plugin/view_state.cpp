/*
 * Builds what the viewer draws as the active topic's label. The text comes from the label's own
 * text when it has one; otherwise it is the topic's title plus the first line of its description.
 * Each text is cut to 25 characters, and label_info takes pointers into this object's strings.
 */
#include "plugin/view_state.h"

#include "model/topic.h"
#include "sdk/viewer_api.h"

namespace
{

constexpr int kLabelTextLength = 25;

UnicodeString Shortened(const UnicodeString& text)
{
    if (text.Length() <= kLabelTextLength) return text;
    // Cut between characters: a surrogate pair stays whole.
    int length = kLabelTextLength;
    // With 30 units, 25 are kept; if unit 25 (index 24) is a high surrogate, only 24 are kept, so
    // the text never ends in half a pair.
    const char16_t last = text.u16()[length - 1];
    if (last >= 0xD800 && last <= 0xDBFF) --length;
    // SubString counts from 1, so this keeps the first length units.
    return text.SubString(1, length) + u"...";
}

// The description up to its first line break, "..." marking that there was more.
UnicodeString FirstLine(const UnicodeString& text)
{
    const std::u16string& s = text.u16();
    size_t end = s.find_first_of(u"\n\r");
    if (end == std::u16string::npos) return text;
    return UnicodeString(s.substr(0, end)) + u"...";
}

} // namespace

void ViewState::Show(Topic* topic)
{
    active_topic = topic;
    label_pos_requested = false;
}

bool ViewState::HasLabel() const
{
    return active_topic && active_topic->Tooltip;
}

void ViewState::UpdateLabel(void* pid)
{
    if (!HasLabel()) return;
    const Tooltip& label = *active_topic->Tooltip;
    label_info.style = 1;
    label_info.bottom = label.Bottom ? 1 : 0;
    label_info.color = LabelColor;
    if (!label.Text.IsEmpty())
    {
        // An explicit label text stands alone, with no title above it.
        m_labelTitle = UnicodeString();
        m_labelText = label.Text;
    }
    else
    {
        m_labelTitle = active_topic->Title;
        m_labelText = FirstLine(active_topic->Description);
    }
    // Shortening comes after the choice, so the 25-unit limit holds for both the label's own text
    // and the topic's text.
    m_labelTitle = Shortened(m_labelTitle);
    m_labelText = Shortened(m_labelText);
    // The members are fully assigned before their pointers are taken; the next UpdateLabel
    // replaces both the texts and the pointers.
    label_info.title = m_labelTitle.c_str();
    label_info.text = m_labelText.c_str();
    label_info.id = calculate_object_id(pid, AnsiString(label.IfcGuid).c_str());
    label_info.x = label.X;
    label_info.y = label.Y;
    label_info.z = label.Z;
}
