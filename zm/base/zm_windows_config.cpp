/*
 * Keeps per-form geometry items and looks them up by id with a linear byte-for-byte scan, so the
 * first match wins. Stores go through StoreItem, which appends an item when the id is missing.
 * Reads through construct_form leave the form untouched when the id is missing. MainItem claims
 * item 0 as the main-window item and caches it in m_main. Notify clears that cache when the item
 * is deleted or extracted, so destruct_main writes nothing once the item is gone.
 */
#include "zm/base/zm_windows_config.h"

const char* const ZM_windows_config::MainWindowId = "Okno g\xB3\xF3wne";

ZM_windows_config::ZM_windows_config() : TCollection(TCollectionItemClass::Of<ZM_window_config>()) {}

ZM_window_config* ZM_windows_config::find_item(const AnsiString& id) const
{
    for (int i = 0; i < Count(); ++i)
        if (Item(i)->Id().str() == id.str()) return Item(i);
    return nullptr;
}

AnsiString ZM_windows_config::construct_form(const AnsiString& id, FormGeometry& form) const
{
    const ZM_window_config* item = find_item(id);
    return item ? item->get(form) : AnsiString();
}

ZM_window_config* ZM_windows_config::StoreItem(const AnsiString& id)
{
    ZM_window_config* item = find_item(id);
    if (!item)
    {
        item = static_cast<ZM_window_config*>(Add());
        item->SetId(id);
    }
    return item;
}

void ZM_windows_config::destruct_form(const AnsiString& id, const FormGeometry& form, const AnsiString& data)
{
    if (!id.IsEmpty()) StoreItem(id)->set(form, data);
}

void ZM_windows_config::remove_item(const AnsiString& id)
{
    if (ZM_window_config* item = find_item(id)) Delete(item->Index());
}

ZM_window_config* ZM_windows_config::MainItem()
{
    // Whatever id item 0 had is overwritten, so a form stored first under another id becomes the
    // main-window item.
    if (Count() == 0) Add();
    m_main = Item(0);
    m_main->SetId(MainWindowId);
    return m_main;
}

AnsiString ZM_windows_config::construct_main(FormGeometry& form)
{
    return MainItem()->get(form);
}

void ZM_windows_config::destruct_main(const FormGeometry& form, const AnsiString& data)
{
    if (m_main) m_main->set(form, data);
}

// The main-window item must not outlive its place in the collection.
void ZM_windows_config::Notify(TCollectionItem* item, TCollectionNotification action)
{
    if (item == m_main && (action == cnDeleting || action == cnExtracting)) m_main = nullptr;
    TCollection::Notify(item, action);
}
