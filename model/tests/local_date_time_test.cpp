// Dates of topics and comments keep their moment through BCF text and the own document in every
// time zone, the hours repeated when clocks go back included.

#include <gtest/gtest.h>

#include <string>

#include "model/bcf_text.h"
#include "model/comment.h"
#include "model/comment_file.h"
#include "model/document_dialect.h"
#include "model/local_date_time.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/dateutils.h"
#include "platform/testkit/utf8_texts.h"
#include "platform/testkit/zone_scope.h"
#include "platform/xml/xml_document.h"

namespace
{

// Moments around the changes of the clocks: each zone's repeated hour (or half hour), both
// passes, and the hour skipped in spring.
struct Moment
{
    const char* zone;
    const char* utc;
    const char* local; // the clock time it shows there
};
const Moment kMoments[] = {
    {"Europe/Warsaw", "2021-10-31T00:30:00.000Z", "2021-10-31 02:30"},
    {"Europe/Warsaw", "2021-10-31T01:30:00.000Z", "2021-10-31 02:30"},
    {"Europe/Warsaw", "2021-03-28T00:59:59.000Z", "2021-03-28 01:59"},
    {"Europe/Warsaw", "2021-03-28T01:00:00.000Z", "2021-03-28 03:00"},
    {"America/New_York", "2021-11-07T05:30:00.000Z", "2021-11-07 01:30"},
    {"America/New_York", "2021-11-07T06:30:00.000Z", "2021-11-07 01:30"},
    // Half an hour repeated; summer time in the southern spring.
    {"Australia/Lord_Howe", "2021-04-03T14:45:00.000Z", "2021-04-04 01:45"},
    {"Australia/Lord_Howe", "2021-04-03T15:15:00.000Z", "2021-04-04 01:45"},
    // Winter is the zone's daylight saving time (an offset below standard time).
    {"Europe/Dublin", "2021-10-31T00:30:00.000Z", "2021-10-31 01:30"},
    {"Europe/Dublin", "2021-10-31T01:30:00.000Z", "2021-10-31 01:30"},
    {"Asia/Kolkata", "2021-10-31T00:30:00.000Z", "2021-10-31 06:00"},
    {"UTC", "2021-10-31T00:30:00.500Z", "2021-10-31 00:30"},
};

} // namespace

TEST(LocalDateTimeTest, AMomentKeepsItsClockTimeAndGoesBackToItself)
{
    for (const Moment& m : kMoments)
    {
        SCOPED_TRACE(std::string(m.zone) + " " + m.utc);
        testkit::ScopedZone zone(m.zone);
        const LocalDateTime local = BcfDateTime(UnicodeString(pal::FromUtf8(m.utc)));
        EXPECT_EQ(U8(FormatDateTime(u"yyyy'-'mm'-'dd hh':'nn", local)), m.local);
        EXPECT_EQ(U8(BcfDateText(local)), m.utc);
        // A copy keeps it; an edit to a plain local time reads it as the platform does.
        LocalDateTime copy;
        copy = local;
        EXPECT_EQ(U8(BcfDateText(copy)), m.utc);
        const LocalDateTime edited = static_cast<TDateTime>(local);
        EXPECT_EQ(U8(BcfDateText(edited)), U8(CommentFile::ConvertFromTDateTime(ToUniversalTime(local))));
    }
}

// Through the own document ("comments.xml", as a project or an own container keeps it): every date
// of a topic and of its comment names the same moment after reading.
TEST(LocalDateTimeTest, TheOwnDocumentKeepsEveryDatesMoment)
{
    for (const Moment& m : kMoments)
    {
        SCOPED_TRACE(std::string(m.zone) + " " + m.utc);
        testkit::ScopedZone zone(m.zone);
        const LocalDateTime date = BcfDateTime(UnicodeString(pal::FromUtf8(m.utc)));
        Topic topic;
        topic.Guid = u"0A1B2C3D-0000-4000-8000-000000000001";
        topic.CreationDate = topic.ModifiedDate = topic.DueDate = date;
        topic.ModifiedAuthor = u"ewa";
        auto comment = std::make_unique<Comment>();
        comment->Guid = u"0A1B2C3D-0000-4000-8000-000000000002";
        comment->Date = comment->ModifiedDate = date;
        comment->ModifiedAuthor = u"ewa";
        topic.Comments.push_back(std::move(comment));

        _di_IXMLDocument document = NewXMLDocument();
        _di_IXMLNode root = document->AddChild(u"AMBRELON");
        topic.SaveToXMLNode(root->AddChild(u"Topic"), FileFormat::OwnDocument);
        // The clock time stays the element's text, as readers of the document always took it.
        const std::string xml = U8(document->XML());
        EXPECT_NE(xml.find(U8(CommentFile::ConvertFromTDateTime(date))), std::string::npos) << xml;

        _di_IXMLDocument back = LoadXMLData(document->XML());
        Topic read(back->DocumentElement()->ChildNodes()->Get(0), FileFormat::OwnDocument,
                   OwnDocumentDialect(2));
        ASSERT_EQ(read.Comments.size(), 1u);
        for (const LocalDateTime* value : {&read.CreationDate, &read.ModifiedDate, &read.DueDate,
                                           &read.Comments[0]->Date, &read.Comments[0]->ModifiedDate})
            EXPECT_EQ(U8(BcfDateText(*value)), m.utc) << xml;
    }
}

// A document written in one zone and read in another keeps its clock times, as it always did: the
// moment beside a clock time holds only where it is still that clock time's.
TEST(LocalDateTimeTest, AnotherZoneKeepsTheClockTime)
{
    _di_IXMLDocument document = NewXMLDocument();
    {
        testkit::ScopedZone zone("Europe/Warsaw");
        Topic topic;
        topic.Guid = u"0A1B2C3D-0000-4000-8000-000000000001";
        topic.CreationDate = BcfDateTime(u"2021-10-31T00:30:00Z");
        topic.SaveToXMLNode(document->AddChild(u"Topic"), FileFormat::OwnDocument);
    }
    testkit::ScopedZone zone("America/New_York");
    Topic read(LoadXMLData(document->XML())->DocumentElement(), FileFormat::OwnDocument,
               OwnDocumentDialect(2));
    EXPECT_EQ(U8(FormatDateTime(u"yyyy'-'mm'-'dd hh':'nn", read.CreationDate)), "2021-10-31 02:30");
}
