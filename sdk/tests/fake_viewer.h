#pragma once
// An in-process viewer for the window layers' tests: theme, colours, touch mode, texts, the 3D
// view's rectangle, its pictures, camera and ribbon commands, planted into the API binding and
// put back when the fake ends. Calls are logged in order.

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/codepage.h"
#include "sdk/tests/api_pointer_guard.h"
#include "sdk/viewer_api.h"

class FakeViewer
{
public:
    FakeViewer()
    {
        s_current = this;
        viewer::p_get_gui_theme = [](void*) { return s_current->theme; };
        viewer::p_get_gui_color = [](void*, int32_t index)
        {
            s_current->log.push_back("get_gui_color " + std::to_string(index));
            return s_current->Color(index);
        };
        viewer::p_is_touch_mode = [](void*)
        {
            s_current->log.push_back("is_touch_mode");
            return s_current->touch;
        };
        viewer::p_get_text = [](void*, const char* key) -> const char16_t*
        {
            s_current->keys.push_back(key);
            auto found = s_current->texts.find(key);
            if (found != s_current->texts.end()) return found->second.c_str();
            // A missing key: the viewer answers with the key in brackets.
            s_current->missing = u"[" + pal::FromUtf8(key) + u"]";
            return s_current->missing.c_str();
        };
        viewer::p_get_view_rect = [](void*, RECT* rect)
        {
            s_current->log.push_back("get_view_rect");
            *rect = s_current->viewRect;
        };
        viewer::p_render_screenshot = [](void*, uint32_t width, uint32_t height, uint8_t* buffer)
        {
            s_current->log.push_back("render_screenshot " + std::to_string(width) + "x" +
                                     std::to_string(height));
            if (!s_current->renders) return false;
            // Every pixel tells its place: red = x, green = buffer row, blue = picture number.
            for (uint32_t row = 0; row < height; ++row)
                for (uint32_t x = 0; x < width; ++x)
                {
                    uint8_t* p = buffer + (static_cast<size_t>(row) * width + x) * 3;
                    p[0] = static_cast<uint8_t>(x);
                    p[1] = static_cast<uint8_t>(row);
                    p[2] = static_cast<uint8_t>(s_current->pictures);
                }
            if (s_current->pixels) s_current->pixels(width, height, buffer);
            ++s_current->pictures;
            return true;
        };
        viewer::p_item_command = [](void*, const char16_t* item, const char16_t* command)
        {
            s_current->log.push_back(pal::ToUtf8(item) + " " + pal::ToUtf8(command));
            return true;
        };
        viewer::p_get_direction_camera = [](void*, viewer::DirectionCamera* camera)
        {
            s_current->log.push_back("get_direction_camera");
            *camera = s_current->camera;
        };
        viewer::p_set_direction_camera = [](void*, const viewer::DirectionCamera* camera)
        {
            s_current->log.push_back("set_direction_camera");
            s_current->camera = *camera;
            s_current->cameras.push_back(*camera);
        };
        viewer::p_get_all_objects_id = [](void*) { return uint64_t{0x100000001}; };
        viewer::p_zoom_to = [](void*, uint64_t id)
        { s_current->log.push_back("zoom_to " + std::to_string(id)); };
        viewer::p_invalidate = [](void*) { s_current->log.push_back("invalidate"); };
    }
    ~FakeViewer() { s_current = nullptr; }

    // Colour i is 0x010101 * (i + 1) unless set.
    int32_t Color(int32_t index) const
    {
        auto found = colors.find(index);
        return found != colors.end() ? found->second : 0x010101 * (index + 1);
    }

    int32_t theme = 0;
    bool touch = false;
    std::map<int32_t, int32_t> colors;
    std::map<std::string, std::u16string> texts;
    std::vector<std::string> keys; // asked for, in order
    std::u16string missing;
    RECT viewRect{100, 50, 900, 650};
    bool renders = true;
    int pictures = 0;
    std::function<void(uint32_t, uint32_t, uint8_t*)> pixels; // after the default pattern
    viewer::DirectionCamera camera{{1, 2, 3}, {0, 0, -1}, {0, 1, 0}, 2.5, 45, {}};
    std::vector<viewer::DirectionCamera> cameras;
    std::vector<std::string> log;

private:
    ApiPointerGuard m_guard;
    static inline FakeViewer* s_current = nullptr;
};
