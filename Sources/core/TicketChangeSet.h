// Collects ticket writes of many tickets and commits them in one pass: per ticket only the values that
// really changed are sent, in one multi-value write.
#pragma once

#include "Platform/Palindo/ComInterface.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

class TicketChangeSet {
public:
    // Told (0, old kind, new kind) when a record's kind was replaced by the default kind and
    // (1, special id, new id) when a ticket was created for a special id.
    using IdChangeCallback = std::function<void(int what, int32_t oldValue, int32_t newValue)>;
    // Returns 0 to use the text unchanged, 1 to use the translated text, anything else to refuse it.
    using StringTranslator = std::function<int(const char* text, std::string& translated)>;

    // currentValues: where the server's current arrays come from before an element write (may be none).
    explicit TicketChangeSet(ClientContainer* currentValues);
    ~TicketChangeSet();
    TicketChangeSet(const TicketChangeSet&) = delete;
    TicketChangeSet& operator=(const TicketChangeSet&) = delete;

    static bool IsValidAddress(int32_t kind, int32_t id);
    static bool IsSpecialId(int32_t id);

    struct ChangeRecord {
        std::set<std::string> seenPaths; // written without a value: removed at commit
        std::set<std::string> changedPaths; // every path written
        TicketObject* object = nullptr; // the written values; released with the record
    };

    ChangeRecord* GetTicketRecord(int32_t kind, int32_t id);
    bool SetValue(int32_t kind, int32_t id, const char* path, int type, const void* value, int index);
    bool Commit(ClientContainer* container, int* counter, const IdChangeCallback& callback = {});

    bool IsEmpty() const { return m_empty; }
    void SetDefaultKind(int32_t kind) { m_defaultKind = kind; }
    void SetStringTranslator(StringTranslator translator) { m_translator = std::move(translator); }
    // Special id -> the id the server gave at the last commit.
    const std::map<int32_t, int32_t>& GetIdMap() const { return m_idMap; }

private:
    struct KeyLess {
        bool operator()(const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) const
        {
            return a < b;
        }
    };
    bool CommitTicket(ClientContainer* container, int32_t kind, int32_t id, ChangeRecord& record, TicketObject* working,
        int* counter, const IdChangeCallback& callback);
    void DropRecords();

    std::map<std::pair<int32_t, int32_t>, ChangeRecord, KeyLess> m_records;
    std::map<int32_t, int32_t> m_idMap;
    bool m_empty = true;
    int32_t m_defaultKind = -1;
    StringTranslator m_translator;
    ClientContainer* m_currentValues;
};
