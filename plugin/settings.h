/*
 * Holds the topics window's layout and view switches: two splitter positions, a set of show flags
 * and a collection of window geometries. Each scalar gets a getter and setter pair from a macro,
 * and the published property table in the source file refers to these by member pointer. The
 * object owns the geometry collection for its whole life and hands out only a borrowed pointer to
 * it.
 */
#pragma once
// The topics window's persisted layout and view options ("topics.cfg").

#include <memory>

#include "platform/rtl/published.h"
#include "zm/base/zm_config.h"
#include "zm/base/zm_windows_config.h"

class Settings : public ZM_config
{
public:
    explicit Settings(const UnicodeString& path);
    ~Settings() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    // A borrowed pointer. It stays valid as long as this object, because the owned collection is
    // only assigned into, never swapped.
    ZM_windows_config* WindowsGeometry() const { return m_windowsGeometry.get(); }
    // Copies the collection into the owned one.
    void SetWindowsGeometry(ZM_windows_config* value) { m_windowsGeometry->Assign(value); }

// Expands to Name() and SetName(value) over a field m_Name, so every value listed below needs a
// field of exactly that name. The setters store the value without any range check.
#define SETTINGS_VALUE(type, name)                                                                           \
    type name() const                                                                                        \
    {                                                                                                        \
        return m_##name;                                                                                     \
    }                                                                                                        \
    void Set##name(type value)                                                                               \
    {                                                                                                        \
        m_##name = value;                                                                                    \
    }
    // Each of these pairs is named by the property table in the source file, so renaming one here
    // means renaming its entry there as well.
    SETTINGS_VALUE(int, VerticalSplitterPos)
    SETTINGS_VALUE(int, HorizontalSplitterPos)
    SETTINGS_VALUE(bool, ShowOnlyImages)
    SETTINGS_VALUE(bool, ShowDescription)
    SETTINGS_VALUE(bool, ShowAuthor)
    SETTINGS_VALUE(bool, ShowDate)
    SETTINGS_VALUE(bool, ShowModifiedDate)
    SETTINGS_VALUE(bool, ShowModifiedAuthor)
    SETTINGS_VALUE(bool, ShowDueDate)
    SETTINGS_VALUE(bool, ShowAssignedTo)
    SETTINGS_VALUE(bool, ShowStatus)
    SETTINGS_VALUE(bool, ShowType)
    SETTINGS_VALUE(bool, ShowStage)
    SETTINGS_VALUE(bool, ShowPriority)
    SETTINGS_VALUE(bool, ShowLabels)
#undef SETTINGS_VALUE

private:
    std::unique_ptr<ZM_windows_config> m_windowsGeometry;
    // A fresh object starts with these values. They must agree with the table's defaults, for
    // example 280 here and .Default(280) there for the vertical splitter.
    int m_VerticalSplitterPos = 280;
    int m_HorizontalSplitterPos = 190;
    bool m_ShowOnlyImages = false;
    bool m_ShowDescription = true;
    bool m_ShowAuthor = true;
    bool m_ShowDate = true;
    bool m_ShowModifiedDate = true;
    bool m_ShowModifiedAuthor = true;
    bool m_ShowDueDate = true;
    bool m_ShowAssignedTo = true;
    bool m_ShowStatus = true;
    bool m_ShowType = true;
    bool m_ShowStage = true;
    bool m_ShowPriority = true;
    bool m_ShowLabels = true;
};
