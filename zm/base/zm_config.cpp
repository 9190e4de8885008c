#include "zm/base/zm_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/reader.h"
#include "platform/rtl/regular_file.h"
#include "platform/rtl/writer.h"
#include "platform/win32/file_api.h"
#include "platform/win32/safe_replace.h"
#include "zm/base/base64.h"
#include "zm/base/csv_buffer.h"
#include "zm/base/object_binary_to_xml.h"
#include "zm/base/xml_reader.h"
#include "zm/base/xml_tree.h"
#include "zm/base/xml_tree_node.h"
#include "zm/base/xml_values.h"
#include "zm/base/xml_writer.h"
#include "zm/base/zm_buff.h"

const char* xml_conf_name[10] = {"Aktywny", "encoding", "Name", "Item",    "Items",
                                 "Object",  "Property", "Type", "version", "xml"};

namespace
{

bool HasTag(Xml_Tree_Node* node, const char* tag)
{
    const char* own = node ? node->get_tag() : nullptr;
    return own && strcasecmp(own, tag) == 0;
}

Xml_Tree_Node* FirstChild(Xml_Tree_Node* node)
{
    return static_cast<Xml_Tree_Node*>(node->m_first_child);
}

Xml_Tree_Node* NextSibling(Xml_Tree_Node* node)
{
    return static_cast<Xml_Tree_Node*>(node->m_next);
}

// The value types a settings file can carry (every type of the component stream).
bool IsKnownType(int type)
{
    return type >= vaNull && type <= vaDouble;
}

bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string TrimBlanksAndControls(const char* text)
{
    std::string s = text ? text : "";
    size_t first = 0;
    while (first < s.size() && IsBlankOrControl(s[first]))
        ++first;
    size_t last = s.size();
    while (last > first && IsBlankOrControl(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

// The value of a Property element of the given type, written to the component writer.
void WriteValue(TWriter* writer, Xml_Tree_Node* element, int type,
                const std::function<void(Xml_Tree_Node*)>& list)
{
    const char* text = element->get_value() ? element->get_value() : "";
    switch (type)
    {
    case vaNull:
        writer->WriteIdent(u"Null");
        break;
    case vaList:
        list(element);
        break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
        writer->WriteInteger(get_int(text));
        break;
    case vaExtended:
    case vaDouble:
        writer->WriteFloat(get_double(text));
        break;
    case vaString:
    case vaLString:
    case vaUTF8String:
        writer->WriteString(UnicodeString(text));
        break;
    case vaIdent:
        writer->WriteIdent(UnicodeString(text));
        break;
    case vaFalse:
        writer->WriteIdent(u"False");
        break;
    case vaTrue:
        writer->WriteIdent(u"True");
        break;
    case vaBinary:
    {
        const std::unique_ptr<ZmBuff> bytes(base64_decode(reinterpret_cast<const unsigned char*>(text),
                                                          static_cast<unsigned>(std::strlen(text))));
        const int32_t size = static_cast<int32_t>(bytes->data_len);
        writer->WriteValue(vaBinary);
        writer->Write(&size, 4);
        if (size) writer->Write(bytes->data, size);
        break;
    }
    case vaSet:
    {
        writer->WriteValue(vaSet);
        auto csv = std::make_unique<Csv_Buffer>(',', false);
        std::string members = text;
        csv->set_buffer(members.data());
        for (uint64_t i = 0; i < csv->count(); ++i)
        {
            // An empty member would end the set early.
            const std::string member = TrimBlanksAndControls(csv->Col(i));
            if (!member.empty()) writer->WriteStr(UnicodeString(member.c_str()));
        }
        writer->WriteStr(u"");
        break;
    }
    case vaNil:
        writer->WriteIdent(u"Nil");
        break;
    case vaSingle:
        writer->WriteSingle(static_cast<float>(get_double(text)));
        break;
    case vaCurrency:
        writer->WriteCurrency(Currency::FromVal(XmlTextToCurrency(text)));
        break;
    case vaDate:
        writer->WriteDate(get_double(text));
        break;
    case vaWString:
        writer->WriteString(UnicodeString(pal::FromUtf8(text)));
        break;
    case vaInt64:
        writer->WriteInteger(static_cast<int64_t>(std::strtoll(text, nullptr, 10)));
        break;
    }
}

enum class SettingsRead
{
    Read,
    Missing,
    NotAFile,
    Unreadable,
    TooLarge,
};

// The bytes of a settings file, read whole: only a regular file (or a link to one) is ever read.
SettingsRead ReadSettingsFile(const std::string& path, std::vector<char>& bytes)
{
    pal::RegularFileStatus status = pal::RegularFileStatus::Opened;
    const int fd = pal::OpenRegularFile(path, &status);
    switch (status)
    {
    case pal::RegularFileStatus::Opened:
        break;
    case pal::RegularFileStatus::Missing:
        return SettingsRead::Missing;
    case pal::RegularFileStatus::NotAFile:
        return SettingsRead::NotAFile;
    case pal::RegularFileStatus::Unreadable:
        return SettingsRead::Unreadable;
    }
    struct Closer
    {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat opened
    {
    };
    if (fstat(fd, &opened) != 0) return SettingsRead::Unreadable;
    if (static_cast<uint64_t>(opened.st_size) > XML_MAX_FILE_SIZE) return SettingsRead::TooLarge;
    // A file that grows while it is read is read no further than the reader's limit.
    bytes.resize(static_cast<size_t>(opened.st_size) + 1);
    size_t got = 0;
    for (;;)
    {
        if (got == bytes.size())
        {
            if (bytes.size() > XML_MAX_FILE_SIZE) return SettingsRead::TooLarge;
            bytes.resize(std::min<size_t>(bytes.size() * 2, XML_MAX_FILE_SIZE + 1u));
        }
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return SettingsRead::Unreadable;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return SettingsRead::Read;
}

} // namespace

ZM_config::ZM_config(const UnicodeString& file) : TComponent(nullptr), m_fileName(file) {}

ZM_config::~ZM_config() = default;

void ZM_config::AfterConstruction()
{
    TComponent::AfterConstruction();
    try
    {
        load_config(UnicodeString());
    }
    catch (...)
    {
        // Settings never report errors: the constructor's values stay.
    }
}

void ZM_config::BeforeDestruction()
{
    try
    {
        if (!m_keepUnread) save_config(UnicodeString());
    }
    catch (...)
    {
        m_saveSucceeded = false;
    }
    TComponent::BeforeDestruction();
}

void ZM_config::load_config(const UnicodeString& file)
{
    if (!file.IsEmpty()) m_fileName = file;
    m_setAside = SetAsideReason::None;
    m_setAsideFile = UnicodeString();
    m_keepUnread = false;
    if (m_fileName.IsEmpty()) return;
    std::vector<char> bytes;
    switch (ReadSettingsFile(pal::ToLinuxPath(m_fileName.u16()), bytes))
    {
    case SettingsRead::Missing:
        return;
    case SettingsRead::NotAFile:
        KeepAside(SetAsideReason::NotAFile);
        return;
    case SettingsRead::Unreadable:
        KeepAside(SetAsideReason::Unreadable);
        return;
    case SettingsRead::TooLarge:
        KeepAside(SetAsideReason::TooLarge);
        return;
    case SettingsRead::Read:
        break;
    }
    Xml_Tree tree(xml_conf_name, 10, true);
    const bool parsed =
        read_xml_tree_from_buffer(&tree, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    Xml_Tree_Node* root = tree.get_root();
    // The first root is the settings object, whatever its tag.
    if (!parsed || !root)
        KeepAside(SetAsideReason::Damaged);
    else
    {
        read_config(root);
        if (!AcceptRead()) KeepAside(SetAsideReason::Refused);
    }
}

void ZM_config::load_config(ZmBuff* buffer)
{
    if (!buffer) return;
    Xml_Tree tree(xml_conf_name, 10, true);
    if (read_xml_tree_from_buffer(&tree, reinterpret_cast<char*>(buffer->data),
                                  static_cast<int>(buffer->data_len), nullptr, 0) &&
        tree.get_root())
        read_config(tree.get_root());
}

// The first free name of "<name>.bad", "<name>.bad.1", "<name>.bad.2", ...: a file kept aside
// earlier stays as it was. A link is set aside itself, never what it points to.
void ZM_config::KeepAside(SetAsideReason reason)
{
    m_setAside = reason;
    m_setAsideFile = UnicodeString();
    for (int number = 0; number < kSetAsideNames; ++number)
    {
        UnicodeString kept = m_fileName + u".bad";
        if (number > 0) kept += u"." + UnicodeString(std::to_string(number).c_str());
        if (MoveFileExW(m_fileName.c_str(), kept.c_str(), 0))
        {
            m_setAsideFile = kept;
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
    }
    // Left where it is, unread: the object does not write its values over it as it goes.
    m_keepUnread = true;
}

void ZM_config::save_config(const UnicodeString& file)
{
    if (!file.IsEmpty()) m_fileName = file;
    if (m_fileName.IsEmpty()) return;
    const UnicodeString folder = ExtractFileDir(m_fileName);
    if (!folder.IsEmpty())
    {
        try
        {
            ForceDirectories(folder);
        }
        catch (...)
        {
            // The save below fails on its own.
        }
    }
    ZmBuff document;
    m_saveSucceeded = WriteDocument(&document) && SaveFile(document);
}

void ZM_config::save_config(ZmBuff* buffer)
{
    if (buffer && !WriteDocument(buffer)) buffer->data_len = 0;
}

bool ZM_config::WriteDocument(ZmBuff* buffer)
{
    set_encoding_type(ENCD_NONE);
    xml_set_buffer_for_save(buffer, nullptr, 0);
    bool written = true;
    try
    {
        write_config(0);
    }
    catch (...)
    {
        written = false;
    }
    xml_free_buffer_for_save();
    return written;
}

// The document replaces the old file safely: a save that fails half way leaves the old file
// whole, a link stays a link and the file keeps its permission bits.
bool ZM_config::SaveFile(const ZmBuff& document)
{
    return pal::ReplaceFileContents(m_fileName.u16(), document.data, document.data_len);
}

void ZM_config::write_config(int indentation)
{
    TMemoryStream stream;
    stream.WriteComponent(this);
    stream.SetPosition(0);
    ObjectBinaryToXml(&stream, indentation);
}

void ZM_config::read_config(Xml_Tree_Node* root)
{
    if (!root) return;
    TMemoryStream stream;
    try
    {
        TWriter writer(&stream, 4096);
        m_writer = &writer;
        writer.WriteSignature();
        convert_object(root);
        writer.FlushBuffer();
        m_writer = nullptr;
    }
    catch (...)
    {
        m_writer = nullptr;
        return;
    }
    stream.SetPosition(0);
    try
    {
        TReader reader(&stream, 4096);
        reader.OnError = TReaderError(this, &ZM_config::reader_error);
        reader.ReadRootComponent(this);
    }
    catch (...)
    {
        // What was read before the failure keeps its new value.
    }
}

void ZM_config::convert_object(Xml_Tree_Node* element)
{
    // The class name of a root that exists already is not looked at.
    m_writer->WriteStr(u"Name");
    const char* name = element->get_attrib_value("Name");
    m_writer->WriteStr(UnicodeString(name ? name : ""));
    for (Xml_Tree_Node* child = FirstChild(element); child; child = NextSibling(child))
        if (HasTag(child, "Property")) convert_property(child);
    m_writer->WriteListEnd();
    for (Xml_Tree_Node* child = FirstChild(element); child; child = NextSibling(child))
        if (HasTag(child, "Object")) convert_object(child);
    m_writer->WriteListEnd();
}

// A property is a name and a value; an element without a name or of an unknown type is
// skipped whole, so that the stream stays in step.
void ZM_config::convert_property(Xml_Tree_Node* element)
{
    const char* name = element->get_attrib_value("Name");
    const int type = get_int(element, "Type", 0);
    if (!name || !IsKnownType(type)) return;
    m_writer->WriteStr(UnicodeString(name));
    ConvertValue(element, type);
}

void ZM_config::ConvertValue(Xml_Tree_Node* element, int type)
{
    if (type == vaCollection)
        ConvertCollection(element);
    else
        WriteValue(m_writer, element, type, [this](Xml_Tree_Node* list) { ConvertList(list); });
}

// The items of a list are values without names.
void ZM_config::ConvertList(Xml_Tree_Node* element)
{
    m_writer->WriteListBegin();
    for (Xml_Tree_Node* child = FirstChild(element); child; child = NextSibling(child))
    {
        const int type = get_int(child, "Type", 0);
        if (IsKnownType(type)) ConvertValue(child, type);
    }
    m_writer->WriteListEnd();
}

// The Item elements inside the first child (Items); order numbers are not read back.
void ZM_config::ConvertCollection(Xml_Tree_Node* element)
{
    m_writer->WriteValue(vaCollection);
    Xml_Tree_Node* items = FirstChild(element);
    for (Xml_Tree_Node* item = items ? FirstChild(items) : nullptr; item; item = NextSibling(item))
    {
        m_writer->WriteListBegin();
        for (Xml_Tree_Node* child = FirstChild(item); child; child = NextSibling(child))
            convert_property(child);
        m_writer->WriteListEnd();
    }
    m_writer->WriteListEnd();
}

void ZM_config::reader_error(TReader*, const UnicodeString&, bool& handled)
{
    handled = true;
}
