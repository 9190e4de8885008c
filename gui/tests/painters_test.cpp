// Topic and comment cards: their layout on the fixed-metrics fonts (every glyph 7 px wide, lines
// 13 px high), their colours by pixels, the thumbnail's fit, and pictures of both lists in the
// three themes of the viewer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/card_painting.h"
#include "gui/comment_painter.h"
#include "gui/pen_image.h"
#include "gui/topic_painter.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/contrast.h"
#include "platform/gfx/image_list.h"
#include "platform/rtl/dateutils.h"
#include "platform/testkit/png_fixture.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_test.h"
#include "platform/testkit/viewer_theme_colors.h"
#include "platform/win32/module.h"
#include "plugin/plugin.h"
#include "plugin/tests/fake_viewer.h"
#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_common_grid.h"

namespace
{

// The white cell background that Canvas puts into every fresh cell record, and the colour the
// tests expect wherever a plain card leaves a pixel unpainted.
constexpr TColor kCardBack = static_cast<TColor>(0xFFFFFF);

// The card switches as a test sets them.
struct Switches
{
    // The fields are in the order the tests' positional brace lists fill them, so reordering them
    // would silently change every case. By default description, author, date, status and type are
    // on, and stage, priority and labels are off.
    bool onlyImages = false, description = true, author = true, date = true, status = true, type = true,
         stage = false, priority = false, labels = false;
    // Overwrites all nine card switches, so no case keeps a switch from an earlier one; call it
    // before calculateRowHeight or draw, which both read the options.
    void Apply(TopicCardOptions& options) const
    {
        options.showOnlyImages = onlyImages;
        options.showDescription = description;
        options.showAuthor = author;
        options.showDate = date;
        options.showStatus = status;
        options.showType = type;
        options.showStage = stage;
        options.showPriority = priority;
        options.showLabels = labels;
    }
};

// Write leaves the stream positioned at its end, so callers that load a picture from it set the
// position back to 0 first.
std::unique_ptr<TMemoryStream> StreamOf(const std::string& bytes)
{
    auto stream = std::make_unique<TMemoryStream>();
    stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    return stream;
}

// A card drawn into a bitmap of its own with a grid-less cell record (white background).
class CardTest : public testkit::UiTest
{
protected:
    // The bitmap is one pixel wider and taller than the card so tests can read the column and row
    // just past the drawn rectangle, e.g. x = 200 and y = 40 for a 200 x 40 card. Each call
    // replaces the bitmap and resets m_cell, so fields such as the grid must be set after calling
    // it.
    TCanvas* Canvas(int width, int height)
    {
        m_bitmap = std::make_unique<TBitmap>();
        m_bitmap->SetPixelFormat(pf32bit);
        m_bitmap->SetSize(width + 1, height + 1);
        m_cell = GridCellData();
        m_cell.textElem.backColor = kCardBack;
        return m_bitmap->Canvas();
    }
    // Returns the painter by value so the test can read the rectangles it laid out while drawing.
    TopicPainter DrawTopic(Topic* topic, TdxPNGImage* thumbnail, int width, int height)
    {
        TopicPainter painter(m_options, topic, thumbnail);
        painter.draw(Canvas(width, height), TRect(0, 0, width, height), m_cell);
        return painter;
    }
    // Reads from the bitmap made by the latest Canvas call only.
    TColor Pixel(int x, int y) { return m_bitmap->Canvas()->Pixels(x, y); }
    // The topic is created in m_store, which lives as long as the fixture, so the returned pointer
    // stays usable for the whole test.
    Topic* NewTopic()
    {
        Topic* topic = m_store.CreateTopic();
        topic->Title = u"Title";
        topic->Description = u"Description";
        topic->CreationAuthor = u"anna";
        return topic;
    }

    TLCommentFile m_store;
    std::unique_ptr<TBitmap> m_bitmap;
    GridCellData m_cell;
    // As the topics window owns them.
    TopicCardOptions m_options;
    // Empty unless a test assigns an image list to it.
    PenImage m_pen;
};

// Worked cases: the defaults give description, author and date plus the extra line for status and
// type, so 25 + 4 * 19 = 101. Everything adds the labels line, giving 25 + 5 * 19 = 120, and the
// stage alone still needs the extra line, giving 44. Only images is a fixed 100 whatever else is
// set.
TEST_F(CardTest, RowHeightsFollowTheShownLines)
{
    // "Mg" is 13 px high: every line takes 19 px, the title 25.
    struct Case
    {
        const char* name;
        Switches switches;
        int height;
    } cases[] = {
        {"defaults: description, author, date, extra line", {}, 25 + 4 * 19},
        {"title only", {false, false, false, false, false, false, false, false, false}, 25},
        {"the extra line for the stage alone",
         {false, false, false, false, false, false, true, false, false},
         44},
        {"everything", {false, true, true, true, true, true, true, true, true}, 25 + 5 * 19},
        {"only images", {true}, 100},
    };
    // m_options is shared across the cases, which works only because Apply rewrites every switch.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.switches.Apply(m_options);
        EXPECT_EQ(TopicPainter::calculateRowHeight(m_options), c.height);
    }
}

// With all switches on, the card has six lines: title, description, author, date, the extra line
// and labels. So H = 120 and each line is (120 - 6) / 6 = 19 px. The thumbnail loses one line from
// its square, giving (3, 3, 98, 98), and the title starts 6 px right of it at 104.
TEST_F(CardTest, LinesSplitTheCardAndSixLinesShrinkTheThumbnail)
{
    Switches all{false, true, true, true, true, true, true, true, true};
    all.Apply(m_options);
    Topic* topic = NewTopic();
    const int H = TopicPainter::calculateRowHeight(m_options);
    TopicPainter six = DrawTopic(topic, nullptr, 400, H);
    // Integer division, as in the painter's layout; 114 / 6 is exactly 19 here.
    const int lh = (H - 6) / 6;
    EXPECT_EQ(six.imageRect(), TRect(3, 3, H - 3 - lh, H - 3 - lh));
    EXPECT_EQ(six.titleRect(), TRect(H - 3 - lh + 6, 3, 397, 3 + lh));
    EXPECT_EQ(six.descriptionRect().top, 3 + lh);
    EXPECT_EQ(six.authorRect().top, 3 + 2 * lh);
    EXPECT_EQ(six.dateRect().top, 3 + 3 * lh);
    // Labels are on the sixth slot, 3 + 5 * 19 = 98; the fifth slot, 79, holds the extra line.
    EXPECT_EQ(six.labelsRect().top, 3 + 5 * lh);

    // Hiding the author leaves five lines, H5 = 101. The square keeps side 95 without giving up a
    // line, and each slot is 95 / 5 = 19 px, so the date moves up to 41.
    Switches five = all;
    five.author = false;
    five.Apply(m_options);
    const int H5 = TopicPainter::calculateRowHeight(m_options);
    TopicPainter p5 = DrawTopic(topic, nullptr, 400, H5);
    EXPECT_EQ(p5.imageRect(), TRect(3, 3, H5 - 3, H5 - 3)) << "five lines keep the square of side H - 6";
    EXPECT_TRUE(p5.authorRect().IsEmpty()) << "a hidden line takes no slot";
    EXPECT_EQ(p5.dateRect().top, 3 + 2 * ((H5 - 6) / 5));
}

// Only the extra line is shown under the title, so H = 44 and the thumbnail square has side 38.
// The items then start at 38 + 3 + 6 = 47, each as wide as its text plus 6.
TEST_F(CardTest, ExtraLineItemsFollowEachOtherAndStopAtTheBadge)
{
    Switches s{false, false, false, false, true, true, true, true, false};
    s.Apply(m_options);
    const int H = TopicPainter::calculateRowHeight(m_options);
    Topic* topic = NewTopic();
    topic->TopicType = u"Issue";  // 35 px + 6
    topic->TopicStatus = u"Open"; // 28 px + 6
    topic->Priority = u"";        // no box; the stage moves left
    topic->Stage = u"Design";     // 42 px + 6
    TopicPainter bare = DrawTopic(topic, nullptr, 400, H);
    // Left edge of the first extra-line item: the square of side H - 6 at x = 3, then a 6 px gap.
    const int left = H - 6 + 3 + 6;
    EXPECT_TRUE(bare.badgeRect().IsEmpty()) << "no comments, no badge";
    EXPECT_EQ(bare.typeRect().left, left);
    EXPECT_EQ(bare.typeRect().right, left + 41);
    EXPECT_EQ(bare.statusRect().left, left + 41);
    EXPECT_EQ(bare.statusRect().right, left + 75);
    EXPECT_TRUE(bare.priorityRect().IsEmpty());
    // With no priority box, the stage starts where the status ends: 41 + 34 = 75, and it spans 48
    // px.
    EXPECT_EQ(bare.stageRect(), TRect(left + 75, bare.typeRect().top, left + 123, bare.typeRect().bottom));

    // One comment makes the badge appear, 29 px wide against the 397 margin. The 60-glyph type,
    // 420 px, is then cut at the badge's left edge and leaves no width for status or stage.
    m_store.CreateComment(topic);
    topic->TopicType = UnicodeString(std::u16string(60, u'x'));
    TopicPainter long_ = DrawTopic(topic, nullptr, 400, H);
    EXPECT_EQ(long_.badgeRect().left, 397 - 29);
    EXPECT_EQ(long_.badgeRect().right, 397);
    EXPECT_EQ(long_.typeRect().right, 397 - 29) << "cut at the badge";
    EXPECT_TRUE(long_.statusRect().IsEmpty() || long_.statusRect().Width() == 0);
    EXPECT_EQ(long_.stageRect().Width(), 0);
}

// The three colours are set to values that are easy to tell apart, so each pixel check shows which
// colour the painter chose for each row state.
TEST_F(CardTest, BackgroundFollowsTheRowStateAndEndsInTheLineColour)
{
    TForm* form = NewForm();
    auto* grid = new ZM_common_grid(form);
    ZM_Colors* colors = grid->Colors();
    colors->set_colors(ZM_Colors::FocusGradientMid, clRed);
    colors->set_colors(ZM_Colors::SelGradientLo, clBlue);
    colors->set_colors(ZM_Colors::LineColor, clLime);
    struct Case
    {
        const char* name;
        int flags;
        TColor back;
    } cases[] = {{"plain", 0, kCardBack},
                 {"selected", GCS_SELECTED, clBlue},
                 {"focused", GCS_SELECTED | GCS_FOCUSED, clRed}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh canvas and cell for each case; the grid is set afterwards because Canvas resets
        // m_cell.
        TCanvas* canvas = Canvas(200, 40);
        m_cell.grid = grid;
        m_cell.stateFlags = c.flags;
        Topic* topic = m_store.CreateTopic();
        TopicPainter(m_options, topic, nullptr).draw(canvas, TRect(0, 0, 200, 40), m_cell);
        EXPECT_EQ(Pixel(0, 0), c.back);
        EXPECT_EQ(Pixel(200, 39), c.back) << "the right edge belongs to the cell";
        // The row just below the rectangle, available because Canvas adds one pixel, must carry
        // the grid's line colour.
        EXPECT_EQ(Pixel(100, 40), clLime);
        // The empty list's card is no row: it keeps the grid's own colour.
        m_cell.stateFlags = c.flags;
        TopicPainter(m_options, nullptr, nullptr).draw(canvas, TRect(0, 0, 200, 40), m_cell);
        // Even when the row state is selected or focused, the card without a topic must show the
        // grid's colour.
        EXPECT_EQ(Pixel(0, 0), ColorToRGB(grid->Color()));
        m_cell.stateFlags = c.flags;
        // A comment card with no comment still paints the state background and the bottom line.
        CommentPainter(nullptr, m_pen).draw(canvas, TRect(0, 0, 200, 40), m_cell);
        EXPECT_EQ(Pixel(5, 5), c.back);
        EXPECT_EQ(Pixel(200, 40), clLime);
    }
}

// With fixed-metrics glyphs the message is solid ink, so one non-white pixel on row 30 is enough
// to show it was drawn. The four probes outside 118..181 show it is centred and not left-aligned.
TEST_F(CardTest, NoTopicsShowsTheMessageCentred)
{
    m_options.noTopics = u"No topics";
    DrawTopic(nullptr, nullptr, 300, 60);
    // 9 glyphs of 7 px centred in 300: from 118 to 181; the line from 23 to 36.
    bool inked = false;
    for (int x = 118; x < 181; ++x)
        inked |= Pixel(x, 30) != kCardBack;
    EXPECT_TRUE(inked);
    for (int x : {5, 110, 190, 295})
        EXPECT_EQ(Pixel(x, 30), kCardBack) << x;
    // The painter is expected to leave the canvas brush solid after drawing the message.
    EXPECT_EQ(m_bitmap->Canvas()->Brush()->Style(), bsSolid);
}

TEST_F(CardTest, ThumbnailsFitTheirBoxCentred)
{
    // Only the first field is given; the rest keep their defaults. Showing only images makes the
    // row 100 px, so the square has side 94 and is centred in 200: (200 - 94) / 2 = 53.
    Switches{true}.Apply(m_options); // only images: box of side H - 6 centred
    TdxPNGImage small;
    {
        auto stream = std::unique_ptr<TMemoryStream>(StreamOf(testkit::RedBluePng(20, 10)));
        // Moves back to the start because Write left the stream at its end.
        stream->SetPosition(0);
        small.LoadFromStream(stream.get());
    }
    Topic* topic = NewTopic();
    TopicPainter p = DrawTopic(topic, &small, 200, 100);
    EXPECT_EQ(p.imageRect(), TRect(53, 3, 147, 97));
    // Enlarged to 94 x 47, centred vertically: empty bands above and below.
    EXPECT_EQ(Pixel(60, 50), clRed);
    EXPECT_EQ(Pixel(140, 50), clBlue);
    EXPECT_EQ(Pixel(100, 20), kCardBack);
    EXPECT_EQ(Pixel(100, 80), kCardBack);
    EXPECT_EQ(Pixel(50, 50), kCardBack);

    TdxPNGImage tall;
    {
        auto stream = std::unique_ptr<TMemoryStream>(StreamOf(testkit::RedBluePng(10, 80)));
        stream->SetPosition(0);
        tall.LoadFromStream(stream.get());
    }
    // The 10 x 80 picture is scaled by 94 / 80 to about 12 px wide, centred near x = 100. So 96 is
    // red, 103 is blue, and 80 is outside the picture.
    DrawTopic(topic, &tall, 200, 100);
    EXPECT_EQ(Pixel(96, 50), clRed);
    EXPECT_EQ(Pixel(103, 50), clBlue);
    EXPECT_EQ(Pixel(80, 50), kCardBack) << "narrow: bands at the sides";
}

// The boxes are empty, flat, thin, shorter than two 3 px margins (5 high) and 4 x 6. Each one is
// drawn with an empty picture and with a real one, in both card modes. The test passes if nothing
// fails and the comment height stays positive.
TEST_F(CardTest, DegenerateBoxesAndPicturesDrawNothingAndDivideByNothing)
{
    TdxPNGImage empty;
    TdxPNGImage picture;
    auto stream = std::unique_ptr<TMemoryStream>(StreamOf(testkit::RedBluePng(30, 30)));
    stream->SetPosition(0);
    picture.LoadFromStream(stream.get());
    Topic* topic = NewTopic();
    m_store.CreateComment(topic)->CommentText = u"a comment";
    for (bool onlyImages : {true, false})
    {
        Switches s;
        s.onlyImages = onlyImages;
        s.Apply(m_options);
        for (TRect r : {TRect(0, 0, 0, 0), TRect(0, 0, 300, 0), TRect(0, 0, 0, 80), TRect(0, 0, 300, 5),
                        TRect(0, 0, 4, 6)})
        {
            for (TdxPNGImage* image : {&empty, &picture})
            {
                TopicPainter painter(m_options, topic, image);
                // The canvas is sized to the box itself, so zero-width or zero-height boxes also
                // get a bitmap with only the extra pixel.
                painter.draw(Canvas(r.right, r.bottom), r, m_cell);
                CommentPainter comment(topic->Comments[0].get(), m_pen);
                comment.draw(m_bitmap->Canvas(), r, m_cell);
                EXPECT_GT(comment.CalculateRowHeight(m_bitmap->Canvas(), r.right), 0);
            }
        }
    }
}

TEST_F(CardTest, CommentCardsMeasureTheirTextAndMarkEditableOnes)
{
    Topic* topic = NewTopic();
    Comment* comment = m_store.CreateComment(topic);
    comment->Author = u"anna";
    // A small canvas just for measuring text; nothing is drawn on it here.
    Canvas(10, 10);
    // One line of text: "Mg" + one line + 30.
    EXPECT_EQ(CommentPainter(comment).CalculateRowHeight(m_bitmap->Canvas(), 200), 13 + 13 + 30);
    comment->CommentText = u"a few words that certainly need more than one line in a narrow box";
    const int wrapped = CommentPainter(comment).CalculateRowHeight(m_bitmap->Canvas(), 200);
    EXPECT_GT(wrapped, 13 + 13 + 30);
    // Wrapping adds whole 13 px lines, so the height above 43 is a multiple of 13.
    EXPECT_EQ((wrapped - 43) % 13, 0);

    // The text box leaves room for exactly the measured text.
    GridCellData cell;
    // Margins of 12 on the left, top and right (200 - 12 = 188). At the bottom the box leaves 13 +
    // 18, so its height equals the measured text height, wrapped - 43.
    EXPECT_EQ(CommentPainter(comment).GetCommentRect(m_bitmap->Canvas(), TRect(0, 0, 200, wrapped), cell),
              TRect(12, 12, 188, wrapped - 13 - 18));
    EXPECT_EQ(wrapped - 13 - 18 - 12, wrapped - 43);

    // A 16 x 16 pen glyph with a white surround that AddMasked treats as transparent, and a solid
    // red 12 x 12 square from 2 to 14, so glyph pixel (5, 5) is red.
    TImageList pens(16, 16);
    TBitmap glyph;
    glyph.SetSize(16, 16);
    glyph.Canvas()->Brush()->SetColor(clWhite);
    glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
    glyph.Canvas()->Brush()->SetColor(clRed);
    glyph.Canvas()->FillRect(TRect(2, 2, 14, 14));
    pens.AddMasked(&glyph, clWhite);
    m_pen = PenImage{&pens, 0};
    const int h = 100;
    {
        CommentPainter painter(comment, m_pen);
        painter.draw(Canvas(300, h), TRect(0, 0, 300, h), m_cell);
        // Pen at 300 - 18 = 282, with its top 25 px above the card bottom. The author line ends 6
        // px before it, at 276, and 12 px above the bottom.
        EXPECT_EQ(painter.penRect().TopLeft(), TPoint(282, h - 25));
        EXPECT_EQ(Pixel(282 + 5, h - 25 + 5), clRed) << "an editable comment shows the pen";
        EXPECT_EQ(painter.authorRect(), TRect(12, h - 25, 276, h - 12));
    }
    // Once committed, the comment is no longer editable, so the pen pixel must fall back to the
    // card background.
    comment->Committed = true;
    CommentPainter(comment, m_pen).draw(Canvas(300, h), TRect(0, 0, 300, h), m_cell);
    EXPECT_EQ(Pixel(282 + 5, h - 25 + 5), kCardBack) << "a committed one does not";
}

TEST(ThumbnailCache, ASnapshotThatGivesNoThumbnailIsNotDecodedAgain)
{
    TLCommentFile store;
    Topic* topic = store.CreateTopic();
    // These bytes are not a picture, so no thumbnail can be made from them.
    store.SetImageForTopic(topic, StreamOf("not a picture"));
    EXPECT_EQ(store.GetThumbnailForTopic(topic, 100), nullptr);
    // The same stream mended in place is not looked at again: the list paints very often.
    TMemoryStream* held = store.GetImageForTopic(topic);
    const std::string good = testkit::RedBluePng(40, 20);
    held->SetSize(0);
    held->Write(good.data(), static_cast<int64_t>(good.size()));
    EXPECT_EQ(store.GetThumbnailForTopic(topic, 100), nullptr);
    // A new snapshot is tried.
    store.SetImageForTopic(topic, StreamOf(good));
    EXPECT_NE(store.GetThumbnailForTopic(topic, 100), nullptr);
}

// ---- Pictures of both lists in the three themes, on real fonts, for a person to look at.

int g_theme = 0;

// A static local lies inside this module's image, so its address identifies the test binary to
// ModuleFromAddress.
HINSTANCE OwnModule()
{
    static int anchor;
    return pal::ModuleFromAddress(&anchor);
}

// The parameter is the theme index: 0, 1 and 2 match the names white, blue and dark used in the
// snapshot names.
class CardPicturesTest : public CardTest, public ::testing::WithParamInterface<int>
{
protected:
    bool RealFonts() const override { return true; }
    // Order matters here. The data folders point into the temp folder before the Plugin is built,
    // and the viewer is planted and the colour callback installed first. The callback has no
    // captures, so it reads the theme from g_theme, which must be set before the plugin asks for
    // colours.
    void SetUp() override
    {
        CardTest::SetUp();
        setenv("AMBRELON_LOCAL_APPDATA", (m_folder.Path() + "/local").c_str(), 1);
        setenv("AMBRELON_COMMON_APPDATA", (m_folder.Path() + "/common").c_str(), 1);
        m_viewer.Plant();
        g_theme = GetParam();
        viewer::p_get_gui_color = [](void*, int32_t index)
        { return testkit::ViewerThemeColor(g_theme, index); };
        m_plugin = std::make_unique<Plugin>(OwnModule());
        m_plugin->RecreateCommentFile();
    }
    // The plugin is unloaded and destroyed before the base fixture tears down its forms.
    void TearDown() override
    {
        m_plugin->on_plugin_unload();
        m_plugin.reset();
        CardTest::TearDown();
    }
    // Builds a one-column grid with no fixed rows or columns. Its column is 2 + 17 px narrower
    // than the grid, and it uses the plugin's colours for the theme.
    ZM_common_grid* NewList(TWinControl* parent, int left, int width, int height)
    {
        auto* grid = new ZM_common_grid(parent);
        grid->SetParent(parent);
        grid->SetBounds(left, 10, width, height);
        grid->SetColCount(1);
        grid->SetFixedCols(0);
        grid->SetFixedRows(0);
        grid->SetColWidths(0, width - 2 - 17);
        m_plugin->SetupGridColors(grid);
        return grid;
    }

    TempDirectory m_folder{"ambrelon-painters"};
    FakeViewer m_viewer;
    std::unique_ptr<Plugin> m_plugin;
};

TEST_P(CardPicturesTest, TopicAndCommentListsInTheTheme)
{
    const char16_t* names[] = {u"white", u"blue", u"dark"};
    m_options.darkTheme = m_plugin->IsDarkTheme();
    EXPECT_EQ(m_options.darkTheme, GetParam() == 2);
    Switches s{false, true, true, true, true, true, true, true, true};
    s.Apply(m_options);

    TLCommentFile& store = *m_plugin->Store();
    std::vector<Topic*> topics;
    const char16_t* titles[] = {u"Door swing clashes with the column on grid C/4 & the stair landing",
                                u"Missing fire damper", u"Slab opening"};
    // Three topics that differ on purpose. The first has a long title, a wrapping description, a
    // priority and three comments. The second has no picture, is closed and has no comments. The
    // third is a request with twelve comments.
    for (int i = 0; i < 3; ++i)
    {
        Topic* t = store.CreateTopic();
        t->Title = titles[i];
        t->Description = i == 0 ? u"The door of room 2.14 opens into the escape route; its leaf hits the "
                                  u"column and blocks the landing when fully open."
                                : u"Check with the HVAC model";
        t->CreationAuthor = i == 1 ? u"piotr" : u"anna";
        t->CreationDate = EncodeDateTime(2026, 3, 4 + i, 9, 30, 0, 0);
        t->TopicType = i == 2 ? u"Request" : u"Issue";
        t->TopicStatus = i == 1 ? u"Closed" : u"Open";
        t->Priority = i == 0 ? u"High" : u"";
        t->Stage = u"Design";
        t->Labels = {u"Architecture", u"Structure"};
        if (i != 1)
            store.SetImageForTopic(t, StreamOf(testkit::RedBluePng(i == 0 ? 320 : 100, i == 0 ? 200 : 150)));
        // Comment counts per topic: 3, 0 and 12. Comment k = 1 gets a modifier and k = 2 is
        // committed, so the edited-by line and the pen's absence both show up.
        for (int k = 0; k < (i == 0 ? 3 : i == 2 ? 12 : 0); ++k)
        {
            Comment* c = store.CreateComment(t);
            c->Author = k % 2 ? u"piotr" : u"anna";
            c->Date = EncodeDateTime(2026, 3, 5, 10 + k % 10, 0, 0, 0);
            c->CommentText = k == 0 ? u"Moved the door 300 mm to the east; the landing is clear now, but "
                                      u"please check the swing against the new handrail as well."
                                    : u"Agreed.";
            if (k == 1)
            {
                c->ModifiedAuthor = u"anna";
                c->ModifiedDate = EncodeDateTime(2026, 3, 6, 8, 15, 0, 0);
            }
            c->Committed = k == 2;
        }
        topics.push_back(t);
    }
    // The last row has no topic, so it is drawn as the card without one.
    topics.push_back(nullptr); // the "no topics" card, as the empty list shows it

    TImageList pens(16, 16);
    TBitmap glyph;
    glyph.SetSize(16, 16);
    glyph.Canvas()->Brush()->SetColor(clWhite);
    glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
    glyph.Canvas()->Pen()->SetColor(static_cast<TColor>(0x505050));
    glyph.Canvas()->Pen()->SetWidth(2);
    glyph.Canvas()->MoveTo(3, 13);
    glyph.Canvas()->LineTo(13, 3);
    pens.AddMasked(&glyph, clWhite);
    m_pen = PenImage{&pens, 0};
    m_options.noTopics = u"There are no topics";

    TForm* form = NewForm(760, 420);
    ZM_common_grid* list = NewList(form, 10, 360, 400);
    list->SetRowCount(static_cast<int>(topics.size()));
    list->SetDefaultRowHeight(TopicPainter::calculateRowHeight(m_options));
    // The handler reads topics by reference, so replacing the vector later changes what the list
    // draws. Rows outside it get no topic.
    list->OnCellDrawBackground = [&](TObject*, TCanvas* canvas, TRect r, GridCellData& cell, bool& def)
    {
        Topic* t = cell.row >= 0 && cell.row < static_cast<int>(topics.size()) ? topics[cell.row] : nullptr;
        TopicPainter(m_options, t, store.GetThumbnailForTopic(t, 100)).draw(canvas, r, cell);
        def = false;
    };
    Topic* shown = topics[0];
    ZM_common_grid* comments = NewList(form, 380, 370, 400);
    comments->SetRowCount(static_cast<int>(shown->Comments.size()));
    comments->OnCellDrawBackground = [&](TObject*, TCanvas* canvas, TRect r, GridCellData& cell, bool& def)
    {
        CommentPainter(shown->GetComment(cell.row), m_pen).draw(canvas, r, cell);
        def = false;
    };
    // Each comment row is measured with the comment list's own canvas and client width, so
    // wrapping matches the width it is drawn at.
    comments->OnDrawCellSetRowHeight = [&](TObject*, int row, int& height)
    {
        if (Comment* c = shown->GetComment(row))
            height = CommentPainter(c).CalculateRowHeight(comments->Canvas(), comments->ClientWidth());
    };
    form->SetColor(static_cast<TColor>(testkit::ViewerThemeColor(GetParam(), 0)));
    form->Show();
    comments->UpdateView();
    // Focusing the list and selecting row 1 makes the second topic the focused card. Pump lets the
    // forms paint before the snapshot.
    list->SetFocus();
    list->setRow(1);
    comments->setRow(1);
    input.Pump();
    Snapshot(form, UnicodeString(u"cards_") + names[GetParam()]);

    // The focused row takes the theme's focus colour, the others the card colour.
    const TRect focused = list->CellRect(0, 1);
    EXPECT_EQ(ColorToRGB(testkit::PixelAt(list, focused.right - 2, focused.top + 2)),
              ColorToRGB(list->Colors()->get_colors(ZM_Colors::FocusGradientMid)));
    // The first card's thumbnail lies in its square.
    const TRect first = list->CellRect(0, 0);
    // The first topic's 320 x 200 picture has red in its left half, which the probe at x + 10 and
    // a third of the height lands in.
    EXPECT_EQ(testkit::PixelAt(list, first.left + 10, first.top + first.Height() / 3), clRed);

    // The empty list: one row with the message.
    topics = {nullptr};
    list->SetRowCount(1);
    list->Invalidate();
    Snapshot(list, UnicodeString(u"cards_empty_") + names[GetParam()]);
}

// 0, 1 and 2 match the names array and the themes ViewerThemeColor returns colours for.
INSTANTIATE_TEST_SUITE_P(Themes, CardPicturesTest, ::testing::Values(0, 1, 2));

// The same cards on the fixed-metrics fonts, whose glyphs are solid boxes in the text's colour.
class CardContrastTest : public CardPicturesTest
{
protected:
    // With the fixed-metrics fonts every glyph is a solid box in the text colour, so each
    // non-background pixel is text ink.
    bool RealFonts() const override { return false; }
    // The lowest contrast of any drawn pixel against the card's background (21 when none is drawn);
    // the bottom line is the grid's, not text.
    double LowestContrast(int width, int height, TColor back)
    {
        // 21 is the highest contrast ratio possible, so a card with no drawn pixel passes.
        double lowest = 21;
        // Rows stop before height so the grid line below is skipped. Columns run up to and
        // including width, covering the extra column Canvas adds.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x <= width; ++x)
                if (Pixel(x, y) != back) lowest = std::min(lowest, pal::ContrastRatio(Pixel(x, y), back));
        return lowest;
    }
};

// Every text of a topic card, a comment card and the empty list's card reads (a contrast of at
// least 4.5) on the card in the theme, whether the row is plain, selected or focused.
TEST_P(CardContrastTest, EveryTextReadsOnItsCardInEveryRowState)
{
    m_options.darkTheme = m_plugin->IsDarkTheme();
    Switches{false, true, true, true, true, true, true, true, true}.Apply(m_options);
    m_options.noTopics = u"No topics";
    Topic* topic = m_plugin->Store()->CreateTopic();
    topic->Title = u"Title";
    topic->Description = u"Description";
    topic->CreationAuthor = u"anna";
    topic->CreationDate = EncodeDateTime(2026, 3, 4, 9, 30, 0, 0);
    topic->TopicType = u"Issue";
    topic->TopicStatus = u"Open";
    topic->Priority = u"High";
    topic->Stage = u"Design";
    topic->Labels = {u"Architecture"};
    Comment comment;
    comment.Author = u"anna";
    comment.CommentText = u"Agreed.";
    comment.ModifiedAuthor = u"piotr";
    TForm* form = NewForm();
    ZM_common_grid* grid = NewList(form, 0, 420, 300);
    const int height = TopicPainter::calculateRowHeight(m_options);
    // The three row states: plain, selected, and selected with focus.
    for (int flags : {0, int(GCS_SELECTED), GCS_SELECTED | GCS_FOCUSED})
    {
        SCOPED_TRACE(flags);
        // A fresh cell record each time, because Canvas resets m_cell and because
        // card::BackgroundColor needs its own untouched copy to work out the expected background.
        auto cell = [&]
        {
            GridCellData c;
            c.grid = grid;
            c.stateFlags = flags;
            // As the grid hands them over: a selected cell comes in the selection's colours.
            c.textElem.backColor = flags ? clHighlight : grid->Color();
            return c;
        };
        Canvas(400, height);
        m_cell = cell();
        TopicPainter(m_options, topic, nullptr).draw(m_bitmap->Canvas(), TRect(0, 0, 400, height), m_cell);
        // The expected background comes from the same cell the painter was given, so the check
        // follows whatever colour each state chooses.
        EXPECT_GE(LowestContrast(400, height, card::BackgroundColor(cell())), 4.5) << "topic card";
        Canvas(400, 80);
        m_cell = cell();
        CommentPainter(&comment, m_pen).draw(m_bitmap->Canvas(), TRect(0, 0, 400, 80), m_cell);
        EXPECT_GE(LowestContrast(400, 80, card::BackgroundColor(cell())), 4.5) << "comment card";
        Canvas(400, 40);
        m_cell = cell();
        TopicPainter(m_options, nullptr, nullptr).draw(m_bitmap->Canvas(), TRect(0, 0, 400, 40), m_cell);
        // Even with selection flags, the card without a topic keeps the grid's colour, so contrast
        // is measured against that colour.
        EXPECT_EQ(Pixel(1, 1), grid->Color()) << "the empty list's card is never selected";
        EXPECT_GE(LowestContrast(400, 40, grid->Color()), 4.5) << "empty list";
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, CardContrastTest, ::testing::Values(0, 1, 2));

} // namespace
