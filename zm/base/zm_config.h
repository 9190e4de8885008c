#pragma once
// ZM_config: the base of the settings classes. Its published properties live in an XML file of
// its own: read right after construction (make<T>) and written back right before destruction
// (Free), through the class library's component streaming. Nothing is ever reported: a missing
// file keeps the constructor's values. One that exists but cannot be used (no regular file, not
// readable, larger than the settings reader reads, not parsing, or holding what the class refuses,
// AcceptRead) is never opened when it is no regular file, and is kept beside its name under the
// first free of "<name>.bad", "<name>.bad.1", "<name>.bad.2", ... before anything is written in
// its place; the object says so (SetAside), so that its owner can tell the user. One that cannot
// be kept aside stays as it is and is not written over as the object goes. A save goes to a
// temporary file that replaces the old one only once it is written whole.

#include "platform/rtl/component.h"
#include "platform/rtl/ustring.h"

class TReader;
class TWriter;
class Xml_Tree_Node;
class ZmBuff;

// Names of the settings reader (ids 0 to 9).
extern const char* xml_conf_name[10];

class ZM_config : public TComponent
{
public:
    explicit ZM_config(const UnicodeString& file);
    ~ZM_config() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // A non-empty name replaces the stored one.
    void load_config(const UnicodeString& file);
    void load_config(ZmBuff* buffer);
    void save_config(const UnicodeString& file);
    void save_config(ZmBuff* buffer);

    // Prints the component into the XML writer's open sink.
    virtual void write_config(int indentation);
    // Reads the element tree of a settings file into the component.
    virtual void read_config(Xml_Tree_Node* root);

    const UnicodeString& FileName() const { return m_fileName; }
    // False when the last save could not write the file.
    bool SaveSucceeded() const { return m_saveSucceeded; }

    // Why the file read was set aside, and the name it was kept under (empty when it could not be
    // moved and was left as it is).
    enum class SetAsideReason
    {
        None,
        Damaged,
        TooLarge,
        Refused,
        NotAFile,
        Unreadable,
    };
    SetAsideReason SetAside() const { return m_setAside; }
    const UnicodeString& SetAsideFile() const { return m_setAsideFile; }
    // Names tried for a file set aside: "<name>.bad" and the numbers 1 to one less than this.
    static constexpr int kSetAsideNames = 1000;

protected:
    void convert_object(Xml_Tree_Node* element);
    void convert_property(Xml_Tree_Node* element);
    // The component reader's error event: every property error is handled by skipping it.
    void reader_error(TReader* reader, const UnicodeString& message, bool& handled);
    // After a file was read: false refuses what it holds (the class has put its own values back)
    // and sets the file aside.
    virtual bool AcceptRead() { return true; }

private:
    void ConvertValue(Xml_Tree_Node* element, int type);
    void ConvertList(Xml_Tree_Node* element);
    void ConvertCollection(Xml_Tree_Node* element);
    bool WriteDocument(ZmBuff* buffer);
    bool SaveFile(const ZmBuff& document);
    void KeepAside(SetAsideReason reason);

    TWriter* m_writer = nullptr;
    UnicodeString m_fileName;
    bool m_saveSucceeded = true;
    SetAsideReason m_setAside = SetAsideReason::None;
    UnicodeString m_setAsideFile;
    bool m_keepUnread = false;
};
