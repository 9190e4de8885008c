/*
 * Tests the file-backed registry. Each hive is a text file under one of the app-data folders:
 * HKEY_CURRENT_USER under the local one and HKEY_LOCAL_MACHINE under the common one. The fixture
 * points both folders into a temporary root, so every test starts with no hive files. Tests write
 * through RegCreateKeyExW and RegSetValueExW, close the handle, and reopen to read. This shows
 * that the data lives in the file rather than in the handle. Key names and value names are
 * compared without regard to case. A damaged file is refused with ERROR_REGISTRY_CORRUPT and left
 * unchanged. Writes from separate processes merge, and closed handles stay invalid even after
 * their slot is reused.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testkit/handle_cycle.h"
#include "platform/win32/tests/test_environment.h"
#include "platform/win32/windows.h"

namespace
{

namespace fs = std::filesystem;

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty root would put the hive files outside the temporary tree.
        ASSERT_FALSE(m_root.empty());
        m_env.Set("AMBRELON_LOCAL_APPDATA", m_root + "/local");
        m_env.Set("AMBRELON_COMMON_APPDATA", m_root + "/common");
    }
    // This is the path of the current-user hive file inside the local folder.
    std::string HkcuFile() const { return m_root + "/local/ambrelon-registry/HKEY_CURRENT_USER.txt"; }

    TestEnvironment m_env{"ambrelon-registry"};
    const std::string m_root = m_env.Root();
};

TEST_F(RegistryTest, RoundTripOfTheThreeTypes)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Zembrel\\Common", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));

    const char16_t text[] = u"Kolumny planu: żółw";
    const DWORD number = 0xDEADBEEF;
    const BYTE layout[] = {0, 1, 2, 0xFF, 0x25, 0x0A, 0x20};
    // REG_SZ sizes are in bytes and include the terminator, so sizeof text is passed rather than
    // the character count.
    ASSERT_EQ(RegSetValueExW(key, u"Tytuł", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"Plan Columns", 0, REG_BINARY, layout, sizeof layout), ERROR_SUCCESS);
    // A null value name writes the key's default value; u"default" is seven characters plus a
    // terminator, 8 × 2 = 16 bytes.
    ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(u"default"), 16),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(HkcuFile()));

    // The reopen uses different letter case on purpose, since key paths and value names match
    // without regard to case.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\zembrel\\common", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // A null data pointer only reports the type and the byte size needed.
    ASSERT_EQ(RegQueryValueExW(key, u"tytuł", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, sizeof text);
    char16_t readText[64] = {};
    ASSERT_EQ(RegQueryValueExW(key, u"Tytuł", nullptr, &type, reinterpret_cast<BYTE*>(readText), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(readText), text);

    DWORD readNumber = 0;
    size = sizeof readNumber;
    ASSERT_EQ(RegQueryValueExW(key, u"Count", nullptr, &type, reinterpret_cast<BYTE*>(&readNumber), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(readNumber, number);

    BYTE small[3];
    size = sizeof small;
    // A buffer that is too small fails with ERROR_MORE_DATA and sets size to the bytes needed, 7
    // here.
    EXPECT_EQ(RegQueryValueExW(key, u"Plan Columns", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof layout);
    BYTE readLayout[16];
    size = sizeof readLayout;
    ASSERT_EQ(RegQueryValueExW(key, u"Plan Columns", nullptr, &type, readLayout, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(readLayout), size),
              std::string(reinterpret_cast<const char*>(layout), sizeof layout));

    size = 0;
    // An empty name refers to the same default value that the null name set.
    EXPECT_EQ(RegQueryValueExW(key, u"", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 16u);

    EXPECT_EQ(RegDeleteValueW(key, u"COUNT"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, u"Count", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key, u"Count"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A second close finds the handle already released.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, KeysOpenCreateAndDelete)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Brak", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // A failed open leaves the output handle null.
    EXPECT_EQ(key, nullptr);

    // Creating "A\\B" also creates the missing parent "A".
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"A\\B", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    HKEY child = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(key, u"C", 0, nullptr, 0, KEY_WRITE, nullptr, &child, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    RegCloseKey(child);
    // Different letter case reaches the key just made, so the disposition reports an existing key.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"a\\b\\c", 0, nullptr, 0, KEY_WRITE, nullptr, &child,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(child);

    HKEY parent = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"A", 0, KEY_READ, &parent), ERROR_SUCCESS); // made on the way
    RegCloseKey(parent);

    // A key that still has a subkey cannot be deleted; deleting C first lets B go.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"A\\B"), ERROR_ACCESS_DENIED); // it has a subkey
    EXPECT_EQ(RegDeleteKeyW(key, u"C"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"A\\B"), ERROR_SUCCESS);
    const DWORD one = 1;
    // The handle to B outlives the key; a write through it fails with ERROR_KEY_DELETED instead of
    // recreating the key.
    EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_KEY_DELETED);
    RegCloseKey(key);

    // HKEY_CLASSES_ROOT is not accepted as a root here.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, HivesAreSeparateFiles)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zembrel", 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The machine hive goes to the common folder, and its keys are not visible under the
    // current-user hive.
    EXPECT_TRUE(fs::exists(m_root + "/common/ambrelon-registry/HKEY_LOCAL_MACHINE.txt"));
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Zembrel", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ReadsAHandWrittenFileAndRefusesDamagedOnes)
{
    fs::create_directories(m_root + "/local/ambrelon-registry");
    {
        std::ofstream file(HkcuFile());
        // The format is a header line, then "K" lines naming keys and "V" lines giving a value
        // name, a numeric type and hex bytes. In names, %20 stands for a space and @ stands for
        // the default value.
        file << "ambrelon-registry 1\n"
                "K @\n"
                "K Software\\Zembrel\n"
                "V Nazwa%20pliku 1 61006200000000\n" // "ab" as REG_SZ with its terminator
                "V @ 4 2a000000\n";
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\zembrel", 0, KEY_READ, &key), ERROR_SUCCESS);
    char16_t text[8] = {};
    DWORD size = sizeof text;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"nazwa pliku", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"ab");
    DWORD value = 0;
    size = 4;
    // A null name reads the "@" value written by hand.
    ASSERT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 42u);
    RegCloseKey(key);

    const char* damaged[] = {
        "not a registry\n",
        "ambrelon-registry 1\nV x 1 00\n",        // a value before any key
        "ambrelon-registry 1\nK a\nV x 1 0\n",    // odd hex
        "ambrelon-registry 1\nK a\nV x 1 zz\n",   // not hex
        "ambrelon-registry 1\nK a\nV x%4 1 00\n", // cut escape
        "ambrelon-registry 1\nK a\nV x one 00\n", // type not a number
        "ambrelon-registry 1\nK a\nQ what\n",     // unknown line
    };
    for (const char* content : damaged)
    {
        {
            std::ofstream file(HkcuFile(), std::ios::trunc);
            file << content;
        }
        // Both opening and creating fail on a damaged hive; creating does not replace the damaged
        // file with a fresh one.
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"a", 0, KEY_READ, &key), ERROR_REGISTRY_CORRUPT)
            << content;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"b", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_REGISTRY_CORRUPT);
        std::ifstream file(HkcuFile());
        std::stringstream kept;
        kept << file.rdbuf();
        EXPECT_EQ(kept.str(), content); // never overwritten
    }
}

TEST_F(RegistryTest, ProcessesDoNotLoseEachOthersChanges)
{
    // Two processes write different values many times; every write must leave a readable hive
    // holding both processes' values.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Each process writes its own value name, so a write that ignored the other process's changes
    // would drop that value.
    const char16_t* name = child == 0 ? u"child" : u"parent";
    bool ok = true;
    // Every round opens the key again and stops at the first failure, so ok records whether all 40
    // rounds succeeded.
    for (DWORD i = 1; i <= 40 && ok; ++i)
    {
        HKEY key = nullptr;
        ok = RegCreateKeyExW(HKEY_CURRENT_USER, u"Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr) == ERROR_SUCCESS &&
             RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    // The child reports through its exit status and leaves by _exit, so it never reaches the
    // checks meant for the parent.
    if (child == 0) _exit(ok ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(ok);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Shared", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const char16_t* valueName : {u"child", u"parent"})
    {
        DWORD value = 0;
        DWORD size = sizeof value;
        EXPECT_EQ(RegQueryValueExW(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
                  ERROR_SUCCESS);
        // Both values must hold 40, the last round of each process.
        EXPECT_EQ(value, 40u);
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, OversizedValuesAreRefused)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Big", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    std::string big(kMaxRegistryValueSize + 1, 'x');
    // A value one byte over kMaxRegistryValueSize is refused.
    EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_BINARY, reinterpret_cast<const BYTE*>(big.data()),
                             static_cast<DWORD>(big.size())),
              ERROR_INVALID_PARAMETER);
    // Null data with a nonzero size is refused, but null data with size 0 stores an empty value,
    // which reads back with size 0.
    EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, u"empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    DWORD size = 10;
    BYTE data[10];
    EXPECT_EQ(RegQueryValueExW(key, u"empty", nullptr, nullptr, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    RegCloseKey(key);
}

// A closed key fails like an invalid one, even once its slot serves another key.
TEST_F(RegistryTest, StaleKeyHandleIsInvalid)
{
    HKEY stale = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Old", 0, nullptr, 0, KEY_WRITE, nullptr, &stale, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(stale), ERROR_SUCCESS);
    // The keys that CycleHandles returns are still open; they are closed below.
    const std::vector<HKEY> live = CycleHandles(
        stale,
        []
        {
            HKEY key = nullptr;
            EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"", 0, KEY_READ, &key), ERROR_SUCCESS);
            return key;
        },
        RegCloseKey);
    const DWORD one = 1;
    // The stale handle must not reach whichever live key now holds its slot.
    EXPECT_EQ(RegSetValueExW(stale, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(stale), ERROR_INVALID_HANDLE);
    for (HKEY key : live)
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    DWORD size = 0;
    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"", 0, KEY_READ, &root), ERROR_SUCCESS);
    // The live keys were all opened on the hive root, so no "x" at the root shows that the stale
    // write went nowhere.
    EXPECT_EQ(RegQueryValueExW(root, u"x", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(root);
}

} // namespace
