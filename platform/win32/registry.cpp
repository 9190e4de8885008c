/*
 * Stores registry keys and values in one text file per hive and serves the Reg functions from it.
 * Each call takes g_registryMutex and opens a Session. The Session resolves the handle to a hive
 * and key path, holds an exclusive flock on the hive folder's lock file when it can, and loads the
 * whole file. The call then changes the loaded map and writes all of it back with Save before the
 * session ends and the lock goes. Lookups fold case through Fold, keys keep the spelling they were
 * created with, and open keys are OpenKey records in the handle table.
 */
#include "platform/win32/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/rtl/codepage.h"
#include "platform/rtl/wcrt.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/known_folders.h"
#include "platform/win32/safe_replace.h"

namespace
{

constexpr const char* kHeader = "ambrelon-registry 1";
// Files larger than 64 MiB are refused as corrupt before any parsing.
constexpr std::streamoff kMaxFileSize = 64 << 20;

enum class HiveId
{
    CurrentUser,
    LocalMachine
};

struct Value
{
    std::u16string name;
    DWORD type = REG_NONE;
    std::string data;
};

struct Key
{
    std::u16string path;
    std::map<std::u16string, Value> values; // by folded name
};

using Hive = std::map<std::u16string, Key>; // by folded path; "" is the hive's root

struct OpenKey
{
    HiveId hive;
    std::u16string path;
};

std::mutex g_registryMutex;

// towupper is applied to each UTF-16 unit, so "Software" and "SOFTWARE" give the same map key.
std::u16string Fold(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        c = towupper(c);
    return out;
}

// "a\\\b\" -> "a\b"; names between separators are kept as they are.
std::u16string NormalizePath(std::u16string_view raw)
{
    std::u16string out;
    size_t start = 0;
    while (start <= raw.size())
    {
        size_t end = raw.find(u'\\', start);
        if (end == std::u16string_view::npos) end = raw.size();
        if (end > start)
        {
            if (!out.empty()) out += u'\\';
            out.append(raw.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

std::u16string JoinPath(const std::u16string& base, LPCWSTR sub)
{
    // A null sub-key gives the base itself, and base "A" with "\B\" gives "A\B".
    const std::u16string tail = NormalizePath(sub ? std::u16string_view(sub) : std::u16string_view());
    if (base.empty()) return tail;
    return tail.empty() ? base : base + u'\\' + tail;
}

std::string Escape(const std::u16string& name, bool isPath)
{
    // Fields are separated by spaces, so each UTF-8 byte other than a letter, digit, '.', '_' or
    // '-' becomes %XX, and "a b" becomes "a%20b". Backslash is kept only in paths. An empty name
    // is written as "@", which cannot clash with a real name because a literal '@' is itself
    // escaped.
    if (name.empty()) return "@";
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : pal::ToUtf8(name))
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
            c == '_' || c == '-' || (isPath && c == '\\'))
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unescape(const std::string& text, std::u16string* out)
{
    if (text == "@")
    {
        out->clear();
        return true;
    }
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            bytes += text[i];
            continue;
        }
        // A '%' needs two characters after it, so "%4" at the end of the text fails.
        if (i + 2 >= text.size()) return false;
        const int hi = HexDigit(text[i + 1]);
        const int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // The bytes must form valid UTF-8, the form Escape wrote; anything else marks the field
    // corrupt.
    bool valid = true;
    *out = pal::DecodeCodePage(65001, bytes, true, &valid);
    return valid;
}

std::string ToHex(const std::string& data)
{
    // An empty value is written as "-", because a blank field would be skipped by
    // whitespace-separated reading.
    if (data.empty()) return "-";
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (unsigned char c : data)
    {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

bool FromHex(const std::string& text, std::string* out)
{
    out->clear();
    if (text == "-") return true;
    // An odd length, or more than kMaxRegistryValueSize bytes, is refused as corrupt.
    if (text.size() % 2 != 0 || text.size() / 2 > kMaxRegistryValueSize) return false;
    for (size_t i = 0; i < text.size(); i += 2)
    {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        *out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

std::string HiveFolder(HiveId hive)
{
    const std::string base =
        pal::KnownFolderPath(hive == HiveId::CurrentUser ? CSIDL_LOCAL_APPDATA : CSIDL_COMMON_APPDATA);
    return base + "/ambrelon-registry";
}

std::string HiveFile(HiveId hive)
{
    return HiveFolder(hive) +
           (hive == HiveId::CurrentUser ? "/HKEY_CURRENT_USER.txt" : "/HKEY_LOCAL_MACHINE.txt");
}

LSTATUS Load(HiveId id, Hive* hive)
{
    // The root key "" is present in every loaded hive, even an empty one, so a handle on a
    // predefined key finds its key.
    hive->clear();
    (*hive)[u""] = Key{};
    std::ifstream file(HiveFile(id), std::ios::binary | std::ios::ate);
    if (!file) return ERROR_SUCCESS; // no file yet: an empty hive
    const std::streamoff size = file.tellg();
    if (size < 0 || size > kMaxFileSize) return ERROR_REGISTRY_CORRUPT;
    file.seekg(0);
    std::string line;
    // An empty file counts as an empty hive; any other file must start with the header line.
    if (!std::getline(file, line) || line != kHeader)
        return size == 0 ? ERROR_SUCCESS : ERROR_REGISTRY_CORRUPT;
    Key* current = nullptr;
    while (std::getline(file, line))
    {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string kind, name, typeText, dataText, extra;
        fields >> kind >> name;
        std::u16string decoded;
        // A K line has exactly two fields and sets the key that the following V lines fill; a path
        // seen again returns to the same key.
        if (kind == "K" && !(fields >> extra) && Unescape(name, &decoded))
        {
            const std::u16string path = NormalizePath(decoded);
            current = &(*hive)[Fold(path)];
            current->path = path;
            continue;
        }
        fields.clear();
        Value value;
        // A value line needs a current key, exactly four fields, a name and data that decode, and
        // a type of one to ten digits. Any failure rejects the whole file as
        // ERROR_REGISTRY_CORRUPT.
        if (kind != "V" || !current || !(fields >> typeText >> dataText) || (fields >> extra) ||
            !Unescape(name, &value.name) || !FromHex(dataText, &value.data) || typeText.empty() ||
            typeText.find_first_not_of("0123456789") != std::string::npos || typeText.size() > 10)
            return ERROR_REGISTRY_CORRUPT;
        value.type = static_cast<DWORD>(std::stoul(typeText));
        // A later line with the same folded name replaces the earlier value.
        current->values[Fold(value.name)] = std::move(value);
    }
    return ERROR_SUCCESS;
}

bool CreateHiveFolders(const std::string& path)
{
    // Each prefix that ends before a '/' is created, then the full path: "/a/b" makes "/a" and
    // then "/a/b". Folders that already exist are accepted.
    for (size_t pos = 1; pos <= path.size(); ++pos)
        if (pos == path.size() || path[pos] == '/')
            if (mkdir(path.substr(0, pos).c_str(), 0777) != 0 && errno != EEXIST) return false;
    return true;
}

LSTATUS Save(HiveId id, const Hive& hive)
{
    if (!CreateHiveFolders(HiveFolder(id))) return ERROR_CANTWRITE;
    std::string text = std::string(kHeader) + "\n";
    // The map is ordered by folded path, so the root is written first, as "K @", and each parent
    // comes before its subkeys.
    for (const auto& [folded, key] : hive)
    {
        text += "K " + Escape(key.path, true) + "\n";
        for (const auto& [foldedName, value] : key.values)
            text += "V " + Escape(value.name, false) + " " + std::to_string(value.type) + " " +
                    ToHex(value.data) + "\n";
    }
    const std::u16string target = pal::FromUtf8(HiveFile(id));
    // The whole text replaces the file through ReplaceFileContents; any failure there gives
    // ERROR_CANTWRITE.
    return pal::ReplaceFileContents(target, text.data(), text.size()) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// The hive and the path behind a handle; false for a handle that is neither predefined nor open.
bool Resolve(HKEY key, HiveId* hive, std::u16string* path)
{
    // Only these two predefined keys name a hive by themselves; any other handle must be a
    // RegistryKey entry in the handle table.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE)
    {
        *hive = key == HKEY_CURRENT_USER ? HiveId::CurrentUser : HiveId::LocalMachine;
        path->clear();
        return true;
    }
    const auto* open = pal::HandleTable::Instance().Get<OpenKey>(key, pal::HandleKind::RegistryKey);
    if (!open) return false;
    *hive = open->hive;
    *path = open->path;
    return true;
}

HKEY NewHandle(HiveId hive, const std::u16string& path)
{
    auto open = std::make_unique<OpenKey>(OpenKey{hive, path});
    void* handle = pal::HandleTable::Instance().Add(pal::HandleKind::RegistryKey, open.get());
    // The OpenKey passes to the table only when Add succeeds. Otherwise the unique_ptr frees it
    // and the caller gets a null handle, reported as ERROR_NOT_ENOUGH_MEMORY.
    if (handle) open.release();
    return static_cast<HKEY>(handle);
}

// A handle resolved and its hive loaded.
// Holds the hive's lock file, so that another process's change does not slip between our
// reading and our writing of the hive.
struct Session
{
    HiveId hive = HiveId::CurrentUser;
    std::u16string path; // the handle's key
    Hive data;
    // -1 means no lock is held; when the session ends the descriptor closes, and the flock goes
    // with it.
    int lockFd = -1;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session()
    {
        if (lockFd >= 0) close(lockFd); // releases the lock
    }
};

LSTATUS Begin(HKEY key, Session* session)
{
    if (!Resolve(key, &session->hive, &session->path)) return ERROR_INVALID_HANDLE;
    // Without a lock (a folder that cannot be written) the hive is still read.
    const std::string folder = HiveFolder(session->hive);
    if (CreateHiveFolders(folder))
    {
        session->lockFd = open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // flock is retried when a signal interrupts it; any other failure leaves the session
        // reading without the lock.
        if (session->lockFd >= 0)
            while (flock(session->lockFd, LOCK_EX) != 0 && errno == EINTR)
            {
            }
    }
    // Every call reads the file anew, so changes written by other processes are seen.
    return Load(session->hive, &session->data);
}

// A handle on a key found under path, named as the key was first written.
HKEY HandleOn(const Session& session, const std::u16string& path, const Key& found)
{
    // The handle takes the key's stored spelling: opening "software\x" on a key written as
    // "Software\X" gives a handle on "Software\X".
    return NewHandle(session.hive, found.path.empty() ? path : found.path);
}

// The same, and the handle's own key: ERROR_KEY_DELETED when it has gone.
LSTATUS BeginAtKey(HKEY key, Session* session, Key** found)
{
    if (LSTATUS status = Begin(key, session); status != ERROR_SUCCESS) return status;
    auto it = session->data.find(Fold(session->path));
    // A handle whose key was deleted after it was opened, here or by another process, fails with
    // ERROR_KEY_DELETED.
    if (it == session->data.end()) return ERROR_KEY_DELETED;
    *found = &it->second;
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result)
{
    // result is cleared first so that every failure leaves a null handle.
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    Session session;
    if (LSTATUS status = Begin(key, &session); status != ERROR_SUCCESS) return status;
    const std::u16string path = JoinPath(session.path, subKey);
    auto it = session.data.find(Fold(path));
    if (it == session.data.end()) return ERROR_FILE_NOT_FOUND;
    *result = HandleOn(session, path, it->second);
    return *result ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, const SECURITY_ATTRIBUTES*,
                        PHKEY result, LPDWORD disposition)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    Session session;
    if (LSTATUS status = Begin(key, &session); status != ERROR_SUCCESS) return status;
    const std::u16string path = JoinPath(session.path, subKey);
    auto existing = session.data.find(Fold(path));
    if (existing != session.data.end())
    {
        if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
        *result = HandleOn(session, path, existing->second);
        return *result ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
    }
    // Every key on the way is created too.
    for (size_t pos = 0; pos <= path.size(); ++pos)
    {
        // For "A\B\C" the loop stops at each backslash and at the end, making "A", "A\B" and
        // "A\B\C"; keys that already exist keep their spelling.
        if (pos != path.size() && path[pos] != u'\\') continue;
        const std::u16string part = path.substr(0, pos);
        Key& created = session.data[Fold(part)];
        if (created.path.empty()) created.path = part;
    }
    // The hive is saved before the handle is made, so a failed save returns without a handle.
    if (LSTATUS status = Save(session.hive, session.data); status != ERROR_SUCCESS) return status;
    if (disposition) *disposition = REG_CREATED_NEW_KEY;
    *result = NewHandle(session.hive, path);
    return *result ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    // A buffer without a size is refused; a size without a buffer only asks for the length.
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    Session session;
    Key* found = nullptr;
    if (LSTATUS status = BeginAtKey(key, &session, &found); status != ERROR_SUCCESS) return status;
    // A null name stands for the default value, which is stored under the empty name.
    auto valueIt = found->values.find(Fold(valueName ? valueName : u""));
    if (valueIt == found->values.end()) return ERROR_FILE_NOT_FOUND;
    const Value& value = valueIt->second;
    if (type) *type = value.type;
    // Without dataSize only the type is returned.
    if (!dataSize) return ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(value.data.size());
    // A short buffer gets no bytes: a 12-byte value with *dataSize 8 sets *dataSize to 12 and
    // returns ERROR_MORE_DATA.
    if (data && *dataSize < needed)
    {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    if (data) std::memcpy(data, value.data.data(), needed);
    *dataSize = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    // Null data is accepted only with size 0, which stores an empty value; the size limit matches
    // what FromHex will read back.
    if ((!data && dataSize) || dataSize > kMaxRegistryValueSize) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    Session session;
    Key* found = nullptr;
    if (LSTATUS status = BeginAtKey(key, &session, &found); status != ERROR_SUCCESS) return status;
    const std::u16string name = valueName ? valueName : u"";
    Value& value = found->values[Fold(name)];
    // Setting a value under another case replaces it and takes the new spelling of its name.
    value.name = name;
    value.type = type;
    value.data.assign(reinterpret_cast<const char*>(data), dataSize);
    return Save(session.hive, session.data);
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    Session session;
    Key* found = nullptr;
    if (LSTATUS status = BeginAtKey(key, &session, &found); status != ERROR_SUCCESS) return status;
    if (found->values.erase(Fold(valueName ? valueName : u"")) == 0) return ERROR_FILE_NOT_FOUND;
    return Save(session.hive, session.data);
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    std::lock_guard<std::mutex> lock(g_registryMutex);
    Session session;
    if (LSTATUS status = Begin(key, &session); status != ERROR_SUCCESS) return status;
    const std::u16string path = JoinPath(session.path, subKey);
    if (path.empty()) return ERROR_ACCESS_DENIED; // the hive's root stays
    const std::u16string folded = Fold(path);
    auto it = session.data.find(folded);
    if (it == session.data.end()) return ERROR_FILE_NOT_FOUND;
    auto next = std::next(it);
    // Subkeys sort after their parent in folded order, so the entry right after the key is checked
    // for the key's path plus a backslash; a match refuses the delete.
    if (next != session.data.end() && next->first.compare(0, folded.size() + 1, folded + u'\\') == 0)
        return ERROR_ACCESS_DENIED;
    session.data.erase(it);
    return Save(session.hive, session.data);
}

LSTATUS RegCloseKey(HKEY key)
{
    // The predefined keys are not in the handle table, so closing them succeeds and changes
    // nothing.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT ||
        key == HKEY_USERS)
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto* open =
        static_cast<OpenKey*>(pal::HandleTable::Instance().Remove(key, pal::HandleKind::RegistryKey));
    if (!open) return ERROR_INVALID_HANDLE;
    // The OpenKey allocated by NewHandle is freed once it has left the table.
    delete open;
    return ERROR_SUCCESS;
}
