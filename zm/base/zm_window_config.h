#pragma once
// ZM_window_config: the stored size, position and state of one form, keyed by a text id, with a
// free text the caller keeps beside it. An item of ZM_windows_config, streamed with the settings
// object that publishes the collection.

#include <cstdint>

#include "platform/controls/window_state.h"
#include "platform/rtl/collection_item.h"
#include "platform/rtl/published.h"
#include "platform/rtl/ustring.h"
#include "platform/win32/win_types.h"

// A form as the geometry store reads and moves it. Restoring uses the bounds, the state and the
// desktop rectangle; storing the bounds and the window placement (whether it could be read, the
// show command and the normal-position rectangle).
struct FormGeometry
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TWindowState WindowState = wsNormal;
    RECT Desktop{};
    bool PlacementRead = true;
    UINT ShowCmd = 1; // SW_SHOWNORMAL
    RECT NormalPosition{};
};

class TForm;

class ZM_window_config : public TCollectionItem
{
public:
    // Left, Top, Width and Height hold this value while they are not set.
    static constexpr int NotSet = INT32_MIN;
    // At least this many pixels of a restored form stay on the desktop.
    static constexpr int KeepVisible = 100;

    explicit ZM_window_config(TCollection* collection);

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    void Assign(TPersistent* source) override;

    // Applies the stored geometry to the form and returns Data.
    AnsiString get(FormGeometry& form) const;
    // Stores the form's geometry and the text; nothing when the placement could not be read.
    void set(const FormGeometry& form, const AnsiString& data);
    // The same on a form: its size, then its position on the screen's desktop, then its state.
    AnsiString get(TForm* form) const;
    void set(TForm* form, const AnsiString& data);

    const AnsiString& Id() const { return m_id; }
    void SetId(const AnsiString& id) { m_id = id; }
    int Left() const { return m_left; }
    void SetLeft(int v) { m_left = v; }
    int Top() const { return m_top; }
    void SetTop(int v) { m_top = v; }
    int Width() const { return m_width; }
    void SetWidth(int v) { m_width = v; }
    int Height() const { return m_height; }
    void SetHeight(int v) { m_height = v; }
    TWindowState WindowState() const { return m_windowState; }
    void SetWindowState(TWindowState v) { m_windowState = v; }
    const AnsiString& Data() const { return m_data; }
    void SetData(const AnsiString& data) { m_data = data; }

private:
    // Moves the form (of its present size) onto the desktop and sets its state.
    void Place(FormGeometry& form) const;

    AnsiString m_id;
    int m_left = NotSet;
    int m_top = NotSet;
    int m_width = NotSet;
    int m_height = NotSet;
    TWindowState m_windowState = wsNormal;
    AnsiString m_data;
};
