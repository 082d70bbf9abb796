// SPDX-License-Identifier: GPL-3.0-or-later
// The zip container of a workbook (.xlsx), written in one pass to an
// AtomicFile: each part deflated and stored with its CRC-32.
//
// A large part (a sheet of a million rows) is deflated by a few threads at
// once: its bytes are cut into chunks of kDeflateChunk, each deflated on its
// own and ended on a byte boundary with an empty stored block (no final
// block), so that the chunks laid end to end are one deflate stream, which a
// last piece ends. Their CRCs are combined into the part's. A chunk never
// refers back into the chunk before it, which costs a little compression at
// each boundary.
//
//     DeflatePool pool;
//     PartStream sheet(pool);
//     sheet.append("<row>...");       // as much as comes
//     sheet.flush();                  // hands every full chunk to the threads
//     ZipFile zip(file);
//     zip.add("xl/worksheets/sheet1.xml", sheet.finish(head, tail));
//     zip.add("xl/styles.xml", deflated(styles));
//     zip.finish();
//
// A part or the file at 4 GiB or more (which would need zip64) is refused
// with ZipTooLarge; a deflate failure is std::bad_alloc.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velmora {

class AtomicFile;

// How much of a large part each thread deflates at a time.
inline constexpr std::size_t kDeflateChunk = std::size_t(1) << 20;
// The largest part, and file, a zip without its 64-bit extension holds.
inline constexpr std::uint64_t kZipMaxSize = 0xFFFFFFFFu - 1;

class ZipTooLarge : public std::runtime_error {
public:
    ZipTooLarge() : std::runtime_error("zip part of 4 GiB or more") {}
};

// A part's bytes as they go into the container.
struct DeflatedPart {
    std::vector<std::string> pieces; // raw deflate data, in order: one stream
    std::uint32_t crc = 0;           // of the bytes before deflating
    std::uint64_t size = 0;          // bytes before deflating
    std::uint64_t compressedSize = 0;
};

// A small part deflated whole, in the calling thread.
DeflatedPart deflated(std::string_view bytes);

// Threads that deflate chunks, started with the first chunk handed to them.
class DeflatePool {
public:
    DeflatePool();
    DeflatePool(const DeflatePool &) = delete;
    DeflatePool &operator=(const DeflatePool &) = delete;
    ~DeflatePool(); // stops the threads; chunks not yet deflated are dropped

    struct Chunk {
        std::unique_ptr<char[]> input;
        std::size_t inputSize = 0;
        std::string output;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        bool done = false, failed = false;
    };
    std::shared_ptr<Chunk> submit(std::unique_ptr<char[]> input, std::size_t size);
    void wait(const Chunk &chunk);
    // The threads at work once started (at most kDeflateThreads).
    unsigned threads() const { return wanted_; }

private:
    void start();
    void work();

    std::mutex mutex_;
    std::condition_variable queued_, finished_;
    std::deque<std::shared_ptr<Chunk>> queue_;
    std::vector<std::thread> threads_;
    unsigned wanted_;
    bool started_ = false, stopping_ = false;
};

// One large part being written: bytes are written at reserve() (or by
// append()), and each full chunk goes to the pool's threads at flush().
class PartStream {
public:
    explicit PartStream(DeflatePool &pool) : pool_(&pool) {}

    // Room for n bytes at the end; wrote() says where they end.
    char *reserve(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - at_) < n)
            grow(n);
        return at_;
    }
    void wrote(char *end) { at_ = end; }
    void append(std::string_view bytes)
    {
        char *p = reserve(bytes.size());
        std::copy(bytes.begin(), bytes.end(), p);
        at_ = p + bytes.size();
    }
    void flush()
    {
        if (static_cast<std::size_t>(at_ - start_) >= kDeflateChunk)
            handOff();
    }
    // Bytes so far.
    std::uint64_t size() const { return handed_ + static_cast<std::uint64_t>(at_ - start_); }
    // The whole part: head, then every byte written, then tail. Waits for
    // the threads; throws ZipTooLarge or std::bad_alloc.
    DeflatedPart finish(std::string_view head, std::string_view tail);

private:
    void grow(std::size_t n);
    void handOff();

    DeflatePool *pool_;
    std::unique_ptr<char[]> buffer_;
    char *start_ = nullptr, *at_ = nullptr, *end_ = nullptr;
    std::vector<std::shared_ptr<DeflatePool::Chunk>> chunks_;
    std::size_t oldestBusy_ = 0;
    std::uint64_t handed_ = 0;
};

class ZipFile {
public:
    explicit ZipFile(AtomicFile &file);
    // Writes the part under its name (ASCII); throws FileFailure or ZipTooLarge.
    void add(std::string_view name, const DeflatedPart &part);
    // Writes the central directory.
    void finish();

private:
    struct Entry {
        std::string name;
        std::uint32_t crc;
        std::uint32_t size, compressedSize, offset;
    };
    AtomicFile *file_;
    std::vector<Entry> entries_;
    std::uint64_t offset_ = 0;
    std::uint16_t time_ = 0, date_ = 0; // MS-DOS local time of writing
};

} // namespace velmora
