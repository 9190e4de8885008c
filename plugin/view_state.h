#pragma once
// What the 3D view shows of the topics: the active topic and its label, whether the next click
// places that label, the selection the colour commands kept and the default view.

#include <cstdint>
#include <vector>

#include "platform/rtl/ustring.h"
#include "sdk/viewer_records.h"

class Topic;

class ViewState
{
public:
    ViewState() = default;
    // The label record points into this object's texts.
    ViewState(const ViewState&) = delete;
    ViewState& operator=(const ViewState&) = delete;

    // The colour of the label's box.
    static constexpr uint32_t LabelColor = 0xAFFFFF;

    // The topic whose view was last shown or made; its label is drawn. Null when none.
    Topic* active_topic = nullptr;
    // The next click in the view becomes the position of the active topic's label.
    bool label_pos_requested = false;
    // What the viewer draws the label from; its position part is also where the viewer writes a
    // clicked position.
    LabelInfo label_info{};
    // The objects selected when a colour command last ran.
    std::vector<uint64_t> last_selection;
    // The viewer's view state taken at model load or replaced by command.
    std::vector<uint8_t> default_view_state;

    // The topic (null: none) becomes the active one, with no label asked for.
    void Show(Topic* topic);
    // The active topic has a label to draw.
    bool HasLabel() const;
    // Fills label_info from the active topic's label, its object named through the viewer `pid`;
    // nothing when there is no label.
    void UpdateLabel(void* pid);

private:
    UnicodeString m_labelTitle;
    UnicodeString m_labelText;
};
