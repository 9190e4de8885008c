#pragma once
// Test support: a "topics.cfg" that holds a place for the topics window, as the window saves one,
// and rectangles as text for messages.

#include <string>

namespace placetest
{

inline std::string TopicsSettingsWithPlace(int left, int top, int width, int height)
{
    const auto value = [](const char* name, int v)
    {
        return "            <Property Name=\"" + std::string(name) + "\" Type=\"4\">" + std::to_string(v) +
               "</Property>\n";
    };
    return "<?xml version=\"1.0\"  encoding=\"none\"?>\n\n"
           "<Object>\n"
           "   <Property Name=\"WindowsGeometry\" Type=\"14\">\n"
           "      <Items>\n"
           "         <Item>\n"
           "            <Property Name=\"Id\" Type=\"6\">frm_topics</Property>\n" +
           value("Left", left) + value("Top", top) + value("Width", width) + value("Height", height) +
           "         </Item>\n"
           "      </Items>\n"
           "   </Property>\n"
           "</Object>\n";
}

// A rectangle as "left,top right,bottom".
template <class Rect>
std::string RectText(const Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace placetest
