#pragma once
// Test support: a fresh folder per test, with small helpers to make and read files behind the
// code's back.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/rtl/codepage.h"

class TempFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/ambrelon_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override
    {
        std::string cmd = "chmod -R u+w '" + m_dir + "' && rm -rf '" + m_dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // The path of a file in the folder, written the Windows way with backslashes.
    std::u16string W(const std::string& name) const
    {
        std::string p = m_dir + "/" + name;
        for (char& c : p)
            if (c == '/') c = '\\';
        return pal::DecodeCodePage(65001, p);
    }
    std::string L(const std::string& name) const { return m_dir + "/" + name; }
    void Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(L(name), std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const
    {
        std::ifstream in(L(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return access(L(name).c_str(), F_OK) == 0; }

    std::string m_dir;
};
