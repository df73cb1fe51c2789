// A remote command's block once its words have held up: handlers read the request through this view and
// write their reply into it, so none of them meets a block shorter than it says or ids beyond its end.
#pragma once

#include "Platform/Palindo/ComInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Palindo {

// What a command asks of its block beyond the 540 bytes every remote command sends.
enum class BlockShape {
    Bare, // nothing more: the backup request leaves its magic and size words 0
    Plain, // the magic, and a size word from 540 up to the bytes sent
    WithIds, // as Plain, and word 5 counts the job ids that fill the block up to its size word
};

// The most job ids one block may carry: a larger count is a damaged block, not a request.
inline constexpr int32_t kMaxCommandIds = 100000;

class CommandBlockView {
public:
    // Fills `view` and answers kComOk when `size` bytes at `data` have the shape, else kComErrorBadBlock
    // and leaves `view` as it was.
    static int32_t Check(void* data, int32_t size, BlockShape shape, CommandBlockView& view);

    bool IsValid() const { return m_block != nullptr; }
    int32_t Target() const { return m_block->target; }
    int32_t Value() const { return m_block->value; }
    int32_t SecondValue() const { return m_block->secondValue; }
    // The trailing job ids; empty unless the block was checked WithIds.
    std::vector<int32_t> Ids() const;
    // The path field up to its NUL (or its end, should the client have filled it).
    std::string Path() const;

    // The reply in word 5; the command itself went through, whatever the value says.
    int32_t Reply(int32_t value);
    // The reply with a path, cut to the field and NUL-terminated.
    int32_t Reply(int32_t value, const std::string& path);

private:
    RemoteCommandBlock* m_block = nullptr;
    int32_t m_idCount = 0;
};

} // namespace Palindo
