// Fixed-size blocks for many small objects of one size (the nodes and attributes of the XML trees). Each thread
// keeps its own free list (no lock on the hot path); a block freed by another thread simply joins that thread's
// list. Slabs are never given back to the heap (a program that loaded a big file once is likely to load it again),
// but the free blocks of a thread that ends go to a shared list, taken over by the next thread that runs short: a
// thread that parsed a file and ended leaves no slab behind that no one can use.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

template <size_t BlockSize> class BlockPool {
public:
    static void* Allocate()
    {
        FreeBlock*& head = Local().head;
        if (head == nullptr)
            head = TakeLeftOvers();
        if (head == nullptr)
            head = NewSlab();
        FreeBlock* block = head;
        head = block->next;
        return block;
    }

    static void Release(void* pointer)
    {
        FreeBlock*& head = Local().head;
        auto* block = static_cast<FreeBlock*>(pointer);
        block->next = head;
        head = block;
    }

    // The slabs taken from the heap so far.
    static size_t SlabCount()
    {
        Shared& shared = TheShared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        return shared.slabs.size();
    }

    static constexpr size_t kBlocksPerSlab = 1024;

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    // A thread's free blocks; handed to the shared list when the thread ends.
    struct ThreadList {
        FreeBlock* head = nullptr;
        ~ThreadList()
        {
            GiveBack(head);
            head = nullptr;
        }
    };

    struct Shared {
        std::mutex mutex;
        FreeBlock* leftOvers = nullptr;
        // Kept reachable for the lifetime of the process (leak checkers see them as in use).
        std::vector<void*> slabs;
    };

    static constexpr size_t kStride
        = (BlockSize + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

    static ThreadList& Local()
    {
        thread_local ThreadList list;
        return list;
    }

    static Shared& TheShared()
    {
        // Never destroyed: threads that end after the static objects still give their blocks back.
        static auto* shared = new Shared;
        return *shared;
    }

    static void GiveBack(FreeBlock* head)
    {
        if (head == nullptr)
            return;
        FreeBlock* tail = head;
        while (tail->next != nullptr)
            tail = tail->next;
        Shared& shared = TheShared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        tail->next = shared.leftOvers;
        shared.leftOvers = head;
    }

    static FreeBlock* TakeLeftOvers()
    {
        Shared& shared = TheShared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        FreeBlock* head = shared.leftOvers;
        shared.leftOvers = nullptr;
        return head;
    }

    static FreeBlock* NewSlab()
    {
        char* slab = static_cast<char*>(::operator new(kStride * kBlocksPerSlab));
        {
            Shared& shared = TheShared();
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.slabs.push_back(slab);
        }
        FreeBlock* head = nullptr;
        for (size_t i = kBlocksPerSlab; i-- > 0;) {
            auto* block = reinterpret_cast<FreeBlock*>(slab + i * kStride);
            block->next = head;
            head = block;
        }
        return head;
    }
};
