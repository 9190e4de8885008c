// The editors' published properties: kept through the component streaming, defaults as
// declared, read-only ones not settable, and the classes known by name once registered.

#include "platform/rtl/class_registry.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/memory_stream.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_choice_editors.h"
#include "zm/controls/zm_edits.h"
#include "zm/controls/zm_multi_edit.h"

namespace
{

class ZmEditorProperties : public testkit::UiTest
{
protected:
    // Writes source, reads it into a fresh T.
    template <class T>
    T* RoundTrip(T* source)
    {
        // Writes source's published properties into memory, then reads them back into a new object
        // of the same class.
        TMemoryStream stream;
        stream.WriteComponent(source);
        // The new object has no owner, so it is kept in owned together with source, and both are
        // freed through TObjectDeleter when the fixture ends.
        T* loaded = make<T>(nullptr);
        stream.SetPosition(0);
        stream.ReadComponent(loaded);
        owned.emplace_back(loaded);
        owned.emplace_back(source);
        return loaded;
    }
    std::vector<std::unique_ptr<TComponent, TObjectDeleter>> owned;
};

TEST_F(ZmEditorProperties, TheEditorsKeepTheirPublishedPropertiesThroughAStream)
{
    auto* line = make<ZM_line_edit>(nullptr);
    line->set_color(3, clInfoBk);
    line->set_color(5, clRed);
    line->SetCharRange(u"0123456789,");
    line->set_insert_mode(false);
    line->SetDefaultPopup(true);
    line->set_show_button(true);
    ZM_line_edit* l = RoundTrip(line);
    EXPECT_EQ(l->get_color(3), clInfoBk);
    EXPECT_EQ(l->get_color(5), clRed);
    // Colour 4 was never set, so after the round trip it still has its default.
    EXPECT_EQ(l->get_color(4), cl3DDkShadow);
    EXPECT_EQ(l->CharRange(), u"0123456789,");
    EXPECT_FALSE(l->InsertMode());
    EXPECT_TRUE(l->DefaultPopup());
    EXPECT_TRUE(l->get_show_button());

    auto* multi = make<ZM_multi_edit>(nullptr);
    multi->set_flush_ret(true);
    multi->SetArrowGoToNextCtrl(true);
    multi->set_color(1, clYellow);
    ZM_multi_edit* m = RoundTrip(multi);
    EXPECT_TRUE(m->FlushReturns());
    EXPECT_TRUE(m->ArrowGoToNextCtrl());
    EXPECT_EQ(m->get_color(1), clYellow);
    // InsertMode was not set on the multi edit and comes back with its default, true.
    EXPECT_TRUE(m->InsertMode());

    auto* combo = make<ZM_combo>(nullptr);
    combo->set_combo_height(20);
    combo->SetAutoSelect(false);
    combo->set_color(2, clNavy);
    ZM_combo* c = RoundTrip(combo);
    EXPECT_EQ(c->ComboHeight(), 20);
    EXPECT_FALSE(c->AutoSelect());
    EXPECT_EQ(c->get_color(2), clNavy);

    auto* picker = make<ZM_date_picker>(nullptr);
    picker->set_combo_height(18);
    picker->set_insert_mode(false);
    ZM_date_picker* p = RoundTrip(picker);
    EXPECT_EQ(p->ComboHeight(), 18);
    EXPECT_FALSE(p->InsertMode());

    // The embedded button's own properties.
    l->Button()->set_type(EBT_IMAGE);
    l->Button()->set_image_index(3);
    TMemoryStream stream;
    stream.WriteComponent(l->Button());
    auto* other = make<ZM_line_edit>(nullptr);
    owned.emplace_back(other);
    stream.SetPosition(0);
    stream.ReadComponent(other->Button());
    EXPECT_EQ(other->Button()->Type(), EBT_IMAGE);
    EXPECT_EQ(other->Button()->ImageIndex(), 3);
}

TEST_F(ZmEditorProperties, DefaultsReadOnlyPropertiesAndRegistration)
{
    struct Case
    {
        const pal::PropertyTable& table;
        const char16_t* name;
        int64_t byDefault;
        bool settable;
    } cases[] = {
        {ZM_standard_edit::StaticProperties(), u"ColorNormBorder", cl3DDkShadow, true},
        {ZM_standard_edit::StaticProperties(), u"InsertMode", 1, true},
        {ZM_standard_edit::StaticProperties(), u"DefaultPopup", 0, true},
        {ZM_standard_edit::StaticProperties(), u"Aborted", 0, false},
        {ZM_multi_edit::StaticProperties(), u"Aborted", 0, false},
        {ZM_multi_edit::StaticProperties(), u"ColorActvBkgr", clWindow, true},
        {ZM_combo::StaticProperties(), u"ComboHeight", 15, true},
        {ZM_combo::StaticProperties(), u"AutoSelect", 1, true},
        {ZM_date_picker::StaticProperties(), u"ComboHeight", 15, true},
        {ZM_date_picker::StaticProperties(), u"Aborted", 0, false},
        {ZM_edit_button::StaticProperties(), u"Type", EBT_COMBO, true},
        {ZM_edit_button::StaticProperties(), u"IsVisualStylesEnabled", 0, false},
    };
    for (const Case& k : cases)
    {
        const pal::PropInfo* info = k.table.Find(k.name);
        ASSERT_NE(info, nullptr) << pal::ToUtf8(k.name);
        EXPECT_EQ(info->HasSetter(), k.settable) << pal::ToUtf8(k.name);
        // Defaults are compared only for settable properties; read-only ones such as Aborted and
        // IsVisualStylesEnabled must just exist and have no setter.
        if (k.settable)
        {
            EXPECT_EQ(info->OrdDefault, k.byDefault) << pal::ToUtf8(k.name);
        }
    }
    // CharRange is published by ZM_line_edit and not by ZM_standard_edit.
    EXPECT_NE(ZM_line_edit::StaticProperties().Find(u"CharRange"), nullptr);
    EXPECT_EQ(ZM_standard_edit::StaticProperties().Find(u"CharRange"), nullptr)
        << "published by the line edit";

    // Registration comes before GetClass; ZM_line_edit is looked up too, although it is not
    // registered explicitly here.
    ZM_standard_edit::Register();
    ZM_multi_edit::Register();
    ZM_combo::Register();
    ZM_date_picker::Register();
    for (const char16_t* name :
         {u"ZM_standard_edit", u"ZM_line_edit", u"ZM_multi_edit", u"ZM_combo", u"ZM_date_picker"})
    {
        TComponentClass cls = GetClass(name);
        ASSERT_TRUE(cls) << pal::ToUtf8(name);
        // Each class is created by name with no owner and freed by the unique_ptr; ClassName must
        // give back the name it was found by.
        std::unique_ptr<TComponent, TObjectDeleter> made(cls.Create(nullptr));
        EXPECT_EQ(made->ClassName(), name);
    }
}

} // namespace
