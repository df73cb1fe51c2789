#include "Platform/Palindo/TicketStore.h"

#include "Platform/Palindo/TicketFile.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Palindo {

namespace {

struct PrefixEntry {
    int kind;
    const char* prefix;
};

// The first eight are the server's own names; job, port, media, colour adjustment and verification
// tickets use names of our own.
constexpr PrefixEntry kPrefixes[] = {
    { 0, "SYS_" },
    { 2, "WRK_" },
    { 7, "PRN_" },
    { 11, "QOS_" },
    { 5, "CAP_" },
    { 18, "CMP_" },
    { 22, "LPP_" },
    { 23, "LNP_" },
    { 3, "JOB_" },
    { 6, "PRT_" },
    { 10, "MED_" },
    { 16, "CAD_" },
    { 27, "VER_" },
};

bool FileExists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

std::string TicketFilePrefix(int kind)
{
    for (const PrefixEntry& entry : kPrefixes) {
        if (entry.kind == kind)
            return entry.prefix;
    }
    return "T" + std::to_string(kind) + "_";
}

std::string TicketFileName(const TicketKey& key)
{
    char number[16];
    std::snprintf(number, sizeof number, "%04d", key.id);
    return TicketFilePrefix(key.kind) + number + ".xml";
}

bool ParseTicketFileName(const std::string& name, TicketKey& key)
{
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos || name.size() < underscore + 6
        || name.compare(name.size() - 4, 4, ".xml") != 0)
        return false;
    const std::string prefix = name.substr(0, underscore + 1);
    int kind = -1;
    for (const PrefixEntry& entry : kPrefixes) {
        if (prefix == entry.prefix)
            kind = entry.kind;
    }
    if (kind < 0 && prefix.size() > 2 && prefix[0] == 'T') {
        const std::string digits = prefix.substr(1, prefix.size() - 2);
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2)
            kind = std::stoi(digits);
    }
    if (kind < 0)
        return false;
    const std::string digits = name.substr(underscore + 1, name.size() - underscore - 5);
    if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    key.kind = kind;
    key.id = std::stoi(digits);
    return TicketFileName(key) == name;
}

TicketStore::TicketStore(std::string ticketsFolder)
    : m_folder(std::move(ticketsFolder))
{
}

TicketStore::~TicketStore() = default;

void TicketStore::SetListener(Listener listener)
{
    SetListener(std::move(listener), nullptr);
}

void TicketStore::SetListener(Listener listener, Interest interest)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = std::move(listener);
    m_interest = std::move(interest);
}

void TicketStore::SetLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log = std::move(sink);
}

void TicketStore::Log(const std::string& line) const
{
    if (m_log)
        m_log(line);
}

size_t TicketStore::Load(const std::vector<TicketKey>& factoryKeys, const FactoryFunction& factory)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tickets.clear();
    std::set<TicketKey> broken;
    if (!m_folder.empty()) {
        if (DIR* dir = ::opendir(m_folder.c_str())) {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(dir))
                names.emplace_back(entry->d_name);
            ::closedir(dir);
            for (const std::string& name : names) {
                TicketKey key;
                if (!ParseTicketFileName(name, key))
                    continue;
                const std::string path = m_folder + "/" + name;
                Ticket ticket;
                std::string error;
                if (LoadTicketFile(path, ticket, error)) {
                    m_tickets[key] = std::move(ticket);
                    continue;
                }
                std::string aside = path + ".corrupt";
                for (int n = 1; FileExists(aside) && n < 1000; ++n)
                    aside = path + ".corrupt" + std::to_string(n);
                const bool moved = ::rename(path.c_str(), aside.c_str()) == 0;
                Log("Ticket file " + path + " is damaged (" + error + "); "
                    + (moved ? "kept aside as " + aside : std::string("could not be moved aside"))
                    + ", the ticket starts from its factory values");
                broken.insert(key);
            }
        }
    }
    for (const TicketKey& key : factoryKeys) {
        if (m_tickets.count(key) != 0)
            continue;
        Ticket ticket;
        if (factory && factory(key, ticket)) {
            m_tickets[key] = std::move(ticket);
            m_dirty.insert(key);
        }
    }
    for (const TicketKey& key : broken) {
        if (m_tickets.count(key) == 0)
            m_deleted.insert(key); // no factory values: the ticket is gone, its bad file stays aside
    }
    return m_tickets.size();
}

Ticket* TicketStore::Find(const TicketKey& key)
{
    const auto it = m_tickets.find(key);
    return it == m_tickets.end() ? nullptr : &it->second;
}

const Ticket* TicketStore::Find(const TicketKey& key) const
{
    const auto it = m_tickets.find(key);
    return it == m_tickets.end() ? nullptr : &it->second;
}

bool TicketStore::GetValue(int kind, int id, std::string_view path, int type, int index, TicketElement& out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Ticket* ticket = Find({ kind, id });
    if (ticket == nullptr)
        return false;
    const TicketElement* element = ticket->Get(path, index);
    return element != nullptr && ConvertElement(*element, type, out);
}

bool TicketStore::GetInt(int kind, int id, std::string_view path, int index, int32_t& out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Ticket* ticket = Find({ kind, id });
    const TicketElement* element = ticket == nullptr ? nullptr : ticket->Get(path, index);
    if (element == nullptr)
        return false;
    if (element->type == kTypeInt) {
        out = element->i;
        return true;
    }
    TicketElement converted;
    if (!ConvertElement(*element, kTypeInt, converted))
        return false;
    out = converted.i;
    return true;
}

bool TicketStore::GetDouble(int kind, int id, std::string_view path, int index, double& out) const
{
    TicketElement element;
    if (!GetValue(kind, id, path, kTypeDouble, index, element))
        return false;
    out = element.d;
    return true;
}

bool TicketStore::GetString(int kind, int id, std::string_view path, int index, std::string& out) const
{
    TicketElement element;
    if (!GetValue(kind, id, path, kTypeString, index, element))
        return false;
    out = element.text;
    return true;
}

int TicketStore::GetCount(int kind, int id, std::string_view path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Ticket* ticket = Find({ kind, id });
    return ticket == nullptr ? 0 : ticket->Count(path);
}

bool TicketStore::HasValue(int kind, int id, std::string_view path, int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Ticket* ticket = Find({ kind, id });
    if (ticket == nullptr)
        return false;
    return index < 0 ? ticket->Has(path) : ticket->Get(path, index) != nullptr;
}

ChangedValue TicketStore::Describe(const Ticket& ticket, std::string_view path)
{
    ChangedValue changed;
    changed.path = std::string(path);
    if (const TicketValue* value = ticket.Value(path)) {
        for (size_t i = 0; i < value->size(); ++i) {
            if ((*value)[i])
                changed.elements.emplace_back(static_cast<int>(i), *(*value)[i]);
        }
    }
    return changed;
}

void TicketStore::MarkChanged(const TicketKey& key)
{
    m_dirty.insert(key);
    m_deleted.erase(key);
}

void TicketStore::Notify(const TicketChange& change)
{
    if (m_listener)
        m_listener(change);
}

bool TicketStore::SetValue(int kind, int id, std::string_view path, int index, const TicketElement& element)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    Ticket* ticket = Find(key);
    if (ticket == nullptr || path.empty() || element.type == kTypePointer)
        return false;
    if (!ticket->Set(std::string(path), index, element))
        return false;
    MarkChanged(key);
    if (Wants(key))
        Notify({ kNotifyValuesChanged, key, { Describe(*ticket, path) } });
    return true;
}

bool TicketStore::RemoveValue(int kind, int id, std::string_view path, int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    Ticket* ticket = Find(key);
    if (ticket == nullptr || !ticket->Remove(path, index))
        return false;
    MarkChanged(key);
    if (Wants(key))
        Notify({ kNotifyValuesChanged, key, { Describe(*ticket, path) } });
    return true;
}

bool TicketStore::WriteValues(int kind, int id, const std::vector<ValueWrite>& writes, std::vector<bool>* stored)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    Ticket* ticket = Find(key);
    if (stored != nullptr)
        stored->assign(writes.size(), false);
    if (ticket == nullptr)
        return false;
    std::vector<std::string_view> touched;
    for (size_t i = 0; i < writes.size(); ++i) {
        const ValueWrite& write = writes[i];
        bool ok = false;
        if (write.remove)
            ok = ticket->Remove(write.path, write.index) || !ticket->Has(write.path);
        else if (write.element.type != kTypePointer && write.element.type != kTypeNone)
            ok = ticket->Set(std::string(write.path), write.index, write.element);
        if (stored != nullptr)
            (*stored)[i] = ok;
        if (ok && (touched.empty() || touched.back() != write.path))
            touched.push_back(write.path);
    }
    if (touched.empty())
        return true;
    MarkChanged(key);
    if (Wants(key)) {
        TicketChange change { kNotifyValuesChanged, key, {} };
        std::set<std::string_view> seen;
        for (const std::string_view path : touched) {
            if (seen.insert(path).second)
                change.values.push_back(Describe(*ticket, path));
        }
        Notify(change);
    }
    return true;
}

bool TicketStore::ApplyTicket(int kind, int id, const Ticket& source, const std::vector<std::string>& patterns)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    Ticket* ticket = Find(key);
    if (ticket == nullptr)
        return false;
    TicketChange change { kNotifyValuesChanged, key, {} };
    for (const auto& [path, value] : source.Values()) {
        if (!patterns.empty() && !MatchesPathPatterns(path, patterns))
            continue;
        bool any = false;
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] && value[i]->type != kTypePointer) {
                if (!any)
                    ticket->Remove(path, -1);
                any = true;
                ticket->Set(path, static_cast<int>(i), *value[i]);
            }
        }
        if (any)
            change.values.push_back(Describe(*ticket, path));
    }
    if (change.values.empty())
        return true;
    MarkChanged(key);
    Notify(change);
    return true;
}

bool TicketStore::HasTicket(int kind, int id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Find({ kind, id }) != nullptr;
}

bool TicketStore::CreateTicket(int kind, int id, Ticket initial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    if (Find(key) != nullptr || id < 0)
        return false;
    m_tickets[key] = std::move(initial);
    MarkChanged(key);
    Notify({ kNotifyTicketCreated, key, {} });
    return true;
}

int TicketStore::NewTicketId(int kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int id = 1;
    for (auto it = m_tickets.lower_bound({ kind, 1 }); it != m_tickets.end() && it->first.kind == kind; ++it) {
        if (it->first.id != id)
            break;
        ++id;
    }
    return id;
}

bool TicketStore::DeleteTicket(int kind, int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    if (m_tickets.erase(key) == 0)
        return false;
    m_dirty.erase(key);
    m_deleted.insert(key);
    TicketChange change { kNotifyTicketRemoved, key, {} };
    ChangedValue item;
    item.path = "General/ID";
    item.elements.emplace_back(-1, TicketElement::Int(id));
    change.values.push_back(item);
    Notify(change);
    return true;
}

std::vector<int> TicketStore::TicketIds(int kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int> ids;
    for (auto it = m_tickets.lower_bound({ kind, INT32_MIN }); it != m_tickets.end() && it->first.kind == kind; ++it)
        ids.push_back(it->first.id);
    return ids;
}

bool TicketStore::Snapshot(int kind, int id, Ticket& out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Ticket* ticket = Find({ kind, id });
    if (ticket == nullptr)
        return false;
    out = *ticket;
    return true;
}

bool TicketStore::WithTicket(int kind, int id, const std::function<void(const Ticket&)>& reader) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Ticket* ticket = Find({ kind, id });
    if (ticket == nullptr)
        return false;
    reader(*ticket);
    return true;
}

bool TicketStore::ReplaceTicket(int kind, int id, const Ticket& content)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    Ticket* ticket = Find(key);
    if (ticket == nullptr) {
        m_tickets[key] = content;
        MarkChanged(key);
        Notify({ kNotifyTicketCreated, key, {} });
        return true;
    }
    TicketChange change { kNotifyValuesChanged, key, {} };
    std::set<std::string> paths;
    for (const auto& entry : ticket->Values())
        paths.insert(entry.first);
    for (const auto& entry : content.Values())
        paths.insert(entry.first);
    const Ticket before = *ticket;
    *ticket = content;
    for (const std::string& path : paths) {
        const TicketValue* a = before.Value(path);
        const TicketValue* b = ticket->Value(path);
        if (a == nullptr || b == nullptr || *a != *b)
            change.values.push_back(Describe(*ticket, path));
    }
    MarkChanged(key);
    if (!change.values.empty())
        Notify(change);
    return true;
}

bool TicketStore::HasUnsavedChanges() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_dirty.empty() || !m_deleted.empty();
}

bool TicketStore::Flush()
{
    std::lock_guard<std::mutex> flushLock(m_flushMutex);
    if (m_folder.empty()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dirty.clear();
        m_deleted.clear();
        return true;
    }
    std::vector<std::pair<TicketKey, Ticket>> toWrite;
    std::vector<TicketKey> toRemove;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const TicketKey& key : m_dirty) {
            if (const Ticket* ticket = Find(key))
                toWrite.emplace_back(key, *ticket);
        }
        toRemove.assign(m_deleted.begin(), m_deleted.end());
        m_dirty.clear();
        m_deleted.clear();
    }
    ::mkdir(m_folder.c_str(), 0755);
    bool ok = true;
    std::vector<TicketKey> failed;
    for (const auto& [key, ticket] : toWrite) {
        std::string error;
        if (!SaveTicketFile(m_folder + "/" + TicketFileName(key), ticket, error)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            Log("Ticket file could not be written: " + error);
            failed.push_back(key);
            ok = false;
        }
    }
    for (const TicketKey& key : toRemove)
        ::unlink((m_folder + "/" + TicketFileName(key)).c_str());
    if (!failed.empty()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const TicketKey& key : failed) {
            if (Find(key) != nullptr)
                m_dirty.insert(key);
        }
    }
    return ok;
}

} // namespace Palindo
