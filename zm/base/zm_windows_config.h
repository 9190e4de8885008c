#pragma once
// ZM_windows_config: the stored geometry of forms, one ZM_window_config per form id (compared
// byte for byte; the first of equal ids counts), published as a collection by a settings object.

#include "platform/rtl/collection.h"
#include "platform/rtl/ustring.h"
#include "zm/base/zm_window_config.h"

class ZM_windows_config : public TCollection
{
public:
    // "Okno główne" (main window) in Windows-1250: the id of the main-window item.
    static const char* const MainWindowId;

    ZM_windows_config();

    ZM_window_config* Item(int index) const { return static_cast<ZM_window_config*>(Items(index)); }
    // The first item of that id, null when none.
    ZM_window_config* find_item(const AnsiString& id) const;
    // The stored geometry applied to the form and the item's Data; without an item the form is
    // left as it is and the result is empty.
    AnsiString construct_form(const AnsiString& id, FormGeometry& form) const;
    // Stores the form under the id, adding an item at the end when there is none; an empty id
    // stores nothing.
    void destruct_form(const AnsiString& id, const FormGeometry& form, const AnsiString& data);
    void remove_item(const AnsiString& id);
    // Item 0 (added when the collection is empty) becomes the main-window item, renamed to
    // MainWindowId, and is applied to the form.
    AnsiString construct_main(FormGeometry& form);
    void destruct_main(const FormGeometry& form, const AnsiString& data);
    // The same on forms.
    AnsiString construct_form(const AnsiString& id, TForm* form) const;
    void destruct_form(const AnsiString& id, TForm* form, const AnsiString& data);
    AnsiString construct_main(TForm* form);
    void destruct_main(TForm* form, const AnsiString& data);
    ZM_window_config* main_item() const { return m_main; }

protected:
    void Notify(TCollectionItem* item, TCollectionNotification action) override;

private:
    // The item of the id, added at the end when there is none.
    ZM_window_config* StoreItem(const AnsiString& id);
    // Item 0 (added when there is none), made the main-window item.
    ZM_window_config* MainItem();

    // Not owned; set by construct_main.
    ZM_window_config* m_main = nullptr;
};
