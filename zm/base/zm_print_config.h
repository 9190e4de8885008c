#pragma once
// ZM_print_config: the print settings of a report (output device, margins, copies, page numbering
// and range, orientation, three fonts), kept in a settings file of their own.

#include <memory>

#include "platform/gfx/font.h"
#include "platform/gfx/printer_orientation.h"
#include "zm/base/zm_config.h"

enum DEVICE_type
{
    DEV_PRINTER,
    DEV_PDF
};

class ZM_print_config : public ZM_config
{
public:
    explicit ZM_print_config(const UnicodeString& file);
    ~ZM_print_config() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    // Copies every setting into another ZM_print_config; any other destination goes to the
    // inherited AssignTo, which raises.
    void AssignTo(TPersistent* destination) override;
    // After the inherited reading, a font stored in clWindowText becomes clBlack.
    void read_config(Xml_Tree_Node* root) override;

    // 0 FontTitle, 1 FontNormal, 2 FontHeader take over the font's attributes; other indexes
    // do nothing.
    void set_font(int index, TFont* font);
    TFont* get_font(int index) const;

    DEVICE_type Device() const { return m_device; }
    void SetDevice(DEVICE_type value) { m_device = value; }
    int MarginLeft() const { return m_marginLeft; }
    void SetMarginLeft(int value) { m_marginLeft = value; }
    int MarginTop() const { return m_marginTop; }
    void SetMarginTop(int value) { m_marginTop = value; }
    int MarginRight() const { return m_marginRight; }
    void SetMarginRight(int value) { m_marginRight = value; }
    int MarginBottom() const { return m_marginBottom; }
    void SetMarginBottom(int value) { m_marginBottom = value; }
    int CopyCount() const { return m_copyCount; }
    void SetCopyCount(int value) { m_copyCount = value; }
    int FirstPageNumber() const { return m_firstPageNumber; }
    void SetFirstPageNumber(int value) { m_firstPageNumber = value; }
    int PageFrom() const { return m_pageFrom; }
    void SetPageFrom(int value) { m_pageFrom = value; }
    int PageTo() const { return m_pageTo; }
    void SetPageTo(int value) { m_pageTo = value; }
    TPrinterOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TPrinterOrientation value) { m_orientation = value; }
    TFont* FontTitle() const { return m_fonts[0].get(); }
    void SetFontTitle(TFont* font) { set_font(0, font); }
    TFont* FontNormal() const { return m_fonts[1].get(); }
    void SetFontNormal(TFont* font) { set_font(1, font); }
    TFont* FontHeader() const { return m_fonts[2].get(); }
    void SetFontHeader(TFont* font) { set_font(2, font); }

private:
    static constexpr int FontCount = 3;

    DEVICE_type m_device = DEV_PRINTER;
    int m_marginLeft = 6;
    int m_marginTop = 6;
    int m_marginRight = 6;
    int m_marginBottom = 6;
    int m_copyCount = 1;
    int m_firstPageNumber = 1;
    int m_pageFrom = 1;
    int m_pageTo = 9999;
    TPrinterOrientation m_orientation = poPortrait;
    std::unique_ptr<TFont> m_fonts[FontCount];
};
