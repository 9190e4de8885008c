/*
 * Builds the topics window's settings object and the table that publishes its values by name. In
 * that table each value has a getter, a setter and, for the scalars, a default. The base config
 * class receives the file path. PublishedProperties in the header returns this table, which chains
 * to TComponent's table for the inherited properties.
 */
#include "plugin/settings.h"

// The geometry collection is created here and never replaced. WindowsGeometry therefore never
// returns null, and SetWindowsGeometry can assign into it without a check.
Settings::Settings(const UnicodeString& path)
    : ZM_config(path), m_windowsGeometry(std::make_unique<ZM_windows_config>())
{
}

// The base writes the file before destruction, while the geometry is still whole.
Settings::~Settings() = default;

const pal::PropertyTable& Settings::StaticProperties()
{
    using P = pal::Publish<Settings>;
    // A function-local static, built on the first call and shared by every Settings afterwards.
    // Its defaults must match the member initializers in the header: 190 and 280 for the
    // splitters, false for ShowOnlyImages and true for the other flags. If the two disagreed, a
    // fresh object would differ from what the table calls default.
    static const pal::PropertyTable table(
        &TComponent::StaticProperties(),
        {
            P::Object(u"WindowsGeometry", &Settings::WindowsGeometry, &Settings::SetWindowsGeometry),
            P::Integer(u"HorizontalSplitterPos", &Settings::HorizontalSplitterPos,
                       &Settings::SetHorizontalSplitterPos)
                .Default(190),
            P::Integer(u"VerticalSplitterPos", &Settings::VerticalSplitterPos,
                       &Settings::SetVerticalSplitterPos)
                .Default(280),
            P::Boolean(u"ShowOnlyImages", &Settings::ShowOnlyImages, &Settings::SetShowOnlyImages)
                .Default(false),
            P::Boolean(u"ShowDescription", &Settings::ShowDescription, &Settings::SetShowDescription)
                .Default(true),
            P::Boolean(u"ShowAuthor", &Settings::ShowAuthor, &Settings::SetShowAuthor).Default(true),
            P::Boolean(u"ShowDate", &Settings::ShowDate, &Settings::SetShowDate).Default(true),
            P::Boolean(u"ShowModifiedDate", &Settings::ShowModifiedDate, &Settings::SetShowModifiedDate)
                .Default(true),
            P::Boolean(u"ShowModifiedAuthor", &Settings::ShowModifiedAuthor, &Settings::SetShowModifiedAuthor)
                .Default(true),
            P::Boolean(u"ShowDueDate", &Settings::ShowDueDate, &Settings::SetShowDueDate).Default(true),
            P::Boolean(u"ShowAssignedTo", &Settings::ShowAssignedTo, &Settings::SetShowAssignedTo)
                .Default(true),
            P::Boolean(u"ShowStatus", &Settings::ShowStatus, &Settings::SetShowStatus).Default(true),
            P::Boolean(u"ShowType", &Settings::ShowType, &Settings::SetShowType).Default(true),
            P::Boolean(u"ShowStage", &Settings::ShowStage, &Settings::SetShowStage).Default(true),
            P::Boolean(u"ShowPriority", &Settings::ShowPriority, &Settings::SetShowPriority).Default(true),
            P::Boolean(u"ShowLabels", &Settings::ShowLabels, &Settings::SetShowLabels).Default(true),
        });
    return table;
}
