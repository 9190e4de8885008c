// The document-reference editor driven by real input in its modal loop: references added, edited
// and removed, and the topic's references after OK and after Cancel.

#include <gtest/gtest.h>

#include <memory>

#include "gui/edit_document_reference.h"
#include "gui/tests/dialog_fixture.h"
#include "model/topic.h"
#include "platform/win32/shell.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_multi_edit.h"
#include "zm/controls/zm_panel.h"

namespace
{

// A plain copy of the three compared fields of a reference, so whole lists compare with one
// EXPECT_EQ.
struct Ref
{
    UnicodeString document;
    UnicodeString description;
    bool external;
    bool operator==(const Ref&) const = default;
};

// gtest prints failing Ref values through this; the strings go through AnsiString for the ostream.
void PrintTo(const Ref& r, std::ostream* os)
{
    *os << "{" << AnsiString(r.document).c_str() << ", " << AnsiString(r.description).c_str() << ", "
        << r.external << "}";
}

class DocumentReferenceTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Each test works on a fresh topic from the plugin's store.
        m_topic = m_plugin->Store()->CreateTopic();
    }
    void AddToTopic(const UnicodeString& document, const UnicodeString& description, bool external)
    {
        m_topic->DocumentReferences.push_back(
            std::make_unique<DocumentReference>(document, description, external));
    }
    // A snapshot by value, so comparing before and after a dialog does not depend on whether the
    // dialog replaced the objects or reused them.
    std::vector<Ref> TopicRefs() const
    {
        std::vector<Ref> refs;
        for (const auto& r : m_topic->DocumentReferences)
            refs.push_back({r->ReferencedDocument, r->Description, r->isExternal});
        return refs;
    }
    static std::vector<UnicodeString> Lines(TEditDocumentReference* form)
    {
        std::vector<UnicodeString> lines;
        for (int i = 0; i < form->ReferencedDocumentList->Items()->Count(); ++i)
            lines.push_back(form->ReferencedDocumentList->Items()->Strings(i));
        return lines;
    }
    // The two edits and the checkbox must be enabled together; the edits' state is returned for
    // the caller's own check.
    static bool EditingEnabled(TEditDocumentReference* form)
    {
        const bool enabled = form->editReferencedDocument->Enabled();
        EXPECT_EQ(form->editDocumentDescription->Enabled(), enabled);
        EXPECT_EQ(form->IsExternal->Enabled(), enabled);
        return enabled;
    }
    // Replaces the edit's text as a user does: a click, Ctrl+A, typing.
    void Retype(ZM_multi_edit* edit, std::u16string_view text)
    {
        input.Click(edit);
        input.Press(u'A', TShiftState{ssCtrl});
        input.Type(text);
    }
    void ClickLine(TEditDocumentReference* form, int line)
    {
        input.Click(form->ReferencedDocumentList, 40, line * 13 + 6);
    }
    // The answer runs inside the modal loop once the editor opens. The result is the one execute
    // returns, which is true after OK and false after Cancel in these tests.
    bool Run(const std::function<void(TEditDocumentReference*)>& answer)
    {
        script.OnNextForm(u"TEditDocumentReference",
                          [&](TCustomForm* form) { answer(static_cast<TEditDocumentReference*>(form)); });
        return TEditDocumentReference::execute(m_owner, m_plugin.get(), &m_topic->DocumentReferences);
    }

    Topic* m_topic = nullptr;
};

TEST_F(DocumentReferenceTest, AnExternalReferenceIsAddedAndItsPlaceholdersOverwritten)
{
    AddToTopic(u"a.pdf", u"first", false);
    // Kept to show that the existing reference keeps its Guid after OK.
    const UnicodeString guid = m_topic->DocumentReferences[0]->Guid;
    const bool ok = Run(
        [&](TEditDocumentReference* form)
        {
            EXPECT_EQ(form->Caption(), u"document_reference");
            EXPECT_EQ(form->IsExternal->Caption(), u"is_external");
            EXPECT_EQ(Lines(form), (std::vector<UnicodeString>{u"a.pdf"}));
            EXPECT_FALSE(EditingEnabled(form));
            // Empty until a line is chosen, never the edits' names.
            EXPECT_EQ(form->editReferencedDocument->getText(), u"");
            EXPECT_EQ(form->editDocumentDescription->getText(), u"");
            // A click on the disabled checkbox is ignored.
            input.Click(form->IsExternal);
            EXPECT_FALSE(form->IsExternal->Checked()) << "disabled at start";
            // Enabled only for this click, so the box gets checked while nothing is selected; the
            // reference added next comes out external, as the final expectation shows.
            form->IsExternal->SetEnabled(true);
            input.Click(form->IsExternal);
            form->IsExternal->SetEnabled(false);
            // Add appends a line with the placeholder texts and selects it, at index 1 after the
            // existing line.
            input.Click(form->buttonAdd);
            EXPECT_TRUE(EditingEnabled(form));
            EXPECT_EQ(form->ReferencedDocumentList->ItemIndex(), 1);
            EXPECT_EQ(Lines(form)[1], TEditDocumentReference::PlaceholderDocument);
            EXPECT_EQ(form->editReferencedDocument->getText(), TEditDocumentReference::PlaceholderDocument);
            EXPECT_EQ(form->editDocumentDescription->getText(), u"New description");
            Retype(form->editReferencedDocument, u"\\\\server\\plans\\level 2.dwg");
            Retype(form->editDocumentDescription, u"Plan of level 2");
            // The list line follows the document edit once focus moves on to the description edit.
            EXPECT_EQ(Lines(form)[1], u"\\\\server\\plans\\level 2.dwg") << "renamed on leaving the edit";
            input.Click(form->buttonOk);
        });
    EXPECT_TRUE(ok);
    EXPECT_EQ(TopicRefs(), (std::vector<Ref>{{u"a.pdf", u"first", false},
                                             {u"\\\\server\\plans\\level 2.dwg", u"Plan of level 2", true}}));
    EXPECT_EQ(m_topic->DocumentReferences[0]->Guid, guid) << "kept as it was";
    // The new reference gets a fresh 36-character Guid.
    EXPECT_EQ(m_topic->DocumentReferences[1]->Guid.Length(), 36);
    EXPECT_NE(m_topic->DocumentReferences[1]->Guid, guid);
}

// A double click on a line selects it for editing, as a click does, and opens nothing: a
// received archive may name a program. The file a reference keeps from an archive stays with it.
TEST_F(DocumentReferenceTest, DoubleClickingALineOnlySelectsIt)
{
    // The bytes include a zero and 0xFF, so any text handling of the content would show in the
    // comparison below.
    const std::vector<uint8_t> bytes = {'%', 'P', 'D', 'F', 0, 0xFF, '\n'};
    AddToTopic(u"https://example.com/spec.pdf", u"", true);
    AddToTopic(u"../documents/setup.exe", u"installer", false);
    m_topic->DocumentReferences[1]->Content =
        std::make_shared<const pal::ByteBuffer>(bytes.begin(), bytes.end());
    AddToTopic(u"plans/run.sh", u"", false);
    // Clears earlier calls, so only the calls made by this dialog are checked below.
    pal::ClearShellExecuteCalls();
    const std::vector<Ref> before = TopicRefs();
    Run(
        [&](TEditDocumentReference* form)
        {
            for (int line = 0; line < 3; ++line)
            {
                input.DoubleClick(form->ReferencedDocumentList, 40, line * 13 + 6);
                // For each of the three lines, a double click selects the line and fills the edits
                // just as a single click does.
                EXPECT_EQ(form->ReferencedDocumentList->ItemIndex(), line);
                EXPECT_TRUE(EditingEnabled(form));
            }
            EXPECT_EQ(form->editReferencedDocument->getText(), u"plans/run.sh");
            input.Click(form->buttonOk);
        });
    EXPECT_TRUE(pal::ShellExecuteCalls().empty());
    EXPECT_EQ(TopicRefs(), before);
    const pal::SharedBytes& kept = m_topic->DocumentReferences[1]->Content;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(kept->begin(), kept->end()), bytes);
}

TEST_F(DocumentReferenceTest, ReferencesAreEditedOneAfterTheOther)
{
    AddToTopic(u"a.pdf", u"first", false);
    AddToTopic(u"b.pdf", u"second", true);
    const bool ok = Run(
        [&](TEditDocumentReference* form)
        {
            ClickLine(form, 1);
            EXPECT_TRUE(EditingEnabled(form));
            EXPECT_EQ(form->editReferencedDocument->getText(), u"b.pdf");
            EXPECT_EQ(form->editDocumentDescription->getText(), u"second");
            EXPECT_TRUE(form->IsExternal->Checked());
            // Unchecks external for b.pdf; the final list shows it saved as false.
            input.Click(form->IsExternal);
            Retype(form->editDocumentDescription, u"changed");
            // Straight from the edit to the other line: the text goes to the line it was typed for.
            ClickLine(form, 0);
            EXPECT_EQ(form->editDocumentDescription->getText(), u"first");
            EXPECT_FALSE(form->IsExternal->Checked());
            Retype(form->editReferencedDocument, u"c.pdf");
            // Enter leaves the edit for the next one, as Tab does.
            input.Press(VK_RETURN);
            EXPECT_TRUE(form->editDocumentDescription->Focused());
            // The line takes the new name once focus has left the document edit.
            EXPECT_EQ(Lines(form)[0], u"c.pdf");
            input.Click(form->buttonOk);
        });
    EXPECT_TRUE(ok);
    // a.pdf becomes c.pdf and keeps its description; b.pdf gets the changed description and loses
    // external.
    EXPECT_EQ(TopicRefs(), (std::vector<Ref>{{u"c.pdf", u"first", false}, {u"b.pdf", u"changed", false}}));
}

TEST_F(DocumentReferenceTest, CancelLeavesTheTopicAsItWas)
{
    AddToTopic(u"a.pdf", u"first", false);
    AddToTopic(u"b.pdf", u"second", true);
    DocumentReference* first = m_topic->DocumentReferences[0].get();
    const bool ok = Run(
        [&](TEditDocumentReference* form)
        {
            ClickLine(form, 0);
            Retype(form->editReferencedDocument, u"renamed.pdf");
            input.Click(form->IsExternal);
            input.Click(form->buttonRemove);
            input.Click(form->buttonAdd);
            EXPECT_EQ(Lines(form),
                      (std::vector<UnicodeString>{u"b.pdf", TEditDocumentReference::PlaceholderDocument}));
            input.Click(form->buttonCancel);
        });
    EXPECT_FALSE(ok);
    EXPECT_EQ(TopicRefs(), (std::vector<Ref>{{u"a.pdf", u"first", false}, {u"b.pdf", u"second", true}}));
    // The same object, not a restored copy.
    EXPECT_EQ(m_topic->DocumentReferences[0].get(), first);
    // Cancel does not mark the session as changed either.
    EXPECT_FALSE(m_plugin->Session().Changed());
}

TEST_F(DocumentReferenceTest, RemovingTheOnlyReferenceDisablesEverythingBelowTheList)
{
    AddToTopic(u"a.pdf", u"first", true);
    const bool ok = Run(
        [&](TEditDocumentReference* form)
        {
            // Nothing is selected at the start, so Remove does nothing.
            input.Click(form->buttonRemove);
            EXPECT_EQ(Lines(form).size(), 1u) << "nothing selected, nothing removed";
            ClickLine(form, 0);
            input.Click(form->buttonRemove);
            EXPECT_TRUE(Lines(form).empty());
            EXPECT_FALSE(EditingEnabled(form));
            // With no line left, the edits are emptied as well as disabled.
            EXPECT_EQ(form->editReferencedDocument->getText(), u"");
            EXPECT_EQ(form->editDocumentDescription->getText(), u"");
            input.Click(form->buttonOk);
        });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(m_topic->DocumentReferences.empty());
}

TEST_F(DocumentReferenceTest, ClickingTheEmptyListChangesNothing)
{
    AddToTopic(u"a.pdf", u"first", false);
    const bool ok = Run(
        [&](TEditDocumentReference* form)
        {
            // y 90 lies below the only line.
            input.Click(form->ReferencedDocumentList, 40, 90);
            EXPECT_EQ(form->ReferencedDocumentList->ItemIndex(), -1);
            EXPECT_FALSE(EditingEnabled(form));
            input.Click(form->buttonOk);
        });
    EXPECT_TRUE(ok);
    EXPECT_EQ(TopicRefs(), (std::vector<Ref>{{u"a.pdf", u"first", false}}));
}

TEST_F(DocumentReferenceTest, LaidOutAndColouredAsTheViewerSays)
{
    AddToTopic(u"a.pdf", u"first", false);
    Run(
        [&](TEditDocumentReference* form)
        {
            EXPECT_EQ(form->ClientWidth(), 441);
            EXPECT_EQ(form->ClientHeight(), 461);
            // The bottom panel is 42 pixels high along the client's foot, and the edits fill the
            // width between 5-pixel margins.
            EXPECT_EQ(form->panelBottom->BoundsRect(), TRect(0, 461 - 42, 441, 461));
            EXPECT_EQ(form->listPanel->BoundsRect(), TRect(0, 0, 441, 120));
            EXPECT_EQ(form->ReferencedDocumentList->BoundsRect(), TRect(10, 5, 431, 115));
            EXPECT_EQ(form->editReferencedDocument->BoundsRect(), TRect(5, 121, 436, 238));
            EXPECT_EQ(form->editDocumentDescription->BoundsRect(), TRect(5, 244, 436, 383));
            // The checkbox must fit between the description edit and the bottom panel.
            EXPECT_GE(form->IsExternal->Top(), 383);
            EXPECT_LE(form->IsExternal->BoundsRect().bottom, 461 - 42);
            EXPECT_EQ(form->buttonAdd->Parent(), form->panelBottom);
            EXPECT_LT(form->buttonRemove->Left(), form->panelButtons->Left());
            EXPECT_EQ(form->panelBottom->Color(), TColor(0x010203 * 3));
            EXPECT_EQ(form->panelButtons->Color(), form->panelBottom->Color());
            ClickLine(form, 0);
            Snapshot(form, u"document_reference");
            input.Click(form->buttonCancel);
        });
}

} // namespace
