// Topics and the 3D view: capture into a topic, showing a stored view, the active topic's label.

#include <algorithm>
#include <climits>
#include <new>

#include "model/model_text.h"
#include "model/topic.h"
#include "platform/dx/dx_png_image.h"
#include "platform/gfx/bitmap.h"
#include "platform/rtl/date_time.h"
#include "plugin/plugin.h"
#include "plugin/viewer_list.h"
#include "sdk/viewer_api.h"

// Connects topics to the 3D view: it captures the viewer's state, screenshot, visibility,
// colouring, selection and cutting planes into a topic or its active comment, and it pushes a
// stored state back to the viewer. New topics go into CurrentStore, so a topic made while a model
// load waits for a dialog lands in the pending store and becomes that store's active topic instead
// of being shown. CaptureView chooses the target: the active comment's viewpoint when there is
// one, otherwise the topic's own viewer state and own viewpoint. ShowViewOf is the way back and
// always ends in NoticeAndRedraw; a label position is taken on the selection change that follows
// BeginUpdateTooltipPos.
Topic* Plugin::CreateAndUpdateTopic()
{
    // After a model load that waits for a dialog, the topic belongs to the loaded model.
    TLCommentFile& store = CurrentStore();
    Topic* topic = store.CreateTopic();
    topic->CreationAuthor = user.Name;
    topic->Title = get_text("new_topic_title");
    // The capture goes into the same store the topic was created in, always with a screenshot.
    CaptureView(store, topic, true);
    DataWasChanged(true);
    // A pending topic is not shown yet; the deferred replacement in on_model_load makes it the
    // view's active topic once its store takes the user's place.
    if (m_pending)
    {
        m_pending->changed = true;
        m_pending->active = topic;
        return topic;
    }
    m_view.Show(topic);
    return topic;
}

void Plugin::UpdateTopic(Topic* topic, bool screenshot)
{
    if (!topic) return;
    // Unlike CreateAndUpdateTopic, this writes into Store() even while a load is pending, and it
    // notifies the store of the change instead of marking the data changed.
    CaptureView(*Store(), topic, screenshot);
    Store()->TopicChanged(topic);
}

void Plugin::CaptureNewTopic(Topic* topic, bool screenshot)
{
    if (!topic) return;
    CaptureView(*Store(), topic, screenshot);
    DataWasChanged(true);
}

void Plugin::CaptureView(TLCommentFile& store, Topic* topic, bool screenshot)
{
    Comment* comment = topic->GetActiveComment();
    // A screenshot goes to the active comment's viewpoint, which is created first if it is
    // missing; without an active comment it goes to the topic itself.
    if (screenshot)
    {
        if (comment)
        {
            if (!comment->Viewpoint) comment->Viewpoint = std::make_unique<Viewpoint>(pid);
            comment->SetViewpointImage(GetScreenShot());
        }
        else
            store.SetImageForTopic(topic, GetScreenShot());
    }
    // A comment that has no viewpoint and was given no screenshot matches neither branch, so
    // nothing more is captured for it.
    if (comment && comment->Viewpoint)
    {
        Viewpoint& viewpoint = *comment->Viewpoint;
        viewpoint.UpdateState();
        CaptureComponents(viewpoint);
        comment->ModifiedAuthor = user.Name;
        comment->ModifiedDate = LocalDateTime::Now();
    }
    else if (!comment)
    {
        store.SetViewerStateForTopic(topic, GetViewerState());
        // The topic's own view keeps its objects as a comment viewpoint does, under the GUID it has
        // unless that is a comment's.
        Viewpoint* own = topic->OwnViewpoint.get();
        // An own viewpoint whose GUID is registered for a different viewpoint is replaced by a
        // fresh one with a new GUID, so the two never share a GUID.
        if (own && topic->ViewpointsByGuid.count(own->Guid) && topic->ViewpointsByGuid[own->Guid] != own)
            own = nullptr;
        if (!own)
        {
            topic->OwnViewpoint = std::make_unique<Viewpoint>(CreateGuidString(), pid);
            own = topic->OwnViewpoint.get();
        }
        CaptureComponents(*own);
    }
}

void Plugin::CaptureComponents(Viewpoint& viewpoint)
{
    viewpoint.pid = pid;
    viewpoint.UpdateVisibility();
    // all_object_ids is the scene's object list, which on_model_load fills for each model.
    viewpoint.UpdateColoring(all_object_ids);
    viewpoint.Selection = ReadViewerList<uint64_t>([this](uint64_t* ids, uint32_t count)
                                                   { return get_selected(pid, ids, count); });
    viewpoint.UnresolvedSelection.Clear();
    viewpoint.ClippingPlanes =
        ReadViewerList<viewer::CuttingPlane>([this](viewer::CuttingPlane* planes, uint32_t count)
                                             { return get_cutting_planes(pid, planes, count); });
}

Comment* Plugin::CreateCommentForTopic(Topic* topic)
{
    Comment* comment = Store()->CreateComment(topic);
    if (!comment) return nullptr;
    comment->Author = user.Name;
    comment->CommentText = get_text("new_comment");
    comment->TopicGuid = topic->Guid;
    return comment;
}

std::unique_ptr<TMemoryStream> Plugin::GetScreenShot()
{
    RECT rect{};
    get_view_rect(pid, &rect);
    // For a 1920 by 1080 view the buffer is 1920 * 1080 * 3 = 6,220,800 bytes; the product is
    // computed in long long so it cannot overflow before the INT_MAX check.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return nullptr;
    const long long size = static_cast<long long>(width) * height * 3;
    if (size > INT_MAX) return nullptr;
    std::vector<uint8_t> buffer;
    // A failed allocation yields no screenshot instead of an exception.
    try
    {
        buffer.resize(static_cast<size_t>(size));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    set_screenshot_style(pid, 0);
    if (!render_screenshot(pid, width, height, buffer.data())) return nullptr;

    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    const size_t stride = static_cast<size_t>(width) * 3;
    // The viewer's first row is the picture's bottom line; its pixels are red, green, blue.
    for (int row = 0; row < height; ++row)
    {
        const uint8_t* from = buffer.data() + stride * row;
        uint8_t* to = static_cast<uint8_t*>(bitmap.ScanLine(height - 1 - row));
        // The first and third byte of each pixel are swapped, which puts the viewer's red, green,
        // blue into the bitmap's reversed byte order.
        for (size_t x = 0; x < stride; x += 3)
        {
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
        }
    }
    // The raw buffer is released before PNG encoding, so it is not held alongside the bitmap and
    // the encoded stream.
    std::vector<uint8_t>().swap(buffer);
    std::unique_ptr<TdxPNGImage> png(TdxPNGImage::CreateFromBitmap(&bitmap));
    auto stream = std::make_unique<TMemoryStream>();
    png->SaveToStream(stream.get());
    return stream;
}

void Plugin::NoticeAndRedraw()
{
    DisableKorvane();
    invalidate(pid);
}

void Plugin::ShowViewOf(Topic* topic, bool viewpoint)
{
    m_view.Show(topic);
    if (topic)
    {
        UpdateLabel();
        Comment* comment = topic->GetActiveComment();
        // Without a viewpoint only the topic's stored viewer state is restored; a missing or empty
        // state leaves the view as it is.
        if (!viewpoint)
        {
            std::vector<uint8_t>* state = Store()->GetViewerStateForTopic(topic);
            if (state && !state->empty())
                set_view_state(pid, 0, state->data(), static_cast<uint32_t>(state->size()));
        }
        else if (comment && comment->Viewpoint)
        {
            Viewpoint& shown = *comment->Viewpoint;
            if (shown.State)
                set_view_state(pid, 0, shown.State->data(), static_cast<uint32_t>(shown.State->size()));
            shown.ApplyVisibility(all_objects_id);
            // The map keeps the colours in ascending order.
            for (const auto& [color, ids] : shown.Coloring)
                for (uint64_t id : ids)
                    set_object_color(pid, id, color, true);
            // Deselects every object first, so that only the stored selection ends up selected.
            viewer::select(pid, all_objects_id, false);
            select_many(pid, shown.Selection.data(), static_cast<uint32_t>(shown.Selection.size()), 2);
            // An empty list is not sent, so the viewer keeps the cutting planes it has.
            if (!shown.ClippingPlanes.empty())
                set_cutting_planes(pid, shown.ClippingPlanes.data(),
                                   static_cast<uint32_t>(shown.ClippingPlanes.size()));
            for (const viewer::Line& line : shown.Lines)
                draw_line(pid, &line);
        }
    }
    NoticeAndRedraw();
}

void Plugin::SetViewFromTopic(Topic* topic)
{
    ShowViewOf(topic, false);
}

void Plugin::SetViewerFromActiveComment(Topic* topic)
{
    ShowViewOf(topic, true);
}

void Plugin::BeginUpdateTooltipPos(Topic* topic)
{
    // The topic already shown only needs a redraw; any other topic is shown first. A non-null
    // topic then waits for the next selection change to place its label.
    if (topic == m_view.active_topic)
        invalidate(pid);
    else
        SetViewFromTopic(topic);
    m_view.label_pos_requested = topic != nullptr;
}

void Plugin::UpdateTooltip(Topic* topic, bool show)
{
    // The label is rebuilt only for the shown topic; another topic is shown only when show is set,
    // and any pending label request is dropped.
    if (topic == m_view.active_topic)
    {
        UpdateLabel();
        invalidate(pid);
    }
    else if (show)
        SetViewFromTopic(topic);
    m_view.label_pos_requested = false;
}

void Plugin::RemoveTooltip(Topic* topic)
{
    if (!topic) return;
    topic->Tooltip.reset();
    if (topic == m_view.active_topic)
    {
        UpdateLabel();
        invalidate(pid);
    }
    else
        SetViewFromTopic(topic);
    m_view.label_pos_requested = false;
    Store()->TopicChanged(topic);
}

void Plugin::UpdateLabel()
{
    m_view.UpdateLabel(pid);
}

void Plugin::on_draw()
{
    if (m_view.HasLabel()) draw_label(pid, &m_view.label_info);
}

void Plugin::on_hover() {}

void Plugin::on_selection_change()
{
    // Acts only on the first selection change after BeginUpdateTooltipPos for a shown topic.
    if (!m_view.active_topic || !m_view.label_pos_requested) return;
    // The clicked position is written through this pointer into label_info, whose id and x, y, z
    // are read below.
    viewer::RelativePos* position = reinterpret_cast<viewer::RelativePos*>(&m_view.label_info.id);
    if (!get_clicked_pos(pid, position)) return;
    if (!m_view.active_topic->Tooltip) m_view.active_topic->Tooltip = std::make_unique<Tooltip>();
    Tooltip& label = *m_view.active_topic->Tooltip;
    label.X = m_view.label_info.x;
    label.Y = m_view.label_info.y;
    label.Z = m_view.label_info.z;
    viewer::ObjectInfo2 info{};
    const uint64_t id = m_view.label_info.id;
    get_object_info2(pid, &id, &info, 1);
    // An object without a GUID leaves the label's IfcGuid empty.
    label.IfcGuid = info.guid ? UnicodeString(info.guid) : UnicodeString();
    UpdateLabel();
    m_view.label_pos_requested = false;
    Store()->TopicChanged(m_view.active_topic);
}

void Plugin::GetViewState(std::vector<uint8_t>& state)
{
    state = ReadViewerList<uint8_t>([this](uint8_t* bytes, uint32_t size)
                                    { return get_view_state(pid, 0, bytes, size); });
}

void Plugin::SetViewState(const std::vector<uint8_t>& state)
{
    if (!state.empty()) set_view_state(pid, 0, state.data(), static_cast<uint32_t>(state.size()));
}

std::unique_ptr<std::vector<uint8_t>> Plugin::GetViewerState()
{
    auto state = std::make_unique<std::vector<uint8_t>>();
    GetViewState(*state);
    // An empty state becomes null, so callers store no state at all rather than an empty one.
    if (state->empty()) state.reset();
    return state;
}

void Plugin::GetLastSelected()
{
    m_view.last_selection = ReadViewerList<uint64_t>([this](uint64_t* ids, uint32_t count)
                                                     { return get_selected(pid, ids, count); });
}

uint32_t Plugin::get_color(int32_t index)
{
    static const uint32_t colors[] = {0xAFFFAF, 0xFFF9AE, 0xFFCEAF, 0xFFAED2, 0xE2AEFF, 0xAFAFFF};
    // Indices 1 to 6 pick a fixed colour, for example index 2 gives colors[1]; 0, negative or
    // larger indices give the label colour.
    return index >= 1 && index <= 6 ? colors[index - 1] : ViewState::LabelColor;
}
