#pragma once
// TopicPainter: draws one topic card of the topic list (thumbnail, title, description, author,
// date, the line of type, status, priority and stage, labels, comment-count badge) and computes the
// list's row height. Which lines a card shows is set by the window's card options. Built on the
// stack for each cell drawn.

#include "platform/gfx/canvas.h"
#include "platform/rtl/ustring.h"
#include "zm/controls/grid_cell_data.h"

class Topic;
class TdxPNGImage;

// Which lines the topics window's cards show, and the look they share; the window owns it.
struct TopicCardOptions
{
    bool showOnlyImages = true;
    bool showDescription = true;
    bool showAuthor = true;
    bool showDate = true;
    bool showStatus = true;
    bool showType = true;
    bool showStage = false;
    bool showPriority = false;
    bool showLabels = false;
    bool darkTheme = false;
    UnicodeString noTopics;

    // The line of type, status, priority and stage.
    bool extraLineShown() const;
};

class TopicPainter
{
public:
    TopicPainter(const TopicCardOptions& options, Topic* topic, TdxPNGImage* thumbnail);

    void draw(TCanvas* canvas, const TRect& rect, GridCellData& cell);
    static int calculateRowHeight(const TopicCardOptions& options);

    // The cards' text size in points, the same in every window.
    static constexpr int FontSize = 8;

    // The layout of the last draw, for tests.
    const TRect& imageRect() const { return m_imageRect; }
    const TRect& titleRect() const { return m_titleRect; }
    const TRect& descriptionRect() const { return m_descriptionRect; }
    const TRect& authorRect() const { return m_authorRect; }
    const TRect& dateRect() const { return m_dateRect; }
    const TRect& badgeRect() const { return m_badgeRect; }
    const TRect& statusRect() const { return m_statusRect; }
    const TRect& typeRect() const { return m_typeRect; }
    const TRect& stageRect() const { return m_stageRect; }
    const TRect& priorityRect() const { return m_priorityRect; }
    const TRect& labelsRect() const { return m_labelsRect; }

private:
    void calculateRects();
    void calculateExtraRects(TRect extra);
    void drawBackground();
    void drawNoTopics();
    void drawImage();
    void drawTitle();
    void drawDescription();
    void drawAuthor();
    void drawDate();
    void drawStatus();
    void drawType();
    void drawStage();
    void drawPriority();
    void drawLabels();
    void drawCommentCount();
    // One line of card text at FontSize in the given colour and style.
    void drawText(const TRect& box, const UnicodeString& text, TColor color, TFontStyles style,
                  bool rightAligned = false);

    const TopicCardOptions& m_options;
    Topic* m_topic;
    TdxPNGImage* m_thumbnail;
    TCanvas* m_canvas = nullptr;
    TRect m_rect;
    TRect m_imageRect;
    TRect m_titleRect;
    TRect m_descriptionRect;
    TRect m_authorRect;
    TRect m_dateRect;
    TRect m_badgeRect;
    TRect m_statusRect;
    TRect m_typeRect;
    TRect m_stageRect;
    TRect m_priorityRect;
    TRect m_labelsRect;
    GridCellData* m_cell = nullptr;
};
