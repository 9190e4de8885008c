#include "platform/dx/dx_bar_manager.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/dx/dx_bar_item.h"
#include "platform/dx/dx_bars.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

TdxBarManager::TdxBarManager(TComponent* owner)
    : TComponent(owner), m_lookAndFeel(std::make_unique<TcxLookAndFeel>()), m_font(std::make_unique<TFont>()),
      m_bars(std::make_unique<TdxBars>(this))
{
    if (Screen) m_font->Assign(Screen->MenuFont());
    m_lookAndFeel->OnChanged = [this](TcxLookAndFeel*) { Changed(); };
}

TdxBarManager::~TdxBarManager()
{
    // A manager deleted without Free has had no BeforeDestruction: its items stop repainting now.
    Destroying();
    m_bars.reset();
    // Every item lets go of the manager first: items of other owners outlive it, and its own would
    // otherwise go in ~TComponent, after this class and its members are gone. They go here, while
    // the links they take with them can still reach a whole manager.
    for (TdxBarItem* item : m_items)
        item->m_manager = nullptr;
    m_items.clear();
    DestroyComponents();
}

void TdxBarManager::SetImages(TCustomImageList* value)
{
    if (m_images) m_images->RemoveFreeNotification(this);
    m_images = value;
    if (m_images) m_images->FreeNotification(this);
    Changed();
}

void TdxBarManager::SetLargeImages(TCustomImageList* value)
{
    if (m_largeImages) m_largeImages->RemoveFreeNotification(this);
    m_largeImages = value;
    if (m_largeImages) m_largeImages->FreeNotification(this);
    Changed();
}

TdxBarItem* TdxBarManager::Items(int index) const
{
    if (index < 0 || index >= ItemCount())
        throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    return m_items[static_cast<size_t>(index)];
}

void TdxBarManager::EndUpdate()
{
    if (m_lock.End()) Changed();
}

void TdxBarManager::Changed()
{
    if (!m_lock.Change()) return;
    for (pal::DxBarView* view : std::vector<pal::DxBarView*>(m_views))
        view->ManagerChanged();
}

void TdxBarManager::AddView(pal::DxBarView* view)
{
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void TdxBarManager::RemoveView(pal::DxBarView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void TdxBarManager::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == m_images) m_images = nullptr;
    if (component == m_largeImages) m_largeImages = nullptr;
}
