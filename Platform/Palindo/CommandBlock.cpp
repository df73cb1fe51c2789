/*
 * Turns the raw bytes of a remote command into a checked view and writes the reply back into the
 * same bytes. Check comes first: it alone sets the block pointer, and the other methods use that
 * pointer without testing it. The view copies nothing, so the caller's buffer must outlive it.
 */
#include "Platform/Palindo/CommandBlock.h"

#include <algorithm>
#include <cstring>

namespace Palindo {

namespace {

bool HasHeader(const RemoteCommandBlock& block, int32_t size)
{
    return block.magic == kRemoteCommandMagic && block.size >= kRemoteCommandBlockSize && block.size <= size;
}

// The id count word 5 gives, or -1 when the size word does not hold exactly that many ids.
int32_t IdCount(const RemoteCommandBlock& block)
{
    const int32_t count = block.value;
    // The range test runs before the multiplication, so 4 * count stays small. With 3 ids the size
    // word must be exactly 540 + 12 = 552.
    if (count < 0 || count > kMaxCommandIds || block.size != kRemoteCommandBlockSize + 4 * count)
        return -1;
    return count;
}

} // namespace

int32_t CommandBlockView::Check(void* data, int32_t size, BlockShape shape, CommandBlockView& view)
{
    if (data == nullptr || size < kRemoteCommandBlockSize)
        return kComErrorBadBlock;
    auto* block = static_cast<RemoteCommandBlock*>(data);
    if (shape != BlockShape::Bare && !HasHeader(*block, size))
        return kComErrorBadBlock;
    const int32_t count = shape == BlockShape::WithIds ? IdCount(*block) : 0;
    if (count < 0)
        return kComErrorBadBlock;
    view.m_block = block;
    view.m_idCount = count;
    return kComOk;
}

std::vector<int32_t> CommandBlockView::Ids() const
{
    const int32_t* ids = RemoteCommandIds(m_block);
    return std::vector<int32_t>(ids, ids + m_idCount);
}

std::string CommandBlockView::Path() const
{
    return std::string(m_block->path, strnlen(m_block->path, sizeof m_block->path));
}

int32_t CommandBlockView::Reply(int32_t value)
{
    m_block->value = value;
    return kComOk;
}

int32_t CommandBlockView::Reply(int32_t value, const std::string& path)
{
    std::memset(m_block->path, 0, sizeof m_block->path);
    // At most one byte less than the field is copied, so its last byte keeps the zero from the
    // memset.
    std::memcpy(m_block->path, path.data(), std::min(path.size(), sizeof m_block->path - 1));
    return Reply(value);
}

} // namespace Palindo
